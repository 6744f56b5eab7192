// Input: keys and their states, the routing of mouse and key input to messages, focus,
// activation, capture, cursors, the caret and mouse tracking.

#include "../gdi/Gdi.h"
#include "../internal/RemoteWindows.h"
#include "WindowState.h"

#include <winuser_keyname.h>

#include <QCursor>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>

#ifndef IMAGE_CURSOR
// Both values go to LoadImageA in LoadCursorA and are defined here for headers that lack them.
#define IMAGE_CURSOR 2
#endif
#ifndef LR_SHARED
#define LR_SHARED 0x00008000
#endif

// The resource loader may be built into the layer or not yet.
__attribute__((weak)) HANDLE LoadImageA(HINSTANCE hInst, LPCSTR name, UINT type, int cx, int cy,
                                        UINT fuLoad);

namespace platform::internal {

namespace {

// For Shift, Ctrl and Alt the left and right entries are written, and CombineSides derives the
// down bit of the shared entry from them.
std::array<BYTE, 256> g_keys{}; // 0x80 down, 0x01 toggled
bool g_altAlone = false;        // Alt went down and nothing else was pressed since
// These handles can outlive their windows, so the getters test them with IsWindow.
// ForgetWindowInput clears them.
HWND g_focus = nullptr;
HWND g_active = nullptr;
HWND g_capture = nullptr;
POINT g_cursorPos{0, 0};
// Has a meaning only while g_clipped is true.
RECT g_clip{};
bool g_clipped = false;
HCURSOR g_cursor = nullptr;
// The cursor shows while this count is zero or more, as SetCursor tests it.
int g_cursorCount = 0;
UINT g_doubleClickTime = 500;

// The last button press, against which ConvertInput measures the next one. It is invalid after a
// double click and when its window goes.
struct LastClick
{
    HWND m_hwnd = nullptr;
    int m_button = -1;
    DWORD m_time = 0;
    POINT m_pt{};
    bool m_valid = false;
};
LastClick g_lastClick;

// The one caret of the whole layer; m_hwnd is null when there is none.
struct Caret
{
    HWND m_hwnd = nullptr;
    int m_width = 0;
    int m_height = 0;
    POINT m_pos{};
    // A counter, not a flag: the caret shows at 0. It starts at 1, so a new caret needs one
    // ShowCaret.
    int m_hidden = 1;
    // The phase of the blinking, flipped by BlinkTimer.
    bool m_on = true;
};
Caret g_caret;
// In milliseconds; INFINITE gives a steady caret.
UINT g_blinkTime = 530;

// A row ties a Qt key to a virtual key and a scan code. Several rows share a virtual key and
// searches take the first match, so the order counts: Key_Semicolon stands before Key_Colon, and
// VK_OEM_1 therefore maps back to the semicolon.
struct KeyInfo
{
    int m_qt;
    int m_vk;
    int m_scan;
    bool m_extended;
};

// US layout; letters and digits are handled by range.
const KeyInfo g_keyTable[] = {
    {Qt::Key_Escape, VK_ESCAPE, 0x01, false},
    {Qt::Key_Tab, VK_TAB, 0x0F, false},
    {Qt::Key_Backtab, VK_TAB, 0x0F, false},
    {Qt::Key_Backspace, VK_BACK, 0x0E, false},
    {Qt::Key_Return, VK_RETURN, 0x1C, false},
    {Qt::Key_Enter, VK_RETURN, 0x1C, true},
    {Qt::Key_Insert, VK_INSERT, 0x52, true},
    {Qt::Key_Delete, VK_DELETE, 0x53, true},
    {Qt::Key_Pause, VK_PAUSE, 0x45, false},
    {Qt::Key_Print, VK_SNAPSHOT, 0x37, true},
    {Qt::Key_Clear, VK_CLEAR, 0x4C, false},
    {Qt::Key_Home, VK_HOME, 0x47, true},
    {Qt::Key_End, VK_END, 0x4F, true},
    {Qt::Key_Left, VK_LEFT, 0x4B, true},
    {Qt::Key_Up, VK_UP, 0x48, true},
    {Qt::Key_Right, VK_RIGHT, 0x4D, true},
    {Qt::Key_Down, VK_DOWN, 0x50, true},
    {Qt::Key_PageUp, VK_PRIOR, 0x49, true},
    {Qt::Key_PageDown, VK_NEXT, 0x51, true},
    {Qt::Key_Shift, VK_SHIFT, 0x2A, false},
    {Qt::Key_Control, VK_CONTROL, 0x1D, false},
    {Qt::Key_Alt, VK_MENU, 0x38, false},
    {Qt::Key_AltGr, VK_MENU, 0x38, true},
    {Qt::Key_Meta, VK_LWIN, 0x5B, true},
    {Qt::Key_Super_L, VK_LWIN, 0x5B, true},
    {Qt::Key_Super_R, VK_RWIN, 0x5C, true},
    {Qt::Key_Menu, VK_APPS, 0x5D, true},
    {Qt::Key_CapsLock, VK_CAPITAL, 0x3A, false},
    {Qt::Key_NumLock, VK_NUMLOCK, 0x45, true},
    {Qt::Key_ScrollLock, VK_SCROLL, 0x46, false},
    {Qt::Key_Space, VK_SPACE, 0x39, false},
    {Qt::Key_Semicolon, VK_OEM_1, 0x27, false},
    {Qt::Key_Colon, VK_OEM_1, 0x27, false},
    {Qt::Key_Equal, VK_OEM_PLUS, 0x0D, false},
    {Qt::Key_Plus, VK_OEM_PLUS, 0x0D, false},
    {Qt::Key_Comma, VK_OEM_COMMA, 0x33, false},
    {Qt::Key_Less, VK_OEM_COMMA, 0x33, false},
    {Qt::Key_Minus, VK_OEM_MINUS, 0x0C, false},
    {Qt::Key_Underscore, VK_OEM_MINUS, 0x0C, false},
    {Qt::Key_Period, VK_OEM_PERIOD, 0x34, false},
    {Qt::Key_Greater, VK_OEM_PERIOD, 0x34, false},
    {Qt::Key_Slash, VK_OEM_2, 0x35, false},
    {Qt::Key_Question, VK_OEM_2, 0x35, false},
    {Qt::Key_QuoteLeft, VK_OEM_3, 0x29, false},
    {Qt::Key_AsciiTilde, VK_OEM_3, 0x29, false},
    {Qt::Key_BracketLeft, VK_OEM_4, 0x1A, false},
    {Qt::Key_BraceLeft, VK_OEM_4, 0x1A, false},
    {Qt::Key_Backslash, VK_OEM_5, 0x2B, false},
    {Qt::Key_Bar, VK_OEM_5, 0x2B, false},
    {Qt::Key_BracketRight, VK_OEM_6, 0x1B, false},
    {Qt::Key_BraceRight, VK_OEM_6, 0x1B, false},
    {Qt::Key_Apostrophe, VK_OEM_7, 0x28, false},
    {Qt::Key_QuoteDbl, VK_OEM_7, 0x28, false},
    {Qt::Key_Exclam, '1', 0x02, false},
    {Qt::Key_At, '2', 0x03, false},
    {Qt::Key_NumberSign, '3', 0x04, false},
    {Qt::Key_Dollar, '4', 0x05, false},
    {Qt::Key_Percent, '5', 0x06, false},
    {Qt::Key_AsciiCircum, '6', 0x07, false},
    {Qt::Key_Ampersand, '7', 0x08, false},
    {Qt::Key_Asterisk, '8', 0x09, false},
    {Qt::Key_ParenLeft, '9', 0x0A, false},
    {Qt::Key_ParenRight, '0', 0x0B, false},
};

// Indexed by the digit. The 0 key lies to the right of 9, so index 0 holds 0x0B, the code after
// that of 9.
const char g_digitScan[10] = {0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A};
const char g_letterScan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                               0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                               0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
const char g_numpadScan[10] = {0x52, 0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49};
// F1 to F10 run on from 0x3B; F11 and F12 were placed elsewhere, at 0x57 and 0x58.
const char g_fScan[12] = {0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x40, 0x41, 0x42, 0x43, 0x44, 0x57, 0x58};

struct OemChars
{
    int m_vk;
    char m_plain;
    char m_shifted;
};
// The plain and shifted characters of the sign keys on a US keyboard, read in both directions: by
// TextOfVk and by VkKeyScanA.
const OemChars g_oem[] = {
    {VK_OEM_1, ';', ':'},     {VK_OEM_PLUS, '=', '+'},   {VK_OEM_COMMA, ',', '<'},
    {VK_OEM_MINUS, '-', '_'}, {VK_OEM_PERIOD, '.', '>'}, {VK_OEM_2, '/', '?'},
    {VK_OEM_3, '`', '~'},     {VK_OEM_4, '[', '{'},      {VK_OEM_5, '\\', '|'},
    {VK_OEM_6, ']', '}'},     {VK_OEM_7, '\'', '"'},
};
// Indexed by the digit: Shift+2 is element 2, '@', and Shift+0 is element 0, ')'.
const char g_shiftedDigits[] = ")!@#$%^&*(";

// Tries the ranges first, then the keys with fixed codes, then the table. Gives 0 for a key it
// doesn't know, such as F13 to F24.
int ScanOfVk(int vk, bool* pExtended)
{
    *pExtended = false;
    if (vk >= 'A' && vk <= 'Z')
        return g_letterScan[vk - 'A'];
    if (vk >= '0' && vk <= '9')
        return g_digitScan[vk - '0'];
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9)
        return g_numpadScan[vk - VK_NUMPAD0];
    if (vk >= VK_F1 && vk <= VK_F12)
        return g_fScan[vk - VK_F1];
    switch (vk) {
    case VK_MULTIPLY:
        return 0x37;
    case VK_ADD:
        return 0x4E;
    case VK_SUBTRACT:
        return 0x4A;
    case VK_DECIMAL:
        return 0x53;
    case VK_DIVIDE:
        *pExtended = true;
        // The keypad's slash shares 0x35 with the main one, and only the extended flag tells them
        // apart.
        return 0x35;
    case VK_LSHIFT:
        return 0x2A;
    case VK_RSHIFT:
        return 0x36;
    case VK_LCONTROL:
        return 0x1D;
    case VK_RCONTROL:
        *pExtended = true;
        return 0x1D;
    case VK_LMENU:
        return 0x38;
    case VK_RMENU:
        *pExtended = true;
        return 0x38;
    }
    // The table knows Shift, Ctrl and Alt without a side. Return is never reported as extended
    // here: VkFromQtKey sets the flag itself for the keypad's Enter.
    for (const KeyInfo& k : g_keyTable)
        if (k.m_vk == vk) {
            *pExtended = k.m_extended && vk != VK_RETURN;
            return k.m_scan;
        }
    return 0;
}

HWND RootOf(HWND hwnd)
{
    return hwnd ? GetAncestor(hwnd, GA_ROOT) : nullptr;
}

void SetKeyByte(int vk, bool down)
{
    if (vk <= 0 || vk > 255)
        return;
    // The toggle flips only when the key wasn't down, so auto-repeat leaves it alone. Caps Lock
    // goes 0x00, 0x81 on press, 0x01 on release, then 0x80 and 0x00 for the second stroke.
    if (down && !(g_keys[vk] & 0x80))
        g_keys[vk] ^= 0x01; // every key toggles on its press, as Windows keeps it
    g_keys[vk] = static_cast<BYTE>(down ? (g_keys[vk] | 0x80) : (g_keys[vk] & ~0x80));
}

// The shared entry is down while either side is, so letting go of one Shift with the other still
// held keeps VK_SHIFT down. Its toggle bit isn't touched.
void CombineSides()
{
    auto sides = [](int both, int left, int right) {
        const bool down = (g_keys[left] | g_keys[right]) & 0x80;
        g_keys[both] = static_cast<BYTE>(down ? (g_keys[both] | 0x80) : (g_keys[both] & ~0x80));
    };
    sides(VK_SHIFT, VK_LSHIFT, VK_RSHIFT);
    sides(VK_CONTROL, VK_LCONTROL, VK_RCONTROL);
    sides(VK_MENU, VK_LMENU, VK_RMENU);
}

// Right Shift has no extended flag and is known by its scan code 0x36; for Ctrl and Alt the flag
// marks the right key. Other keys give 0, meaning no side.
int SideOf(int vk, int scan, bool extended)
{
    switch (vk) {
    case VK_SHIFT:
        return scan == 0x36 ? VK_RSHIFT : VK_LSHIFT;
    case VK_CONTROL:
        return extended ? VK_RCONTROL : VK_LCONTROL;
    case VK_MENU:
        return extended ? VK_RMENU : VK_LMENU;
    }
    return 0;
}

// Ties the handles made for the system cursors to Qt shapes. LoadCursorA fills it, SetCursor looks
// a shape up, and DestroyCursor uses it to spot shared cursors.
std::map<HCURSOR, Qt::CursorShape>& StandardCursors()
{
    static std::map<HCURSOR, Qt::CursorShape> map;
    return map;
}

QTimer* BlinkTimer()
{
    // Made on first use, and a QTimer belongs to the thread that makes it, which is why
    // RestartBlink turns away other threads first.
    static QTimer* timer = [] {
        auto* t = new QTimer;
        QObject::connect(t, &QTimer::timeout, t, [] {
            g_caret.m_on = !g_caret.m_on;
            if (Wnd* w = GetWnd(g_caret.m_hwnd))
                RepaintHost(*w);
        });
        return t;
    }();
    return timer;
}

// Called after each change to the caret. It starts the visible phase over, so a caret that moves
// while typing doesn't vanish in mid-blink. Without a caret, with a hidden one or with an INFINITE
// blink time the timer stops, and m_on stays true.
void RestartBlink()
{
    if (!IsGuiThread())
        return;
    g_caret.m_on = true;
    if (g_caret.m_hwnd && g_caret.m_hidden == 0 && g_blinkTime != INFINITE)
        BlinkTimer()->start(static_cast<int>(g_blinkTime));
    else
        BlinkTimer()->stop();
    if (Wnd* w = GetWnd(g_caret.m_hwnd))
        RepaintHost(*w);
}

// The timer is set on the tracked window itself, so a program's own timer with this id on that
// window would clash with it.
constexpr UINT_PTR kHoverTimer = 0xFFF0;

void CALLBACK HoverProc(HWND hwnd, UINT, UINT_PTR id, DWORD)
{
    // A window timer repeats, but a hover is reported once, so the timer ends first. The flag is
    // cleared too, and the window must ask again.
    KillTimer(hwnd, id);
    Wnd* w = GetWnd(hwnd);
    if (!w || !(w->m_trackFlags & TME_HOVER))
        return;
    w->m_trackFlags &= ~TME_HOVER;
    // The position is where the pointer is now, not where it was when the timer started.
    POINT pt = g_cursorPos;
    ScreenToClient(hwnd, &pt);
    PostMessageA(hwnd, WM_MOUSEHOVER, static_cast<WPARAM>(ModifiersToMk()), MAKELPARAM(pt.x, pt.y));
}

void StartHover(Wnd& w)
{
    // HOVER_DEFAULT and 0 both mean 400 ms. ConvertInput calls this on each move over a window
    // that tracks hover, which sets the timer anew, so the hover comes only after the pointer has
    // rested that long.
    UINT time = w.m_hoverTime == HOVER_DEFAULT || !w.m_hoverTime ? 400 : w.m_hoverTime;
    SetTimer(w.m_hwnd, kHoverTimer, time, HoverProc);
}

// Ends leave tracking for all windows but one. With null it ends for all, which ConvertInput uses
// when the pointer is over a frame: the client area has then been left.
void EndTracking(HWND except)
{
    for (const auto& w : AllWnds())
        if ((w->m_trackFlags & TME_LEAVE) && w->m_hwnd != except) {
            w->m_trackFlags = 0;
            KillTimer(w->m_hwnd, kHoverTimer);
            PostMessageA(w->m_hwnd, WM_MOUSELEAVE, 0, 0);
        }
}

} // namespace

