// The display manager's screen: mode names and the per-mode profile in the registry, the
// choice of the screen blit, its clipping to the screen, and the view's buffers.

#include "SurfaceFixture.h"
#include "TempFolder.h"

#include <Px8ImpExp/AdvSurface.h>
#include <Px8ImpExp/BackBufferManager.h>
#include <Px8ImpExp/DxSurface.h>
#include <Px8ImpExp/PrimarySurface.h>
#include <Px8ImpExp/SystemHelpers.h>

#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

namespace {

/// A display manager whose mode name a test can choose.
class CDisplayTestManager : public CDisplayManager
{
public:
    // The mode name is part of the registry key, so setting m_name switches the manager to another
    // profile. An empty m_name falls back to the real mode.
    std::string GetModeName() override
    {
        return m_name.empty() ? CDisplayManager::GetModeName() : m_name;
    }
    std::string m_name;
};

/// A screen that records its device-context blits instead of drawing them.
class CDisplayTestScreen : public CPrimarySurface
{
public:
    // While recording, the rectangle is copied through its pointer, so a blit that arrives here
    // must carry one. With recording off the call goes on to the real screen, which leaves
    // creation undisturbed.
    BOOL BltGDI(int x, int y, CSurface* pSource, const RECT* r) override
    {
        if (m_bRecord)
            m_calls.push_back({x, y, *r});
        return m_bRecord ? TRUE : CPrimarySurface::BltGDI(x, y, pSource, r);
    }
    struct Call
    {
        int x, y;
        RECT r;
    };
    bool m_bRecord = false;
    std::vector<Call> m_calls;
};

// Gives each test a configuration folder of its own, so that timings stored by one test are not
// found by the next; the test that expects -1 for an unmeasured value depends on that. Members are
// built before the constructor's body runs, so m_manager already exists when the variable is set,
// and the folder counts only for what the manager does afterwards.
class DisplayManagerTest : public testing::Test
{
protected:
    DisplayManagerTest() { setenv("XDG_CONFIG_HOME", m_config.Get().c_str(), 1); }
    ~DisplayManagerTest() override { unsetenv("XDG_CONFIG_HOME"); }

