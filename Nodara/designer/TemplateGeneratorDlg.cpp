/*
 * Runs the export wizard: pick a map, a page width, a template and its preview, then any pages the
 * caller adds. RunTemplateGenerator checks the previous template, hands over the result storage
 * and the caller's pages, and only then shows the dialog. Own pages are numbered 1 to 4 and caller
 * pages from 5; m_nPageIndex holds the current one, and OnNext and OnBack must move it together
 * with the visible window. Page 2 belongs to presentation mode, and page 1 is skipped when the
 * document has a single map.
 */
#include "TemplateGeneratorDlg.h"

#include "app/NdFileHandle.h"
#include "designer/internal/TemplateCatalog.h"
#include "res/WizardRes.h"
#include "res/resource.h"
#include "web/HtmlTemplateConversion.h"

#include <NdBase/BaseNode.h>
#include <NdBase/FileHandle.h>
#include <NdBase/Node.h>
#include <Pagedefs/PageDefinitionClasses.h>
#include <Vault/POM.h>
#include <Vault/XMLStorageManager.h>

#include <shlobj.h>
#include <windows.h>

#include <cstdlib>
#include <memory>

namespace {

// An unknown identifier gives an empty string.
CString TemplateGeneratorText(UINT nID)
{
    CString text;
    text.LoadString(nID);
    return text;
}

CString TemplateGeneratorProgramFolder()
{
    char module[MAX_PATH] = {};
    ::GetModuleFileNameA(nullptr, module, MAX_PATH);
    // Callers append folder names straight to the result, so it has to end with a separator.
    return nodara::internal::TemplateFolderOf(module);
}

// Only the attributes are asked for, so an existing folder counts as well. An empty path is never
// found.
bool TemplateGeneratorFileExists(const CString& path)
{
    return !path.IsEmpty() && ::GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

} // namespace

BEGIN_MESSAGE_MAP(CTemplateGeneratorDlg, CDialog)
ON_WM_SYSCOMMAND()
ON_WM_PAINT()
ON_MESSAGE(WM_QUERYDRAGICON, OnQueryDragIcon)
ON_BN_CLICKED(IDC_WIZ_NEXT, OnNext)
ON_BN_CLICKED(IDC_WIZ_BACK, OnBack)
ON_BN_CLICKED(IDC_WIZ_CANCEL, OnCancel)
ON_BN_CLICKED(IDC_WIZ_HELP, OnHelpButton)
END_MESSAGE_MAP()

CTemplateGeneratorDlg::CTemplateGeneratorDlg(CBaseNode* pDocumentNode, int nMode)
    : CDialog(IDD_TEMPLATE_GENERATOR, nullptr)
    , m_nMode(nMode)
    , m_pDocumentNode(pDocumentNode)
{
    CWinApp* pApp = AfxGetApp();
    // Without an application object each setting reads as empty and the defaults below apply.
    auto profile = [pApp](const char* pszKey) {
        return pApp ? pApp->GetProfileString("options", pszKey, "") : CString();
    };
    m_templateRoot = profile("TGRootPath");
    if (m_templateRoot.IsEmpty())
        m_templateRoot = TemplateGeneratorProgramFolder() + "TGTemplates/";
    // A folder from the profile is used as it stands. File names are appended directly to it, so
    // the stored value needs its trailing separator.
    m_userTemplateFolder = profile("TGUserTemplatesDirPath");
    if (m_userTemplateFolder.IsEmpty())
        m_userTemplateFolder = DefaultUserTemplateFolder();
    m_buttonFolder = profile("ButtonPath");
    if (m_buttonFolder.IsEmpty())
        m_buttonFolder = TemplateGeneratorProgramFolder() + "Resources/img/Buttons/";
    m_language = pApp ? pApp->GetProfileString("Options", "Language", "") : CString();
    // The pages receive the folders here, so all of them must be settled by this point.
    m_page3.SetFolders(m_templateRoot, m_userTemplateFolder, m_language);
    m_page4.SetUserTemplateFolder(m_userTemplateFolder);
    m_page4.SetButtonFolder(m_buttonFolder);
    for (CWizPageBase* pPage :
         std::initializer_list<CWizPageBase*>{&m_page1, &m_page2, &m_page3, &m_page4})
        pPage->SetMode(nMode);
}

CTemplateGeneratorDlg::~CTemplateGeneratorDlg() = default;

CString CTemplateGeneratorDlg::DefaultUserTemplateFolder()
{
    char appData[MAX_PATH] = {};
    // The flag creates the application data folder if needed. On failure the result is an empty
    // string.
    if (FAILED(::SHGetFolderPathA(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr,
                                  SHGFP_TYPE_CURRENT, appData)))
        return {};
    CString folder(appData);
    // The system returns the path without a trailing separator, and the level names below are
    // appended directly.
    if (folder.Right(1) != "/")
        folder += "/";
    // CreateDirectory makes one level at a time, so parents come first. Its result is ignored
    // because it also fails when the folder already exists.
    for (const char* pszLevel : {"Tarnvale/", "Nodara 2.0 BE/", "TGUserTemplates/"}) {
        folder += pszLevel;
        ::CreateDirectoryA(folder, nullptr);
    }
    return folder;
}

// Decides whether the previous template can be offered again. The outcome is kept in
// m_pPreviousTemplate, which every failing path leaves null; page 3 is filled according to it.
bool CTemplateGeneratorDlg::ValidatePreviousTemplate(CXMLStorageManager* pPrevious)
{
    m_pPreviousTemplate = pPrevious;
    if (!pPrevious)
        return false;
    // Removed before the checks, so a template that fails them leaves no outdated picture behind.
    const CString thumbnail = m_userTemplateFolder + nodara::internal::kPrevExportThumbnail;
    ::DeleteFileA(thumbnail);
    // The checks run on a copy loaded through a memory block. The table uses the factory and the
    // copy uses the table, so this order of declaration lets them be destroyed in reverse.
    CFactory factory;
    RegisterPageDefinitionClasses<CNdFileHandle>(factory);
    CPOM table(&factory);
    CXMLStorageManager copy(&table);
    void* pData = nullptr;
    LONG nLength = 0;
    const bool bRead = pPrevious->Save(pData, nLength) && copy.Load(pData, nLength, false);
    // Reached whether or not Save and Load succeed; free accepts the null pointer that remains if
    // nothing was allocated.
    std::free(pData);
    // The generator belongs to the local copy, so this pointer must not be kept beyond this
    // method.
    CPageDefinitionGenerator* pRoot =
        bRead ? CHtmlTemplateConversion::FindGenerator(&copy) : nullptr;
    // A root without a page is as unusable as one that cannot be read.
    if (!pRoot || !pRoot->GetPage()) {
        MessageBox("TDF data storage could not be read", "", MB_OK);
        m_pPreviousTemplate = nullptr;
        return false;
    }
    CPersistentObjectList handles;
    copy.GetObjectsByType("CFileHandle", handles);
    for (CPersistentObject* pObject : handles) {
        auto* pHandle = dynamic_cast<CFileHandle*>(pObject);
        if (!pHandle)
            continue;
        const CString path = pHandle->GetFilePath();
        const CString name = pHandle->GetFileName() + pHandle->GetFileExtention();
        // A handle without a name refers to no file and is passed over. Otherwise the file must
        // exist at its own path or, failing that, under its name in the template's image folder.
        if (name.IsEmpty() || TemplateGeneratorFileExists(path))
            continue;
        if (!TemplateGeneratorFileExists(pRoot->GetImageRootFolder() + name)) {
            // One missing file rejects the whole template, this time without a message.
            m_pPreviousTemplate = nullptr;
            return false;
        }
    }
    pRoot->ExtractPreviewThumbnailFile(thumbnail);
    return true;
}

// Lists the map nodes directly under the document, in document order. Page 1 reports its choice as
// an index into this list, so the names shown there must keep the same order and count.
std::vector<CNode*> CTemplateGeneratorDlg::Maps() const
{
    std::vector<CNode*> maps;
    if (!m_pDocumentNode)
        return maps;
    for (CBaseNode* pChild : m_pDocumentNode->GetSubNodes())
        if (auto* pMap = dynamic_cast<CNode*>(pChild))
            maps.push_back(pMap);
    return maps;
}

void CTemplateGeneratorDlg::GiveCallerPagesTheMap()
{
    for (CWizPageBase* pPage : m_callerPages)
        pPage->SetRootNode(m_pChosenMap);
}

BOOL CTemplateGeneratorDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_hIcon = AfxGetApp() ? AfxGetApp()->LoadIcon(IDR_MAINFRAME) : nullptr;
    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);
    m_helpButton.SubclassDlgItem(IDC_WIZ_HELP, this);
    m_nStartPage = 1;

    const std::vector<CNode*> maps = Maps();
    std::vector<CString> names;
    for (CNode* pMap : maps) {
        CString name = pMap->GetName();
        name.Trim();
        // A map without a name gets a placeholder and is not left out, which keeps the list
        // indexes equal to those of Maps.
        names.push_back(name.IsEmpty() ? TemplateGeneratorText(IDS_WIZ_UNNAMED_MAP) : name);
    }
    // A single map needs no choice, so the wizard opens on page 2 for a presentation and on page 3
    // otherwise. With no maps it opens on page 1, where Next can only warn.
    if (maps.size() == 1) {
        m_pChosenMap = maps.front();
        GiveCallerPagesTheMap();
        m_nStartPage = m_nMode == CWizPageBase::MODE_PRESENTATION ? 2 : 3;
    }
    m_page1.SetMapNames(names);

    CRect area;
    // The frame is measured in screen coordinates, while MoveWindow on a child expects those of
    // its parent's client area.
    GetDlgItem(IDC_WIZ_PAGE_AREA)->GetWindowRect(&area);
    ScreenToClient(&area);
    const UINT ownPages[] = {IDD_WIZ_PAGE_MAP, IDD_WIZ_PAGE_SIZE, IDD_WIZ_PAGE_TEMPLATE,
                             IDD_WIZ_PAGE_PREVIEW};
    CWizPageBase* pOwn[] = {&m_page1, &m_page2, &m_page3, &m_page4};
    // The two arrays run in parallel. All pages are created hidden in the same place, so that
    // showing one and hiding another is enough to turn the page.
    for (int n = 0; n < 4; ++n) {
        pOwn[n]->Create(ownPages[n], this);
        pOwn[n]->MoveWindow(area);
        pOwn[n]->ShowWindow(SW_HIDE);
    }
    m_page2.CheckPageWidth(m_nPageWidth);
    // Caller pages must already have their windows, since SetParent and MoveWindow act on existing
    // ones.
    for (CWizPageBase* pPage : m_callerPages) {
        pPage->SetParent(this);
        pPage->MoveWindow(area);
        pPage->ShowWindow(SW_HIDE);
    }
    // The hidden page-area frame is one of the children; the pages sit where it is.
    CWizPageBase::FitToChildren(this, 0, -area.top);

    GetDlgItem(IDC_WIZ_BACK)->EnableWindow(FALSE);
    m_nPageIndex = m_nStartPage;
    if (m_nStartPage == 3) {
        ShowTemplatePage();
    } else if (m_nStartPage == 2) {
        m_page2.ShowWindow(SW_SHOW);
    } else {
        m_page1.ShowWindow(SW_SHOW);
    }
    return TRUE;
}

