/*
 * Turns pointer movement over a drop-down list into a count and posts it when the drop-down is
 * accepted. OnInitPopup appends an empty row and a counter row behind the caller's rows, so those
 * must be inserted before the popup opens. OnMouseMove then keeps the selection, m_nCount and the
 * counter text in step, and OnEndPopup posts m_nCount.
 */
#include "ListCtrlEx.h"

BEGIN_MESSAGE_MAP(CListCtrlEx, CListCtrl)
ON_WM_CREATE()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
ON_NOTIFY_REFLECT_EX(LVN_ITEMCHANGED, OnItemChanged)
END_MESSAGE_MAP()

CListCtrlEx::CListCtrlEx() = default;
CListCtrlEx::~CListCtrlEx() = default;

void CListCtrlEx::SetTarget(CWnd* pTarget, UINT command)
{
    m_pTarget = pTarget;
    m_nCommand = command;
}

int CListCtrlEx::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CListCtrl::OnCreate(lpCreateStruct) == -1)
        return -1;
    SetExtendedStyle(GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    InsertColumn(0, "", LVCFMT_LEFT, 1);
    return 0;
}

int CListCtrlEx::GetRowHeight() const
{
    CRect row;
    if (GetItemCount() == 0 || !GetItemRect(0, &row, LVIR_BOUNDS))
        return 0;
    return row.Height();
}

CRect CListCtrlEx::CalculateWindowRect()
{
    CRect window;
    GetWindowRect(&window);
    // Only the size matters here: five rows of 17 pixels give a height of 87.
    const CRect wanted(window.left, 0, window.right, GetRowHeight() * GetItemCount() + 2);
    m_nColumnWidth = wanted.Width() - 6;
    return wanted;
}

void CListCtrlEx::SelectFromTop(int last, int rows)
{
    for (int i = 0; i < rows; ++i)
        SetItemState(i, i <= last ? LVIS_SELECTED : 0, LVIS_SELECTED);
}

void CListCtrlEx::OnMouseMove(UINT nFlags, CPoint point)
{
    // The last two rows are the spacer and the counter; pointing at them leaves the count as it
    // was.
    const int realRows = GetItemCount() - 2;
    const int row = HitTest(point);
    if (row >= 0 && row < realRows) {
        SelectFromTop(row, realRows);
        // Rows count from 0, so pointing at row 2 selects three rows.
        m_nCount = row + 1;
        CString counter;
        counter.Format("%d ", m_nCount);
        counter += m_sCaption;
        if (m_nCount > 1)
            counter += "s";
        SetItemText(GetItemCount() - 1, 0, counter);
    }
    CListCtrl::OnMouseMove(nFlags, point);
}

void CListCtrlEx::OnLButtonDown(UINT, CPoint)
{
    // Swallowed: the selection is the pointer's, not the click's.
}

BOOL CListCtrlEx::OnItemChanged(NMHDR*, LRESULT* pResult)
{
    if (CWnd* parent = GetParent())
        parent->RedrawWindow();
    *pResult = 0;
    return FALSE;
}

bool CListCtrlEx::CSink::OnInitPopup()
{
    // Taken before inserting, so the two extra rows land at the end.
    const int count = m_list.GetItemCount();
    m_list.InsertItem(count, "");
    m_list.InsertItem(count + 1, "1 " + m_list.m_sCaption);
    const CRect wanted = m_list.CalculateWindowRect();
    m_list.SetColumnWidth(0, m_list.m_nColumnWidth);
    m_list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    m_list.MoveWindow(&wanted);
    return true;
}

void CListCtrlEx::CSink::OnShowPopup()
{
    m_list.SetFocus();
}

void CListCtrlEx::CSink::OnEndPopup(bool cancelled)
{
    // Posted, not sent, so the target handles it after the drop-down's closing code has returned.
    if (!cancelled && m_list.m_pTarget && m_list.m_pTarget->GetSafeHwnd())
        m_list.m_pTarget->PostMessage(m_list.m_nCommand, static_cast<WPARAM>(m_list.m_nCount),
                                      reinterpret_cast<LPARAM>(&m_list));
}

int CListCtrlEx::CSink::OnPopupLButtonDown(UINT, int x, int y)
{
    m_list.m_bPressedOnRow = m_list.HitTest(CPoint(x, y)) >= 0;
    return HandleNormally;
}

int CListCtrlEx::CSink::OnPopupLButtonUp(UINT, int, int)
{
    // Only the press position decides; where the button is released is not looked at.
    return m_list.m_bPressedOnRow ? Accept : HandleNormally;
}
