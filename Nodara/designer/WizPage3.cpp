/*
 * Fills a tree with template categories and a list with the thumbnails of the selected one. A
 * category item carries a heap-allocated CString in its item data: a folder path, or the marker
 * for the last used template; the heading above the predefined categories carries none.
 * FillTemplateTree builds the items, ShowCategory turns the selected item's string into
 * thumbnails, and SelectTemplate searches the same strings to get from a path back to its item.
 * The page owns these strings and frees them before the tree is emptied or destroyed.
 */
#include "WizPage3.h"

#include "designer/internal/TemplateCatalog.h"
#include "res/ShellRes.h"
#include "res/WizardRes.h"

#include <windows.h>

namespace {

CString WizPage3Text(UINT nID)
{
    CString text;
    text.LoadString(nID);
    return text;
}

} // namespace

BEGIN_MESSAGE_MAP(CWizPage3, CWizPageBase)
ON_WM_DESTROY()
ON_NOTIFY(TVN_SELCHANGED, IDC_WIZ_CATEGORY_TREE, OnCategoryChanged)
ON_NOTIFY(TVN_ITEMEXPANDED, IDC_WIZ_CATEGORY_TREE, OnCategoryExpanded)
ON_MESSAGE(WM_APP + 1, OnDeleteTemplate)
END_MESSAGE_MAP()

CWizPage3::CWizPage3()
    : CWizPageBase(IDD_WIZ_PAGE_TEMPLATE)
{}

CWizPage3::~CWizPage3() = default;

BOOL CWizPage3::OnInitDialog()
{
    CWizPageBase::OnInitDialog();
    InitPageHeader(IDS_WIZ_PAGE_TEMPLATE);
    m_tree.SubclassDlgItem(IDC_WIZ_CATEGORY_TREE, this);
    m_list.SubclassDlgItem(IDC_WIZ_THUMBNAIL_LIST, this);
    // The order of the icons matters: closed is image 0 and open is image 1, the numbers
    // OnCategoryExpanded sets.
    m_folderImages.Create(16, 16, ILC_COLOR32 | ILC_MASK, 2, 1);
    m_folderImages.Add(AfxGetApp()->LoadIcon(IDI_FOLDER_CLOSED));
    m_folderImages.Add(AfxGetApp()->LoadIcon(IDI_FOLDER_OPEN));
    m_tree.SetImageList(&m_folderImages, TVSIL_NORMAL);
    return TRUE;
}

void CWizPage3::OnDestroy()
{
    // WM_DESTROY reaches the page before its child windows are destroyed, so the tree's items can
    // still be walked here.
    if (m_tree.GetSafeHwnd())
        FreeTreeTexts(m_tree.GetRootItem());
    CWizPageBase::OnDestroy();
}

const CString* CWizPage3::ItemText(const CTreeCtrl& tree, HTREEITEM hItem)
{
    return hItem ? reinterpret_cast<const CString*>(tree.GetItemData(hItem)) : nullptr;
}

void CWizPage3::FreeTreeTexts(HTREEITEM hItem)
{
    for (; hItem; hItem = m_tree.GetNextSiblingItem(hItem)) {
        FreeTreeTexts(m_tree.GetChildItem(hItem));
        delete ItemText(m_tree, hItem);
        // With the data at 0, ItemText returns null for an item whose string is gone, so a
        // selection notification sent while the items are being deleted finds no dangling pointer.
        m_tree.SetItemData(hItem, 0);
    }
}

HTREEITEM CWizPage3::InsertCategory(const CString& name, const CString& text, HTREEITEM hParent)
{
    HTREEITEM hItem = m_tree.InsertItem(name, 0, 0, hParent);
    // An item without text keeps item data 0, which ShowCategory takes as nothing to list.
    if (hItem && !text.IsEmpty())
        m_tree.SetItemData(hItem, reinterpret_cast<DWORD_PTR>(new CString(text)));
    return hItem;
}

void CWizPage3::FillTemplateTree(bool bPrevious)
{
    if (!GetSafeHwnd())
        return;
    m_list.SetThumbnailSize(50, 40, true);
    m_list.SetPreviewSize(296, 222);
    m_list.RemoveAllThumbnails();
    m_tree.SetRedraw(FALSE);
    FreeTreeTexts(m_tree.GetRootItem());
    m_tree.DeleteAllItems();

    HTREEITEM hPredefined = InsertCategory(WizPage3Text(IDS_WIZ_PREDEFINED), "", TVI_ROOT);
    const auto categories =
        nodara::internal::ListTemplateCategories(m_rootFolder, m_language, m_nMode);
    for (const auto& category : categories)
        InsertCategory(category.name, category.path, hPredefined);
    if (!categories.empty()) {
        m_tree.Expand(hPredefined, TVE_EXPAND);
        m_tree.SelectItem(m_tree.GetChildItem(hPredefined));
    }
    if (!m_userFolder.IsEmpty())
        InsertCategory(WizPage3Text(IDS_WIZ_USER_TEMPLATES), m_userFolder, TVI_ROOT);
    if (bPrevious) {
        HTREEITEM hPrevious = InsertCategory(WizPage3Text(IDS_WIZ_LAST_USED),
                                             nodara::internal::kPrevUsedTemplate, TVI_ROOT);
        m_tree.SelectItem(hPrevious);
        m_list.SetSelectionMark(0);
    }
    m_tree.SetRedraw(TRUE);
    m_tree.Invalidate();
    // The selection may not have changed (an empty tree before): show it in any case.
    ShowCategory();
}

