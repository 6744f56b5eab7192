/*
 * Shows a category's items as a grid of thumbnails made on demand. Update fills the list with
 * borrowed item pointers; painting an entry whose DrawThumbnail returns true queues its index, the
 * worker thread makes the thumbnail and posts back, and the entry is repainted. Both threads share
 * the queue and the client size under m_lock, and the items themselves under m_itemLock. Create
 * has to run first, as it starts the worker, and OnDestroy ends it. Code that deletes a shown item
 * must hold the lock from HoldItems meanwhile.
 */
#include "ShelfListCtrl.h"

#include "ResourceItem.h"
#include "ShelfTreeNode.h"
#include "internal/ShelfFiles.h"
#include "resource.h"

#include <afxole.h>
#include <gdiplus.h>
#include <shellapi.h>
#include <shlwapi.h>

#include <algorithm>
#include <cstring>
#include <iterator>

IMPLEMENT_DYNAMIC(CShelfListCtrl, CListCtrl)

BEGIN_MESSAGE_MAP(CShelfListCtrl, CListCtrl)
ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, OnCustomDraw)
ON_NOTIFY_REFLECT(NM_CLICK, OnClick)
ON_NOTIFY_REFLECT(LVN_BEGINDRAG, OnBeginDrag)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_SIZE()
ON_WM_MOUSEMOVE()
ON_WM_TIMER()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
ON_WM_RBUTTONDOWN()
ON_WM_KEYDOWN()
ON_WM_SETFOCUS()
ON_WM_DESTROY()
ON_MESSAGE(CShelfListCtrl::WM_THUMBNAIL_READY, OnThumbnailReady)
END_MESSAGE_MAP()

namespace {

// Runs on the worker thread with the list itself as parameter, so the list must outlive the
// thread; OnDestroy waits for that.
DWORD WINAPI ShelfListCtrlWorker(LPVOID pParam)
{
    static_cast<CShelfListCtrl*>(pParam)->StartThumbnailCreator();
    return 0;
}

} // namespace

CShelfListCtrl::CShelfListCtrl()
{
    // 50 + 12 = 62 and 50 + 8 = 58, the same steps NextGridPlace has as literals; change them
    // together.
    m_nHorizontalSpacing = m_nThumbnailSize + 12;
    m_nVerticalSpacing = m_nThumbnailSize + 8;
}

CShelfListCtrl::~CShelfListCtrl()
{
    // Here, while OnDestroy is still ours, so the worker has ended before the members go.
    if (GetSafeHwnd())
        DestroyWindow();
    if (m_hWorker)
        CloseHandle(m_hWorker);
    // The worker waits on both events, so they may only be closed once it has ended.
    if (m_hWorkEvent)
        CloseHandle(m_hWorkEvent);
    if (m_hStopEvent)
        CloseHandle(m_hStopEvent);
}

BOOL CShelfListCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    const BOOL created = CListCtrl::Create(dwStyle, rect, pParentWnd, nID);
    const LPCTSTR cardClass = AfxRegisterWndClass(CS_CLASSDC);
    // The card is owned by this popup, which is created without WS_VISIBLE and so stays unseen.
    m_owner.CreateEx(WS_EX_TOPMOST, cardClass, "", WS_POPUP, 0, 0, 130, 180, GetSafeHwnd(),
                     nullptr);
    m_preview.CreateEx(WS_EX_TOPMOST, cardClass, "", WS_POPUP, 0, 0, 130, 180,
                       m_owner.GetSafeHwnd(), nullptr);
    if (m_preview.GetSafeHwnd())
        m_preview.ShowWindow(SW_HIDE);
    // Without a window the events and the worker stay null, which AddPendingThumbnail, OnDestroy
    // and the destructor check for.
    if (!GetSafeHwnd())
        return created;

    m_imageList.Create(m_nThumbnailSize, m_nThumbnailSize, ILC_COLOR32 | ILC_MASK, 1, 1);
    SetImageList(&m_imageList, LVSIL_NORMAL);
    if (HICON hIcon = LoadIcon(shelf::internal::OwnModule(), MAKEINTRESOURCE(IDI_SHELF_ITEM))) {
        m_imageList.Add(hIcon);
        DestroyIcon(hIcon);
    }
    SetIconSpacing(m_nHorizontalSpacing, m_nVerticalSpacing);

    // Set without m_lock, as the worker does not exist yet.
    GetClientRect(&m_client);
    m_hWorkEvent = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    // Manual reset, unlike the work event: once signalled it stays so, and both waits in the
    // worker see it.
    m_hStopEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    // The handle stays open until OnDestroy has waited for the thread.
    m_hWorker = CreateThread(nullptr, 0, ShelfListCtrlWorker, this, 0, nullptr);
    return created;
}

