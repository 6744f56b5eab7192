/*
 * Answers a script engine as its site. Requests for named items and error reports go to the
 * CScript given to SetScript, once their wide strings are converted to the ANSI code page.
 * OnEnterScript and OnLeaveScript keep the flag that makes SetScript refuse a change while script
 * runs, and the window calls work on the handle from SetWindow. The site lives by its reference
 * count.
 */
#include "ScriptSite.h"

#include "Script.h"

#include <stringapiset.h>
#include <winuser.h>

#include <string>

HRESULT CScriptSite::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    // Both bases derive from IUnknown, so the cast has to name one of them. COM also expects the
    // same pointer each time IUnknown is asked for.
    if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, IID_IActiveScriptSite))
        *ppv = static_cast<IActiveScriptSite*>(this);
    else if (IsEqualGUID(riid, IID_IActiveScriptSiteWindow))
        *ppv = static_cast<IActiveScriptSiteWindow*>(this);
    else {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

ULONG CScriptSite::Release()
{
    // The count is kept in a local because m_refs is gone after the delete.
    const ULONG refs = --m_refs;
    if (refs == 0)
        delete this;
    return refs;
}

HRESULT CScriptSite::GetItemInfo(LPCOLESTR pstrName, DWORD dwReturnMask, IUnknown** ppiunkItem,
                                 ITypeInfo** ppti)
{
    // Cleared first, so the caller finds nulls when the call fails for want of a script.
    if (ppiunkItem)
        *ppiunkItem = nullptr;
    if (ppti)
        *ppti = nullptr;
    if (!m_pScript)
        return TYPE_E_ELEMENTNOTFOUND;
    // With length -1 the size counts the terminator: "abc" gives 4. A failed conversion gives 0,
    // and the name is then an empty string.
    const int size = WideCharToMultiByte(CP_ACP, 0, pstrName, -1, nullptr, 0, nullptr, nullptr);
    std::string name(static_cast<size_t>(size > 0 ? size : 1), '\0');
    if (size > 0)
        WideCharToMultiByte(CP_ACP, 0, pstrName, -1, name.data(), size, nullptr, nullptr);
    return m_pScript->GetItemInfo(name.c_str(), dwReturnMask, ppiunkItem, ppti);
}

HRESULT CScriptSite::OnScriptError(IActiveScriptError* pError)
{
    if (!pError)
        return S_OK;
    DWORD context = 0;
    ULONG line = 0;
    LONG column = 0;
    pError->GetSourcePosition(&context, &line, &column);
    EXCEPINFO info = {};
    std::string description;
    if (SUCCEEDED(pError->GetExceptionInfo(&info)) && info.bstrDescription) {
        const int size =
            WideCharToMultiByte(CP_ACP, 0, info.bstrDescription, -1, nullptr, 0, nullptr, nullptr);
        if (size > 0) {
            description.resize(static_cast<size_t>(size));
            WideCharToMultiByte(CP_ACP, 0, info.bstrDescription, -1, description.data(), size,
                                nullptr, nullptr);
            // Drops the terminator that size counted, so "abc" ends with length 3, not 4.
            description.pop_back();
        }
    }
    // The strings belong to the caller of GetExceptionInfo. SysFreeString accepts null, and info
    // starts zeroed, so this also holds when the call failed.
    SysFreeString(info.bstrDescription);
    SysFreeString(info.bstrSource);
    SysFreeString(info.bstrHelpFile);
    if (m_pScript)
        m_pScript->OnError(description.c_str(), line, column);
    return S_OK;
}

HRESULT CScriptSite::OnEnterScript()
{
    m_bRunning = true;
    return S_OK;
}

HRESULT CScriptSite::OnLeaveScript()
{
    m_bRunning = false;
    return S_OK;
}

HRESULT CScriptSite::GetWindow(HWND* phwnd)
{
    if (!phwnd)
        return E_POINTER;
    *phwnd = m_hwnd;
    return S_OK;
}

HRESULT CScriptSite::EnableModeless(BOOL fEnable)
{
    if (m_hwnd) {
        // Walks the direct children only, then switches the window itself.
        for (HWND hChild = ::GetWindow(m_hwnd, GW_CHILD); hChild;
             hChild = ::GetWindow(hChild, GW_HWNDNEXT))
            EnableWindow(hChild, fEnable);
        EnableWindow(m_hwnd, fEnable);
    }
    return S_OK;
}

bool CScriptSite::SetScript(CScript* pScript)
{
    if (m_bRunning)
        return false;
    m_pScript = pScript;
    return true;
}
