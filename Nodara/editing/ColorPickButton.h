#pragma once

#include <afxwin.h>

/// A button that shows its colour, or while none is chosen a white box crossed by a grey
/// diagonal; a click lets the user choose a colour in the colour dialog, whose custom colours
/// are kept in the profile. The owner reads and writes the two fields directly.
class CColorPickButton : public CButton
{
public:
    COLORREF GetColor() const { return m_color; }
    /// Also counts as chosen, and repaints.
    void SetColor(COLORREF color);

    /// Runs the colour dialog from the colour with the profile's custom colours, which are
    /// written back whether the user confirms or cancels; true with the colour on OK.
    static bool ChooseColour(CWnd* pParent, COLORREF& color);
    /// The face: the colour in a black frame, or the no-colour box.
    static void DrawFace(CDC& dc, const CRect& rect, bool bColorSet, COLORREF color);

    bool m_bColorSet = false;
    COLORREF m_color = 0xFFFFFF;

protected:
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnPaint();
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg LRESULT OnUpdateUIState(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};
