// Data sources on the clipboard and in drags, data objects reading them, and drop targets,
// between two of our windows.

#include <afxdisp.h>
#include <afxole.h>

#include <gtest/gtest.h>
#include <platform/WindowTest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

// Builds a movable block, the kind the clipboard and global-memory transfers expect, with one byte
// more than the text for the NUL: "cached" takes 7 bytes. The caller owns the handle until it
// passes it on, for instance to CacheGlobalData.
HGLOBAL Text(const char* text)
{
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, std::strlen(text) + 1);
    std::strcpy(static_cast<char*>(GlobalLock(h)), text);
    GlobalUnlock(h);
    return h;
}

// Copies the text up to its first NUL and leaves the handle with the caller, who still has to free
// it. A null handle must not get here, because a std::string cannot be built from a null pointer.
std::string Read(HGLOBAL h)
{
    std::string s(static_cast<const char*>(GlobalLock(h)));
    GlobalUnlock(h);
    return s;
}

// A source that counts how often it is asked to render and reports its own destruction through a
// flag in the test. The flag has to outlive the source, since the destructor writes to it.
class CountingSource : public COleDataSource
{
public:
    explicit CountingSource(bool* pDeleted)
        : m_pDeleted(pDeleted)
    {}
    ~CountingSource() override { *m_pDeleted = true; }

    // Called for a format promised with DelayRenderData when its data is wanted. On TRUE the new
    // block belongs to the caller; on FALSE phGlobal stays untouched. The count goes up before the
    // format is checked, so refused requests count too.
    BOOL OnRenderGlobalData(LPFORMATETC lpFormatEtc, HGLOBAL* phGlobal) override
    {
        ++m_rendered;
        // Registering the same name again gives the same number, so the source and the tests agree
        // on the format without sharing a constant.
        if (lpFormatEtc->cfFormat != RegisterClipboardFormat("Nodara OleTest"))
            return FALSE;
        *phGlobal = Text("late");
        return TRUE;
    }

    int m_rendered = 0;

private:
    bool* m_pDeleted;
};

TEST(OleDataSource, ClipboardCarriesCachedAndDelayedFormats)
{
    const auto late = static_cast<CLIPFORMAT>(RegisterClipboardFormat("Nodara OleTest"));
    bool deleted = false;
    // Lives on the heap because its reference count decides when it is deleted; the test never
    // deletes it and watches the flag instead.
    auto* source = new CountingSource(&deleted);
    source->CacheGlobalData(CF_TEXT, Text("cached"));
    // Promises the format without data, so OnRenderGlobalData has to supply it later.
    source->DelayRenderData(late);
    source->SetClipboard(); // the clipboard owns it from here on
    EXPECT_EQ(COleDataSource::GetClipboardOwner(), source);

    COleDataObject data;
    ASSERT_TRUE(data.AttachClipboard());
    EXPECT_TRUE(data.IsDataAvailable(CF_TEXT));
    EXPECT_TRUE(data.IsDataAvailable(late));
    EXPECT_FALSE(data.IsDataAvailable(CF_HDROP));
    HGLOBAL text = data.GetGlobalData(CF_TEXT);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(Read(text), "cached");
    GlobalFree(text);
    // Asking which formats exist and reading the cached one must not cause any rendering.
    EXPECT_EQ(source->m_rendered, 0);
    HGLOBAL first = data.GetGlobalData(late);
    HGLOBAL second = data.GetGlobalData(late);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Read(first), "late");
    EXPECT_EQ(Read(second), "late");
    // Both reads gave the test a block of its own, so each handle is freed separately.
    GlobalFree(first);
    GlobalFree(second);
    EXPECT_EQ(source->m_rendered, 1); // the clipboard keeps what its owner rendered

    // The returned file is a heap object that the test deletes. It yields 7 bytes, the six letters
    // of "cached" and the NUL, although the buffer has room for 16.
    CFile* file = data.GetFileData(CF_TEXT);
    ASSERT_NE(file, nullptr);
    char buf[16] = {};
    EXPECT_EQ(file->Read(buf, sizeof buf), 7u);
    EXPECT_STREQ(buf, "cached");
    delete file;
    EXPECT_EQ(data.GetFileData(CF_HDROP), nullptr);

    std::vector<CLIPFORMAT> formats;
    // Starts the enumeration that GetNextFormat then walks until it returns FALSE. The checks
    // below ask only whether both formats occur, so their order and any extra formats do not
    // matter.
    data.BeginEnumFormats();
    FORMATETC fe;
    while (data.GetNextFormat(&fe))
        formats.push_back(fe.cfFormat);
    EXPECT_NE(std::find(formats.begin(), formats.end(), CF_TEXT), formats.end());
    EXPECT_NE(std::find(formats.begin(), formats.end(), late), formats.end());
    // Lets go of the data object before the clipboard is emptied, so that it cannot keep the
    // source alive when the flag is checked.
    data.Release();

    // EmptyClipboard works only while the clipboard is open, hence the open and close around it.
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard(); // the clipboard lets the source go
    CloseClipboard();
    EXPECT_TRUE(deleted);
    EXPECT_EQ(COleDataSource::GetClipboardOwner(), nullptr);
}

