#pragma once

#include <oleauto.h>
#include <px8impexp_export.h>

#include <atomic>

/// The application object scripts see as "Pravex": it makes objects of registered classes
/// whose server files exist.
class PX8IMPEXP_EXPORT CScriptPravexObject : public IDispatch
{
public:
    /// With one reference, which the caller owns.
    static CScriptPravexObject* Create() { return new CScriptPravexObject; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* pctinfo) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** ppInfo) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames,
                                            LCID lcid, DISPID* rgDispId) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags,
                                     DISPPARAMS* pDispParams, VARIANT* pVarResult,
                                     EXCEPINFO* pExcepInfo, UINT* puArgErr) override;

    /// E_FAIL, and no object, for any step that fails.
    virtual HRESULT CreateObject(BSTR programId, IDispatch** ppObject);

protected:
    CScriptPravexObject() = default;
    virtual ~CScriptPravexObject() = default;

private:
    std::atomic<ULONG> m_refs{1};
};
