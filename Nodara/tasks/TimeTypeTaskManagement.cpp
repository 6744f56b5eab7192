/*
 * Narrows the calendar date type to the range of a task list and composes the text shown for a
 * node's task, from dates, priority, completion and resources in turn. The time value is a shared
 * work object, so its time is set before each use.
 */
#include "tasks/TimeTypeTaskManagement.h"

#include "res/TasksRes.h"

#include <NdBase/Node.h>
#include <NdBase/TimeBase.h>
#include <NdBase/TimeInfo.h>

CTimeTypeTaskManagement::CTimeTypeTaskManagement()
{
    m_strTimeTypeName = AppString(IDS_TIMETYPE_TASK, "Task management");
    // Both limits are whole days, 24106 days apart; the lower one equals kTaskScaleStart of the
    // project type.
    m_dMin = 62577100800.0;
    m_dMax = 64659859200.0;
    m_pTimeValue->SetTime(m_dInitTime);
    // The gap is what Add returns for one year, so the time value has to be set first.
    m_dStartGap = m_dEndGap = m_pTimeValue->Add(1, "%Y");
    Init();
}

CString CTimeTypeTaskManagement::GetDescription()
{
    return AppString(IDS_TIMETYPE_TASK_DESC, "");
}

CString CTimeTypeTaskManagement::GetTimeText(CTimeInfo* pInfo)
{
    return TimeInfoText(pInfo, "%d/%m/%Y");
}

CString CTimeTypeTaskManagement::GetInfoGroupText(CNode* pNode)
{
    if (!pNode)
        return CString();
    CString text;
    if (CTimeInfo* pInfo = pNode->GetTimeInfo()) {
        // A start without a format empties the whole text, while a node with no time info still
        // gets the lines below.
        if (pInfo->GetStartFormatResolution() == -1)
            return CString();
        // The locale's date without the time of day.
        m_pTimeValue->SetTime(pInfo->GetStartTime());
        text = m_pTimeValue->Format("%LOCALEDATEDMY");
        if (pInfo->GetEndFormatResolution() != -1) {
            m_pTimeValue->SetTime(pInfo->GetEndTime());
            text += " - " + m_pTimeValue->Format("%LOCALEDATEDMY");
        }
    }
    const int nPriority = pNode->GetPriority();
    // 667 and above is high, 334 to 666 normal, 333 and below low.
    const CString priority = nPriority > 666   ? AppString(IDS_TASK_PRIORITY_HIGH, "High")
                             : nPriority > 333 ? AppString(IDS_TASK_PRIORITY_NORMAL, "Normal")
                                               : AppString(IDS_TASK_PRIORITY_LOW, "Low");
    CString line;
    line.Format("%s : %s", AppString(IDS_TASK_PRIORITY, "Priority").GetString(),
                priority.GetString());
    text += "\n" + line;
    line.Format("%s : %d%%", AppString(IDS_TASK_COMPLETION, "Completion").GetString(),
                pNode->GetPercentComplete());
    text += "\n" + line;
    const CString resources = pNode->GetResourcesAsString();
    if (!resources.IsEmpty())
        text += "\n" + resources;
    return text;
}
