#include "outline/GridCellTimeInfo.h"

#include <NdBase/BaseNode.h>

IMPLEMENT_DYNAMIC(CGridCellTimeInfo, CGridCellNdBase)

CGridCellTimeInfo::CGridCellTimeInfo()
{
    m_bSpellingMarks = false;
    m_bGreyReadOnlySelection = true;
}

CTimeInfo* CGridCellTimeInfo::GetNodeTimeInfo() const
{
    CBaseNode* pNode = GetBaseNode();
    return pNode ? pNode->GetTimeInfo() : nullptr;
}

BOOL CGridCellTimeInfo::Edit(int, int, CRect, CPoint, UINT, UINT)
{
    return OpenTimePicker() ? TRUE : FALSE;
}
