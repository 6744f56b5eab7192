// OLE drag and drop between two of our windows, driven with the test mouse and keyboard, and the
// desktop's form of a drag that leaves them.

#include "XvfbChild.h"

#include <ole2.h>
#include <shellapi.h>
#include <unistd.h>
#include <windows.h>

#include <QDrag>
#include <QDropEvent>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>
#include <platform/DragOut.h>
#include <platform/WidgetWindow.h>
#include <platform/WindowTest.h>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Base that gives a test's COM objects their reference count. Release only counts down and never
// deletes, because the objects are locals or fixture members, so the count can be read after the
// code under test has let go.
template <class I> class Unknown : public I
{
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** ppv) override
    {
        *ppv = this;
        // The pointer handed out is a reference of its own; the caller owes a Release for it, or
        // the checks for a count of 1 fail.
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    ULONG STDMETHODCALLTYPE Release() override { return --m_refs; } // on the test's stack

    // The 1 stands for the test's own hold on the object. Back at 1 means that whatever took a
    // reference has given it back.
    ULONG m_refs = 1;
};

// A data object with a single format: CF_TEXT in global memory, with the text "topic".
class TextData : public Unknown<IDataObject>
{
public:
    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* fe, STGMEDIUM* m) override
    {
        // tymed is a set of bits: a caller may accept several media, and it is enough that global
        // memory is among them.
        if (fe->cfFormat != CF_TEXT || !(fe->tymed & TYMED_HGLOBAL))
            return DV_E_FORMATETC;
        m->tymed = TYMED_HGLOBAL;
        // Six bytes are the five letters of "topic" and the closing NUL. A new block is made for
        // each call, since the receiver frees what it gets.
        m->hGlobal = GlobalAlloc(GMEM_MOVEABLE, 6);
        std::memcpy(GlobalLock(m->hGlobal), "topic", 6);
        GlobalUnlock(m->hGlobal);
        // With no release object named, ReleaseStgMedium frees the block itself, so ownership
        // passes to the caller here.
        m->pUnkForRelease = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* fe) override
    {
        return fe->cfFormat == CF_TEXT ? S_OK : DV_E_FORMATETC;
    }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC** e) override
    {
        // Lists just what GetData can render; the index -1 asks for the whole content rather than
        // one page of it.
        FORMATETC fe{CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        return SHCreateStdEnumFmtEtc(1, &fe, e);
    }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }
};

// Drops when the left button is let go, cancels on Escape. Each time the loop asks, the next step
// of the person's input is given, so the drag sees it as it happens.
class Source : public Unknown<IDropSource>
{
public:
    HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escape, DWORD keys) override
    {
        // One step is taken per question. It is moved out and removed from the queue before it
        // runs, and because escape and keys were passed in earlier, what the step does shows in a
        // later call and not in this answer.
        if (!m_script.empty()) {
            auto step = std::move(m_script.front());
            m_script.pop_front();
            step();
        }
        // Escape is looked at before the button, so a drag with both Escape pressed and the button
        // up is cancelled, not dropped.
        if (escape)
            return DRAGDROP_S_CANCEL;
        // S_OK keeps the drag going; only the left button counts, as that is the one Run presses.
        return keys & MK_LBUTTON ? S_OK : DRAGDROP_S_DROP;
    }
    HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD effect) override
    {
        // Kept in the order given, so that back() is the effect the person saw last.
        m_feedback.push_back(effect);
        return DRAGDROP_S_USEDEFAULTCURSORS;
    }

    std::vector<DWORD> m_feedback;
    // Taken from the front. Once it is empty the drag goes on with whatever the keys and the
    // button say.
    std::deque<std::function<void()>> m_script;
};

