/*
 * Ties the date cell to the start of a branch's dates. SetTime creates the dates when the branch
 * has none, so entering a start is enough to give it dates, while ClearValue drops them together
 * with the end.
 */
#include "outline/GridCellTaskStartTime.h"

#include "res/OutlineRes.h"

#include <NdBase/BaseNode.h>
#include <NdBase/TimeInfo.h>
#include <NdBase/TimeTask.h>

IMPLEMENT_DYNCREATE(CGridCellTaskStartTime, CGridCellTaskTime)

CGridCellTaskStartTime::CGridCellTaskStartTime()
{
    m_nChangedDescription = IDS_OUTLINE_TASK_START_CHANGED;
}

COleDateTime CGridCellTaskStartTime::GetTime()
{
    if (CTimeInfo* pInfo = GetNodeTimeInfo())
        m_value = CTimeTask(pInfo->GetStartTime()).GetAsOleDateTime();
    return m_value;
}

void CGridCellTaskStartTime::SetTime(COleDateTime date)
{
    CTimeInfo* pInfo = FindOrCreateTimeInfo();
    // With nothing to write to, the date is only kept in the cell.
    if (!pInfo) {
        m_value = date;
        return;
    }
    pInfo->SetStartTime(CTimeTask(date), true);
    pInfo->SetStartFormatResolution(2);
    // Read back so that m_value matches the model and not merely the date passed in.
    m_value = CTimeTask(pInfo->GetStartTime()).GetAsOleDateTime();
}

bool CGridCellTaskStartTime::ClearValue()
{
    CBaseNode* pNode = GetBaseNode();
    if (!pNode || !GetNodeTimeInfo())
        return false;
    pNode->SetTimeInfo(nullptr);
    SaveUndoStep(IDS_OUTLINE_TIMEINFO_REMOVED);
    return true;
}
