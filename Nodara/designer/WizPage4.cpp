/*
 * Keeps a template to edit, a drawable copy of it to show, and the object table both live in. The
 * two load functions replace the table and the template; SetRootNode then takes the map's title
 * and sub-nodes and builds the copy, which FillPreviewContent fills with the map's names and
 * OnDrawItem paints into the preview. The property dialogs edit the template, not the copy, so the
 * copy is rebuilt after each of them. CommitTemplate passes the template to the wizard's storage
 * manager, and SaveUserTemplate writes it to a file together with its images and a thumbnail.
 */
#include "WizPage4.h"

#include "app/NdFileHandle.h"
#include "designer/ContentAreaPropDlg.h"
#include "designer/FullSizePreviewDlg.h"
#include "designer/GeneralPropDlg.h"
#include "designer/PageDisplayGenerator.h"
#include "designer/SaveTemplateDlg.h"
#include "designer/SideBarPropDlg.h"
#include "designer/TemplateDesignerDlg.h"
#include "designer/TopBarPropDlg.h"
#include "designer/internal/TemplateCatalog.h"
#include "designer/internal/UserTemplateFiles.h"
#include "res/WebRes.h"
#include "res/WizardRes.h"
#include "web/HtmlTemplateConversion.h"

#include <NdBase/BaseNode.h>
#include <NdBase/FileHandle.h>
#include <NdBase/Node.h>
#include <Pagedefs/PageDefinitionClasses.h>
#include <Pagedefs/StringTree.h>
#include <Vault/FileHandler.h>
#include <Vault/POM.h>
#include <Vault/XMLStorageManager.h>

#include <gdiplus.h>

#include <algorithm>
#include <cstdlib>

BEGIN_MESSAGE_MAP(CWizPage4, CWizPageBase)
ON_WM_DRAWITEM()
ON_WM_LBUTTONDBLCLK()
ON_STN_DBLCLK(IDC_WIZ_PREVIEW, OnPreviewDblClk)
ON_BN_CLICKED(IDC_WIZ_CUSTOMIZE_ALL, OnCustomizeAll)
ON_BN_CLICKED(IDC_WIZ_GENERAL, OnGeneral)
ON_BN_CLICKED(IDC_WIZ_TOP_BAR, OnTopBar)
ON_BN_CLICKED(IDC_WIZ_SIDE_BAR, OnSideBar)
ON_BN_CLICKED(IDC_WIZ_CONTENT_AREA, OnContentArea)
ON_BN_CLICKED(IDC_WIZ_FULL_PREVIEW, OnFullSizePreview)
ON_BN_CLICKED(IDC_WIZ_SAVE_TEMPLATE, OnSaveTemplate)
END_MESSAGE_MAP()

CWizPage4::CWizPage4()
    : CWizPageBase(IDD_WIZ_PAGE_PREVIEW)
{
    // Tables are created with the plain factory. The display factory is swapped in only while
    // cloning, so that the same stored type names then yield classes that can draw.
    RegisterPageDefinitionClasses<CNdFileHandle>(m_plainFactory);
    CPageDisplayGenerator::RegisterDisplayClasses(m_displayFactory);
}

CWizPage4::~CWizPage4()
{
    DropTemplate();
}

BOOL CWizPage4::OnInitDialog()
{
    CWizPageBase::OnInitDialog();
    InitPageHeader(IDS_WIZ_PAGE_PREVIEW);
    EnableBarButtons();
    return TRUE;
}

void CWizPage4::DropTemplate()
{
    // The table owns the template's objects and deletes them with itself.
    m_pTemplate = nullptr;
    m_pDrawable = nullptr;
    m_pTable.reset();
}

CPageDefinitionGenerator* CWizPage4::UsableTemplate(CStorageManager* pStorage)
{
    CPageDefinitionGenerator* pTemplate = CHtmlTemplateConversion::FindGenerator(pStorage);
    // A root without a page has no bars to show or export: it is no template.
    return pTemplate && pTemplate->GetPage() ? pTemplate : nullptr;
}

