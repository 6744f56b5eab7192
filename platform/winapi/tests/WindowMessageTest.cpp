// Window objects and messages: creation and destruction order, subclassing, hooks, sending,
// posting, the loop's priorities, timers and nested loops.

#include "WindowTestSupport.h"

#include <QCoreApplication>
#include <QEvent>

#include <platform/WidgetWindow.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

using namespace wintest;

namespace {

// Drives the Win32 window and message calls and compares what windows receive with the order
// Windows uses. Most tests make windows with Top and Child, whose procedure writes what it
// receives to Log. Messages then returns one window's entries narrowed to a list of messages, and
// Find returns a single record. CurrentHandler lets a test step in: returning true with a result
// set answers the message, while returning false leaves it to the normal handling. Queued messages
// run when PumpMessages or a loop in the test takes them, and timers follow AdvanceTestClock
// instead of real time. Hooks and replaced procedures are plain functions, so they share state
// with the tests through namespace-level globals.
class WindowMessageTest : public WindowTest
{
};

TEST_F(WindowMessageTest, OverlappedWindowIsCreatedAndShownInWindowsOrder)
{
    HWND h = Top(10, 20, 300, 200);
    ASSERT_TRUE(h);
    // The list serves as filter and as expectation, so unrelated messages are ignored but a
    // repeated or misplaced one of these fails. Activation and focus fall between
    // WM_WINDOWPOSCHANGING and WM_WINDOWPOSCHANGED, and WM_MOVE and WM_SIZE follow from the
    // default handling of the latter.
    const std::vector<UINT> expected = {
        WM_GETMINMAXINFO,     WM_NCCREATE,    WM_NCCALCSIZE, WM_CREATE,   WM_SHOWWINDOW,
        WM_WINDOWPOSCHANGING, WM_ACTIVATEAPP, WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS,
        WM_WINDOWPOSCHANGED,  WM_MOVE,        WM_SIZE};
    EXPECT_EQ(Messages(h, expected), expected);
    EXPECT_EQ(GetActiveWindow(), h);
    EXPECT_EQ(GetFocus(), h);
    EXPECT_TRUE(IsWindowVisible(h));
}

TEST_F(WindowMessageTest, ChildIsCreatedWithSizeMoveAndParentNotify)
{
    HWND top = Top(0, 0, 300, 200, WS_POPUP);
    // Drops the parent's own creation messages, so that what is found below comes from making the
    // child.
    Log().clear();
    HWND child = Child(top, 7, 5, 6, 50, 40);
    ASSERT_TRUE(child);
    const std::vector<UINT> expected = {WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE};
    // The filter also names WM_GETMINMAXINFO, which the expected list lacks: the test fails if a
    // plain child is asked for its size limits.
    EXPECT_EQ(Messages(child,
                       {WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE, WM_GETMINMAXINFO}),
              expected);
    const Record* notify = Find(top, WM_PARENTNOTIFY);
    ASSERT_TRUE(notify);
    // The low word holds the event and the high word the child's id, so WM_CREATE (1) with id 7
    // gives 0x00070001.
    EXPECT_EQ(notify->wParam, MAKEWPARAM(WM_CREATE, 7));
    EXPECT_EQ(reinterpret_cast<HWND>(notify->lParam), child);
    const Record* size = Find(child, WM_SIZE);
    // Width goes in the low word and height in the high word: 50 by 40 gives 0x00280032.
    EXPECT_EQ(size->lParam, MAKELPARAM(50, 40));
    const Record* move = Find(child, WM_MOVE);
    EXPECT_EQ(move->lParam, MAKELPARAM(5, 6));
    EXPECT_EQ(GetDlgCtrlID(child), 7);
    EXPECT_EQ(GetParent(child), top);
}

TEST_F(WindowMessageTest, DestroySendsDestroyTopDownThenNcDestroyBottomUp)
{
    HWND top = Top(0, 0, 300, 200, WS_POPUP);
    HWND a = Child(top, 1, 0, 0, 10, 10);
    HWND a1 = Child(a, 2, 0, 0, 5, 5);
    HWND b = Child(top, 3, 20, 0, 10, 10);
    Log().clear();
    ASSERT_TRUE(DestroyWindow(top));
    // Window and message are kept as pairs in one list, because the order across the four windows
    // is what counts here; Messages would show one window at a time.
    std::vector<std::pair<HWND, UINT>> seen;
    for (const Record& r : Log())
        if (r.msg == WM_DESTROY || r.msg == WM_NCDESTROY)
            seen.emplace_back(r.hwnd, r.msg);
    // WM_DESTROY visits a window before its children and finishes one branch before the next: top,
    // a, a1, b. WM_NCDESTROY visits children first, so a1 comes before a, and top is last.
    const std::vector<std::pair<HWND, UINT>> expected = {
        {top, WM_DESTROY},  {a, WM_DESTROY},   {a1, WM_DESTROY},  {b, WM_DESTROY},
        {a1, WM_NCDESTROY}, {a, WM_NCDESTROY}, {b, WM_NCDESTROY}, {top, WM_NCDESTROY}};
    EXPECT_EQ(seen, expected);
    for (HWND h : {top, a, a1, b})
        EXPECT_FALSE(IsWindow(h));
    // The handle is already dead, so a second destroy has to fail with an error instead of sending
    // the messages again.
    EXPECT_FALSE(DestroyWindow(top));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

TEST_F(WindowMessageTest, RefusedCreationDestroysTheWindow)
{
    // A procedure refuses creation with FALSE from WM_NCCREATE or -1 from WM_CREATE. The tail is
    // what the window must see last: WM_DESTROY is expected after a refused WM_CREATE, but not
    // after a refused WM_NCCREATE, where the window goes straight to WM_NCDESTROY.
    struct Case
    {
        UINT refuse;
        LRESULT answer;
        std::vector<UINT> tail;
    };
    const Case cases[] = {
        {WM_NCCREATE, FALSE, {WM_NCCREATE, WM_NCDESTROY}},
        {WM_CREATE, -1, {WM_CREATE, WM_DESTROY, WM_NCDESTROY}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refuse);
        Log().clear();
        CurrentHandler() = [&](HWND, UINT m, WPARAM, LPARAM, LRESULT* r) {
            if (m != c.refuse)
                return false;
            *r = c.answer;
            return true;
        };
        HWND h = CreateWindowExA(0, RecordClass(), "x", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                 nullptr, nullptr);
        EXPECT_EQ(h, nullptr);
        ASSERT_FALSE(Log().empty());
        // CreateWindowExA returned null, so the handle of the short-lived window has to come from
        // the first record it left in the log.
        HWND made = Log().front().hwnd;
        EXPECT_FALSE(IsWindow(made));
        EXPECT_EQ(Messages(made, {WM_NCCREATE, WM_CREATE, WM_DESTROY, WM_NCDESTROY}).back(),
                  c.tail.back());
        auto all = Messages(made, {WM_NCCREATE, WM_CREATE, WM_DESTROY, WM_NCDESTROY});
        // Compares as many entries from the end as the tail has. With WM_CREATE refused, the last
        // three are compared and the WM_NCCREATE that was accepted before them is left out.
        EXPECT_EQ(std::vector<UINT>(all.end() - static_cast<long>(c.tail.size()), all.end()),
                  c.tail);
    }
}

TEST_F(WindowMessageTest, UnknownClassAndOrphanChildFail)
{
    EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr,
                              nullptr),
              nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CANNOT_FIND_WND_CLASS));
    // The class exists this time, so the failure comes from WS_CHILD without a parent, which has
    // its own error code.
    EXPECT_EQ(CreateWindowExA(0, RecordClass(), "", WS_CHILD, 0, 0, 1, 1, nullptr, nullptr, nullptr,
                              nullptr),
              nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TLW_WITH_WSCHILD));
}