void CWizPage3::OnCategoryChanged(NMHDR*, LRESULT* pResult)
{
    ShowCategory();
    *pResult = 0;
}

void CWizPage3::OnCategoryExpanded(NMHDR* pNotify, LRESULT* pResult)
{
    auto* pTree = reinterpret_cast<NMTREEVIEW*>(pNotify);
    const int nImage = pTree->action == TVE_EXPAND ? 1 : 0;
    m_tree.SetItemImage(pTree->itemNew.hItem, nImage, nImage);
    *pResult = 0;
}

void CWizPage3::ShowCategory()
{
    m_list.RemoveAllThumbnails();
    const CString* pText = ItemText(m_tree, m_tree.GetSelectedItem());
    if (!pText)
        return;
    if (*pText == nodara::internal::kPrevUsedTemplate) {
        m_list.AddThumbnail(m_userFolder + nodara::internal::kPrevExportThumbnail,
                            WizPage3Text(IDS_WIZ_LAST_USED));
        return;
    }
    for (const auto& entry : nodara::internal::ListTemplates(*pText, m_language, m_nMode))
        m_list.AddThumbnail(entry.path, entry.name);
}

bool CWizPage3::SelectTemplate(CString path)
{
    if (!GetSafeHwnd())
        return false;
    path.Replace('\\', '/');
    const bool bPrevious = path.IsEmpty() || path == nodara::internal::kPrevUsedTemplate;
    const CString folder = bPrevious ? CString(nodara::internal::kPrevUsedTemplate)
                                     : nodara::internal::TemplateFolderOf(path);
    // GetNextVisibleItem passes over the children of collapsed items, so the roots are opened
    // first. FillTemplateTree builds two levels, so that reaches the whole tree.
    for (HTREEITEM hRoot = m_tree.GetRootItem(); hRoot; hRoot = m_tree.GetNextSiblingItem(hRoot))
        m_tree.Expand(hRoot, TVE_EXPAND);
    HTREEITEM hFound = nullptr;
    for (HTREEITEM hItem = m_tree.GetRootItem(); hItem && !hFound;
         hItem = m_tree.GetNextVisibleItem(hItem)) {
        const CString* pText = ItemText(m_tree, hItem);
        if (pText) {
            CString text = *pText;
            text.Replace('\\', '/');
            if (text.CompareNoCase(folder) == 0)
                hFound = hItem;
        }
    }
    if (!hFound)
        return false;
    m_tree.SelectItem(hFound);
    // If the found item was already selected, SelectItem sends no change notification; this call
    // fills the list in that case too.
    ShowCategory();
    const CString name = bPrevious ? WizPage3Text(IDS_WIZ_LAST_USED)
                                   : nodara::internal::TemplateDisplayName(path, m_language);
    LVFINDINFO find{};
    find.flags = LVFI_STRING;
    find.psz = name;
    // The thumbnail is looked up by its label, not its path, so of two equal labels the first one
    // is taken.
    const int nItem = m_list.FindItem(&find);
    if (nItem < 0)
        return false;
    m_list.SetFocus();
    m_list.SetSelectionMark(nItem);
    m_list.SetItemState(nItem, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_list.EnsureVisible(nItem, FALSE);
    return true;
}

CString CWizPage3::GetSelectedTemplatePath() const
{
    if (!m_list.GetSafeHwnd())
        return {};
    const int nSelected = m_list.GetNextItem(-1, LVNI_SELECTED);
    CString thumbnail;
    if (nSelected < 0 || !m_list.GetItemPath(nSelected, thumbnail))
        return {};
    return nodara::internal::TemplateOfThumbnail(thumbnail);
}

LRESULT CWizPage3::OnDeleteTemplate(WPARAM wParam, LPARAM)
{
    const int nItem = static_cast<int>(wParam);
    if (nItem == -1)
        return 0;
    const CString* pCategory = ItemText(m_tree, m_tree.GetSelectedItem());
    // Deleting is allowed only while the user folder is the selected category; a predefined folder
    // or a heading without a string ends in the warning.
    if (!pCategory || pCategory->CompareNoCase(m_userFolder) != 0) {
        MessageBox(WizPage3Text(IDS_WIZ_PREDEFINED_KEPT), WizPage3Text(IDS_WIZ_CAPTION),
                   MB_OK | MB_ICONWARNING);
        return 0;
    }
    if (MessageBox(WizPage3Text(IDS_WIZ_DELETE_TEMPLATE), WizPage3Text(IDS_WIZ_CAPTION),
                   MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION)
        != IDYES)
        return 0;
    CString thumbnail;
    // The path is fetched before the item goes, because it names the files deleted further down.
    m_list.GetItemPath(nItem, thumbnail);
    delete reinterpret_cast<CString*>(m_list.GetItemData(nItem));
    m_list.SetItemData(nItem, 0);
    m_list.DeleteItem(nItem);
    if (!thumbnail.IsEmpty()) {
        ::DeleteFileA(thumbnail);
        // The template shares the stem of its thumbnail: a_tn.jpg leads to a.tdf. Without that
        // ending only the picture is deleted.
        const int nAt = thumbnail.Find("_tn.jpg");
        if (nAt >= 0)
            ::DeleteFileA(thumbnail.Left(nAt) + ".tdf");
    }
    m_list.Arrange(LVA_DEFAULT);
    return 0;
}
