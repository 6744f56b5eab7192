/*
 * Shows a link's type and lets the user change it in the record. Update builds the choices
 * according to whether the successor is a summary, and OnEndEdit must read the position back by
 * the same rule.
 */
#include "tasks/GridCellPredecessorTypes.h"

#include "tasks/ResolveLinkToSummaryDlg.h"

#include <NdBase/TaskTimeInfo.h>

IMPLEMENT_DYNCREATE(CGridCellPredecessorTypes, CGridCellCombo)

namespace {

bool PredecessorTypesForSummary(const LinkParseData* pData)
{
    return pData && pData->m_pSuccessor && pData->m_pSuccessor->IsSummary();
}

} // namespace

void CGridCellPredecessorTypes::Update(LinkParseData* pData)
{
    m_pData = pData;
    if (!pData || !pData->m_pSuccessor) {
        SetState(GetState() | GVIS_READONLY);
        SetText("");
        return;
    }
    CStringArray options;
    const bool bSummary = PredecessorTypesForSummary(pData);
    for (int type = LT_FINISH_TO_FINISH; type <= LT_START_TO_START; ++type)
        if (!bSummary || type == LT_FINISH_TO_START || type == LT_START_TO_START)
            options.Add(CResolveLinkToSummaryDlg::GetLinkTypeText(type));
    SetOptions(options);
    SetStyle(CBS_DROPDOWNLIST);
    // A stored type that a summary's list does not offer is still shown; leaving that text
    // unchanged keeps the type.
    SetText(CResolveLinkToSummaryDlg::GetLinkTypeText(pData->m_nLinkType));
    SetState(GetState() & ~GVIS_READONLY);
}

void CGridCellPredecessorTypes::OnEndEdit()
{
    CGridCellCombo::OnEndEdit();
    if (!m_pData)
        return;
    int nPosition = -1;
    for (int i = 0; i < static_cast<int>(m_Strings.GetSize()); ++i)
        if (m_Strings[i] == m_strText)
            nPosition = i;
    if (nPosition >= 0) {
        // A summary's list has two entries, 0 finish-to-start and 1 start-to-start. In the full
        // list the position is the type itself, which needs LT_FINISH_TO_FINISH to be 0 and the
        // types to follow without gaps.
        if (PredecessorTypesForSummary(m_pData))
            m_pData->m_nLinkType = nPosition == 0 ? LT_FINISH_TO_START : LT_START_TO_START;
        else
            m_pData->m_nLinkType = nPosition;
    }
    Update(m_pData);
}