// Filled by OuterProc and by the test's handler in the order they run. A window procedure gets no
// context pointer, hence the globals.
std::vector<std::string> g_chain;
WNDPROC g_previous = nullptr;

// Forwards to g_previous whatever it doesn't answer itself, so g_previous must hold the replaced
// procedure before messages arrive here. For WM_USER + 1, wParam selects the path: 1 stops here
// with 99, other values go on down the chain.
LRESULT CALLBACK OuterProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    if (m == WM_USER + 1) {
        g_chain.push_back("outer");
        if (w == 1)
            return 99; // taken: the class procedure never sees it
    }
    return CallWindowProcA(g_previous, h, m, w, l);
}

TEST_F(WindowMessageTest, SubclassingChainsThroughCallWindowProc)
{
    HWND h = Top(0, 0, 100, 100, WS_POPUP);
    g_chain.clear();
    // The call returns the procedure it replaces, which is the one OuterProc has to forward to.
    g_previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(OuterProc)));
    EXPECT_EQ(g_previous, RecordProc);
    EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrA(h, GWLP_WNDPROC)), OuterProc);
    CurrentHandler() = [](HWND, UINT m, WPARAM, LPARAM, LRESULT* r) {
        if (m != WM_USER + 1)
            return false;
        g_chain.push_back("class");
        *r = 5;
        return true;
    };
    // With wParam 0 the message passes OuterProc and reaches the handler, whose 5 must come back
    // unchanged through both procedures.
    EXPECT_EQ(SendMessageA(h, WM_USER + 1, 0, 0), 5);
    EXPECT_EQ(g_chain, (std::vector<std::string>{"outer", "class"}));
    g_chain.clear();
    EXPECT_EQ(SendMessageA(h, WM_USER + 1, 1, 0), 99);
    EXPECT_EQ(g_chain, (std::vector<std::string>{"outer"}));
    // Restoring the procedure removes the subclass.
    SetWindowLongPtrA(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_previous));
    g_chain.clear();
    // Sends wParam 1 again, the value OuterProc would have answered itself; an entry from the
    // class handler alone shows that OuterProc is out of the path.
    SendMessageA(h, WM_USER + 1, 1, 0);
    EXPECT_EQ(g_chain, (std::vector<std::string>{"class"}));
}

HHOOK g_cbt = nullptr;

// Puts its own entries into the message log so that hook calls and window messages can be compared
// in one sequence. The high bits 0xFFFF0000 keep them apart from real messages: HCBT_CREATEWND (3)
// becomes 0xFFFF0003. The result of CallNextHookEx is passed on because a nonzero answer to these
// codes would forbid the operation.
LRESULT CALLBACK CbtHook(int code, WPARAM w, LPARAM l)
{
    if (code == HCBT_CREATEWND) {
        Log().push_back({reinterpret_cast<HWND>(w), 0xFFFF0000u | static_cast<UINT>(code), 0, 0});
        // As MFC does: subclass before the window sees its first message.
        g_previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
            reinterpret_cast<HWND>(w), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(OuterProc)));
    }
    if (code == HCBT_DESTROYWND)
        Log().push_back({reinterpret_cast<HWND>(w), 0xFFFF0000u | static_cast<UINT>(code), 0, 0});
    return CallNextHookEx(g_cbt, code, w, l);
}

