/*
 * Wraps a GDI device context handle in CDC and forwards drawing, mapping and text calls to Win32.
 * Two per-thread maps tie handles to objects: Attach records an object that owns its handle, while
 * FromHandle makes a temporary wrapper that must not delete it. DeleteTempMap discards those
 * wrappers, so a pointer from FromHandle is not to be kept. Output goes to m_hDC and the mapping
 * queries read m_hAttribDC; Attach and FromHandle set both to the same handle. Selecting a pen,
 * brush, font or bitmap, or setting an origin or extent, returns the previous one for the caller
 * to restore.
 */
#include "afxgdi.h"

#include <memory>
#include <unordered_map>

namespace {

// An optimiser may assume that this is never null and drop a direct test. The empty asm claims to
// modify p, which hides where the value came from and keeps the comparison.
bool IsNullDC(const void* p)
{
    asm("" : "+r"(p));
    return p == nullptr;
}

// Permanent entries point at objects owned elsewhere; temporary entries own their wrapper and
// destroy it with the entry.
struct DcMaps
{
    std::unordered_map<HDC, CDC*> m_permanent;
    std::unordered_map<HDC, std::unique_ptr<CDC>> m_temporary;
};

// Per thread, so no lock is needed, but a CDC attached on one thread is not found by FromHandle on
// another.
thread_local DcMaps t_dcMaps;

// Lets the SelectObject overloads accept a null object, which becomes a null handle.
HGDIOBJ HandleOf(const CGdiObject* object)
{
    return object ? object->GetSafeHandle() : nullptr;
}

} // namespace

IMPLEMENT_DYNCREATE(CDC, CObject)

CDC::~CDC()
{
    // Detach runs first and takes the object out of the map, so the handle value cannot lead to a
    // destroyed CDC if GDI hands it out again.
    if (m_hDC)
        ::DeleteDC(Detach());
}

CBrush* PASCAL CDC::GetHalftoneBrush()
{
    // Never freed: splitters draw with it until the program ends.
    static CBrush* brush = [] {
        // 0x5555 and 0xAAAA are 01 and 10 repeated, so alternate rows are shifted by one pixel and
        // form a checkerboard. Rows are WORD aligned, though just 8 of the 16 bits are used; both
        // bytes are equal, so byte order does not matter.
        const WORD pattern[8] = {0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA};
        auto* made = new CBrush;
        if (HBITMAP bitmap = CreateBitmap(8, 8, 1, 1, pattern)) {
            made->Attach(CreatePatternBrush(bitmap));
            // A pattern brush keeps its own copy of the pattern, so the bitmap can go at once. If
            // the bitmap could not be made, the brush object is still returned, without a handle.
            DeleteObject(bitmap);
        }
        return made;
    }();
    return brush;
}

// Looks for an attached object first, so a caller gets the real, possibly derived, CDC back. Only
// an unknown handle leads to a temporary wrapper.
CDC* PASCAL CDC::FromHandle(HDC hDC)
{
    if (!hDC)
        return nullptr;
    DcMaps& maps = t_dcMaps;
    if (auto it = maps.m_permanent.find(hDC); it != maps.m_permanent.end())
        return it->second;
    // operator[] inserts an empty slot for a new handle. Later calls with the same handle find it
    // filled and return the same pointer until DeleteTempMap runs.
    auto& slot = maps.m_temporary[hDC];
    if (!slot) {
        slot = std::make_unique<CDC>();
        // Set directly rather than through Attach, which would enter the wrapper in the permanent
        // map as an owner.
        slot->m_hDC = slot->m_hAttribDC = hDC;
    }
    return slot.get();
}

void PASCAL CDC::DeleteTempMap()
{
    // The map is emptied before any wrapper is destroyed, so the destructors run while t_dcMaps is
    // already in its final state.
    auto temporary = std::move(t_dcMaps.m_temporary);
    t_dcMaps.m_temporary.clear();
    // With a null handle the CDC destructor skips DeleteDC; otherwise it would delete contexts
    // that belong to someone else.
    for (auto& [h, dc] : temporary)
        dc->m_hDC = dc->m_hAttribDC = nullptr; // not ours to delete
}