HWND FocusWindow()
{
    return g_focus;
}

void SetKeyDown(int vk, bool down)
{
    SetKeyByte(vk, down);
    // Rewrites the shared modifier entries from their sides. A caller must therefore pass
    // VK_LSHIFT or VK_RSHIFT: a bare VK_SHIFT would be undone here.
    CombineSides();
}

bool AltPressedAlone()
{
    // Set and cleared by CommitInput, so it reflects the input taken from the queue so far.
    return g_altAlone;
}

SHORT KeyStateOf(int vk)
{
    if (vk < 0 || vk > 255)
        return 0;
    BYTE b = g_keys[static_cast<size_t>(vk)];
    // The down bit is spread to 0xFF80, which makes the result negative as callers of GetKeyState
    // expect. A key that is down and toggled, 0x81, gives 0xFF81.
    return static_cast<SHORT>(((b & 0x80) ? 0xFF80 : 0) | (b & 0x01));
}

// Reads the key table, for messages that aren't built from an input record, such as the hover
// message.
int ModifiersToMk()
{
    int mk = 0;
    if (g_keys[VK_LBUTTON] & 0x80)
        mk |= MK_LBUTTON;
    if (g_keys[VK_RBUTTON] & 0x80)
        mk |= MK_RBUTTON;
    if (g_keys[VK_MBUTTON] & 0x80)
        mk |= MK_MBUTTON;
    if (g_keys[VK_SHIFT] & 0x80)
        mk |= MK_SHIFT;
    if (g_keys[VK_CONTROL] & 0x80)
        mk |= MK_CONTROL;
    return mk;
}

