/*
 * Opens a small dialog at the screen point held in m_nX and m_nY, then shifts it back where it
 * would leave the primary screen.
 */
#include "app/PickerBaseDialog.h"

CPickerBaseDialog::CPickerBaseDialog(UINT nIDTemplate, CWnd* pParent)
    : CDialog(nIDTemplate, pParent)
{}

BOOL CPickerBaseDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (m_nX == -1 && m_nY == -1)
        return TRUE;
    CRect rect;
    GetWindowRect(&rect);
    rect.OffsetRect(m_nX - rect.left, m_nY - rect.top);
    const int screenWidth = ::GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = ::GetSystemMetrics(SM_CYSCREEN);
    if (rect.right > screenWidth)
        rect.OffsetRect(screenWidth - rect.right, 0);
    if (rect.bottom > screenHeight - kBottomMargin)
        rect.OffsetRect(0, screenHeight - kBottomMargin - rect.bottom);
    // The left and top checks come last, so a dialog larger than the screen still shows its
    // top-left corner.
    if (rect.left < 0)
        rect.OffsetRect(-rect.left, 0);
    if (rect.top < 0)
        rect.OffsetRect(0, -rect.top);
    SetWindowPos(nullptr, rect.left, rect.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    return TRUE;
}
