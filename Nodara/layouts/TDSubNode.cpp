/*
 * Draws a top-down sub topic as a framed box with a grey shadow and reports its fill colour as a
 * property. Draw and GetProperties both go through ResolveColors, which refreshes m_fillColor from
 * the node's level or from an explicit colour. The connection points and the info view position
 * follow from the bounding rectangle, so they are valid only for the box as last laid out.
 */
#include "layouts/TDSubNode.h"

#include <NdBase/BaseNode.h>
#include <NdBase/PropertyIds.h>

namespace {

const DWORD kPalette[] = {0xFFBFCFE8, 0xFFE3F5FF, 0xFFEDFFEF, 0xFFE0DBF2, 0xFFF9FFD1, 0xFFCEFCFC};

} // namespace

CTDSubNode::CTDSubNode()
{
    // Inside a constructor a virtual call reaches no further than the class being built, so the
    // base constructor cannot have applied these gaps; the qualified name makes that plain.
    CTDSubNode::ResetGaps();
}

DWORD CTDSubNode::PaletteColor(int nLevel)
{
    // Below level 2 (no sub node is drawn there) the first colour stands in.
    if (nLevel < 2)
        return kPalette[0];
    // Level 7 gives index 5, the last entry, and level 8 gives 6 % 6 = 0, the first again.
    return kPalette[(nLevel - 2) % 6];
}

void CTDSubNode::ResetGaps()
{
    m_nLeftGap = 10;
    m_nTopGap = 4;
    m_nRightGap = 16;
    m_nBottomGap = 6;
}

bool CTDSubNode::ResolveColors()
{
    if (!CSubNode::ResolveColors())
        return false;
    auto* pNode = dynamic_cast<CBaseNode*>(GetOwner());
    if (!pNode)
        return false;
    // A colour held by ID gives way to the level's palette entry, while an explicit one wins over
    // the palette. With neither, the previous fill colour stays.
    if (m_backgroundColor.bUseID)
        m_fillColor = PaletteColor(pNode->GetLevel());
    else if (m_backgroundColor.pColor)
        m_fillColor = m_backgroundColor.pColor->GetValue();
    return true;
}

bool CTDSubNode::GetProperties(CString& properties)
{
    if (!ResolveColors())
        return false;
    const DWORD background = m_backgroundColor.pColor ? m_backgroundColor.pColor->GetValue() : 0;
    properties +=
        ConvertToColorTag(PROP_TAB_GENERAL, PROP_BRANCH_BG_COLOR, m_fillColor, background, true);
    return true;
}

void CTDSubNode::Draw(const DrawInfo& info)
{
    CBaseView::Draw(info);
    if (!IsOnLayer(info) || !info.pGraphics)
        return;
    const Gdiplus::Rect r = m_boundingRect.GetRect();
    const int x = r.X;
    const int y = r.Y;
    // Two pixels are kept back for the shadow inside the bounding rectangle: a width of 100 gives
    // a box of 98, with shadow columns at offsets 98 and 99.
    const int w = r.Width - 2;
    const int h = r.Height - 2;
    Gdiplus::Graphics& g = *info.pGraphics;
    Gdiplus::Pen shadow(Gdiplus::Color(0xFFC0C0C0), 1.0f);
    g.DrawLine(&shadow, x, y + h, x + w + 1, y + h);
    g.DrawLine(&shadow, x + 1, y + h + 1, x + w + 1, y + h + 1);
    g.DrawLine(&shadow, x + w, y + 1, x + w, y + h);
    g.DrawLine(&shadow, x + w + 1, y + 2, x + w + 1, y + h + 1);
    if (!ResolveColors())
        return;
    const Gdiplus::SmoothingMode mode = g.GetSmoothingMode();
    // The fill and frame are drawn without smoothing to keep their edges sharp; the old mode is
    // put back afterwards because the Graphics object belongs to the caller.
    g.SetSmoothingMode(Gdiplus::SmoothingModeHighSpeed);
    Gdiplus::SolidBrush brush{Gdiplus::Color(m_fillColor)};
    g.FillRectangle(&brush, x, y, w, h);
    Gdiplus::Pen frame(Gdiplus::Color(0xFF000000), 1.0f);
    g.DrawRectangle(&frame, x, y, w - 1, h - 1);
    g.SetSmoothingMode(mode);
}

void CTDSubNode::UpdateConnectionPoints()
{
    const Gdiplus::Rect r = m_boundingRect.GetRect();
    const int cx = r.X + r.Width / 2;
    m_connectionPoints.clear();
    m_connectionPoints.emplace_back(cx, r.Y + r.Height);
    m_connectionPoints.emplace_back(cx, r.Y);
}

Gdiplus::Point CTDSubNode::GetInfoViewPos()
{
    const Gdiplus::Rect r = m_boundingRect.GetRect();
    return Gdiplus::Point(r.X + r.Width + 2, r.Y + 2);
}
