/*
 * Places the collapse marker beside its node and joins the two with a line in the branch's colour.
 * LateUpdate sets the marker's position and m_lineColor, which Draw then uses, and both ask
 * IsRight for the side so that the line runs toward the node. A node without children gets no new
 * position and no line.
 */
#include "layouts/LRCollapsedView.h"

#include <NdBase/BaseNode.h>
#include <NdBase/BranchView.h>
#include <NdBase/DocumentNode.h>
#include <NdBase/Node.h>
#include <NdBase/NodeView.h>
#include <NdBase/PropertyIds.h>

#include <algorithm>
#include <cstdlib>

bool CLRCollapsedView::IsRight(CBaseNode* pNode)
{
    if (pNode->GetLevel() == 1) {
        const auto& children = pNode->GetSubNodes();
        // A level 1 node without children counts as left.
        return !children.empty() && (children.front()->GetLocation() & 2);
    }
    return (pNode->GetLocation() & 2) != 0;
}

void CLRCollapsedView::LateUpdate()
{
    auto* pOwner = dynamic_cast<CBaseNode*>(GetOwner());
    if (!pOwner)
        return;
    m_localRegion.MakeEmpty();
    if (pOwner->GetSubNodes().empty())
        return;
    int d = m_distance;
    // The root's gap caps the distance: a gap of 10 turns the default 14 into 10.
    if (CDocumentNode* pRoot = pOwner->GetDocumentNode())
        d = std::min(d, static_cast<int>(pRoot->GetHorizontalGap()));
    // Black stays only if the branch has no colour and the base view's line colour property is
    // empty; that property is read as a decimal number.
    m_lineColor = 0xFF000000;
    if (auto* pNode = dynamic_cast<CNode*>(pOwner)) {
        CBranchView* pBranch = pNode->GetBranchView();
        if (pBranch && pBranch->GetBranchColor()) {
            m_lineColor = pBranch->GetBranchColor()->GetValue();
        } else if (CNodeView* pView = pNode->GetBaseView()) {
            const CString text = pView->GetProperty(PROP_LINE_COLOR);
            if (!text.IsEmpty())
                m_lineColor = static_cast<DWORD>(std::strtoul(text.GetString(), nullptr, 10));
        }
    }
    const Gdiplus::Point f = pOwner->GetFixedPosition(Gdiplus::Point(0, 0));
    const int half = pOwner->GetWidth() / 2;
    Gdiplus::Point marker;
    if (IsRight(pOwner)) {
        // The probe point lies outside the node on the chosen side, and the marker goes another d
        // past the connection point nearest to it.
        const Gdiplus::Point c =
            pOwner->GetNearestConnectionPoint(Gdiplus::Point(f.X + half + d, f.Y));
        marker = Gdiplus::Point(c.X + d, c.Y);
    } else {
        const Gdiplus::Point c =
            pOwner->GetNearestConnectionPoint(Gdiplus::Point(f.X - half - d, f.Y));
        marker = Gdiplus::Point(c.X - d, c.Y);
    }
    SetFixedPosition(marker);
    m_localRegion.Union(m_boundingRect.GetRect());
}

void CLRCollapsedView::Draw(const DrawInfo& info)
{
    CCollapsedView::Draw(info);
    if ((info.nLayer != 0 && info.nLayer != GetDrawingLayer()) || info.nRenderMode == 2
        || !info.pGraphics)
        return;
    auto* pOwner = dynamic_cast<CBaseNode*>(GetOwner());
    CDocumentNode* pRoot = pOwner ? pOwner->GetDocumentNode() : nullptr;
    if (!pOwner || pOwner->GetSubNodes().empty() || !pRoot)
        return;
    // A marker whose half width fills the gap leaves no room for a line: with a gap of 8, one 16
    // pixels wide gets none.
    if (GetWidth() / 2 >= static_cast<int>(pRoot->GetHorizontalGap()))
        return;
    const Gdiplus::Rect box = m_boundingRect.GetRect();
    const int cx = box.X + box.Width / 2;
    const int cy = box.Y + box.Height / 2;
    const CGDIRect node = pOwner->GetBoundingRect();
    const bool bRight = IsRight(pOwner);
    // The line starts at the marker's edge that faces the node, so it does not cross the box.
    const int from = bRight ? cx - GetWidth() / 2 : cx + GetWidth() / 2;
    const int to = bRight ? static_cast<int>(node.right) : static_cast<int>(node.left);
    Gdiplus::Graphics& g = *info.pGraphics;
    // The graphics object belongs to the caller, so its smoothing mode is put back after the line.
    const Gdiplus::SmoothingMode mode = g.GetSmoothingMode();
    g.SetSmoothingMode(Gdiplus::SmoothingModeHighSpeed);
    Gdiplus::Pen pen(Gdiplus::Color(m_lineColor), 1.0f);
    g.DrawLine(&pen, from, cy, to, cy);
    g.SetSmoothingMode(mode);
}
