/*
 * Turns the list view's notifications and the mouse and key input into the WM_ITEM messages of the
 * header. Apart from setting a renamed label, the list changes no data itself: deleting,
 * executing, editing a link and moving an item are requests that the receiving window carries out.
 * Requests are posted, except for a rename and a move, which are sent and so handled before the
 * call returns. A drag runs from OnBeginDrag through OnMouseMove to OnLButtonUp, sharing the
 * dragged item, the drag image and the current mark.
 */
#include "states/ObjectListCtrl.h"

#include "document/MindMapDoc.h"
#include "res/StatesRes.h"
#include "states/IMapFrame.h"
#include "states/ObjectListPopup.h"

#include <NdBase/ObjectRes.h>

BEGIN_MESSAGE_MAP(CObjectListCtrl, CListCtrl)
ON_NOTIFY_REFLECT(LVN_ITEMCHANGED, OnItemChanged)
ON_NOTIFY_REFLECT(LVN_ITEMACTIVATE, OnItemActivate)
ON_NOTIFY_REFLECT(LVN_BEGINDRAG, OnBeginDrag)
ON_NOTIFY_REFLECT(LVN_BEGINLABELEDIT, OnBeginLabelEdit)
ON_NOTIFY_REFLECT(LVN_ENDLABELEDIT, OnEndLabelEdit)
ON_WM_KEYDOWN()
ON_WM_KEYUP()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_CONTEXTMENU()
ON_WM_SIZE()
ON_COMMAND(ID_STATE_OBJECT_DELETE, OnDelete)
ON_COMMAND(ID_STATE_OBJECT_EXECUTE, OnExecute)
ON_COMMAND(ID_STATE_OBJECT_EDIT_LINK, OnEditLink)
ON_COMMAND(ID_STATE_COPY, OnCopy)
END_MESSAGE_MAP()

CObjectListCtrl::CObjectListCtrl() = default;

CObjectListCtrl::~CObjectListCtrl() = default;

// The flag that lets selection messages out is set last, so nothing is reported while the list is
// being set up. The single column's width of 50 only holds until OnSize fits it to the window.
BOOL CObjectListCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    if (!CListCtrl::Create(dwStyle, rect, pParentWnd, nID))
        return FALSE;
    if (pParentWnd)
        SetFont(pParentWnd->GetFont(), FALSE);
    InsertColumn(0, "", LVCFMT_LEFT, 50);
    DeleteAllItems();
    m_bCreated = true;
    return TRUE;
}

// Dragging item 3 over the lower half of item 2 gives no mark, since it would land where it is.
// Over the upper half of 2 the mark is {2, above} and InsertionIndex gives 2; over the lower half
// of 5 it is {5, below} and gives 6. These indices count the dragged item as still in its old
// place.
CObjectListCtrl::InsertMark CObjectListCtrl::MarkFor(int nDragged, int nOver, bool bLowerHalf)
{
    if (nOver < 0 || nOver == nDragged)
        return {};
    // Below the item just before the dragged one, or above the one just after it, is where
    // the dragged item already is.
    if (bLowerHalf ? nOver == nDragged - 1 : nOver == nDragged + 1)
        return {};
    return {nOver, bLowerHalf};
}

std::vector<int> CObjectListCtrl::SelectedItems() const
{
    std::vector<int> items;
    POSITION pos = GetFirstSelectedItemPosition();
    while (pos)
        items.push_back(GetNextSelectedItem(pos));
    return items;
}

// Posting lets the list finish its own notification before the owner reacts, for instance by
// refilling it. Only plain values may travel this way, never the address of a local. Without an
// owner window the message is dropped.
void CObjectListCtrl::PostToOwner(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_pOwnerWnd && m_pOwnerWnd->GetSafeHwnd())
        m_pOwnerWnd->PostMessage(message, wParam, lParam);
}

void CObjectListCtrl::OnItemChanged(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    const auto* pInfo = reinterpret_cast<NMLISTVIEW*>(pNMHDR);
    // An index of -1 stands for a change to all items at once; it posts nothing, but the snapshot
    // below is still renewed.
    if (pInfo->iItem >= 0 && (pInfo->uChanged & LVIF_STATE)) {
        const bool bSelected = (pInfo->uNewState & LVIS_SELECTED) != 0;
        const bool bWas =
            std::find(m_selection.begin(), m_selection.end(), pInfo->iItem) != m_selection.end();
        // m_selection still holds the state before this change, so only a real switch of the
        // item's selection is reported.
        if (bSelected != bWas && m_bCreated)
            PostToOwner(WM_ITEM_SELECTION, static_cast<WPARAM>(pInfo->iItem), bSelected ? 1 : 0);
    }
    // Renewed even while notifying is off, so that the next comparison starts from what the list
    // really shows.
    m_selection = SelectedItems();
}

