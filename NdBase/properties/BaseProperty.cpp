/*
 * Stores one VARIANT and hands it out either as a copy or converted to the type the caller asks
 * for. The typed getters go through Convert, except that 32-bit integers of the other signedness
 * are reinterpreted directly. SetProperty is the path for changes, Merge included, and marks the
 * object only when the value differs; Load replaces the value without marking it.
 */
#include "BaseProperty.h"

#include <Vault/Storage.h>

#include <oleauto.h>

namespace {

// The value converted to `type`; false, with `result` empty, when it cannot be.
bool Convert(const CComVariant& value, VARTYPE type, CComVariant& result)
{
    // ChangeType would turn an empty value into 0 or an empty text and report success, so it is
    // refused beforehand.
    if (value.vt == VT_EMPTY)
        return false;
    return SUCCEEDED(result.ChangeType(type, &value));
}

} // namespace

CComVariant CBaseProperty::GetProperty()
{
    CComVariant copy;
    const HRESULT hr = copy.Copy(&m_value);
    if (FAILED(hr)) {
        copy.Clear();
        copy.vt = VT_ERROR;
        copy.scode = hr;
    }
    return copy;
}

bool CBaseProperty::GetProperty(unsigned long& value)
{
    // The binary storage keeps every 32-bit integer as a signed one, so a colour stored as
    // VT_UI4 comes back as a negative VT_I4: both widths take the same 32 bits.
    if (m_value.vt == VT_I4 || m_value.vt == VT_INT) {
        value = static_cast<ULONG>(m_value.lVal);
        return true;
    }
    CComVariant result;
    if (!Convert(m_value, VT_UI4, result))
        return false;
    value = result.ulVal;
    return true;
}

bool CBaseProperty::GetProperty(double& value)
{
    CComVariant result;
    if (!Convert(m_value, VT_R8, result))
        return false;
    value = result.dblVal;
    return true;
}

bool CBaseProperty::GetProperty(float& value)
{
    CComVariant result;
    if (!Convert(m_value, VT_R4, result))
        return false;
    value = result.fltVal;
    return true;
}

bool CBaseProperty::GetProperty(long& value)
{
    // A regular conversion fails with an overflow above 0x7FFFFFFF. Taking the bits as they are
    // makes 0xFFFFFFFF come out as -1, the mirror of the unsigned getter.
    if (m_value.vt == VT_UI4 || m_value.vt == VT_UINT) {
        value = static_cast<LONG>(m_value.ulVal);
        return true;
    }
    CComVariant result;
    if (!Convert(m_value, VT_I4, result))
        return false;
    value = result.lVal;
    return true;
}

bool CBaseProperty::GetProperty(CString& value)
{
    CComVariant result;
    if (!Convert(m_value, VT_BSTR, result))
        return false;
    // SysStringLen gives 0 for a null BSTR, so that case ends as an empty text.
    const UINT length = SysStringLen(result.bstrVal);
    value = length ? CString(result.bstrVal, static_cast<int>(length)) : CString();
    return true;
}

bool CBaseProperty::GetProperty(int& value)
{
    long number = 0;
    if (!GetProperty(number))
        return false;
    value = static_cast<int>(number);
    return true;
}

void CBaseProperty::SetProperty(CComVariant value)
{
    // An empty property skips the comparison, since VarCmp can treat empty as equal to 0 or an
    // empty text and the first such value would be lost.
    if (m_value.vt != VT_EMPTY) {
        // VarCmp answers VARCMP_NULL rather than equal when a side is VT_NULL, so two nulls need
        // their own test.
        if (m_value.vt == VT_NULL && value.vt == VT_NULL)
            return;
        // Equality goes by value, not type: setting VT_R8 5.0 over VT_I4 5 keeps the integer.
        if (VarCmp(&m_value, &value, LOCALE_USER_DEFAULT, 0) == VARCMP_EQ)
            return;
    }
    SetDirty();
    const HRESULT hr = m_value.Copy(&value);
    if (FAILED(hr)) {
        m_value.Clear();
        m_value.vt = VT_ERROR;
        m_value.scode = hr;
    }
}

void CBaseProperty::Merge(CBaseProperty* pOther)
{
    if (!pOther)
        return;
    SetProperty(pOther->GetProperty());
}

bool CBaseProperty::Save(CStorage* pStorage, bool bDeep)
{
    pStorage->Save("Value", static_cast<const VARIANT&>(m_value));
    return CChild::Save(pStorage, bDeep);
}

bool CBaseProperty::Load(CStorage* pStorage)
{
    VARIANT value;
    VariantInit(&value);
    // Attach takes over the loaded contents without copying, so `value` must not be cleared
    // afterwards.
    if (pStorage->Load("Value", value))
        m_value.Attach(&value);
    else
        m_value.Clear();
    return CChild::Load(pStorage);
}
