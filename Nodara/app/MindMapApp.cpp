/*
 * Starts, runs and ends the application. InitInstance fixes the order of the start: profile first,
 * then user data, the single-instance check, the main window, and finally the file from the
 * command line, recovered documents or the intro screen. Most settings travel through the profile,
 * which SetupUser may replace and UpdateRegistry fills with defaults, so both run before the parts
 * that depend on them. ExitInstance undoes the start and checks flags such as m_bSpellingStarted,
 * because it also runs after a start that stopped early. The nested CDocumentLink gives document
 * code access to dialogs and panels through IDocumentApp.
 */
#include "app/MindMapApp.h"

#include "app/AboutNodara.h"
#include "app/ChildFrame.h"
#include "app/DialogIntroScreen.h"
#include "app/FileHelpers.h"
#include "app/InstanceChecker.h"
#include "app/MMSplashScreen.h"
#include "app/MainFrame.h"
#include "app/NewDocumentDlg.h"
#include "app/OptionsDlg.h"
#include "app/SplitterFrame.h"
#include "app/UpdateChecker.h"
#include "document/AutoSaveFile.h"
#include "document/MindMapDoc.h"
#include "document/NDDocManager.h"
#include "document/NdDocTemplate.h"
#include "document/PasswordDialog.h"
#include "exchange/XMLFilterEntry.h"
#include "exchange/XMLMapImport.h"
#include "gantt/GantView.h"
#include "outline/OutlineView.h"
#include "res/TasksRes.h"
#include "res/resource.h"
#include "states/MindMapView.h"
#include "states/StateClipboard.h"
#include "tasks/ConvertTimeScaleWarningDlg.h"
#include "tasks/ResolveLinkToSummaryDlg.h"

#include <Crashguard/Crashguard.h>
#include <Pixelpack/Pixelpackager.h>
#include <Shelf/ShelfApp.h>
#include <Speller/SCManager.h>
#include <Speller/SpellerApp.h>
#include <Tools/Color.h>
#include <Tools/OSInfo.h>
#include <Tools/Registry.h>

#include <afxdisp.h>
#include <afxdlgs.h>
#include <afxole.h>
#include <commctrl.h>
#include <gdiplus.h>
#include <shlobj.h>
#include <ter32.h>

#include <platform/CommandLine.h>

#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

namespace {

const char kAppOptions[] = "Options";
// Profile section of the update check, holding LastCheck, CheckInterval and ProgramUpdateEnabled.
const char kAppAutoUpdate[] = "AutoUpdate";
const int kBuildNumber = 190;
// The update service's host. No service answers yet, so the name resolves nowhere.
const char kUpdateHost[] = "update.tarnvale.invalid";
// Read under both the machine and the user root: SetupUser compares the two "version" values found
// there. The key lies below kProfileKey, so deleting the user's profile removes the user's version
// too.
const char kInstallKey[] = "Software/" NODARA_REGISTRY_KEY "/" NODARA_PROFILE_ENTRY "/install";
const char kMakerKey[] = "Software/" NODARA_REGISTRY_KEY;
const char kProfileKey[] = "Software/" NODARA_REGISTRY_KEY "/" NODARA_PROFILE_ENTRY;

bool AppIsSeparator(char c)
{
    return c == '/' || c == '\\';
}

CString WithSeparator(CString path)
{
    // An empty path stays empty, as a lone "/" would point at the root. "C:/Temp" becomes
    // "C:/Temp/", and a path that already ends in either separator is left alone.
    if (!path.IsEmpty() && !AppIsSeparator(path[path.GetLength() - 1]))
        path += '/';
    return path;
}

CString FolderPath(int csidl)
{
    char path[MAX_PATH] = {};
    // The create flag makes the system create the folder if it is missing. A failure gives an
    // empty string, which callers can test for.
    if (FAILED(SHGetFolderPathA(nullptr, csidl | CSIDL_FLAG_CREATE, nullptr, 0, path)))
        return CString();
    return path;
}

CString TempFolder()
{
    char path[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, path);
    return path;
}

// Copies a key's values and subkeys below another key, which receives them.
void CopyRegistryTree(HKEY hFrom, HKEY hTo)
{
    for (DWORD index = 0;; ++index) {
        char name[256];
        DWORD nameLength = sizeof(name);
        DWORD type = 0;
        DWORD dataLength = 0;
        // The first call asks only for the name, type and data size; the second fetches the data
        // into a buffer of that size. An error here, normally the end of the list, ends the loop.
        if (RegEnumValueA(hFrom, index, name, &nameLength, nullptr, &type, nullptr, &dataLength)
            != ERROR_SUCCESS)
            break;
        // One extra byte keeps the buffer non-empty, so a value with no data still has a valid
        // pointer.
        std::vector<BYTE> data(dataLength + 1);
        // The first call replaced the buffer size with the length of the name, so it has to be set
        // again.
        nameLength = sizeof(name);
        if (RegEnumValueA(hFrom, index, name, &nameLength, nullptr, &type, data.data(), &dataLength)
            == ERROR_SUCCESS)
            RegSetValueExA(hTo, name, 0, type, data.data(), dataLength);
    }
    for (DWORD index = 0;; ++index) {
        char name[256];
        DWORD nameLength = sizeof(name);
        if (RegEnumKeyExA(hFrom, index, name, &nameLength, nullptr, nullptr, nullptr, nullptr)
            != ERROR_SUCCESS)
            break;
        HKEY hSubFrom = nullptr;
        HKEY hSubTo = nullptr;
        // The subkey is copied only if both sides opened. Each handle is then closed by its own
        // test, since the first may be open when the second failed.
        if (RegOpenKeyExA(hFrom, name, 0, KEY_READ, &hSubFrom) == ERROR_SUCCESS
            && RegCreateKeyExA(hTo, name, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &hSubTo, nullptr)
                   == ERROR_SUCCESS)
            CopyRegistryTree(hSubFrom, hSubTo);
        if (hSubFrom)
            RegCloseKey(hSubFrom);
        if (hSubTo)
            RegCloseKey(hSubTo);
    }
}

} // namespace

CMindMapApp* GetMindMapApp()
{
    // Null when there is no application object or it is of another class.
    return dynamic_cast<CMindMapApp*>(AfxGetApp());
}

CString IntToCString(int value)
{
    CString text;
    text.Format("%d", value);
    return text;
}

