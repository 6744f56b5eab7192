#include "Controls.h"

#include "../gdi/Gdi.h"

#include <QFont>
#include <QString>

#include <cstring>
#include <mutex>

Q_LOGGING_CATEGORY(lcControls, "nodara.platform.controls")

namespace platform::internal {

void RegisterControlClasses()
{
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterStaticClass();
        RegisterButtonClass();
        RegisterEditClass();
        RegisterListBoxClass();
        RegisterComboBoxClass();
        RegisterScrollBarClass();
    });
}

void NotifyParent(HWND hWnd, int code)
{
    HWND parent = GetParent(hWnd);
    if (!parent)
        return;
    const WPARAM wParam =
        MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(hWnd)), static_cast<WORD>(code));
    SendMessageA(parent, WM_COMMAND, wParam, reinterpret_cast<LPARAM>(hWnd));
}

HBRUSH ControlColor(HWND hWnd, HDC hdc, UINT ctlColorMsg)
{
    HWND parent = GetParent(hWnd);
    HBRUSH brush = nullptr;
    if (parent)
        brush = reinterpret_cast<HBRUSH>(SendMessageA(
            parent, ctlColorMsg, reinterpret_cast<WPARAM>(hdc), reinterpret_cast<LPARAM>(hWnd)));
    if (brush)
        return brush;
    // What DefWindowProc answers: window colours for edits and lists, button face otherwise.
    const bool window = ctlColorMsg == WM_CTLCOLOREDIT || ctlColorMsg == WM_CTLCOLORLISTBOX;
    SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(hdc, GetSysColor(window ? COLOR_WINDOW : COLOR_BTNFACE));
    return GetSysColorBrush(window ? COLOR_WINDOW : COLOR_BTNFACE);
}

int DrawControlText(HDC hdc, const std::string& text, RECT* rc, UINT format, bool enabled)
{
    const int length = static_cast<int>(text.size());
    if (enabled || (format & DT_CALCRECT))
        return DrawTextA(hdc, text.c_str(), length, rc, format);
    const COLORREF old = SetTextColor(hdc, GetSysColor(COLOR_BTNHIGHLIGHT));
    RECT shifted = *rc;
    Offset(&shifted, 1, 1);
    DrawTextA(hdc, text.c_str(), length, &shifted, format);
    SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
    const int height = DrawTextA(hdc, text.c_str(), length, rc, format);
    SetTextColor(hdc, old);
    return height;
}

HFONT FontOrDefault(HFONT hFont)
{
    if (hFont && GetObjectType(hFont) == OBJ_FONT)
        return hFont;
    return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

QFont QFontOf(HFONT hFont)
{
    LOGFONTA lf{};
    if (GetObjectA(FontOrDefault(hFont), sizeof lf, &lf) != sizeof lf)
        return QFont();
    return MakeQFont(lf);
}

LRESULT CopyTextOut(const std::string& text, WPARAM cchMax, LPARAM buffer)
{
    char* out = reinterpret_cast<char*>(buffer);
    if (!out || cchMax == 0)
        return 0;
    size_t n = std::min<size_t>(text.size(), cchMax - 1);
    // Never cut a character in two.
    while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
        --n;
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
    return static_cast<LRESULT>(n);
}

std::string TextFromLParam(LPARAM lParam)
{
    const char* s = reinterpret_cast<const char*>(lParam);
    return s ? std::string(s) : std::string();
}

int Utf16ToByteOffset(const QString& text, int pos16)
{
    pos16 = std::clamp(pos16, 0, static_cast<int>(text.size()));
    return static_cast<int>(QStringView(text).left(pos16).toUtf8().size());
}

int ByteOffsetToUtf16(const QString& text, int bytes)
{
    if (bytes <= 0)
        return 0;
    int b = 0;
    for (int i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        int units = 1;
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            units = 2;
        }
        const int len = c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
        if (b + len > bytes)
            return i; // inside this character: its start
        b += len;
        i += units - 1;
        if (b == bytes)
            return i + 1;
    }
    return static_cast<int>(text.size());
}

int Utf8Length(const QString& text)
{
    return static_cast<int>(text.toUtf8().size());
}

bool CompareNoCase(const std::string& a, const std::string& b, bool prefixOnly)
{
    const QString qa = QString::fromUtf8(a);
    const QString qb = QString::fromUtf8(b);
    if (prefixOnly)
        return qa.startsWith(qb, Qt::CaseInsensitive);
    return qa.compare(qb, Qt::CaseInsensitive) == 0;
}

int CompareItemsNoCase(const std::string& a, const std::string& b)
{
    return lstrcmpiA(a.c_str(), b.c_str());
}

namespace {
// The classes exist before any window is made, as the system's do.
[[maybe_unused]] const bool g_registered = (RegisterControlClasses(), true);
} // namespace

} // namespace platform::internal
