// The application's documents: templates, File New and Open, the recent-file list, the shell
// command of the command line, the desktop's registration of the file types, and help.

#include "afxdlgs.h"
#include "afxwin.h"

#include <shellapi.h>
#include <windows.h>

#include <filesystem>
#include <fstream>

namespace {

constexpr char kRecentSection[] = "Recent File List";
// A printf pattern, filled in with a number to name each stored path.
constexpr char kRecentEntry[] = "File%d";

// The help commands that name a topic by its context number, and the one that closes help.
constexpr UINT kHelpContext = 0x0001;
constexpr UINT kHelpQuit = 0x0002;
constexpr UINT kHelpContextPopup = 0x0008;
constexpr UINT kHtmlHelpContext = 0x000F;

// Creates the manager on first use, when a template is added. The other methods take a null
// manager to mean that there are no templates or documents. ~CWinApp deletes it.
CDocManager& DocManagerOf(CWinApp* pApp)
{
    if (!pApp->m_pDocManager)
        pApp->m_pDocManager = new CDocManager;
    return *pApp->m_pDocManager;
}

std::string DataHome()
{
    // An XDG_DATA_HOME that is set but empty counts as unset, as the XDG convention requires.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return xdg;
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + "/.local/share";
}

// The apostrophe is left alone, because the XML written here puts its attributes in double quotes,
// where it has no special meaning.
std::string XmlEscaped(const CString& text)
{
    std::string out;
    for (const char* p = text; *p; ++p) {
        switch (*p) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += *p;
        }
    }
    return out;
}

// A MIME type name of the template's file type: "application/x-<type id>".
std::string MimeTypeOf(const CString& typeId)
{
    // Other characters than letters, digits and '-' become '-', and letters become lower case:
    // "Demo.Document" gives "application/x-demo-document".
    std::string name = "application/x-";
    for (const char* p = typeId; *p; ++p) {
        const char c = *p;
        name += (std::isalnum(static_cast<unsigned char>(c)) || c == '-')
                    ? static_cast<char>(std::tolower(c))
                    : '-';
    }
    return name;
}

// Writes a temporary file beside the target and renames it over the target, so a reader sees
// either the old text or the whole new one. Being in the same folder keeps both on one file
// system, which the rename needs. If writing fails, the old file stays as it was.
bool WriteAtomically(const std::filesystem::path& path, const std::string& text)
{
    std::error_code ec;
    // The error is not checked here, because without the folder the stream below fails to open and
    // the function returns false.
    std::filesystem::create_directories(path.parent_path(), ec);
    const std::filesystem::path temp = path.string() + ".new";
    {
        // The block closes the stream before the rename.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!(out << text) || !out.flush())
            return false;
    }
    std::filesystem::rename(temp, path, ec);
    return !ec;
}

} // namespace

// The EX form lets OnOpenRecentFile return FALSE to pass the command on to other handlers. The
// update handler is bound to the first identifier alone, as UpdateMenu deals with the whole list
// from there.
BEGIN_MESSAGE_MAP(CWinApp, CWinThread)
ON_COMMAND_EX_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE16, OnOpenRecentFile)
ON_UPDATE_COMMAND_UI(ID_FILE_MRU_FILE1, OnUpdateRecentFileMenu)
END_MESSAGE_MAP()

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate)
{
    DocManagerOf(this).AddDocTemplate(pTemplate);
}

POSITION CWinApp::GetFirstDocTemplatePosition() const
{
    return m_pDocManager ? m_pDocManager->GetFirstDocTemplatePosition() : nullptr;
}

CDocTemplate* CWinApp::GetNextDocTemplate(POSITION& pos) const
{
    return m_pDocManager ? m_pDocManager->GetNextDocTemplate(pos) : nullptr;
}

CDocument* CWinApp::OpenDocumentFile(LPCTSTR lpszFileName)
{
    return m_pDocManager ? m_pDocManager->OpenDocumentFile(lpszFileName) : nullptr;
}

