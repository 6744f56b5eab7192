#pragma once

#include "Action.h"

#include <atlcom.h>
#include <px8impexp_export.h>

/// Deletes a file.
class PX8IMPEXP_EXPORT CFileDelAction : public CAction
{
public:
    CFileDelAction() = default;

    BEGIN_COM_MAP(CFileDelAction)
    END_COM_MAP()

    static const char* _GetType() { return "FileDelAction"; }

    CStringEx m_result;

    /// Made on first use as the empty text.
    virtual CExpression* GetExpression() { return GetSlotExpression(m_path); }

    GUID GetClassIDM7Plug() override;
    WORD GetVersionPlug() override { return 2; }
    int SaveM7Plug(CJOutStream* pStream) override;
    /// The first form held the path as plain text.
    int LoadM7Plug(CJInStream* pStream, WORD version) override;

    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

protected:
    void Destroy() override
    {
        DeleteSlot(m_path);
        CAction::Destroy();
    }

private:
    ExpressionSlot m_path;
};
