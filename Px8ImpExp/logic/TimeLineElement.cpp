/*
 * Ties one action to a place in a time line and looks after its ownership and storage. The list
 * hooks make the time line the owner on insertion and clear that on unlinking. SetAction and
 * DeleteAllChildren delete the action held before, while RemoveChild only lets go of it.
 */
#include "TimeLineElement.h"

#include "Action.h"
#include "ActionList.h"
#include "TimeLine.h"

#include <Px8ImpExp/HResultExcept.h>
#include <Px8ImpExp/JInStream.h>
#include <Px8ImpExp/JInStreamWrapper.h>
#include <Px8ImpExp/JOutStreamWrapper.h>
#include <Vault/Storage.h>
#include <Vault/TypeCast.h>

void CTimeLineElement::InsertHook(pravex::JDList<CTimeLineElement>* pList)
{
    // The owner becomes null if the list is not a CTimeLine.
    SetOwner(dynamic_cast<CTimeLine*>(pList));
}

void CTimeLineElement::UnLinkHook(pravex::JDList<CTimeLineElement>*)
{
    m_pPrev = nullptr;
    m_pNext = nullptr;
    SetOwner(nullptr);
}

int CTimeLineElement::DeleteHook(pravex::JDList<CTimeLineElement>*)
{
    // Cleared first, so the entry no longer points at its neighbours while it is being deleted.
    m_pPrev = nullptr;
    m_pNext = nullptr;
    Delete();
    return 1;
}

void CTimeLineElement::SetAction(CAction* pAction)
{
    // Without this, setting the same action again would delete it and then keep the dead pointer.
    if (pAction == m_pAction)
        return;
    DeleteAllChildren();
    m_pAction = pAction;
    if (pAction)
        pAction->SetOwner(this);
}

void CTimeLineElement::LoadM7(CJInStreamWrapper& in, WORD)
{
    in >> m_delay >> m_row;
    CAction* pAction = CAction::CreateM7Action(in.GetStream(), GetPOM());
    if (!pAction)
        throw CHResultExcept(E_FAIL);
    // The entry takes the action before its record is read, so a throw from Load does not leave it
    // without an owner.
    SetAction(pAction);
    in.Load(pAction);
}

void CTimeLineElement::SaveM7(CJOutStreamWrapper& out)
{
    // LoadM7 cannot read an entry that has no action, so none is written.
    if (!m_pAction)
        throw CHResultExcept(E_FAIL);
    out << m_delay << m_row;
    out.Save(m_pAction);
}

void CTimeLineElement::DeleteAllChildren()
{
    if (CAction* pAction = m_pAction) {
        // Cleared before Delete, so a RemoveChild that comes back during it finds no action to
        // remove.
        m_pAction = nullptr;
        pAction->Delete();
    }
}

bool CTimeLineElement::RemoveChild(CChild* pChild)
{
    // The null test matters: with no action held, a null child would otherwise match.
    if (!pChild || pChild != static_cast<CChild*>(m_pAction))
        return false;
    m_pAction = nullptr;
    return true;
}

bool CTimeLineElement::Save(CStorage* pStorage, bool bDeep)
{
    if (!pStorage || !CChild::Save(pStorage, bDeep))
        return false;
    pStorage->SaveObjectRef("Pre", m_pPrev, false);
    pStorage->SaveObjectRef("Next", m_pNext, false);
    pStorage->Save("Delay", m_delay);
    pStorage->Save("Row", m_row);
    // Unlike the neighbours, the action follows bDeep, because this entry owns it.
    pStorage->SaveObjectRef("Action", m_pAction, bDeep);
    return true;
}

bool CTimeLineElement::Load(CStorage* pStorage)
{
    if (!pStorage || !CChild::Load(pStorage))
        return false;
    m_pPrev = vault::FastCast<CTimeLineElement>(pStorage->LoadObjectRef("Pre"));
    m_pNext = vault::FastCast<CTimeLineElement>(pStorage->LoadObjectRef("Next"));
    pStorage->Load("Delay", m_delay);
    pStorage->Load("Row", m_row);
    auto* pAction = vault::FastCast<CAction>(pStorage->LoadObjectRef("Action"));
    // An action stored under another owner is not taken, so that two owners never delete the same
    // one.
    if (pAction && CChild::IsStoredUnderOtherOwner(pStorage, pAction, this))
        pAction = nullptr;
    // Loading the action already held must not delete it.
    if (pAction != m_pAction) {
        DeleteAllChildren();
        m_pAction = pAction;
    }
    return true;
}
