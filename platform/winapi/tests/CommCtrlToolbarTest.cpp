/*
 * Drives a toolbar control with TB_ messages and simulated mouse input and checks layout,
 * commands, notifications, tooltips and painted pixels. MakeBar builds the shared bar of seven
 * buttons with a solid-coloured image list, and most tests start from it. Helpers such as Rect and
 * Click turn command ids into points on the bar; the base fixture gathers the resulting WM_COMMAND
 * and WM_NOTIFY traffic in m_commands and m_notes, while m_answer lets a test reply as the parent.
 * Expected positions follow from buttons 24 wide and 22 high with separators 8 wide.
 */
#include "CommCtrlTest.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <utility>

using commctrltest::CommCtrlTest;
using commctrltest::Note;
using platform::SendTestMouse;
using platform::TestButton;
using platform::TestMouse;

namespace {

// Command ids, not indexes. The separator sits at index 1 with command 0, so kPlain is index 0 but
// kCheck is 2, kLeft 3, kRight 4, kDrop 5 and kOff 6.
constexpr int kPlain = 100, kCheck = 101, kLeft = 102, kRight = 103, kDrop = 104, kOff = 105;
// One image per colour, in the order that the buttons' image numbers refer to: kLeft and kRight
// both use image 2.
const COLORREF kImageColors[] = {RGB(200, 0, 0), RGB(0, 160, 0), RGB(0, 0, 200), RGB(0, 0, 0)};

/// A toolbar of every kind of button: plain, separator, check, a check group of two, a
/// drop-down and a disabled one, with images of solid colours.
class ToolbarTest : public CommCtrlTest
{
protected:
    // A toolbar does not own the image list it is given, so the fixture must free it. The base
    // teardown runs first, so nothing it does can meet a destroyed list. The handle is null if no
    // bar was made or a test already freed it.
    void TearDown() override
    {
        CommCtrlTest::TearDown();
        if (m_images)
            ImageList_Destroy(m_images);
    }