CString FormatDecimal(int value)
{
    CString text;
    text.Format("%d", value);
    return text;
}

long StringToLong(const CString& text)
{
    // Base 10 is fixed, so a leading zero does not mean octal: "010" gives 10. Reading stops at
    // the first character that does not fit: "12ab" gives 12 and "abc" gives 0.
    return std::strtol(text, nullptr, 10);
}

// Appends to the array without clearing it. Empty pieces are kept: "a;;b" adds "a", "" and "b",
// and an empty text adds one empty piece.
void SplitAtSemicolons(const CString& text, CStringArray& pieces)
{
    int start = 0;
    for (;;) {
        const int semicolon = text.Find(';', start);
        if (semicolon < 0) {
            pieces.Add(text.Mid(start));
            return;
        }
        pieces.Add(text.Mid(start, semicolon - start));
        start = semicolon + 1;
    }
}

BEGIN_MESSAGE_MAP(CMindMapApp, EApplication)
ON_COMMAND(ID_FILE_NEW, OnFileNew)
ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
ON_COMMAND(ID_FILE_PRINT_SETUP, OnFilePrintSetup)
ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
ON_COMMAND(ID_APP_EXIT, OnAppExit)
END_MESSAGE_MAP()

CMindMapApp::CMindMapApp()
{
    EnableHtmlHelp();
    // From here on document code reaches the program through this link, so it must be withdrawn
    // before the object goes.
    SetDocumentApp(&m_documentLink);
}

CMindMapApp::~CMindMapApp()
{
    // Withdraws the link only if it is still the registered one; another that was set since stays
    // in place.
    if (&GetDocumentApp() == &m_documentLink)
        SetDocumentApp(nullptr);
    if (m_hKitLanguage)
        FreeLibrary(m_hKitLanguage);
}

CString CMindMapApp::CDocumentLink::GetCurrentUserName()
{
    char name[256] = {};
    // The size goes in as the buffer's capacity. As the buffer starts zeroed, the name is empty if
    // nothing gets written.
    DWORD nSize = sizeof name;
    ::GetCurrentUserName(name, &nSize);
    return name;
}

void CMindMapApp::CDocumentLink::GetHeaderFooterDefaults(CString& font, CString& format,
                                                         int& nAlignment)
{
    // Without an options dialog the three arguments keep the values the caller gave them.
    if (COptionsDlg* pOptions = FindOptionsDialog()) {
        font = pOptions->GetHeaderFooterFont();
        format = pOptions->GetHeaderFooterText();
        nAlignment = pOptions->m_nFooterAlignment;
    }
}

bool CMindMapApp::CDocumentLink::AskPassword(const CString& documentName, CString& password)
{
    CPasswordDialog dialog(m_app.m_pMainWnd);
    dialog.m_strDocumentName = documentName;
    // The caller's password is written only after OK, so a cancelled dialog leaves it unchanged.
    if (dialog.DoModal() != IDOK)
        return false;
    password = dialog.m_strPassword;
    return true;
}

void CMindMapApp::CDocumentLink::RunFileNew()
{
    // Goes straight to the document manager, past CMindMapApp::OnFileNew and its question for a
    // template.
    if (m_app.m_pDocManager)
        m_app.m_pDocManager->OnFileNew();
}

bool CMindMapApp::CDocumentLink::ConfirmGanttConversion()
{
    CConvertTimeScaleWarningDlg dialog(IDD_WARN_GANTT, m_app.m_pMainWnd);
    return dialog.DoModal() == IDOK;
}

IDocumentApp::SummaryLinkChoice
CMindMapApp::CDocumentLink::ResolveLinkToSummary(CTaskRelation& link)
{
    // The dialog's end code is cast directly to the choice, so both enumerations need the same
    // numbers. If they drift apart, the build stops here.
    static_assert(int{CResolveLinkToSummaryDlg::RemoveLink} == LINK_REMOVE
                  && int{CResolveLinkToSummaryDlg::ToFinishToStart} == LINK_TO_FINISH_TO_START
                  && int{CResolveLinkToSummaryDlg::ToStartToStart} == LINK_TO_START_TO_START);
    CResolveLinkToSummaryDlg dialog(&link);
    return static_cast<SummaryLinkChoice>(dialog.DoModal());
}

CPropertyPageDlg* CMindMapApp::CDocumentLink::GetPropertiesPanel()
{
    auto* pFrame = dynamic_cast<CMainFrame*>(m_app.m_pMainWnd);
    // The panel is handed out only once it has a window. Before the main frame exists, or after
    // the panel's window is gone, callers get null.
    return pFrame && pFrame->m_wndProperties.GetSafeHwnd() ? &pFrame->m_wndProperties : nullptr;
}

COverViewPageDialog* CMindMapApp::CDocumentLink::GetOverviewPanel()
{
    auto* pFrame = dynamic_cast<CMainFrame*>(m_app.m_pMainWnd);
    return pFrame && pFrame->m_wndOverview.GetSafeHwnd() ? &pFrame->m_wndOverview : nullptr;
}

void CMindMapApp::CDocumentLink::UpdatePanels(unsigned int nFlags)
{
    if (auto* pFrame = dynamic_cast<CMainFrame*>(m_app.m_pMainWnd))
        pFrame->UpdatePanels(nFlags);
}

// Formats in two passes, first to measure and then to write, so a line may have any length. The
// file is opened and closed for each line, which leaves earlier lines on disk if the program dies.
void CMindMapApp::Log(LPCTSTR format, ...)
{
    if (!m_bLogOn || !format)
        return;
    va_list args;
    va_start(args, format);
    va_list copy;
    // The measuring pass uses up its argument list, so it works on a copy and the original remains
    // for the second pass.
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    // One byte more than the text for the closing zero: "abc" measures 3 and gets 4 bytes. A
    // formatting error gives a one-byte buffer and so an empty line.
    std::vector<char> line(length > 0 ? static_cast<size_t>(length) + 1 : 1);
    std::vsnprintf(line.data(), line.size(), format, args);
    va_end(args);
    FILE* file = std::fopen(m_strLogPath, "a");
    if (!file) {
        ::MessageBox(GetDesktopWindow(), "Unable to write log file: " + m_strLogPath,
                     "Tarnvale Nodara", MB_OK);
        // Logging switches itself off after a failure, so the message box appears once and not for
        // every later line.
        m_bLogOn = 0;
        return;
    }
    std::fputs(line.data(), file);
    std::fputs("\n", file);
    std::fclose(file);
}

