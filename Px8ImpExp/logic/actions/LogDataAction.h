#pragma once

#include "Action.h"

#include <atlcom.h>
#include <px8impexp_export.h>

/// Writes the value of an expression to the log.
class PX8IMPEXP_EXPORT CLogDataAction : public CAction
{
public:
    CLogDataAction() = default;

    BEGIN_COM_MAP(CLogDataAction)
    END_COM_MAP()

    static const char* _GetType() { return "LogDataAction"; }

    /// Made on first use as the empty text.
    virtual CExpression* GetDataExpression() { return GetSlotExpression(m_data); }

    GUID GetClassIDM7Plug() override;
    WORD GetVersionPlug() override { return 1; }
    int SaveM7Plug(CJOutStream* pStream) override;
    int LoadM7Plug(CJInStream* pStream, WORD version) override;

    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

protected:
    void Destroy() override
    {
        DeleteSlot(m_data);
        CAction::Destroy();
    }

private:
    ExpressionSlot m_data;
};
