// A host's view over a window of the layer: pages prepared and drawn into the back and
// animation buffers, the rectangles each frame copies to the screen, animations drawn over the
// restored background, and a document opened and shown through the window's messages.

#include "PresentationFixture.h"
#include "SurfaceFixture.h"
#include "SurfacePng.h"

#include <Px8ImpExp/AnimateList.h>
#include <Px8ImpExp/BackBufferManager.h>
#include <Px8ImpExp/DisplayThread.h>
#include <Px8ImpExp/PrimarySurface.h>
#include <Px8ImpExp/Px8AnimationPlug.h>
#include <Px8ImpExp/Shadow.h>

#include <platform/WindowTest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Probe = SurfaceFixture;

constexpr int kFrameWidth = 320;
constexpr int kFrameHeight = 240;
// Pages are grey (COLORREF 0xC0C0C0 unless set).
constexpr COLORREF kFramePage = RGB(230, 230, 210);

bool FrameSameRect(const RECT& a, const RECT& b)
{
    return EqualRect(&a, &b) != FALSE;
}

/// A kind that fills its rectangle with the colour its notes hold ("#RRGGBB"), so that it
/// keeps it through the document's store.
class CFrameTile : public CLayoutObject
{
public:
    static const char* _GetType() { return "FrameTile"; }
    BOOL OpacitySupport() override { return TRUE; }
    int ShadowSupport() override { return 1; }
    void DrawPlug(CAdvSurface* pTarget, const POINT* pOffset, const RECT* pClip, CPx8View*,
                  DRAWCONTEXT context) override
    {
        m_lastContext = context;
        RECT rect = GetRect();
        OffsetRect(&rect, pOffset ? pOffset->x : 0, pOffset ? pOffset->y : 0);
        const std::string notes = GetNotes().c_str();
        const unsigned long rgb =
            notes.size() == 7 ? std::strtoul(notes.c_str() + 1, nullptr, 16) : 0x000000;
        pTarget->Fill(&rect, RGB(rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF), pClip);
    }
    DRAWCONTEXT m_lastContext = DRAW_PLUGSURFACE;
};

/// Moves its object by a step each frame and draws it in a colour of its own.
class CFrameSlide : public CPx8AnimationPlug
{
public:
    CFrameSlide(CLayoutObject* pObject, POINT step, COLORREF colour)
        : m_pObject(pObject)
        , m_step(step)
        , m_colour(colour)
    {}
    void Attach(CPx8View*) override { m_calls += "attach "; }
    void Detach(CPx8View*) override { m_calls += "detach "; }
    void Cancel(CPx8View*) override { m_calls += "cancel "; }
    void Animate(RECT& changed, CPx8View* pView) override
    {
        // The old place must be restored and the new one drawn.
        const RECT old = m_pObject->GetRect();
        RECT next = old;
        OffsetRect(&next, m_step.x, m_step.y);
        m_pObject->Animate(next, pView);
        UnionRect(&changed, &old, &next);
    }
    void Draw(CAdvSurface& target, RECT& area, CPx8View*) override
    {
        area = m_pObject->GetRect();
        target.Fill(&area, m_colour, nullptr);
    }

    CLayoutObject* m_pObject;
    POINT m_step;
    COLORREF m_colour;
    std::string m_calls;
};

