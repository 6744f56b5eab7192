#pragma once

#include "Action.h"

#include <atlcom.h>
#include <oleauto.h>
#include <px8impexp_export.h>

/// Repeats the actions of its own list.
class PX8IMPEXP_EXPORT CLoopAction : public CAction
{
public:
    CLoopAction() = default;

    BEGIN_COM_MAP(CLoopAction)
    END_COM_MAP()

    static const char* _GetType() { return "LoopAction"; }

    /// Made on first use, owned by the action.
    virtual CActionList* GetActionList();

    /// Prepares the list as its owner, not the action itself.
    int Prepare(CPage* pPage, CPx8View* pView) override;
    int UnPrepare(CPage* pPage, CPx8View* pView) override;
    bool RemoveChild(CChild* pChild) override;

    GUID GetClassIDM7Plug() override;
    WORD GetVersionPlug() override { return 2; }
    int SaveM7Plug(CJOutStream* pStream) override;
    int LoadM7Plug(CJInStream* pStream, WORD version) override;

    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

protected:
    void Destroy() override
    {
        DeleteSlot(m_actions);
        CAction::Destroy();
    }

private:
    ObjectSlot m_actions;
    unsigned char m_flag = 0;
};