CWizPage4::FileRead CWizPage4::ReadTemplateFile(const CString& path, CPOM& table,
                                                CPageDefinitionGenerator*& pTemplate)
{
    pTemplate = nullptr;
    CStorageManager* pManager = nullptr;
    CFileHandler handler;
    const int nLoaded = handler.LoadFile(path, &table, pManager, false, false);
    // The storage goes; the objects it read stay in the table.
    std::unique_ptr<CStorageManager> pStorage(pManager);
    // A file that cannot be loaded and one that loads but holds no usable template are told apart,
    // so that the caller can word its message accordingly.
    if (nLoaded == -1 || !pStorage)
        return FileRead::NotOpened;
    pTemplate = UsableTemplate(pStorage.get());
    return pTemplate ? FileRead::Read : FileRead::NoTemplate;
}

bool CWizPage4::LoadTemplateFromFile(const CString& path)
{
    // The old template goes before the new file is read, so a failed load leaves the page with no
    // template, not with the previous one.
    DropTemplate();
    m_pTable = std::make_unique<CPOM>(&m_plainFactory);
    const FileRead read = ReadTemplateFile(path, *m_pTable, m_pTemplate);
    if (read != FileRead::Read) {
        DropTemplate();
        MessageBox(read == FileRead::NotOpened ? "TDF file could not be opened"
                                               : "TDF file could not be read",
                   "", MB_OK);
        return false;
    }
    const int nSeparator = std::max(path.ReverseFind('/'), path.ReverseFind('\\'));
    // The file's folder, separator included, becomes the image root: C:/T/a.tdf gives C:/T/. The
    // later of the two kinds of separator counts, and a bare file name leaves the root as it was
    // read.
    if (nSeparator > 0)
        m_pTemplate->SetImageRootFolder(path.Left(nSeparator + 1));
    EnableBarButtons();
    return true;
}

bool CWizPage4::LoadTemplateFromStorage(CStorageManager* pStorage)
{
    // A null storage returns before anything is dropped, so the current template survives it.
    if (!pStorage)
        return false;
    DropTemplate();
    m_pTable = std::make_unique<CPOM>(&m_plainFactory);
    // The source is serialised and read back into a table of this page's own, so that edits stay
    // out of the caller's storage.
    CXMLStorageManager copy(m_pTable.get());
    void* pData = nullptr;
    LONG nLength = 0;
    const bool bRead = pStorage->Save(pData, nLength) && copy.Load(pData, nLength, false);
    // The buffer is released here on success and failure alike, after Load has read it; freeing
    // null does nothing.
    std::free(pData);
    m_pTemplate = bRead ? UsableTemplate(&copy) : nullptr;
    if (!m_pTemplate) {
        DropTemplate();
        MessageBox("TDF data storage could not be read", "", MB_OK);
        return false;
    }
    EnableBarButtons();
    return true;
}

void CWizPage4::SetRootNode(CNode* pNode)
{
    CWizPageBase::SetRootNode(pNode);
    // Title and sub-nodes are cleared first, so a null node leaves nothing of an earlier map
    // behind. The drawable copy is not rebuilt in that case.
    m_subNodes.clear();
    m_mapTitle.Empty();
    if (!pNode)
        return;
    for (CBaseNode* pSub : pNode->GetSubNodes())
        m_subNodes.push_back(pSub);
    m_mapTitle = pNode->GetName();
    // Longer breaks are replaced before the shorter ones they contain. "A \r\nB" becomes "A B" in
    // the first pass; starting with "\r\n" would leave two spaces, and starting with "\n" a stray
    // "\r".
    for (const char* pszBreak : {" \r\n", "\r\n", " \n", "\n"})
        m_mapTitle.Replace(pszBreak, " ");
    MakeDrawableCopy();
}

CPageDisplayGenerator* CWizPage4::CloneDrawable()
{
    auto* pObject = dynamic_cast<CPersistentObject*>(m_pTemplate);
    if (!pObject || !m_pTable)
        return nullptr;
    // Every object of the clone is made by the table's creator under its stored type name, and
    // so are the links the map's names add to it afterwards.
    CCreator* pCreator = m_pTable->GetCreator();
    m_pTable->SetCreator(&m_displayFactory);
    CPersistentObject* pClone = pObject->CloneObject(nullptr);
    auto* pDrawable = dynamic_cast<CPageDisplayGenerator*>(pClone);
    // A clone whose root is not a display generator cannot be painted, so it is deleted and the
    // caller gets null.
    if (pClone && !pDrawable)
        pClone->Delete();
    if (pDrawable)
        FillPreviewContent(pDrawable);
    // The previous creator returns only after the preview content is filled in, and on every path
    // that replaced it; otherwise objects made later through the table for the template itself
    // would be display classes.
    m_pTable->SetCreator(pCreator);
    return pDrawable;
}

