// What a view keeps for its host: dirty and redraw rectangles, the frame's rectangle list, the
// timer slots, key texts and colour keys; and what serves it: the display thread's frames,
// animation channels and collision reports.

#include "PresentationFixture.h"
#include "SurfaceFixture.h"

#include <Px8ImpExp/AnimateList.h>
#include <Px8ImpExp/DisplayThread.h>
#include <Px8ImpExp/HitTestList.h>
#include <Px8ImpExp/Px8AnimationPlug.h>
#include <Px8ImpExp/Px8TimerCallback.h>
#include <Px8ImpExp/RectList.h>

#include <atomic>
#include <string>
#include <vector>

namespace {

// Compares all four edges exactly, so two empty rectangles with different coordinates count as
// different.
bool ViewSameRect(const RECT& a, const RECT& b)
{
    return EqualRect(&a, &b) != FALSE;
}

/// A host's view over a window of the layer; counts its frames.
class CViewTestView : public CPx8View
{
public:
    // The window is never shown; it gives posted messages and timers a queue. That queue belongs
    // to the creating thread, so NextMessage must be called on the same thread.
    CViewTestView()
        : m_hWnd(CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                 nullptr))
    {}
    // The window is destroyed last, so the handle that GetWindowHandle returns is still valid
    // while the view shuts down and its timers are killed.
    ~CViewTestView() override
    {
        Destroy();
        KillAllTimers();
        DestroyWindow(m_hWnd);
    }
    CPx8Document* GetDocument() override { return nullptr; }
    HWND GetWindowHandle() override { return m_hWnd; }
    // A result of 1 asks for another frame at once. With m_nAgain at 3, calls return 1, 1, 1 and
    // then 0. The counter also drops on calls that return 0, so it goes negative, and a test must
    // assign it rather than add to it.
    int Display() override
    {
        ++m_nFrames;
        return m_nAgain-- > 0 ? 1 : 0;
    }
    /// Waits for a message of the view's window, at most 10 s.
    bool NextMessage(UINT message, MSG& msg)
    {
        const DWORD start = GetTickCount();
        // Unsigned subtraction keeps the elapsed time right even when the tick count wraps round
        // to zero.
        while (GetTickCount() - start < 10000) {
            // The filter takes this one message number and removes it, so a second call succeeds
            // only if the message was posted again.
            if (PeekMessageA(&msg, m_hWnd, message, message, PM_REMOVE))
                return true;
            Sleep(1);
        }
        return false;
    }
    // The number is a total since the view was made, not since this call, and a higher count also
    // satisfies it. The wait ends after 10 s.
    bool WaitFrames(int n)
    {
        const DWORD start = GetTickCount();
        while (m_nFrames < n && GetTickCount() - start < 10000)
            Sleep(1);
        return m_nFrames >= n;
    }

    HWND m_hWnd;
    // Both counters are atomic because the display thread changes them in Display while the test
    // thread reads or sets them.
    std::atomic<int> m_nFrames{0};
    std::atomic<int> m_nAgain{0};
};

TEST(ViewTest, DirtyRectanglesClipToTheViewAndRedrawDoesNot)
{
    CViewTestView view;
    view.SetViewRect({0, 0, 200, 100});
    RECT r = {150, 50, 300, 80};
    view.InvalidateBackBuffer(&r);
    // The right edge is cut from 300 to the view's 200.
    EXPECT_TRUE(ViewSameRect(view.GetBackBufferDirty(), {150, 50, 200, 80}));
    RECT other = {10, 10, 20, 20};
    view.InvalidateBackBuffer(&other);
    // One bounding rectangle is kept, not a list: joining {150, 50, 200, 80} with {10, 10, 20, 20}
    // also covers the area between them.
    EXPECT_TRUE(ViewSameRect(view.GetBackBufferDirty(), {10, 10, 200, 80}));
    RECT outside = {300, 300, 400, 400};
    view.InvalidateAnimationBuffer(&outside);
    EXPECT_TRUE(IsRectEmpty(&view.GetAnimationDirty()));
    // Null: the whole view at the origin, not the view rectangle itself.
    view.SetViewRect({20, 30, 220, 130});
    view.InvalidateAnimationBuffer(nullptr);
    // The size comes from the view rectangle, 220 - 20 by 130 - 30, and its offset is dropped.
    EXPECT_TRUE(ViewSameRect(view.GetAnimationDirty(), {0, 0, 200, 100}));
    view.InvalidateRedraw(&outside);
    EXPECT_TRUE(ViewSameRect(view.GetRedrawRect(), outside));
}