// Finds the virtual key by range, then by keypad sign, then in the table, and afterwards corrects
// the scan code and extended flag. Returns 0 for an unknown key, with scan code 0.
int VkFromQtKey(int key, int modifiers, int nativeScan, int* pScan, bool* pExtended)
{
    // Qt uses the same key value for a digit in the main row and on the keypad; this modifier
    // separates '5' from VK_NUMPAD5.
    const bool keypad = (modifiers & Qt::KeypadModifier) != 0;
    int vk = 0;
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        vk = 'A' + (key - Qt::Key_A);
    else if (key >= Qt::Key_0 && key <= Qt::Key_9)
        vk = keypad ? VK_NUMPAD0 + (key - Qt::Key_0) : '0' + (key - Qt::Key_0);
    else if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        vk = VK_F1 + (key - Qt::Key_F1);
    else if (keypad && key == Qt::Key_Asterisk)
        vk = VK_MULTIPLY;
    else if (keypad && key == Qt::Key_Plus)
        vk = VK_ADD;
    else if (keypad && key == Qt::Key_Minus)
        vk = VK_SUBTRACT;
    else if (keypad && (key == Qt::Key_Period || key == Qt::Key_Comma))
        vk = VK_DECIMAL;
    else if (keypad && key == Qt::Key_Slash)
        vk = VK_DIVIDE;
    else if (key >= Qt::Key_Agrave && key <= Qt::Key_ydiaeresis)
        vk = VK_OEM_8; // a letter of another layout
    else
        for (const KeyInfo& k : g_keyTable)
            if (k.m_qt == key) {
                vk = k.m_vk;
                // The first row that matches wins.
                break;
            }
    bool extended = false;
    int scan = vk ? ScanOfVk(vk, &extended) : 0;
    // The keypad's Enter is VK_RETURN with scan code 0x1C like the main key, so the flag is all
    // that sets it apart.
    if (key == Qt::Key_Enter)
        extended = true;
    // The arrow block's keys are extended, while the same keys on the keypad with Num Lock off are
    // not.
    if (keypad
        && (vk == VK_HOME || vk == VK_END || vk == VK_LEFT || vk == VK_RIGHT || vk == VK_UP
            || vk == VK_DOWN || vk == VK_PRIOR || vk == VK_NEXT || vk == VK_INSERT
            || vk == VK_DELETE))
        extended = false;
    // X11 key codes are scan codes + 8: they tell left from right modifiers.
    if (vk == VK_SHIFT && nativeScan == 62)
        scan = 0x36;
    // 105 and 108 are the X11 codes of right Ctrl and right Alt. For Shift the sum is direct: 62 -
    // 8 = 54, which is 0x36.
    if ((vk == VK_CONTROL && nativeScan == 105) || (vk == VK_MENU && nativeScan == 108))
        extended = true;
    // The bare scan code 0x36, without the X11 offset, is taken for right Shift as well.
    if (vk == VK_SHIFT && nativeScan == 0x36)
        scan = 0x36;
    *pScan = scan;
    *pExtended = extended;
    return vk;
}

// The way back from VkFromQtKey, with some loss: sides are dropped, and keypad keys give the plain
// digit or sign. A caller that needs the keypad must add that modifier itself.
int QtKeyFromVk(int vk)
{
    if (vk >= 'A' && vk <= 'Z')
        return Qt::Key_A + (vk - 'A');
    if (vk >= '0' && vk <= '9')
        return Qt::Key_0 + (vk - '0');
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9)
        return Qt::Key_0 + (vk - VK_NUMPAD0);
    if (vk >= VK_F1 && vk <= VK_F24)
        return Qt::Key_F1 + (vk - VK_F1);
    switch (vk) {
    case VK_LSHIFT:
    case VK_RSHIFT:
        return Qt::Key_Shift;
    case VK_LCONTROL:
    case VK_RCONTROL:
        return Qt::Key_Control;
    case VK_LMENU:
    case VK_RMENU:
        return Qt::Key_Alt;
    case VK_MULTIPLY:
        return Qt::Key_Asterisk;
    case VK_ADD:
        return Qt::Key_Plus;
    case VK_SUBTRACT:
        return Qt::Key_Minus;
    case VK_DECIMAL:
        return Qt::Key_Period;
    case VK_DIVIDE:
        return Qt::Key_Slash;
    }
    // Where rows share a virtual key, the answers wanted are Tab, Return and Alt, so their rarer
    // twins are passed over.
    for (const KeyInfo& k : g_keyTable)
        if (k.m_vk == vk && k.m_qt != Qt::Key_Backtab && k.m_qt != Qt::Key_Enter
            && k.m_qt != Qt::Key_AltGr)
            return k.m_qt;
    return Qt::Key_unknown;
}

// The text a key types on a US keyboard. Shift comes from the caller, but Ctrl, Alt and Caps Lock
// come from the key table, so the result depends on the current state.
std::string TextOfVk(int vk, bool shift)
{
    const bool ctrl = (g_keys[VK_CONTROL] & 0x80) != 0;
    const bool alt = (g_keys[VK_MENU] & 0x80) != 0;
    // Ctrl+Alt is AltGr, which types nothing on a US layout.
    if (ctrl && alt)
        return {};
    if (vk >= 'A' && vk <= 'Z') {
        // Ctrl with a letter gives its control character: for C, 'C' - 'A' + 1 = 3.
        if (ctrl)
            return std::string(1, static_cast<char>(vk - 'A' + 1));
        // Shift and Caps Lock cancel each other out: either one alone gives a capital, both
        // together a small letter.
        bool upper = shift != ((g_keys[VK_CAPITAL] & 0x01) != 0);
        return std::string(1, static_cast<char>(upper ? vk : vk + 32));
    }
    if (ctrl)
        return {};
    if (vk >= '0' && vk <= '9')
        return std::string(1, shift ? g_shiftedDigits[vk - '0'] : static_cast<char>(vk));
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9)
        return std::string(1, static_cast<char>('0' + vk - VK_NUMPAD0));
    switch (vk) {
    case VK_SPACE:
        return " ";
    case VK_RETURN:
        return "\r";
    case VK_BACK:
        return "\b";
    case VK_TAB:
        return "\t";
    case VK_ESCAPE:
        return "\x1b";
    case VK_MULTIPLY:
        return "*";
    case VK_ADD:
        return "+";
    case VK_SUBTRACT:
        return "-";
    case VK_DECIMAL:
        return ".";
    case VK_DIVIDE:
        return "/";
    }
    for (const OemChars& o : g_oem)
        if (o.m_vk == vk)
            return std::string(1, shift ? o.m_shifted : o.m_plain);
    return {};
}

// A modifier let go while input went elsewhere (a dialog of Qt's own, another program) sent
// no release to our windows: the next event we deliver says it is up, and that holds.
void ReleaseModifiersUpIn(int qtModifiers, int vk)
{
    // A modifier's own key is left to CommitInput.
    switch (vk) {
    case VK_SHIFT:
    case VK_LSHIFT:
    case VK_RSHIFT:
    case VK_CONTROL:
    case VK_LCONTROL:
    case VK_RCONTROL:
    case VK_MENU:
    case VK_LMENU:
    case VK_RMENU:
        return; // the event of a modifier's own key may or may not count it yet
    default:
        break;
    }
    struct Modifier
    {
        Qt::KeyboardModifier m_qt;
        int m_keys[3]; // the key both sides share, left, right
    };
    static const Modifier modifiers[] = {
        {Qt::ShiftModifier, {VK_SHIFT, VK_LSHIFT, VK_RSHIFT}},
        {Qt::ControlModifier, {VK_CONTROL, VK_LCONTROL, VK_RCONTROL}},
        {Qt::AltModifier, {VK_MENU, VK_LMENU, VK_RMENU}}};
    // Works one way only: a modifier reported as up is cleared on both sides, but one reported as
    // down isn't set, as its own key record does that. Toggle bits stay.
    for (const Modifier& m : modifiers)
        if (!(qtModifiers & m.m_qt))
            for (int key : m.m_keys)
                g_keys[static_cast<size_t>(key)] &= static_cast<BYTE>(~0x80);
}

