#pragma once

#include <afxwin.h>
#include <facets_export.h>
#include <gdiplus.h>

/// Text forms of sizes, rectangles and colours as the button description files write them, and
/// the file-name pieces the templates use.
class FACETS_EXPORT CHelpers
{
public:
    virtual ~CHelpers();

    static CString SizeToString(Gdiplus::Size size);
    static CString RectToString(CRect rect);
    /// "w,h"; false, with size unchanged, without a comma.
    static bool StringToSize(CString text, Gdiplus::Size& size);
    /// "l,t,r,b"; false, with rect unchanged, unless the text holds three commas.
    static bool StringToRect(CString text, CRect& rect);
    /// "#aarrggbb" in lower case.
    static CString ColorToString(Gdiplus::Color color);
    /// Exactly nine characters, the first ignored, then AARRGGBB; false otherwise.
    static bool StringToColor(CString text, Gdiplus::Color& color);
    /// The first two characters as a hexadecimal byte.
    static int StringByteToInt(CString text);
    /// The folder with its final separator, written with "/"; empty without a separator.
    /// Either separator is accepted, since templates made on Windows use backslashes.
    static CString ExtractFilePath(CString path);
    static CString ExtractFileName(CString path);
    /// The file name without its extension.
    static CString ExtractRealFileName(CString path);
    /// The text after the last dot, or the whole text without one.
    static CString ExtractFileExt(CString path);
};
