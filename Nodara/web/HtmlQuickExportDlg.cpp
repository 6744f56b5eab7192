/*
 * Runs the quick web export from a dialog: the user picks a folder, one of two template sources
 * and a few options, and OK creates the folder and starts the export. The template is read afresh
 * whenever it is needed and released afterwards, so the option values live in the dialog's members
 * and are written into the new copy before exporting. That template is converted to the export's
 * own page classes, handed to the export module for the run and deleted after it. Switching the
 * template source discards options already confirmed.
 */
#include "web/HtmlQuickExportDlg.h"

#include "app/FileHelpers.h"
#include "app/NdFileHandle.h"
#include "app/ProgressDialog.h"
#include "document/MindMapBaseDoc.h"
#include "res/WebRes.h"
#include "web/DialogHtmlExportCompleteDlg.h"
#include "web/HtmlExport.h"
#include "web/HtmlPageGenerator.h"
#include "web/HtmlQuickOptionsDlg.h"
#include "web/HtmlTemplateConversion.h"

#include <Pagedefs/BarDef.h>
#include <Pagedefs/ContentAreaDef.h>
#include <Pagedefs/PageDef.h>
#include <Pagedefs/PageDefinitionClasses.h>
#include <Vault/FileHandler.h>
#include <Vault/POM.h>
#include <Vault/StorageManager.h>
#include <Vault/XMLStorageManager.h>
#include <winext/AutoComplete.h>

#include <shlobj.h>

#include <algorithm>
#include <cstdlib>

namespace {

bool QuickExportIsSeparator(char c)
{
    return c == '/' || c == '\\';
}

CString QuickExportText(UINT nID)
{
    CString text;
    text.LoadString(nID);
    return text;
}

} // namespace

BEGIN_MESSAGE_MAP(CHtmlQuickExportDlg, CDialog)
ON_EN_CHANGE(IDC_HTML_QUICK_FOLDER, OnFolderChange)
ON_BN_CLICKED(IDC_HTML_QUICK_BROWSE, OnBrowse)
ON_BN_CLICKED(IDC_HTML_QUICK_LAST_TEMPLATE, OnLastTemplate)
ON_BN_CLICKED(IDC_HTML_QUICK_PREDEFINED, OnPredefined)
ON_BN_CLICKED(IDC_HTML_QUICK_OPTIONS, OnOptions)
ON_BN_CLICKED(IDC_HTML_QUICK_HELP, OnHelpButton)
END_MESSAGE_MAP()

CHtmlQuickExportDlg::Template::~Template()
{
    // The storage goes before the table whose objects it lists, the table before its creator.
    pStorage.reset();
    pTable.reset();
    pFactory.reset();
}

CHtmlQuickExportDlg::CHtmlQuickExportDlg(CWnd* pParent, CMindMapBaseDoc* pDocument,
                                         CBaseNode* pRoot, CXMLStorageManager* pLastTemplate,
                                         CXMLStorageManager* pNewTemplate, int* pTemplateSaved)
    : CDialog(IDD_HTML_QUICK_EXPORT, pParent)
    , m_pRoot(pRoot)
    , m_helpButton(CNewIconButton::ICON_HELP, 16, 16, CNewIconButton::ICONPOS_LEFT)
    , m_browseButton(CNewIconButton::ICON_FOLDER, 16, 16, CNewIconButton::ICONPOS_CENTER)
    , m_pDocument(pDocument)
    , m_pLastTemplate(pLastTemplate)
    , m_pNewTemplate(pNewTemplate)
    , m_pTemplateSaved(pTemplateSaved)
{
    m_pExport = GetHtmlExport(pDocument, "CHtmlExport");
    if (m_pExport)
        m_pExport->SetRootNode(pRoot);
    // The caller's flag starts at 0 and becomes 1 only once Export has saved the template.
    if (m_pTemplateSaved)
        *m_pTemplateSaved = 0;
}

CHtmlQuickExportDlg::~CHtmlQuickExportDlg() = default;

CHtmlExport* CHtmlQuickExportDlg::GetHtmlExport(CMindMapBaseDoc* pDocument, const char* pszModule)
{
    // Null for no document, and also when the module found is not a CHtmlExport.
    return pDocument ? dynamic_cast<CHtmlExport*>(pDocument->GetExportModule(pszModule, true))
                     : nullptr;
}

CString CHtmlQuickExportDlg::ProposedFolder(CString stored)
{
    // Cuts off the subfolder that OnOK appends, so repeated exports do not nest:
    // "C:/Out/NDHtmlExport/" gives "C:/Out/".
    for (const char* pszExport : {"/NDHtmlExport", "\\NDHtmlExport"}) {
        const int nAt = stored.Find(pszExport);
        if (nAt >= 0) {
            stored = stored.Left(nAt + 1);
            break;
        }
    }
    // Whatever follows the last separator is dropped, so "C:/Out/site" becomes "C:/Out/". Text
    // without a separator ends up empty, and OnInitDialog then proposes the documents folder.
    while (!stored.IsEmpty() && !QuickExportIsSeparator(stored[stored.GetLength() - 1]))
        stored.Delete(stored.GetLength() - 1);
    return stored;
}

