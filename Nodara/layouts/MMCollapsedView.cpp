/*
 * Moves the marker to the node's connection point nearest its outer side and rebuilds its region,
 * or empties the region when the node has no children.
 */
#include "layouts/MMCollapsedView.h"

#include <NdBase/BaseNode.h>

void CMMCollapsedView::LateUpdate()
{
    auto* pOwner = dynamic_cast<CBaseNode*>(GetOwner());
    if (!pOwner)
        return;
    if (pOwner->GetSubNodes().empty()) {
        m_localRegion.MakeEmpty();
        return;
    }
    const Gdiplus::Point f = pOwner->GetFixedPosition(Gdiplus::Point(0, 0));
    const int half = static_cast<int>(static_cast<unsigned int>(pOwner->GetWidth()) / 2);
    // Width 80 at X 500 aims at 540 on the right, otherwise at 460.
    const Gdiplus::Point outer((pOwner->GetLocation() & SIDE_RIGHT) ? f.X + half : f.X - half, f.Y);
    SetFixedPosition(pOwner->GetNearestConnectionPoint(outer));
    m_localRegion.MakeEmpty();
    m_localRegion.Union(m_boundingRect.GetRect());
}
