#include <winext/BitmapRadioButton.h>
#include <winext/ColorButton.h>
#include <winext/EApplication.h>

#include <unistd.h>
#include <winreg.h>

#include <gtest/gtest.h>
#include <platform/CommonDialogTest.h>
#include <platform/WindowTest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

class ButtonApp : public EApplication
{
public:
    ButtonApp()
        : EApplication("ButtonsTest")
    {
        SetRegistryKey("TestMaker");
    }
};

// Collects the commands its buttons send.
class ButtonParent : public CWnd
{
public:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        commands.push_back(HIWORD(wParam));
        return CWnd::OnCommand(wParam, lParam);
    }
    std::vector<UINT> commands;
};

class ButtonsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(m_dir);
        setenv("XDG_CONFIG_HOME", m_dir.c_str(), 1);
        platform::ResetRegistryForTests();
        m_app = std::make_unique<ButtonApp>();
        m_parent.CreateEx(0, AfxRegisterWndClass(0), "Buttons", WS_POPUP | WS_VISIBLE, 0, 0, 200,
                          100, nullptr, nullptr);
    }
    void TearDown() override
    {
        platform::SetCommonDialogHook({});
        m_parent.DestroyWindow();
        m_app.reset();
        platform::ResetRegistryForTests();
        std::filesystem::remove_all(m_dir);
    }
    static COLORREF Pixel(CWnd& wnd, int x, int y)
    {
        wnd.Invalidate(FALSE);
        wnd.UpdateWindow();
        platform::PumpMessages();
        return platform::GetBackBufferPixel(wnd.GetSafeHwnd(), x, y);
    }
    void CreateColorButton(const char* caption)
    {
        ASSERT_TRUE(m_color.Create(caption, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW,
                                   CRect(10, 10, 50, 34), &m_parent, 42));
    }
    int CustomColor(int i)
    {
        return static_cast<int>(
            m_app->GetProfileIntA("CustomColors", ("Color" + std::to_string(i)).c_str(), -1));
    }

    std::string m_dir = ::testing::TempDir() + "winext-buttons-" + std::to_string(getpid());
    std::unique_ptr<ButtonApp> m_app;
    ButtonParent m_parent;
    CColorButton m_color;
};

TEST_F(ButtonsTest, TheColourButtonShowsItsTextAsSwatch)
{
    CreateColorButton("255");
    EXPECT_EQ(m_color.GetColor(), RGB(255, 0, 0));
    EXPECT_EQ(Pixel(m_color, 20, 12), RGB(255, 0, 0));
    EXPECT_EQ(Pixel(m_color, 5, 5), GetSysColor(COLOR_BTNTEXT)); // swatch outline

    m_color.SetColor(0x00FF0000);
    CString text;
    m_color.GetWindowText(text);
    EXPECT_EQ(text, "16711680");
    EXPECT_EQ(Pixel(m_color, 20, 12), RGB(0, 0, 255));
    platform::SaveWindowImage(m_parent.GetSafeHwnd(),
                              (::testing::TempDir() + "winext-colour-button.png").c_str());
}

