/*
 * Shows a small triangle on a topic that has more below it while the line is in level display.
 * LateUpdate copies the display mode from the document node, then either hides the marker and
 * empties its region or places it; Draw relies on that copied flag, so it follows the last late
 * update.
 */
#include "timeline/TLCollapsedView.h"

#include "timeline/TimeLineDocumentNode.h"

#include <NdBase/BaseNode.h>
#include <NdBase/DrawFlags.h>
#include <NdBase/GDIRect.h>

CTLCollapsedView::CTLCollapsedView()
{
    SetDrawingLayer(4);
}

void CTLCollapsedView::LateUpdate()
{
    auto* pOwner = dynamic_cast<CBaseNode*>(GetOwner());
    if (!pOwner)
        return;
    if (auto* pRoot = dynamic_cast<CTimeLineDocumentNode*>(pOwner->GetDocumentNode()))
        m_bFlatDisplay = pRoot->IsShowFlatStructure();
    if (m_bFlatDisplay || pOwner->GetSubNodes().empty()) {
        SetVisible(false);
        m_localRegion.MakeEmpty();
        return;
    }
    SetVisible(true);
    // Inside the box's top-right corner, clear of the dots on its left.
    const CGDIRect owner = pOwner->GetBoundingRect();
    // For a marker 10 high on a box whose top is at 100, the point lies at y = 100 + 5 + 3 = 108.
    const int half = static_cast<int>(static_cast<unsigned int>(GetHeight()) / 2);
    SetFixedPosition(Gdiplus::Point(static_cast<int>(owner.right) - GetWidth(),
                                    static_cast<int>(owner.top) + half + 3));
    m_localRegion.MakeEmpty();
    m_localRegion.Union(m_boundingRect.GetRect());
}

void CTLCollapsedView::Draw(const DrawInfo& info)
{
    if (m_bFlatDisplay || (info.nLayer != 0 && info.nLayer != 4)
        || info.nRenderMode == RENDER_OUTLINE || !info.pGraphics)
        return;
    auto* pOwner = dynamic_cast<CBaseNode*>(GetOwner());
    if (!pOwner || pOwner->GetSubNodes().empty())
        return;
    Gdiplus::Rect r = m_boundingRect.GetRect();
    r.Offset(4, 0);
    // A rectangle at y 50 and 9 high gives top 51, bottom 58 and the tip, 5 pixels to the right,
    // at 54.
    const int top = r.Y + 1;
    const int bottom = r.Y + r.Height - 1;
    const Gdiplus::Point triangle[] = {Gdiplus::Point(r.X, top),
                                       Gdiplus::Point(r.X + 5, top + (bottom - top) / 2),
                                       Gdiplus::Point(r.X, bottom)};
    Gdiplus::SolidBrush brush{Gdiplus::Color(0xFF3F445A)};
    info.pGraphics->FillPolygon(&brush, triangle, 3, Gdiplus::FillModeAlternate);
}