void CWizPage4::MakeDrawableCopy()
{
    // The table lives on between rebuilds, so the old copy must be deleted by hand or copies would
    // pile up in it.
    if (auto* pOld = dynamic_cast<CPersistentObject*>(m_pDrawable))
        pOld->Delete();
    // This is null when there is no template or the clone fails, so users of the copy check it
    // first.
    m_pDrawable = CloneDrawable();
    // The preview is a control of its own: the page's invalid area does not reach into it.
    if (CWnd* pPreview = GetSafeHwnd() ? GetDlgItem(IDC_WIZ_PREVIEW) : nullptr)
        pPreview->Invalidate();
    if (GetSafeHwnd())
        Invalidate();
}

void CWizPage4::FillPreviewContent(CPageDisplayGenerator* pCopy)
{
    CPageDef* pPage = pCopy ? pCopy->GetPage() : nullptr;
    if (!pPage)
        return;
    pPage->SetWidth(m_nPageWidth);
    // The page is kept at 4:3 in whole pixels: a width of 800 gives 600, and 1024 gives 768.
    pPage->SetHeight(m_nPageWidth * 3 / 4);
    auto text = [](UINT nID) {
        CString loaded;
        loaded.LoadString(nID);
        return loaded;
    };
    // Outline mode drops the site map entry, and timeline mode gives it a label of its own.
    const bool bSiteMapMode = m_nMode != MODE_OUTLINE;
    const CString siteMapText = m_nMode == MODE_MAP        ? text(IDS_WEB_SITE_MAP)
                                : m_nMode == MODE_TIMELINE ? text(IDS_WEB_TIMELINE)
                                                           : CString();
    for (CBarDef* pBar : {pPage->GetTopBar(), pPage->GetLeftBar()}) {
        if (!pBar)
            continue;
        const bool bLeft = pBar == pPage->GetLeftBar();
        // Child 0 of a bar is treated as its title and child 1 as its link container; a child of
        // another class fails the cast and is skipped. A title marked as fixed keeps the
        // template's wording.
        if (auto* pTitle = dynamic_cast<CTextDef*>(pBar->GetChildItem(0)))
            if (!pTitle->GetTextIsFixed())
                pTitle->SetText(m_mapTitle, FALSE);
        CPageItemDef* pSecond = pBar->GetChildItem(1);
        const bool bHome = pBar->GetBarCanHaveHomeLink() && pPage->GetShowHomeButton();
        const bool bSiteMap =
            bSiteMapMode && pBar->GetBarCanHaveSiteMapLink() && pPage->GetShowSiteMapButton();
        const bool bLinks = pBar->GetBarCanHaveRegularLinks() != 0;
        // The container's class decides how links are stored: a group gets one child item per
        // link, while a tree list or level list gets a single string tree and is handled in the
        // left bar only.
        if (auto* pGroup = dynamic_cast<CPageItemGroupDef*>(pSecond)) {
            if (bHome)
                pGroup->CreateNewChildItem(GUID_NULL, text(IDS_WEB_TIMELINE_HOME));
            if (bSiteMap)
                pGroup->CreateNewChildItem(GUID_NULL, siteMapText);
            if (bLinks)
                for (CBaseNode* pSub : m_subNodes)
                    if (pSub->IncludeInExport())
                        pGroup->CreateNewChildItem(GUID_NULL, GetOneLineNodeName(pSub));
        } else if (auto* pTree = bLeft ? dynamic_cast<CTreeListDef*>(pSecond) : nullptr) {
            CStringTree tree;
            if (bSiteMap)
                tree.AddChild(siteMapText);
            // The map's nodes go below a child with an empty name, beside the site map entry if
            // there is one.
            if (bLinks && m_pRootNode)
                BuildStringTree(m_pRootNode, *tree.AddChild(""), -1);
            pTree->SetTreeStrings(tree);
        } else if (auto* pLevels = bLeft ? dynamic_cast<CLevelListDef*>(pSecond) : nullptr) {
            CStringTree tree;
            if (bHome)
                tree.AddChild(text(IDS_WEB_TIMELINE_HOME));
            if (bSiteMap)
                tree.AddChild(siteMapText);
            if (bLinks && m_pRootNode) {
                // The levels are built in a tree of their own and its top entries are copied over,
                // so that they stand on the same level as the home and site map entries and after
                // them.
                CStringTree levels;
                BuildLevelListStyleStringTree(m_pRootNode, levels);
                for (const CStringTree& entry : levels.m_children)
                    tree.m_children.push_back(entry);
            }
            pLevels->SetTreeStrings(tree);
        }
    }
    CContentAreaDef* pArea = pPage->GetContentArea();
    if (!pArea && m_pTemplate && m_pTemplate->GetPage())
        pArea = m_pTemplate->GetPage()->CreateNewContentAreaDef();
    if (pArea)
        if (CLinkDef* pLink = pArea->GetLinkDefinitionObject())
            pLink->SetText(m_mapTitle, FALSE);
    // Positions are worked out after the texts and links are in place, so that the items just
    // added are laid out too.
    pPage->AutoPositionChildItems();
    if (pArea && m_nMode == MODE_PRESENTATION)
        pArea->SetShowWhereAmILocator(FALSE);
}

