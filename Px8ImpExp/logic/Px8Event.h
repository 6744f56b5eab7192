#pragma once

#include <Px8ImpExp/PageElement.h>
#include <Px8ImpExp/PersistentListElement.h>
#include <Px8ImpExp/Px8ComObject.h>
#include <Vault/Owner.h>

#include <atlcom.h>
#include <px8impexp_export.h>
#include <windows.h>

class CAction;
class CActionList;
class CEventList;
class CJInStreamWrapper;
class CJOutStreamWrapper;
class CPage;
class CPx8View;

/// One event of an event list: the id of the trigger it stands for, the editor's two flags and
/// the actions it holds.
class PX8IMPEXP_EXPORT CPx8Event : public CPx8ComObject,
                                   public virtual CPageElement,
                                   public COwner,
                                   public CPersistentListElement
{
public:
    CPx8Event() = default;

    BEGIN_COM_MAP(CPx8Event)
    END_COM_MAP()

    static const char* _GetType() { return "Event"; }

    CPx8Event* GetEvent() override { return this; }

    virtual void FinalRelease();
    virtual int Prepare(CPage* pPage, CPx8View* pView);
    virtual int UnPrepare(CPage* pPage, CPx8View* pView);
    /// Null when there is none and bCreate is false, or when none can be made.
    virtual CActionList* GetActions(bool bCreate);
    virtual void SetEventId(const GUID& id);
    /// A new action of the type, named in the page's pool, at the end of the actions; null
    /// without a page or for a type that is no action.
    virtual CAction* CreateAction(const char* pszType);
    /// The event's data inside its list's record; actions of unknown kinds are passed over.
    virtual int LoadM7(CJInStreamWrapper& in, WORD version);
    virtual int SaveM7(CJOutStreamWrapper& out);

    const GUID& GetEventId() const { return m_eventId; }
    int IsExpanded() const { return m_bExpanded; }
    int IsCommentedOut() const { return m_bCommentOut; }
    void SetCommentOut(int bCommentOut) { m_bCommentOut = bCommentOut; }
    CEventList* GetEventList();

    void DeleteAllChildren() override;
    bool RemoveChild(CChild* pChild) override;

    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

protected:
    void Destroy() override { CChild::Destroy(); }

private:
    GUID m_eventId = GUID{};
    int m_bExpanded = 1;
    int m_bCommentOut = 0;
    CActionList* m_pActions = nullptr;
};
