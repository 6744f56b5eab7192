/*
 * Draws a line of text stretched to fill the object's rectangle and turned about a movable centre.
 * MakePoints records the text once as an outline at a fixed font height, and TransformPoints
 * scales and turns that outline into page coordinates whenever the rectangle or angle changes.
 * DrawPlug fills the transformed outline, or lets DrawGlyphs place smoothed glyph bitmaps using
 * the same outline measurements. Property writers drop the content surface and redo whichever of
 * these steps their value affects. The brick methods split the unturned text into words or
 * characters from measured prefix widths.
 */
#include "HeadlineTextObject.h"

#include <Px8ImpExp/AdvSurface.h>
#include <Px8ImpExp/AlphaChannel.h>
#include <Px8ImpExp/DisplayManager.h>
#include <Px8ImpExp/Geometry.h>
#include <Px8ImpExp/HResultExcept.h>
#include <Px8ImpExp/JInStreamWrapper.h>
#include <Px8ImpExp/JOutStreamWrapper.h>
#include <Px8ImpExp/Px8View.h>
#include <Px8ImpExp/SurfaceDC.h>
#include <Vault/Storage.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr double kHeadlineDegreesToRadians = 0.01745329252;

// Path extents start from these, so that an outline wholly above the baseline still reaches it.
constexpr LONG kHeadlineSmallestStart = 8888;
constexpr LONG kHeadlineLargestStart = 0;

// The offset counts from the middle of the rectangle, so (0, 0) means its centre: left 10 and
// right 110 give x = 60.
POINT HeadlineCentre(const RECT& rect, POINT offset)
{
    return {offset.x + (rect.left + rect.right) / 2, offset.y + (rect.top + rect.bottom) / 2};
}

// The byte just past each character of the 8-bit text, which the layer reads as UTF-8.
std::vector<int> HeadlineCharacterEnds(const char* pszText)
{
    std::vector<int> ends;
    const int length = static_cast<int>(std::strlen(pszText));
    int i = 0;
    while (i < length) {
        const auto lead = static_cast<unsigned char>(pszText[i]);
        // The lead byte announces the length: 0xC3 gives 2, 0xE2 gives 3. Plain ASCII, stray
        // continuation bytes and the invalid leads 0xC0 and 0xC1 count as one byte.
        int n = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead < 0xE0 ? 2 : 1;
        for (int k = 1; k < n; ++k) {
            // A cut-off or malformed sequence falls back to a single byte, so the loop still moves
            // on and never reads past the end. The bytes 41 C3 A9 42 yield the ends 1, 3 and 4.
            if (i + k >= length || (static_cast<unsigned char>(pszText[i + k]) & 0xC0) != 0x80) {
                n = 1;
                break;
            }
        }
        i += n;
        ends.push_back(i);
    }
    return ends;
}

UINT HeadlineCharacterAt(const char* pszText, int begin, int end)
{
    const auto lead = static_cast<unsigned char>(pszText[begin]);
    if (end - begin == 1)
        return lead;
    // Strips the length bits from the lead byte; each following byte adds six bits. C3 A9 becomes
    // (0x03 << 6) | 0x29 = 0xE9.
    UINT c = lead & (end - begin == 2 ? 0x1F : end - begin == 3 ? 0x0F : 0x07);
    for (int k = begin + 1; k < end; ++k)
        c = (c << 6) | (static_cast<unsigned char>(pszText[k]) & 0x3F);
    return c;
}

// 16.16 fixed point, truncated.
FIXED HeadlineFixed(double value)
{
    const auto raw = static_cast<LONG>(value * 65536.0);
    FIXED f;
    // The fraction is counted upwards from the lower whole number, also for negative values: 1.5
    // splits into 1 and 0x8000, -0.25 into -1 and 0xC000.
    f.fract = static_cast<WORD>(raw & 0xFFFF);
    f.value = static_cast<short>(raw >> 16);
    return f;
}

// The extent of a recorded path's points, or (0, 0) with the smallest corner when there is none.
bool HeadlinePathExtent(HDC hdc, std::vector<POINT>& points, std::vector<BYTE>& types, RECT& box)
{
    // With a size of 0 GetPath only reports the number of points. It gives -1 on failure and 0 for
    // a path without points, such as that of a text made of blanks.
    const int count = GetPath(hdc, nullptr, nullptr, 0);
    if (count <= 0)
        return false;
    points.resize(static_cast<size_t>(count));
    types.resize(static_cast<size_t>(count));
    if (GetPath(hdc, points.data(), types.data(), count) != count)
        return false;
    // Points from x 40 to 900 and y -700 to -10 give the box {40, -700, 900, 0}: the bottom stays
    // on the baseline at 0, so the height is 700 and not 690.
    box = {kHeadlineSmallestStart, kHeadlineSmallestStart, kHeadlineLargestStart,
           kHeadlineLargestStart};
    for (const POINT& p : points) {
        box.left = std::min(box.left, p.x);
        box.top = std::min(box.top, p.y);
        box.right = std::max(box.right, p.x);
        box.bottom = std::max(box.bottom, p.y);
    }
    return true;
}

} // namespace