// Copies with Ctrl, moves otherwise; records each call.
class Target : public Unknown<IDropTarget>
{
public:
    // Both targets of the fixture write into the same log, so it shows the order of calls across
    // the two windows, such as A's leave before B's enter.
    explicit Target(std::string name, std::vector<std::string>& log)
        : m_name(std::move(name))
        , m_log(log)
    {}

    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject*, DWORD keys, POINTL pt, DWORD* e) override
    {
        return Answer("enter", keys, pt, e);
    }
    HRESULT STDMETHODCALLTYPE DragOver(DWORD keys, POINTL pt, DWORD* e) override
    {
        return Answer("over", keys, pt, e);
    }
    HRESULT STDMETHODCALLTYPE DragLeave() override
    {
        m_log.push_back(m_name + " leave");
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD keys, POINTL pt, DWORD* e) override
    {
        // Read first, so that it tells the state in which the drag called the target.
        m_captureAtDrop = GetCapture();
        FORMATETC fe{CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        STGMEDIUM m{};
        if (data->GetData(&fe, &m) == S_OK) {
            // The text is copied up to its NUL while the block is locked; after ReleaseStgMedium
            // the pointer would be dead.
            m_dropped = static_cast<const char*>(GlobalLock(m.hGlobal));
            GlobalUnlock(m.hGlobal);
            ReleaseStgMedium(&m);
        }
        // The effect written here is the final one, which DoDragDrop hands back to the source.
        return Answer("drop", keys, pt, e);
    }

    // Stays empty unless a drop brought text, which the cancel test relies on.
    std::string m_dropped;
    // Starts as a value that is neither null nor a window, so a check for "no capture" fails if
    // Drop was never called.
    HWND m_captureAtDrop = reinterpret_cast<HWND>(-1);

private:
    // Chooses the effect from Ctrl and logs the call with its screen point. For target B, "over"
    // at (320, 15) with MK_CONTROL gives DROPEFFECT_COPY and the line "B over 320,15 ctrl";
    // without Ctrl it gives DROPEFFECT_MOVE and no suffix.
    HRESULT Answer(const char* what, DWORD keys, POINTL pt, DWORD* e)
    {
        *e = keys & MK_CONTROL ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
        m_log.push_back(m_name + " " + what + " " + std::to_string(pt.x) + ","
                        + std::to_string(pt.y) + (keys & MK_CONTROL ? " ctrl" : ""));
        return S_OK;
    }

    std::string m_name;
    // Not owned: the log must outlive the target.
    std::vector<std::string>& m_log;
};

// What one DoDragDrop call takes and what it answers. The window procedure fills in the results
// and the test reads them afterwards.
struct Drag
{
    TextData m_data;
    Source m_source;
    // Starts as a failure, so a drag that never ran cannot pass for a drop or a cancel.
    HRESULT m_result = E_FAIL;
    // No mix of effects the tests expect; a drag that leaves it untouched is noticed.
    DWORD m_effect = 0xFFFF;
};

// How the window procedure finds the running test's drag. It is null outside a fixture's life, and
// then a press starts nothing.
Drag* g_drag = nullptr;

// Serves both windows. DoDragDrop runs its own loop inside the button message and returns when the
// drag is over, so the results are in place once this message has been handled.
LRESULT CALLBACK DragWindowProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    // User data 1 marks window A as the one that drags; a press in B falls through to
    // DefWindowProc.
    if (m == WM_LBUTTONDOWN && g_drag && GetWindowLongPtrA(h, GWLP_USERDATA) == 1) {
        // Copy and move are both offered, so the target's answer decides which one comes back in
        // m_effect.
        g_drag->m_result = DoDragDrop(&g_drag->m_data, &g_drag->m_source,
                                      DROPEFFECT_COPY | DROPEFFECT_MOVE, &g_drag->m_effect);
        return 0;
    }
    return DefWindowProcA(h, m, w, l);
}

// Two bare 200 x 200 windows, A at (0, 0) and B at (300, 0), each with a registered target. The
// strip from 200 to 300 and the space past 500 belong to neither. A point in B is 300 further
// right on the screen, which is how B's (10, 10) is logged as 310,10.
class DataXferDragDropTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The initializer of a static runs once, so the class is registered for the first test and
        // reused by the later ones.
        static const char* cls = [] {
            WNDCLASSA wc{};
            wc.lpfnWndProc = DragWindowProc;
            wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
            wc.lpszClassName = "NdDragWindow";
            RegisterClassA(&wc);
            return "NdDragWindow";
        }();
        // A popup without border or caption has its client area at the window's corner, so A's
        // client points equal screen points.
        m_a = CreateWindowExA(0, cls, "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200, nullptr, nullptr,
                              nullptr, nullptr);
        m_b = CreateWindowExA(0, cls, "", WS_POPUP | WS_VISIBLE, 300, 0, 200, 200, nullptr, nullptr,
                              nullptr, nullptr);
        // Makes A the window that starts drags; B keeps 0 and only receives.
        SetWindowLongPtrA(m_a, GWLP_USERDATA, 1);
        platform::PumpMessages();
        ASSERT_EQ(RegisterDragDrop(m_a, &m_targetA), S_OK);
        ASSERT_EQ(RegisterDragDrop(m_b, &m_targetB), S_OK);
        // Last, so no press can start a drag before both targets are registered.
        g_drag = &m_drag;
    }
    void TearDown() override
    {
        // Cleared first, so a message handled during the tear-down cannot start a drag on members
        // about to go.
        g_drag = nullptr;
        // The results are not checked, because some tests have already revoked a window themselves
        // and a second call then answers that nothing is registered.
        RevokeDragDrop(m_a);
        RevokeDragDrop(m_b);
        DestroyWindow(m_a);
        DestroyWindow(m_b);
        // A test may end with a key such as Ctrl still down, which the next test would otherwise
        // inherit.
        platform::ResetTestKeyState();
        platform::PumpMessages();
        // By now the registrations and the drag must have given back their references; a higher
        // count means a leak, a lower one a Release too many.
        EXPECT_EQ(m_targetA.m_refs, 1u);
        EXPECT_EQ(m_targetB.m_refs, 1u);
        EXPECT_EQ(m_drag.m_data.m_refs, 1u);
    }

    // Presses in A at (20, 20) and runs the steps inside the drag that the press starts.
    void Run(std::deque<std::function<void()>> steps)
    {
        // The steps must be in place before the press, since the drag starts asking the source as
        // soon as the press is handled.
        m_drag.m_source.m_script = std::move(steps);
        platform::SendTestMouse(m_a, platform::TestMouse::Press, platform::TestButton::Left, 20,
                                20);
        // Handles the press, and with it the whole drag: this returns only after DoDragDrop has.
        platform::PumpMessages();
    }
    // Makes a step for later rather than moving now. The window and point are captured by value,
    // as the step runs after this call is over. Points are relative to the window and may lie
    // outside it: (250, 50) of B is 550 on the screen, past B's edge at 500.
    std::function<void()> MoveTo(HWND h, int x, int y)
    {
        return [=] {
            platform::SendTestMouse(h, platform::TestMouse::Move, platform::TestButton::None, x, y);
        };
    }

    // Must stay above the targets: members are built in the order they are declared, and both
    // targets bind to this log.
    std::vector<std::string> m_log;
    Target m_targetA{"A", m_log};
    Target m_targetB{"B", m_log};
    Drag m_drag;
    HWND m_a = nullptr;
    HWND m_b = nullptr;
};

