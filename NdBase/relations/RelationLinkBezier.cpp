/*
 * Routes a relation as a cubic curve, cuts it at the borders of the two nodes and paints it with
 * an arrow head, a start dot and, while selected, two handles. LateUpdate does the work: it
 * refetches both node positions, proposes control points if none are set, flattens and trims the
 * curve into a point list and renews the region. Draw, DrawArrow and the curve-end getters read
 * that list, so they depend on an earlier LateUpdate. The curve is built from the target to the
 * start node and then reversed, which matters wherever a start or an end is named. Only the
 * control offsets are saved in addition to the base data; the point list is rebuilt.
 */
#include "RelationLinkBezier.h"

#include "BaseNode.h"
#include "DrawInfo.h"
#include "DrawObjectHolder.h"
#include "GraphicEngine.h"
#include "ObjectRes.h"
#include "internal/IntClamp.h"

#include <Vault/Storage.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace {

constexpr double kBezierWingAngle = 0.3488889;
constexpr float kTwoThirds = 0.6666667f;

// The exclusive or has its sign bit set just when the signs differ: 3 and -2 give a negative
// number. Zero counts as positive, so callers rule it out first.
bool SameSigns(long a, long b)
{
    return (a ^ b) >= 0;
}

// Intersection of two segments, rounded to whole units; false for none or for parallel ones.
bool lines_intersect(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                     double y4, double& x, double& y)
{
    // Each line is written as a * x + b * y + c = 0. Putting a point into it gives zero on the
    // line and opposite signs on its two sides.
    const double a1 = y2 - y1;
    const double b1 = x1 - x2;
    const double c1 = x2 * y1 - x1 * y2;
    const long r3 = static_cast<long>(a1 * x3 + b1 * y3 + c1);
    const long r4 = static_cast<long>(a1 * x4 + b1 * y4 + c1);
    // Both ends of the second segment on the same side means no crossing. A zero means that an end
    // touches the line, which counts as a crossing.
    if (r3 != 0 && r4 != 0 && SameSigns(r3, r4))
        return false;

    const double a2 = y4 - y3;
    const double b2 = x3 - x4;
    const double c2 = x4 * y3 - x3 * y4;
    const long r1 = static_cast<long>(a2 * x1 + b2 * y1 + c2);
    const long r2 = static_cast<long>(a2 * x2 + b2 * y2 + c2);
    if (r1 != 0 && r2 != 0 && SameSigns(r1, r2))
        return false;

    const double denom = a1 * b2 - a2 * b1;
    if (denom == 0)
        return false;
    // Adding half the denominator, with the numerator's sign, before truncating rounds to the
    // nearest unit, halves away from zero. Segment (0, 0)-(10, 5) against (5, 0)-(5, 10) has
    // denominator 100: x is (500 + 50) / 100, cut to 5, and y is (250 + 50) / 100 = 3, from an
    // exact 2.5.
    const double offset = std::fabs(denom) / 2;
    double num = b1 * c2 - b2 * c1;
    x = std::trunc((num < 0 ? num - offset : num + offset) / denom);
    num = a2 * c1 - a1 * c2;
    y = std::trunc((num < 0 ? num - offset : num + offset) / denom);
    return true;
}

Gdiplus::Rect NodeRect(CBaseNode* pNode)
{
    const CGDIRect bounds = pNode->GetBoundingRect();
    using ndbase::internal::ClampToInt;
    // The size is subtracted in double, since right minus left can exceed int when the two lie far
    // apart.
    return Gdiplus::Rect(ClampToInt(bounds.left), ClampToInt(bounds.top),
                         ClampToInt(static_cast<double>(bounds.right) - bounds.left),
                         ClampToInt(static_cast<double>(bounds.bottom) - bounds.top));
}

// The square is centred on the point: (100, 40) gives one from (95, 35) to (105, 45).
Gdiplus::Rect Handle(Gdiplus::Point centre)
{
    return Gdiplus::Rect(ndbase::internal::ClampToInt(centre.X - 5.0),
                         ndbase::internal::ClampToInt(centre.Y - 5.0), 10, 10);
}