bool CWizPage4::CommitTemplate()
{
    if (!m_pTemplate || !m_pTable || !m_pStorageManager)
        return false;
    // FillPreviewContent sized only the copy, so the chosen width has to be set on the template
    // itself before it is written.
    if (CPageDef* pPage = m_pTemplate->GetPage()) {
        pPage->SetWidth(m_nPageWidth);
        pPage->SetHeight(m_nPageWidth * 3 / 4);
    }
    // The picture is taken from the copy because that one can draw and shows the map's names.
    // Without a copy or a user folder the template keeps the thumbnail path it had.
    if (m_pDrawable && !m_userFolder.IsEmpty()) {
        const CString thumbnail = m_userFolder + nodara::internal::kPrevExportThumbnail;
        m_pDrawable->SaveThumbnail(thumbnail, 296, 222);
        m_pTemplate->SetPreviewThumbnailPath(thumbnail);
    }
    auto* pObject = dynamic_cast<CPersistentObject*>(m_pTemplate);
    if (!pObject)
        return false;
    // The template travels as a buffer, written by a temporary manager and then loaded by the
    // wizard's own. If writing fails, the function returns before the wizard's storage is touched.
    CXMLStorageManager writer(m_pTable.get());
    CStorage* pStorage = writer.CreateStorage(pObject);
    void* pData = nullptr;
    LONG nLength = 0;
    if (!pStorage || !pObject->Save(pStorage, true) || !writer.Save(pData, nLength)) {
        std::free(pData);
        return false;
    }
    const bool bLoaded = m_pStorageManager->Load(pData, nLength, true);
    std::free(pData);
    return bLoaded;
}

// A bar's button is enabled only when the page has that bar; PressIfEnabled relies on this for
// double clicks in the preview. Needs calling again whenever the template changes.
void CWizPage4::EnableBarButtons()
{
    if (!GetSafeHwnd())
        return;
    CPageDef* pPage = m_pTemplate ? m_pTemplate->GetPage() : nullptr;
    if (CWnd* pTop = GetDlgItem(IDC_WIZ_TOP_BAR))
        pTop->EnableWindow(pPage && pPage->GetTopBar());
    if (CWnd* pSide = GetDlgItem(IDC_WIZ_SIDE_BAR))
        pSide->EnableWindow(pPage && pPage->GetLeftBar());
}

