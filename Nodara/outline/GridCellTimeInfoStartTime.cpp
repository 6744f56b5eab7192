/*
 * Shows the start of a branch's dates and runs the picker for it. In OpenTimePicker the picked
 * format and the presence of dates decide what happens: a format changes the start or creates the
 * dates, while -1 removes existing dates. ClearValue removes them without a picker.
 */
#include "outline/GridCellTimeInfoStartTime.h"

#include "res/OutlineRes.h"
#include "tasks/TimePicker.h"

#include <NdBase/BaseNode.h>
#include <NdBase/NdBaseDocument.h>
#include <NdBase/TimeInfo.h>
#include <NdBase/TimeType.h>

IMPLEMENT_DYNCREATE(CGridCellTimeInfoStartTime, CGridCellTimeInfo)

double CGridCellTimeInfoStartTime::GetInfoTime(CTimeInfo* pInfo)
{
    return pInfo ? pInfo->GetStartTime() : 0;
}

void CGridCellTimeInfoStartTime::SetObject(CDisplayableObject* pObject)
{
    CGridCellNdBase::SetObject(pObject);
    CTimeInfo* pInfo = GetNodeTimeInfo();
    CGridCell::SetText(pInfo ? pInfo->GetFormattedStartTime() : CString());
}

bool CGridCellTimeInfoStartTime::ClearValue()
{
    CBaseNode* pNode = GetBaseNode();
    if (!pNode || !GetNodeTimeInfo())
        return false;
    // The end goes with the start, because the whole time info is taken off the node.
    pNode->SetTimeInfo(nullptr);
    SaveUndoStep(IDS_OUTLINE_TIMEINFO_REMOVED);
    return true;
}

bool CGridCellTimeInfoStartTime::OpenTimePicker()
{
    CBaseNode* pNode = GetBaseNode();
    CNdBaseDocument* pDocument = pNode ? pNode->GetNdBaseDocument() : nullptr;
    CTimeType* pType = pDocument ? pDocument->GetTimeType() : nullptr;
    if (!pType || !GetCellDocument())
        return false;
    CTimeInfo* pInfo = GetNodeTimeInfo();
    const CPoint at = GetPickerPosition();
    CTimePicker picker(at.x, at.y);
    // A branch without dates opens the picker with time 0 and format -1. Any result but Picked
    // leaves the model alone and still returns true, since the picker did run.
    if (picker.PickTime(pInfo ? pInfo->GetStartTime() : 0,
                        pInfo ? pInfo->GetStartFormatResolution() : -1, pType->GetMin(),
                        pType->GetMax(), pType, false)
        != CTimePicker::Picked)
        return true;
    if (picker.m_nFormat != -1 && pInfo) {
        pInfo->SetStartFormatResolution(picker.m_nFormat);
        pInfo->SetStartTime(picker.m_dTime, true);
        FinishPick(IDS_OUTLINE_TIMEINFO_START_CHANGED);
    } else if (picker.m_nFormat != -1) {
        // Created only after a pick, so a cancelled picker leaves the branch without dates.
        pInfo = pType->CreateTimeInfo(pNode);
        if (!pInfo)
            return false;
        pInfo->SetStartFormatResolution(picker.m_nFormat);
        pInfo->SetStartTime(picker.m_dTime, true);
        FinishPick(IDS_OUTLINE_TIMEINFO_ADDED);
    } else if (pInfo) {
        pNode->SetTimeInfo(nullptr);
        FinishPick(IDS_OUTLINE_TIMEINFO_REMOVED);
    } else {
        // No dates before and none picked: nothing changed that needs a name, but the grid still
        // gets the focus back.
        FinishPick(0);
    }
    return true;
}
