#include "outline/GridCellTimeInfoStartTime.h"

#include "res/OutlineRes.h"

#include <NdBase/BaseNode.h>
#include <NdBase/TimeInfo.h>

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
    pNode->SetTimeInfo(nullptr);
    SaveUndoStep(IDS_OUTLINE_TIMEINFO_REMOVED);
    return true;
}
