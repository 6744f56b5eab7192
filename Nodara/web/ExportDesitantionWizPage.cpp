/*
 * Asks for a destination folder, runs the HTML export into a subfolder of it and shows the
 * outcome. SetDocument and SetMode fill the controls from the document's export module. Apply
 * reads them back, converts a template into a page generator, lends it to that module for one run
 * behind a progress dialog and then takes it away again. After a successful export the temporary
 * folder is deleted and made anew, and Apply succeeds only if that works too.
 */
#include "ExportDesitantionWizPage.h"

#include "app/FileHelpers.h"
#include "app/ProgressDialog.h"
#include "document/MindMapBaseDoc.h"
#include "res/ShellRes.h"
#include "res/WebRes.h"
#include "res/WizardRes.h"
#include "web/DialogHtmlExportCompleteDlg.h"
#include "web/HtmlExport.h"
#include "web/HtmlPageGenerator.h"
#include "web/HtmlTemplateConversion.h"

#include <NdBase/Node.h>
#include <Vault/XMLStorageManager.h>
#include <winext/AutoComplete.h>

#include <shellapi.h>
#include <shlobj.h>

#include <vector>

namespace {

CString DestinationPageText(UINT nID)
{
    CString text;
    text.LoadString(nID);
    return text;
}

bool DestinationPageIsSeparator(char ch)
{
    return ch == '/' || ch == '\\';
}

// Gives null for a null document and for a module of another type, so callers have one check to
// make.
CHtmlExport* DestinationPageExport(CMindMapBaseDoc* pDocument)
{
    return pDocument ? dynamic_cast<CHtmlExport*>(pDocument->GetExportModule("CHtmlExport", true))
                     : nullptr;
}

} // namespace

BEGIN_MESSAGE_MAP(CExportDesitantionWizPage, CWizPageBase)
ON_BN_CLICKED(IDC_WEB_WIZ_BROWSE, OnBrowse)
END_MESSAGE_MAP()

CExportDesitantionWizPage::CExportDesitantionWizPage(CWnd* pParent)
    : CWizPageBase(IDD_WEB_WIZ_DESTINATION, pParent)
{}

BOOL CExportDesitantionWizPage::OnInitDialog()
{
    CWizPageBase::OnInitDialog();
    InitPageHeader(IDS_WEB_WIZ_DESTINATION);
    m_browseButton.SubclassDlgItem(IDC_WEB_WIZ_BROWSE, this);
    SetupForAutoComplete(GetDlgItem(IDC_WEB_WIZ_PATH)->GetSafeHwnd(), 25);
    return TRUE;
}

// Turns a stored export folder back into the folder the person chose: "C:/Web/NDHtmlExport/" is
// cut at index 6, keeping the separator, and gives "C:/Web/". A path without that subfolder loses
// what follows its last separator, so "D:/Sites/old" gives "D:/Sites/". With no separator at all
// the result is empty, and SetDocument falls back to the documents folder.
CString CExportDesitantionWizPage::ProposedFolder(CString stored)
{
    for (const char* pszExport : {"/NDHtmlExport", "\\NDHtmlExport"}) {
        const int nAt = stored.Find(pszExport);
        if (nAt >= 0) {
            stored = stored.Left(nAt + 1);
            break;
        }
    }
    while (!stored.IsEmpty() && !DestinationPageIsSeparator(stored[stored.GetLength() - 1]))
        stored.Delete(stored.GetLength() - 1);
    return stored;
}

// The document is remembered even while the window does not exist; a later call, such as the one
// from SetMode, then fills the controls.
void CExportDesitantionWizPage::SetDocument(CMindMapBaseDoc* pDocument)
{
    m_pDocument = pDocument;
    CHtmlExport* pExport = DestinationPageExport(pDocument);
    if (!pExport || !GetSafeHwnd())
        return;
    CString folder = ProposedFolder(pExport->GetExportFolder());
    if (folder.IsEmpty()) {
        char documents[MAX_PATH] = {};
        ::SHGetFolderPathA(nullptr, CSIDL_PERSONAL | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT,
                           documents);
        folder = CString(documents) + "/";
    }
    SetDlgItemText(IDC_WEB_WIZ_PATH, folder);
    CheckDlgButton(IDC_WEB_WIZ_OPTIMIZE,
                   pExport->m_bUseImageOptimizer ? BST_CHECKED : BST_UNCHECKED);
}

void CExportDesitantionWizPage::SetMode(int nMode)
{
    CWizPageBase::SetMode(nMode);
    // Fills the controls again from the export, which replaces a path typed since the last call.
    if (nMode >= MODE_MAP && nMode <= MODE_OUTLINE)
        SetDocument(m_pDocument);
}

void CExportDesitantionWizPage::OnBrowse()
{
    CString current;
    GetDlgItemText(IDC_WEB_WIZ_PATH, current);
    BROWSEINFOA info{};
    info.hwndOwner = GetSafeHwnd();
    info.lpszTitle = current;
    info.ulFlags = BIF_NEWDIALOGSTYLE | BIF_RETURNONLYFSDIRS;
    // The current path is only shown as the text above the tree; it does not preselect a folder.
    // Cancelling gives null and leaves the field as it was.
    LPITEMIDLIST pChosen = ::SHBrowseForFolderA(&info);
    if (!pChosen)
        return;
    char folder[MAX_PATH] = {};
    if (::SHGetPathFromIDListA(pChosen, folder))
        SetDlgItemText(IDC_WEB_WIZ_PATH, folder);
    ::CoTaskMemFree(pChosen);
}