// Sums and differences of stored points saturate: a damaged map's ends lie anywhere in int.
Gdiplus::Point PointSum(Gdiplus::Point a, Gdiplus::Point b)
{
    return Gdiplus::Point(ndbase::internal::ClampToInt(static_cast<double>(a.X) + b.X),
                          ndbase::internal::ClampToInt(static_cast<double>(a.Y) + b.Y));
}

Gdiplus::Point Difference(Gdiplus::Point a, Gdiplus::Point b)
{
    return Gdiplus::Point(ndbase::internal::ClampToInt(static_cast<double>(a.X) - b.X),
                          ndbase::internal::ClampToInt(static_cast<double>(a.Y) - b.Y));
}

// Cuts toward zero, so 12.9 becomes 12 and -3.7 becomes -3.
Gdiplus::Point Truncated(const Gdiplus::PointF& point)
{
    return Gdiplus::Point(static_cast<INT>(point.X), static_cast<INT>(point.Y));
}

} // namespace

CRelationLinkBezier::CRelationLinkBezier() = default;

CRelationLinkBezier::~CRelationLinkBezier() = default;

// Stored as an offset, the control point travels with its node: a base of (100, 50) and an offset
// of (-30, 60) give (70, 110).
Gdiplus::Point CRelationLinkBezier::GetCtrlPointPos1() const
{
    return PointSum(m_startPoint, m_ctrlOffset1);
}

Gdiplus::Point CRelationLinkBezier::GetCtrlPointPos2() const
{
    return PointSum(m_endPoint, m_ctrlOffset2);
}

// Turns the absolute position into an offset, and returns early if a drag ends where it began.
// Dropping both control points exactly on their bases makes both offsets zero, which LateUpdate
// takes for never set.
void CRelationLinkBezier::OffsetCtrlPointPos1(Gdiplus::Point point)
{
    const Gdiplus::Point offset = Difference(point, m_startPoint);
    if (offset.Equals(m_ctrlOffset1))
        return;
    SetDirty();
    m_ctrlOffset1 = offset;
    Update(DIRTY_LATE_UPDATE);
}

void CRelationLinkBezier::OffsetCtrlPointPos2(Gdiplus::Point point)
{
    const Gdiplus::Point offset = Difference(point, m_endPoint);
    if (offset.Equals(m_ctrlOffset2))
        return;
    SetDirty();
    m_ctrlOffset2 = offset;
    Update(DIRTY_LATE_UPDATE);
}

void CRelationLinkBezier::ResetControlPoints()
{
    const Gdiplus::Point zero(0, 0);
    if (m_ctrlOffset1.Equals(zero) && m_ctrlOffset2.Equals(zero))
        return;
    // Recorded for undo, as the offsets the user set are stored with the map.
    SetDirty();
    // Two zero offsets are the mark LateUpdate looks for. No update is requested here, unlike in
    // the setters above.
    m_ctrlOffset1 = zero;
    m_ctrlOffset2 = zero;
}

Gdiplus::Rect CRelationLinkBezier::GetControlRect1() const
{
    return Handle(GetCtrlPointPos1());
}

Gdiplus::Rect CRelationLinkBezier::GetControlRect2() const
{
    return Handle(GetCtrlPointPos2());
}

// Reads the trimmed curve, whose front lies at the start node. The inherited GetStartPoint is a
// different thing: it holds the target's position.
Gdiplus::Point CRelationLinkBezier::GetStartPointPos() const
{
    return m_points.empty() ? Gdiplus::Point(0, 0) : Truncated(m_points.front());
}

Gdiplus::Point CRelationLinkBezier::GetEndPointPos() const
{
    return m_points.empty() ? Gdiplus::Point(0, 0) : Truncated(m_points.back());
}

