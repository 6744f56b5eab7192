/*
 * Runs a small modal dialog that turns a mouse position over a painted grid, or two typed numbers,
 * into a table size. ShowAt clears the size and stores the position before the modal loop;
 * OnInitDialog then places the window and takes the mouse capture, so that clicks on the program's
 * other windows arrive here too. Moves pass through PickAt into m_nColumns and m_nRows, which the
 * painting and the two boxes both show. A click the dialog handles itself ends it through
 * EndPicker, while OnConfirm takes the size from the boxes instead.
 */
#include "editing/TextEditTablePicker.h"

#include "res/EditingRes.h"

#include <algorithm>

namespace textEditTablePicker {

constexpr int kSquare = 20;
// From one square to the next: the 20-pixel square and a 4-pixel gap, so the second column starts
// at x = 4 + 24 = 28.
constexpr int kPitch = 24;
constexpr int kMargin = 4;
// The grid ends above this client y; the boxes and the button sit below it.
constexpr int kGridBottom = 96;
constexpr int kControlsTop = 104;
// Five columns end at 4 + 4 * 24 + 20 = 120, and the right margin makes 124. Painting and PickAt
// use the same pitch and margin, so these numbers have to change together.
constexpr int kWidth = 124;

} // namespace textEditTablePicker

using namespace textEditTablePicker;

BEGIN_MESSAGE_MAP(CTextEditTablePicker, CDialog)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
ON_WM_RBUTTONDOWN()
ON_BN_CLICKED(IDC_TABLE_PICKER_CONFIRM, OnConfirm)
END_MESSAGE_MAP()

CTextEditTablePicker::CTextEditTablePicker(CWnd* pParent)
    : CDialog(IDD_TABLE_PICKER, pParent)
    , m_confirmButton(IDI_TABLE_PICKER_CONFIRM, 16, 16, CNewIconButton::ICONPOS_CENTER)
{}

INT_PTR CTextEditTablePicker::ShowAt(int x, int y)
{
    m_nColumns = 0;
    m_nRows = 0;
    m_x = x;
    m_y = y;
    return DoModal();
}

bool CTextEditTablePicker::PickAt(CPoint point, CSize client, int& columns, int& rows)
{
    if (point.x < 0 || point.y < 0 || point.x >= client.cx || point.y >= client.cy
        || point.y >= kGridBottom)
        return false;
    // The gap after a square counts as that square: x = 27 gives 23 / 24 + 1 = 1, and x = 28 gives
    // 2. In the left margin x - 4 is negative, but the division truncates to 0, so column 1 is
    // picked there too.
    columns = std::clamp((point.x - kMargin) / kPitch + 1, 0, kMaxColumns);
    rows = std::clamp((point.y - kMargin) / kPitch + 1, 0, kMaxRows);
    return true;
}

