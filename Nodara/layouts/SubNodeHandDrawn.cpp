/*
 * Draws a sub topic inside a closed, rounded outline made of four Bezier curves around the text.
 * LateUpdate rebuilds the path from the text's rectangle, and Draw fills it with the background
 * and strokes it with the branch colour. The border colour property is another name for that
 * branch colour; other ids go to CSubNode.
 */
#include "layouts/SubNodeHandDrawn.h"

#include <NdBase/BaseNode.h>
#include <NdBase/ContainerNode.h>
#include <NdBase/PropertyIds.h>

#include <cstdlib>

CSubNodeHandDrawn::CSubNodeHandDrawn()
    : m_pOutline(std::make_unique<Gdiplus::GraphicsPath>())
{
    CSubNodeHandDrawn::ResetGaps();
}

CSubNodeHandDrawn::~CSubNodeHandDrawn() = default;

void CSubNodeHandDrawn::ResetGaps()
{
    m_nLeftGap = 5;
    m_nTopGap = 20;
    m_nRightGap = 15;
    m_nBottomGap = 20;
}

// Gives how far the side control points sit from the top and bottom edges. Up to width 100 it is a
// quarter of the height, then it falls steadily to 0 at 300, so wide boxes get fuller corners. The
// formula meets both limits: 0.25 at 100 and 0 at 300. Width 200 with height 42 gives 0.125 * 42 =
// 5.25, cut to 5.
int CSubNodeHandDrawn::ControlOffset(int nWidth, int nHeight)
{
    if (nWidth <= 100)
        return nHeight / 4;
    if (nWidth < 300)
        return static_cast<int>((0.375 - 0.00125 * nWidth) * nHeight);
    return 0;
}

Gdiplus::Rect CSubNodeHandDrawn::TextBox(int nMargin)
{
    auto* pNode = dynamic_cast<CContainerNode*>(GetOwner());
    CBaseView* pText = pNode ? pNode->GetObjectA("CTextView") : nullptr;
    // Without a text view the margin is not applied; the view's own rectangle is returned as it
    // is.
    if (!pText)
        return m_boundingRect.GetRect();
    Gdiplus::Rect box = pText->GetBoundingRect().GetRect();
    // Inflate grows each side, so a margin of 10 adds 20 to both width and height.
    box.Inflate(nMargin, nMargin);
    return box;
}

void CSubNodeHandDrawn::LateUpdate()
{
    CSubNode::LateUpdate();
    // The path is kept between layouts, so the old outline must go before the new curves are
    // added.
    m_pOutline->Reset();
    const Gdiplus::Rect b = TextBox(10);
    const int x = b.X;
    const int y = b.Y;
    const int w = b.Width;
    const int h = b.Height;
    const int cx = x + w / 2;
    const int cy = y + h / 2;
    const int q = w / 4;
    const int f = ControlOffset(w, h);
    using P = Gdiplus::Point;
    // The four curves run from the left middle over the top, right and bottom, each starting where
    // the last one ended, so the outline closes. For a 200 x 42 box at 0,0 the first goes from
    // 0,21 to 100,0 with control points 0,5 and 50,0.
    m_pOutline->AddBezier(P(x, cy), P(x, y + f), P(x + q, y), P(cx, y));
    m_pOutline->AddBezier(P(cx, y), P(x + w - q, y), P(x + w, y + f), P(x + w, cy));
    m_pOutline->AddBezier(P(x + w, cy), P(x + w, y + h - f), P(x + w - q, y + h), P(cx, y + h));
    m_pOutline->AddBezier(P(cx, y + h), P(x + q, y + h), P(x, y + h - f), P(x, cy));
}

void CSubNodeHandDrawn::Draw(const DrawInfo& info)
{
    // Skips CSubNode's Draw, which would paint its rectangle and underline as well.
    CBaseView::Draw(info);
    if (!IsOnLayer(info) || !info.pGraphics || !ResolveColors())
        return;
    if (m_backgroundColor.pColor) {
        Gdiplus::SolidBrush brush(*m_backgroundColor.pColor);
        info.pGraphics->FillPath(&brush, m_pOutline.get());
    }
    if (m_branchColor.pColor) {
        Gdiplus::Pen pen(*m_branchColor.pColor, 2.0f);
        info.pGraphics->DrawPath(&pen, m_pOutline.get());
    }
}

void CSubNodeHandDrawn::UpdateConnectionPoints()
{
    const Gdiplus::Rect text = TextBox(0);
    const int y = text.Y + text.Height / 2;
    const Gdiplus::Rect own = m_boundingRect.GetRect();
    m_connectionPoints.clear();
    // The points lie 5 pixels outside the view on either side: x 0 and width 100 give -5 and 105.
    // Their height follows the text.
    m_connectionPoints.emplace_back(own.X - 5, y);
    m_connectionPoints.emplace_back(own.X + own.Width + 5, y);
}

Gdiplus::Point CSubNodeHandDrawn::GetInfoViewPos()
{
    const Gdiplus::Rect r = m_boundingRect.GetRect();
    return Gdiplus::Point(r.X + 2, r.Y + r.Height - 6);
}

Gdiplus::Point CSubNodeHandDrawn::GetObjectDotPos()
{
    const Gdiplus::Rect r = m_boundingRect.GetRect();
    return Gdiplus::Point(r.X + r.Width, r.Y);
}

Gdiplus::Point CSubNodeHandDrawn::GetCommentDotPos()
{
    const Gdiplus::Rect r = m_boundingRect.GetRect();
    return Gdiplus::Point(r.X + r.Width, r.Y + 11);
}

bool CSubNodeHandDrawn::GetProperties(CString& properties)
{
    if (!ResolveColors())
        return false;
    const DWORD branch = m_branchColor.pColor ? m_branchColor.pColor->GetValue() : 0;
    const DWORD background = m_backgroundColor.pColor ? m_backgroundColor.pColor->GetValue() : 0;
    // The border tag goes in ahead of the background tag that the base call appends.
    properties += ConvertToColorTag(PROP_TAB_GENERAL, PROP_BORDER_COLOR, branch, background, true);
    return CSubNode::GetProperties(properties);
}

CString CSubNodeHandDrawn::GetProperty(const CString& id)
{
    if (id == PROP_BORDER_COLOR) {
        if (!ResolveColors() || !m_branchColor.pColor)
            return CString();
        CString text;
        text.Format("%u", static_cast<unsigned>(m_branchColor.pColor->GetValue()));
        return text;
    }
    return CSubNode::GetProperty(id);
}

bool CSubNodeHandDrawn::UpdateProperty(const CString& id, const CString& value)
{
    // When the colours cannot be resolved the id falls through to the base, which makes the same
    // check and returns false.
    if (id == PROP_BORDER_COLOR && ResolveColors()) {
        const DWORD argb = static_cast<DWORD>(std::strtoul(value.GetString(), nullptr, 10));
        if (!m_branchColor.pColor || m_branchColor.pColor->GetValue() != argb) {
            SetDirty();
            m_branchColor.SetValue(argb);
        }
        // True also for an unchanged colour: the id was handled, though nothing was marked dirty.
        return true;
    }
    return CSubNode::UpdateProperty(id, value);
}
