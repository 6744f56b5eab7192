/*
 * Packs a mind map and the files it links to into a folder, a zip archive or a single map file.
 * The dialog keeps the output path in step with the chosen mode; OnOK has AcceptOutput check or
 * clear the target, and RunJob then starts the job behind a progress dialog. Execute works on a
 * copy of the map, saved to a temporary folder and read back. CopyLinkedFiles gathers the files
 * and redirects the copy's links, and the mode decides how the result is delivered.
 * PrepareDelivery must have set the paths first. The reason for a failure reaches RunJob through
 * m_nErrorCode.
 */
#include "app/PackNGoDlg.h"

#include "app/FileHelpers.h"
#include "app/ProgressDialog.h"
#include "document/IDocumentApp.h"
#include "document/MindMapCreator.h"
#include "document/MindMapDoc.h"
#include "res/DocumentRes.h"
#include "res/ShellRes.h"
#include "res/resource.h"

#include <NdBase/FileHandle.h>
#include <NdBase/FolderHandle.h>
#include <Tools/OSInfo.h>
#include <Tools/WindowHelpers.h>
#include <Vault/BinStorageManager.h>
#include <Vault/FileHandler.h>
#include <Vault/POM.h>
#include <Vault/Storage.h>
#include <Vault/StorageManager.h>
#include <winext/AutoComplete.h>

#include <afxdlgs.h>
#include <afxdocview.h>
#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>
#include <winbase.h>
#include <zipkit.h>

#include <filesystem>
#include <list>
#include <memory>
#include <vector>

namespace {

// The radio buttons' control IDs double as mode values and are stored in the profile, so
// renumbering them changes what a stored mode means. CheckRadioButton also relies on folder being
// the first and single file the last of the range.
constexpr int kPackFolder = IDC_PACK_FOLDER;
constexpr int kPackZip = IDC_PACK_ZIP;
constexpr int kPackSingleFile = IDC_PACK_SINGLE_FILE;

bool PackNGoIsSeparator(char c)
{
    return c == '/' || c == '\\';
}

CString PackNGoTrimSeparators(CString text)
{
    // The root stays what it is.
    while (text.GetLength() > 1 && PackNGoIsSeparator(text[text.GetLength() - 1]))
        text.Truncate(text.GetLength() - 1);
    return text;
}

// An empty folder yields "/", so callers that must not end up at the root have to test for empty
// first.
CString PackNGoWithSeparator(const CString& folder)
{
    if (!folder.IsEmpty() && PackNGoIsSeparator(folder[folder.GetLength() - 1]))
        return folder;
    return folder + "/";
}

// Accepts both kinds of separator and returns the later one: 4 for "a/b\c.zip" would be wrong, it
// is 3. Without a separator the result is -1.
int PackNGoLastSeparator(const CString& path)
{
    return std::max(path.ReverseFind('/'), path.ReverseFind('\\'));
}

CString PackNGoString(UINT nID)
{
    CString text;
    text.LoadString(nID);
    return text;
}

// The buffer starts zeroed, so a failed lookup gives an empty string. TRUE asks the shell to
// create the folder if it is missing.
CString PackNGoDocumentsFolder()
{
    char folder[MAX_PATH] = {};
    ::SHGetSpecialFolderPathA(nullptr, folder, CSIDL_PERSONAL, TRUE);
    return folder;
}

// Brings a path into a form that can be compared as text: links and ".." are resolved even if the
// tail does not exist, and trailing separators go. "/data/x/../y/" becomes "/data/y" when no links
// are involved. If resolving fails, the path is used as given.
std::string PackNGoComparable(const CString& path)
{
    std::error_code error;
    const std::filesystem::path resolved =
        std::filesystem::weakly_canonical(std::filesystem::path(path.GetString()), error);
    std::string text = error ? std::string(path.GetString()) : resolved.string();
    while (text.size() > 1 && PackNGoIsSeparator(text.back()))
        text.pop_back();
    return text;
}

// Returns whether the shell reported success. An abort is reported separately through pAborted,
// which may be null, so a caller that cares must look at both.
bool PackNGoDeleteTree(HWND hOwner, const CString& path, FILEOP_FLAGS nFlags, BOOL* pAborted)
{
    // SHFileOperation expects a list of paths closed by an extra null. The copied range leaves out
    // the string's own terminator, hence the two added here.
    std::vector<char> from(path.GetString(), path.GetString() + path.GetLength());
    from.push_back('\0');
    from.push_back('\0');
    SHFILEOPSTRUCTA operation{};
    operation.hwnd = hOwner;
    operation.wFunc = FO_DELETE;
    operation.pFrom = from.data();
    operation.fFlags = nFlags;
    const int nResult = ::SHFileOperationA(&operation);
    if (pAborted)
        *pAborted = operation.fAnyOperationsAborted;
    return nResult == 0;
}

/// Every storage's object of the table that is a linked file.
std::vector<std::pair<GUID, CFileHandle*>> PackNGoFileHandles(CStorageManager& manager)
{
    std::list<GUID> ids;
    manager.GetContainedObjects(ids);
    std::vector<std::pair<GUID, CFileHandle*>> handles;
    for (const GUID& id : ids)
        if (auto* pHandle = dynamic_cast<CFileHandle*>(manager.GetContainedObject(id)))
            handles.emplace_back(id, pHandle);
    return handles;
}

} // namespace

