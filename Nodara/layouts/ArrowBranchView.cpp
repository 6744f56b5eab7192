/*
 * Draws a branch as a Bezier curve with a filled arrow head. LateUpdate computes both paths from
 * the start and end points, and Draw only paints the stored paths, so LateUpdate has to run again
 * after the points change.
 */
#include "layouts/ArrowBranchView.h"

#include <NdBase/BaseNode.h>
#include <NdBase/DocumentNode.h>
#include <Tools/Vector.h>

#include <cstdlib>
#include <vector>

CArrowBranchView::CArrowBranchView()
    : m_pCurve(std::make_unique<Gdiplus::GraphicsPath>())
    , m_pHead(std::make_unique<Gdiplus::GraphicsPath>())
{}

CArrowBranchView::~CArrowBranchView() = default;

void CArrowBranchView::BuildArrowHead(Gdiplus::GraphicsPath* pPath, float length, float width,
                                      Gdiplus::PointF from, Gdiplus::PointF tip)
{
    if (!pPath)
        return;
    pPath->Reset();
    CVector u(tip.X - from.X, tip.Y - from.Y);
    // Without an axis the head has no direction; none is drawn rather than one at random.
    if (u.GetLength() == 0)
        return;
    u.MakeUnitVector();
    CVector back = u;
    back.Rotate(3.1415925f);
    // The base lies `length` behind the tip and the corners half a width to either side. From
    // (0,0) to a tip at (20,0), with length 13 and width 10, the base is (7,0) and the corners are
    // (7,5) and (7,-5).
    const Gdiplus::PointF base = back * length + tip;
    CVector n = u;
    n.Rotate(1.5707963f);
    const CVector half = n * (width / 2);
    const Gdiplus::PointF points[] = {half + base, tip,
                                      Gdiplus::PointF(base.X - half.x, base.Y - half.y)};
    // The path stays open; FillPath closes it when the head is painted.
    pPath->AddLines(points, 3);
}

void CArrowBranchView::LateUpdate()
{
    m_pCurve->Reset();
    CBaseNode* pNode = GetNode();
    if (!pNode)
        return;
    CDocumentNode* pRoot = pNode->GetDocumentNode();
    const Location location =
        pRoot ? pRoot->EvaluateLocation(Gdiplus::Point(0, pNode->GetHeight() / 2), pNode) : 0;
    const Gdiplus::Point s = m_startPoint;
    const Gdiplus::Point e = m_endPoint;
    const int dx = std::abs(s.X - e.X);
    const int dy = std::abs(s.Y - e.Y);
    // The first control point is straight above or below the start and the second level with the
    // end, so the curve leaves vertically and arrives horizontally. From (0,0) to (90,60) with
    // location 0 they are (0,20) and (45,60).
    const Gdiplus::Point first(s.X, (location & 4) ? s.Y - dy / 3 : s.Y + dy / 3);
    const Gdiplus::Point second((location & 1) ? e.X + dx / 2 : e.X - dx / 2, e.Y);
    m_pCurve->AddBezier(s, first, second, e);
    Gdiplus::GraphicsPath flat;
    flat.AddBezier(s, first, second, e);
    flat.Flatten(nullptr, 0.25f);
    const int nPoints = flat.GetPointCount();
    if (nPoints >= 2) {
        std::vector<Gdiplus::PointF> points(static_cast<std::size_t>(nPoints));
        flat.GetPathPoints(points.data(), nPoints);
        // From up to four points back, so that the head follows the curve's last stretch. Two
        // points are the whole curve: its axis runs from the first to the last.
        const int nBack = nPoints >= 5 ? 4 : nPoints - 1;
        BuildArrowHead(m_pHead.get(), 13.0f, 10.0f,
                       points[static_cast<std::size_t>(nPoints - 1 - nBack)], points.back());
    }
    CMMVLineBranch::LateUpdate();
}

bool CArrowBranchView::IsDrawable(const DrawInfo& info)
{
    // Layer 0 matches every view. Draw dereferences the graphics and the colour without further
    // tests, so it depends on this check.
    return (info.nLayer == 0 || info.nLayer == GetDrawingLayer()) && info.pGraphics && CheckColors()
           && GetBranchColor();
}

void CArrowBranchView::Draw(const DrawInfo& info)
{
    if (!IsDrawable(info))
        return;
    Gdiplus::Graphics& g = *info.pGraphics;
    Gdiplus::Pen pen(*GetBranchColor(), static_cast<float>(m_nLineWidth));
    // The head covers the end: the curve stops short of it.
    g.SetClip(Gdiplus::Rect(m_endPoint.X - 10, m_endPoint.Y - 10, 20, 20),
              Gdiplus::CombineModeExclude);
    g.DrawPath(&pen, m_pCurve.get());
    // The clip is lifted before the head is filled, since the head lies around the end point that
    // was cut out.
    g.ResetClip();
    Gdiplus::SolidBrush brush(*GetBranchColor());
    g.FillPath(&brush, m_pHead.get());
}
