/*
 * Bends the two columns of a main topic onto a circle around it. The arrange methods take the
 * heights from GetColumnStart, as straight columns do, and derive each x from the circle that
 * Measure sizes. PlaceArc is a separate way in, reached through PlaceRightArc and PlaceLeftArc,
 * where the caller gives the chord, angle and smallest radius.
 */
#include "layouts/LayoutRound.h"

#include <NdBase/BaseNode.h>
#include <NdBase/DocumentNode.h>
#include <NdBase/GDIRect.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.1415926535;
const Gdiplus::Point kRoundOrigin(0, 0);

CGDIRect WholeBranch(CBaseNode* pNode)
{
    CGDIRect rect;
    pNode->GetGlobalRect(rect, false);
    return rect;
}

int RoundTrunc(double value)
{
    return static_cast<int>(value);
}

int RoundHalfWidth(CBaseNode* pNode)
{
    return static_cast<int>(static_cast<unsigned int>(pNode->GetWidth()) / 2);
}

} // namespace

// Uses the taller of both columns, so the two sides share one circle. A column height of 240 gives
// a = 120 if the owner is lower than that; an owner 80 wide and a gap of 10 give b = 50, hence a
// radius of 130.
CLayoutRound::Measures CLayoutRound::Measure(CBaseNode* pOwner)
{
    const int v = GetVerticalGap();
    const auto columnHeight = [this, v](const CVaultList<CBaseNode*>& side) {
        const std::list<CBaseNode*> nodes(side.begin(), side.end());
        return nodes.empty() ? 0 : GetNodesHeight(nodes) + v * (static_cast<int>(nodes.size()) - 1);
    };
    Measures m;
    m.a = std::max(columnHeight(GetRightBranches()), columnHeight(GetLeftBranches())) / 2;
    if (m.a <= pOwner->GetHeight())
        m.a = pOwner->GetHeight();
    m.b = RoundHalfWidth(pOwner) + v;
    m.radius = std::sqrt(static_cast<double>(m.a) * m.a + static_cast<double>(m.b) * m.b);
    return m;
}

void CLayoutRound::ArrangeRightBranches(CBaseNode* pOwner, const std::list<CBaseNode*>& nodes)
{
    if (!pOwner || nodes.empty())
        return;
    const Measures m = Measure(pOwner);
    int gap = GetVerticalGap();
    int y = GetColumnStart(nodes, gap, 2).Y;
    const Gdiplus::Point c = pOwner->GetFixedPosition(kRoundOrigin);
    const int q = RoundHalfWidth(pOwner) / 2;
    for (CBaseNode* pNode : nodes) {
        const CGDIRect r = WholeBranch(pNode);
        const Gdiplus::Point f = pNode->GetFixedPosition(kRoundOrigin);
        const int ty = f.Y - RoundTrunc(r.top) + y;
        const double dy = ty - c.Y;
        // The horizontal distance follows from Pythagoras: radius 130 and dy -120 leave 2500, so
        // 50. Beyond the circle the difference is negative, and abs keeps the root real. `q`, a
        // quarter of the owner's width, draws the branches inwards.
        const double d = std::abs(static_cast<double>(RoundTrunc(m.radius * m.radius - dy * dy)));
        MoveTo(pNode,
               Gdiplus::Point(c.X + RoundTrunc(std::sqrt(d)) + RoundHalfWidth(pNode) - q, ty));
        y += RoundTrunc(r.bottom - r.top) + gap;
    }
}

void CLayoutRound::ArrangeLeftBranches(CBaseNode* pOwner, const std::list<CBaseNode*>& nodes)
{
    if (!pOwner || nodes.empty())
        return;
    const Measures m = Measure(pOwner);
    int gap = GetVerticalGap();
    int y = GetColumnStart(nodes, gap, 1).Y;
    const Gdiplus::Point c = pOwner->GetFixedPosition(kRoundOrigin);
    const int q = RoundHalfWidth(pOwner) / 2;
    for (CBaseNode* pNode : nodes) {
        const CGDIRect r = WholeBranch(pNode);
        const Gdiplus::Point f = pNode->GetFixedPosition(kRoundOrigin);
        // Lines up the extent's bottom with `y`, since this column is stacked upwards.
        const int ty = f.Y - RoundTrunc(r.bottom) + y;
        const double dy = ty - c.Y;
        const double d = std::abs(static_cast<double>(RoundTrunc(m.radius * m.radius - dy * dy)));
        MoveTo(pNode,
               Gdiplus::Point(c.X - RoundTrunc(std::sqrt(d)) - (RoundHalfWidth(pNode) - q), ty));
        y -= RoundTrunc(r.bottom - r.top) + gap;
    }
}

void CLayoutRound::PlaceRightArc(const std::list<CBaseNode*>& nodes, double chord, double minRadius,
                                 double angle)
{
    PlaceArc(nodes, chord, minRadius, angle, true);
}

void CLayoutRound::PlaceLeftArc(const std::list<CBaseNode*>& nodes, double chord, double minRadius,
                                double angle)
{
    PlaceArc(nodes, chord, minRadius, angle, false);
}

void CLayoutRound::PlaceArc(const std::list<CBaseNode*>& nodes, double chord, double minRadius,
                            double angle, bool bRight)
{
    CBaseNode* pOwner = GetNode();
    CDocumentNode* pRoot = pOwner ? pOwner->GetDocumentNode() : nullptr;
    if (!pRoot || nodes.empty())
        return;
    // The radius of the circle on which an arc of pi - angle spans `chord`; an angle of 0 gives
    // half the chord. The angle must stay below pi, where the sine reaches zero.
    const double r = chord / (2 * std::sin((kPi - angle) * 0.5));
    const int v = static_cast<int>(pRoot->GetVerticalGap());
    const double step = (kPi - angle) / static_cast<double>(nodes.size());
    // With y growing downwards, 1.5 pi points straight up, so both arcs begin near the top, each
    // on its own side.
    double theta = bRight ? 1.5 * kPi + angle / 2 : 1.5 * kPi - angle / 2;
    const Gdiplus::Point c = pOwner->GetFixedPosition(kRoundOrigin);
    const double scale = r < minRadius && r > 0 ? minRadius / r : 1.0;
    int yRun = 0;
    CBaseNode* pPrevious = nullptr;
    for (CBaseNode* pNode : nodes) {
        int x = 0;
        int y = 0;
        if (!pPrevious) {
            x = c.X + RoundTrunc(std::cos(theta) * r);
            y = c.Y + RoundTrunc(std::sin(theta) * r);
            yRun = y;
        } else {
            // Later nodes go down by half of both neighbours' heights plus the gap: 40 and 60 high
            // with a gap of 10 make 60.
            yRun += pPrevious->GetTotalHeight() / 2 + pNode->GetTotalHeight() / 2 + v;
            y = yRun;
            const double dy = yRun - c.Y;
            const int root =
                RoundTrunc(std::sqrt(std::abs(static_cast<double>(RoundTrunc(r * r - dy * dy)))));
            x = bRight ? c.X + root : c.X - root;
        }
        // Too small an arc is enlarged about the centre: radius 200 with a minimum of 300 turns an
        // offset of 120 into 180. The half width comes afterwards, so it is not scaled.
        x = c.X + RoundTrunc((x - c.X) * scale);
        y = c.Y + RoundTrunc((y - c.Y) * scale);
        x += bRight ? RoundHalfWidth(pNode) : -RoundHalfWidth(pNode);
        MoveTo(pNode, Gdiplus::Point(x, y));
        theta += bRight ? step : -step;
        pPrevious = pNode;
    }
}
