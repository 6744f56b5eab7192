#pragma once

#include <oleauto.h>

#include <platform/ComObject.h>

#include <string>
#include <string_view>

/// Declares an automation interface of an object library as derived from IDispatch, so that
/// ComObject answers IDispatch with it. Used at namespace platform scope.
#define OFFICE_EXTENDS_DISPATCH(Library, Interface)                                                \
    template <> inline bool ExtendsInterface<Library::Interface>(REFIID riid)                      \
    {                                                                                              \
        return IsEqualIID(riid, IID_IDispatch);                                                    \
    }

namespace platform::office {

/// An automation object called early-bound only: its IDispatch side has no members.
template <class I> class EarlyBoundObject : public ComObject<I>
{
public:
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* pctinfo) override
    {
        if (!pctinfo)
            return E_POINTER;
        *pctinfo = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo) override
    {
        if (ppTInfo)
            *ppTInfo = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT cNames, LCID,
                                            DISPID* rgDispId) override
    {
        for (UINT i = 0; rgDispId && i < cNames; ++i)
            rgDispId[i] = DISPID_UNKNOWN;
        return DISP_E_UNKNOWNNAME;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                     UINT*) override
    {
        return DISP_E_MEMBERNOTFOUND;
    }
};

/// Gives the caller the new object's reference; releases it when there is nowhere to put it.
template <class T, class I> HRESULT HandOutObject(T* pObject, I** ppResult)
{
    if (!ppResult) {
        pObject->Release();
        return E_POINTER;
    }
    *ppResult = pObject;
    return S_OK;
}

/// The application object a class factory hands out: created, asked for the interface, and
/// left with the caller's reference only.
template <class Application> HRESULT CreateApplicationObject(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    auto* pApplication = new Application;
    const HRESULT hr = pApplication->QueryInterface(riid, ppv);
    pApplication->Release();
    return hr;
}

inline BSTR BstrFromUtf16(std::u16string_view text)
{
    return SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.data()),
                             static_cast<UINT>(text.size()));
}

inline std::u16string Utf16FromBstr(BSTR text)
{
    return text ? std::u16string(reinterpret_cast<const char16_t*>(text), SysStringLen(text))
                : std::u16string();
}

} // namespace platform::office