BEGIN_MESSAGE_MAP(CPackNGoDlg, CDialog)
ON_BN_CLICKED(IDC_PACK_FOLDER, OnFolderMode)
ON_BN_CLICKED(IDC_PACK_ZIP, OnZipMode)
ON_BN_CLICKED(IDC_PACK_SINGLE_FILE, OnSingleFileMode)
ON_BN_CLICKED(IDC_PACK_BROWSE, OnBrowse)
ON_BN_CLICKED(IDC_PACK_HELP, OnHelpButton)
END_MESSAGE_MAP()

CPackNGoDlg::CPackNGoDlg(CWnd* pParent)
    : CDialog(IDD_PACK_AND_GO, pParent)
    , m_helpButton(CNewIconButton::ICON_HELP, 16, 16, CNewIconButton::ICONPOS_LEFT)
    , m_browseButton(CNewIconButton::ICON_FOLDER, 16, 16, CNewIconButton::ICONPOS_CENTER)
{}

// Compares whole folders, not parents: the home folder itself is protected, but a folder below it
// is not. An empty path returns false, and AcceptOutput refuses that case earlier.
bool CPackNGoDlg::IsProtectedFolder(const CString& path)
{
    if (path.IsEmpty())
        return false;
    const std::string target = PackNGoComparable(path);
    if (target == "/")
        return true;
    const char* pszHome = std::getenv("HOME");
    if (pszHome && *pszHome && target == PackNGoComparable(pszHome))
        return true;
    const CString documents = PackNGoDocumentsFolder();
    return !documents.IsEmpty() && target == PackNGoComparable(documents);
}

// Makes the output text fit the mode. Folder mode strips a file extension; the file modes append
// the map's name to an existing folder and then force the extension. For zip, an existing "/out"
// with map "Plan" becomes "/out/Plan.zip", and "/out/Plan.ndp" also becomes "/out/Plan.zip".
CString CPackNGoDlg::AdjustOutputText(int nMode, CString text, const CString& mapName)
{
    if (nMode == kPackFolder) {
        if (!text.IsEmpty()) {
            text = PackNGoTrimSeparators(text);
            // "out.zip" from the zip mode names the folder "out".
            const int nDot = text.ReverseFind('.');
            // An existing folder such as "release.v2" keeps its full name. The separator test
            // stops a dot in a parent folder from being taken for an extension.
            if (!DirectoryExists(text) && nDot > 0 && nDot > PackNGoLastSeparator(text))
                text = text.Left(nDot);
            return text;
        }
        CString documents = PackNGoDocumentsFolder();
        CreateDirectoryPath(documents);
        return PackNGoWithSeparator(documents) + (mapName.IsEmpty() ? CString("Nodara") : mapName);
    }

    const CString extension = nMode == kPackZip ? ".zip" : ".ndp";
    if (text.IsEmpty()) {
        text = PackNGoDocumentsFolder();
        CreateDirectoryPath(text);
    }
    text = PackNGoTrimSeparators(text);
    if (DirectoryExists(text))
        text = PackNGoWithSeparator(text) + mapName + extension;
    const int nDot = text.ReverseFind('.');
    const CString current =
        nDot > PackNGoLastSeparator(text) && nDot >= 0 ? text.Mid(nDot) : CString();
    // Compares without regard to case, so "PLAN.ZIP" stays as typed. Text without an extension has
    // an empty one here, and the new extension is simply appended.
    if (current.CompareNoCase(extension) != 0)
        text = text.Left(text.GetLength() - current.GetLength()) + extension;
    return text;
}