// Flushing turns promises into real data while the source still exists, then releases the source.
// What it renders stays readable; a format it refuses disappears.
TEST(OleDataSource, FlushLeavesTheRenderedDataAndLetsTheSourceGo)
{
    const auto late = static_cast<CLIPFORMAT>(RegisterClipboardFormat("Nodara OleTest"));
    // Offered below but refused by OnRenderGlobalData, which answers only for the other registered
    // name. The flush therefore has nothing to leave behind for it.
    const auto never = static_cast<CLIPFORMAT>(RegisterClipboardFormat("Nodara OleTest Never"));
    bool deleted = false;
    auto* source = new CountingSource(&deleted);
    source->CacheGlobalData(CF_TEXT, Text("cached"));
    source->DelayRenderData(late);
    source->DelayRenderData(never);
    source->SetClipboard();
    COleDataSource::FlushClipboard();
    EXPECT_TRUE(deleted);
    EXPECT_EQ(COleDataSource::GetClipboardOwner(), nullptr);
    EXPECT_FALSE(IsClipboardFormatAvailable(never));

    COleDataObject data;
    // The source is already gone here, so "late" can only come from what the flush rendered.
    ASSERT_TRUE(data.AttachClipboard());
    HGLOBAL text = data.GetGlobalData(CF_TEXT);
    HGLOBAL rendered = data.GetGlobalData(late);
    ASSERT_NE(text, nullptr);
    ASSERT_NE(rendered, nullptr);
    EXPECT_EQ(Read(text), "cached");
    EXPECT_EQ(Read(rendered), "late");
    GlobalFree(text);
    GlobalFree(rendered);
    data.Release();
    // Empties the clipboard so that the flushed data does not reach the next test.
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    CloseClipboard();
}

// Records the events with client points; copies, and takes the drop through OnDrop.
class RecordingTarget : public COleDropTarget
{
public:
    // The answer depends only on whether text is offered: a move if so, nothing otherwise. The key
    // state is ignored, so Ctrl would not turn it into a copy.
    DROPEFFECT OnDragEnter(CWnd*, COleDataObject* pData, DWORD, CPoint point) override
    {
        Log("enter", point);
        return pData->IsDataAvailable(CF_TEXT) ? DROPEFFECT_MOVE : DROPEFFECT_NONE;
    }
    DROPEFFECT OnDragOver(CWnd*, COleDataObject*, DWORD, CPoint point) override
    {
        Log("over", point);
        return DROPEFFECT_MOVE;
    }
    void OnDragLeave(CWnd*) override { m_log.push_back("leave"); }
    // Keeps the text and the final effect for the test to compare. If no data comes, m_dropped
    // becomes empty and GlobalFree receives null, which it accepts. Returning TRUE reports the
    // drop as taken.
    BOOL OnDrop(CWnd*, COleDataObject* pData, DROPEFFECT effect, CPoint point) override
    {
        Log("drop", point);
        HGLOBAL h = pData->GetGlobalData(CF_TEXT);
        m_dropped = h ? Read(h) : "";
        GlobalFree(h);
        m_effect = effect;
        return TRUE;
    }

