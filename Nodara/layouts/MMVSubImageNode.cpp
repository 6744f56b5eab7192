/*
 * Leaves a gap only below the content, unless a dot widens the right one.
 */
#include "layouts/MMVSubImageNode.h"

CMMVSubImageNode::CMMVSubImageNode()
{
    // Must come before ResetGaps, which copies it into the right gap.
    m_nNormalRightGap = 0;
    CMMVSubImageNode::ResetGaps();
}

void CMMVSubImageNode::ResetGaps()
{
    m_nLeftGap = 0;
    m_nTopGap = 0;
    m_nRightGap = m_nNormalRightGap;
    m_nBottomGap = 5;
}
