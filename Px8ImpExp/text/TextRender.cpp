/*
 * Draws text character by character, either through a grey-scale glyph mask or with plain GDI.
 * DrawText splits its text into lines for TextOut, which has Prepare make the device context and
 * size the glyph buffer and mask. FetchGlyph then fills the mask and DrawAntialiased puts the
 * colour through it; DrawPlain takes the characters for which that is not possible. Context, mask
 * and colour surface are kept between calls until Release, and m_bMaskHard tells whether the mask
 * still holds usable coverage.
 */
#include "TextRender.h"

#include <Px8ImpExp/AdvSurface.h>
#include <Px8ImpExp/AlphaChannel.h>
#include <Px8ImpExp/DisplayManager.h>
#include <Px8ImpExp/Surface.h>
#include <Px8ImpExp/SurfaceDC.h>
#include <Px8ImpExp/SystemHelpers.h>

#include <algorithm>
#include <cstring>

namespace {

// Splits a number into the 16.16 form GDI takes: 1.0 becomes 65536, so value 1 and fract 0. The
// shift rounds down, so -0.5 becomes value -1 with fract 0x8000, which adds up again.
FIXED TextRenderFixed(double value)
{
    const auto raw = static_cast<LONG>(value * 65536.0);
    FIXED fixed;
    fixed.value = static_cast<short>(raw >> 16);
    fixed.fract = static_cast<WORD>(raw & 0xFFFF);
    return fixed;
}

MAT2 TextRenderIdentity()
{
    return MAT2{TextRenderFixed(1.0), TextRenderFixed(0.0), TextRenderFixed(0.0),
                TextRenderFixed(1.0)};
}

int TextRenderLength(const char* pszText, int length)
{
    if (!pszText)
        return 0;
    return length < 0 ? static_cast<int>(std::strlen(pszText)) : length;
}

} // namespace

CTextRender::CTextRender()
{
    // Integer division: level 1 gives 3 and level 32 gives 125. Entries above 64 stay 0.
    for (int k = 0; k <= 64; ++k)
        m_coverage[k] = static_cast<BYTE>(k * 255 / 65);
}

CTextRender::~CTextRender()
{
    // An exception that left the destructor would end the program.
    try {
        CTextRender::Release();
    } catch (...) {
    }
}

void CTextRender::Release()
{
    m_glyphBuffer.clear();
    m_glyphBuffer.shrink_to_fit();
    if (m_pGlyphMask) {
        m_pGlyphMask->Release();
        m_pGlyphMask = nullptr;
    }
    if (m_pColorSurface) {
        m_pColorSurface->Release();
        m_pColorSurface = nullptr;
    }
    if (m_hdc) {
        // The font has to be out of the context before it is deleted below; GDI objects must not
        // be deleted while selected.
        if (m_hOldFont)
            SelectObject(m_hdc, m_hOldFont);
        m_hOldFont = nullptr;
        DeleteDC(m_hdc);
        m_hdc = nullptr;
    }
    if (m_hFont && m_bOwnFont)
        DeleteObject(m_hFont);
    m_hFont = nullptr;
    m_bOwnFont = FALSE;
}

// Without a context the font is just remembered, and MakeDC selects it later. Passing the same
// handle again does not delete it but does change who owns it. A null font leaves the context with
// the font it had at first.
void CTextRender::SetFont(HFONT hFont, BOOL bOwned)
{
    if (m_hdc && m_hOldFont) {
        SelectObject(m_hdc, m_hOldFont);
        m_hOldFont = nullptr;
    }
    if (m_hFont && m_bOwnFont && m_hFont != hFont)
        DeleteObject(m_hFont);
    m_hFont = hFont;
    m_bOwnFont = bOwned;
    if (m_hdc && m_hFont)
        m_hOldFont = SelectObject(m_hdc, m_hFont);
}

void CTextRender::MakeDC()
{
    if (m_hdc)
        return;
    m_hdc = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    if (!m_hdc)
        return;
    if (m_hFont)
        m_hOldFont = SelectObject(m_hdc, m_hFont);
    SetTextAlign(m_hdc, TA_LEFT);
}

