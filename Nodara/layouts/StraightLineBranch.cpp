/*
 * Routes a branch as a polyline of three segments and keeps a hit region along it. LateUpdate
 * works out the bends and the region from the end points; Draw reuses the bends, or calls
 * LateUpdate first when they are not known yet.
 */
#include "layouts/StraightLineBranch.h"

#include <NdBase/BaseNode.h>
#include <NdBase/DocumentNode.h>

CStraightLineBranch::CStraightLineBranch()
{
    m_nDrawingLayer = 3;
}

void CStraightLineBranch::Update(DirtyType)
{
    // The type passed in is ignored: the base is asked for a late update each time, since that is
    // where the bends are found.
    CDisplayableObject::Update(DIRTY_LATE_UPDATE);
}

void CStraightLineBranch::SetHitLine(const Gdiplus::Point* pPoints, int nCount)
{
    Gdiplus::GraphicsPath path;
    path.AddLines(pPoints, nCount);
    Gdiplus::Pen pen(Gdiplus::Color(0xFF000000), 14.0f);
    // A bare line encloses no area; widening turns it into an outline a region can be made from.
    path.Widen(&pen, nullptr, 0.25f);
    Gdiplus::Region region(&path);
    // Adds to the region, so callers must empty it first or old routes stay clickable.
    m_localRegion.Union(&region);
}

int CStraightLineBranch::GetBendDistance()
{
    CBaseNode* pNode = GetNode();
    CDocumentNode* pRoot = pNode ? pNode->GetDocumentNode() : nullptr;
    if (!pRoot)
        return 24;
    const long gap = pRoot->GetHorizontalGap();
    return gap <= 23 ? static_cast<int>(gap) : 24;
}

bool CStraightLineBranch::Load(CStorage* pStorage)
{
    m_bBendsKnown = false;
    return CBranchView::Load(pStorage);
}

void CStraightLineBranch::LateUpdate()
{
    m_bBendsKnown = true;
    m_localRegion.MakeEmpty();
    // Halfway between the ends, upward or downward: 10 and 50 give 30, and so do 50 and 10.
    const int m = m_startPoint.Y + (m_endPoint.Y - m_startPoint.Y) / 2;
    m_firstBend = Gdiplus::Point(m_startPoint.X, m);
    m_secondBend = Gdiplus::Point(m_endPoint.X, m);
    const Gdiplus::Point points[] = {m_startPoint, m_firstBend, m_secondBend, m_endPoint};
    SetHitLine(points, 4);
}

void CStraightLineBranch::Draw(const DrawInfo& info)
{
    if (info.nLayer != GetDrawingLayer() && info.nLayer != 0)
        return;
    if (!CheckColors() || !GetBranchColor() || !info.pGraphics)
        return;
    if (!m_bBendsKnown)
        LateUpdate();
    info.pGraphics->SetSmoothingMode(Gdiplus::SmoothingModeHighSpeed);
    Gdiplus::GraphicsPath path;
    const Gdiplus::Point points[] = {m_startPoint, m_firstBend, m_secondBend, m_endPoint};
    path.AddLines(points, 4);
    Gdiplus::Pen pen(*GetBranchColor(), 1.0f);
    pen.SetLineJoin(Gdiplus::LineJoinMiter);
    info.pGraphics->DrawPath(&pen, &path);
    info.pGraphics->SetSmoothingMode(info.eSmoothingMode);
}