TEST_F(WindowMessageTest, CbtHookSeesCreationBeforeNcCreateAndCanSubclass)
{
    // A hook limited to a thread of the same process needs no module handle, so null is passed.
    g_cbt = SetWindowsHookExA(WH_CBT, CbtHook, nullptr, GetCurrentThreadId());
    ASSERT_TRUE(g_cbt);
    HWND h = Top(0, 0, 100, 100, WS_POPUP);
    ASSERT_TRUE(h);
    ASSERT_GE(Log().size(), 2u);
    // Reads the log from its very start, so nothing may be recorded before Top runs. The hook's
    // entry must precede WM_NCCREATE; otherwise a subclass set in the hook would miss the first
    // message.
    EXPECT_EQ(Log()[0].msg, 0xFFFF0000u | HCBT_CREATEWND);
    EXPECT_EQ(Log()[1].msg, static_cast<UINT>(WM_NCCREATE));
    EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrA(h, GWLP_WNDPROC)), OuterProc);
    DestroyWindow(h);
    EXPECT_TRUE(Find(h, 0xFFFF0000u | HCBT_DESTROYWND));
    EXPECT_TRUE(UnhookWindowsHookEx(g_cbt));
    // The first call removed the hook, so the same handle must now be refused.
    EXPECT_FALSE(UnhookWindowsHookEx(g_cbt));
}

// Both send hooks append here: CallWndHook adds the message number, CallWndRetHook adds 0x10000
// plus the result, so the two kinds of entry can't be mistaken for one another.
std::vector<UINT> g_hooked;
HHOOK g_callHook = nullptr, g_retHook = nullptr, g_getHook = nullptr;

LRESULT CALLBACK CallWndHook(int code, WPARAM w, LPARAM l)
{
    auto* cwp = reinterpret_cast<CWPSTRUCT*>(l);
    // Messages below WM_USER are skipped, so system messages sent while the hook is installed
    // don't disturb the expected list.
    if (cwp->message >= WM_USER)
        g_hooked.push_back(cwp->message);
    return CallNextHookEx(g_callHook, code, w, l);
}

// Runs after the window procedure has returned, which is why its structure carries a result. A
// result of 3 is stored as 0x10003.
LRESULT CALLBACK CallWndRetHook(int code, WPARAM w, LPARAM l)
{
    auto* ret = reinterpret_cast<CWPRETSTRUCT*>(l);
    if (ret->message >= WM_USER)
        g_hooked.push_back(static_cast<UINT>(0x10000 + ret->lResult));
    return CallNextHookEx(g_retHook, code, w, l);
}

// Changes the message in place: lParam points at the MSG that the caller of PeekMessageA or
// GetMessageA is about to receive.
LRESULT CALLBACK GetMsgHook(int code, WPARAM w, LPARAM l)
{
    auto* msg = reinterpret_cast<MSG*>(l);
    if (msg->message == WM_USER + 5)
        msg->message = WM_USER + 6; // a GETMESSAGE hook may change the message
    return CallNextHookEx(g_getHook, code, w, l);
}

TEST_F(WindowMessageTest, CallWndProcAndGetMessageHooks)
{
    HWND h = Top(0, 0, 100, 100, WS_POPUP);
    g_hooked.clear();
    g_callHook = SetWindowsHookExA(WH_CALLWNDPROC, CallWndHook, nullptr, GetCurrentThreadId());
    g_retHook = SetWindowsHookExA(WH_CALLWNDPROCRET, CallWndRetHook, nullptr, GetCurrentThreadId());
    g_getHook = SetWindowsHookExA(WH_GETMESSAGE, GetMsgHook, nullptr, GetCurrentThreadId());
    CurrentHandler() = [](HWND, UINT m, WPARAM, LPARAM, LRESULT* r) {
        if (m != WM_USER + 2)
            return false;
        *r = 3;
        return true;
    };
    SendMessageA(h, WM_USER + 2, 0, 0);
    // One send leaves two entries: the message number before the handler runs, and its answer 3,
    // offset by 0x10000, after it.
    EXPECT_EQ(g_hooked, (std::vector<UINT>{WM_USER + 2, 0x10003}));
    PostMessageA(h, WM_USER + 5, 0, 0);
    MSG msg;
    // The range covers both the posted WM_USER + 5 and the WM_USER + 6 it turns into, so the
    // filter accepts the message whichever of the two it is matched against.
    ASSERT_TRUE(PeekMessageA(&msg, h, WM_USER, WM_USER + 10, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 6));
    UnhookWindowsHookEx(g_callHook);
    UnhookWindowsHookEx(g_retHook);
    UnhookWindowsHookEx(g_getHook);
}

TEST_F(WindowMessageTest, SendWithinSendRunsAtOnceAndPostsQueueInOrder)
{
    HWND h = Top(0, 0, 100, 100, WS_POPUP);
    // The post is made before the send on purpose. WM_USER + 2 runs inside the SendMessageA call,
    // while WM_USER + 3 waits for the pump, so the log shows 2 before 3 although 3 was issued
    // first.
    CurrentHandler() = [](HWND hw, UINT m, WPARAM, LPARAM, LRESULT*) {
        if (m == WM_USER + 1) {
            PostMessageA(hw, WM_USER + 3, 0, 0);
            SendMessageA(hw, WM_USER + 2, 0, 0);
        }
        return false;
    };
    Log().clear();
    SendMessageA(h, WM_USER + 1, 0, 0);
    // Queued after WM_USER + 3, so the pump must deliver it last.
    PostMessageA(h, WM_USER + 4, 0, 0);
    platform::PumpMessages();
    EXPECT_EQ(Messages(h, {WM_USER + 1, WM_USER + 2, WM_USER + 3, WM_USER + 4}),
              (std::vector<UINT>{WM_USER + 1, WM_USER + 2, WM_USER + 3, WM_USER + 4}));
}

