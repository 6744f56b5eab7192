/*
 * Reads the registered Word version from the registry and gets Word's application object over COM,
 * from a running instance or a new one. CWord::AttachToWord drops the reference it holds and keeps
 * the one the static Attach returns, while other jobs can call Attach with a progress handler of
 * their own. CWordCheckingPause notes in Suspend which checks it switched off, and Resume relies
 * on those notes, so both calls must go to the same object.
 */
#include "exchange/Word.h"

#include "res/WordRes.h"

#include <afxwin.h>
#include <msword.h>
#include <ole2.h>
#include <winreg.h>

#include <vector>

namespace {

void WordWarning(UINT nID)
{
    CString text;
    text.LoadString(nID);
    CString caption;
    caption.LoadString(IDS_WORD_WARNING);
    ::MessageBoxA(nullptr, text, caption, MB_ICONEXCLAMATION | MB_OK);
}

} // namespace

int CWord::VersionFromCurVer(const CString& value)
{
    CString tail = value.Right(2);
    // A one-digit version brings its dot along: "Word.Application.8" ends in ".8", and atoi would
    // read that as 0 if the dot stayed.
    tail.Remove('.');
    return atoi(tail);
}

int GetInstalledWordVersion()
{
    HKEY hKey = nullptr;
    if (::RegOpenKeyExA(HKEY_CLASSES_ROOT, "Word.Application\\CurVer", 0, KEY_READ, &hKey)
        != ERROR_SUCCESS)
        return -1;
    DWORD size = 0;
    DWORD type = 0;
    // The first query passes no buffer and only asks for the size.
    if (::RegQueryValueExA(hKey, nullptr, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) {
        ::RegCloseKey(hKey);
        return -1;
    }
    // The extra zero byte ends the text even when the registry holds it without a terminator.
    std::vector<char> value(size + 1, '\0');
    const LONG result = ::RegQueryValueExA(hKey, nullptr, nullptr, &type,
                                           reinterpret_cast<BYTE*>(value.data()), &size);
    ::RegCloseKey(hKey);
    if (result != ERROR_SUCCESS)
        return -1;
    return CWord::VersionFromCurVer(CString(value.data()));
}

CWord::~CWord()
{
    CWord::CleanUp();
}

void CWord::CleanUp()
{
    if (m_pApplication)
        m_pApplication->Release();
    m_pApplication = nullptr;
}

bool CWord::AttachToWord()
{
    CleanUp();
    m_pApplication = Attach(*this, m_bStartedByUs);
    return m_pApplication != nullptr;
}

bool CWord::IsAttached()
{
    return m_pApplication != nullptr;
}

int CWord::GetInstalledVersion()
{
    return GetInstalledWordVersion();
}

Word::_Application* CWord::Attach(CProgressHandler& progress, bool& bStartedByUs)
{
    CString description;
    description.LoadString(IDS_WORD_PROGRESS_INITIALIZING);
    progress.SetProgressDescription(description);
    progress.SetCurrentProgressTic(0);
    progress.SetMaxProgressTic(2);
    ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

    CLSID clsid{};
    IUnknown* pObject = nullptr;
    bStartedByUs = false;
    // A running instance wins, and only when none is active does the code start one. bStartedByUs
    // is set before the start is tried, so it means something only along with a non-null result.
    if (SUCCEEDED(::CLSIDFromProgID(u"Word.Application", &clsid))
        && FAILED(::GetActiveObject(clsid, nullptr, &pObject))) {
        pObject = nullptr;
        bStartedByUs = true;
        if (FAILED(::CoCreateInstance(
                clsid, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER,
                IID_IUnknown, reinterpret_cast<void**>(&pObject))))
            pObject = nullptr;
        if (pObject && FAILED(::OleRun(pObject))) {
            pObject->Release();
            return nullptr;
        }
    }
    progress.Tic(1);
    if (!pObject) {
        WordWarning(IDS_WORD_NOT_OPENED);
        return nullptr;
    }
    Word::_Application* pApplication = nullptr;
    const HRESULT hr =
        pObject->QueryInterface(IID__WordApplication, reinterpret_cast<void**>(&pApplication));
    // QueryInterface has added a reference of its own, which passes to the caller, so this one is
    // no longer needed.
    pObject->Release();
    if (FAILED(hr) || !pApplication) {
        WordWarning(IDS_WORD_NO_INTERFACE);
        return nullptr;
    }
    progress.Tic(1);
    return pApplication;
}

void CWordCheckingPause::Suspend(Word::_Application* pApplication, bool bGrammar)
{
    Word::Options* pOptions = nullptr;
    if (!pApplication || FAILED(pApplication->get_Options(&pOptions)) || !pOptions)
        return;
    VARIANT_BOOL on = VARIANT_FALSE;
    if (SUCCEEDED(pOptions->get_CheckSpellingAsYouType(&on)) && on != VARIANT_FALSE) {
        pOptions->put_CheckSpellingAsYouType(VARIANT_FALSE);
        m_bSpelling = true;
    }
    on = VARIANT_FALSE;
    if (bGrammar && SUCCEEDED(pOptions->get_CheckGrammarAsYouType(&on)) && on != VARIANT_FALSE) {
        pOptions->put_CheckGrammarAsYouType(VARIANT_FALSE);
        m_bGrammar = true;
    }
    pOptions->Release();
}

void CWordCheckingPause::Resume(Word::_Application* pApplication)
{
    Word::Options* pOptions = nullptr;
    if (!pApplication || FAILED(pApplication->get_Options(&pOptions)) || !pOptions)
        return;
    if (m_bSpelling)
        pOptions->put_CheckSpellingAsYouType(VARIANT_TRUE);
    if (m_bGrammar)
        pOptions->put_CheckGrammarAsYouType(VARIANT_TRUE);
    // Cleared so that a second Resume does not switch on a check the person has turned off
    // meanwhile.
    m_bSpelling = m_bGrammar = false;
    pOptions->Release();
}
