/*
 * Sizes, colours and paints a topic box on a time line. The top gap is the state the methods
 * share: Create and Update choose it from what the owner node shows, and Draw reads it back to
 * decide whether a header strip belongs above the contents. Update passes a changed gap on to the
 * owning container before the base class handles the update. The colour and mark setters go
 * through Update as well, but only when the value differs.
 */
#include "timeline/TimelineSubNode.h"

#include "timeline/TimeLineDocumentNode.h"

#include <NdBase/BaseNode.h>
#include <NdBase/ContainerNode.h>
#include <NdBase/Node.h>

namespace {

// Draw paints a strip 17 high for the dots, so 20 leaves the plain gap of 3 beneath it.
const int kTLSubDotsTopGap = 20;
const int kTLSubPlainTopGap = 3;
const int kTLSubPointer = 6;
const DWORD kTLSubOutline = 0xFF3F445A;
const DWORD kTLSubHeader = 0xFFF4F5F7;

bool TLSubHasHiddenChildren(CBaseNode* pNode)
{
    if (!pNode->IsCollapsed())
        return false;
    return !pNode->GetSubNodes().empty();
}

} // namespace

CTimelineSubNode::CTimelineSubNode()
{
    // The qualified name fixes which version runs: inside a constructor an override of a derived
    // class would not be reached anyway.
    CTimelineSubNode::ResetGaps();
}

void CTimelineSubNode::ResetGaps()
{
    m_nLeftGap = 15;
    m_nTopGap = kTLSubPlainTopGap;
    m_nRightGap = 15;
    m_nBottomGap = 9;
}

int CTimelineSubNode::WantedTopGap()
{
    // Without an owner the present gap stands, so a view not yet attached reports no change.
    auto* pNode = dynamic_cast<CBaseNode*>(GetOwner());
    if (!pNode)
        return m_nTopGap;
    auto* pTextNode = dynamic_cast<CNode*>(pNode);
    if (pNode->GetObjectDot() || (pTextNode && pTextNode->GetTextNote()))
        return kTLSubDotsTopGap;
    // A document node of another type gives null here and counts as no level display, so hidden
    // children then ask for no room.
    auto* pRoot = dynamic_cast<CTimeLineDocumentNode*>(pNode->GetDocumentNode());
    const bool bLevelDisplay =
        pRoot && !pRoot->IsShowFlatStructure() && !pNode->GetSubNodes().empty();
    if (bLevelDisplay && TLSubHasHiddenChildren(pNode))
        return kTLSubDotsTopGap;
    return kTLSubPlainTopGap;
}

void CTimelineSubNode::Create(Gdiplus::Point point, std::list<ViewInfo*>& list, CBaseNode* pNode)
{
    CSubNode::Create(point, list, pNode);
    auto* pTextNode = dynamic_cast<CNode*>(pNode);
    // Looks at the node passed in, not at GetOwner(), and leaves hidden children out; Update
    // brings those in through WantedTopGap.
    const bool bDots = pNode && (pNode->GetObjectDot() || (pTextNode && pTextNode->GetTextNote()));
    m_nTopGap = bDots ? kTLSubDotsTopGap : kTLSubPlainTopGap;
}

void CTimelineSubNode::Update(DirtyType type)
{
    if (GetOwner()) {
        const int gap = WantedTopGap();
        // The container hears of the gap only when it changes, for example when a first note takes
        // it from 3 to 20.
        if (gap != m_nTopGap) {
            m_nTopGap = gap;
            if (auto* pContainer = dynamic_cast<CContainerNode*>(GetOwner()))
                pContainer->SetTopGap(gap);
        }
        ResolveColors();
    }
    CSubNode::Update(type);
}

void CTimelineSubNode::UpdateConnectionPoints()
{
    const Gdiplus::Rect r = m_boundingRect.GetRect();
    const Gdiplus::Point corner(r.X, r.Y + r.Height);
    // A single existing point is overwritten in place; any other count is cleared and rebuilt, so
    // one point remains either way.
    if (m_connectionPoints.size() == 1) {
        m_connectionPoints.front() = corner;
        return;
    }
    m_connectionPoints.clear();
    m_connectionPoints.push_back(corner);
}

