#include "GridCellCombo.h"

#include "GridCtrl.h"
#include "InPlaceList.h"

IMPLEMENT_DYNCREATE(CGridCellCombo, CGridCell)

CGridCellCombo::CGridCellCombo()
    : m_dwStyle(CBS_DROPDOWN)
{}

void CGridCellCombo::SetOptions(const CStringArray& ar)
{
    m_Strings.RemoveAll();
    for (INT_PTR i = 0; i < ar.GetSize(); ++i)
        m_Strings.Add(ar[i]);
}

BOOL CGridCellCombo::Edit(int nRow, int nCol, CRect rect, CPoint, UINT nID, UINT nChar)
{
    if (m_bEditing)
        return TRUE;
    CGridCtrl* pGrid = GetGrid();
    if (!pGrid)
        return FALSE;
    m_bEditing = TRUE;
    auto* pList = new CInPlaceList(pGrid, rect, m_dwStyle, nID, nRow, nCol, GetTextClr(),
                                   GetBackClr(), m_Strings, GetText(), nChar);
    if (!pList->GetSafeHwnd()) {
        delete pList;
        m_bEditing = FALSE;
        return FALSE;
    }
    m_pEditWnd = pList;
    return TRUE;
}

CSize CGridCellCombo::GetCellExtent(CDC* pDC)
{
    CSize size = CGridCell::GetCellExtent(pDC);
    size.cx += ::GetSystemMetrics(SM_CXVSCROLL); // room for the drop button
    return size;
}
