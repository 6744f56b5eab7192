/*
 * Checks how a drop-down finds its place, borrows a control while it is open and reports its end.
 * Placement is tested as a calculation on rectangles; the other tests call Display with a hidden
 * child control and read the calls that a recording sink logged. When an opened popup has ended,
 * its window must be gone and the control must be back with its old parent, hidden again. Messages
 * are pumped before these checks, since closing may finish only when they are handled.
 */
#include <Barkit/Popup.h>

#include <gtest/gtest.h>
#include <platform/WindowTest.h>

#include <string>
#include <vector>

namespace {

TEST(PopupPlacement, OpensBelowElseUpwardsAndStaysOnScreen)
{
    const CSize screen(1024, 768);
    struct Case
    {
        const char* what;
        CRect anchor;
        CPoint expected;
    };
    // The popup is 200 by 150 on a 1024 by 768 screen and starts at the anchor's left and top if
    // it fits. From y 668 it would reach 818, so it ends there instead: 668 - 150 = 518. From x
    // 900 it would reach 1100, so its right edge meets the anchor's: 1000 - 200 = 800. With an
    // anchor ending at 1100 that still leaves the screen, so the screen's edge decides: 1024 - 200
    // = 824.
    const Case cases[] = {
        {"below the anchor", CRect(100, 200, 180, 220), CPoint(100, 200)},
        {"upwards near the bottom", CRect(100, 668, 180, 690), CPoint(100, 518)},
        {"right edges aligned", CRect(900, 100, 1000, 120), CPoint(800, 100)},
        {"beyond the right edge", CRect(1000, 100, 1100, 120), CPoint(824, 100)},
        {"never above or left of the screen", CRect(-50, 100, -10, 120), CPoint(0, 100)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CPopup::Place(c.anchor, 200, 150, screen), c.expected);
    }
}

// A sink that records what the drop-down tells it and answers as told.
class RecordingSink : public IPopupCtrlEvent
{
public:
    bool OnInitPopup() override
    {
        log.push_back("init");
        return accept;
    }
    void OnShowPopup() override { log.push_back("show"); }
    void OnEndPopup(bool cancelled) override
    {
        log.push_back(cancelled ? "end:cancelled" : "end:accepted");
    }
    int OnPopupKeyDown(UINT, UINT, UINT) override { return HandleNormally; }
    int OnPopupLButtonDown(UINT, int, int) override { return Swallow; }
    int OnPopupLButtonUp(UINT, int, int) override { return upAction; }
    IPopupCtrlEvent* GetPopupSink(HWND) override { return nullptr; }

    std::vector<std::string> log;
    // Set to false, it makes OnInitPopup refuse and Display fail.
    bool accept = true;
    int upAction = HandleNormally;
};

class PopupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_owner.CreateEx(0, AfxRegisterWndClass(0), "owner", WS_POPUP | WS_VISIBLE, 0,
                                     0, 300, 200, nullptr, nullptr));
        // Created without WS_VISIBLE, so the control can be seen only while a popup shows it.
        ASSERT_TRUE(m_control.CreateEx(0, AfxRegisterWndClass(0), "control", WS_CHILD,
                                       CRect(0, 0, 120, 80), &m_owner, 5));
    }
    void TearDown() override
    {
        m_control.DestroyWindow();
        m_owner.DestroyWindow();
    }
    CPopup* Open(int fadeTime = 0)
    {
        auto* popup = new CPopup;
        CRect anchor(20, 30, 60, 50);
        if (!popup->Display(&m_control, &m_owner, anchor, &m_sink, fadeTime, 0))
            return nullptr;
        // Kept as a plain handle, so ExpectControlReturned can ask about the window after the
        // popup has ended without touching the popup object.
        m_frame = popup->GetSafeHwnd();
        return popup;
    }
    void Message(CPopup* popup, UINT message, WPARAM wParam)
    {
        MSG msg{};
        // The message is addressed to the hosted control but handed to the popup, which gets to
        // filter its control's input first.
        msg.hwnd = m_control.GetSafeHwnd();
        msg.message = message;
        msg.wParam = wParam;
        popup->PreTranslateMessage(&msg);
        platform::PumpMessages();
    }
    void ExpectControlReturned()
    {
        EXPECT_FALSE(::IsWindow(m_frame));
        EXPECT_EQ(::GetParent(m_control.GetSafeHwnd()), m_owner.GetSafeHwnd());
        EXPECT_FALSE(m_control.IsWindowVisible());
    }

    CWnd m_owner;
    CWnd m_control;
    RecordingSink m_sink;
    HWND m_frame = nullptr;
};