Gdiplus::Point CTimelineSubNode::GetObjectDotPos()
{
    const Gdiplus::Rect r = m_boundingRect.GetRect();
    return Gdiplus::Point(r.X + 11, r.Y + 9);
}

Gdiplus::Point CTimelineSubNode::GetCommentDotPos()
{
    const Gdiplus::Rect r = m_boundingRect.GetRect();
    auto* pNode = dynamic_cast<CBaseNode*>(GetOwner());
    // Beside the object dot when there is one.
    if (!pNode || pNode->GetObjectDot())
        return Gdiplus::Point(r.X + 23, r.Y + 9);
    // With no object dot the comment dot takes its place: for a box at x 100 it stands at 111
    // instead of 123.
    return Gdiplus::Point(r.X + 11, r.Y + 9);
}

void CTimelineSubNode::SetIdentifyColor(Gdiplus::Color color)
{
    if (color.GetValue() == m_identifyColor.GetValue())
        return;
    m_identifyColor = color;
    Update(DIRTY_APPEARANCE);
}

void CTimelineSubNode::SetMarked(bool bMarked)
{
    if (bMarked == m_bMarked)
        return;
    m_bMarked = bMarked;
    Update(DIRTY_APPEARANCE);
}

void CTimelineSubNode::Draw(const DrawInfo& info)
{
    CBaseView::Draw(info);
    // ResolveColors comes last in the test, so it runs only for a layer and a target that are
    // really drawn.
    if (!IsOnLayer(info) || !info.pGraphics || !ResolveColors())
        return;
    Gdiplus::Graphics& g = *info.pGraphics;
    const float L = m_boundingRect.left + 0.5f;
    const float T = m_boundingRect.top;
    const float R = m_boundingRect.right;
    const float B = m_boundingRect.bottom;
    const float P = static_cast<float>(kTLSubPointer);
    const Gdiplus::SmoothingMode mode = g.GetSmoothingMode();
    g.SetSmoothingMode(Gdiplus::SmoothingModeHighSpeed);
    Gdiplus::Pen pen{Gdiplus::Color(kTLSubOutline), 2.0f};
    pen.SetLineJoin(Gdiplus::LineJoinMiter);

    const Gdiplus::PointF pointer[] = {{L, B - P}, {L, B}, {L + P, B - P}};
    Gdiplus::SolidBrush pointerBrush{Gdiplus::Color(kTLSubOutline)};
    g.FillPolygon(&pointerBrush, pointer, 3);
    g.DrawPolygon(&pen, pointer, 3);

    if (Gdiplus::Color* pBackground = GetBackgroundColor()) {
        Gdiplus::SolidBrush background{*pBackground};
        // The body ends P above the bottom to leave room for the pointer: a box from 0 to 40 is
        // filled down to 34.
        g.FillRectangle(&background, L, T, R - L, B - T - P);
    }
    auto* pNode = dynamic_cast<CNode*>(GetOwner());
    CDisplayableObject* pPicture = pNode ? pNode->GetObjectA("CImageView") : nullptr;
    if (pNode && pNode->GetObjectA("CTextView")) {
        // The identify colour covers only the text part: it starts at the picture's lower edge, or
        // at the top when there is no picture.
        const float y0 = pPicture ? pPicture->GetBoundingRect().bottom : T;
        Gdiplus::SolidBrush identify{m_identifyColor};
        g.FillRectangle(&identify, L, y0, R - L, B - P - y0);
    }
    Gdiplus::GraphicsPath outline;
    if (pPicture)
        g.DrawLine(&pen, L, B - 5, R, B - 5);
    // Relies on the gap set by Create or Update, so the strip appears exactly when room was made
    // for it.
    if (m_nTopGap == kTLSubDotsTopGap) {
        Gdiplus::SolidBrush header{Gdiplus::Color(kTLSubHeader)};
        g.FillRectangle(&header, L, T, R - L, 17.0f);
        outline.AddLine(L, T + 17, R, T + 17);
        outline.StartFigure();
    }
    outline.AddRectangle(Gdiplus::RectF(L, T, R - L, B - T - P));
    g.DrawPath(&pen, &outline);
    // The Graphics belongs to the caller, so its smoothing mode is put back for whatever is drawn
    // next.
    g.SetSmoothingMode(mode);
}
