/*
 * Draws a box that may be framed, filled with one colour or a vertical gradient, and turned about
 * a centre. The gradient is computed once into a strip surface, which DrawPlug copies beneath the
 * polygon and frame it draws through GDI+; where the target has an alpha channel, the same shapes
 * are painted into that as well. Setters that make the strip stale release it and set a flag, and
 * the next draw with a view builds it again. The script setters run through Change, which brackets
 * the edit and then discards or invalidates the object's surface.
 */
#include "BoxObject.h"

#include <Inkwell/GraphicsEx.h>
#include <Inkwell/PenEx.h>
#include <Inkwell/SolidBrushEx.h>
#include <Px8ImpExp/AdvSurface.h>
#include <Px8ImpExp/AlphaChannel.h>
#include <Px8ImpExp/Dib.h>
#include <Px8ImpExp/DisplayManager.h>
#include <Px8ImpExp/Geometry.h>
#include <Px8ImpExp/HResultExcept.h>
#include <Px8ImpExp/JInStreamWrapper.h>
#include <Px8ImpExp/JOutStreamWrapper.h>
#include <Px8ImpExp/Px8View.h>
#include <Px8ImpExp/Shadow.h>
#include <Px8ImpExp/SharedRandom.h>
#include <Px8ImpExp/SurfaceDC.h>
#include <Vault/Storage.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr double kBoxDegreesToRadians = 0.01745329252;

// COLORREF keeps red in the low byte and ARGB keeps blue there, so the two are swapped; the
// source's high byte is dropped and alpha is full. RGB(255, 128, 0), which is 0x000080FF, becomes
// 0xFFFF8000.
Gdiplus::ARGB BoxOpaque(COLORREF color)
{
    return 0xFF000000u | (static_cast<DWORD>(GetRValue(color)) << 16)
           | (static_cast<DWORD>(GetGValue(color)) << 8) | GetBValue(color);
}

POINT BoxCentre(const RECT& rect, POINT offset)
{
    return {offset.x + (rect.left + rect.right) / 2, offset.y + (rect.top + rect.bottom) / 2};
}

} // namespace

void CBoxObject::FinalRelease()
{
    CLayoutObject::Destroy();
    ReleaseStrip();
}

void CBoxObject::ReleaseStrip()
{
    if (m_pStrip)
        m_pStrip->Release();
    m_pStrip = nullptr;
}

// The flag is what makes DrawPlug build a new strip; ReleaseStrip alone leaves it as it was. A
// setter whose change alters the gradient therefore comes here.
void CBoxObject::InvalidateTonedSurface()
{
    m_bStripInvalid = true;
    ReleaseStrip();
}

POINT CBoxObject::GetRotationCenter()
{
    return BoxCentre(GetRect(), m_centerOffset);
}

BOOL CBoxObject::InsideObj(POINT point)
{
    // Turning the point back by the opposite angle lets the base class test it against the upright
    // rectangle.
    if (m_rotation != 0.0)
        RotatePoints(&point, 1, -m_rotation * kBoxDegreesToRadians, GetRotationCenter());
    return CLayoutObject::InsideObj(point);
}

RECT CBoxObject::GetObjectSurfaceRectPlug()
{
    const RECT& rect = GetRect();
    if (m_rotation == 0.0)
        return rect;
    // Right and bottom lie one past the last pixel, so the corners and centre are worked out from
    // the outermost pixels: a box from 0 to 100 is turned as 0 to 99, about 49.
    const POINT centre = {m_centerOffset.x + (rect.left + rect.right - 1) / 2,
                          m_centerOffset.y + (rect.top + rect.bottom - 1) / 2};
    RECT bounds = GetRotatedRectBounds({rect.left, rect.top}, {rect.right - 1, rect.bottom - 1},
                                       m_rotation * kBoxDegreesToRadians, centre);
    bounds.left -= 1;
    bounds.top -= 1;
    bounds.right += 2;
    bounds.bottom += 2;
    return bounds;
}

BOOL CBoxObject::Prepare(CPx8View* pView)
{
    const BOOL result = CLayoutObject::Prepare(pView);
    // PrepareForScreen builds the strip again, since only there is the screen depth known that
    // decides on dithering.
    ReleaseStrip();
    return result;
}

BOOL CBoxObject::UnPrepare(CPx8View* pView)
{
    const BOOL result = CLayoutObject::UnPrepare(pView);
    ReleaseStrip();
    return result;
}