CHeadlineTextObject::CHeadlineTextObject()
    : m_faceName("Arial")
{}

// The property writers pass their work in as a lambda, so that each change runs between the base's
// start and end calls. The surface and the outline are brought up to date inside that bracket.
template <class Change> void CHeadlineTextObject::ChangeProperty(Change change)
{
    StartChangeProperties(nullptr);
    change();
    EndChangeProperties(nullptr);
}

void CHeadlineTextObject::NewOutline()
{
    // Clearing comes first because MakePoints returns early while points exist. It also drops the
    // prefix sizes, which MakeTextSizes rebuilds when bricks are next asked for.
    ClearPoints();
    MakePoints();
    TransformPoints();
}

HFONT CHeadlineTextObject::MakeOutlineFont() const
{
    // The height is fixed and independent of the object's size. Outline, glyph bitmaps and prefix
    // widths all use this font, so their measurements share one unit and one scale. The caller
    // deletes the font.
    return CreateFontA(kOutlineFontHeight, 0, 0, 0, m_weight, m_italic, m_underline, FALSE,
                       DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, 0,
                       m_faceName.c_str());
}

void CHeadlineTextObject::FinalRelease()
{
    CLayoutObject::Destroy();
    ClearPoints();
}

POINT CHeadlineTextObject::GetRotationCenter()
{
    return HeadlineCentre(GetRect(), m_rotateCenter);
}

BOOL CHeadlineTextObject::InsideObj(POINT point)
{
    // The point is turned back instead of turning the rectangle: with the object at 90 degrees,
    // the point turns by -90 about the same centre and is then tested against the unturned
    // rectangle.
    if (m_rotate != 0.0)
        RotatePoints(&point, 1, -m_rotate * kHeadlineDegreesToRadians, GetRotationCenter());
    return CLayoutObject::InsideObj(point);
}

RECT CHeadlineTextObject::GetObjectSurfaceRectPlug()
{
    const RECT& rect = GetRect();
    if (m_rotate == 0.0)
        return rect;
    // The upright box around the turned rectangle. RenderOwnSurface uses its corner as the origin
    // of the content surface.
    return GetRotatedRectBounds({rect.left, rect.top}, {rect.right, rect.bottom},
                                m_rotate * kHeadlineDegreesToRadians, GetRotationCenter());
}

BOOL CHeadlineTextObject::Prepare(CPx8View* pView)
{
    const BOOL result = CLayoutObject::Prepare(pView);
    MakePoints();
    TransformPoints();
    return result;
}

BOOL CHeadlineTextObject::UnPrepare(CPx8View* pView)
{
    const BOOL result = CLayoutObject::UnPrepare(pView);
    ClearPoints();
    return result;
}

BOOL CHeadlineTextObject::PrepareForScreen(CPx8View* pView, CAdvSurface* pPrimary)
{
    const BOOL result = CLayoutObject::PrepareForScreen(pView, pPrimary);
    DWORD colour = m_textColor;
    DWORD mapped = colour;
    // The mapped colour goes into m_displayColor only; m_textColor keeps the chosen one, which is
    // what gets saved. Without a view the two are equal.
    if (pView)
        pView->MapColor(&mapped, &colour, 1, 0);
    m_displayColor = mapped;
    return result;
}

void CHeadlineTextObject::Animate(const RECT& rect, CPx8View* pView)
{
    CLayoutObject::Animate(rect, pView);
    // The transformed points are page coordinates, so they are computed again after the base has
    // had its chance to change the rectangle.
    TransformPoints();
}

void CHeadlineTextObject::ClearPoints()
{
    m_points.clear();
    m_transformed.clear();
    m_types.clear();
    m_prefixSizes.clear();
    // A count of 0 is what tells MakePoints to record anew and makes TransformPoints and DrawPlug
    // return early.
    m_pointCount = 0;
}

