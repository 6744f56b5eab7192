// The office-2003 look: gradients on bars, buttons and captions.

#include "BCGCBProInc.h"

// Paints bars, buttons, menus, captions and tabs in fixed colours instead of the system's, for the
// most part as gradients between two of the class's colour constants. FillGradient does that work
// one pixel strip at a time, and the methods choose the colour pair and the direction from the
// kind of bar or the button's state. The class can be created dynamically, so it can be handed to
// SetDefaultManager, after which GetInstance creates it. No method here keeps state between calls.
IMPLEMENT_DYNCREATE(CBCGPVisualManager2003, CBCGPVisualManager)

namespace {

// Top to bottom (bHorz FALSE) or left to right.
void FillGradient(CDC* pDC, const CRect& rect, COLORREF clrStart, COLORREF clrEnd,
                  BOOL bHorz = FALSE)
{
    // The number of one-pixel strips; an empty rectangle gives zero and nothing is drawn.
    const int n = bHorz ? rect.Width() : rect.Height();
    for (int i = 0; i < n; ++i) {
        // Dividing by n - 1 lets the last strip reach the end colour: five strips from 100 to 200
        // give 100, 125, 150, 175, 200. A single strip would divide by zero, so it uses 1 and
        // takes the start colour.
        const int d = n > 1 ? n - 1 : 1;
        const COLORREF c =
            RGB(GetRValue(clrStart) + (GetRValue(clrEnd) - GetRValue(clrStart)) * i / d,
                GetGValue(clrStart) + (GetGValue(clrEnd) - GetGValue(clrStart)) * i / d,
                GetBValue(clrStart) + (GetBValue(clrEnd) - GetBValue(clrStart)) * i / d);
        if (bHorz)
            pDC->FillSolidRect(rect.left + i, rect.top, 1, rect.Height(), c);
        else
            pDC->FillSolidRect(rect.left, rect.top + i, rect.Width(), 1, c);
    }
}

using VM = CBCGPVisualManager2003;

} // namespace

void CBCGPVisualManager2003::OnFillBarBackground(CDC* pDC, CControlBar* pBar, CRect rectClient,
                                                 CRect, BOOL)
{
    if (dynamic_cast<CBCGPPopupMenuBar*>(pBar)) {
        pDC->FillSolidRect(&rectClient, RGB(246, 246, 246));
        return;
    }
    // A null bar has to be caught here, because the code below calls IsHorz on it.
    if (dynamic_cast<CBCGPMenuBar*>(pBar) || dynamic_cast<CStatusBar*>(pBar)
        || dynamic_cast<CBCGPDockingControlBar*>(pBar) || !pBar) {
        FillGradient(pDC, rectClient, VM::clrPlainLight, VM::clrPlainDark, TRUE);
        return;
    }
    const BOOL bHorz = pBar->IsHorz();
    // The gradient runs across the bar: top to bottom on a horizontal one, left to right on a
    // vertical one.
    FillGradient(pDC, rectClient, VM::clrBarLight, VM::clrBarDark, !bHorz);
}

void CBCGPVisualManager2003::OnDrawBarGripper(CDC* pDC, CRect rect, BOOL bHorz, CControlBar*)
{
    // A column (or row) of small dots.
    for (int i = 4; i < (bHorz ? rect.Height() : rect.Width()) - 4; i += 4) {
        // Dots stand 4 pixels apart and keep clear of both ends: a height of 24 puts them at 4, 8,
        // 12 and 16.
        const int x = bHorz ? rect.left + 3 : rect.left + i;
        const int y = bHorz ? rect.top + i : rect.top + 3;
        // The white square goes down first, one pixel right and down; the dark one then covers all
        // but its lower right edge.
        pDC->FillSolidRect(x + 1, y + 1, 2, 2, RGB(255, 255, 255));
        pDC->FillSolidRect(x, y, 2, 2, VM::clrBarBorder);
    }
}

void CBCGPVisualManager2003::OnDrawSeparator(CDC* pDC, CControlBar*, CRect rect, BOOL bIsHoriz)
{
    if (bIsHoriz) {
        const int x = rect.left + rect.Width() / 2 - 1;
        pDC->FillSolidRect(x, rect.top + 3, 1, rect.Height() - 6, RGB(106, 140, 203));
        // The light line starts one pixel lower than the dark one: at height 22 they cover rows 3
        // to 18 and 4 to 19.
        pDC->FillSolidRect(x + 1, rect.top + 4, 1, rect.Height() - 6, RGB(255, 255, 255));
    } else {
        const int y = rect.top + rect.Height() / 2 - 1;
        pDC->FillSolidRect(rect.left + 3, y, rect.Width() - 6, 1, RGB(106, 140, 203));
        pDC->FillSolidRect(rect.left + 4, y + 1, rect.Width() - 6, 1, RGB(255, 255, 255));
    }
}

