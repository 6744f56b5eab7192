/*
 * Lets the user pick a template from a folder tree and a list, with a picture that pops up beside
 * the item under the mouse. OnInitDialog scans the folders into m_folders once and builds the tree
 * from it; selecting a tree item fills the list through ShowFolder, and activating a list item
 * hands its path to the parent dialog. Tree items hold indices into m_folders and list items hold
 * pointers to strings inside it, so m_folders must stay unchanged while the controls show it. The
 * preview runs on a timer started by hot tracking, and HidePreview resets its timer, hot item and
 * mouse capture together.
 */
#include "app/TemplateTabDialog1.h"

#include "app/NewDocumentDlg.h"
#include "document/IDocumentApp.h"
#include "res/DocumentRes.h"
#include "res/ShellRes.h"

#include <gdiplus.h>

#include <algorithm>
#include <filesystem>
#include <memory>

namespace {

// An empty path stays empty instead of turning into the root folder "/"; "C:\T" becomes "C:\T/".
CString FolderWithSeparator(const CString& folder)
{
    if (folder.IsEmpty())
        return folder;
    const char cLast = folder[folder.GetLength() - 1];
    return cLast == '/' || cLast == '\\' ? folder : folder + "/";
}

// The folder images of the tree.
constexpr int kTemplateTabClosed = 0;
constexpr int kTemplateTabOpen = 1;

HICON TemplateTabLoadIcon(UINT nID)
{
    // The program's own module is tried first, then the module MFC loads its resources from.
    HICON hIcon = ::LoadIcon(::GetModuleHandleA(nullptr), MAKEINTRESOURCE(nID));
    return hIcon ? hIcon : ::LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(nID));
}

} // namespace

BEGIN_MESSAGE_MAP(CTemplateTabDialog1, CDialog)
ON_NOTIFY(TVN_SELCHANGED, IDC_TEMPLATE_TREE, OnTreeSelChanged)
ON_NOTIFY(TVN_ITEMEXPANDED, IDC_TEMPLATE_TREE, OnTreeExpanded)
ON_NOTIFY(NM_DBLCLK, IDC_TEMPLATE_LIST, OnListActivate)
ON_NOTIFY(LVN_ITEMACTIVATE, IDC_TEMPLATE_LIST, OnListActivate)
ON_NOTIFY(LVN_HOTTRACK, IDC_TEMPLATE_LIST, OnListHotTrack)
ON_WM_TIMER()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CTemplateTabDialog1::CTemplateTabDialog1(CWnd* pParent)
    : CDialog(IDD_TEMPLATE_PAGE, pParent)
{}

// Appends each folder before its subfolders, so a parent's index is always lower than its
// children's. A root holding A with A1 inside, and B, gives A (0, parent -1), A1 (1, parent 0), B
// (2, parent -1). Files go to the folder at nParent; with -1 there is none and they are skipped.
void CTemplateTabDialog1::ScanFolders(const CString& root, int nParent,
                                      std::vector<Folder>& folders)
{
    std::error_code error;
    std::vector<std::filesystem::path> entries;
    // With the error code, a root that is missing or can't be opened gives an empty range instead
    // of an exception.
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(root.GetString()), error))
        entries.push_back(entry.path());
    // The order in which a directory is iterated is unspecified, so sorting gives the tree and the
    // list a stable order.
    std::sort(entries.begin(), entries.end());
    for (const auto& entry : entries) {
        if (std::filesystem::is_directory(entry, error)) {
            Folder folder;
            folder.path = FolderWithSeparator(entry.string().c_str());
            folder.name = entry.filename().string().c_str();
            folder.nParent = nParent;
            folders.push_back(folder);
            ScanFolders(folder.path, static_cast<int>(folders.size()) - 1, folders);
        } else if (nParent >= 0 && entry.string().find(".ndt") != std::string::npos) {
            // The parent is reached by index because the push_back calls of the recursion may move
            // the vector's elements, which would leave a reference dangling.
            folders[static_cast<size_t>(nParent)].templates.push_back(entry.string().c_str());
        }
    }
}

