/*
 * Runs a short export dialog in which the user picks a file, a design and a page size.
 * OnInitDialog finds the document's export module and fills the controls from it. Choosing a
 * design loads template settings into that module at once, while path, page size and export root
 * are stored only by ApplyChoices. OnOK applies the choices, probes the file, has the template
 * pages and source document chosen, ends the dialog, and then runs the export under a progress
 * dialog and reports its result.
 */
#include "presentation/Px8QuickExportDlg.h"

#include "app/FileHelpers.h"
#include "app/ProgressDialog.h"
#include "document/MindMapDoc.h"
#include "presentation/Px8Export.h"
#include "presentation/Px8QuickOptionsDlg.h"
#include "res/PresentationRes.h"

#include <Tools/FileNames.h>
#include <Tools/FileString.h>
#include <Tools/Registry.h>
#include <Vault/XMLStorageManager.h>
#include <winext/AutoComplete.h>

#include <afxdlgs.h>
#include <fileapi.h>
#include <shellapi.h>
#include <shellexec.h>
#include <shlobj.h>
#include <windows.h>

#include <algorithm>

namespace {

CString Px8QuickText(UINT nID)
{
    CString text;
    text.LoadString(nID);
    return text;
}

// Gives -1 when the path has neither separator, so adding 1 yields an empty folder and the whole
// text as the name.
int Px8QuickLastSeparator(const CString& path)
{
    return std::max(path.ReverseFind('\\'), path.ReverseFind('/'));
}

} // namespace

BEGIN_MESSAGE_MAP(CPx8QuickExportDlg, CDialog)
ON_EN_CHANGE(IDC_PX8_QUICK_PATH, OnPathChange)
ON_BN_CLICKED(IDC_PX8_QUICK_BROWSE, OnBrowse)
ON_BN_CLICKED(IDC_PX8_DESIGN_LAST, OnDesign)
ON_BN_CLICKED(IDC_PX8_DESIGN_PREDEFINED, OnDesign)
ON_BN_CLICKED(IDC_PX8_DESIGN_BLANK, OnDesign)
ON_BN_CLICKED(IDC_PX8_QUICK_OPTIONS, OnOptions)
ON_BN_CLICKED(IDC_PX8_QUICK_HELP, OnHelpButton)
END_MESSAGE_MAP()

CPx8QuickExportDlg::CPx8QuickExportDlg(CWnd* pParent, CMindMapDoc* pDocument,
                                       CBaseNode* pExportRoot)
    : CDialog(IDD_PX8_QUICK_EXPORT, pParent)
    , m_helpButton(CNewIconButton::ICON_HELP, 16, 16, CNewIconButton::ICONPOS_LEFT)
    , m_browseButton(CNewIconButton::ICON_FOLDER, 16, 16, CNewIconButton::ICONPOS_LEFT)
    , m_pDocument(pDocument)
    , m_pExportRoot(pExportRoot)
{}

// Tries the document's own folder first, then the user's personal folder, then the TempDirectory
// setting with its built-in default. An unsaved document has no path, so it falls through to the
// second choice.
CString CPx8QuickExportDlg::ProposePath(CMindMapDoc* pDocument)
{
    CString folder;
    if (pDocument) {
        const CString& path = pDocument->GetPathName();
        folder = path.Left(Px8QuickLastSeparator(path) + 1);
    }
    if (folder.IsEmpty()) {
        char documents[MAX_PATH] = {};
        if (SUCCEEDED(::SHGetFolderPathA(nullptr, CSIDL_PERSONAL | CSIDL_FLAG_CREATE, nullptr,
                                         SHGFP_TYPE_CURRENT, documents)))
            folder = CString(documents) + "/";
        else if (CWinApp* pApp = AfxGetApp())
            folder = pApp->GetProfileString("options", "TempDirectory", "c:/windows/temp/");
        else
            folder = "c:/windows/temp/";
    }
    char longForm[MAX_PATH] = {};
    // A result of 0 means failure, and one at or above the buffer size means the long form did not
    // fit; either way the folder keeps the form it had.
    const DWORD nLength = ::GetLongPathNameA(folder, longForm, MAX_PATH);
    if (nLength > 0 && nLength < MAX_PATH)
        folder = longForm;
    // The qualified call takes the title from CDocument itself, whatever CMindMapDoc declares
    // under that name.
    CString name = pDocument ? pDocument->CDocument::GetTitle() : CString();
    MakeFileNameValid(name);
    name.Replace(".ndp", "");
    name.Replace(".ndt", "");
    return folder + name + ".px8";
}