// With no manager there is nothing to save, so closing may go ahead.
BOOL CWinApp::SaveAllModified()
{
    return m_pDocManager ? m_pDocManager->SaveAllModified() : TRUE;
}

void CWinApp::CloseAllDocuments(BOOL bEndSession)
{
    if (m_pDocManager)
        m_pDocManager->CloseAllDocuments(bEndSession);
}

int CWinApp::GetOpenDocumentCount()
{
    return m_pDocManager ? m_pDocManager->GetOpenDocumentCount() : 0;
}

void CWinApp::OnFileNew()
{
    if (m_pDocManager)
        m_pDocManager->OnFileNew();
}

void CWinApp::OnFileOpen()
{
    if (m_pDocManager)
        m_pDocManager->OnFileOpen();
}

void CWinApp::OnFilePrintSetup()
{
    // TRUE asks for the printer setup dialog instead of the print dialog.
    CPrintDialog dlg(TRUE);
    dlg.m_pd.hDevMode = m_hDevMode;
    dlg.m_pd.hDevNames = m_hDevNames;
    // After Cancel the members keep the earlier printer. After OK they take over whatever blocks
    // the dialog now holds, which may differ from those passed in.
    if (dlg.DoModal() == IDOK) {
        m_hDevMode = dlg.m_pd.hDevMode;
        m_hDevNames = dlg.m_pd.hDevNames;
        m_strPrinterName = dlg.GetDeviceName();
    }
    // The application keeps the blocks across dialogs; the dialog must not free them.
    dlg.m_pd.hDevMode = nullptr;
    dlg.m_pd.hDevNames = nullptr;
}

void CWinApp::OnAppExit()
{
    // Goes through WM_CLOSE instead of ending the message loop directly, so the main window's own
    // close handling still runs and can refuse.
    if (m_pMainWnd)
        m_pMainWnd->SendMessage(WM_CLOSE);
}

// Can be called again: the old list is dropped first. A maximum of 0 leaves no list, and the other
// methods here treat a null list as the feature being off. The list is read at once, so
// SetRegistryKey has to come earlier.
void CWinApp::LoadStdProfileSettings(UINT nMaxMRU)
{
    delete m_pRecentFileList;
    m_pRecentFileList = nullptr;
    if (nMaxMRU == 0)
        return;
    // The command identifiers end at ID_FILE_MRU_FILE16, so a longer list would have entries that
    // no command could open.
    nMaxMRU = std::min(nMaxMRU, 16U);
    m_pRecentFileList =
        new CRecentFileList(0, kRecentSection, kRecentEntry, static_cast<int>(nMaxMRU));
    m_pRecentFileList->ReadList();
}

void CWinApp::SaveStdProfileSettings()
{
    if (m_pRecentFileList)
        m_pRecentFileList->WriteList();
}

void CWinApp::AddToRecentFileList(LPCTSTR lpszPathName)
{
    if (m_pRecentFileList)
        m_pRecentFileList->Add(lpszPathName);
}

BOOL CWinApp::OnOpenRecentFile(UINT nID)
{
    if (!m_pRecentFileList)
        return FALSE;
    // Turns the command into an index from 0: ID_FILE_MRU_FILE1 is 0 and ID_FILE_MRU_FILE16 is 15.
    const int nIndex = static_cast<int>(nID - ID_FILE_MRU_FILE1);
    if (nIndex < 0 || nIndex >= m_pRecentFileList->GetSize()
        || (*m_pRecentFileList)[nIndex].IsEmpty())
        return FALSE;
    // A copy, because opening a document can add its path to the recent list and so move the
    // entries.
    const CString path = (*m_pRecentFileList)[nIndex];
    // A file that can no longer be opened leaves the list.
    if (!OpenDocumentFile(path))
        m_pRecentFileList->Remove(nIndex);
    // The command counts as handled even when the file failed to open, so no other handler gets
    // it.
    return TRUE;
}