    px8test::TempFolder m_config;
    CDisplayTestManager m_manager;
};

TEST_F(DisplayManagerTest, TheModeIsNamedFromTheCurrentSettings)
{
    const std::string name = m_manager.GetModeName();
    // The groups are width, height and refresh rate. Only the first two are compared with the
    // system; the rate just has to be a number.
    const std::regex form("DISPLAY1 ([0-9]+)x([0-9]+) 32 bits \\(([0-9]+) Hz\\)");
    std::smatch parts;
    ASSERT_TRUE(std::regex_match(name, parts, form)) << name;
    EXPECT_EQ(std::stoi(parts[1]), GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(std::stoi(parts[2]), GetSystemMetrics(SM_CYSCREEN));
}

TEST_F(DisplayManagerTest, ProfileValuesAreWrittenUnderTheModeAndReadBack)
{
    EXPECT_EQ(m_manager.ReadProfileValue("BltDirect"), -1); // not measured yet
    // The value needs more than 32 bits, so a timing cut to an int on the way would be noticed.
    m_manager.WriteProfileValue("BltDirect", 123456789012LL);
    EXPECT_EQ(m_manager.ReadProfileValue("BltDirect"), 123456789012LL);
    char text[32] = {};
    const std::string key = "Software/Tarnvale/Display Profiles/" + m_manager.GetModeName();
    // Reads the value past the manager, which shows that it is stored as decimal text under the
    // mode's key.
    pravex::GetRegistryString(HKEY_CURRENT_USER, key.c_str(), "BltDirect", "", text, sizeof(text));
    EXPECT_STREQ(text, "123456789012");

    // A slash in the mode name goes one level deeper.
    m_manager.m_name = "Panel/Left 800x600 32 bits (60 Hz)";
    m_manager.WriteProfileValue("FillColor", 7);
    HKEY hKey = pravex::GetRegistryKey(
        HKEY_CURRENT_USER, "Software/Tarnvale/Display Profiles/Panel/Left 800x600 32 bits (60 Hz)",
        KEY_READ);
    ASSERT_NE(hKey, nullptr);
    RegCloseKey(hKey);
}

TEST_F(DisplayManagerTest, TheScreenIsMeasuredOnceAndTheStoredTimingsChoose)
{
    CPrimarySurface* pFirst = m_manager.CreatePrimarySurface();
    ASSERT_NE(pFirst, nullptr);
    // Creating the screen has measured the methods and stored the results, so the profile and the
    // surface must agree. Index 0 of the timings is StretchDIBits, and index 1, used further down,
    // is BltBuffered.
    const std::int64_t measured = m_manager.ReadProfileValue("StretchDIBits");
    EXPECT_GT(measured, 0);
    EXPECT_EQ(pFirst->GetTiming(0), measured);
    EXPECT_EQ(m_manager.ReadProfileValue("BltNoConvert"), 0); // no unconverted path here
    EXPECT_GT(m_manager.ReadProfileValue("FillColor"), 0);
    EXPECT_GE(m_manager.ReadProfileValue("CopyBltGDI"), 0);
    double rates[CPrimarySurface::kRateCount];
    pFirst->GetProfile(rates);
    // A method that was timed has a positive rate, while the fourth, whose timing is 0, gets the
    // rate 0.
    EXPECT_GT(rates[0], 0.0);
    EXPECT_EQ(rates[3], 0.0);
    pFirst->Release();

    struct Case
    {
        std::int64_t stretch, buffered, direct, noConvert;
        const char* pszChosen;
    };
    // The smallest timing above zero wins. In the third row 400 beats 500 and 1000, so BltDirect
    // is chosen; in the fifth the zero of BltDirect is passed over and 300 wins.
    const Case cases[] = {
        {1000, 2000, 3000, 0, "StretchDIBits"},
        {1000, 500, 700, 0, "BltBuffered"},
        {1000, 500, 400, 0, "BltDirect"},
        // A zero marks a method that failed: never chosen, however slow the others.
        {1000, 0, 0, 0, "StretchDIBits"},
        {1000, 2000, 0, 300, "BltNoConvert"},
        // A tie keeps the earlier method.
        {1000, 1000, 1000, 0, "StretchDIBits"},
    };
    for (const Case& c : cases) {
        // The timings have to be stored before the screen is created, because the choice is made
        // during creation. All four are written for each case so that nothing is left over from
        // the previous one.
        m_manager.WriteProfileValue("StretchDIBits", c.stretch);
        m_manager.WriteProfileValue("BltBuffered", c.buffered);
        m_manager.WriteProfileValue("BltDirect", c.direct);
        m_manager.WriteProfileValue("BltNoConvert", c.noConvert);
        CPrimarySurface* pScreen = m_manager.CreatePrimarySurface();
        ASSERT_NE(pScreen, nullptr);
        EXPECT_STREQ(pScreen->GetChosenMethod(), c.pszChosen)
            << c.stretch << " " << c.buffered << " " << c.direct << " " << c.noConvert;
        EXPECT_EQ(pScreen->GetTiming(1), c.buffered); // reused, not measured again
        pScreen->Release();
    }
}

TEST_F(DisplayManagerTest, ABlitIsClippedToTheScreen)
{
    // StretchDIBits is the only method with a timing above zero, so it is the one chosen, and its
    // blits arrive in the BltGDI that the test screen overrides.
    m_manager.WriteProfileValue("StretchDIBits", 10);
    for (const char* pszName : {"BltBuffered", "BltDirect", "BltNoConvert"})
        m_manager.WriteProfileValue(pszName, 0);
    auto* pScreen = new CDisplayTestScreen;
    ASSERT_TRUE(pScreen->Create(&m_manager));
    // Switched on only after Create, so that the calls counted below come from the loop alone.
    pScreen->m_bRecord = true;
    CSurface* pSource = m_manager.CreateSurface(100, 50);
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    struct Case
    {
        int x, y;
        RECT src;
        bool bCalled;
        int outX, outY;
        RECT out;
    };
    // In the second row 30 columns lie left of the screen, so x becomes 0 and the source starts at
    // 30. In the third, 10 rows lie above it, so the source top moves from 10 to 20. The last
    // rectangle is not empty in itself, but starts at column 200 of a source only 100 wide.
    const Case cases[] = {
        {10, 20, {0, 0, 100, 50}, true, 10, 20, {0, 0, 100, 50}},
        // Left of the screen: moved right, and the source start with it.
        {-30, 5, {0, 0, 100, 50}, true, 0, 5, {30, 0, 100, 50}},
        {5, -10, {10, 10, 60, 40}, true, 5, 0, {10, 20, 60, 40}},
        // Past the right and bottom edges: cut there.
        {width - 40, height - 20, {0, 0, 100, 50}, true, width - 40, height - 20, {0, 0, 40, 20}},
        // Entirely off the screen, or an empty source: nothing drawn, still success.
        {-200, 0, {0, 0, 100, 50}, false, 0, 0, {}},
        {width, 0, {0, 0, 100, 50}, false, 0, 0, {}},
        {0, 0, {200, 0, 300, 50}, false, 0, 0, {}},
    };
    for (const Case& c : cases) {
        pScreen->m_calls.clear();
        EXPECT_TRUE(pScreen->Blt(c.x, c.y, pSource, &c.src));
        // Must stop the test on a wrong count, since the first recorded call is read below.
        ASSERT_EQ(pScreen->m_calls.size(), c.bCalled ? 1u : 0u) << c.x << "," << c.y;
        if (!c.bCalled)
            continue;
        const auto& call = pScreen->m_calls[0];
        EXPECT_EQ(call.x, c.outX);
        EXPECT_EQ(call.y, c.outY);
        EXPECT_TRUE(EqualRect(&call.r, &c.out))
            << c.x << "," << c.y << " gave " << call.r.left << "," << call.r.top << ","
            << call.r.right << "," << call.r.bottom;
    }
    pSource->Release();
    pScreen->Release();
}

TEST_F(DisplayManagerTest, TheScreenBlitPaintsTheWindow)
{
    // A borderless popup at the screen's origin makes window, screen and buffer coordinates the
    // same, so a pixel drawn at (10, 10) in the buffer can be looked up at (10, 10) in the window.
    HWND hWnd = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 64, 48, nullptr,
                                nullptr, nullptr, nullptr);
    ASSERT_NE(hWnd, nullptr);
    CBackBufferManager buffers;
    ASSERT_EQ(buffers.SetMode(hWnd, 0, 64, 48, 32), 1);
    ASSERT_EQ(buffers.Create(), 1);
    CAdvSurface* pBack = buffers.GetBackBuffer1();
    pBack->Fill(nullptr, RGB(0, 0, 200), nullptr);
    const RECT corner = {8, 8, 24, 16};
    pBack->Fill(&corner, RGB(250, 10, 10), nullptr);
    // A null rectangle stands for the whole source, so both the corner and the background have to
    // arrive.
    ASSERT_TRUE(buffers.GetPrimarySurface()->Blt(0, 0, pBack->GetSurface(), nullptr));
    HDC hdc = GetDC(hWnd);
    EXPECT_EQ(GetPixel(hdc, 10, 10), RGB(250, 10, 10));
    EXPECT_EQ(GetPixel(hdc, 40, 30), RGB(0, 0, 200));
    ReleaseDC(hWnd, hdc);
    DestroyWindow(hWnd);
}

TEST_F(DisplayManagerTest, WithDirectDrawEachScreenMethodPaintsTheWindow)
{
    HWND hWnd = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 64, 48, nullptr,
                                nullptr, nullptr, nullptr);
    ASSERT_NE(hWnd, nullptr);
    // Giving the manager a window is what brings DirectDraw in; the surfaces it makes after this
    // are CDxSurface objects.
    ASSERT_EQ(m_manager.SetWindow(hWnd), 1);
    ASSERT_NE(m_manager.GetDirectDraw(), nullptr);
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    EXPECT_TRUE(m_manager.IsModeAvailable(width, height, 32));
    EXPECT_FALSE(m_manager.IsModeAvailable(width, height, 16));
    EXPECT_FALSE(m_manager.SetDisplayMode(width, height, 32)); // no exclusive mode here
    m_manager.RestoreCooperativeLevel();
    CSurface* pSurface = m_manager.CreateSurface(8, 8);
    EXPECT_NE(dynamic_cast<CDxSurface*>(pSurface), nullptr);
    pSurface->Release();