void CMindMapApp::LogEnvironment()
{
    COSInfo os;
    Log("Operating System: %s, build: %u.%u - %s", os.GetOSString().GetString(),
        static_cast<unsigned>(os.GetMajor()), static_cast<unsigned>(os.GetMinor()),
        os.GetCSDString().GetString());
    char module[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, module, MAX_PATH);
    Log("GetModuleFileName: %s", module);
    const struct
    {
        int csidl;
        const char* name;
    } folders[] = {{CSIDL_PERSONAL, "CSIDL_PERSONAL"},
                   {CSIDL_APPDATA, "CSIDL_APPDATA"},
                   {CSIDL_LOCAL_APPDATA, "CSIDL_LOCAL_APPDATA"}};
    for (const auto& folder : folders) {
        // FolderPath creates missing folders, so this loop has an effect even when logging is off
        // and Log returns at once.
        const CString path = FolderPath(folder.csidl);
        if (path.IsEmpty())
            Log("Failed to get %s folder!", folder.name);
        else
            Log("%s: %s", folder.name, path.GetString());
    }
}

std::vector<CString> CMindMapApp::GetCommandArguments()
{
    std::vector<CString> args;
    // MFC's m_lpCmdLine leaves out the program's own name, so args[0] is the first real argument.
    for (const std::string& arg : platform::SplitCommandLine(m_lpCmdLine ? m_lpCmdLine : ""))
        args.emplace_back(arg.c_str());
    return args;
}

CString CMindMapApp::BuildHandOverText(const CString& fileName, const std::vector<CString>& args)
{
    CString text = fileName;
    // Only a second argument is added, behind a tab: "a.ndp" with the arguments "a.ndp" and "x"
    // gives "a.ndp", a tab and "x". The first one normally is the file name already.
    if (args.size() > 1)
        text += "\t" + args[1];
    return text;
}

BOOL CMindMapApp::InitInstance()
{
    InstallCrashReporter();
    AfxInitRichEdit2();
    InitCommonControls();
    CWinApp::InitInstance();
    CColor::SetTranslucentResultHandler(
        [](const char* text) { ::MessageBoxA(nullptr, text, nullptr, MB_OK); });
    if (!AfxOleInit()) {
        AfxMessageBox(IDS_OLE_INIT_FAILED);
        return FALSE;
    }
    AfxEnableControlContainer();

    // The registry key and entry decide where profile calls read and write, so they are set before
    // the first of them.
    SetRegistryKey(NODARA_REGISTRY_KEY);
    SetAppRegEntry(NODARA_PROFILE_ENTRY);

    // A stored "0" is turned into an empty entry, the form the later reads treat as no language
    // set.
    if (GetProfileString(kAppOptions, "Language", "") == "0")
        WriteProfileString(kAppOptions, "Language", "");

    if (GetProfileInt(kAppOptions, "MakeLog", 0) != 0) {
        m_bLogOn = 1;
        CString folder = GetProfileString(kAppOptions, "LogFilePath", "");
        if (folder.IsEmpty())
            folder = TempFolder();
        // The path is complete before the first call to Log. An older log is deleted, so the file
        // holds only the current run.
        m_strLogPath = WithSeparator(folder) + NODARA_PROFILE_ENTRY + ".log";
        if (FileExists(m_strLogPath))
            DeleteFileA(m_strLogPath);
    }
    LogEnvironment();
    // Both dialogs are turned off unless the profile says otherwise, so a slow call to another
    // program does not bring up the busy or not-responding box.
    if (COleMessageFilter* pFilter = AfxOleGetMessageFilter();
        pFilter && GetProfileInt(kAppOptions, "DisableBusyDialog", 1) != 0) {
        Log("Busy dialog is disabled");
        pFilter->EnableBusyDialog(FALSE);
        Log("Not responding dialog is disabled");
        pFilter->EnableNotRespondingDialog(FALSE);
    }
    // Has to come before the options dialog and the modules below, as it may delete the user's
    // whole profile and fill it afresh.
    SetupUser();

    if (GetOptionsDialog()->m_bAdvancedDocking) {
        Log("Advanced docking enabled");
        // Each docking style has its own registry base, so the window layout saved under one is
        // not loaded under the other.
        SetRegistryBase("BCGWorkspaceAdvanced");
    } else {
        Log("Simple docking enabled");
        SetRegistryBase("BCGWorkspaceSimple");
    }

    InitSpellingModule();
    InitShelfModule();

    Log("Parsing command information");
    CCommandLineInfo cmdInfo;
    ParseCommandLine(cmdInfo);
    const std::vector<CString> args = GetCommandArguments();

    Log("Initialize Single instance checker");
    CInstanceChecker checker(GetInstanceName());
    Log("ActivateChecker");
    // The lock is taken before the question whether another instance runs. The hand-over also
    // comes before splash screen and main window, so a second start that passes its file on shows
    // neither.
    checker.LockInstance();
    if (checker.IsOtherInstanceRunning() && GetProfileInt(kAppOptions, "SingleInstance", 1) != 0) {
        Log("Other instance of Nodara is running...activate that instead");
        const CString text = BuildHandOverText(cmdInfo.m_strFileName, args);
        Log("Activation cmd args: %s", text.GetString());
        // When no running window takes the file, this start opens it itself.
        if (checker.HandOverToFirstInstance(text, 0))
            return FALSE;
        Log("Hand-over failed, starting on our own");
    }

    CString language;
    language.Format("L%s", "Nodara");
    Log("Initialize language: %s", language.GetString());
    InitLanguageModule(language);

    if (cmdInfo.m_bShowSplash)
        ShowSplashScreen();

    const CString languageDir = GetLanguageDir();
    if (!languageDir.IsEmpty()) {
        Log("Initialize BCG language libs from path: %s", languageDir.GetString());
        m_hKitLanguage = LoadLibraryA(WithSeparator(languageDir) + "Lbcgcbpro.dll");
        if (m_hKitLanguage)
            Log("BCG Language module loaded");
    } else {
        // Without a language folder the library is left to the system's usual search. A null
        // handle is accepted, and the destructor tests for it.
        m_hKitLanguage = LoadLibraryA("Lbcgcbpro.dll");
    }

    UpdateRegistry();
    Log("Loading MRU");
    LoadStdProfileSettings(4);

    if (!CreateMainWindow())
        return FALSE;
    Log("Track if first instance is running");
    // Needs the main window from the step above: later starts hand their files over to it.
    checker.PublishMainWindow();

    DoUpdateCheck();
    Log("EnableShellOpen");
    EnableShellOpen();
    if (cmdInfo.m_nShellCommand == CCommandLineInfo::AppRegister)
        RegisterShellFileTypes();

    Log("InitContextMenuManager");
    InitContextMenuManager();

    Log("Initialize GdiPlus");
    Gdiplus::GdiplusStartupInput gdiplusInput;
    // The token is kept for ExitInstance, which shuts GDI+ down only if it is not zero.
    Gdiplus::GdiplusStartup(&m_gdiplusToken, &gdiplusInput, nullptr);

    Log("Hide Splash");
    CMMSplashScreen::HideSplashScreen();

    if (cmdInfo.m_nShellCommand == CCommandLineInfo::FileOpen) {
        Log("Command line = FileOpen: 1: %s", cmdInfo.m_strFileName.GetString());
        CString text = BuildHandOverText(cmdInfo.m_strFileName, args);
        Log("Sending WM_COPYDATA");
        // The data is sized to the text, so a path of any length arrives whole.
        COPYDATASTRUCT cds;
        cds.dwData = 0;
        // The closing zero is sent too, so the receiver gets a complete C string.
        cds.cbData = static_cast<DWORD>(text.GetLength() + 1);
        cds.lpData = text.GetBuffer();
        // The file takes the same route as one handed over by a second start. SendMessage returns
        // only after the window has dealt with it, so the text's buffer stays valid long enough.
        m_pMainWnd->SendMessage(WM_COPYDATA, reinterpret_cast<WPARAM>(m_pMainWnd->GetSafeHwnd()),
                                reinterpret_cast<LPARAM>(&cds));
        text.ReleaseBuffer();
    } else {
        // Every other command, such as registering file types, ends up as FileNothing, which is
        // the value the intro screen's test looks for.
        cmdInfo.m_nShellCommand = CCommandLineInfo::FileNothing;
    }

    // May set m_bRecoveryRestored, which the test below reads: with recovered maps on screen the
    // intro would be in the way.
    OpenErrorDocuments();

    GetHiddenTextEditor();

    m_pMainWnd->ShowWindow(SW_SHOWMAXIMIZED);
    m_pMainWnd->UpdateWindow();

    if (!m_bRecoveryRestored && cmdInfo.m_nShellCommand == CCommandLineInfo::FileNothing
        && GetProfileInt(kAppOptions, "ShowIntroScreen", 1) == 1) {
        Log("Show Intro dialog");
        ShowIntroScreen();
    }

    Log("End InitInstance");
    m_bRecoveryRestored = false;
    // Set last, so ExitInstance writes its "LastClose" mark only for a start that got this far.
    m_bStartupCompleted = true;
    return TRUE;
}

