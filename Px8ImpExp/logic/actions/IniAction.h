#pragma once

#include "Action.h"

#include <atlcom.h>
#include <px8impexp_export.h>

/// Reads an entry of an INI file into a variable, or writes a value to it.
class PX8IMPEXP_EXPORT CIniAction : public CAction
{
public:
    CIniAction() = default;

    BEGIN_COM_MAP(CIniAction)
    END_COM_MAP()

    static const char* _GetType() { return "IniAction"; }

    int m_bWrite = 0;
    CStringEx m_varName;

    // Made on first use as the empty text.
    CExpression* GetPathExpression() { return GetSlotExpression(m_path); }
    CExpression* GetSectionExpression() { return GetSlotExpression(m_section); }
    CExpression* GetEntryExpression() { return GetSlotExpression(m_entry); }
    CExpression* GetValueExpression() { return GetSlotExpression(m_value); }
    CExpression* GetDefaultExpression() { return GetSlotExpression(m_default); }

    /// Only the branch Write chooses is stored: the value, or the variable and the default.
    GUID GetClassIDM7Plug() override;
    WORD GetVersionPlug() override { return 1; }
    int SaveM7Plug(CJOutStream* pStream) override;
    int LoadM7Plug(CJInStream* pStream, WORD version) override;

    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

protected:
    void Destroy() override
    {
        for (ExpressionSlot* pSlot : {&m_path, &m_section, &m_entry, &m_value, &m_default})
            DeleteSlot(*pSlot);
        CAction::Destroy();
    }

private:
    ExpressionSlot m_path;
    ExpressionSlot m_section;
    ExpressionSlot m_entry;
    ExpressionSlot m_value;
    ExpressionSlot m_default;
};
