#pragma once

#include "outline/GridCellIcon.h"

#include <vector>

/// Small pictures for a completed task, a constraint, a missed deadline and a constraint that
/// overrides a link, side by side; the cell's text explains them and shows as its tip.
class CGridCellTaskIndicator : public CGridCellIcon
{
    DECLARE_DYNCREATE(CGridCellTaskIndicator)
public:
    CGridCellTaskIndicator();

    void SetObject(CDisplayableObject* pObject) override;
    BOOL Draw(CDC* pDC, int nRow, int nCol, CRect rect, BOOL bEraseBkgnd = TRUE) override;
    CSize GetTextExtent(LPCTSTR szText, CDC* pDC = nullptr) override;
    CSize GetCellExtent(CDC* pDC) override;
    bool GetIconRect(CRect& rect) override;
    /// Opens the task information of the selection.
    void OnDblClick(CPoint point) override;

    /// Image indexes of the grid's image list, in the order they are painted.
    const std::vector<int>& GetIndicators() const { return m_indicators; }

private:
    std::vector<int> m_indicators{7};
};