bool CHeadlineTextObject::MakePoints()
{
    if (m_pointCount > 0)
        return true;
    if (m_text.IsEmpty())
        return false;
    HDC hdc = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    if (!hdc)
        return false;
    HFONT font = MakeOutlineFont();
    HGDIOBJ old = SelectObject(hdc, font);
    SetBkMode(hdc, TRANSPARENT);
    // With the baseline at y = 0, ink above it has negative coordinates, which the baseline offset
    // below relies on.
    SetTextAlign(hdc, TA_BASELINE);
    BeginPath(hdc);
    TextOutA(hdc, 0, 0, m_text.c_str(), m_text.GetLength());
    EndPath(hdc);
    SelectObject(hdc, old);
    DeleteObject(font);
    RECT box{};
    // Must run before DeleteDC, since the recorded path belongs to the device context.
    bool made = HeadlinePathExtent(hdc, m_points, m_types, box);
    DeleteDC(hdc);
    // An outline without width or height cannot be scaled into the rectangle.
    if (made && (box.right <= box.left || box.bottom <= box.top))
        made = false;
    // The vectors may already be filled when the box turns out unusable, so they are emptied
    // together with the count.
    if (!made) {
        ClearPoints();
        return false;
    }
    m_pointCount = static_cast<int>(m_points.size());
    m_outlineLeft = box.left;
    m_outlineTop = box.top;
    m_outlineWidth = box.right - box.left;
    m_outlineHeight = box.bottom - box.top;
    // The distance from the top of the outline down to the baseline: a top of -700 gives 700.
    // DrawGlyphs needs it to place glyph origins.
    m_baselineOffset = -m_outlineTop;
    // Moves the outline to start at (0, 0), so that TransformPoints only has to scale and add the
    // rectangle's corner. Points from x 40 to 900 become 0 to 860.
    for (POINT& p : m_points) {
        p.x -= m_outlineLeft;
        p.y -= m_outlineTop;
    }
    return true;
}

void CHeadlineTextObject::TransformPoints()
{
    if (m_pointCount == 0)
        return;
    // Each pass starts from the untouched m_points, so repeated moves and turns do not add up
    // rounding errors. In an outline 860 wide, x = 430 lands at 430 * 200 / 860 + 100 = 200 in a
    // rectangle from 100 to 300.
    m_transformed.resize(static_cast<size_t>(m_pointCount));
    const RECT& rect = GetRect();
    const POINT centre = HeadlineCentre(rect, m_rotateCenter);
    const double angle = m_rotate * kHeadlineDegreesToRadians;
    for (int i = 0; i < m_pointCount; ++i) {
        double x = m_points[i].x * static_cast<double>(rect.right - rect.left) / m_outlineWidth
                   + rect.left;
        double y = m_points[i].y * static_cast<double>(rect.bottom - rect.top) / m_outlineHeight
                   + rect.top;
        if (m_rotate != 0.0)
            RotatePoint(x, y, angle, centre.x, centre.y);
        m_transformed[i] = {static_cast<LONG>(x), static_cast<LONG>(y)};
    }
}

void CHeadlineTextObject::RenderPlugSurface(CPx8View* pView)
{
    // The base hands the own surface to DrawPlug; the flag sends it on to RenderOwnSurface.
    m_bRenderingOwn = true;
    CLayoutObject::RenderPlugSurface(pView);
    // Reset here as well, in case the base did not reach DrawPlug; a later draw would otherwise be
    // taken for the own surface.
    m_bRenderingOwn = false;
}

void CHeadlineTextObject::RenderOwnSurface(CAdvSurface* pSurface, CPx8View* pView)
{
    const RECT bounds = GetObjectSurfaceRectPlug();
    if (CAlphaChannel* pAlpha = pSurface->GetAlphaChannel()) {
        // The colour everywhere; the coverage decides where it shows.
        pSurface->Fill(nullptr, m_displayColor, nullptr);
        // Coverage starts at zero, so whatever the glyphs do not reach stays transparent.
        pAlpha->Fill(nullptr, 0);
        RECT rect = GetRect();
        // Page coordinates become surface coordinates: with the bounds starting at 80, a rectangle
        // starting at 100 moves to 20.
        OffsetRect(&rect, -bounds.left, -bounds.top);
        DrawSmoothAlpha(pAlpha, rect);
        return;
    }
    DWORD key = 0xFF00FF;
    DWORD nearKey = 0xFE00FE;
    if (pView)
        pView->GetColorKeys(key, nearKey);
    pSurface->SetColorKey(static_cast<int>(key));
    // The whole surface starts in the key colour, so that everything the outline leaves uncovered
    // counts as transparent.
    pSurface->Fill(nullptr, key, nullptr);
    const POINT offset = {-bounds.left, -bounds.top};
    DrawPlug(pSurface, &offset, nullptr, pView, DRAW_PLUGSURFACE);
}