// Uses the file name without its extension, or the title if the map has no path yet. Any '*' is
// removed from the title because Windows does not allow it in a file name. Without a document the
// result is empty.
CString CPackNGoDlg::MapBaseName() const
{
    if (!m_pDocument)
        return CString();
    const std::filesystem::path path(m_pDocument->GetPathName().GetString());
    CString name = path.stem().string().c_str();
    if (name.IsEmpty()) {
        // The qualified call takes the base class's title, whatever the document class defines
        // under that name.
        name = m_pDocument->CDocument::GetTitle();
        name.Remove('*');
    }
    return name;
}

BOOL CPackNGoDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_helpButton.SubclassDlgItem(IDC_PACK_HELP, this);
    m_browseButton.SubclassDlgItem(IDC_PACK_BROWSE, this);
    CWinApp& app = *AfxGetApp();
    int nMode = app.GetProfileInt("Options", "PackNGo_Radio", kPackFolder);
    // An unset or unknown stored mode falls back to folder mode.
    if (nMode != kPackZip && nMode != kPackSingleFile)
        nMode = kPackFolder;
    // Must precede SelectMode, which reads this text and adapts it to the mode.
    SetDlgItemText(IDC_PACK_OUTPUT, app.GetProfileString("Options", "PackNGo_LastDir", ""));
    if (CWnd* pEdit = GetDlgItem(IDC_PACK_OUTPUT))
        SetupForAutoComplete(pEdit->GetSafeHwnd(), 25);
    // Additional folders cannot go inside one map file.
    if (m_pDocument && !m_pDocument->GetAdditionalFolders().empty()) {
        if (CWnd* pSingle = GetDlgItem(kPackSingleFile))
            pSingle->EnableWindow(FALSE);
        // A remembered single-file mode cannot stay selected on a disabled button, so zip takes
        // its place.
        if (nMode == kPackSingleFile)
            nMode = kPackZip;
    }
    CheckRadioButton(kPackFolder, kPackSingleFile, nMode);
    SelectMode(nMode);
    return TRUE;
}

// Rewrites the current output text on each change of mode, so a typed path carries over:
// "/out/Plan.zip" turns into "/out/Plan" when folder mode is chosen and that folder does not
// exist.
void CPackNGoDlg::SelectMode(int nMode)
{
    m_nMode = nMode;
    if (CWnd* pFolderLabel = GetDlgItem(IDC_PACK_FOLDER_LABEL))
        pFolderLabel->ShowWindow(nMode == kPackFolder ? SW_SHOW : SW_HIDE);
    if (CWnd* pFileLabel = GetDlgItem(IDC_PACK_FILE_LABEL))
        pFileLabel->ShowWindow(nMode == kPackFolder ? SW_HIDE : SW_SHOW);
    CString text;
    GetDlgItemText(IDC_PACK_OUTPUT, text);
    SetDlgItemText(IDC_PACK_OUTPUT, AdjustOutputText(nMode, text, MapBaseName()));
}

void CPackNGoDlg::OnFolderMode()
{
    SelectMode(kPackFolder);
}

void CPackNGoDlg::OnZipMode()
{
    SelectMode(kPackZip);
}

void CPackNGoDlg::OnSingleFileMode()
{
    SelectMode(kPackSingleFile);
}