// May be called through a null pointer, in which case it returns null instead of reading m_hDC.
HDC CDC::GetSafeHdc() const
{
    return IsNullDC(this) ? nullptr : m_hDC;
}

// Takes ownership of hDC: the destructor will delete it unless Detach is called first. A null
// handle, or an object that already has one, is refused and nothing changes.
BOOL CDC::Attach(HDC hDC)
{
    if (!hDC || m_hDC)
        return FALSE;
    m_hDC = m_hAttribDC = hDC;
    t_dcMaps.m_permanent[hDC] = this;
    return TRUE;
}

// Gives the handle up to the caller, who must then delete or release it. Returns null when nothing
// was attached.
HDC CDC::Detach()
{
    HDC h = m_hDC;
    if (h) {
        auto it = t_dcMaps.m_permanent.find(h);
        // The entry may by now belong to another CDC attached to the same handle; that one must
        // stay.
        if (it != t_dcMaps.m_permanent.end() && it->second == this)
            t_dcMaps.m_permanent.erase(it);
    }
    m_hDC = m_hAttribDC = nullptr;
    return h;
}

BOOL CDC::CreateDC(LPCSTR lpszDriverName, LPCSTR lpszDeviceName, LPCSTR lpszOutput,
                   const void* lpInitData)
{
    // A failed creation gives a null handle, which Attach turns into FALSE.
    return Attach(::CreateDCA(lpszDriverName, lpszDeviceName, lpszOutput, lpInitData));
}

BOOL CDC::CreateIC(LPCSTR lpszDriverName, LPCSTR lpszDeviceName, LPCSTR lpszOutput,
                   const void* lpInitData)
{
    return Attach(::CreateICA(lpszDriverName, lpszDeviceName, lpszOutput, lpInitData));
}

BOOL CDC::CreateCompatibleDC(CDC* pDC)
{
    // A null pDC asks GDI for a memory context compatible with the screen.
    return Attach(::CreateCompatibleDC(pDC ? pDC->m_hDC : nullptr));
}

BOOL CDC::DeleteDC()
{
    if (!m_hDC)
        return FALSE;
    // Detaching clears both members, so the destructor will not delete the handle a second time.
    return ::DeleteDC(Detach());
}

CGdiObject* CDC::SelectStockObject(int nIndex)
{
    HGDIOBJ object = ::GetStockObject(nIndex);
    // The return value wraps the object that was selected before, not the stock object.
    return object ? CGdiObject::FromHandle(::SelectObject(m_hDC, object)) : nullptr;
}

// The returned pen is the one just replaced. Select it back before destroying pPen, since GDI
// objects should not be deleted while selected.
CPen* CDC::SelectObject(CPen* pPen)
{
    return CPen::FromHandle(static_cast<HPEN>(::SelectObject(m_hDC, HandleOf(pPen))));
}

CBrush* CDC::SelectObject(CBrush* pBrush)
{
    return CBrush::FromHandle(static_cast<HBRUSH>(::SelectObject(m_hDC, HandleOf(pBrush))));
}

CFont* CDC::SelectObject(CFont* pFont)
{
    return CFont::FromHandle(static_cast<HFONT>(::SelectObject(m_hDC, HandleOf(pFont))));
}

CBitmap* CDC::SelectObject(CBitmap* pBitmap)
{
    return CBitmap::FromHandle(static_cast<HBITMAP>(::SelectObject(m_hDC, HandleOf(pBitmap))));
}

int CDC::SelectObject(CRgn* pRgn)
{
    // For a region, GDI returns a complexity code such as SIMPLEREGION instead of the previous
    // object, so the value is an int and must not be wrapped.
    return static_cast<int>(reinterpret_cast<INT_PTR>(::SelectObject(m_hDC, HandleOf(pRgn))));
}

CGdiObject* CDC::SelectObject(CGdiObject* pObject)
{
    return CGdiObject::FromHandle(::SelectObject(m_hDC, HandleOf(pObject)));
}

HGDIOBJ CDC::SelectObject(HGDIOBJ hObject)
{
    return ::SelectObject(m_hDC, hObject);
}