TEST(ViewTest, TouchingRectanglesMergeInOnePass)
{
    struct Case
    {
        std::vector<RECT> added;
        std::vector<RECT> held;
    };
    // Coinciding edges merge and a gap of one does not: 10 against 10 gives {0, 0, 20, 10}, while
    // 10 against 11 leaves both rectangles as they were added.
    const Case cases[] = {
        {{{0, 0, 10, 10}, {10, 0, 20, 10}}, {{0, 0, 20, 10}}}, // an edge in common
        {{{0, 0, 10, 10}, {11, 0, 20, 10}}, {{0, 0, 10, 10}, {11, 0, 20, 10}}},
        // The union with the first now touches the second, but is not merged further.
        {{{0, 0, 10, 10}, {30, 0, 40, 10}, {5, 0, 29, 5}}, {{0, 0, 29, 10}, {30, 0, 40, 10}}},
    };
    for (const Case& c : cases) {
        CRectList list;
        for (const RECT& r : c.added)
            list.AddRect(r);
        // The size must match before the loop below, which advances the list's iterator once for
        // each expected rectangle and would otherwise run past the end.
        ASSERT_EQ(list.size(), c.held.size());
        auto it = list.begin();
        for (const RECT& r : c.held)
            EXPECT_TRUE(ViewSameRect(*it++, r));
    }
}

// Its event does nothing: the test looks at slots and posted messages, and these objects serve as
// distinct owners, told apart by address.
class CViewTestTimer : public CPx8TimerCallback
{
public:
    void TimerEvent(CPx8View*) override {}
};

TEST(ViewTest, TimerSlotsPostTheirMessageOnceAndLongPeriodsRunInParts)
{
    CViewTestView view;
    // One owner more than the thirty slots, so that the last one can be refused. The vector never
    // grows, which keeps the addresses given to the view valid.
    std::vector<CViewTestTimer> owners(31);
    // Period 0: the message at once, no timer.
    ASSERT_EQ(view.CreateTimer(&owners[0], 0, 7), 0);
    EXPECT_EQ(view.GetTimerId(0), 0u);
    MSG msg;
    ASSERT_TRUE(view.NextMessage(CPx8View::kTimerMessage, msg));
    // The message carries the slot number in wParam, here slot 0 for the first owner.
    EXPECT_EQ(msg.wParam, 0u);
    // Above 65,535 ms: that much now and the rest remembered.
    ASSERT_EQ(view.CreateTimer(&owners[1], 70000, 0), 0);
    EXPECT_EQ(view.GetTimerPeriod(1), 70000u);
    // 70000 - 65535 = 4465 ms are left for after the first part.
    EXPECT_EQ(view.GetTimerRemainder(1), 4465u);
    EXPECT_NE(view.GetTimerId(1), 0u);
    // The owner's own slot is used again.
    ASSERT_EQ(view.CreateTimer(&owners[1], 5, 0), 0);
    EXPECT_EQ(view.GetTimerRemainder(1), 0u);
    ASSERT_TRUE(view.NextMessage(CPx8View::kTimerMessage, msg));
    EXPECT_EQ(msg.wParam, 1u);
    EXPECT_EQ(view.GetTimerId(1), 0u); // fired once, then stopped
    // Slots 2 to 29 get a period of a minute, so they stay occupied without firing during the
    // test.
    for (int i = 2; i < 30; ++i)
        ASSERT_EQ(view.CreateTimer(&owners[i], 60000, 0), 0) << i;
    // The refusal shows that slots 0 and 1 still belong to their owners although their messages
    // have already gone out.
    EXPECT_EQ(view.CreateTimer(&owners[30], 10, 0), E_FAIL);
    EXPECT_EQ(view.DestroyTimer(&owners[5]), 0);
    EXPECT_EQ(view.GetTimerCallback(5), nullptr);
    EXPECT_EQ(view.DestroyTimer(&owners[5]), E_FAIL);
    EXPECT_EQ(view.CreateTimer(&owners[30], 60000, 0), 0);
    // Slot 5 was the one place free, so the refused owner now gets it.
    EXPECT_EQ(view.GetTimerCallback(5), &owners[30]);
    view.KillAllTimers();
    EXPECT_EQ(view.GetTimerCallback(2), nullptr);
    EXPECT_EQ(view.GetTimerId(2), 0u);
}