// The plain course of a drag. The press at (20, 20) enters A, the first move stays in A, the
// second crosses to B, and the last two steps add Ctrl and let go.
TEST_F(DataXferDragDropTest, DragFromOneWindowDropsOnTheOther)
{
    Run({MoveTo(m_a, 30, 30), MoveTo(m_b, 10, 10),
         [this] {
             // Ctrl goes down before the move, so the move already carries it and B is asked with
             // "ctrl".
             platform::SetTestKeyState(VK_CONTROL, true);
             // The second pair of parentheses runs the step at once, as part of this one.
             MoveTo(m_b, 20, 15)();
         },
         [this] {
             // Let go at the point of the last move, so B hears no further "over" before the drop.
             platform::SendTestMouse(m_b, platform::TestMouse::Release, platform::TestButton::Left,
                                     20, 15);
         }});
    const std::vector<std::string> expected = {
        "A enter 20,20",  "A over 30,30",       "A leave",
        "B enter 310,10", "B over 320,15 ctrl", "B drop 320,15 ctrl"};
    EXPECT_EQ(m_log, expected);
    EXPECT_EQ(m_drag.m_result, DRAGDROP_S_DROP);
    // Copy, since Ctrl was still held at the drop; without it the target would have answered move.
    EXPECT_EQ(m_drag.m_effect, DWORD(DROPEFFECT_COPY));
    EXPECT_EQ(m_targetB.m_dropped, "topic");
    EXPECT_FALSE(m_drag.m_source.m_feedback.empty());
    // The source is told of the target's choice as well, so the cursor can show it.
    EXPECT_EQ(m_drag.m_source.m_feedback.back(), DWORD(DROPEFFECT_COPY));
    EXPECT_EQ(GetCapture(), nullptr);
    // The drag's hold on the mouse has ended when the target runs: a dialog it opens hears clicks.
    EXPECT_EQ(m_targetB.m_captureAtDrop, nullptr);
}

TEST_F(DataXferDragDropTest, EscapeCancelsWithALeave)
{
    // If the release is still queued when Escape reaches the source, it runs in that same call,
    // and the answer is a cancel all the same. B must see a leave and no drop.
    Run({MoveTo(m_b, 50, 50), [this] { platform::SendTestKey(m_b, VK_ESCAPE, true); },
         [this] {
             platform::SendTestMouse(m_b, platform::TestMouse::Release, platform::TestButton::Left,
                                     50, 50);
         }});
    const std::vector<std::string> expected = {"A enter 20,20", "A leave", "B enter 350,50",
                                               "B leave"};
    EXPECT_EQ(m_log, expected);
    EXPECT_EQ(m_drag.m_result, DRAGDROP_S_CANCEL);
    // The cancel has to write the effect too: it starts as 0xFFFF, so an untouched value fails
    // here.
    EXPECT_EQ(m_drag.m_effect, DWORD(DROPEFFECT_NONE));
    EXPECT_TRUE(m_targetB.m_dropped.empty());
}