// Selecting does not map the colours; the palette still has to be realized before drawing with it.
CPalette* CDC::SelectPalette(CPalette* pPalette, BOOL bForceBackground)
{
    return CPalette::FromHandle(::SelectPalette(
        m_hDC, pPalette ? static_cast<HPALETTE>(pPalette->GetSafeHandle()) : nullptr,
        bForceBackground));
}

CPen* CDC::GetCurrentPen() const
{
    // Asks GDI for the current object rather than caching it, so selections made directly on the
    // handle are seen too.
    return CPen::FromHandle(static_cast<HPEN>(::GetCurrentObject(m_hDC, OBJ_PEN)));
}

CBrush* CDC::GetCurrentBrush() const
{
    return CBrush::FromHandle(static_cast<HBRUSH>(::GetCurrentObject(m_hDC, OBJ_BRUSH)));
}

CFont* CDC::GetCurrentFont() const
{
    return CFont::FromHandle(static_cast<HFONT>(::GetCurrentObject(m_hDC, OBJ_FONT)));
}

CBitmap* CDC::GetCurrentBitmap() const
{
    return CBitmap::FromHandle(static_cast<HBITMAP>(::GetCurrentObject(m_hDC, OBJ_BITMAP)));
}

CPalette* CDC::GetCurrentPalette() const
{
    return CPalette::FromHandle(static_cast<HPALETTE>(::GetCurrentObject(m_hDC, OBJ_PAL)));
}

CPoint CDC::GetBrushOrg() const
{
    // Zeroed first, so a failing call gives (0, 0) and not stack contents. The other origin and
    // extent methods do the same.
    POINT p{0, 0};
    ::GetBrushOrgEx(m_hDC, &p);
    return p;
}

CPoint CDC::SetBrushOrg(int x, int y)
{
    POINT p{0, 0};
    ::SetBrushOrgEx(m_hDC, x, y, &p);
    return p;
}

CPoint CDC::GetViewportOrg() const
{
    // Mapping state is read from the attribute context, while the setters below act on m_hDC.
    POINT p{0, 0};
    ::GetViewportOrgEx(m_hAttribDC, &p);
    return p;
}

CPoint CDC::SetViewportOrg(int x, int y)
{
    POINT p{0, 0};
    ::SetViewportOrgEx(m_hDC, x, y, &p);
    return p;
}

// Moves the origin relative to its present place and returns the place it had before. From (10,
// 10), an offset of (5, 0) gives (15, 10) and returns (10, 10).
CPoint CDC::OffsetViewportOrg(int nWidth, int nHeight)
{
    POINT p{0, 0};
    ::OffsetViewportOrgEx(m_hDC, nWidth, nHeight, &p);
    return p;
}

CSize CDC::GetViewportExt() const
{
    SIZE s{0, 0};
    ::GetViewportExtEx(m_hAttribDC, &s);
    return s;
}

CSize CDC::SetViewportExt(int cx, int cy)
{
    SIZE s{0, 0};
    ::SetViewportExtEx(m_hDC, cx, cy, &s);
    return s;
}

// Multiplies the current extent by num/denom per axis and returns the old extent. A width of 100
// with 3 and 2 becomes 150, and 100 is returned.
CSize CDC::ScaleViewportExt(int xNum, int xDenom, int yNum, int yDenom)
{
    SIZE s{0, 0};
    ::ScaleViewportExtEx(m_hDC, xNum, xDenom, yNum, yDenom, &s);
    return s;
}

CPoint CDC::GetWindowOrg() const
{
    POINT p{0, 0};
    ::GetWindowOrgEx(m_hAttribDC, &p);
    return p;
}

CPoint CDC::SetWindowOrg(int x, int y)
{
    POINT p{0, 0};
    ::SetWindowOrgEx(m_hDC, x, y, &p);
    return p;
}

CPoint CDC::OffsetWindowOrg(int nWidth, int nHeight)
{
    POINT p{0, 0};
    ::OffsetWindowOrgEx(m_hDC, nWidth, nHeight, &p);
    return p;
}