void CWinApp::OnUpdateRecentFileMenu(CCmdUI* pCmdUI)
{
    if (!m_pRecentFileList) {
        pCmdUI->Enable(FALSE);
        return;
    }
    m_pRecentFileList->UpdateMenu(pCmdUI);
}

// The result says whether the program should go on running; FALSE asks the caller to end it, also
// after a successful registration. rCmdInfo is kept by address in m_pCmdInfo, so it must outlive
// the use of that pointer.
BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& rCmdInfo)
{
    m_pCmdInfo = &rCmdInfo;
    switch (rCmdInfo.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
        // Sent as a command and not as a direct call to OnFileNew, so that a handler the program
        // maps to ID_FILE_NEW is the one that runs.
        OnCmdMsg(ID_FILE_NEW, CN_COMMAND, nullptr, nullptr);
        // A program whose File New opened nothing has no window to run.
        return m_pMainWnd != nullptr;
    case CCommandLineInfo::FileOpen:
        return OpenDocumentFile(rCmdInfo.m_strFileName) != nullptr;
    case CCommandLineInfo::FilePrint:
    case CCommandLineInfo::FilePrintTo: {
        CDocument* pDoc = OpenDocumentFile(rCmdInfo.m_strFileName);
        if (!pDoc)
            return FALSE;
        POSITION pos = pDoc->GetFirstViewPosition();
        // SendMessage returns after the print handler has finished, so the command is complete
        // before the caller is told to end the program.
        if (CView* pView = pos ? pDoc->GetNextView(pos) : nullptr)
            pView->SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT);
        return FALSE; // printing from the command line ends the program
    }
    case CCommandLineInfo::AppRegister:
        RegisterShellFileTypes(TRUE);
        return FALSE;
    case CCommandLineInfo::AppUnregister:
        UnregisterShellFileTypes();
        return FALSE;
    case CCommandLineInfo::FileDDE:
    case CCommandLineInfo::FileNothing:
    default:
        return TRUE;
    }
}

void CWinApp::EnableShellOpen()
{
    // Files reach a running instance over its local socket; nothing to set up here.
}

// Writes one MIME package for each template that has both a type id and an extension, then one
// desktop entry that lists those types. Templates must therefore be added first. The files go to
// the user's own data folder, so no special rights are needed.
void CWinApp::RegisterShellFileTypes(BOOL)
{
    const std::filesystem::path dataHome = DataHome();
    char programPath[MAX_PATH] = "";
    ::GetModuleFileName(nullptr, programPath, MAX_PATH);
    const std::string program = programPath;
    const std::string exeName = m_pszExeName ? m_pszExeName : "program";
    std::string mimeTypes;
    POSITION pos = GetFirstDocTemplatePosition();
    while (pos) {
        // Moves pos on before any continue below, so a skipped template can't make the loop
        // repeat.
        CDocTemplate* pTemplate = GetNextDocTemplate(pos);
        CString typeId;
        CString typeName;
        CString ext;
        if (!pTemplate->GetDocString(typeId, CDocTemplate::regFileTypeId) || typeId.IsEmpty()
            || !pTemplate->GetDocString(ext, CDocTemplate::filterExt))
            continue;
        if (!pTemplate->GetDocString(typeName, CDocTemplate::regFileTypeName))
            typeName = typeId;
        const std::string mime = MimeTypeOf(typeId);
        std::string xml =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
            "  <mime-type type=\""
            + mime + "\">\n    <comment>" + XmlEscaped(typeName) + "</comment>\n";
        // Splits the extensions at ';' and turns each into a glob. For ".txt;.md" the first pass
        // takes 0 to 4 and gives "*.txt", the second takes 5 to 8 and gives "*.md", and start
        // becomes 9, past the length of 8. Empty pieces, such as one after a final ';', are
        // skipped.
        int start = 0;
        while (start <= ext.GetLength()) {
            int end = ext.Find(';', start);
            if (end < 0)
                end = ext.GetLength();
            CString one = ext.Mid(start, end - start);
            one.Trim();
            if (one.Left(1) == ".")
                one = "*" + one;
            if (!one.IsEmpty())
                xml += "    <glob pattern=\"" + XmlEscaped(one) + "\"/>\n";
            start = end + 1;
        }
        xml += "  </mime-type>\n</mime-info>\n";
        // The prefix "application/x-" is 14 characters long, so substr(14) leaves the type's own
        // part: program "demo" and type "application/x-demo-document" give
        // "demo-demo-document.xml". UnregisterShellFileTypes relies on the name starting with the
        // program name and '-'.
        WriteAtomically(dataHome / "mime" / "packages" / (exeName + "-" + mime.substr(14) + ".xml"),
                        xml);
        mimeTypes += mime + ";";
    }
    const std::string desktop = "[Desktop Entry]\nType=Application\nName="
                                + std::string(m_pszAppName ? m_pszAppName : exeName.c_str())
                                + "\nExec=\"" + program + "\" %f\nMimeType=" + mimeTypes
                                + "\nTerminal=false\n";
    WriteAtomically(dataHome / "applications" / (exeName + ".desktop"), desktop);
}

