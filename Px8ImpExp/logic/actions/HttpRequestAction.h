#pragma once

#include "Action.h"

#include <atlcom.h>
#include <oleauto.h>
#include <px8impexp_export.h>

/// Sends a web request and names the variables that receive the answer.
class PX8IMPEXP_EXPORT CHttpRequestAction : public CAction
{
public:
    CHttpRequestAction() = default;

    BEGIN_COM_MAP(CHttpRequestAction)
    END_COM_MAP()

    static const char* _GetType() { return "HttpRequestAction"; }

    virtual CExpression* GetUrlExpression() { return GetSlotExpression(m_url); }
    virtual CExpression* GetDataExpression() { return GetSlotExpression(m_data); }
    CStringEx m_verb;
    CStringEx m_responseVar;
    CStringEx m_statusCodeVar;
    CStringEx m_statusTextVar;

    GUID GetClassIDM7Plug() override;
    WORD GetVersionPlug() override { return 1; }
    /// The address is stored as the text of its value at the time.
    int SaveM7Plug(CJOutStream* pStream) override;
    int LoadM7Plug(CJInStream* pStream, WORD version) override;

    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

protected:
    void Destroy() override
    {
        DeleteSlot(m_data);
        DeleteSlot(m_url);
        CAction::Destroy();
    }

private:
    ExpressionSlot m_data;
    ExpressionSlot m_url;
};
