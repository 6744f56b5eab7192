#pragma once

#pragma GCC visibility push(default)

// CWinApp's profile side: settings in the registry under
// HKEY_CURRENT_USER\Software\<registry key>\<profile name>\<section> once SetRegistryKey was
// called, else in the INI file m_pszProfileName ("<program>.INI" in the settings folder).
// The window side: the message loop of CWinThread, the command line, cursors and icons.
// Document templates come with the documents.

#include "afxobject.h"
#include "afxstr.h"
#include "afxthread.h"

class CDocManager;
class CDocTemplate;
class CDocument;
class CRecentFileList;

enum AppHelpType { afxWinHelp = 0, afxHTMLHelp = 1 };

/// The program's command line as the shell passes it: switches and a file name.
class CCommandLineInfo : public CObject
{
public:
    CCommandLineInfo() = default;
    ~CCommandLineInfo() override = default;

    /// One argument; bFlag when it was a switch (its '-' or '/' stripped: '/' only before a
    /// word without further slashes, so absolute paths stay file names), bLast for the last one.
    virtual void ParseParam(const TCHAR* pszParam, BOOL bFlag, BOOL bLast);

    enum {
        FileNew,
        FileOpen,
        FilePrint,
        FilePrintTo,
        FileDDE,
        AppRegister,
        AppUnregister,
        FileNothing = -1
    } m_nShellCommand = FileNew;

    BOOL m_bShowSplash = TRUE;
    BOOL m_bRunEmbedded = FALSE;
    BOOL m_bRunAutomated = FALSE;
    CString m_strFileName;
    CString m_strPrinterName;
    CString m_strDriverName;
    CString m_strPortName;

protected:
    void ParseParamFlag(const char* pszParam);
    void ParseParamNotFlag(const TCHAR* pszParam);
    void ParseLast(BOOL bLast);
};

class CWinApp : public CWinThread
{
    DECLARE_DYNAMIC(CWinApp)
public:
    /// lpszAppName null: the program's name. The last application object constructed in the
    /// program itself (not in a library) is the one AfxGetApp returns.
    explicit CWinApp(LPCTSTR lpszAppName = nullptr);
    ~CWinApp() override;

    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    virtual BOOL InitApplication();
    BOOL InitInstance() override;
    /// The WM_QUIT code once the message loop has ended, else m_nExitCode.
    int ExitInstance() override;
    int Run() override;
    BOOL OnIdle(LONG lCount) override;

    /// Feeds each argument of the command line (after the program's name) to rCmdInfo.
    void ParseCommandLine(CCommandLineInfo& rCmdInfo);
    /// Carries out the parsed command: a new document, open a file, print it, register the
    /// file types. FALSE when it failed and the program should end.
    BOOL ProcessShellCommand(CCommandLineInfo& rCmdInfo);

    // Documents: the application owns the document manager and through it the templates.
    void AddDocTemplate(CDocTemplate* pTemplate);
    POSITION GetFirstDocTemplatePosition() const;
    CDocTemplate* GetNextDocTemplate(POSITION& pos) const;
    /// Opens (or activates, when it is open) the file; null on failure.
    virtual CDocument* OpenDocumentFile(LPCTSTR lpszFileName);
    virtual BOOL SaveAllModified();
    void CloseAllDocuments(BOOL bEndSession);
    int GetOpenDocumentCount();
    /// Reads the recent-file list (nMaxMRU entries) from the profile's "Recent File List".
    void LoadStdProfileSettings(UINT nMaxMRU = 4);
    void SaveStdProfileSettings();
    virtual void AddToRecentFileList(LPCTSTR lpszPathName);
    void EnableShellOpen();
    /// Registers each template's file type with the desktop (a MIME type by extension and the
    /// program's desktop entry, under $XDG_DATA_HOME).
    void RegisterShellFileTypes(BOOL bCompat = FALSE);
    void UnregisterShellFileTypes();
    void EnableHtmlHelp() { m_eHelpType = afxHTMLHelp; }
    /// Opens help in the desktop's viewer; HTML help a page of the folder "help" beside it.
    virtual void WinHelp(DWORD_PTR dwData, UINT nCmd = 0x0001 /* HELP_CONTEXT */);
    virtual void HtmlHelp(DWORD_PTR dwData, UINT nCmd = 0x000F /* HH_HELP_CONTEXT */);

    afx_msg void OnFileNew();
    afx_msg void OnFileOpen();
    afx_msg void OnFilePrintSetup();
    afx_msg void OnAppExit();
    afx_msg BOOL OnOpenRecentFile(UINT nID);
    afx_msg void OnUpdateRecentFileMenu(CCmdUI* pCmdUI);
    afx_msg void OnHelp();