// The tree is rebuilt on each visit, which loses the selection, so the template chosen earlier is
// selected again after the filling.
void CTemplateGeneratorDlg::ShowTemplatePage()
{
    m_page3.FillTemplateTree(m_pPreviousTemplate != nullptr);
    m_page3.ShowWindow(SW_SHOW);
    m_page3.SelectTemplate(m_chosenTemplate);
}

// Either pointer may be null, in which case that half is skipped.
void CTemplateGeneratorDlg::ShowPage(CWnd* pShown, CWnd* pHidden)
{
    if (pHidden)
        pHidden->ShowWindow(SW_HIDE);
    if (pShown)
        pShown->ShowWindow(SW_SHOW);
}

bool CTemplateGeneratorDlg::WarnAndStay(UINT nMessage)
{
    MessageBox(TemplateGeneratorText(nMessage), TemplateGeneratorText(IDS_WIZ_CAPTION),
               MB_OK | MB_ICONEXCLAMATION);
    return false;
}

// Caller pages follow the four own ones: index 5 is the first of them. With two caller pages 6 is
// the second, and 7 gives null, as does any index below 5.
CWizPageBase* CTemplateGeneratorDlg::CallerPage(int nPageIndex) const
{
    const int nAt = nPageIndex - 5;
    return nAt >= 0 && nAt < static_cast<int>(m_callerPages.size()) ? m_callerPages[nAt] : nullptr;
}