/// The host: a window of the layer whose messages open documents, turn pages on a key and
/// paint; its frames are counted.
class CFrameHost : public CPx8View
{
public:
    CFrameHost(CPx8Factory& factory, bool bVisible)
        : m_factory(factory)
    {
        static const ATOM atom = [] {
            WNDCLASSA wc = {};
            wc.lpfnWndProc = &CFrameHost::WndProc;
            wc.lpszClassName = "Px8FrameHost";
            return RegisterClassA(&wc);
        }();
        (void)atom;
        m_hWnd = CreateWindowExA(0, "Px8FrameHost", "", WS_POPUP | (bVisible ? WS_VISIBLE : 0), 0,
                                 0, kFrameWidth, kFrameHeight, nullptr, nullptr, nullptr, nullptr);
        SetWindowLongPtrA(m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        SetViewRect({0, 0, kFrameWidth, kFrameHeight});
    }
    ~CFrameHost() override
    {
        // The frames stop before the page goes.
        GetDisplayThread()->Stop();
        Close();
        CPx8View::Destroy();
        DestroyWindow(m_hWnd);
    }
    CPx8Document* GetDocument() override { return m_pDocument; }
    HWND GetWindowHandle() override { return m_hWnd; }
    int Display() override
    {
        const int again = CPx8View::Display();
        ++m_nFrames;
        return again;
    }
    void ErrorUnsupportedVideoMode() override { ++m_nUnsupported; }

    /// The display manager in the window (with DirectDraw), the buffers at the window's size,
    /// then frames from the display thread.
    void Start()
    {
        CDisplayManager::GetDisplayManager()->SetWindow(m_hWnd);
        InitializeDD();
        SetReady(true);
        StartDisplayThread();
    }
    void Close()
    {
        ShowPage(nullptr);
        if (m_pDocument && m_bOwnDocument)
            m_pDocument->Delete();
        m_pDocument = nullptr;
    }
    /// Shows pages of a document the test keeps.
    void Borrow(CPx8Document* pDocument)
    {
        Close();
        m_pDocument = pDocument;
        m_bOwnDocument = false;
    }
    void Open(const char* pszPath, const char* pszPage)
    {
        Close();
        m_pDocument = new CPx8Document;
        m_bOwnDocument = true;
        m_pDocument->Initialize(new CPOM(&m_factory), "Px8Document", GUID{0x5A1D0C02});
        if (m_pDocument->Open(pszPath, 0) != 1)
            return;
        ShowPage(pszPage);
    }
    /// The page change a host makes: the old page unprepared and released, the new one
    /// prepared and all of it redrawn.
    void ShowPage(const char* pszName)
    {
        // No frame draws the page while it changes.
        HANDLE hLock = GetDisplayMutex();
        WaitForSingleObject(hLock, INFINITE);
        ChangePage(pszName);
        ReleaseMutex(hLock);
    }
    void ChangePage(const char* pszName)
    {
        if (m_pPage) {
            UnPreparePage();
            m_pDocument->GetPageManager().ReleasePage(m_pPage);
            SetPage(nullptr);
        }
        if (!pszName || !m_pDocument)
            return;
        CPageManager& pages = m_pDocument->GetPageManager();
        SetPage(pages.LoadPage(pages.GetPageIdByName(pszName)));
        PreparePage();
        InvalidateBackBuffer(nullptr);
        InvalidateAnimationBuffer(nullptr);
        InvalidateRedraw(nullptr);
    }
    /// Pumps the window's messages until the display thread has drawn a frame after now that
    /// left nothing to copy; false after 20 s.
    bool WaitForFrame(const std::function<bool()>& also = nullptr)
    {
        const int before = m_nFrames;
        const DWORD start = GetTickCount();
        while (GetTickCount() - start < 20000) {
            platform::PumpMessages();
            if (m_nFrames > before && Idle() && (!also || also()))
                return true;
            Sleep(1);
        }
        return false;
    }
    bool Idle()
    {
        HANDLE hLock = GetDisplayMutex();
        if (WaitForSingleObject(hLock, 10000) != WAIT_OBJECT_0)
            return false;
        const bool bIdle = IsRectEmpty(&GetRedrawRect()) && IsRectEmpty(&GetBackBufferDirty());
        ReleaseMutex(hLock);
        return bIdle;
    }

    HWND m_hWnd = nullptr;
    std::atomic<int> m_nFrames{0};
    int m_nUnsupported = 0;
    std::vector<std::string> m_keys;

private:
    static LRESULT CALLBACK WndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        auto* pHost = reinterpret_cast<CFrameHost*>(GetWindowLongPtrA(hWnd, GWLP_USERDATA));
        if (!pHost)
            return DefWindowProcA(hWnd, message, wParam, lParam);
        switch (message) {
        case kOpenDocMessage:
            pHost->Open(reinterpret_cast<const char*>(lParam),
                        reinterpret_cast<const char*>(wParam));
            return 0;
        case WM_KEYDOWN: {
            const std::string key = pHost->KeyString(static_cast<UINT>(wParam), 0).c_str();
            pHost->m_keys.push_back(key);
            if (key == "page down")
                pHost->ShowPage("Second");
            return 0;
        }
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC hdc = BeginPaint(hWnd, &ps);
            pHost->Draw(hdc, &ps.rcPaint);
            EndPaint(hWnd, &ps);
            return 0;
        }
        default:
            return DefWindowProcA(hWnd, message, wParam, lParam);
        }
    }

    CPx8Factory& m_factory;
    CPx8Document* m_pDocument = nullptr;
    bool m_bOwnDocument = false;
};

