/*
 * Inverts rectangle outlines on the target in steps 0 to 20, and takes them away by inverting them
 * again. StepRect gives steps 11 to 20 the rectangles of 1 to 10, and DrawOutline draws with
 * R2_NOT, so the second pass restores the pixels. The page form draws the current step's outline
 * and remembers the step in m_lastStep, which Init must reset before a run; the object form draws
 * all steps up to the current one on each call.
 */
#include "ZoomLinesEffect.h"

#include "EffectStream.h"

#include <Px8ImpExp/AdvSurface.h>

namespace {

// {404CDDE3-9D20-11D0-A088-080009AB3411}
const GUID kZoomLinesEffectClassId = {
    0x404CDDE3, 0x9D20, 0x11D0, {0xA0, 0x88, 0x08, 0x00, 0x09, 0xAB, 0x34, 0x11}};

} // namespace

GUID CZoomLinesEffect::GetClassID()
{
    return kZoomLinesEffectClassId;
}

void CZoomLinesEffect::GetEffectType(DWORD& category, DWORD& subType)
{
    category = 2;
    subType = m_corner;
}

int CZoomLinesEffect::SetEffectType(DWORD, DWORD subType)
{
    m_corner = subType;
    return 1;
}

int CZoomLinesEffect::LoadM7(CJInStream* pStream, WORD)
{
    return EffectStreamCall([&] { CJInStreamWrapper(pStream) >> m_corner; });
}

int CZoomLinesEffect::SaveM7(CJOutStream* pStream)
{
    return EffectStreamCall([&] { CJOutStreamWrapper(pStream) << m_corner; });
}

int CZoomLinesEffect::Init(CAdvSurface& target, CAdvSurface& source, DWORD mode)
{
    CEffectBase::Init(target, source, mode);
    // Below the first step, so that step 0 is drawn too.
    m_lastStep = -1;
    return 1;
}

RECT CZoomLinesEffect::StepRect(int step) const
{
    const int w = m_sourceWidth;
    const int h = m_sourceHeight;
    const int s = step > 10 ? step - 10 : step;
    // Insets the outline from its corner by 2 pixels a step. At 640 by 480 with corner 0, steps 3
    // and 13 both give {6, 6, 192, 144}.
    const int d = 2 * s;
    switch (m_corner) {
    case 1:
        return RECT{d, h - s * h / 10, s * w / 10, h - d};
    case 2:
        return RECT{w - s * w / 10, d, w - d, s * h / 10};
    case 3:
        return RECT{w - s * w / 10, h - s * h / 10, w - d, h - d};
    case 4:
        return RECT{w / 2 - s * w / 20, h / 2 - s * h / 20, w / 2 + s * w / 20, h / 2 + s * h / 20};
    default:
        return RECT{d, d, s * w / 10, s * h / 10};
    }
}

bool CZoomLinesEffect::DrawOutline(CAdvSurface& target, const RECT& rect)
{
    HDC hdc = target.GetDC();
    if (!hdc)
        return false;
    // The hollow brush leaves the inside alone, so only the outline is inverted. The stock objects
    // need no deleting, and the old state goes back before the DC is released.
    HGDIOBJ oldBrush = SelectObject(hdc, GetStockObject(NULL_BRUSH));
    HGDIOBJ oldPen = SelectObject(hdc, GetStockObject(BLACK_PEN));
    int oldRop = SetROP2(hdc, R2_NOT);
    Rectangle(hdc, rect.left, rect.top, rect.right, rect.bottom);
    SetROP2(hdc, oldRop);
    SelectObject(hdc, oldPen);
    SelectObject(hdc, oldBrush);
    target.ReleaseDC(hdc);
    return true;
}

int CZoomLinesEffect::EffectShowPage(CAdvSurface& target, CAdvSurface&, double progress,
                                     RECT* pChanged)
{
    const int step = static_cast<int>(progress * 20);
    // Several frames can share a step, as 0.50 and 0.54 both give 10; drawing again would invert
    // the outline away.
    if (m_lastStep >= step) {
        SetRectEmpty(pChanged);
        return 1;
    }
    // On failure m_lastStep stays as it was, so a later frame of the same step tries again.
    if (!DrawOutline(target, StepRect(step)))
        return E_FAIL;
    m_lastStep = step;
    *pChanged = RECT{0, 0, m_sourceWidth, m_sourceHeight};
    return 1;
}

int CZoomLinesEffect::EffectShowObject(CAdvSurface& target, POINT* pPosition, double progress,
                                       RECT* pChanged)
{
    const int step = static_cast<int>(progress * 20);
    // At step 13 the outlines 1 to 3 are drawn twice and cancel, leaving 4 to 10. This counts on a
    // target without outlines from an earlier call.
    for (int s = 0; s <= step; ++s) {
        RECT rect = StepRect(s);
        OffsetRect(&rect, pPosition->x, pPosition->y);
        if (!DrawOutline(target, rect))
            return E_FAIL;
    }
    m_lastStep = step;
    *pChanged = RECT{pPosition->x, pPosition->y, pPosition->x + m_sourceWidth,
                     pPosition->y + m_sourceHeight};
    return 1;
}
