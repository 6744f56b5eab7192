// System metrics, colours and parameters, monitors, and waiting for messages with objects.

#include "WindowTestSupport.h"

#include <process.h>
#include <winuser_display.h>

#include <platform/SessionEnd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>

using namespace wintest;

namespace {

class WindowSystemTest : public WindowTest
{
};

TEST_F(WindowSystemTest, MetricsAreTheClassicSet)
{
    const std::pair<int, int> cases[] = {
        {SM_CXVSCROLL, 17}, {SM_CYHSCROLL, 17},        {SM_CYCAPTION, 19},  {SM_CXBORDER, 1},
        {SM_CXEDGE, 2},     {SM_CXFRAME, 4},           {SM_CXDLGFRAME, 3},  {SM_CXICON, 32},
        {SM_CXSMICON, 16},  {SM_CXCURSOR, 32},         {SM_CXDOUBLECLK, 4}, {SM_CXDRAG, 4},
        {SM_CYMENU, 19},    {SM_MOUSEWHEELPRESENT, 1},
    };
    for (const auto& [index, value] : cases) {
        SCOPED_TRACE(index);
        EXPECT_EQ(GetSystemMetrics(index), value);
    }
    EXPECT_GT(GetSystemMetrics(SM_CXSCREEN), 0);
    EXPECT_GE(GetSystemMetrics(SM_CMONITORS), 1);
    EXPECT_GE(GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(GetSystemMetrics(-1), 0);
}

TEST_F(WindowSystemTest, TheDisplayHasOneModeOfTheScreenAt32Bits)
{
    DEVMODEA mode = {};
    mode.dmSize = sizeof(mode);
    ASSERT_TRUE(EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &mode));
    EXPECT_STREQ(reinterpret_cast<const char*>(mode.dmDeviceName), "DISPLAY1");
    EXPECT_EQ(static_cast<int>(mode.dmPelsWidth), GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(static_cast<int>(mode.dmPelsHeight), GetSystemMetrics(SM_CYSCREEN));
    EXPECT_EQ(mode.dmBitsPerPel, 32u);
    EXPECT_GT(mode.dmDisplayFrequency, 0u);
    EXPECT_TRUE(EnumDisplaySettingsA("DISPLAY1", 0, &mode));
    EXPECT_FALSE(EnumDisplaySettingsA(nullptr, 1, &mode));
    EXPECT_FALSE(EnumDisplaySettingsA("DISPLAY2", ENUM_CURRENT_SETTINGS, &mode));
    // The priority class is kept for the asking, as on a system that allows it.
    EXPECT_TRUE(SetPriorityClass(GetCurrentProcess(), REALTIME_PRIORITY_CLASS));
    EXPECT_EQ(GetPriorityClass(GetCurrentProcess()), static_cast<DWORD>(REALTIME_PRIORITY_CLASS));
    EXPECT_FALSE(SetPriorityClass(GetCurrentProcess(), 0x1234));
    EXPECT_TRUE(SetPriorityClass(GetCurrentProcess(), NORMAL_PRIORITY_CLASS));
    EXPECT_EQ(GetPriorityClass(GetCurrentProcess()), static_cast<DWORD>(NORMAL_PRIORITY_CLASS));
}

TEST_F(WindowSystemTest, BeginThreadRunsTheFunctionAndItsHandleCanBeWaitedFor)
{
    std::atomic<int> value{0};
    const uintptr_t handle =
        _beginthread([](void* p) { static_cast<std::atomic<int>*>(p)->store(7); }, 0, &value);
    ASSERT_NE(handle, static_cast<uintptr_t>(-1));
    HANDLE hThread = reinterpret_cast<HANDLE>(handle);
    EXPECT_EQ(WaitForSingleObject(hThread, 10000), WAIT_OBJECT_0);
    EXPECT_EQ(value.load(), 7);
    CloseHandle(hThread);
    EXPECT_EQ(_beginthread(nullptr, 0, nullptr), static_cast<uintptr_t>(-1));
}

TEST_F(WindowSystemTest, ColoursCanBeChangedAndTellTheWindows)
{
    HWND h = Top(0, 0, 10, 10, WS_POPUP);
    const INT index = COLOR_INFOBK;
    const COLORREF old = GetSysColor(index);
    const COLORREF pink = RGB(255, 192, 203);
    Log().clear();
    ASSERT_TRUE(SetSysColors(1, &index, &pink));
    EXPECT_EQ(GetSysColor(COLOR_INFOBK), pink);
    EXPECT_TRUE(Find(h, WM_SYSCOLORCHANGE));
    SetSysColors(1, &index, &old);
    EXPECT_EQ(GetSysColor(99), 0u);
    EXPECT_EQ(GetSysColorBrush(99), nullptr);
}

TEST_F(WindowSystemTest, ParametersFillTheirStructures)
{
    RECT work{};
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0));
    EXPECT_GT(work.right, work.left);
    MONITORINFO mi{sizeof(mi)};
    ASSERT_TRUE(GetMonitorInfoA(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &mi));
    EXPECT_TRUE(mi.dwFlags & MONITORINFOF_PRIMARY);
    EXPECT_EQ(mi.rcWork.right, work.right);
    EXPECT_EQ(MonitorFromPoint(POINT{-100000, -100000}, MONITOR_DEFAULTTONULL), nullptr);
    EXPECT_NE(MonitorFromPoint(POINT{-100000, -100000}, MONITOR_DEFAULTTONEAREST), nullptr);

