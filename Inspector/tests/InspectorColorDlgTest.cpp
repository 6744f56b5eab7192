/*
 * Checks the colour dialog's opacity conversions directly, then drives the real dialog with window
 * messages. The fixture owns the parent window, and RunOk lets a script act on the open popup
 * before it is accepted with OK. The dialog holds opacity in whole percent, so an accepted colour
 * can come back with a slightly different alpha, and the expected values include that shift.
 */
#include "InspectorColorDlg.h"

#include "ModalScript.h"
#include "resource.h"

#include <gtest/gtest.h>
#include <platform/WindowTest.h>

#include <functional>

namespace {

using Gdiplus::ARGB;

using inspector::test::ModalScript;

TEST(InspectorColorConversions, OpacityAndAlphaRoundTrip)
{
    // The expected percentages are rounded up: 128 * 100 / 255 is 50.2 and gives 51, and alpha 1
    // still shows as 1 rather than 0.
    const std::pair<BYTE, BYTE> alphaToOpacity[] = {
        {0, 0}, {1, 1}, {128, 51}, {254, 100}, {255, 100}};
    for (const auto& [alpha, opacity] : alphaToOpacity) {
        SCOPED_TRACE(alpha);
        EXPECT_EQ(CInspectorColorDlg::OpacityFromAlpha(alpha), opacity);
    }
    // The way back rounds down: 50 % of 255 is 127.5 and gives 127.
    const std::pair<int, BYTE> opacityToAlpha[] = {{0, 0}, {50, 127}, {51, 130}, {100, 255}};
    for (const auto& [opacity, alpha] : opacityToAlpha) {
        SCOPED_TRACE(opacity);
        EXPECT_EQ(CInspectorColorDlg::AlphaFromOpacity(opacity), alpha);
    }
    // Each whole percentage must survive the trip through alpha. The opposite trip is lossy: alpha
    // 128 becomes 51 % and then 130.
    for (int opacity = 0; opacity <= 100; ++opacity)
        EXPECT_EQ(
            CInspectorColorDlg::OpacityFromAlpha(CInspectorColorDlg::AlphaFromOpacity(opacity)),
            opacity);
}

TEST(InspectorColorConversions, OpacityFieldIsClampedBeforeItIsNarrowed)
{
    // 300 taken as a byte would be 44 %.
    const std::pair<int, BYTE> cases[] = {{300, 100}, {150, 100}, {100, 100}, {51, 51},
                                          {0, 0},     {-5, 0},    {256, 100}};
    // Without the clamp, 256 would narrow to 0 and turn a full opacity into a transparent one.
    for (const auto& [field, opacity] : cases) {
        SCOPED_TRACE(field);
        EXPECT_EQ(CInspectorColorDlg::OpacityFromField(field), opacity);
    }
}

class InspectorColorDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here skips the test body, which could not open its dialog without the
        // parent.
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), "parent", WS_POPUP | WS_VISIBLE, 0,
                                      0, 400, 300, nullptr, nullptr));
    }
    void TearDown() override { m_parent.DestroyWindow(); }

    static CString Field(HWND dlg, int id)
    {
        char text[32] = {};
        ::GetDlgItemText(dlg, id, text, sizeof(text));
        return text;
    }
    static void Command(HWND dlg, int id)
    {
        ::SendMessage(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                      reinterpret_cast<LPARAM>(::GetDlgItem(dlg, id)));
    }
    // Runs the dialog, lets steps act on it, then presses OK.
    ARGB RunOk(Gdiplus::Color initial, bool allowTransparency,
               const std::function<void(HWND)>& steps, Gdiplus::Color* defaultColour = nullptr)
    {
        CInspectorColorDlg dlg(initial, defaultColour, allowTransparency, 0, &m_parent);
        // The script must exist before DoModal, which blocks until the dialog closes. OK is posted
        // rather than sent, so the steps finish before the dialog handles it.
        ModalScript script([&](HWND popup) {
            steps(popup);
            ::PostMessage(popup, WM_COMMAND, IDOK, 0);
        });
        // EXPECT is needed because ASSERT cannot be used in a function that returns a value.
        EXPECT_EQ(dlg.DoModal(), IDOK);
        return dlg.GetSelectedColor().GetValue();
    }

    CWnd m_parent;
};

TEST_F(InspectorColorDlgTest, ShowsTheOpacityAndReturnsItOnOk)
{
    CString opacity;
    CString red;
    const ARGB result = RunOk(Gdiplus::Color(0x80FF0000), true, [&](HWND dlg) {
        opacity = Field(dlg, IDC_COLOR_OPACITY);
        red = Field(dlg, IDC_COLOR_RED);
    });
    EXPECT_EQ(opacity, "51");
    EXPECT_EQ(red, "255");
    // Alpha 0x80 is 128, shown as 51 %, and 51 % converts back to 130, which is 0x82.
    EXPECT_EQ(result, 0x82FF0000u);
}

