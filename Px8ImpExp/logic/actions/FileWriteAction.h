#pragma once

#include "Action.h"

#include <atlcom.h>
#include <px8impexp_export.h>

/// Writes the value of an expression to a text file.
class PX8IMPEXP_EXPORT CFileWriteAction : public CAction
{
public:
    CFileWriteAction() = default;

    BEGIN_COM_MAP(CFileWriteAction)
    END_COM_MAP()

    static const char* _GetType() { return "FileWriteAction"; }

    CStringEx m_result;

    /// Made on first use as the empty text.
    virtual CExpression* GetExpression() { return GetSlotExpression(m_data); }
    /// A player reports the outcome into the variable Result names.
    virtual void SetResult(bool bOk);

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
