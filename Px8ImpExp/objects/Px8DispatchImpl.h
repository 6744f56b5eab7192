#pragma once

#include <Px8ImpExp/ComTypeInfoHolder2.h>
#include <Px8ImpExp/IScriptLayoutObject.h>

#include <atlcom.h>

/// A layout object with an interface of its own beside the common one: one IDispatch that
/// answers the names of both, whichever of the two interfaces the caller holds. The own
/// interface is asked first, so its dispatch ids must not reuse the common interface's.
template <class Base, class Itf, const IID* piid, const GUID* plibid, WORD wMajor, WORD wMinor,
          class tihclass = CComTypeInfoHolder2<0>>
class IPx8DispatchImpl : public Base,
                         public ATL::IDispatchImpl<Itf, piid, plibid, wMajor, wMinor, tihclass>
{
    using OwnDispatch = ATL::IDispatchImpl<Itf, piid, plibid, wMajor, wMinor, tihclass>;
    using CommonDispatch = typename Base::CommonDispatch;

public:
    STDMETHOD(GetTypeInfoCount)(UINT* pctinfo) override
    {
        if (!pctinfo)
            return E_POINTER;
        *pctinfo = 1;
        return S_OK;
    }
    /// 0: the common interface, 1: the object's own.
    STDMETHOD(GetTypeInfo)(UINT itinfo, LCID lcid, ITypeInfo** pptinfo) override
    {
        if (itinfo == 0)
            return CommonDispatch::_tih.GetTypeInfo(itinfo, lcid, pptinfo);
        if (itinfo == 1)
            return OwnDispatch::_tih.GetTypeInfo(itinfo, lcid, pptinfo);
        return DISP_E_BADINDEX;
    }
    STDMETHOD(GetIDsOfNames)
    (REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgdispid) override
    {
        const HRESULT hr = OwnDispatch::_tih.GetIDsOfNames(riid, rgszNames, cNames, lcid, rgdispid);
        if (SUCCEEDED(hr))
            return hr;
        return CommonDispatch::_tih.GetIDsOfNames(riid, rgszNames, cNames, lcid, rgdispid);
    }
    /// An id the own interface does not take, or a member of it that fails, goes on to the
    /// common interface.
    STDMETHOD(Invoke)
    (DISPID dispidMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pdispparams,
     VARIANT* pvarResult, EXCEPINFO* pexcepinfo, UINT* puArgErr) override
    {
        if (SUCCEEDED(OwnDispatch::_tih.GetTI(lcid))) {
            const HRESULT hr = OwnDispatch::_tih.Invoke(
                static_cast<IDispatch*>(static_cast<Itf*>(this)), dispidMember, riid, lcid, wFlags,
                pdispparams, pvarResult, pexcepinfo, puArgErr);
            if (SUCCEEDED(hr))
                return hr;
        }
        return CommonDispatch::_tih.Invoke(
            static_cast<IDispatch*>(static_cast<IScriptLayoutObject*>(this)), dispidMember, riid,
            lcid, wFlags, pdispparams, pvarResult, pexcepinfo, puArgErr);
    }
};
