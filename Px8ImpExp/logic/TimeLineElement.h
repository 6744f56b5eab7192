#pragma once

#include <Px8ImpExp/JDList.h>
#include <Px8ImpExp/PageElement.h>
#include <Vault/Owner.h>

#include <px8impexp_export.h>
#include <windows.h>

class CAction;
class CJInStreamWrapper;
class CJOutStreamWrapper;

/// One entry of a time line: an action it owns, started after a delay, in a row.
class PX8IMPEXP_EXPORT CTimeLineElement : public pravex::JDListElement<CTimeLineElement>,
                                          public virtual CPageElement,
                                          public COwner
{
public:
    CTimeLineElement() = default;

    static const char* _GetType() { return "TimeLineElement"; }

    /// The time line becomes the owner.
    void InsertHook(pravex::JDList<CTimeLineElement>* pList) override;
    void UnLinkHook(pravex::JDList<CTimeLineElement>* pList) override;
    int DeleteHook(pravex::JDList<CTimeLineElement>* pList) override;

    /// Delay, row, then the action's whole record; an action of a kind not known fails.
    virtual void LoadM7(CJInStreamWrapper& in, WORD version);
    virtual void SaveM7(CJOutStreamWrapper& out);

    CAction* GetAction() const { return m_pAction; }
    /// Takes the action, deleting the one held before.
    void SetAction(CAction* pAction);
    DWORD m_delay = 0;
    WORD m_row = 0;

    void DeleteAllChildren() override;
    bool RemoveChild(CChild* pChild) override;

    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

protected:
    void Destroy() override
    {
        COwner::Destroy();
        CChild::Destroy();
    }

private:
    CAction* m_pAction = nullptr;
};
