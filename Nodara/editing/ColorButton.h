#pragma once

#include <afxwin.h>

// winext exports a different button of the same name; this one stays in the program's own
// namespace so that neither's calls reach the other's code.
namespace nodara {

/// A button filled with its colour; a click lets the user choose another in the colour dialog.
/// The owner reads and writes the colour directly.
class CColorButton : public CButton
{
public:
    COLORREF m_color = 0;

protected:
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnPaint();
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg LRESULT OnUpdateUIState(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};

} // namespace nodara