void CTextRender::Prepare(const char* pszText, int length)
{
    MakeDC();
    const int n = TextRenderLength(pszText, length);
    if (!m_hdc || n == 0)
        return;
    const MAT2 identity = TextRenderIdentity();
    DWORD largest = 0;
    UINT boxX = 0;
    UINT boxY = 0;
    // Asks for sizes only, with no buffer. Width and height are maximised separately: glyphs of 10
    // by 4 and 6 by 12 need a mask of 10 by 12.
    for (int i = 0; i < n; ++i) {
        GLYPHMETRICS gm{};
        // The cast keeps characters above 127 from turning into negative codes.
        const DWORD size = GetGlyphOutlineA(m_hdc, static_cast<unsigned char>(pszText[i]),
                                            GGO_GRAY8_BITMAP, &gm, 0, nullptr, &identity);
        // A character without ink (a space) has no bitmap to make room for.
        if (size == GDI_ERROR || size == 0)
            continue;
        largest = std::max(largest, size);
        boxX = std::max(boxX, gm.gmBlackBoxX);
        boxY = std::max(boxY, gm.gmBlackBoxY);
    }
    if (largest > m_glyphBuffer.size())
        m_glyphBuffer.resize(largest);
    if (boxX == 0 || boxY == 0)
        return;
    if (m_pGlyphMask && m_pGlyphMask->GetWidth() >= static_cast<int>(boxX)
        && m_pGlyphMask->GetHeight() >= static_cast<int>(boxY))
        return;
    if (m_pGlyphMask)
        m_pGlyphMask->Release();
    m_pGlyphMask = nullptr;
    // The colour surface is made in the mask's size, so it goes with the old mask and
    // DrawAntialiased makes it again when needed.
    if (m_pColorSurface)
        m_pColorSurface->Release();
    m_pColorSurface = nullptr;
    // Without a display manager the mask stays null, and TextOut falls back to plain GDI.
    if (CDisplayManager* manager = CDisplayManager::GetDisplayManager())
        m_pGlyphMask = manager->CreateAlphaChannel(static_cast<int>(boxX), static_cast<int>(boxY));
    m_bMaskHard = false;
}

// Needs a context, a mask and a buffer sized by Prepare; TextOut calls it only with a mask
// present. FALSE makes TextOut draw the character with DrawPlain.
BOOL CTextRender::FetchGlyph(unsigned char c, GLYPHMETRICS& gm)
{
    const MAT2 identity = TextRenderIdentity();
    std::fill(m_glyphBuffer.begin(), m_glyphBuffer.end(), 0);
    const DWORD size =
        GetGlyphOutlineA(m_hdc, c, GGO_GRAY8_BITMAP, &gm, static_cast<DWORD>(m_glyphBuffer.size()),
                         m_glyphBuffer.data(), &identity);
    if (size == 0 || size == GDI_ERROR || gm.gmBlackBoxX == 0 || gm.gmBlackBoxY == 0
        || static_cast<int>(gm.gmBlackBoxX) > m_pGlyphMask->GetWidth()
        || static_cast<int>(gm.gmBlackBoxY) > m_pGlyphMask->GetHeight())
        return FALSE;
    BYTE* rows = m_pGlyphMask->Lock();
    if (!rows)
        return FALSE;
    // GDI pads glyph rows to four bytes: a glyph 5 wide has rows of 8. The mask has its own pitch,
    // so rows are copied one by one.
    const UINT stride = (gm.gmBlackBoxX + 3) & ~3u;
    for (UINT y = 0; y < gm.gmBlackBoxY; ++y) {
        const BYTE* from = m_glyphBuffer.data() + y * stride;
        BYTE* to = rows + static_cast<size_t>(m_pGlyphMask->GetPitch()) * y;
        for (UINT x = 0; x < gm.gmBlackBoxX; ++x)
            to[x] = m_coverage[from[x]];
    }
    m_pGlyphMask->Unlock();
    m_bMaskHard = false;
    return TRUE;
}

void CTextRender::DrawAntialiased(CAdvSurface* pSurface, const RECT& drawRect, int x, int y,
                                  const GLYPHMETRICS& gm)
{
    // The glyph origin is measured upwards from the baseline while surface rows grow downwards:
    // baseline 100 and origin 12 put the top row at 88.
    const int gx = x + gm.gmptGlyphOrigin.x;
    const int gy = y - gm.gmptGlyphOrigin.y;
    const RECT glyph = {0, 0, static_cast<LONG>(gm.gmBlackBoxX), static_cast<LONG>(gm.gmBlackBoxY)};
    // Without an alpha channel in the target the colour can go straight through the soft mask.
    // Otherwise colour and coverage are first joined on the colour surface, so that Blt has both.
    if (!pSurface->GetAlphaChannel()) {
        pSurface->FillMasked(gx, gy, m_color, m_pGlyphMask, &glyph, &drawRect);
        return;
    }
    if (!m_pColorSurface) {
        if (CDisplayManager* manager = CDisplayManager::GetDisplayManager())
            m_pColorSurface = manager->CreateAdvSurface(m_pGlyphMask->GetWidth(),
                                                        m_pGlyphMask->GetHeight(), true);
        if (!m_pColorSurface)
            return;
    }
    CAlphaChannel* alpha = m_pColorSurface->GetAlphaChannel();
    // The channel is emptied first so that Max leaves this glyph's coverage and nothing of the
    // last one. It has to take the coverage before Threshold overwrites the mask.
    alpha->Fill(nullptr, 0);
    alpha->Max(0, 0, m_pGlyphMask, &glyph, nullptr);
    // Where any coverage is, the colour surface is the plain text colour; its alpha, the soft
    // coverage, does the blending.
    m_pGlyphMask->Threshold(1, 0, 255);
    m_bMaskHard = true;
    m_pColorSurface->GetSurface()->FillMasked(0, 0, m_color, m_pGlyphMask, &glyph, nullptr);
    pSurface->Blt(gx, gy, m_pColorSurface, &glyph, &drawRect);
}

