// "msctls_updown32": a pair of arrow buttons that step a position within a range, tell the
// parent (UDN_DELTAPOS, then WM_VSCROLL or WM_HSCROLL) and show the position in a buddy window.

#include "../controls/Controls.h"
#include "../window/WindowState.h"
#include "CommonControls.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace platform::internal {
namespace {

// The timer runs at two speeds: a held button first waits kFirstRepeatMs, then WM_TIMER sets the
// same timer id again with kRepeatMs, which replaces the interval instead of adding a second
// timer.
constexpr UINT_PTR kRepeatTimer = 1;
constexpr UINT kFirstRepeatMs = 500;
constexpr UINT kRepeatMs = 100;
constexpr int kDefaultWidth = 16;
// Window properties placed on the buddy, not on the control: the procedure it had before
// BuddyProc, and the up-down that answers its arrow keys.
constexpr const char* kBuddyProcProp = "NodaraUpDownBuddyProc";
constexpr const char* kBuddyOwnerProp = "NodaraUpDownOwner";

// Per-window state shared by the message handler, the painting and the buddy's subclass procedure.
// m_low may be greater than m_high, so code that needs numeric bounds takes the min and max of the
// two.
struct UpDownState : ControlState
{
    int m_low = 100; // the documented default range runs from 100 down to 0
    int m_high = 0;
    int m_pos = 0;
    // Either 10 or 16, since UDM_SETBASE refuses other values. It governs both how the position is
    // written to the buddy and how its text is parsed.
    int m_base = 10;
    HWND m_buddy = nullptr;
    HWND m_notify = nullptr;
    // Pairs of seconds held and step size. Increment takes the last pair whose time has been
    // reached, so the entries need to be in ascending order of time.
    std::vector<UDACCEL> m_accel{{0, 1}, {2, 5}, {5, 20}};
    int m_pressed = 0; // +1 up or right, -1 down or left, 0 none
    // Start of the current mouse press or key hold, from which Increment derives the step size.
    DWORD m_pressTime = 0;
};

// Takes a long long so that a sum of position and delta can be tested before it is narrowed to
// int. Both ends count as inside.
bool InRange(const UpDownState& s, long long pos)
{
    return pos >= std::min(s.m_low, s.m_high) && pos <= std::max(s.m_low, s.m_high);
}

std::string Format(HWND hWnd, const UpDownState& s, int pos)
{
    char buf[32] = "";
    if (s.m_base == 16) {
        // Hexadecimal is padded to at least four digits, so 255 becomes 0x00FF, and gets no
        // separators. ReadBuddy can parse the prefix because strtol accepts 0x in base 16.
        std::snprintf(buf, sizeof buf, "0x%04X", static_cast<unsigned>(pos));
        return buf;
    }
    // The sign is left off until the end so that grouping counts digits only; otherwise -123 would
    // come out as "-,123".
    std::snprintf(buf, sizeof buf, "%d", pos < 0 ? -pos : pos);
    std::string digits = buf;
    if (!(StyleOf(hWnd) & UDS_NOTHOUSANDS)) {
        // The comma stays as the separator if the locale query fails.
        char sep[8] = ",";
        GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND, sep, sizeof sep);
        // Working from the right keeps the remaining offsets valid after each insertion: 1234567
        // becomes 1234,567 at offset 4, then 1,234,567 at offset 1.
        for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
            digits.insert(static_cast<size_t>(at), sep);
    }
    return pos < 0 ? "-" + digits : digits;
}

void ShowInBuddy(HWND hWnd, const UpDownState& s)
{
    if (!(StyleOf(hWnd) & UDS_SETBUDDYINT) || !s.m_buddy || !IsWindow(s.m_buddy))
        return;
    SetWindowTextA(s.m_buddy, Format(hWnd, s, s.m_pos).c_str());
}

/// The buddy's number, or false when its text is none.
bool ReadBuddy(const UpDownState& s, int* value)
{
    if (!s.m_buddy || !IsWindow(s.m_buddy))
        return false;
    char buf[64] = "";
    GetWindowTextA(s.m_buddy, buf, sizeof buf);
    std::string text;
    // Drops grouping characters so that text written by Format reads back, for example "1,234" as
    // 1234.
    for (const char* p = buf; *p; ++p)
        if (*p != ',' && *p != '.' && *p != ' ' && *p != '\'')
            text += *p;
    if (text.empty())
        return false;
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, s.m_base == 16 ? 16 : 10);
    // Leftover characters make the whole text invalid, so "12x" is refused instead of being read
    // as 12.
    if (!end || *end)
        return false;
    *value = static_cast<int>(v);
    return true;
}

