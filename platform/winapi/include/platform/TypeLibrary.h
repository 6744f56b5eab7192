#pragma once

#pragma GCC visibility push(default)

// Type libraries registered from code: a library describes its dispatch interfaces as tables
// of members, each member with a function that converts the arguments and calls the interface
// method on the instance. DispEntry<&IFoo::get_Bar>(...) makes such a member from the method.

#include "../oaidl.h"

#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform {

/// Converts the arguments in pDispParams, calls the member on pvInstance and stores its result
/// in pVarResult (when given). DISP_E_BADPARAMCOUNT, or DISP_E_TYPEMISMATCH with *puArgErr set
/// to the argument's index in rgvarg; otherwise the member's own HRESULT.
using DispInvoker = HRESULT (*)(void* pvInstance, DISPPARAMS* pDispParams, VARIANT* pVarResult,
                                UINT* puArgErr);

struct DispMember
{
    const char* name;
    MEMBERID memid;
    INVOKEKIND kind;
    DispInvoker invoke;
    VARTYPE result;              // VT_VOID when the member gives nothing back
    std::vector<VARTYPE> params; // the arguments a caller passes, first first
};

struct DispInterface
{
    IID iid;
    const char* name;
    std::vector<DispMember> members;
};

struct TypeLibraryTables
{
    GUID libid;
    WORD major;
    WORD minor;
    const char* name;
    std::vector<DispInterface> interfaces;
};

/// Makes the library known to LoadTypeLib under "<moduleFile>\<index>" and to LoadRegTypeLib
/// under its id and version. Registering the same module and index again replaces the entry;
/// type information handed out before keeps the tables it was made from.
void RegisterTypeLibrary(const char* moduleFile, UINT index, TypeLibraryTables tables);
/// False when nothing was registered there.
bool UnregisterTypeLibrary(const char* moduleFile, UINT index);

namespace dispatch_detail {

template <class T> struct VtOf;
template <> struct VtOf<LONG>
{
    static constexpr VARTYPE vt = VT_I4;
};
template <> struct VtOf<ULONG>
{
    static constexpr VARTYPE vt = VT_UI4;
};
template <> struct VtOf<SHORT>
{
    static constexpr VARTYPE vt = VT_I2;
};
template <> struct VtOf<BYTE>
{
    static constexpr VARTYPE vt = VT_UI1;
};
template <> struct VtOf<LONGLONG>
{
    static constexpr VARTYPE vt = VT_I8;
};
template <> struct VtOf<double>
{
    static constexpr VARTYPE vt = VT_R8;
};
template <> struct VtOf<float>
{
    static constexpr VARTYPE vt = VT_R4;
};
template <> struct VtOf<BSTR>
{
    static constexpr VARTYPE vt = VT_BSTR;
};
template <> struct VtOf<IDispatch*>
{
    static constexpr VARTYPE vt = VT_DISPATCH;
};
template <> struct VtOf<IUnknown*>
{
    static constexpr VARTYPE vt = VT_UNKNOWN;
};
template <> struct VtOf<VARIANT>
{
    static constexpr VARTYPE vt = VT_VARIANT;
};

template <class T>
concept Automation = requires
{
    VtOf<std::remove_cv_t<T>>::vt;
};

template <class T> struct OutParam : std::false_type
{
};
template <Automation T> struct OutParam<T*> : std::true_type
{
    using Value = T;
};

// VARIANT_BOOL is a short: a member declared with VT_BOOL takes and gives its shorts as such.
template <class T> constexpr VARTYPE TypeOf(VARTYPE shortAs)
{
    return std::is_same_v<T, SHORT> ? shortAs : VtOf<T>::vt;
}

/// An argument converted to its parameter's type; frees what the conversion made.
class Argument
{
public:
    Argument() { VariantInit(&m_value); }
    ~Argument() { VariantClear(&m_value); }
    Argument(const Argument&) = delete;
    Argument& operator=(const Argument&) = delete;