    // The screen takes 32-bit pixels as they are, so all four methods are measured.
    CPrimarySurface* pMeasured = m_manager.CreatePrimarySurface();
    ASSERT_NE(pMeasured, nullptr);
    EXPECT_EQ(pMeasured->GetConverter(), pixels::ScreenFormat::Bits32);
    for (int i = 0; i < CPrimarySurface::kMethodCount; ++i)
        EXPECT_GT(pMeasured->GetTiming(i), 0) << i;
    pMeasured->Release();

    // Each method, chosen by the stored timings, brings the back buffer to the window.
    struct Case
    {
        const char* pszMethod;
        std::int64_t timings[CPrimarySurface::kMethodCount];
        COLORREF colour;
    };
    // A timing of 5 beats the 10 of StretchDIBits, and the zeros rule out the rest, so each row
    // forces one method. The colours differ from row to row because all rows paint the same
    // window: a method that drew nothing would leave the previous colour and fail.
    const Case cases[] = {
        {"StretchDIBits", {10, 0, 0, 0}, RGB(200, 20, 20)},
        {"BltBuffered", {10, 5, 0, 0}, RGB(20, 200, 20)},
        {"BltDirect", {10, 0, 5, 0}, RGB(20, 20, 200)},
        {"BltNoConvert", {10, 0, 0, 5}, RGB(200, 200, 20)},
    };
    // The order must match the timing indexes, as names[i] is stored with timings[i].
    const char* const names[] = {"StretchDIBits", "BltBuffered", "BltDirect", "BltNoConvert"};
    for (const Case& c : cases) {
        for (int i = 0; i < CPrimarySurface::kMethodCount; ++i)
            m_manager.WriteProfileValue(names[i], c.timings[i]);
        // Made anew for each row, after the timings are written, so that its screen is created
        // from them.
        CBackBufferManager buffers;
        ASSERT_EQ(buffers.SetMode(hWnd, 0, 64, 48, 32), 1);
        ASSERT_EQ(buffers.Create(), 1);
        EXPECT_STREQ(buffers.GetPrimarySurface()->GetChosenMethod(), c.pszMethod);
        CAdvSurface* pBack = buffers.GetBackBuffer1();
        pBack->Fill(nullptr, c.colour, nullptr);
        // Source and destination are the same area. Right and bottom are exclusive, so (10, 10) is
        // painted and (62, 44) lies outside on both axes.
        const RECT part = {4, 4, 60, 40};
        ASSERT_TRUE(buffers.GetPrimarySurface()->Blt(4, 4, pBack->GetSurface(), &part));
        HDC hdc = GetDC(hWnd);
        EXPECT_EQ(GetPixel(hdc, 10, 10), c.colour) << c.pszMethod;
        EXPECT_NE(GetPixel(hdc, 62, 44), c.colour) << c.pszMethod; // outside the rectangle
        ReleaseDC(hWnd, hdc);
    }
    // Full screen needs a mode change, which is refused: the buffers are not made.
    CBackBufferManager full;
    ASSERT_EQ(full.SetMode(hWnd, 1, width, height, 0), 1); // the desktop's depth is listed
    // The mode was asked for with depth 0, which leaves the choice to the manager.
    EXPECT_EQ(full.GetBits(), 32);
    EXPECT_EQ(full.Create(), 0);
    DestroyWindow(hWnd);
}