TEST(ViewTest, KeysAreNamedWithoutModifiersHere)
{
    CViewTestView view;
    // The cases take both ends of the F1 to F12 range, a letter, which comes back in lower case,
    // and a code without a name, which gives an empty text.
    const std::pair<UINT, const char*> cases[] = {
        {0x0D, "enter"}, {0x21, "page up"}, {0x2E, "delete"}, {0x70, "F1"},
        {0x7B, "F12"},   {'A', "a"},        {0x05, ""},
    };
    for (const auto& [vk, text] : cases)
        EXPECT_STREQ(view.KeyString(vk, 0).c_str(), text) << vk;
}

/// A host writes the ring of shown pages; the view reads it back newest first.
class CViewHistoryHost : public CViewTestView
{
public:
    // The head is the next place to write and the tail the oldest page. Equal indexes mean an
    // empty ring, so one place always stays unused and the ring holds kHistorySize - 1 pages.
    void Shown(const GUID& page)
    {
        m_history[m_nHistoryHead] = page;
        m_nHistoryHead = (m_nHistoryHead + 1) % kHistorySize;
        if (m_nHistoryHead == m_nHistoryTail) // full: the oldest makes room
            m_nHistoryTail = (m_nHistoryTail + 1) % kHistorySize;
    }
};

// Only Data1 differs between pages. Number 0 would equal the null id that GetHistory gives for a
// missing entry, so the tests count from 1.
GUID ViewHistoryPage(int n)
{
    GUID id = ID_NULL_OBJECT;
    id.Data1 = static_cast<unsigned long>(n);
    return id;
}

TEST(ViewTest, TheHistoryGivesThePagesNewestFirstAndForgetsOnRequest)
{
    CViewHistoryHost view;
    EXPECT_TRUE(IsEqualGUID(view.GetHistory(0), ID_NULL_OBJECT)) << "empty at start";
    for (int page = 1; page <= 3; ++page)
        view.Shown(ViewHistoryPage(page));
    // Index 3 is just past the three pages held and 25 is past the ring's size; both must give the
    // null id instead of wrapping round to an old page.
    const std::pair<int, int> afterThree[] = {{0, 3}, {1, 2}, {2, 1}, {3, 0}, {25, 0}};
    for (const auto& [n, page] : afterThree)
        EXPECT_EQ(view.GetHistory(n).Data1, static_cast<unsigned long>(page)) << n;

    EXPECT_EQ(view.ClearHistory(false), 0);
    EXPECT_EQ(view.GetHistory(0).Data1, 2u) << "only the newest is dropped";
    EXPECT_EQ(view.GetHistory(1).Data1, 1u);

    // Past its size the ring keeps the 19 newest.
    for (int page = 10; page < 35; ++page)
        view.Shown(ViewHistoryPage(page));
    EXPECT_EQ(view.GetHistory(0).Data1, 34u);
    // Pages 10 to 34 make 25 entries, more than fit. The newest 19 run from 34 down to 34 - 18 =
    // 16, and pages 1 and 2 are gone as well.
    EXPECT_EQ(view.GetHistory(18).Data1, 16u);
    EXPECT_TRUE(IsEqualGUID(view.GetHistory(19), ID_NULL_OBJECT));

    EXPECT_EQ(view.ClearHistory(true), 0);
    EXPECT_TRUE(IsEqualGUID(view.GetHistory(0), ID_NULL_OBJECT));
    view.ClearHistory(false); // on an empty ring: nothing to drop
    view.Shown(ViewHistoryPage(7));
    EXPECT_EQ(view.GetHistory(0).Data1, 7u);
    // A null id here shows that dropping from the empty ring did not move the head behind the
    // tail, which would have brought stale entries back.
    EXPECT_TRUE(IsEqualGUID(view.GetHistory(1), ID_NULL_OBJECT));
}

