/*
 * Draws a branch as two straight lines, the second a level 10-pixel stub into the node, and ends
 * it with a half disc.
 */
#include "layouts/CrossBranchView.h"

#include <NdBase/BaseNode.h>
#include <NdBase/DocumentNode.h>

bool CCrossBranchView::IsDrawable(const DrawInfo& info)
{
    return (info.nLayer == 0 || info.nLayer == GetDrawingLayer()) && info.pGraphics && CheckColors()
           && GetBranchColor();
}

bool CCrossBranchView::IsOnLeft()
{
    CBaseNode* pNode = GetNode();
    CDocumentNode* pRoot = pNode ? pNode->GetDocumentNode() : nullptr;
    // Bit 1 of the location means left; without a node or document node the branch counts as lying
    // on the right.
    return pRoot && (pRoot->EvaluateLocation(Gdiplus::Point(0, pNode->GetHeight() / 2), pNode) & 1);
}

void CCrossBranchView::DrawEndMark(Gdiplus::Graphics& graphics, bool bLeft)
{
    Gdiplus::SolidBrush brush(*GetBranchColor());
    const float cx =
        bLeft ? static_cast<float>(m_endPoint.X) - 0.5f : static_cast<float>(m_endPoint.X);
    const float cy = static_cast<float>(m_endPoint.Y);
    // Angles run clockwise from the right, so -90 plus 180 fills the right half, the side from
    // which the stub reaches a node on the left.
    graphics.FillPie(&brush, cx - 3.0f, cy - 3.0f, 6.0f, 6.0f, bLeft ? -90.0f : 90.0f, 180.0f);
}

void CCrossBranchView::Draw(const DrawInfo& info)
{
    if (!IsDrawable(info))
        return;
    const bool bLeft = IsOnLeft();
    // With the end at x = 100, the bend is at 110 for a node on the left and at 90 otherwise.
    const Gdiplus::Point p(bLeft ? m_endPoint.X + 10 : m_endPoint.X - 10, m_endPoint.Y);
    Gdiplus::Pen pen(*GetBranchColor(), 1.0f);
    info.pGraphics->DrawLine(&pen, m_startPoint, p);
    info.pGraphics->DrawLine(&pen, p, m_endPoint);
    DrawEndMark(*info.pGraphics, bLeft);
}
