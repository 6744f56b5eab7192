/*
 * Lists the objects attached to the selected branches and turns list actions into changes of the
 * map. UpdateObjectList fills the rows from the selection, each row carrying its object's pointer
 * as item data. The list control reports user actions as messages, whose handlers find the object
 * through ObjectAt, change the map or its selection, and record an undo step where content
 * changed. The document is itself the CSelectSet the handlers work on. Branches highlighted by the
 * panel are remembered by id so that they can be released later.
 */
#include "web/ObjectsPageDlg.h"

#include "document/MindMapDoc.h"
#include "document/SelectSet.h"
#include "res/StatesRes.h"
#include "states/ObjectListPopup.h"

#include <NdBase/BaseNode.h>
#include <NdBase/ObjectRes.h>

#include <algorithm>

namespace {

constexpr UINT kObjectsPageListId = 8;

HICON ObjectsPageLoadIcon(UINT nID)
{
    // The program's own pictures first: a language library may use these ids for others.
    HICON hIcon = ::LoadIcon(::GetModuleHandleA(nullptr), MAKEINTRESOURCE(nID));
    return hIcon ? hIcon : ::LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(nID));
}

} // namespace

BEGIN_MESSAGE_MAP(CObjectsPageDlg, CWnd)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_ERASEBKGND()
ON_MESSAGE(CObjectListCtrl::WM_ITEM_SELECTION, OnItemSelection)
ON_MESSAGE(CObjectListCtrl::WM_ITEM_EXECUTE, OnItemExecute)
ON_MESSAGE(CObjectListCtrl::WM_ITEMS_DELETE, OnItemsDelete)
ON_MESSAGE(CObjectListCtrl::WM_ITEM_EDIT_LINK, OnItemEditLink)
ON_MESSAGE(CObjectListCtrl::WM_ITEM_RENAMED, OnItemRenamed)
ON_MESSAGE(CObjectListCtrl::WM_ITEM_MOVED, OnItemMoved)
END_MESSAGE_MAP()

CObjectsPageDlg::CObjectsPageDlg() = default;

CObjectsPageDlg::~CObjectsPageDlg() = default;

int CObjectsPageDlg::ImageIndex(const CString& typeName)
{
    // The panel's icons are in the popup's order.
    return CObjectListPopup::IconIndex(typeName);
}

// Returning -1 makes the creation of the window fail, so the panel does not exist without its
// list.
int CObjectsPageDlg::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CWnd::OnCreate(lpcs) == -1)
        return -1;
    if (!m_list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_EDITLABELS
                           | LVS_SHOWSELALWAYS,
                       CRect(0, 0, 100, 100), this, kObjectsPageListId))
        return -1;
    m_list.SetOwnerWindow(this);
    m_list.SetExtendedStyle(LVS_EX_FULLROWSELECT);
    m_images.Create(16, 16, ILC_COLOR16 | ILC_MASK, 9, 10);
    m_images.SetBkColor(RGB(255, 255, 255));
    // The position in this sequence is the image index, starting at 0, so it must agree with what
    // CObjectListPopup::IconIndex returns.
    for (UINT nID : {IDI_STATE_OBJECT_BUTTON, IDI_STATE_OBJECT_PICTURE, IDI_STATE_OBJECT_SOUND,
                     IDI_STATE_OBJECT_HYPERLINK, IDI_STATE_OBJECT_DOCUMENT, IDI_STATE_OBJECT_VIDEO,
                     IDI_STATE_OBJECT_FLASH, IDI_STATE_OBJECT_NOTE, IDI_STATE_OBJECT_CONNECTION})
        m_images.Add(ObjectsPageLoadIcon(nID));
    m_list.SetImageList(&m_images, LVSIL_SMALL);
    return 0;
}

void CObjectsPageDlg::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    // A size message may arrive while the list has no window yet.
    if (m_list.GetSafeHwnd()) {
        m_list.MoveWindow(0, 0, cx, cy);
        m_list.EnsureVisible(0, FALSE);
    }
}

