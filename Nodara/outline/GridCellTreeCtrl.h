#pragma once

#include "outline/GridCellBranch.h"

/// The tree column's cell: the branch name indented by its level, with a box that expands or
/// collapses the branch. Top-level rows get neither.
class CGridCellTreeCtrl : public CGridCellBranch
{
    DECLARE_DYNCREATE(CGridCellTreeCtrl)
public:
    void SetObject(CDisplayableObject* pObject) override;
    BOOL Draw(CDC* pDC, int nRow, int nCol, CRect rect, BOOL bEraseBkgnd = TRUE) override;
    BOOL PrintCell(CDC* pDC, int nRow, int nCol, CRect rect) override;
    BOOL GetTextRect(LPRECT pRect) override;
    CSize GetCellExtent(CDC* pDC) override;
    void OnClick(CPoint PointCellRelative) override;

    /// Pixels of indentation of the bound node; 0 without an outline grid or a node.
    virtual int GetIndent();
    virtual void Expand();
    virtual void Collapse();
    virtual void ToggleExpand();

    /// The expand box within the last painted cell rectangle.
    CRect GetBoxRect();

protected:
    void DrawBox(CDC* pDC);

    int m_nBoxSize = 8;
    CRect m_rectCell;
    bool m_bTopLevel = false;
};