TEST(ViewTest, RemappingMakesTheColourTransparentAndKeepsMagentaOpaque)
{
    CDisplayManager manager;
    struct Case
    {
        // A COLORREF holds red in its low byte while the pixels are 0xRRGGBB, so RGB(255, 0, 0)
        // has to match the pixel 0xFF0000.
        DWORD colorref;
        DWORD pixelsOut[3]; // of magenta, red and green pixels
    };
    // In the first case red becomes the magenta key, and pixels that were magenta already move to
    // 0xFE00FE so that they do not turn transparent too. In the second no pixel matches, yet
    // magenta still moves.
    const Case cases[] = {
        {RGB(255, 0, 0), {0xFE00FE, 0xFF00FF, 0x00FF00}},
        {0xFFFFFFFF, {0xFE00FE, 0xFF0000, 0x00FF00}},
        {RGB(255, 0, 255), {0xFF00FF, 0xFF0000, 0x00FF00}}, // the key itself: nothing
    };
    CViewTestView view;
    for (const Case& c : cases) {
        // The remapping changes pixels in place, so each case needs a fresh surface.
        Held<CAdvSurface> surface(manager.CreateAdvSurface(3, 1, false));
        SurfaceFixture::SetPixel(surface.p, 0, 0, 0xFF00FF);
        SurfaceFixture::SetPixel(surface.p, 1, 0, 0xFF0000);
        SurfaceFixture::SetPixel(surface.p, 2, 0, 0x00FF00);
        EXPECT_EQ(view.RemapSurfaceColors(*surface.p, c.colorref), 0);
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(SurfaceFixture::Pixel(surface.p, x, 0), c.pixelsOut[x])
                << std::hex << c.colorref << " at " << x;
    }
}

TEST(ViewTest, TheDisplayThreadDrawsAFramePerTickAndRunsFreeWhileAsked)
{
    CViewTestView view;
    CDisplayThread* pThread = view.GetDisplayThread();
    view.StartDisplayThread();
    pThread->Tick();
    ASSERT_TRUE(view.WaitFrames(1));
    // A frame that wants the next one ticks itself: three more without any tick from here.
    view.m_nAgain = 3;
    pThread->Tick();
    // The first frame, the ticked one and the three it asks for make 1 + 1 + 3 = 5.
    ASSERT_TRUE(view.WaitFrames(5));
    // A redraw request ticks the thread.
    RECT r = {0, 0, 5, 5};
    view.InvalidateRedraw(&r);
    ASSERT_TRUE(view.WaitFrames(6));
    // Holding the display mutex holds the frames back.
    ASSERT_EQ(WaitForSingleObject(view.GetDisplayMutex(), 10000), WAIT_OBJECT_0);
    const int before = view.m_nFrames;
    pThread->Tick();
    EXPECT_EQ(view.m_nFrames, before);
    ReleaseMutex(view.GetDisplayMutex());
    // The tick given while the mutex was held is not lost: its frame follows the release without
    // another tick.
    ASSERT_TRUE(view.WaitFrames(before + 1));
    EXPECT_TRUE(pThread->IsRunning());
    // Stopped, the thread draws the view no more.
    pThread->Stop();
    const int stopped = view.m_nFrames;
    pThread->Tick();
    // Taking the mutex once waits for any frame still being drawn, so the count compared below is
    // settled.
    ASSERT_EQ(WaitForSingleObject(view.GetDisplayMutex(), 10000), WAIT_OBJECT_0);
    ReleaseMutex(view.GetDisplayMutex());
    EXPECT_EQ(view.m_nFrames, stopped);
}

/// Records the calls it receives.
class CViewTestPlug : public CPx8AnimationPlug
{
public:
    // The log is borrowed and must outlive the plug. Plugs sharing one log show the order of calls
    // across them.
    explicit CViewTestPlug(std::string* pLog, const char* pszName, RECT changed = {})
        : m_pLog(pLog)
        , m_name(pszName)
        , m_changed(changed)
    {}
    void Attach(CPx8View*) override { *m_pLog += m_name + ".attach "; }
    void Detach(CPx8View*) override { *m_pLog += m_name + ".detach "; }
    // Overwrites the rectangle instead of joining it, which leaves joining the areas of several
    // plugs to CAnimation. It adds nothing to the log.
    void Animate(RECT& changed, CPx8View*) override { changed = m_changed; }
    void Draw(CAdvSurface&, RECT&, CPx8View*) override { *m_pLog += m_name + ".draw "; }
    void Cancel(CPx8View*) override { *m_pLog += m_name + ".cancel "; }

private:
    std::string* m_pLog;
    std::string m_name;
    RECT m_changed;
};