    // Overwrites m_bar and m_images, so a test that calls it repeatedly must release both in
    // between. The two CCS_ styles keep the bar at the size given here instead of fitting it to
    // the parent.
    HWND MakeBar(DWORD style, DWORD exStyle = 0, int width = 300)
    {
        m_bar =
            Create(TOOLBARCLASSNAMEA, style | CCS_NORESIZE | CCS_NOPARENTALIGN, 0, 0, width, 60, 7);
        // Must come before the buttons are added, since it tells the control which TBBUTTON layout
        // the caller uses.
        SendMessageA(m_bar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
        SendMessageA(m_bar, TB_SETEXTENDEDSTYLE, 0, exStyle);
        m_images = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 4, 1);
        for (COLORREF c : kImageColors)
            AddSolid(c);
        SendMessageA(m_bar, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(m_images));
        // Leaves a margin round the 16 by 16 images: (24 - 16) / 2 = 4 at the sides and (22 - 16)
        // / 2 = 3 above and below. The painting test counts on these.
        SendMessageA(m_bar, TB_SETBUTTONSIZE, 0, MAKELPARAM(24, 22));
        // Each entry gives image, command, state and style, and ends in -1 for no text. kOff is
        // disabled simply by lacking TBSTATE_ENABLED.
        const TBBUTTON buttons[] = {
            {0, kPlain, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, -1},
            {0, 0, 0, BTNS_SEP, {}, 0, -1},
            {1, kCheck, TBSTATE_ENABLED, BTNS_CHECK, {}, 0, -1},
            {2, kLeft, TBSTATE_ENABLED, BTNS_CHECKGROUP, {}, 0, -1},
            {2, kRight, TBSTATE_ENABLED, BTNS_CHECKGROUP, {}, 0, -1},
            {0, kDrop, TBSTATE_ENABLED, BTNS_DROPDOWN, {}, 0, -1},
            {3, kOff, 0, BTNS_BUTTON, {}, 0, -1},
        };
        EXPECT_TRUE(SendMessageA(m_bar, TB_ADDBUTTONS, std::size(buttons),
                                 reinterpret_cast<LPARAM>(buttons)));
        Pump();
        return m_bar;
    }
    // Adds a 12 by 12 square of the colour inside a 2-pixel magenta border, which the mask turns
    // transparent. An image's colour therefore starts 2 pixels in from its corner.
    void AddSolid(COLORREF c)
    {
        HDC screen = GetDC(nullptr);
        // Made from the screen's DC because a new memory DC holds a monochrome bitmap, and a
        // bitmap compatible with that would lose the colours.
        HBITMAP bitmap = CreateCompatibleBitmap(screen, 16, 16);
        ReleaseDC(nullptr, screen);
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, bitmap);
        RECT all{0, 0, 16, 16};
        HBRUSH key = CreateSolidBrush(RGB(255, 0, 255));
        FillRect(dc, &all, key);
        DeleteObject(key);
        RECT inner{2, 2, 14, 14};
        HBRUSH brush = CreateSolidBrush(c);
        FillRect(dc, &inner, brush);
        DeleteObject(brush);
        // The bitmap must be out of the DC before the image list uses it, as a bitmap can be
        // selected into only one DC at a time.
        SelectObject(dc, old);
        DeleteDC(dc);
        // The list keeps its own copy, so the bitmap can be deleted straight after.
        ImageList_AddMasked(m_images, bitmap, RGB(255, 0, 255));
        DeleteObject(bitmap);
    }
    // Gives an empty rectangle if the control does not fill one in.
    RECT Rect(int command)
    {
        RECT rc{};
        SendMessageA(m_bar, TB_GETRECT, command, reinterpret_cast<LPARAM>(&rc));
        return rc;
    }
    void Click(int x, int y)
    {
        SendTestMouse(m_bar, TestMouse::Move, TestButton::None, x, y);
        SendTestMouse(m_bar, TestMouse::Press, TestButton::Left, x, y);
        SendTestMouse(m_bar, TestMouse::Release, TestButton::Left, x, y);
        Pump();
        platform::AdvanceTestClock(2000); // the next press is not a double click
    }
    // Clicks 4 pixels in from the left edge, which on a drop-down with an arrow part is the main
    // part.
    void ClickCommand(int command)
    {
        const RECT rc = Rect(command);
        Click(rc.left + 4, (rc.top + rc.bottom) / 2);
    }
    std::vector<int> Commands() const
    {
        std::vector<int> ids;
        for (const Command& c : m_commands)
            ids.push_back(c.id);
        return ids;
    }
    // Tests for greater than zero, so that a negative answer does not count as checked.
    bool Checked(int command) { return SendMessageA(m_bar, TB_ISBUTTONCHECKED, command, 0) > 0; }
    // Rebuilds the struct from the bytes kept with the note. The min guards against a shorter
    // notification, whose missing fields then stay zero.
    NMTOOLBARA Toolbar(const Note& n)
    {
        NMTOOLBARA nm{};
        std::memcpy(&nm, n.bytes.data(), std::min(sizeof nm, n.bytes.size()));
        return nm;
    }

    HWND m_bar = nullptr;
    HIMAGELIST m_images = nullptr;
};

