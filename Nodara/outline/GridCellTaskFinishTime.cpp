/*
 * Ties the date cell to the end of a branch's dates. GetTime and SetTime carry the value between
 * the time info and m_value. An end format resolution of -1 means that there is no end: ClearValue
 * sets it, and SetObject then shows empty text.
 */
#include "outline/GridCellTaskFinishTime.h"

#include "res/OutlineRes.h"

#include <NdBase/BaseNode.h>
#include <NdBase/NdBaseDocument.h>
#include <NdBase/TimeInfo.h>
#include <NdBase/TimeTask.h>

IMPLEMENT_DYNCREATE(CGridCellTaskFinishTime, CGridCellTaskTime)

CGridCellTaskFinishTime::CGridCellTaskFinishTime()
{
    m_nChangedDescription = IDS_OUTLINE_TASK_END_CHANGED;
}

COleDateTime CGridCellTaskFinishTime::GetTime()
{
    if (CTimeInfo* pInfo = GetNodeTimeInfo())
        m_value = CTimeTask(pInfo->GetEndTime()).GetAsOleDateTime();
    return m_value;
}

void CGridCellTaskFinishTime::SetTime(COleDateTime date)
{
    CTimeInfo* pInfo = FindOrCreateTimeInfo();
    if (!pInfo) {
        m_value = date;
        return;
    }
    pInfo->SetEndTime(CTimeTask(date), true);
    pInfo->SetEndFormatResolution(2);
    // Read back after writing, so m_value holds the end as the model now reports it.
    m_value = CTimeTask(pInfo->GetEndTime()).GetAsOleDateTime();
}

DATE CGridCellTaskFinishTime::GetMinTime()
{
    CBaseNode* pNode = GetBaseNode();
    CNdBaseDocument* pDocument = pNode ? pNode->GetNdBaseDocument() : nullptr;
    CTimeInfo* pInfo = GetNodeTimeInfo();
    // With a start of 10 May and no project, the picker begins at 10 May; otherwise it begins at
    // the first day of the scale.
    if (pDocument && !pDocument->GetProject() && pInfo)
        return CTimeTask(pInfo->GetStartTime()).GetAsOleDateTime();
    return GetFirstDay();
}

void CGridCellTaskFinishTime::SetObject(CDisplayableObject* pObject)
{
    // Read-only until dates are found, so the early return below leaves the cell locked.
    SetState(GetState() | GVIS_READONLY);
    CGridCellNdBase::SetObject(pObject);
    CTimeInfo* pInfo = GetNodeTimeInfo();
    if (!pInfo) {
        CGridCell::SetText("");
        return;
    }
    SetState(GetState() & ~GVIS_READONLY);
    // The base SetObject formats the date and sets the read-only flag again for a summary task.
    if (pInfo->GetEndFormatResolution() != -1)
        CGridCellTaskTime::SetObject(pObject);
    else
        CGridCell::SetText("");
}

bool CGridCellTaskFinishTime::ClearValue()
{
    CTimeInfo* pInfo = GetNodeTimeInfo();
    if (!pInfo || pInfo->GetEndFormatResolution() == -1)
        return false;
    pInfo->SetEndFormatResolution(-1);
    // Not as a user's edit: a task's project would move its start back to meet the new end.
    pInfo->SetEndTime(0, false);
    SaveUndoStep(IDS_OUTLINE_TIMEINFO_END_CHANGED);
    return true;
}