BOOL CBoxObject::PrepareForScreen(CPx8View* pView, CAdvSurface* pPrimary)
{
    const BOOL result = CLayoutObject::PrepareForScreen(pView, pPrimary);
    m_screenDepth = pPrimary ? pPrimary->GetBytesPerPixel() * 8 : 0;
    MakeTonedSurface(pView);
    return result;
}

void CBoxObject::Animate(const RECT& rect, CPx8View* pView)
{
    // Read before the base call can move the rectangle. Only the height matters, because the
    // gradient changes from row to row and not along a row; a plain move keeps the strip.
    const LONG height = GetRect().bottom - GetRect().top;
    CLayoutObject::Animate(rect, pView);
    if (rect.bottom - rect.top != height) {
        ReleaseStrip();
        MakeTonedSurface(pView);
    }
}

void CBoxObject::MakeTonedDib(pravex::CDib& dib, int width, int height, bool bDither) const
{
    if (width <= 0 || height <= 0 || !dib.Create(width, height, 24) || !dib.GetBits())
        return;
    const int top[3] = {GetRValue(m_bkColor), GetGValue(m_bkColor), GetBValue(m_bkColor)};
    const int bottom[3] = {GetRValue(m_bottomColor), GetGValue(m_bottomColor),
                           GetBValue(m_bottomColor)};
    long long accumulator[3];
    long long step[3];
    for (int c = 0; c < 3; ++c) {
        // Colours run in 16.16 fixed point from the bottom colour upwards. With 100 at the bottom,
        // 200 at the top and 50 rows the step is 131072, or 2 a row, so the rows go from 100 to
        // 198.
        accumulator[c] = static_cast<long long>(bottom[c]) << 16;
        step[c] = (static_cast<long long>(top[c] - bottom[c]) * 65536) / height;
    }
    for (int row = 0; row < height; ++row) {
        BYTE* pixel = dib.GetBits() + static_cast<size_t>(dib.GetStride()) * row;
        int value[3];
        for (int c = 0; c < 3; ++c)
            value[c] = static_cast<int>((accumulator[c] >> 16) & 0xFF);
        int error[3] = {0, 0, 0};
        // A random start for each row and channel keeps the dither pattern from lining up into
        // vertical stripes.
        if (bDither)
            for (int& e : error)
                e = static_cast<int>(pravex::SharedRandom() % 8);
        for (int x = 0; x < width; ++x, pixel += 3) {
            int channel[3];
            for (int c = 0; c < 3; ++c) {
                channel[c] = value[c];
                if (!bDither)
                    continue;
                // Carries the low three bits from pixel to pixel, so that the row averages the
                // true value though each pixel is a multiple of 8. A value of 100 with a zero
                // start adds 4 each time: the first pixel gives 96, the second reaches 8 and gives
                // 104, and so on in turn.
                error[c] += value[c] & 7;
                if (error[c] > 7) {
                    // Near the top the sum is capped before the low bits go: 252 + 8 becomes 255
                    // and then 248, where an uncapped 260 would be masked to 0.
                    channel[c] = std::min(value[c] + 8, 255);
                    error[c] &= 7;
                }
                channel[c] &= 0xF8;
            }
            pixel[0] = static_cast<BYTE>(channel[2]);
            pixel[1] = static_cast<BYTE>(channel[1]);
            pixel[2] = static_cast<BYTE>(channel[0]);
        }
        for (int c = 0; c < 3; ++c)
            accumulator[c] += step[c];
    }
}

void CBoxObject::MakeTonedSurface(CPx8View* pView)
{
    if (m_bkStyle != BoxBackgroundGradient || m_pStrip)
        return;
    // Cleared before the steps that can fail, so that a failed build is not repeated by each draw.
    m_bStripInvalid = false;
    const RECT& rect = GetRect();
    // An upright gradient has one colour along each row, so a narrow piece can be repeated; a
    // turned box is drawn in one copy and takes its full width.
    const int width = m_rotation == 0.0 ? kStripWidth : rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    CDisplayManager* pManager = CDisplayManager::GetDisplayManager();
    if (width <= 0 || height <= 0 || !pManager)
        return;
    CAdvSurface* pStrip = pManager->CreateAdvSurface(width, height, false);
    if (!pStrip)
        return;
    pravex::CDib dib;
    // Above 8 and below 24 bits, as on a 16-bit screen, channels have too few levels for a smooth
    // ramp; other depths get the exact values.
    MakeTonedDib(dib, width, height, m_screenDepth > 8 && m_screenDepth < 24);
    if (!dib.GetBits()) {
        pStrip->Release();
        return;
    }
    if (HDC hdc = pStrip->GetDC()) {
        SetDIBitsToDevice(hdc, 0, 0, width, height, 0, 0, 0, height, dib.GetBits(), dib.GetHeader(),
                          DIB_RGB_COLORS);
        pStrip->ReleaseDC(hdc);
    }
    dib.Destroy();
    if (pView)
        pView->RemapSurfaceColors(*pStrip, static_cast<DWORD>(-1));
    m_pStrip = pStrip;
    m_bStripInvalid = false;
}

