/*
 * Shows a task's duration as a number with its unit and edits both together. SetObject converts
 * the stored span into the task's own unit, Edit hands the editor the same converted number along
 * with the text, and OnEndEdit turns the editor's number and unit back into a span. They all reach
 * the task through GetTask, so a node without one shows an empty cell and opens no editor.
 */
#include "outline/GridCellTaskDuration.h"

#include "outline/InPlaceDurationEdit.h"
#include "res/OutlineRes.h"
#include "tasks/DurationFormatter.h"

#include <NdBase/BaseNode.h>
#include <NdBase/TaskTimeInfo.h>

#include <GridCtrl.h>

#include <algorithm>

IMPLEMENT_DYNCREATE(CGridCellTaskDuration, CGridCellNdBase)

CGridCellTaskDuration::CGridCellTaskDuration()
{
    m_bSpellingMarks = false;
    m_bGreyReadOnlySelection = true;
}

CTaskTimeInfo* CGridCellTaskDuration::GetTask()
{
    CBaseNode* pNode = GetBaseNode();
    // Dates of another kind than a task's make the cast give null, just as a node without dates
    // does.
    return pNode ? dynamic_cast<CTaskTimeInfo*>(pNode->GetTimeInfo()) : nullptr;
}

void CGridCellTaskDuration::SetObject(CDisplayableObject* pObject)
{
    // Cleared before binding, or a cell that showed a summary task earlier would stay read-only
    // for its next object.
    SetState(GetState() & ~GVIS_READONLY);
    CGridCellNdBase::SetObject(pObject);
    CTaskTimeInfo* pTask = GetTask();
    if (!pTask) {
        CGridCell::SetText("");
        return;
    }
    const CDurationFormatter formatter;
    const int code = pTask->GetDurationFormat();
    const double value = formatter.SpanToUnits(pTask->GetDuration(), code, pTask->GetProject());
    CGridCell::SetText(CDurationFormatter::FormatNumber(value, 2, true) + " "
                       + formatter.FormatUnit(value, code));
    if (pTask->IsSummary())
        SetState(GetState() | GVIS_READONLY);
}

BOOL CGridCellTaskDuration::Edit(int nRow, int nCol, CRect rect, CPoint, UINT nID, UINT nChar)
{
    m_bEditing = TRUE;
    CGridCtrl* pGrid = GetGrid();
    CTaskTimeInfo* pTask = GetTask();
    if (!pGrid || !pTask) {
        m_bEditing = FALSE;
        return FALSE;
    }
    const CDurationFormatter formatter;
    const int code = pTask->GetDurationFormat();
    const double value = formatter.SpanToUnits(pTask->GetDuration(), code, pTask->GetProject());
    auto* pEdit = new CInPlaceDurationEdit(pGrid, rect, 0, nID, nRow, nCol, GetText(), nChar, value,
                                           code, false, false);
    if (!pEdit->GetSafeHwnd()) {
        delete pEdit;
        m_bEditing = FALSE;
        return FALSE;
    }
    m_pEditWnd = pEdit;
    return TRUE;
}

void CGridCellTaskDuration::EndEdit()
{
    if (auto* pEdit = dynamic_cast<CInPlaceDurationEdit*>(m_pEditWnd))
        pEdit->EndEdit();
}

void CGridCellTaskDuration::OnEndEdit()
{
    if (auto* pEdit = dynamic_cast<CInPlaceDurationEdit*>(m_pEditWnd)) {
        double value = 0;
        int code = DF_NONE;
        // Number and unit come straight from the editor, so the cell's text is not parsed.
        pEdit->GetDuration(value, code);
        if (CTaskTimeInfo* pTask = GetTask()) {
            const CDurationFormatter formatter;
            // The span is worked out with the unit just chosen, not the one still stored in the
            // task. With 3 entered and the unit switched from hours to days, the old unit would
            // give 3 hours instead of 3 days.
            pTask->SetDuration(formatter.UnitsToSpan(value, code, pTask->GetProject()), true);
            pTask->SetDurationFormat(static_cast<DurationFormat>(code), true);
        }
    }
    FinishValueEdit(IDS_OUTLINE_TASK_DURATION_CHANGED);
}

CSize CGridCellTaskDuration::GetCellExtent(CDC* pDC)
{
    // Room for the edit's arrows.
    CSize size = CGridCellNdBase::GetCellExtent(pDC);
    size.cx += ::GetSystemMetrics(SM_CXVSCROLL);
    // The height grows only when the arrows need it: with arrows 17 high, a cell of 15 becomes 17
    // and one of 20 stays 20.
    size.cy = std::max<LONG>(size.cy, ::GetSystemMetrics(SM_CYHSCROLL));
    return size;
}