/// Takes the buddy's number as the position when it holds a valid one.
void SyncFromBuddy(HWND hWnd, UpDownState& s)
{
    int v = 0;
    if ((StyleOf(hWnd) & UDS_SETBUDDYINT) && ReadBuddy(s, &v) && InRange(s, v))
        s.m_pos = v;
}

// With the default table, a hold of 1 second steps by 1, 3 seconds by 5 and 5 seconds or more by
// 20. The step is 1 if no entry applies yet.
int Increment(const UpDownState& s)
{
    const DWORD seconds = (Now() - s.m_pressTime) / 1000;
    int inc = 1;
    for (const UDACCEL& a : s.m_accel)
        if (seconds >= a.nSec)
            inc = static_cast<int>(a.nInc);
    return inc;
}

/// One step towards the upper end (direction +1) or the lower end (-1) of the range.
void Step(HWND hWnd, UpDownState& s, int direction)
{
    // Picks up what the user typed before stepping, so the arrows continue from the visible number
    // and the parent is told that position in iPos.
    SyncFromBuddy(hWnd, s);
    // Up means towards m_high, even when that is the smaller number. With the default range of 100
    // to 0 the sign is -1, so the down arrow moves from 0 to 1 and the up arrow from 1 to 0.
    const int sign = s.m_high >= s.m_low ? 1 : -1;
    NMUPDOWN nm{};
    nm.iPos = s.m_pos;
    nm.iDelta = direction * sign * Increment(s);
    // A nonzero answer from the parent cancels the step. The parent may also destroy the control
    // while handling the notification, so the state is checked before going on.
    if (SendNotify(hWnd, s.m_notify, UDN_DELTAPOS, &nm.hdr) || s.m_destroyed)
        return;
    // iDelta is read again from the structure because the parent can change it during the
    // notification. The sum is 64 bits wide so that it cannot overflow near the limits of int.
    long long next = static_cast<long long>(s.m_pos) + nm.iDelta;
    const int lo = std::min(s.m_low, s.m_high), hi = std::max(s.m_low, s.m_high);
    if (!InRange(s, next)) {
        // Wrapping lands on the opposite end and does not carry the excess over: in a range of 0
        // to 100, stepping by 5 from 98 gives 0, not 2.
        if (StyleOf(hWnd) & UDS_WRAP)
            next = next > hi ? lo : hi;
        else
            next = std::clamp<long long>(next, lo, hi);
    }
    // A step held at the end of the range changes nothing, so the buddy is not rewritten and no
    // scroll message is sent.
    if (next == s.m_pos)
        return;
    s.m_pos = static_cast<int>(next);
    ShowInBuddy(hWnd, s);
    const UINT scroll = (StyleOf(hWnd) & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL;
    // The scroll message has only 16 bits for the position, so 70000 arrives as 4464. A parent
    // with a larger range has to ask for it with UDM_GETPOS32.
    if (s.m_notify && IsWindow(s.m_notify))
        SendMessageA(s.m_notify, scroll, MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(s.m_pos)),
                     reinterpret_cast<LPARAM>(hWnd));
}

// Tells the parent that a run of steps is over, after the mouse button or an arrow key is released
// or capture is lost.
void EndScroll(HWND hWnd, const UpDownState& s)
{
    const UINT scroll = (StyleOf(hWnd) & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL;
    if (s.m_notify && IsWindow(s.m_notify))
        SendMessageA(s.m_notify, scroll, MAKEWPARAM(SB_ENDSCROLL, static_cast<WORD>(s.m_pos)),
                     reinterpret_cast<LPARAM>(hWnd));
}

// Subclass procedure for a buddy under UDS_ARROWKEYS. It turns the up and down keys into steps of
// the owning control and passes other messages to the earlier procedure. Handled keys return 0 and
// do not reach the buddy's own code.
LRESULT CALLBACK BuddyProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto previous = reinterpret_cast<WNDPROC>(GetPropA(hWnd, kBuddyProcProp));
    auto owner = static_cast<HWND>(GetPropA(hWnd, kBuddyOwnerProp));
    if (msg == WM_KEYDOWN && (wParam == VK_UP || wParam == VK_DOWN) && IsWindow(owner)) {
        auto* s = StateOf<UpDownState>(owner);
        if (s) {
            // Step reads the state again after calling out to the parent, which may have destroyed
            // the control, so the guard has to be in place before the call.
            StateGuard<UpDownState> guard(s);
            // Bit 30 is set when the key was already down. Only the first key press restarts the
            // clock, so auto-repeat lets the acceleration build up.
            if (!(lParam & 0x40000000))
                s->m_pressTime = Now();
            Step(owner, *s, wParam == VK_UP ? 1 : -1);
            return 0;
        }
    }
    if (msg == WM_KEYUP && (wParam == VK_UP || wParam == VK_DOWN) && IsWindow(owner)) {
        if (auto* s = StateOf<UpDownState>(owner)) {
            StateGuard<UpDownState> guard(s);
            EndScroll(owner, *s);
            return 0;
        }
    }
    // Last message for the buddy: the hook and both properties are removed here. The earlier
    // procedure was fetched at the top, so it can still be called below after its property is
    // gone.
    if (msg == WM_NCDESTROY) {
        SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
        RemovePropA(hWnd, kBuddyProcProp);
        RemovePropA(hWnd, kBuddyOwnerProp);
    }
    return CallWindowProcA(previous, hWnd, msg, wParam, lParam);
}

