#include "MediaPlayerObject.h"

#include "ControlHost.h"
#include "WMPEventDispatch.h"

#include <Px8ImpExp/HResultExcept.h>
#include <Px8ImpExp/JInStreamWrapper.h>
#include <Px8ImpExp/JOutStreamWrapper.h>
#include <Px8ImpExp/Px8View.h>
#include <Vault/Storage.h>

#include <atlhost.h>
#include <wmp.h>

#include <climits>

namespace {

/// The interface of the player in hWnd and, through it, its settings; each may be null.
template <class Q> Q* MediaPlayerQuery(HWND hWnd)
{
    Q* p = nullptr;
    CControlHost::QueryControl(hWnd, &p);
    return p;
}

IWMPSettings* MediaPlayerSettings(HWND hWnd)
{
    IWMPPlayer* pPlayer = MediaPlayerQuery<IWMPPlayer>(hWnd);
    if (!pPlayer)
        return nullptr;
    IWMPSettings* pSettings = nullptr;
    pPlayer->get_settings(&pSettings);
    pPlayer->Release();
    return pSettings;
}

/// 0 for "none", 1 for "mini", 2 for any other mode.
LONG MediaPlayerModeNumber(const char* pszMode)
{
    CString mode(pszMode);
    if (mode.CompareNoCase("none") == 0)
        return 0;
    if (mode.CompareNoCase("mini") == 0)
        return 1;
    return 2;
}

} // namespace

CMediaPlayerObject::CMediaPlayerObject()
{
    m_uiMode = "Full";
}

void CMediaPlayerObject::FinalRelease()
{
    CLayoutObject::Destroy();
    if (m_pSink) {
        m_pSink->SetOwner(nullptr);
        m_pSink->Release();
        m_pSink = nullptr;
    }
}

BOOL CMediaPlayerObject::Prepare(CPx8View* pView)
{
    CLayoutObject::Prepare(pView);
    m_fileName = AdjustPath(m_fileName.c_str());
    m_currentMarker = -1;
    m_pView = pView;
    return TRUE;
}

BOOL CMediaPlayerObject::UnPrepare(CPx8View* pView)
{
    CLayoutObject::UnPrepare(pView);
    m_pView = nullptr;
    return TRUE;
}

BOOL CMediaPlayerObject::PrepareWinCtrls(CPx8View* pView)
{
    m_hHost = CControlHost::Create(pView, GetRect(), kControlId, IsVisible() != 0);
    IWMPPlayer* pPlayer = MediaPlayerQuery<IWMPPlayer>(m_hHost);
    if (!pPlayer)
        return TRUE;
    IWMPSettings* pSettings = nullptr;
    pPlayer->get_settings(&pSettings);
    if (pSettings) {
        pSettings->put_autoStart(m_bAutoStart ? VARIANT_TRUE : VARIANT_FALSE);
        pSettings->put_volume(m_volume);
        pSettings->put_balance(m_balance);
        // 0 stands for endless repetition.
        pSettings->put_playCount(m_playCount == 0 ? INT_MAX : m_playCount);
        pSettings->Release();
    }
    IWMPPlayer2* pPlayer2 = nullptr;
    if (SUCCEEDED(pPlayer->QueryInterface(IID_IWMPPlayer2, reinterpret_cast<void**>(&pPlayer2)))) {
        pPlayer2->put_stretchToFit(VARIANT_TRUE);
        pPlayer2->Release();
    }
    BSTR mode = m_uiMode.AllocSysString();
    pPlayer->put_uiMode(mode);
    SysFreeString(mode);
    pPlayer->put_enableContextMenu(m_bEnableContextMenu ? VARIANT_TRUE : VARIANT_FALSE);
    BSTR url = m_fileName.AllocSysString();
    pPlayer->put_URL(url);
    SysFreeString(url);
    if (m_pSink)
        m_pSink->Release();
    m_pSink = new CWMPEventDispatch;
    m_pSink->SetOwner(this);
    m_cookie = 0;
    AtlAdvise(pPlayer, static_cast<IWMPEvents*>(m_pSink), IID_IWMPEvents, &m_cookie);
    pPlayer->Release();
    return TRUE;
}

BOOL CMediaPlayerObject::RemoveWinCtrls(CPx8View* pView)
{
    CLayoutObject::Stop(pView);
    if (IWMPPlayer* pPlayer = MediaPlayerQuery<IWMPPlayer>(m_hHost)) {
        if (m_cookie != 0)
            AtlUnadvise(pPlayer, IID_IWMPEvents, m_cookie);
        m_cookie = 0;
        if (m_pSink) {
            m_pSink->SetOwner(nullptr);
            m_pSink->Release();
            m_pSink = nullptr;
        }
        pPlayer->Release();
    }
    CControlHost::Destroy(m_hHost);
    return TRUE;
}

