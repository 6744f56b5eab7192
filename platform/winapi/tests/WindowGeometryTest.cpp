// Geometry and visibility: frames and client areas, coordinate mapping, SetWindowPos and
// ShowWindow with their messages, and a window's own scroll bars.

#include "WindowTestSupport.h"
#include "XvfbChild.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <platform/WidgetWindow.h>

#include <functional>

using namespace wintest;
using platform::TestButton;
using platform::TestMouse;

namespace {

class WindowGeometryTest : public WindowTest
{
};

// A client rectangle starts at 0,0, so right and bottom are its width and height. The tests read
// them that way.
RECT ClientOf(HWND h)
{
    RECT r;
    GetClientRect(h, &r);
    return r;
}

// Creates a 300 by 200 window for each style and checks the client area's size and its place on
// the screen. The way back through AdjustWindowRectEx is then checked from the measured client
// size.
TEST_F(WindowGeometryTest, ClientAreaLeavesRoomForFramesCaptionsAndScrollBars)
{
    struct Case
    {
        const char* name;
        DWORD style;
        DWORD ex;
        int left, top, right, bottom; // the non-client widths
    };
    // Widths add up from the parts: a border of 1 and a client edge of 2 make 3, and a caption
    // adds 19 to the top, or 15 on a tool window. Scroll bars take 17 from the right and the
    // bottom and nothing from the other sides.
    const Case cases[] = {
        {"plain popup", WS_POPUP, 0, 0, 0, 0, 0},
        {"border", WS_POPUP | WS_BORDER, 0, 1, 1, 1, 1},
        {"dialog frame", WS_POPUP | WS_DLGFRAME, 0, 3, 3, 3, 3},
        {"sizing frame", WS_POPUP | WS_THICKFRAME, 0, 4, 4, 4, 4},
        {"caption", WS_POPUP | WS_CAPTION, 0, 3, 3 + 19, 3, 3},
        {"overlapped", WS_OVERLAPPEDWINDOW, 0, 4, 4 + 19, 4, 4},
        {"client edge", WS_POPUP, WS_EX_CLIENTEDGE, 2, 2, 2, 2},
        {"static edge", WS_POPUP, WS_EX_STATICEDGE, 1, 1, 1, 1},
        {"border and client edge", WS_POPUP | WS_BORDER, WS_EX_CLIENTEDGE, 3, 3, 3, 3},
        {"scroll bars", WS_POPUP | WS_VSCROLL | WS_HSCROLL, 0, 0, 0, 17, 17},
        {"tool window caption", WS_POPUP | WS_CAPTION, WS_EX_TOOLWINDOW, 3, 3 + 15, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND h = Top(40, 30, 300, 200, c.style, c.ex);
        RECT client = ClientOf(h);
        // For the overlapped row this is 300 - 4 - 4 = 292, and the height is 200 - 23 - 4 = 173.
        EXPECT_EQ(client.right, 300 - c.left - c.right);
        EXPECT_EQ(client.bottom, 200 - c.top - c.bottom);
        // The client origin lies inside the window by the left and top widths, so for the
        // overlapped row it maps to 44,53.
        POINT origin{0, 0};
        ClientToScreen(h, &origin);
        EXPECT_EQ(origin.x, 40 + c.left);
        EXPECT_EQ(origin.y, 30 + c.top);
        // AdjustWindowRectEx does not allow for scroll bars, so rows with them would not come back
        // to the full size.
        if (!(c.style & (WS_VSCROLL | WS_HSCROLL))) {
            // AdjustWindowRectEx is the inverse.
            RECT r{0, 0, client.right, client.bottom};
            AdjustWindowRectEx(&r, c.style, FALSE, c.ex);
            EXPECT_EQ(r.right - r.left, 300);
            EXPECT_EQ(r.bottom - r.top, 200);
        }
        DestroyWindow(h);
    }
}

TEST_F(WindowGeometryTest, FramePaintLeavesTheClientAreaAlone)
{
    // The edges run along the client area; a frame repaint must not reach into it.
    const struct
    {
        const char* name;
        DWORD style;
        DWORD ex;
    } cases[] = {
        {"client edge", 0, WS_EX_CLIENTEDGE},
        {"static edge", 0, WS_EX_STATICEDGE},
        {"both edges", 0, WS_EX_CLIENTEDGE | WS_EX_STATICEDGE},
        {"border and client edge", WS_BORDER, WS_EX_CLIENTEDGE},
        {"client edge and scroll bars", WS_VSCROLL | WS_HSCROLL, WS_EX_CLIENTEDGE},
    };
    // Fills the client area before the frame is repainted; afterwards a pixel of another colour
    // was painted over by the frame.
    const COLORREF paper = RGB(1, 2, 3);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HWND h = Top(10, 10, 120, 90, WS_POPUP | WS_VISIBLE | c.style, c.ex);
        const RECT client = ClientOf(h);
        HDC dc = GetDC(h);
        HBRUSH brush = CreateSolidBrush(paper);
        FillRect(dc, &client, brush);
        DeleteObject(brush);
        ReleaseDC(h, dc);
        // A wParam of 1 asks for the whole frame and not just a region of it.
        SendMessageA(h, WM_NCPAINT, 1, 0);
        // Counts the damaged pixels so that a failure is reported once, with its extent, instead
        // of once per pixel.
        int wrong = 0;
        for (int y = 0; y < client.bottom; ++y)
            for (int x = 0; x < client.right; ++x)
                wrong += platform::GetBackBufferPixel(h, x, y) != paper;
        EXPECT_EQ(0, wrong);
    }
}

// Nests three windows with different frames, so that a frame left out or counted twice at one
// level shows up in the sums.
TEST_F(WindowGeometryTest, CoordinatesMapThroughNestedChildren)
{
    HWND top = Top(100, 100, 400, 300, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND child = Child(top, 1, 10, 20, 200, 100, WS_CHILD | WS_VISIBLE | WS_BORDER);
    // Placed at 5,6 in the client area of child, which itself begins inside that window's border.
    HWND inner = Child(child, 2, 5, 6, 50, 40, WS_CHILD | WS_VISIBLE, WS_EX_CLIENTEDGE);
    POINT pt{0, 0};
    ClientToScreen(inner, &pt);
    // frame 4 + child at 10 + child border 1 + inner at 5 + client edge 2
    EXPECT_EQ(pt.x, 100 + 4 + 10 + 1 + 5 + 2);
    // The caption of 19 enters the vertical sum only: 100 + 4 + 19 + 20 + 1 + 6 + 2 = 152.
    EXPECT_EQ(pt.y, 100 + 4 + 19 + 20 + 1 + 6 + 2);
    ScreenToClient(inner, &pt);
    EXPECT_EQ(pt.x, 0);
    EXPECT_EQ(pt.y, 0);
    RECT r;
    GetWindowRect(inner, &r);
    // The window rectangle begins outside the client edge, so the final 2 of the client origin is
    // missing here.
    EXPECT_EQ(r.left, 100 + 4 + 10 + 1 + 5);
    EXPECT_EQ(r.right - r.left, 50);
    POINT pts[2] = {{0, 0}, {3, 4}};
    // Both points move by the same offset, which is also returned with x in the low word and y in
    // the high word. The frame of top plays no part, as the result is relative to its client area:
    // 10 + 1 + 5 + 2 = 18.
    int offset = MapWindowPoints(inner, top, pts, 2);
    EXPECT_EQ(pts[0].x, 10 + 1 + 5 + 2);
    EXPECT_EQ(pts[1].y, 4 + 20 + 1 + 6 + 2);
    // The packed halves are signed, so the word goes through short before it is compared.
    EXPECT_EQ(static_cast<short>(LOWORD(offset)), 10 + 1 + 5 + 2);
    POINT screen{0, 0};
    // With the desktop as target the result is in screen coordinates: 100 + 4 across and 100 + 4 +
    // 19 down.
    MapWindowPoints(top, HWND_DESKTOP, &screen, 1);
    EXPECT_EQ(screen.x, 104);
    EXPECT_EQ(screen.y, 123);
}

TEST_F(WindowGeometryTest, SetWindowPosSendsOnlyWhatChanged)
{
    HWND top = Top(0, 0, 300, 300, WS_POPUP | WS_VISIBLE);
    HWND h = Child(top, 1, 10, 10, 100, 50);
    struct Case
    {
        const char* name;
        int x, y, cx, cy;
        UINT flags;
        std::vector<UINT> expected;
    };
    // The messages compared in each row, leaving out whatever else the window receives. Their
    // order counts too.
    const std::vector<UINT> watched = {WM_WINDOWPOSCHANGING, WM_NCCALCSIZE, WM_WINDOWPOSCHANGED,
                                       WM_MOVE, WM_SIZE};
    // The rows build on one another, since the same window is used throughout. WM_NCCALCSIZE comes
    // with a new size or with SWP_FRAMECHANGED, while WM_MOVE and WM_SIZE come only for an actual
    // change. SWP_NOSENDCHANGING drops the first message and leaves the rest.
    const Case cases[] = {
        {"move",
         20,
         30,
         0,
         0,
         SWP_NOSIZE | SWP_NOZORDER,
         {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE}},
        {"size",
         0,
         0,
         120,
         70,
         SWP_NOMOVE | SWP_NOZORDER,
         {WM_WINDOWPOSCHANGING, WM_NCCALCSIZE, WM_WINDOWPOSCHANGED, WM_SIZE}},
        {"nothing",
         0,
         0,
         0,
         0,
         SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER,
         {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED}},
        {"frame",
         0,
         0,
         0,
         0,
         SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED,
         {WM_WINDOWPOSCHANGING, WM_NCCALCSIZE, WM_WINDOWPOSCHANGED}},
        {"no changing",
         25,
         35,
         0,
         0,
         SWP_NOSIZE | SWP_NOZORDER | SWP_NOSENDCHANGING,
         {WM_WINDOWPOSCHANGED, WM_MOVE}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this a row would also see the messages of the row before.
        Log().clear();
        EXPECT_TRUE(SetWindowPos(h, nullptr, c.x, c.y, c.cx, c.cy, c.flags));
        EXPECT_EQ(Messages(h, watched), c.expected);
    }
    const Record* size = Find(h, WM_SIZE);
    EXPECT_EQ(size, nullptr); // the last case did not size
    RECT r;
    GetWindowRect(h, &r);
    // The parent is a frameless popup at 0,0, so screen and parent coordinates agree. The left
    // edge comes from the last row and the width of 120 from the "size" row.
    EXPECT_EQ(r.left, 25);
    EXPECT_EQ(r.right - r.left, 120);
    // A handler of WM_WINDOWPOSCHANGING may change the request.
    CurrentHandler() = [](HWND, UINT m, WPARAM, LPARAM l, LRESULT*) {
        // Changes the width in the request itself. The function returns false, so the message
        // still gets its normal handling and the changed request is carried out.
        if (m == WM_WINDOWPOSCHANGING)
            reinterpret_cast<WINDOWPOS*>(l)->cx = 33;
        return false;
    };
    Log().clear();
    MoveWindow(h, 0, 0, 200, 60, TRUE);
    EXPECT_EQ(ClientOf(h).right, 33);
    // The width is the handler's 33, the height the 60 that was asked for. The child has no frame,
    // so its client size equals its window size.
    EXPECT_EQ(Find(h, WM_SIZE)->lParam, MAKELPARAM(33, 60));
}

TEST_F(WindowGeometryTest, MinMaxInfoLimitsSizing)
{
    // Installed before the window is created, because the limits apply to the creation size as
    // well.
    CurrentHandler() = [](HWND, UINT m, WPARAM, LPARAM l, LRESULT*) {
        if (m == WM_GETMINMAXINFO) {
            auto* mmi = reinterpret_cast<MINMAXINFO*>(l);
            mmi->ptMinTrackSize = {150, 100};
            mmi->ptMaxTrackSize = {400, 300};
        }
        return false;
    };
    HWND h = Top(0, 0, 100, 50, WS_POPUP | WS_THICKFRAME);
    RECT r;
    GetWindowRect(h, &r);
    // The window was asked for at 100 by 50, and both sides are raised to the minimum of 150 by
    // 100.
    EXPECT_EQ(r.right - r.left, 150);
    EXPECT_EQ(r.bottom - r.top, 100);
    // Asks for more than the maximum in both directions and must end at 400 by 300.
    SetWindowPos(h, nullptr, 0, 0, 1000, 1000, SWP_NOMOVE | SWP_NOZORDER);
    GetWindowRect(h, &r);
    EXPECT_EQ(r.right - r.left, 400);
    EXPECT_EQ(r.bottom - r.top, 300);
}

// A child with a sizing frame is sized by dragging its frame, as a popup inside a view is; the
// edge across from the dragged one stays, and Escape puts the window back.
TEST_F(WindowGeometryTest, DraggingAChildsFrameSizesIt)
{
    // The parent is away from the screen origin, so mixing up screen and parent coordinates would
    // show in the results.
    HWND top = Top(100, 50, 400, 300, WS_POPUP | WS_VISIBLE);
    // The child starts at 20,30,170,100, so 169,99 is its last pixel and a drag of 30,20 ends at
    // 200,120. Dragging the left edge by -10,5 moves that edge to 10 and ignores the vertical
    // part. The row with -400 pulls the right edge far past the left one, and the width stops at
    // the system's minimum.
    const struct
    {
        int x, y; // the press, in the parent's client area
        int dx, dy;
        bool escape;
        RECT expected; // the child's rectangle in the parent's client area afterwards
    } cases[] = {
        {169, 99, 30, 20, false, {20, 30, 200, 120}}, // bottom-right corner
        {21, 60, -10, 5, false, {10, 30, 170, 100}},  // left edge: the height stays
        {80, 31, 0, -20, false, {20, 10, 170, 100}},  // top edge
        {169, 60, -400, 0, false, {20, 30, 20 + GetSystemMetrics(SM_CXMINTRACK), 100}},
        {169, 99, 30, 20, true, {20, 30, 170, 100}}, // Escape: back where it was
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        HWND h = Child(top, 1, 20, 30, 150, 70, WS_CHILD | WS_VISIBLE | WS_THICKFRAME);
        // Lets the messages of creation run first, so that clearing the log leaves just those of
        // the drag.
        platform::PumpMessages();
        Log().clear();
        // The pointer arrives over the frame before the press, with no button down. Positions go
        // to the parent, in its client area.
        platform::SendTestMouse(top, TestMouse::Move, TestButton::None, c.x, c.y);
        platform::SendTestMouse(top, TestMouse::Press, TestButton::Left, c.x, c.y);
        platform::SendTestMouse(top, TestMouse::Move, TestButton::Left, c.x + c.dx, c.y + c.dy);
        // Escape comes while the button is still held, so it interrupts the drag. The release that
        // follows must then change nothing.
        if (c.escape) {
            platform::SendTestKey(top, VK_ESCAPE, true);
            platform::SendTestKey(top, VK_ESCAPE, false);
        }
        platform::SendTestMouse(top, TestMouse::Release, TestButton::Left, c.x + c.dx, c.y + c.dy);
        platform::PumpMessages();
        RECT r;
        GetWindowRect(h, &r);
        // GetWindowRect gives screen coordinates. Mapping the rectangle as two points from the
        // desktop brings it into the parent's client area, where the expected values are.
        MapWindowPoints(nullptr, top, reinterpret_cast<POINT*>(&r), 2);
        EXPECT_EQ(r.left, c.expected.left);
        EXPECT_EQ(r.top, c.expected.top);
        EXPECT_EQ(r.right, c.expected.right);
        EXPECT_EQ(r.bottom, c.expected.bottom);
        // Both messages are required in the Escape row too: a cancelled drag still ends properly.
        EXPECT_TRUE(Find(h, WM_ENTERSIZEMOVE));
        EXPECT_TRUE(Find(h, WM_EXITSIZEMOVE));
        // A capture left behind would keep sending the mouse to a window that is about to be
        // destroyed.
        EXPECT_NE(GetCapture(), h);
        // The next row creates its child at the same place, so this one must be gone.
        DestroyWindow(h);
    }
}

// A top-level window is moved by its caption and sized by its frame through the system commands,
// by the layer where the desktop does not do it: a window that refuses the command stays put.
TEST_F(WindowGeometryTest, DraggingATopLevelWindowsCaptionOrFrameGoesThroughItsSystemCommand)
{
    // The window covers 100,80 to 400,280. Moving by the caption shifts all four sides by 35,25,
    // while sizing shifts just the dragged sides: the left edge goes from 100 to 85 and the
    // vertical 40 has no effect. The low bits of the command tell which part was grabbed, 8 in the
    // corner row and 1 in the left edge row.
    const struct
    {
        const char* name;
        int x, y; // the press, in window coordinates
        int dx, dy;
        bool refuse;
        bool escape;
        WPARAM command;
        RECT expected; // the window's rectangle on the screen afterwards
    } cases[] = {
        {"caption", 150, 10, 35, 25, false, false, SC_MOVE | HTCAPTION, {135, 105, 435, 305}},
        {"refused", 150, 10, 35, 25, true, false, SC_MOVE | HTCAPTION, {100, 80, 400, 280}},
        {"escape", 150, 10, 35, 25, false, true, SC_MOVE | HTCAPTION, {100, 80, 400, 280}},
        {"bottom-right", 298, 198, 20, 10, false, false, SC_SIZE | 8, {100, 80, 420, 290}},
        {"left edge", 1, 100, -15, 40, false, false, SC_SIZE | 1, {85, 80, 400, 280}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Taking WM_SYSCOMMAND as handled keeps it from its normal processing, which is what
        // starts the move. Other messages pass on.
        CurrentHandler() = [refuse = c.refuse](HWND, UINT m, WPARAM, LPARAM, LRESULT* result) {
            if (refuse && m == WM_SYSCOMMAND) {
                *result = 0;
                return true;
            }
            return false;
        };
        HWND h = Top(100, 80, 300, 200, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
        platform::PumpMessages();
        Log().clear();
        platform::SendTestMouse(h, TestMouse::Move, TestButton::None, c.x, c.y);
        platform::SendTestMouse(h, TestMouse::Press, TestButton::Left, c.x, c.y);
        platform::SendTestMouse(h, TestMouse::Move, TestButton::Left, c.x + c.dx, c.y + c.dy);
        if (c.escape) {
            platform::SendTestKey(h, VK_ESCAPE, true);
            platform::SendTestKey(h, VK_ESCAPE, false);
        }
        platform::SendTestMouse(h, TestMouse::Release, TestButton::Left, c.x + c.dx, c.y + c.dy);
        platform::PumpMessages();
        // The command must arrive in all rows, including the refused one, since refusing it is the
        // window's own decision.
        const Record* command = Find(h, WM_SYSCOMMAND);
        ASSERT_TRUE(command);
        EXPECT_EQ(command->wParam, c.command);
        RECT r;
        GetWindowRect(h, &r);
        EXPECT_EQ(r.left, c.expected.left);
        EXPECT_EQ(r.top, c.expected.top);
        EXPECT_EQ(r.right, c.expected.right);
        EXPECT_EQ(r.bottom, c.expected.bottom);
        // A refused command never enters the moving loop, whereas one cancelled with Escape has
        // entered it.
        EXPECT_EQ(Find(h, WM_ENTERSIZEMOVE) != nullptr, !c.refuse);
        EXPECT_NE(GetCapture(), h);
        // Removed before the window is destroyed, so the destruction no longer passes through this
        // row's handler.
        CurrentHandler() = nullptr;
        DestroyWindow(h);
    }
}

// Walks one child through showing, maximizing, restoring, minimizing and hiding. The steps depend
// on their order, as each starts from the state the last one left.
TEST_F(WindowGeometryTest, ShowWindowStatesAndMessages)
{
    HWND top = Top(0, 0, 400, 300, WS_POPUP | WS_VISIBLE);
    // Created without WS_VISIBLE, so the first ShowWindow is a real change.
    HWND h = Child(top, 1, 10, 10, 150, 50, WS_CHILD | WS_THICKFRAME);
    EXPECT_FALSE(IsWindowVisible(h));
    Log().clear();
    // The return value tells whether the window was visible before the call, not whether the call
    // worked. It is false here and true for the later hide.
    EXPECT_FALSE(ShowWindow(h, SW_SHOW));
    EXPECT_EQ(Messages(h, {WM_SHOWWINDOW, WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED}),
              (std::vector<UINT>{WM_SHOWWINDOW, WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED}));
    EXPECT_EQ(Find(h, WM_SHOWWINDOW)->wParam, static_cast<WPARAM>(TRUE));
    EXPECT_TRUE(IsWindowVisible(h));
    EXPECT_TRUE(ShowWindow(h, SW_SHOW)); // already visible: no messages
    Log().clear();
    ShowWindow(h, SW_SHOWMAXIMIZED);
    EXPECT_TRUE(IsZoomed(h));
    const Record* size = Find(h, WM_SIZE);
    ASSERT_TRUE(size);
    EXPECT_EQ(size->wParam, static_cast<WPARAM>(SIZE_MAXIMIZED));
    EXPECT_EQ(size->lParam, MAKELPARAM(400, 300)); // the frame lies outside the parent
    WINDOWPLACEMENT wp{};
    // The length must be filled in before the call, as it tells the function which structure it
    // was given.
    wp.length = sizeof(wp);
    GetWindowPlacement(h, &wp);
    EXPECT_EQ(wp.showCmd, static_cast<UINT>(SW_SHOWMAXIMIZED));
    // The normal position stays that of the unmaximized window, from 10 to 10 + 150, and
    // SW_RESTORE goes back to it.
    EXPECT_EQ(wp.rcNormalPosition.left, 10);
    EXPECT_EQ(wp.rcNormalPosition.right, 160);
    Log().clear();
    ShowWindow(h, SW_RESTORE);
    EXPECT_FALSE(IsZoomed(h));
    EXPECT_EQ(Find(h, WM_SIZE)->wParam, static_cast<WPARAM>(SIZE_RESTORED));
    // The sizing frame takes 4 on each side of the restored width of 150.
    EXPECT_EQ(ClientOf(h).right, 150 - 8);
    ShowWindow(h, SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(h));
    ShowWindow(h, SW_RESTORE);
    EXPECT_FALSE(IsIconic(h));
    Log().clear();
    EXPECT_TRUE(ShowWindow(h, SW_HIDE));
    EXPECT_EQ(Find(h, WM_SHOWWINDOW)->wParam, static_cast<WPARAM>(FALSE));
    EXPECT_FALSE(IsWindowVisible(h));
    // Visibility needs every ancestor.
    ShowWindow(h, SW_SHOWNA);
    // Hiding the parent leaves the child's own WS_VISIBLE bit set. IsWindowVisible is false all
    // the same, because it looks at the ancestors too.
    ShowWindow(top, SW_HIDE);
    EXPECT_FALSE(IsWindowVisible(h));
    EXPECT_TRUE(GetWindowLongA(h, GWL_STYLE) & WS_VISIBLE);
}

TEST_F(WindowGeometryTest, DeferredPositionsApplyTogether)
{
    HWND top = Top(0, 0, 400, 300, WS_POPUP | WS_VISIBLE);
    HWND a = Child(top, 1, 0, 0, 10, 10);
    HWND b = Child(top, 2, 0, 0, 10, 10);
    HDWP dwp = BeginDeferWindowPos(2);
    // The handle is replaced by the one returned, since a call may hand back a different one.
    dwp = DeferWindowPos(dwp, a, nullptr, 5, 5, 50, 50, SWP_NOZORDER);
    dwp = DeferWindowPos(dwp, b, nullptr, 60, 5, 50, 50, SWP_NOZORDER);
    RECT r;
    GetWindowRect(a, &r);
    EXPECT_EQ(r.right - r.left, 10); // nothing moves before the end
    EXPECT_TRUE(EndDeferWindowPos(dwp));
    GetWindowRect(b, &r);
    // Of the two windows, b is checked after the end and a before it. The parent begins at 0,0, so
    // the screen position is the requested 60.
    EXPECT_EQ(r.left, 60);
    EXPECT_EQ(r.right - r.left, 50);
    // A second batch for the failure case: an entry for something that is not a window returns
    // null and ends the batch, so the old handle is no longer accepted.
    HDWP bad = BeginDeferWindowPos(1);
    EXPECT_EQ(DeferWindowPos(bad, reinterpret_cast<HWND>(0x12345), nullptr, 0, 0, 1, 1, 0),
              nullptr);
    EXPECT_FALSE(EndDeferWindowPos(bad)); // freed with the wrong entry
    EXPECT_FALSE(EndDeferWindowPos(dwp)); // already ended
    int garbage = 0;
    // A pointer that BeginDeferWindowPos did not return must be refused as well.
    EXPECT_EQ(DeferWindowPos(&garbage, a, nullptr, 0, 0, 1, 1, 0), nullptr);
}

// A floating panel or a dialog is owned by its frame; raising the frame (a click on it) must
// leave them above it, each in its place, and keep an unrelated window below.
class WindowOwnedStackingTest : public WindowTest
{
protected:
    // Builds two levels of ownership: m_owner owns m_lower and m_upper, and m_lower owns m_dialog.
    // Raising m_other last puts the whole group behind an unrelated window, so a test has
    // something to raise it above.
    void SetUp() override
    {
        WindowTest::SetUp();
        m_other = Top(0, 0, 500, 400, WS_POPUP | WS_VISIBLE);
        m_owner = Top(0, 0, 400, 300, WS_POPUP | WS_VISIBLE);
        m_lower = Owned(m_owner, 50, 50, 100, 100);
        // Lies wholly within m_lower, so the window found at 70,70 tells whether the dialog is
        // above its owner.
        m_dialog = Owned(m_lower, 60, 60, 30, 30);
        // Overlaps m_lower between 100 and 150, so the point 120,120 tells which of the two is in
        // front.
        m_upper = Owned(m_owner, 100, 100, 100, 100, WS_EX_TOOLWINDOW);
        BringWindowToTop(m_other);
    }

    // For a WS_POPUP window the parent argument names its owner, not a parent that would clip it.
    // Adding it to m_windows makes Stack take it into account.
    HWND Owned(HWND owner, int x, int y, int cx, int cy, DWORD ex = 0)
    {
        HWND h = CreateWindowExA(ex, RecordClass(), "Owned", WS_POPUP | WS_VISIBLE, x, y, cx, cy,
                                 owner, nullptr, nullptr, nullptr);
        m_windows.push_back(h);
        return h;
    }

    /// The test's windows, front to back.
    std::vector<HWND> Stack() const
    {
        std::vector<HWND> order;
        // Walks the top-level windows from the front to the back and keeps those the test made, so
        // other windows on the desktop do not disturb the comparison.
        for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT))
            if (std::find(m_windows.begin(), m_windows.end(), h) != m_windows.end())
                order.push_back(h);
        return order;
    }

    HWND m_other = nullptr, m_owner = nullptr, m_lower = nullptr, m_dialog = nullptr,
         m_upper = nullptr;
};

TEST_F(WindowOwnedStackingTest, RaisingTheOwnerKeepsItsOwnedWindowsAbove)
{
    // Different ways to bring a window forward, all of which must leave the same stacking. The
    // click goes to 300,250, where none of the owned windows covers the owner.
    const std::pair<const char*, std::function<void(HWND)>> raises[] = {
        {"BringWindowToTop", [](HWND h) { BringWindowToTop(h); }},
        {"SetWindowPos",
         [](HWND h) {
             SetWindowPos(h, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
         }},
        {"SetActiveWindow", [](HWND h) { SetActiveWindow(h); }},
        {"a click", [](HWND h) { SendTestClick(h, TestButton::Left, 300, 250); }},
    };
    for (const auto& [name, raise] : raises) {
        SCOPED_TRACE(name);
        // Puts the unrelated window in front and makes it active, so that each way of raising has
        // the same work to do. Without this the second row would begin with the owner already
        // raised.
        BringWindowToTop(m_other);
        SetActiveWindow(m_other);
        ASSERT_EQ(Stack().front(), m_other);
        raise(m_owner);
        platform::PumpMessages();
        // The owned windows keep their order among themselves, with the dialog directly above its
        // own owner, m_lower.
        EXPECT_EQ(Stack(), (std::vector<HWND>{m_upper, m_dialog, m_lower, m_owner, m_other}));
        EXPECT_EQ(WindowFromPoint(POINT{120, 120}), m_upper);
        EXPECT_EQ(WindowFromPoint(POINT{70, 70}), m_dialog);
    }
}

TEST_F(WindowOwnedStackingTest, OwnedWindowsStayAboveOnTheDesktop)
{
    // The test runs itself a second time in a child process under a virtual X server. This branch
    // is the child's part, and everything after it belongs to the parent process.
    if (xvfb::IsChild()) {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "not on an X display";
        platform::PumpMessages();
        SendTestClick(m_owner, TestButton::Left, 300, 250);
        platform::PumpMessages();
        // Compares Qt's window objects, since the question goes to Qt and its platform, not to
        // WindowFromPoint as in the test above.
        QWindow* upper = platform::GetHostWidget(m_upper)->windowHandle();
        QWindow* dialog = platform::GetHostWidget(m_dialog)->windowHandle();
        EXPECT_EQ(QGuiApplication::topLevelAt(QPoint(120, 120)), upper);
        EXPECT_EQ(QGuiApplication::topLevelAt(QPoint(70, 70)), dialog);
        // Keeps the child from going on to start a child of its own.
        return;
    }
    if (!xvfb::Available())
        GTEST_SKIP() << "xvfb-run is not installed: the desktop's stacking is not tested";
    xvfb::RunCurrentTestInChild();
}

class WindowScrollBarTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // Created without scroll bar styles, so a bar appears only when a test sets scroll
        // information.
        m_top = Top(100, 100, 300, 200, WS_POPUP | WS_VISIBLE);
        platform::PumpMessages();
    }

    // Reduces the log to the WM_VSCROLL messages of m_top, as pairs of scroll code and position.
    // The position is the signed high word of wParam.
    std::vector<std::pair<int, int>> Scrolls()
    {
        std::vector<std::pair<int, int>> out;
        for (const Record& r : Log())
            if (r.hwnd == m_top && r.msg == WM_VSCROLL)
                out.emplace_back(LOWORD(r.wParam), static_cast<short>(HIWORD(r.wParam)));
        return out;
    }

    HWND m_top = nullptr;
};

TEST_F(WindowScrollBarTest, ScrollInfoClampsAndShowsTheBar)
{
    // The fields after the mask are minimum, maximum, page and position. The last position that
    // still shows a full page is 99 - 10 + 1 = 90, so the requested 95 is cut to 90.
    SCROLLINFO si{sizeof(si), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 95, 0};
    EXPECT_EQ(SetScrollInfo(m_top, SB_VERT, &si, TRUE), 90);
    EXPECT_TRUE(GetWindowLongA(m_top, GWL_STYLE) & WS_VSCROLL);
    EXPECT_EQ(ClientOf(m_top).right, 300 - 17);
    SCROLLINFO got{sizeof(got), SIF_ALL, 0, 0, 0, 0, 0};
    ASSERT_TRUE(GetScrollInfo(m_top, SB_VERT, &got));
    EXPECT_EQ(got.nMax, 99);
    EXPECT_EQ(got.nPage, 10u);
    EXPECT_EQ(got.nPos, 90);
    // Returns the position before the call, and the new one is raised from -5 to the minimum of 0.
    EXPECT_EQ(SetScrollPos(m_top, SB_VERT, -5, TRUE), 90);
    EXPECT_EQ(GetScrollPos(m_top, SB_VERT), 0);
    // Everything in view: the bar goes away again.
    si = {sizeof(si), SIF_PAGE, 0, 0, 200, 0, 0};
    // A page of 200 covers all 100 units from 0 to 99. The mask names the page alone, so the range
    // stays as it was, which the GetScrollRange check below relies on.
    SetScrollInfo(m_top, SB_VERT, &si, TRUE);
    EXPECT_FALSE(GetWindowLongA(m_top, GWL_STYLE) & WS_VSCROLL);
    EXPECT_EQ(ClientOf(m_top).right, 300);
    // ...unless it should stay, disabled.
    si = {sizeof(si), SIF_PAGE | SIF_DISABLENOSCROLL, 0, 0, 200, 0, 0};
    SetScrollInfo(m_top, SB_VERT, &si, TRUE);
    EXPECT_TRUE(GetWindowLongA(m_top, GWL_STYLE) & WS_VSCROLL);
    // Starting values that cannot be the answer, so outputs left unwritten would be noticed.
    int lo = -1, hi = -1;
    EXPECT_TRUE(GetScrollRange(m_top, SB_VERT, &lo, &hi));
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 99);
    EXPECT_FALSE(GetScrollInfo(m_top, 7, &got));
}

TEST_F(WindowScrollBarTest, ClicksAndDragsSendScrollMessages)
{
    // The largest position is 99 - 20 + 1 = 80, which the drag below must end on.
    SCROLLINFO si{sizeof(si), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 20, 0, 0};
    SetScrollInfo(m_top, SB_VERT, &si, TRUE);
    platform::PumpMessages();
    SCROLLBARINFO sbi{sizeof(sbi)};
    ASSERT_TRUE(GetScrollBarInfo(m_top, OBJID_VSCROLL, &sbi));
    // Near the middle of the bar, which takes the last 17 pixels of the window's width.
    const int x = 300 - 8;
    EXPECT_EQ(sbi.dxyLineButton, 17);
    // The down arrow, then the page below the thumb.
    Log().clear();
    // Five pixels above the lower edge is within the arrow button, which is 17 high.
    platform::SendTestClick(m_top, TestButton::Left, x, 200 - 5);
    platform::SendTestClick(m_top, TestButton::Left, x, sbi.xyThumbBottom + 10);
    platform::PumpMessages();
    // A click sends its action and then SB_ENDSCROLL on release. The position is 0 for these
    // codes, as it has a meaning just for the thumb codes.
    EXPECT_EQ(Scrolls(),
              (std::vector<std::pair<int, int>>{
                  {SB_LINEDOWN, 0}, {SB_ENDSCROLL, 0}, {SB_PAGEDOWN, 0}, {SB_ENDSCROLL, 0}}));
    // Dragging the thumb to the end of its track.
    Log().clear();
    // Takes hold of the thumb at its middle, clear of the areas above and below that scroll by a
    // page.
    const int grab = (sbi.xyThumbTop + sbi.xyThumbBottom) / 2;
    platform::SendTestMouse(m_top, TestMouse::Press, TestButton::Left, x, grab);
    platform::SendTestMouse(m_top, TestMouse::Move, TestButton::None, x, grab + 40);
    // Lies below the window, whose height is 200. The drag must go on outside it and stop at the
    // end of the track.
    platform::SendTestMouse(m_top, TestMouse::Move, TestButton::None, x, 400);
    platform::SendTestMouse(m_top, TestMouse::Release, TestButton::Left, x, 400);
    platform::PumpMessages();
    auto s = Scrolls();
    // Guards the indexing from the end below. Two moves, the final position and the end of
    // scrolling make at least four.
    ASSERT_GE(s.size(), 4u);
    EXPECT_EQ(s[0].first, SB_THUMBTRACK);
    EXPECT_GT(s[0].second, 0);
    EXPECT_EQ(s[s.size() - 3], std::make_pair(int(SB_THUMBTRACK), 80));
    // The release repeats the last tracked position as the final one before SB_ENDSCROLL closes
    // the drag.
    EXPECT_EQ(s[s.size() - 2], std::make_pair(int(SB_THUMBPOSITION), 80));
    EXPECT_EQ(s.back().first, SB_ENDSCROLL);
    EXPECT_EQ(GetCapture(), nullptr);
}

} // namespace
