/*
 * Holds the library's application object and its optional log. theSpellerApp enters itself in
 * m_pThis on construction, which is what GetThis returns. InitSpellModule sets the profile entry,
 * the help ids and the log file; until it has switched logging on, Log returns at once.
 */
#include "SpellerApp.h"

#include "SCManager.h"

#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <string>

CSpellerApp* CSpellerApp::m_pThis = nullptr;

CSpellerApp::CSpellerApp()
    : EApplication(nullptr)
{
    m_pThis = this;
}

CSpellerApp::~CSpellerApp()
{
    // Only the instance that is registered clears the pointer.
    if (m_pThis == this)
        m_pThis = nullptr;
}

CSpellerApp* CSpellerApp::GetThis()
{
    return m_pThis;
}

BOOL CSpellerApp::InitInstance()
{
    EApplication::InitInstance();
    SetRegistryKey("Tarnvale");
    return TRUE;
}

int CSpellerApp::ExitInstance()
{
    delete CSCManager::GetInstance();
    return EApplication::ExitInstance();
}

void CSpellerApp::InitSpellModule(CString profileName, int spellingHelpId, int optionsHelpId)
{
    // MFC expects the key to be set once, and InitInstance may have done so.
    if (!m_pszRegistryKey)
        SetRegistryKey("Tarnvale");
    SetAppRegEntry(profileName);
    InitLanguageModule("LSpeller");
    m_nSpellingHelpId = spellingHelpId;
    m_nOptionsHelpId = optionsHelpId;
    m_bLogEnabled = 0;
    m_strLogFile.Empty();
    if (GetProfileInt("Options", "MakeLog", 0) != 0) {
        CString folder = GetProfileString("Options", "LogFilePath", "");
        if (folder.IsEmpty()) {
            char temp[MAX_PATH] = {};
            GetTempPathA(MAX_PATH, temp);
            folder = temp;
        }
        // stored paths may end in either separator
        if (!folder.IsEmpty() && folder.Right(1) != "/" && folder.Right(1) != "\\")
            folder += "/";
        // Folder "/tmp" and profile name "Demo" give "/tmp/Demo.log".
        m_strLogFile = folder + profileName + ".log";
        m_bLogEnabled = 1;
    }
}

void CSpellerApp::Log(const char* format, ...)
{
    if (!m_bLogEnabled)
        return;
    CString text;
    va_list args;
    va_start(args, format);
    text.FormatV(format, args);
    va_end(args);
    const std::string line = std::string("Speller - ") + static_cast<LPCTSTR>(text) + "\n";
    // Opened and closed for each message, so earlier lines are in the file even if the program
    // ends abruptly.
    FILE* file = fopen(m_strLogFile, "a");
    if (!file) {
        // Cleared before the box opens, as its message loop can lead back into Log.
        m_bLogEnabled = 0; // one message, then silence
        MessageBoxA(GetDesktopWindow(), CString("Unable to write log file: ") + m_strLogFile,
                    "Tarnvale Nodara", MB_OK);
        return;
    }
    fputs(line.c_str(), file);
    fclose(file);
}

CSpellerApp theSpellerApp;
