/*
 * Centres the collapse marker under its owner node and, while that node is collapsed, joins the
 * two with a black line. LateUpdate places the marker and Draw reads the resulting rectangle, so
 * the update has to come first.
 */
#include "layouts/TDCollapsedView.h"

#include <NdBase/BaseNode.h>

void CTDCollapsedView::LateUpdate()
{
    auto* pOwner = dynamic_cast<CBaseNode*>(GetOwner());
    if (!pOwner)
        return;
    // Emptied before the check for children, so a node that has lost its last child keeps no stale
    // region.
    m_localRegion.MakeEmpty();
    if (pOwner->GetSubNodes().empty())
        return;
    const Gdiplus::Point f = pOwner->GetFixedPosition(Gdiplus::Point(0, 0));
    // With the owner at y 100 and 40 high and a marker 10 high, the centre is 100 + 20 + 5 + 5 =
    // 130, which leaves the gap of 5.
    SetCenterPoint(
        Gdiplus::Point(f.X, f.Y + pOwner->GetHeight() / 2 + GetHeight() / 2 + m_distance));
    m_localRegion.Union(m_boundingRect.GetRect());
}

void CTDCollapsedView::Draw(const DrawInfo& info)
{
    CCollapsedView::Draw(info);
    if ((info.nLayer != 0 && info.nLayer != GetDrawingLayer()) || info.nRenderMode == 2
        || !info.pGraphics)
        return;
    auto* pOwner = dynamic_cast<CBaseNode*>(GetOwner());
    if (!pOwner || pOwner->GetSubNodes().empty() || !pOwner->IsCollapsed())
        return;
    const Gdiplus::Point marker = m_boundingRect.GetCenter();
    const Gdiplus::Point node = pOwner->GetBoundingRect().GetCenter();
    Gdiplus::Pen pen(Gdiplus::Color(0xFF000000), 1.0f);
    info.pGraphics->DrawLine(&pen, marker.X, marker.Y - m_distance, node.X,
                             node.Y + pOwner->GetHeight() / 2);
}
