#pragma once

#include "ComTypeInfoHolder2.h"
#include "ControlTypeLibrary.h"
#include "EventNotify.h"
#include "IPx8FlashObject.h"
#include "LayoutObject.h"
#include "Px8DispatchImpl.h"

#include <Px8ImpExp/StringEx.h>

#include <px8impexp_export.h>

class CEventHandler;

/// A Flash movie played on the page by its control in a window of its own. The movie and its
/// settings are kept, stored and scripted whether or not the control exists; the control's
/// properties are reached by name.
class PX8IMPEXP_EXPORT CFlashObject
    : public IPx8DispatchImpl<CLayoutObject, IPx8FlashObject, &IID_IPx8FlashObject,
                              &LIBID_DCONTROLLib, 1, 0,
                              CComTypeInfoHolder2<kControlTypeLibraryIndex>>,
      public CEventNotify
{
public:
    static constexpr GUID kKindId = {
        0xC7402115, 0xB803, 0x4CB7, {0x88, 0xBC, 0x20, 0x52, 0xCA, 0x79, 0x59, 0x5C}};
    static constexpr const char* kControlId = "{D27CDB6E-AE6D-11CF-96B8-444553540000}";

    CFlashObject() = default;

    BEGIN_COM_MAP(CFlashObject)
    COM_INTERFACE_ENTRY(IPx8FlashObject)
    COM_INTERFACE_ENTRY_CHAIN(CLayoutObject)
    END_COM_MAP()

    static const char* _GetType() { return "Flash"; }

    void FinalRelease() override;
    BOOL Prepare(CPx8View* pView) override;
    BOOL UnPrepare(CPx8View* pView) override;
    BOOL PrepareWinCtrls(CPx8View* pView) override;
    BOOL RemoveWinCtrls(CPx8View* pView) override;
    void Show(CPx8View* pView) override;
    void PostHide(CPx8View* pView) override;
    /// The control's events have no effect here.
    void OnEvent(const char*) override {}

    /// E_FAIL without the control's IDispatch or a name it knows; else the control's answer.
    virtual HRESULT SetControlProperty(const char* pszName, const VARIANT& value);
    /// FALSE without the control, for a name it does not know or when the call fails.
    virtual BOOL GetControlBoolProperty(const char* pszName);
    /// 0 without the control, for a name it does not know or when the call fails.
    virtual LONG GetControlLongProperty(const char* pszName);

    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;
    GUID GetClassIDM7Plug() override { return kKindId; }
    WORD GetVersionPlug() override { return 1; }
    int LoadM7Plug(CJInStream* pStream, WORD version) override;
    int SaveM7Plug(CJOutStream* pStream) override;

    STDMETHOD(get_Movie)(BSTR* pValue) override;
    STDMETHOD(put_Movie)(BSTR value) override;
    STDMETHOD(get_FlashControl)(IDispatch** pValue) override;
    STDMETHOD(get_Loop)(VARIANT_BOOL* pValue) override;
    STDMETHOD(put_Loop)(VARIANT_BOOL value) override;
    STDMETHOD(get_BackgroundColor)(LONG* pValue) override;
    STDMETHOD(put_BackgroundColor)(LONG value) override;
    STDMETHOD(get_Playing)(VARIANT_BOOL* pValue) override;
    STDMETHOD(put_Playing)(VARIANT_BOOL value) override;
    STDMETHOD(get_FrameNum)(LONG* pValue) override;
    STDMETHOD(put_FrameNum)(LONG value) override;
    STDMETHOD(get_ReadyState)(LONG* pValue) override;
    STDMETHOD(get_TotalFrames)(LONG* pValue) override;
    STDMETHOD(get_Quality)(LONG* pValue) override;
    STDMETHOD(put_Quality)(LONG value) override;

    const CStringEx& GetMovie() const { return m_movie; }
    BOOL GetLoop() const { return m_bLoop; }
    BOOL GetPlaying() const { return m_bPlaying; }
    LONG GetQuality() const { return m_quality; }
    COLORREF GetBackgroundColor() const { return m_backgroundColor; }
    HWND GetHostWindow() const { return m_hHost; }
    DWORD GetAdviseCookie() const { return m_cookie; }
    const IID& GetSourceId() const { return m_sourceId; }
    /// 0x00BBGGRR as the control takes it, 0x00RRGGBB.
    static LONG SwapRedAndBlue(COLORREF color);

private:
    HRESULT SetControlLong(const char* pszName, LONG value);

    HWND m_hHost = nullptr;
    CStringEx m_movie;
    BOOL m_bLoop = 0;
    BOOL m_bPlaying = 1;
    LONG m_quality = 1;
    COLORREF m_backgroundColor = 0;
    CPx8View* m_pView = nullptr;
    IID m_sourceId = GUID_NULL;
    DWORD m_cookie = 0;
    CEventHandler* m_pSink = nullptr;
    IUnknown* m_pControl = nullptr;
};
