/*
 * Fills the button with its colour on both erase and paint; a click runs the shared colour dialog
 * and takes its result only on OK.
 */
#include "editing/ColorButton.h"

#include "editing/ColorPickButton.h"

namespace nodara {

BEGIN_MESSAGE_MAP(CColorButton, CButton)
ON_WM_ERASEBKGND()
ON_WM_PAINT()
ON_WM_LBUTTONUP()
ON_MESSAGE(WM_UPDATEUISTATE, OnUpdateUIState)
END_MESSAGE_MAP()

BOOL CColorButton::OnEraseBkgnd(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    pDC->FillSolidRect(&client, m_color);
    return TRUE;
}

void CColorButton::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, m_color);
}

void CColorButton::OnLButtonUp(UINT nFlags, CPoint point)
{
    // The base class goes first so that the button lets go of the mouse before the modal dialog
    // opens.
    CButton::OnLButtonUp(nFlags, point);
    COLORREF color = m_color;
    if (CColorPickButton::ChooseColour(this, color)) {
        m_color = color;
        Invalidate(TRUE);
    }
}

LRESULT CColorButton::OnUpdateUIState(WPARAM, LPARAM)
{
    return 0;
}

} // namespace nodara