TEST_F(WindowMessageTest, PaintAndTimerComeOnlyWhenNothingElseWaits)
{
    HWND h = Top(0, 0, 100, 100, WS_POPUP | WS_VISIBLE);
    // Empties the queue of whatever showing the window left there, so that the order below comes
    // from this test's own messages.
    platform::PumpMessages();
    ASSERT_EQ(SetTimer(h, 1, 10, nullptr), 1u);
    // Five periods of 10 ms pass at once, yet a single WM_TIMER is expected: missed periods don't
    // pile up in the queue.
    platform::AdvanceTestClock(50);
    InvalidateRect(h, nullptr, TRUE);
    PostMessageA(h, WM_USER + 1, 0, 0);
    PostThreadMessageA(GetCurrentThreadId(), WM_USER + 2, 0, 0);
    std::vector<UINT> order;
    MSG msg;
    // Filters leave the rest in place.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_TIMER, WM_TIMER, PM_NOREMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
    // Dispatching matters as well as removing, since WM_PAINT keeps coming back until the window
    // has been validated. The limit of four stops the loop if that never happens.
    for (int i = 0; i < 4 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
        order.push_back(msg.message);
        DispatchMessageA(&msg);
    }
    // The paint and the timer were due before the two posts, but posted messages go first, whether
    // sent to a window or to the thread; then comes WM_PAINT, and WM_TIMER last.
    EXPECT_EQ(order, (std::vector<UINT>{WM_USER + 1, WM_USER + 2, WM_PAINT, WM_TIMER}));
    // The timer waits for its next period.
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_TIMER, WM_TIMER, PM_NOREMOVE));
    // One more period makes the timer due again, once.
    platform::AdvanceTestClock(10);
    EXPECT_TRUE(PeekMessageA(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 1u);
    EXPECT_TRUE(KillTimer(h, 1));
    EXPECT_FALSE(KillTimer(h, 1));
    platform::AdvanceTestClock(100);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
}

// Each callback run as timer id and window. Thread timers are expected to report a null window.
std::vector<std::pair<UINT_PTR, HWND>> g_timerCalls;

void CALLBACK TimerCallback(HWND h, UINT, UINT_PTR id, DWORD)
{
    g_timerCalls.emplace_back(id, h);
}

TEST_F(WindowMessageTest, TimersReplaceByIdAndThreadTimersGetNewIds)
{
    HWND h = Top(0, 0, 100, 100, WS_POPUP);
    g_timerCalls.clear();
    EXPECT_EQ(SetTimer(h, 5, 100, nullptr), 5u);
    EXPECT_EQ(SetTimer(h, 5, 20, TimerCallback), 5u); // same id: replaced
    // Without a window the id passed in isn't used as the timer's id; the return value is the one
    // that KillTimer needs later.
    UINT_PTR t1 = SetTimer(nullptr, 0, 30, TimerCallback);
    UINT_PTR t2 = SetTimer(nullptr, 0, 30, TimerCallback);
    EXPECT_NE(t1, 0u);
    EXPECT_NE(t1, t2);
    // 40 ms is past the 20 ms and 30 ms timers but short of the 100 ms that id 5 was first given,
    // so a call for id 5 shows that the second SetTimer replaced its period.
    platform::AdvanceTestClock(40);
    platform::PumpMessages();
    // Looks for presence alone, because the number of calls and their order among the timers
    // aren't fixed here.
    EXPECT_NE(std::find(g_timerCalls.begin(), g_timerCalls.end(), std::make_pair(UINT_PTR{5}, h)),
              g_timerCalls.end());
    EXPECT_NE(std::find(g_timerCalls.begin(), g_timerCalls.end(), std::make_pair(t1, HWND{})),
              g_timerCalls.end());
    EXPECT_NE(std::find(g_timerCalls.begin(), g_timerCalls.end(), std::make_pair(t2, HWND{})),
              g_timerCalls.end());
    EXPECT_FALSE(Find(h, WM_TIMER)); // a TIMERPROC takes the message instead of the window
    // Thread timers don't go with the window. Left running, they would fire in the 100 ms below
    // and hide whether the window's own timer had died.
    KillTimer(nullptr, t1);
    KillTimer(nullptr, t2);
    // A window's timers die with it.
    DestroyWindow(h);
    g_timerCalls.clear();
    platform::AdvanceTestClock(100);
    platform::PumpMessages();
    EXPECT_TRUE(g_timerCalls.empty());
}