void CTextRender::DrawPlain(CAdvSurface* pSurface, const RECT& drawRect, int x, int y, char c)
{
    {
        // The block ends this context before the alpha channel's own is requested.
        CSurfaceDC dc(pSurface, &drawRect);
        if (!dc.GetHDC())
            return;
        HGDIOBJ old = SelectObject(dc, m_hFont);
        SetBkMode(dc, TRANSPARENT);
        SetTextAlign(dc, TA_BASELINE);
        SetTextColor(dc, m_color);
        TextOutA(dc, x, y, &c, 1);
        SelectObject(dc, old);
    }
    CAlphaChannel* alpha = pSurface->GetAlphaChannel();
    if (!alpha)
        return;
    // The character's pixels become opaque.
    HDC hdc = alpha->GetDC();
    if (!hdc)
        return;
    // The clip limits the alpha pass to the same rectangle as the colour pass, and is removed
    // again before the context goes back.
    IntersectClipRect(hdc, drawRect.left, drawRect.top, drawRect.right, drawRect.bottom);
    HGDIOBJ old = SelectObject(hdc, m_hFont);
    SetBkMode(hdc, TRANSPARENT);
    SetTextAlign(hdc, TA_BASELINE);
    SetTextColor(hdc, RGB(255, 255, 255));
    TextOutA(hdc, x, y, &c, 1);
    SelectObject(hdc, old);
    SelectClipRgn(hdc, nullptr);
    alpha->ReleaseDC(hdc);
    // GDI may batch its calls; the flush completes them before the pixels are read directly.
    GdiFlush();
}

void CTextRender::DrawUnderline(CAdvSurface* pSurface, const RECT& drawRect, int x0, int x1, int y,
                                const OUTLINETEXTMETRICA& otm)
{
    const int thickness = otm.otmsUnderscoreSize;
    // The underscore position is negative below the baseline: with baseline 100, position -2 and
    // thickness 2, the pen runs at 100 + 2 + 1 = 103.
    const int lineY = y - otm.otmsUnderscorePosition + thickness / 2;
    auto draw = [&](HDC hdc, COLORREF color) {
        HPEN pen = CreatePen(PS_SOLID, thickness, color);
        HGDIOBJ old = SelectObject(hdc, pen);
        MoveToEx(hdc, x0, lineY, nullptr);
        LineTo(hdc, x1, lineY);
        SelectObject(hdc, old);
        DeleteObject(pen);
    };
    {
        CSurfaceDC dc(pSurface, &drawRect);
        if (dc.GetHDC())
            draw(dc, m_color);
    }
    // The line is repeated in white in the alpha channel, otherwise the underline would have
    // colour but no opacity.
    if (CAlphaChannel* alpha = pSurface->GetAlphaChannel()) {
        if (HDC hdc = alpha->GetDC()) {
            IntersectClipRect(hdc, drawRect.left, drawRect.top, drawRect.right, drawRect.bottom);
            draw(hdc, RGB(255, 255, 255));
            SelectClipRgn(hdc, nullptr);
            alpha->ReleaseDC(hdc);
            GdiFlush();
        }
    }
}