TEST_F(InspectorColorDlgTest, WithoutTransparencyTheColourIsOpaque)
{
    // The flags start opposite to what is expected, so a script that never ran would fail the
    // test.
    bool enabled = true;
    bool noColorShown = true;
    CString opacity;
    const ARGB result = RunOk(Gdiplus::Color(0x4000FF00), false, [&](HWND dlg) {
        opacity = Field(dlg, IDC_COLOR_OPACITY);
        enabled = ::IsWindowEnabled(::GetDlgItem(dlg, IDC_COLOR_OPACITY));
        noColorShown = ::IsWindowVisible(::GetDlgItem(dlg, IDC_COLOR_NOCOLOR));
    });
    EXPECT_EQ(opacity, "100");
    EXPECT_FALSE(enabled);
    EXPECT_FALSE(noColorShown);
    // The initial alpha of 0x40 is dropped, and green comes back fully opaque.
    EXPECT_EQ(result, 0xFF00FF00u);
}

TEST_F(InspectorColorDlgTest, NoColorGivesTransparentBlack)
{
    const ARGB result = RunOk(Gdiplus::Color(0xFF336699), true, [&](HWND dlg) {
        ::SendMessage(dlg, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
        Command(dlg, IDC_COLOR_NOCOLOR);
    });
    // All four channels must be cleared, not only alpha; the initial 336699 must not remain.
    EXPECT_EQ(result, 0x00000000u);
}

TEST_F(InspectorColorDlgTest, APickedColourAfterNoColorIsOpaque)
{
    const ARGB result = RunOk(Gdiplus::Color(0xFF336699), true, [&](HWND dlg) {
        ::SendMessage(dlg, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
        Command(dlg, IDC_COLOR_NOCOLOR);
        // Picking a colour rewrites the chooser's fields.
        ::SetDlgItemInt(dlg, IDC_COLOR_RED, 255, FALSE);
    });
    // No colour left everything at zero, so the new red value must also bring alpha back to 0xFF,
    // or the picked colour would stay invisible.
    EXPECT_EQ(result, 0xFFFF0000u);
}

TEST_F(InspectorColorDlgTest, FieldRewritesBeforeTheMouseMovedKeepTheOpacity)
{
    // The script sends no mouse move, so rewriting the blue field must not make the colour opaque:
    // 0x80 returns as 0x82, the usual percent rounding.
    const ARGB result = RunOk(Gdiplus::Color(0x80000000), true, [&](HWND dlg) {
        ::SetDlgItemInt(dlg, IDC_COLOR_BLUE, 255, FALSE);
        ::SetDlgItemInt(dlg, IDC_COLOR_SAT, 10, FALSE); // saturation never resets it
    });
    EXPECT_EQ(result, 0x820000FFu);
}

TEST_F(InspectorColorDlgTest, TypedOpacityIsCappedAtFullAndSpaceMakesItOpaque)
{
    // 300 and 150 are both capped at 100 %, alpha 0xFF. 20 % of 255 is 51, which is 0x33. Each
    // case opens a new dialog.
    const std::pair<const char*, ARGB> cases[] = {
        {"300", 0xFF000000u}, {"150", 0xFF000000u}, {"20", 0x33000000u}};
    for (const auto& [typed, expected] : cases) {
        SCOPED_TRACE(typed);
        EXPECT_EQ(RunOk(Gdiplus::Color(0x80000000), true,
                        [&](HWND dlg) { ::SetDlgItemText(dlg, IDC_COLOR_OPACITY, typed); }),
                  expected);
    }
    EXPECT_EQ(RunOk(Gdiplus::Color(0x10000000), true,
                    [&](HWND dlg) { ::SendMessage(dlg, WM_CHAR, ' ', 0); }),
              0xFF000000u);
}

TEST_F(InspectorColorDlgTest, DefaultColourCommandTakesTheDefault)
{
    Gdiplus::Color fallback(0x800000FF);
    const ARGB result = RunOk(
        Gdiplus::Color(0xFFFF0000), true, [&](HWND dlg) { Command(dlg, IDC_COLOR_DEFAULT); },
        &fallback);
    // The default's alpha goes through the percent field too, so 0x80 comes back as 0x82.
    EXPECT_EQ(result, 0x820000FFu);
}

TEST_F(InspectorColorDlgTest, CancelKeepsTheInitialColour)
{
    // RunOk would press OK, so this test runs the dialog itself.
    CInspectorColorDlg dlg(Gdiplus::Color(0x80FF0000), nullptr, true, 0, &m_parent);
    ModalScript script([&](HWND popup) {
        ::SetDlgItemText(popup, IDC_COLOR_OPACITY, "10");
        ::PostMessage(popup, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // Alpha stays exactly 0x80: on cancel neither the typed 10 % nor the percent rounding reaches
    // the result.
    EXPECT_EQ(dlg.GetSelectedColor().GetValue(), 0x80FF0000u);
}

TEST_F(InspectorColorDlgTest, ShowsItselfForAPerson)
{
    CInspectorColorDlg dlg(Gdiplus::Color(0x80FF8000), nullptr, true, 0, &m_parent);
    ModalScript script([&](HWND popup) {
        ::UpdateWindow(popup);
        // Pending messages are handled first so that the saved image shows the painted dialog.
        platform::PumpMessages();
        platform::SaveWindowImage(popup, "InspectorColorDlg.png");
        ::PostMessage(popup, WM_COMMAND, IDCANCEL, 0);
    });
    dlg.DoModal();
    // The picture is for viewing and is not compared; the test only checks that the script ran.
    EXPECT_TRUE(script.Ran());
}

} // namespace