CSize CDC::GetWindowExt() const
{
    SIZE s{0, 0};
    ::GetWindowExtEx(m_hAttribDC, &s);
    return s;
}

CSize CDC::SetWindowExt(int cx, int cy)
{
    SIZE s{0, 0};
    ::SetWindowExtEx(m_hDC, cx, cy, &s);
    return s;
}

CSize CDC::ScaleWindowExt(int xNum, int xDenom, int yNum, int yDenom)
{
    SIZE s{0, 0};
    ::ScaleWindowExtEx(m_hDC, xNum, xDenom, yNum, yDenom, &s);
    return s;
}

// Sizes convert as the difference of two points, so origins cancel out.
void CDC::DPtoLP(LPSIZE lpSize) const
{
    if (!lpSize)
        return;
    // With a window origin of (10, 10) and equal scales, (0, 0) maps to (10, 10) and (50, 20) to
    // (60, 30); the difference is again 50 by 20. Signs are kept, so a mode whose y axis points up
    // gives a negative cy.
    POINT p[2] = {{0, 0}, {lpSize->cx, lpSize->cy}};
    ::DPtoLP(m_hAttribDC, p, 2);
    lpSize->cx = p[1].x - p[0].x;
    lpSize->cy = p[1].y - p[0].y;
}

void CDC::LPtoDP(LPSIZE lpSize) const
{
    if (!lpSize)
        return;
    POINT p[2] = {{0, 0}, {lpSize->cx, lpSize->cy}};
    ::LPtoDP(m_hAttribDC, p, 2);
    lpSize->cx = p[1].x - p[0].x;
    lpSize->cy = p[1].y - p[0].y;
}

void CDC::DPtoHIMETRIC(LPSIZE lpSize) const
{
    if (!lpSize)
        return;
    // 2540 HIMETRIC units per inch; the device's pixels per inch come from the DC.
    const int dpiX = m_hAttribDC ? ::GetDeviceCaps(m_hAttribDC, LOGPIXELSX) : 96;
    // Read separately for each axis, because a device may have different resolutions across and
    // down.
    const int dpiY = m_hAttribDC ? ::GetDeviceCaps(m_hAttribDC, LOGPIXELSY) : 96;
    // MulDiv uses a 64-bit product and rounds: at 96 dpi, 96 pixels give 2540 and 97 give 2566. A
    // resolution of 0 falls back to 96, since it would otherwise be the divisor.
    lpSize->cx = ::MulDiv(lpSize->cx, 2540, dpiX ? dpiX : 96);
    lpSize->cy = ::MulDiv(lpSize->cy, 2540, dpiY ? dpiY : 96);
}

// Inverse of DPtoHIMETRIC with the same fallback to 96 dpi. Both round, yet one pixel survives the
// trip at 96 dpi: 1 becomes 26, and 26 * 96 / 2540 rounds to 1.
void CDC::HIMETRICtoDP(LPSIZE lpSize) const
{
    if (!lpSize)
        return;
    const int dpiX = m_hAttribDC ? ::GetDeviceCaps(m_hAttribDC, LOGPIXELSX) : 96;
    const int dpiY = m_hAttribDC ? ::GetDeviceCaps(m_hAttribDC, LOGPIXELSY) : 96;
    lpSize->cx = ::MulDiv(lpSize->cx, dpiX ? dpiX : 96, 2540);
    lpSize->cy = ::MulDiv(lpSize->cy, dpiY ? dpiY : 96, 2540);
}

// Goes through device units, because the resolution is known in pixels and the mapping mode must
// be undone first. Both steps ignore a null lpSize.
void CDC::LPtoHIMETRIC(LPSIZE lpSize) const
{
    LPtoDP(lpSize);
    DPtoHIMETRIC(lpSize);
}

void CDC::HIMETRICtoLP(LPSIZE lpSize) const
{
    // The reverse order of LPtoHIMETRIC: physical size to pixels, then pixels to logical units.
    HIMETRICtoDP(lpSize);
    DPtoLP(lpSize);
}