void CBoxObject::PrepareOwnSurface(CAdvSurface* pSurface, CPx8View* pView)
{
    // With an alpha channel the surface starts in the box's own colour and with zero alpha, so
    // half-covered edge pixels blend towards that colour and show no foreign fringe.
    if (NeedAlpha()) {
        pSurface->Fill(nullptr, IsFrameVisible() ? (m_frameColor & 0xFFFFFF) : m_bkColor, nullptr);
        if (CAlphaChannel* pAlpha = pSurface->GetAlphaChannel())
            pAlpha->Fill(nullptr, 0);
    } else if (m_bkStyle == BoxBackgroundNone || m_rotation != 0.0) {
        // Without alpha, the parts that a box with no background or a turned one leaves bare are
        // filled with the colour key. The two constants are the defaults for drawing without a
        // view.
        DWORD key = 0xFF00FF;
        DWORD nearKey = 0xFE00FE;
        if (pView)
            pView->GetColorKeys(key, nearKey);
        pSurface->Fill(nullptr, key, nullptr);
        pSurface->SetColorKey(static_cast<int>(key));
    }
}

void CBoxObject::DrawPlug(CAdvSurface* pSurface, const POINT* pOffset, const RECT* pClip,
                          CPx8View* pView, DRAWCONTEXT context)
{
    if (!pSurface)
        return;
    POINT offset = pOffset ? *pOffset : POINT{0, 0};
    if (context == DRAW_PLUGSURFACE) {
        // The own surface covers the turned bounds, not only the object rectangle.
        const RECT bounds = GetObjectSurfaceRectPlug();
        offset = {-bounds.left, -bounds.top};
        PrepareOwnSurface(pSurface, pView);
    }
    RECT rect = GetRect();
    OffsetRect(&rect, offset.x, offset.y);
    const double angle = m_rotation * kBoxDegreesToRadians;
    const bool frame = IsFrameVisible();

    if (m_bStripInvalid && pView)
        MakeTonedSurface(pView);
    if (m_pStrip) {
        if (static_cast<long long>(m_rotation) % 360 == 0) {
            RECT within = rect;
            if (pClip)
                IntersectRect(&within, &within, pClip);
            for (int x = rect.left; x < rect.right; x += kStripWidth)
                pSurface->Copy(x, rect.top, m_pStrip, nullptr, &within);
        } else {
            // The strip ends under the middle of the frame line, whose pen then covers the edge: a
            // width of 6 draws it in by 3.
            RECT dest = rect;
            if (frame)
                InflateRect(&dest, -m_frameWidth / 2, -m_frameWidth / 2);
            pSurface->DrawRotated(&dest, angle, BoxCentre(rect, m_centerOffset), m_pStrip, nullptr,
                                  pClip);
        }
    }

    CSurfaceDC dc(pSurface, pClip);
    if (!dc.GetHDC())
        return;
    auto graphics = std::make_unique<Inkwell::GraphicsEx>(dc.GetHDC());
    CAlphaChannel* pAlpha = pSurface->GetAlphaChannel();
    HDC hAlpha = pAlpha ? pAlpha->GetDC() : nullptr;
    std::unique_ptr<Inkwell::GraphicsEx> alphaGraphics;
    if (hAlpha) {
        // CSurfaceDC receives the clip for the colours; the alpha DC needs the same limit set by
        // hand, or the mask would change outside the clip.
        if (pClip)
            IntersectClipRect(hAlpha, pClip->left, pClip->top, pClip->right, pClip->bottom);
        alphaGraphics = std::make_unique<Inkwell::GraphicsEx>(hAlpha);
    }

    // A pen is centred on its line, so the polygon moves in by half the width to keep the frame
    // inside the rectangle. For sides 0 and 100 and a width of 4 this gives 2 and 97 with
    // antialiasing, 2 and 98 without.
    if (frame && m_antialiasing) {
        rect.right -= 1;
        rect.bottom -= 1;
        InflateRect(&rect, -m_frameWidth / 2, -m_frameWidth / 2);
    } else if (frame) {
        rect.left += m_frameWidth / 2;
        rect.top += m_frameWidth / 2;
        rect.right -= 1 + (m_frameWidth - 1) / 2;
        rect.bottom -= 1 + (m_frameWidth - 1) / 2;
    } else if (m_antialiasing) {
        rect.right -= 1;
        rect.bottom -= 1;
    }
    const POINT centre = BoxCentre(rect, m_centerOffset);
    const double cosA = std::cos(angle);
    const double sinA = std::sin(angle);
    const POINT corners[4] = {{rect.left, rect.top},
                              {rect.right, rect.top},
                              {rect.right, rect.bottom},
                              {rect.left, rect.bottom}};
    Gdiplus::PointF polygon[4];
    // Y grows downwards, so a positive angle turns clockwise: at 90 degrees a corner 10 to the
    // right of the centre ends 10 below it.
    for (int i = 0; i < 4; ++i) {
        const double dx = corners[i].x - centre.x;
        const double dy = corners[i].y - centre.y;
        polygon[i].X = static_cast<Gdiplus::REAL>(centre.x + cosA * dx - sinA * dy);
        polygon[i].Y = static_cast<Gdiplus::REAL>(centre.y + sinA * dx + cosA * dy);
    }
    const Gdiplus::SmoothingMode smoothing =
        m_antialiasing ? Gdiplus::SmoothingModeHighQuality : Gdiplus::SmoothingModeHighSpeed;
    graphics->SetSmoothingMode(smoothing);
    if (alphaGraphics)
        alphaGraphics->SetSmoothingMode(smoothing);
    Inkwell::PenEx pen(BoxOpaque(m_frameColor), static_cast<Gdiplus::REAL>(m_frameWidth));
    Inkwell::PenEx whitePen(0xFFFFFFFFu, static_cast<Gdiplus::REAL>(m_frameWidth));
    if (m_bkStyle == BoxBackgroundSolid) {
        Inkwell::SolidBrushEx brush(BoxOpaque(m_bkColor));
        graphics->FillPolygon(&brush, polygon, 4);
    }
    // Drawing colours does not set the alpha, so the shape is repeated there in white, which means
    // opaque. A gradient needs it too, although its colours already came from the strip.
    if ((m_bkStyle == BoxBackgroundSolid || m_bkStyle == BoxBackgroundGradient) && alphaGraphics) {
        Inkwell::SolidBrushEx white(0xFFFFFFFFu);
        alphaGraphics->FillPolygon(&white, polygon, 4);
    }
    if (frame) {
        graphics->DrawPolygon(&pen, polygon, 4);
        if (alphaGraphics)
            alphaGraphics->DrawPolygon(&whitePen, polygon, 4);
    }
    // GDI+ objects must be gone before the DCs they draw on are released; the flush then finishes
    // batched GDI calls before the pixels are used.
    alphaGraphics.reset();
    graphics.reset();
    if (hAlpha) {
        SelectClipRgn(hAlpha, nullptr);
        pAlpha->ReleaseDC(hAlpha);
        GdiFlush();
    }
    dc.Release();
}

