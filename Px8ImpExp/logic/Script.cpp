/*
 * Runs script text in an Active Scripting engine. The usual order is GetScriptIdFromText to choose
 * the engine, Initialize to create it and join it to a site, Parse to load the text, Run to start
 * it, and Close to take it apart. Site and script point at each other while an engine is live, and
 * Close breaks that link first.
 */
#include "Script.h"

#include "ScriptSite.h"

#include <objbase.h>
#include <stringapiset.h>
#include <winreg.h>

#include <platform/scripting.h>

#include <cstring>
#include <string>

namespace {

// The language a script runs in when it names none.
const GUID CLSID_ScriptDefaultEngine = CLSID_ScriptDefaultLanguage;

// Passing -1 makes the size include the terminating null, which is dropped at the end: "abc"
// measures 4 and gives 3 characters. Null text or a failed conversion gives an empty string.
std::u16string ScriptWide(const char* pszText)
{
    const int size = MultiByteToWideChar(CP_ACP, 0, pszText ? pszText : "", -1, nullptr, 0);
    std::u16string wide(static_cast<size_t>(size > 0 ? size : 1), u'\0');
    if (size > 0)
        MultiByteToWideChar(CP_ACP, 0, pszText ? pszText : "", -1, wide.data(), size);
    wide.resize(wide.size() - 1);
    return wide;
}

} // namespace

CScript::~CScript()
{
    // In a destructor this runs CScript's own Close, not an override in a derived class.
    Close();
}

GUID CScript::GetScriptIdFromText(const char* pszText, const char** ppStart)
{
    // Set first, so that every fallback to the default engine keeps the first line as part of the
    // script.
    if (ppStart)
        *ppStart = pszText;
    if (!pszText)
        return CLSID_ScriptDefaultEngine;
    const char* pszEnd = std::strchr(pszText, '\r');
    if (!pszEnd)
        pszEnd = std::strchr(pszText, '\n');
    if (!pszEnd || pszEnd == pszText)
        return CLSID_ScriptDefaultEngine;
    const std::string key = std::string(pszText, pszEnd) + "\\CLSID";
    char value[64] = {};
    LONG size = sizeof value;
    platform::RegisterScriptEngines();
    if (RegQueryValueA(HKEY_CLASSES_ROOT, key.c_str(), value, &size) != ERROR_SUCCESS)
        return CLSID_ScriptDefaultEngine;
    value[sizeof value - 1] = 0;
    GUID id = GUID_NULL;
    if (FAILED(CLSIDFromString(ScriptWide(value).c_str(), &id)) || IsEqualGUID(id, GUID_NULL))
        return CLSID_ScriptDefaultEngine;
    // Skips one line break, counting CR LF as one. For "VBScript\r\nx=1" the name ends at offset 8
    // and the script starts at 10.
    const char* pszStart = pszEnd + 1;
    if (*pszEnd == '\r' && *pszStart == '\n')
        ++pszStart;
    if (ppStart)
        *ppStart = pszStart;
    return id;
}

bool CScript::Initialize(const GUID& engineId, CScriptSite* pSite)
{
    // An existing engine is kept, and the arguments are ignored; call Close first to change
    // language.
    if (m_pEngine)
        return true;
    if (!pSite)
        return false;
    platform::RegisterScriptEngines();
    IActiveScript* pEngine = nullptr;
    // Clears any older error of this thread, so the description read below cannot be a stale one.
    SetErrorInfo(0, nullptr);
    if (FAILED(CoCreateInstance(engineId, nullptr, CLSCTX_INPROC_SERVER, IID_IActiveScript,
                                reinterpret_cast<void**>(&pEngine)))
        || !pEngine) {
        // The reason goes where script errors go.
        std::string text;
        IErrorInfo* pInfo = nullptr;
        if (GetErrorInfo(0, &pInfo) == S_OK && pInfo) {
            BSTR description = nullptr;
            if (SUCCEEDED(pInfo->GetDescription(&description)) && description) {
                const int size =
                    WideCharToMultiByte(CP_ACP, 0, description, -1, nullptr, 0, nullptr, nullptr);
                if (size > 1) {
                    text.resize(static_cast<size_t>(size));
                    WideCharToMultiByte(CP_ACP, 0, description, -1, text.data(), size, nullptr,
                                        nullptr);
                    text.pop_back();
                }
            }
            SysFreeString(description);
            pInfo->Release();
        }
        if (text.empty())
            text = "No script engine is installed for the script's language.";
        OnError(text.c_str(), 0, 0);
        return false;
    }
    // The site learns its script before the engine gets the site, because the engine may call back
    // at once.
    if (!pSite->SetScript(this) || FAILED(pEngine->SetScriptSite(pSite))) {
        pSite->SetScript(nullptr);
        pEngine->Release();
        return false;
    }
    m_pEngine = pEngine;
    m_pSite = pSite;
    // Must follow the assignment of m_pEngine, which overrides of AddNamedItems use.
    AddNamedItems();
    return true;
}

bool CScript::Parse(const char* pszText)
{
    if (!m_pEngine)
        return false;
    IActiveScriptParse* pParse = nullptr;
    if (FAILED(m_pEngine->QueryInterface(IID_IActiveScriptParse, reinterpret_cast<void**>(&pParse)))
        || !pParse)
        return false;
    const std::u16string text = ScriptWide(pszText);
    // The engine must be initialized before it takes text.
    const bool bParsed = SUCCEEDED(pParse->InitNew())
                         && SUCCEEDED(pParse->ParseScriptText(text.c_str(), nullptr, nullptr,
                                                              nullptr, 0, 0, 0, nullptr, nullptr));
    pParse->Release();
    return bParsed;
}

bool CScript::Run()
{
    return m_pEngine && SUCCEEDED(m_pEngine->SetScriptState(SCRIPTSTATE_CONNECTED));
}

bool CScript::WaitForScript()
{
    if (!m_pEngine)
        return false;
    SCRIPTTHREADSTATE state = SCRIPTTHREADSTATE_RUNNING;
    // A failed query also ends the wait, so true means just that an engine existed.
    while (SUCCEEDED(m_pEngine->GetScriptThreadState(SCRIPTTHREADID_CURRENT, &state))
           && state == SCRIPTTHREADSTATE_RUNNING)
        Sleep(1);
    return true;
}

bool CScript::Close()
{
    if (m_pSite) {
        // Detached first, so callbacks raised while the engine closes no longer reach this script.
        m_pSite->SetScript(nullptr);
        m_pSite = nullptr;
    }
    if (m_pEngine) {
        IActiveScript* pEngine = m_pEngine;
        // Cleared before closing, so a nested call to Close finds nothing left to do.
        m_pEngine = nullptr;
        pEngine->Close();
        pEngine->Release();
    }
    return true;
}

HRESULT CScript::GetItemInfo(const char*, DWORD, IUnknown**, ITypeInfo**)
{
    return TYPE_E_ELEMENTNOTFOUND;
}

void CScript::OnError(const char*, ULONG, LONG) {}
