#pragma once

#include "Action.h"

#include <atlcom.h>
#include <oleauto.h>
#include <px8impexp_export.h>

/// Shows a message box and names the variable that receives the button pressed. Its record
/// has no data of its own and the null kind id.
class PX8IMPEXP_EXPORT CMsgBoxAction : public CAction
{
public:
    CMsgBoxAction() = default;

    BEGIN_COM_MAP(CMsgBoxAction)
    END_COM_MAP()

    static const char* _GetType() { return "MsgBoxAction"; }

    CExpression* GetTitleExp() { return GetSlotExpression(m_title); }
    CExpression* GetTextExp() { return GetSlotExpression(m_text); }
    DWORD m_type = 0;
    CStringEx m_result;

    int SaveM7Plug(CJOutStream*) override { return 1; }
    int LoadM7Plug(CJInStream*, WORD) override { return 1; }

    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

protected:
    void Destroy() override
    {
        DeleteSlot(m_title);
        DeleteSlot(m_text);
        CAction::Destroy();
    }

private:
    ExpressionSlot m_title;
    ExpressionSlot m_text;
};
