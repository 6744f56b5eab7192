/*
 * Turns list box messages into actions on the tree's nodes and keeps the rows in step with them. A
 * row's item data is the CArborNode it shows, so the mouse and key handlers reach a node through
 * NodeAt or RowUnder, and those that open or close one then call UpdateList starting at row 0.
 * Painting runs the other way: DrawItem gives the node its selection state, lets it measure
 * itself, corrects the row height and has it draw. UpdateScroll serves drags, stepping the list
 * while the pointer rests in the top or bottom band.
 */
#include "ArborCtrl.h"

#include "internal/OwnModule.h"
#include "resource.h"

#include <afxwinapp.h>

namespace {

// Equals neither 0 (up) nor 1 (down), so the next entry into a scroll band counts as a change of
// direction and restarts the timer.
constexpr int NoDirection = 0xFFFF;

// {04D97479-7127-45AC-9A1C-8EAFC498A553}
constexpr GUID TreeObjectId = {
    0x04D97479, 0x7127, 0x45AC, {0x9A, 0x1C, 0x8E, 0xAF, 0xC4, 0x98, 0xA5, 0x53}};

// Tries the module MFC's resource search finds first, then the library's own, so an application
// can override the text. Returns an empty string when neither has it.
CString LibraryString(UINT id)
{
    char text[256] = {};
    // String resources are stored in blocks of 16, numbered from 1, and the search is for the
    // block: id 100 lies in block 100 / 16 + 1 = 7.
    HINSTANCE module = AfxFindResourceHandle(MAKEINTRESOURCEA(id / 16 + 1), RT_STRING);
    if (!module || ::LoadStringA(module, id, text, sizeof(text)) <= 0) {
        HINSTANCE own = arbor::internal::OwnModule();
        if (!own || ::LoadStringA(own, id, text, sizeof(text)) <= 0)
            return CString();
    }
    return text;
}

} // namespace

BEGIN_MESSAGE_MAP(CArborCtrl, CListBox)
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_RBUTTONDOWN()
ON_WM_RBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDBLCLK()
ON_WM_KEYDOWN()
ON_WM_ERASEBKGND()
ON_WM_CTLCOLOR_REFLECT()
ON_WM_PAINT()
ON_WM_VSCROLL()
ON_WM_MOUSEWHEEL()
ON_WM_DESTROY()
ON_COMMAND(ID_ARBOR_CREATEITEM, OnCreateItem)
ON_COMMAND(ID_ARBOR_CREATESUBITEM, OnCreateSubItem)
END_MESSAGE_MAP()

CArborCtrl::CArborCtrl()
    : CStateManagerArbor(this)
{
    CArborNode::SetStateManager(this);
    m_bgColor = 0x2D177C;
    // The root has no row. Children get their parent's indent plus one, so top-level nodes start
    // at 0.
    m_nIndent = -1;
    // The list is static and shared by all trees, so only the first control creates it. AddIcon
    // answers -1 until then, also for the collapser icons this object's own CArborNode constructor
    // asked for.
    if (!m_IconList.GetSafeHandle())
        m_IconList.Create(16, 16, ILC_COLOR | ILC_MASK, 0, 200);
    m_nDragScrollInset =
        static_cast<int>(GetPrivateProfileIntA("windows", "DragScrollInset", 11, "win.ini"));
    m_nDragScrollInterval =
        static_cast<int>(GetPrivateProfileIntA("windows", "DragScrollInterval", 50, "win.ini"));
    if (CWinApp* app = AfxGetApp()) {
        // Needs a named variable, because InitSearchPaths consumes the string it is given.
        CString paths = app->GetProfileString("Options", "ResourcePaths", "");
        if (!paths.IsEmpty())
            InitSearchPaths(paths);
    }
}

