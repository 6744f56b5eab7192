#include "ObjectDot.h"

#include "DrawInfo.h"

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
    Update(2);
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
    const CGDIRect bounds = GetBoundingRect();
    Gdiplus::Region region(Gdiplus::Rect(static_cast<INT>(bounds.left) - 2,
                                         static_cast<INT>(bounds.top) - 2, GetWidth() + 4,
                                         GetHeight() + 4));
    SetLocalRegion(&region);
}

void CObjectDot::UpdateRegion() {}

void CObjectDot::Draw(const DrawInfo& info)
{
    if ((info.nLayer != 0 && info.nLayer != GetDrawingLayer()) || (info.nFlags & 1)
        || info.nRenderMode == 2 || !info.pGraphics)
        return;
    const CGDIRect bounds = GetBoundingRect();
    const Gdiplus::Rect rect(static_cast<INT>(bounds.left), static_cast<INT>(bounds.top),
                             GetWidth(), GetHeight());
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