// Creates the editor window on first use and again if it has been destroyed. The returned object
// always exists, but it has no window if creation failed.
CTEditWnd* CMindMapApp::GetHiddenTextEditor()
{
    if (!m_hiddenTextEditor.GetSafeHwnd()) {
        Log("Create Global TEdit");
        m_hiddenTextEditor.Create(nullptr, "somename2", WS_CHILD, CRect(0, 0, 3000, 100),
                                  CWnd::FromHandle(::GetDesktopWindow()), 9877);
        if (m_hiddenTextEditor.GetSafeHwnd())
            Ordinal135(m_hiddenTextEditor.GetSafeHwnd(), TRUE, 512);
    }
    return &m_hiddenTextEditor;
}

// MFC calls this even when InitInstance returned FALSE, so each part is released only if it was
// really set up. The order matters: users of the profile and of GDI+ finish before those are gone.
int CMindMapApp::ExitInstance()
{
    if (m_hiddenTextEditor.GetSafeHwnd())
        m_hiddenTextEditor.DestroyWindow();
    // A check still asking the service writes to the profile through this object: it gets a
    // moment to finish before the object goes.
    CUpdateChecker::WaitForWorkers(5000);
    BCGCBProCleanUp();
    if (m_bStartupCompleted)
        WriteProfileString(kAppOptions, "LastClose", "1");
    // What the clipboard handed over in temporary files dies with the program that wrote them.
    CStateClipboard::RemoveCopyFiles();
    // The picture cache holds GDI+ pictures: it goes before GDI+ does.
    delete CPixelpackager::GetInstance();
    if (m_gdiplusToken) {
        Gdiplus::GdiplusShutdown(m_gdiplusToken);
        m_gdiplusToken = 0;
    }
    // A start that ended before the spelling settings were read has none of its own to save;
    // saving the defaults would overwrite the user's.
    if (m_bSpellingStarted)
        CSCManager::GetInstance()->SaveSettings();
    if (COptionsDlg* pOptions = FindOptionsDialog()) {
        // Normally the main frame deletes it; a start that ended early still saves it.
        if (!g_pMainFrame || g_pMainFrame->GetOptions() != pOptions)
            delete pOptions;
    }
    return CWinApp::ExitInstance();
}

void CMindMapApp::InstallCrashReporter()
{
    InitializeCrashguard("Nodara", "2", 190);
}

void CMindMapApp::InitSpellingModule()
{
    Log("Initialize Spelling engine Module");
    if (CSpellerApp* pSpeller = CSpellerApp::GetThis())
        pSpeller->InitSpellModule(NODARA_PROFILE_ENTRY, 111, 112);
    Log("Initialize Spelling engine settings");
    CSCManager::GetInstance()->InitializeSpellChecker("");
    // Set only after the settings were read; ExitInstance relies on it before saving them.
    m_bSpellingStarted = true;
}

void CMindMapApp::InitShelfModule()
{
    Log("Initialize Shelf");
    if (CShelfApp* pShelf = CShelfApp::GetThis())
        pShelf->InitShelfModule(NODARA_PROFILE_ENTRY, 32);
}

