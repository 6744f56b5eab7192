/*
 * Tests several button and static text controls through live windows, checking painted pixels,
 * mouse capture, captions and fonts. The fixture starts GDI+ and a parent window; except for the
 * transparent text, each window test creates a plain control and then subclasses it, so the class
 * finds the caption already set. That caption is also the configuration: it names an image strip
 * or an icon, or carries a tooltip or a point size. Mouse input is mostly sent as messages
 * straight to the control, and a pixel is read only after a forced repaint.
 */
#include <winext/ExploreButton.h>
#include <winext/ExploreText.h>
#include <winext/GradeButton.h>
#include <winext/IconButton.h>
#include <winext/StaticEx.h>
#include <winext/ToggleButton.h>

#include <gdiplus.h>

#include <gtest/gtest.h>
#include <platform/WindowTest.h>

#include <cstdlib>
#include <string>

namespace {

class ImageButtonsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Gdiplus::GdiplusStartupInput input;
        ASSERT_EQ(Gdiplus::Ok, Gdiplus::GdiplusStartup(&m_token, &input, nullptr));
        m_parent.CreateEx(0, AfxRegisterWndClass(0), "Buttons", WS_POPUP | WS_VISIBLE, 0, 0, 200,
                          100, nullptr, nullptr);
        // Parks the pointer far outside the 200 by 100 parent, so that no button starts out with
        // the pointer over it.
        SetCursorPos(1000, 1000);
    }
    void TearDown() override
    {
        m_parent.DestroyWindow();
        // GDI+ goes down last, because its objects must be released before the shutdown; the
        // controls are locals of the test bodies and are gone by then.
        Gdiplus::GdiplusShutdown(m_token);
    }
    HWND Create(const char* className, const char* caption, DWORD style, int width = 60,
                int height = 24)
    {
        return CreateWindowA(className, caption, WS_CHILD | WS_VISIBLE | style, 10, 10, width,
                             height, m_parent.GetSafeHwnd(), nullptr, nullptr, nullptr);
    }
    static COLORREF Pixel(CWnd& wnd, int x, int y)
    {
        // Without a repaint the back buffer could still hold the look of an earlier state.
        wnd.Invalidate(FALSE);
        wnd.UpdateWindow();
        platform::PumpMessages();
        return platform::GetBackBufferPixel(wnd.GetSafeHwnd(), x, y);
    }
    // The coordinates are client coordinates and may lie outside the window, as they do for a
    // window holding the capture. The real pointer does not move.
    static void Mouse(CWnd& wnd, UINT message, int x, int y)
    {
        wnd.SendMessage(message, message == WM_LBUTTONDOWN ? MK_LBUTTON : 0, MAKELPARAM(x, y));
    }

    CWnd m_parent;
    ULONG_PTR m_token = 0;
};

// Channels within a few steps of the expected colour: the gradient is sampled near its ends.
::testing::AssertionResult Near(COLORREF actual, COLORREF expected, int tolerance = 12)
{
    // The differences are signed ints, so a channel may be off either way; 12 still passes and 13
    // fails. The failure text prints COLORREFs, whose hex digits read blue, green, red.
    const int d[] = {GetRValue(actual) - GetRValue(expected),
                     GetGValue(actual) - GetGValue(expected),
                     GetBValue(actual) - GetBValue(expected)};
    for (int delta : d)
        if (std::abs(delta) > tolerance)
            return ::testing::AssertionFailure()
                   << std::hex << "0x" << actual << " is not near 0x" << expected;
    return ::testing::AssertionSuccess();
}

TEST(GradeButton, GreysKeepAlphaAndLightenHalfway)
{
    struct Case
    {
        Gdiplus::ARGB in;
        Gdiplus::ARGB out;
    };
    // The results fit the usual luminance weights (0.299, 0.587, 0.114) followed by the mean with
    // 255. Pure red has luminance 76, and (76 + 255) / 2 gives about 166, which is 0xA6. Alpha
    // passes through, and a fully transparent colour is converted all the same.
    const Case cases[] = {
        {0xFF000000, 0xFF808080}, {0xFF64FF64, 0xFFDFDFDF}, {0xFF6464FF, 0xFFBABABA},
        {0x40FFFFFF, 0x40FFFFFF}, {0x00FF0000, 0x00A6A6A6},
    };
    for (const Case& c : cases) {
        Gdiplus::Color colour(c.in);
        CGradeButton::MakeColorGray(colour);
        EXPECT_EQ(colour.GetValue(), c.out) << std::hex << c.in;
    }
}