void CPackNGoDlg::OnBrowse()
{
    ::CoInitialize(nullptr);
    CString text;
    GetDlgItemText(IDC_PACK_OUTPUT, text);
    // Leaves room for the terminator in a buffer of MAX_PATH characters.
    text = text.Left(MAX_PATH - 1);
    CWnd* pMain = AfxGetMainWnd();
    if (m_nMode == kPackFolder) {
        const CString title = LoadDocumentString(IDS_DOC_SELECT_FOLDER);
        BROWSEINFOA browse{};
        browse.hwndOwner = pMain ? pMain->GetSafeHwnd() : GetSafeHwnd();
        browse.lpszTitle = title;
        browse.ulFlags = BIF_NEWDIALOGSTYLE | BIF_RETURNONLYFSDIRS;
        browse.lpfn = BrowseCallback;
        // Hands the current text to BrowseCallback. The string must stay alive and unchanged until
        // SHBrowseForFolder returns.
        browse.lParam = reinterpret_cast<LPARAM>(text.GetString());
        if (PIDLIST_ABSOLUTE pidl = ::SHBrowseForFolderA(&browse)) {
            char folder[MAX_PATH] = {};
            if (::SHGetPathFromIDListA(pidl, folder))
                SetDlgItemText(IDC_PACK_OUTPUT, folder);
            ::CoTaskMemFree(pidl);
        }
        return;
    }
    const bool bZip = m_nMode == kPackZip;
    const CString extension = bZip ? ".zip" : ".ndp";
    CFileDialog dialog(FALSE, extension, text, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       PackNGoString(bZip ? IDS_PACK_ZIP_FILTER : IDS_FILE_OPEN_FILTER), this);
    dialog.m_ofn.lpstrInitialDir = text;
    if (dialog.DoModal() != IDOK)
        return;
    CString chosen = dialog.GetPathName();
    CString lower = chosen;
    lower.MakeLower();
    if (lower.Find(extension) < 0)
        chosen += extension;
    SetDlgItemText(IDC_PACK_OUTPUT, chosen);
}

void CPackNGoDlg::OnHelpButton()
{
    if (CWinApp* pApp = AfxGetApp())
        pApp->WinHelp(25);
}

// Separates the delivery path from the folder that holds it. In folder mode both are the same; for
// a file, "/out/Plan.zip" gives the folder "/out". The map inside the package takes the document's
// name, whatever the output is called.
void CPackNGoDlg::PrepareDelivery(int nMode, const CString& outputPath)
{
    m_nMode = nMode;
    m_strMapFileName = MapBaseName() + ".ndp";
    m_strOutputPath = outputPath;
    m_strOutputFolder = outputPath;
    if (nMode != kPackFolder) {
        const int nSeparator = PackNGoLastSeparator(outputPath);
        if (nSeparator > 0)
            m_strOutputFolder = outputPath.Left(nSeparator);
    }
}

// Returns true when the job may start. It can create the output folder or empty an existing one,
// so it belongs directly before the job. The mode is remembered even if the path is then refused.
bool CPackNGoDlg::AcceptOutput()
{
    BeginWaitCursor();
    // Ends the wait cursor on whichever return is taken.
    struct PackNGoWaitEnd
    {
        CWnd* pWnd;
        ~PackNGoWaitEnd() { pWnd->EndWaitCursor(); }
    } waitEnd{this};
    CWinApp& app = *AfxGetApp();
    app.WriteProfileInt("Options", "PackNGo_Radio", m_nMode);
    CString output;
    GetDlgItemText(IDC_PACK_OUTPUT, output);
    PrepareDelivery(m_nMode, output);
    CString folder = m_strOutputFolder;
    if (folder.IsEmpty()) {
        AfxMessageBox(PackNGoString(IDS_PACK_SELECT_PATH));
        return false;
    }
    if (!DirectoryExists(folder)) {
        if (AfxMessageBox(PackNGoString(IDS_PACK_CREATE_FOLDER), MB_OKCANCEL) != IDOK)
            return false;
        folder = PackNGoWithSeparator(folder);
        // Creates one level only, so a path with a missing parent fails and is reported.
        if (!::CreateDirectoryA(folder, nullptr)) {
            AfxMessageBox(PackNGoString(IDS_PACK_CREATE_FOLDER_FAILED), MB_ICONEXCLAMATION);
            return false;
        }
    }
    // Stores the folder and not the file, so at the next opening SelectMode can add that map's own
    // name.
    app.WriteProfileString("Options", "PackNGo_LastDir", folder);
    m_strOutputFolder = folder;
    if (!m_pDocument)
        return true;

    CString message;
    if (m_nMode == kPackFolder) {
        // A missing or empty target needs no question. A folder just created above ends here too.
        if (!DirectoryExists(m_strOutputPath) || IsDirectoryEmpty(m_strOutputPath))
            return true;
        // Emptying these would take the person's own files with them.
        if (IsProtectedFolder(m_strOutputPath)) {
            message.Format(PackNGoString(IDS_PACK_ALREADY_EXISTS), m_strOutputPath.GetString());
            AfxMessageBox(message);
            return false;
        }
        message.Format(PackNGoString(IDS_PACK_DELETE_QUESTION), m_strOutputPath.GetString());
        // No is the default button, so pressing Enter by habit deletes nothing.
        if (AfxMessageBox(message, MB_YESNO | MB_DEFBUTTON2) != IDYES)
            return false;
        CWnd* pMain = AfxGetMainWnd();
        BOOL bAborted = FALSE;
        // The question has been asked, so the shell's own is suppressed. The folder itself goes
        // with its contents, and CopyLinkedFiles makes it again.
        if (!PackNGoDeleteTree(pMain ? pMain->GetSafeHwnd() : GetSafeHwnd(),
                               PackNGoTrimSeparators(m_strOutputPath), FOF_NOCONFIRMATION,
                               &bAborted)) {
            AfxMessageBox(PackNGoString(IDS_PACK_DELETE_FAILED), MB_ICONERROR);
            return false;
        }
        // Stopping the deletion halfway counts as a refusal, since the target may still hold old
        // files.
        return !bAborted;
    }
    // In the file modes an existing target is refused, not replaced.
    if (std::filesystem::exists(std::filesystem::path(m_strOutputPath.GetString()))) {
        message.Format(PackNGoString(IDS_PACK_ALREADY_EXISTS), m_strOutputPath.GetString());
        AfxMessageBox(message);
        return false;
    }
    return true;
}

