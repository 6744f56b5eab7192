/*
 * Gives automation objects a common IDispatch whose members are reached by number. Invoke puts the
 * arguments into written order, clears the result and passes both to the derived class's Call,
 * which reads them with IsOmitted and TextArgument and answers with SetText or SetObject. A
 * DispatchError thrown on the way becomes DISP_E_EXCEPTION.
 */
#include "OfficeDispatch.h"

#include <platform/Text.h>

namespace platform::office {

DispatchObject::DispatchObject(std::initializer_list<IID> interfaces)
    : m_interfaces(interfaces)
{}

// The listed interfaces are answered with the plain IDispatch pointer, so a caller can use them
// through Invoke but not through a wider vtable.
HRESULT DispatchObject::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    bool known = IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch);
    for (const IID& iid : m_interfaces)
        known = known || IsEqualIID(riid, iid);
    if (!known)
        return E_NOINTERFACE;
    *ppv = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
}

ULONG DispatchObject::Release()
{
    // The count is kept in a local because the object may be gone by the return.
    const ULONG left = --m_refs;
    if (left == 0)
        delete this;
    return left;
}

HRESULT DispatchObject::GetTypeInfoCount(UINT* pctinfo)
{
    if (!pctinfo)
        return E_POINTER;
    *pctinfo = 0;
    return S_OK;
}

HRESULT DispatchObject::GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo)
{
    if (ppTInfo)
        *ppTInfo = nullptr;
    return E_NOTIMPL;
}

HRESULT DispatchObject::GetIDsOfNames(REFIID, LPOLESTR*, UINT cNames, LCID, DISPID* rgDispId)
{
    // Marks each name as unknown, so a caller that reads the ids despite the error finds no stale
    // values.
    for (UINT i = 0; rgDispId && i < cNames; ++i)
        rgDispId[i] = DISPID_UNKNOWN;
    return DISP_E_UNKNOWNNAME;
}

// For a call written as f(a, b), rgvarg holds b, a and args becomes a, b. The pointers refer to
// the caller's variants and are valid only during the call.
HRESULT DispatchObject::Invoke(DISPID dispIdMember, REFIID, LCID, WORD wFlags,
                               DISPPARAMS* pDispParams, VARIANT* pVarResult, EXCEPINFO* pExcepInfo,
                               UINT*)
{
    std::vector<const VARIANT*> args;
    if (pDispParams) {
        if (pDispParams->cArgs > 0 && !pDispParams->rgvarg)
            return E_INVALIDARG;
        // rgvarg holds the arguments last first.
        for (UINT i = pDispParams->cArgs; i > 0; --i)
            args.push_back(&pDispParams->rgvarg[i - 1]);
    }
    // Initialised before Call, so a member that sets no result leaves VT_EMPTY.
    if (pVarResult)
        VariantInit(pVarResult);
    try {
        return Call(dispIdMember, wFlags, args, pVarResult);
    } catch (const DispatchError& error) {
        if (pExcepInfo) {
            *pExcepInfo = EXCEPINFO{};
            pExcepInfo->scode = error.code;
            const std::u16string text = Utf16FromUtf8(error.description);
            pExcepInfo->bstrDescription =
                SysAllocString(reinterpret_cast<const OLECHAR*>(text.c_str()));
        }
        return DISP_E_EXCEPTION;
    }
}

// Automation callers mark a skipped optional argument with VT_ERROR and DISP_E_PARAMNOTFOUND;
// other error values count as real arguments.
bool DispatchObject::IsOmitted(const std::vector<const VARIANT*>& args, size_t index)
{
    if (index >= args.size())
        return true;
    const VARIANT* v = args[index];
    return v->vt == VT_EMPTY || (v->vt == VT_ERROR && v->scode == DISP_E_PARAMNOTFOUND);
}

std::string DispatchObject::TextArgument(const std::vector<const VARIANT*>& args, size_t index)
{
    if (IsOmitted(args, index))
        return std::string();
    // The conversion goes to a separate variant, leaving the caller's argument as it was; its
    // string is freed once copied.
    VARIANT text;
    VariantInit(&text);
    if (FAILED(VariantChangeType(&text, args[index], 0, VT_BSTR)))
        throw DispatchError{DISP_E_TYPEMISMATCH, "The argument is not text."};
    std::string result;
    if (text.bstrVal)
        result = Utf8FromUtf16(std::u16string_view(reinterpret_cast<const char16_t*>(text.bstrVal),
                                                   SysStringLen(text.bstrVal)));
    VariantClear(&text);
    return result;
}

void DispatchObject::SetText(VARIANT* pResult, const std::string& text)
{
    if (!pResult)
        return;
    const std::u16string wide = Utf16FromUtf8(text);
    pResult->vt = VT_BSTR;
    pResult->bstrVal = SysAllocString(reinterpret_cast<const OLECHAR*>(wide.c_str()));
}

void DispatchObject::SetObject(VARIANT* pResult, IDispatch* pObject)
{
    // The reference was given up by the caller of SetObject, so with nowhere to put it, it is
    // released here.
    if (!pResult) {
        pObject->Release();
        return;
    }
    pResult->vt = VT_DISPATCH;
    pResult->pdispVal = pObject;
}

} // namespace platform::office