// Turns a record into a message, or returns false when there is nothing to deliver. It reads the
// key table as earlier records left it, so CommitInput for the same record must come after. For
// the mouse it sends messages on the way, and any handler may destroy the window, hence the
// repeated IsWindow tests.
bool ConvertInput(InputRecord& r)
{
    r.m_converted = true;
    // Taken in queue order, not as Qt delivers: a quick Ctrl+I can have its releases arrive
    // while the press still waits here, and the press must still read Ctrl as down.
    if (r.m_qtModifiers >= 0)
        ReleaseModifiersUpIn(r.m_qtModifiers, r.m_vk);
    MSG& m = r.m_msg;
    m = MSG{};
    m.time = r.m_time;
    if (r.m_kind == InputKind::KeyDown || r.m_kind == InputKind::KeyUp) {
        m.pt = g_cursorPos;
        // Keys go to the layer's focus window, not to the widget that Qt gave them to.
        HWND target = g_focus;
        // The press of Alt itself counts as Alt being down, since the key table doesn't show it
        // yet.
        const bool alt =
            (g_keys[VK_MENU] & 0x80) != 0 || (r.m_vk == VK_MENU && r.m_kind == InputKind::KeyDown);
        const bool ctrl = (g_keys[VK_CONTROL] & 0x80) != 0;
        // Alt makes a system key, but Ctrl+Alt doesn't, as it is AltGr and types characters. F10
        // is a system key by itself.
        bool sys = (alt && !ctrl) || r.m_vk == VK_F10;
        if (!target) {
            target = g_active; // keys without a focus window come to the active one as system keys
            sys = true;
        }
        // With neither a focus nor an active window, the key goes to the window whose host
        // received it.
        if (!target || !IsWindow(target))
            target = r.m_hostHwnd;
        if (!IsWindow(target))
            return false;
        const bool down = r.m_kind == InputKind::KeyDown;
        // The state before this event, which becomes bit 30 of lParam.
        const bool wasDown = (g_keys[static_cast<size_t>(r.m_vk & 0xFF)] & 0x80) != 0;
        m.hwnd = target;
        m.message = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
        m.wParam = static_cast<WPARAM>(r.m_vk);
        // Repeat count 1 and the scan code in bits 16 to 23. A first press of A gives 0x001E0001;
        // its release adds bits 30 and 31 and gives 0xC01E0001.
        DWORD lp = 1 | (static_cast<DWORD>(r.m_scan & 0xFF) << 16);
        if (r.m_extended)
            lp |= 1u << 24;
        // Bit 29 says that Alt is held. A system key that is one merely for lack of a focus window
        // doesn't get it.
        if (alt && sys)
            lp |= 1u << 29;
        // A release always has bit 30, because the key was down before it.
        if (!down || wasDown || r.m_repeat)
            lp |= 1u << 30;
        if (!down)
            lp |= 1u << 31;
        m.lParam = static_cast<LPARAM>(static_cast<LONG>(lp));
        // The kept Qt event belongs to the widget that Qt chose. If the key goes to another
        // window, a replay would type into the wrong control.
        if (r.m_held) {
            Wnd* tw = GetWnd(target);
            if (!tw || tw->m_hwnd != r.m_hostHwnd)
                r.m_held.reset();
        }
        return true;
    }

    const POINT pt = r.m_screen;
    m.pt = pt;
    Wnd* target = nullptr;
    LRESULT hit = HTCLIENT;
    // A captured mouse goes straight to its window as client input, with no hit test and no check
    // for disabled windows.
    if (g_capture && IsWindow(g_capture)) {
        target = GetWnd(g_capture);
    } else {
        Wnd* top = nullptr;
        if (HWND root = RootOf(r.m_hostHwnd))
            top = GetWnd(root);
        if (top) {
            // While a button is held, Qt keeps sending moves to the widget that was pressed even
            // when the pointer is outside it. The host's window therefore counts only if the point
            // lies in it; otherwise the window at the point is looked up.
            RECT rc = top->m_rect;
            if (!(pt.x >= rc.left && pt.x < rc.right && pt.y >= rc.top && pt.y < rc.bottom))
                top = nullptr;
        }
        if (!top)
            top = TopLevelAt(pt);
        if (!top)
            return false;
        if (top->m_style & WS_DISABLED) {
            // A click on a window behind a modal one brings the modal one forward.
            if (r.m_kind == InputKind::ButtonDown)
                if (HWND popup = GetWindow(top->m_hwnd, GW_ENABLEDPOPUP))
                    SetActiveWindow(popup);
            return false;
        }
        target = HitWindow(top, pt, true);
        if (!target)
            return false;
        for (;;) {
            HWND h = target->m_hwnd;
            hit = SendMessageA(h, WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y));
            // The hit test runs the program's code; if that destroyed the window, target would
            // point at a dead record.
            if (!IsWindow(h))
                return false;
            if (hit != HTTRANSPARENT || !target->IsChild() || !target->m_parent)
                break;
            // The point passes to the siblings beneath (a control inside a group box), else
            // to the parent.
            Wnd* parent = target->m_parent;
            Wnd* below = nullptr;
            const auto& siblings = parent->m_children;
            // Siblings after the target in the list lie beneath it, so the search starts there and
            // takes the first one hit.
            for (auto it = std::find(siblings.begin(), siblings.end(), target);
                 it != siblings.end() && !below; ++it)
                if (*it != target && !((*it)->m_exStyle & WS_EX_TRANSPARENT)) {
                    below = HitWindow(*it, pt, true);
                    // A disabled control takes no mouse input: the parent gets the point instead.
                    if (below && ((*it)->m_style & WS_DISABLED))
                        below = parent;
                }
            target = below ? below : parent;
        }
    }
    if (!target)
        return false;
    HWND hwnd = target->m_hwnd;
    // The buttons come from the event itself, Shift and Ctrl from the key table.
    int mk = r.m_buttons;
    if (g_keys[VK_SHIFT] & 0x80)
        mk |= MK_SHIFT;
    if (g_keys[VK_CONTROL] & 0x80)
        mk |= MK_CONTROL;

    if (r.m_kind == InputKind::Wheel) {
        // The wheel follows the focus, not the pointer; the window under the pointer gets it only
        // when there is no focus window.
        HWND to = g_focus && IsWindow(g_focus) ? g_focus : hwnd;
        m.hwnd = to;
        m.message = r.m_horizontal ? WM_MOUSEHWHEEL : WM_MOUSEWHEEL;
        // The signed distance sits in the high word: -120 is stored as 0xFF88. Unlike the other
        // client mouse messages, this one has screen coordinates.
        m.wParam = MAKEWPARAM(mk, static_cast<WORD>(static_cast<short>(r.m_wheel)));
        m.lParam = MAKELPARAM(pt.x, pt.y);
        if (to != r.m_hostHwnd)
            r.m_held.reset(); // the widget under the pointer is not the one that gets it
        return true;
    }

    const bool client = hit == HTCLIENT;
    UINT base = WM_MOUSEMOVE;
    if (r.m_kind != InputKind::MouseMove) {
        // The message numbers of a button follow each other as down, up and double click: 0x201,
        // 0x202 and 0x203 for the left one. Hence the + 1 and + 2 below. Both X buttons share one
        // set.
        static const UINT downs[] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN, WM_XBUTTONDOWN,
                                     WM_XBUTTONDOWN};
        base = downs[std::clamp(r.m_button, 0, 4)];
        if (r.m_kind == InputKind::ButtonUp)
            base += 1;
    }
    if (r.m_kind == InputKind::ButtonDown) {
        // A client area gets double clicks only if its class has CS_DBLCLKS; a frame always does.
        const bool dblStyle =
            !client || (target->m_class && (target->m_class->m_style & CS_DBLCLKS));
        // The metrics give the full size of the area around the first press, so half is allowed on
        // each side: a width of 4 means at most 2 pixels left or right.
        const int cx = GetSystemMetrics(SM_CXDOUBLECLK) / 2;
        const int cy = GetSystemMetrics(SM_CYDOUBLECLK) / 2;
        // Same window, same button, soon enough and near enough. The times are subtracted as
        // unsigned numbers, so the comparison still holds when the tick count wraps round.
        const bool dbl = g_lastClick.m_valid && g_lastClick.m_hwnd == hwnd
                         && g_lastClick.m_button == r.m_button
                         && static_cast<DWORD>(r.m_time - g_lastClick.m_time) <= g_doubleClickTime
                         && std::abs(pt.x - g_lastClick.m_pt.x) <= cx
                         && std::abs(pt.y - g_lastClick.m_pt.y) <= cy;
        if (dbl && dblStyle) {
            base += 2;
            g_lastClick.m_valid = false; // a third press starts again
        } else {
            // A press that isn't reported as a double click becomes the first press for the next
            // comparison.
            g_lastClick = {hwnd, r.m_button, r.m_time, pt, true};
        }
    }
    // Tracking: leaving the tracked window, hovering in it.
    if (r.m_kind == InputKind::MouseMove) {
        // The window under the pointer keeps its tracking, the others get their leave message.
        // Over a frame even this one loses it.
        EndTracking(client ? hwnd : nullptr);
        if (target->m_trackFlags & TME_HOVER)
            StartHover(*target);
    }
    if (!g_capture && (r.m_kind == InputKind::MouseMove || r.m_kind == InputKind::ButtonDown)) {
        // Moves a client message to its frame counterpart: WM_LBUTTONDOWN, 0x201, becomes 0x201 -
        // 0x200 + 0xA0 = 0xA1, WM_NCLBUTTONDOWN.
        UINT msgForCursor = client ? base : base - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
        SendMessageA(hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd),
                     MAKELPARAM(hit, msgForCursor));
        if (!IsWindow(hwnd))
            return false;
    }
    // A press outside the active window asks the window under the pointer whether to activate.
    // This comes before the press is delivered, so the program handles the click with its window
    // already active.
    if (r.m_kind == InputKind::ButtonDown && !g_capture) {
        HWND root = RootOf(hwnd);
        if (root && root != g_active) {
            LRESULT ma = SendMessageA(hwnd, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(root),
                                      MAKELPARAM(hit, base));
            if (!IsWindow(hwnd))
                return false;
            // An answer of 0, from a procedure that doesn't handle the message, counts as consent.
            if (ma == MA_ACTIVATE || ma == MA_ACTIVATEANDEAT || ma == 0) {
                Wnd* rw = GetWnd(root);
                if (rw && !(rw->m_exStyle & WS_EX_NOACTIVATE) && !(rw->m_style & WS_CHILD))
                    SetActiveWindow(root);
            }
            // The "eat" answers drop the press itself, so the click does no more than activate.
            if (ma == MA_ACTIVATEANDEAT || ma == MA_NOACTIVATEANDEAT)
                return false;
        } else if (root && hwnd != root) {
            // A child of the active window is asked too when the focus is elsewhere: that is
            // how a view takes the keyboard back when it is clicked.
            HWND focus = GetFocus();
            // The window is asked only when the focus is neither in it nor in one of its children.
            if (focus != hwnd && !IsChild(hwnd, focus)) {
                LRESULT ma = SendMessageA(hwnd, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(root),
                                          MAKELPARAM(hit, base));
                if (!IsWindow(hwnd))
                    return false;
                if (ma == MA_ACTIVATEANDEAT || ma == MA_NOACTIVATEANDEAT)
                    return false;
            }
        }
    }
    m.hwnd = hwnd;
    if (client) {
        POINT c = pt;
        // Client messages carry client coordinates, while the frame messages below carry screen
        // coordinates and the hit-test code in wParam.
        ScreenToClient(hwnd, &c);
        m.message = base;
        m.wParam = static_cast<WPARAM>(mk);
        // The X buttons share their messages, so the high word of wParam says which of the two it
        // was.
        if (r.m_button >= 3 && r.m_kind != InputKind::MouseMove)
            m.wParam = MAKEWPARAM(mk, r.m_button == 3 ? XBUTTON1 : XBUTTON2);
        m.lParam = MAKELPARAM(c.x, c.y);
    } else {
        m.message = base - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
        m.wParam = static_cast<WPARAM>(hit);
        m.lParam = MAKELPARAM(pt.x, pt.y);
    }
    // A replay makes sense only if the message goes to the client area of the window whose widget
    // received the event.
    if (r.m_held && (hwnd != r.m_hostHwnd || !client))
        r.m_held.reset();
    return true;
}

