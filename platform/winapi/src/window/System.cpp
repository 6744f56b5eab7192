// System metrics, colours, parameters and monitors.
//
// The look is Windows' classic one at 96 dpi, one consistent set: 17-pixel scroll bars,
// 19-pixel captions (18 + the line under them), 4-pixel sizing frames, 3-pixel dialog frames,
// 2-pixel edges, Tahoma 8 (11 pixels) for captions, menus and messages, and the classic
// palette with RGB(212,208,200) button faces.

#include "../gdi/Gdi.h"
#include "WindowState.h"

#include <unistd.h>
#include <winuser_display.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <sys/syscall.h>

#include <array>
#include <cstring>

namespace platform::internal {

namespace {

// Answers questions about the system: metrics, colours, parameters and monitors. Sizes of window
// parts are constants, while screen sizes come from Qt through Primary(), which can create the
// application first. When it finds no screen, as on a thread other than the GUI one, a single 1024
// by 768 screen takes its place. This table, indexed by COLOR_ constant, and the brush cache below
// share their indexes, and SetSysColors changes both together. Monitor handles are positions in
// Qt's screen list plus one.
std::array<COLORREF, 31> g_colors = {
    RGB(212, 208, 200), // COLOR_SCROLLBAR
    RGB(58, 110, 165),  // COLOR_BACKGROUND
    RGB(10, 36, 106),   // COLOR_ACTIVECAPTION
    RGB(128, 128, 128), // COLOR_INACTIVECAPTION
    RGB(212, 208, 200), // COLOR_MENU
    RGB(255, 255, 255), // COLOR_WINDOW
    RGB(0, 0, 0),       // COLOR_WINDOWFRAME
    RGB(0, 0, 0),       // COLOR_MENUTEXT
    RGB(0, 0, 0),       // COLOR_WINDOWTEXT
    RGB(255, 255, 255), // COLOR_CAPTIONTEXT
    RGB(212, 208, 200), // COLOR_ACTIVEBORDER
    RGB(212, 208, 200), // COLOR_INACTIVEBORDER
    RGB(128, 128, 128), // COLOR_APPWORKSPACE
    RGB(10, 36, 106),   // COLOR_HIGHLIGHT
    RGB(255, 255, 255), // COLOR_HIGHLIGHTTEXT
    RGB(212, 208, 200), // COLOR_BTNFACE
    RGB(128, 128, 128), // COLOR_BTNSHADOW
    RGB(128, 128, 128), // COLOR_GRAYTEXT
    RGB(0, 0, 0),       // COLOR_BTNTEXT
    RGB(212, 208, 200), // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255), // COLOR_BTNHIGHLIGHT
    RGB(64, 64, 64),    // COLOR_3DDKSHADOW
    RGB(212, 208, 200), // COLOR_3DLIGHT
    RGB(0, 0, 0),       // COLOR_INFOTEXT
    RGB(255, 255, 225), // COLOR_INFOBK
    RGB(181, 181, 181), // 25, unnamed
    RGB(0, 0, 128),     // COLOR_HOTLIGHT
    RGB(166, 202, 240), // COLOR_GRADIENTACTIVECAPTION
    RGB(192, 192, 192), // COLOR_GRADIENTINACTIVECAPTION
    RGB(10, 36, 106),   // COLOR_MENUHILIGHT
    RGB(212, 208, 200), // COLOR_MENUBAR
};

// Filled on demand by GetSysColorBrush, one brush per colour index. Once made, a brush keeps its
// handle even when its colour changes.
std::array<HBRUSH, 31> g_brushes{};
// Both are set through SystemParametersInfoA and read back through GetSystemMetrics.
int g_doubleClickWidth = 4;
int g_doubleClickHeight = 4;

QScreen* Primary()
{
    // The application is made on the process's main thread only, never by a worker's question.
    if (!QCoreApplication::instance() && static_cast<pid_t>(syscall(SYS_gettid)) == getpid())
        EnsureApplication();
    // Qt's screen objects belong to the GUI thread, so other threads get null and their callers
    // use the fixed size.
    if (!IsGuiThread())
        return nullptr;
    // The cast gives null for an application object without GUI support, which has no screens to
    // ask about.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance())
               ? QGuiApplication::primaryScreen()
               : nullptr;
}

QRect ScreenRect()
{
    QScreen* s = Primary();
    return s ? s->geometry() : QRect(0, 0, 1024, 768);
}

QRect WorkRect()
{
    QScreen* s = Primary();
    return s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
}

// Spans all screens of the virtual desktop, so left and top can be negative when a screen lies
// left of or above the primary one.
QRect VirtualRect()
{
    QScreen* s = Primary();
    return s ? s->virtualGeometry() : QRect(0, 0, 1024, 768);
}

void SystemFont(LOGFONTA* lf, bool bold)
{
    *lf = LOGFONTA{};
    // A negative height asks for character height without internal leading. 8 points at 96 dpi is
    // 8 * 96 / 72 = 10.67, rounded to 11.
    lf->lfHeight = -11;
    lf->lfWeight = bold ? FW_BOLD : FW_NORMAL;
    lf->lfCharSet = DEFAULT_CHARSET;
    lf->lfQuality = DEFAULT_QUALITY;
    lf->lfPitchAndFamily = DEFAULT_PITCH | FF_SWISS;
    std::strcpy(lf->lfFaceName, "Tahoma");
}

QList<QScreen*> Screens()
{
    // Called for its side effect too: it creates the application if needed before the list is
    // read, and returns null on a wrong thread.
    if (!Primary())
        return {};
    return QGuiApplication::screens();
}

// One is added so that the first screen, index 0, does not get a null handle. The handle names a
// position in the current list, not a particular screen.
HMONITOR MonitorOf(int index)
{
    return reinterpret_cast<HMONITOR>(static_cast<uintptr_t>(index + 1));
}

// A null handle becomes -1, which GetMonitorInfoA rejects.
int IndexOf(HMONITOR h)
{
    return static_cast<int>(reinterpret_cast<uintptr_t>(h)) - 1;
}

RECT ToRect(const QRect& r)
{
    // QRect::right() and bottom() are inclusive while RECT edges are exclusive: a screen 1024 wide
    // at 0 has right() 1023 but needs 1024 here.
    return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

// T decides how many bytes are written to the caller's buffer, so callers name it whenever the
// literal's own type would be wrong. A null buffer gives false without setting the last error.
template <class T> bool Put(PVOID pv, T value)
{
    if (!pv)
        return false;
    std::memcpy(pv, &value, sizeof(T));
    return true;
}

} // namespace

} // namespace platform::internal

using namespace platform::internal;

BOOL EnumDisplaySettingsA(LPCSTR lpszDeviceName, DWORD iModeNum, DEVMODEA* lpDevMode)
{
    // There is one device and one mode. Mode 1 and later fail, which ends a caller's loop that
    // counts modes up from 0.
    if (!lpDevMode || (lpszDeviceName && std::strcmp(lpszDeviceName, "DISPLAY1") != 0)
        || (iModeNum != ENUM_CURRENT_SETTINGS && iModeNum != ENUM_REGISTRY_SETTINGS
            && iModeNum != 0))
        return FALSE;
    // Read before the memset, which would wipe the caller's size; a zero is replaced by the full
    // size.
    const WORD size = lpDevMode->dmSize;
    std::memset(lpDevMode, 0, sizeof(DEVMODEA));
    lpDevMode->dmSize = size ? size : static_cast<WORD>(sizeof(DEVMODEA));
    std::strcpy(reinterpret_cast<char*>(lpDevMode->dmDeviceName), "DISPLAY1");
    // This comes before the primaryScreen call because ScreenRect can create the application that
    // call depends on.
    const QRect screen = ScreenRect();
    QScreen* s = QGuiApplication::primaryScreen();
    lpDevMode->dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFREQUENCY;
    lpDevMode->dmBitsPerPel = 32;
    lpDevMode->dmPelsWidth = static_cast<DWORD>(screen.width());
    lpDevMode->dmPelsHeight = static_cast<DWORD>(screen.height());
    const double rate = s ? s->refreshRate() : 0.0;
    // Rounds to the nearest whole rate: 59.94 + 0.5 = 60.44 becomes 60. An unknown rate is also
    // reported as 60.
    lpDevMode->dmDisplayFrequency = rate > 0.0 ? static_cast<DWORD>(rate + 0.5) : 60;
    return TRUE;
}

// An unknown index returns 0, just like the metrics that are really 0, so callers cannot tell them
// apart.
int GetSystemMetrics(int nIndex)
{
    switch (nIndex) {
    case SM_CXSCREEN:
        return ScreenRect().width();
    case SM_CYSCREEN:
        return ScreenRect().height();
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
        return 17;
    case SM_CYCAPTION:
        return 19;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
        return 3;
    case SM_CXFRAME:
    case SM_CYFRAME:
        return 4;
    case SM_CXEDGE:
    case SM_CYEDGE:
        return 2;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
        return 32;
    case SM_CXSMICON:
    case SM_CYSMICON:
        return 16;
    case SM_CYMENU:
        return 19;
    case SM_CXFULLSCREEN:
        return WorkRect().width();
    case SM_CYFULLSCREEN:
        // The caption is taken off the work area: 768 - 19 = 749 for the fallback screen. It must
        // match SM_CYCAPTION.
        return WorkRect().height() - 19;
    case SM_MOUSEPRESENT:
    case SM_MOUSEWHEELPRESENT:
        return 1;
    case SM_CMOUSEBUTTONS:
        return 3;
    case SM_CXMIN:
    case SM_CXMINTRACK:
        return 112;
    case SM_CYMIN:
    case SM_CYMINTRACK:
        return 27;
    case SM_CXSIZE:
    case SM_CYSIZE:
    case SM_CXMENUSIZE:
    case SM_CYMENUSIZE:
        return 18;
    case SM_CXSMSIZE:
        return 12;
    case SM_CYSMSIZE:
    case SM_CYSMCAPTION:
        return 15;
    case SM_CXDOUBLECLK:
        return g_doubleClickWidth;
    case SM_CYDOUBLECLK:
        return g_doubleClickHeight;
    case SM_CXDRAG:
    case SM_CYDRAG:
        return 4;
    case SM_CXICONSPACING:
    case SM_CYICONSPACING:
        return 75;
    case SM_CXMINIMIZED:
    case SM_CXMINSPACING:
        return 160;
    case SM_CYMINIMIZED:
    case SM_CYMINSPACING:
        return 24;
    case SM_CXMAXTRACK:
        return VirtualRect().width() + 12;
    case SM_CYMAXTRACK:
        return VirtualRect().height() + 12;
    case SM_CXMAXIMIZED:
        // A maximized window is larger than the work area by a 4-pixel sizing frame on each side:
        // 1024 + 8 = 1032. The value depends on SM_CXFRAME.
        return WorkRect().width() + 8;
    case SM_CYMAXIMIZED:
        return WorkRect().height() + 8;
    case SM_CXMENUCHECK:
    case SM_CYMENUCHECK:
        return 13;
    case SM_XVIRTUALSCREEN:
        return VirtualRect().left();
    case SM_YVIRTUALSCREEN:
        return VirtualRect().top();
    case SM_CXVIRTUALSCREEN:
        return VirtualRect().width();
    case SM_CYVIRTUALSCREEN:
        return VirtualRect().height();
    case SM_CMONITORS:
        // Never below 1, in step with EnumDisplayMonitors, which reports a fallback monitor when
        // there are no screens.
        return std::max<int>(1, static_cast<int>(Screens().size()));
    case SM_SAMEDISPLAYFORMAT:
        return 1;
    case SM_CXFOCUSBORDER:
    case SM_CYFOCUSBORDER:
        return 1;
    case SM_ARRANGE:
        return 8;
    case SM_NETWORK:
        return 3;
    case SM_DBCSENABLED:
    case SM_DEBUG:
    case SM_SWAPBUTTON:
    case SM_MENUDROPALIGNMENT:
    case SM_SECURE:
    case SM_CLEANBOOT:
    case SM_SHOWSOUNDS:
    case SM_SLOWMACHINE:
    case SM_MIDEASTENABLED:
    case SM_CYKANJIWINDOW:
    case SM_REMOTESESSION:
        return 0;
    }
    return 0;
}

DWORD GetSysColor(int nIndex)
{
    // The 0 for a bad index is also the value of black; GetSysColorBrush returns null there and so
    // can be used to tell the cases apart.
    if (nIndex < 0 || nIndex >= static_cast<int>(g_colors.size()))
        return 0;
    return g_colors[static_cast<size_t>(nIndex)];
}

HBRUSH GetSysColorBrush(int nIndex)
{
    if (nIndex < 0 || nIndex >= static_cast<int>(g_colors.size()))
        return nullptr;
    // A reference into the cache, so the assignment below stores the new brush for later calls.
    // Callers all share the one handle.
    HBRUSH& b = g_brushes[static_cast<size_t>(nIndex)];
    if (!b) {
        b = CreateSolidBrush(g_colors[static_cast<size_t>(nIndex)]);
        if (auto* brush = Handle<Brush>(b))
            brush->m_stock = true; // DeleteObject leaves it alone
    }
    return b;
}

BOOL SetSysColors(int cElements, const INT* lpaElements, const COLORREF* lpaRgbValues)
{
    // A count of zero is valid even with null arrays; it changes no colour but still sends the
    // message.
    if (cElements < 0 || (cElements && (!lpaElements || !lpaRgbValues)))
        return FALSE;
    for (int i = 0; i < cElements; ++i) {
        int index = lpaElements[i];
        // A bad index is skipped and the remaining entries still apply.
        if (index < 0 || index >= static_cast<int>(g_colors.size()))
            continue;
        // The mask keeps the three colour bytes and drops the high byte.
        g_colors[static_cast<size_t>(index)] = lpaRgbValues[i] & 0xFFFFFF;
        // The existing brush is recoloured in place, so handles that programs already hold paint
        // in the new colour. A brush not made yet picks it up from g_colors on first use.
        if (auto* brush = Handle<Brush>(g_brushes[static_cast<size_t>(index)]))
            brush->m_color = lpaRgbValues[i] & 0xFFFFFF;
    }
    // Handles are collected first because a WM_SYSCOLORCHANGE handler may create or destroy
    // windows; IsWindow then skips those that are gone.
    std::vector<HWND> tops;
    for (Wnd* t : TopLevelWnds())
        tops.push_back(t->m_hwnd);
    for (HWND h : tops)
        if (IsWindow(h))
            SendMessageA(h, WM_SYSCOLORCHANGE, 0, 0);
    return TRUE;
}

// The last parameter, the update flags, is ignored. Unknown actions fail with
// ERROR_INVALID_PARAMETER, while most null buffers simply return FALSE.
BOOL SystemParametersInfoA(UINT uiAction, UINT uiParam, PVOID pvParam, UINT)
{
    switch (uiAction) {
    case SPI_GETWORKAREA:
        return Put(pvParam, ToRect(WorkRect()));
    case SPI_GETNONCLIENTMETRICS: {
        auto* p = static_cast<NONCLIENTMETRICSA*>(pvParam);
        const UINT full = sizeof(NONCLIENTMETRICSA);
        const UINT old = full - sizeof(int); // before iPaddedBorderWidth
        // Both structure sizes are accepted, with and without the last int. uiParam may be 0, but
        // otherwise must agree with cbSize.
        if (!p || (p->cbSize != full && p->cbSize != old) || (uiParam && uiParam != p->cbSize)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        const UINT size = p->cbSize;
        NONCLIENTMETRICSA m{};
        m.cbSize = size;
        m.iBorderWidth = 1;
        m.iScrollWidth = 17;
        m.iScrollHeight = 17;
        m.iCaptionWidth = 18;
        m.iCaptionHeight = 18;
        SystemFont(&m.lfCaptionFont, true);
        m.iSmCaptionWidth = 12;
        m.iSmCaptionHeight = 14;
        SystemFont(&m.lfSmCaptionFont, true);
        m.iMenuWidth = 18;
        m.iMenuHeight = 18;
        SystemFont(&m.lfMenuFont, false);
        SystemFont(&m.lfStatusFont, false);
        SystemFont(&m.lfMessageFont, false);
        // The full structure is built locally and only the caller's size is copied, so with the
        // shorter one the last int is left out and nothing is written past its end.
        std::memcpy(p, &m, size);
        return TRUE;
    }
    case SPI_GETICONTITLELOGFONT: {
        if (!pvParam)
            return FALSE;
        LOGFONTA lf;
        SystemFont(&lf, false);
        return Put(pvParam, lf);
    }
    case SPI_GETICONMETRICS: {
        auto* p = static_cast<ICONMETRICSA*>(pvParam);
        if (!p || p->cbSize != sizeof(ICONMETRICSA))
            return FALSE;
        p->iHorzSpacing = 75;
        p->iVertSpacing = 75;
        p->iTitleWrap = TRUE;
        SystemFont(&p->lfFont, false);
        return TRUE;
    }
    case SPI_GETHIGHCONTRAST: {
        auto* p = static_cast<HIGHCONTRASTA*>(pvParam);
        if (!p)
            return FALSE;
        p->dwFlags = 0;
        p->lpszDefaultScheme = nullptr;
        return TRUE;
    }
    case SPI_GETWHEELSCROLLLINES:
    case SPI_GETWHEELSCROLLCHARS:
        return Put<UINT>(pvParam, 3);
    case SPI_GETMOUSEHOVERTIME:
    case SPI_GETMENUSHOWDELAY:
        return Put<UINT>(pvParam, 400);
    case SPI_GETMOUSEHOVERWIDTH:
    case SPI_GETMOUSEHOVERHEIGHT:
        return Put<UINT>(pvParam, 4);
    case SPI_GETKEYBOARDDELAY:
        return Put<int>(pvParam, 1);
    case SPI_GETKEYBOARDSPEED:
        return Put<DWORD>(pvParam, 31);
    case SPI_GETMOUSESPEED:
        return Put<int>(pvParam, 10);
    case SPI_GETBORDER:
    case SPI_GETFOCUSBORDERWIDTH:
    case SPI_GETFOCUSBORDERHEIGHT:
        return Put<UINT>(pvParam, 1);
    case SPI_GETFONTSMOOTHINGTYPE:
        return Put<UINT>(pvParam, 2);
    case SPI_ICONHORIZONTALSPACING:
    case SPI_ICONVERTICALSPACING:
        // A null pvParam succeeds and leaves the spacing as it is; otherwise the fixed 75 is
        // stored.
        return pvParam ? Put<int>(pvParam, 75) : TRUE;
    case SPI_GETSCREENSAVETIMEOUT:
        return Put<int>(pvParam, 0);
    case SPI_GETDEFAULTINPUTLANG:
        return Put<ULONG_PTR>(pvParam, 0x04090409);
    case SPI_GETDRAGFULLWINDOWS:
    case SPI_GETKEYBOARDCUES:
    case SPI_GETGRADIENTCAPTIONS:
    case SPI_GETHOTTRACKING:
    case SPI_GETFONTSMOOTHING:
    case SPI_GETBEEP:
    case SPI_GETICONTITLEWRAP:
    case SPI_GETFASTTASKSWITCH:
    case SPI_GETSHOWIMEUI:
        return Put<BOOL>(pvParam, TRUE);
    case SPI_GETFLATMENU:
    case SPI_GETMENUANIMATION:
    case SPI_GETCOMBOBOXANIMATION:
    case SPI_GETLISTBOXSMOOTHSCROLLING:
    case SPI_GETTOOLTIPANIMATION:
    case SPI_GETTOOLTIPFADE:
    case SPI_GETMENUFADE:
    case SPI_GETSELECTIONFADE:
    case SPI_GETCURSORSHADOW:
    case SPI_GETDROPSHADOW:
    case SPI_GETUIEFFECTS:
    case SPI_GETSCREENREADER:
    case SPI_GETSCREENSAVEACTIVE:
    case SPI_GETSCREENSAVERRUNNING:
    case SPI_GETSHOWSOUNDS:
    case SPI_GETKEYBOARDPREF:
    case SPI_GETACTIVEWINDOWTRACKING:
    case SPI_GETMENUDROPALIGNMENT:
        return Put<BOOL>(pvParam, FALSE);
    case SPI_SETDOUBLECLICKTIME:
        return SetDoubleClickTime(uiParam);
    case SPI_SETDOUBLECLKWIDTH:
        // Takes effect at once for GetSystemMetrics(SM_CXDOUBLECLK). The value is stored without a
        // range check.
        g_doubleClickWidth = static_cast<int>(uiParam);
        return TRUE;
    case SPI_SETDOUBLECLKHEIGHT:
        g_doubleClickHeight = static_cast<int>(uiParam);
        return TRUE;
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}

HMONITOR MonitorFromPoint(POINT pt, DWORD dwFlags)
{
    const auto screens = Screens();
    // If screens overlap, as mirrored ones do, the first in the list wins.
    for (int i = 0; i < screens.size(); ++i)
        if (screens[i]->geometry().contains(pt.x, pt.y))
            return MonitorOf(i);
    if (dwFlags == MONITOR_DEFAULTTONULL)
        return nullptr;
    if (dwFlags == MONITOR_DEFAULTTONEAREST && !screens.isEmpty()) {
        int best = 0;
        long long bestDist = -1;
        for (int i = 0; i < screens.size(); ++i) {
            QRect g = screens[i]->geometry();
            // The distance is zero on an axis where the point lies within the screen's span. For a
            // screen covering x 0 to 1023, a point at x 1100 gives dx 77, and at a matching height
            // d is 77 * 77 = 5929.
            long long dx = pt.x < g.left()    ? g.left() - pt.x
                           : pt.x > g.right() ? pt.x - g.right()
                                              : 0;
            long long dy = pt.y < g.top()      ? g.top() - pt.y
                           : pt.y > g.bottom() ? pt.y - g.bottom()
                                               : 0;
            // Squared distances are enough for comparing and need no root. They are 64-bit because
            // a distance of 100000 already squares to more than 32 bits hold.
            long long d = dx * dx + dy * dy;
            // The -1 start lets the first screen in; after that only a strictly smaller distance
            // wins, so ties stay with the earlier screen.
            if (bestDist < 0 || d < bestDist)
                best = i, bestDist = d;
        }
        return MonitorOf(best);
    }
    // Without screens, or when the primary is not in the list, index 0 is used. GetMonitorInfoA
    // accepts that handle even with an empty list.
    const int primary = screens.indexOf(Primary());
    return MonitorOf(primary < 0 ? 0 : primary);
}

HMONITOR MonitorFromRect(LPCRECT lprc, DWORD dwFlags)
{
    if (!lprc)
        return nullptr;
    // The centre point alone picks the monitor: a rectangle from x 900 to 1300 is looked up at
    // 1100.
    POINT center{(lprc->left + lprc->right) / 2, (lprc->top + lprc->bottom) / 2};
    return MonitorFromPoint(center, dwFlags);
}

HMONITOR MonitorFromWindow(HWND hwnd, DWORD dwFlags)
{
    RECT r;
    // A window without a rectangle falls back to the primary monitor, even when the nearest was
    // asked for.
    if (!GetWindowRect(hwnd, &r))
        return dwFlags == MONITOR_DEFAULTTONULL
                   ? nullptr
                   : MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    return MonitorFromRect(&r, dwFlags);
}

BOOL GetMonitorInfoA(HMONITOR hMonitor, LPMONITORINFO lpmi)
{
    // cbSize tells which of the two structures the caller passed, and the cast to MONITORINFOEXA
    // further down relies on it.
    if (!lpmi || (lpmi->cbSize != sizeof(MONITORINFO) && lpmi->cbSize != sizeof(MONITORINFOEXA)))
        return FALSE;
    const auto screens = Screens();
    const int i = IndexOf(hMonitor);
    QRect geometry, work;
    bool primary;
    // Only handle 1 is valid when there are no screens, matching what MonitorFromPoint and
    // EnumDisplayMonitors hand out then.
    if (screens.isEmpty() && i == 0) {
        geometry = work = QRect(0, 0, 1024, 768);
        primary = true;
    } else if (i >= 0 && i < screens.size()) {
        geometry = screens[i]->geometry();
        work = screens[i]->availableGeometry();
        primary = screens[i] == Primary();
    } else {
        return FALSE;
    }
    lpmi->rcMonitor = ToRect(geometry);
    lpmi->rcWork = ToRect(work);
    lpmi->dwFlags = primary ? MONITORINFOF_PRIMARY : 0;
    if (lpmi->cbSize == sizeof(MONITORINFOEXA))
        std::snprintf(reinterpret_cast<MONITORINFOEXA*>(lpmi)->szDevice, CCHDEVICENAME,
                      "\\\\.\\DISPLAY%d", i + 1);
    return TRUE;
}

BOOL EnumDisplayMonitors(HDC hdc, LPCRECT lprcClip, MONITORENUMPROC lpfnEnum, LPARAM dwData)
{
    if (!lpfnEnum)
        return FALSE;
    const auto screens = Screens();
    // At least one pass runs, so a caller without screens still hears about one 1024 by 768
    // monitor.
    const int count = std::max<int>(1, static_cast<int>(screens.size()));
    for (int i = 0; i < count; ++i) {
        RECT r = screens.isEmpty() ? RECT{0, 0, 1024, 768} : ToRect(screens[i]->geometry());
        if (lprcClip) {
            // The callback gets only the part of the monitor inside the clip: a monitor from 0 to
            // 1024 and a clip from 1000 to 1500 give 1000 to 1024. Monitors with no overlap are
            // skipped without a call.
            RECT c{std::max(r.left, lprcClip->left), std::max(r.top, lprcClip->top),
                   std::min(r.right, lprcClip->right), std::min(r.bottom, lprcClip->bottom)};
            if (c.left >= c.right || c.top >= c.bottom)
                continue;
            r = c;
        }
        // A false answer from the callback stops the enumeration and becomes the result. hdc is
        // handed on unchanged.
        if (!lpfnEnum(MonitorOf(i), hdc, &r, dwData))
            return FALSE;
    }
    return TRUE;
}