bool CRelationLinkBezier::GetLineIntersectionPoints(Gdiplus::PointF p1, Gdiplus::PointF p2,
                                                    Gdiplus::Rect rect, Gdiplus::PointF& crossing)
{
    const double left = rect.X;
    const double top = rect.Y;
    const double right = left + rect.Width;
    const double bottom = top + rect.Height;
    const double edges[4][4] = {
        {left, top, right, top},
        {left, bottom, right, bottom},
        {left, top, left, bottom},
        {right, top, right, bottom},
    };
    // The first edge hit wins, not the nearest one: a segment passing through both top and bottom
    // yields the top crossing. On false `crossing` is left untouched.
    for (const auto& edge : edges) {
        double x = 0;
        double y = 0;
        if (lines_intersect(p1.X, p1.Y, p2.X, p2.Y, edge[0], edge[1], edge[2], edge[3], x, y)) {
            crossing = Gdiplus::PointF(static_cast<float>(x), static_cast<float>(y));
            return true;
        }
    }
    return false;
}

// Chooses among three shapes by comparing the horizontal and vertical distance of the ends. It
// overwrites both offsets without SetDirty, so callers decide through `bRecompute` whether the
// present ones may be lost.
void CRelationLinkBezier::CalculateControlPoints(bool bRecompute)
{
    if (!bRecompute || !m_pLinkTarget)
        return;
    CBaseNode* pRoot = m_pLinkTarget->GetRootNode();
    const Gdiplus::Point root =
        pRoot ? pRoot->GetFixedPosition(Gdiplus::Point(0, 0)) : Gdiplus::Point(0, 0);
    // Damaged maps store ends anywhere in int: the arithmetic runs in double and saturates.
    using ndbase::internal::ClampToInt;
    // Positions relative to the root tell on which side of the map the curve runs, so that it can
    // bulge away from the centre.
    const double sx = static_cast<double>(m_startPoint.X) - root.X;
    const double sy = static_cast<double>(m_startPoint.Y) - root.Y;
    const double ex = static_cast<double>(m_endPoint.X) - root.X;
    const double ey = static_cast<double>(m_endPoint.Y) - root.Y;
    const double dx = std::abs(static_cast<double>(m_endPoint.X) - m_startPoint.X);
    const double dy = std::abs(static_cast<double>(m_endPoint.Y) - m_startPoint.Y);

    m_ctrlOffset1 = Gdiplus::Point(0, 0);
    m_ctrlOffset2 = Gdiplus::Point(0, 0);
    // Mostly horizontal: both control points go to the same side, up or down, by a third of the
    // distance held between 50 and 200. With dx 300 and dy 100, a target left of the start node
    // and not above the root gets (-30, 100) and (30, 100); a dx of 900 would stop at 200.
    if (1.2 * dy < dx) {
        m_ctrlOffset1.X = sx < ex ? -30 : 30;
        m_ctrlOffset2.X = -m_ctrlOffset1.X;
        const int third = ClampToInt(std::trunc(dx / 3));
        const int v = sy >= 0 ? std::clamp(third, 50, 200) : std::clamp(-third, -200, -50);
        m_ctrlOffset1.Y = v;
        m_ctrlOffset2.Y = v;
    } else if (1.2 * dx < dy) {
        m_ctrlOffset1.Y = sy < ey ? -30 : 30;
        m_ctrlOffset2.Y = -m_ctrlOffset1.Y;
        const int third = ClampToInt(std::trunc(dy / 3));
        // Mostly vertical: the bulge goes sideways and has a minimum but no upper limit, so a dy
        // of 90 gives 50 and a dy of 900 gives 300.
        const double v = sx >= 0 ? std::max(third, 50) : std::min(-third, -50);
        double offset1 = v;
        double offset2 = v;
        // Each control point moves further out, away from the root, by two thirds of a node.
        if (CBaseNode* pStart = GetLinkParent()) {
            const CGDIRect bounds = pStart->GetBoundingRect();
            const double widen = kTwoThirds * pStart->GetWidth();
            offset1 += root.X < bounds.left + (bounds.right - bounds.left) * 0.5f
                           ? std::trunc(widen)
                           : -std::trunc(widen);
        }
        const CGDIRect bounds = m_pLinkTarget->GetBoundingRect();
        const double widen = kTwoThirds * m_pLinkTarget->GetWidth();
        offset2 += root.X < bounds.left + (bounds.right - bounds.left) * 0.5f ? std::trunc(widen)
                                                                              : -std::trunc(widen);
        m_ctrlOffset1.X = ClampToInt(offset1);
        m_ctrlOffset2.X = ClampToInt(offset2);
    } else {
        // Neither direction dominates: each control point moves horizontally toward the other end
        // by about 66 percent of dx, which gives an S shape. With dx and dy both 100 the offsets
        // are 66 and -66. Ends that coincide also arrive here and keep zero offsets.
        const float w = 0.33f * static_cast<float>(dx);
        const int offset = ClampToInt(std::trunc(2.0 * w));
        m_ctrlOffset1.X = sx < ex ? offset : -offset;
        m_ctrlOffset2.X = -m_ctrlOffset1.X;
    }
}

