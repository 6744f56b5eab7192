#pragma once

#include <Px8ImpExp/StringEx.h>

#include <px8impexp_export.h>
#include <windows.h>

/// Owns one GDI font handle, or none; the handle dies with the object.
class PX8IMPEXP_EXPORT EFont
{
public:
    EFont() = default;
    EFont(const EFont&) = delete;
    EFont& operator=(const EFont&) = delete;
    virtual ~EFont();

    /// Replaces the handle; the byte-sized parameters take the low byte of each value.
    virtual BOOL Create(int height, int width, int escapement, int orientation, int weight,
                        DWORD italic, DWORD underline, DWORD strikeOut, DWORD charset,
                        DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                        DWORD pitchAndFamily, const char* pszFace);

    // Each query reads the font's LOGFONT from GDI; zeros without a handle.
    LOGFONTA GetLogFont() const;
    LONG GetHeight() const { return GetLogFont().lfHeight; }
    LONG GetWeight() const { return GetLogFont().lfWeight; }
    BOOL IsItalic() const { return GetLogFont().lfItalic; }
    BOOL IsUnderline() const { return GetLogFont().lfUnderline; }
    BYTE GetCharset() const { return GetLogFont().lfCharSet; }
    BYTE GetPitchAndFamily() const { return GetLogFont().lfPitchAndFamily; }
    CStringEx GetFaceName() const;

    HFONT GetHandle() const { return m_hFont; }
    operator HFONT() const { return m_hFont; }

private:
    HFONT m_hFont = nullptr;
};
