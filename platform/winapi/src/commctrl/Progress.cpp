// "msctls_progress32": a bar filled in proportion to its position, in blocks or smoothly, or a
// moving marquee block, drawn by the layer with GDI.

#include "../controls/Controls.h"
#include "CommonControls.h"

#include <algorithm>

namespace platform::internal {
namespace {

// Timer ids are separate for each window, so 1 can't clash with a timer of another progress bar.
constexpr UINT_PTR kMarqueeTimer = 1;
constexpr int kBlockGap = 2;

// The position lies between the two bounds after every SetPos and SetRange. The bounds themselves
// may come in either order, since SetRange stores what it is given.
struct ProgressState : ControlState
{
    int m_low = 0;
    int m_high = 100;
    int m_pos = 0;
    int m_step = 10;
    // CLR_DEFAULT means that no colour was set; Paint then hands ColorOr a system colour to use in
    // its place.
    COLORREF m_bar = CLR_DEFAULT;
    COLORREF m_bk = CLR_DEFAULT;
    bool m_marquee = false;
    int m_marqueeAt = 0; // pixels along the bar of the marquee block's start
};

void Redraw(HWND hWnd)
{
    InvalidateRect(hWnd, nullptr, TRUE);
}

// Takes a long long so that callers can add a step to a position near the int limits without
// overflow. The bounds are sorted first, since std::clamp needs lo <= hi and a range may be
// reversed: with low 100 and high 0, a position of 150 becomes 100.
int Clamp(const ProgressState& s, long long pos)
{
    const int lo = std::min(s.m_low, s.m_high), hi = std::max(s.m_low, s.m_high);
    return static_cast<int>(std::clamp<long long>(pos, lo, hi));
}

/// The bar inside the control's border.
RECT BarRect(HWND hWnd)
{
    RECT rc{};
    GetClientRect(hWnd, &rc);
    Inflate(&rc, -1, -1);
    return rc;
}

/// The pixels along the bar that its position fills.
int FilledLength(const ProgressState& s, int length)
{
    // An empty range has no proportion to show, so it gives an empty bar and avoids a division by
    // zero. Otherwise position 33 of 0..100 on 198 pixels fills 65. In a reversed range both
    // differences are negative, and the bar still fills from m_low towards m_high.
    const long long span = static_cast<long long>(s.m_high) - s.m_low;
    const int to = span == 0 ? 0 : static_cast<int>((s.m_pos - s.m_low) * length / span);
    return std::clamp(to, 0, length);
}

/// Repaints the bar when `before` filled other pixels than it fills now: a job of thousands of
/// steps moves it by no pixel at most of them, and each repaint costs the job its time.
void RedrawIfMoved(HWND hWnd, const ProgressState& before, const ProgressState& s)
{
    const RECT rc = BarRect(hWnd);
    const int length = (StyleOf(hWnd) & PBS_VERTICAL) ? rc.bottom - rc.top : rc.right - rc.left;
    // Without a positive length there is nothing to compare, so it repaints anyway. That test must
    // come first, as FilledLength clamps between 0 and the length.
    if (length <= 0 || FilledLength(before, length) != FilledLength(s, length))
        Redraw(hWnd);
}

// Returns the position from before the call, which PBM_SETPOS, PBM_DELTAPOS and PBM_STEPIT pass on
// as their result. The copy of the old state lets RedrawIfMoved compare the two fills.
int SetPos(HWND hWnd, ProgressState& s, long long pos)
{
    const ProgressState before = s;
    s.m_pos = Clamp(s, pos);
    if (s.m_pos != before.m_pos)
        RedrawIfMoved(hWnd, before, s);
    return before.m_pos;
}

LRESULT SetRange(HWND hWnd, ProgressState& s, int low, int high)
{
    const ProgressState before = s;
    // The old range is packed as two 16-bit words, low bound first, so bounds beyond 16 bits come
    // back cut; PBM_GETRANGE gives them whole.
    const LRESULT old = MAKELRESULT(static_cast<WORD>(s.m_low), static_cast<WORD>(s.m_high));
    s.m_low = low;
    s.m_high = high;
    // Must follow the new bounds: position 80 becomes 50 when the range shrinks to 0..50. The fill
    // can change even if the position doesn't, as 50 is half of 0..100 but a quarter of 0..200.
    s.m_pos = Clamp(s, s.m_pos);
    RedrawIfMoved(hWnd, before, s);
    return old;
}

void Paint(HWND hWnd, const ProgressState& s, HDC hdc)
{
    RECT rc{};
    GetClientRect(hWnd, &rc);
    // The whole client area is filled here because WM_ERASEBKGND reports the background as done
    // without drawing it.
    HBRUSH bk = CreateSolidBrush(ColorOr(s.m_bk, COLOR_BTNFACE));
    FillRect(hdc, &rc, bk);
    DeleteObject(bk);
    rc = BarRect(hWnd);
    const DWORD style = StyleOf(hWnd);
    const bool vertical = (style & PBS_VERTICAL) != 0;
    const int length = vertical ? rc.bottom - rc.top : rc.right - rc.left;
    if (length <= 0)
        return;
    int from = 0, to = 0; // pixels along the bar
    // The moving block needs both the style and PBM_SETMARQUEE. It is a fifth of the bar long and
    // is cut off at the bar's end, until the timer wraps its start to 0.
    if (s.m_marquee && (style & PBS_MARQUEE)) {
        from = s.m_marqueeAt;
        to = std::min(length, from + length / 5);
    } else {
        to = FilledLength(s, length);
    }
    HBRUSH bar = CreateSolidBrush(ColorOr(s.m_bar, COLOR_HIGHLIGHT));
    const int across = vertical ? rc.right - rc.left : rc.bottom - rc.top;
    // Blocks are two thirds as long as the bar is thick, so a thickness of 18 gives blocks of 12.
    // A block of 0 means one unbroken fill, and the loop then runs once at most.
    const int block = (style & (PBS_SMOOTH | PBS_MARQUEE)) ? 0 : std::max(2, across * 2 / 3);
    for (int at = from; at < to;) {
        // The last block is cut at the filled length: a fill of 30 with blocks of 12 draws 0..12,
        // 14..26 and 28..30. Vertical bars measure these offsets up from the bottom.
        const int end = block ? std::min(to, at + block) : to;
        RECT part = vertical ? RECT{rc.left, rc.bottom - end, rc.right, rc.bottom - at}
                             : RECT{rc.left + at, rc.top, rc.left + end, rc.bottom};
        FillRect(hdc, &part, bar);
        at = end + (block ? kBlockGap : 0);
    }
    DeleteObject(bar);
}

LRESULT Handle(HWND hWnd, ProgressState& st, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_ERASEBKGND:
        return 1;
    case WM_TIMER:
        if (wParam == kMarqueeTimer) {
            RECT rc{};
            GetClientRect(hWnd, &rc);
            const int length = (StyleOf(hWnd) & PBS_VERTICAL) ? rc.bottom - 2 : rc.right - 2;
            // Moves 5 pixels a tick and wraps within the bar: at length 198, 195 goes to 2. The
            // length is tested first because the modulo can't take 0.
            st.m_marqueeAt = length > 0 ? (st.m_marqueeAt + 5) % length : 0;
            Redraw(hWnd);
        }
        return 0;
    // The bounds here are unsigned 16-bit words, 0 to 65535; PBM_SETRANGE32 takes full signed
    // ones.
    case PBM_SETRANGE:
        return SetRange(hWnd, st, LOWORD(lParam), HIWORD(lParam));
    case PBM_SETRANGE32:
        return SetRange(hWnd, st, static_cast<int>(wParam), static_cast<int>(lParam));
    case PBM_GETRANGE:
        if (lParam) {
            auto* range = reinterpret_cast<PBRANGE*>(lParam);
            range->iLow = st.m_low;
            range->iHigh = st.m_high;
        }
        return wParam ? st.m_low : st.m_high;
    case PBM_SETPOS:
        return SetPos(hWnd, st, static_cast<int>(wParam));
    case PBM_DELTAPOS:
        // Added as long long, so a large delta ends at a bound instead of overflowing.
        return SetPos(hWnd, st, static_cast<long long>(st.m_pos) + static_cast<int>(wParam));
    case PBM_GETPOS:
        return st.m_pos;
    case PBM_SETSTEP: {
        const int old = st.m_step;
        st.m_step = static_cast<int>(wParam);
        return old;
    }
    case PBM_GETSTEP:
        return st.m_step;
    case PBM_STEPIT: {
        // In 0..100 with step 10, position 95 goes to 5, and with step -10 position 3 goes to 93.
        // Landing exactly on a bound stays there. A step longer than the range may still be
        // outside after the wrap, and SetPos then clamps it.
        long long next = static_cast<long long>(st.m_pos) + st.m_step;
        // Past the end the bar starts over from the beginning.
        if (next > std::max(st.m_low, st.m_high))
            next = std::min(st.m_low, st.m_high) + (next - std::max(st.m_low, st.m_high));
        else if (next < std::min(st.m_low, st.m_high))
            next = std::max(st.m_low, st.m_high) - (std::min(st.m_low, st.m_high) - next);
        return SetPos(hWnd, st, next);
    }
    case PBM_SETBARCOLOR: {
        const COLORREF old = st.m_bar;
        st.m_bar = static_cast<COLORREF>(lParam);
        Redraw(hWnd);
        return old;
    }
    case PBM_SETBKCOLOR: {
        const COLORREF old = st.m_bk;
        st.m_bk = static_cast<COLORREF>(lParam);
        Redraw(hWnd);
        return old;
    }
    case PBM_GETBARCOLOR:
        return st.m_bar;
    case PBM_GETBKCOLOR:
        return st.m_bk;
    case PBM_SETMARQUEE:
        st.m_marquee = wParam != 0;
        // Starting again with the same id replaces the running timer, so a repeated message just
        // changes the interval; 0 means 30 ms. Stopping keeps m_marqueeAt, so the block later goes
        // on from where it stood.
        if (st.m_marquee)
            SetTimer(hWnd, kMarqueeTimer, lParam ? static_cast<UINT>(lParam) : 30, nullptr);
        else
            KillTimer(hWnd, kMarqueeTimer);
        Redraw(hWnd);
        return st.m_marquee;
    default:
        break;
    }
    return DefWindowProcA(hWnd, msg, wParam, lParam);
}

LRESULT CALLBACK ProgressProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    static const ControlClass<ProgressState> kClass{
        Handle, [](HWND h, ProgressState& st, HDC hdc) { Paint(h, st, hdc); }, nullptr, nullptr};
    return ControlProc(kClass, hWnd, msg, wParam, lParam);
}

} // namespace

ATOM RegisterProgressClass()
{
    WNDCLASSA wc{};
    // The bar's scale depends on the window's size, so a resize has to repaint all of it and not
    // just the newly exposed strip.
    wc.style = CS_GLOBALCLASS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = ProgressProc;
    wc.cbWndExtra = sizeof(void*);
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = PROGRESS_CLASSA;
    return RegisterClassA(&wc);
}

} // namespace platform::internal
