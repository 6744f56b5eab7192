// "tooltips_class32": a top-level popup the layer draws, shown over a tool after the mouse rests
// on it (moves relayed by the owner or seen by subclassing the tool's window), or placed by the
// program for tracking tools.

#include "../controls/Controls.h"
#include "../gdi/Gdi.h"
#include "../window/HostWidget.h"
#include "CommonControls.h"

#include <algorithm>
#include <map>
#include <vector>

namespace platform::internal {
namespace {

// The show timer counts the pointer's rest over a tool and is armed in OnRelay. The pop timer is
// armed in Show and limits how long a tip stays up. Windows timers repeat, so both the WM_TIMER
// handler and Hide kill them to make them fire once.
constexpr UINT_PTR kShowTimer = 1;
constexpr UINT_PTR kPopTimer = 2;
constexpr int kPadX = 4;
constexpr int kPadY = 2;
constexpr int kCursorDrop = 20; // the tip sits this far below the pointer
// A balloon: a rounded body and a stem whose tip touches the point it explains.
constexpr int kBalloonPadX = 8;
constexpr int kBalloonPadY = 6;
constexpr int kBalloonRound = 16; // diameter of the rounded corners
constexpr int kStemHeight = 13;
// The stem is a right triangle: its upright edge runs through the tip and its base spreads this
// far to the right of it. The limits on m_stemX in PlaceBalloon and the least width in TipSize
// both count this width.
constexpr int kStemBase = 14;
constexpr int kStemOffset = 16; // from the balloon's left edge to the stem's tip

// One registered tool, identified by the pair m_hwnd and m_id. With TTF_IDISHWND the id is itself
// a window handle and that window's whole rectangle is the tool; otherwise m_rect holds the area
// in client coordinates of m_hwnd.
struct Tool
{
    UINT m_flags = 0;
    HWND m_hwnd = nullptr;
    UINT_PTR m_id = 0;
    RECT m_rect{};
    HINSTANCE m_hinst = nullptr;
    std::string m_text;
    // When set, m_text is empty and TextOf asks the notified window each time, until an answer
    // with TTF_DI_SETITEM stores the text and clears this flag.
    bool m_callback = false;
    LPARAM m_lParam = 0;
};

// Everything one tip window remembers. Relayed mouse moves set m_hover and m_pointer, the show
// timer turns m_hover into a call to Show, and Show sets m_shown, which Hide resets. Both indices
// point into m_tools or are -1, so whatever removes a tool must adjust them, as DeleteTool does.
struct ToolTipState : ControlState
{
    std::vector<Tool> m_tools;
    HFONT m_font = nullptr;
    bool m_active = true;
    int m_hover = -1;         // the tool under the pointer
    int m_shown = -1;         // the tool whose tip is up
    bool m_dismissed = false; // a click hid the tip; it stays hidden until another tool
    bool m_tracking = false;
    POINT m_pointer{0, 0}; // screen position of the last relayed mouse message
    POINT m_trackPos{0, 0};
    int m_initial = -1, m_autopop = -1, m_reshow = -1; // -1: from the double-click time
    int m_maxWidth = -1;
    RECT m_margin{0, 0, 0, 0};
    COLORREF m_bk = CLR_DEFAULT, m_textColor = CLR_DEFAULT;
    // The text as Show last fetched it. Paint draws this copy, so a repaint never sends a
    // notification to the tool's window.
    std::string m_shownText;
    int m_stemX = kStemOffset; // balloons: where the stem's tip is, in client coordinates
    bool m_stemDown = false;   // the balloon sits above its point
};

// Windows subclassed for TTF_SUBCLASS tools: their own procedure and the tips that watch them.
struct Watched
{
    // The procedure that was in place before WatchedProc, to which messages are passed on and
    // which is put back when the last tip stops watching.
    WNDPROC m_previous = nullptr;
    std::vector<HWND> m_tips;
};
// One map serves all tips of the process, because a window can be subclassed only once by
// WatchedProc however many tips watch it.
std::map<HWND, Watched>& WatchedWindows()
{
    static std::map<HWND, Watched> windows;
    return windows;
}

// Gives the delay in milliseconds, falling back on the double-click time when none was set. With a
// double-click time of 500, a tip appears after 500, stays for 5000, and the next one follows
// after 100.
int Delay(const ToolTipState& s, int which)
{
    const int base = static_cast<int>(GetDoubleClickTime());
    switch (which) {
    case TTDT_AUTOPOP:
        return s.m_autopop >= 0 ? s.m_autopop : base * 10;
    case TTDT_RESHOW:
        return s.m_reshow >= 0 ? s.m_reshow : base / 5;
    default:
        return s.m_initial >= 0 ? s.m_initial : base;
    }
}

// Accepts a null pointer as a failed check. The V1 structure ends before lParam, so code that
// passes this test must still compare cbSize with the V2 size before it touches that field.
bool SizeOk(const TTTOOLINFOA* ti)
{
    return ti && ti->cbSize >= TTTOOLINFOA_V1_SIZE;
}

// Returns the index of the first match or -1. TTM_ADDTOOLA removes an existing tool with the same
// pair before adding, so a match is unique.
int Find(const ToolTipState& s, HWND hwnd, UINT_PTR id)
{
    for (size_t i = 0; i < s.m_tools.size(); ++i)
        if (s.m_tools[i].m_hwnd == hwnd && s.m_tools[i].m_id == id)
            return static_cast<int>(i);
    return -1;
}

int Find(const ToolTipState& s, const TTTOOLINFOA* ti)
{
    return SizeOk(ti) ? Find(s, ti->hwnd, ti->uId) : -1;
}

// Text comes in three forms: the call-back marker, a string resource id, or a plain string. The
// marker and null must be tested first: the marker is not a readable pointer, and null would pass
// IS_INTRESOURCE as id 0.
void SetText(Tool& tool, HINSTANCE hinst, LPSTR text)
{
    tool.m_callback = text == LPSTR_TEXTCALLBACKA;
    tool.m_hinst = hinst;
    if (tool.m_callback || !text) {
        tool.m_text.clear();
    } else if (IS_INTRESOURCE(text)) {
        // The buffer starts as an empty string, so a resource that cannot be loaded leaves the
        // tool without text, and Show then puts up no tip.
        char buf[1024] = "";
        LoadStringA(hinst, static_cast<UINT>(reinterpret_cast<ULONG_PTR>(text)), buf, sizeof buf);
        tool.m_text = buf;
    } else {
        tool.m_text = text;
    }
}

void FillInfo(const Tool& tool, TTTOOLINFOA* ti)
{
    ti->uFlags = tool.m_flags;
    ti->hwnd = tool.m_hwnd;
    ti->uId = tool.m_id;
    ti->rect = tool.m_rect;
    ti->hinst = tool.m_hinst;
    if (tool.m_callback)
        ti->lpszText = LPSTR_TEXTCALLBACKA;
    // A caller with the shorter structure has no room for lParam, and writing it would go past the
    // end of its memory.
    if (ti->cbSize >= TTTOOLINFOA_V2_SIZE)
        ti->lParam = tool.m_lParam;
}

HWND NotifyTarget(HWND hWnd, const Tool& tool)
{
    return tool.m_hwnd ? tool.m_hwnd : GetWindow(hWnd, GW_OWNER);
}

// Fills in the header and sends WM_NOTIFY synchronously, so the receiver can call back into this
// control and change or destroy it before the call returns. Callers therefore pass a copy of the
// tool. A missing target gives 0, which Show takes as leave to place the tip itself.
LRESULT NotifyTool(HWND hWnd, const Tool& tool, UINT code, NMHDR* hdr)
{
    HWND target = NotifyTarget(hWnd, tool);
    hdr->hwndFrom = hWnd;
    hdr->idFrom = tool.m_id;
    hdr->code = code;
    if (!target || !IsWindow(target))
        return 0;
    return SendMessageA(target, WM_NOTIFY, hdr->idFrom, reinterpret_cast<LPARAM>(hdr));
}

/// The tool's text, asking its window for a call-back one.
std::string TextOf(HWND hWnd, ToolTipState& s, int index)
{
    // Works on a copy because the notification below may add or delete tools, which would leave a
    // reference into m_tools dangling.
    Tool copy = s.m_tools[static_cast<size_t>(index)];
    if (!copy.m_callback)
        return copy.m_text;
    NMTTDISPINFOA di{};
    // The receiver may write into the built-in buffer, point lpszText at its own string, or set a
    // resource id; the three are told apart after the notification.
    di.lpszText = di.szText;
    di.hinst = copy.m_hinst;
    di.uFlags = copy.m_flags;
    di.lParam = copy.m_lParam;
    NotifyTool(hWnd, copy, TTN_GETDISPINFOA, &di.hdr);
    std::string text;
    if (di.lpszText && di.lpszText != LPSTR_TEXTCALLBACKA) {
        if (IS_INTRESOURCE(di.lpszText)) {
            char buf[1024] = "";
            LoadStringA(di.hinst, static_cast<UINT>(reinterpret_cast<ULONG_PTR>(di.lpszText)), buf,
                        sizeof buf);
            text = buf;
        } else {
            // The scan for the terminator stops after 1,048,576 bytes, which bounds the copy if
            // the string has no end.
            text.assign(di.lpszText, strnlen(di.lpszText, 1u << 20));
        }
    }
    // The receiver may have destroyed the tip meanwhile. OnDestroy empties the tool list, so there
    // is nothing left to store into.
    if (s.m_destroyed)
        return text;
    // The tool is looked up again by its pair, since the old index may now belong to another tool
    // or to none. With TTF_DI_SETITEM the answer is kept and later calls no longer ask.
    const int now = Find(s, copy.m_hwnd, copy.m_id);
    if ((di.uFlags & TTF_DI_SETITEM) && now >= 0) {
        s.m_tools[static_cast<size_t>(now)].m_text = text;
        s.m_tools[static_cast<size_t>(now)].m_callback = false;
    }
    return text;
}

// TipSize and Paint both take their flags from here, so the text is drawn with the same wrapping
// it was measured with. A width of -1 means one line; 0 or more turns on word wrap.
UINT TextFormat(HWND hWnd, const ToolTipState& s)
{
    UINT fmt = DT_LEFT | (StyleOf(hWnd) & TTS_NOPREFIX ? DT_NOPREFIX : 0);
    return fmt | (s.m_maxWidth >= 0 ? DT_WORDBREAK : DT_SINGLELINE);
}

bool IsBalloon(HWND hWnd)
{
    return (StyleOf(hWnd) & TTS_BALLOON) != 0;
}

/// Space around the text: the frame, the padding and the margin, and a balloon's stem.
RECT TextInset(HWND hWnd, const ToolTipState& s)
{
    const bool balloon = IsBalloon(hWnd);
    const int padX = balloon ? kBalloonPadX : kPadX, padY = balloon ? kBalloonPadY : kPadY;
    RECT inset = {1 + padX + s.m_margin.left, 1 + padY + s.m_margin.top,
                  1 + padX + s.m_margin.right, 1 + padY + s.m_margin.bottom};
    if (balloon)
        (s.m_stemDown ? inset.bottom : inset.top) += kStemHeight;
    return inset;
}

/// The balloon's outline in client coordinates; the caller deletes it.
HRGN BalloonRegion(const ToolTipState& s, SIZE size)
{
    // For a size of 100 by 60 with the stem up, the body spans 13 to 60 and a stem at x 16 has the
    // corners (16,0), (16,15) and (30,15). With the stem down the body spans 0 to 47 and the stem
    // starts at 45.
    const int bodyTop = s.m_stemDown ? 0 : kStemHeight;
    const int bodyBottom = s.m_stemDown ? size.cy - kStemHeight : size.cy;
    HRGN body = CreateRoundRectRgn(0, bodyTop, size.cx, bodyBottom, kBalloonRound, kBalloonRound);
    // The stem reaches a little into the body so that no seam shows between them.
    const int x = s.m_stemX;
    const POINT up[] = {{x, 0}, {x, kStemHeight + 2}, {x + kStemBase, kStemHeight + 2}};
    const POINT down[] = {{x, size.cy}, {x, bodyBottom - 2}, {x + kStemBase, bodyBottom - 2}};
    HRGN stem = CreatePolygonRgn(s.m_stemDown ? down : up, 3, WINDING);
    CombineRgn(body, body, stem, RGN_OR);
    DeleteObject(stem);
    return body;
}

SIZE TipSize(HWND hWnd, const ToolTipState& s, const std::string& text)
{
    HDC hdc = GetDC(hWnd);
    HGDIOBJ old = SelectObject(hdc, FontOrDefault(s.m_font));
    // With wrapping on, the rectangle must have a width before measuring, and at least 1, so a
    // maximum width of 0 still works. DrawTextA then replaces it with the size the text really
    // takes.
    RECT rc = {0, 0, s.m_maxWidth >= 0 ? std::max(1, s.m_maxWidth) : 0, 0};
    DrawTextA(hdc, text.c_str(), static_cast<int>(text.size()), &rc,
              TextFormat(hWnd, s) | DT_CALCRECT);
    SelectObject(hdc, old);
    ReleaseDC(hWnd, hdc);
    // Text of 60 by 13 gives a plain tip of 70 by 19, and a balloon of 78 by 40.
    const RECT inset = TextInset(hWnd, s);
    SIZE size = {rc.right - rc.left + inset.left + inset.right,
                 rc.bottom - rc.top + inset.top + inset.bottom};
    // A very short text would leave no room for the stem between the round corners, so a balloon
    // is at least 16 + 14 + 16 = 46 wide.
    if (IsBalloon(hWnd))
        size.cx = std::max<LONG>(size.cx, kStemOffset + kStemBase + kBalloonRound);
    return size;
}

/// Top-left of a balloon whose stem points at target (screen), kept on the screen: below the
/// point when there is room, else above it.
POINT PlaceBalloon(ToolTipState& s, POINT target, SIZE size)
{
    const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    // On a screen 768 high, a balloon of height 40 aimed at y 740 would end at 780, so it goes
    // above. If it fits on neither side it stays below.
    s.m_stemDown = target.y + size.cy > sh && target.y - size.cy >= 0;
    // The added 1 puts the window's last pixel row on the point itself: aimed at 740 with height
    // 40, it covers rows 701 to 740. TTM_UPDATETIPTEXTA reverses this with bottom - 1.
    POINT pos = {target.x - kStemOffset, s.m_stemDown ? target.y - size.cy + 1 : target.y};
    pos.x = std::clamp<int>(pos.x, 0, std::max<int>(0, sw - size.cx));
    // When the screen edge pushes the balloon sideways, the stem moves within it to keep pointing
    // at the target. On a screen 1024 wide, a balloon 78 wide aimed at x 1000 moves from 984 to
    // 946 and its stem to 54. The limits, here 8 and 56, keep the stem off the rounded corners.
    s.m_stemX =
        std::clamp<int>(target.x - pos.x, kBalloonRound / 2,
                        std::max<int>(kBalloonRound / 2, size.cx - kStemBase - kBalloonRound / 2));
    return pos;
}

// Must run after PlaceBalloon, which settles m_stemX and m_stemDown. A plain tip drops any mask so
// that its full rectangle shows.
void ShapeBalloon(HWND hWnd, const ToolTipState& s, SIZE size)
{
    HostWidget* host = HostOf(hWnd);
    if (!host)
        return;
    if (!IsBalloon(hWnd)) {
        host->clearMask();
        return;
    }
    HRGN shape = BalloonRegion(s, size);
    if (const QRegion* region = RegionOf(shape))
        host->setMask(*region);
    DeleteObject(shape);
}

RECT ToolScreenRect(const Tool& tool)
{
    RECT rc{};
    if (tool.m_flags & TTF_IDISHWND) {
        GetWindowRect(reinterpret_cast<HWND>(tool.m_id), &rc);
        return rc;
    }
    rc = tool.m_rect;
    POINT tl = {rc.left, rc.top}, br = {rc.right, rc.bottom};
    ClientToScreen(tool.m_hwnd, &tl);
    ClientToScreen(tool.m_hwnd, &br);
    return {tl.x, tl.y, br.x, br.y};
}

// Takes the tip down and tells the tool's window with TTN_POP. It can be called at any time: with
// no tip up it only stops the pop timer. m_hover is left alone, so the tip does not return while
// the pointer stays on the same tool.
void Hide(HWND hWnd, ToolTipState& s)
{
    KillTimer(hWnd, kPopTimer);
    if (s.m_shown < 0)
        return;
    // The copy and the reset of m_shown come before the notification, so a receiver that calls
    // back finds no tip up and a nested Hide returns at once.
    const Tool tool = s.m_tools[static_cast<size_t>(s.m_shown)];
    s.m_shown = -1;
    ShowWindow(hWnd, SW_HIDE);
    NMHDR hdr{};
    NotifyTool(hWnd, tool, TTN_POP, &hdr);
}

/// Shows the tip of tool index at pos (screen), or where TTF_CENTERTIP puts it.
void Show(HWND hWnd, ToolTipState& s, int index, POINT pos)
{
    if (!s.m_tools.empty() && s.m_shown >= 0 && s.m_shown != index)
        Hide(hWnd, s);
    // The text is fetched on each Show, so a call-back tool can give a new answer each time. The
    // receiver may delete tools or the tip itself, hence the checks that follow.
    const std::string text = TextOf(hWnd, s, index);
    if (s.m_destroyed || index >= static_cast<int>(s.m_tools.size()))
        return;
    if (text.empty()) { // nothing to say: no tip
        Hide(hWnd, s);
        return;
    }
    const Tool& tool = s.m_tools[static_cast<size_t>(index)];
    s.m_shownText = text;
    const bool balloon = IsBalloon(hWnd);
    s.m_stemDown = false; // the stem's side does not change the size
    const SIZE size = TipSize(hWnd, s, text);
    if ((tool.m_flags & TTF_CENTERTIP) && !(tool.m_flags & TTF_TRACK)) {
        // A plain tip is centred by its left edge, a balloon by its stem. For a tool from x 100 to
        // 200 and a tip 70 wide, the plain tip starts at 115 while the balloon points at 150.
        const RECT rc = ToolScreenRect(tool);
        pos = {(rc.left + rc.right - (balloon ? 0 : size.cx)) / 2, rc.bottom};
    }
    if (balloon)
        pos = PlaceBalloon(s, pos, size);
    else if ((tool.m_flags & TTF_TRACK) && !(tool.m_flags & TTF_ABSOLUTE)) {
        // Kept on the screen, as a tip that follows the pointer would be.
        const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
        pos.x = std::clamp<int>(pos.x, 0, std::max<int>(0, sw - size.cx));
        pos.y = std::clamp<int>(pos.y, 0, std::max<int>(0, sh - size.cy));
    }
    // Set before TTN_SHOW is sent, so that a receiver asking with TTM_GETCURRENTTOOLA gets this
    // tool.
    s.m_shown = index;
    NMHDR hdr{};
    // A nonzero answer to TTN_SHOW means the receiver has positioned the window itself, so the
    // move is skipped. The copy keeps the flags readable afterwards even if the tool list changed.
    const Tool copy = tool;
    if (NotifyTool(hWnd, copy, TTN_SHOW, &hdr) == 0 && !s.m_destroyed)
        SetWindowPos(hWnd, HWND_TOPMOST, pos.x, pos.y, size.cx, size.cy, SWP_NOACTIVATE);
    if (s.m_destroyed)
        return;
    ShapeBalloon(hWnd, s, size);
    ShowWindow(hWnd, SW_SHOWNOACTIVATE);
    InvalidateRect(hWnd, nullptr, TRUE);
    // Tracking tips have no time limit; the program ends them with TTM_TRACKACTIVATE. For others,
    // setting the timer again restarts the count.
    if (!(copy.m_flags & TTF_TRACK))
        SetTimer(hWnd, kPopTimer, static_cast<UINT>(Delay(s, TTDT_AUTOPOP)), nullptr);
}

// Returns the first tool under the point, so where tools overlap the one added earlier wins.
// Tracking tools are skipped because they do not react to the pointer.
int ToolAt(const ToolTipState& s, POINT screen)
{
    for (size_t i = 0; i < s.m_tools.size(); ++i) {
        const Tool& tool = s.m_tools[i];
        if (tool.m_flags & TTF_TRACK)
            continue;
        if (!(tool.m_flags & TTF_IDISHWND) && !IsWindow(tool.m_hwnd))
            continue;
        if (Contains(ToolScreenRect(tool), screen))
            return static_cast<int>(i);
    }
    return -1;
}

HWND WatchedWindowOf(const Tool& tool);

// Without TTS_ALWAYSTIP a tip shows only while the tool's window belongs to the active window.
bool MayShowTool(HWND hWnd, const Tool& tool)
{
    if (StyleOf(hWnd) & TTS_ALWAYSTIP)
        return true;
    HWND owner = WatchedWindowOf(tool);
    // GetActiveWindow reports only on the calling thread, so it gives null while another program
    // is active, and then no tip shows.
    HWND top = IsWindow(owner) ? GetAncestor(owner, GA_ROOT) : nullptr;
    return top && top == GetActiveWindow();
}

void OnRelay(HWND hWnd, ToolTipState& s, const MSG& msg)
{
    if (!s.m_active || s.m_tracking || !IsWindow(msg.hwnd))
        return;
    switch (msg.message) {
    case WM_MOUSEMOVE: {
        POINT pt = {GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
        ClientToScreen(msg.hwnd, &pt);
        // Stored even when the tool stays the same, so the tip appears where the pointer came to
        // rest and not where it entered.
        s.m_pointer = pt;
        const int tool = ToolAt(s, pt);
        // Moves within one tool end here, so they neither restart the delay nor bring back a tip
        // that has timed out or been clicked away.
        if (tool == s.m_hover)
            return;
        const bool wasShown = s.m_shown >= 0;
        s.m_hover = tool;
        s.m_dismissed = false;
        KillTimer(hWnd, kShowTimer);
        if (tool < 0) {
            Hide(hWnd, s);
            return;
        }
        // Moving from one tip to the next shows the next sooner.
        SetTimer(hWnd, kShowTimer,
                 static_cast<UINT>(Delay(s, wasShown ? TTDT_RESHOW : TTDT_INITIAL)), nullptr);
        return;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
        KillTimer(hWnd, kShowTimer);
        s.m_dismissed = true;
        Hide(hWnd, s);
        return;
    default:
        return;
    }
}

LRESULT CALLBACK WatchedProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto& windows = WatchedWindows();
    auto it = windows.find(hWnd);
    if (it == windows.end())
        return DefWindowProcA(hWnd, msg, wParam, lParam);
    // Taken before relaying, because a notification sent by a tip may delete its tool, and Unwatch
    // may then erase this entry. The list of tips is copied for the same reason.
    const WNDPROC previous = it->second.m_previous;
    if ((msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) || msg == WM_MOUSELEAVE) {
        MSG m{};
        m.hwnd = hWnd;
        m.message = msg;
        m.wParam = wParam;
        m.lParam = lParam;
        const std::vector<HWND> tips = it->second.m_tips;
        for (HWND tip : tips)
            if (IsWindow(tip))
                SendMessageA(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&m));
    }
    // The entry goes with the window, so a later window that gets the same handle value does not
    // inherit it.
    if (msg == WM_NCDESTROY) {
        SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
        windows.erase(hWnd);
    }
    return CallWindowProcA(previous, hWnd, msg, wParam, lParam);
}

HWND WatchedWindowOf(const Tool& tool)
{
    return (tool.m_flags & TTF_IDISHWND) ? reinterpret_cast<HWND>(tool.m_id) : tool.m_hwnd;
}

void Watch(HWND tip, const Tool& tool)
{
    HWND target = WatchedWindowOf(tool);
    if (!(tool.m_flags & TTF_SUBCLASS) || !IsWindow(target))
        return;
    auto& windows = WatchedWindows();
    auto it = windows.find(target);
    // Only the first tip to watch a window replaces its procedure. Doing it twice would store
    // WatchedProc as its own predecessor and make it call itself without end.
    if (it == windows.end()) {
        Watched w;
        w.m_previous = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(target, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(WatchedProc)));
        it = windows.emplace(target, w).first;
    }
    if (std::find(it->second.m_tips.begin(), it->second.m_tips.end(), tip)
        == it->second.m_tips.end())
        it->second.m_tips.push_back(tip);
}

/// Stops watching for the tool unless another tool of the tip shares the window.
void Unwatch(HWND tip, const ToolTipState& s, const Tool& tool)
{
    HWND target = WatchedWindowOf(tool);
    for (const Tool& other : s.m_tools)
        if (&other != &tool && (other.m_flags & TTF_SUBCLASS) && WatchedWindowOf(other) == target)
            return;
    auto& windows = WatchedWindows();
    auto it = windows.find(target);
    if (it == windows.end())
        return;
    auto& tips = it->second.m_tips;
    tips.erase(std::remove(tips.begin(), tips.end(), tip), tips.end());
    // Our procedure stays in place when something subclassed the window after us.
    if (tips.empty()
        && GetWindowLongPtrA(target, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(WatchedProc)) {
        SetWindowLongPtrA(target, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(it->second.m_previous));
        windows.erase(it);
    }
}

// The order matters: Hide and Unwatch both read the tool in the list, so they run before it is
// erased.
void DeleteTool(HWND hWnd, ToolTipState& s, int index)
{
    if (index == s.m_shown)
        Hide(hWnd, s);
    if (index == s.m_hover) {
        KillTimer(hWnd, kShowTimer);
        s.m_hover = -1;
    }
    Unwatch(hWnd, s, s.m_tools[static_cast<size_t>(index)]);
    s.m_tools.erase(s.m_tools.begin() + index);
    // Tools behind the erased one move down by one. With tip 3 up, deleting tool 1 turns m_shown
    // into 2; an index of -1 is left as it is.
    for (int* i : {&s.m_hover, &s.m_shown})
        if (*i > index)
            --*i;
}

void Paint(HWND hWnd, const ToolTipState& s, HDC hdc)
{
    RECT rc{};
    GetClientRect(hWnd, &rc);
    HBRUSH bk = CreateSolidBrush(ColorOr(s.m_bk, COLOR_INFOBK));
    HBRUSH frame = CreateSolidBrush(GetSysColor(COLOR_INFOTEXT));
    if (IsBalloon(hWnd)) {
        // Outside the outline the window's mask shows what lies below.
        FillRect(hdc, &rc, GetSysColorBrush(COLOR_WINDOW));
        // Built from the same state as the window's mask, so the drawn frame follows the visible
        // edge.
        HRGN shape = BalloonRegion(s, {rc.right, rc.bottom});
        FillRgn(hdc, shape, bk);
        FrameRgn(hdc, shape, frame, 1, 1);
        DeleteObject(shape);
    } else {
        FillRect(hdc, &rc, bk);
        FrameRect(hdc, &rc, frame);
    }
    DeleteObject(bk);
    DeleteObject(frame);
    HGDIOBJ old = SelectObject(hdc, FontOrDefault(s.m_font));
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, ColorOr(s.m_textColor, COLOR_INFOTEXT));
    const RECT inset = TextInset(hWnd, s);
    RECT tr = {rc.left + inset.left, rc.top + inset.top, rc.right - inset.right,
               rc.bottom - inset.bottom};
    DrawTextA(hdc, s.m_shownText.c_str(), static_cast<int>(s.m_shownText.size()), &tr,
              TextFormat(hWnd, s));
    SelectObject(hdc, old);
}

LRESULT OnToolMessage(HWND hWnd, ToolTipState& s, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto* ti = reinterpret_cast<TTTOOLINFOA*>(lParam);
    switch (msg) {
    case TTM_ADDTOOLA: {
        if (!SizeOk(ti))
            return FALSE;
        Tool tool;
        tool.m_flags = ti->uFlags;
        tool.m_hwnd = ti->hwnd;
        tool.m_id = ti->uId;
        tool.m_rect = ti->rect;
        if (ti->cbSize >= TTTOOLINFOA_V2_SIZE)
            tool.m_lParam = ti->lParam;
        SetText(tool, ti->hinst, ti->lpszText);
        // Adding a pair that already exists replaces the tool: the old one is deleted, with its
        // tip if that is up, and the new one goes to the end of the list.
        const int existing = Find(s, ti);
        if (existing >= 0)
            DeleteTool(hWnd, s, existing);
        s.m_tools.push_back(tool);
        Watch(hWnd, tool);
        return TRUE;
    }
    case TTM_DELTOOLA: {
        const int i = Find(s, ti);
        if (i >= 0)
            DeleteTool(hWnd, s, i);
        return 0;
    }
    case TTM_NEWTOOLRECTA: {
        const int i = Find(s, ti);
        if (i >= 0)
            s.m_tools[static_cast<size_t>(i)].m_rect = ti->rect;
        return 0;
    }
    case TTM_GETTOOLINFOA: {
        const int i = Find(s, ti);
        if (i < 0)
            return FALSE;
        FillInfo(s.m_tools[static_cast<size_t>(i)], ti);
        return TRUE;
    }
    case TTM_SETTOOLINFOA: {
        const int i = Find(s, ti);
        if (i < 0)
            return 0;
        // The window and id stay as they are, since they are the key by which the tool was just
        // found.
        Tool& tool = s.m_tools[static_cast<size_t>(i)];
        tool.m_flags = ti->uFlags;
        tool.m_rect = ti->rect;
        if (ti->cbSize >= TTTOOLINFOA_V2_SIZE)
            tool.m_lParam = ti->lParam;
        SetText(tool, ti->hinst, ti->lpszText);
        return 0;
    }
    case TTM_UPDATETIPTEXTA: {
        const int i = Find(s, ti);
        if (i < 0)
            return 0;
        SetText(s.m_tools[static_cast<size_t>(i)], ti->hinst, ti->lpszText);
        if (i == s.m_shown) {
            // Show needs the point the tip was placed at, so it is worked out from the window's
            // present position. The tip is then measured and placed anew, as the new text may have
            // another size, or hidden if the text is empty.
            RECT wr{};
            GetWindowRect(hWnd, &wr);
            // A balloon keeps its stem on the same point.
            const POINT at = IsBalloon(hWnd)
                                 ? POINT{wr.left + s.m_stemX, s.m_stemDown ? wr.bottom - 1 : wr.top}
                                 : POINT{wr.left, wr.top};
            Show(hWnd, s, i, at);
        }
        return 0;
    }
    case TTM_GETTEXTA: {
        const int i = Find(s, ti);
        if (i < 0 || !ti->lpszText)
            return 0;
        // The count includes the terminator, so the default of 80 gives at most 79 characters.
        const int cch = wParam ? static_cast<int>(wParam) : 80;
        const std::string text = TextOf(hWnd, s, i);
        lstrcpynA(ti->lpszText, text.c_str(), cch);
        return 0;
    }
    case TTM_ENUMTOOLSA:
        if (!SizeOk(ti) || wParam >= s.m_tools.size())
            return FALSE;
        FillInfo(s.m_tools[wParam], ti);
        return TRUE;
    case TTM_GETCURRENTTOOLA:
        if (s.m_shown < 0)
            return FALSE;
        // A null pointer is allowed here; the caller then learns only whether a tip is up.
        if (SizeOk(ti))
            FillInfo(s.m_tools[static_cast<size_t>(s.m_shown)], ti);
        return TRUE;
    case TTM_HITTEST: {
        auto* hit = reinterpret_cast<TTHITTESTINFOA*>(lParam);
        if (!hit || !IsWindow(hit->hwnd))
            return FALSE;
        // The point arrives in client coordinates of hit->hwnd, while ToolAt compares screen
        // positions.
        POINT pt = hit->pt;
        ClientToScreen(hit->hwnd, &pt);
        const int i = ToolAt(s, pt);
        if (i < 0)
            return FALSE;
        if (SizeOk(&hit->ti))
            FillInfo(s.m_tools[static_cast<size_t>(i)], &hit->ti);
        return TRUE;
    }
    default:
        return 0;
    }
}

LRESULT Handle(HWND hWnd, ToolTipState& st, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_ERASEBKGND:
        return 1;
    case WM_NCHITTEST:
        return HTTRANSPARENT;
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    case WM_MOUSEMOVE:
    case WM_NCMOUSEMOVE:
        // A tip shows just below the pointer, so a small move down lands on it. It steps aside
        // and hands the move to the window beneath, which would otherwise never hear of it and
        // keep the tip of the place the pointer left.
        if (!st.m_tracking && st.m_shown >= 0) {
            POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            // WM_NCMOUSEMOVE already carries screen coordinates, so only the client message is
            // converted. Its wParam is a hit-test code and not key flags, which is why 0 is passed
            // on further down.
            if (msg == WM_MOUSEMOVE)
                ClientToScreen(hWnd, &pt);
            KillTimer(hWnd, kShowTimer);
            Hide(hWnd, st);
            // The tip must be hidden by now, or WindowFromPoint could find the tip itself. The
            // move is passed only to windows of this thread.
            HWND below = WindowFromPoint(pt);
            if (below && below != hWnd
                && GetWindowThreadProcessId(below, nullptr) == GetCurrentThreadId()) {
                ScreenToClient(below, &pt);
                SendMessageA(below, WM_MOUSEMOVE, msg == WM_MOUSEMOVE ? wParam : 0,
                             MAKELPARAM(pt.x, pt.y));
            }
        }
        return 0;
    case WM_SETFONT:
        return 0;
    case WM_TIMER:
        if (wParam == kShowTimer) {
            // The state may have changed since the timer was set, so activity, tracking, dismissal
            // and the hovered tool are all checked again. A plain tip goes 20 pixels below the
            // pointer, while a balloon points right at it.
            KillTimer(hWnd, kShowTimer);
            if (st.m_active && !st.m_tracking && !st.m_dismissed && st.m_hover >= 0
                && MayShowTool(hWnd, st.m_tools[static_cast<size_t>(st.m_hover)]))
                Show(hWnd, st, st.m_hover,
                     {st.m_pointer.x, st.m_pointer.y + (IsBalloon(hWnd) ? 0 : kCursorDrop)});
        } else if (wParam == kPopTimer) {
            Hide(hWnd, st);
        }
        return 0;
    case TTM_ACTIVATE:
        st.m_active = wParam != 0;
        if (!st.m_active) {
            KillTimer(hWnd, kShowTimer);
            Hide(hWnd, st);
            // Forgetting the tool makes the first move after reactivation count as entering it,
            // which starts the delay again.
            st.m_hover = -1;
            st.m_tracking = false;
        }
        return 0;
    case TTM_RELAYEVENT:
        if (lParam)
            OnRelay(hWnd, st, *reinterpret_cast<const MSG*>(lParam));
        return 0;
    case TTM_POP:
        KillTimer(hWnd, kShowTimer);
        Hide(hWnd, st);
        return 0;
    // Starting needs a known tool and an active control; stopping ignores the tool given. While
    // m_tracking is set, OnRelay ignores the mouse, so hover tips do not compete with the tracked
    // one.
    case TTM_TRACKACTIVATE: {
        const int i = Find(st, reinterpret_cast<const TTTOOLINFOA*>(lParam));
        if (wParam) {
            if (i < 0 || !st.m_active)
                return 0;
            KillTimer(hWnd, kShowTimer);
            st.m_tracking = true;
            Show(hWnd, st, i, st.m_trackPos);
        } else if (st.m_tracking) {
            st.m_tracking = false;
            Hide(hWnd, st);
        }
        return 0;
    }
    case TTM_TRACKPOSITION:
        // Kept even when nothing is tracked, so a program can set the position before it activates
        // the tip. With a tip up, each new position runs the whole of Show, including the text
        // request and TTN_SHOW.
        st.m_trackPos = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        if (st.m_tracking && st.m_shown >= 0)
            Show(hWnd, st, st.m_shown, st.m_trackPos);
        return 0;
    case TTM_SETDELAYTIME: {
        // The low word is read as signed, so -1 restores the default. TTDT_AUTOMATIC derives all
        // three delays: 500 gives 500 initial, 5000 autopop and 100 reshow.
        const int ms = static_cast<short>(LOWORD(lParam));
        switch (wParam) {
        case TTDT_AUTOMATIC:
            st.m_initial = ms;
            st.m_autopop = ms < 0 ? -1 : ms * 10;
            st.m_reshow = ms < 0 ? -1 : ms / 5;
            break;
        case TTDT_INITIAL:
            st.m_initial = ms;
            break;
        case TTDT_AUTOPOP:
            st.m_autopop = ms;
            break;
        case TTDT_RESHOW:
            st.m_reshow = ms;
            break;
        default:
            break;
        }
        return 0;
    }
    case TTM_GETDELAYTIME:
        return Delay(st, static_cast<int>(wParam));
    case TTM_SETMAXTIPWIDTH: {
        const int old = st.m_maxWidth;
        // Takes effect at the next Show; a tip already up keeps its size. A value of -1 returns to
        // a single line.
        st.m_maxWidth = static_cast<int>(lParam);
        return old;
    }
    case TTM_GETMAXTIPWIDTH:
        return st.m_maxWidth;
    case TTM_SETMARGIN:
        if (lParam)
            st.m_margin = *reinterpret_cast<const RECT*>(lParam);
        return 0;
    case TTM_GETMARGIN:
        if (lParam)
            *reinterpret_cast<RECT*>(lParam) = st.m_margin;
        return 0;
    case TTM_SETTIPBKCOLOR:
        st.m_bk = static_cast<COLORREF>(wParam);
        InvalidateRect(hWnd, nullptr, TRUE);
        return 0;
    case TTM_SETTIPTEXTCOLOR:
        st.m_textColor = static_cast<COLORREF>(wParam);
        InvalidateRect(hWnd, nullptr, TRUE);
        return 0;
    case TTM_GETTIPBKCOLOR:
        return ColorOr(st.m_bk, COLOR_INFOBK);
    case TTM_GETTIPTEXTCOLOR:
        return ColorOr(st.m_textColor, COLOR_INFOTEXT);
    case TTM_GETTOOLCOUNT:
        return static_cast<LRESULT>(st.m_tools.size());
    case TTM_UPDATE:
        InvalidateRect(hWnd, nullptr, TRUE);
        return 0;
    case TTM_ADDTOOLA:
    case TTM_DELTOOLA:
    case TTM_NEWTOOLRECTA:
    case TTM_GETTOOLINFOA:
    case TTM_SETTOOLINFOA:
    case TTM_UPDATETIPTEXTA:
    case TTM_GETTEXTA:
    case TTM_ENUMTOOLSA:
    case TTM_GETCURRENTTOOLA:
    case TTM_HITTESTA:
        return OnToolMessage(hWnd, st, msg, wParam, lParam);
    default:
        break;
    }
    return DefWindowProcA(hWnd, msg, wParam, lParam);
}