    std::vector<std::string> m_log;
    std::string m_dropped;
    DROPEFFECT m_effect = 0;

private:
    // Writes entries such as "enter 50,60", which the tests compare as whole strings and in order.
    void Log(const char* what, CPoint p)
    {
        m_log.push_back(std::string(what) + " " + std::to_string(p.x) + "," + std::to_string(p.y));
    }
};

// Gives the next step of the person's input each time the drag looks at the input, so the drag
// sees it as it happens.
class ScriptedSource : public COleDropSource
{
public:
    // Plays the first step before the base class waits for the mouse to leave the start rectangle,
    // so that the wait finds this input in the queue.
    BOOL OnBeginDrag(CWnd* pWnd) override
    {
        Step();
        return COleDropSource::OnBeginDrag(pWnd);
    }
    // Plays one step per call and leaves the decision to the base class. The two arguments were
    // taken before the step ran, so a button released by the step cannot show in them until a
    // later call.
    SCODE QueryContinueDrag(BOOL bEscapePressed, DWORD dwKeyState) override
    {
        Step();
        return COleDropSource::QueryContinueDrag(bEscapePressed, dwKeyState);
    }

    // Steps still to be played, front first. A script should finish with input that ends the drag,
    // normally a button release, because an empty script adds nothing more.
    std::deque<std::function<void()>> m_script;

private:
    void Step()
    {
        if (m_script.empty())
            return;
        // Takes the step off the queue before running it, so that a step which leads back here
        // plays the next one and not itself again.
        auto step = std::move(m_script.front());
        m_script.pop_front();
        step();
    }
};

// What DragProc needs to run one drag, and where it leaves the answer. The starting result differs
// from DROPEFFECT_NONE, so a drag that never ran can be told from one that was refused.
struct DragRun
{
    COleDataSource* m_pSource = nullptr;
    ScriptedSource m_dropSource;
    DROPEFFECT m_result = 0xFFFF;
};

// A window procedure is a plain function, so the fixture reaches it through this pointer. It is
// set only between SetUp and TearDown; while it is null, DragProc passes button presses to
// DefWindowProc.
DragRun* g_run = nullptr;
const CRect* g_startRect = nullptr; // null: the drag's default rectangle

// Starts the drag from the button press in the window marked with 1. DoDragDrop returns only when
// the drag is over, so the result is stored before the message is finished.
LRESULT CALLBACK DragProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    if (m == WM_LBUTTONDOWN && g_run && GetWindowLongPtr(h, GWLP_USERDATA) == 1) {
        g_run->m_result = g_run->m_pSource->DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE,
                                                       g_startRect, &g_run->m_dropSource);
        return 0;
    }
    return DefWindowProc(h, m, w, l);
}