BOOL CTemplateTabDialog1::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_tree.SubclassDlgItem(IDC_TEMPLATE_TREE, this);
    m_list.SubclassDlgItem(IDC_TEMPLATE_LIST, this);
    m_preview.Create(this);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_TRACKSELECT);
    m_templateImages.Create(16, 16, ILC_COLOR32 | ILC_MASK, 1, 0);
    m_templateImages.Add(TemplateTabLoadIcon(IDI_TEMPLATE_ITEM));
    m_list.SetImageList(&m_templateImages, LVSIL_SMALL);
    m_folderImages.Create(16, 16, ILC_COLOR32 | ILC_MASK, 2, 0);
    // The order of the two calls must match kTemplateTabClosed and kTemplateTabOpen, which are
    // indices into this image list.
    m_folderImages.Add(TemplateTabLoadIcon(IDI_FOLDER_CLOSED));
    m_folderImages.Add(TemplateTabLoadIcon(IDI_FOLDER_OPEN));
    m_tree.SetImageList(&m_folderImages, TVSIL_NORMAL);
    IDocumentApp& app = GetDocumentApp();
    m_strDefaultFolder = app.GetProfileString("Options", "DefaultTemplateFolder", "");
    m_folders.clear();
    ScanFolders(FolderWithSeparator(app.GetProfileString("Options", "TemplatePath", ""))
                    + "Templates",
                -1, m_folders);
    Folder mine;
    mine.path = FolderWithSeparator(app.GetProfileString("Options", "UserTemplatePath", ""));
    mine.name = LoadDocumentString(IDS_MY_TEMPLATES);
    m_folders.push_back(mine);
    const int nMine = static_cast<int>(m_folders.size()) - 1;
    if (!mine.path.IsEmpty()) {
        std::vector<Folder> below;
        // The user's own folder lists its templates too.
        std::error_code error;
        for (const auto& entry :
             std::filesystem::directory_iterator(std::string(mine.path.GetString()), error))
            if (!entry.is_directory() && entry.path().string().find(".ndt") != std::string::npos)
                m_folders[static_cast<size_t>(nMine)].templates.push_back(
                    entry.path().string().c_str());
        ScanFolders(mine.path, nMine, m_folders);
    }
    // Runs parallel to m_folders. One pass is enough, since a parent's tree item is already there
    // when its children are inserted.
    std::vector<HTREEITEM> items(m_folders.size(), nullptr);
    HTREEITEM hSelect = nullptr;
    for (size_t i = 0; i < m_folders.size(); ++i) {
        const Folder& folder = m_folders[i];
        const HTREEITEM hParent =
            folder.nParent >= 0 ? items[static_cast<size_t>(folder.nParent)] : TVI_ROOT;
        items[i] = m_tree.InsertItem(folder.name, kTemplateTabClosed, kTemplateTabClosed, hParent,
                                     TVI_LAST);
        m_tree.SetItemData(items[i], i);
        // The stored value is a Folder::path written by OnDestroy, so a plain comparison works,
        // trailing separator included.
        if (!m_strDefaultFolder.IsEmpty() && folder.path == m_strDefaultFolder)
            hSelect = items[i];
    }
    // The selection notifies OnTreeSelChanged, which fills the list.
    if (hSelect)
        m_tree.SelectItem(hSelect);
    m_tree.SetFocus();
    // FALSE tells the dialog manager to leave the focus on the tree, where it was just set.
    return FALSE;
}

void CTemplateTabDialog1::ShowFolder(int nFolder)
{
    // Comes first because the hot item is an index into the list that is about to be emptied.
    HidePreview();
    m_list.DeleteAllItems();
    if (nFolder < 0 || nFolder >= static_cast<int>(m_folders.size())) {
        m_strCurrentFolder.Empty();
        return;
    }
    const Folder& folder = m_folders[static_cast<size_t>(nFolder)];
    m_strCurrentFolder = folder.path;
    int nItem = 0;
    // The loop variable has to be a reference: the item data keeps its address, and the address of
    // a copy would dangle.
    for (const CString& path : folder.templates) {
        const std::filesystem::path file(path.GetString());
        const int nIndex = m_list.InsertItem(nItem++, file.stem().string().c_str(), 0);
        m_list.SetItemData(nIndex, reinterpret_cast<DWORD_PTR>(&path));
    }
}

void CTemplateTabDialog1::OnTreeExpanded(NMHDR* pNotify, LRESULT* pResult)
{
    const auto* pTree = reinterpret_cast<const NMTREEVIEW*>(pNotify);
    const HTREEITEM hItem = pTree->itemNew.hItem;
    const int nImage = (m_tree.GetItemState(hItem, TVIS_EXPANDED) & TVIS_EXPANDED)
                           ? kTemplateTabOpen
                           : kTemplateTabClosed;
    // The same image is set for the selected state, so selecting a folder doesn't change its icon.
    m_tree.SetItemImage(hItem, nImage, nImage);
    *pResult = 0;
}

void CTemplateTabDialog1::OnTreeSelChanged(NMHDR*, LRESULT* pResult)
{
    const HTREEITEM hItem = m_tree.GetSelectedItem();
    ShowFolder(hItem ? static_cast<int>(m_tree.GetItemData(hItem)) : -1);
    *pResult = 0;
}

bool CTemplateTabDialog1::HasSelection() const
{
    // The window check lets this be called before the list exists.
    return m_list.GetSafeHwnd() && m_list.GetNextItem(-1, LVNI_SELECTED) >= 0;
}

