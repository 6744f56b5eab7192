#pragma once

#include <activscp.h>
#include <px8impexp_export.h>

#include <atomic>

class CScript;

/// What a script engine talks back to: it finds the named objects through the current script
/// and passes errors on to it, so that they never stop the presentation.
class PX8IMPEXP_EXPORT CScriptSite : public IActiveScriptSite, public IActiveScriptSiteWindow
{
public:
    /// With one reference, which the caller owns.
    static CScriptSite* Create() { return new CScriptSite; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    ULONG STDMETHODCALLTYPE Release() override;

    HRESULT STDMETHODCALLTYPE GetLCID(LCID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetItemInfo(LPCOLESTR pstrName, DWORD dwReturnMask,
                                          IUnknown** ppiunkItem, ITypeInfo** ppti) override;
    HRESULT STDMETHODCALLTYPE GetDocVersionString(BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE OnScriptTerminate(const VARIANT*, const EXCEPINFO*) override
    {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnStateChange(SCRIPTSTATE) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnScriptError(IActiveScriptError* pError) override;
    HRESULT STDMETHODCALLTYPE OnEnterScript() override;
    HRESULT STDMETHODCALLTYPE OnLeaveScript() override;

    HRESULT STDMETHODCALLTYPE GetWindow(HWND* phwnd) override;
    HRESULT STDMETHODCALLTYPE EnableModeless(BOOL fEnable) override;

    /// Refused while the engine runs script.
    virtual bool SetScript(CScript* pScript);
    virtual ~CScriptSite() = default;
    virtual void SetWindow(HWND hwnd) { m_hwnd = hwnd; }

protected:
    CScriptSite() = default;

private:
    std::atomic<ULONG> m_refs{1};
    CScript* m_pScript = nullptr;
    bool m_bRunning = false;
    HWND m_hwnd = nullptr;
};
