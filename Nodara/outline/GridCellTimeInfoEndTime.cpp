#include "outline/GridCellTimeInfoEndTime.h"

#include "res/OutlineRes.h"

#include <NdBase/BaseNode.h>
#include <NdBase/TimeInfo.h>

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
    if (!pInfo || pInfo->GetEndFormatResolution() == -1)
        return false;
    pInfo->SetEndFormatResolution(-1);
    pInfo->SetEndTime(0, false);
    SaveUndoStep(IDS_OUTLINE_TIMEINFO_END_CHANGED);
    return true;
}
