/*
 * Works out both bends of a branch that turns a short way out from its parent, on the side given
 * by the node's location.
 */
#include "layouts/LRLineBranch.h"

#include <NdBase/BaseNode.h>
#include <NdBase/DocumentNode.h>

void CLRLineBranch::LateUpdate()
{
    m_localRegion.MakeEmpty();
    CBaseNode* pNode = GetNode();
    if (!pNode)
        return;
    m_bBendsKnown = true;
    // A gap of 13 or less replaces this run: 10 gives 10, while 20 leaves it at 14.
    int d = 14;
    if (CDocumentNode* pRoot = pNode->GetDocumentNode())
        if (pRoot->GetHorizontalGap() <= 13)
            d = static_cast<int>(pRoot->GetHorizontalGap());
    const int x = (pNode->GetLocation() & 2) ? m_startPoint.X + d : m_startPoint.X - d;
    m_firstBend = Gdiplus::Point(x, m_startPoint.Y);
    m_secondBend = Gdiplus::Point(x, m_endPoint.Y);
    const Gdiplus::Point points[] = {m_startPoint, m_firstBend, m_endPoint};
    SetHitLine(points, 3);
}