TEST_F(WindowMessageTest, NestedModalLoopEndsWithItsOwnQuit)
{
    HWND h = Top(0, 0, 100, 100, WS_POPUP);
    int nestedQuitCode = -1;
    std::vector<UINT> nested;
    // WM_USER + 10 runs a whole message loop inside its handler, as a modal dialog does. WM_USER +
    // 11, handled in that inner loop, asks it to quit with 7. The inner GetMessageA takes the
    // WM_QUIT, so the outer pump doesn't see it and goes on to deliver WM_USER + 12.
    CurrentHandler() = [&](HWND hw, UINT m, WPARAM, LPARAM, LRESULT*) {
        if (m == WM_USER + 10) {
            PostMessageA(hw, WM_USER + 11, 0, 0);
            MSG msg;
            while (GetMessageA(&msg, nullptr, 0, 0)) {
                nested.push_back(msg.message);
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
            // GetMessageA returned 0 but still filled msg with the WM_QUIT, whose wParam is the
            // exit code.
            nestedQuitCode = static_cast<int>(msg.wParam);
            PostMessageA(hw, WM_USER + 12, 0, 0);
        } else if (m == WM_USER + 11) {
            PostQuitMessage(7);
        }
        return false;
    };
    PostMessageA(h, WM_USER + 10, 0, 0);
    platform::PumpMessages();
    EXPECT_EQ(nestedQuitCode, 7);
    EXPECT_EQ(nested, (std::vector<UINT>{WM_USER + 11}));
    EXPECT_TRUE(Find(h, WM_USER + 12)); // the outer loop goes on after the modal one
}

TEST_F(WindowMessageTest, WindowMayDestroyItselfWhileHandlingAMessage)
{
    HWND h = Top(0, 0, 100, 100, WS_POPUP);
    HWND child = Child(h, 1, 0, 0, 10, 10);
    bool stillReadable = false;
    // Destroying the parent takes the child along while the child's procedure is still on the
    // stack. Returning true afterwards keeps the message from any further handling for a window
    // that no longer exists.
    CurrentHandler() = [&](HWND hw, UINT m, WPARAM, LPARAM, LRESULT* r) {
        if (m == WM_USER + 20 && hw == child) {
            DestroyWindow(GetParent(hw));
            // The handle must already count as invalid, and reading through it must give 0 instead
            // of touching freed data.
            stillReadable = !IsWindow(hw) && GetWindowLongPtrA(hw, GWLP_USERDATA) == 0;
            *r = 1;
            return true;
        }
        return false;
    };
    PostMessageA(child, WM_USER + 20, 0, 0);
    PostMessageA(child, WM_USER + 21, 0, 0); // to a window that is gone by then
    platform::PumpMessages();
    EXPECT_TRUE(stillReadable);
    EXPECT_FALSE(IsWindow(h));
    EXPECT_FALSE(Find(child, WM_USER + 21));
    // Unlike WM_USER + 21, which was queued while the child lived and then dropped, this post
    // meets a dead handle and must fail at once.
    EXPECT_FALSE(PostMessageA(child, WM_USER, 0, 0));
}

// Counts the events Qt still holds for delivery.
class WindowMessagePendingEvents : public QObject
{
public:
    // Delivers what is posted and counts it on the way through a filter on the application object,
    // so a call also empties the queue. Events sent directly during delivery pass the same filter
    // and are counted too; the tests therefore compare with zero and don't expect an exact number.
    static int Count()
    {
        WindowMessagePendingEvents counter;
        qApp->installEventFilter(&counter);
        QCoreApplication::sendPostedEvents();
        qApp->removeEventFilter(&counter);
        return counter.m_count;
    }
    bool eventFilter(QObject*, QEvent*) override
    {
        ++m_count;
        // Lets the event go on to its receiver, so counting doesn't change what the widgets do.
        return false;
    }

private:
    int m_count = 0;
};

// A long import or export makes and destroys hidden controls with no loop running: what their
// widgets posted must not stay behind, or every new widget's layout request walks it all.
TEST_F(WindowMessageTest, HiddenControlsDestroyedWithoutALoopLeaveNoEventsPending)
{
    HWND hidden = Top(0, 0, 300, 200, WS_POPUP);
    const struct
    {
        const char* cls;
        DWORD style;
    } controls[] = {
        {"EDIT", ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN},
        {"EDIT", ES_AUTOHSCROLL},
        {"LISTBOX", LBS_NOTIFY | WS_VSCROLL},
        {"COMBOBOX", CBS_DROPDOWN},
        {"BUTTON", BS_PUSHBUTTON},
    };
    // Runs the controls once under the desktop and once inside a hidden popup, since the parent
    // decides where their widgets live and where events may be posted.
    for (HWND parent : {GetDesktopWindow(), hidden})
        for (const auto& control : controls) {
            SCOPED_TRACE(std::string(control.cls) + (parent == hidden ? " in a window" : ""));
            // Starts each case with an empty queue, so a count above zero belongs to this control
            // type.
            platform::PumpMessages();
            for (int i = 0; i < 20; ++i) {
                HWND h = CreateWindowExA(0, control.cls, "text", WS_CHILD | control.style, 0, 0,
                                         120, 60, parent, reinterpret_cast<HMENU>(INT_PTR{100}),
                                         nullptr, nullptr);
                ASSERT_TRUE(h);
                SetWindowTextA(h, "other text");
                EXPECT_TRUE(DestroyWindow(h));
            }
            // No loop has run since the pump above, so anything the twenty destroyed controls left
            // posted would show up here.
            EXPECT_EQ(WindowMessagePendingEvents::Count(), 0);
        }
    // A live control still gets what it posted.
    HWND live = CreateWindowExA(0, "EDIT", "", WS_CHILD | ES_MULTILINE, 0, 0, 120, 60, hidden,
                                nullptr, nullptr, nullptr);
    ASSERT_TRUE(live);
    // The counterpart to the zero checks: it shows that the counter does see posted events, and
    // that clearing up after dead controls doesn't discard those of a living one.
    EXPECT_GT(WindowMessagePendingEvents::Count(), 0);
}

TEST_F(WindowMessageTest, AnOwnedWindowMayDestroyAnotherOwnedWindowAsItGoes)
{
    HWND owner = Top(0, 0, 100, 100, WS_POPUP);
    HWND first = CreateWindowExA(0, "NdRecord", "first", WS_POPUP, 0, 0, 10, 10, owner, nullptr,
                                 nullptr, nullptr);
    HWND second = CreateWindowExA(0, "NdRecord", "second", WS_POPUP, 0, 0, 10, 10, owner, nullptr,
                                  nullptr, nullptr);
    ASSERT_TRUE(first && second);
    // Whichever owned window goes first destroys the other, whose WM_DESTROY then asks for the
    // first again while that one is still being destroyed. The nested calls have to come to an
    // end, and the owner's own walk must cope with an owned window that vanished meanwhile.
    CurrentHandler() = [&](HWND hw, UINT m, WPARAM, LPARAM, LRESULT*) {
        if (m == WM_DESTROY && hw == first)
            DestroyWindow(second); // as a bar takes its tool tip with it
        if (m == WM_DESTROY && hw == second)
            DestroyWindow(first);
        return false;
    };
    EXPECT_TRUE(DestroyWindow(owner));
    EXPECT_FALSE(IsWindow(owner));
    EXPECT_FALSE(IsWindow(first));
    EXPECT_FALSE(IsWindow(second));
}

TEST_F(WindowMessageTest, RegisteredMessagesShareOneIdPerName)
{
    UINT a = RegisterWindowMessageA("Nodara.Test.Message");
    // Names are compared without regard to case, so this must give the same id as the line above.
    UINT b = RegisterWindowMessageA("nodara.test.MESSAGE");
    UINT c = RegisterWindowMessageA("Nodara.Test.Other");
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    // Registered messages lie from 0xC000 to 0xFFFF, clear of the WM_USER and WM_APP ranges.
    EXPECT_GE(a, 0xC000u);
    EXPECT_LE(a, 0xFFFFu);
    EXPECT_EQ(RegisterWindowMessageA(""), 0u);
    EXPECT_EQ(RegisterWindowMessageA(nullptr), 0u);
}

TEST_F(WindowMessageTest, SendFromAnotherThreadRunsOnTheWindowsThread)
{
    HWND h = Top(0, 0, 100, 100, WS_POPUP);
    const DWORD mainThread = GetCurrentThreadId();
    DWORD handledOn = 0;
    CurrentHandler() = [&](HWND, UINT m, WPARAM w, LPARAM, LRESULT* r) {
        if (m != WM_USER + 30)
            return false;
        handledOn = GetCurrentThreadId();
        // True because the message came from another thread; the check after the loop expects
        // false again once no such send is being handled.
        EXPECT_TRUE(InSendMessage());
        *r = static_cast<LRESULT>(w * 2);
        return true;
    };
    std::atomic<bool> done{false};
    LRESULT result = 0;
    BOOL posted = FALSE;
    // SendMessageA blocks the worker until the main thread handles the message and answers 21 * 2
    // = 42. The flag is set last, so both results are written before the main thread stops
    // pumping.
    std::thread worker([&] {
        result = SendMessageA(h, WM_USER + 30, 21, 0);
        posted = PostMessageA(h, WM_USER + 31, 0, 0);
        done = true;
    });
    const auto start = std::chrono::steady_clock::now();
    // The main thread has to keep pumping while the worker waits for its answer; joining right
    // away would leave both waiting for each other.
    while (!done && std::chrono::steady_clock::now() - start < std::chrono::seconds(20)) {
        platform::PumpMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    worker.join();
    // The worker's post may arrive after the last pump in the loop, so one more is needed before
    // looking for WM_USER + 31.
    platform::PumpMessages();
    EXPECT_EQ(result, 42);
    EXPECT_EQ(handledOn, mainThread);
    EXPECT_TRUE(posted);
    EXPECT_TRUE(Find(h, WM_USER + 31));
    EXPECT_FALSE(InSendMessage());
}

TEST_F(WindowMessageTest, WindowsCannotBeCreatedOnOtherThreads)
{
    // Starts as a non-null value, so the null check below proves that the call failed and not
    // merely that the variable was never written.
    HWND made = reinterpret_cast<HWND>(1);
    DWORD error = 0;
    std::thread worker([&] {
        made = CreateWindowExA(0, RecordClass(), "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                               nullptr, nullptr);
        // The last error is kept per thread, so it has to be read on the worker before it ends.
        error = GetLastError();
    });
    worker.join();
    EXPECT_EQ(made, nullptr);
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_NOT_SUPPORTED));
}

TEST_F(WindowMessageTest, ThreadMessagesReachAWorkersOwnLoop)
{
    std::atomic<DWORD> workerId{0};
    std::vector<UINT> got;
    std::thread worker([&] {
        MSG msg;
        // A thread has no queue until it first asks for messages. The id is published after this
        // call, so the main thread can't post before there is a queue to take the message.
        PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE); // makes the queue
        workerId = GetCurrentThreadId();
        // GetMessageA returns 0 for WM_QUIT and -1 on failure; comparing with > 0 ends the loop in
        // both cases, and WM_QUIT never enters the list.
        while (GetMessageA(&msg, nullptr, 0, 0) > 0)
            got.push_back(msg.message);
    });
    while (!workerId)
        std::this_thread::yield();
    EXPECT_TRUE(PostThreadMessageA(workerId, WM_APP + 1, 0, 0));
    EXPECT_TRUE(PostThreadMessageA(workerId, WM_QUIT, 0, 0));
    worker.join();
    EXPECT_EQ(got, (std::vector<UINT>{WM_APP + 1}));
    EXPECT_FALSE(PostThreadMessageA(0x7FFFFFF0, WM_APP, 0, 0));
}