void CMediaPlayerObject::Show(CPx8View* pView)
{
    CLayoutObject::Show(pView);
    CControlHost::Show(m_hHost, true);
}

void CMediaPlayerObject::PostHide(CPx8View*)
{
    CControlHost::Show(m_hHost, false);
}

namespace {

/// Runs one of the player's controls: TRUE when it succeeds or there is no player.
BOOL MediaPlayerControl(HWND hWnd, HRESULT (STDMETHODCALLTYPE IWMPControls::*pRun)())
{
    IWMPPlayer* pPlayer = MediaPlayerQuery<IWMPPlayer>(hWnd);
    if (!pPlayer)
        return TRUE;
    IWMPControls* pControls = nullptr;
    pPlayer->get_controls(&pControls);
    pPlayer->Release();
    if (!pControls)
        return TRUE;
    const HRESULT hr = (pControls->*pRun)();
    pControls->Release();
    return SUCCEEDED(hr) ? TRUE : FALSE;
}

} // namespace

BOOL CMediaPlayerObject::StartPlug(CPx8View*)
{
    return MediaPlayerControl(m_hHost, &IWMPControls::play);
}

BOOL CMediaPlayerObject::StopPlug(CPx8View*)
{
    return MediaPlayerControl(m_hHost, &IWMPControls::stop);
}

BOOL CMediaPlayerObject::PausePlug(CPx8View*)
{
    return MediaPlayerControl(m_hHost, &IWMPControls::pause);
}

void CMediaPlayerObject::UpdateSeekBar()
{
    if (m_hHost)
        InvalidateRect(m_hHost, nullptr, FALSE);
}

bool CMediaPlayerObject::Save(CStorage* pStorage, bool bDeep)
{
    if (!CLayoutObject::Save(pStorage, bDeep))
        return false;
    pStorage->Save("FileName", m_fileName.c_str());
    pStorage->Save("AutoStart", static_cast<LONG>(m_bAutoStart));
    pStorage->Save("PlayCount", m_playCount);
    pStorage->Save("Balance", m_balance);
    pStorage->Save("Volume", m_volume);
    pStorage->Save("EnableContextMenu", static_cast<LONG>(m_bEnableContextMenu));
    pStorage->Save("uiMode", m_uiMode.c_str());
    return true;
}

bool CMediaPlayerObject::Load(CStorage* pStorage)
{
    if (!CLayoutObject::Load(pStorage))
        return false;
    CString text;
    if (pStorage->Load("FileName", text))
        m_fileName = text.GetString();
    LONG value = 0;
    if (pStorage->Load("AutoStart", value))
        m_bAutoStart = value;
    pStorage->Load("PlayCount", m_playCount);
    pStorage->Load("Balance", m_balance);
    pStorage->Load("Volume", m_volume);
    if (pStorage->Load("EnableContextMenu", value))
        m_bEnableContextMenu = value;
    if (pStorage->Load("uiMode", text))
        m_uiMode = text.GetString();
    return true;
}

