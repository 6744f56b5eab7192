/*
 * Offers a node's percent complete as a drop-down of tens and writes the choice back. Edit clears
 * the stored choice and opens the list, SetText stores the entry picked, and OnEndEdit turns it
 * into a percentage and saves the undo step, so SetText must run before OnEndEdit. The texts are
 * one static list shared by the cells.
 */
#include "outline/GridCellCompletion.h"

#include "res/OutlineRes.h"

#include <NdBase/Node.h>

#include <GridCtrl.h>
#include <InPlaceList.h>

#include <algorithm>

IMPLEMENT_DYNCREATE(CGridCellCompletion, CGridCellNdBase)

CGridCellCompletion::CGridCellCompletion()
{
    GetTexts();
}

CStringArray& CGridCellCompletion::GetTexts()
{
    static CStringArray texts;
    if (texts.GetSize() == 0)
        for (int i = 0; i <= 100; i += 10) {
            CString text;
            text.Format("%d", i);
            texts.Add(text);
        }
    return texts;
}

int CGridCellCompletion::ToIndex(int nPercent)
{
    // 44 gives 4 and 45 gives 5. The index is not limited here, so SetObject checks it against the
    // list's 11 entries.
    return nPercent / 10 + (nPercent % 10 > 4 ? 1 : 0);
}

void CGridCellCompletion::SetObject(CDisplayableObject* pObject)
{
    CGridCellNdBase::SetObject(pObject);
    CNode* pNode = GetNode();
    const int index = pNode ? ToIndex(pNode->GetPercentComplete()) : -1;
    // The base version is called so that filling the cell does not count as a choice.
    CGridCell::SetText(index >= 0 && index < GetTexts().GetSize() ? GetTexts()[index] : CString());
}

BOOL CGridCellCompletion::Edit(int nRow, int nCol, CRect rect, CPoint, UINT nID, UINT nChar)
{
    m_bEditing = TRUE;
    // An edit left without a choice then finds no entry in OnEndEdit, and the node keeps its
    // percentage.
    m_strChosen.Empty();
    CGridCtrl* pGrid = GetGrid();
    if (!GetNode() || !pGrid) {
        m_bEditing = FALSE;
        return FALSE;
    }
    auto* pList = new CInPlaceList(pGrid, rect, CBS_DROPDOWNLIST | CBS_AUTOHSCROLL, nID, nRow, nCol,
                                   GetTextClr(), GetBackClr(), GetListTexts(), GetText(), nChar);
    if (!pList->GetSafeHwnd()) {
        delete pList;
        m_bEditing = FALSE;
        return FALSE;
    }
    m_pEditWnd = pList;
    return TRUE;
}

void CGridCellCompletion::SetText(LPCTSTR szText)
{
    m_strChosen = szText ? szText : "";
    CGridCellNdBase::SetText(szText);
}

int CGridCellCompletion::GetChosenIndex()
{
    CStringArray& texts = GetListTexts();
    for (INT_PTR i = 0; i < texts.GetSize(); ++i)
        if (texts[i] == m_strChosen)
            return static_cast<int>(i);
    return -1;
}

void CGridCellCompletion::EndEdit()
{
    if (auto* pList = dynamic_cast<CInPlaceList*>(m_pEditWnd))
        pList->EndEdit();
}

void CGridCellCompletion::OnEndEdit()
{
    CNode* pNode = GetNode();
    const int selection = GetChosenIndex();
    // Entry 7 stands for 70 percent.
    if (pNode && selection >= 0)
        pNode->SetPercentComplete(10 * selection);
    FinishValueEdit(IDS_OUTLINE_COMPLETION_CHANGED);
}

CSize CGridCellCompletion::GetCellExtent(CDC* pDC)
{
    // Room for the list's drop button.
    CSize size = CGridCellNdBase::GetCellExtent(pDC);
    size.cx += ::GetSystemMetrics(SM_CXVSCROLL);
    size.cy = std::max<LONG>(size.cy, ::GetSystemMetrics(SM_CYHSCROLL));
    return size;
}