CArborCtrl::~CArborCtrl()
{
    // Done here while the object is still a CArborCtrl, so that WM_DESTROY still reaches OnDestroy
    // and the nodes are deleted.
    if (GetSafeHwnd())
        DestroyWindow();
    if (m_IconList.GetSafeHandle())
        m_IconList.DeleteImageList();
    // The cached numbers index the image list just deleted, so they have to go with it.
    m_mapIcons.clear();
}

GUID CArborCtrl::CreateObjectId()
{
    return TreeObjectId;
}

bool CArborCtrl::Save(CStorage* pStorage, bool bDeep)
{
    // The stored state is the root node's. The drag-scroll fields are not part of it and start
    // from win.ini or their defaults each time.
    return CArborNode::Save(pStorage, bDeep);
}

bool CArborCtrl::Load(CStorage* pStorage)
{
    return CArborNode::Load(pStorage);
}

void CArborCtrl::Delete()
{
    const bool window = GetSafeHwnd() != nullptr;
    if (window)
        SetRedraw(FALSE);
    CArborNode::Delete();
    if (window)
        SetRedraw(TRUE);
}

CArborNode* CArborCtrl::NodeAt(int row) const
{
    // Also turns the -1 that GetCurSel gives without a selection into a null node, which callers
    // rely on.
    if (row < 0 || row >= GetCount())
        return nullptr;
    // The pointer was stored as a CArborNode* and must come back as exactly that type. With
    // several base classes, another type could mean another address.
    return static_cast<CArborNode*>(GetItemDataPtr(row));
}

CArborNode* CArborCtrl::RowUnder(CPoint point) const
{
    // ItemFromPoint names the nearest row even for a point beside or below the rows; only the flag
    // tells the two cases apart.
    BOOL outside = TRUE;
    const UINT row = ItemFromPoint(point, outside);
    if (outside)
        return nullptr;
    return NodeAt(static_cast<int>(row));
}

void CArborCtrl::UpdateList(int& row)
{
    // Without a window the base call still sorts the children of the root but makes no rows.
    if (!GetSafeHwnd()) {
        CArborNode::UpdateList(row);
        return;
    }
    SetRedraw(FALSE);
    CArborNode::UpdateList(row);
    // After the base call, row is the number of visible nodes if the caller started at 0. Deleting
    // from the end keeps the remaining indexes valid. The CListBox call is qualified because this
    // class's own DeleteString does nothing.
    for (int last = GetCount() - 1; last >= row; --last)
        CListBox::DeleteString(static_cast<UINT>(last));
    SetRedraw(TRUE);
}

// Leaves out the root itself, which is not drawn, and joins the rectangles of its children.
void CArborCtrl::GetGlobalRect(CRect& r)
{
    for (CArborNode* child : m_children)
        child->GetGlobalRect(r);
}

void CArborCtrl::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    // An empty owner-drawn list box sends -1 when only the focus is to be drawn.
    if (static_cast<int>(lpDrawItemStruct->itemID) == -1)
        return;
    auto* node = reinterpret_cast<CArborNode*>(lpDrawItemStruct->itemData);
    // A row without a node cannot be drawn. Rebuilding puts the right node there and drops the
    // leftover row.
    if (!node) {
        int row = 0;
        UpdateList(row);
        return;
    }
    // The selection has to be set before Update, since the choice of icon depends on it and the
    // icon affects the height.
    node->SetSelected((lpDrawItemStruct->itemState & ODS_SELECTED) != 0);
    node->Update();
    const int height = node->GetBoundingRect().Height();
    // Heights are settled here, at drawing time, because a node's font, icon or gap may have
    // changed since the row was made. The rectangle is corrected too, so this pass already draws
    // at the new height.
    if (height != lpDrawItemStruct->rcItem.bottom - lpDrawItemStruct->rcItem.top) {
        SetItemHeight(static_cast<int>(lpDrawItemStruct->itemID),
                      static_cast<UINT>(height & 0xFFFF));
        lpDrawItemStruct->rcItem.bottom = lpDrawItemStruct->rcItem.top + height;
    }
    node->Draw(lpDrawItemStruct);
}

