#pragma once

#include <oaidl.h>
#include <oleauto.h>
#include <px8impexp_export.h>
#include <windows.h>

class CEventNotify;

/// The sink advised to a hosted control's default source interface: turns each event into a
/// call of its owner's OnEvent with the event's name, read from the interface's type
/// information. The arguments of an event are not looked at.
class PX8IMPEXP_EXPORT CEventHandler final : public IDispatch
{
public:
    /// With no reference yet.
    CEventHandler() = default;
    CEventHandler(const CEventHandler&) = delete;
    CEventHandler& operator=(const CEventHandler&) = delete;

    /// Holds pTypeInfo (the previous one is released) and answers iid from now on.
    void SetSource(ITypeInfo* pTypeInfo, const IID& iid);
    void SetNotify(CEventNotify* pNotify) { m_pNotify = pNotify; }
    const IID& GetSourceId() const { return m_sourceId; }

    /// Makes a sink for pControl's first default, unrestricted source interface and advises it;
    /// *ppSink, *pSourceId and *pCookie are what Unhook takes. S_OK when the interface was
    /// found; without class information or such an interface no events are connected (the sink
    /// is still made) and S_FALSE comes back.
    static HRESULT Hook(IUnknown* pControl, CEventNotify* pNotify, CEventHandler** ppSink,
                        IID* pSourceId, DWORD* pCookie);
    /// Unadvises a cookie that is not 0 and releases the sink.
    static void Unhook(IUnknown* pControl, CEventHandler** ppSink, const IID& sourceId,
                       DWORD* pCookie);

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override
    {
        return E_NOTIMPL;
    }
    /// S_OK whatever happens: an event nobody names is dropped.
    HRESULT STDMETHODCALLTYPE Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags,
                                     DISPPARAMS* pDispParams, VARIANT* pVarResult,
                                     EXCEPINFO* pExcepInfo, UINT* puArgErr) override;

private:
    ~CEventHandler();

    ULONG m_refs = 0;
    IID m_sourceId = GUID_NULL;
    ITypeInfo* m_pTypeInfo = nullptr;
    CEventNotify* m_pNotify = nullptr;
};
