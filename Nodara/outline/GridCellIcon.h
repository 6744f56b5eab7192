#pragma once

#include "outline/GridCellNdBase.h"

/// A small column's cell that shows one picture of the grid's image list and is never edited.
/// In a heading row it shows the column's picture.
class CGridCellIcon : public CGridCellNdBase
{
    DECLARE_DYNCREATE(CGridCellIcon)
public:
    CGridCellIcon();

    BOOL Draw(CDC* pDC, int nRow, int nCol, CRect rect, BOOL bEraseBkgnd = TRUE) override;
    BOOL PrintCell(CDC* pDC, int nRow, int nCol, CRect rect) override;
    BOOL GetTextRect(LPRECT) override { return TRUE; }
    CSize GetCellExtent(CDC* pDC) override;

    /// The 16 x 16 picture centred in the rectangle; false when the cell shows none.
    virtual bool GetIconRect(CRect& rect);

protected:
    /// Background and, in a heading, the grid lines.
    void DrawBackground(CDC* pDC, const CRect& rect, COLORREF background);
    /// Posts the hover message to the grid when the cell shows its picture in a data row.
    void PostHover(UINT message, LPARAM lParam);

    COLORREF m_crFixedBackground = RGB(255, 255, 255);
    COLORREF m_crBackground = RGB(236, 237, 239);
};
