/*
 * Draws a still image of a text field with GDI, keeps its settings in two storage formats and
 * gives scripts access to them. Each colour exists twice: the stored one is saved, and the drawn
 * one is what DrawPlug and the colour getters use. Loading sets both alike, then PrepareForScreen
 * maps the drawn ones for the view. Setters make their changes through Change, which brackets them
 * with the base class's notifications. The numeric value is not kept separately; it is parsed from
 * the text or formatted into it.
 */
#include "InputObject.h"

#include <Px8ImpExp/AdvSurface.h>
#include <Px8ImpExp/HResultExcept.h>
#include <Px8ImpExp/JInStreamWrapper.h>
#include <Px8ImpExp/JOutStreamWrapper.h>
#include <Px8ImpExp/Px8View.h>
#include <Px8ImpExp/SurfaceDC.h>
#include <Vault/Storage.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>

namespace {

// Each search resumes behind the inserted text, so a replacement that contains the searched string
// is not replaced again: "." with ".." ends after one pass per original point.
std::string InputReplaceAll(std::string text, const std::string& what, const std::string& with)
{
    // An empty string is found at every position, so without this exit the loop would keep
    // inserting.
    if (what.empty())
        return text;
    for (size_t at = text.find(what); at != std::string::npos;
         at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

// A system bitmap copied unscaled with its top-left corner at (x, y), or its bottom-right
// corner there when bFromFar; answers its size along the bar.
SIZE InputDrawSystemBitmap(HDC hdc, WORD id, int x, int y, bool bFromFar)
{
    // Stays zero if the bitmap cannot be loaded; the caller's track then covers the arrow's place
    // too.
    SIZE size = {0, 0};
    HBITMAP hBitmap = LoadBitmapA(nullptr, MAKEINTRESOURCEA(id));
    if (!hBitmap)
        return size;
    BITMAP info = {};
    GetObjectA(hBitmap, sizeof(info), &info);
    size = {info.bmWidth, info.bmHeight};
    // For a 17 by 17 bitmap and the far corner (200, 100), the copy starts at (183, 83).
    if (bFromFar) {
        x -= size.cx;
        y -= size.cy;
    }
    if (HDC hMemory = CreateCompatibleDC(hdc)) {
        HGDIOBJ hOld = SelectObject(hMemory, hBitmap);
        BitBlt(hdc, x, y, size.cx, size.cy, hMemory, 0, 0, SRCCOPY);
        // The bitmap must leave the memory DC before either is deleted, as GDI does not delete a
        // bitmap that is selected into a DC.
        SelectObject(hMemory, hOld);
        DeleteDC(hMemory);
    }
    DeleteObject(hBitmap);
    return size;
}

} // namespace

// The decimal point starts as "." because LoadM7Plug does not read one and Load replaces it only
// when the storage has an entry.
CInputObject::CInputObject()
    : m_font("Arial")
    , m_decimalPoint(".")
{}

// The qualified call runs the base class's version directly, without virtual dispatch.
void CInputObject::FinalRelease()
{
    CLayoutObject::Destroy();
}

// Reads the number at the start of the text and ignores what follows: " -12,5 kg" with the point
// "," becomes " -12.5 kg" and gives -12.5. Empty or non-numeric text gives 0, so the result alone
// does not tell a failure from a real zero.
double CInputObject::ParseValue(const char* pszText, const char* pszPoint)
{
    const std::string text = InputReplaceAll(pszText ? pszText : "", pszPoint ? pszPoint : "", ".");
    const char* p = text.c_str();
    const char* end = p + text.size();
    while (p < end && (*p == ' ' || (*p >= '\t' && *p <= '\r')))
        ++p;
    // from_chars takes a minus sign only; it never reads hexadecimal or infinities.
    bool bNegative = false;
    // The sign is consumed here so that a plus works as well. A second sign fails the digit test
    // below, so "+-5" gives 0.
    if (p < end && (*p == '+' || *p == '-')) {
        bNegative = *p == '-';
        ++p;
    }
    // Only a decimal number: from_chars would also read "inf" and "nan".
    if (p == end || !((*p >= '0' && *p <= '9') || *p == '.'))
        return 0.0;
    double value = 0.0;
    // A lone "." passes the test above but fails here, as does a number beyond double's range such
    // as 1e999.
    if (std::from_chars(p, end, value, std::chars_format::general).ec != std::errc())
        return 0.0;
    return bNegative ? -value : value;
}

// With decimals on, the count is fixed: 1234.5 with two decimals and "," gives "1234,50". With
// them off, up to 15 significant digits are written and large values take an exponent, so 1e20
// gives "1e+20". The buffer has room for the 309 digits of the largest double, a sign, a point and
// the decimals.
CStringEx CInputObject::FormatValue(double value, bool bDecimals, WORD decimals,
                                    const char* pszPoint)
{
    // Not the C library's printf: its decimal point follows the user's locale.
    std::string text(400 + static_cast<size_t>(decimals), '\0');
    const auto result = bDecimals
                            ? std::to_chars(text.data(), text.data() + text.size(), value,
                                            std::chars_format::fixed, static_cast<int>(decimals))
                            : std::to_chars(text.data(), text.data() + text.size(), value,
                                            std::chars_format::general, 15);
    // to_chars writes no terminator, so the string is cut at the returned end; if the conversion
    // fails, the result is empty.
    text.resize(result.ec == std::errc() ? static_cast<size_t>(result.ptr - text.data()) : 0);
    text = InputReplaceAll(text, ".", pszPoint ? pszPoint : "");
    return CStringEx(text.c_str());
}

// Runs one property change between the base class's start and end calls. The surface is
// invalidated after the new value is in place and before the end call; reasons of 0 skip the
// invalidation, for settings that need no redraw.
template <class F> void CInputObject::Change(int reasons, F change)
{
    StartChangeProperties(nullptr);
    change();
    if (reasons)
        InvalidateObjectSurface(reasons);
    EndChangeProperties(nullptr);
}

// Compares with the drawn colour, which is what scripts read, so writing an equal value causes no
// redraw. A new value goes into both copies and is drawn unmapped until PrepareForScreen runs
// again.
void CInputObject::PutColor(COLORREF& stored, COLORREF& drawn, COLORREF value)
{
    if (value == drawn)
        return;
    Change(12, [&] { stored = drawn = value; });
}

void CInputObject::RenderPlugSurface(CPx8View* pView)
{
    // The base hands its own surface to DrawPlug; the flag tells DrawPlug it may key it.
    m_bRenderingPlug = true;
    CLayoutObject::RenderPlugSurface(pView);
    // Cleared again so that a later direct DrawPlug call does not fill the surface it is given
    // with the key colour.
    m_bRenderingPlug = false;
}

// Draws disabled scroll bars along the right and bottom edges and shrinks the area to what is left
// for text. With 17-pixel bars and both flags set, an area of (0, 0, 200, 100) ends as (0, 0, 183,
// 83).
void CInputObject::DrawInactiveBars(HDC hdc, RECT& area)
{
    const int barWidth = GetSystemMetrics(SM_CXVSCROLL);
    const int barHeight = GetSystemMetrics(SM_CYHSCROLL);
    HBRUSH hTrack = CreateSolidBrush(GetSysColor(COLOR_BTNHIGHLIGHT));
    if (m_flags & kVerticalBar) {
        // With both bars present the column ends above the row, which leaves the corner where they
        // meet undrawn.
        const RECT column = {area.right - barWidth, area.top, area.right,
                             (m_flags & kHorizontalBar) ? area.bottom - barHeight : area.bottom};
        const SIZE up = InputDrawSystemBitmap(hdc, OBM_UPARROWI, column.left, column.top, false);
        const SIZE down =
            InputDrawSystemBitmap(hdc, OBM_DNARROWI, column.right, column.bottom, true);
        const RECT track = {column.left, column.top + up.cy, column.right, column.bottom - down.cy};
        // In a low field the two arrows can use up the whole column, and no track remains to fill.
        if (track.bottom > track.top)
            FillRect(hdc, &track, hTrack);
        // This must precede the horizontal bar, whose row takes its right end from the narrowed
        // area.
        area.right = column.left;
    }
    if (m_flags & kHorizontalBar) {
        const RECT row = {area.left, area.bottom - barHeight, area.right, area.bottom};
        const SIZE left = InputDrawSystemBitmap(hdc, OBM_LFARROWI, row.left, row.top, false);
        const SIZE right = InputDrawSystemBitmap(hdc, OBM_RGARROWI, row.right, row.bottom, true);
        const RECT track = {row.left + left.cx, row.top, row.right - right.cx, row.bottom};
        if (track.right > track.left)
            FillRect(hdc, &track, hTrack);
        area.bottom = row.top;
    }
    DeleteObject(hTrack);
}

// Paints in layers: key colour if needed, box, scroll bars, then text in the remaining area. The
// offset moves the field's rectangle to the target surface's coordinates, and a null offset leaves
// it in place.
void CInputObject::DrawPlug(CAdvSurface* pSurface, const POINT* pOffset, const RECT* pClip,
                            CPx8View* pView, DRAWCONTEXT context)
{
    if (!pSurface)
        return;
    // Filling covers the whole surface, so it is limited to the field's own surface; in a direct
    // call the existing content must show through.
    if (m_bRenderingPlug && IsTransparent()) {
        // The key colour shows the page wherever the field draws nothing.
        pSurface->SetAlphaChannel(nullptr);
        // These values serve when there is no view to supply its own keys.
        DWORD key = 0xFF00FF;
        DWORD nearKey = 0xFE00FE;
        if (pView)
            pView->GetColorKeys(key, nearKey);
        pSurface->SetColorKey(static_cast<int>(key));
        pSurface->Fill(nullptr, key, nullptr);
    }
    RECT box = GetRect();
    if (pOffset)
        OffsetRect(&box, pOffset->x, pOffset->y);
    CSurfaceDC dc(pSurface, pClip);
    HDC hdc = dc.GetHDC();
    if (!hdc)
        return;
    // Restored at the end, so the selected objects, text colour, alignment and background mode do
    // not leak into later users of the DC.
    const int saved = SaveDC(hdc);

    HPEN hPen = nullptr;
    if (m_drawnFrameColor & kNoFrame) {
        // The null pen leaves the right and bottom edge out: the box grows to make up for it.
        SelectObject(hdc, GetStockObject(NULL_PEN));
        ++box.right;
        ++box.bottom;
    } else {
        // PS_INSIDEFRAME keeps a wide pen within the box, so insetting by the frame width further
        // down clears the line completely.
        hPen = CreatePen(PS_INSIDEFRAME, m_frameWidth, m_drawnFrameColor & 0xFFFFFF);
        SelectObject(hdc, hPen);
    }
    HBRUSH hBrush = nullptr;
    if (IsTransparent()) {
        // The null brush leaves the interior untouched, so the key colour or the page stays
        // visible.
        SelectObject(hdc, GetStockObject(NULL_BRUSH));
        SetBkMode(hdc, TRANSPARENT);
    } else {
        // A solid brush may be dithered on a palette device; asking for the nearest colour first
        // gives an even area.
        hBrush = CreateSolidBrush(GetNearestColor(hdc, m_drawnBkColor & 0xFFFFFF));
        SelectObject(hdc, hBrush);
    }
    Rectangle(hdc, box.left, box.top, box.right, box.bottom);
    // Stock objects replace the field's pen and brush, because GDI objects must not be deleted
    // while selected.
    SelectObject(hdc, GetStockObject(BLACK_PEN));
    SelectObject(hdc, GetStockObject(WHITE_BRUSH));
    if (hPen)
        DeleteObject(hPen);
    if (hBrush)
        DeleteObject(hBrush);

    // The text is inset by the frame width even when no frame is drawn. With width 2, the box (10,
    // 10, 110, 40) leaves (12, 12, 108, 38) when framed and (12, 12, 109, 39) when frameless,
    // since that box grew by one.
    RECT area = box;
    InflateRect(&area, -m_frameWidth, -m_frameWidth);
    DrawInactiveBars(hdc, area);

    // Blended edges over the colour key would show as a fringe of the key's colour.
    const DWORD quality = IsTransparent() && context == DRAW_PLUGSURFACE ? NONANTIALIASED_QUALITY
                                                                         : ANTIALIASED_QUALITY;
    // A negative height asks GDI for the character height without internal leading; a font size of
    // 20 is passed as -20.
    HFONT hFont =
        CreateFontA(-static_cast<int>(m_fontSize), 0, 0, 0, m_weight, m_italic, m_underline, FALSE,
                    DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, quality,
                    DEFAULT_PITCH | FF_DONTCARE, m_font.c_str());
    HGDIOBJ hOldFont = SelectObject(hdc, hFont);
    SetTextAlign(hdc, TA_LEFT | TA_TOP);
    // Set for opaque fields too, so the text is drawn without background boxes behind the
    // characters.
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, m_drawnTextColor & 0xFFFFFF);
    // Without DT_NOPREFIX, DrawText would swallow an ampersand and underline the next character.
    UINT format = DT_NOPREFIX;
    // 0 centres and 2 aligns right; 1 and other values keep DrawText's default of left.
    if (m_textAlign == 0)
        format |= DT_CENTER;
    else if (m_textAlign == 2)
        format |= DT_RIGHT;
    // A horizontal bar implies long lines that scroll sideways, so it turns wrapping off just as
    // the explicit flag does.
    if (!(m_flags & (kNoWordWrap | kHorizontalBar)))
        format |= DT_WORDBREAK;
    DrawTextA(hdc, m_text.c_str(), -1, &area, format);
    SelectObject(hdc, hOldFont);
    DeleteObject(hFont);
    RestoreDC(hdc, saved);
    dc.Release();
}

// Builds the drawn colours from the stored ones each time, so repeated calls do not map an already
// mapped colour. The stored colours stay as they were for saving.
BOOL CInputObject::PrepareForScreen(CPx8View* pView, CAdvSurface* pPrimary)
{
    CLayoutObject::PrepareForScreen(pView, pPrimary);
    const DWORD stored[3] = {m_bkColor, m_frameColor, m_textColor};
    DWORD drawn[3] = {m_bkColor, m_frameColor, m_textColor};
    // Without a view the drawn colours equal the stored ones, as the array was filled with them
    // beforehand.
    if (pView)
        pView->MapColor(drawn, stored, 3, 0);
    m_drawnBkColor = drawn[0];
    m_drawnFrameColor = drawn[1];
    m_drawnTextColor = drawn[2];
    return TRUE;
}

// Writes named entries after the base class has written its own. The names and value types must
// match those in Load. It saves the stored colours, so a view's mapping does not get into the
// storage.
bool CInputObject::Save(CStorage* pStorage, bool bDeep)
{
    if (!CLayoutObject::Save(pStorage, bDeep))
        return false;
    pStorage->Save("BkColor", static_cast<DWORD>(m_bkColor));
    pStorage->Save("FrameColor", static_cast<DWORD>(m_frameColor));
    pStorage->Save("FrameWidth", m_frameWidth);
    pStorage->Save("TextColor", static_cast<DWORD>(m_textColor));
    pStorage->Save("Font", m_font.c_str());
    pStorage->Save("FontSize", m_fontSize);
    pStorage->Save("Weight", m_weight);
    pStorage->Save("Italic", m_italic);
    pStorage->Save("Underline", m_underline);
    pStorage->Save("TextAlign", m_textAlign);
    pStorage->Save("Flags", m_flags);
    pStorage->Save("Decimals", m_decimals);
    // Widened to int here, and Load reads it back through an int for the same reason: the entry's
    // type must agree on both sides.
    pStorage->Save("EnableDecimals", static_cast<int>(m_enableDecimals));
    pStorage->Save("Text", m_text.c_str());
    pStorage->Save("FocusSelect", m_focusSelect);
    pStorage->Save("DecimalPoint", m_decimalPoint.c_str());
    return true;
}

// An entry that is missing leaves its field as it was, so storages without newer entries load with
// the defaults. If the base class fails, none of the fields here are touched.
bool CInputObject::Load(CStorage* pStorage)
{
    if (!CLayoutObject::Load(pStorage))
        return false;
    const auto colour = [pStorage](const char* pszName, COLORREF& field) {
        DWORD value = field;
        if (pStorage->Load(pszName, value))
            field = value;
    };
    const auto text = [pStorage](const char* pszName, CStringEx& field) {
        CString value;
        if (pStorage->Load(pszName, value))
            field = value.GetString();
    };
    colour("BkColor", m_bkColor);
    colour("FrameColor", m_frameColor);
    pStorage->Load("FrameWidth", m_frameWidth);
    colour("TextColor", m_textColor);
    text("Font", m_font);
    pStorage->Load("FontSize", m_fontSize);
    pStorage->Load("Weight", m_weight);
    pStorage->Load("Italic", m_italic);
    pStorage->Load("Underline", m_underline);
    pStorage->Load("TextAlign", m_textAlign);
    pStorage->Load("Flags", m_flags);
    pStorage->Load("Decimals", m_decimals);
    // Preset with the current value and copied back only if the entry was found.
    int enable = m_enableDecimals;
    if (pStorage->Load("EnableDecimals", enable))
        m_enableDecimals = enable;
    text("Text", m_text);
    pStorage->Load("FocusSelect", m_focusSelect);
    text("DecimalPoint", m_decimalPoint);
    // The drawn colours must follow the loaded ones, or the field would show old colours until
    // PrepareForScreen runs.
    m_drawnBkColor = m_bkColor;
    m_drawnFrameColor = m_frameColor;
    m_drawnTextColor = m_textColor;
    return true;
}

// Reads the fields by position, so the order here must match SaveM7Plug. Later versions append
// fields: decimals from 3, text from 4 and focus selection from 5. A version 3 stream therefore
// leaves the current text and focus setting alone. Returns 1 on success, otherwise the code
// carried by the exception.
int CInputObject::LoadM7Plug(CJInStream* pStream, WORD version)
{
    int result = 1;
    try {
        CJInStreamWrapper in(pStream);
        short sides[4] = {};
        in >> sides[0] >> sides[1] >> sides[2] >> sides[3];
        SetRect({sides[0], sides[1], sides[2], sides[3]});
        DWORD bk = 0;
        DWORD frame = 0;
        in >> m_leading >> bk;
        m_bkColor = bk;
        in >> frame;
        m_frameColor = frame;
        // Streams before version 2 hold an extra word here; it must be consumed, or every later
        // field would be read two bytes too early.
        if (version < 2) {
            WORD unused = 0;
            in >> unused;
        }
        DWORD textColor = 0;
        in >> m_frameWidth >> textColor;
        m_textColor = textColor;
        in >> m_font >> m_fontSize >> m_weight >> m_italic >> m_underline >> m_textAlign >> m_flags;
        if (version >= 3) {
            BYTE enable = 0;
            in >> m_decimals >> enable;
            m_enableDecimals = enable;
        }
        if (version >= 4)
            in >> m_text;
        if (version >= 5) {
            BYTE focusSelect = 0;
            in >> focusSelect;
            m_focusSelect = focusSelect;
        }
    } catch (const CHResultExcept& e) {
        // Fields read before the failure keep their new values; nothing is rolled back.
        result = e.m_hr;
    }
    // Outside the try block so that stored and drawn colours agree even after a partial read.
    m_drawnBkColor = m_bkColor;
    m_drawnFrameColor = m_frameColor;
    m_drawnTextColor = m_textColor;
    return result;
}

// Writes the field set that LoadM7Plug reads for version 5 or higher, without the extra word of
// the oldest streams. The decimal point is not part of this format. A failed write returns the
// exception's code and may leave part of the record in the stream.
int CInputObject::SaveM7Plug(CJOutStream* pStream)
{
    try {
        CJOutStreamWrapper out(pStream);
        const RECT& rect = GetRect();
        // The corners take 16 bits each, the width that LoadM7Plug reads back.
        out << static_cast<short>(rect.left) << static_cast<short>(rect.top)
            << static_cast<short>(rect.right) << static_cast<short>(rect.bottom) << m_leading
            << static_cast<DWORD>(m_bkColor) << static_cast<DWORD>(m_frameColor) << m_frameWidth
            << static_cast<DWORD>(m_textColor) << m_font << m_fontSize << m_weight << m_italic
            << m_underline << m_textAlign << m_flags << m_decimals
            << static_cast<BYTE>(m_enableDecimals) << m_text << static_cast<BYTE>(m_focusSelect);
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}

// Returns the colour as mapped for the view, cut to its low 24 bits so that flag bits stay hidden
// from scripts.
HRESULT CInputObject::get_BkColor(LONG* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = static_cast<LONG>(m_drawnBkColor & 0xFFFFFF);
    return S_OK;
}

HRESULT CInputObject::put_BkColor(LONG value)
{
    PutColor(m_bkColor, m_drawnBkColor, static_cast<COLORREF>(value));
    return S_OK;
}

HRESULT CInputObject::get_FrameColor(LONG* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = static_cast<LONG>(m_drawnFrameColor & 0xFFFFFF);
    return S_OK;
}

HRESULT CInputObject::put_FrameColor(LONG value)
{
    PutColor(m_frameColor, m_drawnFrameColor, static_cast<COLORREF>(value));
    return S_OK;
}

HRESULT CInputObject::get_TextColor(LONG* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = static_cast<LONG>(m_drawnTextColor);
    return S_OK;
}

HRESULT CInputObject::put_TextColor(LONG value)
{
    PutColor(m_textColor, m_drawnTextColor, static_cast<COLORREF>(value));
    return S_OK;
}

HRESULT CInputObject::get_FontSize(LONG* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = m_fontSize;
    return S_OK;
}

// The limits turn 0 into 1 and 800 into 500.
HRESULT CInputObject::put_FontSize(LONG value)
{
    if (value != m_fontSize)
        Change(15, [&] { m_fontSize = std::clamp<WORD>(static_cast<WORD>(value), 1, 500); });
    return S_OK;
}

HRESULT CInputObject::get_TransparencyAllowed(VARIANT_BOOL* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = (m_flags & kTransparencyAllowed) ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

// Allowing transparency does not switch it on. Forbidding it clears both flags, so the field
// cannot stay transparent without permission.
HRESULT CInputObject::put_TransparencyAllowed(VARIANT_BOOL value)
{
    Change(0, [&] {
        if (value)
            m_flags = static_cast<WORD>(m_flags | kTransparencyAllowed);
        else
            m_flags = static_cast<WORD>(m_flags & ~(kTransparencyAllowed | kTransparent));
    });
    return S_OK;
}

// Weights from 700 up count as bold, so a weight of 800 set through PutWeight reads as true here.
HRESULT CInputObject::get_Bold(VARIANT_BOOL* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = m_weight >= 700 ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

// Replaces any finer weight: false gives 400 even where PutWeight had set 300.
HRESULT CInputObject::put_Bold(VARIANT_BOOL value)
{
    Change(15, [&] { m_weight = value ? 700 : 400; });
    return S_OK;
}

HRESULT CInputObject::get_Italic(VARIANT_BOOL* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = m_italic ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

// VARIANT_TRUE is -1 and becomes 255 as a byte, which the font call takes as true; get_Italic
// turns any non-zero byte back into VARIANT_TRUE.
HRESULT CInputObject::put_Italic(VARIANT_BOOL value)
{
    const auto italic = static_cast<BYTE>(value);
    if (italic != m_italic)
        Change(15, [&] { m_italic = italic; });
    return S_OK;
}

HRESULT CInputObject::get_Font(BSTR* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = CString(m_font.c_str()).AllocSysString();
    return S_OK;
}

// Windows treats font names without regard to case, so "ARIAL" over "Arial" counts as no change
// and avoids a redraw.
HRESULT CInputObject::put_Font(BSTR value)
{
    CStringEx font;
    font.SetBSTR(value);
    if (lstrcmpiA(font.c_str(), m_font.c_str()) != 0)
        Change(15, [&] { m_font = font; });
    return S_OK;
}

HRESULT CInputObject::get_FrameWidth(LONG* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = m_frameWidth;
    return S_OK;
}

// The limits turn 0 into 1 and 25 into 10. The comparison uses the value before limiting, so
// writing 25 twice redraws twice.
HRESULT CInputObject::put_FrameWidth(LONG value)
{
    if (value != m_frameWidth)
        Change(15, [&] { m_frameWidth = std::clamp<short>(static_cast<short>(value), 1, 10); });
    return S_OK;
}

HRESULT CInputObject::get_TextAlign(LONG* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = m_textAlign;
    return S_OK;
}

HRESULT CInputObject::put_TextAlign(LONG value)
{
    if (value != m_textAlign)
        Change(15, [&] { m_textAlign = static_cast<WORD>(value); });
    return S_OK;
}

// The string is a fresh allocation that the caller frees.
HRESULT CInputObject::get_Text(BSTR* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = CString(m_text.c_str()).AllocSysString();
    return S_OK;
}

HRESULT CInputObject::put_Text(BSTR value)
{
    CStringEx text;
    text.SetBSTR(value);
    Change(15, [&] { m_text = text; });
    return S_OK;
}

// Text that is not a number yields 0 together with S_OK.
HRESULT CInputObject::get_Value(double* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = ParseValue(m_text.c_str(), m_decimalPoint.c_str());
    return S_OK;
}

// The value passes through its text form and keeps just the digits written: 3.14159 with two
// decimals is stored as "3.14", and get_Value then returns 3.14.
HRESULT CInputObject::put_Value(double value)
{
    const CStringEx text =
        FormatValue(value, m_enableDecimals != 0, m_decimals, m_decimalPoint.c_str());
    Change(15, [&] { m_text = text; });
    return S_OK;
}

HRESULT CInputObject::GetFrameShown(BOOL* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = (m_drawnFrameColor & kNoFrame) ? FALSE : TRUE;
    return S_OK;
}

// The switch is a bit within the frame colour, so hiding and showing again preserves the colour
// itself. Both copies change: the drawn one for the next drawing, the stored one because
// PrepareForScreen rebuilds the drawn one from it.
HRESULT CInputObject::PutFrameShown(BOOL value)
{
    Change(15, [&] {
        if (value) {
            m_frameColor &= ~kNoFrame;
            m_drawnFrameColor &= ~kNoFrame;
        } else {
            m_frameColor |= kNoFrame;
            m_drawnFrameColor |= kNoFrame;
        }
    });
    return S_OK;
}

HRESULT CInputObject::GetWeight(LONG* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = m_weight;
    return S_OK;
}

// Limited to 100 to 900, so 50 becomes 100 and 1000 becomes 900.
HRESULT CInputObject::PutWeight(LONG value)
{
    Change(15, [&] { m_weight = std::clamp<WORD>(static_cast<WORD>(value), 100, 900); });
    return S_OK;
}

HRESULT CInputObject::GetFocusSelect(SHORT* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = static_cast<SHORT>(m_focusSelect);
    return S_OK;
}

// DrawPlug does not use this setting, so the change is announced without invalidating the surface.
HRESULT CInputObject::PutFocusSelect(LONG value)
{
    Change(0, [&] { m_focusSelect = static_cast<short>(value); });
    return S_OK;
}