void CHeadlineTextObject::DrawPlug(CAdvSurface* pSurface, const POINT* pOffset, const RECT* pClip,
                                   CPx8View* pView, DRAWCONTEXT context)
{
    if (!pSurface)
        return;
    if (m_bRenderingOwn && context == DRAW_PLUGSURFACE) {
        // Cleared before the call, because RenderOwnSurface may come back to DrawPlug with the
        // same context and would otherwise recurse without end.
        m_bRenderingOwn = false;
        RenderOwnSurface(pSurface, pView);
        return;
    }
    RECT rect = GetRect();
    if (pOffset)
        OffsetRect(&rect, pOffset->x, pOffset->y);
    if (m_pointCount == 0)
        return;
    // The own surface gets hard edges here, since it is cut out by a key colour: smoothed edge
    // pixels would mix with that colour and no longer match it.
    if (context != DRAW_PLUGSURFACE && m_antialiasing) {
        DrawSmooth(pSurface, rect, pClip, pView);
        return;
    }
    // Within the clip: a redraw of part of the page must not paint over the rest.
    CSurfaceDC dc(pSurface, pClip);
    if (!dc.GetHDC())
        return;
    // The transformed points are page coordinates, so the offset is applied through the device
    // context and the points stay as they are.
    if (pOffset)
        SetViewportOrgEx(dc, pOffset->x, pOffset->y, nullptr);
    BeginPath(dc);
    for (int i = 0; i < m_pointCount;) {
        // The close flag is combined with the type of a figure's last point and has to be masked
        // off before comparing. FillPath closes open figures itself, so the flag is not needed for
        // filling.
        const BYTE type = m_types[i] & ~PT_CLOSEFIGURE;
        if (type == PT_MOVETO) {
            MoveToEx(dc, m_transformed[i].x, m_transformed[i].y, nullptr);
            ++i;
        } else if (type == PT_LINETO) {
            LineTo(dc, m_transformed[i].x, m_transformed[i].y);
            ++i;
        } else if (type == PT_BEZIERTO && i + 2 < m_pointCount) {
            // A curve takes three points, two controls and the end, starting from the current
            // position. The bounds test keeps an incomplete triple at the end from being read past
            // the array.
            PolyBezierTo(dc, &m_transformed[i], 3);
            i += 3;
        } else {
            ++i;
        }
    }
    CloseFigure(dc);
    EndPath(dc);
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
    HBRUSH brush = CreateSolidBrush(m_displayColor);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    // Winding fill keeps overlapping contours solid, while inner contours running the other way,
    // as in an O, remain holes.
    SetPolyFillMode(dc, WINDING);
    FillPath(dc);
    SelectObject(dc, oldPen);
    // The brush has to leave the device context before it can be deleted.
    SelectObject(dc, oldBrush);
    DeleteObject(brush);
    dc.Release();
}

HRESULT CHeadlineTextObject::DrawSmooth(CAdvSurface* pSurface, const RECT& rect, const RECT* pClip,
                                        CPx8View*)
{
    return DrawGlyphs(pSurface, nullptr, rect, pClip);
}

HRESULT CHeadlineTextObject::DrawSmoothAlpha(CAlphaChannel* pAlpha, const RECT& rect)
{
    return DrawGlyphs(nullptr, pAlpha, rect, nullptr);
}