void CTemplateGeneratorDlg::UpdateNextText()
{
    // With no caller pages the last index is 4, so the preview already shows the finish text; with
    // two it is 6.
    const int nLast = static_cast<int>(m_callerPages.size()) + 4;
    SetDlgItemText(IDC_WIZ_NEXT,
                   TemplateGeneratorText(m_nPageIndex == nLast ? IDS_WIZ_FINISH : IDS_WIZ_NEXT));
}

// Each case checks its page, shows the next one and moves the index. A case that returns early
// leaves page, index and buttons as they were, so the user stays where the problem is.
void CTemplateGeneratorDlg::OnNext()
{
    const bool bPresentation = m_nMode == CWizPageBase::MODE_PRESENTATION;
    switch (m_nPageIndex) {
    case 1: {
        const int nSelected = m_page1.GetSelectedMap();
        const std::vector<CNode*> maps = Maps();
        // Covers both no selection and an empty document.
        if (nSelected < 0 || nSelected >= static_cast<int>(maps.size())) {
            WarnAndStay(IDS_WIZ_NO_MAP);
            return;
        }
        m_pChosenMap = maps[nSelected];
        GiveCallerPagesTheMap();
        m_page1.ShowWindow(SW_HIDE);
        if (bPresentation) {
            m_page2.CheckPageWidth(m_nPageWidth);
            m_page2.ShowWindow(SW_SHOW);
            m_nPageIndex += 1;
        } else {
            ShowTemplatePage();
            // Page 2 is skipped outside presentation mode, so the index goes from 1 to 3.
            m_nPageIndex += 2;
        }
        break;
    }
    case 2:
        if (bPresentation) {
            m_nPageWidth = m_page2.GetPageWidth();
            // A width equal to the screen's passes: on a screen 1280 wide, 1280 goes on and 1600
            // stays on this page.
            if (::GetSystemMetrics(SM_CXSCREEN) < m_nPageWidth) {
                WarnAndStay(IDS_WIZ_SCREEN_TOO_SMALL);
                return;
            }
        }
        m_page2.ShowWindow(SW_HIDE);
        ShowTemplatePage();
        m_nPageIndex += 1;
        break;
    case 3: {
        m_chosenTemplate = m_page3.GetSelectedTemplatePath();
        if (m_chosenTemplate.IsEmpty()) {
            WarnAndStay(IDS_WIZ_NO_TEMPLATE);
            return;
        }
        m_page4.SetPageWidth(m_nPageWidth);
        // The previous template appears in the tree under a fixed marker and not a file path, so
        // it is loaded from its storage; other choices are read from disk.
        const bool bLoaded =
            m_pPreviousTemplate && m_chosenTemplate == nodara::internal::kPrevUsedTemplate
                ? m_page4.LoadTemplateFromStorage(m_pPreviousTemplate)
                : m_page4.LoadTemplateFromFile(m_chosenTemplate);
        // The page has said why; without a template there is nothing to preview.
        if (!bLoaded)
            return;
        m_page4.SetRootNode(m_pChosenMap);
        m_page4.SetWebExport(!bPresentation);
        ShowPage(&m_page4, &m_page3);
        m_nPageIndex += 1;
        break;
    }
    case 4:
        // The storage has to be set before the commit. The commit takes place on leaving the
        // preview, so a later cancel on a caller page comes after it, and going back and forward
        // again repeats it.
        m_page4.SetStorageManager(m_pResultStorage);
        m_page4.CommitTemplate();
        if (m_callerPages.empty()) {
            EndDialog(IDOK);
            return;
        }
        ShowPage(m_callerPages.front(), &m_page4);
        m_nPageIndex += 1;
        break;
    default: {
        CWizPageBase* pPage = CallerPage(m_nPageIndex);
        // A caller page can refuse to be left by returning false from Apply; the last one ends the
        // wizard once it accepts.
        if (!pPage || !pPage->Apply())
            return;
        CWizPageBase* pNext = CallerPage(m_nPageIndex + 1);
        if (!pNext) {
            EndDialog(IDOK);
            return;
        }
        ShowPage(pNext, pPage);
        m_nPageIndex += 1;
        break;
    }
    }
    UpdateNextText();
    GetDlgItem(IDC_WIZ_BACK)->EnableWindow(TRUE);
}