void CWizPage4::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (nIDCtl != IDC_WIZ_PREVIEW) {
        CWizPageBase::OnDrawItem(nIDCtl, lpDrawItemStruct);
        return;
    }
    CPageDef* pPage = m_pDrawable ? m_pDrawable->GetPage() : nullptr;
    if (!pPage)
        return;
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    const CRect area(lpDrawItemStruct->rcItem);
    const int nWidth = pPage->GetWidth();
    // For widths divisible by four this equals the height FillPreviewContent sets: 1024 / 4 * 3 is
    // 768.
    const int nHeight = nWidth / 4 * 3;
    if (nWidth <= 0)
        return;
    CDC memory;
    CBitmap picture;
    memory.CreateCompatibleDC(pDC);
    picture.CreateCompatibleBitmap(pDC, nWidth, nHeight);
    CBitmap* pOld = memory.SelectObject(&picture);
    // A new compatible bitmap has undefined contents, so it is painted white before the page draws
    // over it.
    memory.FillSolidRect(0, 0, nWidth, nHeight, RGB(255, 255, 255));
    m_pDrawable->Draw(&memory);
    // The picture must be out of the device context before GDI+ wraps it, since a GDI+ bitmap may
    // not be made from one that is still selected.
    memory.SelectObject(pOld);
    Gdiplus::Bitmap source(static_cast<HBITMAP>(picture.GetSafeHandle()), nullptr);
    Gdiplus::Graphics graphics(lpDrawItemStruct->hDC);
    graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
    // The page is drawn at its full size and then stretched over the whole control, so proportions
    // hold only if the control is 4:3 as well.
    graphics.DrawImage(&source, Gdiplus::Rect(area.left, area.top, area.Width(), area.Height()), 0,
                       0, nWidth, nHeight, Gdiplus::UnitPixel);
}

void CWizPage4::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    // The template designer is for template authors: F9 held on a double click shows it.
    if (::GetAsyncKeyState(VK_F9) < 0) {
        if (CWnd* pCustomize = GetDlgItem(IDC_WIZ_CUSTOMIZE_ALL))
            pCustomize->ShowWindow(SW_SHOW);
        return;
    }
    CWnd* pPreview = GetDlgItem(IDC_WIZ_PREVIEW);
    CRect preview;
    if (pPreview && m_pDrawable) {
        pPreview->GetWindowRect(&preview);
        ScreenToClient(&preview);
        if (preview.PtInRect(point)) {
            // OpenDialogAt expects a point relative to the preview: a click at (130, 90) with the
            // preview at (100, 50) is passed as (30, 40).
            OpenDialogAt(point - preview.TopLeft());
            return;
        }
    }
    CWizPageBase::OnLButtonDblClk(nFlags, point);
}

// The preview takes the mouse itself: its double click comes as a notification, and where it
// was as the message's position.
void CWizPage4::OnPreviewDblClk()
{
    if (::GetAsyncKeyState(VK_F9) < 0) {
        if (CWnd* pCustomize = GetDlgItem(IDC_WIZ_CUSTOMIZE_ALL))
            pCustomize->ShowWindow(SW_SHOW);
        return;
    }
    CWnd* pPreview = GetDlgItem(IDC_WIZ_PREVIEW);
    if (!pPreview || !m_pDrawable)
        return;
    const DWORD nPos = ::GetMessagePos();
    // Screen coordinates can be negative on a monitor left of or above the primary one; the casts
    // to short keep the sign that LOWORD and HIWORD drop.
    CPoint point(static_cast<short>(LOWORD(nPos)), static_cast<short>(HIWORD(nPos)));
    pPreview->ScreenToClient(&point);
    OpenDialogAt(point);
}

void CWizPage4::OpenDialogAt(CPoint point)
{
    CWnd* pPreview = GetDlgItem(IDC_WIZ_PREVIEW);
    CPageDef* pPage = m_pDrawable ? m_pDrawable->GetPage() : nullptr;
    if (!pPreview || !pPage)
        return;
    CRect control;
    pPreview->GetClientRect(&control);
    const double fPageWidth = pPage->GetWidth();
    const double fPageHeight = pPage->GetHeight();
    // The bars' sizes on the page, scaled to the control the page is drawn into.
    if (CBarDef* pTop = pPage->GetTopBar(); pTop && fPageHeight > 0) {
        // With a bar 90 high on a page of 600 and a control 222 high, 90 * 222 / 600 is 33.3, cut
        // to 33, so clicks with y from 0 to 32 belong to the top bar.
        const int nTopHeight =
            static_cast<int>(pTop->GetGlobalPositionRect().Height()
                             * static_cast<double>(control.Height()) / fPageHeight);
        if (point.y < nTopHeight) {
            PressIfEnabled(IDC_WIZ_TOP_BAR);
            return;
        }
    }
    // The left bar is tested second, so a point in the corner where both ranges meet has already
    // opened the top bar's dialog. Whatever lies in neither range counts as content area.
    if (CBarDef* pLeft = pPage->GetLeftBar(); pLeft && fPageWidth > 0) {
        const int nLeftWidth =
            static_cast<int>(pLeft->GetGlobalPositionRect().Width()
                             * static_cast<double>(control.Width()) / fPageWidth);
        if (point.x < nLeftWidth) {
            PressIfEnabled(IDC_WIZ_SIDE_BAR);
            return;
        }
    }
    PressIfEnabled(IDC_WIZ_CONTENT_AREA);
}