class ViewFrameTest : public px8test::PresentationTest
{
protected:
    ViewFrameTest()
    {
        setenv("XDG_CONFIG_HOME", m_config.Get().c_str(), 1);
        m_factory.RegisterComFactoryClass<CFrameTile>(GUID{});
        m_pManager = std::make_unique<CDisplayManager>();
    }
    ~ViewFrameTest() override
    {
        m_pHost.reset();
        Close();
        m_pManager.reset();
        unsetenv("XDG_CONFIG_HOME");
    }

    CFrameTile* Tile(CPage* pPage, const char* pszName, const RECT& rect, const char* pszColour)
    {
        CPersistentListElement* pTail = pPage->GetObjectList()->GetTail();
        const char* pszAfter = pTail ? dynamic_cast<CLayoutObject*>(pTail)->GetName() : nullptr;
        auto* pTile =
            dynamic_cast<CFrameTile*>(pPage->CreateObject("FrameTile", pszName, pszAfter));
        pTile->SetRect(rect);
        pTile->SetNotes(pszColour);
        return pTile;
    }
    /// A host over a window, with its buffers and display thread, showing a new page of the
    /// test's document.
    CPage* ShowNewPage(bool bThread)
    {
        MakeDocument();
        m_pDocument->NewDocument(m_folder.Path("frames.px8").c_str(), "Page");
        m_pHost = std::make_unique<CFrameHost>(m_factory, true);
        m_pHost->Borrow(m_pDocument);
        m_pHost->InitializeDD();
        m_pHost->SetReady(true);
        CPage* pPage = Pages().LoadPage(Id("Page"));
        pPage->SetColor(kFramePage);
        m_pHost->SetPage(pPage);
        if (bThread)
            m_pHost->StartDisplayThread();
        return pPage;
    }
    /// Runs a frame on this thread, as the display thread does.
    int Frame()
    {
        HANDLE hLock = m_pHost->GetDisplayMutex();
        EXPECT_EQ(WaitForSingleObject(hLock, 10000), WAIT_OBJECT_0);
        const int again = m_pHost->Display();
        ReleaseMutex(hLock);
        return again;
    }
    static COLORREF WindowPixel(HWND hWnd, int x, int y)
    {
        return platform::GetBackBufferPixel(hWnd, x, y);
    }

    px8test::TempFolder m_config;
    std::unique_ptr<CDisplayManager> m_pManager;
    std::unique_ptr<CFrameHost> m_pHost;
};