TEST_F(PopupTest, HostsTheControlAndEscapeCancels)
{
    CPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    CRect frame;
    popup->GetWindowRect(&frame);
    // The frame starts at the anchor's left and top and is 2 larger than the 120 by 80 control in
    // each direction.
    EXPECT_EQ(frame, CRect(20, 30, 20 + 122, 30 + 82));
    EXPECT_EQ(::GetParent(m_control.GetSafeHwnd()), m_frame);
    EXPECT_TRUE(m_control.IsWindowVisible());
    Message(popup, WM_KEYDOWN, VK_ESCAPE);
    EXPECT_EQ(m_sink.log, (std::vector<std::string>{"init", "show", "end:cancelled"}));
    ExpectControlReturned();
}

TEST_F(PopupTest, ASinkCanAcceptOnRelease)
{
    m_sink.upAction = IPopupCtrlEvent::Accept;
    CPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    Message(popup, WM_LBUTTONDOWN, MK_LBUTTON);
    EXPECT_TRUE(::IsWindow(m_frame)); // swallowed, still open
    Message(popup, WM_LBUTTONUP, 0);
    EXPECT_EQ(m_sink.log.back(), "end:accepted");
    ExpectControlReturned();
}

TEST_F(PopupTest, ARefusingSinkLeavesTheControlAlone)
{
    m_sink.accept = false;
    EXPECT_EQ(Open(), nullptr);
    EXPECT_EQ(::GetParent(m_control.GetSafeHwnd()), m_owner.GetSafeHwnd());
    // Neither "show" nor "end" may follow a refusal: a popup that did not open has no end to
    // report.
    EXPECT_EQ(m_sink.log, (std::vector<std::string>{"init"}));
}

TEST_F(PopupTest, CancelModeEndsItAsACancel)
{
    CPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    popup->SendMessage(WM_CANCELMODE);
    platform::PumpMessages();
    EXPECT_EQ(m_sink.log.back(), "end:cancelled");
    ExpectControlReturned();
    EXPECT_TRUE(::IsWindow(m_control.GetSafeHwnd())); // not destroyed with the frame
}

TEST_F(PopupTest, AFocusWindowGoneBeforeTheLastActivationIsLeftAlone)
{
    // The window that had the focus can be closed, and its object deleted, while the popup is
    // still open: its deactivation must not reach for it.
    auto* focus = new CWnd;
    ASSERT_TRUE(focus->CreateEx(0, AfxRegisterWndClass(0), "focus", WS_POPUP | WS_VISIBLE, 0, 0, 50,
                                50, nullptr, nullptr));
    auto* popup = new CPopup;
    CRect anchor(20, 30, 60, 50);
    // The window passed here is the one about to be closed, not m_owner. The control is still a
    // child of m_owner, and that is where it has to return.
    ASSERT_TRUE(popup->Display(&m_control, focus, anchor, &m_sink, 0, 0));
    m_frame = popup->GetSafeHwnd();
    focus->DestroyWindow();
    delete focus;
    ::SendMessage(m_frame, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), 0);
    platform::PumpMessages();
    EXPECT_EQ(m_sink.log.back(), "end:cancelled");
    ExpectControlReturned();
}

TEST_F(PopupTest, FadesInInFivePercentSteps)
{
    CPopup* popup = Open(200);
    ASSERT_NE(popup, nullptr);
    EXPECT_NE(popup->GetFadeTimer(), 0u);
    // The limit makes a fade that does not finish fail the checks below and not hang the test: 400
    // rounds with a pause of 2 ms are some 0.8 s, for a fade time of 200.
    for (int i = 0; i < 400 && popup->GetFadeTimer() != 0; ++i) {
        Sleep(2);
        platform::PumpMessages();
    }
    EXPECT_EQ(popup->GetOpacity(), 100);
    EXPECT_EQ(popup->GetFadeTimer(), 0u);
    // The end of the fade leaves the popup open, so the test has to close it.
    popup->EndPopup(true, false);
    platform::PumpMessages();
    ExpectControlReturned();
}

} // namespace
