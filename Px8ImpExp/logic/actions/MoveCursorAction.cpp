/*
 * Keeps three expressions, for X, Y and the duration, each in its own slot. The getters in the
 * header go through MakeConstant, so both M7 methods find all three filled with at least a
 * default. The M7 form relies on order alone, the storage form on entry names.
 */
#include "MoveCursorAction.h"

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

// {6D0CD7E3-7905-11D0-89C5-444553540000}
const GUID CLSID_MoveCursorActionPlug = {
    0x6D0CD7E3, 0x7905, 0x11D0, {0x89, 0xC5, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};

} // namespace

GUID CMoveCursorAction::GetClassIDM7Plug()
{
    return CLSID_MoveCursorActionPlug;
}

CExpression* CMoveCursorAction::MakeConstant(ExpressionSlot& slot, long value)
{
    // This must be noted before GetSlotExpression fills the slot, or a new expression could not be
    // told from an existing one. With 999 for the duration, the first call sets 999; if it is
    // later set to 200, the next call leaves 200 alone.
    const bool bNew = !slot.pExpression;
    CExpression* pExpression = GetSlotExpression(slot);
    if (bNew && pExpression)
        pExpression->SetConstInteger(value);
    return pExpression;
}

int CMoveCursorAction::SaveM7Plug(CJOutStream* pStream)
{
    try {
        CJOutStreamWrapper out(pStream);
        // The braces call all three getters, in this order, before the first expression is
        // written. LoadM7Plug must keep the same order.
        for (CExpression* pExpression :
             {GetXExpression(), GetYExpression(), GetDurationExpression()}) {
            if (!pExpression)
                throw CHResultExcept(E_FAIL);
            out.Save(pExpression);
        }
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}

int CMoveCursorAction::LoadM7Plug(CJInStream* pStream, WORD)
{
    try {
        CJInStreamWrapper in(pStream);
        for (CExpression* pExpression :
             {GetXExpression(), GetYExpression(), GetDurationExpression()}) {
            if (!pExpression)
                throw CHResultExcept(E_FAIL);
            pStream->LoadObject(pExpression);
        }
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}

bool CMoveCursorAction::Save(CStorage* pStorage, bool bDeep)
{
    if (!CAction::Save(pStorage, bDeep))
        return false;
    pStorage->SaveObjectRef("Duration", GetDurationExpression(), bDeep);
    pStorage->SaveObjectRef("X", GetXExpression(), bDeep);
    pStorage->SaveObjectRef("Y", GetYExpression(), bDeep);
    return true;
}

bool CMoveCursorAction::Load(CStorage* pStorage)
{
    if (!CAction::Load(pStorage))
        return false;
    LoadSlot(pStorage, "Duration", m_duration);
    LoadSlot(pStorage, "X", m_x);
    LoadSlot(pStorage, "Y", m_y);
    return true;
}
