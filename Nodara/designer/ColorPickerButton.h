#pragma once

#include <afxwin.h>

/// A button that shows one colour and lets the user pick another with the system colour
/// dialog; the dialog that owns it reads and sets `m_color` directly.
class CColorPickerButton : public CButton
{
public:
    CColorPickerButton() = default;

    /// The colour shown; 0 (black) until the owner sets it.
    COLORREF m_color = 0;

    /// Where the 16 custom colours of the colour dialog are kept between runs.
    static constexpr const char* kCustomColorsSection = "CustomColors";

protected:
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnPaint();
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg LRESULT OnUpdateUIState(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};