void CBCGPVisualManager2003::OnFillButtonInterior(CDC* pDC, CBCGPToolbarButton* pButton, CRect rect,
                                                  BCGBUTTON_STATE state)
{
    const bool bChecked = pButton && (pButton->m_nStyle & (TBBS_CHECKED | TBBS_INDETERMINATE));
    // The order decides mixed states: a checked button under the mouse looks pressed. A checked
    // one at rest gets the highlight gradient upside down, which tells it from one that is merely
    // highlighted.
    if (state == ButtonsIsPressed || (bChecked && state == ButtonsIsHighlighted))
        FillGradient(pDC, rect, VM::clrPressedLight, VM::clrPressedDark);
    else if (state == ButtonsIsHighlighted)
        FillGradient(pDC, rect, VM::clrHighlightLight, VM::clrHighlightDark);
    else if (bChecked)
        FillGradient(pDC, rect, VM::clrHighlightDark, VM::clrHighlightLight);
}

void CBCGPVisualManager2003::OnDrawButtonBorder(CDC* pDC, CBCGPToolbarButton* pButton, CRect rect,
                                                BCGBUTTON_STATE state)
{
    const bool bChecked = pButton && (pButton->m_nStyle & (TBBS_CHECKED | TBBS_INDETERMINATE));
    if (state != ButtonsIsRegular || bChecked)
        pDC->Draw3dRect(&rect, VM::clrHighlightBorder, VM::clrHighlightBorder);
}

void CBCGPVisualManager2003::OnHighlightMenuItem(CDC* pDC, CBCGPToolbarMenuButton*, CRect rect,
                                                 COLORREF& clrText)
{
    FillGradient(pDC, rect, VM::clrHighlightLight, VM::clrHighlightDark);
    pDC->Draw3dRect(&rect, VM::clrHighlightBorder, VM::clrHighlightBorder);
    // The caller's text colour is replaced by black, to go with the light gradient rather than the
    // system's highlight.
    clrText = RGB(0, 0, 0);
}

void CBCGPVisualManager2003::OnDrawMenuBorder(CDC* pDC, CBCGPPopupMenu*, CRect rect)
{
    pDC->Draw3dRect(&rect, RGB(0, 45, 150), RGB(0, 45, 150));
}

void CBCGPVisualManager2003::OnFillMenuImageRect(CDC* pDC, CRect rect)
{
    FillGradient(pDC, rect, VM::clrBarLight, VM::clrBarDark, TRUE);
}

void CBCGPVisualManager2003::OnFillTasksPaneBackground(CDC* pDC, CRect rectWorkArea)
{
    FillGradient(pDC, rectWorkArea, VM::clrPlainLight, VM::clrPlainDark);
}

COLORREF CBCGPVisualManager2003::OnDrawControlBarCaption(CDC* pDC, CBCGPDockingControlBar*,
                                                         BOOL bActive, CRect rectCaption, CRect)
{
    if (bActive)
        FillGradient(pDC, rectCaption, VM::clrHighlightLight, VM::clrHighlightDark);
    else
        FillGradient(pDC, rectCaption, VM::clrBarLight, VM::clrBarDark);
    return RGB(0, 0, 0);
}

void CBCGPVisualManager2003::OnDrawSlider(CDC* pDC, CBCGPSlider*, CRect rect, BOOL)
{
    pDC->FillSolidRect(&rect, VM::clrPlainDark);
}

void CBCGPVisualManager2003::OnEraseTabsArea(CDC* pDC, CRect rect, const CBCGPTabWnd*)
{
    FillGradient(pDC, rect, VM::clrBarLight, VM::clrBarDark);
}

void CBCGPVisualManager2003::OnDrawTab(CDC* pDC, CRect rectTab, int, BOOL bIsActive,
                                       const CBCGPTabWnd*)
{
    if (bIsActive)
        pDC->FillSolidRect(&rectTab, RGB(255, 255, 255));
    else
        FillGradient(pDC, rectTab, VM::clrBarLight, VM::clrPlainDark);
    pDC->Draw3dRect(&rectTab, VM::clrBarBorder, VM::clrBarBorder);
}