// A null region removes the clipping. GDI works with a copy, so pRgn may be changed or deleted
// afterwards.
int CDC::SelectClipRgn(CRgn* pRgn)
{
    return ::SelectClipRgn(m_hDC, pRgn ? static_cast<HRGN>(pRgn->GetSafeHandle()) : nullptr);
}

// nMode says how pRgn combines with the present clip region. A null region is meaningful just with
// RGN_COPY, which restores the default clipping.
int CDC::SelectClipRgn(CRgn* pRgn, int nMode)
{
    return ::ExtSelectClipRgn(m_hDC, pRgn ? static_cast<HRGN>(pRgn->GetSafeHandle()) : nullptr,
                              nMode);
}

CPoint CDC::GetCurrentPosition() const
{
    POINT p{0, 0};
    ::GetCurrentPositionEx(m_hAttribDC, &p);
    return p;
}

// Draws nothing; sets where the next line starts and returns the former position.
CPoint CDC::MoveTo(int x, int y)
{
    POINT p{0, 0};
    ::MoveToEx(m_hDC, x, y, &p);
    return p;
}

void CDC::FillRect(LPCRECT lpRect, CBrush* pBrush)
{
    ::FillRect(m_hDC, lpRect, pBrush ? static_cast<HBRUSH>(pBrush->GetSafeHandle()) : nullptr);
}

void CDC::FrameRect(LPCRECT lpRect, CBrush* pBrush)
{
    ::FrameRect(m_hDC, lpRect, pBrush ? static_cast<HBRUSH>(pBrush->GetSafeHandle()) : nullptr);
}

// An opaque text call with no characters fills the rectangle with the background colour, so no
// brush has to be created.
void CDC::FillSolidRect(LPCRECT lpRect, COLORREF clr)
{
    if (!lpRect)
        return;
    // The background colour stays set to clr afterwards, as MFC leaves it.
    ::SetBkColor(m_hDC, clr);
    ::ExtTextOutA(m_hDC, 0, 0, ETO_OPAQUE, lpRect, nullptr, 0, nullptr);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF clr)
{
    // Turns a size into right and bottom edges. A negative cx puts right to the left of x, which
    // Draw3dRect uses.
    const RECT r{x, y, x + cx, y + cy};
    FillSolidRect(&r, clr);
}

void CDC::Draw3dRect(LPCRECT lpRect, COLORREF clrTopLeft, COLORREF clrBottomRight)
{
    if (lpRect)
        Draw3dRect(lpRect->left, lpRect->top, lpRect->right - lpRect->left,
                   lpRect->bottom - lpRect->top, clrTopLeft, clrBottomRight);
}

void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF clrTopLeft, COLORREF clrBottomRight)
{
    // For a 10 by 6 frame at (0, 0) the top edge covers columns 0 to 8 and the left edge rows 0 to
    // 4, leaving the last pixel of both to the other colour.
    FillSolidRect(x, y, cx - 1, 1, clrTopLeft);
    FillSolidRect(x, y, 1, cy - 1, clrTopLeft);
    // Starts at the outer edge with width -1: x = 10 gives the span from 10 back to 9, so column 9
    // is painted. The next call paints row 5 likewise.
    FillSolidRect(x + cx, y, -1, cy, clrBottomRight);
    FillSolidRect(x, y + cy, cx, -1, clrBottomRight);
}

BOOL CDC::DrawState(CPoint pt, CSize size, HICON hIcon, UINT nFlags, HBRUSH hBrush)
{
    // The type bit is added here, so nFlags should carry just the DSS_ state flags.
    return ::DrawStateA(m_hDC, hBrush, nullptr, reinterpret_cast<LPARAM>(hIcon), 0, pt.x, pt.y,
                        size.cx, size.cy, nFlags | DST_ICON);
}

BOOL CDC::DrawState(CPoint pt, CSize size, HBITMAP hBitmap, UINT nFlags, HBRUSH hBrush)
{
    return ::DrawStateA(m_hDC, hBrush, nullptr, reinterpret_cast<LPARAM>(hBitmap), 0, pt.x, pt.y,
                        size.cx, size.cy, nFlags | DST_BITMAP);
}

