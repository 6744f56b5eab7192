/*
 * Runs a drop-down list whose selected rows say how many actions to take back. Pointer movement in
 * the list redraws the view, and painting is what counts the selected rows and stores the count. A
 * click comes back as WM_CHOSEN, and the sink then posts that stored count to the target.
 */
#include "UndoView.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(CUndoView, CWnd)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_PAINT()
ON_WM_RBUTTONUP()
ON_MESSAGE(CUndoListCtrl::WM_CHOSEN, OnChosen)
END_MESSAGE_MAP()

CUndoView::CUndoView() = default;

CUndoView::~CUndoView()
{
    if (m_list.GetSafeHwnd())
        m_list.DestroyWindow();
}

void CUndoView::SetTarget(CWnd* pTarget, UINT command)
{
    m_pTarget = pTarget;
    m_nCommand = command;
}

void CUndoView::SetText(CString format)
{
    m_sFormat = format;
    m_nStatusWidth = GetTextInfoSize();
}

void CUndoView::InsertItem(int index, CString text)
{
    m_list.InsertItem(index, text);
}

void CUndoView::DeleteAllItems()
{
    m_list.DeleteAllItems();
    m_nStatusWidth = GetTextInfoSize();
}

int CUndoView::GetTextInfoSize()
{
    // Without a list window there is nothing to measure on, so a fixed width stands in.
    if (!m_list.GetSafeHwnd())
        return 10;
    CClientDC dc(&m_list);
    CFont* old = dc.SelectObject(ListFont());
    // The format is measured unexpanded, so its "%d" adds to the width as well as the leading "99
    // ".
    const int width = dc.GetTextExtent("99 " + m_sFormat + "s").cx + 10;
    dc.SelectObject(old);
    return width;
}

CFont* CUndoView::ListFont()
{
    if (CFont* font = m_list.GetFont())
        return font;
    return CFont::FromHandle(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
}

int CUndoView::RowHeight() const
{
    return m_list.GetRowHeight();
}

int CUndoView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    m_list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SHOWSELALWAYS,
                  CRect(0, 0, 100, 100), this, 1);
    return 0;
}

void CUndoView::UpdateSize()
{
    int width = 150;
    CClientDC dc(&m_list);
    CFont* old = dc.SelectObject(ListFont());
    for (int row = 0; row < m_list.GetItemCount(); ++row)
        width =
            std::max(width, static_cast<int>(dc.GetTextExtent(m_list.GetItemText(row, 0)).cx) + 10);
    dc.SelectObject(old);
    const int rows = std::min(m_list.GetItemCount(), m_nVisibleRows);
    // The two extra rows are the status area that OnSize cuts off below the list: 3 items give 5
    // row heights plus 5, and 25 items give 12 plus 5.
    const int height = RowHeight() * (rows + 2) + 5;
    MoveWindow(0, 0, width, height);
}

void CUndoView::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    if (!m_list.GetSafeHwnd())
        return;
    m_list.MoveWindow(0, 0, cx, cy - 2 * RowHeight());
    const bool scrolls = m_list.GetItemCount() > m_nVisibleRows;
    // Room for the scroll bar is given up only above 10 rows: at cx 200 the column is 195 wide, or
    // 175 with 11 rows.
    m_list.SetColumnWidth(0, cx - 5 - (scrolls ? m_nScrollAllowance : 0));
}

void CUndoView::OnPaint()
{
    CPaintDC dc(this);
    // OnEndPopup posts this stored count, so a changed selection must be painted before the choice
    // ends. The list's mouse handler sees to that by redrawing its parent at once.
    m_nSelectedCount = m_list.GetSelectedCount();
    CRect client;
    GetClientRect(&client);
    CRect list;
    m_list.GetWindowRect(&list);
    ScreenToClient(&list);
    CRect status(client.left, list.bottom + 1, client.right, client.bottom);
    dc.FillSolidRect(&status, RGB(255, 255, 255));
    CPen black(PS_SOLID, 1, RGB(0, 0, 0));
    CPen* oldPen = dc.SelectObject(&black);
    dc.MoveTo(list.left, list.bottom);
    dc.LineTo(list.right, list.bottom);
    // The pen is destroyed before dc, so it must no longer be selected by then.
    dc.SelectObject(oldPen);
    CString text;
    text.Format(m_sFormat, m_nSelectedCount);
    CFont* oldFont = dc.SelectObject(ListFont());
    dc.SetBkMode(TRANSPARENT);
    CRect textRect = status;
    textRect.OffsetRect(5, 5);
    dc.DrawText(text, &textRect, 0);
    dc.SelectObject(oldFont);
}

void CUndoView::OnRButtonUp(UINT, CPoint)
{
    // Swallowed.
}

LRESULT CUndoView::OnChosen(WPARAM, LPARAM)
{
    m_sink.OnEndPopup(false);
    // The frame then loses activation and closes as cancelled, so the result goes once.
    if (CWnd* frame = GetParent())
        frame->ShowWindow(SW_HIDE);
    return 0;
}

bool CUndoView::CSink::OnInitPopup()
{
    // Row 0 starts selected, so painting counts at least one action before the pointer has moved.
    if (m_view.m_list.GetItemCount() > 0)
        m_view.m_list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    // A SetText made before the list had a window stored the fallback of 10, so the width is
    // measured again.
    m_view.m_nStatusWidth = m_view.GetTextInfoSize();
    return true;
}

void CUndoView::CSink::OnShowPopup()
{
    m_view.m_list.SetFocus();
}

void CUndoView::CSink::OnEndPopup(bool cancelled)
{
    if (!cancelled && m_view.m_pTarget && m_view.m_pTarget->GetSafeHwnd())
        m_view.m_pTarget->PostMessage(m_view.m_nCommand,
                                      static_cast<WPARAM>(m_view.m_nSelectedCount),
                                      reinterpret_cast<LPARAM>(&m_view));
}