// Clears m_buddy first, then undoes the subclassing only if the buddy still names this control as
// its owner; it may have been taken over by another up-down.
void ReleaseBuddy(HWND hWnd, UpDownState& s)
{
    HWND buddy = s.m_buddy;
    s.m_buddy = nullptr;
    if (!buddy || !IsWindow(buddy) || GetPropA(buddy, kBuddyOwnerProp) != hWnd)
        return;
    // The earlier procedure can be put back only while BuddyProc is the outermost one. Otherwise
    // restoring it would cut off whoever subclassed later, so BuddyProc stays in the chain and,
    // with no owner, merely forwards.
    if (GetWindowLongPtrA(buddy, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(BuddyProc)) {
        SetWindowLongPtrA(buddy, GWLP_WNDPROC,
                          reinterpret_cast<LONG_PTR>(GetPropA(buddy, kBuddyProcProp)));
        RemovePropA(buddy, kBuddyProcProp);
        RemovePropA(buddy, kBuddyOwnerProp);
    } else {
        SetPropA(buddy, kBuddyOwnerProp, nullptr); // subclassed after us: just stop answering
    }
}

// Attaches a new buddy and returns the previous one. A null or dead handle just detaches the old
// buddy.
HWND SetBuddy(HWND hWnd, UpDownState& s, HWND buddy)
{
    HWND old = s.m_buddy;
    // Has to come before the new hook. If the same window were passed again while still hooked,
    // BuddyProc would be saved as its own predecessor and call itself without end.
    ReleaseBuddy(hWnd, s);
    if (!buddy || !IsWindow(buddy))
        return old;
    s.m_buddy = buddy;
    const DWORD style = StyleOf(hWnd);
    if (style & UDS_ARROWKEYS) {
        SetPropA(buddy, kBuddyOwnerProp, hWnd);
        SetPropA(buddy, kBuddyProcProp,
                 reinterpret_cast<HANDLE>(SetWindowLongPtrA(
                     buddy, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(BuddyProc))));
    }
    if (style & (UDS_ALIGNLEFT | UDS_ALIGNRIGHT)) {
        // The buddy gives up the room the arrows take at its side.
        RECT br{};
        GetWindowRect(buddy, &br);
        HWND parent = GetParent(buddy);
        POINT tl = {br.left, br.top};
        // SetWindowPos places child windows in the parent's client coordinates, while
        // GetWindowRect reports screen coordinates.
        ScreenToClient(parent, &tl);
        RECT own{};
        GetWindowRect(hWnd, &own);
        const int width = own.right > own.left ? own.right - own.left : kDefaultWidth;
        // The pair keeps the buddy's original outer width: a buddy of 100 with arrows of 16
        // shrinks to 84, and for right alignment the arrows start 84 from its left edge.
        // UDS_ALIGNRIGHT wins if both styles are set.
        const int bw = std::max(0, static_cast<int>(br.right - br.left) - width);
        const int bh = br.bottom - br.top;
        if (style & UDS_ALIGNRIGHT) {
            SetWindowPos(buddy, nullptr, tl.x, tl.y, bw, bh, SWP_NOZORDER | SWP_NOACTIVATE);
            SetWindowPos(hWnd, nullptr, tl.x + bw, tl.y, width, bh, SWP_NOZORDER | SWP_NOACTIVATE);
        } else {
            SetWindowPos(buddy, nullptr, tl.x + width, tl.y, bw, bh, SWP_NOZORDER | SWP_NOACTIVATE);
            SetWindowPos(hWnd, nullptr, tl.x, tl.y, width, bh, SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    ShowInBuddy(hWnd, s);
    return old;
}

/// +1 for a point on the up (or right) arrow, -1 for the down (or left) one.
int ArrowAt(HWND hWnd, POINT pt)
{
    RECT rc{};
    GetClientRect(hWnd, &rc);
    if (StyleOf(hWnd) & UDS_HORZ)
        return pt.x >= (rc.right + rc.left) / 2 ? 1 : -1;
    return pt.y < (rc.bottom + rc.top) / 2 ? 1 : -1;
}

void Paint(HWND hWnd, const UpDownState& s, HDC hdc)
{
    RECT rc{};
    GetClientRect(hWnd, &rc);
    const bool horz = (StyleOf(hWnd) & UDS_HORZ) != 0;
    const UINT disabled = IsWindowEnabled(hWnd) ? 0 : DFCS_INACTIVE;
    RECT first = rc, second = rc; // up/left, down/right
    if (horz) {
        // The pressed tests are reversed between the two layouts: the first half is left (-1) when
        // horizontal but up (+1) when vertical.
        first.right = second.left = (rc.left + rc.right) / 2;
        DrawFrameControl(hdc, &first, DFC_SCROLL,
                         DFCS_SCROLLLEFT | disabled | (s.m_pressed < 0 ? DFCS_PUSHED : 0));
        DrawFrameControl(hdc, &second, DFC_SCROLL,
                         DFCS_SCROLLRIGHT | disabled | (s.m_pressed > 0 ? DFCS_PUSHED : 0));
    } else {
        first.bottom = second.top = (rc.top + rc.bottom) / 2;
        DrawFrameControl(hdc, &first, DFC_SCROLL,
                         DFCS_SCROLLUP | disabled | (s.m_pressed > 0 ? DFCS_PUSHED : 0));
        DrawFrameControl(hdc, &second, DFC_SCROLL,
                         DFCS_SCROLLDOWN | disabled | (s.m_pressed < 0 ? DFCS_PUSHED : 0));
    }
}

LRESULT Handle(HWND hWnd, UpDownState& st, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        // Takes the window just before the control in Z order, so the intended buddy must already
        // exist there when the control is created.
        if (StyleOf(hWnd) & UDS_AUTOBUDDY)
            SetBuddy(hWnd, st, GetWindow(hWnd, GW_HWNDPREV));
        return 0;
    case WM_ERASEBKGND:
        // Reports the background as erased, since Paint covers the client area with the two arrow
        // frames; erasing first would only flicker.
        return 1;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        if (!IsWindowEnabled(hWnd))
            return 0;
        SetCapture(hWnd);
        st.m_pressed = ArrowAt(hWnd, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        st.m_pressTime = Now();
        InvalidateRect(hWnd, nullptr, TRUE);
        // Moving the focus runs other windows' handlers, which may destroy the control; hence the
        // check before Step.
        if (st.m_buddy && IsWindow(st.m_buddy) && GetFocus() != st.m_buddy)
            SetFocus(st.m_buddy);
        if (st.m_destroyed)
            return 0;
        Step(hWnd, st, st.m_pressed);
        if (!st.m_destroyed)
            SetTimer(hWnd, kRepeatTimer, kFirstRepeatMs, nullptr);
        return 0;
    }
    case WM_TIMER:
        // A tick that was already queued when the button was released finds m_pressed at 0 and
        // does nothing.
        if (wParam == kRepeatTimer && st.m_pressed) {
            SetTimer(hWnd, kRepeatTimer, kRepeatMs, nullptr);
            Step(hWnd, st, st.m_pressed);
        }
        return 0;
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
        if (st.m_pressed) {
            // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED back to this window.
            // That nested message then finds no press, so the parent gets a single end-of-scroll
            // message.
            st.m_pressed = 0;
            KillTimer(hWnd, kRepeatTimer);
            InvalidateRect(hWnd, nullptr, TRUE);
            if (GetCapture() == hWnd)
                ReleaseCapture();
            EndScroll(hWnd, st);
        }
        return 0;
    case WM_ENABLE:
        InvalidateRect(hWnd, nullptr, TRUE);
        return 0;
    case UDM_SETRANGE:
        // The low word carries the upper end and the high word the lower one. The casts to short
        // keep negative limits: 0xFFFF is -1, not 65535.
        st.m_high = static_cast<short>(LOWORD(lParam));
        st.m_low = static_cast<short>(HIWORD(lParam));
        return 0;
    case UDM_GETRANGE:
        return MAKELONG(static_cast<WORD>(st.m_high), static_cast<WORD>(st.m_low));
    case UDM_SETRANGE32:
        st.m_low = static_cast<int>(wParam);
        st.m_high = static_cast<int>(lParam);
        return 0;
    case UDM_GETRANGE32:
        if (wParam)
            *reinterpret_cast<int*>(wParam) = st.m_low;
        if (lParam)
            *reinterpret_cast<int*>(lParam) = st.m_high;
        return 0;
    case UDM_SETPOS:
    case UDM_SETPOS32: {
        // Brings in a number typed by the user first, so that the returned old position is the one
        // that was on display.
        SyncFromBuddy(hWnd, st);
        const int old = st.m_pos;
        const long long want =
            msg == UDM_SETPOS ? static_cast<short>(LOWORD(lParam)) : static_cast<int>(lParam);
        // Values outside the range are clamped to the nearer end, not refused.
        st.m_pos = static_cast<int>(std::clamp<long long>(want, std::min(st.m_low, st.m_high),
                                                          std::max(st.m_low, st.m_high)));
        ShowInBuddy(hWnd, st);
        return old;
    }
    case UDM_GETPOS:
    case UDM_GETPOS32: {
        // With a buddy showing the number, its text is the position; bad text is an error.
        bool error = false;
        if (StyleOf(hWnd) & UDS_SETBUDDYINT) {
            int v = 0;
            // Valid text is also stored as the position. Otherwise the last good position is
            // returned along with the error flag, which is not raised when there is no buddy.
            if (ReadBuddy(st, &v) && InRange(st, v))
                st.m_pos = v;
            else if (st.m_buddy)
                error = true;
        }
        if (msg == UDM_GETPOS32) {
            if (lParam)
                *reinterpret_cast<BOOL*>(lParam) = error;
            return st.m_pos;
        }
        // The high word is the error flag and the low word holds just 16 bits of the position.
        return MAKELONG(static_cast<WORD>(st.m_pos), error ? 1 : 0);
    }
    case UDM_SETBUDDY:
        return reinterpret_cast<LRESULT>(SetBuddy(hWnd, st, reinterpret_cast<HWND>(wParam)));
    case UDM_GETBUDDY:
        return reinterpret_cast<LRESULT>(st.m_buddy);
    case UDM_SETBASE: {
        // Zero signals a refused base; a successful call returns the previous base, which is 10 or
        // 16.
        if (wParam != 10 && wParam != 16)
            return 0;
        const int old = st.m_base;
        st.m_base = static_cast<int>(wParam);
        ShowInBuddy(hWnd, st);
        return old;
    }
    case UDM_GETBASE:
        return st.m_base;
    case UDM_SETACCEL: {
        const auto* accel = reinterpret_cast<const UDACCEL*>(lParam);
        if (!accel || wParam == 0)
            return FALSE;
        // The entries are copied, so the caller's array need not outlive the call.
        st.m_accel.assign(accel, accel + wParam);
        return TRUE;
    }
    case UDM_GETACCEL: {
        auto* out = reinterpret_cast<UDACCEL*>(lParam);
        const size_t n = std::min<size_t>(wParam, st.m_accel.size());
        if (out)
            std::copy_n(st.m_accel.begin(), n, out);
        // Returns the full table size, even when fewer entries were copied, so a caller can ask
        // with a count of 0 and then allocate enough room.
        return static_cast<LRESULT>(st.m_accel.size());
    }
    default:
        break;
    }
    return DefWindowProcA(hWnd, msg, wParam, lParam);
}

LRESULT CALLBACK UpDownProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Built once, on the first message, and shared by all up-down windows; what differs between
    // windows belongs in UpDownState.
    static const ControlClass<UpDownState> kClass{
        Handle, [](HWND h, UpDownState& st, HDC hdc) { Paint(h, st, hdc); }, nullptr, ReleaseBuddy};
    return ControlProc(kClass, hWnd, msg, wParam, lParam);
}

} // namespace

ATOM RegisterUpDownClass()
{
    WNDCLASSA wc{};
    // The redraw styles repaint the whole control on any resize, which is needed because the split
    // between the arrows moves with the size.
    wc.style = CS_GLOBALCLASS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = UpDownProc;
    wc.cbWndExtra = sizeof(void*);
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = UPDOWN_CLASSA;
    return RegisterClassA(&wc);
}

} // namespace platform::internal
