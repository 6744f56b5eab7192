/*
 * Draws a push button with a colour swatch and opens the colour dialog on a click. SetColor stores
 * the colour and asks for a repaint, which ends in DrawItem; OnClicked uses the same route when
 * the user confirms.
 */
#include "ColorPickButton.h"

#include <afxdlgs.h>

BEGIN_MESSAGE_MAP(CColorPickButton, CButton)
ON_CONTROL_REFLECT_EX(BN_CLICKED, OnClicked)
END_MESSAGE_MAP()

void CColorPickButton::SetColor(COLORREF color)
{
    m_color = color;
    // The colour may be set before the control has a window; the first paint then picks it up.
    if (m_hWnd)
        Invalidate();
}

void CColorPickButton::PreSubclassWindow()
{
    CButton::PreSubclassWindow();
    // The template's plain push button would draw only its (empty) caption.
    ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW);
}

void CColorPickButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    CRect rect(lpDrawItemStruct->rcItem);
    const bool pressed = (lpDrawItemStruct->itemState & ODS_SELECTED) != 0;
    const bool disabled = (lpDrawItemStruct->itemState & ODS_DISABLED) != 0;
    pDC->DrawFrameControl(&rect, DFC_BUTTON, DFCS_BUTTONPUSH | (pressed ? DFCS_PUSHED : 0));
    CRect swatch(rect);
    // The swatch leaves a margin on all sides: a 75 x 23 button gets one of 65 x 15.
    swatch.DeflateRect(5, 4);
    if (pressed)
        swatch.OffsetRect(1, 1);
    // A disabled button shows the plain face colour instead of its own.
    pDC->FillSolidRect(&swatch, disabled ? ::GetSysColor(COLOR_3DFACE) : m_color);
    pDC->Draw3dRect(&swatch, ::GetSysColor(COLOR_3DSHADOW), ::GetSysColor(COLOR_3DSHADOW));
    if (lpDrawItemStruct->itemState & ODS_FOCUS) {
        CRect focus(rect);
        focus.DeflateRect(3, 2);
        pDC->DrawFocusRect(&focus);
    }
}

BOOL CColorPickButton::OnClicked()
{
    CColorDialog dialog(m_color, CC_FULLOPEN, GetParent());
    if (dialog.DoModal() == IDOK)
        SetColor(dialog.GetColor());
    return FALSE; // the parent hears the click as well
}
