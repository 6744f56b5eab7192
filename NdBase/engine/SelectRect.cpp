/*
 * Keeps a selection frame in step with its owner object, draws it with its handles and reports
 * hits on them. The late update copies the owner's rectangle into the frame, and a rectangle set
 * on the frame is passed on to the owner. Drawing and hit testing both take their handles from
 * GetHandles, with a size divided by the page scale.
 */
#include "SelectRect.h"

#include "DisplayableObjectList.h"
#include "DrawingEngine.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// The handle size in document units at the graphics' page scale, so handles keep their size on
// screen whatever the zoom.
int HandleExtent(int nHandleSize, float scale)
{
    // Guards the division below; a scale of zero or less counts as 1.
    if (scale <= 0)
        scale = 1;
    // Rounded up, so a positive size never becomes 0: size 6 gives 12 at scale 0.5, 3 at scale 2
    // and 2 at scale 4.
    return static_cast<int>(std::ceil(nHandleSize / scale));
}

float PageScale(CGraphicEngine* pEngine)
{
    auto* pDrawing = dynamic_cast<CDrawingEngine*>(pEngine);
    Gdiplus::Graphics* pGraphics = pDrawing ? pDrawing->GetMemoryGraphics() : nullptr;
    // Falls back to 1 when the engine is not a CDrawingEngine or has no memory graphics.
    return pGraphics ? pGraphics->GetPageScale() : 1.0f;
}

} // namespace

CSelectRect::CSelectRect()
{
    m_nDrawingLayer = 4;
}

CDisplayableObject* CSelectRect::GetOwnerObject() const
{
    return dynamic_cast<CDisplayableObject*>(GetOwner());
}

Gdiplus::Rect CSelectRect::GetOwnerRect() const
{
    // The owner is not checked here; callers make sure there is one first.
    const CGDIRect r = GetOwnerObject()->GetBoundingRect();
    return Gdiplus::Rect(static_cast<int>(r.left), static_cast<int>(r.top),
                         static_cast<int>(r.right - r.left), static_cast<int>(r.bottom - r.top));
}

int CSelectRect::CheckWidth(int nWidth) const
{
    // With the default limits, 10 becomes 20 and 1500 becomes 1000.
    return nWidth < m_nMinWidth ? m_nMinWidth : std::min(nWidth, m_nMaxWidth);
}

int CSelectRect::CheckHeight(int nHeight) const
{
    return nHeight < m_nMinHeight ? m_nMinHeight : std::min(nHeight, m_nMaxHeight);
}

void CSelectRect::CheckSize(Gdiplus::Size& size) const
{
    size.Width = CheckWidth(size.Width);
    size.Height = CheckHeight(size.Height);
}

void CSelectRect::Update(DirtyType)
{
    CDisplayableObject::Update(DIRTY_LATE_UPDATE);
}

// LateUpdate has already rebuilt the region by the time the engine's pass calls this.
void CSelectRect::UpdateRegion() {}

void CSelectRect::LateUpdate()
{
    CDisplayableObject* pOwner = GetOwnerObject();
    if (!GetGraphicEngine() && pOwner)
        SetGraphicEngine(pOwner->GetGraphicEngine());
    if (!pOwner)
        return;
    const Gdiplus::Rect rect = GetOwnerRect();
    // This override also hands the rectangle to the owner, truncated: a left edge of 10.7 arrives
    // as 10.
    SetBoundingRect(rect);
    // Emptied first, or the area of the previous position would stay in the region.
    m_localRegion.MakeEmpty();
    m_localRegion.Union(rect);
}

bool CSelectRect::SetBoundingRect(Gdiplus::Rect rect)
{
    CDisplayableObject::SetBoundingRect(rect);
    if (CDisplayableObject* pOwner = GetOwnerObject())
        pOwner->SetBoundingRect(rect);
    return true;
}

