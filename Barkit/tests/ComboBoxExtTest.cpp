/*
 * Checks a combo box that completes typed text from its list, posts a number on Enter, Escape or a
 * list choice, and paints a flat frame. Each test works on a combo box inside a bar window, which
 * is also the target and records the values posted to it. Keys pass through PreTranslateMessage
 * before their character reaches the edit control, and waiting messages are pumped before results
 * are read.
 */
#include <Barkit/ComboBoxExt.h>

#include <gtest/gtest.h>
#include <platform/WindowTest.h>

#include <vector>

namespace {

constexpr UINT WM_ZOOM = WM_APP + 77;

class ComboTarget : public CWnd
{
public:
    std::vector<WPARAM> values;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_ZOOM)
            values.push_back(wParam);
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class ComboBoxExtTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_bar.CreateEx(0, AfxRegisterWndClass(0), "bar", WS_POPUP | WS_VISIBLE, 0, 0,
                                   300, 200, nullptr, nullptr));
        ASSERT_TRUE(m_combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN | CBS_AUTOHSCROLL,
                                   CRect(0, 0, 120, 22), &m_bar, 7, &m_bar, WM_ZOOM));
        for (const char* entry : {"100%", "150%", "200%"})
            m_combo.AddString(entry);
        // A CBS_DROPDOWN combo box holds its edit control as a child window; the test keys are
        // addressed to that child.
        m_edit = ::GetWindow(m_combo.GetSafeHwnd(), GW_CHILD);
    }
    void TearDown() override
    {
        m_combo.DestroyWindow();
        m_bar.DestroyWindow();
    }
    void Key(UINT vk)
    {
        // The message is handed to PreTranslateMessage and not dispatched here, so a test that
        // needs the character in the edit control must send it separately.
        MSG msg{};
        msg.hwnd = m_edit;
        msg.message = WM_KEYDOWN;
        msg.wParam = vk;
        m_combo.PreTranslateMessage(&msg);
        platform::PumpMessages();
    }
    // Types as a person does: the key goes past the combo box first.
    void Type(const char* text)
    {
        for (const char* c = text; *c; ++c) {
            Key(static_cast<UINT>(*c));
            ::SetFocus(m_edit);
            platform::SendTestText(m_edit, std::string(1, *c).c_str());
            platform::PumpMessages();
        }
    }
    CString Shown() const
    {
        CString text;
        m_combo.GetWindowText(text);
        return text;
    }

    ComboTarget m_bar;
    CComboBoxExt m_combo;
    HWND m_edit = nullptr;
};

TEST_F(ComboBoxExtTest, TypingCompletesFromTheList)
{
    ASSERT_NE(m_edit, nullptr);
    Type("1");
    EXPECT_EQ(Shown(), "100%");
    // The selection runs from behind the typed "1" to the end of "100%", start 1 in the low word
    // and end 4 in the high word, so the next key replaces "00%".
    EXPECT_EQ(m_combo.GetEditSel(), MAKELONG(1, 4));
    Type("5");
    EXPECT_EQ(Shown(), "150%");
    // Backspace removes the completed part without completing again.
    Key(VK_BACK);
    ::SendMessage(m_edit, WM_CHAR, VK_BACK, 0);
    ::SendMessage(m_combo.GetParent()->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(7, CBN_EDITCHANGE),
                  reinterpret_cast<LPARAM>(m_combo.GetSafeHwnd()));
    platform::PumpMessages();
    // After "15" was typed the completed "0%" was selected, so the deletion takes that and leaves
    // the typed part.
    EXPECT_EQ(Shown(), "15");
}

TEST_F(ComboBoxExtTest, EnterPostsTheTypedValueAndEscapeZero)
{
    m_combo.SetWindowText("75%");
    Key(VK_RETURN);
    Key(VK_ESCAPE);
    m_combo.SetCurSel(2);
    ::SendMessage(m_bar.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(7, CBN_SELCHANGE),
                  reinterpret_cast<LPARAM>(m_combo.GetSafeHwnd()));
    platform::PumpMessages();
    // 75 is not among the list's entries and still goes out as typed; Escape gives 0, and entry 2,
    // "200%", gives 200.
    EXPECT_EQ(m_bar.values, (std::vector<WPARAM>{75, 0, 200}));
}

TEST_F(ComboBoxExtTest, DrawsAFlatFrameAndButton)
{
    m_combo.SetWindowText("100%");
    m_combo.Invalidate();
    m_combo.UpdateWindow();
    platform::PumpMessages();
    platform::SaveWindowImage(m_combo.GetSafeHwnd(), "ComboBoxExt.png");
    CRect client;
    m_combo.GetClientRect(&client);
    const COLORREF arrow = platform::GetBackBufferPixel(m_combo.GetSafeHwnd(), client.right - 9,
                                                        (client.top + client.bottom - 1) / 2);
    EXPECT_EQ(arrow, RGB(0, 0, 0));
}

} // namespace