bool CBoxObject::Save(CStorage* pStorage, bool bDeep)
{
    if (!CLayoutObject::Save(pStorage, bDeep))
        return false;
    pStorage->Save("BkStyle", m_bkStyle);
    pStorage->Save("BkColor", static_cast<DWORD>(m_bkColor));
    pStorage->Save("BottomColor", static_cast<DWORD>(m_bottomColor));
    // The value includes the hidden flag, so visibility needs no entry of its own.
    pStorage->Save("FrameColor", m_frameColor);
    pStorage->Save("FrameWidth", m_frameWidth);
    pStorage->Save("Rotate", m_rotation);
    pStorage->Save("RotateCenter", m_centerOffset);
    pStorage->Save("Antialiasing", static_cast<LONG>(m_antialiasing));
    return true;
}

bool CBoxObject::Load(CStorage* pStorage)
{
    if (!CLayoutObject::Load(pStorage))
        return false;
    pStorage->Load("BkStyle", m_bkStyle);
    DWORD color = m_bkColor;
    if (pStorage->Load("BkColor", color))
        m_bkColor = color;
    color = m_bottomColor;
    if (pStorage->Load("BottomColor", color))
        m_bottomColor = color;
    pStorage->Load("FrameColor", m_frameColor);
    pStorage->Load("FrameWidth", m_frameWidth);
    pStorage->Load("Rotate", m_rotation);
    pStorage->Load("RotateCenter", m_centerOffset);
    LONG antialiasing = m_antialiasing;
    if (pStorage->Load("Antialiasing", antialiasing))
        m_antialiasing = antialiasing;
    InvalidateTonedSurface();
    return true;
}