TEST_F(WindowMessageTest, WordsPropertiesAndStyles)
{
    HWND h = Top(0, 0, 100, 100, WS_POPUP);
    // The setter returns the former value, 0 for a fresh window. The class has room for two
    // pointer-sized values, at offset 0 and sizeof(LONG_PTR); the offset after them is out of
    // range.
    EXPECT_EQ(SetWindowLongPtrA(h, 0, 0x1234), 0);
    EXPECT_EQ(GetWindowLongPtrA(h, 0), 0x1234);
    EXPECT_EQ(SetWindowLongPtrA(h, sizeof(LONG_PTR), 77), 0);
    EXPECT_EQ(GetWindowLongPtrA(h, sizeof(LONG_PTR)), 77);
    // 0 is also a valid stored value, so the last error is cleared first and tells a bad index
    // apart from an empty slot.
    SetLastError(0);
    EXPECT_EQ(GetWindowLongPtrA(h, 2 * sizeof(LONG_PTR)), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_INDEX));
    SetWindowLongPtrA(h, GWLP_USERDATA, 0x55);
    EXPECT_EQ(GetWindowLongPtrA(h, GWLP_USERDATA), 0x55);

    EXPECT_TRUE(SetPropA(h, "Nd.One", reinterpret_cast<HANDLE>(1)));
    EXPECT_TRUE(SetPropA(h, MAKEINTRESOURCEA(42), reinterpret_cast<HANDLE>(2)));
    // String names match in any case, while the property under atom 42 is a separate entry.
    EXPECT_EQ(GetPropA(h, "nd.one"), reinterpret_cast<HANDLE>(1));
    EXPECT_EQ(GetPropA(h, MAKEINTRESOURCEA(42)), reinterpret_cast<HANDLE>(2));
    int count = 0;
    EnumPropsExA(
        h,
        [](HWND, LPSTR, HANDLE, ULONG_PTR p) -> BOOL {
            ++*reinterpret_cast<int*>(p);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&count));
    EXPECT_EQ(count, 2);
    // A name that looks like an atom's number is still a name.
    EXPECT_TRUE(SetPropA(h, "#42", reinterpret_cast<HANDLE>(3)));
    EXPECT_EQ(GetPropA(h, MAKEINTRESOURCEA(42)), reinterpret_cast<HANDLE>(2));
    std::vector<std::string> names;
    EnumPropsExA(
        h,
        [](HWND, LPSTR name, HANDLE, ULONG_PTR p) -> BOOL {
            auto* out = reinterpret_cast<std::vector<std::string>*>(p);
            // For a property set by atom, the name argument is the number itself and not a
            // pointer, so it must be tested before it is read as text.
            out->push_back(IS_INTRESOURCE(name)
                               ? "atom " + std::to_string(reinterpret_cast<uintptr_t>(name))
                               : std::string(name));
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&names));
    // The properties come in the order they were set, with the spelling first used. The string
    // "#42" stands beside atom 42 and doesn't replace it.
    EXPECT_EQ(names, (std::vector<std::string>{"Nd.One", "atom 42", "#42"}));
    RemovePropA(h, "#42");
    EXPECT_EQ(RemovePropA(h, "Nd.One"), reinterpret_cast<HANDLE>(1));
    EXPECT_EQ(GetPropA(h, "Nd.One"), nullptr);

    Log().clear();
    // lParam points at the style about to be applied, so WS_BORDER added here must end up in the
    // window although the caller asked for WS_POPUP and WS_DISABLED alone.
    CurrentHandler() = [](HWND, UINT m, WPARAM, LPARAM l, LRESULT*) {
        if (m == WM_STYLECHANGING)
            reinterpret_cast<STYLESTRUCT*>(l)->styleNew |= WS_BORDER; // a handler may amend it
        return false;
    };
    LONG old = SetWindowLongA(h, GWL_STYLE, static_cast<LONG>(WS_POPUP | WS_DISABLED));
    EXPECT_EQ(static_cast<DWORD>(old), static_cast<DWORD>(WS_POPUP));
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(h, GWL_STYLE)),
              static_cast<DWORD>(WS_POPUP | WS_DISABLED | WS_BORDER));
    EXPECT_EQ(Messages(h, {WM_STYLECHANGING, WM_STYLECHANGED}),
              (std::vector<UINT>{WM_STYLECHANGING, WM_STYLECHANGED}));
    // The style bit is the enabled state, so setting WS_DISABLED through the style disables the
    // window without EnableWindow.
    EXPECT_FALSE(IsWindowEnabled(h));

    char name[32];
    EXPECT_EQ(GetClassNameA(h, name, sizeof(name)), 8);
    EXPECT_STREQ(name, "NdRecord");
    EXPECT_FALSE(IsWindowUnicode(h));
}

