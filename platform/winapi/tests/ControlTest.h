#pragma once

// A parent window that records what its controls tell it, for the control tests.

#include <windows.h>

#include <gtest/gtest.h>
#include <platform/WindowTest.h>

#include <string>
#include <vector>

namespace controltest {

struct Command
{
    int id;
    int code;
    HWND from;
};

struct Scroll
{
    UINT msg;
    int code;
    int pos;
    HWND from;
};

class ControlTest : public ::testing::Test
{
public:
    static LRESULT CALLBACK ParentProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);

protected:
    void SetUp() override;
    void TearDown() override;

    HWND Create(LPCSTR cls, LPCSTR text, DWORD style, int x, int y, int cx, int cy, int id,
                DWORD exStyle = 0);
    /// Codes of the WM_COMMAND notifications from control id, in order.
    std::vector<int> Codes(int id) const;
    int CountOf(int id, int code) const;
    void Clear()
    {
        m_commands.clear();
        m_scrolls.clear();
        m_drawItems.clear();
        m_measured.clear();
        m_deleted.clear();
    }
    static std::string Text(HWND hWnd);
    void Pump() { platform::PumpMessages(); }

    HWND m_parent = nullptr;
    std::vector<Command> m_commands;
    std::vector<Scroll> m_scrolls;
    std::vector<DRAWITEMSTRUCT> m_drawItems;
    std::vector<MEASUREITEMSTRUCT> m_measured;
    std::vector<DELETEITEMSTRUCT> m_deleted;
    int m_compares = 0;

    // What the parent answers
    HBRUSH m_ctlBrush = nullptr; // for every WM_CTLCOLOR*, when set
    COLORREF m_ctlText = RGB(0, 0, 0);
    UINT m_measureHeight = 0;     // WM_MEASUREITEM answer when not 0
    bool m_measureByData = false; // item height = itemData (variable lists without strings)
    /// Owner-drawn items are filled with their item data as a colour; selected ones in white.
    bool m_fillOwnerDraw = true;
    /// The parent destroys the control that sends this notification code (-1: none).
    int m_destroyOn = -1;
    /// The parent hides the control that sends this notification code (-1: none), as an
    /// in-place editor ends its edit.
    int m_hideOn = -1;

    static ControlTest* s_current;
};

} // namespace controltest