// A further column is used only if it fits whole. At width 200 the places run x = 0, 62, 124; from
// 124 the test 124 + 124 = 248 fails and the next is (0, y + 58). Below width 124 there is one
// column.
CPoint CShelfListCtrl::NextGridPlace(CPoint last, int width)
{
    constexpr int step = 62;
    if (last.x + 2 * step <= width)
        return CPoint(last.x + step, last.y);
    return CPoint(0, last.y + 58);
}

// The entry's data is the item pointer given to InsertItem. The count and the data are fetched by
// messages to the window, so another thread calling this waits for the interface thread.
CResourceItem* CShelfListCtrl::ItemAt(int index) const
{
    if (index < 0 || index >= GetItemCount())
        return nullptr;
    return reinterpret_cast<CResourceItem*>(GetItemData(index));
}

int CShelfListCtrl::AddResourceItem(CResourceItem* pItem, bool bRedraw)
{
    if (!pItem->IsResourceValid(m_sFilter))
        return 1;
    if (!PathFileExists(pItem->GetResource()))
        return 2;
    const int count = GetItemCount();
    // An empty list starts the grid afresh and also lifts the (-1, -1) mark that stands for a full
    // grid.
    if (count == 0)
        m_lastPosition = CPoint(0, 0);
    if (m_lastPosition == CPoint(-1, -1))
        return -1;

    // With bRedraw false, redrawing is still off on return once an entry was inserted, so the
    // caller has to switch it on again, as Update does.
    SetRedraw(FALSE);
    const int index = InsertItem(LVIF_IMAGE | LVIF_PARAM | LVIF_TEXT, count, "", 0, 0, 0,
                                 reinterpret_cast<LPARAM>(pItem));
    CRect client;
    GetClientRect(&client);
    const CPoint place = count == 0 ? CPoint(0, 0) : NextGridPlace(m_lastPosition, client.Width());
    SetItemPosition(index, place);
    m_lastPosition = place;

    CPoint placed;
    GetItemPosition(index, &placed);
    // A negative y read back counts as no room: the entry goes again, and the mark makes later
    // calls return -1 until the list is empty.
    if (placed.y < 0) {
        DeleteItem(index);
        m_lastPosition = CPoint(-1, -1);
        if (bRedraw)
            SetRedraw(TRUE);
        return -1;
    }
    if (bRedraw) {
        SetRedraw(TRUE);
        CRect square(place, CSize(m_nThumbnailSize, m_nThumbnailSize));
        InvalidateRect(&square);
    }
    return 0;
}