// Empty because DrawItem sets each row's height.
void CArborCtrl::MeasureItem(LPMEASUREITEMSTRUCT) {}

// Rows are not ordered by the list box; their order comes from SortChildren through UpdateList.
int CArborCtrl::CompareItem(LPCOMPAREITEMSTRUCT)
{
    return 0;
}

void CArborCtrl::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (GetCount() == 0)
        return;
    // The node gets the click before the list box moves the selection. That lets
    // CArborNode::LButtonDown tell a click on an already selected name, which renames, from one
    // that merely selects.
    if (CArborNode* node = RowUnder(point)) {
        CPoint client = node->ConvertToClient(point);
        node->LButtonDown(nFlags, client);
    }
    CListBox::OnLButtonDown(nFlags, point);
}

void CArborCtrl::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (GetCount() == 0)
        return;
    if (CArborNode* node = RowUnder(point)) {
        CPoint client = node->ConvertToClient(point);
        node->LButtonUp(nFlags, client);
    }
    CListBox::OnLButtonUp(nFlags, point);
}

void CArborCtrl::OnRButtonDown(UINT nFlags, CPoint point)
{
    if (GetCount() == 0)
        return;
    BOOL outside = TRUE;
    const int row = static_cast<int>(ItemFromPoint(point, outside));
    if (!outside && NodeAt(row)) {
        // A list box does not select on a right click. Selecting first makes ContextMenu, which
        // works on the current selection, apply to the node under the pointer.
        SelectDirectly(row);
        CPoint client = NodeAt(row)->ConvertToClient(point);
        NodeAt(row)->RButtonDown(nFlags, client);
    }
    CListBox::OnRButtonDown(nFlags, point);
}

void CArborCtrl::OnRButtonUp(UINT nFlags, CPoint point)
{
    if (GetCount() == 0)
        return;
    if (CArborNode* node = RowUnder(point)) {
        CPoint client = node->ConvertToClient(point);
        node->RButtonUp(nFlags, client);
    }
    CListBox::OnRButtonUp(nFlags, point);
}

void CArborCtrl::OnMouseMove(UINT nFlags, CPoint point)
{
    if (GetCount() > 0)
        if (CArborNode* node = RowUnder(point)) {
            CPoint client = node->ConvertToClient(point);
            node->MouseMove(nFlags, client);
        }
    CListBox::OnMouseMove(nFlags, point);
}

void CArborCtrl::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    CArborNode* node = NodeAt(GetCurSel());
    // A node with children is toggled and the message ends here. Leaves, or a list without a
    // selection, pass it on to the list box.
    if (node && node->HasChildren()) {
        if (node->IsExpanded())
            node->Collapse(false);
        else
            node->Expand(false);
        Invalidate();
        int row = 0;
        UpdateList(row);
        return;
    }
    CListBox::OnLButtonDblClk(nFlags, point);
}

void CArborCtrl::SelectDirectly(int row)
{
    // Set without telling the parent, as the list box does for selections made in code.
    CListBox::SetCurSel(row);
}