// Writes a record's effect into the key table. Run before ConvertInput, it would make a first
// press look like a repeat.
void CommitInput(const InputRecord& r)
{
    switch (r.m_kind) {
    case InputKind::KeyDown:
    case InputKind::KeyUp: {
        const bool down = r.m_kind == InputKind::KeyDown;
        int vk = r.m_vk & 0xFF;
        // A fresh press of Alt sets the flag, and a repeat keeps what it was. After Alt and then F
        // the flag is false, and further repeats of Alt can't set it again because the key is
        // still down.
        if (down && vk == VK_MENU)
            g_altAlone = g_altAlone || !(g_keys[VK_MENU] & 0x80);
        else if (down)
            g_altAlone = false;
        // Modifiers are stored by side; CombineSides then updates the shared entry.
        if (int side = SideOf(vk, r.m_scan, r.m_extended))
            SetKeyByte(side, down);
        else
            SetKeyByte(vk, down);
        CombineSides();
        break;
    }
    default: {
        // A click while Alt is held means that Alt isn't alone; moves and the wheel leave the flag
        // as it is.
        if (r.m_kind == InputKind::ButtonDown)
            g_altAlone = false;
        // Each mouse record carries the state of all the buttons, so a release that never arrived
        // is made good by the next one. The toggle bits stay as they are.
        auto set = [](int vk, bool down) {
            g_keys[static_cast<size_t>(vk)] =
                static_cast<BYTE>(down ? (g_keys[static_cast<size_t>(vk)] | 0x80)
                                       : (g_keys[static_cast<size_t>(vk)] & ~0x80));
        };
        set(VK_LBUTTON, r.m_buttons & MK_LBUTTON);
        set(VK_RBUTTON, r.m_buttons & MK_RBUTTON);
        set(VK_MBUTTON, r.m_buttons & MK_MBUTTON);
        set(VK_XBUTTON1, r.m_buttons & MK_XBUTTON1);
        set(VK_XBUTTON2, r.m_buttons & MK_XBUTTON2);
        break;
    }
    }
}

// Removes what this module still holds of a window that is going away. No focus or capture message
// is sent to it.
void ForgetWindowInput(Wnd& w)
{
    if (g_focus == w.m_hwnd)
        g_focus = nullptr;
    if (g_active == w.m_hwnd)
        g_active = nullptr;
    if (g_capture == w.m_hwnd)
        g_capture = nullptr;
    if (g_caret.m_hwnd == w.m_hwnd) {
        // An empty caret makes RestartBlink stop the timer.
        g_caret = Caret{};
        RestartBlink();
    }
    if (g_lastClick.m_hwnd == w.m_hwnd)
        g_lastClick.m_valid = false;
    ThreadQueue& q = CurrentQueue();
    // Done in two steps: records already converted for this window lose their handle, then those
    // without one are erased, along with all that came from its host.
    for (auto& rec : q.m_input)
        if (rec.m_converted && rec.m_msg.hwnd == w.m_hwnd)
            rec.m_msg.hwnd = nullptr;
    q.m_input.erase(std::remove_if(q.m_input.begin(), q.m_input.end(),
                                   [&](const InputRecord& rec) {
                                       return (rec.m_converted && !rec.m_msg.hwnd)
                                              || rec.m_hostHwnd == w.m_hwnd;
                                   }),
                    q.m_input.end());
}

// Asked by the host as it paints. The rectangle is in client coordinates and is filled only when
// the result is true.
bool CaretShown(HWND hwnd, RECT* pRect)
{
    if (!hwnd || g_caret.m_hwnd != hwnd || g_caret.m_hidden > 0 || !g_caret.m_on)
        return false;
    *pRect = {g_caret.m_pos.x, g_caret.m_pos.y, g_caret.m_pos.x + g_caret.m_width,
              g_caret.m_pos.y + g_caret.m_height};
    return true;
}

// The hit-test code picks the cursor: sizing arrows on the borders, the class's cursor in the
// client area, the arrow elsewhere.
void CursorForWindow(Wnd& w, int hit, UINT)
{
    HCURSOR c = nullptr;
    switch (hit) {
    case HTLEFT:
    case HTRIGHT:
        c = LoadCursorA(nullptr, IDC_SIZEWE);
        break;
    case HTTOP:
    case HTBOTTOM:
        c = LoadCursorA(nullptr, IDC_SIZENS);
        break;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT:
        c = LoadCursorA(nullptr, IDC_SIZENWSE);
        break;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT:
        c = LoadCursorA(nullptr, IDC_SIZENESW);
        break;
    case HTCLIENT:
        c = w.m_class ? w.m_class->m_hCursor : nullptr;
        break;
    default:
        c = LoadCursorA(nullptr, IDC_ARROW);
        break;
    }
    if (hit == HTCLIENT && !c)
        return; // a class without a cursor leaves the cursor to the window
    SetCursor(c);
}

void ActivateOnClick(Wnd& w)
{
    SetActiveWindow(w.m_hwnd);
}

} // namespace platform::internal

using namespace platform::internal;

// Returns the window that had the focus, or null when the change is refused. The hook is asked and
// the top-level window activated before anything changes, as both can refuse.
HWND SetFocus(HWND hWnd)
{
    HWND old = g_focus;
    if (old && !IsWindow(old))
        old = g_focus = nullptr;
    if (hWnd) {
        Wnd* w = GetWnd(hWnd);
        if (!w)
            return nullptr;
        if (hWnd == old)
            return old;
        // A hook that returns nonzero forbids the change.
        if (CallHooks(WH_CBT, HCBT_SETFOCUS, reinterpret_cast<WPARAM>(hWnd),
                      reinterpret_cast<LPARAM>(old)))
            return nullptr;
        HWND root = RootOf(hWnd);
        if (root != g_active) {
            SetActiveWindow(root);
            // A disabled window, one under a modal dialog, is not activated: the focus stays.
            if (!IsWindow(hWnd) || g_active != root)
                return nullptr;
            // The activation ran the program's handlers, which may already have put the focus
            // here. If not, the old focus is read again, since activating can also have taken it
            // away.
            if (g_focus == hWnd)
                return old;
            old = g_focus;
        }
    } else {
        if (!old)
            return nullptr;
        if (CallHooks(WH_CBT, HCBT_SETFOCUS, 0, reinterpret_cast<LPARAM>(old)))
            return nullptr;
    }
    // Set before the messages go out, so that GetFocus inside WM_KILLFOCUS already names the new
    // window.
    g_focus = hWnd;
    if (old && IsWindow(old))
        SendMessageA(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hWnd), 0);
    // A WM_KILLFOCUS handler may move the focus on; the window that was meant to have it then gets
    // no WM_SETFOCUS.
    if (hWnd && g_focus == hWnd && IsWindow(hWnd)) {
        SendMessageA(hWnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
        // Qt follows last, and only if the handler left the focus here.
        if (g_focus == hWnd)
            FocusHost(GetWnd(hWnd));
    }
    return old;
}