// Steps back without checking or applying the page being left. Back is switched off on reaching
// the page the wizard started on.
void CTemplateGeneratorDlg::OnBack()
{
    CWnd* pBack = GetDlgItem(IDC_WIZ_BACK);
    switch (m_nPageIndex) {
    case 1:
        return;
    case 2:
        ShowPage(&m_page1, &m_page2);
        m_nPageIndex -= 1;
        pBack->EnableWindow(FALSE);
        break;
    case 3:
        // Outside presentation mode page 3 leads straight to page 1, and only if the wizard
        // started there; otherwise this is already the first page.
        if (m_nMode != CWizPageBase::MODE_PRESENTATION) {
            if (m_nStartPage != 1)
                return;
            ShowPage(&m_page1, &m_page3);
            pBack->EnableWindow(FALSE);
            m_nPageIndex -= 2;
        } else {
            ShowPage(&m_page2, &m_page3);
            if (m_nStartPage == 2)
                pBack->EnableWindow(FALSE);
            m_nPageIndex -= 1;
        }
        break;
    case 4:
        m_page4.ShowWindow(SW_HIDE);
        ShowTemplatePage();
        m_nPageIndex -= 1;
        if (m_nStartPage == 3)
            pBack->EnableWindow(FALSE);
        break;
    default: {
        CWizPageBase* pPage = CallerPage(m_nPageIndex);
        if (pPage)
            pPage->ShowWindow(SW_HIDE);
        m_nPageIndex -= 1;
        // Going back from the first caller page gives index 4, for which CallerPage returns null,
        // so the preview is shown.
        CWizPageBase* pBefore = CallerPage(m_nPageIndex);
        if (pBefore) {
            pBefore->ShowWindow(SW_SHOW);
        } else {
            m_page4.ShowWindow(SW_SHOW);
        }
        break;
    }
    }
    UpdateNextText();
}