BOOL CObjectsPageDlg::OnEraseBkgnd(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    pDC->FillSolidRect(client, RGB(255, 255, 255));
    // TRUE tells Windows the background is done, so it does not erase it again.
    return TRUE;
}

// Rows hold plain pointers that the panel does not own. A row must therefore go, or be refilled,
// when its object is deleted. An index outside the list gives null, which the handlers test for.
CObjectRes* CObjectsPageDlg::ObjectAt(int nItem) const
{
    if (nItem < 0 || nItem >= m_list.GetItemCount())
        return nullptr;
    return reinterpret_cast<CObjectRes*>(m_list.GetItemData(nItem));
}

// Removes the highlight from the branches whose objects were listed, except those still in
// `pCurrent`; null releases them all. Looking each one up by id means that a branch deleted in the
// meantime is skipped, where a kept pointer would dangle.
void CObjectsPageDlg::ReleaseBranches(CSelectSet* pCurrent)
{
    for (const GUID& id : m_branchIds) {
        auto* pBranch =
            m_pDocument ? dynamic_cast<CDisplayableObject*>(m_pDocument->GetObjectA(id)) : nullptr;
        if (pBranch && !(pCurrent && pCurrent->IsSelected(pBranch)))
            pBranch->SetSelected(false);
    }
    m_branchIds.clear();
}

// The first selected element decides what happens. An object leaves the rows standing and
// refreshes their names, a branch rebuilds the list, and an empty selection or another kind of
// element clears it. The document is taken from the selection only while none is set.
void CObjectsPageDlg::UpdateObjectList(CSelectSet* pSelection)
{
    if (!m_pDocument && pSelection)
        m_pDocument = dynamic_cast<CMindMapDoc*>(pSelection);
    if (!m_list.GetSafeHwnd())
        return;
    if (!pSelection || pSelection->GetCount() == 0) {
        m_list.DeleteAllItems();
        ReleaseBranches(pSelection);
        return;
    }
    // The selection counts from 1, unlike the rows of the list.
    CDisplayableObject* pFirst = pSelection->GetAt(1);
    if (dynamic_cast<CObjectRes*>(pFirst)) {
        // The selection holds the objects themselves: only their names may have changed.
        m_list.SetNotify(false);
        for (int i = 1; i <= pSelection->GetCount(); ++i) {
            auto* pObject = dynamic_cast<CObjectRes*>(pSelection->GetAt(i));
            for (int nItem = 0; pObject && nItem < m_list.GetItemCount(); ++nItem) {
                // Comparing first avoids rewriting rows whose text is already right.
                if (ObjectAt(nItem) == pObject
                    && m_list.GetItemText(nItem, 0) != pObject->GetText())
                    m_list.SetItemText(nItem, 0, pObject->GetText());
            }
        }
        m_list.SetNotify(true);
        return;
    }
    m_pSelection = pSelection;
    if (!dynamic_cast<CBaseNode*>(pFirst)) {
        ReleaseBranches(pSelection);
        m_list.DeleteAllItems();
        return;
    }
    m_list.SetNotify(false);
    m_list.DeleteAllItems();
    // This must precede the loop below: it empties m_branchIds, which the loop fills with the new
    // branches.
    ReleaseBranches(pSelection);
    for (int i = 1; i <= pSelection->GetCount(); ++i) {
        auto* pBranch = dynamic_cast<CBaseNode*>(pSelection->GetAt(i));
        if (!pBranch)
            continue;
        m_branchIds.push_back(pBranch->GetObjectId());
        for (CObjectRes* pObject : pBranch->GetResourceList()) {
            const int nItem = m_list.InsertItem(m_list.GetItemCount(), pObject->GetText(),
                                                ImageIndex(pObject->GetType()));
            // ObjectAt reads this pointer back; without it the row could not be traced to its
            // object.
            m_list.SetItemData(nItem, reinterpret_cast<DWORD_PTR>(pObject));
        }
    }
    m_list.Arrange(LVA_ALIGNTOP);
    m_list.SetNotify(true);
}