TEST_F(ImageButtonsTest, TheGradientFollowsPointerPressAndEnabling)
{
    CGradeButton button;
    ASSERT_TRUE(button.SubclassWindow(Create("BUTTON", "Grade", BS_OWNERDRAW)));
    struct Probe
    {
        COLORREF top, bottom;
    };
    // In a button 24 pixels high, rows 1 and 22 are the outermost ones inside the border.
    auto probe = [&] { return Probe{Pixel(button, 50, 1), Pixel(button, 50, 22)}; };

    Probe normal = probe();
    EXPECT_TRUE(Near(normal.top, RGB(0x64, 0xFF, 0x64)));
    EXPECT_TRUE(Near(normal.bottom, RGB(0x64, 0x64, 0xFF)));
    EXPECT_EQ(Pixel(button, 0, 12), RGB(0, 0, 0)); // border

    CPoint inside(30, 12);
    button.ClientToScreen(&inside);
    SetCursorPos(inside.x, inside.y);
    Probe over = probe();
    EXPECT_TRUE(Near(over.top, RGB(0xFF, 0x64, 0x64)));
    EXPECT_TRUE(Near(over.bottom, RGB(0xC8, 0x64, 0x64)));

    // BM_SETSTATE gives the pushed look without a click. The two hover colours are expected to
    // change places.
    button.SendMessage(BM_SETSTATE, TRUE);
    Probe pressed = probe();
    EXPECT_TRUE(Near(pressed.top, RGB(0xC8, 0x64, 0x64)));
    EXPECT_TRUE(Near(pressed.bottom, RGB(0xFF, 0x64, 0x64)));
    button.SendMessage(BM_SETSTATE, FALSE);
    platform::SaveWindowImage(m_parent.GetSafeHwnd(),
                              (::testing::TempDir() + "winext-grade-button.png").c_str());

    // The pointer is still over the button, yet the normal colours are expected in grey, not the
    // hover ones: 64FF64 becomes DF and 6464FF becomes BA, as in the grey table above. The black
    // border becomes 0x80.
    button.EnableWindow(FALSE);
    Probe disabled = probe();
    EXPECT_TRUE(Near(disabled.top, RGB(0xDF, 0xDF, 0xDF)));
    EXPECT_TRUE(Near(disabled.bottom, RGB(0xBA, 0xBA, 0xBA)));
    EXPECT_EQ(Pixel(button, 0, 12), RGB(0x80, 0x80, 0x80));
    button.DestroyWindow();
}

TEST_F(ImageButtonsTest, TheGradeButtonHoldsTheCaptureWhileThePointerIsOver)
{
    CGradeButton button;
    ASSERT_TRUE(button.SubclassWindow(Create("BUTTON", "Grade", BS_OWNERDRAW)));
    Mouse(button, WM_MOUSEMOVE, 10, 10);
    EXPECT_EQ(GetCapture(), button.GetSafeHwnd());
    Mouse(button, WM_MOUSEMOVE, 20, 12);
    EXPECT_EQ(GetCapture(), button.GetSafeHwnd());
    EXPECT_NE(GetCursor(), nullptr);
    // x = 70 is beyond the button's 60 pixels. Only a window with the capture is sent such a move,
    // which is how the button can learn that the pointer has left.
    Mouse(button, WM_MOUSEMOVE, 70, 12);
    EXPECT_EQ(GetCapture(), nullptr);
    button.DestroyWindow();
}

