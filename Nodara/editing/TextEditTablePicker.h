#pragma once

#include <winext/NewIconButton.h>

#include <afxwin.h>

/// Drops down under the "Insert Table" button: the user picks a table's size by moving the
/// mouse over a grid of 5 x 4 squares, or types it into the two boxes below and confirms.
class CTextEditTablePicker : public CDialog
{
public:
    static constexpr int kMaxColumns = 5;
    static constexpr int kMaxRows = 4;

    explicit CTextEditTablePicker(CWnd* pParent);

    /// Runs the picker with its top left corner at the screen point; IDOK means the size is in
    /// the columns and rows.
    virtual INT_PTR ShowAt(int x, int y);

    /// The size a client point of the grid picks (clamped to the grid); false below it, over
    /// the boxes, or outside the client area.
    static bool PickAt(CPoint point, CSize client, int& columns, int& rows);

    int m_nColumns = 0;
    int m_nRows = 0;
    int m_x = 0;
    int m_y = 0;

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnConfirm();
    DECLARE_MESSAGE_MAP()

private:
    void ShowSize();
    void EndPicker(int nResult);

    CNewIconButton m_confirmButton;
    /// Whether the mouse was last inside the grid, so that leaving it clears the size once.
    static inline bool s_bInside = false;
};