// Sets up two borderless windows side by side: A covers x from 0 to 200 and B from 300 to 500. In
// A client and screen coordinates are the same, while in B they differ by 300, which exposes a
// missing conversion.
class OleDragTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // SetUp runs for every test, but a class name can be registered only once in a process;
        // the static keeps the first answer.
        static const bool registered = [] {
            WNDCLASS wc{};
            wc.lpfnWndProc = DragProc;
            wc.lpszClassName = "NodaraOleTestDrag";
            return RegisterClass(&wc) != 0;
        }();
        ASSERT_TRUE(registered);
        m_a = CreateWindowEx(0, "NodaraOleTestDrag", "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200,
                             nullptr, nullptr, nullptr, nullptr);
        m_b = CreateWindowEx(0, "NodaraOleTestDrag", "", WS_POPUP | WS_VISIBLE, 300, 0, 200, 200,
                             nullptr, nullptr, nullptr, nullptr);
        // Marks A as the window that starts drags. B keeps 0, so a press there is ordinary input.
        SetWindowLongPtr(m_a, GWLP_USERDATA, 1);
        // Deals with the messages left by creating the windows before g_run is set.
        platform::PumpMessages();
        m_source.CacheGlobalData(CF_TEXT, Text("dragged"));
        m_run.m_pSource = &m_source;
        g_run = &m_run;
    }
    void TearDown() override
    {
        // Cleared first, so that no message handled during the clean-up can start a drag on a
        // fixture that is going away.
        g_run = nullptr;
        DestroyWindow(m_a);
        DestroyWindow(m_b);
        platform::ResetTestKeyState();
        platform::PumpMessages();
    }

    // Presses in A at (20, 20), leaves the start rectangle, goes to (x, y) in B and lets go.
    void DragTo(int x, int y)
    {
        // The script has to be ready before the press, since the drag starts while the press is
        // handled. OnBeginDrag plays the move to (40, 40), the first QueryContinueDrag the move
        // into B, and the next one the release.
        m_run.m_dropSource.m_script = {Move(m_a, 40, 40), Move(m_b, x, y), [this, x, y] {
                                           platform::SendTestMouse(
                                               m_b, platform::TestMouse::Release,
                                               platform::TestButton::Left, x, y);
                                       }};
        platform::SendTestMouse(m_a, platform::TestMouse::Press, platform::TestButton::Left, 20,
                                20);
        // The whole drag runs inside this call; when it returns, m_result and the target's log are
        // final.
        platform::PumpMessages();
    }
    // Only makes the step; nothing moves until it is called. The values are captured by copy, so
    // the step stays valid after this function returns.
    std::function<void()> Move(HWND h, int x, int y)
    {
        return [=] {
            platform::SendTestMouse(h, platform::TestMouse::Move, platform::TestButton::None, x, y);
        };
    }

    HWND m_a = nullptr;
    HWND m_b = nullptr;
    // Can be a plain member, unlike the clipboard sources, because a drag is finished before the
    // fixture is destroyed.
    COleDataSource m_source;
    DragRun m_run;
};

// B starts at screen x 300, so client point (50, 60) is (350, 60) on the screen. A log showing
// 50,60 proves that the target receives client coordinates.
TEST_F(OleDragTest, DropReachesTheTargetInItsClientCoordinates)
{
    RecordingTarget target;
    ASSERT_TRUE(target.Register(CWnd::FromHandle(m_b)));
    EXPECT_FALSE(target.Register(CWnd::FromHandle(m_a))); // one window per target
    DragTo(50, 60);
    // The drop asks OnDragOver once more for the final effect.
    const std::vector<std::string> expected = {"enter 50,60", "over 50,60", "drop 50,60"};
    EXPECT_EQ(target.m_log, expected);
    EXPECT_EQ(target.m_dropped, "dragged");
    EXPECT_EQ(target.m_effect, DWORD(DROPEFFECT_MOVE));
    EXPECT_EQ(m_run.m_result, DWORD(DROPEFFECT_MOVE));
}

// The base class answers DROPEFFECT_NONE to the drag, so letting go over its window must end with
// that result.
TEST_F(OleDragTest, PlainTargetAcceptsNothing)
{
    COleDropTarget target;
    ASSERT_TRUE(target.Register(CWnd::FromHandle(m_b)));
    DragTo(50, 60);
    EXPECT_EQ(m_run.m_result, DWORD(DROPEFFECT_NONE));
}

// An answer from OnDropEx other than -1 settles the drop. OnDrop is then not called, m_dropped
// stays empty, and the source gets DROPEFFECT_COPY although OnDragOver had said move.
TEST_F(OleDragTest, OnDropExAnswerSkipsOnDrop)
{
    class ExTarget : public RecordingTarget
    {
    public:
        DROPEFFECT OnDropEx(CWnd*, COleDataObject*, DROPEFFECT, DROPEFFECT list, CPoint) override
        {
            // Receives the effects the source allows, which are the two that DragProc passes to
            // DoDragDrop.
            m_list = list;
            return DROPEFFECT_COPY;
        }
        DROPEFFECT m_list = 0;
    } target;
    ASSERT_TRUE(target.Register(CWnd::FromHandle(m_b)));
    DragTo(5, 5);
    EXPECT_TRUE(target.m_dropped.empty());
    EXPECT_EQ(target.m_list, DWORD(DROPEFFECT_COPY | DROPEFFECT_MOVE));
    EXPECT_EQ(m_run.m_result, DWORD(DROPEFFECT_COPY));
}

