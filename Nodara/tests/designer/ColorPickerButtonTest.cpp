// The colour swatch of the designer dialogs: it shows its colour, picks another through the
// colour dialog, and keeps the dialog's custom colours in the profile.

#include "designer/ColorPickerButton.h"

#include "../AppTestSupport.h"
#include "app/MindMapApp.h"

#include <windows.h>

#include <gtest/gtest.h>
#include <platform/CommonDialogTest.h>
#include <platform/WindowTest.h>

#include <memory>

namespace {

class ColorPickerButtonTest : public ProfileTest
{
protected:
    void SetUp() override
    {
        ProfileTest::SetUp();
        m_app = std::make_unique<CMindMapApp>();
        m_app->SetRegistryKey("Tarnvale");
        m_app->SetAppRegEntry("Nodara 2.0 CP");
        m_host.CreateEx(0, AfxRegisterWndClass(0), "swatch host", WS_POPUP | WS_VISIBLE, 0, 0, 200,
                        100, nullptr, nullptr);
        // Set before the button is created, so that its first painting already shows this colour.
        m_button.m_color = RGB(200, 30, 40);
        m_button.Create("", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(10, 10, 70, 40), &m_host,
                        1042);
        platform::PumpMessages();
    }
    void TearDown() override
    {
        // The hook is removed first because it captures local variables of the test by reference,
        // and these are gone by now.
        platform::SetCommonDialogHook({});
        m_button.DestroyWindow();
        m_host.DestroyWindow();
        m_app.reset();
        ProfileTest::TearDown();
    }
    // Reads the middle of the button, which is 60 by 30 pixels: the painted result and not the
    // m_color field.
    COLORREF Shown() { return platform::GetBackBufferPixel(m_button.GetSafeHwnd(), 30, 15); }
    void Click()
    {
        platform::SendTestClick(m_button.GetSafeHwnd(), platform::TestButton::Left, 20, 10);
        platform::PumpMessages();
    }

    std::unique_ptr<CMindMapApp> m_app;
    CWnd m_host;
    CColorPickerButton m_button;
};

TEST_F(ColorPickerButtonTest, ShowsItsColourWithoutFocusCues)
{
    EXPECT_EQ(Shown(), RGB(200, 30, 40));
    m_button.SetFocus();
    // Clearing the hide-focus flag allows focus cues to be drawn. The button also has the focus,
    // so a focus rectangle would now show near the edge, where the pixel at 2, 2 is read.
    m_button.SendMessage(WM_UPDATEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
    m_button.m_color = RGB(0, 128, 255);
    // The colour is a plain field, and assigning it repaints nothing by itself.
    m_button.Invalidate();
    platform::PumpMessages();
    EXPECT_EQ(Shown(), RGB(0, 128, 255));
    EXPECT_EQ(platform::GetBackBufferPixel(m_button.GetSafeHwnd(), 2, 2), RGB(0, 128, 255));
}

// The custom colours come from the profile and go back to it whether or not the user confirms.
TEST_F(ColorPickerButtonTest, AClickPicksAColourAndKeepsTheCustomColours)
{
    const struct
    {
        bool bConfirm;
        COLORREF expected;
    } cases[] = {{true, RGB(9, 90, 190)}, {false, RGB(200, 30, 40)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bConfirm);
        m_button.m_color = RGB(200, 30, 40);
        m_button.Invalidate();
        // The profile names count from 1 and the dialog's array from 0, so Color3 arrives as
        // customColors[2] and customColors[15] goes back as Color16.
        m_app->WriteProfileInt("CustomColors", "Color3", RGB(1, 2, 3));
        // Reset in each round, so the cancelled round cannot pass on the value the confirmed one
        // left behind.
        m_app->WriteProfileInt("CustomColors", "Color16", RGB(0, 0, 0));
        platform::CommonDialogRequest request;
        platform::CommonDialogAnswer start;
        int nAsked = 0;
        platform::SetCommonDialogHook(
            [&](const platform::CommonDialogRequest& r, platform::CommonDialogAnswer& answer) {
                ++nAsked;
                request = r;
                // The answer arrives filled with what the button proposes, so it is copied before
                // the lines below overwrite it.
                start = answer;
                answer.color = RGB(9, 90, 190);
                answer.customColors[15] = RGB(7, 7, 7);
                // The return value decides whether the dialog counts as confirmed. The same
                // colours are filled in either way, so a cancelled dialog must ignore the colour
                // and still keep the custom ones.
                return c.bConfirm;
            });
        Click();
        ASSERT_EQ(nAsked, 1);
        EXPECT_EQ(request.kind, platform::CommonDialog::Color);
        EXPECT_EQ(request.owner, m_button.GetSafeHwnd());
        EXPECT_EQ(start.color, RGB(200, 30, 40));
        EXPECT_EQ(start.customColors[2], RGB(1, 2, 3));
        EXPECT_EQ(start.customColors[0], RGB(255, 255, 255)); // never set: white
        EXPECT_EQ(m_button.m_color, c.expected);
        EXPECT_EQ(Shown(), c.expected);
        EXPECT_EQ(m_app->GetProfileInt("CustomColors", "Color16", 0), RGB(7, 7, 7));
        // All the custom colours are written back, including the white that stood in for an entry
        // never set.
        EXPECT_EQ(m_app->GetProfileInt("CustomColors", "Color1", 0), RGB(255, 255, 255));
    }
}

} // namespace