void CPackNGoDlg::OnOK()
{
    if (!AcceptOutput())
        return;
    // Marks the dialog as finished, but DoModal does not return until this handler does, so the
    // object and its window remain usable for the job.
    CDialog::OnOK();
    // The window stays for the job's shell operations, out of the way of the progress.
    ShowWindow(SW_HIDE);
    if (m_pDocument)
        RunJob();
}

void CPackNGoDlg::RunJob()
{
    CProgressDialog progress(this, false);
    progress.DoModal();
    // Execute returns 1 for success, and anything lower takes the failure path.
    if (progress.GetResult() < 1) {
        CString message = PackNGoString(IDS_PACK_FAILED);
        // A cancel that unwound the job has cleared the mark again; the clean-up saw it.
        if (IsAborted() || m_bCancelled)
            m_nErrorCode = ERROR_CANCELLED;
        if (m_nErrorCode != 0) {
            char* pszText = nullptr;
            // The system allocates the text and stores its address in pszText, which is why the
            // pointer's own address is passed and LocalFree follows. Inserts are ignored because
            // no arguments are supplied for them.
            if (::FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM
                                     | FORMAT_MESSAGE_IGNORE_INSERTS,
                                 nullptr, m_nErrorCode, 0, reinterpret_cast<char*>(&pszText), 0,
                                 nullptr)
                    != 0
                && pszText) {
                message += "\n";
                message += pszText;
                ::LocalFree(pszText);
            }
            if (!m_strErrorDetail.IsEmpty())
                message += "\n" + m_strErrorDetail;
        }
        AfxMessageBox(message, MB_OK);
        return;
    }
    CWnd* pMain = AfxGetMainWnd();
    if (::MessageBoxA(pMain ? pMain->GetSafeHwnd() : nullptr, PackNGoString(IDS_OPEN_EXPORT_FOLDER),
                      PackNGoString(IDS_EXPORT_COMPLETE), MB_OKCANCEL)
        != IDOK)
        return;
    // With "/select," Explorer opens the parent folder and highlights the delivered item; the
    // other branch opens the output folder itself.
    const CString parameters = COSInfo().GetOSType() < 5
                                   ? m_strOutputFolder
                                   : "/select," + PackNGoTrimSeparators(m_strOutputPath);
    ::ShellExecuteA(pMain ? pMain->GetSafeHwnd() : nullptr, "open", "explorer.exe", parameters,
                    nullptr, SW_SHOWNORMAL);
}

// Sets the mark that lets RunJob report a cancel, and drops the paths and the name table. Another
// job needs PrepareDelivery to set the paths again.
void CPackNGoDlg::CleanUp()
{
    m_bCancelled = true;
    m_strOutputPath.Empty();
    m_strOutputFolder.Empty();
    m_strMapFileName.Empty();
    m_names.clear();
}

// Keeps a code that is already recorded, as it lies closer to the cause than the last system error
// does.
void CPackNGoDlg::SetErrorFromSystem()
{
    if (m_nErrorCode == 0)
        m_nErrorCode = ::GetLastError();
}