TEST_F(ViewFrameTest, InvalidationGoesToTheBuffersAndTheScreenAsEachCallSays)
{
    CPage* pPage = ShowNewPage(false);
    CFrameTile* pShadowed = Tile(pPage, "Shadowed", {50, 40, 150, 90}, "#2050C0");
    m_pHost->PreparePage();
    ASSERT_EQ(pShadowed->put_ShadowOpacity(50), S_OK);
    ASSERT_EQ(pShadowed->put_ShadowX(5), S_OK);
    ASSERT_EQ(pShadowed->put_ShadowY(-3), S_OK);
    ASSERT_EQ(pShadowed->put_ShadowBlur(4), S_OK);
    ASSERT_EQ(pShadowed->put_ShadowWidth(2), S_OK);
    CFrameSlide slide(pShadowed, {1, 0}, RGB(0, 0, 0));
    const RECT surface = pShadowed->GetObjectSurfaceRect(); // the shadow's reach
    ASSERT_TRUE(FrameSameRect(surface, {44, 31, 161, 96}));

    struct Case
    {
        const char* what;
        std::function<long()> call;
        RECT back, animation, redraw;
    };
    const RECT none = {};
    const RECT corner = {-10, -10, 30, 20};
    const Case cases[] = {
        {"object without redraw", [&] { return m_pHost->InvalidateObject(pShadowed, 0); }, surface,
         none, none},
        {"object with redraw", [&] { return m_pHost->InvalidateObject(pShadowed, 1); }, surface,
         none, surface},
        {"no object", [&] { return m_pHost->InvalidateObject(nullptr, 1); }, none, none, none},
        // The redraw rectangle is not clipped; the buffers are.
        {"redraw off the view",
         [&] { return m_pHost->InvalidateRedraw(const_cast<RECT*>(&corner)); }, none, none, corner},
        {"back buffer off the view",
         [&] { return m_pHost->InvalidateBackBuffer(const_cast<RECT*>(&corner)); },
         {0, 0, 30, 20},
         none,
         none},
        // A new animation: the surface grown by a pixel, in both buffers and on the screen.
        {"animation added",
         [&] { return m_pHost->AddAnimation(&slide, pShadowed, 1); },
         {43, 30, 162, 97},
         {43, 30, 162, 97},
         {43, 30, 162, 97}},
    };
    for (const Case& c : cases) {
        HANDLE hLock = m_pHost->GetDisplayMutex();
        // Each case from clean rectangles: the updates empty the buffers' and a frame the screen's.
        m_pHost->UpdateBackBuffer();
        m_pHost->UpdateAnimationBuffer();
        m_pHost->InvalidateRedraw(nullptr);
        Frame();
        ASSERT_EQ(WaitForSingleObject(hLock, 0), WAIT_OBJECT_0);
        EXPECT_EQ(c.call(), c.what == std::string("no object") ? E_FAIL : 0) << c.what;
        EXPECT_TRUE(FrameSameRect(m_pHost->GetBackBufferDirty(), c.back)) << c.what;
        EXPECT_TRUE(FrameSameRect(m_pHost->GetAnimationDirty(), c.animation)) << c.what;
        EXPECT_TRUE(FrameSameRect(m_pHost->GetRedrawRect(), c.redraw)) << c.what;
        ReleaseMutex(hLock);
    }
    EXPECT_EQ(slide.m_calls, "attach ");
    EXPECT_TRUE(pShadowed->IsAnimating());
    EXPECT_EQ(m_pHost->RemoveAnimation(&slide), 0);
    EXPECT_EQ(slide.m_calls, "attach detach ");
    EXPECT_FALSE(pShadowed->IsAnimating());
    m_pHost->UnPreparePage();
}

TEST_F(ViewFrameTest, WithoutAPageTheBackBufferShowsItsOwnColourAndStaysDirty)
{
    MakeDocument();
    m_pHost = std::make_unique<CFrameHost>(m_factory, true);
    m_pHost->InitializeDD();
    ASSERT_NE(m_pHost->GetBackBuffer(), nullptr);
    EXPECT_EQ(m_pHost->GetBackBuffer()->GetWidth(), kFrameWidth);
    EXPECT_EQ(m_pHost->UpdateBackBuffer(), 0); // nothing dirty: nothing to do
    m_pHost->InvalidateBackBuffer(nullptr);
    EXPECT_EQ(m_pHost->UpdateBackBuffer(), E_FAIL);
    EXPECT_EQ(Probe::Pixel(m_pHost->GetBackBuffer(), 5, 5), 0x908080u); // COLORREF 0x808090
    EXPECT_TRUE(FrameSameRect(m_pHost->GetBackBufferDirty(), {0, 0, kFrameWidth, kFrameHeight}));
    // A view that is not ready paints nothing.
    RECT all = {0, 0, kFrameWidth, kFrameHeight};
    m_pHost->Draw(nullptr, &all);
    EXPECT_NE(WindowPixel(m_pHost->m_hWnd, 5, 5), RGB(0x90, 0x80, 0x80));
    m_pHost->SetReady(true);
    m_pHost->Draw(nullptr, &all);
    EXPECT_EQ(WindowPixel(m_pHost->m_hWnd, 5, 5), RGB(0x90, 0x80, 0x80));
}

