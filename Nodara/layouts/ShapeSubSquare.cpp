/*
 * Adapts the square main-node shape to a sub topic. Colours and frame settings are read and
 * written as text through property ids, and a setting is marked dirty only when its value differs.
 * Update reserves room on the right for markers, LateUpdate builds the frame paths around the
 * text, and the dot positions place the markers from the right edge. Where the owner has no text
 * view, the view's own rectangle stands in for the text.
 */
#include "layouts/ShapeSubSquare.h"

#include <NdBase/ContainerNode.h>
#include <NdBase/GraphicEngine.h>
#include <NdBase/Node.h>
#include <NdBase/PropertyIds.h>

#include <cstdlib>

namespace {

// Colours travel as decimal ARGB numbers: "4294967295" becomes 0xFFFFFFFF, opaque white. Text that
// does not start with a number gives 0.
DWORD ShapeSubSquareColor(const CString& value)
{
    return static_cast<DWORD>(std::strtoul(value.GetString(), nullptr, 10));
}

} // namespace

CShapeSubSquare::CShapeSubSquare()
{
    // Runs after the base constructor, so these gaps replace any it set.
    CShapeSubSquare::ResetGaps();
}

void CShapeSubSquare::ResetGaps()
{
    m_nLeftGap = 3;
    m_nTopGap = 3;
    m_nRightGap = m_baseRightGap;
    m_nBottomGap = 3;
}

bool CShapeSubSquare::GetProperties(CString& properties)
{
    // Nothing is appended when the colours cannot be checked, so the caller's text stays as it
    // was.
    if (!CheckColors())
        return false;
    const DWORD second = m_secondColorValue.GetValue();
    // The background is held by pointer and may be absent; it is then reported as 0.
    const DWORD background = GetBGColor() ? GetBGColor()->GetValue() : 0;
    const DWORD border = m_lineColor.GetValue();
    properties += ConvertToColorTag(PROP_TAB_GENERAL, PROP_BRANCH_BG_COLOR_1, second, second, true);
    properties +=
        ConvertToColorTag(PROP_TAB_GENERAL, PROP_BRANCH_BG_COLOR, background, background, true);
    properties += ConvertToColorTag(PROP_TAB_GENERAL, PROP_BORDER_COLOR, border, border, true);
    return true;
}

CString CShapeSubSquare::GetProperty(const CString& id)
{
    if (!CheckColors())
        return CString();
    if (id == PROP_BRANCH_BG_COLOR_1)
        return UnsignedToText(m_secondColorValue.GetValue());
    if (id == PROP_BRANCH_BG_COLOR)
        return GetBGColor() ? UnsignedToText(GetBGColor()->GetValue()) : CString();
    // Two ids share one member: the border and the line colour read and write the same value here.
    if (id == PROP_BORDER_COLOR || id == PROP_LINE_COLOR)
        return UnsignedToText(m_lineColor.GetValue());
    return CMainNodeShapeSquare::GetProperty(id);
}

bool CShapeSubSquare::UpdateProperty(const CString& id, const CString& value)
{
    if (!CheckColors())
        return false;
    const DWORD number = ShapeSubSquareColor(value);
    if (id == PROP_BRANCH_BG_COLOR) {
        // A missing background counts as different from every number, so the first value given is
        // stored even if it is 0.
        if (!GetBGColor() || GetBGColor()->GetValue() != number) {
            SetDirty();
            m_bgColor.SetValue(number);
        }
    } else if (id == PROP_BRANCH_BG_COLOR_1) {
        if (m_secondColorValue.GetValue() != number) {
            // SetDirty comes before the assignment in every branch, so it runs while the old value
            // is still in place.
            SetDirty();
            m_secondColorValue = Gdiplus::Color(number);
            Update(DIRTY_APPEARANCE);
        }
    } else if (id == PROP_GRADIENT_HORIZONTAL) {
        // Only a number equal to 1 means horizontal; 0, 2 or plain words all switch it off.
        const bool bHorizontal = std::atoi(value.GetString()) == 1;
        if (m_bHorizontalGradient != bHorizontal) {
            SetDirty();
            m_bHorizontalGradient = bHorizontal;
            Update(DIRTY_APPEARANCE);
        }
    } else if (id == PROP_BORDER_ROUNDNESS) {
        const int nRoundness = std::atoi(value.GetString());
        if (m_nBorderRoundness != nRoundness) {
            SetDirty();
            m_nBorderRoundness = nRoundness;
            Update(DIRTY_APPEARANCE);
        }
    } else if (id == PROP_BORDER_COLOR || id == PROP_LINE_COLOR) {
        if (m_lineColor.GetValue() != number) {
            SetDirty();
            m_lineColor = Gdiplus::Color(number);
        }
    }
    return true;
}