bool CHtmlQuickExportDlg::IsUsableFolder(const CString& folder)
{
    // Network paths are accepted by their prefix alone, without looking whether the folder exists;
    // other paths must exist.
    return folder.Left(2) == "\\\\" || folder.Left(2) == "//" || DirectoryExists(folder);
}

BOOL CHtmlQuickExportDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_helpButton.SubclassDlgItem(IDC_HTML_QUICK_HELP, this);
    m_browseButton.SubclassDlgItem(IDC_HTML_QUICK_BROWSE, this);
    CString folder = m_pExport ? ProposedFolder(m_pExport->GetExportFolder()) : CString();
    if (folder.IsEmpty()) {
        char documents[MAX_PATH] = {};
        ::SHGetSpecialFolderPathA(nullptr, documents, CSIDL_PERSONAL, TRUE);
        folder = CString(documents) + "/";
    }
    m_folder = folder;
    SetDlgItemText(IDC_HTML_QUICK_FOLDER, folder);
    SetupForAutoComplete(GetDlgItem(IDC_HTML_QUICK_FOLDER)->GetSafeHwnd(), 25);
    // Without a last template the predefined one is the only choice, and the other button is
    // disabled.
    m_bPredefined = m_pLastTemplate == nullptr;
    if (m_bPredefined)
        GetDlgItem(IDC_HTML_QUICK_LAST_TEMPLATE)->EnableWindow(FALSE);
    CheckDlgButton(m_bPredefined ? IDC_HTML_QUICK_PREDEFINED : IDC_HTML_QUICK_LAST_TEMPLATE,
                   BST_CHECKED);
    // Called directly so that the OK button matches the proposed folder from the start.
    OnFolderChange();
    return TRUE;
}

void CHtmlQuickExportDlg::OnFolderChange()
{
    GetDlgItemText(IDC_HTML_QUICK_FOLDER, m_folder);
    GetDlgItem(IDOK)->EnableWindow(IsUsableFolder(m_folder));
}

void CHtmlQuickExportDlg::OnBrowse()
{
    const CString title = QuickExportText(IDS_WEB_SELECT_FOLDER);
    BROWSEINFOA info{};
    info.hwndOwner = AfxGetMainWnd() ? AfxGetMainWnd()->GetSafeHwnd() : GetSafeHwnd();
    info.lpszTitle = title;
    info.ulFlags = BIF_NEWDIALOGSTYLE | BIF_RETURNONLYFSDIRS;
    // The callback selects the current folder as soon as the browse window is ready; the API
    // offers no field for a starting selection.
    info.lpfn = [](HWND hWnd, UINT message, LPARAM, LPARAM data) -> int {
        if (message == BFFM_INITIALIZED && data)
            ::SendMessageA(hWnd, BFFM_SETSELECTIONA, TRUE, data);
        return 0;
    };
    // This points into m_folder's own buffer, so m_folder must not change while the browse window
    // is open.
    info.lParam = reinterpret_cast<LPARAM>(m_folder.GetString());
    LPITEMIDLIST pChosen = SHBrowseForFolderA(&info);
    if (!pChosen)
        return;
    char folder[MAX_PATH] = {};
    if (SHGetPathFromIDListA(pChosen, folder))
        SetDlgItemText(IDC_HTML_QUICK_FOLDER, folder);
    // The item list returned by the shell belongs to the caller and has to be freed even when it
    // yields no path.
    CoTaskMemFree(pChosen);
}

void CHtmlQuickExportDlg::OnLastTemplate()
{
    // Options confirmed for the other template no longer apply. Clicking the choice that is
    // already active keeps them.
    if (m_bPredefined)
        m_bOptionsSet = false;
    m_bPredefined = false;
}

void CHtmlQuickExportDlg::OnPredefined()
{
    // The same rule as in OnLastTemplate: only a real change of source drops the confirmed
    // options.
    if (!m_bPredefined)
        m_bOptionsSet = false;
    m_bPredefined = true;
}