BOOL CTextRender::TextOut(CAdvSurface* pSurface, int x0, int y, const char* pszText, int length)
{
    if (!pSurface || !pszText)
        return FALSE;
    const int n = TextRenderLength(pszText, length);
    Prepare(pszText, n);
    if (!m_hdc)
        return FALSE;
    RECT drawRect = {0, 0, pSurface->GetWidth(), pSurface->GetHeight()};
    // A clip that misses the surface leaves nothing to draw, which counts as success.
    if (m_clip.right > m_clip.left && m_clip.bottom > m_clip.top
        && !IntersectRect(&drawRect, &drawRect, &m_clip))
        return TRUE;

    OUTLINETEXTMETRICA otm{};
    std::vector<char> otmBuffer;
    // A font without outlines gives 0 here; otm then stays zero and the characters go through
    // plain GDI.
    if (const UINT needed = GetOutlineTextMetricsA(m_hdc, 0, nullptr);
        needed >= sizeof(OUTLINETEXTMETRICA)) {
        otmBuffer.resize(needed);
        auto* p = reinterpret_cast<OUTLINETEXTMETRICA*>(otmBuffer.data());
        if (GetOutlineTextMetricsA(m_hdc, needed, p))
            otm = *p;
    }
    const bool antialiased = otm.otmsUnderscoreSize > 1 && m_pGlyphMask;
    const bool underlined = otm.otmTextMetrics.tmUnderlined != 0;
    // Keeping the mask for a repeated character helps just on targets without an alpha channel;
    // with one, DrawAntialiased hardens the mask.
    const bool reuse = pravex::IsWindows98OrLater();

    int previous = -1;
    GLYPHMETRICS gm{};
    BOOL haveGlyph = FALSE;
    for (int i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(pszText[i]);
        // A character starts where GDI measures the end of the text before it: x0 10 and a prefix
        // 25 wide put it at 35.
        SIZE before{};
        if (i > 0)
            GetTextExtentPoint32A(m_hdc, pszText, i, &before);
        const int x = x0 + before.cx;
        bool drewAntialiased = false;
        if (antialiased && c != ' ') {
            // A hardened mask no longer holds the coverage, so it is fetched again.
            if (!(reuse && c == previous && haveGlyph && !m_bMaskHard))
                haveGlyph = FetchGlyph(c, gm);
            if (haveGlyph) {
                DrawAntialiased(pSurface, drawRect, x, y, gm);
                drewAntialiased = true;
            }
        }
        if (!drewAntialiased) {
            haveGlyph = FALSE;
            DrawPlain(pSurface, drawRect, x, y, static_cast<char>(c));
        }
        // Plain GDI underlines by itself when the font asks for it, so this is for masked glyphs.
        // The extra pixel makes a segment overlap the start of the next.
        if (drewAntialiased && underlined) {
            SIZE through{};
            GetTextExtentPoint32A(m_hdc, pszText, i + 1, &through);
            DrawUnderline(pSurface, drawRect, x, x0 + through.cx + 1, y, otm);
        }
        previous = c;
    }
    return TRUE;
}

BOOL CTextRender::DrawText(CAdvSurface* pSurface, const char* pszText, const RECT& rect, UINT flags)
{
    if (!pSurface || !pszText)
        return FALSE;
    // Sizing for the whole text first lets the lines share one mask instead of replacing it as
    // they go.
    Prepare(pszText, -1);
    if (!m_hdc)
        return FALSE;
    TEXTMETRICA tm{};
    GetTextMetricsA(m_hdc, &tm);
    // A CR at the end counts as one more, empty line. Two lines of height 20 centred in a
    // rectangle 100 high start 30 below its top.
    const int lines =
        1 + static_cast<int>(std::count(pszText, pszText + std::strlen(pszText), '\r'));
    const int block = lines * tm.tmHeight;
    int y = rect.top;
    if (flags & DT_VCENTER)
        y = rect.top + (rect.bottom - rect.top - block) / 2;
    else if (flags & DT_BOTTOM)
        y = rect.bottom - block;
    // TextOut expects the baseline, not the top of the line.
    y += tm.tmAscent;
    const char* p = pszText;
    for (;;) {
        const char* end = std::strchr(p, '\r');
        const int length = end ? static_cast<int>(end - p) : static_cast<int>(std::strlen(p));
        SIZE extent{};
        GetTextExtentPoint32A(m_hdc, p, length, &extent);
        int x = rect.left;
        if (flags & DT_CENTER)
            x = rect.left + (rect.right - rect.left - extent.cx) / 2;
        else if (flags & DT_RIGHT)
            x = rect.right - extent.cx;
        // An empty line draws nothing but still moves y down.
        if (length > 0)
            TextOut(pSurface, x, y, p, length);
        y += tm.tmHeight;
        if (!end)
            break;
        p = end + 1;
        if (*p == '\n')
            ++p;
    }
    return TRUE;
}

BOOL CTextRender::PolyDrawEmulated(HDC hdc, const POINT* pPoints, const BYTE* pTypes, int count)
{
    for (int i = 0; i < count; ++i) {
        switch (pTypes[i]) {
        case PT_MOVETO:
            MoveToEx(hdc, pPoints[i].x, pPoints[i].y, nullptr);
            break;
        case PT_BEZIERTO:
        case PT_BEZIERTO | PT_CLOSEFIGURE:
            // Uses three points at once: the loop's own step adds the third to the two skipped
            // here. If fewer than three remain, as with a Bézier type at index 3 of 5, the replay
            // ends, and the result is still 1.
            if (i + 2 < count) {
                PolyBezierTo(hdc, pPoints + i, 3);
                i += 2;
            } else {
                i = count;
            }
            break;
        case PT_LINETO:
        case PT_LINETO | PT_CLOSEFIGURE:
            LineTo(hdc, pPoints[i].x, pPoints[i].y);
            break;
        default:
            break;
        }
    }
    return 1;
}
