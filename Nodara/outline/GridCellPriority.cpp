/*
 * Shows a node's numeric priority as one of three list entries and turns a chosen entry back into
 * a number. SetObject sorts the number into an entry with ToIndex and keeps the index; OnEndEdit
 * compares the chosen index with it and writes only a different one.
 */
#include "outline/GridCellPriority.h"

#include "document/IDocumentApp.h"
#include "res/OutlineRes.h"
#include "res/TasksRes.h"

#include <NdBase/Node.h>

IMPLEMENT_DYNCREATE(CGridCellPriority, CGridCellCompletion)

CGridCellPriority::CGridCellPriority()
{
    GetTexts();
}

CStringArray& CGridCellPriority::GetTexts()
{
    static CStringArray texts;
    // Filled on the first call and then shared; the order of the ids must match the indices
    // ToIndex returns.
    if (texts.GetSize() == 0)
        for (UINT nID : {IDS_TASK_PRIORITY_LOW, IDS_TASK_PRIORITY_NORMAL, IDS_TASK_PRIORITY_HIGH}) {
            texts.Add(LoadDocumentString(nID));
        }
    return texts;
}

int CGridCellPriority::ToIndex(int nPriority)
{
    if (nPriority >= 0 && nPriority <= 350)
        return 0;
    if (nPriority >= 750 && nPriority <= 1000)
        return 2;
    // Values outside 0 to 1000 land here too: 1200 and -5 both give 1.
    return 1;
}

void CGridCellPriority::SetObject(CDisplayableObject* pObject)
{
    CGridCellNdBase::SetObject(pObject);
    CNode* pNode = GetNode();
    if (!pNode) {
        CGridCell::SetText("");
        return;
    }
    m_nIndex = ToIndex(pNode->GetPriority());
    CGridCell::SetText(m_nIndex < GetTexts().GetSize() ? GetTexts()[m_nIndex] : CString());
}

void CGridCellPriority::OnEndEdit()
{
    // The entry already shown keeps a priority between the steps as it is.
    CNode* pNode = GetNode();
    const int selection = GetChosenIndex();
    // Entries 0, 1 and 2 write 0, 500 and 1000, which ToIndex maps back to the same entries.
    if (pNode && selection >= 0 && selection <= 2 && selection != m_nIndex)
        pNode->SetPriority(selection * 500);
    FinishValueEdit(IDS_OUTLINE_PRIORITY_CHANGED);
}