// Brings the user's profile and data folder in line with the installed version. With version 3 on
// the machine and 2 for the user, the profile is rebuilt from the machine's copy and 3 is
// recorded, so the next start finds them equal and only copies missing files.
void CMindMapApp::SetupUser()
{
    Log("Begin SetupUser");
    const CString appData = FolderPath(CSIDL_APPDATA);
    // A machine without the install key has no version to reset to.
    HKEY hInstall = GetRegistryKey(HKEY_LOCAL_MACHINE, kInstallKey, KEY_READ);
    const bool machineKnown = hInstall != nullptr;
    if (hInstall)
        RegCloseKey(hInstall);
    // The two defaults differ on purpose in effect: an install key without a version counts as 1
    // and a user without one as 0, so such a user's first start rebuilds the profile.
    const DWORD machineVersion = GetRegistryInt(HKEY_LOCAL_MACHINE, kInstallKey, "version", 1);
    const DWORD userVersion = GetRegistryInt(HKEY_CURRENT_USER, kInstallKey, "version", 0);
    const int resetToolbars = static_cast<int>(GetProfileInt(kAppOptions, "ResetToolbars", 0));
    const bool versionChanged = machineKnown && machineVersion != userVersion;

    if (versionChanged || resetToolbars == 1) {
        Log("Begin Reset RegDb");
        // Only a version change removes the shelf project; a requested toolbar reset keeps it. Its
        // path is stored in the profile, so it must be read before the profile is deleted below.
        if (resetToolbars == 0) {
            CString shelfPath = GetProfileString(kAppOptions, "ShelfUserPath", "");
            if (!shelfPath.IsEmpty()) {
                shelfPath = WithSeparator(shelfPath);
                Log("Delete Shelf project file: %s shelf.prj", shelfPath.GetString());
                DeleteFileA(shelfPath + "shelf.prj");
            }
        }
        WriteProfileInt(kAppOptions, "ResetToolbars", 0);
        HKEY hMachine = GetRegistryKey(HKEY_LOCAL_MACHINE, kMakerKey, KEY_READ);
        // The old tree goes first, so entries the machine's copy does not have disappear instead
        // of mixing with the new ones.
        RegDeleteTreeA(HKEY_CURRENT_USER, kProfileKey);
        if (HKEY hUser = CreateRegistryKey(HKEY_CURRENT_USER, kProfileKey, KEY_ALL_ACCESS)) {
            HKEY hSource = nullptr;
            if (hMachine
                && RegOpenKeyExA(hMachine, NODARA_PROFILE_ENTRY, 0, KEY_READ, &hSource)
                       == ERROR_SUCCESS) {
                CopyRegistryTree(hSource, hUser);
                RegCloseKey(hSource);
            }
            RegCloseKey(hUser);
        }
        if (hMachine)
            RegCloseKey(hMachine);
        // Record the version the profile now matches, so the next start does not reset again.
        if (machineKnown) {
            // The key was deleted together with the profile above it, so it is created again
            // before the version is written. Recording it any earlier would lose it.
            if (HKEY hKey = CreateRegistryKey(HKEY_CURRENT_USER, kInstallKey, KEY_ALL_ACCESS))
                RegCloseKey(hKey);
            SetRegistryInt(HKEY_CURRENT_USER, kInstallKey, "version", machineVersion);
        }
        CString templates;
        templates.Format("%s/" NODARA_REGISTRY_KEY "/%s/TGUserTemplates/", appData.GetString(),
                         NODARA_PROFILE_ENTRY);
        WriteProfileString(kAppOptions, "TGUserTemplatesDirPath", templates);
        Log("End Reset RegDb");
    }

    const CString source =
        GetProfileString(kAppOptions, "SourceAppData", GetApplicationDir() + "UserData");
    CString defaultTarget;
    defaultTarget.Format("%s/" NODARA_REGISTRY_KEY "/%s", appData.GetString(),
                         NODARA_PROFILE_ENTRY);
    // A target already in the profile wins over the default, and the result is written back so
    // that later reads find it.
    const CString target = GetProfileString(kAppOptions, "DestAppData", defaultTarget);
    WriteProfileString(kAppOptions, "DestAppData", target);
    CopyMissingFiles(source, target);
    Log("End SetupUser");
}

// Copies a folder tree but leaves files that already exist in the target untouched, so the user's
// own changes survive every start. An empty source or target path ends it at once.
void CMindMapApp::CopyMissingFiles(const CString& sourceIn, const CString& targetIn)
{
    if (sourceIn.IsEmpty() || targetIn.IsEmpty())
        return;
    CString source(sourceIn);
    CString target(targetIn);
    // The paths below are joined with "/", so a trailing separator is cut off first.
    if (AppIsSeparator(source[source.GetLength() - 1]))
        source.Delete(source.GetLength() - 1);
    if (AppIsSeparator(target[target.GetLength() - 1]))
        target.Delete(target.GetLength() - 1);
    // The target is made even if the source turns out to be missing or empty.
    if (!DirectoryExists(target) && !CreateDirectoryPath(target))
        return;
    WIN32_FIND_DATAA data;
    const HANDLE hFind = FindFirstFileA(source + "/*.*", &data);
    if (hFind == INVALID_HANDLE_VALUE)
        return;
    do {
        const CString name(data.cFileName);
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            // Skipping names that start with a dot leaves out "." and "..", which would otherwise
            // recurse without end. Any other folder with such a name is left out as well.
            if (!name.IsEmpty() && name[0] != '.')
                CopyMissingFiles(source + "/" + name, target + "/" + name);
        } else if (!FileExists(target + "/" + name)) {
            // TRUE makes the copy fail instead of overwriting, should the file have appeared since
            // the test.
            CopyFileA(source + "/" + name, target + "/" + name, TRUE);
        }
    } while (FindNextFileA(hFind, &data));
    FindClose(hFind);
}

// Steps out of a build folder: "C:/Nodara/Release/" gives "C:/Nodara/", while "C:/Nodara/bin/"
// comes back unchanged. The comparison ignores case.
CString CMindMapApp::GetBaseFolder(const CString& exeFolder)
{
    CString folder = exeFolder;
    while (!folder.IsEmpty() && AppIsSeparator(folder[folder.GetLength() - 1]))
        folder.Delete(folder.GetLength() - 1);
    int cut = folder.GetLength() - 1;
    // Ends on the last separator, or at -1 if there is none; then the whole text is the last part
    // and there is no parent to return.
    while (cut >= 0 && !AppIsSeparator(folder[cut]))
        --cut;
    const CString last = folder.Mid(cut + 1);
    if (cut >= 0 && (last.CompareNoCase("debug") == 0 || last.CompareNoCase("release") == 0))
        return folder.Left(cut + 1);
    return WithSeparator(exeFolder);
}