// For example, "c:/out/talk.v2.ppt" gives the folder "c:/out/" and the name "talk.v2.px8", since
// only the last extension is dropped. Text that ends in a separator gives that folder with the
// default name.
void CPx8QuickExportDlg::SplitForBrowse(const CString& text, CString& folder, CString& fileName)
{
    folder.Empty();
    fileName = "px8Export.px8";
    if (text.IsEmpty())
        return;
    const int nSeparator = Px8QuickLastSeparator(text);
    folder = text.Left(nSeparator + 1);
    CString title = text.Mid(nSeparator + 1);
    // The typed extension goes: the presentation has its own.
    const int nDot = title.ReverseFind('.');
    if (nDot >= 0)
        title = title.Left(nDot);
    if (!title.IsEmpty())
        fileName = title + ".px8";
}

// Case is ignored in the search but kept in the result: "Talk.PX8" comes back unchanged and "Talk"
// becomes "Talk.px8".
CString CPx8QuickExportDlg::WithPx8Extension(const CString& path)
{
    CString lower = path;
    lower.MakeLower();
    return lower.Find(".px8") >= 0 ? path : path + ".px8";
}

bool CPx8QuickExportDlg::CanOpenExclusively(const CString& path)
{
    if (!::PathFileExistsA(path))
        return true;
    // Share mode 0 makes the open fail while another program holds the file, and write access
    // makes it fail for a read-only one; OPEN_EXISTING leaves the content alone. The handle has to
    // be closed again, or it would shut out the export's own writing.
    HANDLE hFile = ::CreateFileA(path, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return false;
    ::CloseHandle(hFile);
    return true;
}

bool CPx8QuickExportDlg::IsFileVersionAtLeast(const CString& path, DWORD /*dwLeast*/,
                                              DWORD /*dwMost*/)
{
    // Programs here carry no version resource: one that is found counts as recent enough.
    return !path.IsEmpty() && ::PathFileExistsA(path);
}

// Looks for the program associated with the file. With no result at all the folder is opened in
// Explorer instead; a result that names no existing file is replaced by a lookup on the extension,
// and if that finds none either, the update message is shown.
void CPx8QuickExportDlg::OpenPresentation(CWnd* pOwner, const CString& savePath)
{
    CWnd* pMain = AfxGetMainWnd();
    HWND hMain = pMain ? pMain->GetSafeHwnd() : nullptr;
    const CString folder = savePath.Left(Px8QuickLastSeparator(savePath) + 1);
    char found[MAX_PATH] = {};
    ::FindExecutableA(savePath, folder, found);
    CString program = found;
    if (program.IsEmpty()) {
        ::ShellExecuteA(hMain, "open", "explorer.exe", folder, nullptr, SW_SHOWNORMAL);
        return;
    }
    if (!::PathFileExistsA(program))
        program = LookupExeFromExtention(".px8");
    if (IsFileVersionAtLeast(program, 125, 0x00080000)) {
        ::ShellExecuteA(hMain, "open", program, "\"" + savePath + "\"", nullptr, SW_SHOWNORMAL);
        return;
    }
    if (pOwner)
        pOwner->MessageBox(Px8QuickText(IDS_PX8_UPDATE_NEEDED), nullptr, MB_OK);
    else
        AfxMessageBox(Px8QuickText(IDS_PX8_UPDATE_NEEDED), MB_OK);
}

void CPx8QuickExportDlg::ReportResult(CWnd* pOwner, int nResult, const CString& savePath)
{
    // Returns the button pressed, which the success branch needs for its question; a null owner
    // goes through AfxMessageBox.
    const auto ask = [pOwner](UINT nID, UINT nType) {
        return pOwner ? pOwner->MessageBox(Px8QuickText(nID), nullptr, nType)
                      : AfxMessageBox(Px8QuickText(nID), nType);
    };
    // -2 has a message of its own, other nonzero results count as failure, and 0 is success.
    if (nResult == -2) {
        ask(IDS_PX8_DOCUMENT_MISMATCH, MB_OK);
    } else if (nResult != 0) {
        ask(IDS_PX8_FAILED, MB_ICONEXCLAMATION);
    } else if (ask(IDS_PX8_COMPLETE, MB_ICONQUESTION | MB_YESNO) == IDYES) {
        OpenPresentation(pOwner, savePath);
    }
}

BOOL CPx8QuickExportDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_helpButton.SubclassDlgItem(IDC_PX8_QUICK_HELP, this);
    m_browseButton.SubclassDlgItem(IDC_PX8_QUICK_BROWSE, this);
    // When no module is found the controls stay unfilled, OnDesign does nothing and ApplyChoices
    // returns false, so OK never reaches an export.
    m_pExport = CPx8Export::FindExportModule(m_pDocument);
    if (m_pExport) {
        CString path = m_pExport->GetSavePath();
        if (path.IsEmpty())
            path = ProposePath(dynamic_cast<CMindMapDoc*>(m_pExport->GetOwner()) ? m_pDocument
                                                                                 : nullptr);
        SetDlgItemText(IDC_PX8_QUICK_PATH, path);
        SetupForAutoComplete(GetDlgItem(IDC_PX8_QUICK_PATH)->GetSafeHwnd(), 25);
        CheckSizeForWidth(m_pExport->m_pageSize.cx, false);
        int nDesign = AfxGetApp() ? AfxGetApp()->GetProfileInt("Options", "Px8QuickExportDesign",
                                                               IDC_PX8_DESIGN_PREDEFINED)
                                  : IDC_PX8_DESIGN_PREDEFINED;
        // The last design needs stored template data; without it the button is disabled and a
        // remembered choice of it falls back to the predefined design.
        if (!m_pExport->HasTemplateData()) {
            GetDlgItem(IDC_PX8_DESIGN_LAST)->EnableWindow(FALSE);
            if (nDesign == IDC_PX8_DESIGN_LAST)
                nDesign = IDC_PX8_DESIGN_PREDEFINED;
        }
        // The number comes from the profile, so it is checked against the design buttons' range
        // before it is used as a control id.
        if (nDesign >= IDC_PX8_DESIGN_LAST && nDesign <= IDC_PX8_DESIGN_BLANK)
            CheckDlgButton(nDesign, BST_CHECKED);
        // Checking a button from code sends no click message, so the design has to be loaded by a
        // direct call.
        OnDesign();
    }
    // Sets the OK button even when no path was filled in above and so no change message arrived.
    OnPathChange();
    return TRUE;
}