// Refills the list from scratch, yet keeps the selection when the same item is still at the same
// place. The old selected pointer is only compared, never dereferenced.
void CShelfListCtrl::Update(CShelfTreeNode* pNode)
{
    CResourceItem* pSelected = GetSelectedResourceItem();
    const int mark = GetSelectionMark();
    HidePreview();
    m_nHotItem = -1;
    DeleteAllItems();
    // Queued indices refer to the entries just deleted.
    ClearPendingThumbnailList();
    m_lastPosition = CPoint(0, 0);

    bool bQuiet = false;
    if (pNode) {
        ResourceItemList& items = pNode->GetResourceList();
        bQuiet = pSelected && mark >= 0 && mark < static_cast<int>(items.size())
                 && *std::next(items.begin(), mark) == pSelected;
        // Every entry is added without redrawing: the list is drawn once below, so a large
        // category does not lay the list out again per entry.
        for (CResourceItem* pItem : items) {
            // Only a full grid ends the loop; items left out by the filter or lacking their file
            // are passed over.
            if (AddResourceItem(pItem, false) == -1)
                break;
        }
    }
    // Checked again because left-out items shift the entries: with mark 3 and one earlier item
    // filtered out, the selected item now sits at 2, and the list scrolls to its top instead.
    if (bQuiet && ItemAt(mark) == pSelected) {
        SetItemState(mark, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        SetSelectionMark(mark);
        EnsureVisible(mark, FALSE);
    } else if (GetItemCount() > 0) {
        EnsureVisible(0, FALSE);
    }
    SetRedraw(TRUE);
    Invalidate(TRUE);
}

void CShelfListCtrl::UpdateView(int width, int /*height*/)
{
    if (m_bBusy || !GetSafeHwnd())
        return;
    // Turns a nested call into a no-op, so a WM_SIZE arriving while entries are moved does not
    // start a second layout.
    m_bBusy = true;
    SetRedraw(FALSE);
    CPoint place(0, 0);
    for (int i = 0; i < GetItemCount(); ++i) {
        // Entry 0 keeps (0, 0). At width 130 entry 1 goes to (62, 0) and entry 2 wraps to (0, 58).
        if (i > 0)
            place = NextGridPlace(place, width);
        SetItemPosition(i, place);
        CPoint placed;
        GetItemPosition(i, &placed);
        if (placed.y < 0) {
            DeleteItem(i);
            break;
        }
    }
    SetRedraw(TRUE);
    m_bBusy = false;
}

CResourceItem* CShelfListCtrl::GetSelectedResourceItem()
{
    if (!GetSafeHwnd())
        return nullptr;
    const int mark = GetSelectionMark();
    // The mark can outlast the selection, so the state is tested too. Code that selects an entry
    // must therefore set both, as Update, OnClick and OnSetFocus do.
    if (mark < 0 || !(GetItemState(mark, LVIS_SELECTED) & LVIS_SELECTED))
        return nullptr;
    return ItemAt(mark);
}

// Tests icon rectangles only, so a point in the gap between icons gives -1.
int CShelfListCtrl::HittestIcon(CPoint point)
{
    const int count = GetItemCount();
    const int top = GetTopIndex();
    const int last = std::min(count, top + GetCountPerPage());
    for (int i = std::max(top, 0); i < last; ++i) {
        CRect icon;
        if (GetItemRect(i, &icon, LVIR_ICON) && icon.PtInRect(point))
            return i;
    }
    return -1;
}

CRect CShelfListCtrl::ThumbnailRect(int index) const
{
    CRect rect;
    GetItemRect(index, &rect, LVIR_ICON);
    // Takes 4 pixels off the left and right and 1 off the top and bottom: 58 by 52 becomes 50 by
    // 50. The worker and the painter both use this, so thumbnail and frame agree in size.
    rect.DeflateRect(4, 1);
    return rect;
}

void CShelfListCtrl::HidePreview()
{
    if (m_preview.GetSafeHwnd())
        m_preview.ShowWindow(SW_HIDE);
}

void CShelfListCtrl::ShowPreview(int index)
{
    // Shows the card for the hot entry only, so OnMouseMove must have set m_nHotItem before.
    if (index == -1 || index != m_nHotItem)
        return;
    KillTimer(kPreviewTimer);
    CResourceItem* pItem = ItemAt(index);
    if (!pItem || !m_preview.GetSafeHwnd())
        return;
    // With the mouse captured, moves outside the window still reach OnMouseMove, which then hides
    // the card and releases the capture.
    SetCapture();
    CRect work;
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    CRect icon;
    GetItemRect(index, &icon, LVIR_ICON);
    ClientToScreen(&icon);
    m_preview.SetResourceItem(pItem);
    CRect card;
    m_preview.GetWindowRect(&card);
    CPoint at(icon.right, icon.top);
    // Right of the icon if it fits, else left. With a work area 1920 wide, icon.right 1850 and a
    // card of 130, 1980 is too far, so the card ends at icon.left.
    if (work.Width() < icon.right + card.Width())
        at.x = icon.left - card.Width();
    // With height 1040, icon.top 950 and a card of 180, the card moves up to 860.
    if (work.Height() < icon.top + card.Height())
        at.y = work.Height() - card.Height();
    m_preview.SetWindowPos(nullptr, at.x, at.y, 0, 0,
                           SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    m_preview.Invalidate();
}

void CShelfListCtrl::AddPendingThumbnail(int index)
{
    {
        std::lock_guard lock(m_lock);
        // A set, so an entry painted several times before the worker gets to it is queued once.
        m_pendingThumbnails.insert(index);
    }
    if (m_hWorkEvent)
        SetEvent(m_hWorkEvent);
}

// An index the worker has already taken out is not recalled.
void CShelfListCtrl::ClearPendingThumbnailList()
{
    std::lock_guard lock(m_lock);
    m_pendingThumbnails.clear();
}

// Sleeps until work or stop is signalled, then empties the queue, lowest index first. No lock may
// be held here during a list message: the interface thread could be waiting for that lock and
// would never answer.
void CShelfListCtrl::StartThumbnailCreator()
{
    // The event starts unsignalled: entries queued before this thread ran have signalled it
    // already and must not be forgotten.
    const HANDLE events[2] = {m_hStopEvent, m_hWorkEvent};
    for (;;) {
        // The stop event comes first in the array, so it wins when both are signalled; a failed
        // wait ends the worker too.
        if (WaitForMultipleObjects(2, events, FALSE, INFINITE) != WAIT_OBJECT_0 + 1)
            return;
        // Entry rectangles and data are read through list messages, which the interface
        // thread serves; the client size is the one OnSize last saw.
        CRect client;
        {
            std::lock_guard lock(m_lock);
            client = m_client;
        }
        // Several inserts may share one signal of the auto-reset event, so the queue is drained
        // completely before the next wait.
        for (;;) {
            if (WaitForSingleObject(m_hStopEvent, 0) == WAIT_OBJECT_0)
                return;
            int index;
            {
                std::lock_guard lock(m_lock);
                if (m_pendingThumbnails.empty())
                    break;
                index = *m_pendingThumbnails.begin();
                m_pendingThumbnails.erase(m_pendingThumbnails.begin());
            }
            CRect bounds;
            // An entry that is gone or scrolled out is dropped, not kept; painting it later queues
            // it again.
            if (!GetItemRect(index, &bounds, LVIR_BOUNDS) || !CRect().IntersectRect(bounds, client))
                continue;
            // Read before the pointer is fetched. If it is 7 here and HoldItems makes it 8 before
            // the lock below is taken, the pointer may be stale and is not used; read after the
            // fetch, that deletion could go unnoticed.
            const unsigned generation = m_itemGeneration;
            CResourceItem* pItem = ItemAt(index);
            if (!pItem)
                continue;
            // The last list message before m_itemLock is taken, since the interface thread may be
            // blocked on that lock in HoldItems.
            const CRect square = ThumbnailRect(index);
            std::lock_guard items(m_itemLock);
            if (generation != m_itemGeneration) {
                // An item went away since the fetch: fetch this entry again.
                std::lock_guard lock(m_lock);
                // The inner loop continues, so no new signal is needed. m_lock is taken inside
                // m_itemLock here; taking them the other way round elsewhere could deadlock.
                m_pendingThumbnails.insert(index);
                continue;
            }
            // The item draws into its own bitmap; the context only has to exist.
            Gdiplus::Bitmap scratch(1, 1, Gdiplus::PixelFormat32bppARGB);
            Gdiplus::Graphics graphics(&scratch);
            if (pItem->CreateThumbnail(&graphics, Gdiplus::Size(square.Width(), square.Height())))
                PostMessage(WM_THUMBNAIL_READY, static_cast<WPARAM>(index));
        }
    }
}

std::unique_lock<std::recursive_mutex> CShelfListCtrl::HoldItems(const CResourceItem* pGoing)
{
    // Waits until the worker has finished the item it is drawing. The count goes up under the
    // lock, so the worker's comparison cannot miss it.
    std::unique_lock hold(m_itemLock);
    ++m_itemGeneration;
    // Without an item only the lock and the new generation take effect; the entries stay.
    if (!pGoing || !GetSafeHwnd())
        return hold;
    if (m_preview.GetResourceItem() == pGoing) {
        HidePreview();
        m_preview.SetResourceItem(nullptr);
    }
    // Runs backwards, so a deletion does not shift entries still to be visited.
    for (int i = GetItemCount() - 1; i >= 0; --i) {
        if (ItemAt(i) != pGoing)
            continue;
        if (i == m_nHotItem)
            HidePreview();
        // Reset even if another entry was hot, because indices above the deleted one shift.
        m_nHotItem = -1;
        DeleteItem(i);
    }
    return hold;
}

LRESULT CShelfListCtrl::OnThumbnailReady(WPARAM wParam, LPARAM /*lParam*/)
{
    CRect bounds;
    // The entry may have gone since the message was posted; then nothing is repainted. If the
    // index now names another entry, the cost is one extra repaint.
    if (GetItemRect(static_cast<int>(wParam), &bounds, LVIR_BOUNDS))
        InvalidateRect(&bounds, FALSE);
    return 0;
}

// Suppresses the control's own icon and label and paints each entry whole in its post-paint stage.
void CShelfListCtrl::OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult)
{
    auto* pDraw = reinterpret_cast<NMLVCUSTOMDRAW*>(pNMHDR);
    switch (pDraw->nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
        *pResult = CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYPOSTPAINT;
        return;
    case CDDS_ITEMPREPAINT:
        *pResult = CDRF_NOTIFYPOSTPAINT | CDRF_SKIPDEFAULT;
        return;
    case CDDS_ITEMPOSTPAINT:
        break;
    default:
        *pResult = CDRF_SKIPDEFAULT;
        return;
    }
    *pResult = CDRF_SKIPDEFAULT;
    const int index = static_cast<int>(pDraw->nmcd.dwItemSpec);
    CRect client;
    GetClientRect(&client);
    CRect bounds;
    // Leaving here also keeps entries outside the client from being queued.
    if (!GetItemRect(index, &bounds, LVIR_BOUNDS) || !CRect().IntersectRect(bounds, client))
        return;
    CDC* pDC = CDC::FromHandle(pDraw->nmcd.hdc);
    const CRect square = ThumbnailRect(index);
    pDC->FillSolidRect(&square, RGB(255, 255, 255));
    CResourceItem* pItem = ItemAt(index);
    if (!pItem) {
        DeleteItem(index);
        return;
    }
    Gdiplus::Graphics graphics(pDraw->nmcd.hdc);
    // True asks for a thumbnail to be made; the repaint after OnThumbnailReady comes through here
    // again to show it.
    if (!pItem->DrawThumbnail(
            &graphics, Gdiplus::Rect(square.left, square.top, square.Width(), square.Height()))
        && pDC->RectVisible(&square))
        AddPendingThumbnail(index);

    const bool selected = (GetItemState(index, LVIS_SELECTED) & LVIS_SELECTED) != 0;
    // COLORREF holds blue in its high byte, so a selected entry gets a blue frame, others a light
    // grey one.
    CPen pen(PS_SOLID, 1, selected ? COLORREF(0xFF0000) : COLORREF(0xC8C8C8));
    CPen* pOldPen = pDC->SelectObject(&pen);
    // Sides cut by the client edge are left open, as the square continues beyond it.
    const bool bottomOpen = square.bottom - 1 >= client.bottom;
    const bool topOpen = square.top <= 0;
    const int top = topOpen ? 0 : square.top;
    // With the client 100 high and a square from 59 to 109, 108 >= 100 leaves the bottom open and
    // the sides run down to 100.
    const int bottom = bottomOpen ? client.bottom : square.bottom - 1;
    pDC->MoveTo(square.left, top);
    pDC->LineTo(square.left, bottom);
    pDC->MoveTo(square.right - 1, top);
    pDC->LineTo(square.right - 1, bottom);
    if (!topOpen) {
        pDC->MoveTo(square.left, top);
        // LineTo leaves out its end point: from 4 to 54 it colours 4 to 53, meeting the right side
        // at 53.
        pDC->LineTo(square.right, top);
    }
    if (!bottomOpen) {
        pDC->MoveTo(square.left, bottom);
        pDC->LineTo(square.right, bottom);
    }
    // GDI cannot delete a pen that is still selected, so the old one goes back before pen is
    // destroyed.
    pDC->SelectObject(pOldPen);
}

// Paints off screen and copies the result in one step, against flicker. The control draws into the
// memory context, which brings OnCustomDraw in with that same context.
void CShelfListCtrl::OnPaint()
{
    CPaintDC dc(this);
    CRect invalid(dc.m_ps.rcPaint);
    if (invalid.IsRectEmpty())
        return;
    CRect client;
    GetClientRect(&client);
    CDC memory;
    memory.CreateCompatibleDC(&dc);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&dc, client.Width(), client.Height());
    CBitmap* pOldBitmap = memory.SelectObject(&bitmap);
    memory.FillSolidRect(&client, RGB(255, 255, 255));
    // This clip also makes RectVisible in OnCustomDraw fail for squares outside the repainted
    // part, so they are not queued.
    memory.IntersectClipRect(&invalid);
    DefWindowProc(WM_PAINT, reinterpret_cast<WPARAM>(memory.GetSafeHdc()), 0);
    dc.BitBlt(invalid.left, invalid.top, invalid.Width(), invalid.Height(), &memory, invalid.left,
              invalid.top, SRCCOPY);
    memory.SelectObject(pOldBitmap);
}