// Dirty objects are updated before the state is saved, so callers change the map first and call
// this afterwards.
void CObjectsPageDlg::SaveStep(UINT nDescription)
{
    if (!m_pDocument)
        return;
    m_pDocument->UpdateDirtyObjects();
    m_pDocument->SaveState(m_pDocument->GetAppString(nDescription));
}

// `wParam` is the row, and a nonzero `lParam` means it became selected.
LRESULT CObjectsPageDlg::OnItemSelection(WPARAM wParam, LPARAM lParam)
{
    CObjectRes* pObject = ObjectAt(static_cast<int>(wParam));
    if (!pObject || !m_pDocument)
        return 0;
    CSelectSet& selection = *m_pDocument;
    auto* pOwner = dynamic_cast<CDisplayableObject*>(pObject->GetOwner());
    if (lParam) {
        // Selected branches give way to the object, so branches and objects do not mix. Objects
        // selected earlier stay, which allows several rows at once.
        if (selection.GetCount() > 0 && !dynamic_cast<CObjectRes*>(selection.GetAt(1)))
            selection.Clear(false);
        // Notices are held back during the change; the listeners get a single one at the end of
        // the handler.
        selection.HoldBackNotices(true);
        if (!selection.IsSelected(pObject))
            selection.ToggleSelect(pObject, false);
        selection.HoldBackNotices(false);
        m_pDocument->UpdateSelectionProperties(1);
        // The owner is highlighted without joining the selection, so the map shows where the
        // object belongs.
        if (pOwner)
            pOwner->SetSelected(true);
    } else {
        selection.HoldBackNotices(true);
        selection.Deselect(pObject, false);
        selection.HoldBackNotices(false);
        if (pOwner)
            pOwner->SetSelected(false);
    }
    m_pDocument->UpdateAllViews(nullptr);
    // After a deselection the notice is the one the panel state ignores. Otherwise a selection
    // that had just become empty would clear the list under the user.
    selection.NotifyWindows(lParam ? 1 : kNoticeFromPanel);
    return 0;
}

LRESULT CObjectsPageDlg::OnItemExecute(WPARAM wParam, LPARAM)
{
    CObjectRes* pObject = ObjectAt(static_cast<int>(wParam));
    if (!m_pDocument || !pObject)
        return -1;
    pObject->Execute();
    return 0;
}

