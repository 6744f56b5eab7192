/*
 * Ties a topic to its time on the axis. LateUpdate puts the start point on the axis straight below
 * the end point and makes the diamond there the local region; Draw then uses both points for the
 * dashed line and the diamond. The tool tip is taken from the topic's time information, and
 * HasToolTip follows from whether that text is empty.
 */
#include "timeline/TimeLineBranch.h"

#include "timeline/TimeLineDocumentNode.h"

#include <NdBase/BaseNode.h>
#include <NdBase/DrawFlags.h>
#include <NdBase/TimeInfo.h>

namespace {

const float kTLBranchDiamond = 6.0f;
const float kTLBranchInnerDiamond = 4.0f;

// Lists the corners clockwise from the top; `half` is the distance from the centre to a corner, so
// 6 gives a diamond 12 wide.
void TLBranchDiamond(Gdiplus::PointF (&points)[4], Gdiplus::Point centre, float half)
{
    const float x = static_cast<float>(centre.X);
    const float y = static_cast<float>(centre.Y);
    points[0] = Gdiplus::PointF(x, y - half);
    points[1] = Gdiplus::PointF(x + half, y);
    points[2] = Gdiplus::PointF(x, y + half);
    points[3] = Gdiplus::PointF(x - half, y);
}

} // namespace

CTimeLineBranch::CTimeLineBranch()
{
    // Above the axis, which CTimeLineDocumentNode puts on layer 1.
    m_nDrawingLayer = 2;
    Gdiplus::Color black(0xFF000000);
    SetBranchColor(&black);
}

void CTimeLineBranch::LateUpdate()
{
    CBaseNode* pNode = GetNode();
    auto* pRoot = pNode ? dynamic_cast<CTimeLineDocumentNode*>(pNode->GetDocumentNode()) : nullptr;
    if (!pRoot)
        return;
    Gdiplus::RectF axis;
    if (!pRoot->GetTimeLineRect(axis) || axis.Y == 0)
        return;
    m_startPoint = Gdiplus::Point(m_endPoint.X, static_cast<int>(axis.Y));
    Gdiplus::PointF diamond[4];
    TLBranchDiamond(diamond, m_startPoint, kTLBranchDiamond);
    Gdiplus::GraphicsPath path;
    path.AddPolygon(diamond, 4);
    Gdiplus::Region region(&path);
    m_localRegion.MakeEmpty();
    m_localRegion.Union(&region);
}

void CTimeLineBranch::Draw(const DrawInfo& info)
{
    if (info.nLayer != GetDrawingLayer() && info.nLayer != 0)
        return;
    if (!info.pGraphics || !CheckColors() || !GetBranchColor())
        return;
    // Coinciding points give no line, and then no diamond either.
    if (m_startPoint.X == m_endPoint.X && m_startPoint.Y == m_endPoint.Y)
        return;
    Gdiplus::Graphics& g = *info.pGraphics;
    Gdiplus::Pen pen(*GetBranchColor(), 1.0f);
    pen.SetDashStyle(Gdiplus::DashStyleDash);
    pen.SetEndCap(Gdiplus::LineCapTriangle);
    g.DrawLine(&pen, m_startPoint, m_endPoint);
    // The same pen outlines the diamonds, which must not be dashed.
    pen.SetDashStyle(Gdiplus::DashStyleSolid);

    Gdiplus::PointF outer[4];
    TLBranchDiamond(outer, m_startPoint, kTLBranchDiamond);
    Gdiplus::SolidBrush white{Gdiplus::Color(0xFFFFFFFF)};
    g.FillPolygon(&white, outer, 4);
    g.DrawPolygon(&pen, outer, 4);
    // Outline and gradient-free drawings end with the plain white diamond.
    if (info.nRenderMode == RENDER_OUTLINE || (info.nFlags & DRAW_NO_GRADIENTS))
        return;
    Gdiplus::PointF inner[4];
    TLBranchDiamond(inner, m_startPoint, kTLBranchInnerDiamond);
    Gdiplus::PathGradientBrush gradient(inner, 4);
    gradient.SetCenterPoint(
        Gdiplus::PointF(static_cast<float>(m_startPoint.X), static_cast<float>(m_startPoint.Y)));
    gradient.SetCenterColor(Gdiplus::Color(0xFFFFFFFF));
    Gdiplus::Color surround(0xFFC2C5CA);
    // One colour stands for all four corners; GDI+ also writes to the count, so it needs a
    // variable.
    INT count = 1;
    gradient.SetSurroundColors(&surround, &count);
    g.FillPolygon(&gradient, inner, 4);
    g.DrawPolygon(&pen, inner, 4);
}

int CTimeLineBranch::HasToolTip()
{
    return GetToolTip().IsEmpty() ? 0 : 1;
}

CString CTimeLineBranch::GetToolTip()
{
    CBaseNode* pNode = GetNode();
    CTimeInfo* pInfo = pNode ? pNode->GetTimeInfo() : nullptr;
    return pInfo ? pInfo->GetToolTip() : CString();
}