BOOL CShelfListCtrl::OnEraseBkgnd(CDC* /*pDC*/)
{
    // Claims the background as erased, since OnPaint fills it with white itself.
    return TRUE;
}

void CShelfListCtrl::OnSize(UINT nType, int cx, int cy)
{
    {
        // The lock ends before UpdateView, which may bring a nested WM_SIZE here; m_lock is not
        // recursive.
        std::lock_guard lock(m_lock);
        m_client = CRect(0, 0, cx, cy);
    }
    UpdateView(cx, cy);
    CListCtrl::OnSize(nType, cx, cy);
}

void CShelfListCtrl::OnMouseMove(UINT nFlags, CPoint point)
{
    const int hot = HittestIcon(point);
    // Moves within one icon change nothing, so the half-second delay counts from entering it.
    if (hot != m_nHotItem) {
        m_nHotItem = hot;
        if (GetCapture() == this)
            ReleaseCapture();
        HidePreview();
        KillTimer(kPreviewTimer);
        if (m_nHotItem != -1)
            SetTimer(kPreviewTimer, 500, nullptr);
    }
    CListCtrl::OnMouseMove(nFlags, point);
}

void CShelfListCtrl::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kPreviewTimer) {
        CListCtrl::OnTimer(nIDEvent);
        return;
    }
    KillTimer(kPreviewTimer);
    CPoint point;
    GetCursorPos(&point);
    ScreenToClient(&point);
    // The pointer is looked up afresh; if it has left the hot entry, ShowPreview does nothing.
    ShowPreview(HittestIcon(point));
}