// The only step releases the button where it was pressed, so the wait ends without a drag.
// DROPEFFECT_NONE in place of the starting value shows that DoDragDrop did run and return.
TEST_F(OleDragTest, ReleaseInsideTheStartRectangleStartsNoDrag)
{
    RecordingTarget target;
    ASSERT_TRUE(target.Register(CWnd::FromHandle(m_b)));
    m_run.m_dropSource.m_script = {[this] {
        platform::SendTestMouse(m_a, platform::TestMouse::Release, platform::TestButton::Left, 20,
                                20);
    }};
    platform::SendTestMouse(m_a, platform::TestMouse::Press, platform::TestButton::Left, 20, 20);
    platform::PumpMessages();
    EXPECT_EQ(m_run.m_result, DWORD(DROPEFFECT_NONE));
    EXPECT_TRUE(target.m_log.empty());
}

TEST_F(OleDragTest, StartRectangleHoldsTheDragBackUntilLeft)
{
    RecordingTarget target;
    ASSERT_TRUE(target.Register(CWnd::FromHandle(m_b)));
    platform::UseTestClock(1000); // the drag delay must not begin it while the mouse stays inside
    const CRect start(10, 10, 60, 60); // screen coordinates: A lies at the origin
    const auto release = [this](HWND h, int x, int y) {
        return [=] {
            platform::SendTestMouse(h, platform::TestMouse::Release, platform::TestButton::Left, x,
                                    y);
        };
    };
    // The first step is the wait before the drag; each later one, what the drag sees next.
    const auto drag = [&](const CRect* pRect, std::deque<std::function<void()>> script) {
        // Clears what the previous run left, so that each of the three runs is judged on its own.
        target.m_log.clear();
        m_run.m_result = 0xFFFF;
        m_run.m_dropSource.m_script = std::move(script);
        // Points at the caller's rectangle, which DragProc reads while messages are pumped. It
        // goes back to null afterwards so that later presses use the default rectangle.
        g_startRect = pRect;
        platform::SendTestMouse(m_a, platform::TestMouse::Press, platform::TestButton::Left, 20,
                                20);
        platform::PumpMessages();
        g_startRect = nullptr;
    };
    const std::vector<std::string> dropped = {"enter 5,5", "over 5,5", "drop 5,5"};

    // Two moves inside the rectangle wait; the third leaves it and the drag begins.
    drag(&start, {[&] {
                      // All three moves belong to one step because OnBeginDrag plays just one
                      // before it waits. (50, 50) and (58, 12) lie within 10 to 60 on both axes;
                      // (70, 30) is past the right edge.
                      Move(m_a, 50, 50)();
                      Move(m_a, 58, 12)();
                      Move(m_a, 70, 30)();
                  },
                  Move(m_b, 5, 5), release(m_b, 5, 5)});
    EXPECT_EQ(target.m_log, dropped);
    EXPECT_EQ(m_run.m_result, DWORD(DROPEFFECT_MOVE));

    // Let go inside it: no drag at all.
    drag(&start, {[&] {
        Move(m_a, 30, 30)();
        release(m_a, 30, 30)();
    }});
    EXPECT_EQ(m_run.m_result, DWORD(DROPEFFECT_NONE));
    EXPECT_TRUE(target.m_log.empty());

    // An all-zero rectangle begins at once, without the wait.
    const CRect none(0, 0, 0, 0);
    // Two steps are enough here, as no move has to leave a rectangle first.
    drag(&none, {Move(m_b, 5, 5), release(m_b, 5, 5)});
    EXPECT_EQ(target.m_log, dropped);
    EXPECT_EQ(m_run.m_result, DWORD(DROPEFFECT_MOVE));
    platform::UseRealClock();
}

// A window whose run-time class derives from one named CView, as the program's views do.
const CRuntimeClass kViewClass = {"CView", static_cast<int>(sizeof(CWnd)), 0xFFFF, nullptr,
                                  RUNTIME_CLASS(CWnd)};