void CHtmlQuickExportDlg::ReadTemplate(Template& used)
{
    // A predefined template is loaded into objects that `used` owns and frees, while the last
    // template is only borrowed from the caller. On failure pRoot is left null, which is what
    // callers test.
    if (m_bPredefined) {
        const CString path =
            AfxGetApp() ? AfxGetApp()->GetProfileString("options", "DefTemplateGeneratorFile", "")
                        : CString();
        used.pFactory = std::make_unique<CFactory>();
        RegisterPageDefinitionClasses<CNdFileHandle>(*used.pFactory);
        used.pTable = std::make_unique<CPOM>(used.pFactory.get());
        CStorageManager* pManager = nullptr;
        CFileHandler handler;
        const int nLoaded = handler.LoadFile(path, used.pTable.get(), pManager, false, false);
        // Ownership is taken before the result is checked, so a manager handed out by a failed
        // load is freed too.
        used.pStorage.reset(pManager);
        if (nLoaded == -1 || !used.pStorage) {
            MessageBox("TDF file could not be opened", "", MB_OK);
            return;
        }
        used.pSource = used.pStorage.get();
    } else {
        used.pSource = m_pLastTemplate;
    }
    used.pRoot = CHtmlTemplateConversion::FindGenerator(used.pSource);
    if (!used.pRoot)
        return;
    // A template without a page has nothing to export; it is refused like an unreadable file.
    if (!used.pRoot->GetPage()) {
        used.pRoot = nullptr;
        MessageBox("TDF file could not be opened", "", MB_OK);
        return;
    }
    if (m_bPredefined) {
        const CString path =
            AfxGetApp()->GetProfileString("options", "DefTemplateGeneratorFile", "");
        // ReverseFind gives -1 for a separator that does not occur, so the larger value is the
        // last separator of either kind. For "C:\T\page.tdf" the image root becomes "C:\T\".
        const int nSeparator = std::max(path.ReverseFind('/'), path.ReverseFind('\\'));
        if (nSeparator >= 0)
            used.pRoot->SetImageRootFolder(path.Left(nSeparator + 1));
    }
}

void CHtmlQuickExportDlg::OnOptions()
{
    if (!m_pExport)
        return;
    // The template lives only until this method returns, so what the dialog needs later is copied
    // into members.
    Template used;
    // Until options are confirmed, each opening starts from the template's values; afterwards the
    // confirmed ones are shown again and the template is not read.
    if (!m_bOptionsSet) {
        ReadTemplate(used);
        if (!used.pRoot)
            return;
        CBarDef* pTop = used.pRoot->GetTopBar();
        CBarDef* pLeft = used.pRoot->GetLeftBar();
        // A link counts as possible when at least one of the two bars can hold it.
        m_bHomeLinkPossible =
            (pTop && pTop->GetBarCanHaveHomeLink()) || (pLeft && pLeft->GetBarCanHaveHomeLink());
        m_bSiteMapLinkPossible = (pTop && pTop->GetBarCanHaveSiteMapLink())
                                 || (pLeft && pLeft->GetBarCanHaveSiteMapLink());
        CPageDef* pPage = used.pRoot->GetPage();
        m_bShowHome = pPage->GetShowHomeButton() != 0;
        m_bShowSiteMap = pPage->GetShowSiteMapButton() != 0;
        CContentAreaDef* pArea = used.pRoot->GetContentArea();
        m_bShowLocator = pArea && pArea->GetShowWhereAmILocator();
        // The template stores "on buttons" and the export "on text", hence the negations. Only the
        // last template passes its placement on; with the predefined one the export keeps its own
        // settings.
        if (!m_bPredefined && pArea) {
            m_pExport->SetPlaceBranchOnText(!pArea->GetPlaceBranchConnectionsOnButtons());
            m_pExport->SetPlaceSoundOnText(!pArea->GetPlaceSoundOnButtons());
            m_pExport->SetPlaceTextDocOnText(!pArea->GetPlaceTextDocumentsOnButtons());
        }
    }
    CHtmlQuickOptionsDlg options(this, m_pExport);
    options.m_bHomeLinkPossible = m_bHomeLinkPossible;
    options.m_bShowHome = m_bShowHome;
    options.m_bSiteMapLinkPossible = m_bSiteMapLinkPossible;
    options.m_bShowSiteMap = m_bShowSiteMap;
    options.m_bShowLocator = m_bShowLocator;
    options.m_bIncludeLogo = m_pExport->m_bIncludeTVLogo;
    if (options.DoModal() != IDOK)
        return;
    // Set on OK only, so after a cancel the next opening reads the template again.
    m_bOptionsSet = true;
    m_bShowHome = options.m_bShowHome;
    m_bShowSiteMap = options.m_bShowSiteMap;
    m_bShowLocator = options.m_bShowLocator;
    m_pExport->SetIncludeTVLogo(options.m_bIncludeLogo);
}