// Callers give exactly one target: a surface receives the text colour through the glyph masks, an
// alpha channel only their coverage. A first pass over the characters measures the largest glyph,
// a second one renders and places them.
HRESULT CHeadlineTextObject::DrawGlyphs(CAdvSurface* pSurface, CAlphaChannel* pTarget,
                                        const RECT& rect, const RECT* pClip)
{
    // The scale comes from the outline; without one there is nothing to place.
    if (m_text.IsEmpty() || m_outlineWidth <= 0 || m_outlineHeight <= 0)
        return S_OK;
    HDC hdc = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    if (!hdc)
        return E_FAIL;
    HFONT font = MakeOutlineFont();
    HGDIOBJ oldFont = SelectObject(hdc, font);
    const auto release = [&] {
        SelectObject(hdc, oldFont);
        DeleteObject(font);
        DeleteDC(hdc);
    };
    // Leaves one pixel free on each side for smoothed edges, matched by the + 1 in startX and
    // baseY. A rectangle 202 wide and an outline 400 wide give a scale of 0.5.
    const double sx = (rect.right - rect.left - 2) / static_cast<double>(m_outlineWidth);
    const double sy = (rect.bottom - rect.top - 2) / static_cast<double>(m_outlineHeight);
    // The sign flips because glyph space has y pointing up and the page has it pointing down.
    // Without a turn the matrix is just sx and sy on the diagonal.
    const double a = -m_rotate * kHeadlineDegreesToRadians;
    MAT2 matrix;
    matrix.eM11 = HeadlineFixed(sx * std::cos(a));
    matrix.eM12 = HeadlineFixed(sx * std::sin(a));
    matrix.eM21 = HeadlineFixed(-sy * std::sin(a));
    matrix.eM22 = HeadlineFixed(sy * std::cos(a));

    const char* pszText = m_text.c_str();
    const std::vector<int> ends = HeadlineCharacterEnds(pszText);
    DWORD largest = 0;
    UINT boxX = 0;
    UINT boxY = 0;
    for (size_t i = 0; i < ends.size(); ++i) {
        const int begin = i == 0 ? 0 : ends[i - 1];
        GLYPHMETRICS gm{};
        // Without a buffer the call returns only the bytes needed and the box. It needs the same
        // matrix as the second pass, since both depend on scale and turn. Blanks have no bitmap
        // and report 0.
        const DWORD size = GetGlyphOutlineA(hdc, HeadlineCharacterAt(pszText, begin, ends[i]),
                                            GGO_GRAY8_BITMAP, &gm, 0, nullptr, &matrix);
        if (size == GDI_ERROR || size == 0)
            continue;
        largest = std::max(largest, size);
        boxX = std::max(boxX, gm.gmBlackBoxX);
        boxY = std::max(boxY, gm.gmBlackBoxY);
    }
    std::vector<BYTE> buffer(largest + (pSurface ? 1024 : 0));
    CDisplayManager* pManager = CDisplayManager::GetDisplayManager();
    // One mask, as wide as the widest and as tall as the tallest glyph, serves all characters in
    // turn. If no glyph has a bitmap there is none to make, and the method fails.
    CAlphaChannel* pMask =
        pManager && boxX > 0 && boxY > 0
            ? pManager->CreateAlphaChannel(static_cast<int>(boxX), static_cast<int>(boxY))
            : nullptr;
    if (!pMask) {
        release();
        return E_FAIL;
    }
    // 65 levels: full coverage gives 251.
    BYTE grey[65];
    for (int i = 0; i < 65; ++i)
        grey[i] = static_cast<BYTE>(i * 255 / 65);

    const POINT centre = HeadlineCentre(rect, m_rotateCenter);
    // Glyphs are placed by their origin, while the outline's box starts at the ink. With left edge
    // 100, outline left 40 and scale 0.5 the origin is 81, and the first ink falls on 81 + 20 =
    // 101, one pixel inside.
    const double startX = rect.left - m_outlineLeft * sx + 1;
    const double baseY = rect.top + m_baselineOffset * sy + 1;
    int advance = 0;
    for (size_t i = 0; i < ends.size(); ++i) {
        const int begin = i == 0 ? 0 : ends[i - 1];
        // The advance is measured in the unscaled font and scaled here; the origin is then turned
        // about the same centre as the outline. The glyph's own shape is already turned by the
        // matrix.
        double x = advance * sx + startX;
        double y = baseY;
        if (m_rotate != 0.0)
            RotatePoint(x, y, m_rotate * kHeadlineDegreesToRadians, centre.x, centre.y);
        GLYPHMETRICS gm{};
        const DWORD size =
            GetGlyphOutlineA(hdc, HeadlineCharacterAt(pszText, begin, ends[i]), GGO_GRAY8_BITMAP,
                             &gm, static_cast<DWORD>(buffer.size()), buffer.data(), &matrix);
        // The box is checked against the mask's size from the first pass, because the copy below
        // writes that many rows and columns.
        if (size != GDI_ERROR && size > 0 && gm.gmBlackBoxX <= boxX && gm.gmBlackBoxY <= boxY) {
            if (BYTE* rows = pMask->Lock()) {
                // Bitmap rows are padded to four bytes: a glyph 5 pixels wide takes (40 + 31) / 32
                // * 4 = 8 bytes per row.
                const UINT pitch = ((gm.gmBlackBoxX * 8 + 31) / 32) * 4;
                for (UINT row = 0; row < gm.gmBlackBoxY; ++row) {
                    const BYTE* from = buffer.data() + static_cast<size_t>(row) * pitch;
                    BYTE* to = rows + static_cast<size_t>(pMask->GetPitch()) * row;
                    for (UINT col = 0; col < gm.gmBlackBoxX; ++col)
                        to[col] = grey[std::min<BYTE>(from[col], 64)];
                }
                pMask->Unlock();
                // Limits the mask to this glyph, since pixels of an earlier, larger one may still
                // lie beyond it.
                const RECT glyph = {0, 0, static_cast<LONG>(gm.gmBlackBoxX),
                                    static_cast<LONG>(gm.gmBlackBoxY)};
                const int gx = static_cast<int>(x + gm.gmptGlyphOrigin.x + 0.5);
                // The glyph origin's y counts upwards from the baseline to the top of the box, so
                // it is subtracted; x is added. The 0.5 rounds to the nearest pixel.
                const int gy = static_cast<int>(y - gm.gmptGlyphOrigin.y + 0.5);
                if (pSurface)
                    pSurface->FillMasked(gx, gy, m_displayColor, pMask, &glyph, pClip);
                else
                    pTarget->Max(gx, gy, pMask, &glyph, nullptr);
            }
        }
        SIZE extent{};
        // Measures the whole text up to and including this character, which gives the next glyph's
        // start directly. The length is in bytes, matching the character ends.
        GetTextExtentPoint32A(hdc, pszText, ends[i], &extent);
        advance = extent.cx;
    }
    pMask->Release();
    release();
    return S_OK;
}

int CHeadlineTextObject::BrickCount(BrickType kind)
{
    // Bricks are upright rectangles, so turned text offers none. Any kind other than words or
    // characters counts as one brick for the whole text.
    if (m_rotate != 0.0)
        return 0;
    if (kind == BrickWords)
        return BrickCount_Word();
    if (kind == BrickCharacters)
        return BrickCount_Char();
    return 1;
}