TEST_F(ViewFrameTest, AnAnimationDrawsOverTheRestoredBackgroundAndUnderWhatLiesOverIt)
{
    CPage* pPage = ShowNewPage(false);
    Tile(pPage, "Under", {20, 20, 120, 120}, "#3060D0");
    CFrameTile* pMoving = Tile(pPage, "Moving", {60, 60, 80, 80}, "#000000");
    CFrameTile* pOver = Tile(pPage, "Over", {110, 60, 150, 100}, "#20A040");
    CFrameTile* pApart = Tile(pPage, "Apart", {250, 180, 300, 220}, "#E0E020");
    m_pHost->PreparePage();
    m_pHost->InvalidateBackBuffer(nullptr);
    m_pHost->InvalidateAnimationBuffer(nullptr);
    m_pHost->InvalidateRedraw(nullptr);
    EXPECT_EQ(Frame(), 0); // nothing animates: wait for the next tick
    CAdvSurface* pBack = m_pHost->GetBackBuffer();
    EXPECT_EQ(Probe::Pixel(pBack, 70, 70), 0x000000u);
    EXPECT_EQ(Probe::Pixel(pBack, 5, 5), 0xE6E6D2u);
    EXPECT_TRUE(surfacepng::Save(pBack, PX8_GALLERY_DIR "/view-frame-0.png"));

    // The moving tile slides right by 10 a frame, drawn red while it moves.
    CFrameSlide slide(pMoving, {10, 0}, RGB(220, 30, 30));
    ASSERT_EQ(m_pHost->AddAnimation(&slide, pMoving, 1), 0);
    for (int frame = 1; frame <= 4; ++frame) {
        EXPECT_EQ(Frame(), 1) << frame; // free-running: the next frame at once
        const std::string shot = PX8_GALLERY_DIR "/view-frame-" + std::to_string(frame) + ".png";
        EXPECT_TRUE(surfacepng::Save(pBack, shot));
    }
    // Now at (100, 60, 120, 80): where it was shows the blue tile again, restored from the
    // animation buffer; the green tile after it in page order is drawn over it.
    EXPECT_EQ(Probe::Pixel(pBack, 75, 70), 0x3060D0u);
    EXPECT_EQ(Probe::Pixel(pBack, 95, 70), 0x3060D0u);
    EXPECT_EQ(Probe::Pixel(pBack, 105, 70), 0xDC1E1Eu);
    EXPECT_EQ(Probe::Pixel(pBack, 115, 70), 0x20A040u);
    EXPECT_TRUE(pOver->IsOnTopAnimating());
    EXPECT_EQ(pOver->m_lastContext, DRAW_OVERANIMATIONS);
    EXPECT_FALSE(pApart->IsOnTopAnimating());
    // The clean background leaves out the animated tile and the one drawn over it.
    EXPECT_EQ(Probe::Pixel(m_pHost->GetBackBuffer2(), 105, 70), 0x3060D0u);
    EXPECT_EQ(Probe::Pixel(m_pHost->GetBackBuffer2(), 115, 70), 0x3060D0u);
    // What the frames copied to the screen shows in the window.
    EXPECT_EQ(WindowPixel(m_pHost->m_hWnd, 75, 70), RGB(0x30, 0x60, 0xD0));
    EXPECT_EQ(WindowPixel(m_pHost->m_hWnd, 105, 70), RGB(220, 30, 30));
    EXPECT_EQ(WindowPixel(m_pHost->m_hWnd, 115, 70), RGB(0x20, 0xA0, 0x40));

    // The plug removed, the tile rests where it went and nothing lies over anything.
    ASSERT_EQ(m_pHost->RemoveAnimation(&slide), 0);
    EXPECT_EQ(slide.m_calls, "attach detach ");
    EXPECT_EQ(Frame(), 1); // the finished animation's last frame
    EXPECT_TRUE(m_pHost->GetAnimations().IsEmpty());
    m_pHost->InvalidateRedraw(nullptr);
    EXPECT_EQ(Frame(), 0);
    EXPECT_FALSE(pOver->IsOnTopAnimating());
    EXPECT_EQ(Probe::Pixel(pBack, 105, 70), 0x000000u);
    EXPECT_EQ(Probe::Pixel(pBack, 115, 70), 0x20A040u);
    EXPECT_EQ(Probe::Pixel(pBack, 75, 70), 0x3060D0u);
    EXPECT_TRUE(surfacepng::Save(pBack, PX8_GALLERY_DIR "/view-frame-after.png"));
    m_pHost->UnPreparePage();
}

