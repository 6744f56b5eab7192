/*
 * Shows a link's predecessor number and, where the row has no successor yet, turns a typed number
 * into a link through the page.
 */
#include "tasks/GridCellPredecessorEntry.h"

#include "tasks/TaskPredecessorsDlg.h"

#include <cstdlib>

IMPLEMENT_DYNCREATE(CGridCellPredecessorEntry, CGridCell)

void CGridCellPredecessorEntry::Update(LinkParseData* pData)
{
    m_pData = pData;
    CString text;
    if (pData && pData->m_pSuccessor) {
        text.Format("%d", pData->m_nTaskNumber);
        SetState(GetState() | GVIS_READONLY);
    } else {
        SetState(GetState() & ~GVIS_READONLY);
    }
    SetText(text);
}

void CGridCellPredecessorEntry::OnEndEdit()
{
    CGridCell::OnEndEdit();
    if (!m_pData || !m_pData->m_pPage || m_strText.IsEmpty())
        return;
    CTaskPredecessorsDlg* pPage = m_pData->m_pPage;
    const int nNumber = std::atoi(m_strText);
    // Text that is no number reads as 0 and is looked up like any other.
    if (!pPage->SetPredecessor(m_pData, pPage->GetTaskOfNumber(nNumber), true))
        Update(m_pData); // the row stays as it was
}
