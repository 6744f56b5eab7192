/*
 * Common base of the start and end date cells: it shows a date as text and edits it with a date
 * picker. Edit loads m_value through the derived GetTime and opens the picker on it; OnEndEdit
 * compares the picked date with m_value and passes a different one to SetTime. m_value is thus
 * both the starting date and the measure of a change, so it has to keep its value while the picker
 * is open.
 */
#include "outline/GridCellTaskTime.h"

#include <NdBase/BaseNode.h>
#include <NdBase/NdBaseDocument.h>
#include <NdBase/TaskTimeInfo.h>
#include <NdBase/TimeInfo.h>
#include <NdBase/TimeTask.h>
#include <NdBase/TimeType.h>

#include <GridCtrl.h>
#include <InPlaceDateTime.h>

#include <algorithm>

IMPLEMENT_DYNAMIC(CGridCellTaskTime, CGridCellNdBase)

CGridCellTaskTime::CGridCellTaskTime()
    : m_value(0.0)
{
    m_bSpellingMarks = false;
    m_bGreyReadOnlySelection = true;
}

COleDateTime CGridCellTaskTime::GetFirstDay()
{
    return CTimeTask(CTimeTask::kMinimum).GetAsOleDateTime();
}

COleDateTime CGridCellTaskTime::GetLastDay()
{
    return CTimeTask(CTimeTask::kMaximum).GetAsOleDateTime();
}

CTimeInfo* CGridCellTaskTime::GetNodeTimeInfo() const
{
    CBaseNode* pNode = GetBaseNode();
    return pNode ? pNode->GetTimeInfo() : nullptr;
}

CTimeInfo* CGridCellTaskTime::FindOrCreateTimeInfo() const
{
    if (CTimeInfo* pInfo = GetNodeTimeInfo())
        return pInfo;
    CBaseNode* pNode = GetBaseNode();
    CNdBaseDocument* pDocument = pNode ? pNode->GetNdBaseDocument() : nullptr;
    CTimeType* pType = pDocument ? pDocument->GetTimeType() : nullptr;
    return pType ? pType->CreateTimeInfo(pNode) : nullptr;
}

CTaskTimeInfo* CGridCellTaskTime::GetTask()
{
    // Null for dates that are not a task's as well as for no dates at all.
    return dynamic_cast<CTaskTimeInfo*>(GetNodeTimeInfo());
}

void CGridCellTaskTime::SetTime(COleDateTime date)
{
    m_value = date;
}

DATE CGridCellTaskTime::GetMinTime()
{
    return GetFirstDay();
}

void CGridCellTaskTime::SetObject(CDisplayableObject* pObject)
{
    // The object bound before may have been a summary task, so its read-only flag must not carry
    // over.
    SetState(GetState() & ~GVIS_READONLY);
    CGridCellNdBase::SetObject(pObject);
    CTimeInfo* pInfo = GetNodeTimeInfo();
    if (!pInfo) {
        CGridCell::SetText("");
        return;
    }
    // GetTime also refreshes m_value; only the date part is formatted, in the user's locale.
    CGridCell::SetText(GetTime().Format(VAR_DATEVALUEONLY, LANG_USER_DEFAULT));
    // A summary task's dates follow its sub-tasks.
    if (auto* pTask = dynamic_cast<CTaskTimeInfo*>(pInfo); pTask && pTask->IsSummary())
        SetState(GetState() | GVIS_READONLY);
}

BOOL CGridCellTaskTime::Edit(int nRow, int nCol, CRect rect, CPoint, UINT nID, UINT nChar)
{
    CGridCtrl* pGrid = GetGrid();
    if (!pGrid)
        return FALSE;
    m_bEditing = TRUE;
    // The picker's frame needs a little more height than the cell's text.
    rect.top -= 2;
    const COleDateTime now = COleDateTime::GetCurrentTime();
    // Today at midnight is the starting date for a branch without dates; for one with dates,
    // GetTime replaces it just below.
    m_value.SetDate(now.GetYear(), now.GetMonth(), now.GetDay());
    if (GetNodeTimeInfo())
        GetTime();
    auto* pPicker = new CInPlaceDateTime(pGrid, rect, m_dwPickerStyle, nID, nRow, nCol,
                                         GetTextClr(), GetBackClr(), m_value, nChar);
    // A picker without a window is deleted and the editing mark taken back, so the grid sees no
    // edit in progress.
    if (!pPicker->GetSafeHwnd()) {
        delete pPicker;
        m_bEditing = FALSE;
        return FALSE;
    }
    m_pEditWnd = pPicker;
    // GetMinTime is virtual, which lets a derived cell raise the lower limit. The range is set
    // only now because SetRange needs the picker's window.
    const COleDateTime minimum(GetMinTime());
    const COleDateTime maximum = GetLastDay();
    pPicker->SetRange(&minimum, &maximum);
    return TRUE;
}

void CGridCellTaskTime::EndEdit()
{
    if (auto* pPicker = dynamic_cast<CInPlaceDateTime*>(m_pEditWnd))
        pPicker->EndEdit();
}

void CGridCellTaskTime::OnEndEdit()
{
    // An edit left with the date it started with writes nothing, so it records no undo step.
    if (auto* pPicker = dynamic_cast<CDateTimeCtrl*>(m_pEditWnd)) {
        // The status test keeps out a picker that holds no date, and the comparison keeps out an
        // unchanged one.
        COleDateTime date;
        if (pPicker->GetTime(date) && date.GetStatus() == COleDateTime::valid && date != m_value)
            SetTime(date);
    }
    // Has to follow SetTime, since it names changes already pending in the document. The grid
    // cell's OnEndEdit runs whether or not a step was saved, so the edit ends either way.
    SaveUndoStep(m_nChangedDescription);
    CGridCell::OnEndEdit();
}

CSize CGridCellTaskTime::GetTextExtent(LPCTSTR szText, CDC* pDC)
{
    // An empty column is still as wide as a date.
    if (*GetText() == '\0') {
        const CString today =
            COleDateTime::GetCurrentTime().Format(VAR_DATEVALUEONLY, LANG_USER_DEFAULT);
        // Today's date is only measured here, not shown.
        return CGridCellNdBase::GetTextExtent(today, pDC);
    }
    return CGridCellNdBase::GetTextExtent(szText, pDC);
}

CSize CGridCellTaskTime::GetCellExtent(CDC* pDC)
{
    // Room for the picker's drop button.
    CSize size = CGridCellNdBase::GetCellExtent(pDC);
    size.cx += ::GetSystemMetrics(SM_CXVSCROLL);
    // The width always gains the button, but the height is only raised to the system's scroll bar
    // height when the text is lower.
    size.cy = std::max<LONG>(size.cy, ::GetSystemMetrics(SM_CYHSCROLL));
    return size;
}