int CHeadlineTextObject::BrickCount_Word()
{
    int words = 0;
    bool inWord = false;
    for (const char* p = m_text.c_str(); *p; ++p) {
        // A word is counted where a non-blank follows a blank or the start, so "  a  bc " gives 2.
        // Only the space separates; a text of nothing but spaces still counts as 1.
        if (*p != ' ' && !inWord)
            ++words;
        inWord = *p != ' ';
    }
    return words ? words : 1;
}

int CHeadlineTextObject::BrickCount_Char()
{
    const char* pszText = m_text.c_str();
    const std::vector<int> ends = HeadlineCharacterEnds(pszText);
    int count = 0;
    for (size_t i = 0; i < ends.size(); ++i)
        count += pszText[i == 0 ? 0 : ends[i - 1]] != ' ';
    return count ? count : 1;
}

// The caller provides the array and its count, which BrickCount can supply for the same kind.
// Bricks are relative to the object's top left corner, not to the page.
void CHeadlineTextObject::SplitText(SplitTextBricks* pBricks, BrickType kind)
{
    if (!pBricks || pBricks->count <= 0)
        return;
    if (kind != BrickLines && kind != BrickWords && kind != BrickCharacters)
        return;
    // Bricks the makers leave out stay empty rather than whatever the caller's memory held.
    for (LONG i = 0; i < pBricks->count; ++i)
        SetRectEmpty(&pBricks->bricks[i]);
    const RECT& rect = GetRect();
    if (kind == BrickLines)
        pBricks->bricks[0] = {0, 0, rect.right - rect.left, rect.bottom - rect.top};
    else if (kind == BrickWords)
        MakeBricks_Word(pBricks);
    else
        MakeBricks_Char(pBricks);
}

SIZE CHeadlineTextObject::GetTextSize(HDC hdc, const char* pszText, int count)
{
    // The caller must have selected the font and baseline alignment. The size covers ink only, so
    // a trailing blank adds no width, and text without ink gives (0, 0).
    BeginPath(hdc);
    TextOutA(hdc, 0, 0, pszText, count);
    EndPath(hdc);
    std::vector<POINT> points;
    std::vector<BYTE> types;
    RECT box{};
    if (!HeadlinePathExtent(hdc, points, types, box))
        return {0, 0};
    return {box.right - box.left, box.bottom - box.top};
}

void CHeadlineTextObject::MakeTextSizes()
{
    // Built on first use and kept until ClearPoints. Entry i is the size of the text up to and
    // including character i, so the index matches HeadlineCharacterEnds.
    if (!m_prefixSizes.empty())
        return;
    HDC hdc = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    if (!hdc)
        return;
    HFONT font = MakeOutlineFont();
    HGDIOBJ old = SelectObject(hdc, font);
    SetBkMode(hdc, TRANSPARENT);
    SetTextAlign(hdc, TA_BASELINE);
    for (int end : HeadlineCharacterEnds(m_text.c_str()))
        m_prefixSizes.push_back(GetTextSize(hdc, m_text.c_str(), end));
    SelectObject(hdc, old);
    DeleteObject(font);
    DeleteDC(hdc);
}

void CHeadlineTextObject::MakeBricks_Word(SplitTextBricks* pBricks)
{
    MakeTextSizes();
    MakePoints();
    if (m_outlineWidth <= 0)
        return;
    const RECT& rect = GetRect();
    const double scale = (rect.right - rect.left - 2) / static_cast<double>(m_outlineWidth);
    const LONG height = rect.bottom - rect.top;
    const char* pszText = m_text.c_str();
    const std::vector<int> ends = HeadlineCharacterEnds(pszText);
    const auto blank = [&](size_t i) { return pszText[i == 0 ? 0 : ends[i - 1]] == ' '; };
    LONG made = 0;
    LONG previousRight = 0;
    size_t i = 0;
    while (i < ends.size() && made < pBricks->count) {
        if (blank(i)) {
            ++i;
            continue;
        }
        // Runs to the blank after the word or to the end, so e - 1 is the word's last character
        // and its prefix width marks the word's right edge.
        size_t e = i;
        while (e < ends.size() && !blank(e))
            ++e;
        // The prefix up to the blank that ends the word (or the whole text).
        const SIZE prefix = e - 1 < m_prefixSizes.size() ? m_prefixSizes[e - 1] : SIZE{0, 0};
        const auto right = static_cast<LONG>(prefix.cx * scale + 0.5);
        // The gap before a word belongs to that word's brick. At scale 0.5, prefix widths of 100
        // and 240 give bricks from 1 to 50 and from 51 to 120.
        const LONG left = made == 0 ? 1 : previousRight + 1;
        pBricks->bricks[made++] = {left, 0, right, height};
        previousRight = right;
        i = e;
    }
}