void CObjectListCtrl::OnItemActivate(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    const auto* pInfo = reinterpret_cast<NMITEMACTIVATE*>(pNMHDR);
    if (pInfo->iItem >= 0)
        PostToOwner(WM_ITEM_EXECUTE, static_cast<WPARAM>(pInfo->iItem), 0);
}

void CObjectListCtrl::OnBeginLabelEdit(NMHDR*, LRESULT* pResult)
{
    // While the label is being edited, OnKeyDown must not take Delete or Enter as commands on the
    // object.
    m_bEditing = true;
    *pResult = 0;
}

void CObjectListCtrl::OnEndLabelEdit(NMHDR* pNMHDR, LRESULT* pResult)
{
    m_bEditing = false;
    *pResult = 0;
    const auto* pInfo = reinterpret_cast<NMLVDISPINFO*>(pNMHDR);
    // The text is null when editing was cancelled. An empty label is treated the same way, and the
    // old one stays.
    if (!pInfo->item.pszText || !*pInfo->item.pszText)
        return;
    CString text(pInfo->item.pszText);
    // The zero result above tells the control not to take over the text, so it is set here.
    SetItemText(pInfo->item.iItem, 0, text);
    // Sent, not posted: the message carries the address of the local string, which is gone once
    // this method returns.
    if (m_pOwnerWnd && m_pOwnerWnd->GetSafeHwnd())
        m_pOwnerWnd->SendMessage(WM_ITEM_RENAMED, static_cast<WPARAM>(pInfo->item.iItem),
                                 reinterpret_cast<LPARAM>(&text));
}

void CObjectListCtrl::OnBeginDrag(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    // The receiver's move message names a single item, so a multiple selection is not dragged.
    if (!m_bAllowDrag || GetSelectedCount() >= 2)
        return;
    const auto* pInfo = reinterpret_cast<NMLISTVIEW*>(pNMHDR);
    m_nDragItem = pInfo->iItem;
    if (m_nDragItem < 0)
        return;

    // The image is the label on grey; white is the mask colour.
    CRect label;
    GetItemRect(m_nDragItem, &label, LVIR_LABEL);
    const CString text = GetItemText(m_nDragItem, 0);
    CClientDC screen(this);
    CDC dc;
    dc.CreateCompatibleDC(&screen);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&screen, std::max(1, label.Width()), std::max(1, label.Height()));
    CBitmap* pOldBitmap = dc.SelectObject(&bitmap);
    CFont* pOldFont = dc.SelectObject(GetFont());
    dc.FillSolidRect(0, 0, label.Width(), label.Height(), RGB(200, 200, 200));
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(0, 0, 0));
    dc.TextOut(3, 1, text);
    // The bitmap has to leave this device context before the image list can work with it, as it
    // can be selected into only one at a time.
    dc.SelectObject(pOldFont);
    dc.SelectObject(pOldBitmap);
    m_pDragImage = std::make_unique<CImageList>();
    m_pDragImage->Create(std::max(1, label.Width()), std::max(1, label.Height()),
                         ILC_COLOR32 | ILC_MASK, 0, 1);
    m_pDragImage->Add(&bitmap, RGB(255, 255, 255));

    // The negative hot spot puts the image 15 pixels right of and below the cursor, leaving the
    // drop place visible.
    m_pDragImage->BeginDrag(0, CPoint(-15, -15));
    CPoint point = pInfo->ptAction;
    ClientToScreen(&point);
    // Without a window the drag image is positioned in screen coordinates, so OnMouseMove converts
    // its point too.
    CImageList::DragEnter(nullptr, point);
    m_bDragging = true;
    m_nDropItem = -1;
    m_mark = {};
    // With the capture, moves and the button release arrive even when the cursor has left the
    // list.
    SetCapture();
}

void CObjectListCtrl::OnMouseMove(UINT nFlags, CPoint point)
{
    if (!m_bDragging) {
        CListCtrl::OnMouseMove(nFlags, point);
        return;
    }
    CPoint screenPoint = point;
    ClientToScreen(&screenPoint);
    CImageList::DragMove(screenPoint);

    m_nDropItem = HitTest(point);
    InsertMark mark;
    if (m_nDropItem >= 0) {
        CRect item;
        GetItemRect(m_nDropItem, &item, LVIR_BOUNDS);
        // The item's middle decides the side: with top 40 and height 20, y 49 marks above and y 50
        // below.
        mark = MarkFor(m_nDragItem, m_nDropItem, point.y >= item.top + item.Height() / 2);
    }
    if (mark == m_mark)
        return;
    // The drag image is hidden while the lines are drawn, or it would later restore the old pixels
    // it had saved beneath itself. The old mark is painted over in white before m_mark changes.
    CImageList::DragShowNolock(FALSE);
    DrawMark(m_mark, RGB(255, 255, 255));
    m_mark = mark;
    DrawMark(m_mark, RGB(0, 0, 0));
    CImageList::DragShowNolock(TRUE);
}