void CHtmlQuickExportDlg::OnOK()
{
    GetDlgItemText(IDC_HTML_QUICK_FOLDER, m_folder);
    if (m_folder.IsEmpty())
        return;
    // The export goes into a fixed subfolder of the chosen one: "D:/Out" leads to
    // "D:/Out/NDHtmlExport".
    CString target = m_folder;
    if (!QuickExportIsSeparator(target[target.GetLength() - 1]))
        target += "/";
    target += "NDHtmlExport";
    if (DirectoryExists(target + "/")) {
        // Answering no leaves the dialog open with nothing changed on disk, so another folder can
        // be picked.
        if (MessageBox(QuickExportText(IDS_WEB_OVERWRITE_EXPORT), nullptr,
                       MB_YESNO | MB_ICONQUESTION)
            == IDNO)
            return;
    } else if (!::CreateDirectoryA(target, nullptr)) {
        CString message;
        message.Format(QuickExportText(IDS_WEB_FOLDER_CREATE_FAILED), target.GetString());
        AfxMessageBox(message);
        return;
    }
    m_folder = target + "/";
    // This ends the dialog but does not destroy the object: Export still runs inside this call,
    // before DoModal returns, and can use the members.
    CDialog::OnOK();
    Export();
}

void CHtmlQuickExportDlg::Export()
{
    m_pExport = GetHtmlExport(m_pDocument, "CHtmlExport");
    if (!m_pExport)
        return;
    m_pExport->SetExportFolder(m_folder);
    // A fresh copy is read here, as the one OnOptions used is gone. It has to outlive the
    // conversion below, which reads from its source.
    Template used;
    ReadTemplate(used);
    CPageDefinitionGenerator* pRoot = used.pRoot;
    if (!pRoot)
        return;
    if (CPageDef* pPage = pRoot->GetPage()) {
        // Without confirmed options the template's own locator, logo and button settings stand.
        if (m_bOptionsSet) {
            if (CContentAreaDef* pArea = pRoot->GetContentArea())
                pArea->SetShowWhereAmILocator(m_bShowLocator);
            pRoot->SetIncludeTVLogo(m_pExport->m_bIncludeTVLogo);
            pPage->SetShowHomeButton(m_bShowHome);
            pPage->SetShowSiteMapButton(m_bShowSiteMap);
        }
        // The placement settings come from the export in every case, even when the options dialog
        // was never opened. They are negated back into the template's "on buttons" form.
        if (CContentAreaDef* pArea = pRoot->GetContentArea()) {
            pArea->SetPlaceBranchConnectionsOnButtons(!m_pExport->m_bPlaceBranchOnText);
            pArea->SetPlaceSoundOnButtons(!m_pExport->m_bPlaceSoundOnText);
            pArea->SetPlaceTextDocumentsOnButtons(!m_pExport->m_bPlaceTextDocOnText);
        }
    }
    // Only the last template is saved, after the settings above were written into it, so the saved
    // copy includes them. The flag is set only if both the storage and the save succeed.
    if (!m_bPredefined && m_pNewTemplate) {
        auto* pObject = dynamic_cast<CPersistentObject*>(pRoot);
        CStorage* pStorage = pObject ? m_pNewTemplate->CreateStorage(pObject) : nullptr;
        if (pStorage && pObject->Save(pStorage, true) && m_pTemplateSaved)
            *m_pTemplateSaved = 1;
    }

    CHtmlTemplateConversion conversion;
    // The conversion yields a page tree of the export's classes, which this method has to delete
    // once the run is over.
    CHtmlPageGenerator* pHtmlRoot = conversion.Convert(used.pSource);
    if (!pHtmlRoot)
        return;
    m_pExport->SetPageDefinitionGenerator(pHtmlRoot);
    m_pExport->SetPreview(false);
    m_pExport->SetExportFolder(m_folder);
    m_pExport->SetRootNode(m_pRoot);
    m_pExport->SetProgressDescription(QuickExportText(IDS_WEB_EXPORTING));
    CProgressDialog progress(m_pExport);
    // The progress dialog was given the export module and returns when the run has ended; a result
    // other than 0 is reported as a failure.
    progress.DoModal();
    if (progress.GetResult() != 0) {
        AfxMessageBox(QuickExportText(IDS_WEB_EXPORT_FAILED));
    } else {
        CDialogHtmlExportCompleteDlg complete(GetParent());
        complete.SetTitle(QuickExportText(IDS_WEB_HTML_EXPORT));
        complete.m_startPage = m_pExport->GetStartPagePath();
        complete.m_exportFolder = m_pExport->GetExportFolder();
        complete.DoModal();
    }
    // The page model came from this run's template; it goes with it.
    m_pExport->SetPageDefinitionGenerator(nullptr);
    // Deleted only after the export has been given null, so the module, which the document can
    // hand out again, keeps no pointer to a deleted tree.
    pHtmlRoot->Delete();
}

void CHtmlQuickExportDlg::OnHelpButton()
{
    AfxGetApp()->WinHelp(IDH_HTML_QUICK_EXPORT);
}
