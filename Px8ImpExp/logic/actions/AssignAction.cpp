/*
 * Keeps an assignment as a variable name and an expression, and moves the pair between three
 * outlets: scripting properties, a flat M7 stream and named storage entries. Most paths go through
 * GetExpression, which makes the expression on demand, so an action never given one is saved with
 * the number 1. The stream record has no field names, so SaveM7Plug and LoadM7Plug must handle the
 * name and the expression in the same order.
 */
#include "AssignAction.h"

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

// {6D0CD7E0-7905-11D0-89C5-444553540000}
const GUID CLSID_AssignActionPlug = {
    0x6D0CD7E0, 0x7905, 0x11D0, {0x89, 0xC5, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};

} // namespace

GUID CAssignAction::GetClassIDM7Plug()
{
    return CLSID_AssignActionPlug;
}

CExpression* CAssignAction::GetExpression()
{
    // Noted before GetSlotExpression fills the slot. Asked afterwards, a new expression would look
    // like an old one, and the default 1 could not be told from a value already set.
    const bool bNew = !m_expression.pExpression;
    CExpression* pExpression = GetSlotExpression(m_expression);
    if (bNew && pExpression)
        pExpression->SetConstInteger(1);
    return pExpression;
}

HRESULT CAssignAction::get_Variable(BSTR* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = SysAllocString(CA2W(m_variable.c_str()));
    return S_OK;
}

HRESULT CAssignAction::put_Variable(BSTR value)
{
    SetDirty();
    m_variable = value ? CString(CW2A(value)).GetString() : "";
    return S_OK;
}

HRESULT CAssignAction::get_Expression(BSTR* pValue)
{
    // Called for its side effect: the slot then holds at least the default before its text is
    // read.
    GetExpression();
    return GetSlotText(m_expression, pValue);
}

HRESULT CAssignAction::put_Expression(BSTR value)
{
    GetExpression();
    return PutSlotText(m_expression, value, true);
}

int CAssignAction::SaveM7Plug(CJOutStream* pStream)
{
    try {
        CJOutStreamWrapper out(pStream);
        out << m_variable;
        GetExpression();
        SaveSlotM7(out, m_expression);
    } catch (const CHResultExcept& e) {
        // Failures come back as the HRESULT, for example E_FAIL, a negative int; success is 1.
        return e.m_hr;
    }
    return 1;
}

int CAssignAction::LoadM7Plug(CJInStream* pStream, WORD)
{
    try {
        CJInStreamWrapper in(pStream);
        in >> m_variable;
        GetExpression();
        LoadSlotM7(in, m_expression);
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}

bool CAssignAction::Save(CStorage* pStorage, bool bDeep)
{
    if (!CAction::Save(pStorage, bDeep))
        return false;
    pStorage->SaveObjectRef("Expression", GetExpression(), bDeep);
    pStorage->Save("Variable", m_variable.c_str());
    return true;
}

bool CAssignAction::Load(CStorage* pStorage)
{
    if (!CAction::Load(pStorage))
        return false;
    LoadSlot(pStorage, "Expression", m_expression);
    CString text;
    if (pStorage->Load("Variable", text))
        m_variable = text.GetString();
    return true;
}
