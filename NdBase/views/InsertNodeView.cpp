/*
 * Draws a filled disc centred on a fixed position. Each Update recomputes the two connection
 * points after the base class has run, so they follow changes of position and height.
 */
#include "InsertNodeView.h"

CInsertNodeView::CInsertNodeView()
{
    m_nDrawingLayer = 2;
    m_connectionPoints.emplace_back(0, 0);
}

void CInsertNodeView::Create(Gdiplus::Point position, std::list<ViewInfo*>& list, CBaseNode* pNode)
{
    CNodeView::Create(position, list, pNode);
    SetFixedPosition(position);
}

void CInsertNodeView::UpdateConnectionPoints()
{
    m_connectionPoints.clear();
    const Gdiplus::Point centre = GetFixedPosition(Gdiplus::Point(0, 0));
    // Integer halving: a height of 21 puts the points 10 below and 10 above the centre.
    const int half = static_cast<int>(static_cast<unsigned int>(GetHeight()) / 2);
    m_connectionPoints.emplace_back(centre.X, centre.Y + half);
    m_connectionPoints.emplace_back(centre.X, centre.Y - half);
}

void CInsertNodeView::Update(DirtyType type)
{
    CNodeView::Update(type);
    UpdateConnectionPoints();
}

void CInsertNodeView::Draw(const DrawInfo& info)
{
    // Layer 0 draws regardless of the view's own layer.
    if (!info.pGraphics || (info.nLayer != 0 && info.nLayer != GetDrawingLayer()))
        return;
    Gdiplus::SolidBrush brush(Gdiplus::Color(0xFF1E90FF));
    info.pGraphics->FillEllipse(&brush, m_boundingRect.GetRect());
}