void CMindMapApp::UpdateRegistry()
{
    Log("Begin UpdateRegistry");
    const CString exeFolder = GetExeFolder();
    Log("Nodara path = %s", exeFolder.GetString());
    // The install and base folders are rewritten at every start, so they follow the program when
    // it moves. The paths below are written only when empty and keep the value they have.
    WriteProfileString("", "InstallDir", exeFolder);
    const CString base = GetBaseFolder(exeFolder);
    WriteProfileString("", "BaseDir", base);

    SetProfileStringIfEmpty(kAppOptions, "ResourceImagePath", base + "resources/img/");
    SetProfileStringIfEmpty(kAppOptions, "ButtonPath", base + "resources/img/Buttons/");
    SetProfileStringIfEmpty(kAppOptions, "TGRootPath", base + "TGTemplates/");
    SetProfileStringIfEmpty(kAppOptions, "DefTemplateGeneratorFile",
                            base + "TGTemplates/Business/Harbour.tdf");
    SetProfileStringIfEmpty(kAppOptions, "ResourcePath", base + "resources/");
    SetProfileStringIfEmpty(kAppOptions, "TemplatePath", base + "templates/");
    SetProfileStringIfEmpty("Options\\Html", "ResourceHtmlTemplatePath",
                            base + "resources/html/templates/");
    SetProfileStringIfEmpty("Options\\Html", "ResourceHtmlImgPath", base + "resources/html/img/");
    SetProfileStringIfEmpty("Options\\Html", "ResourceHtmlPath", base + "resources/html/");

    Log("SHGetFolderPath");
    const CString defaultDirectory = GetProfileString(kAppOptions, "DefaultDirectory", "");
    Log("Default Directory: %s", defaultDirectory.GetString());
    if (defaultDirectory.IsEmpty()) {
        const CString documents = WithSeparator(FolderPath(CSIDL_PERSONAL));
        WriteProfileString(kAppOptions, "DefaultDirectory", documents);
        Log("Default Directory...changed: %s", documents.GetString());
    }

    Log("Setup user data path");
    CString userData = WithSeparator(FolderPath(CSIDL_APPDATA)) + NODARA_REGISTRY_KEY "/";
    // CreateDirectoryA makes one level at a time, so the parent comes first. The results are
    // ignored because an existing folder also reports failure.
    CreateDirectoryA(userData, nullptr);
    userData += NODARA_PROFILE_ENTRY "/";
    CreateDirectoryA(userData, nullptr);
    SetProfileStringIfEmpty("", "UserDataPath", userData);

    Log("Setup template path");
    SetProfileStringIfEmpty(kAppOptions, "UserTemplatePath", userData + "UserTemplatePath/");
    // The path is read back from the profile, since the user may have a folder of their own there
    // instead of the default.
    CreateDirectoryPath(GetProfileString(kAppOptions, "UserTemplatePath", ""));

    CString temp = GetProfileString(kAppOptions, "TempDirectory", "");
    if (temp.IsEmpty()) {
        temp = TempFolder();
        WriteProfileString(kAppOptions, "TempDirectory", temp);
    }
    Log("TempDirectory: %s", temp.GetString());
}

BOOL CMindMapApp::CreateMainWindow()
{
    Log("Begin CreateMainWindow");
    delete m_pDocManager;
    // Has to be in place before the first template is added: AddDocTemplate creates MFC's plain
    // manager when it finds none.
    m_pDocManager = new CNDDocManager;
    Log("Create Mindmap view");
    // All three templates share the CMindMapDoc class and differ in view, frame and view kind, so
    // one map can be shown as map, outline or Gantt chart.
    AddDocTemplate(new CNdDocTemplate(IDR_MINDMAPTYPE, RUNTIME_CLASS(CMindMapDoc),
                                      RUNTIME_CLASS(CChildFrame), RUNTIME_CLASS(CMindMapView),
                                      IDocumentView::VIEW_MAP));
    Log("Create Outline view");
    AddDocTemplate(new CNdDocTemplate(IDR_OUTLINETYPE, RUNTIME_CLASS(CMindMapDoc),
                                      RUNTIME_CLASS(CChildFrame), RUNTIME_CLASS(COutlineView),
                                      IDocumentView::VIEW_OUTLINE));
    Log("Create Gantt view");
    AddDocTemplate(new CNdDocTemplate(IDR_GANTTTYPE, RUNTIME_CLASS(CMindMapDoc),
                                      RUNTIME_CLASS(CSplitterFrame), RUNTIME_CLASS(CGantView),
                                      IDocumentView::VIEW_GANTT));
    Log("Create Frame");
    auto* pFrame = new CMainFrame;
    if (!pFrame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, nullptr)) {
        Log("LoadFrame failed");
        if (!pFrame->m_hWnd)
            delete pFrame;
        return FALSE;
    }
    m_pMainWnd = pFrame;
    Log("End CreateMainWindow");
    return TRUE;
}

void CMindMapApp::DoUpdateCheck()
{
    Log("Begin DoUpdateCheck");
    // For users without administrator rights the notice and the check are both skipped.
    if (IsCurrentUserAdmin()) {
        Log("Update check is valid");
        // A first run says what the check sends before it sends anything.
        if (GetProfileString(kAppAutoUpdate, "LastCheck", "").IsEmpty()
            && static_cast<int>(GetProfileInt(kAppAutoUpdate, "CheckInterval", -1)) == -1) {
            CString notice;
            CString advice;
            notice.LoadString(IDS_UPDATE_NOTICE);
            advice.LoadString(IDS_UPDATE_ADVICE);
            Log("Dialog: %s, %s", notice.GetString(), advice.GetString());
            ::MessageBox(m_pMainWnd ? m_pMainWnd->GetSafeHwnd() : nullptr, notice + "\n" + advice,
                         AfxGetAppName(), MB_OK);
        }
        if (GetProfileInt(kAppAutoUpdate, "ProgramUpdateEnabled", 1) != 0) {
            Log("CheckForNewUpdates");
            CheckForNewUpdates(NODARA_PROFILE_ENTRY, kBuildNumber);
        }
    }
    Log("End DoUpdateCheck");
}