TEST_F(ImageButtonsTest, TheExploreButtonShowsOneImageOfItsStripPerState)
{
    CExploreButton button;
    ASSERT_TRUE(button.SubclassWindow(Create("BUTTON", "EXPLORE", BS_OWNERDRAW)));
    CRect client;
    button.GetClientRect(&client);
    // Created at 60 by 24, the button takes the size of one image, so x = 30 counts as outside
    // below.
    EXPECT_EQ(client.Size(), CSize(10, 8));
    const COLORREF images[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(128, 128, 128)};
    auto shows = [&](int image) {
        EXPECT_EQ(button.GetImageIndex(), image);
        EXPECT_EQ(Pixel(button, 5, 4), images[image]);
    };
    shows(0);
    Mouse(button, WM_MOUSEMOVE, 5, 4);
    shows(1);
    EXPECT_EQ(GetCapture(), button.GetSafeHwnd());
    Mouse(button, WM_LBUTTONDOWN, 5, 4);
    shows(2);
    Mouse(button, WM_LBUTTONUP, 5, 4);
    shows(1);
    // The move inside comes first so that the button holds the capture it must give up on the move
    // outside.
    Mouse(button, WM_MOUSEMOVE, 5, 4);
    Mouse(button, WM_MOUSEMOVE, 30, 4);
    shows(0);
    EXPECT_EQ(GetCapture(), nullptr);
    button.EnableWindow(FALSE);
    shows(3);
    button.EnableWindow(TRUE);
    shows(0);
    button.DestroyWindow();
}

TEST_F(ImageButtonsTest, AToggleButtonClickedTwiceIsUntoggledAgain)
{
    CToggleButton button;
    ASSERT_TRUE(button.SubclassWindow(Create("BUTTON", "TOGGLE", BS_OWNERDRAW)));
    const COLORREF images[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 0),
                               RGB(128, 128, 128)};
    auto shows = [&](int image) {
        EXPECT_EQ(button.GetImageIndex(), image);
        EXPECT_EQ(Pixel(button, 5, 4), images[image]);
    };
    // The toggle happens on release, not on press. Image 2 serves both for pressed and for toggled
    // with the pointer away; image 3 is toggled with the pointer over.
    Mouse(button, WM_LBUTTONDOWN, 5, 4);
    shows(2);
    Mouse(button, WM_LBUTTONUP, 5, 4);
    EXPECT_TRUE(button.IsToggled());
    shows(3);
    Mouse(button, WM_MOUSEMOVE, 30, 4); // takes the capture first
    Mouse(button, WM_MOUSEMOVE, 30, 4);
    shows(2);
    Mouse(button, WM_LBUTTONDOWN, 5, 4);
    Mouse(button, WM_LBUTTONUP, 5, 4);
    EXPECT_FALSE(button.IsToggled());
    shows(1);

    button.EnableButton(FALSE);
    shows(4);
    Mouse(button, WM_LBUTTONUP, 5, 4);
    EXPECT_FALSE(button.IsToggled());
    // Disabling blocks the click but not SetToggled. The new state stays hidden behind the
    // disabled image until the button is enabled again.
    button.SetToggled(true);
    shows(4);
    button.EnableButton(TRUE);
    shows(2);
    button.DestroyWindow();
}

TEST_F(ImageButtonsTest, AStripMissingLeavesTheButtonBlank)
{
    CExploreButton button;
    ASSERT_TRUE(button.SubclassWindow(Create("BUTTON", "NOSUCH", BS_OWNERDRAW)));
    CRect client;
    button.GetClientRect(&client);
    EXPECT_EQ(client.Size(), CSize(60, 24));
    Pixel(button, 5, 5); // paints without an image list
    button.DestroyWindow();
}