void OnCreate(HWND hWnd, ToolTipState&, const CREATESTRUCTA*)
{
    // A tip is always a borderless popup of its own.
    SetWindowLongA(
        hWnd, GWL_STYLE,
        static_cast<LONG>(
            (StyleOf(hWnd) & ~(WS_CHILD | WS_CAPTION | WS_BORDER | WS_THICKFRAME | WS_VISIBLE))
            | WS_POPUP));
    // Paint draws the frame inside the client area, so the system border is not needed. Clearing
    // WS_VISIBLE above leaves it to Show to bring the window up.
    SetWindowLongA(hWnd, GWL_EXSTYLE,
                   GetWindowLongA(hWnd, GWL_EXSTYLE) | WS_EX_TOOLWINDOW | WS_EX_TOPMOST);
}

// Tools are released one at a time while still in the list, as Unwatch requires. Of two tools on
// one window, the first release leaves the watch in place and the second ends it. Otherwise the
// shared map would keep the handle of a destroyed tip.
void OnDestroy(HWND hWnd, ToolTipState& s)
{
    while (!s.m_tools.empty()) {
        Unwatch(hWnd, s, s.m_tools.back());
        s.m_tools.pop_back();
    }
}

LRESULT CALLBACK ToolTipProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Built once, on the first message, and shared by all tip windows; what differs between them
    // is in their ToolTipState.
    static const ControlClass<ToolTipState> kClass{
        Handle, [](HWND h, ToolTipState& st, HDC hdc) { Paint(h, st, hdc); }, OnCreate, OnDestroy};
    return ControlProc(kClass, hWnd, msg, wParam, lParam);
}

} // namespace

// Must succeed before a window of this class can be created. The result is 0 on failure, for
// instance when the class is already registered.
ATOM RegisterToolTipClass()
{
    WNDCLASSA wc{};
    wc.style = CS_GLOBALCLASS | CS_SAVEBITS;
    wc.lpfnWndProc = ToolTipProc;
    wc.cbWndExtra = sizeof(void*);
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = TOOLTIPS_CLASSA;
    return RegisterClassA(&wc);
}

} // namespace platform::internal
