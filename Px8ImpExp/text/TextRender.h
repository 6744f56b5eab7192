#pragma once

#include <px8impexp_export.h>
#include <windows.h>

#include <vector>

class CAdvSurface;
class CAlphaChannel;

/// Draws text onto presentation surfaces with grey-scale antialiasing: each character's
/// 65-level coverage bitmap becomes an alpha mask the text colour is blended through. Small
/// fonts, whose underline is one pixel thick, and characters without a bitmap take plain GDI.
class PX8IMPEXP_EXPORT CTextRender
{
public:
    CTextRender();
    CTextRender(const CTextRender&) = delete;
    CTextRender& operator=(const CTextRender&) = delete;
    virtual ~CTextRender();

    /// Frees the buffers, the glyph mask and the colour surface, and the device context.
    virtual void Release();
    /// One line with its baseline at y; length -1 takes the whole C string.
    virtual BOOL TextOut(CAdvSurface* pSurface, int x, int y, const char* pszText, int length);
    /// Lines end at CR (an LF after it is skipped); DT_CENTER, DT_RIGHT, DT_VCENTER and
    /// DT_BOTTOM place them, other flags are ignored.
    virtual BOOL DrawText(CAdvSurface* pSurface, const char* pszText, const RECT& rect, UINT flags);
    /// bOwned: the renderer deletes the font when it takes another or goes.
    virtual void SetFont(HFONT hFont, BOOL bOwned);
    /// Sizes the glyph buffer and mask for the text's largest character; they only grow.
    virtual void Prepare(const char* pszText, int length);

    COLORREF m_color = 0;
    /// Empty for none; in the target surface's coordinates.
    RECT m_clip = {0, 0, 0, 0};

    /// The alpha value of a coverage level 0..64: full coverage gives 251, not 255.
    BYTE Coverage(int level) const { return m_coverage[level & 0xFF]; }
    CAlphaChannel* GetGlyphMask() const { return m_pGlyphMask; }
    /// The renderer's "DISPLAY" context, made on first need: texts keep their current position
    /// in it while they render.
    HDC GetDC()
    {
        MakeDC();
        return m_hdc;
    }

    /// Replays a path of PolyDraw point types onto hdc for systems without PolyDraw: Bézier
    /// types take three points; a close-figure flag is left to the caller.
    static BOOL PolyDrawEmulated(HDC hdc, const POINT* pPoints, const BYTE* pTypes, int count);

private:
    void MakeDC();
    BOOL FetchGlyph(unsigned char c, GLYPHMETRICS& gm);
    void DrawPlain(CAdvSurface* pSurface, const RECT& drawRect, int x, int y, char c);
    void DrawAntialiased(CAdvSurface* pSurface, const RECT& drawRect, int x, int y,
                         const GLYPHMETRICS& gm);
    void DrawUnderline(CAdvSurface* pSurface, const RECT& drawRect, int x0, int x1, int y,
                       const OUTLINETEXTMETRICA& otm);

    CAlphaChannel* m_pGlyphMask = nullptr;
    CAdvSurface* m_pColorSurface = nullptr;
    std::vector<BYTE> m_glyphBuffer;
    BYTE m_coverage[256] = {};
    HDC m_hdc = nullptr;
    HFONT m_hFont = nullptr;
    BOOL m_bOwnFont = FALSE;
    HGDIOBJ m_hOldFont = nullptr;
    /// The mask holds a hard copy of the last glyph, not its coverage.
    bool m_bMaskHard = false;
};