void CHeadlineTextObject::MakeBricks_Char(SplitTextBricks* pBricks)
{
    MakeTextSizes();
    MakePoints();
    if (m_outlineWidth <= 0)
        return;
    const RECT& rect = GetRect();
    const double scale = (rect.right - rect.left - 2) / static_cast<double>(m_outlineWidth);
    const LONG height = rect.bottom - rect.top;
    const char* pszText = m_text.c_str();
    const std::vector<int> ends = HeadlineCharacterEnds(pszText);
    LONG made = 0;
    LONG previous = 0;
    for (size_t i = 0; i < ends.size() && i < m_prefixSizes.size(); ++i) {
        const auto w = static_cast<LONG>(m_prefixSizes[i].cx * scale + 0.5);
        // Edges are shifted right by a few pixels. At scale 0.5, prefix widths of 40 and 90 become
        // 20 and 45, giving bricks from 3 to 22 and from 23 to 47. Spaces make no brick.
        if (pszText[i == 0 ? 0 : ends[i - 1]] != ' ' && made < pBricks->count)
            pBricks->bricks[made++] = {previous + 3, 0, w + 2, height};
        previous = w;
    }
}

bool CHeadlineTextObject::Save(CStorage* pStorage, bool bDeep)
{
    if (!CLayoutObject::Save(pStorage, bDeep))
        return false;
    pStorage->Save("Text", m_text.c_str());
    pStorage->Save("FaceName", m_faceName.c_str());
    pStorage->Save("Italic", m_italic);
    pStorage->Save("Underline", m_underline);
    pStorage->Save("Weight", static_cast<SHORT>(m_weight));
    // Stores the chosen colour, not the one mapped for a particular view.
    pStorage->Save("TextColor", static_cast<DWORD>(m_textColor));
    pStorage->Save("Antialiasing", m_antialiasing);
    pStorage->Save("Rotate", m_rotate);
    pStorage->Save("RotateCenter", m_rotateCenter);
    return true;
}

bool CHeadlineTextObject::Load(CStorage* pStorage)
{
    if (!CLayoutObject::Load(pStorage))
        return false;
    CString text;
    if (pStorage->Load("Text", text))
        m_text = text.GetString();
    if (pStorage->Load("FaceName", text))
        m_faceName = text.GetString();
    pStorage->Load("Italic", m_italic);
    pStorage->Load("Underline", m_underline);
    // Read through a SHORT, the type Save writes, and taken over only if the entry exists;
    // otherwise the present weight stays.
    SHORT weight = static_cast<SHORT>(m_weight);
    if (pStorage->Load("Weight", weight))
        m_weight = static_cast<WORD>(weight);
    DWORD colour = m_textColor;
    // Both colours start out equal; PrepareForScreen maps the display colour for its view later.
    if (pStorage->Load("TextColor", colour))
        m_textColor = m_displayColor = colour;
    pStorage->Load("Antialiasing", m_antialiasing);
    pStorage->Load("Rotate", m_rotate);
    pStorage->Load("RotateCenter", m_rotateCenter);
    return true;
}

int CHeadlineTextObject::LoadM7Plug(CJInStream* pStream, WORD)
{
    try {
        CJInStreamWrapper in(pStream);
        // Everything is read into locals first, so a stream that fails midway leaves the object
        // unchanged. Order and widths must match SaveM7Plug exactly, as the fields are read purely
        // by position.
        CStringEx text;
        CStringEx face;
        BYTE italic = 0;
        BYTE underline = 0;
        WORD weight = 0;
        DWORD colour = 0;
        BYTE antialiasing = 0;
        double rotate = 0.0;
        short x = 0;
        short y = 0;
        in >> text >> face >> italic >> underline >> weight >> colour >> antialiasing >> rotate >> x
            >> y;
        m_text = text;
        m_faceName = face;
        m_italic = italic;
        m_underline = underline;
        m_weight = weight;
        m_textColor = m_displayColor = colour;
        m_antialiasing = antialiasing;
        m_rotate = rotate;
        m_rotateCenter = {x, y};
    } catch (const CHResultExcept&) {
        return E_FAIL;
    }
    return 1;
}

int CHeadlineTextObject::SaveM7Plug(CJOutStream* pStream)
{
    try {
        CJOutStreamWrapper out(pStream);
        // Flags go out as single bytes and the centre offsets as 16-bit values, so an offset has
        // to lie between -32768 and 32767 to survive a round trip.
        out << m_text << m_faceName << static_cast<BYTE>(m_italic) << static_cast<BYTE>(m_underline)
            << m_weight << static_cast<DWORD>(m_textColor) << static_cast<BYTE>(m_antialiasing)
            << m_rotate << static_cast<short>(m_rotateCenter.x)
            << static_cast<short>(m_rotateCenter.y);
    } catch (const CHResultExcept&) {
        return E_FAIL;
    }
    return 1;
}

