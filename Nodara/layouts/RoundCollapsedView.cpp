/*
 * Draws a collapse marker as a minus or plus inside a ring straight onto the target Graphics. The
 * ring colour is the one piece of state: it can come from a property map or from storage, under
 * the same key in both, and each draw reads it afresh.
 */
#include "layouts/RoundCollapsedView.h"

#include <NdBase/PropertyMap.h>
#include <Vault/Storage.h>

CRoundCollapsedView::CRoundCollapsedView()
{
    m_bUsePictures = false;
}

void CRoundCollapsedView::Create(Gdiplus::Point point, std::list<ViewInfo*>& list, CBaseNode* pNode)
{
    CMMCollapsedView::Create(point, list, pNode);
    // Set after the base call, so this 11 x 11 box is the one that stays.
    m_boundingRect = CGDIRect(Gdiplus::Rect(point.X, point.Y, 11, 11));
}

void CRoundCollapsedView::InitializeFromPropertyMap(CPropertyMap* pMap)
{
    if (!pMap)
        return;
    unsigned long colour = 0;
    if (pMap->GetProperty("CollapsedBorderColor", colour))
        m_borderColor = static_cast<DWORD>(colour);
    if (IsDirty())
        Update(DIRTY_LATE_UPDATE);
}

void CRoundCollapsedView::DrawMinus(Gdiplus::Graphics* pGraphics, Gdiplus::Rect box)
{
    if (!pGraphics)
        return;
    const int x = box.X;
    const int y = box.Y;
    const int w = box.Width;
    const int h = box.Height;
    const Gdiplus::Color border(m_borderColor);
    Gdiplus::Pen ring(border, 2.0f);
    pGraphics->DrawEllipse(&ring, x, y, w - 1, h - 1);
    Gdiplus::SolidBrush white(Gdiplus::Color(0xFFFFFFFF));
    // Filled after the ring on the same ellipse, so the disc covers the inner half of the 2-pixel
    // stroke.
    pGraphics->FillEllipse(&white, x, y, w - 1, h - 1);
    Gdiplus::Pen line(border, 1.0f);
    // In an 11 x 11 box at 0,0 the stroke runs from x 2 to x 8 at y 5.
    pGraphics->DrawLine(&line, x + 2, y + h / 2, x + w - 3, y + h / 2);
}

void CRoundCollapsedView::DrawPlus(Gdiplus::Graphics* pGraphics, Gdiplus::Rect box)
{
    if (!pGraphics)
        return;
    DrawMinus(pGraphics, box);
    // The vertical stroke keeps the stock colour whatever the ring's.
    Gdiplus::Pen line(Gdiplus::Color(kDefaultBorderColor), 1.0f);
    pGraphics->DrawLine(&line, box.X + box.Width / 2, box.Y + 2, box.X + box.Width / 2,
                        box.Y + box.Height - 3);
}

bool CRoundCollapsedView::Save(CStorage* pStorage, bool bDeep)
{
    pStorage->Save("CollapsedBorderColor", static_cast<LONG>(m_borderColor));
    return CBaseView::Save(pStorage, bDeep);
}

bool CRoundCollapsedView::Load(CStorage* pStorage)
{
    LONG colour = 0;
    // The member changes only when the entry is read; otherwise the ring keeps the colour it had.
    if (pStorage->Load("CollapsedBorderColor", colour))
        m_borderColor = static_cast<DWORD>(colour);
    return CBaseView::Load(pStorage);
}
