/*
 * Shows a page or an object through one box that grows from a corner or the centre. Destination
 * turns progress and m_anchor into that box, and both show methods draw into it and report just
 * the box as changed. With m_bScale set the whole source is squeezed into the box, otherwise the
 * box uncovers the part of the source lying under it.
 */
#include "ZoomEffect.h"

#include "EffectStream.h"

#include <Px8ImpExp/AdvSurface.h>

namespace {

// {7EBCC7E0-0FDB-11D0-A799-444553540000}
const GUID kZoomEffectClassId = {
    0x7EBCC7E0, 0x0FDB, 0x11D0, {0xA7, 0x99, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};

} // namespace

GUID CZoomEffect::GetClassID()
{
    return kZoomEffectClassId;
}

void CZoomEffect::GetEffectType(DWORD& category, DWORD& subType)
{
    category = 4;
    // Bit 4 carries the scale flag and the low four bits the anchor: 21 is 16 + 5, scaled from the
    // top left. SetEffectType splits it the same way.
    subType = m_anchor + (m_bScale ? 16 : 0);
}

int CZoomEffect::SetEffectType(DWORD, DWORD subType)
{
    m_bScale = (subType >> 4) & 1;
    m_anchor = static_cast<unsigned short>(subType & 0xF);
    return 1;
}

int CZoomEffect::LoadM7(CJInStream* pStream, WORD)
{
    return EffectStreamCall([&] {
        // The flag is a DWORD in memory but one byte in the record, so it is read through a byte;
        // the order must match SaveM7.
        unsigned char scale = 0;
        CJInStreamWrapper(pStream) >> scale >> m_anchor;
        m_bScale = scale;
    });
}

int CZoomEffect::SaveM7(CJOutStream* pStream)
{
    return EffectStreamCall(
        [&] { CJOutStreamWrapper(pStream) << static_cast<unsigned char>(m_bScale) << m_anchor; });
}

RECT CZoomEffect::Destination(double progress) const
{
    const int w = m_sourceWidth;
    const int h = m_sourceHeight;
    const int a = static_cast<int>(progress * w);
    const int b = static_cast<int>(progress * h);
    // In the cases used, 1 and 2 mean left and right, 4 and 8 top and bottom, so 10 is bottom
    // right. At progress 0.25 a 640 by 480 source gives {480, 360, 640, 480} there and {240, 180,
    // 400, 300} for the centre default.
    switch (m_anchor) {
    case 5:
        return RECT{0, 0, a, b};
    case 6:
        return RECT{w - a, 0, w, b};
    case 9:
        return RECT{0, h - b, a, h};
    case 10:
        return RECT{w - a, h - b, w, h};
    default:
        return RECT{w / 2 - a / 2, h / 2 - b / 2, w / 2 + a / 2, h / 2 + b / 2};
    }
}

int CZoomEffect::EffectShowPage(CAdvSurface& target, CAdvSurface&, double progress, RECT* pChanged)
{
    RECT dest = Destination(progress);
    RECT whole{0, 0, m_sourceWidth, m_sourceHeight};
    if (m_pSource && !IsRectEmpty(&dest))
        target.StretchBlt(&dest, m_pSource, m_bScale ? &whole : &dest, nullptr);
    *pChanged = dest;
    return 1;
}

int CZoomEffect::EffectShowObject(CAdvSurface& target, POINT* pPosition, double progress,
                                  RECT* pChanged)
{
    // The box in source coordinates; dest is the same box moved to the object's position, and the
    // unscaled copy needs both.
    RECT src = Destination(progress);
    RECT dest = src;
    OffsetRect(&dest, pPosition->x, pPosition->y);
    RECT whole{0, 0, m_sourceWidth, m_sourceHeight};
    if (m_pSource && !IsRectEmpty(&dest)) {
        if (m_bScale)
            target.StretchBlt(&dest, m_pSource, &whole, nullptr);
        else
            target.Blt(dest.left, dest.top, m_pSource, &src, nullptr);
    }
    *pChanged = dest;
    return 1;
}
