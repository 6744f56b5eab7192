/*
 * Persists and scripts an action that sets a property, whose value is either the constant m_value
 * or the expression in m_valueExp. An expression in the slot is what selects the second case, so
 * code that only asks must use HasValueExpression: GetValueExpression creates one and thereby
 * switches the action over. The target reference and the delay are also made on demand. The stream
 * and storage methods write just the form in force, and loading restores the same choice.
 */
#include "SetPropertyAction.h"

#include "Expression.h"

#include <Px8ImpExp/HResultExcept.h>
#include <Px8ImpExp/JInStream.h>
#include <Px8ImpExp/JInStreamWrapper.h>
#include <Px8ImpExp/JOutStream.h>
#include <Px8ImpExp/JOutStreamWrapper.h>
#include <Px8ImpExp/Page.h>
#include <Px8ImpExp/Reference.h>
#include <Vault/Storage.h>
#include <Vault/TypeCast.h>

#include <afxstr.h>

namespace {

// {911B17A1-20CE-11D3-B764-DA93F1567B0E}
const GUID CLSID_SetPropertyActionPlug = {
    0x911B17A1, 0x20CE, 0x11D3, {0xB7, 0x64, 0xDA, 0x93, 0xF1, 0x56, 0x7B, 0x0E}};

} // namespace

GUID CSetPropertyAction::GetClassIDM7Plug()
{
    return CLSID_SetPropertyActionPlug;
}

CExpression* CSetPropertyAction::GetDelayExpression()
{
    // Has to be noted before GetSlotExpression fills the slot; otherwise a new delay could not be
    // told from one already set, and the 0 would either be missed or overwrite a real delay.
    const bool bNew = !m_delay.pExpression;
    CExpression* pDelay = GetSlotExpression(m_delay);
    if (bNew && pDelay)
        pDelay->SetConstInteger(0);
    return pDelay;
}

CReference* CSetPropertyAction::GetObjReference()
{
    return GetSlotReference(m_object);
}

int CSetPropertyAction::Prepare(CPage* pPage, CPx8View* pView)
{
    CAction::Prepare(pPage, pView);
    // Creates the reference if needed and gives it the page as its name pool.
    if (CReference* pRef = GetObjReference())
        pRef->SetNamePool(pPage);
    return 1;
}

void CSetPropertyAction::Destroy()
{
    DeleteSlot(m_object);
    DeleteSlot(m_valueExp);
    DeleteSlot(m_delay);
    CAction::Destroy();
}

HRESULT CSetPropertyAction::get_Object(BSTR* pValue)
{
    if (!pValue)
        return E_POINTER;
    // Looks at the slot directly instead of through GetObjReference, so reading the property does
    // not create a reference; an empty slot gives null here and E_FAIL below.
    auto* pRef = dynamic_cast<CReference*>(m_object.pObject);
    if (!pRef)
        return E_FAIL;
    *pValue = SysAllocString(CA2W(pRef->GetName()));
    return S_OK;
}

HRESULT CSetPropertyAction::put_Object(BSTR value)
{
    CReference* pRef = GetObjReference();
    if (!pRef)
        return E_FAIL;
    SetDirty();
    // The temporary CString lives until the end of this statement, so its buffer is still valid
    // while SetName runs. A null BSTR is passed on as a null name.
    pRef->SetName(value ? CString(CW2A(value)).GetString() : nullptr);
    return S_OK;
}

HRESULT CSetPropertyAction::get_Property(BSTR* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = SysAllocString(CA2W(m_property.c_str()));
    return S_OK;
}

HRESULT CSetPropertyAction::put_Property(BSTR value)
{
    SetDirty();
    m_property = value ? CString(CW2A(value)).GetString() : "";
    return S_OK;
}

HRESULT CSetPropertyAction::put_Value(VARIANT value)
{
    SetDirty();
    // Emptying the slot makes HasValueExpression false, so the constant takes effect. This happens
    // before the copy, so the expression is gone even if VariantCopy fails and its error is
    // returned.
    DeleteSlot(m_valueExp);
    return VariantCopy(&m_value, &value);
}