// Turns a save result into Execute's 1 or 0 and records the reason. Call it right after the save,
// because GetLastError may change with the next system call. Results not named here leave the code
// as it was.
int CPackNGoDlg::TakeSaveResult(int nSave)
{
    switch (nSave) {
    case CFileHandler::SAVED:
        return 1;
    case CFileHandler::DISK_FULL:
        m_nErrorCode = ERROR_HANDLE_DISK_FULL;
        break;
    case CFileHandler::SAVE_FAILED:
        m_nErrorCode = ::GetLastError();
        break;
    default:
        break;
    }
    return 0;
}

int CPackNGoDlg::Execute()
{
    if (!m_pDocument)
        return 0;
    // The names are appended without a separator, so the stored directory has to end with one.
    const CString temp = AfxGetApp()->GetProfileString("Options", "TempDirectory", "");
    const CString work = temp + "~PackAndGo";
    // Lies beside the work folder and not in it, so the archive cannot be packed into itself.
    const CString archive = temp + "~nd.zip";
    const HWND hOwner = GetSafeHwnd();
    // A job unwound by a cancel can leave its folder behind. Old files in it would otherwise end
    // up in the new archive, since Compress takes what it finds there.
    if (DirectoryExists(work))
        PackNGoDeleteTree(hOwner, work, FOF_NOCONFIRMATION | FOF_SILENT, nullptr);
    ::CreateDirectoryA(work, nullptr);
    const CString workFolder = PackNGoWithSeparator(work);
    const CString tempMap = workFolder + m_strMapFileName;
    m_nErrorCode = 0;
    m_strErrorDetail.Empty();
    m_bCancelled = false;

    // The job changes a copy read back from disk, never the open map.
    int nSaved = CFileHandler::SAVE_FAILED;
    {
        // The inner block destroys the saving manager before the file is read back. If no storage
        // can be made or the document fails to save, nSaved keeps its failure value.
        CBinStorageManager manager(m_pDocument);
        CStorage* pStorage = manager.CreateStorage(m_pDocument);
        if (pStorage && m_pDocument->Save(pStorage, true)) {
            CFileHandler handler;
            nSaved = handler.SaveFile(tempMap, &manager);
        }
    }
    if (nSaved != CFileHandler::SAVED) {
        TakeSaveResult(nSaved);
        return 0;
    }
    CMindMapCreator creator;
    CPOM table(&creator);
    CStorageManager* pLoaded = nullptr;
    CFileHandler loader;
    // The map's own record stays although no table outside a document can make it.
    (void)loader.LoadFile(tempMap, &table, pLoaded, false, false);
    // Takes ownership of the loaded manager. Being declared after the table and the creator, it is
    // destroyed before them. The test for null replaces the load result ignored above.
    std::unique_ptr<CStorageManager> pManager(pLoaded);
    if (!pManager)
        return 0;

    int nResult = 0;
    CFileHandler handler;
    switch (m_nMode) {
    case kPackFolder:
        // Works directly in the target. The links must be redirected before the map is saved, or
        // the delivered map would still point to the original files.
        if (CopyLinkedFiles(m_strOutputFolder, *pManager)) {
            SetProgressDescription(PackNGoString(IDS_PACK_SAVING));
            SetCurrentProgressTic(0);
            SetMaxProgressTic(1);
            nResult = TakeSaveResult(handler.SaveFile(
                PackNGoWithSeparator(m_strOutputPath) + m_strMapFileName, pManager.get()));
            Tic(1);
        }
        break;
    case kPackZip:
        // Saves the map under the same name as the temporary copy, so the redirected version
        // replaces it and the archive holds one map.
        if (CopyLinkedFiles(workFolder, *pManager)
            && TakeSaveResult(handler.SaveFile(workFolder + m_strMapFileName, pManager.get()))
                   == 1) {
            ::DeleteFileA(archive);
            // The archive is finished in the temporary directory before it is copied, so a failed
            // compression leaves no partial file at the target.
            nResult = Compress(archive, workFolder) ? 1 : 0;
            if (nResult == 1 && !IsAborted() && !::CopyFileA(archive, m_strOutputPath, FALSE)) {
                SetErrorFromSystem();
                nResult = 0;
            }
        }
        PackNGoDeleteTree(hOwner, work, FOF_NOCONFIRMATION | FOF_SILENT, nullptr);
        break;
    case kPackSingleFile:
        // The files pass through the work folder first, then move into the map's storage. That
        // folder is deleted after the save, when it is no longer needed.
        if (CopyLinkedFiles(workFolder, *pManager)) {
            IntegrateFiles(*pManager);
            SetProgressDescription(PackNGoString(IDS_PACK_SAVING));
            SetCurrentProgressTic(0);
            SetMaxProgressTic(1);
            nResult = TakeSaveResult(handler.SaveFile(m_strOutputPath, pManager.get()));
        }
        PackNGoDeleteTree(hOwner, work, FOF_NOCONFIRMATION | FOF_SILENT, nullptr);
        Tic(1);
        break;
    default:
        break;
    }
    if (nResult != 1)
        SetErrorFromSystem();
    return nResult;
}

