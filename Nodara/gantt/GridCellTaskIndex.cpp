/*
 * Fills a grid cell with the number the plan engine gives its node, and paints it centred on a
 * flat background. SetObject stores the number as cell text, and Draw later reads that text
 * without asking the engine again, so a changed numbering shows only after another SetObject.
 */
#include "gantt/GridCellTaskIndex.h"

#include <NdBase/BaseNode.h>
#include <NdBase/IPlanEngine.h>
#include <NdBase/TaskTimeInfo.h>

#include <GridCtrl.h>

IMPLEMENT_DYNCREATE(CGridCellTaskIndex, CGridCellNdBase)

CGridCellTaskIndex::CGridCellTaskIndex()
{
    m_bSpellingMarks = false;
}

void CGridCellTaskIndex::SetObject(CDisplayableObject* pObject)
{
    CGridCellNdBase::SetObject(pObject);
    CBaseNode* pNode = GetBaseNode();
    auto* pEngine = pNode ? dynamic_cast<IPlanEngine*>(pNode->GetPOM()) : nullptr;
    // Nodes without a plan engine or task times keep whatever text the base class left.
    if (!pEngine || !dynamic_cast<CTaskTimeInfo*>(pNode->GetTimeInfo()))
        return;
    CString text;
    text.Format("%u", pEngine->GetNodeIndex(pNode->GetObjectId()));
    CGridCell::SetText(text);
}

CSize CGridCellTaskIndex::GetCellExtent(CDC* pDC)
{
    // A heading reports no size, so it adds nothing when a column is fitted to its cells.
    if (IsFixedRow())
        return CSize(0, 0);
    return CGridCellNdBase::GetCellExtent(pDC);
}

BOOL CGridCellTaskIndex::Draw(CDC* pDC, int, int, CRect rect, BOOL)
{
    CGridCtrl* pGrid = GetGrid();
    if (!pGrid || !pDC)
        return FALSE;
    const int nSaved = pDC->SaveDC();
    COLORREF crBack = RGB(236, 237, 239);
    CString text = GetText();
    if (IsFixedRow()) {
        // The heading shows its column's picture, not a number.
        text.Empty();
        crBack = pGrid->GetImageList() && GetImage() <= 0 ? RGB(61, 67, 91) : RGB(255, 255, 255);
    }
    pDC->SetBkColor(crBack);
    pDC->FillSolidRect(rect, crBack);
    if (IsFixed() && pGrid->GetGridLines() != GVL_NONE) {
        CPen pen(PS_SOLID, 0, pGrid->GetGridLineColor());
        CPen* pOld = pDC->SelectObject(&pen);
        // FillSolidRect stops before rect.right and rect.bottom, so these lines lie just outside
        // the fill. LineTo omits its end point, hence the + 1.
        pDC->MoveTo(rect.left, rect.bottom);
        pDC->LineTo(rect.right + 1, rect.bottom);
        pDC->MoveTo(rect.right, rect.top);
        pDC->LineTo(rect.right, rect.bottom + 1);
        // The pen must leave the device context before it is destroyed at the end of this block;
        // RestoreDC comes too late for that.
        pDC->SelectObject(pOld);
    }
    if (CGridCellBase* pDefault = GetDefaultCell())
        if (CFont* pFont = pDefault->GetFontObject())
            pDC->SelectObject(pFont);
    pDC->DrawText(text, rect, DT_CENTER | DT_NOPREFIX);
    pDC->RestoreDC(nSaved);
    return TRUE;
}
