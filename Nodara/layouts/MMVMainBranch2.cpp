/*
 * Builds a branch as one closed, filled outline that tapers from the start point to the end point.
 * LateUpdate turns that outline into the local region and Draw fills it, both through
 * BuildOutline, so the region and the picture follow the same geometry. The start and end points
 * have to be placed before either of them runs.
 */
#include "layouts/MMVMainBranch2.h"

#include <NdBase/BaseNode.h>
#include <NdBase/DocumentNode.h>
#include <NdBase/PropertyIds.h>

#include <cmath>
#include <cstdlib>
#include <utility>

CMMVMainBranch2::CMMVMainBranch2()
{
    SetDrawingLayer(3);
}

CString CMMVMainBranch2::GetProperty(const CString& id)
{
    if (id == PROP_LINE_WIDTH) {
        CString width;
        width.Format("%d", m_nLineWidth);
        return width;
    }
    return CBranchView::GetProperty(id);
}

bool CMMVMainBranch2::UpdateProperty(const CString& id, const CString& value)
{
    if (id == PROP_LINE_WIDTH) {
        const int nWidth = std::atoi(value.GetString());
        if (nWidth != m_nLineWidth) {
            SetDirty();
            m_nLineWidth = nWidth;
            return true;
        }
    }
    return CBranchView::UpdateProperty(id, value);
}

void CMMVMainBranch2::BuildOutline(Gdiplus::GraphicsPath& path, Gdiplus::PointF offset)
{
    using Gdiplus::PointF;
    const PointF s(static_cast<float>(m_startPoint.X) + offset.X,
                   static_cast<float>(m_startPoint.Y) + offset.Y);
    const PointF e(static_cast<float>(m_endPoint.X) + offset.X,
                   static_cast<float>(m_endPoint.Y) + offset.Y);
    bool bLeft = false;
    bool bAbove = false;
    if (CBaseNode* pNode = GetNode()) {
        if (CDocumentNode* pRoot = pNode->GetDocumentNode()) {
            const Location side =
                pRoot->EvaluateLocation(Gdiplus::Point(0, pNode->GetHeight() / 2), pNode);
            bLeft = (side & SIDE_LEFT) != 0;
            bAbove = (side & SIDE_TOP) != 0;
        }
    }
    // The normal to the line from s to e, 8 long, puts a and b on either side of the start. From
    // (0, 0) to (100, 0), n is (0, 8), which gives a = (0, -8) and b = (0, 8).
    const float dx = e.X - s.X;
    const float dy = e.Y - s.Y;
    const float length = std::sqrt(dx * dx + dy * dy);
    PointF n(0, 0);
    // Coinciding ends keep a zero normal, which avoids a division by zero.
    if (length > 0)
        n = PointF(8.0f * (s.Y - e.Y) / length, 8.0f * (e.X - s.X) / length);
    const PointF a(s.X - n.X, s.Y - n.Y);
    const PointF b(s.X + n.X, s.Y + n.Y);
    // With the default width of 2 and e.Y at 50, the node end runs from 49.5 to 50.5.
    const auto w = static_cast<float>(m_nLineWidth - 1);
    const float yTop = e.Y - 0.5f;
    const float yBot = yTop + w;
    const PointF c1(bLeft ? e.X + 20 : e.X - 20, e.Y);
    const PointF c2(bLeft ? e.X + 30 : e.X - 30, e.Y);
    const PointF d(c2.X + 15, e.Y);
    PointF p1(e.X, yBot);
    PointF p2(e.X, yTop);
    // The curve from `to` must reach the end corner on its own side, or the two long edges would
    // cross. For a node to the right and not above, `to` is the lower start corner b, so p2 has to
    // become yBot.
    if ((!bAbove && !bLeft) || (bAbove && bLeft))
        std::swap(p1, p2);
    const PointF& from = bAbove ? b : a;
    const PointF& to = bAbove ? a : b;
    path.AddLine(from, to);
    path.AddBezier(to, c1, c2, p2);
    path.AddBezier(p1, d, c1, from);
    path.CloseFigure();
}

void CMMVMainBranch2::LateUpdate()
{
    m_localRegion.MakeEmpty();
    // An end at exactly (0, 0) counts as not placed yet, so the node is notified before the
    // outline is built from the points.
    const bool bUnplaced =
        (m_startPoint.X == 0 && m_startPoint.Y == 0) || (m_endPoint.X == 0 && m_endPoint.Y == 0);
    if (bUnplaced) {
        if (CBaseNode* pNode = GetNode())
            pNode->ParentNotify(this);
    }
    Gdiplus::GraphicsPath path;
    BuildOutline(path, Gdiplus::PointF(0, 0));
    Gdiplus::Region region(&path);
    m_localRegion.Union(&region);
}

void CMMVMainBranch2::Draw(const DrawInfo& info)
{
    if (info.nLayer != 3 && info.nLayer != 0)
        return;
    if (!info.pGraphics || !CheckColors() || !GetBranchColor())
        return;
    if (info.bShadows) {
        Gdiplus::GraphicsPath shadow;
        BuildOutline(shadow, Gdiplus::PointF(1, 1));
        Gdiplus::Pen pen(Gdiplus::Color(0x64000000), 1.0f);
        info.pGraphics->DrawPath(&pen, &shadow);
    }
    Gdiplus::GraphicsPath path;
    BuildOutline(path, Gdiplus::PointF(0, 0));
    // The fill goes unsmoothed; the 1-wide outline drawn afterwards in the caller's mode covers
    // its stepped edge.
    info.pGraphics->SetSmoothingMode(Gdiplus::SmoothingModeHighSpeed);
    Gdiplus::SolidBrush brush(*GetBranchColor());
    info.pGraphics->FillPath(&brush, &path);
    info.pGraphics->SetSmoothingMode(info.eSmoothingMode);
    Gdiplus::Pen pen(*GetBranchColor(), 1.0f);
    info.pGraphics->DrawPath(&pen, &path);
}