void CShelfListCtrl::OnLButtonDown(UINT nFlags, CPoint point)
{
    ShowPreview(HittestIcon(point));
    CListCtrl::OnLButtonDown(nFlags, point);
}

void CShelfListCtrl::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    if (CResourceItem* pItem = GetSelectedResourceItem())
        ShellExecute(GetSafeHwnd(), "open", pItem->GetResource(), nullptr, nullptr, SW_SHOWNORMAL);
    CListCtrl::OnLButtonDblClk(nFlags, point);
}

void CShelfListCtrl::OnRButtonDown(UINT nFlags, CPoint point)
{
    KillTimer(kPreviewTimer);
    CListCtrl::OnRButtonDown(nFlags, point);
}

void CShelfListCtrl::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    CWnd* pParent = GetParent();
    UINT command = 0;
    // nChar is a virtual-key code, so 'C' matches with or without Shift. Delete counts only
    // without Ctrl.
    if (GetKeyState(VK_CONTROL) < 0) {
        if (nChar == 'C')
            command = 30036;
        else if (nChar == 'X')
            command = 30033;
        else if (nChar == 'V')
            command = 30043;
    } else if (nChar == VK_DELETE) {
        command = 30045;
    }
    if (command && pParent) {
        // The list changes nothing itself: the parent gets the command, and the key is not passed
        // on to the control.
        pParent->PostMessage(WM_COMMAND, command, 0);
        return;
    }
    CListCtrl::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CShelfListCtrl::OnSetFocus(CWnd* pOldWnd)
{
    CListCtrl::OnSetFocus(pOldWnd);
    // Gives the keyboard an entry to act on when none was marked yet.
    if (GetSelectionMark() < 0 && GetItemCount() > 0) {
        SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        SetSelectionMark(0);
    }
}