TEST_F(ToolbarTest, ButtonsLieInARowAndAnswerByIndexAndCommand)
{
    MakeBar(TBSTYLE_FLAT, TBSTYLE_EX_DRAWDDARROWS);
    EXPECT_EQ(SendMessageA(m_bar, TB_BUTTONCOUNT, 0, 0), 7);
    EXPECT_EQ(SendMessageA(m_bar, TB_COMMANDTOINDEX, kCheck, 0), 2);
    EXPECT_EQ(SendMessageA(m_bar, TB_COMMANDTOINDEX, 999, 0), -1);

    // Separators are 8 wide, drop-downs carry their arrow part, the rest the button width.
    const int widths[] = {24, 8, 24, 24, 24, 24 + 14, 24};
    // The right edge of the buttons so far. Each one must start where the last ended, and the
    // final value, 166, must equal the bar's maximum width.
    int x = 0;
    for (int i = 0; i < 7; ++i) {
        RECT rc{};
        ASSERT_TRUE(SendMessageA(m_bar, TB_GETITEMRECT, i, reinterpret_cast<LPARAM>(&rc)));
        EXPECT_EQ(rc.left, x) << i;
        EXPECT_EQ(rc.right - rc.left, widths[i]) << i;
        EXPECT_EQ(rc.bottom - rc.top, 22) << i;
        x = rc.right;
    }
    SIZE max{};
    SendMessageA(m_bar, TB_GETMAXSIZE, 0, reinterpret_cast<LPARAM>(&max));
    EXPECT_EQ(max.cx, x);

    // A separator hits as a negative index; nothing hits as -1.
    POINT sep{28, 10}, plain{5, 10}, none{290, 10};
    // x = 28 is inside the separator, which spans 24 to 32. Its index 1 comes back as -2, distinct
    // from the -1 of a miss at 290, beyond the last button.
    EXPECT_EQ(SendMessageA(m_bar, TB_HITTEST, 0, reinterpret_cast<LPARAM>(&sep)), -2);
    EXPECT_EQ(SendMessageA(m_bar, TB_HITTEST, 0, reinterpret_cast<LPARAM>(&plain)), 0);
    EXPECT_EQ(SendMessageA(m_bar, TB_HITTEST, 0, reinterpret_cast<LPARAM>(&none)), -1);

    // A hidden button gives up its room; deleting one moves the rest along.
    SendMessageA(m_bar, TB_HIDEBUTTON, kCheck, TRUE);
    // With kCheck hidden, only the 24 of kPlain and the 8 of the separator come before kLeft.
    EXPECT_EQ(Rect(kLeft).left, 32);
    RECT hidden{1, 1, 1, 1};
    EXPECT_FALSE(SendMessageA(m_bar, TB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&hidden)));
    SendMessageA(m_bar, TB_HIDEBUTTON, kCheck, FALSE);
    // Takes kPlain away and leaves six buttons, 0 to 5, which is why deleting index 6 then fails.
    // kCheck moves from index 2 to 1 and starts right after the separator, at 8.
    EXPECT_TRUE(SendMessageA(m_bar, TB_DELETEBUTTON, 0, 0));
    EXPECT_FALSE(SendMessageA(m_bar, TB_DELETEBUTTON, 6, 0));
    EXPECT_EQ(SendMessageA(m_bar, TB_COMMANDTOINDEX, kCheck, 0), 1);
    EXPECT_EQ(Rect(kCheck).left, 8);
    ASSERT_NE(Find(TBN_DELETINGBUTTON), nullptr);
    // The notification names the button by command id, although it was deleted by index.
    EXPECT_EQ(Toolbar(*Find(TBN_DELETINGBUTTON)).iItem, kPlain);

    // Button information by command and by index, text included.
    char text[32] = "";
    // Without TBIF_BYINDEX the message finds the button by command. It also changes that command,
    // so from here on the button answers to 200 instead of kDrop.
    TBBUTTONINFOA info{sizeof info, TBIF_TEXT | TBIF_IMAGE | TBIF_COMMAND};
    info.pszText = const_cast<LPSTR>("Drop");
    info.iImage = 1;
    info.idCommand = 200;
    EXPECT_TRUE(SendMessageA(m_bar, TB_SETBUTTONINFOA, kDrop, reinterpret_cast<LPARAM>(&info)));
    TBBUTTONINFOA out{sizeof out, TBIF_BYINDEX | TBIF_TEXT | TBIF_IMAGE | TBIF_COMMAND};
    out.pszText = text;
    out.cchText = sizeof text;
    // Index 4, not 5, because of the deletion above. On success the message returns the button's
    // index.
    EXPECT_EQ(SendMessageA(m_bar, TB_GETBUTTONINFOA, 4, reinterpret_cast<LPARAM>(&out)), 4);
    EXPECT_STREQ(text, "Drop");
    EXPECT_EQ(out.iImage, 1);
    EXPECT_EQ(out.idCommand, 200);
    // The mask still holds TBIF_BYINDEX, so kDrop is read as index 104, far beyond the six
    // buttons.
    EXPECT_EQ(SendMessageA(m_bar, TB_GETBUTTONINFOA, kDrop, reinterpret_cast<LPARAM>(&out)), -1);
}