void CSelectRect::GetHandles(Gdiplus::Rect rect, Gdiplus::Rect handles[8], int d)
{
    const int x = rect.X;
    const int y = rect.Y;
    const int w = rect.Width;
    const int h = rect.Height;
    // The array is left as passed in; callers hand over default-constructed, empty rectangles.
    if (w <= 0 || h <= 0)
        return;
    // Four screen pixels in document units: 4 at scale 1, 2 at scale 2.
    const int t = static_cast<int>(std::floor(4 / PageScale(GetGraphicEngine())));
    bool bSides = true;
    bool bTopBottom = true;
    // At scale 1 with d = 6, a height of 22 keeps the side handles and 21 drops them. A height of
    // 10 also shrinks d to 1, and 8 makes it 0, which leaves every handle empty.
    if (t > std::abs(h) - 3 * d) {
        bSides = false;
        if (2 * d > h)
            d = h / 2 - 4;
    }
    // Uses d as the height test left it, so the order of the two tests matters.
    if (t > 3 * (std::abs(w) - d)) {
        bTopBottom = false;
        if (2 * d > w)
            d = w / 2 - 4;
    }
    const Gdiplus::Rect none(0, 0, 0, 0);
    // Far handles are set inward by d to stay inside the rectangle: for x = 0, w = 100, d = 6 the
    // columns start at 0, 47 and 94.
    handles[0] = Gdiplus::Rect(x, y, d, d);
    handles[1] = bTopBottom ? Gdiplus::Rect(x + w / 2 - d / 2, y, d, d) : none;
    handles[2] = Gdiplus::Rect(x + w - d, y, d, d);
    handles[3] = bSides ? Gdiplus::Rect(x, y + h / 2 - d / 2, d, d) : none;
    handles[4] = bSides ? Gdiplus::Rect(x + w - d, y + h / 2 - d / 2, d, d) : none;
    handles[5] = Gdiplus::Rect(x, y + h - d, d, d);
    handles[6] = bTopBottom ? Gdiplus::Rect(x + w / 2 - d / 2, y + h - d, d, d) : none;
    handles[7] = Gdiplus::Rect(x + w - d, y + h - d, d, d);
}

void CSelectRect::HitTestEx(Gdiplus::Point point, CDisplayableObjectList& list, bool)
{
    CDisplayableObject* pOwner = GetOwnerObject();
    if (!pOwner || !pOwner->IsSelected() || !GetGraphicEngine())
        return;
    const int d = HandleExtent(m_nHandleSize, PageScale(GetGraphicEngine()));
    Gdiplus::Rect handles[8];
    GetHandles(GetOwnerRect(), handles, d);
    for (const Gdiplus::Rect& handle : handles) {
        // Right and bottom edges are exclusive: a handle at 94 of width 6 takes 94 to 99. Empty
        // handles never match.
        if (handle.X <= point.X && point.X < handle.X + handle.Width && handle.Y <= point.Y
            && point.Y < handle.Y + handle.Height) {
            list.AddObject(this);
            // Stops at the first hit, so overlapping handles add the frame once.
            return;
        }
    }
}

void CSelectRect::Draw(const DrawInfo& info)
{
    if (info.nLayer != 0 && info.nLayer != GetDrawingLayer())
        return;
    if (info.nRenderMode == RENDER_OUTLINE || info.nRenderMode == RENDER_PRINT)
        return;
    CDisplayableObject* pOwner = GetOwnerObject();
    if (!pOwner || !IsSelected() || !info.pGraphics)
        return;
    const Gdiplus::Rect owner = GetOwnerRect();
    if (owner.Width < 1 || owner.Height < 1)
        return;
    Gdiplus::Graphics* pGraphics = info.pGraphics;
    pGraphics->SetSmoothingMode(Gdiplus::SmoothingModeHighSpeed);
    // DrawRectangle also paints the line at X + Width, so one unit less keeps the outline within
    // the owner.
    const Gdiplus::Rect frame(owner.X, owner.Y, owner.Width - 1, owner.Height - 1);
    // The size follows the graphics drawn on, while GetHandles takes its threshold from the
    // engine's memory graphics.
    const int d = HandleExtent(m_nHandleSize, pGraphics->GetPageScale());
    Gdiplus::Rect handles[8];
    GetHandles(frame, handles, d);
    Gdiplus::SolidBrush white(Gdiplus::Color(0xFFFFFFFF));
    Gdiplus::Pen black(Gdiplus::Color(0xFF000000), 1.0f);
    for (const Gdiplus::Rect& handle : handles) {
        if (handle.Width <= 0 || handle.Height <= 0)
            continue; // left out on a small frame
        pGraphics->FillRectangle(&white, handle);
        pGraphics->DrawRectangle(&black, handle);
    }
    pGraphics->DrawRectangle(&black, frame);
    // Set back before the base draws on the same graphics; the early returns above all come before
    // the mode is changed.
    pGraphics->SetSmoothingMode(info.eSmoothingMode);
    CDisplayableObject::Draw(info);
}