// For a width with no button, such as 1280, bOtherIsLargest chooses between checking the 1024
// button and checking none.
void CPx8QuickExportDlg::CheckSizeForWidth(int nWidth, bool bOtherIsLargest)
{
    int nChecked = 0;
    if (nWidth == 640)
        nChecked = IDC_PX8_SIZE_640;
    else if (nWidth == 800)
        nChecked = IDC_PX8_SIZE_800;
    else if (nWidth == 1024 || bOtherIsLargest)
        nChecked = IDC_PX8_SIZE_1024;
    // The ids are walked as a range, so the size buttons must keep consecutive ids; the design
    // buttons are walked the same way.
    for (int nID = IDC_PX8_SIZE_640; nID <= IDC_PX8_SIZE_1024; ++nID)
        CheckDlgButton(nID, nID == nChecked ? BST_CHECKED : BST_UNCHECKED);
}

// Gives 0 when nothing is checked, which OnDesign then handles like the blank design.
int CPx8QuickExportDlg::CheckedDesign() const
{
    for (int nID = IDC_PX8_DESIGN_LAST; nID <= IDC_PX8_DESIGN_BLANK; ++nID)
        if (IsDlgButtonChecked(nID) == BST_CHECKED)
            return nID;
    return 0;
}

// Acts on the module at once, without waiting for OK. The last design brings its own page size, so
// the size buttons are set from it and locked; with the other designs the user may choose.
void CPx8QuickExportDlg::OnDesign()
{
    if (!m_pExport)
        return;
    const int nDesign = CheckedDesign();
    const bool bLast = nDesign == IDC_PX8_DESIGN_LAST;
    if (bLast) {
        m_pExport->LoadTemplateSettings(m_pExport->GetTemplateStorage());
        CheckSizeForWidth(m_pExport->m_pageSize.cx, true);
    } else if (nDesign == IDC_PX8_DESIGN_PREDEFINED) {
        m_pExport->LoadTemplateFile(
            AfxGetApp() ? AfxGetApp()->GetProfileString("options", "DefTemplateGeneratorFile", "")
                        : CString());
    } else {
        m_pExport->LoadTemplateSettings(nullptr);
    }
    for (int nID = IDC_PX8_SIZE_640; nID <= IDC_PX8_SIZE_1024; ++nID)
        GetDlgItem(nID)->EnableWindow(!bLast);
}