TEST_F(DataXferDragDropTest, ReleaseOutsideEveryTargetDropsNothing)
{
    // The second move takes the cursor to 550 on the screen, past B's right edge at 500, where
    // neither target is registered.
    Run({MoveTo(m_b, 50, 50), MoveTo(m_b, 250, 50), [this] {
             platform::SendTestMouse(m_b, platform::TestMouse::Release, platform::TestButton::Left,
                                     250, 50);
         }});
    EXPECT_EQ(m_log.back(), "B leave");
    // Letting the button go makes the source ask for a drop, but with no target under the cursor
    // the drag reports a cancel.
    EXPECT_EQ(m_drag.m_result, DRAGDROP_S_CANCEL);
    EXPECT_EQ(m_drag.m_source.m_feedback.back(), DWORD(DROPEFFECT_NONE));
}

// The button let go away from the last move's point: the target hears of that point first and
// takes the drop there.
TEST_F(DataXferDragDropTest, DropLandsWhereTheButtonIsLetGo)
{
    Run({MoveTo(m_b, 10, 10), [this] {
             platform::SendTestMouse(m_b, platform::TestMouse::Release, platform::TestButton::Left,
                                     40, 30);
         }});
    // The script moves only to (10, 10) of B; "B over 340,30" comes from the release at (40, 30)
    // alone.
    const std::vector<std::string> expected = {"A enter 20,20", "A leave", "B enter 310,10",
                                               "B over 340,30", "B drop 340,30"};
    EXPECT_EQ(m_log, expected);
    EXPECT_EQ(m_drag.m_result, DRAGDROP_S_DROP);
}

TEST_F(DataXferDragDropTest, RegistrationRules)
{
    // A second target does not replace the first; the window has to be revoked before it can be
    // registered again.
    EXPECT_EQ(RegisterDragDrop(m_a, &m_targetB), DRAGDROP_E_ALREADYREGISTERED);
    EXPECT_EQ(RegisterDragDrop(nullptr, &m_targetB), DRAGDROP_E_INVALIDHWND);
    EXPECT_EQ(RegisterDragDrop(m_a, nullptr), E_INVALIDARG);
    // The first call removes the registration, the second finds none.
    EXPECT_EQ(RevokeDragDrop(m_a), S_OK);
    EXPECT_EQ(RevokeDragDrop(m_a), DRAGDROP_E_NOTREGISTERED);
    // The source and the effect pointer are good here, so the refusal is due to the missing data
    // object.
    EXPECT_EQ(DoDragDrop(nullptr, &m_drag.m_source, DROPEFFECT_COPY, &m_drag.m_effect),
              E_INVALIDARG);
}