// The chain runs from CNodaraTestView to CView to CWnd, so a search for the name CView has to go
// up one level. The null creation functions mean that neither class can be created from its
// run-time class.
const CRuntimeClass kMapViewClass = {"CNodaraTestView", static_cast<int>(sizeof(CWnd)), 0xFFFF,
                                     nullptr, &kViewClass};

// Lets a test turn the same window from a view into a plain window: m_view is read each time the
// class is asked for.
class TestView : public CWnd
{
public:
    CRuntimeClass* GetRuntimeClass() const override
    {
        // The override has to return a non-const pointer although both tables are const, so
        // nothing may write through the result.
        return const_cast<CRuntimeClass*>(m_view ? &kMapViewClass : RUNTIME_CLASS(CWnd));
    }
    bool m_view = true;
};

std::vector<std::string>* g_scrolls = nullptr;

// Notes each scroll message as a letter for the bar and a sign for the direction, so a line down
// on the vertical bar becomes "v+". SB_LINEUP has the same value as SB_LINELEFT, so one comparison
// serves both bars.
LRESULT CALLBACK ScrollRecorder(HWND h, UINT m, WPARAM w, LPARAM l)
{
    if ((m == WM_VSCROLL || m == WM_HSCROLL) && g_scrolls) {
        g_scrolls->push_back(std::string(m == WM_VSCROLL ? "v" : "h")
                             + (LOWORD(w) == SB_LINEUP ? "-" : "+"));
        return 0;
    }
    return DefWindowProc(h, m, w, l);
}

// Calls OnDragScroll directly, without a drag. Time stands still unless At advances it, which
// makes the delays exact. The window has a vertical bar only, and the no-scroll test depends on
// that.
class OleDragScrollTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        static const bool registered = [] {
            WNDCLASS wc{};
            wc.lpfnWndProc = ScrollRecorder;
            wc.lpszClassName = "NodaraOleTestScroll";
            return RegisterClass(&wc) != 0;
        }();
        ASSERT_TRUE(registered);
        HWND hwnd = CreateWindowEx(0, "NodaraOleTestScroll", "", WS_POPUP | WS_VSCROLL, 0, 0, 200,
                                   200, nullptr, nullptr, nullptr, nullptr);
        ASSERT_TRUE(m_view.Attach(hwnd));
        g_scrolls = &m_scrolls;
        platform::UseTestClock(5000);
        // The scroll bar takes part of the window's width, so the edges are read from the client
        // area and not assumed to be 200.
        CRect client;
        m_view.GetClientRect(&client);
        m_bottom = client.bottom;
        m_right = client.right;
    }
    void TearDown() override
    {
        platform::UseRealClock();
        g_scrolls = nullptr;
        // Takes the handle back from the CWnd before destroying the window, so that the object no
        // longer refers to it.
        HWND hwnd = m_view.Detach();
        DestroyWindow(hwnd);
    }

    // The drag answers input that arrives ms later.
    DROPEFFECT At(DWORD ms, CPoint point, DWORD keys = MK_LBUTTON)
    {
        // The clock moves before the message is posted, so the message carries the new time.
        // WM_NULL has no other effect.
        platform::AdvanceTestClock(ms);
        PostMessage(m_view.GetSafeHwnd(), WM_NULL, 0, 0);
        platform::PumpMessages();
        return m_target.OnDragScroll(&m_view, keys, point);
    }

    COleDropTarget m_target;
    TestView m_view;
    std::vector<std::string> m_scrolls;
    int m_bottom = 0;
    int m_right = 0;
};

