/*
 * Puts both bends on one vertical line beside the start point, where the inherited Draw picks them
 * up.
 */
#include "layouts/StraightLineBranch1.h"

#include <NdBase/BaseNode.h>

int CStraightLineBranch1::GetBendX()
{
    const int d = GetBendDistance();
    CBaseNode* pNode = GetNode();
    // From a start x of 100 and a distance of 24, a right-side node gives 124 and others 76.
    return (pNode && (pNode->GetLocation() & SIDE_RIGHT)) ? m_startPoint.X + d : m_startPoint.X - d;
}

void CStraightLineBranch1::LateUpdate()
{
    m_localRegion.MakeEmpty();
    if (!GetNode())
        return;
    const int bx = GetBendX();
    m_firstBend = Gdiplus::Point(bx, m_startPoint.Y);
    m_secondBend = Gdiplus::Point(bx, m_endPoint.Y);
    const Gdiplus::Point points[] = {m_startPoint, m_firstBend, m_endPoint};
    SetHitLine(points, 3);
}