TEST_F(DataXferDragDropTest, OleClipboardRendersTheObjectsFormats)
{
    ASSERT_EQ(OleSetClipboard(&m_drag.m_data), S_OK);
    // S_OK while the object itself still stands behind the clipboard; the flush below turns the
    // answer into S_FALSE.
    EXPECT_EQ(OleIsCurrentClipboard(&m_drag.m_data), S_OK);
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    IDataObject* read = nullptr;
    ASSERT_EQ(OleGetClipboard(&read), S_OK);
    // The object offers only CF_TEXT, so asking for UTF-16 shows that the clipboard converts
    // between the text formats.
    FORMATETC fe{CF_UNICODETEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM m{};
    ASSERT_EQ(read->GetData(&fe, &m), S_OK);
    EXPECT_EQ(std::u16string(static_cast<const char16_t*>(GlobalLock(m.hGlobal))), u"topic");
    GlobalUnlock(m.hGlobal);
    ReleaseStgMedium(&m);
    // A format that is neither offered nor made from one that is must be refused. The failed call
    // leaves no medium to release.
    fe.cfFormat = CF_HDROP;
    EXPECT_EQ(read->GetData(&fe, &m), DV_E_FORMATETC);
    // OleGetClipboard gave out a reference, which is the caller's to return.
    read->Release();

    // Renders the object's formats into the clipboard and lets the object go, so the text can
    // still be read below with the plain clipboard calls.
    EXPECT_EQ(OleFlushClipboard(), S_OK);
    EXPECT_EQ(OleIsCurrentClipboard(&m_drag.m_data), S_FALSE);
    ASSERT_TRUE(OpenClipboard(nullptr));
    // The handle belongs to the clipboard and must not be freed here.
    EXPECT_STREQ(static_cast<const char*>(GlobalLock(GetClipboardData(CF_TEXT))), "topic");
    // Leaves nothing behind for the tests that use the clipboard after this one.
    EmptyClipboard();
    CloseClipboard();
}

// A target that scrolls while the cursor rests on it: the drag must keep asking it as time
// passes, without any input. It lets go after the third question.
class ScrollTarget : public Unknown<IDropTarget>
{
public:
    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject*, DWORD, POINTL, DWORD* e) override
    {
        *e = DROPEFFECT_SCROLL | DROPEFFECT_MOVE;
        // Under the test clock time stands still unless it is pushed on, so the target itself
        // makes the next question fall due.
        platform::AdvanceTestClock(100);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL, DWORD* e) override
    {
        *e = DROPEFFECT_SCROLL | DROPEFFECT_MOVE;
        // Questions one and two push the clock on for another; the third sends the release. It is
        // at (10, 10), where the cursor already rests, so no question for a new point is added and
        // the count stays at 3.
        if (++m_overs < 3)
            platform::AdvanceTestClock(100);
        else
            platform::SendTestMouse(m_window, platform::TestMouse::Release,
                                    platform::TestButton::Left, 10, 10);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DragLeave() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Drop(IDataObject*, DWORD, POINTL, DWORD* e) override
    {
        *e = DROPEFFECT_MOVE;
        return S_OK;
    }

    // The window this target is registered on; the test sets it before the drag, as the release is
    // sent there.
    HWND m_window = nullptr;
    int m_overs = 0;
};

TEST_F(DataXferDragDropTest, TargetThatScrollsIsAskedAgainWhileTheCursorRests)
{
    ScrollTarget scroller;
    scroller.m_window = m_b;
    // The fixture's own target has to go first, or the registration below is refused as a second
    // one.
    RevokeDragDrop(m_b);
    ASSERT_EQ(RegisterDragDrop(m_b, &scroller), S_OK);
    // Switched on before the press, so the whole drag is timed by the test clock.
    platform::UseTestClock(1000);
    // One move and nothing after it: from here on only the clock can make the drag call the
    // target.
    Run({MoveTo(m_b, 10, 10)});
    platform::UseRealClock();
    EXPECT_EQ(scroller.m_overs, 3);
    EXPECT_EQ(m_drag.m_result, DRAGDROP_S_DROP);
    EXPECT_EQ(m_drag.m_effect, DWORD(DROPEFFECT_MOVE));
    // The target is a local and must be off the window before it goes out of scope. TearDown's own
    // revoke of B then finds nothing.
    RevokeDragDrop(m_b);
    EXPECT_EQ(scroller.m_refs, 1u);
}

// A data object with the given formats, each made anew by its function (null: it fails).
class FormatsData : public Unknown<IDataObject>
{
public:
    // Listed by EnumFormatEtc in this order. An entry without a function is still listed, which
    // makes a format that is promised but cannot be rendered.
    std::vector<std::pair<UINT, std::function<HANDLE()>>> m_formats;

    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* fe, STGMEDIUM* m) override
    {
        for (const auto& [format, make] : m_formats) {
            if (format != fe->cfFormat)
                continue;
            HANDLE h = make ? make() : nullptr;
            // E_FAIL means offered but not rendered; DV_E_FORMATETC below means never offered.
            if (!h)
                return E_FAIL;
            // tymed tells the receiver which union member holds the handle and how to free it: a
            // bitmap is a GDI object, the rest are memory blocks.
            m->tymed = format == CF_BITMAP ? TYMED_GDI : TYMED_HGLOBAL;
            if (format == CF_BITMAP)
                m->hBitmap = static_cast<HBITMAP>(h);
            else
                m->hGlobal = static_cast<HGLOBAL>(h);
            m->pUnkForRelease = nullptr;
            return S_OK;
        }
        return DV_E_FORMATETC;
    }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    // A reader cannot ask whether a format is there; it has to go by the enumerator or try
    // GetData.
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC** e) override
    {
        // The medium given for each format must match the one GetData fills in. The list ends with
        // this call, so the enumerator has to keep a copy.
        std::vector<FORMATETC> list;
        for (const auto& f : m_formats)
            list.push_back({static_cast<CLIPFORMAT>(f.first), nullptr, DVASPECT_CONTENT, -1,
                            f.first == CF_BITMAP ? DWORD(TYMED_GDI) : DWORD(TYMED_HGLOBAL)});
        return SHCreateStdEnumFmtEtc(static_cast<UINT>(list.size()), list.data(), e);
    }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }
};

// Copies exactly size bytes, NULs included, into a new movable block. The caller owns it; the data
// objects here pass it on to whoever asked.
HGLOBAL Block(const void* data, size_t size)
{
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, size);
    std::memcpy(GlobalLock(h), data, size);
    GlobalUnlock(h);
    return h;
}

// The NUL is part of the block, so "plain" takes 6 bytes.
HGLOBAL Bytes(const std::string& s)
{
    return Block(s.c_str(), s.size() + 1);
}

// Builds a CF_HDROP block: the DROPFILES header, then the names. fWide stays 0, which marks the
// names as eight-bit text.
HGLOBAL Files(const std::string& names) // NUL-separated, the list's end added here
{
    std::string block(sizeof(DROPFILES), '\0');
    DROPFILES df{};
    // The offset from the start of the block to the first name, here right behind the header.
    df.pFiles = sizeof(DROPFILES);
    std::memcpy(block.data(), &df, sizeof df);
    block += names;
    // The first NUL ends the last name, the second one the list.
    block += std::string(2, '\0');
    return Block(block.data(), block.size());
}

