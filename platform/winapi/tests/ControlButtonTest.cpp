/*
 * Checks how BUTTON windows of various styles react to clicks, keys and messages, and what they
 * tell their parent. A test creates a button with a control id, sends it synthetic input or a
 * message, and reads the outcome from the button's own replies, from the notifications gathered in
 * m_commands, or from back buffer pixels. Synthetic input takes effect through Pump, so that call
 * stands between input and expectations, while SendMessageA answers at once. Codes and CountOf
 * pick notifications out of the shared record by control id.
 */
#include "ControlTest.h"

#include <algorithm>
#include <cstring>

using namespace controltest;
using platform::SendTestClick;
using platform::SendTestMouse;
using platform::TestButton;
using platform::TestMouse;

namespace {

class ButtonTest : public ControlTest
{
};

TEST_F(ButtonTest, ClickingAnAutoCheckBoxTogglesItAndNotifies)
{
    HWND check = Create("BUTTON", "Check", BS_AUTOCHECKBOX, 10, 10, 100, 20, 101);
    ASSERT_NE(check, nullptr);
    SendTestClick(check, TestButton::Left, 5, 5);
    Pump();
    EXPECT_EQ(Codes(101), std::vector<int>{BN_CLICKED});
    EXPECT_EQ(m_commands.at(0).from, check);
    EXPECT_EQ(SendMessageA(check, BM_GETCHECK, 0, 0), BST_CHECKED);

    // Moves the test clock on, so that the next click is a click of its own and not the second
    // half of a double click.
    platform::AdvanceTestClock(1000);
    SendTestClick(check, TestButton::Left, 5, 5);
    Pump();
    EXPECT_EQ(CountOf(101, BN_CLICKED), 2);
    EXPECT_EQ(SendMessageA(check, BM_GETCHECK, 0, 0), BST_UNCHECKED);
}

TEST_F(ButtonTest, ReleasingOutsideIsNoClick)
{
    HWND check = Create("BUTTON", "Check", BS_AUTOCHECKBOX, 10, 10, 100, 20, 101);
    SendTestMouse(check, TestMouse::Press, TestButton::Left, 5, 5);
    Pump();
    EXPECT_TRUE(SendMessageA(check, BM_GETSTATE, 0, 0) & BST_PUSHED);
    // x 150 lies past the box's width of 100: the pointer has left while the mouse button is still
    // held, so the pushed look goes before the release.
    SendTestMouse(check, TestMouse::Move, TestButton::None, 150, 5);
    Pump();
    EXPECT_FALSE(SendMessageA(check, BM_GETSTATE, 0, 0) & BST_PUSHED);
    SendTestMouse(check, TestMouse::Release, TestButton::Left, 150, 5);
    Pump();
    EXPECT_EQ(CountOf(101, BN_CLICKED), 0);
    EXPECT_EQ(SendMessageA(check, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    // Capture has to end even when the release makes no click; a window that kept it would go on
    // receiving mouse input meant for others.
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(ButtonTest, CheckStatesFollowTheType)
{
    struct Case
    {
        DWORD style;
        std::vector<LRESULT> afterClicks; // BM_GETCHECK after each BM_CLICK
    };
    // The length of afterClicks also sets how many clicks a row gets: three for the full cycle of
    // BS_AUTO3STATE, one for the push button, which has no check to change.
    const Case cases[] = {
        {BS_AUTOCHECKBOX, {BST_CHECKED, BST_UNCHECKED}},
        {BS_AUTO3STATE, {BST_CHECKED, BST_INDETERMINATE, BST_UNCHECKED}},
        {BS_CHECKBOX, {BST_UNCHECKED, BST_UNCHECKED}}, // the owner checks a plain check box
        {BS_AUTORADIOBUTTON, {BST_CHECKED, BST_CHECKED}},
        {BS_PUSHBUTTON, {BST_UNCHECKED}},
    };
    // Rows get ids 201 to 205, so CountOf sees one row's clicks although the record is not cleared
    // in between.
    int id = 200;
    for (const Case& c : cases) {
        HWND b = Create("BUTTON", "b", c.style, 10, 10, 100, 20, ++id);
        for (size_t i = 0; i < c.afterClicks.size(); ++i) {
            SendMessageA(b, BM_CLICK, 0, 0);
            EXPECT_EQ(SendMessageA(b, BM_GETCHECK, 0, 0), c.afterClicks[i])
                << "style " << c.style << " click " << i;
        }
        // A click notifies even where the check stays as it was: BS_CHECKBOX reports two clicks
        // and remains unchecked.
        EXPECT_EQ(CountOf(id, BN_CLICKED), static_cast<int>(c.afterClicks.size()));
        DestroyWindow(b);
    }
}

TEST_F(ButtonTest, SettingTheCheckByCodeDoesNotNotify)
{
    HWND check = Create("BUTTON", "Check", BS_AUTO3STATE, 10, 10, 100, 20, 101);
    SendMessageA(check, BM_SETCHECK, BST_INDETERMINATE, 0);
    EXPECT_EQ(SendMessageA(check, BM_GETCHECK, 0, 0), BST_INDETERMINATE);
    HWND two = Create("BUTTON", "Two", BS_AUTOCHECKBOX, 10, 40, 100, 20, 102);
    SendMessageA(two, BM_SETCHECK, BST_INDETERMINATE, 0); // a two-state box takes it as checked
    EXPECT_EQ(SendMessageA(two, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_TRUE(m_commands.empty());
}

TEST_F(ButtonTest, AnAutoRadioButtonUnchecksOnlyItsGroup)
{
    // WS_GROUP on A opens a group that runs to the next control with that style, D. B, the label
    // and C all belong to it, so the static between the radio buttons must not end the search.
    HWND a = Create("BUTTON", "A", BS_AUTORADIOBUTTON | WS_GROUP, 10, 10, 100, 20, 1);
    HWND b = Create("BUTTON", "B", BS_AUTORADIOBUTTON, 10, 30, 100, 20, 2);
    HWND label = Create("STATIC", "x", SS_LEFT, 10, 50, 100, 20, 3);
    HWND c = Create("BUTTON", "C", BS_AUTORADIOBUTTON, 10, 70, 100, 20, 4);
    HWND other = Create("BUTTON", "D", BS_AUTORADIOBUTTON | WS_GROUP, 10, 90, 100, 20, 5);
    (void)label;
    // Both groups start with a checked button, so the click on C has one to clear in its own group
    // and one to leave alone in the other.
    SendMessageA(a, BM_SETCHECK, BST_CHECKED, 0);
    SendMessageA(other, BM_SETCHECK, BST_CHECKED, 0);

    SendTestClick(c, TestButton::Left, 5, 5);
    Pump();
    EXPECT_EQ(SendMessageA(a, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(SendMessageA(b, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(SendMessageA(c, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessageA(other, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(Codes(4), std::vector<int>{BN_CLICKED});
}

TEST_F(ButtonTest, SpaceClicksTheFocusedButton)
{
    // BS_NOTIFY is what makes a button report focus changes; BN_CLICKED comes without it.
    HWND push = Create("BUTTON", "OK", BS_PUSHBUTTON | BS_NOTIFY, 10, 10, 80, 24, 7);
    SetFocus(push);
    Pump();
    platform::SendTestKey(push, VK_SPACE, true, " ");
    Pump();
    EXPECT_TRUE(SendMessageA(push, BM_GETSTATE, 0, 0) & BST_PUSHED);
    platform::SendTestKey(push, VK_SPACE, false, " ");
    Pump();
    EXPECT_FALSE(SendMessageA(push, BM_GETSTATE, 0, 0) & BST_PUSHED);
    EXPECT_EQ(CountOf(7, BN_CLICKED), 1);
    EXPECT_EQ(CountOf(7, BN_SETFOCUS), 1);
    SetFocus(m_parent);
    Pump();
    EXPECT_EQ(CountOf(7, BN_KILLFOCUS), 1);
}

TEST_F(ButtonTest, DialogCodesAsWindowsGivesThem)
{
    // The dialog manager uses these codes to find the default push button and to move among radio
    // buttons. A group box answers as a static control because it takes no input.
    const std::pair<DWORD, LRESULT> cases[] = {
        {BS_PUSHBUTTON, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON},
        {BS_DEFPUSHBUTTON, DLGC_BUTTON | DLGC_DEFPUSHBUTTON},
        {BS_AUTOCHECKBOX, DLGC_BUTTON},
        {BS_AUTORADIOBUTTON, DLGC_BUTTON | DLGC_RADIOBUTTON},
        {BS_GROUPBOX, DLGC_STATIC},
    };
    for (const auto& [style, code] : cases) {
        HWND b = Create("BUTTON", "b", style, 0, 0, 50, 20, 9);
        EXPECT_EQ(SendMessageA(b, WM_GETDLGCODE, 0, 0), code) << style;
        DestroyWindow(b);
    }
}

TEST_F(ButtonTest, SetStyleTurnsADefaultButtonIntoAPlainOne)
{
    HWND b = Create("BUTTON", "b", BS_DEFPUSHBUTTON | WS_TABSTOP, 0, 0, 50, 20, 9);
    // BM_SETSTYLE exchanges the type held in BS_TYPEMASK; WS_TABSTOP lies outside that mask and
    // has to survive. The dialog code must follow the new type.
    SendMessageA(b, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    EXPECT_EQ(GetWindowLongA(b, GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON);
    EXPECT_TRUE(GetWindowLongA(b, GWL_STYLE) & WS_TABSTOP);
    EXPECT_EQ(SendMessageA(b, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON);
}

TEST_F(ButtonTest, OwnerDrawnButtonPaintsThroughTheParent)
{
    HWND b = Create("BUTTON", "", BS_OWNERDRAW, 10, 10, 60, 30, 11);
    UpdateWindow(b);
    Pump();
    ASSERT_FALSE(m_drawItems.empty());
    // This refers into m_drawItems, so d must not be read after the clear below.
    const DRAWITEMSTRUCT& d = m_drawItems.back();
    EXPECT_EQ(d.CtlType, static_cast<UINT>(ODT_BUTTON));
    EXPECT_EQ(d.CtlID, 11u);
    EXPECT_EQ(d.hwndItem, b);
    // The rectangle counts from the button's own corner; in the parent's coordinates the right
    // edge would be 70.
    EXPECT_EQ(d.rcItem.right, 60);
    EXPECT_EQ(d.rcItem.bottom, 30);
    EXPECT_FALSE(d.itemState & ODS_SELECTED);
    // Item data 0 is black: the parent's fill lands in the button's back buffer.
    EXPECT_EQ(platform::GetBackBufferPixel(b, 30, 15), RGB(0, 0, 0));

    m_drawItems.clear();
    SendTestMouse(b, TestMouse::Press, TestButton::Left, 5, 5);
    Pump();
    ASSERT_FALSE(m_drawItems.empty());
    EXPECT_TRUE(m_drawItems.back().itemState & ODS_SELECTED);
    EXPECT_TRUE(m_drawItems.back().itemAction & ODA_SELECT);
    // The change from black to white shows that the parent's drawing for the selected state
    // reached the buffer, not just that it was asked for.
    EXPECT_EQ(platform::GetBackBufferPixel(b, 30, 15), RGB(255, 255, 255));
    SendTestMouse(b, TestMouse::Release, TestButton::Left, 5, 5);
    Pump();
    EXPECT_EQ(CountOf(11, BN_CLICKED), 1);
}

// A BS_MULTILINE push button's label wraps inside its raised frame: a label just narrower than
// the button goes on two lines and its ink keeps off the edges.
TEST_F(ButtonTest, AMultilinePushButtonWrapsInsideItsFrame)
{
    const char* text = "Left side bar";
    HDC screen = GetDC(nullptr);
    HGDIOBJ old = SelectObject(screen, GetStockObject(DEFAULT_GUI_FONT));
    SIZE extent{};
    GetTextExtentPoint32A(screen, text, static_cast<int>(strlen(text)), &extent);
    TEXTMETRICA tm{};
    GetTextMetricsA(screen, &tm);
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    ASSERT_GT(extent.cx, 0);
    // The text alone would fit this width, but not together with the frame, so it has to wrap. For
    // a text 70 wide the button is 72, and the ink must lie from x 3 to 68.
    const int width = extent.cx + 2;
    const int height = 80;
    HWND b = Create("BUTTON", text, BS_PUSHBUTTON | BS_MULTILINE, 10, 10, width, height, 31);
    UpdateWindow(b);
    Pump();
    // Text is smoothed: its ink is what is far darker than the face and the frame's grey.
    const auto dark = [](COLORREF c) {
        return GetRValue(c) < 0x50 && GetGValue(c) < 0x50 && GetBValue(c) < 0x50;
    };
    // The bounds start reversed so that the first dark pixel sets all four. If there is none,
    // right stays at -1 and the assertion after the loop stops the test.
    int left = width;
    int right = -1;
    int top = height;
    int bottom = -1;
    // The frame's outer two pixels are left out: its dark shadow may be the text's colour.
    for (int y = 2; y < height - 2; ++y)
        for (int x = 2; x < width - 2; ++x)
            if (dark(platform::GetBackBufferPixel(b, x, y))) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    ASSERT_GE(right, 0) << "no label drawn";
    EXPECT_GE(left, 3);
    EXPECT_LE(right, width - 4);
    // Ink taller than the font's line height cannot come from a single line.
    EXPECT_GT(bottom - top + 1, tm.tmHeight) << "one line, " << top << ".." << bottom;
}

TEST_F(ButtonTest, DisabledButtonsTakeNoClicks)
{
    HWND check = Create("BUTTON", "Check", BS_AUTOCHECKBOX | WS_DISABLED, 10, 10, 100, 20, 101);
    SendTestClick(check, TestButton::Left, 5, 5);
    Pump();
    EXPECT_TRUE(m_commands.empty());
    EXPECT_EQ(SendMessageA(check, BM_GETCHECK, 0, 0), BST_UNCHECKED);
}

} // namespace