// Copies additional folders first and single linked files second, then points the loaded copy's
// handles to the new places. The order matters, because files inside an additional folder arrive
// with that folder. Returns false at the first failure and leaves what was copied so far.
bool CPackNGoDlg::CopyLinkedFiles(CString target, CStorageManager& manager)
{
    target = PackNGoTrimSeparators(target);
    if (!DirectoryExists(target) && !::CreateDirectoryA(target, nullptr)) {
        m_nErrorCode = ::GetLastError();
        return false;
    }
    const std::vector<std::pair<GUID, CFileHandle*>> handles = PackNGoFileHandles(manager);
    CVaultList<CFolderHandle*>& folders = m_pDocument->GetAdditionalFolders();
    SetProgressDescription(PackNGoString(IDS_PACK_COLLECTING));
    SetCurrentProgressTic(0);
    // One step per folder and one per linked file.
    SetMaxProgressTic(static_cast<int>(folders.size() + handles.size()));

    for (CFolderHandle* pFolder : folders) {
        if (!pFolder)
            continue;
        const CString source = PackNGoTrimSeparators(pFolder->GetFolderPath());
        if (!DirectoryExists(source)) {
            // Recorded with the path, so the message can name the folder that is missing.
            m_nErrorCode = ERROR_PATH_NOT_FOUND;
            m_strErrorDetail = source;
            return false;
        }
        // As in PackNGoDeleteTree, both path lists need a double null at the end.
        std::vector<char> from(source.GetString(), source.GetString() + source.GetLength());
        from.insert(from.end(), 2, '\0');
        std::vector<char> to(target.GetString(), target.GetString() + target.GetLength());
        to.insert(to.end(), 2, '\0');
        SHFILEOPSTRUCTA operation{};
        operation.hwnd = GetSafeHwnd();
        operation.wFunc = FO_COPY;
        operation.pFrom = from.data();
        operation.pTo = to.data();
        operation.fFlags = FOF_SIMPLEPROGRESS;
        // A nonzero result may also stem from the user stopping the copy, which is then recorded
        // as a cancel and not as a shell error.
        if (const int nError = ::SHFileOperationA(&operation); nError != 0) {
            m_nErrorCode =
                operation.fAnyOperationsAborted ? ERROR_CANCELLED : static_cast<DWORD>(nError);
            return false;
        }
        if (operation.fAnyOperationsAborted) {
            ::SetLastError(ERROR_CANCELLED);
            return false;
        }
        Tic(1);
    }

    const CString folder = PackNGoWithSeparator(target);
    for (const auto& [id, pHandle] : handles) {
        const CString oldPath = pHandle->GetFilePath();
        CString newPath = m_pDocument->MapToDeliveryFolder(oldPath, folder);
        // A changed path is taken as covered by the folder copies above. An unchanged one means
        // the file has to be copied on its own.
        if (newPath == oldPath) {
            newPath = UniqueTargetPath(oldPath, folder);
            // Two handles to the same file receive the same target, so the second finds it present
            // and skips the copy. The last argument makes CopyFile fail rather than overwrite.
            if (newPath != oldPath && !FileExists(newPath)
                && !::CopyFileA(oldPath, newPath, TRUE)) {
                m_nErrorCode = ::GetLastError();
                m_strErrorDetail.Format("(%s)", oldPath.GetString());
                return false;
            }
        }
        pHandle->SetFilePath(newPath);
        pHandle->UpdateRelativeFilePath(folder);
        // Writes the new paths into the copy's storage, so that the SaveFile call that follows in
        // Execute includes them.
        if (CStorage* pStorage = manager.GetStorage(id))
            pHandle->Save(pStorage, false);
        Tic(1);
    }
    return true;
}

