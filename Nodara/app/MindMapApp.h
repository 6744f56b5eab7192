#pragma once

// The program's one application object: start-up in its fixed order, the exit sequence, the
// optional log, profile helpers and the file commands of the application.

#include "app/InstanceChecker.h"
#include "document/IDocumentApp.h"
#include "editing/TEditWnd.h"

#include <winext/EApplication.h>

#include <BCGCBProInc.h>
#include <afxwin.h>

#include <vector>

/// The profile entry below the maker's key, and the name the instance guard is known by.
#define NODARA_REGISTRY_KEY "Tarnvale"
#define NODARA_PROFILE_ENTRY "Nodara 2.0 QX"

class CMindMapApp : public EApplication, public CBCGPWorkspace
{
public:
    CMindMapApp();
    ~CMindMapApp() override;

    BOOL InitInstance() override;
    int ExitInstance() override;

    /// Appends one formatted line to the log while the log is on.
    void Log(LPCTSTR format, ...);
    void LogEnvironment();
    /// Resets the user's profile from the machine's when asked to, and copies the per-user
    /// data the user does not have yet.
    virtual void SetupUser();
    /// Writes the install paths into the profile.
    virtual void UpdateRegistry();
    /// The document manager, the three templates and the main frame.
    virtual BOOL CreateMainWindow();
    virtual void DoUpdateCheck();
    /// Starts the update check's worker when the interval since the last answered check has
    /// passed; false when none was started.
    virtual bool CheckForNewUpdates(LPCTSTR programName, int build);
    virtual void ShowSplashScreen();
    /// Offers the recovery copies of untitled maps that crashed runs left behind.
    virtual void OpenErrorDocuments();

    CDocument* OpenDocumentFile(LPCTSTR lpszFileName) override;
    /// Registers the map and template file types; only for an administrator.
    void RegisterShellFileTypes();

    void SetNewDocumentTemplate(LPCTSTR path) { m_strNewDocumentTemplate = path; }
    CString GetNewDocumentTemplate() const { return m_strNewDocumentTemplate; }
    void SetRecoveryRestored(bool restored) { m_bRecoveryRestored = restored; }
    /// The hidden rich-text window through which notes are converted; created on first use.
    CTEditWnd* GetHiddenTextEditor();

    void WriteProfileColor(LPCTSTR section, LPCTSTR entry, COLORREF color);
    COLORREF GetProfileColor(LPCTSTR section, LPCTSTR entry, COLORREF defaultColor);
    /// Writes the text only when the profile (the machine's included) has none.
    void SetProfileStringIfEmpty(LPCTSTR section, LPCTSTR entry, LPCTSTR text);
    /// The program file's folder, ending in a separator.
    CString GetExeFolder();
    CString GetExeName();
    /// Copies every file and folder of source that target lacks; never overwrites.
    static void CopyMissingFiles(const CString& source, const CString& target);
    /// The installation's base folder: the program's folder without a trailing build folder
    /// ("debug" or "release" as its last folder), lower-cased.
    static CString GetBaseFolder(const CString& exeFolder);
    /// The text a start hands to the instance that opens its file: the file, and a tab and the
    /// second argument when one follows it.
    static CString BuildHandOverText(const CString& fileName, const std::vector<CString>& args);

    void WinHelp(DWORD_PTR dwData, UINT nCmd = 0x0001) override;

    bool IsLogOn() const { return m_bLogOn != 0; }
    /// The kit's language library, when one was loaded.
    HMODULE GetKitLanguage() const { return m_hKitLanguage; }
    CString GetLogPath() const { return m_strLogPath; }

protected:
    /// The outside modules, each set up at its place in the start-up.
    virtual void InstallCrashReporter();
    virtual void InitSpellingModule();
    virtual void InitShelfModule();

    afx_msg void OnFileNew();
    afx_msg void OnFileOpen();
    afx_msg void OnFilePrintSetup();
    afx_msg void OnAppAbout();
    DECLARE_MESSAGE_MAP()

    /// The arguments after the program's name.
    virtual std::vector<CString> GetCommandArguments();
    /// The new-document dialog: false when it closed without a file.
    virtual bool ChooseNewDocumentTemplate(CString& path);
    /// The intro dialog over the main window, and what its choice asks for.
    virtual void ShowIntroScreen();
    /// What the intro dialog's choice asks for: 0 File New, 1 File Open, 2 the recent map.
    void RunIntroChoice(int nChoice, const CString& recentFile);
    /// The name the program's instances find each other by.
    virtual CString GetInstanceName() { return NODARA_INSTANCE_NAME; }

    HMODULE m_hKitLanguage = nullptr;
    int m_bLogOn = 0;
    CString m_strLogPath;
    bool m_bRecoveryRestored = false;
    CTEditWnd m_hiddenTextEditor{1};
    CString m_strNewDocumentTemplate;
    bool m_bStartupCompleted = false;
    ULONG_PTR m_gdiplusToken = 0;
    bool m_bSpellingStarted = false;

private:
    /// What the map documents ask of the application.
    class CDocumentLink : public IDocumentApp
    {
    public:
        explicit CDocumentLink(CMindMapApp& app)
            : m_app(app)
        {}
        CString GetNewDocumentTemplate() override { return m_app.GetNewDocumentTemplate(); }
        void SetNewDocumentTemplate(const CString& path) override
        {
            m_app.SetNewDocumentTemplate(path);
        }
        CString GetCurrentUserName() override;
        CString GetProfileString(const char* pszSection, const char* pszEntry,
                                 const char* pszDefault) override
        {
            return m_app.GetProfileString(pszSection, pszEntry, pszDefault);
        }
        int GetProfileInt(const char* pszSection, const char* pszEntry, int nDefault) override
        {
            return static_cast<int>(m_app.GetProfileInt(pszSection, pszEntry, nDefault));
        }
        void GetHeaderFooterDefaults(CString& font, CString& format, int& nAlignment) override;
        CWnd* GetMainWnd() override { return m_app.m_pMainWnd; }
        bool AskPassword(const CString& documentName, CString& password) override;
        void RunFileNew() override;
        bool ConfirmGanttConversion() override;
        SummaryLinkChoice ResolveLinkToSummary(CTaskRelation& link) override;
        CPropertyPageDlg* GetPropertiesPanel() override;
        CTEditWnd* GetHiddenTextEditor() override { return m_app.GetHiddenTextEditor(); }
        COverViewPageDialog* GetOverviewPanel() override;
        void UpdatePanels(unsigned int nFlags) override;
        void Log(const CString& line) override { m_app.Log("%s", line.GetString()); }

    private:
        CMindMapApp& m_app;
    };
    CDocumentLink m_documentLink{*this};
};

/// The application object as the program's own class, or null.
CMindMapApp* GetMindMapApp();
CString IntToCString(int value);
CString FormatDecimal(int value);
long StringToLong(const CString& text);
void SplitAtSemicolons(const CString& text, CStringArray& pieces);