TEST_F(WindowMessageTest, TextGoesThroughTheProcedure)
{
    HWND h = Top(0, 0, 100, 100, WS_POPUP);
    Log().clear();
    EXPECT_TRUE(SetWindowTextA(h, "Grüße"));
    // Lengths count UTF-8 bytes: G, r and e take one each, ü and ß two each, which makes 7.
    EXPECT_EQ(GetWindowTextLengthA(h), 7);
    char buffer[16];
    EXPECT_EQ(GetWindowTextA(h, buffer, sizeof(buffer)), 7);
    EXPECT_STREQ(buffer, "Grüße");
    // A short buffer never cuts a character in two.
    EXPECT_EQ(GetWindowTextA(h, buffer, 4), 2);
    EXPECT_STREQ(buffer, "Gr");
    EXPECT_EQ(Messages(h, {WM_SETTEXT, WM_GETTEXTLENGTH, WM_GETTEXT}),
              (std::vector<UINT>{WM_SETTEXT, WM_GETTEXTLENGTH, WM_GETTEXT, WM_GETTEXT}));
    // Class and title both match in any case, and for the title that includes the letter ü outside
    // ASCII; a transcribed spelling does not match.
    EXPECT_EQ(FindWindowA("ndrecord", "grüße"), h);
    EXPECT_EQ(FindWindowA("NdRecord", "Gruesse"), nullptr);
    EXPECT_EQ(FindWindowA(nullptr, "Grüße"), h);
}

