/*
 * Holds a nested action list in one slot and passes preparing, unpreparing, child removal and
 * persistence on to it. Saving and loading the M7 form go through GetActionList, which makes the
 * list if needed, while Prepare and UnPrepare look only at a list that already exists.
 */
#include "LoopAction.h"

#include "ActionList.h"
#include "Expression.h"

#include <Px8ImpExp/HResultExcept.h>
#include <Px8ImpExp/JInStream.h>
#include <Px8ImpExp/JInStreamWrapper.h>
#include <Px8ImpExp/JOutStream.h>
#include <Px8ImpExp/JOutStreamWrapper.h>
#include <Vault/Storage.h>
#include <Vault/TypeCast.h>

#include <afxstr.h>

namespace {

// {FDBE0D23-748C-11D2-A9DE-080009AB3411}
const GUID CLSID_LoopActionPlug = {
    0xFDBE0D23, 0x748C, 0x11D2, {0xA9, 0xDE, 0x08, 0x00, 0x09, 0xAB, 0x34, 0x11}};

} // namespace

GUID CLoopAction::GetClassIDM7Plug()
{
    return CLSID_LoopActionPlug;
}

CActionList* CLoopAction::GetActionList()
{
    return GetSlotList(m_actions);
}

int CLoopAction::Prepare(CPage* pPage, CPx8View* pView)
{
    // The slot is read directly, so preparing a loop without a list does not make one.
    if (auto* pList = dynamic_cast<CActionList*>(m_actions.pObject)) {
        // The owner is set before the list is prepared, so it is in place while the list's Prepare
        // runs.
        pList->SetOwner(this);
        pList->Prepare(pPage, pView);
    }
    return 1;
}

int CLoopAction::UnPrepare(CPage* pPage, CPx8View* pView)
{
    if (auto* pList = dynamic_cast<CActionList*>(m_actions.pObject))
        pList->UnPrepare(pPage, pView);
    return 1;
}

bool CLoopAction::RemoveChild(CChild* pChild)
{
    // The base class is asked only if the slot does not hold this child.
    return ForgetSlotChild(m_actions, pChild) || CAction::RemoveChild(pChild);
}

int CLoopAction::SaveM7Plug(CJOutStream* pStream)
{
    try {
        CJOutStreamWrapper out(pStream);
        CActionList* pList = GetActionList();
        if (!pList)
            throw CHResultExcept(E_FAIL);
        out.Save(pList);
        out << m_flag;
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}

int CLoopAction::LoadM7Plug(CJInStream* pStream, WORD version)
{
    try {
        CJInStreamWrapper in(pStream);
        CActionList* pList = GetActionList();
        if (!pList)
            throw CHResultExcept(E_FAIL);
        pStream->LoadObject(pList);
        // Data below version 2 ends after the list, so the flag is reset first and does not keep a
        // value from before the load.
        m_flag = 0;
        if (version >= 2)
            in >> m_flag;
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}

bool CLoopAction::Save(CStorage* pStorage, bool bDeep)
{
    if (!CAction::Save(pStorage, bDeep))
        return false;
    pStorage->SaveObjectRef("Actions", GetActionList(), bDeep);
    return true;
}

bool CLoopAction::Load(CStorage* pStorage)
{
    if (!CAction::Load(pStorage))
        return false;
    LoadSlotList(pStorage, "Actions", m_actions);
    return true;
}