// Leaves an empty temporary folder behind, or returns false. The folder name is joined straight
// onto TempDirectory, so that setting has to end with a separator.
bool CExportDesitantionWizPage::RenewTemporaryFolder()
{
    CWinApp* pApp = AfxGetApp();
    const CString temporary =
        (pApp ? pApp->GetProfileString("Options", "TempDirectory", "") : CString())
        + "~NodaraHtmlExport";
    if (DirectoryExists(temporary)) {
        // The shell reads pFrom as a list of names, each closed by a null, with one more null
        // closing the list. Without the second one it would read on past the path.
        std::vector<char> from(temporary.GetString(),
                               temporary.GetString() + temporary.GetLength());
        from.push_back('\0');
        from.push_back('\0');
        const CString title = DestinationPageText(IDS_WEB_WIZ_DELETING_TEMP);
        SHFILEOPSTRUCTA operation{};
        operation.hwnd = GetSafeHwnd();
        operation.wFunc = FO_DELETE;
        operation.pFrom = from.data();
        operation.fFlags = FOF_NOCONFIRMATION | FOF_SIMPLEPROGRESS;
        operation.lpszProgressTitle = title;
        if (::SHFileOperationA(&operation) != 0) {
            MessageBox(DestinationPageText(IDS_PACK_DELETE_FAILED), nullptr, MB_OK | MB_ICONERROR);
            return false;
        }
        // A deletion stopped halfway is flagged here, apart from the result code, and ends the
        // renewal without a message.
        if (operation.fAnyOperationsAborted)
            return false;
    }
    // Creation also fails when the folder already exists, which is good enough here, hence the
    // second test.
    if (!::CreateDirectoryA(temporary, nullptr) && !DirectoryExists(temporary)) {
        MessageBox(DestinationPageText(IDS_PACK_CREATE_FOLDER_FAILED), nullptr,
                   MB_OK | MB_ICONERROR);
        return false;
    }
    return true;
}

bool CExportDesitantionWizPage::Apply()
{
    if (m_nMode < MODE_MAP || m_nMode > MODE_OUTLINE)
        return false;
    CString path;
    GetDlgItemText(IDC_WEB_WIZ_PATH, path);
    path.Trim();
    if (path.IsEmpty())
        return false;
    if (!DestinationPageIsSeparator(path[path.GetLength() - 1]))
        path += "/";
    if (!DirectoryExists(path)) {
        if (MessageBox(DestinationPageText(IDS_WEB_WIZ_CREATE_FOLDER), nullptr, MB_YESNO) != IDYES)
            return false;
        if (!CreateDirectoryPath(path)) {
            MessageBox(DestinationPageText(IDS_WEB_WIZ_FOLDER_NOT_MADE));
            return false;
        }
    }
    // An entered "C:/Web" has become "C:/Web/" by now and gives "C:/Web/NDHtmlExport/", the form
    // ProposedFolder takes apart again.
    const CString exportFolder = path + "NDHtmlExport/";
    if (!DirectoryExists(exportFolder)) {
        ::CreateDirectoryA(exportFolder, nullptr);
    } else if (MessageBox(DestinationPageText(IDS_WEB_OVERWRITE_EXPORT), nullptr,
                          MB_YESNO | MB_ICONQUESTION)
               != IDYES) {
        return false;
    }
    CHtmlExport* pExport = DestinationPageExport(m_pDocument);
    if (!pExport || !m_pStorageManager)
        return false;
    CHtmlTemplateConversion conversion;
    CHtmlPageGenerator* pHtmlRoot = conversion.Convert(m_pStorageManager);
    if (!pHtmlRoot)
        return false;
    pExport->SetPageDefinitionGenerator(pHtmlRoot);
    pExport->SetPreview(false);
    pExport->SetExportFolder(exportFolder);
    const bool bOptimize = IsDlgButtonChecked(IDC_WEB_WIZ_OPTIMIZE) == BST_CHECKED;
    // The export is marked dirty only when the option really differs, so running it with the same
    // setting does not count as a change here.
    if (pExport->m_bUseImageOptimizer != bOptimize) {
        pExport->m_bUseImageOptimizer = bOptimize;
        pExport->SetDirty();
    }
    pExport->SetRootNode(m_pRootNode);
    pExport->SetProgressDescription(DestinationPageText(IDS_WEB_EXPORTING));
    CProgressDialog progress(pExport);
    progress.DoModal();
    const bool bExported = progress.GetResult() == 0;
    if (!bExported) {
        MessageBox(DestinationPageText(IDS_WEB_EXPORT_FAILED));
    } else {
        CDialogHtmlExportCompleteDlg complete(this);
        complete.SetTitle(DestinationPageText(IDS_WEB_HTML_EXPORT));
        complete.m_startPage = pExport->GetStartPagePath();
        complete.m_exportFolder = path + "NDHtmlExport";
        complete.DoModal();
    }
    // The page model came from this run's template; it goes with it, and the table gets its
    // own creator back.
    pExport->SetPageDefinitionGenerator(nullptr);
    // Deleted only after the export has been given null in its place, so that it is not left
    // holding a dead generator.
    pHtmlRoot->Delete();
    conversion.Restore();
    // A failed export skips the renewal, so the old temporary folder stays as it is.
    return bExported && RenewTemporaryFolder();
}