void CObjectListCtrl::DrawMark(const InsertMark& mark, COLORREF colour)
{
    if (mark.nItem < 0)
        return;
    CRect item;
    GetItemRect(mark.nItem, &item, LVIR_BOUNDS);
    const int y = mark.bBelow ? item.bottom - 1 : item.top;
    CClientDC dc(this);
    CPen pen(PS_SOLID, 1, colour);
    CPen* pOld = dc.SelectObject(&pen);
    dc.MoveTo(item.left, y);
    dc.LineTo(item.right, y);
    dc.SelectObject(pOld);
}

// Leaves m_mark and m_nDragItem as they are, for OnLButtonUp to use. The drag image goes first, so
// that the mark is painted over on the list's own pixels.
void CObjectListCtrl::EndDrag()
{
    CImageList::DragLeave(nullptr);
    CImageList::EndDrag();
    m_pDragImage.reset();
    m_bDragging = false;
    ReleaseCapture();
    DrawMark(m_mark, RGB(255, 255, 255));
}

void CObjectListCtrl::OnLButtonDown(UINT nFlags, CPoint point)
{
    // A click on empty space keeps the selection.
    if (HitTest(point) >= 0)
        CListCtrl::OnLButtonDown(nFlags, point);
}

void CObjectListCtrl::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (m_bDragging) {
        // Copied and cleared before the parent is told, so that it finds the drag finished and may
        // rebuild the list.
        const InsertMark mark = m_mark;
        EndDrag();
        m_mark = {};
        if (mark.nItem >= 0) {
            if (CWnd* pParent = GetParent())
                pParent->SendMessage(WM_ITEM_MOVED, static_cast<WPARAM>(m_nDragItem),
                                     InsertionIndex(mark));
        }
        return;
    }
    if (HitTest(point) >= 0 && GetSelectedCount() > 0)
        CListCtrl::OnLButtonUp(nFlags, point);
}

void CObjectListCtrl::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (!m_bEditing && nChar == VK_DELETE) {
        OnDelete();
        return;
    }
    if (!m_bEditing && nChar == VK_RETURN) {
        OnExecute();
        return;
    }
    CListCtrl::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CObjectListCtrl::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (nChar == VK_F2 && GetSelectedCount() == 1) {
        const std::vector<int> items = SelectedItems();
        if (!items.empty())
            EditLabel(items.front());
        return;
    }
    CListCtrl::OnKeyUp(nChar, nRepCnt, nFlags);
}

void CObjectListCtrl::OnContextMenu(CWnd*, CPoint point)
{
    if (m_selection.empty())
        return;
    std::vector<CObjectRes*> objects;
    for (int nItem : SelectedItems())
        objects.push_back(reinterpret_cast<CObjectRes*>(GetItemData(nItem)));
    if (objects.empty())
        return;
    // The menu is a submenu of hMenus and goes with it, so only hMenus is destroyed. Its commands
    // come back to this window, to the handlers below.
    HMENU hMenus = nullptr;
    HMENU hMenu = CObjectListPopup::LoadObjectMenu(objects, hMenus);
    if (hMenu)
        ::TrackPopupMenu(hMenu, TPM_RIGHTBUTTON, point.x, point.y, 0, GetSafeHwnd(), nullptr);
    if (hMenus)
        ::DestroyMenu(hMenus);
}

void CObjectListCtrl::OnSize(UINT nType, int cx, int cy)
{
    CListCtrl::OnSize(nType, cx, cy);
    // Fitting the column can show or hide a scroll bar, which sizes the list again.
    if (m_bSizing)
        return;
    m_bSizing = true;
    ShowScrollBar(SB_HORZ, FALSE);
    CRect client;
    GetClientRect(&client);
    // The column stays 18 pixels narrower than the client area: a width of 200 gives 182.
    SetColumnWidth(0, client.Width() - 18);
    m_bSizing = false;
}

void CObjectListCtrl::OnDelete()
{
    // One message stands for the whole selection and names no item, unlike executing and link
    // editing, which post one message per item.
    PostToOwner(WM_ITEMS_DELETE, 0, 0);
}

void CObjectListCtrl::OnExecute()
{
    for (int nItem : SelectedItems())
        PostToOwner(WM_ITEM_EXECUTE, static_cast<WPARAM>(nItem), 0);
}

void CObjectListCtrl::OnEditLink()
{
    for (int nItem : SelectedItems())
        PostToOwner(WM_ITEM_EDIT_LINK, static_cast<WPARAM>(nItem), 0);
}

// The list copies nothing itself; it passes the same command on to a view of the active document.
void CObjectListCtrl::OnCopy()
{
    if (m_selection.empty() || !IMapFrame::Current())
        return;
    if (CMindMapDoc* pDocument = IMapFrame::Current()->GetActiveMindMapDoc()) {
        if (CWnd* pView = pDocument->GetFirstEnabledView())
            pView->PostMessage(WM_COMMAND, ID_STATE_COPY, 0);
    }
}
