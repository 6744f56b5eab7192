/*
 * Stacks a column of branches and pushes each one sideways until it sits on an ellipse centred on
 * the owner. Both sides share Arrange; the right column is filled downward from its start and the
 * left one upward.
 */
#include "layouts/LayoutEllipse.h"

#include <NdBase/BaseNode.h>
#include <NdBase/GDIRect.h>

#include <algorithm>
#include <cmath>

namespace {

const Gdiplus::Point kOrigin(0, 0);

int Trunc(double value)
{
    return static_cast<int>(value);
}

int HalfWidth(CBaseNode* pNode)
{
    return static_cast<int>(static_cast<unsigned int>(pNode->GetWidth()) / 2);
}

} // namespace

void CLayoutEllipse::ArrangeRightBranches(CBaseNode* pOwner, const std::list<CBaseNode*>& nodes)
{
    Arrange(pOwner, nodes, true);
}

void CLayoutEllipse::ArrangeLeftBranches(CBaseNode* pOwner, const std::list<CBaseNode*>& nodes)
{
    Arrange(pOwner, nodes, false);
}

void CLayoutEllipse::Arrange(CBaseNode* pOwner, const std::list<CBaseNode*>& nodes, bool bRight)
{
    if (!pOwner || nodes.empty())
        return;
    const Measures m = Measure(pOwner);
    const double a = HalfWidth(pOwner) + GetHorizontalGap();
    int gap = GetVerticalGap();
    int y = GetColumnStart(nodes, gap, bRight ? 2 : 1).Y;
    const Gdiplus::Point c = pOwner->GetFixedPosition(kOrigin);
    for (CBaseNode* pNode : nodes) {
        CGDIRect r;
        pNode->GetGlobalRect(r, false);
        const Gdiplus::Point f = pNode->GetFixedPosition(kOrigin);
        // y is the top edge of the next branch on the right but the bottom edge on the left; the
        // branch's offset from that edge to its fixed position turns it into a target.
        const int ty = bRight ? f.Y - Trunc(r.top) + y : f.Y - Trunc(r.bottom) + y;
        const double dy = ty - c.Y;
        // Beyond the ellipse's height there is no point on it: such a branch keeps to the
        // main topic's side, touching the vertical axis of the ellipse.
        const double share = std::max(0.0, 1 - dy * dy / (m.radius * m.radius));
        // With a = 200, a radius of 100 and dy = 60, share is 0.64 and the ellipse lies 160 from
        // the centre; the half width then puts the node's inner edge there.
        const int reach = Trunc(std::sqrt(share * a * a)) + HalfWidth(pNode);
        const Gdiplus::Point target(bRight ? c.X + reach : c.X - reach, ty);
        if (target.X != f.X || target.Y != f.Y)
            pNode->MoveRecursive(Gdiplus::Point(target.X - f.X, target.Y - f.Y), true);
        y += bRight ? Trunc(r.bottom - r.top) + gap : -(Trunc(r.bottom - r.top) + gap);
    }
}
