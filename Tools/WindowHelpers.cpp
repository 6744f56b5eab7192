#include "WindowHelpers.h"

#include <afxcmn.h>
#include <shlobj.h>

Gdiplus::Rect GetGdiRect(CRect rect)
{
    return Gdiplus::Rect(rect.left, rect.top, rect.Width(), rect.Height());
}

Gdiplus::Point GetGdiRect(CPoint point)
{
    return Gdiplus::Point(point.x, point.y);
}

int CALLBACK BrowseCallback(HWND dialog, UINT message, LPARAM, LPARAM data)
{
    const char* path = reinterpret_cast<const char*>(data);
    if (message == BFFM_INITIALIZED && path && *path)
        ::SendMessageA(dialog, BFFM_SETSELECTIONA, TRUE, data);
    return 0;
}

int CALLBACK NEnumFontNameProc(LOGFONTA* font, TEXTMETRICA*, int fontType, LPARAM data)
{
    if (fontType != TRUETYPE_FONTTYPE)
        return 1;
    auto* combo = reinterpret_cast<CWnd*>(data);
    if (!combo)
        return 0;
    const LRESULT index =
        combo->SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(font->lfFaceName));
    if (index >= 0)
        combo->SendMessage(CB_SETITEMDATA, index, font->lfCharSet);
    return 1;
}