    NONCLIENTMETRICSA ncm{};
    ncm.cbSize = sizeof(ncm);
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof(ncm), &ncm, 0));
    EXPECT_EQ(ncm.iScrollWidth, 17);
    EXPECT_STREQ(ncm.lfMessageFont.lfFaceName, "Tahoma");
    EXPECT_EQ(ncm.lfMessageFont.lfHeight, -11);
    EXPECT_EQ(ncm.lfCaptionFont.lfWeight, FW_BOLD);
    ncm.cbSize = 12;
    EXPECT_FALSE(SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, 12, &ncm, 0));

    UINT lines = 0;
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &lines, 0));
    EXPECT_EQ(lines, 3u);
    BOOL flat = TRUE;
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETFLATMENU, 0, &flat, 0));
    EXPECT_FALSE(flat);
    HIGHCONTRASTA hc{sizeof(hc), 0xFF, nullptr};
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETHIGHCONTRAST, sizeof(hc), &hc, 0));
    EXPECT_EQ(hc.dwFlags, 0u);
    EXPECT_FALSE(SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, nullptr, 0));
    EXPECT_FALSE(SystemParametersInfoA(0xFFFF, 0, &lines, 0));
}

TEST_F(WindowSystemTest, MsgWaitReturnsForObjectsMessagesOrTimeout)
{
    HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &event, FALSE, 0, QS_ALLINPUT),
              static_cast<DWORD>(WAIT_TIMEOUT));
    PostThreadMessageA(GetCurrentThreadId(), WM_APP, 0, 0);
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &event, FALSE, 0, QS_ALLINPUT), WAIT_OBJECT_0 + 1);
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &event, FALSE, 0, QS_KEY),
              static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_TRUE(GetQueueStatus(QS_POSTMESSAGE) & (QS_POSTMESSAGE << 16));
    platform::PumpMessages();
    std::thread setter([&] { SetEvent(event); });
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &event, FALSE, 20000, QS_ALLINPUT), WAIT_OBJECT_0);
    setter.join();
    CloseHandle(event);
}

} // namespace

TEST_F(WindowSystemTest, TheEndOfTheSessionAsksEveryTopLevelWindowThenTellsThemAll)
{
    struct Case
    {
        const char* name;
        bool refuse;
    };
    const Case cases[] = {{"all agree", false}, {"one refuses", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND first = Top(10, 10, 100, 100, WS_POPUP);
        HWND second = Top(200, 10, 100, 100, WS_POPUP);
        Log().clear();
        CurrentHandler() = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT* r) {
            if (m == WM_QUERYENDSESSION && h == second && c.refuse) {
                *r = FALSE;
                return true;
            }
            return false;
        };
        EXPECT_EQ(platform::EndSession(false), !c.refuse);
        CurrentHandler() = nullptr;
        for (HWND h : {first, second}) {
            const std::vector<UINT> seen = Messages(h, {WM_QUERYENDSESSION, WM_ENDSESSION});
            const Record* ended = Find(h, WM_ENDSESSION);
            ASSERT_TRUE(ended);
            EXPECT_EQ(ended->wParam, static_cast<WPARAM>(c.refuse ? FALSE : TRUE));
            EXPECT_EQ(seen.back(), static_cast<UINT>(WM_ENDSESSION));
        }
        EXPECT_TRUE(IsWindow(first));
        DestroyWindow(first);
        DestroyWindow(second);
    }
}

TEST_F(WindowSystemTest, SigtermEndsTheSessionAndTheProgramWithStatusZero)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            platform::EndSessionOnTerminate();
            HWND h = Top(10, 10, 100, 100, WS_POPUP | WS_VISIBLE);
            CurrentHandler() = [h](HWND hwnd, UINT m, WPARAM w, LPARAM, LRESULT*) {
                if (hwnd == h && m == WM_ENDSESSION && w)
                    std::fputs("session ended\n", stderr);
                return false;
            };
            std::raise(SIGTERM);
            for (int i = 0; i < 500; ++i) {
                platform::PumpMessages();
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            std::exit(3); // the signal did not end the program
        },
        ::testing::ExitedWithCode(0), "session ended");
}