void CArborCtrl::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    CArborNode* node = NodeAt(GetCurSel());
    if (!node) {
        CListBox::OnKeyDown(nChar, nRepCnt, nFlags);
        return;
    }
    int row = 0;
    switch (nChar) {
    // Left closes an open node; on a closed node or a leaf it moves to the parent. The root is
    // excluded as a target because it has no row.
    case VK_LEFT:
        if (node->IsExpanded() && node->HasChildren()) {
            node->Collapse(false);
            Invalidate();
            UpdateList(row);
        } else if (auto* parent = dynamic_cast<CArborNode*>(node->GetOwner());
                   parent && parent->GetIndex() != -1 && static_cast<CArborNode*>(this) != parent) {
            SelectDirectly(parent->GetIndex());
            EnsureVisible(parent->GetBoundingRect(), true);
        }
        return;
    // Right opens a closed node; on an open one it moves to the first child. A leaf leaves the key
    // to the list box.
    case VK_RIGHT:
        if (!node->HasChildren())
            break;
        if (!node->IsExpanded()) {
            node->Expand(false);
            Invalidate();
            UpdateList(row);
        } else {
            CArborNode* first = node->GetChildList().front();
            SelectDirectly(first->GetIndex());
            EnsureVisible(first->GetBoundingRect(), true);
        }
        return;
    case VK_F2:
        node->ActivateEditPopup();
        return;
    default:
        break;
    }
    CListBox::OnKeyDown(nChar, nRepCnt, nFlags);
}

BOOL CArborCtrl::OnEraseBkgnd(CDC* pDC)
{
    // Returning TRUE keeps Windows from erasing. Rows fill their own background when drawn, so
    // only the area below them is handled here.
    FillBelowRows(pDC);
    return TRUE;
}

void CArborCtrl::FillBelowRows(CDC* pDC)
{
    CRect r;
    GetClientRect(&r);
    const int count = GetCount();
    if (CArborNode* last = count > 0 ? NodeAt(count - 1) : nullptr) {
        const CRect bounding = last->GetBoundingRect();
        if (bounding.bottom < r.bottom && r.PtInRect(bounding.BottomRight()))
            r.top = bounding.bottom;
    }
    pDC->FillSolidRect(&r, m_bgColor);
}

HBRUSH CArborCtrl::CtlColor(CDC*, UINT)
{
    // The background is the tree's to fill (WM_ERASEBKGND), not the list box's.
    return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
}

void CArborCtrl::OnPaint()
{
    CRect r(0, 0, 0, 0);
    GetGlobalRect(r);
    // The 20 pixels leave room to the right of the widest visible row. Setting the extent only on
    // a change avoids updating the scroll bar at every paint.
    if (GetHorizontalExtent() != r.right + 20)
        SetHorizontalExtent(r.right + 20);
    Default();
    // This system's list box paints all of its client, so the area under the rows is filled
    // again here.
    if (GetCount() > 0) {
        CClientDC dc(this);
        CRect lastRow;
        CListBox::GetItemRect(GetCount() - 1, &lastRow);
        CRect client;
        GetClientRect(&client);
        if (lastRow.bottom < client.bottom)
            dc.FillSolidRect(client.left, lastRow.bottom, client.Width(),
                             client.bottom - lastRow.bottom, m_bgColor);
    } else {
        CClientDC dc(this);
        FillBelowRows(&dc);
    }
}

void CArborCtrl::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    SetFocus();
    // The top row is compared before and after, so a scroll that moves nothing, as at either end
    // of the list, does not repaint the parent.
    const int before = GetTopIndex();
    SetRedraw(FALSE);
    CListBox::OnVScroll(nSBCode, nPos, pScrollBar);
    SetRedraw(TRUE);
    if (GetTopIndex() != before)
        if (CWnd* parent = GetParent())
            parent->Invalidate(TRUE);
}

BOOL CArborCtrl::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt)
{
    SetFocus();
    const int before = GetTopIndex();
    SetRedraw(FALSE);
    const BOOL result = CListBox::OnMouseWheel(nFlags, zDelta, pt);
    SetRedraw(TRUE);
    if (GetTopIndex() != before)
        if (CWnd* parent = GetParent())
            parent->Invalidate(TRUE);
    return result;
}

void CArborCtrl::OnDestroy()
{
    Delete(); // the nodes go with the window
    CListBox::OnDestroy();
}

void CArborCtrl::OnCreateItem()
{
    auto* node = new CArborNode;
    node->SetNodeName(LibraryString(IDS_ARBOR_NEWCATEGORY));
    // The tree holds the node from here on; DeleteAllChildren later deletes it.
    AddChild(node);
}