void CShelfListCtrl::OnClick(NMHDR* /*pNMHDR*/, LRESULT* pResult)
{
    *pResult = 0;
    const DWORD pos = GetMessagePos();
    // The signed macros matter: monitors left of or above the primary one have negative
    // coordinates.
    CPoint point(GET_X_LPARAM(pos), GET_Y_LPARAM(pos));
    ScreenToClient(&point);
    const int index = HittestIcon(point);
    if (index >= 0) {
        SetItemState(index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        SetSelectionMark(index);
    }
}

void CShelfListCtrl::OnBeginDrag(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    const int index = reinterpret_cast<NMLISTVIEW*>(pNMHDR)->iItem;
    CResourceItem* pItem = ItemAt(index);
    if (!pItem)
        return;
    HGLOBAL hDrop = MakeDropFiles(pItem->GetResource());
    if (!hDrop)
        return;

    COleDataSource source;
    // The data source owns the block from here on, so it is not freed in this method.
    source.CacheGlobalData(CF_HDROP, hDrop);
    HidePreview();
    // Returns only when the drag is over; a cancelled or refused drop sends the parent nothing.
    if (source.DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_LINK) != DROPEFFECT_NONE) {
        if (CWnd* pParent = GetParent())
            pParent->PostMessage(WM_RESOURCE_DRAGGED, reinterpret_cast<WPARAM>(pItem));
    }
}