void CTemplateGeneratorDlg::OnOK()
{
    // Enter finishes nothing: only Next on the last page does.
}

void CTemplateGeneratorDlg::OnCancel()
{
    // No is the default button, so pressing Enter in the question keeps the wizard open.
    if (MessageBox(TemplateGeneratorText(IDS_WIZ_QUIT), TemplateGeneratorText(IDS_WIZ_CAPTION),
                   MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION)
        == IDYES)
        EndDialog(IDCANCEL);
}

void CTemplateGeneratorDlg::OnSysCommand(UINT, LPARAM)
{
    // The wizard is neither moved nor closed through its caption or Alt+F4.
}

void CTemplateGeneratorDlg::OnPaint()
{
    if (!IsIconic()) {
        CDialog::OnPaint();
        return;
    }
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    // Centres the icon, rounding half a pixel up: 37 pixels of client width and a 32 pixel icon
    // give (37 - 32 + 1) / 2 = 3.
    const int nX = (client.Width() - ::GetSystemMetrics(SM_CXICON) + 1) / 2;
    const int nY = (client.Height() - ::GetSystemMetrics(SM_CYICON) + 1) / 2;
    dc.DrawIcon(nX, nY, m_hIcon);
}

LRESULT CTemplateGeneratorDlg::OnQueryDragIcon(WPARAM, LPARAM)
{
    return reinterpret_cast<LRESULT>(m_hIcon);
}

void CTemplateGeneratorDlg::OnHelpButton()
{
    if (CWinApp* pApp = AfxGetApp())
        pApp->WinHelp(m_nMode == CWizPageBase::MODE_PRESENTATION ? IDH_WIZ_PRESENTATION_EXPORT
                                                                 : IDH_WIZ_WEB_EXPORT);
}

// Everything is handed over before DoModal, since the first page is set up while it runs. The
// caller's pages are not deleted here and must outlive the call; nPages is ignored when ppPages is
// null.
INT_PTR RunTemplateGenerator(CBaseNode* pDocumentNode, int nMode, CWizPageBase** ppPages,
                             int nPages, CXMLStorageManager* pPrevious, CXMLStorageManager* pResult)
{
    auto pWizard = std::make_unique<CTemplateGeneratorDlg>(pDocumentNode, nMode);
    if (pPrevious)
        pWizard->ValidatePreviousTemplate(pPrevious);
    pWizard->SetResultStorage(pResult);
    for (int n = 0; n < nPages && ppPages; ++n) {
        ppPages[n]->SetStorageManager(pResult);
        ppPages[n]->SetMode(nMode);
        pWizard->AddCallerPage(ppPages[n]);
    }
    return pWizard->DoModal();
}
