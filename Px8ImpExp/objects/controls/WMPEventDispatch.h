#pragma once

#include <wmp.h>

class CMediaPlayerObject;

/// The media player's events sink: every event is dropped except a marker reached, which goes
/// to the owning object. Reached as IWMPEvents or by the events' dispatch ids.
class CWMPEventDispatch final : public IWMPEvents, public IDispatch
{
public:
    /// With one reference, the creator's.
    CWMPEventDispatch() = default;
    CWMPEventDispatch(const CWMPEventDispatch&) = delete;
    CWMPEventDispatch& operator=(const CWMPEventDispatch&) = delete;

    void SetOwner(CMediaPlayerObject* pOwner) { m_pOwner = pOwner; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    ULONG STDMETHODCALLTYPE Release() override;

    void STDMETHODCALLTYPE OpenStateChange(long) override {}
    void STDMETHODCALLTYPE PlayStateChange(long) override {}
    void STDMETHODCALLTYPE EndOfStream(long) override {}
    void STDMETHODCALLTYPE PositionChange(double, double) override {}
    void STDMETHODCALLTYPE MarkerHit(long markerNum) override;
    void STDMETHODCALLTYPE Buffering(VARIANT_BOOL) override {}
    void STDMETHODCALLTYPE Error() override {}

    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override
    {
        return E_NOTIMPL;
    }
    /// E_POINTER without arguments, DISP_E_NONAMEDARGS with named ones.
    HRESULT STDMETHODCALLTYPE Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags,
                                     DISPPARAMS* pDispParams, VARIANT* pVarResult,
                                     EXCEPINFO* pExcepInfo, UINT* puArgErr) override;

private:
    ~CWMPEventDispatch() = default;

    ULONG m_refs = 1;
    CMediaPlayerObject* m_pOwner = nullptr;
};
