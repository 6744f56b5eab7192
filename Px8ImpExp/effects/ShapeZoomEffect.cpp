/*
 * Paints a grey mask of nested circles or stars once in Init and leaves the frames to m_engine,
 * which works from that mask. The stored sub type picks the shape, so it has to be set or loaded
 * before Init draws. Shapes run from the largest and lightest down to the smallest and darkest,
 * the later ones covering the middle of the earlier ones.
 */
#include "ShapeZoomEffect.h"

#include "EffectStream.h"

#include <Px8ImpExp/AdvSurface.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// {404CDDE0-9D20-11D0-A088-080009AB3411}
const GUID kShapeZoomEffectClassId = {
    0x404CDDE0, 0x9D20, 0x11D0, {0xA0, 0x88, 0x08, 0x00, 0x09, 0xAB, 0x34, 0x11}};

} // namespace

GUID CShapeZoomEffect::GetClassID()
{
    return kShapeZoomEffectClassId;
}

void CShapeZoomEffect::GetEffectType(DWORD& category, DWORD& subType)
{
    category = 4;
    subType = m_shape;
}

int CShapeZoomEffect::SetEffectType(DWORD, DWORD subType)
{
    m_shape = subType;
    return 1;
}

int CShapeZoomEffect::LoadM7(CJInStream* pStream, WORD)
{
    return EffectStreamCall([&] { CJInStreamWrapper(pStream) >> m_shape; });
}

int CShapeZoomEffect::SaveM7(CJOutStream* pStream)
{
    return EffectStreamCall([&] { CJOutStreamWrapper(pStream) << m_shape; });
}

void CShapeZoomEffect::DrawStar(HDC hdc, int k)
{
    const int w = m_sourceWidth;
    const int h = m_sourceHeight;
    const double cx = w / 2;
    const double cy = h / 2;
    const double s = std::max(w, h);
    std::vector<POINT> points(static_cast<size_t>(k));
    for (int n = 255; n >= 0; --n) {
        for (int i = 0; i < k; ++i) {
            // Even vertices are the tips at 0.3 and odd ones the notches at 0.1, so k has to be
            // even for the two to alternate all the way round. With s 256 and n 128 a tip lies 256
            // * 0.3 * 128 / 256 * 7 = 268.8 pixels from the centre.
            const double angle = 2 * i * 3.1416 / k;
            const double factor = (i % 2 == 0) ? 0.3 : 0.1;
            points[static_cast<size_t>(i)] =
                POINT{static_cast<LONG>(cx + s * factor * std::cos(angle) * n / 256 * 7),
                      static_cast<LONG>(cy + s * factor * std::sin(angle) * n / 256 * 7)};
        }
        HBRUSH brush = CreateSolidBrush(RGB(n, n, n));
        HGDIOBJ old = SelectObject(hdc, brush);
        Polygon(hdc, points.data(), k);
        // GDI does not delete a brush that is still selected, so the old one goes back first.
        SelectObject(hdc, old);
        DeleteObject(brush);
    }
}

int CShapeZoomEffect::Init(CAdvSurface& target, CAdvSurface& source, DWORD mode)
{
    CEffectBase::Init(target, source, mode);
    HDC hdc = nullptr;
    if (!m_engine.CreateMaskDC(hdc, &target, &source, static_cast<int>(mode)))
        return 0;
    // The null pen draws no outline, so only the brush greys reach the mask.
    HGDIOBJ oldPen = SelectObject(hdc, GetStockObject(NULL_PEN));
    switch (m_shape) {
    case 1:
        DrawStar(hdc, 16);
        break;
    case 2:
        DrawStar(hdc, 8);
        break;
    case 3:
        DrawStar(hdc, 10);
        break;
    default: {
        const int cx = m_sourceWidth / 2;
        const int cy = m_sourceHeight / 2;
        // Half the diagonal plus 3 takes the largest circle past the corners: 640 by 480 gives 400
        // + 3, and at n 255 the radius is 403 * 255 / 256 = 401.
        const int d0 = static_cast<int>(std::sqrt(static_cast<double>(cx) * cx + cy * cy)) + 3;
        for (int n = 255; n >= 0; --n) {
            const int d = d0 * n;
            HBRUSH brush = CreateSolidBrush(RGB(n, n, n));
            HGDIOBJ old = SelectObject(hdc, brush);
            Ellipse(hdc, cx - d / 256, cy - d / 256, cx + d / 256, cy + d / 256);
            SelectObject(hdc, old);
            DeleteObject(brush);
        }
        break;
    }
    }
    SelectObject(hdc, oldPen);
    m_engine.ReleaseMaskDC(hdc);
    return 1;
}
