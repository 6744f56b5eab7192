/*
 * Converts sizes, rectangles and colours to text and back, and cuts paths into folder, name and
 * extension. The functions keep no state, and the parsers write their output argument just before
 * returning true, so a rejected text leaves the caller's value as it was.
 */
#include "Helpers.h"

#include <algorithm>
#include <cstdlib>

namespace {

// ReverseFind gives -1 for a separator that is absent, so the larger result is the last separator
// of either kind, or -1 when there is none.
int LastSeparator(const CString& path)
{
    return std::max(path.ReverseFind('\\'), path.ReverseFind('/'));
}

} // namespace

CHelpers::~CHelpers() = default;

CString CHelpers::SizeToString(Gdiplus::Size size)
{
    CString text;
    text.Format("%d,%d", size.Width, size.Height);
    return text;
}

CString CHelpers::RectToString(CRect rect)
{
    CString text;
    text.Format("%d,%d,%d,%d", rect.left, rect.top, rect.right, rect.bottom);
    return text;
}

bool CHelpers::StringToSize(CString text, Gdiplus::Size& size)
{
    const int comma = text.Find(',');
    if (comma < 0)
        return false;
    size.Width = atoi(text.Left(comma));
    size.Height = atoi(text.Mid(comma + 1));
    return true;
}

bool CHelpers::StringToRect(CString text, CRect& rect)
{
    const int first = text.Find(',');
    // Each search starts after the previous comma, and a miss carries -1 forward, so testing the
    // third position is enough.
    const int second = first < 0 ? -1 : text.Find(',', first + 1);
    const int third = second < 0 ? -1 : text.Find(',', second + 1);
    if (third < 0)
        return false;
    rect.left = atoi(text.Left(first));
    rect.top = atoi(text.Mid(first + 1, second - first - 1));
    rect.right = atoi(text.Mid(second + 1, third - second - 1));
    rect.bottom = atoi(text.Mid(third + 1));
    return true;
}

CString CHelpers::ColorToString(Gdiplus::Color color)
{
    CString text;
    text.Format("#%02x%02x%02x%02x", color.GetA(), color.GetR(), color.GetG(), color.GetB());
    return text;
}

bool CHelpers::StringToColor(CString text, Gdiplus::Color& color)
{
    if (text.GetLength() != 9)
        return false;
    // "#ff0080c0" gives alpha 255, red 0, green 128 and blue 192.
    color = Gdiplus::Color(static_cast<BYTE>(StringByteToInt(text.Mid(1, 2))),
                           static_cast<BYTE>(StringByteToInt(text.Mid(3, 2))),
                           static_cast<BYTE>(StringByteToInt(text.Mid(5, 2))),
                           static_cast<BYTE>(StringByteToInt(text.Mid(7, 2))));
    return true;
}

int CHelpers::StringByteToInt(CString text)
{
    text.MakeLower();
    // A missing character counts as 0, so "f" gives 15 * 16 + 0 = 240.
    const auto digit = [&text](int i) {
        const char c = i < text.GetLength() ? text[i] : '0';
        return c >= '0' && c <= '9' ? c - '0' : c - 'a' + 10;
    };
    return digit(0) * 16 + digit(1);
}

CString CHelpers::ExtractFilePath(CString path)
{
    const int cut = LastSeparator(path);
    if (cut < 0)
        return CString();
    CString folder = path.Left(cut + 1);
    folder.Replace('\\', '/');
    return folder;
}

CString CHelpers::ExtractFileName(CString path)
{
    // Without a separator the cut is at -1 + 1 = 0, which keeps the whole path.
    return path.Mid(LastSeparator(path) + 1);
}

CString CHelpers::ExtractRealFileName(CString path)
{
    CString name = ExtractFileName(path);
    const int dot = name.ReverseFind('.');
    return dot < 0 ? name : name.Left(dot);
}

CString CHelpers::ExtractFileExt(CString path)
{
    const int dot = path.ReverseFind('.');
    return dot < 0 ? path : path.Mid(dot + 1);
}