int CMediaPlayerObject::LoadM7Plug(CJInStream* pStream, WORD)
{
    try {
        CJInStreamWrapper in(pStream);
        short sides[4] = {};
        in >> sides[0] >> sides[1] >> sides[2] >> sides[3];
        CStringEx fileName;
        in >> fileName;
        BYTE autoStart = 0;
        BYTE ignored8 = 0;
        int playCount = 0;
        int volume = 0;
        int balance = 0;
        BYTE controlsShown = 0;
        BYTE fullControls = 0;
        unsigned int ignored32 = 0;
        BYTE contextMenu = 0;
        in >> autoStart >> ignored8 >> ignored8 >> playCount >> volume >> balance >> controlsShown
            >> fullControls;
        for (int i = 0; i < 5; ++i)
            in >> ignored8;
        in >> ignored32 >> ignored32 >> ignored8 >> ignored8 >> contextMenu;
        SetRect({sides[0], sides[1], sides[2], sides[3]});
        m_fileName = AdjustPath(fileName.c_str());
        m_bAutoStart = autoStart;
        m_playCount = playCount;
        // Hundredths of a decibel below full volume: 0 is 100, -10000 is silence.
        m_volume = volume / 100 + 100;
        m_balance = balance / 100;
        m_uiMode = !controlsShown ? "none" : (!fullControls ? "mini" : "full");
        m_bEnableContextMenu = contextMenu;
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}

int CMediaPlayerObject::SaveM7Plug(CJOutStream* pStream)
{
    try {
        CJOutStreamWrapper out(pStream);
        const RECT& rect = GetRect();
        out << static_cast<short>(rect.left) << static_cast<short>(rect.top)
            << static_cast<short>(rect.right) << static_cast<short>(rect.bottom);
        const LONG mode = MediaPlayerModeNumber(m_uiMode.c_str());
        out << m_fileName << static_cast<BYTE>(m_bAutoStart ? 1 : 0) << static_cast<BYTE>(0)
            << static_cast<BYTE>(1) << static_cast<int>(m_playCount)
            << static_cast<int>((static_cast<long long>(m_volume) - 100) * 100)
            << static_cast<int>(static_cast<long long>(m_balance) * 100)
            << static_cast<BYTE>(mode == 0 ? 0 : 1) << static_cast<BYTE>(mode == 2 ? 1 : 0)
            << static_cast<BYTE>(1) << static_cast<BYTE>(1) << static_cast<BYTE>(1)
            << static_cast<BYTE>(0) << static_cast<BYTE>(0) << static_cast<unsigned int>(0x00FFFFFF)
            << static_cast<unsigned int>(0) << static_cast<BYTE>(1) << static_cast<BYTE>(0)
            << static_cast<BYTE>(m_bEnableContextMenu ? 1 : 0);
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}

HRESULT CMediaPlayerObject::get_FileName(BSTR* pValue)
{
    if (!pValue)
        return E_POINTER;
    if (IWMPPlayer* pPlayer = MediaPlayerQuery<IWMPPlayer>(m_hHost)) {
        const HRESULT hr = pPlayer->get_URL(pValue);
        pPlayer->Release();
        return hr;
    }
    *pValue = m_fileName.AllocSysString();
    return S_OK;
}

HRESULT CMediaPlayerObject::put_FileName(BSTR value)
{
    StartChangeProperties(nullptr);
    m_fileName.SetBSTR(value);
    EndChangeProperties(nullptr);
    IWMPPlayer* pPlayer = MediaPlayerQuery<IWMPPlayer>(m_hHost);
    if (!pPlayer)
        return S_OK;
    const HRESULT hr = pPlayer->put_URL(value);
    pPlayer->Release();
    return hr;
}

namespace {

/// A settings value read for a script; S_OK without a value when there are no settings.
HRESULT MediaPlayerGetSetting(HWND hWnd, LONG* pValue,
                              HRESULT (STDMETHODCALLTYPE IWMPSettings::*pGet)(long*))
{
    if (!pValue)
        return E_POINTER;
    IWMPSettings* pSettings = MediaPlayerSettings(hWnd);
    if (!pSettings)
        return S_OK;
    long value = 0;
    const HRESULT hr = (pSettings->*pGet)(&value);
    pSettings->Release();
    if (SUCCEEDED(hr))
        *pValue = static_cast<LONG>(value);
    return hr;
}

HRESULT MediaPlayerPutSetting(HWND hWnd, LONG value,
                              HRESULT (STDMETHODCALLTYPE IWMPSettings::*pPut)(long))
{
    IWMPSettings* pSettings = MediaPlayerSettings(hWnd);
    if (!pSettings)
        return S_OK;
    const HRESULT hr = (pSettings->*pPut)(value);
    pSettings->Release();
    return hr;
}

} // namespace

HRESULT CMediaPlayerObject::get_PlayCount(LONG* pValue)
{
    return MediaPlayerGetSetting(m_hHost, pValue, &IWMPSettings::get_playCount);
}

HRESULT CMediaPlayerObject::put_PlayCount(LONG value)
{
    return MediaPlayerPutSetting(m_hHost, value, &IWMPSettings::put_playCount);
}

HRESULT CMediaPlayerObject::get_Volume(LONG* pValue)
{
    return MediaPlayerGetSetting(m_hHost, pValue, &IWMPSettings::get_volume);
}

HRESULT CMediaPlayerObject::put_Volume(LONG value)
{
    return MediaPlayerPutSetting(m_hHost, value, &IWMPSettings::put_volume);
}

HRESULT CMediaPlayerObject::get_Balance(LONG* pValue)
{
    return MediaPlayerGetSetting(m_hHost, pValue, &IWMPSettings::get_balance);
}

HRESULT CMediaPlayerObject::put_Balance(LONG value)
{
    return MediaPlayerPutSetting(m_hHost, value, &IWMPSettings::put_balance);
}

HRESULT CMediaPlayerObject::get_EnableContextMenu(VARIANT_BOOL* pValue)
{
    if (!pValue)
        return E_POINTER;
    IWMPPlayer* pPlayer = MediaPlayerQuery<IWMPPlayer>(m_hHost);
    if (!pPlayer)
        return S_OK;
    const HRESULT hr = pPlayer->get_enableContextMenu(pValue);
    pPlayer->Release();
    return hr;
}

HRESULT CMediaPlayerObject::put_EnableContextMenu(VARIANT_BOOL value)
{
    IWMPPlayer* pPlayer = MediaPlayerQuery<IWMPPlayer>(m_hHost);
    if (!pPlayer)
        return S_OK;
    const HRESULT hr = pPlayer->put_enableContextMenu(value);
    pPlayer->Release();
    return hr;
}

HRESULT CMediaPlayerObject::get_MPlayer(IDispatch** pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = nullptr;
    CControlHost::QueryControl(m_hHost, pValue);
    return S_OK;
}

HRESULT CMediaPlayerObject::get_AutoStart(VARIANT_BOOL* pValue)
{
    if (!pValue)
        return E_POINTER;
    IWMPSettings* pSettings = MediaPlayerSettings(m_hHost);
    if (!pSettings)
        return S_OK;
    const HRESULT hr = pSettings->get_autoStart(pValue);
    pSettings->Release();
    return hr;
}

HRESULT CMediaPlayerObject::put_AutoStart(VARIANT_BOOL value)
{
    IWMPSettings* pSettings = MediaPlayerSettings(m_hHost);
    if (!pSettings)
        return S_OK;
    const HRESULT hr = pSettings->put_autoStart(value);
    pSettings->Release();
    return hr;
}

HRESULT CMediaPlayerObject::get_CurrentMarkerName(BSTR* pValue)
{
    if (!pValue)
        return E_POINTER;
    IWMPPlayer* pPlayer = MediaPlayerQuery<IWMPPlayer>(m_hHost);
    if (!pPlayer)
        return E_FAIL;
    IWMPMedia* pMedia = nullptr;
    pPlayer->get_currentMedia(&pMedia);
    pPlayer->Release();
    if (!pMedia)
        return E_FAIL;
    HRESULT hr = S_OK;
    if (m_currentMarker <= 0)
        *pValue = SysAllocString(u"");
    else
        hr = pMedia->getMarkerName(m_currentMarker, pValue);
    pMedia->Release();
    return hr;
}

HRESULT CMediaPlayerObject::get_uiMode(BSTR* pValue)
{
    if (!pValue)
        return E_POINTER;
    IWMPPlayer* pPlayer = MediaPlayerQuery<IWMPPlayer>(m_hHost);
    if (!pPlayer) {
        *pValue = SysAllocString(u"");
        return S_OK;
    }
    const HRESULT hr = pPlayer->get_uiMode(pValue);
    pPlayer->Release();
    return hr;
}

HRESULT CMediaPlayerObject::PutUiMode(const char* pszMode)
{
    StartChangeProperties(nullptr);
    m_uiMode = pszMode;
    EndChangeProperties(nullptr);
    IWMPPlayer* pPlayer = MediaPlayerQuery<IWMPPlayer>(m_hHost);
    if (!pPlayer)
        return S_OK;
    BSTR mode = m_uiMode.AllocSysString();
    const HRESULT hr = pPlayer->put_uiMode(mode);
    SysFreeString(mode);
    pPlayer->Release();
    return hr;
}

HRESULT CMediaPlayerObject::put_uiMode(BSTR value)
{
    CStringEx mode;
    mode.SetBSTR(value);
    return PutUiMode(mode.c_str());
}

HRESULT CMediaPlayerObject::get_uiModeEnum(LONG* pValue)
{
    if (!pValue)
        return E_POINTER;
    BSTR mode = nullptr;
    get_uiMode(&mode);
    IWMPPlayer* pPlayer = MediaPlayerQuery<IWMPPlayer>(m_hHost);
    if (!pPlayer) {
        *pValue = 2;
    } else {
        CStringEx text;
        text.SetBSTR(mode);
        *pValue = MediaPlayerModeNumber(text.c_str());
        pPlayer->Release();
    }
    SysFreeString(mode);
    return S_OK;
}

HRESULT CMediaPlayerObject::put_uiModeEnum(LONG value)
{
    return PutUiMode(value == 0 ? "none" : (value == 1 ? "mini" : "full"));
}

HRESULT CMediaPlayerObject::_Buffering(VARIANT_BOOL)
{
    return S_OK;
}

HRESULT CMediaPlayerObject::_MarkerHit(LONG markerNum)
{
    m_currentMarker = markerNum;
    if (!m_pView)
        return E_FAIL;
    m_pView->CreateTimer(this, 0, 0);
    return S_OK;
}