TEST_F(ViewFrameTest, AnimationsKeepThePageOrderOfTheirObjects)
{
    CPage* pPage = ShowNewPage(false);
    CFrameTile* pFirst = Tile(pPage, "First", {0, 0, 10, 10}, "#000000");
    CFrameTile* pSecond = Tile(pPage, "Second", {20, 0, 30, 10}, "#000000");
    CFrameTile* pThird = Tile(pPage, "Third", {40, 0, 50, 10}, "#000000");
    m_pHost->PreparePage();
    CFrameSlide a(pSecond, {0, 0}, 0), b(pThird, {0, 0}, 0), c(pFirst, {0, 0}, 0),
        d(pFirst, {0, 0}, 0);
    ASSERT_EQ(m_pHost->AddAnimation(&a, pSecond, 1), 0);
    ASSERT_EQ(m_pHost->AddAnimation(&b, pThird, 1), 0);
    ASSERT_EQ(m_pHost->AddAnimation(&c, pFirst, 2), 0);
    ASSERT_EQ(m_pHost->AddAnimation(&d, pFirst, 2), 0); // replaces c in its channel
    std::string order;
    for (CAnimation* p = m_pHost->GetAnimations().GetHead(); p; p = p->m_pNext)
        order += std::string(" ") + p->GetObjectA()->GetName();
    EXPECT_EQ(order, " First Second Third");
    EXPECT_EQ(c.m_calls, "attach cancel ");
    // A null plug empties the channel; the animation goes with the next frame.
    ASSERT_EQ(m_pHost->AddAnimation(nullptr, pFirst, 2), 0);
    EXPECT_EQ(d.m_calls, "attach cancel ");
    EXPECT_EQ(m_pHost->AddAnimation(nullptr, pThird, 3), 0); // an empty channel: nothing
    Frame();
    order.clear();
    for (CAnimation* p = m_pHost->GetAnimations().GetHead(); p; p = p->m_pNext)
        order += std::string(" ") + p->GetObjectA()->GetName();
    EXPECT_EQ(order, " Second Third");
    m_pHost->UnPreparePage();
    EXPECT_TRUE(m_pHost->GetAnimations().IsEmpty());
    EXPECT_EQ(a.m_calls, "attach cancel ");
}

