/*
 * Implements an event that owns one action list and is itself an element of an event list. The
 * action list is made on demand by GetActions, which CreateAction and the stream routines use,
 * while preparing and saving to storage take the list as it is. The stream form flags each action
 * with a byte; the storage form refers to the list as one object.
 */
#include "Px8Event.h"

#include "Action.h"
#include "ActionList.h"
#include "EventList.h"

#include <Px8ImpExp/JInStreamWrapper.h>
#include <Px8ImpExp/JOutStreamWrapper.h>
#include <Px8ImpExp/Page.h>
#include <Vault/POM.h>
#include <Vault/Storage.h>
#include <Vault/TypeCast.h>

void CPx8Event::FinalRelease()
{
    // The Destroy override reaches only CChild's version, so COwner's has to be called by name
    // here.
    COwner::Destroy();
    CChild::Destroy();
}

CActionList* CPx8Event::GetActions(bool bCreate)
{
    if (!m_pActions && bCreate && GetPOM()) {
        m_pActions = GetPOM()->CreateTypedObject<CActionList>("ActionList");
        if (m_pActions)
            m_pActions->SetOwner(this);
    }
    return m_pActions;
}

void CPx8Event::SetEventId(const GUID& id)
{
    SetDirty();
    m_eventId = id;
}

CAction* CPx8Event::CreateAction(const char* pszType)
{
    CPage* pPage = GetPage();
    CPOM* pPOM = GetPOM();
    if (!pPage || !pPOM)
        return nullptr;
    CPersistentObject* pMade = pPOM->CreateObject(pszType ? pszType : "", ID_NULL_OBJECT);
    auto* pAction = dynamic_cast<CAction*>(pMade);
    if (!pAction) {
        if (pMade)
            pMade->Delete(); // made for nothing: no one else holds it
        return nullptr;
    }
    CActionList* pList = GetActions(true);
    if (!pList) {
        // The action is in no list yet, so it would be left without an owner if it were not
        // deleted here.
        pAction->Delete();
        return nullptr;
    }
    pAction->SetNamePool(pPage);
    pList->AddLast(pAction);
    return pAction;
}

CEventList* CPx8Event::GetEventList()
{
    return dynamic_cast<CEventList*>(CChild::GetOwner());
}

int CPx8Event::Prepare(CPage* pPage, CPx8View* pView)
{
    if (!m_pActions)
        return 1;
    m_pActions->SetOwner(this);
    return m_pActions->Prepare(pPage, pView);
}

int CPx8Event::UnPrepare(CPage* pPage, CPx8View* pView)
{
    return m_pActions ? m_pActions->UnPrepare(pPage, pView) : 1;
}

int CPx8Event::LoadM7(CJInStreamWrapper& in, WORD version)
{
    in >> m_eventId;
    if (version >= 2) {
        unsigned char expanded = 0;
        in >> expanded;
        m_bExpanded = expanded;
    }
    // A byte before each action says whether one follows: two actions are stored as 1, action, 1,
    // action, 0. A failure stops the loop, and the actions read so far stay in the list.
    unsigned char more = 0;
    in >> more;
    while (more) {
        if (!CAction::LoadM7ActionInto(in, GetPOM(), GetActions(true)))
            return 0;
        in >> more;
    }
    return 1;
}

int CPx8Event::SaveM7(CJOutStreamWrapper& out)
{
    out << m_eventId;
    out << static_cast<unsigned char>(m_bExpanded);
    if (CActionList* pList = GetActions(true)) {
        for (CPersistentListElement* p = pList->GetHead(); p; p = p->GetNextElement()) {
            auto* pAction = dynamic_cast<CAction*>(p);
            // Skipped before the flag byte is written, as a 1 without an action after it would put
            // the reader out of step.
            if (!pAction)
                continue;
            out << static_cast<unsigned char>(1);
            out.Save(pAction);
        }
    }
    out << static_cast<unsigned char>(0);
    return 1;
}

void CPx8Event::DeleteAllChildren()
{
    // The member is cleared before Delete, so a RemoveChild call that arrives meanwhile finds no
    // match and returns false.
    if (CActionList* pList = m_pActions) {
        m_pActions = nullptr;
        pList->Delete();
    }
}

bool CPx8Event::RemoveChild(CChild* pChild)
{
    if (!pChild || pChild != static_cast<CChild*>(m_pActions))
        return false;
    m_pActions = nullptr;
    return true;
}

bool CPx8Event::Save(CStorage* pStorage, bool bDeep)
{
    if (!CPersistentListElement::Save(pStorage, bDeep))
        return false;
    pStorage->Save("EventId", m_eventId);
    pStorage->Save("Expanded", static_cast<LONG>(m_bExpanded));
    pStorage->Save("CommentOut", static_cast<LONG>(m_bCommentOut));
    pStorage->SaveObjectRef("Actions", m_pActions, bDeep);
    return true;
}

bool CPx8Event::Load(CStorage* pStorage)
{
    if (!CPersistentListElement::Load(pStorage))
        return false;
    GUID id;
    // A value is taken over only when storage has it, so missing entries leave the id and both
    // flags as they were.
    if (pStorage->Load("EventId", id))
        m_eventId = id;
    LONG value = 0;
    if (pStorage->Load("Expanded", value))
        m_bExpanded = value;
    if (pStorage->Load("CommentOut", value))
        m_bCommentOut = value;
    auto* pList = vault::FastCast<CActionList>(pStorage->LoadObjectRef("Actions"));
    // The current list is given up only for a different one that no other owner has stored;
    // without a usable list it stays.
    if (pList && pList != m_pActions && !CChild::IsStoredUnderOtherOwner(pStorage, pList, this)) {
        DeleteAllChildren();
        m_pActions = pList;
        pList->SetOwner(this);
    }
    return true;
}