TEST_F(ImageButtonsTest, TheIconButtonSplitsIconNameAndTooltip)
{
    struct Case
    {
        const char* caption;
        const char* tip;
        bool icon;
    };
    // The text before '#' names the icon and the rest is the tooltip. Without '#' the tooltip is
    // empty, and an icon that cannot be found leaves the tooltip intact.
    const Case cases[] = {
        {"HELPICON#Get help", "Get help", true},
        {"HELPICON", "", true},
        {"NOSUCH#Nothing", "Nothing", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        winext::CIconButton button;
        ASSERT_TRUE(button.SubclassWindow(Create("BUTTON", c.caption, BS_ICON)));
        EXPECT_EQ(button.GetToolTipText(), c.tip);
        EXPECT_EQ(button.SendMessage(BM_GETIMAGE, IMAGE_ICON) != 0, c.icon);
        // The screen point (15, 15) is client (5, 5) plus the button's offset of 10 in a parent at
        // the origin. FALSE means the message still goes on to be dispatched.
        MSG msg{button.GetSafeHwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(5, 5), 0, {15, 15}};
        EXPECT_FALSE(button.PreTranslateMessage(&msg));
        button.DestroyWindow();
    }
}

TEST_F(ImageButtonsTest, TheExploreTextTakesItsPointSizeFromTheCaption)
{
    struct Case
    {
        const char* caption;
        const char* text;
        LONG height; // 0: the default font kept
    };
    // At 96 dpi, 12 points are 12 * 96 / 72 = 16 pixels, negative because LOGFONT then means
    // character height. A caption without the second '#' is kept whole, along with its font.
    const Case cases[] = {
        {"#12#Twelve points", "Twelve points", -16},
        {"#24#", "", -32},
        {"#12 only one", "#12 only one", 0},
        {"Plain", "Plain", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        HWND hWnd = Create("STATIC", c.caption, SS_LEFT, 150, 40);
        // Read before subclassing, since that is the step that may replace the font.
        HFONT before = reinterpret_cast<HFONT>(::SendMessageA(hWnd, WM_GETFONT, 0, 0));
        CExploreText text;
        ASSERT_TRUE(text.SubclassWindow(hWnd));
        CString shown;
        text.GetWindowText(shown);
        EXPECT_EQ(shown, c.text);
        HFONT after = reinterpret_cast<HFONT>(text.SendMessage(WM_GETFONT));
        if (c.height) {
            LOGFONTA lf{};
            ASSERT_TRUE(GetObjectA(after, sizeof(lf), &lf));
            EXPECT_EQ(lf.lfHeight, c.height);
        } else {
            EXPECT_EQ(after, before);
        }
        text.DestroyWindow();
    }
}

// Counts the parent's repaints.
class PaintedParent : public CWnd
{
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_ERASEBKGND)
            ++erased;
        return CWnd::WindowProc(message, wParam, lParam);
    }
    int erased = 0;
};

TEST_F(ImageButtonsTest, TheTransparentTextRepaintsThePartOfItsParentUnderIt)
{
    PaintedParent parent;
    parent.CreateEx(0, AfxRegisterWndClass(0), "Parent", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100,
                    nullptr, nullptr);
    CStaticEx text;
    // Setting the text without a window must be harmless.
    text.SetText("no window yet");
    ASSERT_TRUE(
        text.Create("Before", WS_CHILD | WS_VISIBLE | SS_LEFT, CRect(10, 10, 150, 30), &parent));
    platform::PumpMessages();

    CClientDC dc(&text);
    // MFC reflects this message from the parent to the control, so the answer is the control's
    // own. A null brush and transparent mode leave the background unpainted, so old text would
    // show through new text unless the parent repaints beneath it.
    const LRESULT brush =
        parent.SendMessage(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc.GetSafeHdc()),
                           reinterpret_cast<LPARAM>(text.GetSafeHwnd()));
    EXPECT_EQ(reinterpret_cast<HGDIOBJ>(brush), GetStockObject(NULL_BRUSH));
    EXPECT_EQ(dc.GetBkMode(), TRANSPARENT);

    // Drops the erasures caused by creating and first showing the windows, so that only those
    // after SetText count.
    parent.erased = 0;
    text.SetText("After");
    platform::PumpMessages();
    CString shown;
    text.GetWindowText(shown);
    EXPECT_EQ(shown, "After");
    EXPECT_GT(parent.erased, 0);
    text.DestroyWindow();
    parent.DestroyWindow();
}

} // namespace