LRESULT CObjectsPageDlg::OnItemsDelete(WPARAM, LPARAM)
{
    if (!m_pDocument || m_list.GetSelectedCount() == 0)
        return 0;
    // Row numbers are gathered before anything changes, since they serve twice: to find the
    // objects and then to remove the rows.
    std::vector<int> items;
    POSITION pos = m_list.GetFirstSelectedItemPosition();
    while (pos)
        items.push_back(m_list.GetNextSelectedItem(pos));
    CSelectSet& selection = *m_pDocument;
    // Emptied before the objects go, so the selection does not keep pointers to deleted ones.
    selection.Clear(false);
    CBaseNode* pLastOwner = nullptr;
    for (int nItem : items) {
        CObjectRes* pObject = ObjectAt(nItem);
        auto* pOwner = pObject ? dynamic_cast<CBaseNode*>(pObject->GetOwner()) : nullptr;
        if (!pOwner)
            continue;
        // The object leaves its owner's list before it is deleted, so the branch does not hold a
        // dead pointer.
        pOwner->RemoveResourceObject(pObject);
        pOwner->SetSelected(false);
        pObject->Delete();
        pLastOwner = pOwner;
    }
    m_list.SetNotify(false);
    // Removal runs from the highest row down. With rows 1 and 3, deleting 1 first would move the
    // other to 2 and the wrong row would go.
    std::sort(items.rbegin(), items.rend());
    for (int nItem : items)
        m_list.DeleteItem(nItem);
    m_list.SetNotify(true);
    if (m_list.GetItemCount() > 0 || !pLastOwner) {
        int nFocus = m_list.GetNextItem(-1, LVNI_FOCUSED);
        if (nFocus < 0)
            nFocus = 0;
        // The object joins the map's selection here rather than through the list's selection
        // message: that message does not come when the item takes an index that was selected
        // before the delete, and a selection left empty empties the panel on the next notice.
        m_list.SetNotify(false);
        m_list.SetItemState(nFocus, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        m_list.SetNotify(true);
        if (CObjectRes* pObject = ObjectAt(nFocus)) {
            selection.ToggleSelect(pObject, false);
            if (auto* pOwner = dynamic_cast<CDisplayableObject*>(pObject->GetOwner()))
                pOwner->SetSelected(true);
        }
    } else {
        // No rows are left, so the branch that lost its last object is selected and the keyboard
        // focus moves to the map.
        selection.ToggleSelect(pLastOwner, false);
        if (CWnd* pView = m_pDocument->GetFirstEnabledView())
            pView->SetFocus();
    }
    // One step covers the whole batch, however many objects were deleted.
    SaveStep(IDS_STATE_RESOURCE_DELETED);
    m_pDocument->UpdateAllViews(nullptr);
    selection.NotifyWindows(CSelectSet::SELECTION_CHANGED);
    return 0;
}

LRESULT CObjectsPageDlg::OnItemEditLink(WPARAM wParam, LPARAM)
{
    const int nItem = static_cast<int>(wParam);
    CObjectRes* pObject = ObjectAt(nItem);
    if (!m_pDocument || !pObject)
        return 0;
    // A false result ends here, without a notice or an undo step.
    if (!CObjectListPopup::EditObjectLink(m_pDocument, pObject, this))
        return 0;
    // The row is refreshed by hand because the notice sent next does not make the panel refill.
    m_list.SetItemText(nItem, 0, pObject->GetText());
    m_pDocument->CSelectSet::NotifyWindows(kNoticeFromPanel);
    // Without its own step the new link could not be undone, and the next Undo would take it
    // away together with the change before it.
    SaveStep(IDS_STATE_OBJECT_LIST_CHANGED);
    return 0;
}

// `lParam` points to the sender's CString. The text is copied into the object during the message
// and the pointer is not kept.
LRESULT CObjectsPageDlg::OnItemRenamed(WPARAM wParam, LPARAM lParam)
{
    CObjectRes* pObject = ObjectAt(static_cast<int>(wParam));
    const auto* pText = reinterpret_cast<const CString*>(lParam);
    if (!pObject || !pText || !m_pDocument)
        return 0;
    pObject->SetText(*pText);
    m_pDocument->CSelectSet::NotifyWindows(kNoticeFromPanel);
    SaveStep(IDS_STATE_NAME_CHANGED);
    return 0;
}

// `lParam` is the target row. With A, B, C in one branch, moving A to row 1 first leaves B, C and
// then inserts at index 1, giving B, A, C. Row 2 is the last of the list, so A goes to the end.
LRESULT CObjectsPageDlg::OnItemMoved(WPARAM wParam, LPARAM lParam)
{
    CObjectRes* pObject = ObjectAt(static_cast<int>(wParam));
    auto* pOwner = pObject ? dynamic_cast<CBaseNode*>(pObject->GetOwner()) : nullptr;
    if (!pOwner || !m_pDocument)
        return 0;
    auto& resources = pOwner->GetResourceList();
    const int nTarget = static_cast<int>(lParam);
    // The list may show several branches' objects: a target past this branch's own list puts
    // the object last in it, so it never leaves its branch.
    const bool bToEnd = nTarget + 1 >= m_list.GetItemCount();
    pOwner->SetDirty();
    auto it = std::find(resources.begin(), resources.end(), pObject);
    if (it == resources.end())
        return 0;
    // Erasing comes first because the target counts positions without the moved object; it also
    // invalidates `it`, so `where` is computed afresh.
    resources.erase(it);
    auto where = resources.end();
    if (!bToEnd && nTarget < static_cast<int>(resources.size()))
        where = std::next(resources.begin(), nTarget);
    resources.insert(where, pObject);
    SaveStep(IDS_STATE_OBJECT_LIST_CHANGED);
    CSelectSet& selection = *m_pDocument;
    // The owning branch becomes the whole selection again, in place of the object that was
    // dragged.
    selection.Clear(false);
    selection.ToggleSelect(pOwner, true);
    return 0;
}