class ViewObjectTest : public px8test::PresentationTest
{
protected:
    ViewObjectTest()
    {
        MakeDocument();
        m_pDocument->NewDocument(m_folder.Path("view.px8").c_str(), "Page");
        m_pPage = Pages().LoadPage(Id("Page"));
    }
    ~ViewObjectTest() override { Pages().ReleasePage(m_pPage); }
    // Each box is created after the current last object, so page order is creation order. On an
    // empty page there is no name to follow and null is passed.
    CLayoutObject* Box(const char* pszName, const RECT& rect)
    {
        CPersistentListElement* pTail = m_pPage->GetObjectList()->GetTail();
        const char* pszAfter = pTail ? dynamic_cast<CLayoutObject*>(pTail)->GetName() : nullptr;
        CLayoutObject* pBox = m_pPage->CreateObject("TestBox", pszName, pszAfter);
        pBox->SetRect(rect);
        return pBox;
    }

    CPage* m_pPage = nullptr;
    // Destroyed after the destructor body has released the page, but before the base fixture's
    // members.
    CViewTestView m_view;
};

TEST_F(ViewObjectTest, AnimationChannelsCallTheirPlugsInOrder)
{
    CLayoutObject* pBox = Box("Moving", {0, 0, 10, 10});
    std::string log;
    CViewTestPlug first(&log, "a", {0, 0, 5, 5});
    CViewTestPlug second(&log, "b", {20, 20, 30, 30});
    CAnimation animation(pBox);
    animation.AddPlug(&first, 1, &m_view);
    animation.AddPlug(&first, 2, &m_view);
    EXPECT_TRUE(pBox->IsAnimating());
    RECT r;
    EXPECT_TRUE(animation.Animate(r, &m_view));
    EXPECT_TRUE(ViewSameRect(r, {0, 0, 5, 5}));
    // One plug in two channels is removed from both.
    EXPECT_TRUE(animation.RemovePlug(&first, &m_view));
    // Channels are numbered from 1 in AddPlug and from 0 in GetPlug, so channels 1 and 2 are read
    // here as 0 and 1.
    EXPECT_EQ(animation.GetPlug(0), nullptr);
    EXPECT_EQ(animation.GetPlug(1), nullptr);
    EXPECT_FALSE(animation.IsRunning());
    EXPECT_FALSE(pBox->IsAnimating());
    EXPECT_EQ(log, "a.attach a.attach a.detach a.detach ");
    log.clear();
    // A plug put where another is cancels it; the lowest channel draws; areas join.
    animation.AddPlug(&first, 3, &m_view);
    animation.AddPlug(&second, 3, &m_view);
    animation.AddPlug(&first, 2, &m_view);
    EXPECT_TRUE(animation.Animate(r, &m_view));
    // Channel 2 reports {0, 0, 5, 5} and channel 3 {20, 20, 30, 30}; their union is {0, 0, 30,
    // 30}.
    EXPECT_TRUE(ViewSameRect(r, {0, 0, 30, 30}));
    CDisplayManager manager;
    Held<CAdvSurface> target(manager.CreateAdvSurface(4, 4, false));
    animation.Draw(*target.p, r, &m_view);
    // Removing by channel number cancels the plug, whereas removing by pointer above detached it;
    // the log at the end tells the two apart. Channel 3 keeps the animation running.
    EXPECT_TRUE(animation.RemovePlug(2, &m_view));
    EXPECT_TRUE(animation.IsRunning());
    animation.RemoveAllPlugs(&m_view);
    EXPECT_FALSE(animation.IsRunning());
    EXPECT_FALSE(pBox->IsAnimating());
    EXPECT_EQ(log, "a.attach a.cancel b.attach a.attach a.draw a.cancel b.cancel ");
}

