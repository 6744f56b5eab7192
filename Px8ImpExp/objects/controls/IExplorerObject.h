#pragma once

#include "ComTypeInfoHolder2.h"
#include "ControlTypeLibrary.h"
#include "IIExplorerObject.h"
#include "LayoutObject.h"
#include "Px8DispatchImpl.h"

#include <Px8ImpExp/Px8TimerCallback.h>
#include <Px8ImpExp/StringEx.h>

#include <px8impexp_export.h>

/// A web page shown on the page by the browser control in a window of its own. The address is
/// kept, stored and scripted whether or not the control exists; the object is the browser's
/// events sink through its own dispatch interface.
class PX8IMPEXP_EXPORT CIExplorerObject
    : public IPx8DispatchImpl<CLayoutObject, IIExplorerObject, &IID_IIExplorerObject,
                              &LIBID_DCONTROLLib, 1, 0,
                              CComTypeInfoHolder2<kControlTypeLibraryIndex>>,
      public CPx8TimerCallback
{
public:
    static constexpr GUID kKindId = {
        0x08D68FA4, 0xCD85, 0x11D3, {0xA9, 0xDF, 0x00, 0xC0, 0x26, 0x8E, 0x5C, 0x48}};
    static constexpr const char* kControlId = "{8856f961-340a-11d0-a96b-00c04fd705a2}";
    /// The address a new object shows.
    static constexpr const char* kStartPage = "about:blank";

    CIExplorerObject();

    BEGIN_COM_MAP(CIExplorerObject)
    COM_INTERFACE_ENTRY(IIExplorerObject)
    COM_INTERFACE_ENTRY_CHAIN(CLayoutObject)
    END_COM_MAP()

    static const char* _GetType() { return "IExplorer"; }

    void FinalRelease() override;
    BOOL Prepare(CPx8View* pView) override;
    BOOL UnPrepare(CPx8View* pView) override;
    BOOL PrepareWinCtrls(CPx8View* pView) override;
    BOOL RemoveWinCtrls(CPx8View* pView) override;
    void Show(CPx8View* pView) override;
    void PostHide(CPx8View* pView) override;
    void TimerEvent(CPx8View*) override {}

    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;
    GUID GetClassIDM7Plug() override { return kKindId; }
    WORD GetVersionPlug() override { return 1; }
    int LoadM7Plug(CJInStream* pStream, WORD version) override;
    int SaveM7Plug(CJOutStream* pStream) override;

    STDMETHOD(get_URL)(BSTR* pValue) override;
    /// Stored unchanged and navigated to at once when the browser exists.
    STDMETHOD(put_URL)(BSTR value) override;
    STDMETHOD(get_IExplorer)(IDispatch** pValue) override;
    STDMETHOD(get_StatusText)(BSTR* pValue) override;
    STDMETHOD(_StatusTextChange)(BSTR text) override;
    /// Asks the view for a timer call; E_FAIL without a view.
    STDMETHOD(_DocumentComplete)(IDispatch* pDisp, VARIANT url) override;

    const CStringEx& GetUrl() const { return m_url; }
    HWND GetHostWindow() const { return m_hHost; }
    DWORD GetAdviseCookie() const { return m_cookie; }

private:
    void Navigate();

    CPx8View* m_pView = nullptr;
    HWND m_hHost = nullptr;
    DWORD m_cookie = 0;
    CStringEx m_url;
    CStringEx m_statusText;
};