    HRESULT Load(const VARIANTARG& source, VARTYPE vt);
    const VARIANT& Value() const { return m_value; }

private:
    VARIANT m_value;
};

template <class T> T ValueOf(const VARIANT& v)
{
    if constexpr (std::is_same_v<T, LONG>)
        return v.lVal;
    else if constexpr (std::is_same_v<T, ULONG>)
        return v.ulVal;
    else if constexpr (std::is_same_v<T, SHORT>)
        return v.iVal; // boolVal shares it
    else if constexpr (std::is_same_v<T, BYTE>)
        return v.bVal;
    else if constexpr (std::is_same_v<T, LONGLONG>)
        return v.llVal;
    else if constexpr (std::is_same_v<T, double>)
        return v.dblVal;
    else if constexpr (std::is_same_v<T, float>)
        return v.fltVal;
    else if constexpr (std::is_same_v<T, BSTR>)
        return v.bstrVal;
    else if constexpr (std::is_same_v<T, IDispatch*>)
        return v.pdispVal;
    else if constexpr (std::is_same_v<T, IUnknown*>)
        return v.punkVal;
    else
        return v; // VARIANT: the callee borrows it
}

/// Hands value, which the result now owns, to pResult; frees it when there is no pResult.
template <class T> void StoreResult(T& value, VARTYPE vt, VARIANT* pResult)
{
    VARIANT v;
    VariantInit(&v);
    if constexpr (std::is_same_v<T, VARIANT>) {
        v = value;
    } else {
        v.vt = vt;
        if constexpr (std::is_same_v<T, LONG>)
            v.lVal = value;
        else if constexpr (std::is_same_v<T, ULONG>)
            v.ulVal = value;
        else if constexpr (std::is_same_v<T, SHORT>)
            v.iVal = value;
        else if constexpr (std::is_same_v<T, BYTE>)
            v.bVal = value;
        else if constexpr (std::is_same_v<T, LONGLONG>)
            v.llVal = value;
        else if constexpr (std::is_same_v<T, double>)
            v.dblVal = value;
        else if constexpr (std::is_same_v<T, float>)
            v.fltVal = value;
        else if constexpr (std::is_same_v<T, BSTR>)
            v.bstrVal = value;
        else if constexpr (std::is_same_v<T, IDispatch*>)
            v.pdispVal = value;
        else
            v.punkVal = value;
    }
    if (pResult)
        *pResult = v;
    else
        VariantClear(&v);
}

template <auto Method, VARTYPE ShortAs> struct Call;

template <class I, class... A, HRESULT (STDMETHODCALLTYPE I::*Method)(A...), VARTYPE ShortAs>
struct Call<Method, ShortAs>
{
    using Params = std::tuple<A...>;
    static constexpr std::size_t kCount = sizeof...(A);
    static constexpr bool kHasOut = [] {
        if constexpr (kCount == 0)
            return false;
        else
            return OutParam<std::tuple_element_t<kCount - 1, Params>>::value;
    }();
    static constexpr std::size_t kIn = kHasOut ? kCount - 1 : kCount;

    static VARTYPE Result()
    {
        if constexpr (kHasOut)
            return TypeOf<typename OutParam<std::tuple_element_t<kCount - 1, Params>>::Value>(
                ShortAs);
        else
            return VT_VOID;
    }

    static std::vector<VARTYPE> ParamTypes() { return ParamTypes(std::make_index_sequence<kIn>{}); }

    static HRESULT Invoke(void* pvInstance, DISPPARAMS* pDispParams, VARIANT* pVarResult,
                          UINT* puArgErr)
    {
        if (pDispParams->cArgs != kIn)
            return DISP_E_BADPARAMCOUNT;
        return Run(std::make_index_sequence<kIn>{}, static_cast<I*>(pvInstance), pDispParams,
                   pVarResult, puArgErr);
    }

private:
    template <std::size_t... Is> static std::vector<VARTYPE> ParamTypes(std::index_sequence<Is...>)
    {
        return {TypeOf<std::remove_cv_t<std::tuple_element_t<Is, Params>>>(ShortAs)...};
    }

    template <std::size_t... Is>
    static HRESULT Run(std::index_sequence<Is...>, I* pThis, DISPPARAMS* pDispParams,
                       VARIANT* pVarResult, UINT* puArgErr)
    {
        Argument args[kIn > 0 ? kIn : 1];
        for (std::size_t i = 0; i < kIn; ++i) {
            // rgvarg holds the arguments last first
            const UINT at = static_cast<UINT>(kIn - 1 - i);
            const VARTYPE vts[kIn > 0 ? kIn : 1] = {
                TypeOf<std::remove_cv_t<std::tuple_element_t<Is, Params>>>(ShortAs)...};
            if (FAILED(args[i].Load(pDispParams->rgvarg[at], vts[i]))) {
                if (puArgErr)
                    *puArgErr = at;
                return DISP_E_TYPEMISMATCH;
            }
        }
        if constexpr (kHasOut) {
            using Out = typename OutParam<std::tuple_element_t<kCount - 1, Params>>::Value;
            Out out{};
            if constexpr (std::is_same_v<Out, VARIANT>)
                VariantInit(&out);
            const HRESULT hr = (pThis->*Method)(
                ValueOf<std::remove_cv_t<std::tuple_element_t<Is, Params>>>(args[Is].Value())...,
                &out);
            if (SUCCEEDED(hr))
                StoreResult(out, Result(), pVarResult);
            return hr;
        } else {
            (void)pVarResult;
            return (pThis->*Method)(
                ValueOf<std::remove_cv_t<std::tuple_element_t<Is, Params>>>(args[Is].Value())...);
        }
    }
};

} // namespace dispatch_detail

/// A member of a registered interface that calls Method (an HRESULT method of the interface,
/// its arguments LONG, ULONG, SHORT, BYTE, LONGLONG, double, float, BSTR, IDispatch*, IUnknown*
/// or VARIANT, its last parameter optionally a pointer to one of these for the result). Shorts
/// are VT_BOOL when shortAs says so.
template <auto Method>
DispMember DispEntry(const char* name, MEMBERID memid, INVOKEKIND kind, VARTYPE shortAs = VT_I2)
{
    if (shortAs == VT_BOOL) {
        using C = dispatch_detail::Call<Method, VT_BOOL>;
        return {name, memid, kind, &C::Invoke, C::Result(), C::ParamTypes()};
    }
    using C = dispatch_detail::Call<Method, VT_I2>;
    return {name, memid, kind, &C::Invoke, C::Result(), C::ParamTypes()};
}

} // namespace platform

#pragma GCC visibility pop