// The version decides which fields follow the common head: 2 alone has a shadow, above 3 a
// background style, above 4 the angle and centre, above 5 the antialiasing. The order of the reads
// is the file layout and cannot change.
int CBoxObject::LoadM7Plug(CJInStream* pStream, WORD version)
{
    try {
        CJInStreamWrapper in(pStream);
        short sides[4] = {};
        DWORD bkColor = 0;
        DWORD bottomColor = 0;
        DWORD frameColor = 0;
        short shape = 0;
        in >> sides[0] >> sides[1] >> sides[2] >> sides[3] >> bkColor >> bottomColor >> frameColor
            >> shape >> m_frameWidth;
        SetRect({sides[0], sides[1], sides[2], sides[3]});
        m_bkColor = bkColor;
        m_bottomColor = bottomColor;
        m_frameColor = frameColor;
        if (version == 2) {
            short shadow[3] = {};
            in >> shadow[0] >> shadow[1] >> shadow[2];
            // The script properties need a shown page; a page being read is not shown yet,
            // so the shadow takes the values directly, made first when the box has none.
            const bool applied = SUCCEEDED(put_ShadowX(shadow[0]))
                                 && SUCCEEDED(put_ShadowY(shadow[1]))
                                 && SUCCEEDED(put_ShadowOpacity(shadow[2]));
            if (!applied) {
                CShadow* pShadow = MakeShadow();
                pShadow->SetXdisplacement(shadow[0]);
                pShadow->SetYdisplacement(shadow[1]);
                pShadow->SetOpacity(shadow[2]);
            }
        }
        // Older records have no style, so it follows from the colours: all bits set means no
        // background, two different colours mean a gradient, and equal ones leave the style as it
        // was.
        if (version > 3) {
            in >> m_bkStyle;
        } else if (m_bkColor == 0xFFFFFFFF) {
            m_bkStyle = BoxBackgroundNone;
        } else if (m_bkColor != m_bottomColor) {
            m_bkStyle = BoxBackgroundGradient;
        }
        if (version > 4) {
            short x = 0;
            short y = 0;
            in >> m_rotation >> x >> y;
            m_centerOffset = {x, y};
        }
        if (version > 5) {
            BYTE antialiasing = 0;
            in >> antialiasing;
            m_antialiasing = antialiasing;
        }
        // Older records mark a hidden frame by a colour with all bits set; other colours lose
        // their high byte, which now holds the flag.
        if (version <= 3)
            m_frameColor = m_frameColor == 0xFFFFFFFF ? kFrameHidden : (m_frameColor & 0x00FFFFFF);
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    m_bStripInvalid = true;
    return 1;
}

int CBoxObject::SaveM7Plug(CJOutStream* pStream)
{
    try {
        CJOutStreamWrapper out(pStream);
        const RECT& rect = GetRect();
        out << static_cast<short>(rect.left) << static_cast<short>(rect.top)
            << static_cast<short>(rect.right) << static_cast<short>(rect.bottom)
            << static_cast<DWORD>(m_bkColor) << static_cast<DWORD>(m_bottomColor) << m_frameColor
            << static_cast<short>(6) << m_frameWidth << m_bkStyle << m_rotation
            << static_cast<short>(m_centerOffset.x) << static_cast<short>(m_centerOffset.y)
            << static_cast<BYTE>(m_antialiasing);
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}

// A negative redraw destroys the object's surface, for changes that alter its extent or outline;
// other values are handed on to the invalidation.
template <class F> HRESULT CBoxObject::Change(F change, int redraw)
{
    StartChangeProperties(nullptr);
    change();
    if (redraw < 0)
        DestroyObjectSurface();
    else
        InvalidateObjectSurface(redraw);
    EndChangeProperties(nullptr);
    return S_OK;
}

HRESULT CBoxObject::get_FrameColor(ULONG* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = m_frameColor & ~kFrameHidden;
    return S_OK;
}

HRESULT CBoxObject::put_FrameColor(ULONG value)
{
    if (value == m_frameColor)
        return S_OK;
    return Change([&] { m_frameColor = value; }, 12);
}

HRESULT CBoxObject::get_VisibleFrame(SHORT* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = IsFrameVisible() ? 1 : 0;
    return S_OK;
}

HRESULT CBoxObject::put_VisibleFrame(SHORT value)
{
    // Hiding a frame only sets the flag, so its colour is kept for when it is shown again.
    return Change(
        [&] { m_frameColor = value ? (m_frameColor & 0x00FFFFFF) : (m_frameColor | kFrameHidden); },
        12);
}

HRESULT CBoxObject::get_FrameWidth(LONG* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = m_frameWidth;
    return S_OK;
}

HRESULT CBoxObject::put_FrameWidth(LONG value)
{
    if (value == m_frameWidth)
        return S_OK;
    return Change([&] { m_frameWidth = static_cast<short>(std::clamp<LONG>(value, 1, 20)); }, 12);
}

HRESULT CBoxObject::get_Color(ULONG* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = m_bkColor;
    return S_OK;
}

HRESULT CBoxObject::put_Color(ULONG value)
{
    if (value == m_bkColor)
        return S_OK;
    return Change(
        [&] {
            m_bkColor = value;
            InvalidateTonedSurface();
        },
        12);
}

HRESULT CBoxObject::get_Color2(ULONG* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = m_bottomColor;
    return S_OK;
}

HRESULT CBoxObject::put_Color2(ULONG value)
{
    if (value == m_bottomColor)
        return S_OK;
    return Change(
        [&] {
            m_bottomColor = value;
            InvalidateTonedSurface();
        },
        12);
}

HRESULT CBoxObject::get_BackgroundStyle(_BoxBackgroundStyle* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = m_bkStyle;
    return S_OK;
}

HRESULT CBoxObject::put_BackgroundStyle(_BoxBackgroundStyle value)
{
    if (value == m_bkStyle)
        return S_OK;
    return Change(
        [&] {
            // DrawPlug paints a strip whenever there is one, without asking for the style, so it
            // must go when the gradient is left.
            if (m_bkStyle == BoxBackgroundGradient)
                ReleaseStrip();
            m_bkStyle = static_cast<short>(
                std::clamp<LONG>(value, BoxBackgroundNone, BoxBackgroundGradient));
            if (m_bkStyle == BoxBackgroundGradient)
                InvalidateTonedSurface();
        },
        12);
}

HRESULT CBoxObject::get_Rotate(double* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = m_rotation;
    return S_OK;
}

HRESULT CBoxObject::put_Rotate(double value)
{
    return Change(
        [&] {
            // An unturned strip is narrow; a turned one spans the box.
            if ((m_rotation == 0.0) != (value == 0.0))
                InvalidateTonedSurface();
            // Stored last, since the test needs the old angle: 30 to 45 keeps the strip, 0 to 30
            // drops it.
            m_rotation = value;
        },
        -1);
}

HRESULT CBoxObject::get_RotateCenterX(LONG* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = m_centerOffset.x;
    return S_OK;
}

HRESULT CBoxObject::put_RotateCenterX(LONG value)
{
    return Change([&] { m_centerOffset.x = value; }, -1);
}

HRESULT CBoxObject::get_RotateCenterY(LONG* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = m_centerOffset.y;
    return S_OK;
}

HRESULT CBoxObject::put_RotateCenterY(LONG value)
{
    return Change([&] { m_centerOffset.y = value; }, -1);
}

HRESULT CBoxObject::get_AlphaPath(BSTR* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = CString(GetAlphaPath().c_str()).AllocSysString();
    return S_OK;
}

HRESULT CBoxObject::put_AlphaPath(BSTR value)
{
    CStringEx path;
    path.SetBSTR(value);
    return Change([&] { SetAlphaPath(path.c_str()); }, 0);
}

HRESULT CBoxObject::get_Antialiasing(SHORT* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = static_cast<SHORT>(m_antialiasing);
    return S_OK;
}

HRESULT CBoxObject::put_Antialiasing(SHORT value)
{
    // Antialiasing moves the polygon's edges in DrawPlug, so the surface is discarded instead of
    // only invalidated.
    return Change([&] { m_antialiasing = value; }, -1);
}