BOOL CDC::DrawState(CPoint pt, CSize size, LPCSTR lpszText, UINT nFlags, BOOL bPrefixText,
                    int nTextLen, HBRUSH hBrush)
{
    // A text length of 0 makes DrawState treat the string as null-terminated. bPrefixText decides
    // whether an ampersand marks a mnemonic or is drawn literally.
    return ::DrawStateA(m_hDC, hBrush, nullptr, reinterpret_cast<LPARAM>(lpszText),
                        static_cast<WPARAM>(nTextLen), pt.x, pt.y, size.cx, size.cy,
                        nFlags | (bPrefixText ? DST_PREFIXTEXT : DST_TEXT));
}

BOOL CDC::FillRgn(CRgn* pRgn, CBrush* pBrush)
{
    // A null region or brush gives FALSE without calling GDI. The region methods below test their
    // pointers in the same way.
    return pRgn && pBrush && ::FillRgn(m_hDC, *pRgn, *pBrush);
}

BOOL CDC::FrameRgn(CRgn* pRgn, CBrush* pBrush, int nWidth, int nHeight)
{
    return pRgn && pBrush && ::FrameRgn(m_hDC, *pRgn, *pBrush, nWidth, nHeight);
}

BOOL CDC::InvertRgn(CRgn* pRgn)
{
    return pRgn && ::InvertRgn(m_hDC, *pRgn);
}

BOOL CDC::PaintRgn(CRgn* pRgn)
{
    return pRgn && ::PaintRgn(m_hDC, *pRgn);
}

BOOL CDC::BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc,
                 DWORD dwRop)
{
    // The source may be null for raster operations that read no source, such as PATCOPY or
    // BLACKNESS.
    return ::BitBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC ? pSrcDC->m_hDC : nullptr, xSrc, ySrc,
                    dwRop);
}

BOOL CDC::StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc,
                     int nSrcWidth, int nSrcHeight, DWORD dwRop)
{
    return ::StretchBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC ? pSrcDC->m_hDC : nullptr, xSrc, ySrc,
                        nSrcWidth, nSrcHeight, dwRop);
}

BOOL CDC::MaskBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc,
                  CBitmap& maskBitmap, int xMask, int yMask, DWORD dwRop)
{
    // maskBitmap picks an operation per pixel: dwRop packs one for set bits and another for clear
    // bits.
    return ::MaskBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC ? pSrcDC->m_hDC : nullptr, xSrc, ySrc,
                     maskBitmap, xMask, yMask, dwRop);
}

BOOL CDC::AlphaBlend(int xDest, int yDest, int nDestWidth, int nDestHeight, CDC* pSrcDC, int xSrc,
                     int ySrc, int nSrcWidth, int nSrcHeight, BLENDFUNCTION blend)
{
    return ::AlphaBlend(m_hDC, xDest, yDest, nDestWidth, nDestHeight,
                        pSrcDC ? pSrcDC->m_hDC : nullptr, xSrc, ySrc, nSrcWidth, nSrcHeight, blend);
}

BOOL CDC::TransparentBlt(int xDest, int yDest, int nDestWidth, int nDestHeight, CDC* pSrcDC,
                         int xSrc, int ySrc, int nSrcWidth, int nSrcHeight, UINT clrTransparent)
{
    // Source pixels of the colour clrTransparent are left out, so the destination shows through
    // there.
    return ::TransparentBlt(m_hDC, xDest, yDest, nDestWidth, nDestHeight,
                            pSrcDC ? pSrcDC->m_hDC : nullptr, xSrc, ySrc, nSrcWidth, nSrcHeight,
                            clrTransparent);
}

BOOL CDC::TextOut(int x, int y, const CString& str)
{
    return TextOut(x, y, str.GetString(), str.GetLength());
}

BOOL CDC::ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, const CString& str,
                     LPINT lpDxWidths)
{
    return ExtTextOut(x, y, nOptions, lpRect, str.GetString(), static_cast<UINT>(str.GetLength()),
                      lpDxWidths);
}