TEST_F(WindowMessageTest, TreeNavigationFollowsZOrder)
{
    HWND top = Top(0, 0, 200, 200, WS_POPUP);
    HWND a = Child(top, 1, 0, 0, 10, 10);
    HWND b = Child(top, 2, 0, 0, 10, 10);
    HWND a1 = Child(a, 3, 0, 0, 5, 5);
    EXPECT_EQ(GetWindow(top, GW_CHILD), a); // children are created at the bottom: tab order
    EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
    EXPECT_EQ(GetWindow(b, GW_HWNDPREV), a);
    EXPECT_EQ(GetWindow(a, GW_HWNDLAST), b);
    EXPECT_EQ(GetWindow(b, GW_HWNDNEXT), nullptr);
    // Raising b reverses the siblings, so the lookups and the enumeration below must report b
    // before a.
    SetWindowPos(b, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(GetWindow(top, GW_CHILD), b);
    EXPECT_EQ(GetTopWindow(top), b);
    EXPECT_TRUE(IsChild(top, a1));
    EXPECT_FALSE(IsChild(a1, top));
    EXPECT_EQ(GetAncestor(a1, GA_ROOT), top);
    EXPECT_EQ(GetAncestor(a1, GA_PARENT), a);
    EXPECT_EQ(GetAncestor(top, GA_PARENT), GetDesktopWindow());
    EXPECT_EQ(FindWindowExA(top, nullptr, "NdRecord", nullptr), b);
    // The search goes on after the given child, so passing b yields the next one down, a.
    EXPECT_EQ(FindWindowExA(top, b, "NdRecord", nullptr), a);

    std::vector<HWND> seen;
    EnumChildWindows(
        top,
        [](HWND h, LPARAM p) -> BOOL {
            reinterpret_cast<std::vector<HWND>*>(p)->push_back(h);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&seen));
    // The enumeration goes depth first in Z order: b, then a, directly followed by a's own child.
    EXPECT_EQ(seen, (std::vector<HWND>{b, a, a1}));

    HWND owned =
        CreateWindowExA(0, RecordClass(), "", WS_POPUP, 0, 0, 10, 10, a, nullptr, nullptr, nullptr);
    m_windows.push_back(owned);
    EXPECT_EQ(GetWindow(owned, GW_OWNER), top); // the owner is always a top-level window
    EXPECT_EQ(GetParent(owned), top);
    DestroyWindow(top);
    EXPECT_FALSE(IsWindow(owned)); // owned windows go with their owner
}

TEST_F(WindowMessageTest, LastActivePopupFollowsTheOwnerChain)
{
    HWND frame = Top(0, 0, 300, 300);
    auto popup = [&](HWND owner) {
        HWND h = CreateWindowExA(0, RecordClass(), "", WS_POPUP | WS_VISIBLE, 10, 10, 50, 50, owner,
                                 nullptr, nullptr, nullptr);
        m_windows.push_back(h);
        return h;
    };
    HWND outer = popup(frame);
    HWND inner = popup(outer); // a dialog opened from a dialog
    HWND stranger = Top(400, 0, 50, 50);

    SetActiveWindow(inner);
    // inner is owned by outer, and outer by frame, so activating inner must be noticed by both
    // owners and not just the direct one.
    EXPECT_EQ(GetLastActivePopup(frame), inner);
    EXPECT_EQ(GetLastActivePopup(outer), inner);
    SetActiveWindow(stranger);
    // The active window is now outside frame's chain, so frame answers with itself.
    EXPECT_EQ(GetLastActivePopup(frame), frame);
}

TEST_F(WindowMessageTest, SetParentMovesAWindowWithItsChildren)
{
    HWND p1 = Top(0, 0, 100, 100, WS_POPUP | WS_VISIBLE);
    HWND p2 = Top(200, 0, 100, 100, WS_POPUP | WS_VISIBLE);
    HWND c = Child(p1, 1, 10, 10, 20, 20);
    HWND g = Child(c, 2, 1, 1, 5, 5);
    EXPECT_EQ(SetParent(c, p2), p1);
    EXPECT_EQ(GetParent(c), p2);
    EXPECT_TRUE(IsChild(p2, g));
    EXPECT_FALSE(IsChild(p1, g));
    POINT pt{0, 0};
    ClientToScreen(g, &pt);
    // Client offsets add up along the new parents: 200 for p2, 10 for c and 1 for g give 211.
    // Under p1 it would have been 11.
    EXPECT_EQ(pt.x, 211);
    EXPECT_TRUE(IsWindowVisible(g));
    EXPECT_NE(platform::GetHostWidget(g), nullptr);
    EXPECT_EQ(SetParent(c, g), nullptr); // never under its own child
    EXPECT_EQ(GetParent(c), p2);
}

TEST_F(WindowMessageTest, EnableWindowSendsEnableAndReportsThePreviousState)
{
    HWND h = Top(0, 0, 100, 100, WS_POPUP);
    Log().clear();
    // The result tells whether the window was disabled before the call, not whether the call
    // worked, so the first disable returns FALSE.
    EXPECT_FALSE(EnableWindow(h, FALSE));
    EXPECT_TRUE(EnableWindow(h, FALSE));
    EXPECT_TRUE(EnableWindow(h, TRUE));
    // The second disable changes nothing and sends nothing. WM_CANCELMODE goes ahead of disabling
    // alone, which leaves a lone WM_ENABLE for the last call.
    EXPECT_EQ(Messages(h, {WM_CANCELMODE, WM_ENABLE}),
              (std::vector<UINT>{WM_CANCELMODE, WM_ENABLE, WM_ENABLE}));
    EXPECT_TRUE(IsWindowEnabled(h));
}

TEST_F(WindowMessageTest, ClassesRegisterOnceAndUnregisterWithoutWindows)
{
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "NdOnce";
    wc.cbWndExtra = 8;
    ATOM atom = RegisterClassExA(&wc);
    ASSERT_NE(atom, 0);
    EXPECT_EQ(RegisterClassExA(&wc), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_ALREADY_EXISTS));
    WNDCLASSEXA info{};
    info.cbSize = sizeof(info);
    EXPECT_TRUE(GetClassInfoExA(nullptr, "ndonce", &info));
    EXPECT_EQ(info.cbWndExtra, 8);
    // The atom from registration can stand in for the class name when wrapped as a resource id.
    HWND h = CreateWindowExA(0, MAKEINTRESOURCEA(atom), "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                             nullptr, nullptr);
    ASSERT_TRUE(h);
    // A class can't go while one of its windows exists; the same call succeeds after
    // DestroyWindow.
    EXPECT_FALSE(UnregisterClassA("NdOnce", nullptr));
    DestroyWindow(h);
    EXPECT_TRUE(UnregisterClassA("NdOnce", nullptr));
    EXPECT_FALSE(GetClassInfoExA(nullptr, "NdOnce", &info));
    // The class is already unregistered here, so the refusal comes from the wrong structure size
    // and not from a duplicate name.
    wc.cbSize = 3;
    EXPECT_EQ(RegisterClassExA(&wc), 0);
    EXPECT_EQ(RegisterClassA(nullptr), 0);
}

} // namespace