TEST_F(ToolbarTest, ClicksSendCommandsAndCheckButtonsToggleByGroup)
{
    MakeBar(TBSTYLE_FLAT);
    struct Step
    {
        int command;
        std::vector<int> checked; // of kCheck, kLeft, kRight afterwards
        bool sent;
    };
    // The steps run in order on one bar, so each row's checked list includes what earlier rows
    // left behind. The order of the rows matters.
    const Step steps[] = {
        {kPlain, {}, true},
        {kCheck, {kCheck}, true},
        {kLeft, {kCheck, kLeft}, true},
        {kRight, {kCheck, kRight}, true}, // the group's other button lets go
        {kRight, {kCheck, kRight}, true}, // a checked group button stays checked
        {kCheck, {kRight}, true},
        {kOff, {kRight}, false}, // disabled: nothing
    };
    for (const Step& step : steps) {
        m_commands.clear();
        ClickCommand(step.command);
        std::vector<int> checked;
        // Same order as the expected lists, since the vectors are compared element by element.
        for (int id : {kCheck, kLeft, kRight})
            if (Checked(id))
                checked.push_back(id);
        EXPECT_EQ(checked, step.checked) << step.command;
        EXPECT_EQ(Commands(), step.sent ? std::vector<int>{step.command} : std::vector<int>{})
            << step.command;
        if (step.sent) {
            EXPECT_EQ(m_commands[0].from, m_bar);
            EXPECT_EQ(m_commands[0].code, BN_CLICKED);
        }
    }

    // Pressed, then let go away from the button: no command, and it no longer looks pressed.
    m_commands.clear();
    const RECT rc = Rect(kPlain);
    SendTestMouse(m_bar, TestMouse::Press, TestButton::Left, rc.left + 4, 10);
    Pump();
    EXPECT_TRUE(SendMessageA(m_bar, TB_ISBUTTONPRESSED, kPlain, 0));
    // Still held down, but past the row of buttons. The button must stop looking pressed at this
    // move, before the release.
    SendTestMouse(m_bar, TestMouse::Move, TestButton::Left, 280, 10);
    Pump();
    EXPECT_FALSE(SendMessageA(m_bar, TB_ISBUTTONPRESSED, kPlain, 0));
    SendTestMouse(m_bar, TestMouse::Release, TestButton::Left, 280, 10);
    Pump();
    EXPECT_TRUE(m_commands.empty());
    EXPECT_FALSE(SendMessageA(m_bar, TB_ISBUTTONPRESSED, kPlain, 0));
}

