/*
 * Keeps a list of entries, each holding an action with a delay and a row, and stores it in two
 * ways. The M7 stream holds the entries one after another, while a CStorage holds the two ends as
 * references and each entry in a storage of its own. Prepare and UnPrepare pass through the list
 * to the actions. New entries come from GetPOM, so without one nothing can be added.
 */
#include "TimeLine.h"

#include <Px8ImpExp/HResultExcept.h>
#include <Px8ImpExp/JInStream.h>
#include <Px8ImpExp/JInStreamWrapper.h>
#include <Px8ImpExp/JOutStream.h>
#include <Px8ImpExp/JOutStreamWrapper.h>
#include <Vault/POM.h>
#include <Vault/Storage.h>
#include <Vault/TypeCast.h>

namespace {

// {9FEC4AE0-9D4C-11D0-A088-080009AB3411}
const GUID CLSID_TimeLinePlug = {
    0x9FEC4AE0, 0x9D4C, 0x11D0, {0xA0, 0x88, 0x08, 0x00, 0x09, 0xAB, 0x34, 0x11}};

} // namespace

GUID CTimeLine::GetClassIDM7Plug()
{
    return CLSID_TimeLinePlug;
}

CTimeLineElement* CTimeLine::AddEntry(CAction* pAction, DWORD delay, WORD row)
{
    CPOM* pPOM = GetPOM();
    auto* pEntry = pPOM ? pPOM->CreateTypedObject<CTimeLineElement>("TimeLineElement") : nullptr;
    // The action has not been touched at this point, so it stays with the caller.
    if (!pEntry)
        return nullptr;
    pEntry->m_delay = delay;
    pEntry->m_row = row;
    AddLast(pEntry);
    pEntry->SetAction(pAction);
    return pEntry;
}

int CTimeLine::Prepare(CPage* pPage, CPx8View* pView)
{
    for (CTimeLineElement* p = GetHead(); p; p = p->m_pNext) {
        if (CAction* pAction = p->GetAction())
            pAction->Prepare(pPage, pView);
        // Load sets the ends of the list directly instead of using AddLast, so the owner is set
        // again for each entry here.
        p->SetOwner(this);
    }
    m_runState = 0;
    return CAction::Prepare(pPage, pView);
}

int CTimeLine::UnPrepare(CPage* pPage, CPx8View* pView)
{
    for (CTimeLineElement* p = GetHead(); p; p = p->m_pNext) {
        if (CAction* pAction = p->GetAction())
            pAction->UnPrepare(pPage, pView);
    }
    m_runState = 0;
    return 1;
}

void CTimeLine::DeleteAllChildren()
{
    SetDirty();
    while (GetHead())
        DeleteFirst();
    CEventSource::DeleteAllChildren();
}

bool CTimeLine::RemoveChild(CChild* pChild)
{
    auto* pEntry = dynamic_cast<CTimeLineElement*>(pChild);
    // An entry of this list is only unlinked; any other child is left to the base class.
    if (pEntry && IsInList(pEntry)) {
        UnLink(pEntry);
        return true;
    }
    return CAction::RemoveChild(pChild);
}

int CTimeLine::SaveM7Plug(CJOutStream* pStream)
{
    try {
        CJOutStreamWrapper out(pStream);
        out << m_grid << m_zoom << m_scrollTime << m_scrollRow;
        for (CTimeLineElement* p = GetHead(); p; p = p->m_pNext) {
            // A 1 announces each entry and a 0 ends the list, so no count is stored: two entries
            // give 1, entry, 1, entry, 0.
            out << static_cast<unsigned char>(1);
            p->SaveM7(out);
        }
        out << static_cast<unsigned char>(0);
    } catch (const CHResultExcept& e) {
        // Stream errors stop here and become the return value; success is 1.
        return e.m_hr;
    }
    return 1;
}

int CTimeLine::LoadM7Plug(CJInStream* pStream, WORD version)
{
    try {
        CJInStreamWrapper in(pStream);
        in >> m_grid >> m_zoom;
        // For version 1 the scroll members keep the values they had.
        if (version > 1)
            in >> m_scrollTime >> m_scrollRow;
        for (;;) {
            unsigned char more = 0;
            in >> more;
            if (!more)
                break;
            CPOM* pPOM = GetPOM();
            auto* pEntry =
                pPOM ? pPOM->CreateTypedObject<CTimeLineElement>("TimeLineElement") : nullptr;
            if (!pEntry)
                throw CHResultExcept(E_FAIL);
            // Linked before it is read, so if LoadM7 throws, the list already holds the entry and
            // can delete it later.
            AddLast(pEntry);
            pEntry->LoadM7(in, version);
        }
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}

bool CTimeLine::Save(CStorage* pStorage, bool bDeep)
{
    if (!CAction::Save(pStorage, bDeep))
        return false;
    // References only. The loop below saves the entries by walking the list, so no entry has to
    // save its neighbours.
    pStorage->SaveObjectRef("First", GetHead(), false);
    pStorage->SaveObjectRef("Last", GetTail(), false);
    if (bDeep) {
        for (CTimeLineElement* p = GetHead(); p; p = p->m_pNext) {
            if (CStorage* pEntryStorage = pStorage->CreateStorage(p))
                p->Save(pEntryStorage, true);
        }
    }
    pStorage->Save("Grid", m_grid);
    pStorage->Save("Zoom", m_zoom);
    pStorage->Save("ScrollTime", m_scrollTime);
    pStorage->Save("ScrollRow", m_scrollRow);
    return true;
}

bool CTimeLine::Load(CStorage* pStorage)
{
    if (!CAction::Load(pStorage))
        return false;
    // Only the ends are restored here; the links between them come from the Pre and Next that each
    // entry loads.
    m_pHead = vault::FastCast<CTimeLineElement>(pStorage->LoadObjectRef("First"));
    m_pTail = vault::FastCast<CTimeLineElement>(pStorage->LoadObjectRef("Last"));
    pStorage->Load("Grid", m_grid);
    pStorage->Load("Zoom", m_zoom);
    pStorage->Load("ScrollTime", m_scrollTime);
    pStorage->Load("ScrollRow", m_scrollRow);
    return true;
}