HWND GetFocus()
{
    return g_focus && IsWindow(g_focus) ? g_focus : nullptr;
}

HWND SetActiveWindow(HWND hWnd)
{
    if (hWnd) {
        Wnd* w = GetWnd(hWnd);
        if (!w)
            return nullptr;
        // Only top-level windows become active; a child stands for the window it is in.
        hWnd = RootOf(hWnd);
        // A disabled window can't be activated. SetFocus relies on this to leave the focus where
        // it is while a modal dialog is open.
        if (!IsWindowEnabled(hWnd))
            return nullptr;
    }
    HWND old = g_active && IsWindow(g_active) ? g_active : nullptr;
    if (hWnd == old)
        return old;
    CBTACTIVATESTRUCT cbt{FALSE, old};
    // Only an activation can be refused by the hook; giving up activation altogether doesn't ask
    // it.
    if (hWnd
        && CallHooks(WH_CBT, HCBT_ACTIVATE, reinterpret_cast<WPARAM>(hWnd),
                     reinterpret_cast<LPARAM>(&cbt)))
        return nullptr;
    // The old window hears of it while it is still the active one.
    if (old) {
        SendMessageA(old, WM_NCACTIVATE, FALSE, 0);
        SendMessageA(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, IsIconic(old)),
                     reinterpret_cast<LPARAM>(hWnd));
    }
    // Going from no active window to one, or back, means that the program as a whole gains or
    // loses activation.
    const bool appChange = !old || !hWnd;
    g_active = hWnd;
    if (appChange) {
        // The handles are collected first, because a handler may destroy windows while the
        // messages go round.
        std::vector<HWND> tops;
        for (Wnd* t : TopLevelWnds())
            if (t->m_threadId == GetCurrentThreadId())
                tops.push_back(t->m_hwnd);
        for (HWND t : tops)
            if (IsWindow(t))
                SendMessageA(t, WM_ACTIVATEAPP, hWnd != nullptr, 0);
    }
    if (!hWnd) {
        if (g_focus)
            SetFocus(nullptr);
        return old;
    }
    // The handlers above may have destroyed the window or activated another, and that later choice
    // stands.
    if (!IsWindow(hWnd) || g_active != hWnd)
        return old;
    BringWindowToTop(hWnd);
    SendMessageA(hWnd, WM_NCACTIVATE, TRUE, 0);
    SendMessageA(hWnd, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, IsIconic(hWnd)),
                 reinterpret_cast<LPARAM>(old));
    // A focus left in the window that lost activation goes.
    if (g_focus && RootOf(g_focus) != hWnd)
        SetFocus(nullptr);
    // The desktop's focus is asked for last. A hidden host is passed over here and catches up in
    // SyncHostVisibility when it is shown.
    if (Wnd* w = GetWnd(hWnd); w && w->m_host && w->m_host->isVisible() && DesktopStacks())
        w->m_host->activateWindow();
    return old;
}

HWND GetActiveWindow()
{
    return g_active && IsWindow(g_active) ? g_active : nullptr;
}

BOOL SetForegroundWindow(HWND hWnd)
{
    // Handles of remote windows take their own path, ahead of the local test.
    if (IsRemoteWindow(hWnd))
        return SetRemoteForegroundWindow(hWnd);
    if (!IsWindow(hWnd))
        return FALSE;
    SetActiveWindow(hWnd);
    return TRUE;
}

HWND GetForegroundWindow()
{
    return GetActiveWindow();
}

HWND SetCapture(HWND hWnd)
{
    HWND old = g_capture && IsWindow(g_capture) ? g_capture : nullptr;
    if (hWnd && !IsWindow(hWnd))
        return nullptr;
    // Changed before WM_CAPTURECHANGED goes out, so the old window already sees the new state.
    // Capturing again for the same window sends nothing.
    g_capture = hWnd;
    if (old && old != hWnd)
        SendMessageA(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hWnd));
    return old;
}

