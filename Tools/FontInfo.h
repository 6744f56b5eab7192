#pragma once

#include <afxstr.h>
#include <tools_export.h>
#include <windows.h>

#include <memory>

namespace Gdiplus {
class Font;
}

/// A font as the model and the dialogs pass it: face name, size in points and GDI+ style bits
/// (1 bold, 2 italic, 4 underline, 8 strikeout), with a GDI+ font built from them. Its text form
/// is the face, a tab, the size, a tab and the style ("Arial\t10\t1"), as font properties store
/// it. Each description owns a GDI+ font of its own, also after copying.
class TOOLS_EXPORT CFontInfo
{
public:
    /// Empty face, size and style -1, no GDI+ font.
    CFontInfo();
    explicit CFontInfo(CString text);
    CFontInfo(CString face, int size, int style);
    explicit CFontInfo(CFontInfo* other);
    CFontInfo(const CFontInfo& other);
    CFontInfo& operator=(const CFontInfo& other);
    ~CFontInfo();

    /// Parses the text form; the GDI+ font is sized in pixels at 96 dpi. A missing tab leaves
    /// the parts before it empty, so "Arial\t12" is size 0 and style 12. An empty text drops
    /// the GDI+ font, keeps face, size and style and returns false.
    bool SetFontInfo(CString text);
    /// Sizes and styles are stored as given, never range-checked; a face name longer than 49
    /// UTF-16 units is cut to that. A face GDI+ does not know gives its generic sans serif.
    bool SetFontInfo(CString face, int size, int style);
    /// Copies face, size and style; false, with nothing changed, for a null other.
    bool SetFontInfo(CFontInfo* other);
    /// Takes a LOGFONT selected on dc: the point size follows the device's own resolution
    /// (96 dpi when dc reports none), and so does the GDI+ font's pixel size.
    void SetFont(HDC dc, LOGFONTA* logFont);

    /// Owned by this description, null until a font was built; may carry a GDI+ error status
    /// (a size of 0 or less makes no font).
    Gdiplus::Font* GetFont() const;
    /// The size in points.
    int GetFontHeight() const;
    int GetFontStyle() const;
    CString GetFontName() const;
    CString ConvertDataToString() const;
    /// Style bits of a LOGFONT; bold is any weight above normal (400). 0 for null.
    static int GetStyle(LOGFONTA* logFont);
    /// The GDI+ font's LOGFONT with the height in dc's pixels; without a GDI+ font, a
    /// 13-pixel "Verdana".
    LOGFONTA GetLogFont(HDC dc) const;
    /// Same size, style and case-sensitively same face; false for null.
    bool IsEqual(CFontInfo* other) const;

private:
    void SetFaceName(const CString& face);
    /// Drops the GDI+ font; the next GetFont makes one of `emSize` pixels.
    void Rebuild(float emSize);

    // Made when first asked for: a map describes the font of every topic it opens, and most
    // are never drawn before they change again.
    mutable std::unique_ptr<Gdiplus::Font> m_pFont;
    mutable bool m_bFontPending = false;
    float m_emSize = 0;
    WCHAR m_faceName[50] = {};
    int m_size = -1;
    int m_style = -1;
};
