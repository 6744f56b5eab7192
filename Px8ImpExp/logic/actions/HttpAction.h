#pragma once

#include "Action.h"

#include <atlcom.h>
#include <oleauto.h>
#include <px8impexp_export.h>

/// Follows a web link, in a new window or not.
class PX8IMPEXP_EXPORT CHttpAction : public CAction
{
public:
    CHttpAction() = default;

    BEGIN_COM_MAP(CHttpAction)
    END_COM_MAP()

    static const char* _GetType() { return "WebLinkAction"; }

    CExpression* GetCmdLineExpression() { return GetSlotExpression(m_cmdLine); }
    int GetNewWindow() const { return m_bNewWindow; }

    // The scripting properties; URL answers E_FAIL when the text does not parse.
    STDMETHOD(get_URL)(BSTR* pValue) { return GetSlotText(m_cmdLine, pValue); }
    STDMETHOD(put_URL)(BSTR value) { return PutSlotText(m_cmdLine, value, true); }
    STDMETHOD(get_InNewWindow)(short* pValue);
    /// Any value but 0 is 1.
    STDMETHOD(put_InNewWindow)(short value);

    GUID GetClassIDM7Plug() override;
    WORD GetVersionPlug() override { return 1; }
    int SaveM7Plug(CJOutStream* pStream) override;
    int LoadM7Plug(CJInStream* pStream, WORD version) override;

    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

protected:
    void Destroy() override
    {
        DeleteSlot(m_cmdLine);
        CAction::Destroy();
    }

private:
    ExpressionSlot m_cmdLine;
    int m_bNewWindow = 1;
};
