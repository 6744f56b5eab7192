/*
 * Paints and stores the plain box behind an image node. Creation sets the box and each update
 * moves the connection point to its middle. Before drawing or handling properties, CheckColors
 * turns the colour id into a colour through the owner, so the box must be attached to a map first.
 */
#include "ImageNode.h"

#include "PropertyIds.h"
#include "internal/ShapeGeometry.h"
#include "internal/ViewDocument.h"

CImageNode::CImageNode()
{
    // The colour starts as an id and becomes a real colour in CheckColors, once there is an owner
    // to resolve it through.
    m_bgColor.SetID(5);
    m_nLeftGap = m_nTopGap = m_nRightGap = m_nBottomGap = 1;
    m_nDrawingLayer = 3;
    m_connectionPoints.emplace_back(0, 0);
}

void CImageNode::Create(Gdiplus::Point centre, std::list<ViewInfo*>& list, CBaseNode* pNode)
{
    CNodeView::Create(centre, list, pNode);
    CBaseView::Create(Gdiplus::Rect(centre.X - 50, centre.Y - 25, 100, 50));
}

void CImageNode::UpdateConnectionPoints()
{
    // front() on an empty vector is undefined, so a point must exist before it is overwritten.
    if (m_connectionPoints.empty())
        m_connectionPoints.emplace_back(0, 0);
    const CGDIRect& r = m_boundingRect;
    // The cast drops the fraction: a box from 0 to 5 gives 2.5 and so 2.
    m_connectionPoints.front() =
        Gdiplus::Point(static_cast<int>(r.left + (r.right - r.left) * 0.5f),
                       static_cast<int>(r.top + (r.bottom - r.top) * 0.5f));
}

void CImageNode::Update(DirtyType type)
{
    CNodeView::Update(type);
    UpdateConnectionPoints();
}

bool CImageNode::CheckColors()
{
    if (!GetOwner())
        return false;
    // A colour already present is kept, so an own colour is not replaced by one from the list.
    if (!m_bgColor.pColor)
        ndbase::internal::ResolveColor(this, m_bgColor);
    return true;
}

void CImageNode::Draw(const DrawInfo& info)
{
    Gdiplus::Graphics* g = info.pGraphics;
    if (!g || (info.nLayer != 0 && info.nLayer != GetDrawingLayer()) || !CheckColors())
        return;
    g->SetSmoothingMode(Gdiplus::SmoothingModeHighSpeed);
    const ndbase::internal::ShapeBox b(m_boundingRect);
    if (m_bgColor.pColor && m_bgColor.pColor->GetA() != 0) {
        Gdiplus::SolidBrush brush(*m_bgColor.pColor);
        // The fill stays one unit inside the box, leaving the rim to the selection frame. With W =
        // 100 the fill is 98 wide and the frame is drawn with 99, because an outline covers one
        // pixel more than its width.
        g->FillRectangle(&brush, b.L + 1, b.T + 1, b.W - 2, b.H - 2);
    }
    if (IsSelected()) {
        Gdiplus::Pen frame(Gdiplus::Color(0xFF000000), 1.0f);
        g->DrawRectangle(&frame, b.L, b.T, b.W - 1, b.H - 1);
    }
    g->SetSmoothingMode(info.eSmoothingMode);
}

bool CImageNode::GetProperties(CString& properties)
{
    if (!CheckColors())
        return false;
    const DWORD bg = m_bgColor.pColor ? m_bgColor.pColor->GetValue() : 0;
    properties += ConvertToColorTag(PROP_TAB_GENERAL, PROP_BG_COLOR, bg, bg, true);
    return true;
}

bool CImageNode::UpdateProperty(const CString& id, const CString& value)
{
    if (!CheckColors())
        return false;
    const DWORD argb = ndbase::internal::ColorFromText(value);
    // An unresolved colour counts as different from any value. Other identifiers change nothing
    // but still return true.
    if (id == PROP_BG_COLOR && (!m_bgColor.pColor || m_bgColor.pColor->GetValue() != argb)) {
        SetDirty();
        m_bgColor.SetValue(argb);
    }
    return true;
}

bool CImageNode::Save(CStorage* pStorage, bool bDeep)
{
    m_bgColor.Save(pStorage, "BGColor");
    return CNodeView::Save(pStorage, bDeep);
}

bool CImageNode::Load(CStorage* pStorage)
{
    m_bgColor.Load(pStorage, "BGColor");
    return CNodeView::Load(pStorage);
}
