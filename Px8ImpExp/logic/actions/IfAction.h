#pragma once

#include "Action.h"

#include <atlcom.h>
#include <oleauto.h>
#include <px8impexp_export.h>

/// Runs one of two lists of actions by a condition.
class PX8IMPEXP_EXPORT CIfAction : public CAction
{
public:
    CIfAction() = default;

    BEGIN_COM_MAP(CIfAction)
    END_COM_MAP()

    static const char* _GetType() { return "IfAction"; }

    /// Made on first use as the number 1.
    virtual CExpression* GetExpression();
    /// Made on first use, owned by the action.
    virtual CActionList* GetTrueList();
    virtual CActionList* GetFalseList();

    /// Prepares both lists as their owner, then the action itself.
    int Prepare(CPage* pPage, CPx8View* pView) override;
    int UnPrepare(CPage* pPage, CPx8View* pView) override;
    bool RemoveChild(CChild* pChild) override;

    GUID GetClassIDM7Plug() override;
    WORD GetVersionPlug() override { return 3; }
    int SaveM7Plug(CJOutStream* pStream) override;
    int LoadM7Plug(CJInStream* pStream, WORD version) override;

    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

protected:
    void Destroy() override
    {
        DeleteSlot(m_condition);
        DeleteSlot(m_true);
        DeleteSlot(m_false);
        CAction::Destroy();
    }

private:
    ExpressionSlot m_condition;
    ObjectSlot m_true;
    ObjectSlot m_false;
    unsigned char m_flag = 0;
};