bool CShapeSubSquare::HasObjectDot()
{
    auto* pNode = dynamic_cast<CNode*>(GetOwner());
    return pNode && pNode->GetObjectDot();
}

void CShapeSubSquare::Update(DirtyType type)
{
    if (auto* pNode = dynamic_cast<CNode*>(GetOwner())) {
        // Counted anew from the base gap at each update, so removing a marker shrinks it again: 3
        // with none, 15 with one, 27 with both.
        int nWanted = m_baseRightGap;
        if (pNode->GetObjectDot())
            nWanted += 12;
        if (pNode->GetTextNote())
            nWanted += 12;
        // Without this test every update would mark the view dirty, even with the markers
        // unchanged.
        if (nWanted != m_nRightGap) {
            SetDirty();
            m_nRightGap = nWanted;
            pNode->SetRightGap(nWanted);
        }
    }
    // Past the square's own update, which would frame the whole view rather than the text.
    CMainNode::Update(type);
}

Gdiplus::Rect CShapeSubSquare::TextRect()
{
    if (auto* pNode = dynamic_cast<CContainerNode*>(GetOwner()))
        if (CBaseView* pText = pNode->GetObjectA("CTextView"))
            return pText->GetBoundingRect().GetRect();
    return m_boundingRect.GetRect();
}

void CShapeSubSquare::LateUpdate()
{
    CMainNodeShapeSquare::LateUpdate();
    Gdiplus::Rect frame = m_boundingRect.GetRect();
    if (auto* pNode = dynamic_cast<CContainerNode*>(GetOwner())) {
        if (CBaseView* pText = pNode->GetObjectA("CTextView")) {
            const Gdiplus::Rect text = pText->GetBoundingRect().GetRect();
            // Keeps the view's full width but takes its height from the text, 2 pixels more above
            // and below: text at y 13, height 20, gives a frame at y 11, height 24.
            frame = Gdiplus::Rect(frame.X, text.Y - 2, frame.Width, text.Height + 4);
        }
    }
    // Emptied first, so outlines from the base call or an earlier layout do not pile up in the
    // path.
    m_pOutlinePath->Reset();
    m_pOutlinePath->AddRectangle(frame);
    UpdatePath(*m_pOutlinePath);
    m_pHighlightPath->Reset();
    // One pixel inside the frame on each side, hence 2 less in width and height.
    m_pHighlightPath->AddRectangle(
        Gdiplus::Rect(frame.X + 1, frame.Y + 1, frame.Width - 2, frame.Height - 2));
    UpdatePath(*m_pHighlightPath);
}

void CShapeSubSquare::UpdateConnectionPoints()
{
    const Gdiplus::Rect r = m_boundingRect.GetRect();
    const Gdiplus::Rect text = TextRect();
    // The height comes from the text and the x positions from the whole view, so branches meet the
    // frame's sides at the middle of the text.
    const int y = text.Y + text.Height / 2;
    m_connectionPoints.clear();
    m_connectionPoints.emplace_back(r.X, y);
    m_connectionPoints.emplace_back(r.X + r.Width, y);
}

Gdiplus::Point CShapeSubSquare::GetObjectDotPos()
{
    const Gdiplus::Rect r = m_boundingRect.GetRect();
    return Gdiplus::Point(r.X + r.Width - 10, r.Y + r.Height - m_nBottomGap - 8);
}

Gdiplus::Point CShapeSubSquare::GetCommentDotPos()
{
    const Gdiplus::Rect r = m_boundingRect.GetRect();
    // With an object dot present the comment dot moves 12 pixels further left, the same step by
    // which Update widens the gap for each marker.
    const int x = HasObjectDot() ? r.X + r.Width - 22 : r.X + r.Width - 10;
    return Gdiplus::Point(x, r.Y + r.Height - m_nBottomGap - 8);
}
