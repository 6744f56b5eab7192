/*
 * Keeps a colour and a flag that tells whether one was chosen, and draws both through one face
 * routine from the erase and the paint handler. The static dialog function loads the custom
 * colours from the profile, runs the dialog and writes them back. A click sets the colour and the
 * flag only on OK, so cancelling the first choice leaves the no-colour box.
 */
#include "editing/ColorPickButton.h"

#include <afxdlgs.h>

namespace colorPickButton {

// The colour dialog reads and writes exactly sixteen custom colours, so the array must not be
// shorter.
constexpr int kCustomColours = 16;

CString ColourEntry(int i)
{
    CString entry;
    entry.Format("Color%i", i);
    return entry;
}

} // namespace colorPickButton

using namespace colorPickButton;

BEGIN_MESSAGE_MAP(CColorPickButton, CButton)
ON_WM_ERASEBKGND()
ON_WM_PAINT()
ON_WM_LBUTTONUP()
ON_MESSAGE(WM_UPDATEUISTATE, OnUpdateUIState)
END_MESSAGE_MAP()

void CColorPickButton::SetColor(COLORREF color)
{
    m_color = color;
    m_bColorSet = true;
    // The colour may be set before the window exists; the first paint then shows it.
    if (m_hWnd)
        Invalidate(TRUE);
}

bool CColorPickButton::ChooseColour(CWnd* pParent, COLORREF& color)
{
    CWinApp* pApp = AfxGetApp();
    COLORREF custom[kCustomColours];
    for (int i = 0; i < kCustomColours; ++i)
        custom[i] = pApp ? static_cast<COLORREF>(
                        pApp->GetProfileInt("CustomColors", ColourEntry(i + 1), 0xFFFFFF))
                         : 0xFFFFFF;
    CColorDialog dialog(color, 0, pParent);
    // The dialog edits this array in place, so it must stay alive until DoModal returns.
    dialog.m_cc.lpCustColors = custom;
    const bool bChosen = dialog.DoModal() == IDOK;
    if (bChosen)
        color = dialog.GetColor();
    // Colours defined in a cancelled dialog are kept as well.
    if (pApp)
        for (int i = 0; i < kCustomColours; ++i)
            pApp->WriteProfileInt("CustomColors", ColourEntry(i + 1), static_cast<int>(custom[i]));
    return bChosen;
}

void CColorPickButton::DrawFace(CDC& dc, const CRect& rect, bool bColorSet, COLORREF color)
{
    CPen black(PS_SOLID, 1, RGB(0, 0, 0));
    CBrush fill(bColorSet ? color : RGB(255, 255, 255));
    CPen* pOldPen = dc.SelectObject(&black);
    CBrush* pOldBrush = dc.SelectObject(&fill);
    dc.Rectangle(&rect);
    if (!bColorSet) {
        CPen grey(PS_SOLID, 1, RGB(100, 100, 100));
        dc.SelectObject(&grey);
        // LineTo leaves out its end point: in a 20 by 20 box at the origin the line starts at
        // (19,1) and its last pixel is (1,19).
        dc.MoveTo(rect.right - 1, rect.top + 1);
        dc.LineTo(rect.left, rect.bottom);
        // The grey pen is destroyed at the end of this block and must not still be selected then.
        dc.SelectObject(&black);
    }
    dc.SelectObject(pOldBrush);
    dc.SelectObject(pOldPen);
}

BOOL CColorPickButton::OnEraseBkgnd(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    DrawFace(*pDC, client, m_bColorSet, m_color);
    return TRUE;
}

void CColorPickButton::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    DrawFace(dc, client, m_bColorSet, m_color);
}

void CColorPickButton::OnLButtonUp(UINT nFlags, CPoint point)
{
    CButton::OnLButtonUp(nFlags, point);
    COLORREF color = m_color;
    if (ChooseColour(this, color)) {
        m_color = color;
        m_bColorSet = true;
        Invalidate(TRUE);
    }
}

LRESULT CColorPickButton::OnUpdateUIState(WPARAM, LPARAM)
{
    return 0; // no focus or accelerator cues on a colour face
}
