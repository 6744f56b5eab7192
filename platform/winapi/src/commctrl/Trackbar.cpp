// "msctls_trackbar32": a thumb slid along a channel between a minimum and a maximum, with tick
// marks and a selection range; moves reach the parent as WM_HSCROLL or WM_VSCROLL with TB_
// codes, and its parts can be custom drawn.

#include "../controls/Controls.h"
#include "CommonControls.h"

#include <algorithm>
#include <vector>

namespace platform::internal {
namespace {

constexpr UINT_PTR kPageTimer = 1;
// The wait before the first repeat is longer than the later ones, so a short click on the channel
// makes a single page step; WM_TIMER then switches to the shorter interval.
constexpr UINT kTrackFirstRepeatMs = 500;
constexpr UINT kTrackRepeatMs = 100;
constexpr int kMargin = 8;      // from the ends of the control to the thumb's centre at the ends
constexpr int kThumbWidth = 10; // along the channel
constexpr int kTickLength = 3;

// State of one trackbar. m_pos stays within m_min..m_max because the code that writes it goes
// through Clamp, and a change of range clamps it again. Pixel positions are not stored but worked
// out from the client area whenever they are needed.
struct TrackbarState : ControlState
{
    int m_min = 0;
    int m_max = 100;
    int m_pos = 0;
    int m_line = 1;
    int m_page = 20;
    // Distance between automatic ticks, used only with TBS_AUTOTICKS.
    int m_freq = 1;
    std::vector<DWORD> m_tics; // the program's own tick marks, sorted
    int m_selStart = 0;
    int m_selEnd = 0;
    // Size of the thumb across the channel; its size along the channel is kThumbWidth.
    int m_thumbLength = 20;
    // Receives the scroll messages and the custom draw notifications.
    HWND m_notify = nullptr;
    HWND m_buddyLeft = nullptr;
    HWND m_buddyRight = nullptr;
    bool m_dragging = false;
    // Pixels from the thumb's centre to the point where it was grabbed, so the thumb doesn't jump
    // to the cursor when a drag starts.
    int m_dragOffset = 0;
    int m_paging = 0; // -1 towards the minimum, +1 towards the maximum
    // Last known mouse position in client coordinates while paging; PageStep stops there.
    POINT m_pagePoint{0, 0};
};

bool Vertical(HWND hWnd)
{
    return (StyleOf(hWnd) & TBS_VERT) != 0;
}

// The upper bound is raised to m_min when the range is inverted, since std::clamp needs low <=
// high; each position then becomes m_min.
int Clamp(const TrackbarState& s, long long pos)
{
    return static_cast<int>(std::clamp<long long>(pos, s.m_min, std::max(s.m_min, s.m_max)));
}

/// The channel's extent along the control: pixel of the minimum and of the maximum.
void Span(HWND hWnd, int* first, int* last)
{
    RECT rc{};
    GetClientRect(hWnd, &rc);
    const int length = Vertical(hWnd) ? rc.bottom : rc.right;
    *first = kMargin;
    *last = std::max(kMargin, length - kMargin - 1);
}

// Maps a value linearly onto the Span pixels and is the counterpart of ValueAt. In a client 217
// pixels long Span gives 8 and 208, so with a range of 0 to 100 the value 25 lies at 8 + 25 * 200
// / 100 = 58. TBS_REVERSED mirrors that to 8 + 208 - 58 = 158.
int PixelOf(HWND hWnd, const TrackbarState& s, int value)
{
    int first = 0, last = 0;
    Span(hWnd, &first, &last);
    const long long range = static_cast<long long>(s.m_max) - s.m_min;
    // An empty or inverted range would divide by zero or run backwards, so each value then sits at
    // the first pixel.
    if (range <= 0)
        return first;
    int px = first + static_cast<int>((value - s.m_min) * (last - first) / range);
    if (StyleOf(hWnd) & TBS_REVERSED)
        px = first + last - px;
    return px;
}

// Turns a pixel along the control into the nearest value; pixels outside the channel give the
// nearer end through Clamp. The mirroring is undone first, as PixelOf applies it last.
int ValueAt(HWND hWnd, const TrackbarState& s, int px)
{
    int first = 0, last = 0;
    Span(hWnd, &first, &last);
    if (StyleOf(hWnd) & TBS_REVERSED)
        px = first + last - px;
    // A control too short for both margins has no channel length to divide by.
    if (last <= first)
        return s.m_min;
    const long long range = static_cast<long long>(s.m_max) - s.m_min;
    const long long off = static_cast<long long>(px - first) * range;
    // Adding half the divisor rounds to nearest. With a range of 0 to 100 over pixels 8 to 208,
    // pixel 59 gives (51 * 100 + 100) / 200 = 26, where plain division would give 25.
    return Clamp(s, s.m_min + (off + (last - first) / 2) / (last - first));
}

/// Where the thumb lies across the channel: between the tick rows the style asks for.
void Across(HWND hWnd, const TrackbarState& s, int* top, int* bottom)
{
    RECT rc{};
    GetClientRect(hWnd, &rc);
    const int breadth = Vertical(hWnd) ? rc.right : rc.bottom;
    // Without TBS_FIXEDLENGTH the thumb shrinks to fit a narrow control. A breadth of 30 and a
    // length of 20 give 5 to 25; a breadth of 15 gives 0 to 15.
    const int thumb =
        (StyleOf(hWnd) & TBS_FIXEDLENGTH) ? s.m_thumbLength : std::min(s.m_thumbLength, breadth);
    *top = std::max(0, (breadth - thumb) / 2);
    *bottom = *top + thumb;
}

// Builds a rectangle from along and across coordinates, swapping the axes for TBS_VERT, so that
// the other geometry code can be written once for both directions.
RECT Orient(HWND hWnd, int along0, int along1, int across0, int across1)
{
    return Vertical(hWnd) ? RECT{across0, along0, across1, along1}
                          : RECT{along0, across0, along1, across1};
}

RECT ThumbRect(HWND hWnd, const TrackbarState& s)
{
    int top = 0, bottom = 0;
    Across(hWnd, s, &top, &bottom);
    const int c = PixelOf(hWnd, s, s.m_pos);
    // The right edge is exclusive: a centre at 58 gives 53 to 63, which is kThumbWidth pixels.
    return Orient(hWnd, c - kThumbWidth / 2, c - kThumbWidth / 2 + kThumbWidth, top, bottom);
}

RECT ChannelRect(HWND hWnd, const TrackbarState& s)
{
    int top = 0, bottom = 0;
    Across(hWnd, s, &top, &bottom);
    int first = 0, last = 0;
    Span(hWnd, &first, &last);
    const int mid = (top + bottom) / 2;
    // The channel reaches two pixels past the thumb's centre at either end; last + 3 is exclusive,
    // hence the odd number.
    return Orient(hWnd, first - 2, last + 3, mid - 4, mid + 4);
}

// Collects the values that get a tick, for both DrawTics and TBM_GETNUMTICS: the minimum, the
// automatic ticks, the program's own and the maximum. The list is not sorted as a whole.
std::vector<int> TickValues(HWND hWnd, const TrackbarState& s)
{
    std::vector<int> values;
    const DWORD style = StyleOf(hWnd);
    if (style & TBS_NOTICKS)
        return values;
    values.push_back(s.m_min);
    // Automatic ticks count from the minimum and stop short of the maximum, which is added below:
    // 0 to 100 with a frequency of 30 gives 0, 30, 60, 90 and then 100. The long long counter can
    // step past the largest int without wrapping, so the loop ends.
    if ((style & TBS_AUTOTICKS) && s.m_freq > 0)
        for (long long v = static_cast<long long>(s.m_min) + s.m_freq; v < s.m_max; v += s.m_freq)
            values.push_back(static_cast<int>(v));
    for (DWORD t : s.m_tics)
        values.push_back(static_cast<int>(t));
    // With a single-value range the minimum already stands for both ends.
    if (s.m_max != s.m_min)
        values.push_back(s.m_max);
    return values;
}

// Sends one NM_CUSTOMDRAW and returns the program's answer, whose CDRF_ bits steer Paint. item is
// 0 for the stages that concern the whole control.
LRESULT CustomDraw(HWND hWnd, const TrackbarState& s, HDC hdc, DWORD stage, DWORD_PTR item,
                   const RECT& rc)
{
    NMCUSTOMDRAW cd{};
    cd.dwDrawStage = stage;
    cd.hdc = hdc;
    cd.rc = rc;
    cd.dwItemSpec = item;
    if (item == TBCD_THUMB && s.m_dragging)
        cd.uItemState = CDIS_SELECTED;
    if (GetFocus() == hWnd)
        cd.uItemState |= CDIS_FOCUS;
    return SendNotify(hWnd, s.m_notify, NM_CUSTOMDRAW, &cd.hdr);
}

void DrawTics(HWND hWnd, const TrackbarState& s, HDC hdc)
{
    const DWORD style = StyleOf(hWnd);
    int top = 0, bottom = 0;
    Across(hWnd, s, &top, &bottom);
    HBRUSH pen = CreateSolidBrush(GetSysColor(COLOR_BTNTEXT));
    for (int v : TickValues(hWnd, s)) {
        const int px = PixelOf(hWnd, s, v);
        // TBS_TOP (TBS_LEFT) puts them before the thumb, TBS_BOTH on both sides.
        if (!(style & TBS_TOP) || (style & TBS_BOTH)) {
            // One pixel along the channel and kTickLength across, with a one-pixel gap to the
            // thumb: a thumb ending at 25 has its ticks on 26 to 28.
            RECT t = Orient(hWnd, px, px + 1, bottom + 1, bottom + 1 + kTickLength);
            FillRect(hdc, &t, pen);
        }
        if ((style & TBS_TOP) || (style & TBS_BOTH)) {
            RECT t = Orient(hWnd, px, px + 1, top - 1 - kTickLength, top - 1);
            FillRect(hdc, &t, pen);
        }
    }
    // The brush is created on each paint and must be deleted, unlike the shared ones from
    // GetSysColorBrush.
    DeleteObject(pen);
}

// Draws the control in layers, asking the program before and, if it wants, after each one. Its
// answer to CDDS_PREPAINT decides whether parts are announced singly and whether CDDS_POSTPAINT
// follows; CDRF_SKIPDEFAULT there ends the painting at once, background included.
void Paint(HWND hWnd, const TrackbarState& s, HDC hdc)
{
    RECT client{};
    GetClientRect(hWnd, &client);
    const LRESULT pre = CustomDraw(hWnd, s, hdc, CDDS_PREPAINT, 0, client);
    if (pre & CDRF_SKIPDEFAULT)
        return;
    HBRUSH bk = ControlColor(hWnd, hdc, WM_CTLCOLORSTATIC);
    FillRect(hdc, &client, bk ? bk : GetSysColorBrush(COLOR_BTNFACE));
    const bool items = (pre & CDRF_NOTIFYITEMDRAW) != 0;
    const DWORD style = StyleOf(hWnd);
    struct Part
    {
        DWORD_PTR m_id;
        RECT m_rect;
    };
    // The order is the drawing order: the thumb comes last so that it covers the channel.
    const Part parts[] = {{TBCD_TICS, client},
                          {TBCD_CHANNEL, ChannelRect(hWnd, s)},
                          {TBCD_THUMB, ThumbRect(hWnd, s)}};
    for (const Part& part : parts) {
        if (part.m_id == TBCD_THUMB && (style & TBS_NOTHUMB))
            continue;
        LRESULT answer = CDRF_DODEFAULT;
        if (items)
            answer = CustomDraw(hWnd, s, hdc, CDDS_ITEMPREPAINT, part.m_id, part.m_rect);
        if (!(answer & CDRF_SKIPDEFAULT)) {
            // A copy, because DrawEdge with BF_ADJUST shrinks it, while the post-paint
            // notification below needs the part's full rectangle.
            RECT rc = part.m_rect;
            switch (part.m_id) {
            case TBCD_TICS:
                DrawTics(hWnd, s, hdc);
                break;
            case TBCD_CHANNEL:
                // BF_ADJUST leaves rc as the area inside the edge, so the fill and the selection
                // don't paint over the border.
                DrawEdge(hdc, &rc, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
                FillRect(hdc, &rc, GetSysColorBrush(COLOR_WINDOW));
                if ((style & TBS_ENABLESELRANGE) && s.m_selEnd > s.m_selStart) {
                    const int a = PixelOf(hWnd, s, s.m_selStart), b = PixelOf(hWnd, s, s.m_selEnd);
                    // TBS_REVERSED puts the start at the higher pixel, hence min and max. With 0
                    // to 100 over pixels 8 to 208, a selection of 20 to 50 lies at 168 and 108
                    // when reversed and is filled from 108 to 169; the + 1 includes the last
                    // pixel.
                    RECT sel = Vertical(hWnd)
                                   ? RECT{rc.left, std::min(a, b), rc.right, std::max(a, b) + 1}
                                   : RECT{std::min(a, b), rc.top, std::max(a, b) + 1, rc.bottom};
                    FillRect(hdc, &sel, GetSysColorBrush(COLOR_HIGHLIGHT));
                }
                break;
            default:
                FillRect(hdc, &rc, GetSysColorBrush(COLOR_BTNFACE));
                DrawEdge(hdc, &rc, EDGE_RAISED, BF_RECT);
                break;
            }
        }
        if (items && (answer & CDRF_NOTIFYPOSTPAINT))
            CustomDraw(hWnd, s, hdc, CDDS_ITEMPOSTPAINT, part.m_id, part.m_rect);
    }
    if (GetFocus() == hWnd) {
        RECT focus = client;
        DrawFocusRect(hdc, &focus);
    }
    if (pre & CDRF_NOTIFYPOSTPAINT)
        CustomDraw(hWnd, s, hdc, CDDS_POSTPAINT, 0, client);
}

// Sends the scroll message synchronously, so the parent's handler runs before this returns and may
// change or destroy the control. Callers that go on afterwards check m_destroyed first.
void Scroll(HWND hWnd, const TrackbarState& s, int code, int pos = 0)
{
    if (!s.m_notify || !IsWindow(s.m_notify))
        return;
    // The position has only 16 bits here: 70000 arrives as 4464, and TBM_GETPOS gives the full
    // value. The control's handle in lParam tells the parent which control is scrolling.
    SendMessageA(s.m_notify, Vertical(hWnd) ? WM_VSCROLL : WM_HSCROLL,
                 MAKEWPARAM(code, static_cast<WORD>(pos)), reinterpret_cast<LPARAM>(hWnd));
}

/// Moves the thumb for a user's action and tells the parent with code.
void MoveBy(HWND hWnd, TrackbarState& s, int target, int code)
{
    // The position is stored before the message goes out, so TBM_GETPOS in the parent's handler
    // already returns the new one. The message is sent even if the thumb was at its limit and
    // didn't move.
    const int next = Clamp(s, target);
    if (next != s.m_pos) {
        s.m_pos = next;
        InvalidateRect(hWnd, nullptr, TRUE);
    }
    Scroll(hWnd, s, code, code == TB_THUMBTRACK || code == TB_THUMBPOSITION ? s.m_pos : 0);
}

// Makes one page step towards the held point without overshooting it. From 0 with a page of 20 and
// the point at 50, successive calls reach 20, 40 and 50, and further calls send nothing.
void PageStep(HWND hWnd, TrackbarState& s)
{
    // Paging stops once the thumb reaches the point held down.
    const int px = Vertical(hWnd) ? s.m_pagePoint.y : s.m_pagePoint.x;
    const int pointValue = ValueAt(hWnd, s, px);
    if ((s.m_paging < 0 && s.m_pos <= pointValue) || (s.m_paging > 0 && s.m_pos >= pointValue))
        return;
    const int target = s.m_paging < 0 ? std::max(pointValue, s.m_pos - s.m_page)
                                      : std::min(pointValue, s.m_pos + s.m_page);
    MoveBy(hWnd, s, target, s.m_paging < 0 ? TB_PAGEUP : TB_PAGEDOWN);
}

// Keys work on values, not on pixels, so TBS_REVERSED has no effect here: TB_LINEUP goes with a
// smaller value and TB_LINEDOWN with a larger one. MoveBy clamps the target, so steps may point
// past the ends.
void OnKey(HWND hWnd, TrackbarState& s, WPARAM vk)
{
    // TBS_DOWNISLEFT: Down moves towards the minimum, as Left does.
    const bool downIsLeft = (StyleOf(hWnd) & TBS_DOWNISLEFT) != 0;
    switch (vk) {
    case VK_LEFT:
        MoveBy(hWnd, s, s.m_pos - s.m_line, TB_LINEUP);
        break;
    case VK_RIGHT:
        MoveBy(hWnd, s, s.m_pos + s.m_line, TB_LINEDOWN);
        break;
    case VK_UP:
        if (downIsLeft)
            MoveBy(hWnd, s, s.m_pos + s.m_line, TB_LINEDOWN);
        else
            MoveBy(hWnd, s, s.m_pos - s.m_line, TB_LINEUP);
        break;
    case VK_DOWN:
        if (downIsLeft)
            MoveBy(hWnd, s, s.m_pos - s.m_line, TB_LINEUP);
        else
            MoveBy(hWnd, s, s.m_pos + s.m_line, TB_LINEDOWN);
        break;
    case VK_PRIOR:
        MoveBy(hWnd, s, s.m_pos - s.m_page, TB_PAGEUP);
        break;
    case VK_NEXT:
        MoveBy(hWnd, s, s.m_pos + s.m_page, TB_PAGEDOWN);
        break;
    case VK_HOME:
        MoveBy(hWnd, s, s.m_min, TB_TOP);
        break;
    case VK_END:
        MoveBy(hWnd, s, s.m_max, TB_BOTTOM);
        break;
    default:
        break;
    }
}

// Handles input and the TBM_ messages. Mouse input is a small state machine: a press starts
// dragging or paging, moves and timer ticks continue it, and button up or loss of capture ends it.
LRESULT Handle(HWND hWnd, TrackbarState& st, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Meaningful only for messages whose wParam is a redraw flag; elsewhere wParam is an index,
    // key or size and this is not read.
    const bool redraw = wParam != 0;
    switch (msg) {
    case WM_ERASEBKGND:
        // Paint fills the whole client area itself, so erasing first would only cause flicker.
        return 1;
    case WM_GETDLGCODE:
        // Without this a dialog would take the arrow keys to move between its controls.
        return DLGC_WANTARROWS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE:
        // The focus rectangle and CDIS_FOCUS depend on the focus, so the control has to be drawn
        // again.
        InvalidateRect(hWnd, nullptr, TRUE);
        return 0;
    case WM_KEYDOWN:
        OnKey(hWnd, st, wParam);
        return 0;
    case WM_KEYUP:
        if (wParam == VK_LEFT || wParam == VK_RIGHT || wParam == VK_UP || wParam == VK_DOWN
            || wParam == VK_PRIOR || wParam == VK_NEXT || wParam == VK_HOME || wParam == VK_END)
            Scroll(hWnd, st, TB_ENDTRACK);
        return 0;
    case WM_LBUTTONDOWN: {
        if (!IsWindowEnabled(hWnd))
            return 0;
        SetFocus(hWnd);
        // SetFocus runs other windows' focus handlers before it returns, and one of them may have
        // destroyed this control.
        if (st.m_destroyed)
            return 0;
        const POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // With the mouse captured, moves and the button release still arrive when the cursor
        // leaves the control.
        SetCapture(hWnd);
        const RECT thumb = ThumbRect(hWnd, st);
        const int along = Vertical(hWnd) ? pt.y : pt.x;
        if (Contains(thumb, pt) && !(StyleOf(hWnd) & TBS_NOTHUMB)) {
            st.m_dragging = true;
            st.m_dragOffset = along - PixelOf(hWnd, st, st.m_pos);
            InvalidateRect(hWnd, nullptr, TRUE);
            return 0;
        }
        const bool before = along < PixelOf(hWnd, st, st.m_pos);
        const bool reversed = (StyleOf(hWnd) & TBS_REVERSED) != 0;
        // A press before the thumb pages towards the minimum, unless TBS_REVERSED puts the maximum
        // on that side.
        st.m_paging = before != reversed ? -1 : 1;
        st.m_pagePoint = pt;
        // The first step happens at once. It notifies the parent, which may destroy the control,
        // so the timer is started only if the control still exists.
        PageStep(hWnd, st);
        if (!st.m_destroyed)
            SetTimer(hWnd, kPageTimer, kTrackFirstRepeatMs, nullptr);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (st.m_dragging) {
            const int along = Vertical(hWnd) ? GET_Y_LPARAM(lParam) : GET_X_LPARAM(lParam);
            const int value = ValueAt(hWnd, st, along - st.m_dragOffset);
            // Moves that round to the same value are left out, so the parent gets TB_THUMBTRACK
            // only for real changes.
            if (value != st.m_pos)
                MoveBy(hWnd, st, value, TB_THUMBTRACK);
        } else if (st.m_paging) {
            // The timer keeps running after the thumb has reached the point, so moving the mouse
            // further on resumes paging.
            st.m_pagePoint = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        }
        return 0;
    case WM_TIMER:
        if (wParam == kPageTimer && st.m_paging) {
            // Setting a timer with the same id replaces the first, longer delay. This comes before
            // PageStep because the parent's handler may end the paging or destroy the control.
            SetTimer(hWnd, kPageTimer, kTrackRepeatMs, nullptr);
            PageStep(hWnd, st);
        }
        return 0;
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED: {
        const bool wasDragging = st.m_dragging;
        const bool wasPaging = st.m_paging != 0;
        // Also stops the second pass: ReleaseCapture below sends WM_CAPTURECHANGED back here.
        if (!wasDragging && !wasPaging)
            return 0;
        // Must be cleared before ReleaseCapture, or the nested WM_CAPTURECHANGED would report the
        // end of the movement a second time.
        st.m_dragging = false;
        st.m_paging = 0;
        KillTimer(hWnd, kPageTimer);
        // After WM_CAPTURECHANGED another window may hold the capture, and that must not be
        // released.
        if (GetCapture() == hWnd)
            ReleaseCapture();
        InvalidateRect(hWnd, nullptr, TRUE);
        // A drag ends with its final position and then TB_ENDTRACK; paging sends only TB_ENDTRACK.
        // The parent may destroy the control between the two.
        if (wasDragging)
            Scroll(hWnd, st, TB_THUMBPOSITION, st.m_pos);
        if (!st.m_destroyed)
            Scroll(hWnd, st, TB_ENDTRACK);
        return 0;
    }
    case TBM_GETPOS:
        return st.m_pos;
    case TBM_GETRANGEMIN:
        return st.m_min;
    case TBM_GETRANGEMAX:
        return st.m_max;
    case TBM_GETTIC:
        // Indexes only the ticks set by TBM_SETTIC, not the automatic ones or those at the ends.
        return wParam < st.m_tics.size() ? static_cast<LRESULT>(st.m_tics[wParam]) : -1;
    case TBM_SETTIC: {
        const int v = static_cast<int>(lParam);
        if (v < st.m_min || v > st.m_max)
            return FALSE;
        // Inserting at the upper bound keeps the list sorted; an equal value is kept as well and
        // goes after the existing one.
        st.m_tics.insert(
            std::upper_bound(st.m_tics.begin(), st.m_tics.end(), static_cast<DWORD>(v)),
            static_cast<DWORD>(v));
        InvalidateRect(hWnd, nullptr, TRUE);
        return TRUE;
    }
    case TBM_SETPOS:
        st.m_pos = Clamp(st, static_cast<int>(lParam));
        if (redraw)
            InvalidateRect(hWnd, nullptr, TRUE);
        return 0;
    case TBM_SETRANGE:
    case TBM_SETRANGEMIN:
    case TBM_SETRANGEMAX:
        if (msg == TBM_SETRANGE) {
            // Each half is a signed 16-bit number, so 0xFFF6 becomes -10. TBM_SETRANGEMIN and
            // TBM_SETRANGEMAX take a full int.
            st.m_min = static_cast<short>(LOWORD(lParam));
            st.m_max = static_cast<short>(HIWORD(lParam));
        } else if (msg == TBM_SETRANGEMIN) {
            st.m_min = static_cast<int>(lParam);
        } else {
            st.m_max = static_cast<int>(lParam);
        }
        // Pulls the thumb into the new range: position 80 becomes 50 when the maximum drops to 50.
        // The parent isn't notified, as this is no user action.
        st.m_pos = Clamp(st, st.m_pos);
        if (redraw)
            InvalidateRect(hWnd, nullptr, TRUE);
        return 0;
    case TBM_CLEARTICS:
        st.m_tics.clear();
        if (redraw)
            InvalidateRect(hWnd, nullptr, TRUE);
        return 0;
    case TBM_SETSEL:
        st.m_selStart = static_cast<short>(LOWORD(lParam));
        st.m_selEnd = static_cast<short>(HIWORD(lParam));
        if (redraw)
            InvalidateRect(hWnd, nullptr, TRUE);
        return 0;
    case TBM_SETSELSTART:
    case TBM_SETSELEND:
        (msg == TBM_SETSELSTART ? st.m_selStart : st.m_selEnd) = static_cast<int>(lParam);
        if (redraw)
            InvalidateRect(hWnd, nullptr, TRUE);
        return 0;
    case TBM_GETSELSTART:
        return st.m_selStart;
    case TBM_GETSELEND:
        return st.m_selEnd;
    case TBM_CLEARSEL:
        // Paint draws a selection only when its end is greater than its start, so equal values
        // show none.
        st.m_selStart = st.m_selEnd = 0;
        if (redraw)
            InvalidateRect(hWnd, nullptr, TRUE);
        return 0;
    case TBM_GETPTICS:
        // Points straight into the vector's storage, so the program may use it only until the tick
        // marks next change.
        return st.m_tics.empty() ? 0 : reinterpret_cast<LRESULT>(st.m_tics.data());
    case TBM_GETTICPOS:
        return wParam < st.m_tics.size() ? PixelOf(hWnd, st, static_cast<int>(st.m_tics[wParam]))
                                         : -1;
    case TBM_GETNUMTICS:
        return (StyleOf(hWnd) & TBS_NOTICKS) ? 0
                                             : static_cast<LRESULT>(TickValues(hWnd, st).size());
    case TBM_SETTICFREQ:
        // At least 1, so that the loop in TickValues advances.
        st.m_freq = std::max(1, static_cast<int>(wParam));
        InvalidateRect(hWnd, nullptr, TRUE);
        return 0;
    case TBM_SETPAGESIZE: {
        const int old = st.m_page;
        st.m_page = static_cast<int>(lParam);
        return old;
    }
    case TBM_GETPAGESIZE:
        return st.m_page;
    case TBM_SETLINESIZE: {
        const int old = st.m_line;
        st.m_line = static_cast<int>(lParam);
        return old;
    }
    case TBM_GETLINESIZE:
        return st.m_line;
    case TBM_GETTHUMBRECT:
        if (lParam)
            *reinterpret_cast<RECT*>(lParam) = ThumbRect(hWnd, st);
        return 0;
    case TBM_GETCHANNELRECT:
        if (lParam) {
            // Always in horizontal terms, as the system gives it.
            RECT rc = ChannelRect(hWnd, st);
            // Swaps the axes back: a vertical channel with left 11, top 6, right 19 and bottom 211
            // is reported as left 6, top 11, right 211 and bottom 19.
            if (Vertical(hWnd))
                rc = {rc.top, rc.left, rc.bottom, rc.right};
            *reinterpret_cast<RECT*>(lParam) = rc;
        }
        return 0;
    case TBM_SETTHUMBLENGTH:
        st.m_thumbLength = std::max(1, static_cast<int>(wParam));
        InvalidateRect(hWnd, nullptr, TRUE);
        return 0;
    case TBM_GETTHUMBLENGTH:
        return st.m_thumbLength;
    case TBM_SETBUDDY: {
        // A nonzero wParam picks the left buddy. Only the handle is stored, and the previous one,
        // or null, is returned.
        HWND& slot = wParam ? st.m_buddyLeft : st.m_buddyRight;
        HWND old = slot;
        slot = reinterpret_cast<HWND>(lParam);
        return reinterpret_cast<LRESULT>(old);
    }
    case TBM_GETBUDDY:
        return reinterpret_cast<LRESULT>(wParam ? st.m_buddyLeft : st.m_buddyRight);
    default:
        break;
    }
    return DefWindowProcA(hWnd, msg, wParam, lParam);
}

LRESULT CALLBACK TrackbarProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Built once and shared by all trackbars; what differs between windows is in TrackbarState.
    // The lambda adapts Paint, which takes the state as const, to the expected signature.
    static const ControlClass<TrackbarState> kClass{
        Handle, [](HWND h, TrackbarState& st, HDC hdc) { Paint(h, st, hdc); }, nullptr, nullptr};
    return ControlProc(kClass, hWnd, msg, wParam, lParam);
}

} // namespace

ATOM RegisterTrackbarClass()
{
    WNDCLASSA wc{};
    // CS_GLOBALCLASS makes the class available to other modules in the process. The redraw styles
    // repaint the whole control on a resize, which is needed because the channel, ticks and thumb
    // all depend on the client size.
    wc.style = CS_GLOBALCLASS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = TrackbarProc;
    wc.cbWndExtra = sizeof(void*);
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = TRACKBAR_CLASSA;
    return RegisterClassA(&wc);
}

} // namespace platform::internal
