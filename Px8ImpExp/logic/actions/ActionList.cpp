/*
 * Walks a linked list of actions to prepare, unprepare and save them, passing over elements that
 * are not actions. Loading a record empties the list first and then reads actions until the stream
 * ends. Storage goes through two base classes in turn, the list before the child, in both
 * directions.
 */
#include "ActionList.h"

#include "Action.h"

#include <Px8ImpExp/HResultExcept.h>
#include <Px8ImpExp/JInStreamWrapper.h>
#include <Px8ImpExp/JOutStreamWrapper.h>

namespace {

// {08AED681-A10A-11D0-A090-080009AB3411}
const GUID CLSID_ActionList = {
    0x08AED681, 0xA10A, 0x11D0, {0xA0, 0x90, 0x08, 0x00, 0x09, 0xAB, 0x34, 0x11}};

} // namespace

int CActionList::Prepare(CPage* pPage, CPx8View* pView)
{
    for (CPersistentListElement* p = GetHead(); p; p = p->GetNextElement()) {
        if (auto* pAction = dynamic_cast<CAction*>(p))
            pAction->Prepare(pPage, pView);
    }
    return 1;
}

int CActionList::UnPrepare(CPage* pPage, CPx8View* pView)
{
    for (CPersistentListElement* p = GetHead(); p; p = p->GetNextElement()) {
        if (auto* pAction = dynamic_cast<CAction*>(p))
            pAction->UnPrepare(pPage, pView);
    }
    return 1;
}

bool CActionList::Save(CStorage* pStorage, bool bDeep)
{
    // A failed list save stops the chain, so the child part is then not written.
    return CPersistentList::Save(pStorage, bDeep) && CChild::Save(pStorage, bDeep);
}

bool CActionList::Load(CStorage* pStorage)
{
    return CPersistentList::Load(pStorage) && CChild::Load(pStorage);
}

GUID CActionList::GetClassID()
{
    return CLSID_ActionList;
}

int CActionList::LoadM7(CJInStream* pStream, WORD)
{
    DeleteAll();
    try {
        CJInStreamWrapper in(pStream);
        while (!in.IsEos()) {
            if (!CAction::LoadM7ActionInto(in, GetPOM(), this))
                return 0;
        }
    } catch (const CHResultExcept& e) {
        // Results are 1 for success, 0 for an action that could not be read and otherwise the
        // exception's code, so a caller must compare with 1, not test for non-zero.
        return e.m_hr;
    }
    return 1;
}

int CActionList::SaveM7(CJOutStream* pStream)
{
    try {
        CJOutStreamWrapper out(pStream);
        for (CPersistentListElement* p = GetHead(); p; p = p->GetNextElement()) {
            if (auto* pAction = dynamic_cast<CAction*>(p))
                out.Save(pAction);
        }
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}