TEST_F(ToolbarTest, DropDownButtonsAskTheParentAndShowPressedMeanwhile)
{
    struct Case
    {
        DWORD exStyle;
        int xFromRight; // where the click lands, from the button's right edge
        LRESULT answer;
        bool dropped;
        bool command;
    };
    // With arrows drawn, the last 14 of the button's 38 pixels are the arrow part: 5 from the
    // right edge is on it, 25 is not.
    const Case cases[] = {
        {TBSTYLE_EX_DRAWDDARROWS, 5, TBDDRET_DEFAULT, true, false},  // on the arrow
        {TBSTYLE_EX_DRAWDDARROWS, 25, TBDDRET_DEFAULT, false, true}, // on the main part
        {0, 12, TBDDRET_DEFAULT, true, false},                       // the whole button drops
        {0, 12, TBDDRET_TREATPRESSED, true, true}, // and the parent may make it a click
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xFromRight);
        MakeBar(TBSTYLE_FLAT, c.exStyle);
        bool pressedMeanwhile = false;
        // The pressed state is sampled inside the notification because it has ended by the time
        // Click returns. The lambda refers to locals of this iteration, so m_answer must be reset
        // before they go.
        m_answer = [&](NMHDR* hdr) -> LRESULT {
            if (hdr->code != TBN_DROPDOWN)
                return 0;
            pressedMeanwhile = SendMessageA(m_bar, TB_ISBUTTONPRESSED, kDrop, 0) > 0;
            return c.answer;
        };
        // Drops whatever building the bar produced, so Find sees only what the click causes.
        m_notes.clear();
        m_commands.clear();
        const RECT rc = Rect(kDrop);
        Click(rc.right - c.xFromRight, 10);
        const Note* drop = Find(TBN_DROPDOWN);
        EXPECT_EQ(drop != nullptr, c.dropped);
        if (drop) {
            const NMTOOLBARA nm = Toolbar(*drop);
            EXPECT_EQ(nm.iItem, kDrop);
            EXPECT_EQ(nm.rcButton.left, rc.left);
            EXPECT_EQ(nm.rcButton.right, rc.right);
            EXPECT_TRUE(pressedMeanwhile);
        }
        EXPECT_EQ(Commands(), c.command ? std::vector<int>{kDrop} : std::vector<int>{});
        EXPECT_FALSE(SendMessageA(m_bar, TB_ISBUTTONPRESSED, kDrop, 0));
        m_answer = nullptr;
        DestroyWindow(m_bar);
        // Leaves m_images null, so that TearDown does not free the last case's list a second time.
        ImageList_Destroy(std::exchange(m_images, nullptr));
    }
}