void CPx8QuickExportDlg::OnPathChange()
{
    CString text;
    GetDlgItemText(IDC_PX8_QUICK_PATH, text);
    // OK is available only while the folder part of the text exists; ApplyChoices tests the folder
    // again before anything is stored.
    GetDlgItem(IDOK)->EnableWindow(DirectoryExists(CFileString::GetFilePath(text)));
}

void CPx8QuickExportDlg::OnBrowse()
{
    CString text;
    GetDlgItemText(IDC_PX8_QUICK_PATH, text);
    CString folder;
    CString fileName;
    SplitForBrowse(text, folder, fileName);
    CFileDialog dialog(FALSE, "px8", fileName, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       Px8QuickText(IDS_PX8_FILTER), nullptr);
    // The structure holds only a pointer, so the folder string must live until DoModal returns.
    dialog.m_ofn.lpstrInitialDir = folder;
    if (dialog.DoModal() != IDOK)
        return;
    // The new text sends a change message, so OnPathChange updates the OK button as well.
    SetDlgItemText(IDC_PX8_QUICK_PATH, WithPx8Extension(dialog.GetPathName()));
}

bool CPx8QuickExportDlg::ApplyChoices()
{
    CString text;
    GetDlgItemText(IDC_PX8_QUICK_PATH, text);
    // The separator is left out here: "c:/out/talk.px8" tests "c:/out".
    const CString folder = text.Left(std::max(Px8QuickLastSeparator(text), 0));
    if (text.IsEmpty() || !DirectoryExists(folder)) {
        MessageBox(Px8QuickText(IDS_PX8_INVALID_FOLDER), nullptr, MB_OK);
        return false;
    }
    if (!m_pExport)
        return false;
    // Kept as typed, not lower-cased: on a case-sensitive file system that would name another
    // file than the one the user sees.
    const CString path = WithPx8Extension(text);
    SetDlgItemText(IDC_PX8_QUICK_PATH, path);
    m_pExport->SetSavePath(path);
    const int nDesign = CheckedDesign();
    if (AfxGetApp())
        AfxGetApp()->WriteProfileInt("Options", "Px8QuickExportDesign", nDesign);
    // For the last design the buttons may show 1024 for some other width, so writing them back
    // could replace the module's real page size.
    if (nDesign != IDC_PX8_DESIGN_LAST) {
        if (IsDlgButtonChecked(IDC_PX8_SIZE_640) == BST_CHECKED)
            m_pExport->SetPageSize(640, 480);
        else if (IsDlgButtonChecked(IDC_PX8_SIZE_800) == BST_CHECKED)
            m_pExport->SetPageSize(800, 600);
        else if (IsDlgButtonChecked(IDC_PX8_SIZE_1024) == BST_CHECKED)
            m_pExport->SetPageSize(1024, 768);
    }
    m_pExport->SetExportRoot(m_pExportRoot);
    return true;
}

void CPx8QuickExportDlg::OnOK()
{
    if (!ApplyChoices())
        return;
    const CString path = m_pExport->GetSavePath();
    // Probes the stored path, not the typed text, because ApplyChoices may have added the
    // extension. A file in use leaves the dialog open for another name.
    if (!CanOpenExclusively(path)) {
        CString message;
        message.Format(Px8QuickText(IDS_PX8_FILE_IN_USE), path.GetString());
        MessageBox(message, nullptr, MB_OK);
        return;
    }
    // The source document is asked for only once the template pages are confirmed. Backing out of
    // either ends the dialog as cancelled, but what ApplyChoices stored stays in the module.
    if (m_pExport->SelectTemplatePages(this) != IDOK || !m_pExport->ChooseSourceDocument(this)) {
        EndDialog(IDCANCEL);
        return;
    }
    CDialog::OnOK();
    m_pExport->SetProgressDescription("");
    CProgressDialog progress(m_pExport);
    progress.DoModal();
    // The dialog has already been ended, so the report is given no owner window.
    ReportResult(nullptr, progress.GetResult(), m_pExport->GetSavePath());
}

void CPx8QuickExportDlg::OnOptions()
{
    CPx8QuickOptionsDlg options(this, m_pExport);
    options.DoModal();
}

void CPx8QuickExportDlg::OnHelpButton()
{
    AfxGetApp()->WinHelp(IDH_PX8_EXPORT);
}