BOOL ReleaseCapture()
{
    HWND old = g_capture && IsWindow(g_capture) ? g_capture : nullptr;
    // Cleared before the message, so a handler that calls ReleaseCapture again finds nothing to
    // release.
    g_capture = nullptr;
    if (old)
        SendMessageA(old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture()
{
    return g_capture && IsWindow(g_capture) ? g_capture : nullptr;
}

SHORT GetKeyState(int nVirtKey)
{
    return KeyStateOf(nVirtKey);
}

SHORT GetAsyncKeyState(int vKey)
{
    // Uses the same table as GetKeyState, so it follows the input already taken from the queue.
    // Only the down bit is returned, without the toggle bit.
    SHORT s = KeyStateOf(vKey);
    return static_cast<SHORT>(s < 0 ? 0x8000 : 0);
}

BOOL GetKeyboardState(PBYTE lpKeyState)
{
    if (!lpKeyState)
        return FALSE;
    // The caller's buffer must hold 256 bytes, here and in SetKeyboardState.
    std::copy(g_keys.begin(), g_keys.end(), lpKeyState);
    return TRUE;
}

BOOL SetKeyboardState(PBYTE lpKeyState)
{
    if (!lpKeyState)
        return FALSE;
    // Copied as given: the shared modifier entries aren't worked out from the sides, so the caller
    // sets both.
    std::copy(lpKeyState, lpKeyState + 256, g_keys.begin());
    return TRUE;
}

UINT MapVirtualKeyA(UINT uCode, UINT uMapType)
{
    bool extended = false;
    switch (uMapType) {
    case MAPVK_VK_TO_VSC:
        return static_cast<UINT>(ScanOfVk(static_cast<int>(uCode), &extended));
    case MAPVK_VSC_TO_VK:
    case MAPVK_VSC_TO_VK_EX:
        // Takes the lowest virtual key with that scan code and no extended flag. For 0x4B the Left
        // arrow is passed over as extended, and VK_NUMPAD4 is the answer.
        for (int vk = 1; vk < 256; ++vk) {
            // The shared modifiers are left out so that the search meets the sided ones;
            // MAPVK_VSC_TO_VK turns these back into the shared code, and the EX form returns them
            // as they are.
            if (vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU)
                continue;
            if (static_cast<UINT>(ScanOfVk(vk, &extended)) == uCode && !extended) {
                if (uMapType == MAPVK_VSC_TO_VK) {
                    if (vk == VK_LSHIFT || vk == VK_RSHIFT)
                        return VK_SHIFT;
                    if (vk == VK_LCONTROL)
                        return VK_CONTROL;
                    if (vk == VK_LMENU)
                        return VK_MENU;
                }
                return static_cast<UINT>(vk);
            }
        }
        return 0;
    case MAPVK_VK_TO_CHAR: {
        int vk = static_cast<int>(uCode);
        if (vk >= 'A' && vk <= 'Z')
            return static_cast<UINT>(vk);
        // TextOfVk reads Ctrl and Alt from the shared table, so they are cleared for this one call
        // and the whole table is put back.
        std::array<BYTE, 256> saved = g_keys;
        g_keys[VK_CONTROL] = g_keys[VK_MENU] = 0;
        std::string text = TextOfVk(vk, false);
        g_keys = saved;
        return text.empty() ? 0 : static_cast<unsigned char>(text[0]);
    }
    }
    return 0;
}

// The low byte is the key, the high byte the modifiers needed: 1 for Shift, 2 for Ctrl. 'a' gives
// 0x041, 'A' 0x141, '!' 0x131 and 0x03 (Ctrl+C) 0x243. A character that no key types gives -1.
SHORT VkKeyScanA(CHAR ch)
{
    unsigned char c = static_cast<unsigned char>(ch);
    if (c >= 'a' && c <= 'z')
        return static_cast<SHORT>(c - 32);
    if (c >= 'A' && c <= 'Z')
        return static_cast<SHORT>(0x100 | c);
    if (c >= '0' && c <= '9')
        return static_cast<SHORT>(c);
    for (int i = 0; i < 10; ++i)
        if (g_shiftedDigits[i] == c)
            return static_cast<SHORT>(0x100 | ('0' + i));
    for (const OemChars& o : g_oem) {
        if (o.m_plain == static_cast<char>(c))
            return static_cast<SHORT>(o.m_vk);
        if (o.m_shifted == static_cast<char>(c))
            return static_cast<SHORT>(0x100 | o.m_vk);
    }
    // Must come before the control characters below: Tab is 9 and would otherwise be reported as
    // Ctrl+I.
    switch (c) {
    case ' ':
        return VK_SPACE;
    case '\r':
        return VK_RETURN;
    case '\b':
        return VK_BACK;
    case '\t':
        return VK_TAB;
    case 0x1B:
        return VK_ESCAPE;
    }
    if (c >= 1 && c <= 26)
        return static_cast<SHORT>(0x200 | ('A' + c - 1));
    return -1;
}

BOOL TrackMouseEvent(LPTRACKMOUSEEVENT p)
{
    if (!p || p->cbSize != sizeof(TRACKMOUSEEVENT)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Reports the first window found with tracking on, or cleared fields when there is none;
    // nothing is changed.
    if (p->dwFlags & TME_QUERY) {
        for (const auto& w : AllWnds())
            if (w->m_trackFlags && !w->m_destroyed) {
                p->dwFlags = w->m_trackFlags;
                p->hwndTrack = w->m_hwnd;
                p->dwHoverTime = w->m_hoverTime;
                return TRUE;
            }
        p->dwFlags = 0;
        p->hwndTrack = nullptr;
        return TRUE;
    }
    Wnd* w = GetWnd(p->hwndTrack);
    if (!w)
        return FALSE;
    if (p->dwFlags & TME_CANCEL) {
        w->m_trackFlags &= ~(p->dwFlags & (TME_LEAVE | TME_HOVER | TME_NONCLIENT));
        // The timer ends only once hover is off; cancelling the leave alone lets it run.
        if (!(w->m_trackFlags & TME_HOVER))
            KillTimer(w->m_hwnd, kHoverTimer);
        return TRUE;
    }
    // The cursor already outside: the leave comes at once.
    POINT pt = g_cursorPos;
    HWND under = WindowFromPoint(pt);
    if ((p->dwFlags & TME_LEAVE) && under != p->hwndTrack) {
        PostMessageA(p->hwndTrack, WM_MOUSELEAVE, 0, 0);
        return TRUE;
    }
    // Leave tracking belongs to one window at a time, so another one that had it gets its leave
    // message now.
    EndTracking(p->hwndTrack);
    // New requests are added to those already in force.
    w->m_trackFlags |= p->dwFlags & (TME_LEAVE | TME_HOVER | TME_NONCLIENT);
    if (p->dwFlags & TME_HOVER) {
        w->m_hoverTime = p->dwHoverTime;
        StartHover(*w);
    }
    return TRUE;
}

BOOL GetCursorPos(LPPOINT lpPoint)
{
    if (!lpPoint)
        return FALSE;
    *lpPoint = g_cursorPos;
    return TRUE;
}

BOOL SetCursorPos(int X, int Y)
{
    if (g_clipped) {
        // The right and bottom edges are outside the rectangle: a clip of 0 to 100 allows x up to
        // 99. The inner max keeps the upper bound from falling below the lower for an empty
        // rectangle, which std::clamp doesn't allow.
        X = std::clamp<int>(X, g_clip.left, std::max(g_clip.left, g_clip.right - 1));
        Y = std::clamp<int>(Y, g_clip.top, std::max(g_clip.top, g_clip.bottom - 1));
    }
    // Changes only the position the layer keeps; the desktop's pointer isn't moved.
    g_cursorPos = {X, Y};
    return TRUE;
}

HCURSOR LoadCursorA(HINSTANCE hInstance, LPCSTR lpCursorName)
{
    if (hInstance) {
        // LoadImageA is a weak symbol, so its address is null when no resource loader is linked
        // in.
        if (&LoadImageA)
            return static_cast<HCURSOR>(
                LoadImageA(hInstance, lpCursorName, IMAGE_CURSOR, 0, 0, LR_SHARED));
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    if (!IS_INTRESOURCE(lpCursorName)) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    static const std::pair<WORD, Qt::CursorShape> shapes[] = {
        {32512, Qt::ArrowCursor},     {32513, Qt::IBeamCursor},        {32514, Qt::WaitCursor},
        {32515, Qt::CrossCursor},     {32516, Qt::UpArrowCursor},      {32640, Qt::SizeAllCursor},
        {32641, Qt::ArrowCursor},     {32642, Qt::SizeFDiagCursor},    {32643, Qt::SizeBDiagCursor},
        {32644, Qt::SizeHorCursor},   {32645, Qt::SizeVerCursor},      {32646, Qt::SizeAllCursor},
        {32648, Qt::ForbiddenCursor}, {32649, Qt::PointingHandCursor}, {32650, Qt::BusyCursor},
        {32651, Qt::WhatsThisCursor},
    };
    const WORD id = static_cast<WORD>(reinterpret_cast<uintptr_t>(lpCursorName));
    // Each system cursor is made once and the same handle is given out after that. The mutex
    // guards the list against loads from several threads.
    static std::map<WORD, HCURSOR> loaded;
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    if (auto it = loaded.find(id); it != loaded.end())
        return it->second;
    for (const auto& [sid, shape] : shapes)
        if (sid == id) {
            // The picture stays blank: it only gives the cursor a handle, and SetCursor shows the
            // Qt shape noted for it.
            QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            HCURSOR h = CreateIconFromImage(image, false, POINT{0, 0});
            if (auto* icon = Handle<Icon>(h))
                icon->m_stock = true;
            loaded[id] = h;
            StandardCursors()[h] = shape;
            return h;
        }
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
}

HCURSOR SetCursor(HCURSOR hCursor)
{
    HCURSOR old = g_cursor;
    // Noted on any thread, while only the GUI thread goes on to touch Qt.
    g_cursor = hCursor;
    if (!IsGuiThread() || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return old;
    // Stays blank for a null cursor and while the show count is below zero.
    QCursor cursor(Qt::BlankCursor);
    if (hCursor && g_cursorCount >= 0) {
        auto it = StandardCursors().find(hCursor);
        if (it != StandardCursors().end()) {
            cursor = QCursor(it->second);
        } else if (auto* icon = Handle<Icon>(hCursor)) {
            cursor =
                QCursor(QPixmap::fromImage(icon->m_color), icon->m_hotspot.x, icon->m_hotspot.y);
        } else {
            cursor = QCursor(Qt::ArrowCursor);
        }
    }
    // Qt keeps override cursors on a stack; replacing the top one keeps it from growing with each
    // call.
    if (QGuiApplication::overrideCursor())
        QGuiApplication::changeOverrideCursor(cursor);
    else
        QGuiApplication::setOverrideCursor(cursor);
    return old;
}

HCURSOR GetCursor()
{
    return g_cursor;
}

int ShowCursor(BOOL bShow)
{
    g_cursorCount += bShow ? 1 : -1;
    // Sets the same cursor again, so that the new count takes effect at once.
    SetCursor(g_cursor);
    return g_cursorCount;
}

BOOL ClipCursor(const RECT* lpRect)
{
    g_clipped = lpRect != nullptr;
    if (lpRect) {
        g_clip = *lpRect;
        // Pulls the stored position into the new rectangle straight away.
        SetCursorPos(g_cursorPos.x, g_cursorPos.y);
    }
    return TRUE;
}

BOOL GetClipCursor(LPRECT lpRect)
{
    if (!lpRect)
        return FALSE;
    *lpRect =
        g_clipped
            ? g_clip
            : RECT{GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                   GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN)};
    return TRUE;
}

BOOL DestroyCursor(HCURSOR hCursor)
{
    // System cursors are shared through the list in LoadCursorA, so the call reports success and
    // leaves them alone.
    if (StandardCursors().count(hCursor))
        return TRUE;
    return DestroyIcon(hCursor);
}

UINT GetDoubleClickTime()
{
    return g_doubleClickTime;
}

BOOL SetDoubleClickTime(UINT uInterval)
{
    // 0 brings back the default of 500 ms.
    g_doubleClickTime = uInterval ? uInterval : 500;
    return TRUE;
}

BOOL SwapMouseButton(BOOL)
{
    return FALSE;
}

BOOL DragDetect(HWND hwnd, POINT pt)
{
    if (!IsWindow(hwnd))
        return FALSE;
    // The point comes in client coordinates, but msg.pt is in screen coordinates, so it is
    // converted once.
    ClientToScreen(hwnd, &pt);
    const int cx = GetSystemMetrics(SM_CXDRAG);
    const int cy = GetSystemMetrics(SM_CYDRAG);
    // With the capture, moves outside the window arrive here too.
    HWND oldCapture = SetCapture(hwnd);
    (void)oldCapture;
    BOOL result = FALSE;
    MSG msg;
    for (;;) {
        if (!IsWindow(hwnd))
            break;
        if (PeekMessageA(&msg, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
            // A release before the threshold was passed means a click and not a drag. The message
            // has been taken from the queue, so the window doesn't see it.
            if (msg.message == WM_LBUTTONUP || msg.message == WM_RBUTTONUP)
                break;
            // The distance must be greater than the metric: with SM_CXDRAG at 4, a move of 4
            // pixels is no drag yet and one of 5 is.
            if (msg.message == WM_MOUSEMOVE
                && (std::abs(msg.pt.x - pt.x) > cx || std::abs(msg.pt.y - pt.y) > cy)) {
                result = TRUE;
                break;
            }
            continue;
        }
        if (PeekMessageA(&msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
            if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE)
                break;
            continue;
        }
        // WM_QUIT is only looked at and stays in the queue, so the program's own loop still ends
        // on it.
        if (PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE))
            break;
        WaitMessage();
    }
    // A handler may have passed the capture on meanwhile; it is then left with its new owner.
    if (GetCapture() == hwnd)
        ReleaseCapture();
    return result;
}

HWND WindowFromPoint(POINT Point)
{
    Wnd* top = TopLevelAt(Point);
    if (!top)
        return nullptr;
    Wnd* w = HitWindow(top, Point, true);
    // When the search inside the window finds nothing, the top-level window itself is the answer.
    return w ? w->m_hwnd : top->m_hwnd;
}

// Looks at direct children only and takes the first hit in front-to-back order. A point outside
// the client area gives null; one that no child covers gives the parent itself.
HWND ChildWindowFromPointEx(HWND hwnd, POINT pt, UINT flags)
{
    Wnd* w = GetWnd(hwnd);
    if (!w)
        return nullptr;
    RECT client;
    GetClientRect(hwnd, &client);
    if (!(pt.x >= client.left && pt.x < client.right && pt.y >= client.top && pt.y < client.bottom))
        return nullptr;
    for (Wnd* c : w->m_children) {
        if ((flags & CWP_SKIPINVISIBLE) && !(c->m_style & WS_VISIBLE))
            continue;
        if ((flags & CWP_SKIPDISABLED) && (c->m_style & WS_DISABLED))
            continue;
        if ((flags & CWP_SKIPTRANSPARENT) && (c->m_exStyle & WS_EX_TRANSPARENT))
            continue;
        // A child's rectangle is in the parent's client coordinates, as the point is, so they
        // compare directly.
        if (pt.x >= c->m_rect.left && pt.x < c->m_rect.right && pt.y >= c->m_rect.top
            && pt.y < c->m_rect.bottom)
            return c->m_hwnd;
    }
    return hwnd;
}

HWND ChildWindowFromPoint(HWND hWndParent, POINT Point)
{
    return ChildWindowFromPointEx(hWndParent, Point, CWP_ALL);
}

HWND RealChildWindowFromPoint(HWND hwndParent, POINT pt)
{
    Wnd* w = GetWnd(hwndParent);
    if (!w)
        return nullptr;
    HWND found = hwndParent;
    POINT screen = pt;
    // WM_NCHITTEST carries screen coordinates, while the rectangles are compared in client
    // coordinates, so both forms are needed.
    ClientToScreen(hwndParent, &screen);
    for (Wnd* c : w->m_children) {
        if (!(c->m_style & WS_VISIBLE))
            continue;
        if (!(pt.x >= c->m_rect.left && pt.x < c->m_rect.right && pt.y >= c->m_rect.top
              && pt.y < c->m_rect.bottom))
            continue;
        // A window that lets the point through (a group box) is only the answer if nothing else is.
        if (SendMessageA(c->m_hwnd, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y))
            == HTTRANSPARENT) {
            // Only the first see-through child is remembered, the one in front.
            if (found == hwndParent)
                found = c->m_hwnd;
            continue;
        }
        return c->m_hwnd;
    }
    return found;
}

BOOL CreateCaret(HWND hWnd, HBITMAP, int nWidth, int nHeight)
{
    Wnd* w = GetWnd(hWnd);
    if (!w)
        return FALSE;
    // There is one caret for all windows, so the old one goes first and its window is repainted
    // without it.
    if (g_caret.m_hwnd)
        DestroyCaret();
    g_caret = Caret{};
    g_caret.m_hwnd = hWnd;
    // A width or height of 0 means the thickness of a window border.
    g_caret.m_width = nWidth ? nWidth : GetSystemMetrics(SM_CXBORDER);
    g_caret.m_height = nHeight ? nHeight : GetSystemMetrics(SM_CYBORDER);
    g_caret.m_hidden = 1;
    RestartBlink();
    return TRUE;
}

BOOL DestroyCaret()
{
    if (!g_caret.m_hwnd)
        return FALSE;
    // Remembered before the reset: RestartBlink then sees no caret and can't repaint the window
    // that had it.
    HWND hwnd = g_caret.m_hwnd;
    g_caret = Caret{};
    RestartBlink();
    if (Wnd* w = GetWnd(hwnd))
        RepaintHost(*w);
    return TRUE;
}

BOOL ShowCaret(HWND hWnd)
{
    if (!g_caret.m_hwnd || (hWnd && hWnd != g_caret.m_hwnd))
        return FALSE;
    // Undoes one HideCaret: after two hides it takes two shows. The count doesn't go below 0, so
    // extra shows aren't saved up.
    if (g_caret.m_hidden > 0)
        --g_caret.m_hidden;
    RestartBlink();
    return TRUE;
}

BOOL HideCaret(HWND hWnd)
{
    // A null window stands for whichever one has the caret.
    if (!g_caret.m_hwnd || (hWnd && hWnd != g_caret.m_hwnd))
        return FALSE;
    ++g_caret.m_hidden;
    RestartBlink();
    return TRUE;
}

BOOL SetCaretPos(int X, int Y)
{
    if (!g_caret.m_hwnd)
        return FALSE;
    // In client coordinates; paintEvent adds the offset of the client area.
    g_caret.m_pos = {X, Y};
    RestartBlink();
    return TRUE;
}

BOOL GetCaretPos(LPPOINT lpPoint)
{
    if (!lpPoint || !g_caret.m_hwnd)
        return FALSE;
    *lpPoint = g_caret.m_pos;
    return TRUE;
}

BOOL SetCaretBlinkTime(UINT uMSeconds)
{
    // INFINITE stops the blinking and leaves the caret on.
    g_blinkTime = uMSeconds;
    RestartBlink();
    return TRUE;
}

UINT GetCaretBlinkTime()
{
    return g_blinkTime;
}

int GetKeyNameTextA(LONG lParam, LPSTR lpString, int cchSize)
{
    if (!lpString || cchSize <= 0)
        return 0;
    // Reads lParam as ConvertInput builds it: 0x001E0001 holds scan code 0x1E, the key A.
    const UINT scan = (static_cast<UINT>(lParam) >> 16) & 0xFF;
    const bool extended = (lParam & (1L << 24)) != 0;
    // The key with that scan code, the extended one when the bit says so.
    int vk = 0;
    // Scan code and extended flag must both match: 0x4B is "Num 4" without the flag and "Left"
    // with it. The shared modifiers are skipped so that the sided names can be found.
    for (int k = 1; k < 256 && !vk; ++k) {
        if (k == VK_SHIFT || k == VK_CONTROL || k == VK_MENU)
            continue;
        bool ext = false;
        if (static_cast<UINT>(ScanOfVk(k, &ext)) == scan && ext == extended)
            vk = k;
    }
    std::string name;
    if (vk >= VK_F1 && vk <= VK_F24) {
        name = "F" + std::to_string(vk - VK_F1 + 1);
    } else if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) {
        name = std::string(1, static_cast<char>(vk));
    } else if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) {
        name = "Num " + std::to_string(vk - VK_NUMPAD0);
    } else {
        struct Named
        {
            int vk;
            const char* name;
        };
        static const Named kNames[] = {
            {VK_ESCAPE, "Esc"},
            {VK_BACK, "Backspace"},
            {VK_TAB, "Tab"},
            {VK_RETURN, "Enter"},
            {VK_SPACE, "Space"},
            {VK_PRIOR, "Page Up"},
            {VK_NEXT, "Page Down"},
            {VK_END, "End"},
            {VK_HOME, "Home"},
            {VK_LEFT, "Left"},
            {VK_UP, "Up"},
            {VK_RIGHT, "Right"},
            {VK_DOWN, "Down"},
            {VK_INSERT, "Insert"},
            {VK_DELETE, "Delete"},
            {VK_MULTIPLY, "Num *"},
            {VK_ADD, "Num +"},
            {VK_SUBTRACT, "Num -"},
            {VK_DECIMAL, "Num Del"},
            {VK_DIVIDE, "Num /"},
            {VK_LSHIFT, "Shift"},
            {VK_RSHIFT, "Right Shift"},
            {VK_LCONTROL, "Ctrl"},
            {VK_RCONTROL, "Right Ctrl"},
            {VK_LMENU, "Alt"},
            {VK_RMENU, "Right Alt"},
            {VK_PAUSE, "Pause"},
            {VK_CAPITAL, "Caps Lock"},
            {VK_NUMLOCK, "Num Lock"},
            {VK_SCROLL, "Scroll Lock"},
        };
        for (const Named& n : kNames)
            if (n.vk == vk)
                name = n.name;
        if (name.empty() && vk) {
            // The sign keys have no name in the list and are called by the character they type
            // without Shift.
            const UINT ch = MapVirtualKeyA(static_cast<UINT>(vk), MAPVK_VK_TO_CHAR);
            if (ch > ' ')
                name = std::string(1, static_cast<char>(ch));
        }
    }
    // A long name is cut to leave room for the final zero; the result counts the characters
    // without it and is 0 for a key without a name.
    const size_t n = std::min(name.size(), static_cast<size_t>(cchSize - 1));
    name.copy(lpString, n);
    lpString[n] = '\0';
    return static_cast<int>(n);
}