// Finds the packages by file name and not through the templates, so it works even when none have
// been added.
void CWinApp::UnregisterShellFileTypes()
{
    const std::filesystem::path dataHome = DataHome();
    const std::string exeName = m_pszExeName ? m_pszExeName : "program";
    std::error_code ec;
    std::filesystem::remove(dataHome / "applications" / (exeName + ".desktop"), ec);
    const std::filesystem::path packages = dataHome / "mime" / "packages";
    // With the error code passed in, a missing folder gives an empty loop instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator(packages, ec)) {
        if (entry.path().filename().string().rfind(exeName + "-", 0) == 0)
            std::filesystem::remove(entry.path(), ec);
    }
}

// WinHelp help opens m_pszHelpFilePath itself. HTML help is a set of pages read in the desktop's
// browser, in the folder "help" beside m_pszHelpFilePath (the program's folder): "index.html" is
// its contents and "<context>.html" the page of a topic.
void CWinApp::WinHelp(DWORD_PTR dwData, UINT nCmd)
{
    // Help opens in a separate program, which this one has no hold on, so a request to close it
    // does nothing.
    if (!m_pszHelpFilePath || !*m_pszHelpFilePath || nCmd == kHelpQuit)
        return;
    std::string page = m_pszHelpFilePath;
    if (m_eHelpType == afxHTMLHelp) {
        const std::filesystem::path help = std::filesystem::path(page).parent_path() / "help";
        page = (help / "index.html").string();
        // A context the help set has no page for still shows help: its contents.
        const std::filesystem::path topic = help / (std::to_string(dwData) + ".html");
        std::error_code error;
        if ((nCmd == kHelpContext || nCmd == kHelpContextPopup || nCmd == kHtmlHelpContext)
            && std::filesystem::is_regular_file(topic, error))
            page = topic.string();
    }
    HWND hWnd = m_pMainWnd ? m_pMainWnd->GetSafeHwnd() : nullptr;
    // ShellExecute reports success by a value above 32; smaller ones are error codes.
    if (reinterpret_cast<INT_PTR>(
            ::ShellExecute(hWnd, "open", page.c_str(), nullptr, nullptr, SW_SHOWNORMAL))
        <= 32)
        AfxMessageBox(AFX_IDP_FAILED_TO_LAUNCH_HELP);
}

// Shares WinHelp's path, so m_eHelpType and not the method called decides which kind of help
// opens.
void CWinApp::HtmlHelp(DWORD_PTR dwData, UINT nCmd)
{
    WinHelp(dwData, nCmd);
}

void CWinApp::OnHelp()
{
    // This command names no topic, so HTML help shows its contents page and the 0 is not used as a
    // context.
    WinHelp(0, 0x000B /* HELP_FINDER */);
}