TEST_F(ToolbarTest, TheHotItemFollowsTheMouseAndTheParentMayRefuseIt)
{
    MakeBar(TBSTYLE_FLAT);
    auto move = [this](int x) {
        SendTestMouse(m_bar, TestMouse::Move, TestButton::None, x, 10);
        Pump();
    };
    move(Rect(kCheck).left + 3);
    // The hot item is reported as an index, whereas the notification below uses command ids.
    EXPECT_EQ(SendMessageA(m_bar, TB_GETHOTITEM, 0, 0), 2);
    const Note* change = Find(TBN_HOTITEMCHANGE);
    ASSERT_NE(change, nullptr);
    const auto hot = change->As<NMTBHOTITEM>();
    // Nothing was hot before, so idOld is 0 and HICF_ENTERING is set.
    EXPECT_EQ(hot.idOld, 0);
    EXPECT_EQ(hot.idNew, kCheck);
    EXPECT_TRUE(hot.dwFlags & HICF_ENTERING);

    // Separators and disabled buttons are never hot.
    move(Rect(kOff).left + 3);
    EXPECT_EQ(SendMessageA(m_bar, TB_GETHOTITEM, 0, 0), -1);
    move(28);
    EXPECT_EQ(SendMessageA(m_bar, TB_GETHOTITEM, 0, 0), -1);

    // A nonzero answer to TBN_HOTITEMCHANGE refuses the change; the comparison gives 1 for that
    // code and 0 for the rest.
    m_answer = [](NMHDR* hdr) -> LRESULT { return hdr->code == TBN_HOTITEMCHANGE; };
    move(3);
    EXPECT_EQ(SendMessageA(m_bar, TB_GETHOTITEM, 0, 0), -1);
    m_answer = nullptr;
    // The same spot again: a refusal must not stick once the parent stops objecting.
    move(3);
    EXPECT_EQ(SendMessageA(m_bar, TB_GETHOTITEM, 0, 0), 0);
    SendMessageA(m_bar, WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(SendMessageA(m_bar, TB_GETHOTITEM, 0, 0), -1);
    // Returns the previous hot index, -1 for none, and takes an index too: 3 is kLeft.
    EXPECT_EQ(SendMessageA(m_bar, TB_SETHOTITEM, 3, 0), -1);
    EXPECT_EQ(SendMessageA(m_bar, TB_GETHOTITEM, 0, 0), 3);
}

TEST_F(ToolbarTest, DraggingOffAPressedButtonSendsOneDragOut)
{
    MakeBar(TBSTYLE_FLAT);
    const RECT rc = Rect(kCheck);
    SendTestMouse(m_bar, TestMouse::Press, TestButton::Left, rc.left + 3, 10);
    // Still inside the button, so this is not yet a drag out.
    SendTestMouse(m_bar, TestMouse::Move, TestButton::Left, rc.left + 5, 10);
    Pump();
    EXPECT_EQ(CountOf(TBN_DRAGOUT), 0);
    // y = 50 is below the 22-pixel button but within the 60-pixel bar. The second move outside
    // must not send another notification.
    SendTestMouse(m_bar, TestMouse::Move, TestButton::Left, rc.left + 3, 50);
    SendTestMouse(m_bar, TestMouse::Move, TestButton::Left, rc.left + 3, 55);
    SendTestMouse(m_bar, TestMouse::Release, TestButton::Left, rc.left + 3, 55);
    Pump();
    ASSERT_EQ(CountOf(TBN_DRAGOUT), 1);
    EXPECT_EQ(Toolbar(*Find(TBN_DRAGOUT)).iItem, kCheck);
    // Releasing outside cancels the click, so there is neither a command nor a toggled check.
    EXPECT_TRUE(m_commands.empty());
    EXPECT_FALSE(Checked(kCheck));
}

TEST_F(ToolbarTest, WrapableBarsStartNewRowsAndWrapStatesEndRows)
{
    MakeBar(TBSTYLE_FLAT | TBSTYLE_WRAPABLE, 0, 100);
    // 24 + 8 + 24 + 24 fit in 100; the next button opens the second row.
    EXPECT_EQ(SendMessageA(m_bar, TB_GETROWS, 0, 0), 2);
    EXPECT_EQ(Rect(kLeft).top, 0);
    // The first four take 80 pixels and a fifth would need 104, so kRight goes to the start of the
    // next row.
    EXPECT_EQ(Rect(kRight).left, 0);
    EXPECT_EQ(Rect(kRight).top, 22);
    // The bar marks the last button of a row itself. Widening it to 400 must undo that break, as
    // the row count after the resize shows.
    EXPECT_TRUE(SendMessageA(m_bar, TB_GETSTATE, kLeft, 0) & TBSTATE_WRAP);
    SetWindowPos(m_bar, nullptr, 0, 0, 400, 60, SWP_NOZORDER | SWP_NOMOVE);
    EXPECT_EQ(SendMessageA(m_bar, TB_GETROWS, 0, 0), 1);

    // Without the wrapable style only the wrap state ends a row.
    SetWindowLongA(m_bar, GWL_STYLE, GetWindowLongA(m_bar, GWL_STYLE) & ~TBSTYLE_WRAPABLE);
    // TB_SETSTATE replaces the whole state, so TBSTATE_ENABLED has to be repeated or the button
    // would become disabled.
    SendMessageA(m_bar, TB_SETSTATE, kPlain, TBSTATE_ENABLED | TBSTATE_WRAP);
    EXPECT_EQ(Rect(kCheck).left, 8); // after the separator that now starts the row
    EXPECT_EQ(Rect(kCheck).top, 22);
    EXPECT_EQ(SendMessageA(m_bar, TB_GETROWS, 0, 0), 2);

    // One button per row, as a vertical bar has them: the separator is as high as it is wide.
    for (int i = 0; i < 7; ++i) {
        TBBUTTONINFOA info{sizeof info, TBIF_BYINDEX | TBIF_STATE};
        SendMessageA(m_bar, TB_GETBUTTONINFOA, i, reinterpret_cast<LPARAM>(&info));
        // Added to the state just read, so that the other bits, such as enabled, survive.
        info.fsState |= TBSTATE_WRAP;
        SendMessageA(m_bar, TB_SETBUTTONINFOA, i, reinterpret_cast<LPARAM>(&info));
    }
    EXPECT_EQ(Rect(kCheck).left, 0);
    // The first row is 22 high and the separator's own row 8, so kCheck starts at 30 and kLeft one
    // button lower, at 52.
    EXPECT_EQ(Rect(kCheck).top, 22 + 8);
    EXPECT_EQ(Rect(kLeft).top, 22 + 8 + 22);
}

TEST_F(ToolbarTest, AutoSizeSpansTheTopOfTheParentUnlessToldToStay)
{
    for (const DWORD stay : {DWORD(0), DWORD(CCS_NOPARENTALIGN)}) {
        // Starts at a size and place that auto-sizing has to change. It is a local bar, separate
        // from m_bar, and is destroyed at the end of each pass.
        HWND bar = Create(TOOLBARCLASSNAMEA, TBSTYLE_FLAT | stay, 5, 40, 50, 10, 9);
        const TBBUTTON button{0, kPlain, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, -1};
        SendMessageA(bar, TB_ADDBUTTONS, 1, reinterpret_cast<LPARAM>(&button));
        SendMessageA(bar, TB_AUTOSIZE, 0, 0);
        RECT parent{}, rc{};
        GetClientRect(m_parent, &parent);
        GetWindowRect(bar, &rc);
        // Converts both corners at once by treating the rectangle as two points, from screen to
        // the parent's client coordinates.
        MapWindowPoints(nullptr, m_parent, reinterpret_cast<POINT*>(&rc), 2);
        EXPECT_EQ(rc.right - rc.left, parent.right) << stay;
        EXPECT_EQ(rc.bottom - rc.top, 22 + 2) << stay;
        // CCS_NOPARENTALIGN only keeps the bar at its y of 40; the width still spans the parent in
        // both passes.
        EXPECT_EQ(rc.top, stay ? 40 : 0) << stay;
        DestroyWindow(bar);
    }
}

/// The text a tooltip shows now, or "(none)" when it shows nothing.
std::string ToolbarShownTip(HWND tips)
{
    if (!tips || !IsWindowVisible(tips))
        return "(none)";
    char buf[256] = "";
    TTTOOLINFOA ti{};
    ti.cbSize = sizeof ti;
    // Fills ti with the identity of the current tool, which the next message needs to fetch the
    // text.
    if (!SendMessageA(tips, TTM_GETCURRENTTOOLA, 0, reinterpret_cast<LPARAM>(&ti)))
        return "(none)";
    ti.lpszText = buf;
    SendMessageA(tips, TTM_GETTEXTA, sizeof buf, reinterpret_cast<LPARAM>(&ti));
    return buf;
}

TEST_F(ToolbarTest, TooltipsAskForInfoTipsThenByCommandId)
{
    MakeBar(TBSTYLE_FLAT | TBSTYLE_TOOLTIPS);
    // Covers both ways of supplying text. For kPlain the first question is answered; for kCheck
    // that buffer is left untouched, so the bar has to fall back to TTN_GETDISPINFOA, whose idFrom
    // is the command id.
    m_answer = [](NMHDR* hdr) -> LRESULT {
        if (hdr->code == TBN_GETINFOTIPA) {
            auto* tip = reinterpret_cast<NMTBGETINFOTIPA*>(hdr);
            if (tip->iItem == kPlain)
                std::snprintf(tip->pszText, static_cast<size_t>(tip->cchTextMax), "Plain tip");
        } else if (hdr->code == TTN_GETDISPINFOA && hdr->idFrom == kCheck) {
            // 80 is the length of szText in NMTTDISPINFOA.
            std::snprintf(reinterpret_cast<NMTTDISPINFOA*>(hdr)->szText, 80, "Check %d",
                          static_cast<int>(hdr->idFrom));
        }
        return 0;
    };
    auto hover = [this](int command) {
        const RECT rc = Rect(command);
        SendTestMouse(m_bar, TestMouse::Move, TestButton::None, rc.left + 3, 10);
        Pump();
        // A tooltip's default initial delay equals the double-click time, so this is just long
        // enough.
        platform::AdvanceTestClock(GetDoubleClickTime());
        Pump();
    };
    hover(kPlain);
    HWND tips = reinterpret_cast<HWND>(SendMessageA(m_bar, TB_GETTOOLTIPS, 0, 0));
    ASSERT_NE(tips, nullptr);
    EXPECT_EQ(ToolbarShownTip(tips), "Plain tip");
    hover(kCheck);
    EXPECT_EQ(ToolbarShownTip(tips), "Check 101");
}

TEST_F(ToolbarTest, PaintsFlatButtonsByTheirState)
{
    MakeBar(TBSTYLE_FLAT, TBSTYLE_EX_DRAWDDARROWS);
    SendMessageA(m_bar, TB_CHECKBUTTON, kCheck, TRUE);
    const RECT plain = Rect(kPlain);
    SendTestMouse(m_bar, TestMouse::Move, TestButton::None, plain.left + 3, 10); // hot
    Pump();
    // Paints what is still pending, so the pixels read below show the checked and hot states.
    UpdateWindow(m_bar);
    const std::string png = ::testing::TempDir() + "nodara-toolbar-control.png";
    // The picture is only for looking at; the checks below read the bar's own pixels.
    EXPECT_TRUE(platform::SaveWindowImage(m_parent, png.c_str()));

    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    auto at = [this](int x, int y) { return platform::GetBackBufferPixel(m_bar, x, y); };
    // Hot: a raised frame; images centred (16 wide in 24, 16 high in 22).
    EXPECT_EQ(at(plain.left, plain.top), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(at(plain.right - 1, plain.bottom - 1), GetSysColor(COLOR_BTNSHADOW));
    // The image begins at the margins of 4 and 3, and 8 further in is its middle.
    EXPECT_EQ(at(plain.left + 4 + 8, 3 + 8), kImageColors[0]);
    // Not hot, not checked: no frame at all on a flat bar.
    const RECT left = Rect(kLeft);
    EXPECT_EQ(at(left.left, left.top), face);
    EXPECT_EQ(at(left.left + 12, 11), kImageColors[2]);
    // Checked: sunken, lighter face, image one pixel down and right.
    const RECT check = Rect(kCheck);
    EXPECT_EQ(at(check.left, check.top), GetSysColor(COLOR_BTNSHADOW));
    // Only the red channel is compared, which is enough to show a lighter face without fixing its
    // exact colour.
    EXPECT_GT(GetRValue(at(check.left + 2, check.top + 2)), GetRValue(face));
    // Margin, one pixel of shift and the 2-pixel transparent border lead to the first coloured
    // pixel. The next check takes the pixel where an unshifted image would begin and must not find
    // the colour.
    EXPECT_EQ(at(check.left + 4 + 1 + 2, 3 + 1 + 2), kImageColors[1]);
    EXPECT_NE(at(check.left + 4 + 2, 3 + 2), kImageColors[1]);
    // The separator is an etched line in its middle.
    EXPECT_EQ(at(24 + 3, 11), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(at(24 + 4, 11), GetSysColor(COLOR_BTNHIGHLIGHT));
    // Disabled: none of the image's own colour, but its emboss.
    const RECT off = Rect(kOff);
    EXPECT_EQ(at(off.left + 12, 11), GetSysColor(COLOR_BTNSHADOW));
    // The drop-down arrow, dark, in the arrow part.
    const RECT drop = Rect(kDrop);
    bool dark = false;
    // Searches the 14 columns of the arrow part for any dark pixel, so the arrow's exact shape is
    // left open.
    for (int x = drop.right - 14; x < drop.right; ++x)
        for (int y = 8; y < 14; ++y)
            dark = dark || at(x, y) == GetSysColor(COLOR_BTNTEXT);
    EXPECT_TRUE(dark);
}

} // namespace