// True means that a request was started, not that an update exists.
bool CMindMapApp::CheckForNewUpdates(LPCTSTR programName, int build)
{
    // An interval of 0 turns the check off, and a missing entry means 7 days.
    const int interval = static_cast<int>(GetProfileInt(kAppAutoUpdate, "CheckInterval", 7));
    if (interval == 0)
        return false;
    // The old default date makes a profile without a check overdue. With an interval of 7, a check
    // 5 days ago ends here, while one 7 days ago lets the request start.
    const CString lastCheck = GetProfileString(kAppAutoUpdate, "LastCheck", "1980 1 1");
    if (CUpdateChecker::DaysSince(lastCheck, std::time(nullptr)) < interval)
        return false;
    auto* pChecker = new CUpdateChecker;
    pChecker->m_strBody = CUpdateChecker::BuildRequestBody(
        programName, build, GetProfileString(kAppOptions, "Language", "0"));
    pChecker->m_strHost = kUpdateHost;
    pChecker->m_strObject = "update/updatecheck.asp";
    if (!pChecker->Start()) {
        // The checker is deleted here only if it did not start. Once started it must outlive this
        // method, as its work goes on in the background.
        delete pChecker;
        return false;
    }
    return true;
}

void CMindMapApp::ShowSplashScreen()
{
    Log("ShowSplashScreen");
    auto* pSplash = new CMMSplashScreen(5000);
    // Deleted here only if no window was created; a splash screen that is showing must outlive
    // this method and is taken down by HideSplashScreen.
    if (!pSplash->Create(true))
        delete pSplash;
}

void CMindMapApp::OpenErrorDocuments()
{
    if (CAutoSaveFile::OpenErrorDocuments())
        m_bRecoveryRestored = true;
}

void CMindMapApp::ShowIntroScreen()
{
    CDialogIntroScreen dialog(m_pMainWnd);
    dialog.SetRecentFiles(m_pRecentFileList);
    // The choice is carried out only after OK, and while the dialog object still exists, as both
    // answers are read from it.
    if (dialog.DoModal() == IDOK)
        RunIntroChoice(dialog.GetSelectedArea(), dialog.GetSelectedRecentFile());
}

void CMindMapApp::RunIntroChoice(int nChoice, const CString& recentFile)
{
    switch (nChoice) {
    case CDialogIntroScreen::AREA_NEW:
        Log("File new selected");
        OnFileNew();
        break;
    case CDialogIntroScreen::AREA_OPEN:
        Log("File open selected");
        OnFileOpen();
        break;
    case CDialogIntroScreen::AREA_RECENT:
        Log("Open recent file selected");
        OpenDocumentFile(recentFile);
        break;
    // An area without an action leaves the program open with no map.
    default:
        break;
    }
}

bool CMindMapApp::ChooseNewDocumentTemplate(CString& path)
{
    CNewDocumentDlg dialog(m_pMainWnd);
    if (dialog.DoModal() != IDOK)
        return false;
    path = dialog.GetTemplate();
    // OK without a template counts as no choice, so the caller does not start a map from an empty
    // path.
    return !path.IsEmpty();
}

void CMindMapApp::OnFileNew()
{
    CString path;
    if (!ChooseNewDocumentTemplate(path))
        return;
    // The template must be set first, because the manager's OnFileNew takes no path.
    SetNewDocumentTemplate(path);
    if (m_pDocManager)
        m_pDocManager->OnFileNew();
}

void CMindMapApp::OnFileOpen()
{
    CString filter;
    filter.LoadString(IDS_FILE_OPEN_FILTER);
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, filter,
                       nullptr);
    const CString folder = GetProfileString(kAppOptions, "DefaultDirectory", "");
    // The dialog structure stores only a pointer, so the folder string has to live until DoModal
    // returns.
    dialog.m_ofn.lpstrInitialDir = folder;
    if (dialog.DoModal() != IDOK)
        return;
    CString path = dialog.GetPathName();
    OpenDocumentFile(path);
    // The folder is remembered even when the file did not open.
    path.Replace('\\', '/');
    // Cuts the name off and keeps the separator: "C:/Maps/a.ndp" becomes "C:/Maps/".
    while (!path.IsEmpty() && path[path.GetLength() - 1] != '/')
        path.Delete(path.GetLength() - 1);
    WriteProfileString(kAppOptions, "DefaultDirectory", path);
}

// Chooses the way to open a file by its extension: import formats fill a new map, ".ndp" and
// ".ndt" go to MFC, and any other gives null without a message.
CDocument* CMindMapApp::OpenDocumentFile(LPCTSTR lpszFileName)
{
    CString path(lpszFileName ? lpszFileName : "");
    if (path.IsEmpty() || GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES) {
        GetDocumentApp().ShowMessage(LoadDocumentString(IDS_DOCUMENT_NOT_FOUND), MB_OK);
        return nullptr;
    }
    // With no buffer the call returns the size needed, closing zero included; with one it returns
    // the length without the zero. For a path of 20 characters that is 21 and then 20, so a result
    // below the size means success.
    const DWORD longLength = GetLongPathNameA(path, nullptr, 0);
    if (longLength > 0) {
        CString longPath;
        const DWORD written =
            GetLongPathNameA(path, longPath.GetBuffer(static_cast<int>(longLength)), longLength);
        longPath.ReleaseBuffer(written < longLength ? static_cast<int>(written) : -1);
        if (written > 0 && written < longLength)
            path = longPath;
    }
    // Only this copy is lowercased for the extension tests; the path itself keeps its case.
    CString lower(path);
    lower.MakeLower();
    const int dot = lower.ReverseFind('.');
    if (dot < 0)
        return nullptr;
    if (IsXmlImportFilterExtension(lower.Mid(dot))) {
        // The import needs an empty map to fill, so a new one is made from this template without
        // asking the user.
        SetNewDocumentTemplate(GetProfileString(kAppOptions, "TemplatePath", "")
                               + "Clean Mindmap.ndt");
        if (m_pDocManager)
            m_pDocManager->OnFileNew();
        // OnFileNew returns nothing, so the new map is found through the active frame and its
        // view.
        auto* pMainFrame = dynamic_cast<CFrameWnd*>(m_pMainWnd);
        CFrameWnd* pFrame = pMainFrame ? pMainFrame->GetActiveFrame() : nullptr;
        CView* pView = pFrame ? pFrame->GetActiveView() : nullptr;
        auto* pDocument = pView ? dynamic_cast<CMindMapDoc*>(pView->GetDocument()) : nullptr;
        if (!pDocument)
            return nullptr;
        if (!CXMLMapImport::Import(*pDocument, path, "*")) {
            AfxMessageBox(IDS_XML_IMPORT_FAILED, MB_OK);
            // Closes the map made for the import, so a failure does not leave a half-filled one
            // open.
            pDocument->OnCloseDocument();
            return nullptr;
        }
        return pDocument;
    }
    if (lower.Right(4) == ".ndp" || lower.Right(4) == ".ndt")
        return CWinApp::OpenDocumentFile(path);
    return nullptr;
}

