#pragma once

#include "ComTypeInfoHolder2.h"
#include "ControlTypeLibrary.h"
#include "IMediaPlayerObject.h"
#include "LayoutObject.h"
#include "Px8DispatchImpl.h"
#include "StartStopPlug.h"

#include <Px8ImpExp/Px8TimerCallback.h>
#include <Px8ImpExp/StringEx.h>

#include <px8impexp_export.h>

class CWMPEventDispatch;

/// A sound or video played on the page by the media player control in a window of its own. The
/// settings are kept, stored and scripted whether or not the control exists; without it nothing
/// plays and nothing is drawn.
class PX8IMPEXP_EXPORT CMediaPlayerObject
    : public IPx8DispatchImpl<CLayoutObject, IMediaPlayerObject, &IID_IMediaPlayerObject,
                              &LIBID_DCONTROLLib, 1, 0,
                              CComTypeInfoHolder2<kControlTypeLibraryIndex>>,
      public CStartStopPlug,
      public CPx8TimerCallback
{
public:
    static constexpr GUID kKindId = {
        0x76067CBE, 0xEF3F, 0x4DDE, {0x90, 0x1C, 0x12, 0x7F, 0x55, 0xD6, 0x01, 0x73}};
    static constexpr const char* kControlId = "{6BF52A52-394A-11D3-B153-00C04F79FAA6}";

    CMediaPlayerObject();

    BEGIN_COM_MAP(CMediaPlayerObject)
    COM_INTERFACE_ENTRY(IMediaPlayerObject)
    COM_INTERFACE_ENTRY_CHAIN(CLayoutObject)
    END_COM_MAP()

    static const char* _GetType() { return "MediaPlayer"; }

    void FinalRelease() override;
    BOOL Prepare(CPx8View* pView) override;
    BOOL UnPrepare(CPx8View* pView) override;
    BOOL PrepareWinCtrls(CPx8View* pView) override;
    BOOL RemoveWinCtrls(CPx8View* pView) override;
    void Show(CPx8View* pView) override;
    void PostHide(CPx8View* pView) override;

    BOOL StartPlug(CPx8View* pView) override;
    BOOL StopPlug(CPx8View* pView) override;
    BOOL PausePlug(CPx8View* pView) override;
    void TimerEvent(CPx8View*) override {}
    /// Repaints the whole host window.
    void UpdateSeekBar();

    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;
    GUID GetClassIDM7Plug() override { return kKindId; }
    WORD GetVersionPlug() override { return 1; }
    int LoadM7Plug(CJInStream* pStream, WORD version) override;
    int SaveM7Plug(CJOutStream* pStream) override;

    STDMETHOD(get_FileName)(BSTR* pValue) override;
    STDMETHOD(put_FileName)(BSTR value) override;
    STDMETHOD(get_PlayCount)(LONG* pValue) override;
    STDMETHOD(put_PlayCount)(LONG value) override;
    STDMETHOD(get_Volume)(LONG* pValue) override;
    STDMETHOD(put_Volume)(LONG value) override;
    STDMETHOD(get_Balance)(LONG* pValue) override;
    STDMETHOD(put_Balance)(LONG value) override;
    STDMETHOD(get_EnableContextMenu)(VARIANT_BOOL* pValue) override;
    STDMETHOD(put_EnableContextMenu)(VARIANT_BOOL value) override;
    STDMETHOD(get_MPlayer)(IDispatch** pValue) override;
    STDMETHOD(get_AutoStart)(VARIANT_BOOL* pValue) override;
    STDMETHOD(put_AutoStart)(VARIANT_BOOL value) override;
    /// E_FAIL without a player or its current media.
    STDMETHOD(get_CurrentMarkerName)(BSTR* pValue) override;
    STDMETHOD(get_uiMode)(BSTR* pValue) override;
    STDMETHOD(put_uiMode)(BSTR value) override;
    STDMETHOD(get_uiModeEnum)(LONG* pValue) override;
    STDMETHOD(put_uiModeEnum)(LONG value) override;
    STDMETHOD(_Buffering)(VARIANT_BOOL start) override;
    /// Keeps the marker and asks the view for a timer call; E_FAIL without a view.
    STDMETHOD(_MarkerHit)(LONG markerNum) override;

    const CStringEx& GetFileName() const { return m_fileName; }
    BOOL GetAutoStart() const { return m_bAutoStart; }
    LONG GetPlayCount() const { return m_playCount; }
    LONG GetVolume() const { return m_volume; }
    LONG GetBalance() const { return m_balance; }
    BOOL GetEnableContextMenu() const { return m_bEnableContextMenu; }
    const CStringEx& GetUiMode() const { return m_uiMode; }
    LONG GetCurrentMarker() const { return m_currentMarker; }
    HWND GetHostWindow() const { return m_hHost; }
    DWORD GetAdviseCookie() const { return m_cookie; }

private:
    HRESULT PutUiMode(const char* pszMode);

    HWND m_hHost = nullptr;
    CStringEx m_fileName;
    BOOL m_bAutoStart = TRUE;
    LONG m_playCount = 1;
    LONG m_volume = 100;
    LONG m_balance = 0;
    BOOL m_bEnableContextMenu = FALSE;
    CStringEx m_uiMode;
    CPx8View* m_pView = nullptr;
    CWMPEventDispatch* m_pSink = nullptr;
    DWORD m_cookie = 0;
    LONG m_currentMarker = -1;
};