HGLOBAL CShelfListCtrl::MakeDropFiles(const CString& path)
{
    // The two extra bytes end the path and the list of paths. An 8-character path takes 20 + 8 + 2
    // = 30 bytes. GMEM_ZEROINIT supplies both zeros and leaves fWide at 0, meaning narrow text.
    const SIZE_T size = sizeof(DROPFILES) + path.GetLength() + 2;
    HGLOBAL hDrop = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    if (!hDrop)
        return nullptr;
    auto* pDrop = static_cast<DROPFILES*>(GlobalLock(hDrop));
    pDrop->pFiles = sizeof(DROPFILES);
    std::memcpy(reinterpret_cast<char*>(pDrop) + sizeof(DROPFILES), path.GetString(),
                path.GetLength());
    GlobalUnlock(hDrop);
    return hDrop;
}

void CShelfListCtrl::OnDestroy()
{
    CListCtrl::OnDestroy();
    ClearPendingThumbnailList();
    if (!m_hWorker)
        return;
    // Stays signalled, so the worker leaves after the item in hand at the latest.
    SetEvent(m_hStopEvent);
    // The worker may be waiting on a request to this window: serve it between slices.
    while (WaitForSingleObject(m_hWorker, 1000) == WAIT_TIMEOUT) {
        MSG msg;
        // PeekMessage also serves messages sent by other threads, which is what frees a worker
        // blocked in a list call.
        while (PeekMessage(&msg, GetSafeHwnd(), 0, 0, PM_REMOVE))
            DispatchMessage(&msg);
    }
    CloseHandle(m_hWorker);
    // Null tells the destructor that this handle is already closed.
    m_hWorker = nullptr;
}