TEST_F(ViewObjectTest, ASlowSynchronizerPacesOnlyWhenAlone)
{
    CLayoutObject* pOne = Box("One", {0, 0, 10, 10});
    CLayoutObject* pTwo = Box("Two", {20, 0, 30, 10});
    std::string log;
    CViewTestPlug plug(&log, "p");
    CViewTestPlug other(&log, "q");
    CAnimateList list;
    auto* pSlow = new CAnimation(pOne);
    // The channel number and the synchronizer flag share one argument.
    pSlow->AddPlug(&plug, 1 | CAnimation::kSlowSynchronizer, &m_view);
    list.AddLast(pSlow);
    EXPECT_TRUE(pSlow->IsSlowSynchronizer());
    EXPECT_TRUE(list.AutoSync());
    auto* pPlain = new CAnimation(pTwo);
    pPlain->AddPlug(&other, 1, &m_view);
    list.AddLast(pPlain);
    // The list now holds a second animation, so the slow synchronizer no longer sets the pace.
    EXPECT_FALSE(list.AutoSync());
    // A second plug makes the slow one no synchronizer at all.
    pSlow->AddPlug(&other, 2, &m_view);
    EXPECT_FALSE(pSlow->IsSynchronizer());
    pPlain->AddPlug(&other, 1 | CAnimation::kSynchronizer, &m_view);
    // A full synchronizer, unlike a slow one, paces the list even with another animation in it.
    EXPECT_TRUE(list.AutoSync());
    list.Clear(&m_view);
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_FALSE(pOne->IsAnimating());
    EXPECT_FALSE(pTwo->IsAnimating());
}

TEST_F(ViewObjectTest, ACollisionIsPostedOnceWhenTheObjectsStartToOverlap)
{
    CLayoutObject* pA = Box("A", {0, 0, 10, 10});
    CLayoutObject* pB = Box("B", {20, 0, 30, 10});
    // Overlaps both other boxes from the start, so it would be reported at once if hidden objects
    // counted.
    CLayoutObject* pHidden = Box("Hidden", {0, 0, 30, 10});
    pHidden->Hide(nullptr);
    CHitTestList list;
    list.Add(pA);
    list.Add(pB);
    list.Add(pHidden);
    list.Prepare();
    EXPECT_EQ(list.GetAt(0)->GetPairCount(), 2);
    // The last object added has no pairs and the first has two, so a pair is held once, by the
    // earlier object. Hiding does not take an object out of the pairs.
    EXPECT_EQ(list.GetAt(2)->GetPairCount(), 0);
    // Empties the queue and returns the reported objects in posting order. Each message's object
    // is released once here, so every report must be drained through this function.
    const auto collisions = [this]() {
        std::vector<CLayoutObject*> objects;
        MSG msg;
        while (PeekMessageA(&msg, m_view.m_hWnd, WM_APP + 3, WM_APP + 3, PM_REMOVE)) {
            auto* pObject = reinterpret_cast<CLayoutObject*>(msg.wParam);
            objects.push_back(pObject);
            static_cast<IScriptLayoutObject*>(pObject)->Release();
        }
        return objects;
    };
    list.Test(&m_view);
    EXPECT_TRUE(collisions().empty());
    pB->SetRect({10, 0, 20, 10}); // an edge in common touches
    list.Test(&m_view);
    // One overlap posts two messages, one for each object of the pair.
    EXPECT_EQ(collisions(), (std::vector<CLayoutObject*>{pA, pB}));
    list.Test(&m_view);
    EXPECT_TRUE(collisions().empty()); // still overlapping: nothing new
    pB->SetRect({40, 0, 50, 10});
    list.Test(&m_view);
    // Moving apart posts nothing but ends the overlap, which lets the next contact be reported
    // again.
    EXPECT_TRUE(collisions().empty());
    pB->SetRect({5, 0, 15, 10});
    list.Test(&m_view);
    // B now covers 5 to 15 and A 0 to 10, so both are reported a second time.
    EXPECT_EQ(collisions().size(), 2u);

    CHitTestList single;
    single.Add(pA);
    single.Prepare();
    // A lone object has no partner, and testing such a list must simply post nothing.
    EXPECT_EQ(single.GetAt(0)->GetPairCount(), 0);
    single.Test(&m_view);
    EXPECT_TRUE(collisions().empty());
}

} // namespace
