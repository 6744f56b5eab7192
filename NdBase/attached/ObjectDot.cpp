/*
 * Draws a small marker, either as one image shared by all dots or as a filled ellipse, and keeps
 * its size and hit region in step with that image. LateUpdate takes the size from the image and
 * sets the region; Draw uses the resulting box. Save and Load add nothing to the base class's
 * data.
 */
#include "ObjectDot.h"

#include "DrawInfo.h"
#include "internal/IntClamp.h"

#include <cmath>

using ndbase::internal::ClampToInt;

CObjectDot::CObjectDot()
{
    m_nDrawingLayer = 3;
}

Gdiplus::Image* CObjectDot::m_pImage = nullptr;

CObjectDot::~CObjectDot() = default;

void CObjectDot::SetText(CString text)
{
    if (text == m_strText)
        return;
    SetDirty();
    m_strText = text;
    Update(DIRTY_APPEARANCE);
}

bool CObjectDot::GetProperties(CString& properties)
{
    return true;
}

bool CObjectDot::UpdateProperty(const CString& id, const CString& value)
{
    return true;
}

void CObjectDot::LateUpdate()
{
    // Read before the resizing and written back after it, so that the fixed position stays the
    // same when the image changes the size.
    const Gdiplus::Point position = GetFixedPosition(Gdiplus::Point(0, 0));
    if (m_pImage) {
        const int width = static_cast<int>(m_pImage->GetWidth());
        const int height = static_cast<int>(m_pImage->GetHeight());
        if (GetWidth() != width)
            SetWidth(width);
        if (GetHeight() != height)
            SetHeight(height);
    }
    SetFixedPosition(position);
    // The region is the box with a margin of 2 on each side. A left edge of 10.7 and a width of 16
    // give a region from 8 (10 - 2) to 28 (8 + 20).
    const CGDIRect bounds = GetBoundingRect();
    // The box comes from the file: grown by the hit margin, it may pass the ends of int.
    Gdiplus::Region region(Gdiplus::Rect(
        ClampToInt(std::trunc(bounds.left) - 2.0), ClampToInt(std::trunc(bounds.top) - 2.0),
        ClampToInt(GetWidth() + 4.0), ClampToInt(GetHeight() + 4.0)));
    SetLocalRegion(&region);
}

// LateUpdate sets the region together with the size, so nothing is left to do here.
void CObjectDot::UpdateRegion() {}

void CObjectDot::Draw(const DrawInfo& info)
{
    // Layer 0 in the draw info stands for all layers; with another number the dot draws only if it
    // is its own.
    if ((info.nLayer != 0 && info.nLayer != GetDrawingLayer())
        || (info.nFlags & DRAW_NO_OBJECT_DOTS) || info.nRenderMode == RENDER_OUTLINE
        || !info.pGraphics)
        return;
    const CGDIRect bounds = GetBoundingRect();
    const Gdiplus::Rect rect(ClampToInt(bounds.left), ClampToInt(bounds.top), GetWidth(),
                             GetHeight());
    if (m_pImage) {
        info.pGraphics->DrawImage(m_pImage, rect);
        return;
    }
    Gdiplus::SolidBrush fill(Gdiplus::Color(0xFF8CE614));
    Gdiplus::Pen outline(Gdiplus::Color(0xFF000000), 1);
    info.pGraphics->FillEllipse(&fill, rect);
    info.pGraphics->DrawEllipse(&outline, rect);
}

bool CObjectDot::Save(CStorage* pStorage, bool bDeep)
{
    return CDisplayableObject::Save(pStorage, bDeep);
}

bool CObjectDot::Load(CStorage* pStorage)
{
    return CDisplayableObject::Load(pStorage);
}
