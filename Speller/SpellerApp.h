#pragma once

#include <winext/EApplication.h>

#include <speller_export.h>

/// The spelling library's module object: the shared profile entry, the language module
/// "LSpeller", the help topics the program gives it, and the library's optional log.
class SPELLER_EXPORT CSpellerApp : public EApplication
{
public:
    CSpellerApp();
    ~CSpellerApp() override;

    static CSpellerApp* GetThis();

    BOOL InitInstance() override;
    int ExitInstance() override;

    /// Called once by the program before it initialises the spelling manager.
    void InitSpellModule(CString profileName, int spellingHelpId, int optionsHelpId);
    /// Appends "Speller - " and the formatted text to the log, when logging is on.
    void Log(const char* format, ...);

    int GetSpellingHelpId() const { return m_nSpellingHelpId; }
    int GetOptionsHelpId() const { return m_nOptionsHelpId; }
    CString GetLogFile() const { return m_strLogFile; }
    bool IsLogEnabled() const { return m_bLogEnabled != 0; }

    static CSpellerApp* m_pThis;

private:
    int m_bLogEnabled = 0;
    CString m_strLogFile;
    int m_nSpellingHelpId = 0;
    int m_nOptionsHelpId = 0;
};