void CTemplateTabDialog1::OnListHotTrack(NMHDR* pNotify, LRESULT* pResult)
{
    const int nItem = reinterpret_cast<const NMLISTVIEW*>(pNotify)->iItem;
    *pResult = 0;
    if (nItem < 0) {
        HidePreview();
    } else if (nItem != m_nHotItem) {
        // Setting a timer with the same id replaces the running one, so each new item starts the
        // full delay again.
        m_nHotItem = nItem;
        SetTimer(kPreviewTimer, kPreviewDelay, nullptr);
    }
}

void CTemplateTabDialog1::HidePreview()
{
    KillTimer(kPreviewTimer);
    // Forgetting the item lets the same one start the timer again when the mouse returns to it.
    m_nHotItem = -1;
    if (m_preview.GetSafeHwnd())
        m_preview.ShowWindow(SW_HIDE);
    // Releases the mouse only while the list holds it, so a capture of another window is left
    // alone.
    if (m_list.GetSafeHwnd() && ::GetCapture() == m_list.GetSafeHwnd())
        ::ReleaseCapture();
}

void CTemplateTabDialog1::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kPreviewTimer) {
        CDialog::OnTimer(nIDEvent);
        return;
    }
    // Windows timers repeat, so it is stopped to fire once per item.
    KillTimer(kPreviewTimer);
    ShowPreview();
}

void CTemplateTabDialog1::ShowPreview()
{
    // Only while the mouse still rests on the list.
    POINT cursor{};
    ::GetCursorPos(&cursor);
    m_list.ScreenToClient(&cursor);
    CRect client;
    m_list.GetClientRect(&client);
    // The list may have been refilled with fewer items during the delay, so the index is checked
    // again.
    if (!client.PtInRect(cursor) || m_nHotItem < 0 || m_nHotItem >= m_list.GetItemCount())
        return;
    const auto* pPath = reinterpret_cast<const CString*>(m_list.GetItemData(m_nHotItem));
    Gdiplus::Bitmap* pPicture = nullptr;
    if (pPath) {
        CString picture = *pPath;
        // The picture lies beside the template under the same name: Letter.ndt has Letter.jpg.
        picture.Replace(".ndt", ".jpg");
        const CStringW wide(picture.GetString());
        auto pLoaded = std::make_unique<Gdiplus::Bitmap>(wide.GetString());
        // A template without a picture shows a white card.
        if (pLoaded->GetLastStatus() == Gdiplus::Ok && pLoaded->GetWidth() > 0)
            pPicture = pLoaded.release();
    }
    m_preview.SetImage(pPicture);
    CRect item;
    m_list.GetItemRect(m_nHotItem, &item, LVIR_BOUNDS);
    // The item's lower left corner is in list coordinates and is turned into screen coordinates to
    // place the preview right below it.
    POINT corner{item.left, item.bottom};
    m_list.ClientToScreen(&corner);
    m_preview.SetWindowPos(nullptr, corner.x, corner.y, 200, 200,
                           SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOZORDER);
    // Mouse messages keep going to the list until HidePreview releases the capture.
    m_list.SetCapture();
}

void CTemplateTabDialog1::ChooseItem(int nItem)
{
    HidePreview();
    if (nItem < 0)
        return;
    const auto* pPath = reinterpret_cast<const CString*>(m_list.GetItemData(nItem));
    // Under a parent of another type the choice has no effect.
    if (auto* pParent = dynamic_cast<CNewDocumentDlg*>(GetParent()); pParent && pPath)
        pParent->SetTemplate(*pPath);
}

void CTemplateTabDialog1::OnListActivate(NMHDR*, LRESULT* pResult)
{
    ChooseItem(m_list.GetNextItem(-1, LVNI_SELECTED));
    *pResult = 0;
}

// Enter acts like activating the selected item. The base method isn't called, as it would end this
// page on its own.
void CTemplateTabDialog1::OnOK()
{
    ChooseItem(m_list.GetNextItem(-1, LVNI_SELECTED));
}

void CTemplateTabDialog1::OnCancel()
{
    HidePreview();
    // Escape is passed on as the parent's Cancel command, so it isn't just this page that gets
    // closed.
    if (CWnd* pParent = GetParent())
        pParent->SendMessage(WM_COMMAND, IDCANCEL);
}

void CTemplateTabDialog1::OnDestroy()
{
    // The folder shown last is stored for OnInitDialog to select next time; with no folder shown,
    // an empty string is stored.
    if (CWinApp* pApp = AfxGetApp())
        pApp->WriteProfileString("Options", "DefaultTemplateFolder", m_strCurrentFolder);
    CDialog::OnDestroy();
}