TEST_F(ButtonsTest, NoColourIsACrossedFrame)
{
    CreateColorButton("None");
    EXPECT_EQ(m_color.GetColor(), 0u);
    // A 40 x 24 button: frame (5, 5)-(34, 18), its diagonals crossing at (19, 11).
    EXPECT_EQ(Pixel(m_color, 5, 10), GetSysColor(COLOR_BTNTEXT));
    EXPECT_EQ(Pixel(m_color, 20, 5), GetSysColor(COLOR_BTNTEXT));
    EXPECT_EQ(Pixel(m_color, 19, 11), GetSysColor(COLOR_BTNTEXT));
    EXPECT_EQ(Pixel(m_color, 19, 7), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(Pixel(m_color, 8, 12), GetSysColor(COLOR_BTNFACE));
    platform::SaveWindowImage(m_parent.GetSafeHwnd(),
                              (::testing::TempDir() + "winext-colour-button-none.png").c_str());
}

TEST_F(ButtonsTest, PressingShadowsTopAndLeftFocusDarkensTheFrame)
{
    CreateColorButton("0");
    // Up: highlight top and left, shadow right and bottom, the outer frame in window colour.
    EXPECT_EQ(Pixel(m_color, 1, 10), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(Pixel(m_color, 38, 10), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(Pixel(m_color, 20, 22), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(Pixel(m_color, 0, 10), GetSysColor(COLOR_WINDOW));

    m_color.SendMessage(BM_SETSTATE, TRUE);
    EXPECT_EQ(Pixel(m_color, 1, 10), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(Pixel(m_color, 20, 1), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(Pixel(m_color, 38, 10), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(Pixel(m_color, 20, 22), GetSysColor(COLOR_BTNFACE));
    m_color.SendMessage(BM_SETSTATE, FALSE);

    m_color.SetFocus();
    EXPECT_EQ(Pixel(m_color, 0, 10), GetSysColor(COLOR_BTNTEXT));
}

TEST_F(ButtonsTest, AConfirmedPickStoresTheColourAndAllCustomColours)
{
    CreateColorButton("None");
    platform::CommonDialogRequest seen;
    platform::CommonDialogAnswer offered;
    platform::SetCommonDialogHook(
        [&](const platform::CommonDialogRequest& request, platform::CommonDialogAnswer& answer) {
            seen = request;
            offered = answer;
            answer.color = RGB(1, 2, 3);
            answer.customColors[4] = RGB(9, 9, 9);
            return true;
        });
    platform::SendTestClick(m_color.GetSafeHwnd(), platform::TestButton::Left, 5, 5);
    platform::PumpMessages();

    EXPECT_EQ(seen.kind, platform::CommonDialog::Color);
    EXPECT_EQ(offered.color, 0u); // "None" opens on black
    for (COLORREF custom : offered.customColors)
        EXPECT_EQ(custom, RGB(255, 255, 255));
    EXPECT_EQ(m_color.GetColor(), RGB(1, 2, 3));
    EXPECT_EQ(CustomColor(1), 0xFFFFFF);
    EXPECT_EQ(CustomColor(5), static_cast<int>(RGB(9, 9, 9)));
    EXPECT_EQ(CustomColor(16), 0xFFFFFF);
    // The parent still hears of the click.
    EXPECT_EQ(m_parent.commands, std::vector<UINT>{BN_CLICKED});

    // The next dialog starts from what was stored (a second click so soon would be a double one).
    m_color.SendMessage(BM_CLICK);
    platform::PumpMessages();
    EXPECT_EQ(offered.color, RGB(1, 2, 3));
    EXPECT_EQ(offered.customColors[4], RGB(9, 9, 9));
}

TEST_F(ButtonsTest, ACancelledPickChangesNothing)
{
    CreateColorButton("255");
    platform::SetCommonDialogHook(
        [](const platform::CommonDialogRequest&, platform::CommonDialogAnswer& answer) {
            answer.color = RGB(0, 255, 0);
            return false;
        });
    platform::SendTestClick(m_color.GetSafeHwnd(), platform::TestButton::Left, 5, 5);
    platform::PumpMessages();
    EXPECT_EQ(m_color.GetColor(), RGB(255, 0, 0));
    EXPECT_EQ(CustomColor(1), -1);
    EXPECT_EQ(m_parent.commands, std::vector<UINT>{BN_CLICKED});
}

TEST_F(ButtonsTest, ImageButtonsTakeTheirPictureFromTheCaption)
{
    struct Case
    {
        const char* caption;
        DWORD style;
        UINT imageType;
        bool hasImage;
    };
    const Case cases[] = {
        {"SWATCH", BS_BITMAP, IMAGE_BITMAP, true},
        {"NOSUCH", BS_BITMAP, IMAGE_BITMAP, false},
        {"HELPICON", BS_ICON, IMAGE_ICON, true},
        {"NOSUCH", BS_ICON, IMAGE_ICON, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        HWND hWnd = CreateWindowA(
            "BUTTON", c.caption, WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON | BS_PUSHLIKE | c.style,
            60, 10, 30, 30, m_parent.GetSafeHwnd(), nullptr, nullptr, nullptr);
        CBitmapRadioButton button;
        button.SubclassWindow(hWnd);
        const LRESULT image = button.SendMessage(BM_GETIMAGE, c.imageType);
        EXPECT_EQ(image != 0, c.hasImage);
        if (c.hasImage && c.imageType == IMAGE_BITMAP)
            EXPECT_EQ(Pixel(button, 15, 15), RGB(255, 0, 0));
        button.DestroyWindow();
    }
}

} // namespace