CSize CDC::TabbedTextOut(int x, int y, LPCSTR lpszString, int nCount, int nTabPositions,
                         LPINT lpnTabStopPositions, int nTabOrigin)
{
    const LONG extent = ::TabbedTextOutA(m_hDC, x, y, lpszString, nCount, nTabPositions,
                                         lpnTabStopPositions, nTabOrigin);
    // The result packs the width in the low word and the height in the high word: 0x00100064 is
    // 100 wide and 16 high.
    return CSize(LOWORD(extent), HIWORD(extent));
}

CSize CDC::TabbedTextOut(int x, int y, const CString& str, int nTabPositions,
                         LPINT lpnTabStopPositions, int nTabOrigin)
{
    return TabbedTextOut(x, y, str.GetString(), str.GetLength(), nTabPositions, lpnTabStopPositions,
                         nTabOrigin);
}

int CDC::DrawText(const CString& str, LPRECT lpRect, UINT nFormat)
{
    return DrawText(str.GetString(), str.GetLength(), lpRect, nFormat);
}

int CDC::DrawTextEx(const CString& str, LPRECT lpRect, UINT nFormat, LPDRAWTEXTPARAMS lpDTParams)
{
    // The text is copied: DT_MODIFYSTRING must not write into the caller's string.
    CString copy = str;
    const int length = copy.GetLength();
    // DrawTextEx is documented to add up to four characters when it modifies a string, hence the
    // spare room.
    LPSTR buffer = copy.GetBuffer(length + 4);
    const int result = DrawTextEx(buffer, length, lpRect, nFormat & ~DT_MODIFYSTRING, lpDTParams);
    // Without a length argument the string is measured again up to its terminator.
    copy.ReleaseBuffer();
    return result;
}

// Measures with the font of the attribute context; GetOutputTextExtent below uses the output
// context. They differ just when the two handles do.
CSize CDC::GetTextExtent(LPCSTR lpszString, int nCount) const
{
    SIZE size{0, 0};
    ::GetTextExtentPoint32A(m_hAttribDC, lpszString, nCount, &size);
    return size;
}

CSize CDC::GetTextExtent(const CString& str) const
{
    return GetTextExtent(str.GetString(), str.GetLength());
}

CSize CDC::GetOutputTextExtent(LPCSTR lpszString, int nCount) const
{
    SIZE size{0, 0};
    ::GetTextExtentPoint32A(m_hDC, lpszString, nCount, &size);
    return size;
}

CSize CDC::GetOutputTextExtent(const CString& str) const
{
    return GetOutputTextExtent(str.GetString(), str.GetLength());
}

CSize CDC::GetTabbedTextExtent(LPCSTR lpszString, int nCount, int nTabPositions,
                               LPINT lpnTabStopPositions) const
{
    const DWORD extent =
        ::GetTabbedTextExtentA(m_hAttribDC, lpszString, nCount, nTabPositions, lpnTabStopPositions);
    return CSize(LOWORD(extent), HIWORD(extent));
}

CSize CDC::GetTabbedTextExtent(const CString& str, int nTabPositions,
                               LPINT lpnTabStopPositions) const
{
    return GetTabbedTextExtent(str.GetString(), str.GetLength(), nTabPositions,
                               lpnTabStopPositions);
}

BOOL CDC::GrayString(CBrush* pBrush, BOOL(CALLBACK* lpfnOutput)(HDC, LPARAM, int), LPARAM lpData,
                     int nCount, int x, int y, int nWidth, int nHeight)
{
    // With a null lpfnOutput, GDI draws through TextOut and takes lpData as a pointer to the
    // string.
    return ::GrayStringA(m_hDC, pBrush ? static_cast<HBRUSH>(pBrush->GetSafeHandle()) : nullptr,
                         lpfnOutput, lpData, nCount, x, y, nWidth, nHeight);
}

int CDC::GetTextFace(CString& rString) const
{
    // A null buffer makes the call return the size needed, including the terminator. On failure
    // rString is left as it was.
    const int length = ::GetTextFaceA(m_hAttribDC, 0, nullptr);
    if (length <= 0)
        return 0;
    const int result = ::GetTextFaceA(m_hAttribDC, length, rString.GetBuffer(length));
    rString.ReleaseBuffer();
    return result;
}
