/*
 * Paints a branch name shifted right by its depth with a small square in front of it, and turns a
 * click on that square into an expand or collapse. Painting and printing store the cell rectangle
 * from which the box position is derived, so the hit test of a click relies on an earlier paint.
 * The indent comes from the outline grid, while the folding is left to the grid's
 * CStateExpandCollapse hook, which is asked to work on the selection.
 */
#include "outline/GridCellTreeCtrl.h"

#include "outline/OutlineGridCtrl.h"
#include "states/StateExpandCollapse.h"

#include <NdBase/BaseNode.h>
#include <NdBase/Node.h>

#include <GridCtrl.h>

IMPLEMENT_DYNCREATE(CGridCellTreeCtrl, CGridCellBranch)

void CGridCellTreeCtrl::SetObject(CDisplayableObject* pObject)
{
    CGridCellBranch::SetObject(pObject);
    // Without a node the flag keeps its former value; it is not worked out again on painting.
    if (GetBaseNode())
        m_bTopLevel = IsTopLevel();
}

int CGridCellTreeCtrl::GetIndent()
{
    COutlineGridCtrl* pGrid = GetOutlineGrid();
    CBaseNode* pNode = GetBaseNode();
    return pGrid && pNode ? pGrid->GetIndent(pNode) : 0;
}

CRect CGridCellTreeCtrl::GetBoxRect()
{
    // With a cell left of 100, an indent of 20 and a margin of 3 the box spans 123 to 131; in a
    // row 20 high it starts 6 below the cell's top.
    const int left = m_rectCell.left + GetIndent() + static_cast<int>(GetMargin());
    const int top = m_rectCell.top + (m_rectCell.Height() - m_nBoxSize) / 2;
    return CRect(left, top, left + m_nBoxSize, top + m_nBoxSize);
}

BOOL CGridCellTreeCtrl::GetTextRect(LPRECT pRect)
{
    if (!CGridCellBranch::GetTextRect(pRect))
        return FALSE;
    // The minimum keeps a deep branch in a narrow column from turning the rectangle inside out:
    // the text area becomes empty instead.
    if (pRect && !m_bTopLevel)
        pRect->left = std::min(pRect->right, pRect->left + GetIndent()
                                                 + static_cast<LONG>(GetMargin()) + m_nBoxSize);
    return TRUE;
}

CSize CGridCellTreeCtrl::GetCellExtent(CDC* pDC)
{
    CSize size = CGridCellBase::GetCellExtent(pDC);
    if (!m_bTopLevel)
        size.cx += GetIndent() + 2 * static_cast<int>(GetMargin()) + m_nBoxSize;
    return size;
}

void CGridCellTreeCtrl::DrawBox(CDC* pDC)
{
    CBaseNode* pNode = GetBaseNode();
    CGridCtrl* pGrid = GetGrid();
    if (!pNode || !pGrid || pNode->GetSubNodes().empty())
        return;
    const CRect box = GetBoxRect();
    CPen pen(PS_SOLID, 1, pGrid->GetFixedBkColor());
    CPen* pOld = pDC->SelectObject(&pen);
    pDC->MoveTo(box.left, box.top);
    pDC->LineTo(box.right, box.top);
    pDC->LineTo(box.right, box.bottom);
    pDC->LineTo(box.left, box.bottom);
    pDC->LineTo(box.left, box.top);
    const int cx = (box.left + box.right) / 2;
    const int cy = (box.top + box.bottom) / 2;
    const int arm = m_nBoxSize / 2 - 2;
    pDC->MoveTo(cx - arm, cy);
    // LineTo leaves out its end point, hence the extra 1: a box size of 8 gives an arm of 2 and a
    // stroke of five pixels, cx - 2 to cx + 2.
    pDC->LineTo(cx + arm + 1, cy);
    if (pNode->IsCollapsed()) {
        pDC->MoveTo(cx, cy - arm);
        pDC->LineTo(cx, cy + arm + 1);
    }
    // The local pen must leave the DC before it is destroyed at the end of the method.
    pDC->SelectObject(pOld);
}

BOOL CGridCellTreeCtrl::Draw(CDC* pDC, int nRow, int nCol, CRect rect, BOOL bEraseBkgnd)
{
    if (!m_pPOM)
        return FALSE;
    m_rectCell = rect;
    const BOOL bResult = CGridCellBranch::Draw(pDC, nRow, nCol, rect, bEraseBkgnd);
    if (m_bTopLevel || !bResult)
        return bResult;
    if (!GetBaseNode())
        return FALSE;
    // The clip keeps the box of a deeply indented branch from spilling into the next column.
    const int nSaved = pDC->SaveDC();
    pDC->IntersectClipRect(&rect);
    DrawBox(pDC);
    pDC->RestoreDC(nSaved);
    return bResult;
}

BOOL CGridCellTreeCtrl::PrintCell(CDC* pDC, int nRow, int nCol, CRect rect)
{
    const BOOL bResult = CGridCellBranch::PrintCell(pDC, nRow, nCol, rect);
    m_rectCell = rect;
    if (m_bTopLevel)
        return TRUE;
    CBaseNode* pNode = GetBaseNode();
    if (!pNode || pNode->GetSubNodes().empty())
        return FALSE;
    DrawBox(pDC);
    return bResult;
}

void CGridCellTreeCtrl::OnClick(CPoint PointCellRelative)
{
    CGridCtrl* pGrid = GetGrid();
    if (!m_bTopLevel && pGrid) {
        const CPoint client(PointCellRelative.x + m_rectCell.left,
                            PointCellRelative.y + m_rectCell.top);
        CRect box = GetBoxRect();
        // PtInRect leaves out the right and bottom edges, but the outline is drawn on them, so the
        // hit area grows by one pixel there.
        box.InflateRect(0, 0, 1, 1);
        if (pGrid->IsValid(pGrid->GetCellFromPt(client)) && box.PtInRect(client)) {
            ToggleExpand();
            pGrid->InvalidateRect(&m_rectCell, TRUE);
            return;
        }
    }
    CGridCellBranch::OnClick(PointCellRelative);
}

void CGridCellTreeCtrl::ToggleExpand()
{
    // The state folds the whole selection, so a box on an unselected branch must not trigger it.
    CBaseNode* pNode = GetBaseNode();
    if (m_bTopLevel || !pNode || !pNode->IsSelected())
        return;
    if (pNode->IsCollapsed())
        Expand();
    else
        Collapse();
}

void CGridCellTreeCtrl::Expand()
{
    CNode* pNode = GetNode();
    COutlineGridCtrl* pGrid = GetOutlineGrid();
    if (m_bTopLevel || !pNode || !pGrid || !pNode->IsCollapsed())
        return;
    if (auto* pState =
            dynamic_cast<CStateExpandCollapse*>(pGrid->LookupHook("CStateExpandCollapse")))
        pState->ExpandSelection();
}

void CGridCellTreeCtrl::Collapse()
{
    CNode* pNode = GetNode();
    COutlineGridCtrl* pGrid = GetOutlineGrid();
    if (m_bTopLevel || !pNode || !pGrid || pNode->IsCollapsed())
        return;
    if (auto* pState =
            dynamic_cast<CStateExpandCollapse*>(pGrid->LookupHook("CStateExpandCollapse")))
        pState->CollapseSelection();
}
