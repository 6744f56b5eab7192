/*
 * Shows a web page in a hosted browser control and acts as the sink for the browser's events
 * itself, without a CEventHandler. PrepareWinCtrls creates the window, starts the navigation and
 * advises this object; status texts then arrive in _StatusTextChange and finished documents in
 * _DocumentComplete, which needs the view set by Prepare. The address lives in m_url, so it can be
 * changed, saved and loaded without a browser, and Navigate passes it on when there is one.
 */
#include "IExplorerObject.h"

#include "ControlHost.h"

#include <Px8ImpExp/HResultExcept.h>
#include <Px8ImpExp/JInStreamWrapper.h>
#include <Px8ImpExp/JOutStreamWrapper.h>
#include <Px8ImpExp/Px8View.h>
#include <Vault/Storage.h>

#include <atlhost.h>
#include <exdisp.h>

CIExplorerObject::CIExplorerObject()
{
    m_url = kStartPage;
}

void CIExplorerObject::FinalRelease()
{
    CLayoutObject::Destroy();
}

BOOL CIExplorerObject::Prepare(CPx8View* pView)
{
    CLayoutObject::Prepare(pView);
    m_url = AdjustPath(m_url.c_str());
    m_pView = pView;
    return TRUE;
}

BOOL CIExplorerObject::UnPrepare(CPx8View* pView)
{
    CLayoutObject::UnPrepare(pView);
    m_pView = nullptr;
    return TRUE;
}

void CIExplorerObject::Navigate()
{
    IWebBrowser2* pBrowser = nullptr;
    if (FAILED(CControlHost::QueryControl(m_hHost, &pBrowser)) || !pBrowser)
        return;
    BSTR url = m_url.AllocSysString();
    // AllocSysString can return null, and this makes sure that the browser is handed a real BSTR.
    if (!url)
        url = SysAllocString(u"");
    pBrowser->Navigate(url, nullptr, nullptr, nullptr, nullptr);
    SysFreeString(url);
    pBrowser->Release();
}

BOOL CIExplorerObject::PrepareWinCtrls(CPx8View* pView)
{
    m_hHost = CControlHost::Create(pView, GetRect(), kControlId, IsVisible() != 0);
    IWebBrowser2* pBrowser = nullptr;
    if (FAILED(CControlHost::QueryControl(m_hHost, &pBrowser)) || !pBrowser)
        return TRUE;
    Navigate();
    m_cookie = 0;
    // The browser calls back through this object's IDispatch with the ids 102 and 259, which the
    // type library maps to the two event methods. The connection holds a reference to this object,
    // so it stays alive until RemoveWinCtrls unadvises. A failed advise leaves the cookie at 0,
    // and the page is shown without events.
    AtlAdvise(pBrowser, static_cast<IIExplorerObject*>(this), DIID_DWebBrowserEvents2, &m_cookie);
    pBrowser->Release();
    return TRUE;
}

BOOL CIExplorerObject::RemoveWinCtrls(CPx8View*)
{
    IWebBrowser2* pBrowser = nullptr;
    // The browser is reached through its window, so it must be fetched before the window is
    // destroyed. The reference taken here keeps it valid until the Release below.
    CControlHost::QueryControl(m_hHost, &pBrowser);
    if (pBrowser && m_cookie != 0)
        AtlUnadvise(pBrowser, DIID_DWebBrowserEvents2, m_cookie);
    m_cookie = 0;
    CControlHost::Destroy(m_hHost);
    if (pBrowser)
        pBrowser->Release();
    return TRUE;
}

void CIExplorerObject::Show(CPx8View* pView)
{
    CLayoutObject::Show(pView);
    CControlHost::Show(m_hHost, true);
}

void CIExplorerObject::PostHide(CPx8View*)
{
    CControlHost::Show(m_hHost, false);
}

bool CIExplorerObject::Save(CStorage* pStorage, bool bDeep)
{
    if (!CLayoutObject::Save(pStorage, bDeep))
        return false;
    pStorage->Save("Url", m_url.c_str());
    return true;
}

bool CIExplorerObject::Load(CStorage* pStorage)
{
    if (!CLayoutObject::Load(pStorage))
        return false;
    CString url;
    if (pStorage->Load("Url", url))
        m_url = url.GetString();
    return true;
}

int CIExplorerObject::LoadM7Plug(CJInStream* pStream, WORD)
{
    try {
        CJInStreamWrapper in(pStream);
        short sides[4] = {};
        in >> sides[0] >> sides[1] >> sides[2] >> sides[3];
        CStringEx url;
        in >> url;
        // Reached only when the sides and the address have both been read, so a failed read
        // changes neither.
        SetRect({sides[0], sides[1], sides[2], sides[3]});
        m_url = AdjustPath(url.c_str());
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}

int CIExplorerObject::SaveM7Plug(CJOutStream* pStream)
{
    try {
        CJOutStreamWrapper out(pStream);
        const RECT& rect = GetRect();
        out << static_cast<short>(rect.left) << static_cast<short>(rect.top)
            << static_cast<short>(rect.right) << static_cast<short>(rect.bottom) << m_url;
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}

HRESULT CIExplorerObject::get_URL(BSTR* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = m_url.AllocSysString();
    return S_OK;
}

HRESULT CIExplorerObject::put_URL(BSTR value)
{
    StartChangeProperties(nullptr);
    m_url.SetBSTR(value);
    Navigate();
    EndChangeProperties(nullptr);
    return S_OK;
}

HRESULT CIExplorerObject::get_IExplorer(IDispatch** pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = nullptr;
    IWebBrowser2* pBrowser = nullptr;
    if (SUCCEEDED(CControlHost::QueryControl(m_hHost, &pBrowser)) && pBrowser) {
        // The caller receives a reference of its own, which is why the local one can be released.
        // Without a browser the result is S_OK with a null pointer, so callers must test the
        // pointer.
        pBrowser->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(pValue));
        pBrowser->Release();
    }
    return S_OK;
}

HRESULT CIExplorerObject::get_StatusText(BSTR* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = m_statusText.AllocSysString();
    return S_OK;
}

HRESULT CIExplorerObject::_StatusTextChange(BSTR text)
{
    m_statusText.SetBSTR(text);
    return S_OK;
}

HRESULT CIExplorerObject::_DocumentComplete(IDispatch*, VARIANT)
{
    // The view is known only between Prepare and UnPrepare, so a document that completes outside
    // that span starts no timer. The event's own arguments are not used.
    if (!m_pView)
        return E_FAIL;
    m_pView->CreateTimer(this, 0, 0);
    return S_OK;
}