// A 2 x 1 DIB, bottom-up: blue, then red.
HGLOBAL Dib()
{
    // Fields left at 0 mean uncompressed pixels and no colour table, so the pixels follow the
    // header directly.
    BITMAPINFOHEADER h{};
    h.biSize = sizeof h;
    h.biWidth = 2;
    h.biHeight = 1;
    h.biPlanes = 1;
    h.biBitCount = 32;
    // Each pixel is 0x00RRGGBB in memory order blue, green, red. Two of them make a row of 8
    // bytes, which needs no padding.
    const DWORD pixels[2] = {0x000000FF, 0x00FF0000};
    std::string block(reinterpret_cast<const char*>(&h), sizeof h);
    block.append(reinterpret_cast<const char*>(pixels), sizeof pixels);
    return Block(block.data(), block.size());
}

TEST(DataXferDragOut, MimeDataCarriesEveryFormatTheDesktopKnows)
{
    // Ids of named formats are given at run time; the same name yields the same id, which is how
    // the converting code can recognise them.
    const UINT html = RegisterClipboardFormat("HTML Format");
    const UINT rtf = RegisterClipboardFormat("Rich Text Format");
    const UINT topic = RegisterClipboardFormat("Nodara Topic");
    const UINT broken = RegisterClipboardFormat("Nodara Broken");
    FormatsData data;
    // Lengths are spelled out where the data holds NULs: the two paths are 10 + 1 + 12 = 23 bytes,
    // and the topic's 4 characters with the bytes 0 and 1 make 6. A plain string constructor would
    // stop at the first NUL.
    data.m_formats = {
        {CF_TEXT, [] { return Bytes("plain"); }},
        {CF_UNICODETEXT, [] { return Block(u"wide \u00e9", sizeof u"wide \u00e9"); }},
        {CF_HDROP, [] { return Files(std::string("/tmp/a.ndp\0/tmp/b c.png", 23)); }},
        {CF_DIB, [] { return Dib(); }},
        {html, [] { return Bytes("<b>bold</b>"); }},
        {rtf, [] { return Bytes("{\\rtf1 x}"); }},
        {topic, [] { return Block("<t/>\0\1", 6); }},
        {broken, nullptr},
        {CF_ENHMETAFILE, [] { return Bytes("never asked"); }},
    };
    std::unique_ptr<QMimeData> mime(platform::MimeDataFromDataObject(&data));
    ASSERT_NE(mime, nullptr);
    // The two text formats hold different words on purpose of this check: the Unicode one wins
    // over "plain".
    EXPECT_EQ(mime->text().toStdString(), "wide \u00e9");
    ASSERT_EQ(mime->urls().size(), 2);
    EXPECT_EQ(mime->urls()[0], QUrl::fromLocalFile("/tmp/a.ndp"));
    // The blank is part of the name and must not split it.
    EXPECT_EQ(mime->urls()[1], QUrl::fromLocalFile("/tmp/b c.png"));
    const QImage image = qvariant_cast<QImage>(mime->imageData());
    ASSERT_EQ(image.size(), QSize(2, 1));
    // The mask takes off the alpha byte, so only the colour is compared.
    EXPECT_EQ(image.pixel(0, 0) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(image.pixel(1, 0) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(mime->data("text/html"), QByteArray("<b>bold</b>")); // no padding NUL
    EXPECT_EQ(mime->data("text/rtf"), QByteArray("{\\rtf1 x}"));
    // Our own formats keep every byte.
    EXPECT_EQ(mime->data("application/x-nodara-Nodara Topic"), QByteArray("<t/>\0\1", 6));
    // A format that was listed but failed to render is left out, not carried as empty data.
    EXPECT_FALSE(mime->hasFormat("application/x-nodara-Nodara Broken"));
    EXPECT_EQ(platform::MimeDataFromDataObject(nullptr), nullptr);
}

// Unicode text is offered but fails, so the eight-bit text has to step in; no CF_DIB is offered,
// so the image can only come from the bitmap handle.
TEST(DataXferDragOut, TextAndBitmapFallBackToTheirOtherFormats)
{
    FormatsData data;
    // Made once and captured as a handle; it has to live until the conversion below has asked for
    // the bitmap.
    HGLOBAL dib = Dib();
    data.m_formats = {{CF_UNICODETEXT, nullptr},
                      {CF_TEXT, [] { return Bytes("eight-bit"); }},
                      {CF_BITMAP, [dib] {
                           HBITMAP bitmap = nullptr;
                           HDC dc = GetDC(nullptr);
                           auto* info = static_cast<BITMAPINFO*>(GlobalLock(dib));
                           // At 32 bits there is no colour table, so bmiColors points at the first
                           // pixel.
                           bitmap = CreateDIBitmap(dc, &info->bmiHeader, CBM_INIT, info->bmiColors,
                                                   info, DIB_RGB_COLORS);
                           GlobalUnlock(dib);
                           ReleaseDC(nullptr, dc);
                           return static_cast<HANDLE>(bitmap);
                       }}};
    std::unique_ptr<QMimeData> mime(platform::MimeDataFromDataObject(&data));
    // Only the DIB is freed here. The bitmap made from it went to the receiver with its medium.
    GlobalFree(dib);
    EXPECT_EQ(mime->text().toStdString(), "eight-bit");
    const QImage image = qvariant_cast<QImage>(mime->imageData());
    ASSERT_EQ(image.size(), QSize(2, 1));
    EXPECT_EQ(image.pixel(1, 0) & 0xFFFFFF, 0xFF0000u);
}

// What the object cannot render must not stay on the clipboard, promised by an object let go.
TEST(DataXferOleClipboard, FlushKeepsWhatRendersAndDropsTheRest)
{
    const UINT broken = RegisterClipboardFormat("Nodara Broken");
    FormatsData data;
    data.m_formats = {{CF_TEXT, [] { return Bytes("flushed"); }}, {broken, nullptr}};
    ASSERT_EQ(OleSetClipboard(&data), S_OK);
    // Before the flush a format counts as available on the object's promise alone.
    EXPECT_TRUE(IsClipboardFormatAvailable(broken));
    ASSERT_EQ(OleFlushClipboard(), S_OK);
    // Back to the test's own reference: the clipboard no longer holds the object, which is about
    // to go out of scope.
    EXPECT_EQ(data.m_refs, 1u);
    // No window owns the clipboard any more, so there is none to be asked for data later.
    EXPECT_EQ(GetClipboardOwner(), nullptr);
    EXPECT_FALSE(IsClipboardFormatAvailable(broken));
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_STREQ(static_cast<const char*>(GlobalLock(GetClipboardData(CF_TEXT))), "flushed");
    EXPECT_EQ(GetClipboardData(broken), nullptr);
    EmptyClipboard();
    CloseClipboard();
}

TEST(DataXferDragOut, EffectsMapToQtActionsAndBack)
{
    // DROPEFFECT_SCROLL has no counterpart in Qt and must drop out without disturbing the other
    // bits.
    const std::pair<DWORD, Qt::DropActions> toQt[] = {
        {DROPEFFECT_NONE, Qt::IgnoreAction},
        {DROPEFFECT_COPY, Qt::CopyAction},
        {DROPEFFECT_MOVE, Qt::MoveAction},
        {DROPEFFECT_LINK, Qt::LinkAction},
        {DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_SCROLL, Qt::CopyAction | Qt::MoveAction},
        {DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK,
         Qt::CopyAction | Qt::MoveAction | Qt::LinkAction}};
    for (const auto& [effect, actions] : toQt) {
        SCOPED_TRACE(effect);
        EXPECT_EQ(platform::DropActionsFromEffect(effect), actions.toInt());
    }
    // Only a single action can be turned back. TargetMoveAction has no effect to match and becomes
    // none.
    const std::pair<Qt::DropAction, DWORD> fromQt[] = {{Qt::CopyAction, DROPEFFECT_COPY},
                                                       {Qt::MoveAction, DROPEFFECT_MOVE},
                                                       {Qt::LinkAction, DROPEFFECT_LINK},
                                                       {Qt::IgnoreAction, DROPEFFECT_NONE},
                                                       {Qt::TargetMoveAction, DROPEFFECT_NONE}};
    for (const auto& [action, effect] : fromQt) {
        SCOPED_TRACE(int(action));
        EXPECT_EQ(platform::DropEffectFromAction(action), effect);
    }
    EXPECT_FALSE(platform::CanDragOutOfProcess()); // tests run offscreen: drags stay ours
}

// Another program's drag arrives as Qt's drag events on our window's widget.
TEST_F(DataXferDragDropTest, DropFromAnotherProgramReachesTheRegisteredTarget)
{
    // The events go straight to the widget behind B. sendEvent returns after they are handled, so
    // they and the mime data can live on the stack.
    QWidget* host = platform::GetHostWidget(m_b);
    ASSERT_NE(host, nullptr);
    QMimeData mime;
    mime.setText(QStringLiteral("from elsewhere"));
    const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(QPoint(10, 20), offered, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(host, &enter);
    EXPECT_TRUE(enter.isAccepted());
    // Without Ctrl the target answers move, and the answer has to come back in Qt's event.
    EXPECT_EQ(enter.dropAction(), Qt::MoveAction);
    QDropEvent drop(QPointF(10, 20), offered, &mime, Qt::LeftButton, Qt::ControlModifier);
    QCoreApplication::sendEvent(host, &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
    // Qt's text was read by the target as CF_TEXT, so it went through a data object on the way.
    EXPECT_EQ(m_targetB.m_dropped, "from elsewhere");
    // The widget's (10, 20) reaches the target as a screen point, 300 further right.
    const std::vector<std::string> expected = {"B enter 310,20", "B drop 310,20 ctrl"};
    EXPECT_EQ(m_log, expected);
}

// Another program's window on the desktop: a Qt window that none of our windows knows, which
// takes text by copying it.
class ForeignTarget : public QWindow
{
public:
    std::string m_dropped;

protected:
    // Enter and move events both derive from QDropEvent, so one cast serves. They count as handled
    // even when there is no text; they are just not accepted then.
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::DragEnter || e->type() == QEvent::DragMove) {
            auto* drag = static_cast<QDropEvent*>(e);
            if (drag->mimeData()->hasText()) {
                // Asks for a copy whatever was proposed; accept() keeps this choice, where
                // acceptProposedAction() would put the proposal back.
                drag->setDropAction(Qt::CopyAction);
                drag->accept();
            }
            return true;
        }
        if (e->type() == QEvent::Drop) {
            auto* drop = static_cast<QDropEvent*>(e);
            m_dropped = drop->mimeData()->text().toStdString();
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
            return true;
        }
        return QWindow::event(e);
    }
};

// The person's mouse as the desktop's drag sees it, once that drag runs: a move onto the other
// program's window and the release there. Polled, so it cannot act before the drag exists.
void DropOnceTheDesktopDrags(QObject* dragSource, QWindow* onto, QPoint global)
{
    // Has no parent and outlives this function; it deletes itself once it has done its work.
    auto* poll = new QTimer;
    // An interval of 0 fires whenever the event loop gets round to it, including a loop the drag
    // runs itself.
    poll->setInterval(0);
    QObject::connect(poll, &QTimer::timeout, poll, [=] {
        // The drag is recognised by a QDrag object below its source widget; until there is one the
        // timer keeps waiting.
        if (!dragSource->findChild<QDrag*>())
            return;
        // Stopped before the events are sent, so a loop run while they are handled cannot fire it
        // again.
        poll->stop();
        poll->deleteLater();
        // The window's own point: (650, 50) on the desktop less the window's corner (600, 0) is
        // (50, 50).
        const QPointF local = global - onto->position();
        // While moving, the left button is held but did not cause the event; in the release below
        // it is the cause and is no longer held.
        QMouseEvent move(QEvent::MouseMove, local, global, Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QGuiApplication::sendEvent(onto, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QGuiApplication::sendEvent(onto, &release);
    });
    poll->start();
}

// Out of our windows and into another program's, through a real X server: run by itself under
// xvfb-run with Qt's X11 platform.
TEST_F(DataXferDragDropTest, DragLeavingOurWindowsDropsIntoAnotherProgramUnderX)
{
    // The outer process only starts this same test again under a virtual display and returns; the
    // part below runs in that child.
    if (!xvfb::IsChild()) {
        if (!xvfb::Available())
            GTEST_SKIP() << "xvfb-run is not installed: drags to other programs are not tested";
        xvfb::RunCurrentTestInChild();
        return;
    }
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "not on an X display";
    ASSERT_TRUE(platform::CanDragOutOfProcess());
    ForeignTarget foreign;
    // From 600 on, clear of A and of B, which ends at 500, so neither of our windows lies under
    // the drop point.
    foreign.setGeometry(600, 0, 150, 150);
    foreign.show();
    // The count bounds the wait: a window that never shows up fails the check below rather than
    // hanging the test.
    for (int i = 0; i < 100000 && !foreign.isExposed(); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    ASSERT_TRUE(foreign.isExposed());

    // Out of A into the other program's window at (650, 50) on the desktop.
    Run({[this, &foreign] {
        // The timer must be running before the move, because the move is what takes the drag out
        // of our windows and the script holds no step after it.
        DropOnceTheDesktopDrags(platform::GetHostWidget(m_a), &foreign, QPoint(650, 50));
        // A sits at the screen's corner, so its point (650, 50) is the same point on the desktop.
        MoveTo(m_a, 650, 50)();
    }});
    EXPECT_EQ(foreign.m_dropped, "topic");
    EXPECT_EQ(m_drag.m_result, DRAGDROP_S_DROP);
    // The other window took a copy, and Qt's action has come back as the OLE effect.
    EXPECT_EQ(m_drag.m_effect, DWORD(DROPEFFECT_COPY));
    // Once the cursor is out, A hears a leave and nothing more; the drop belongs to the other
    // window alone.
    EXPECT_EQ(m_log, (std::vector<std::string>{"A enter 20,20", "A leave"}));
}

} // namespace