    HCURSOR LoadCursor(LPCTSTR lpszResourceName) const;
    HCURSOR LoadCursor(UINT nIDResource) const;
    HCURSOR LoadStandardCursor(LPCTSTR lpszCursorName) const;
    HCURSOR LoadOEMCursor(UINT nIDCursor) const;
    HICON LoadIcon(LPCTSTR lpszResourceName) const;
    HICON LoadIcon(UINT nIDResource) const;
    HICON LoadStandardIcon(LPCTSTR lpszIconName) const;

    /// Moves the profile into the registry; the profile name becomes the application name.
    void SetRegistryKey(LPCTSTR lpszRegistryKey);

    // The A names are what MFC's members are called once Windows' header macros have renamed
    // them; a derived class overriding those is called through the plain names as well.
    virtual UINT GetProfileIntA(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault);
    virtual CString GetProfileStringA(LPCTSTR lpszSection, LPCTSTR lpszEntry,
                                      LPCTSTR lpszDefault = nullptr);
    /// A null lpszValue deletes the value; a null lpszEntry deletes the section.
    virtual BOOL WriteProfileStringA(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue);
    UINT GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault)
    {
        return GetProfileIntA(lpszSection, lpszEntry, nDefault);
    }
    CString GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault = nullptr)
    {
        return GetProfileStringA(lpszSection, lpszEntry, lpszDefault);
    }
    BOOL WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue)
    {
        return WriteProfileStringA(lpszSection, lpszEntry, lpszValue);
    }
    virtual BOOL WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue);
    /// On TRUE, *ppData is allocated with new BYTE[] and the caller deletes it with delete[].
    virtual BOOL GetProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE* ppData,
                                  UINT* pBytes);
    virtual BOOL WriteProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE pData,
                                    UINT nBytes);

    /// The application's key, created when missing; the caller closes it. Null without a
    /// registry key or on failure.
    HKEY GetAppRegistryKey();
    /// The section's key below the application's, created when missing; the caller closes it.
    HKEY GetSectionKey(LPCTSTR lpszSection);
    /// Deletes strKeyName below hParentKey with everything in it.
    LONG DelRegTree(HKEY hParentKey, const CString& strKeyName);

    // Owned by the application and allocated with malloc (MFC's rule: replace them with
    // free() and _tcsdup()).
    LPCTSTR m_pszAppName = nullptr;
    LPCTSTR m_pszExeName = nullptr;      // the program's file name without its extension
    LPCTSTR m_pszHelpFilePath = nullptr; // the program's path with ".hlp"
    LPCTSTR m_pszRegistryKey = nullptr;
    LPCTSTR m_pszProfileName = nullptr;
    HINSTANCE m_hInstance = nullptr; // the module that holds the application object
    LPTSTR m_lpCmdLine = nullptr;    // the arguments after the program's name
    int m_nCmdShow = SW_SHOWNORMAL;
    CDocManager* m_pDocManager = nullptr;         // owned
    CRecentFileList* m_pRecentFileList = nullptr; // owned
    CCommandLineInfo* m_pCmdInfo = nullptr;
    AppHelpType m_eHelpType = afxWinHelp;
    CString m_strPrinterName; // the printer File Print Setup chose; empty for the default
    HGLOBAL m_hDevMode = nullptr;
    HGLOBAL m_hDevNames = nullptr;

protected:
    int m_nExitCode = 0;

    DECLARE_MESSAGE_MAP()

private:
    bool UsesRegistry() const { return m_pszRegistryKey != nullptr; }
};

/// The program's application object, or null before one is constructed.
CWinApp* AFXAPI AfxGetApp();
/// The application's name, or null without an application.
LPCTSTR AFXAPI AfxGetAppName();
HINSTANCE AFXAPI AfxGetInstanceHandle();
/// The module that resources are loaded from: the application's until set otherwise.
HINSTANCE AFXAPI AfxGetResourceHandle();
void AFXAPI AfxSetResourceHandle(HINSTANCE hInstResource);

/// Gives the application its command line (the arguments after the program's name) and show
/// state; FALSE without an application object.
BOOL AFXAPI AfxWinInit(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPTSTR lpCmdLine,
                       int nCmdShow);

namespace platform {

/// The program's entry: AfxWinInit with argv, then InitApplication, InitInstance and Run (or
/// ExitInstance when initialisation fails). The exit code; -1 without an application object.
int RunApplication(int argc, char** argv);

} // namespace platform

#pragma GCC visibility pop
