/*
 * Shows a list above a painted status line and reports how many items were picked. As a popup's
 * content it is driven through its sink: OnInitPopup selects the first item, OnShowPopup focuses
 * the list and OnEndPopup posts the count to the target. OnPaint refreshes that count from the
 * list's selection, so the posted number is the one last painted.
 */
#include "TableView.h"

BEGIN_MESSAGE_MAP(CTableView, CWnd)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_PAINT()
ON_WM_RBUTTONUP()
ON_MESSAGE(CUndoListCtrl::WM_CHOSEN, OnChosen)
END_MESSAGE_MAP()

CTableView::CTableView() = default;

CTableView::~CTableView()
{
    if (m_list.GetSafeHwnd())
        m_list.DestroyWindow();
}

void CTableView::SetTarget(CWnd* pTarget, UINT command)
{
    m_pTarget = pTarget;
    m_nCommand = command;
}

void CTableView::SetText(CString caption)
{
    m_sCaption = caption;
}

// Falls back to the stock GUI font when the list has none set. FromHandle may return a temporary
// object, so use the pointer at once and do not store it.
CFont* CTableView::ListFont()
{
    if (CFont* font = m_list.GetFont())
        return font;
    return CFont::FromHandle(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
}

// Gives 0 until the list window exists, as there is no DC to measure with.
int CTableView::TextWidth(const CString& text)
{
    if (!m_list.GetSafeHwnd())
        return 0;
    CClientDC dc(&m_list);
    CFont* old = dc.SelectObject(ListFont());
    const int width = dc.GetTextExtent(text).cx;
    dc.SelectObject(old);
    return width;
}

int CTableView::GetTextInfoSize()
{
    return TextWidth("99 " + m_sCaption + "s") + 10;
}

void CTableView::InsertItem(int index, CString text)
{
    m_list.InsertItem(index, text);
    const int width = TextWidth(text);
    // Only a text that needs more than the stored width resizes the window. With 100 stored, a
    // text of 95 pixels needs 105, so 105 is stored and the window becomes 115 wide.
    if (width + 10 > m_nStatusWidth) {
        m_nStatusWidth = width + 10;
        CRect window;
        GetWindowRect(&window);
        SetWindowPos(nullptr, 0, 0, width + 20, window.Height(), SWP_NOMOVE | SWP_NOZORDER);
    }
}

void CTableView::DeleteAllItems()
{
    m_list.DeleteAllItems();
    m_nStatusWidth = GetTextInfoSize();
}

int CTableView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    m_list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SHOWSELALWAYS,
                  CRect(0, 0, 100, 100), this, 1);
    // Done after the list is created, so that a WM_SIZE it causes finds a list to lay out.
    SetWindowPos(nullptr, 0, 0, 100, 200, SWP_NOMOVE | SWP_NOZORDER);
    return 0;
}

void CTableView::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    if (!m_list.GetSafeHwnd())
        return;
    // Two row heights stay free below the list for the status line.
    m_list.MoveWindow(0, 0, cx, cy - 2 * m_list.GetRowHeight());
    const bool scrolls = m_list.GetItemCount() > m_nVisibleRows;
    // At a width of 200 the column gets 195, or 175 once there are more than ten items and the
    // scroll bar needs room.
    m_list.SetColumnWidth(0, cx - 5 - (scrolls ? m_nScrollAllowance : 0));
}

void CTableView::OnPaint()
{
    CPaintDC dc(this);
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
    dc.SelectObject(oldPen);
    CString text;
    text.Format("%d %s", m_nSelectedCount, static_cast<LPCTSTR>(m_sCaption));
    // One item gives "1 Action" and three give "3 Actions" for the caption "Action".
    if (m_nSelectedCount > 1)
        text += "s";
    CFont* oldFont = dc.SelectObject(ListFont());
    dc.SetBkMode(TRANSPARENT);
    CRect textRect = status;
    textRect.OffsetRect(5, 5);
    dc.DrawText(text, &textRect, 0);
    dc.SelectObject(oldFont);
}

// Left empty so that the default handling does not turn the release into a context-menu message.
void CTableView::OnRButtonUp(UINT, CPoint) {}

LRESULT CTableView::OnChosen(WPARAM, LPARAM)
{
    // Reported as accepted before the frame is hidden. If hiding deactivates a CPopup, its
    // EndPopup reaches the sink again as a cancel, which posts nothing.
    m_sink.OnEndPopup(false);
    if (CWnd* frame = GetParent())
        frame->ShowWindow(SW_HIDE);
    return 0;
}

bool CTableView::CSink::OnInitPopup()
{
    if (m_view.m_list.GetItemCount() > 0)
        m_view.m_list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    CRect client;
    m_view.GetClientRect(&client);
    m_view.m_list.MoveWindow(&client);
    return true;
}

void CTableView::CSink::OnShowPopup()
{
    m_view.m_list.SetFocus();
}

void CTableView::CSink::OnEndPopup(bool cancelled)
{
    // Posted, not sent, so the target handles it after this call has returned. The message carries
    // the view's address, so the view must still exist by then.
    if (!cancelled && m_view.m_pTarget && m_view.m_pTarget->GetSafeHwnd())
        m_view.m_pTarget->PostMessage(m_view.m_nCommand,
                                      static_cast<WPARAM>(m_view.m_nSelectedCount),
                                      reinterpret_cast<LPARAM>(&m_view));
}