TEST_F(ViewFrameTest, EffectSurfacesCoverTheVisiblePartOfTheirRectangle)
{
    ShowNewPage(false);
    Held<CAdvSurface> source(m_pManager->CreateAdvSurface(kFrameWidth, kFrameHeight, false));
    source.p->Fill(nullptr, RGB(10, 20, 30), nullptr);
    const RECT spot = {300, 0, 320, 10};
    source.p->Fill(&spot, RGB(200, 0, 0), nullptr);
    struct Case
    {
        RECT r;
        bool bSame, bNull;
        RECT moved, offset;
    };
    const Case cases[] = {
        {{10, 10, 100, 100}, true, false, {10, 10, 100, 100}, {}},
        // Over the right edge: the visible 20 x 10 at the buffer's origin.
        {{300, 0, 340, 10}, false, false, {0, 0, 40, 10}, {0, 0, 20, 10}},
        // Left of the view: the visible part starts 30 in.
        {{-30, 0, 10, 10}, false, false, {0, 0, 40, 10}, {30, 0, 40, 10}},
        // Entirely left of it: no surface, an empty area at its origin.
        {{-50, 0, -10, 10}, false, true, {-50, 0, -10, 10}, {50, 0, 40, 10}},
    };
    for (const Case& c : cases) {
        RECT r = c.r;
        RECT offset = {};
        CAdvSurface* pOut = reinterpret_cast<CAdvSurface*>(1);
        ASSERT_EQ(m_pHost->GetEffectSurface(&pOut, source.p, &r, &offset), 0);
        EXPECT_EQ(pOut == source.p, c.bSame);
        EXPECT_EQ(pOut == nullptr, c.bNull);
        EXPECT_TRUE(FrameSameRect(r, c.moved)) << c.r.left;
        if (!c.bSame) {
            EXPECT_TRUE(FrameSameRect(offset, c.offset)) << c.r.left;
        }
    }
    RECT r = {300, 0, 340, 10};
    RECT offset = {};
    CAdvSurface* pOut = nullptr;
    m_pHost->GetEffectSurface(&pOut, source.p, &r, &offset);
    EXPECT_EQ(Probe::Pixel(pOut, 5, 5), 0xC80000u);
    EXPECT_GE(pOut->GetWidth(), kFrameWidth);
    m_pHost->GetEffectSurface(&pOut, nullptr, nullptr, nullptr);
    EXPECT_EQ(pOut, m_pHost->GetBufferManager().GetEffectBuffer(0, 0));

    // The transparent colour maps to its opaque stand-in, everything else to itself.
    const DWORD from[] = {0xFF00FF, 0xFE00FE, 0x123456, 0x01FF00FF};
    DWORD to[4] = {};
    EXPECT_EQ(m_pHost->MapColor(to, from, 4, 0), 0);
    EXPECT_EQ(to[0], 0xFE00FEu);
    EXPECT_EQ(to[1], 0xFE00FEu);
    EXPECT_EQ(to[2], 0x123456u);
    EXPECT_EQ(to[3], 0x01FF00FFu); // the whole word is compared
}

TEST_F(ViewFrameTest, OpeningADocumentIsTheHostsAndTheCursorWaits)
{
    ShowNewPage(false);
    ASSERT_EQ(m_pHost->OpenNewDoc("/no/such.px8", "Start"), 0);
    EXPECT_NE(m_pHost->GetPx8Cursor(), nullptr);
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, m_pHost->m_hWnd, CPx8View::kOpenDocMessage,
                             CPx8View::kOpenDocMessage, PM_REMOVE));
    EXPECT_STREQ(reinterpret_cast<const char*>(msg.lParam), "/no/such.px8");
    EXPECT_STREQ(reinterpret_cast<const char*>(msg.wParam), "Start");
    EXPECT_EQ(m_pHost->SetPx8Cursor(nullptr, 0), 0);
    EXPECT_EQ(m_pHost->GetPx8Cursor(), nullptr);
    // The view's extent follows the document's window unless it is full screen.
    m_pDocument->SetWindowType(1);
    m_pDocument->SetWindowWidth(400);
    m_pDocument->SetWindowHeight(300);
    EXPECT_EQ(m_pHost->GetViewExt().cx, 400);
    EXPECT_EQ(m_pHost->GetViewOrg().x, 0);
    m_pDocument->SetWindowType(2);
    EXPECT_EQ(m_pHost->GetViewOrg().x, (GetSystemMetrics(SM_CXSCREEN) - 400) / 2);
    m_pDocument->SetWindowType(0);
    EXPECT_EQ(m_pHost->GetViewExt().cy, GetSystemMetrics(SM_CYSCREEN));
}

