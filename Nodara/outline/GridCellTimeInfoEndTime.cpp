/*
 * Shows the end of a branch's dates as the time info formats it and lets the user pick another.
 * OpenTimePicker writes the picked format and time into the existing time info; ClearValue takes
 * the end away and leaves the start.
 */
#include "outline/GridCellTimeInfoEndTime.h"

#include "res/OutlineRes.h"
#include "tasks/TimePicker.h"

#include <NdBase/BaseNode.h>
#include <NdBase/NdBaseDocument.h>
#include <NdBase/TimeInfo.h>
#include <NdBase/TimeType.h>

IMPLEMENT_DYNCREATE(CGridCellTimeInfoEndTime, CGridCellTimeInfo)

double CGridCellTimeInfoEndTime::GetInfoTime(CTimeInfo* pInfo)
{
    return pInfo ? pInfo->GetEndTime() : 0;
}

void CGridCellTimeInfoEndTime::SetObject(CDisplayableObject* pObject)
{
    CGridCellNdBase::SetObject(pObject);
    CTimeInfo* pInfo = GetNodeTimeInfo();
    CGridCell::SetText(pInfo ? pInfo->GetFormattedEndTime() : CString());
}

bool CGridCellTimeInfoEndTime::ClearValue()
{
    CTimeInfo* pInfo = GetNodeTimeInfo();
    // A format resolution of -1 marks a missing end, so clearing twice returns false the second
    // time and saves no further undo step.
    if (!pInfo || pInfo->GetEndFormatResolution() == -1)
        return false;
    pInfo->SetEndFormatResolution(-1);
    pInfo->SetEndTime(0, false);
    SaveUndoStep(IDS_OUTLINE_TIMEINFO_END_CHANGED);
    return true;
}

bool CGridCellTimeInfoEndTime::OpenTimePicker()
{
    CBaseNode* pNode = GetBaseNode();
    CNdBaseDocument* pDocument = pNode ? pNode->GetNdBaseDocument() : nullptr;
    CTimeType* pType = pDocument ? pDocument->GetTimeType() : nullptr;
    CTimeInfo* pInfo = GetNodeTimeInfo();
    // An end needs a start to follow.
    if (!pType || !GetCellDocument() || !pInfo)
        return false;
    const CPoint at = GetPickerPosition();
    CTimePicker picker(at.x, at.y);
    // The start serves as the lower limit: with a start of 40 the picker is given 40 up to the
    // type's maximum.
    if (picker.PickTime(pInfo->GetEndTime(), pInfo->GetEndFormatResolution(), pInfo->GetStartTime(),
                        pType->GetMax(), pType, true)
        == CTimePicker::Picked) {
        pInfo->SetEndFormatResolution(picker.m_nFormat);
        pInfo->SetEndTime(picker.m_dTime, true);
        FinishPick(IDS_OUTLINE_TIMEINFO_END_CHANGED);
    }
    // Also true when nothing was picked: the result tells that the picker ran, not that the end
    // changed.
    return true;
}
