#pragma once

#include <oleauto.h>

#include <platform/ComObject.h>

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

} // namespace platform::office
