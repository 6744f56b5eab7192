/*
 * Holds a condition and two action lists, and passes page events and storage on to them. The
 * condition and the lists are made on demand by the getters. Saving goes through the getters, so
 * all three are present in the output, while Prepare, UnPrepare and RemoveChild work on the slots
 * directly and create nothing.
 */
#include "IfAction.h"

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

// {6D0CD7E1-7905-11D0-89C5-444553540000}
const GUID CLSID_IfActionPlug = {
    0x6D0CD7E1, 0x7905, 0x11D0, {0x89, 0xC5, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};

} // namespace

GUID CIfAction::GetClassIDM7Plug()
{
    return CLSID_IfActionPlug;
}

CExpression* CIfAction::GetExpression()
{
    // Must be read before GetSlotExpression, which fills the slot. Only a condition made by this
    // call is set to 1; one that exists, even one worth 0, is left alone.
    const bool bNew = !m_condition.pExpression;
    CExpression* pExpression = GetSlotExpression(m_condition);
    if (bNew && pExpression)
        pExpression->SetConstInteger(1);
    return pExpression;
}

CActionList* CIfAction::GetTrueList()
{
    return GetSlotList(m_true);
}

CActionList* CIfAction::GetFalseList()
{
    return GetSlotList(m_false);
}

int CIfAction::Prepare(CPage* pPage, CPx8View* pView)
{
    for (ObjectSlot* pSlot : {&m_true, &m_false}) {
        // The cast of an empty slot gives null, so a list that was never made is skipped. The
        // owner is set first, so that it is in place while the list prepares its actions.
        if (auto* pList = dynamic_cast<CActionList*>(pSlot->pObject)) {
            pList->SetOwner(this);
            pList->Prepare(pPage, pView);
        }
    }
    return CAction::Prepare(pPage, pView);
}

int CIfAction::UnPrepare(CPage* pPage, CPx8View* pView)
{
    for (ObjectSlot* pSlot : {&m_true, &m_false}) {
        if (auto* pList = dynamic_cast<CActionList*>(pSlot->pObject))
            pList->UnPrepare(pPage, pView);
    }
    return TRUE;
}

bool CIfAction::RemoveChild(CChild* pChild)
{
    // Stops at the first part that reports the child as its own; the base class is asked only when
    // neither slot does.
    return ForgetSlotChild(m_true, pChild) || ForgetSlotChild(m_false, pChild)
           || CAction::RemoveChild(pChild);
}

int CIfAction::SaveM7Plug(CJOutStream* pStream)
{
    try {
        CJOutStreamWrapper out(pStream);
        // Called only to make a missing condition, so that the stream gets the default 1 and not
        // the empty text.
        GetExpression();
        SaveSlotM7(out, m_condition);
        CActionList* pTrue = GetTrueList();
        CActionList* pFalse = GetFalseList();
        // Both lists are checked before either is written, so a failure here never leaves one list
        // in the stream without the other.
        if (!pTrue || !pFalse)
            throw CHResultExcept(E_FAIL);
        out.Save(pTrue);
        out.Save(pFalse);
        out << m_flag;
    } catch (const CHResultExcept& e) {
        // The failure code is nonzero too, E_FAIL for example, so a caller has to compare with 1
        // to recognise success.
        return e.m_hr;
    }
    return 1;
}

int CIfAction::LoadM7Plug(CJInStream* pStream, WORD version)
{
    try {
        CJInStreamWrapper in(pStream);
        GetExpression();
        LoadSlotM7(in, m_condition);
        CActionList* pTrue = GetTrueList();
        CActionList* pFalse = GetFalseList();
        if (!pTrue || !pFalse)
            throw CHResultExcept(E_FAIL);
        pStream->LoadObject(pTrue);
        pStream->LoadObject(pFalse);
        // Data of version 2 ends after the lists, and reading on would take a byte that belongs to
        // something else. The reset keeps a flag from an earlier load from surviving.
        m_flag = 0;
        if (version >= 3)
            in >> m_flag;
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}

bool CIfAction::Save(CStorage* pStorage, bool bDeep)
{
    if (!CAction::Save(pStorage, bDeep))
        return false;
    pStorage->SaveObjectRef("Condition", GetExpression(), bDeep);
    pStorage->SaveObjectRef("True", GetTrueList(), bDeep);
    pStorage->SaveObjectRef("False", GetFalseList(), bDeep);
    return true;
}

bool CIfAction::Load(CStorage* pStorage)
{
    if (!CAction::Load(pStorage))
        return false;
    LoadSlot(pStorage, "Condition", m_condition);
    LoadSlotList(pStorage, "True", m_true);
    LoadSlotList(pStorage, "False", m_false);
    return true;
}
