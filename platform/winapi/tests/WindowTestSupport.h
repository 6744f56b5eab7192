#pragma once

// A recording window class for the window tests: every message that reaches its procedure is
// logged before DefWindowProc runs, and a test may answer a message itself.

#include <windows.h>

#include <gtest/gtest.h>
#include <platform/WindowTest.h>

#include <functional>
#include <string>
#include <vector>

namespace wintest {

struct Record
{
    HWND hwnd;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};

inline std::vector<Record>& Log()
{
    static std::vector<Record> log;
    return log;
}

/// A test's own answer: return true with *pResult set to skip DefWindowProc.
using Handler = std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)>;

inline Handler& CurrentHandler()
{
    static Handler handler;
    return handler;
}

inline LRESULT CALLBACK RecordProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    Log().push_back({h, m, w, l});
    LRESULT r = 0;
    if (CurrentHandler() && CurrentHandler()(h, m, w, l, &r))
        return r;
    return DefWindowProcA(h, m, w, l);
}

inline const char* RecordClass()
{
    static const char* name = [] {
        WNDCLASSA wc{};
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = RecordProc;
        wc.cbWndExtra = 2 * sizeof(LONG_PTR);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        wc.lpszClassName = "NdRecord";
        RegisterClassA(&wc);
        WNDCLASSA plain = wc;
        plain.style = 0;
        plain.lpszClassName = "NdRecordNoDbl";
        RegisterClassA(&plain);
        return "NdRecord";
    }();
    return name;
}

/// The messages logged for hwnd (all windows when null), keeping only those in keep (all
/// when empty).
inline std::vector<UINT> Messages(HWND hwnd = nullptr, const std::vector<UINT>& keep = {})
{
    std::vector<UINT> out;
    for (const Record& r : Log()) {
        if (hwnd && r.hwnd != hwnd)
            continue;
        if (!keep.empty() && std::find(keep.begin(), keep.end(), r.msg) == keep.end())
            continue;
        out.push_back(r.msg);
    }
    return out;
}

inline const Record* Find(HWND hwnd, UINT msg)
{
    for (const Record& r : Log())
        if (r.hwnd == hwnd && r.msg == msg)
            return &r;
    return nullptr;
}

class WindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RecordClass();
        platform::UseTestClock(100000);
        platform::ResetTestKeyState();
        platform::PumpMessages();
        Log().clear();
        CurrentHandler() = nullptr;
    }

    void TearDown() override
    {
        CurrentHandler() = nullptr;
        for (HWND h : m_windows)
            if (IsWindow(h))
                DestroyWindow(h);
        ReleaseCapture();
        platform::PumpMessages();
        platform::ResetTestKeyState();
        platform::UseRealClock();
        Log().clear();
    }

    HWND Top(int x, int y, int cx, int cy, DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE,
             DWORD ex = 0, const char* cls = nullptr)
    {
        HWND h = CreateWindowExA(ex, cls ? cls : RecordClass(), "Top", style, x, y, cx, cy, nullptr,
                                 nullptr, nullptr, nullptr);
        m_windows.push_back(h);
        return h;
    }

    HWND Child(HWND parent, int id, int x, int y, int cx, int cy,
               DWORD style = WS_CHILD | WS_VISIBLE, DWORD ex = 0, const char* cls = nullptr)
    {
        return CreateWindowExA(ex, cls ? cls : RecordClass(), "Child", style, x, y, cx, cy, parent,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    }

    std::vector<HWND> m_windows;
};

} // namespace wintest