TEST_F(OleDragScrollTest, ViewScrollsWhileTheCursorStaysInTheInset)
{
    // Three pixels above the bottom edge, close enough to count as the scrolling zone.
    const CPoint nearBottom(100, m_bottom - 3);
    EXPECT_EQ(At(0, nearBottom), DWORD(DROPEFFECT_SCROLL | DROPEFFECT_MOVE));
    EXPECT_TRUE(m_scrolls.empty()); // the delay comes first
    EXPECT_EQ(At(DD_DEFSCROLLDELAY - 1, nearBottom), DWORD(DROPEFFECT_SCROLL | DROPEFFECT_MOVE));
    EXPECT_TRUE(m_scrolls.empty());
    // This millisecond completes the delay, so the first scroll is sent now. With Ctrl held the
    // answer changes from move to copy while the scroll flag stays.
    EXPECT_EQ(At(1, nearBottom, MK_LBUTTON | MK_CONTROL),
              DWORD(DROPEFFECT_SCROLL | DROPEFFECT_COPY));
    EXPECT_EQ(m_scrolls, std::vector<std::string>{"v+"});
    // Half an interval sends nothing; the second half completes it and brings the next scroll.
    At(DD_DEFSCROLLINTERVAL / 2, nearBottom);
    EXPECT_EQ(m_scrolls.size(), 1u);
    At(DD_DEFSCROLLINTERVAL / 2, nearBottom);
    EXPECT_EQ(m_scrolls, (std::vector<std::string>{"v+", "v+"}));

    // Another edge starts its own wait; the middle stops scrolling.
    EXPECT_EQ(At(DD_DEFSCROLLINTERVAL, CPoint(100, 2)), DWORD(DROPEFFECT_SCROLL | DROPEFFECT_MOVE));
    // A full interval has passed, yet nothing was sent, because moving to the top edge began a new
    // delay.
    EXPECT_EQ(m_scrolls.size(), 2u);
    At(DD_DEFSCROLLDELAY, CPoint(100, 2));
    EXPECT_EQ(m_scrolls.back(), "v-");
    EXPECT_EQ(At(500, CPoint(100, 100)), DWORD(DROPEFFECT_NONE));
    // Leaving the zone forgot the earlier wait, so coming back to the bottom starts over and the
    // count stays at 3.
    EXPECT_EQ(At(0, nearBottom), DWORD(DROPEFFECT_SCROLL | DROPEFFECT_MOVE));
    EXPECT_EQ(m_scrolls.size(), 3u);
}

// Each place is tried twice, the second time 500 ms later, so that a missing scroll cannot be put
// down to the delay. The last pair uses the bottom edge, which does scroll when the window is a
// view.
TEST_F(OleDragScrollTest, NoScrollWithoutAScrollBarOrOutsideViews)
{
    // The right edge: the window has no horizontal bar.
    EXPECT_EQ(At(0, CPoint(m_right - 2, 100)), DWORD(DROPEFFECT_NONE));
    EXPECT_EQ(At(500, CPoint(m_right - 2, 100)), DWORD(DROPEFFECT_NONE));
    m_view.m_view = false;
    EXPECT_EQ(At(0, CPoint(100, m_bottom - 3)), DWORD(DROPEFFECT_NONE));
    EXPECT_EQ(At(500, CPoint(100, m_bottom - 3)), DWORD(DROPEFFECT_NONE));
    EXPECT_TRUE(m_scrolls.empty());
}

// The base class refuses every stage. From OnDropEx it returns -1, meaning that the drop was not
// handled there and OnDrop should be asked, which also refuses with FALSE.
TEST(OleDropTarget, PlainTargetAnswersNothingAndLeavesTheDropToOnDrop)
{
    COleDropTarget target;
    COleDataObject data;
    EXPECT_EQ(target.OnDragEnter(nullptr, &data, MK_LBUTTON, CPoint(1, 1)), DWORD(DROPEFFECT_NONE));
    EXPECT_EQ(target.OnDragOver(nullptr, &data, MK_LBUTTON, CPoint(1, 1)), DWORD(DROPEFFECT_NONE));
    EXPECT_EQ(target.OnDropEx(nullptr, &data, DROPEFFECT_COPY, DROPEFFECT_COPY, CPoint(1, 1)),
              static_cast<DROPEFFECT>(-1));
    EXPECT_FALSE(target.OnDrop(nullptr, &data, DROPEFFECT_COPY, CPoint(1, 1)));
    EXPECT_EQ(target.OnDragScroll(nullptr, MK_LBUTTON, CPoint(1, 1)), DWORD(DROPEFFECT_NONE));
}