void CMindMapApp::OnFilePrintSetup()
{
    CPrintDialog dialog(TRUE, PD_NOSELECTION | PD_NOPAGENUMS | PD_USEDEVMODECOPIESANDCOLLATE
                                  | PD_HIDEPRINTTOFILE);
    // Lends the dialog the current printer blocks, so it opens with the printer in use.
    dialog.m_pd.hDevMode = m_hDevMode;
    dialog.m_pd.hDevNames = m_hDevNames;
    if (dialog.DoModal() == IDOK) {
        // The dialog may have replaced the blocks, so the application takes over whatever it holds
        // after OK. After a cancel the members stay as they are.
        m_hDevMode = dialog.m_pd.hDevMode;
        m_hDevNames = dialog.m_pd.hDevNames;
        m_strPrinterName = dialog.GetDeviceName();
    }
    // The application keeps the printer's blocks across dialogs.
    dialog.m_pd.hDevMode = nullptr;
    dialog.m_pd.hDevNames = nullptr;
}

void CMindMapApp::OnAppAbout()
{
    CAboutNodara about(m_pMainWnd);
    about.DoModal();
}

void CMindMapApp::RegisterShellFileTypes()
{
    // The entries go into the classes root for the whole machine, which needs administrator
    // rights.
    if (!IsCurrentUserAdmin())
        return;
    const CString program = GetExeFolder() + GetExeName();
    char shortPath[MAX_PATH] = {};
    // The icon entries use the short path; the full one stands in when there is no short form.
    if (!GetShortPathNameA(program, shortPath, MAX_PATH))
        lstrcpynA(shortPath, program, MAX_PATH);
    // The quotes keep paths with spaces together as one argument.
    const CString command = "\"" + program + "\" \"%1\" \"%2\"";
    CString documentType;
    documentType.Format("%s.Document", "Nodara");
    CString templateType;
    templateType.Format("%s.Document.Template", "Nodara");
    const struct
    {
        CString key;
        CString value;
    } entries[] = {
        {templateType + "\\DefaultIcon", CString(shortPath) + ",50"},
        {templateType + "\\shell\\open\\command", command},
        {".ndt", templateType},
        {templateType, templateType},
        {documentType + "\\DefaultIcon", CString(shortPath) + ",1"},
        {".ndp", documentType},
        {documentType, documentType},
        {documentType + "\\shell\\open\\command", command},
    };
    // RegSetValueA creates missing keys and sets their default value. The loop has to run before
    // the deletions below, which open keys it creates.
    for (const auto& entry : entries)
        RegSetValueA(HKEY_CLASSES_ROOT, entry.key, REG_SZ, entry.value, 0);
    if (HKEY hShell = GetRegistryKey(HKEY_CLASSES_ROOT, documentType + "/shell", KEY_WRITE)) {
        RegDeleteTreeA(hShell, "print");
        RegDeleteTreeA(hShell, "printto");
        RegCloseKey(hShell);
    }
    if (HKEY hOpen = GetRegistryKey(HKEY_CLASSES_ROOT, documentType + "/shell/open", KEY_WRITE)) {
        // Without the DDE entry the shell opens a map by running the command line registered
        // above.
        RegDeleteTreeA(hOpen, "ddeexec");
        RegCloseKey(hOpen);
    }
    if (HKEY hCommand =
            GetRegistryKey(HKEY_CLASSES_ROOT, documentType + "/shell/open/command", KEY_WRITE)) {
        RegDeleteValueA(hCommand, "command");
        RegCloseKey(hCommand);
    }
    // The desktop learns the file types from the templates as well.
    CWinApp::RegisterShellFileTypes();
}

void CMindMapApp::WriteProfileColor(LPCTSTR section, LPCTSTR entry, COLORREF color)
{
    WriteProfileBinary(section, entry, reinterpret_cast<LPBYTE>(&color), sizeof(color));
}

COLORREF CMindMapApp::GetProfileColor(LPCTSTR section, LPCTSTR entry, COLORREF defaultColor)
{
    LPBYTE pData = nullptr;
    UINT bytes = 0;
    COLORREF color = defaultColor;
    // Only an entry of exactly the size of a COLORREF is accepted; a missing one or another size
    // gives the default.
    if (GetProfileBinary(section, entry, &pData, &bytes) && bytes == sizeof(COLORREF))
        std::memcpy(&color, pData, sizeof(color));
    // GetProfileBinary allocates the data and leaves it to the caller, so it is freed even when
    // its size was wrong. Deleting null does nothing.
    delete[] pData;
    return color;
}

void CMindMapApp::SetProfileStringIfEmpty(LPCTSTR section, LPCTSTR entry, LPCTSTR text)
{
    // A missing entry and an empty one are treated alike, so an entry the user has cleared gets
    // the default again.
    if (GetProfileString(section, entry, "").IsEmpty())
        WriteProfileString(section, entry, text);
}

CString CMindMapApp::GetExeFolder()
{
    char path[1024] = {};
    GetModuleFileNameA(nullptr, path, sizeof(path));
    CString folder(path);
    // Keeps the trailing separator, so file names can be added directly: "C:/Nodara/app.exe" gives
    // "C:/Nodara/".
    while (!folder.IsEmpty() && !AppIsSeparator(folder[folder.GetLength() - 1]))
        folder.Delete(folder.GetLength() - 1);
    return folder;
}

CString CMindMapApp::GetExeName()
{
    char path[1024] = {};
    GetModuleFileNameA(nullptr, path, sizeof(path));
    CString name(path);
    int cut = name.GetLength() - 1;
    // Without a separator this ends at -1, and the whole text is returned as the name. Together
    // with GetExeFolder it gives the full path again.
    while (cut >= 0 && !AppIsSeparator(name[cut]))
        --cut;
    return name.Mid(cut + 1);
}

void CMindMapApp::WinHelp(DWORD_PTR dwData, UINT nCmd)
{
    CWinApp::WinHelp(dwData, nCmd);
}