BOOL CTextEditTablePicker::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_confirmButton.SubclassDlgItem(IDC_TABLE_PICKER_CONFIRM, this);
    for (UINT id : {IDC_TABLE_PICKER_X, IDC_TABLE_PICKER_CONFIRM, IDC_TABLE_PICKER_ROWS,
                    IDC_TABLE_PICKER_COLUMNS}) {
        CWnd* pControl = GetDlgItem(static_cast<int>(id));
        if (!pControl)
            continue;
        CRect rect;
        pControl->GetWindowRect(&rect);
        ScreenToClient(&rect);
        // Only the top is set here; the dialog template still decides the horizontal place and the
        // size.
        pControl->SetWindowPos(nullptr, rect.left, kControlsTop, 0, 0,
                               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    CRect edit(0, 0, 0, 20);
    if (CWnd* pColumns = GetDlgItem(IDC_TABLE_PICKER_COLUMNS))
        pColumns->GetWindowRect(&edit);
    // The boxes start at 104 and 4 pixels stay free below them, hence 108; a box 20 pixels high
    // gives a window height of 128.
    SetWindowPos(nullptr, m_x, m_y, kWidth, edit.Height() + 108, SWP_NOZORDER);
    ShowSize();
    SetCapture();
    return TRUE;
}

void CTextEditTablePicker::ShowSize()
{
    SetDlgItemInt(IDC_TABLE_PICKER_COLUMNS, static_cast<UINT>(m_nColumns), FALSE);
    SetDlgItemInt(IDC_TABLE_PICKER_ROWS, static_cast<UINT>(m_nRows), FALSE);
}

BOOL CTextEditTablePicker::OnEraseBkgnd(CDC*)
{
    return TRUE; // the paint covers the whole client area
}

void CTextEditTablePicker::OnPaint()
{
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    CDC dc;
    dc.CreateCompatibleDC(&paint);
    CBitmap buffer;
    buffer.CreateCompatibleBitmap(&paint, client.Width(), client.Height());
    CBitmap* pOld = dc.SelectObject(&buffer);
    dc.FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
    CPen black(PS_SOLID, 1, RGB(0, 0, 0));
    CBrush blue(RGB(0, 0, 255));
    CPen* pOldPen = dc.SelectObject(&black);
    for (int i = 0; i < kMaxColumns; ++i)
        for (int j = 0; j < kMaxRows; ++j) {
            CRect square(kMargin + kPitch * i, kMargin + kPitch * j, 0, 0);
            square.right = square.left + kSquare;
            square.bottom = square.top + kSquare;
            if (i < m_nColumns && j < m_nRows)
                dc.FillRect(&square, &blue);
            dc.FrameRect(&square,
                         CBrush::FromHandle(static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH))));
        }
    dc.FrameRect(&client, CBrush::FromHandle(static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH))));
    // The pen and the bitmap must be out of the memory DC before their destructors delete them.
    dc.SelectObject(pOldPen);
    paint.BitBlt(0, 0, client.Width(), client.Height(), &dc, 0, 0, SRCCOPY);
    dc.SelectObject(pOld);
}

void CTextEditTablePicker::OnMouseMove(UINT nFlags, CPoint point)
{
    CRect client;
    GetClientRect(&client);
    int columns = 0;
    int rows = 0;
    if (PickAt(point, client.Size(), columns, rows)) {
        m_nColumns = columns;
        m_nRows = rows;
        ShowSize();
        if (GetCapture() != this)
            SetCapture();
        s_bInside = true;
    } else if (s_bInside) {
        // Cleared only on the way out of the grid: further moves over the boxes must not overwrite
        // a size being typed there.
        m_nColumns = 0;
        m_nRows = 0;
        ShowSize();
        s_bInside = false;
    }
    Invalidate(FALSE);
    CDialog::OnMouseMove(nFlags, point);
}

void CTextEditTablePicker::EndPicker(int nResult)
{
    if (GetCapture() == this)
        ReleaseCapture();
    EndDialog(nResult);
}

void CTextEditTablePicker::OnLButtonDown(UINT, CPoint point)
{
    CRect client;
    GetClientRect(&client);
    if (!client.PtInRect(point)) {
        EndPicker(IDCANCEL);
        return;
    }
    for (UINT id : {IDC_TABLE_PICKER_COLUMNS, IDC_TABLE_PICKER_ROWS}) {
        CWnd* pEdit = GetDlgItem(static_cast<int>(id));
        CRect rect;
        if (!pEdit)
            continue;
        pEdit->GetWindowRect(&rect);
        ScreenToClient(&rect);
        if (rect.PtInRect(point)) {
            // Let the user type a size: the edit gets the click once the capture is gone.
            ReleaseCapture();
            pEdit->SetFocus();
            return;
        }
    }
    // A click on the grid accepts the size the last mouse move picked.
    EndPicker(IDOK);
}

void CTextEditTablePicker::OnRButtonDown(UINT, CPoint)
{
    EndPicker(IDCANCEL);
}

void CTextEditTablePicker::OnConfirm()
{
    if (GetCapture() == this)
        ReleaseCapture();
    // A typed size is not held to the 5 x 4 grid, so 8 columns by 12 rows is accepted. An empty or
    // non-numeric box reads as 0, which ends the dialog as cancelled.
    m_nColumns = static_cast<int>(GetDlgItemInt(IDC_TABLE_PICKER_COLUMNS, nullptr, FALSE));
    m_nRows = static_cast<int>(GetDlgItemInt(IDC_TABLE_PICKER_ROWS, nullptr, FALSE));
    EndDialog(m_nColumns <= 0 || m_nRows <= 0 ? IDCANCEL : IDOK);
}