// The filter belongs to one thread. A new thread sees none, both before AfxOleInit runs on this
// thread and after it.
TEST(OleMessageFilter, BelongsToTheThreadThatInitialisedOleAndKeepsItsSwitches)
{
    std::thread([] { EXPECT_EQ(AfxOleGetMessageFilter(), nullptr); }).join();
    ASSERT_TRUE(AfxOleInit());
    COleMessageFilter* pFilter = AfxOleGetMessageFilter();
    ASSERT_NE(pFilter, nullptr);
    EXPECT_TRUE(pFilter->IsBusyDialogEnabled());
    EXPECT_TRUE(pFilter->IsNotRespondingDialogEnabled());
    // Both switches start on, so they are turned off here; otherwise a second initialisation that
    // reset them would go unnoticed.
    pFilter->EnableBusyDialog(FALSE);
    pFilter->EnableNotRespondingDialog(FALSE);
    // A second initialisation keeps the thread's filter and what was switched.
    ASSERT_TRUE(AfxOleInit());
    EXPECT_EQ(AfxOleGetMessageFilter(), pFilter);
    EXPECT_FALSE(pFilter->IsBusyDialogEnabled());
    EXPECT_FALSE(pFilter->IsNotRespondingDialogEnabled());
    std::thread([] { EXPECT_EQ(AfxOleGetMessageFilter(), nullptr); }).join();
    // Turns both back on, because the thread's filter outlives this test.
    pFilter->EnableBusyDialog();
    pFilter->EnableNotRespondingDialog();
}

} // namespace

namespace {

// Follows one stream through writing, reading, shortening and changes of owner, then checks the
// file object once it has none.
TEST(OleStreamFile, AMemoryStreamIsWrittenReadAndLetGo)
{
    COleStreamFile file;
    EXPECT_EQ(file.GetStream(), nullptr);
    ASSERT_TRUE(file.CreateMemoryStream());
    ASSERT_NE(file.GetStream(), nullptr);
    file.Write("metafile", 8);
    EXPECT_EQ(file.GetLength(), 8u);
    EXPECT_EQ(file.GetPosition(), 8u);
    // Writing left the position at the end, so a read from there would return nothing.
    file.SeekToBegin();
    // Only eight letters were written, without a NUL; the zeroed buffer supplies the one
    // EXPECT_STREQ needs.
    char text[16] = {};
    EXPECT_EQ(file.Read(text, sizeof text), 8u);
    EXPECT_STREQ(text, "metafile");
    file.SetLength(4);
    EXPECT_EQ(file.GetLength(), 4u);

    // The stream outlives the file for whoever holds a reference to it.
    IStream* pStream = file.GetStream();
    // Close gives up the file's reference. Without this extra one the stream would be gone and the
    // pointer would dangle.
    pStream->AddRef();
    file.Close();
    EXPECT_EQ(file.GetStream(), nullptr);
    // STATFLAG_NONAME leaves the name out, so there is no string to free afterwards.
    STATSTG stat{};
    ASSERT_EQ(pStream->Stat(&stat, STATFLAG_NONAME), S_OK);
    EXPECT_EQ(stat.cbSize.QuadPart, 4u);

    // A second memory stream starts empty; an attached one is the caller's again on Detach.
    ASSERT_TRUE(file.CreateMemoryStream());
    EXPECT_EQ(file.GetLength(), 0u);
    file.Close();
    // Lends the stream to the file. Detach hands back the same pointer with its reference, and the
    // Release below balances the AddRef above.
    file.Attach(pStream);
    EXPECT_EQ(file.GetLength(), 4u);
    EXPECT_EQ(file.Detach(), pStream);
    pStream->Release();

    // Without a stream every operation throws.
    bool bThrown = false;
    // Detach left the file without a stream, so the write has to throw. MFC throws exceptions by
    // pointer, and the handler disposes of them with Delete. The flag catches the case where
    // nothing is thrown.
    try {
        file.Write("x", 1);
    } catch (CFileException* e) {
        bThrown = true;
        e->Delete();
    }
    EXPECT_TRUE(bThrown);
}

} // namespace