void CArborCtrl::OnCreateSubItem()
{
    CArborNode* selected = NodeAt(GetCurSel());
    if (!selected)
        return;
    auto* node = new CArborNode;
    node->SetNodeName(LibraryString(IDS_ARBOR_NEWCATEGORY));
    // Under a collapsed node the new item gets no row yet. It appears once the node is expanded
    // and UpdateList has run.
    selected->AddChild(node);
}

void CArborCtrl::MakeSelectedVisible()
{
    CArborNode* node = NodeAt(GetCurSel());
    if (!node)
        return;
    CRect bounding = node->GetBoundingRect();
    // Only the name is brought into view; the collapser and icon to its left may stay scrolled
    // out.
    EnsureVisible(node->GetTextRect(&bounding), true);
}

void CArborCtrl::DeleteSelected()
{
    CArborNode* node = NodeAt(GetCurSel());
    if (!node)
        return;
    // The node must not be used after this. UpdateList compares the old row pointers without
    // following them, so it can drop the rows of nodes no longer in the tree.
    node->CPersistentObject::Delete();
    int row = 0;
    UpdateList(row);
}

int CArborCtrl::ContextMenu(CWnd* pWnd, CPoint point)
{
    const int row = GetCurSel();
    CArborNode* node = NodeAt(row);
    if (!node)
        return 0;
    // WM_CONTEXTMENU carries (-1, -1) when the menu is opened from the keyboard, as there is no
    // mouse position then.
    if (point.x == -1 && point.y == -1) {
        CRect item;
        CListBox::GetItemRect(row, &item);
        const CRect text = node->GetTextRect(&item);
        point = text.BottomRight();
        ClientToScreen(&point);
    }
    return node->ContextMenu(pWnd, point);
}

bool CArborCtrl::UpdateScroll(CPoint& point)
{
    if (!m_bAutoScroll)
        return false;
    m_scrollDelta = CSize(0, 0);
    ScreenToClient(&point);
    CRect client;
    GetClientRect(&client);
    // With an inset of 11 and a client 200 high, the inner area runs from y 11 to 188. A point at
    // y 5 scrolls up, one at y 195 down.
    CRect inner = client;
    inner.DeflateRect(m_nDragScrollInset, m_nDragScrollInset);
    const auto stop = [this] {
        m_nLastDirection = NoDirection;
        m_scrollDelta = CSize(0, 0);
        return false;
    };
    if (inner.PtInRect(point) || (!m_bScrollOutside && !client.PtInRect(point)))
        return stop();
    int direction = NoDirection;
    if (point.y < inner.top)
        direction = 0;
    else if (point.y >= inner.bottom)
        direction = 1;
    else
        return stop(); // a side band alone does not scroll
    const DWORD now = GetTickCount();
    // Entering a band or changing sides restarts the clock, so the first step comes only after a
    // full interval.
    if (direction != m_nLastDirection)
        m_dwLastStep = now;
    const int horizontal = GetScrollPos(SB_HORZ);
    // A list box's vertical position is its top row.
    const int vertical = GetTopIndex();
    // Unsigned subtraction stays right when the tick count wraps round to 0. With an interval of
    // 50, a call 50 ms after the last step does nothing and one at 51 ms scrolls.
    if (now - m_dwLastStep > static_cast<DWORD>(m_nDragScrollInterval)) {
        SendMessage(WM_VSCROLL, direction == 0 ? SB_LINEUP : SB_LINEDOWN, 0);
        m_dwLastStep = now;
    }
    m_nLastDirection = direction;
    // Old position minus new: a step from top row 4 to 5 gives a vertical delta of -1, counted in
    // rows, not pixels.
    m_scrollDelta = CSize(horizontal - GetScrollPos(SB_HORZ), vertical - GetTopIndex());
    return true;
}
