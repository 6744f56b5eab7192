/*
 * Paints a button as a flat area of `m_color` and opens the system colour dialog when the mouse
 * button is released. OK stores the choice in `m_color` and repaints; the custom colours are
 * loaded from the application profile before and saved after.
 */
#include "designer/ColorPickerButton.h"

#include <commdlg.h>

BEGIN_MESSAGE_MAP(CColorPickerButton, CButton)
ON_WM_ERASEBKGND()
ON_WM_PAINT()
ON_WM_LBUTTONUP()
ON_MESSAGE(WM_UPDATEUISTATE, OnUpdateUIState)
END_MESSAGE_MAP()

BOOL CColorPickerButton::OnEraseBkgnd(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    pDC->FillSolidRect(&client, m_color);
    return TRUE;
}

void CColorPickerButton::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, m_color);
}

// Focus and accelerator cues would draw over the swatch.
LRESULT CColorPickerButton::OnUpdateUIState(WPARAM, LPARAM)
{
    return 0;
}

void CColorPickerButton::OnLButtonUp(UINT nFlags, CPoint point)
{
    // The base class goes first, so the button has let go of the mouse before the modal dialog
    // opens.
    CButton::OnLButtonUp(nFlags, point);
    CWinApp* pApp = AfxGetApp();
    COLORREF custom[16];
    for (int i = 0; i < 16; ++i) {
        CString entry;
        entry.Format("Color%i", i + 1);
        // White stands in for a missing entry, or for all of them without an application object.
        custom[i] = pApp ? pApp->GetProfileInt(kCustomColorsSection, entry, 0xFFFFFF) : 0xFFFFFF;
    }
    CHOOSECOLOR cc = {sizeof(cc)};
    cc.hwndOwner = GetSafeHwnd();
    cc.rgbResult = m_color;
    cc.lpCustColors = custom;
    // Makes the dialog start at the colour in `rgbResult`.
    cc.Flags = CC_RGBINIT;
    if (::ChooseColor(&cc)) {
        m_color = cc.rgbResult;
        Invalidate();
    }
    // Custom colours edited in a cancelled dialog are kept too.
    for (int i = 0; pApp && i < 16; ++i) {
        CString entry;
        entry.Format("Color%i", i + 1);
        pApp->WriteProfileInt(kCustomColorsSection, entry, static_cast<int>(custom[i]));
    }
}