int CSetPropertyAction::SaveM7Plug(CJOutStream* pStream)
{
    try {
        CJOutStreamWrapper out(pStream);
        CReference* pRef = GetObjReference();
        if (!pRef)
            throw CHResultExcept(E_FAIL);
        out.Save(pRef);
        out << m_property;
        const bool bExpression = HasValueExpression();
        // This byte tells the reader which layout follows: 1 for a type and an expression, 0 for a
        // bare variant.
        out << static_cast<unsigned char>(bExpression ? 1 : 0);
        if (bExpression) {
            out << static_cast<unsigned short>(m_type);
            SaveSlotM7(out, m_valueExp);
        } else {
            out << m_value;
        }
        // Called for its side effect: a delay never asked for is created as 0, so the slot is
        // filled before it is saved.
        GetDelayExpression();
        SaveSlotM7(out, m_delay);
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}

int CSetPropertyAction::LoadM7Plug(CJInStream* pStream, WORD version)
{
    try {
        CJInStreamWrapper in(pStream);
        CReference* pRef = GetObjReference();
        if (!pRef)
            throw CHResultExcept(E_FAIL);
        in.Load(pRef);
        in >> m_property;
        // Version 1 has no such byte, so the 0 stays and the constant branch below reads its
        // value.
        unsigned char bExpression = 0;
        if (version >= 2)
            in >> bExpression;
        if (bExpression) {
            unsigned short type = 0;
            in >> type;
            m_type = type;
            GetValueExpression();
            LoadSlotM7(in, m_valueExp);
        } else {
            // Drops an expression left from earlier use, which would otherwise still outrank the
            // constant being read.
            DeleteSlot(m_valueExp);
            in >> m_value;
            // No type is stored beside a constant, so it is taken from the variant itself.
            m_type = m_value.vt;
        }
        if (version >= 2) {
            GetDelayExpression();
            LoadSlotM7(in, m_delay);
        } else {
            // The old form has a plain number here; 250, for instance, becomes a delay expression
            // holding the constant 250.
            unsigned int delay = 0;
            in >> delay;
            if (CExpression* pDelay = GetDelayExpression())
                pDelay->SetConstInteger(static_cast<long>(delay));
        }
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}

bool CSetPropertyAction::Save(CStorage* pStorage, bool bDeep)
{
    if (!CAction::Save(pStorage, bDeep))
        return false;
    pStorage->SaveObjectRef("Object", GetObjReference(), bDeep);
    pStorage->Save("Property", m_property.c_str());
    if (HasValueExpression()) {
        pStorage->Save("Type", static_cast<SHORT>(m_type));
        SaveSlot(pStorage, "ValueExp", m_valueExp, bDeep);
    } else {
        pStorage->Save("Value", m_value);
    }
    pStorage->SaveObjectRef("Delay", GetDelayExpression(), bDeep);
    return true;
}

bool CSetPropertyAction::Load(CStorage* pStorage)
{
    if (!CAction::Load(pStorage))
        return false;
    SetSlot(m_object, vault::FastCast<CReference>(pStorage->LoadObjectRef("Object")));
    CString text;
    if (pStorage->Load("Property", text))
        m_property = text.GetString();
    // Must be loaded before the test below, which depends on whether the slot now holds an
    // expression.
    LoadSlot(pStorage, "ValueExp", m_valueExp);
    if (HasValueExpression()) {
        SHORT type = 0;
        if (pStorage->Load("Type", type))
            m_type = static_cast<VARTYPE>(type);
    } else {
        VARIANT value;
        // A VARIANT needs initialising before use. VariantCopy then gives m_value its own copy,
        // which is why the local one is cleared separately.
        VariantInit(&value);
        if (pStorage->Load("Value", value)) {
            VariantCopy(&m_value, &value);
            VariantClear(&value);
        }
    }
    LoadSlot(pStorage, "Delay", m_delay);
    return true;
}