// Reserves a name in the target folder for a source file. "/a/plan.doc" gets "plan.doc",
// "/b/plan.doc" gets "_plan.doc" and "/c/plan.doc" gets "__plan.doc"; asking again for
// "/a/plan.doc" returns "plan.doc". A source without a file name comes back unchanged, which tells
// the caller to copy nothing.
CString CPackNGoDlg::UniqueTargetPath(const CString& source, const CString& folder)
{
    CString name = std::filesystem::path(source.GetString()).filename().string().c_str();
    if (name.IsEmpty())
        return source;
    for (;;) {
        const auto found = m_names.find(name.GetString());
        if (found == m_names.end()) {
            m_names.emplace(name.GetString(), source);
            return folder + name;
        }
        if (found->second == source)
            return folder + name;
        // The name grows with each round while the table stays the same, so a free name is reached
        // in the end.
        name = "_" + name;
    }
}

// Expects CopyLinkedFiles to have run, so that the handles already refer to the gathered files.
void CPackNGoDlg::IntegrateFiles(CStorageManager& manager)
{
    const std::vector<std::pair<GUID, CFileHandle*>> handles = PackNGoFileHandles(manager);
    SetMaxProgressTic(static_cast<int>(handles.size()));
    // The copy read back is dropped after its save: the bytes need not stay in the handles.
    for (const auto& [id, pHandle] : handles) {
        if (CStorage* pStorage = manager.GetStorage(id))
            pHandle->SaveWithFileInside(pStorage);
        Tic(1);
    }
    // The copy keeps the open document's object ID, so that ID finds the map's own storage, where
    // the flag is set.
    if (CStorage* pStorage = manager.GetStorage(m_pDocument->GetObjectId()))
        pStorage->Save("FilesIntegrated", true);
}

// Counts the files for the progress range, then adds them. Returns false if the archive cannot be
// created, an entry fails or the user cancels.
bool CPackNGoDlg::Compress(const CString& archive, CString source)
{
    if (!m_pDocument)
        return false;
    // A cancel ends the listing below instead of unwinding through it.
    UseAbortException(false);
    SetProgressDescription(PackNGoString(IDS_PACK_COMPRESSING));
    SetCurrentProgressTic(0);
    HZIP hZip = CreateZipZ(archive, nullptr);
    if (!hZip)
        return false;
    while (source.GetLength() > 1 && PackNGoIsSeparator(source[source.GetLength() - 1]))
        source.Truncate(source.GetLength() - 1);
    int nFiles = 0;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(source.GetString(), error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (it->is_directory()) {
            // Must skip the same folders as AddFolderToZip, or the progress would not reach its
            // end. Files whose names start with a dot are counted and packed.
            if (it->path().filename().string().starts_with("."))
                it.disable_recursion_pending();
        } else {
            ++nFiles;
        }
    }
    SetMaxProgressTic(nFiles);
    const bool bAdded = AddFolderToZip(hZip, source, "");
    // Closed on failure as well, so the handle is released and the temporary file can be deleted
    // by a later run.
    CloseZipZ(hZip);
    return bAdded && !IsAborted();
}

// Adds one folder level and calls itself for subfolders, building archive names from the prefix.
// For "docs/a.txt" below the source, the first level adds "docs" and the call with prefix "docs/"
// adds "docs/a.txt".
bool CPackNGoDlg::AddFolderToZip(void* hZip, const CString& folder, const CString& prefix)
{
    std::error_code error;
    // The listing is read in full first, so no directory stays open during the recursion.
    std::vector<std::filesystem::directory_entry> entries;
    for (const auto& entry : std::filesystem::directory_iterator(folder.GetString(), error))
        entries.push_back(entry);
    for (const auto& entry : entries) {
        // Checked before each entry, because with the abort exception switched off a cancel is
        // noticed nowhere else in this loop.
        if (IsAborted())
            return false;
        const std::string fileName = entry.path().filename().string();
        const CString name = prefix + fileName.c_str();
        if (!entry.is_directory()) {
            if (ZipAdd(static_cast<HZIP>(hZip), name, entry.path().c_str()) != ZR_OK)
                return false;
            Tic(1);
        } else if (!fileName.starts_with(".")) {
            // The folder gets an entry of its own, so an empty one is kept in the archive too.
            if (ZipAddFolder(static_cast<HZIP>(hZip), name) != ZR_OK
                || !AddFolderToZip(hZip, entry.path().c_str(), name + "/"))
                return false;
        }
    }
    return true;
}
