#pragma once

// An owner window for the menu tests that records the messages menus send it and can run a
// script of steps each time a menu loop goes idle.

#include <windows.h>

#include <gtest/gtest.h>
#include <platform/WindowTest.h>

#include <functional>
#include <vector>

namespace menutest {

struct Message
{
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};

class MenuOwnerTest : public ::testing::Test
{
public:
    static LRESULT CALLBACK OwnerProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);

protected:
    void SetUp() override;
    void TearDown() override;

    /// The messages of the menu protocol the owner received, in order.
    std::vector<UINT> Sequence() const;
    std::vector<Message> Of(UINT msg) const;
    /// Each WM_ENTERIDLE of a menu loop runs the next step with the menu's window; a loop that
    /// runs out of steps is ended with EndMenu.
    void Script(std::vector<std::function<void(HWND)>> steps)
    {
        m_steps = std::move(steps);
        m_step = 0;
    }

    HWND m_owner = nullptr;
    std::vector<Message> m_messages;
    std::vector<std::function<void(HWND)>> m_steps;
    size_t m_step = 0;
    std::function<LRESULT(UINT, WPARAM, LPARAM, bool&)> m_handler;
    static MenuOwnerTest* s_current;
};

} // namespace menutest