TEST_F(DisplayManagerTest, BuffersFollowTheViewAndTheEffectBufferOnlyGrows)
{
    CBackBufferManager buffers;
    EXPECT_EQ(buffers.SetMode(nullptr, 0, 120, 90, 8), 1);
    ASSERT_EQ(buffers.Create(), 1);
    EXPECT_EQ(buffers.GetBackBuffer1()->GetWidth(), 120);
    EXPECT_EQ(buffers.GetBackBuffer2()->GetHeight(), 90);
    CAdvSurface* pEffect = buffers.GetEffectBuffer(0, 0);
    ASSERT_NE(pEffect, nullptr);
    // A request of 0 by 0 still gives a buffer as large as the view, 120 by 90.
    EXPECT_EQ(pEffect->GetWidth(), 120);
    EXPECT_EQ(buffers.GetEffectBuffer(60, 30), pEffect); // a smaller request keeps it
    // Each side grows by itself: the width rises from 120 to 200, while the height stays at 90
    // because 50 is less than it already has.
    CAdvSurface* pLarger = buffers.GetEffectBuffer(200, 50);
    ASSERT_NE(pLarger, nullptr);
    EXPECT_EQ(pLarger->GetWidth(), 200);
    EXPECT_EQ(pLarger->GetHeight(), 90);
    // Full screen needs display modes this system does not switch.
    EXPECT_EQ(buffers.SetMode(nullptr, 1, 640, 480, 0), 0);
    EXPECT_EQ(buffers.SetMode(nullptr, 1, 640, 480, 32), 0);
}

} // namespace