void CWizPage4::PressIfEnabled(int nID)
{
    CWnd* pButton = GetDlgItem(nID);
    // A double click on a part whose button is missing or disabled does nothing; it does not fall
    // through to another dialog.
    if (!pButton || !pButton->IsWindowEnabled())
        return;
    switch (nID) {
    case IDC_WIZ_TOP_BAR:
        OnTopBar();
        break;
    case IDC_WIZ_SIDE_BAR:
        OnSideBar();
        break;
    default:
        OnContentArea();
        break;
    }
}

void CWizPage4::OnTopBar()
{
    CPageDef* pPage = m_pTemplate ? m_pTemplate->GetPage() : nullptr;
    if (!pPage || !pPage->GetTopBar())
        return;
    {
        CTopBarPropDlg dialog(pPage->GetTopBar(), this);
        dialog.SetMode(m_nMode);
        dialog.DoModal();
    }
    // The copy is rebuilt whatever the dialog returned, and after the inner block has destroyed
    // the dialog.
    MakeDrawableCopy();
}

void CWizPage4::OnSideBar()
{
    CPageDef* pPage = m_pTemplate ? m_pTemplate->GetPage() : nullptr;
    if (!pPage || !pPage->GetLeftBar())
        return;
    {
        CSideBarPropDlg dialog(pPage->GetLeftBar(), this);
        dialog.SetMode(m_nMode);
        dialog.DoModal();
    }
    MakeDrawableCopy();
}

void CWizPage4::OnContentArea()
{
    CPageDef* pPage = m_pTemplate ? m_pTemplate->GetPage() : nullptr;
    if (!pPage)
        return;
    CContentAreaDef* pArea = pPage->GetContentArea();
    // A template without a content area gets one here, so that the dialog has an object to edit.
    if (!pArea)
        pArea = pPage->CreateNewContentAreaDef();
    if (!pArea)
        return;
    {
        CContentAreaPropDlg dialog(pArea, this);
        dialog.SetMode(m_nMode);
        if (!m_buttonFolder.IsEmpty())
            dialog.SetButtonFolder(m_buttonFolder);
        dialog.DoModal();
    }
    MakeDrawableCopy();
}

void CWizPage4::OnCustomizeAll()
{
    CTemplateDesignerDlg dialog(m_pTemplate, this);
    if (!m_buttonFolder.IsEmpty())
        dialog.SetButtonFolder(m_buttonFolder);
    dialog.DoModal();
    // The designer was given the whole template, so which bars exist is checked anew before the
    // copy is rebuilt.
    EnableBarButtons();
    MakeDrawableCopy();
    if (CWnd* pPreview = GetDlgItem(IDC_WIZ_PREVIEW))
        pPreview->Invalidate();
}

void CWizPage4::OnGeneral()
{
    CPageDef* pPage = m_pTemplate ? m_pTemplate->GetPage() : nullptr;
    if (!pPage)
        return;
    CGeneralPropDlg dialog(pPage, this);
    dialog.SetMode(m_nMode);
    dialog.DoModal();
    MakeDrawableCopy();
}

void CWizPage4::OnFullSizePreview()
{
    // A copy laid out at 2400 pixels keeps the texts' proportions when the window shrinks it.
    const int nPageWidth = m_nPageWidth;
    // CloneDrawable takes its width from this member, so the value is swapped just for that call,
    // giving a page of 2400 by 1800. It is restored before the dialog opens, which is passed the
    // real width.
    m_nPageWidth = 2400;
    CPageDisplayGenerator* pLarge = CloneDrawable();
    m_nPageWidth = nPageWidth;
    if (!pLarge)
        return;
    {
        CFullSizePreviewDlg dialog(pLarge, m_nPageWidth, m_bWebExport, this);
        dialog.DoModal();
    }
    // The dialog is gone by now, so nothing draws this copy any more. No member refers to it, so
    // it has to be deleted here.
    if (auto* pObject = dynamic_cast<CPersistentObject*>(pLarge))
        pObject->Delete();
}