// A person opens a presentation in a host's window: the first page shows with its objects and
// their effects, and a key turns to the second page.
TEST_F(ViewFrameTest, AHostOpensADocumentAndShowsItsPages)
{
    MakeDocument();
    const std::string path = m_folder.Path("shown.px8");
    ASSERT_EQ(m_pDocument->NewDocument(path.c_str(), "First"), 1);
    AddPage("Second", nullptr, "First");
    {
        CPage* pFirst = Pages().LoadPage(Id("First"));
        pFirst->SetColor(RGB(235, 235, 225));
        Tile(pFirst, "Banner", {20, 20, 300, 60}, "#2050C0");
        CFrameTile* pShadowed = Tile(pFirst, "Shadowed", {30, 90, 130, 190}, "#E08020");
        CFrameTile* pFaded = Tile(pFirst, "Faded", {100, 120, 220, 200}, "#20A040");
        CFrameTile* pGlowing = Tile(pFirst, "Glowing", {240, 110, 290, 200}, "#FFFFFF");
        // Effects are set on a shown page; they go into the file with it.
        px8test::CPageTreeTestView setter(m_pDocument);
        pFirst->PreparePage(&setter);
        pShadowed->put_ShadowOpacity(60);
        pShadowed->put_ShadowX(8);
        pShadowed->put_ShadowY(8);
        pShadowed->put_ShadowBlur(4);
        pFaded->put_Opacity(50);
        pGlowing->put_GlowColor(RGB(255, 180, 0));
        pGlowing->put_GlowOpacity(90);
        pGlowing->put_GlowWidth(4);
        pGlowing->put_GlowBlur(4);
        pFirst->UnPreparePage(&setter);
        Pages().ReleasePage(pFirst);
        CPage* pSecond = Pages().LoadPage(Id("Second"));
        pSecond->SetColor(RGB(40, 40, 60));
        Tile(pSecond, "Title", {60, 80, 260, 160}, "#F0F0F0");
        Pages().ReleasePage(pSecond);
    }
    ASSERT_EQ(m_pDocument->Save(), 1);
    Close();

    m_pHost = std::make_unique<CFrameHost>(m_factory, true);
    m_pHost->Start();
    EXPECT_EQ(m_pHost->m_nUnsupported, 0);
    ASSERT_NE(m_pManager->GetDirectDraw(), nullptr);
    // The host is asked to open the document; its window's loop does it.
    ASSERT_EQ(m_pHost->OpenNewDoc(path.c_str(), "First"), 0);
    ASSERT_TRUE(m_pHost->WaitForFrame([&] { return m_pHost->GetCurrentPage() != nullptr; }));
    const std::string first = PX8_GALLERY_DIR "/view-host-first-page.png";
    ASSERT_TRUE(platform::SaveWindowImage(m_pHost->m_hWnd, first.c_str()));
    const HWND hWnd = m_pHost->m_hWnd;
    EXPECT_EQ(WindowPixel(hWnd, 5, 5), RGB(235, 235, 225));
    EXPECT_EQ(WindowPixel(hWnd, 160, 40), RGB(0x20, 0x50, 0xC0));
    // The shadowed tile comes through its composited surface: its colour to the blend's rounding.
    const COLORREF orange = WindowPixel(hWnd, 50, 110);
    EXPECT_NEAR(GetRValue(orange), 0xE0, 1);
    EXPECT_NEAR(GetGValue(orange), 0x80, 1);
    EXPECT_NEAR(GetBValue(orange), 0x20, 1);
    // The shadow darkens the page below the shadowed tile.
    EXPECT_LT(GetRValue(WindowPixel(hWnd, 60, 194)), 235);
    // Half the green over the orange: between the two.
    const COLORREF blended = WindowPixel(hWnd, 110, 150);
    EXPECT_NEAR(GetRValue(blended), (0xE0 + 0x20) / 2, 2);
    EXPECT_NEAR(GetGValue(blended), (0x80 + 0xA0) / 2, 2);
    // The glow lights the page round the white tile.
    EXPECT_GT(GetRValue(WindowPixel(hWnd, 237, 150)), 200);
    EXPECT_LT(GetBValue(WindowPixel(hWnd, 237, 150)), 225);

    // Page down turns to the second page.
    platform::SendTestKeyStroke(hWnd, VK_NEXT);
    ASSERT_TRUE(m_pHost->WaitForFrame([&] {
        return m_pHost->GetCurrentPage()
               && std::string(m_pHost->GetCurrentPage()->GetName()) == "Second";
    }));
    EXPECT_EQ(m_pHost->m_keys, (std::vector<std::string>{"page down"}));
    const std::string second = PX8_GALLERY_DIR "/view-host-second-page.png";
    ASSERT_TRUE(platform::SaveWindowImage(hWnd, second.c_str()));
    EXPECT_EQ(WindowPixel(hWnd, 5, 5), RGB(40, 40, 60));
    EXPECT_EQ(WindowPixel(hWnd, 160, 120), RGB(0xF0, 0xF0, 0xF0));
    EXPECT_EQ(WindowPixel(hWnd, 160, 40), RGB(40, 40, 60));
}

} // namespace