void CRelationLinkBezier::TrimEnd(std::vector<Gdiplus::PointF>& points, Gdiplus::Rect rect)
{
    // Walks backwards, so the crossing nearest the end of the list is found. The index stops at 1
    // because each step needs a predecessor; lists of fewer than two points skip the loop.
    for (size_t i = points.size(); i-- > 1;) {
        Gdiplus::PointF crossing;
        if (GetLineIntersectionPoints(points[i - 1], points[i], rect, crossing)) {
            // The crossing replaces the segment's far point and the rest is dropped: with five
            // points and a hit at i = 3, points 0 to 2 stay, followed by the crossing. Without a
            // hit the curve remains whole.
            points[i] = crossing;
            points.resize(i + 1);
            return;
        }
    }
}

void CRelationLinkBezier::TrimStart(std::vector<Gdiplus::PointF>& points, Gdiplus::Rect rect)
{
    // Mirror image of TrimEnd, searching from the front. Writing i + 1 < size() instead of
    // subtracting keeps an empty list from wrapping around the unsigned size.
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        Gdiplus::PointF crossing;
        if (GetLineIntersectionPoints(points[i], points[i + 1], rect, crossing)) {
            points[i] = crossing;
            points.erase(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

void CRelationLinkBezier::LateUpdate()
{
    // Remembered before both points are overwritten below, to tell whether the nodes moved
    // relative to each other.
    const Gdiplus::Point oldStart = m_startPoint;
    const Gdiplus::Point oldEnd = m_endPoint;
    CGraphicEngine* pEngine = GetGraphicEngine();

    m_bLinkVisible =
        m_pLinkTarget && !m_pLinkTarget->NodeFilteredOut() && m_pLinkTarget->IsVisible();
    if (!m_bLinkVisible) {
        Gdiplus::Region* pRegion = GetLocalRegion();
        // The area the curve last covered has to be repainted once it is hidden, so it joins the
        // clipping region before the local region is emptied.
        if (pEngine && pRegion)
            pEngine->SetClippingRegion(pRegion, Gdiplus::CombineModeUnion);
        Gdiplus::Region empty;
        empty.MakeEmpty();
        SetLocalRegion(&empty);
    }
    if (!RegisterWithTargetIfPending())
        return;

    CBaseNode* pStart = GetLinkParent();
    if (!pStart || !m_pLinkTarget)
        return;
    const Gdiplus::Point origin(0, 0);
    m_endPoint = pStart->GetFixedPosition(origin);
    m_startPoint = m_pLinkTarget->GetFixedPosition(origin);
    // Differences in 64 bits: a damaged map's points may lie at opposite ends of int.
    const auto span = [](const Gdiplus::Point& a, const Gdiplus::Point& b) {
        return std::pair(static_cast<long long>(a.X) - b.X, static_cast<long long>(a.Y) - b.Y);
    };
    // Compares the vector between the nodes, not their positions: moving both by (40, 0) leaves it
    // unchanged, and no new proposal is made.
    if (span(m_startPoint, m_endPoint) != span(oldStart, oldEnd)) {
        // Only points never set, or reset, are proposed anew.
        CalculateControlPoints(m_ctrlOffset1.X == 0 && m_ctrlOffset1.Y == 0 && m_ctrlOffset2.X == 0
                               && m_ctrlOffset2.Y == 0);
    }

    Gdiplus::GraphicsPath path;
    path.AddBezier(m_startPoint, GetCtrlPointPos1(), GetCtrlPointPos2(), m_endPoint);
    path.Flatten(nullptr, 0.25f);
    std::vector<Gdiplus::PointF> points(std::max(path.GetPointCount(), 0));
    if (!points.empty())
        path.GetPathPoints(points.data(), static_cast<INT>(points.size()));
    // The path runs from the target to the start node. Reversing it puts the target last, which is
    // what the two trims below and the arrow head rely on.
    std::reverse(points.begin(), points.end());
    TrimEnd(points, NodeRect(m_pLinkTarget));
    TrimStart(points, NodeRect(pStart));
    m_points = std::move(points);
    m_types.assign(m_points.size(), 1);

    // While selected, the handles are part of the region too, so that the clipping region covers
    // what Draw paints for them.
    if (IsSelected()) {
        path.AddRectangle(GetControlRect1());
        path.AddRectangle(GetControlRect2());
        path.Outline(nullptr, 0.25f);
    }
    Gdiplus::Pen widener(Gdiplus::Color(0xFF000000), 10);
    path.Widen(&widener, nullptr, 0.25f);
    // The old region must be handed over before SetLocalRegion replaces it, or traces of the
    // previous curve could stay on screen. The new region follows below.
    if (pEngine && GetLocalRegion())
        pEngine->SetClippingRegion(GetLocalRegion(), Gdiplus::CombineModeUnion);
    Gdiplus::Region region(&path);
    if (IsSelected()) {
        region.Union(Handle(m_startPoint));
        region.Union(Handle(m_endPoint));
    }
    SetLocalRegion(&region);
    if (pEngine)
        pEngine->SetClippingRegion(&region, Gdiplus::CombineModeUnion);

    Gdiplus::Rect bounds;
    region.GetBounds(&bounds, pEngine ? pEngine->GetStdGraphics() : nullptr);
    SetBoundingRect(bounds);
    // The owner is notified last, when region and bounds are already up to date.
    if (auto* pResource = dynamic_cast<CObjectRes*>(GetOwner()))
        pResource->Update(DIRTY_LATE_UPDATE);
}

void CRelationLinkBezier::AddToDrawList(CDrawObjectHolder* pHolder, bool bRecursive)
{
    // A selected relation goes to layer 4, the one a hovered relation moves to, instead of its
    // own.
    if (pHolder)
        pHolder->AddToDrawList(this, IsSelected() ? 4 : GetDrawingLayer());
}

CDisplayableObject* CRelationLinkBezier::HitTest(Gdiplus::Point point, bool bRecursive)
{
    // LateUpdate sets a region without asking whether the document shows relations, so the region
    // alone must not decide that a relation can be hit.
    if (!m_bLinkVisible || !RelationsShown())
        return nullptr;
    return CRelationLink::HitTest(point, bRecursive);
}

void CRelationLinkBezier::DrawArrow(Gdiplus::Graphics& graphics, const Gdiplus::Color& color)
{
    if (m_points.size() < 2)
        return;
    // A curve too short for its third-last point takes its first.
    const Gdiplus::PointF from = m_points.size() >= 3 ? m_points[m_points.size() - 3] : m_points[0];
    const Gdiplus::PointF end = m_points.back();
    // The head grows with the line: width 1 gives 12 and width 5 gives 20.
    const double length = 2.0 * m_nLineWidth + 10;
    const double dx = end.X - from.X;
    double angle;
    if (dx == 0)
        angle = end.Y > from.Y ? 1.57 : -1.57;
    else
        angle = std::atan((end.Y - from.Y) / dx);
    const double sign = from.X > end.X ? 1.0 : -1.0;
    const Gdiplus::PointF wing1(
        static_cast<float>(end.X + sign * length * std::cos(angle + kBezierWingAngle)),
        static_cast<float>(end.Y + sign * length * std::sin(angle + kBezierWingAngle)));
    const Gdiplus::PointF wing2(
        static_cast<float>(end.X + sign * length * std::cos(angle - kBezierWingAngle)),
        static_cast<float>(end.Y + sign * length * std::sin(angle - kBezierWingAngle)));
    const Gdiplus::PointF triangle[] = {wing1, end, wing2};
    Gdiplus::SolidBrush brush(color);
    graphics.FillPolygon(&brush, triangle, 3);
}

void CRelationLinkBezier::Draw(const DrawInfo& info)
{
    if (!m_bLinkVisible) {
        // A hidden relation is skipped except when the whole map is printed; then its curve is
        // brought up to date first.
        if (info.nRenderMode != RENDER_PRINT || !(info.nFlags & DRAW_WHOLE_MAP))
            return;
        LateUpdate();
    }
    if ((info.nLayer != 0 && info.nLayer != GetDrawingLayer())
        || !(info.nRenderMode & RENDER_SCREEN) || (info.nFlags & DRAW_NO_RELATIONS)
        || !info.pGraphics || !RelationsShown())
        return;

    Gdiplus::Graphics& graphics = *info.pGraphics;
    Gdiplus::Color color;
    Gdiplus::Pen pen(Gdiplus::Color(0xFF000000), 1);
    MakePen(pen, color, m_nLineWidth);

    CBaseNode* pStart = GetLinkParent();
    // Before the first LateUpdate the point list is empty, and a line needs at least two points.
    if (pStart && pStart->IsObjectVisible() && m_pLinkTarget && m_pLinkTarget->IsObjectVisible()
        && m_points.size() >= 2) {
        graphics.DrawLines(&pen, m_points.data(), static_cast<INT>(m_points.size()));
        DrawArrow(graphics, color);
        // Width 1 gives a radius of 3, the same dot as the straight relation's; thicker lines get
        // a larger one.
        const float radius = static_cast<float>(m_nLineWidth + 2);
        Gdiplus::SolidBrush brush(color);
        graphics.FillEllipse(&brush, m_points.front().X - radius, m_points.front().Y - radius,
                             2 * radius, 2 * radius);
    }

    if (IsSelected()) {
        Gdiplus::Pen black(Gdiplus::Color(0xFF000000), 1);
        Gdiplus::SolidBrush white(Gdiplus::Color(0xFFFFFFFF));
        // Each control point is joined to the node position it is stored relative to, not to the
        // trimmed end of the curve.
        const std::pair<Gdiplus::Point, Gdiplus::Point> handles[] = {
            {m_startPoint, GetCtrlPointPos1()}, {m_endPoint, GetCtrlPointPos2()}};
        for (const auto& [base, control] : handles) {
            graphics.DrawLine(&black, base, control);
            graphics.FillRectangle(&white, Handle(control));
            graphics.DrawRectangle(&black, Handle(control));
        }
    }
}

bool CRelationLinkBezier::Save(CStorage* pStorage, bool bDeep)
{
    // The base class writes first, and its result is carried along, so a failure there does not
    // stop the offsets from being written.
    bool bOk = CRelationLink::Save(pStorage, bDeep);
    const POINT offset1 = {m_ctrlOffset1.X, m_ctrlOffset1.Y};
    const POINT offset2 = {m_ctrlOffset2.X, m_ctrlOffset2.Y};
    bOk = pStorage->Save("BezierPnt1", offset1) && bOk;
    return pStorage->Save("BezierPnt2", offset2) && bOk;
}

bool CRelationLinkBezier::Load(CStorage* pStorage)
{
    const bool bOk = CRelationLink::Load(pStorage);
    // Both offsets start from zero, the state LateUpdate treats as never set.
    POINT offset1 = {0, 0};
    POINT offset2 = {0, 0};
    pStorage->Load("BezierPnt1", offset1);
    pStorage->Load("BezierPnt2", offset2);
    m_ctrlOffset1 = Gdiplus::Point(offset1.x, offset1.y);
    m_ctrlOffset2 = Gdiplus::Point(offset2.x, offset2.y);
    return bOk;
}
