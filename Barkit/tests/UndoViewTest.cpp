/*
 * Exercises the undo drop-down inside real windows. The fixture builds a frame with a recording
 * target and the view as its children, fills the view with numbered actions and can show it in a
 * popup. The tests then drive the list with mouse and key messages, pump the queue, and compare
 * the selection with the counts that reached the target.
 */
#include <Barkit/Popup.h>
#include <Barkit/UndoView.h>

#include <gtest/gtest.h>
#include <platform/WindowTest.h>

#include <string>
#include <vector>

namespace {

constexpr UINT WM_UNDO_ACTIONS = WM_APP + 404;

// The map view as the undo drop-down sees it.
class Target : public CWnd
{
public:
    std::vector<WPARAM> counts;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The count travels in wParam; recording it leaves the normal handling of the message
        // untouched.
        if (message == WM_UNDO_ACTIONS)
            counts.push_back(wParam);
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class UndoViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_frame.CreateEx(0, AfxRegisterWndClass(0), "frame", WS_POPUP | WS_VISIBLE, 0,
                                     0, 400, 300, nullptr, nullptr));
        ASSERT_TRUE(m_target.CreateEx(0, AfxRegisterWndClass(0), "map", WS_CHILD | WS_VISIBLE,
                                      CRect(0, 0, 400, 300), &m_frame, 2));
        ASSERT_TRUE(m_view.CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD, CRect(0, 0, 10, 10),
                                    &m_frame, 3));
    }
    void TearDown() override
    {
        // Children go before the frame, whose own destruction would take them along.
        m_view.DestroyWindow();
        m_target.DestroyWindow();
        m_frame.DestroyWindow();
    }
    // Clears the old items first, so a test may fill the view again with another number.
    void Fill(int actions)
    {
        m_view.SetTarget(&m_target, WM_UNDO_ACTIONS);
        m_view.DeleteAllItems();
        m_view.SetText("Undo %d action(s)");
        for (int i = 0; i < actions; ++i)
            m_view.InsertItem(i, ("Move topic " + std::to_string(i + 1)).c_str());
        m_view.UpdateSize();
    }
    int RowHeight()
    {
        CRect row;
        m_view.GetList().GetItemRect(0, &row, LVIR_BOUNDS);
        return row.Height();
    }
    // Returns the handle, not the object, so that a test can still ask whether the window exists
    // after closing.
    HWND Open()
    {
        auto* popup = new CPopup;
        CRect anchor(40, 30, 64, 52);
        EXPECT_TRUE(popup->Display(&m_view, &m_frame, anchor, m_view.GetSink(), 0, 0));
        platform::PumpMessages();
        return popup->GetSafeHwnd();
    }
    void HoverRow(int row)
    {
        CRect rect;
        m_view.GetList().GetItemRect(row, &rect, LVIR_BOUNDS);
        m_view.GetList().SendMessage(WM_MOUSEMOVE, 0,
                                     MAKELPARAM(rect.left + 20, rect.top + rect.Height() / 2));
        platform::PumpMessages();
    }

    CWnd m_frame;
    Target m_target;
    CUndoView m_view;
};

TEST_F(UndoViewTest, SizesItselfToItsActions)
{
    // Four rows plus the height of two more make the six; the column is 150 - 5 = 145 wide.
    Fill(4);
    CRect client;
    m_view.GetClientRect(&client);
    EXPECT_EQ(client.Width(), 150);
    EXPECT_EQ(client.Height(), 6 * RowHeight() + 5);
    EXPECT_EQ(m_view.GetList().GetColumnWidth(0), 145);

    // Twelve actions exceed the ten rows shown, so the height stops at 10 + 2 rows and the column
    // narrows to 125.
    Fill(12);
    m_view.GetClientRect(&client);
    EXPECT_EQ(client.Height(), 12 * RowHeight() + 5); // ten rows and the status line
    EXPECT_EQ(m_view.GetList().GetColumnWidth(0), 150 - 5 - 20);
}

TEST_F(UndoViewTest, ThePointerChoosesHowManyAndAClickPostsIt)
{
    Fill(5);
    const HWND frame = Open();
    EXPECT_EQ(m_view.GetList().GetSelectedCount(), 1); // the default depth
    // Rows count from zero, so hovering row 2 selects three actions: rows 0, 1 and 2.
    HoverRow(2);
    EXPECT_EQ(m_view.GetList().GetSelectedCount(), 3);
    EXPECT_EQ(m_view.GetSelectedCount(), 3); // the status line's count
    platform::SaveWindowImage(frame, "UndoView.png");
    HoverRow(0);
    EXPECT_EQ(m_view.GetSelectedCount(), 1);
    HoverRow(2);
    // The click lands near the top of the list, yet 3 is expected: the last hover sets the depth,
    // not the click point.
    m_view.GetList().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 5));
    platform::PumpMessages();
    if (::IsWindow(frame)) // hidden; its deactivation would close it as cancelled
        ::SendMessage(frame, WM_CANCELMODE, 0, 0);
    platform::PumpMessages();
    EXPECT_EQ(m_target.counts, (std::vector<WPARAM>{3}));
    // After closing, the view must be back under its first parent.
    EXPECT_EQ(m_view.GetParent(), &m_frame);
}

TEST_F(UndoViewTest, EscapePostsNothing)
{
    Fill(3);
    const HWND frame = Open();
    HoverRow(1);
    MSG msg{};
    msg.hwnd = m_view.GetList().GetSafeHwnd();
    msg.message = WM_KEYDOWN;
    msg.wParam = VK_ESCAPE;
    auto* popup = static_cast<CPopup*>(CWnd::FromHandlePermanent(frame));
    ASSERT_NE(popup, nullptr);
    // The key goes straight to the popup's filter, which must report it handled.
    EXPECT_TRUE(popup->PreTranslateMessage(&msg));
    platform::PumpMessages();
    EXPECT_TRUE(m_target.counts.empty());
    EXPECT_FALSE(::IsWindow(frame));
}

} // namespace
