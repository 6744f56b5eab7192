#pragma once

// Conversions from the class library's geometry to GDI+'s, and callbacks for the folder
// browser and font-family enumeration.

#include <afxwin.h>
#include <gdiplus.h>
#include <tools_export.h>

TOOLS_EXPORT Gdiplus::Rect GetGdiRect(CRect rect);
TOOLS_EXPORT Gdiplus::Point GetGdiRect(CPoint point);

/// For SHBrowseForFolder: data is the folder (text) to preselect once the browser is up.
TOOLS_EXPORT int CALLBACK BrowseCallback(HWND dialog, UINT message, LPARAM parameter, LPARAM data);

/// For EnumFontFamilies: data is the CComboBox that collects the TrueType faces, each item
/// carrying its character set; a null combo box stops the enumeration.
TOOLS_EXPORT int CALLBACK NEnumFontNameProc(LOGFONTA* font, TEXTMETRICA* metrics, int fontType,
                                            LPARAM data);