void CWizPage4::OnSaveTemplate()
{
    if (!m_pTemplate || m_userFolder.IsEmpty())
        return;
    CSaveTemplateDlg dialog(this);
    dialog.SetFolder(m_userFolder);
    dialog.SetMode(m_nMode);
    if (dialog.DoModal() != IDOK)
        return;
    SaveUserTemplate(m_userFolder + dialog.GetFileName());
}

bool CWizPage4::SaveUserTemplate(const CString& target)
{
    auto* pObject = dynamic_cast<CPersistentObject*>(m_pTemplate);
    if (!pObject || !m_pTable)
        return false;
    // The template's own files, as a save of it lists them: the drawable copy shares the
    // table and must not be walked.
    {
        // This first save goes to no file; it is run so that the manager can list the CFileHandle
        // objects belonging to the template.
        CXMLStorageManager lister(m_pTable.get());
        CStorage* pStorage = lister.CreateStorage(pObject);
        CPersistentObjectList handles;
        if (pStorage && pObject->Save(pStorage, true))
            lister.GetObjectsByType("CFileHandle", handles);
        for (CPersistentObject* pHandleObject : handles) {
            auto* pHandle = dynamic_cast<CFileHandle*>(pHandleObject);
            if (!pHandle)
                continue;
            CString path = pHandle->GetFilePath();
            path.Replace('\\', '/');
            // The name is what follows the last slash: img/a.png gives a.png. Without a slash
            // ReverseFind returns -1, and Mid(0) keeps the whole string.
            const CString name = path.Mid(path.ReverseFind('/') + 1);
            // A relative path, as the property dialogs store one below the image root, may
            // name a sub-folder of it.
            if (!path.IsEmpty() && path[0] != '/')
                path = m_pTemplate->GetImageRootFolder() + path;
            if (name.IsEmpty() || path.IsEmpty())
                continue;
            const CString copied = nodara::internal::CopyIntoUserFolder(path, name, m_userFolder);
            // An empty result means there is no copy to point to, so the handle keeps its old
            // path.
            if (!copied.IsEmpty())
                pHandle->SetFilePath(copied);
        }
    }
    // Root and handle paths are changed before the second save, so that the written file refers to
    // the copies in the user folder.
    m_pTemplate->SetImageRootFolder(m_userFolder);

    CXMLStorageManager writer(m_pTable.get());
    CStorage* pStorage = writer.CreateStorage(pObject);
    CFileHandler handler;
    // The file is written only if the template was serialised first; otherwise the result is set
    // to failed, and both cases end in the message below.
    const int nSaved = pStorage && pObject->Save(pStorage, true) ? handler.SaveFile(target, &writer)
                                                                 : CFileHandler::SAVE_FAILED;
    if (nSaved != CFileHandler::SAVED) {
        // A save that failed is said, not passed over: the person would take it as kept.
        CString format;
        format.LoadString(IDS_WIZ_TEMPLATE_NOT_SAVED);
        CString text;
        text.Format(format, handler.GetErrorText().IsEmpty() ? target.GetString()
                                                             : handler.GetErrorText().GetString());
        CString caption;
        caption.LoadString(IDS_WIZ_CAPTION);
        MessageBox(text, caption, MB_OK | MB_ICONWARNING);
        return false;
    }
    const int nDot = target.ReverseFind('.');
    // Only the last extension is cut: my.map.tdf gives my.map_tn.jpg. CWizPage3 depends on this
    // suffix to find the template's file when deleting it.
    const CString thumbnail = (nDot > 0 ? target.Left(nDot) : target) + "_tn.jpg";
    if (m_pDrawable) {
        m_pDrawable->SaveThumbnail(thumbnail, 296, 222);
        m_pDrawable->SetImageRootFolder(m_userFolder);
    }
    m_pTemplate->SetPreviewThumbnailPath(thumbnail);
    return true;
}