HRESULT CHeadlineTextObject::get_Rotate(double* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = m_rotate;
    return S_OK;
}

HRESULT CHeadlineTextObject::put_Rotate(double value)
{
    ChangeProperty([&] {
        m_rotate = value;
        // The surface is sized to the turned bounds, so a new angle makes it unusable. The
        // recorded outline is unturned and stays valid; only its transformed copy is redone.
        DestroyObjectSurface();
        TransformPoints();
    });
    return S_OK;
}

HRESULT CHeadlineTextObject::get_Text(BSTR* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = CString(m_text.c_str()).AllocSysString();
    return S_OK;
}

HRESULT CHeadlineTextObject::put_Text(BSTR value)
{
    ChangeProperty([&] {
        m_text.SetBSTR(value);
        DestroyObjectSurface();
        InvalidateObjectSurface(15);
        // New text changes the outline and its extents, on which the scale depends, so recording
        // starts over.
        NewOutline();
    });
    return S_OK;
}

HRESULT CHeadlineTextObject::get_Bold(SHORT* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = m_weight >= 700 ? 1 : 0;
    return S_OK;
}

HRESULT CHeadlineTextObject::put_Bold(SHORT value)
{
    ChangeProperty([&] {
        // Replaces any finer weight: setting bold on a text of weight 900 brings it to 700, and
        // clearing it gives 400.
        m_weight = value ? 700 : 400;
        DestroyObjectSurface();
        NewOutline();
    });
    return S_OK;
}

HRESULT CHeadlineTextObject::get_Italic(SHORT* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = static_cast<SHORT>(m_italic);
    return S_OK;
}

HRESULT CHeadlineTextObject::put_Italic(SHORT value)
{
    ChangeProperty([&] {
        m_italic = value;
        DestroyObjectSurface();
        NewOutline();
    });
    return S_OK;
}

HRESULT CHeadlineTextObject::get_Underline(SHORT* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = static_cast<SHORT>(m_underline);
    return S_OK;
}

HRESULT CHeadlineTextObject::put_Underline(SHORT value)
{
    ChangeProperty([&] {
        m_underline = value;
        DestroyObjectSurface();
        NewOutline();
    });
    return S_OK;
}

HRESULT CHeadlineTextObject::get_Font(BSTR* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = CString(m_faceName.c_str()).AllocSysString();
    return S_OK;
}

HRESULT CHeadlineTextObject::put_Font(BSTR value)
{
    ChangeProperty([&] {
        m_faceName.SetBSTR(value);
        DestroyObjectSurface();
        NewOutline();
    });
    return S_OK;
}

HRESULT CHeadlineTextObject::get_TextColor(ULONG* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = m_displayColor;
    return S_OK;
}

HRESULT CHeadlineTextObject::put_TextColor(ULONG value)
{
    ChangeProperty([&] {
        // The outline does not depend on the colour, so only the surface has to be redrawn. The
        // value is shown unmapped until the next PrepareForScreen.
        m_textColor = m_displayColor = value;
        DestroyObjectSurface();
    });
    return S_OK;
}

HRESULT CHeadlineTextObject::get_Weight(LONG* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = m_weight;
    return S_OK;
}

HRESULT CHeadlineTextObject::put_Weight(LONG value)
{
    ChangeProperty([&] {
        const auto weight = static_cast<SHORT>(value & 0xFFFF);
        // The low 16 bits are taken as a signed number and held to 100 through 900: 1000 becomes
        // 900 and 50 becomes 100.
        m_weight = static_cast<WORD>(std::clamp<SHORT>(weight, 100, 900));
        DestroyObjectSurface();
    });
    return S_OK;
}

HRESULT CHeadlineTextObject::get_RotateCenterX(LONG* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = m_rotateCenter.x;
    return S_OK;
}

HRESULT CHeadlineTextObject::put_RotateCenterX(LONG value)
{
    ChangeProperty([&] {
        // An offset from the middle of the rectangle, not a page coordinate; 0 turns the text
        // about its own centre line.
        m_rotateCenter.x = value;
        DestroyObjectSurface();
        NewOutline();
    });
    return S_OK;
}

HRESULT CHeadlineTextObject::get_RotateCenterY(LONG* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = m_rotateCenter.y;
    return S_OK;
}

HRESULT CHeadlineTextObject::put_RotateCenterY(LONG value)
{
    ChangeProperty([&] {
        m_rotateCenter.y = value;
        DestroyObjectSurface();
        NewOutline();
    });
    return S_OK;
}

HRESULT CHeadlineTextObject::get_Antialiasing(SHORT* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = static_cast<SHORT>(m_antialiasing);
    return S_OK;
}

HRESULT CHeadlineTextObject::put_Antialiasing(SHORT value)
{
    ChangeProperty([&] {
        // Decides only how DrawPlug paints; the recorded outline serves both ways and is kept.
        m_antialiasing = value;
        DestroyObjectSurface();
    });
    return S_OK;
}
