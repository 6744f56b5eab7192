/*
 * Checks the dialog manager with dialogs made from resource templates, and message boxes on top of
 * it. Most tests use a fixture that keeps one modeless dialog open; its procedure notes what it
 * was sent in a Recorder reached through a global, which has to be set before the dialog is made,
 * because WM_INITDIALOG arrives during creation. Those tests hand keys to IsDialogMessage and then
 * look at focus, button state and the recorded commands. A modal dialog or box blocks its caller,
 * so there the input is arranged beforehand, by a message the procedure posts to itself or by a
 * timer, and runs inside the modal loop.
 */
#include "data/TestResourceIds.h"

#include <windows.h>

#include <gtest/gtest.h>
#include <platform/DialogTest.h>
#include <platform/WindowTest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// What the dialog procedure saw, for the test that runs the dialog.
struct Recorder
{
    // Ids of the buttons clicked, in the order the commands came.
    std::vector<int> commands;
    // What the procedure answers to WM_INITDIALOG; it has an effect only if set before the dialog
    // is made.
    BOOL initResult = TRUE;
    // The control the dialog manager proposed for the focus.
    HWND initFocus = nullptr;
    int endOnCommand = 0; // a command that ends the dialog with its id
};

// A dialog procedure has no object of its own, so it finds the running test's recorder here. It is
// used without a check and must be set as long as a dialog with RecordingProc exists.
Recorder* g_recorder = nullptr;

// Adding half the denominator rounds to the nearest for values that are not negative: 50 x 6 / 4
// is 75, and 21 x 13 / 8 is (273 + 4) / 8 = 34. The product is formed in 64 bits so that it cannot
// overflow.
int MulDivForTest(int value, int numerator, int denominator)
{
    return static_cast<int>((static_cast<long long>(value) * numerator + denominator / 2)
                            / denominator);
}

INT_PTR CALLBACK RecordingProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG:
        g_recorder->initFocus = reinterpret_cast<HWND>(wParam);
        return g_recorder->initResult;
    case WM_COMMAND:
        // The high word is the notification code. Other notices, such as an edit's text changes,
        // arrive as WM_COMMAND too and would clutter the list.
        if (HIWORD(wParam) == BN_CLICKED) {
            g_recorder->commands.push_back(LOWORD(wParam));
            if (LOWORD(wParam) == g_recorder->endOnCommand)
                EndDialog(hDlg, LOWORD(wParam));
        }
        return TRUE;
    default:
        return FALSE;
    }
}

class DialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Before the dialog is made: its WM_INITDIALOG already writes to the recorder.
        g_recorder = &m_recorder;
        m_dialog =
            CreateDialogParam(nullptr, MAKEINTRESOURCE(IDD_PLAIN), nullptr, RecordingProc, 0);
        ASSERT_NE(m_dialog, nullptr);
        platform::PumpMessages();
    }
    void TearDown() override
    {
        // Null if creation failed, as TearDown runs after a failed SetUp as well.
        if (m_dialog)
            DestroyWindow(m_dialog);
        platform::ResetTestKeyState();
        platform::PumpMessages();
        // Last, because destroying the dialog and pumping can still bring messages to the
        // procedure.
        g_recorder = nullptr;
    }

    HWND Item(int id) const { return GetDlgItem(m_dialog, id); }

    // A key as the message loop hands it to the dialog manager.
    BOOL Key(UINT message, WPARAM key)
    {
        MSG msg = {};
        // A real key goes to the window with the focus; the dialog itself stands in when there is
        // none.
        msg.hwnd = GetFocus() ? GetFocus() : m_dialog;
        msg.message = message;
        msg.wParam = key;
        const BOOL handled = IsDialogMessage(m_dialog, &msg);
        // Lets posted messages that the key gave rise to arrive before the test looks.
        platform::PumpMessages();
        return handled;
    }

    Recorder m_recorder;
    HWND m_dialog = nullptr;
};

// Base units the dialog's font gives, measured as the dialog manager must measure them.
void FontBaseUnits(int& x, int& y)
{
    LOGFONTA lf = {};
    // A negative height is that of the characters: 8 points at 96 dots per inch are 8 x 96 / 72,
    // rounded to 11 pixels.
    lf.lfHeight = -11;
    lf.lfWeight = FW_NORMAL;
    std::strcpy(lf.lfFaceName, "MS Shell Dlg");
    HFONT font = CreateFontIndirectA(&lf);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICA tm = {};
    SIZE size = {};
    GetTextMetricsA(dc, &tm);
    GetTextExtentPoint32A(dc, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52, &size);
    // The font must be out of the device context before it can be deleted.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(font);
    // The average width of the 52 letters, rounded: the total over 26 is twice the average, and
    // adding 1 before halving rounds it. A total of 312 gives 12, then 13 / 2 = 6.
    x = (size.cx / 26 + 1) / 2;
    y = tm.tmHeight;
}

TEST_F(DialogTest, ControlsSitWhereTheirDialogUnitsSay)
{
    int baseX = 0, baseY = 0;
    FontBaseUnits(baseX, baseY);
    // The font that stands in for "MS Shell Dlg" has the Windows font's base units at 8 points.
    EXPECT_EQ(baseX, 6);
    EXPECT_EQ(baseY, 13);
    RECT rc = {50, 7, 150, 21}; // the edit's rectangle in dialog units
    ASSERT_TRUE(MapDialogRect(m_dialog, &rc));
    // Across, a dialog unit is a quarter of the base width; down, it is an eighth of the base
    // height. So 50 becomes 50 x 6 / 4 = 75 and 7 becomes 7 x 13 / 8, rounded to 11.
    EXPECT_EQ(rc.left, MulDivForTest(50, baseX, 4));
    EXPECT_EQ(rc.left, 75);
    EXPECT_EQ(rc.top, MulDivForTest(7, baseY, 8));
    EXPECT_EQ(rc.bottom, MulDivForTest(21, baseY, 8));

    RECT edit;
    GetWindowRect(Item(IDC_NAME), &edit);
    POINT origin = {0, 0};
    // Window rectangles are in screen points. Taking off the client corner leaves the position
    // without the dialog's frame and caption.
    ClientToScreen(m_dialog, &origin);
    EXPECT_EQ(edit.left - origin.x, rc.left);
    EXPECT_EQ(edit.top - origin.y, rc.top);
    EXPECT_EQ(edit.right - edit.left, MulDivForTest(100, baseX, 4));
    // The height is mapped by itself, 14 x 13 / 8 rounded to 23, which here agrees with the mapped
    // edges 34 - 11.
    EXPECT_EQ(edit.bottom - edit.top, MulDivForTest(14, baseY, 8));

    RECT client;
    GetClientRect(m_dialog, &client);
    // The template's size is that of the client area, with the frame added around it: 200 units
    // are 300 pixels and 100 units are 163.
    EXPECT_EQ(client.right, MulDivForTest(200, baseX, 4));
    EXPECT_EQ(client.bottom, MulDivForTest(100, baseY, 8));
}

TEST_F(DialogTest, ControlsAreMadeInOrderWithTheirIdsTextsAndFont)
{
    const int ids[] = {IDC_LABEL, IDC_NAME,  IDC_FIRST, IDC_SECOND,
                       IDC_THIRD, IDC_CHECK, IDOK,      IDCANCEL};
    // Starts at the topmost child and goes down the z-order, which has to match the order in the
    // template, since Tab and the arrows follow it.
    HWND child = GetWindow(m_dialog, GW_CHILD);
    for (int id : ids) {
        ASSERT_NE(child, nullptr) << id;
        EXPECT_EQ(GetDlgCtrlID(child), id);
        EXPECT_EQ(child, Item(id));
        child = GetWindow(child, GW_HWNDNEXT);
    }
    // Nothing beyond the listed controls was made.
    EXPECT_EQ(child, nullptr);
    char text[32];
    GetDlgItemText(m_dialog, IDC_FIRST, text, sizeof(text));
    // The ampersand that marks the mnemonic stays in the text; it is only drawn differently.
    EXPECT_STREQ(text, "&First");
    char className[32];
    GetClassName(Item(IDC_NAME), className, sizeof(className));
    EXPECT_STREQ(className, "Edit");
    GetClassName(m_dialog, className, sizeof(className));
    // The class name Windows gives its dialogs.
    EXPECT_STREQ(className, "#32770");
    const HFONT font = reinterpret_cast<HFONT>(SendMessage(m_dialog, WM_GETFONT, 0, 0));
    ASSERT_NE(font, nullptr);
    // The controls share the dialog's own font handle, not a copy of it.
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessage(Item(IDOK), WM_GETFONT, 0, 0)), font);
    // The low word is the default button's id, the high word says that there is one.
    EXPECT_EQ(SendMessage(m_dialog, DM_GETDEFID, 0, 0), MAKELRESULT(IDOK, DC_HASDEFID));
}

TEST_F(DialogTest, InitDialogTrueFocusesTheFirstTabStop)
{
    EXPECT_EQ(m_recorder.initFocus, Item(IDC_NAME)); // the label takes no tab stop
    EXPECT_EQ(GetFocus(), Item(IDC_NAME));
}

TEST(DialogInit, FalseLeavesTheFocusAlone)
{
    Recorder recorder;
    // Set before the dialog is made, which is why this test does without the fixture, whose SetUp
    // creates one at once.
    recorder.initResult = FALSE;
    g_recorder = &recorder;
    HWND before = GetFocus();
    HWND dialog = CreateDialogParam(nullptr, MAKEINTRESOURCE(IDD_PLAIN), nullptr, RecordingProc, 0);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(GetFocus(), before);
    DestroyWindow(dialog);
    // The recorder is a local, so the pointer must not outlive this test.
    g_recorder = nullptr;
}

TEST_F(DialogTest, TabAndShiftTabFollowTheTabStops)
{
    // Starts from the edit, where the dialog put the focus. Tab stops once for the radio group,
    // passing by the second and third button, and wraps from Cancel to the edit.
    const int forward[] = {IDC_FIRST, IDC_CHECK, IDOK, IDCANCEL, IDC_NAME};
    for (int id : forward) {
        EXPECT_TRUE(Key(WM_KEYDOWN, VK_TAB));
        EXPECT_EQ(GetFocus(), Item(id)) << id;
    }
    // Shift is read from the key state, not from the Tab message.
    platform::SetTestKeyState(VK_SHIFT, true);
    EXPECT_TRUE(Key(WM_KEYDOWN, VK_TAB));
    EXPECT_EQ(GetFocus(), Item(IDCANCEL));
    platform::SetTestKeyState(VK_SHIFT, false);
    // With no control to start from, the search begins at the end it is heading away from: first
    // stop forwards, last stop backwards.
    EXPECT_EQ(GetNextDlgTabItem(m_dialog, nullptr, FALSE), Item(IDC_NAME));
    EXPECT_EQ(GetNextDlgTabItem(m_dialog, nullptr, TRUE), Item(IDCANCEL));
}

TEST_F(DialogTest, TabSkipsHiddenAndDisabledControls)
{
    EnableWindow(Item(IDC_FIRST), FALSE);
    ShowWindow(Item(IDC_CHECK), SW_HIDE);
    // The order is edit, first radio button, check box, OK; with the middle two out of reach, OK
    // comes next.
    EXPECT_EQ(GetNextDlgTabItem(m_dialog, Item(IDC_NAME), FALSE), Item(IDOK));
}

TEST_F(DialogTest, ArrowsMoveWithinTheRadioGroupAndChooseAutomaticButtons)
{
    // The last argument TRUE says that the first one is a window handle and not a direction. The
    // message moves the focus and lets the default button follow.
    SendMessage(m_dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Item(IDC_FIRST)), TRUE);
    EXPECT_EQ(GetFocus(), Item(IDC_FIRST));
    Key(WM_KEYDOWN, VK_DOWN);
    EXPECT_EQ(GetFocus(), Item(IDC_SECOND));
    EXPECT_EQ(IsDlgButtonChecked(m_dialog, IDC_SECOND), static_cast<UINT>(BST_CHECKED));
    Key(WM_KEYDOWN, VK_DOWN);
    Key(WM_KEYDOWN, VK_DOWN); // past the last one of the group back to the first
    EXPECT_EQ(GetFocus(), Item(IDC_FIRST));
    EXPECT_EQ(IsDlgButtonChecked(m_dialog, IDC_FIRST), static_cast<UINT>(BST_CHECKED));
    EXPECT_EQ(IsDlgButtonChecked(m_dialog, IDC_SECOND), static_cast<UINT>(BST_UNCHECKED));
    // Up from the first button wraps to the last of the group.
    Key(WM_KEYDOWN, VK_UP);
    EXPECT_EQ(GetFocus(), Item(IDC_THIRD));
    // The check box is a group of its own, so the next item after it is itself.
    EXPECT_EQ(GetNextDlgGroupItem(m_dialog, Item(IDC_CHECK), FALSE), Item(IDC_CHECK));
}

TEST_F(DialogTest, EnterPressesTheDefaultButtonAndEscapeCancels)
{
    // The focus is in the edit, not on a push button, so Enter goes to the dialog's default, OK.
    // The procedure ends nothing here, so the dialog is still there for Escape.
    Key(WM_KEYDOWN, VK_RETURN);
    Key(WM_KEYDOWN, VK_ESCAPE);
    EXPECT_EQ(m_recorder.commands, (std::vector<int>{IDOK, IDCANCEL}));
}

TEST_F(DialogTest, TheDefaultLookFollowsTheFocusedPushButton)
{
    // The button kind sits in the low bits of the style; the mask leaves out the other style bits.
    auto type = [&](int id) { return GetWindowLong(Item(id), GWL_STYLE) & BS_TYPEMASK; };
    SendMessage(m_dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Item(IDCANCEL)), TRUE);
    // A push button with the focus takes over the default look, and Enter then presses it instead
    // of OK.
    EXPECT_EQ(type(IDCANCEL), BS_DEFPUSHBUTTON);
    EXPECT_EQ(type(IDOK), BS_PUSHBUTTON);
    Key(WM_KEYDOWN, VK_RETURN);
    EXPECT_EQ(m_recorder.commands, (std::vector<int>{IDCANCEL}));

    SendMessage(m_dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Item(IDC_NAME)), TRUE);
    // Off the push buttons, the look returns to the button whose id the dialog keeps as its
    // default.
    EXPECT_EQ(type(IDCANCEL), BS_PUSHBUTTON);
    EXPECT_EQ(type(IDOK), BS_DEFPUSHBUTTON);

    // Changes that id itself while the focus stays in the edit; the next Enter adds a second
    // IDCANCEL to the one recorded above.
    SendMessage(m_dialog, DM_SETDEFID, IDCANCEL, 0);
    EXPECT_EQ(type(IDCANCEL), BS_DEFPUSHBUTTON);
    Key(WM_KEYDOWN, VK_RETURN);
    EXPECT_EQ(m_recorder.commands, (std::vector<int>{IDCANCEL, IDCANCEL}));
}

TEST_F(DialogTest, EnterOnADisabledDefaultDoesNothing)
{
    EnableWindow(Item(IDOK), FALSE);
    Key(WM_KEYDOWN, VK_RETURN);
    // A disabled default is not clicked, and no other button takes its place.
    EXPECT_TRUE(m_recorder.commands.empty());
}

TEST_F(DialogTest, Mnemonics)
{
    // Away from the edit, which would take the letters as text.
    SendMessage(m_dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Item(IDOK)), TRUE);
    // A label's mnemonic moves to the control after it; Alt is needed nowhere but in an edit.
    Key(WM_SYSCHAR, 'n');
    EXPECT_EQ(GetFocus(), Item(IDC_NAME));
    // The check box's mnemonic both focuses and clicks it.
    Key(WM_SYSCHAR, 'C');
    EXPECT_EQ(GetFocus(), Item(IDC_CHECK));
    EXPECT_EQ(IsDlgButtonChecked(m_dialog, IDC_CHECK), static_cast<UINT>(BST_CHECKED));
    // Without Alt: the check box that has the focus does not want characters, so the letter is
    // free to be a mnemonic.
    Key(WM_CHAR, 'h');
    EXPECT_EQ(GetFocus(), Item(IDC_THIRD));
    EXPECT_EQ(IsDlgButtonChecked(m_dialog, IDC_THIRD), static_cast<UINT>(BST_CHECKED));
    // Typed into the edit, a letter is text, not a mnemonic.
    SendMessage(m_dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Item(IDC_NAME)), TRUE);
    Key(WM_CHAR, 'f');
    EXPECT_EQ(GetFocus(), Item(IDC_NAME));
    // The letter would have been the mnemonic of "&First", so that button must be left untouched.
    EXPECT_EQ(IsDlgButtonChecked(m_dialog, IDC_FIRST), static_cast<UINT>(BST_UNCHECKED));
}

TEST_F(DialogTest, MessagesOfOtherWindowsAreNotTheDialogs)
{
    // Made from the same template, so its controls have the same ids. Only the parent window tells
    // the two dialogs apart.
    HWND other = CreateDialogParam(nullptr, MAKEINTRESOURCE(IDD_PLAIN), nullptr, RecordingProc, 0);
    ASSERT_NE(other, nullptr);
    MSG msg = {};
    msg.hwnd = GetDlgItem(other, IDC_NAME);
    msg.message = WM_KEYDOWN;
    msg.wParam = VK_TAB;
    // FALSE tells the message loop that it still has to dispatch the message itself.
    EXPECT_FALSE(IsDialogMessage(m_dialog, &msg));
    DestroyWindow(other);
}

// A dialog procedure's return value only says whether it handled the message. The answer for the
// sender goes through DWLP_MSGRESULT.
INT_PTR CALLBACK AnswersThroughMsgResult(HWND hDlg, UINT msg, WPARAM, LPARAM)
{
    if (msg == WM_APP) {
        SetWindowLongPtr(hDlg, DWLP_MSGRESULT, 1234);
        return TRUE;
    }
    return FALSE;
}

TEST_F(DialogTest, HandledMessagesAnswerWithTheMessageResult)
{
    // The procedure can be exchanged while the dialog lives; messages from here on reach the new
    // one.
    SetWindowLongPtr(m_dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(AnswersThroughMsgResult));
    EXPECT_EQ(SendMessage(m_dialog, WM_APP, 0, 0), 1234);
    EXPECT_EQ(SendMessage(m_dialog, WM_APP + 1, 0, 0), 0); // not handled: DefWindowProc's answer
    SetWindowLongPtr(m_dialog, DWLP_USER, 77);
    EXPECT_EQ(GetWindowLongPtr(m_dialog, DWLP_USER), 77);
    EXPECT_NE(GetDialogBaseUnits(), 0);
}

TEST_F(DialogTest, TabEntersAndLeavesAControlParentPage)
{
    // Made as a child of the open dialog, so it comes after Cancel in the tab order.
    HWND page = CreateDialogParam(nullptr, MAKEINTRESOURCE(IDD_PAGE), m_dialog, RecordingProc, 0);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(GetWindowLong(page, GWL_EXSTYLE) & WS_EX_CONTROLPARENT);
    HWND pageEdit = GetDlgItem(page, IDC_PAGE_EDIT);
    // Tab goes straight to the control inside the page; the page itself is never a stop. From its
    // only stop the search climbs out again and wraps to the edit.
    EXPECT_EQ(GetNextDlgTabItem(m_dialog, Item(IDCANCEL), FALSE), pageEdit);
    EXPECT_EQ(GetNextDlgTabItem(m_dialog, pageEdit, FALSE), Item(IDC_NAME));
    EXPECT_EQ(GetNextDlgTabItem(m_dialog, Item(IDC_NAME), TRUE), pageEdit);
}

TEST_F(DialogTest, ShownDialogPaintsItsFaceAndTakesClicks)
{
    ShowWindow(m_dialog, SW_SHOW);
    // Paints at once, so the pixel read below is there.
    UpdateWindow(m_dialog);
    platform::PumpMessages();
    EXPECT_EQ(platform::GetBackBufferPixel(m_dialog, 2, 2), GetSysColor(COLOR_3DFACE));

    RECT frame, box;
    GetWindowRect(m_dialog, &frame);
    GetWindowRect(Item(IDC_CHECK), &box);
    // The click is given from the window's corner, hence the frame is taken off. It lands 3 pixels
    // inside the box's left edge, at half its height.
    ASSERT_TRUE(platform::SendTestClick(m_dialog, platform::TestButton::Left,
                                        box.left - frame.left + 3,
                                        (box.top + box.bottom) / 2 - frame.top));
    platform::PumpMessages();
    EXPECT_EQ(IsDlgButtonChecked(m_dialog, IDC_CHECK), static_cast<UINT>(BST_CHECKED));
    // One click makes exactly one command.
    EXPECT_EQ(m_recorder.commands, (std::vector<int>{IDC_CHECK}));
}

TEST_F(DialogTest, CloseAsksForCancel)
{
    // Closing arrives at the procedure as the Cancel command. It does not end the dialog by
    // itself, so the window must still exist.
    SendMessage(m_dialog, WM_CLOSE, 0, 0);
    platform::PumpMessages();
    EXPECT_EQ(m_recorder.commands, (std::vector<int>{IDCANCEL}));
    EXPECT_TRUE(IsWindow(m_dialog));
}

TEST_F(DialogTest, ItemTextNumbersAndChecks)
{
    struct Case
    {
        const char* text;
        BOOL isSigned;
        BOOL translated;
        UINT value;
    };
    // The rows cover spaces around the number, a sign where none is allowed, stray letters, no
    // digits at all, and the limits: 4294967295 is the largest unsigned value, and 2147483648 is
    // one too many for a signed one. What cannot be read gives 0 with translated FALSE.
    const Case cases[] = {
        {"12", FALSE, TRUE, 12},
        {" -5 ", TRUE, TRUE, static_cast<UINT>(-5)},
        {"-5", FALSE, FALSE, 0},
        {"12a", FALSE, FALSE, 0},
        {"", FALSE, FALSE, 0},
        {"-", TRUE, FALSE, 0},
        {"4294967295", FALSE, TRUE, 4294967295u},
        {"4294967296", FALSE, FALSE, 0},
        {"2147483648", TRUE, FALSE, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SetDlgItemText(m_dialog, IDC_NAME, c.text);
        // Neither TRUE nor FALSE, so the check shows that the call really wrote it.
        BOOL translated = -1;
        EXPECT_EQ(GetDlgItemInt(m_dialog, IDC_NAME, &translated, c.isSigned), c.value);
        EXPECT_EQ(translated, c.translated);
    }
    EXPECT_TRUE(SetDlgItemInt(m_dialog, IDC_NAME, static_cast<UINT>(-7), TRUE));
    char text[16];
    // The count returned leaves out the closing NUL.
    EXPECT_EQ(GetDlgItemText(m_dialog, IDC_NAME, text, sizeof(text)), 2u);
    EXPECT_STREQ(text, "-7");

    // Checks the one button and clears the others in the range of ids.
    EXPECT_TRUE(CheckRadioButton(m_dialog, IDC_FIRST, IDC_THIRD, IDC_SECOND));
    EXPECT_EQ(IsDlgButtonChecked(m_dialog, IDC_FIRST), static_cast<UINT>(BST_UNCHECKED));
    EXPECT_EQ(IsDlgButtonChecked(m_dialog, IDC_SECOND), static_cast<UINT>(BST_CHECKED));
    EXPECT_TRUE(CheckDlgButton(m_dialog, IDC_CHECK, BST_CHECKED));
    EXPECT_EQ(SendDlgItemMessage(m_dialog, IDC_CHECK, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(GetDlgItem(m_dialog, 9999), nullptr);
}

// Ends its dialog from inside the modal loop: the message posted at the start is only handled once
// that loop runs. lParam must point to an HWND, which gets the dialog's handle; a test that passes
// 0 counts on WM_INITDIALOG never coming.
INT_PTR CALLBACK EndsFromAPostedMessage(HWND hDlg, UINT msg, WPARAM, LPARAM lParam)
{
    if (msg == WM_INITDIALOG) {
        PostMessage(hDlg, WM_APP, 0, 0);
        *reinterpret_cast<HWND*>(lParam) = hDlg;
        return TRUE;
    }
    if (msg == WM_APP) {
        EndDialog(hDlg, 42);
        return TRUE;
    }
    return FALSE;
}

TEST(DialogBox, ModalLoopEndsWithTheEndDialogValue)
{
    HWND owner = CreateWindowEx(0, "#32770", "owner", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100,
                                nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(owner, nullptr);
    HWND dialog = nullptr;
    EXPECT_EQ(DialogBoxParam(nullptr, MAKEINTRESOURCE(IDD_PLAIN), owner, EndsFromAPostedMessage,
                             reinterpret_cast<LPARAM>(&dialog)),
              42);
    EXPECT_NE(dialog, nullptr);
    // The handle was noted at the start, so this shows that the window was destroyed with the
    // loop's end.
    EXPECT_FALSE(IsWindow(dialog));
    // An owner is disabled while its modal dialog runs and must be usable again afterwards.
    EXPECT_TRUE(IsWindowEnabled(owner));
    DestroyWindow(owner);
}

// Keys a person types reach the modal loop as input: text goes to the edit, Tab moves on,
// Enter presses the default button.
struct Typing
{
    std::string text;
    // Where the focus was when the command came, to be compared with first.
    HWND focusAtOk = nullptr;
    HWND first = nullptr;
};

INT_PTR CALLBACK TypesAndConfirms(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Only WM_INITDIALOG carries the pointer, so it is kept for the messages that follow.
    static Typing* typing = nullptr;
    switch (msg) {
    case WM_INITDIALOG:
        typing = reinterpret_cast<Typing*>(lParam);
        typing->first = GetDlgItem(hDlg, IDC_FIRST);
        // Posted, so that the typing starts when the modal loop runs and the focus is already in
        // the edit.
        PostMessage(hDlg, WM_APP, 0, 0);
        return TRUE;
    case WM_APP:
        platform::SendTestText(hDlg, "Ann");
        platform::SendTestKeyStroke(hDlg, VK_TAB);
        platform::SendTestKeyStroke(hDlg, VK_RETURN);
        return TRUE;
    case WM_COMMAND:
        // Typing in the edit sends commands too; only the two closing buttons matter.
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            char text[32];
            GetDlgItemText(hDlg, IDC_NAME, text, sizeof(text));
            // Read before the dialog ends, while its controls still exist.
            typing->text = text;
            typing->focusAtOk = GetFocus();
            EndDialog(hDlg, LOWORD(wParam));
        }
        return TRUE;
    default:
        return FALSE;
    }
}

TEST(DialogBox, TypedKeysGoThroughTheDialogManager)
{
    Typing typing;
    EXPECT_EQ(DialogBoxParam(nullptr, MAKEINTRESOURCE(IDD_PLAIN), nullptr, TypesAndConfirms,
                             reinterpret_cast<LPARAM>(&typing)),
              IDOK);
    EXPECT_EQ(typing.text, "Ann");
    // Tab took the focus to the first radio button, and Enter pressed OK without moving it.
    EXPECT_EQ(typing.focusAtOk, typing.first);
}

TEST(DialogBox, FailuresAnswerMinusOne)
{
    // There is no template with this id, so the call fails before the procedure could use the 0 it
    // would get.
    EXPECT_EQ(DialogBoxParam(nullptr, MAKEINTRESOURCE(999), nullptr, EndsFromAPostedMessage, 0),
              -1);
    HWND dialog = nullptr;
    EXPECT_EQ(DialogBoxParam(nullptr, MAKEINTRESOURCE(IDD_BROKEN), nullptr, EndsFromAPostedMessage,
                             reinterpret_cast<LPARAM>(&dialog)),
              -1);
    EXPECT_EQ(dialog, nullptr); // never got as far as WM_INITDIALOG
    // A template cut short inside the module's resources is refused, not read past its end.
    EXPECT_EQ(
        DialogBoxParam(nullptr, MAKEINTRESOURCE(IDD_DAMAGED), nullptr, EndsFromAPostedMessage, 0),
        -1);
}

TEST(MessageBox, TheHookAnswersAndSeesWhatWouldBeShown)
{
    struct Shown
    {
        std::string text, caption;
        UINT type;
    };
    std::vector<Shown> shown;
    // The hook stands in for the box: no window opens, and its return value is the answer. It
    // captures shown by reference and so has to be removed before the test ends.
    platform::SetMessageBoxHook([&](HWND, const char* text, const char* caption, UINT type) {
        shown.push_back({text, caption, type});
        return IDNO;
    });
    EXPECT_EQ(MessageBox(nullptr, "Save changes?", "Nodara", MB_YESNOCANCEL | MB_ICONQUESTION),
              IDNO);
    // The hook's answer is passed on as it is, even though this box has no No button.
    EXPECT_EQ(MessageBox(nullptr, "Failed", nullptr, MB_OK), IDNO);
    platform::SetMessageBoxHook({});
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, "Save changes?");
    EXPECT_EQ(shown[0].caption, "Nodara");
    EXPECT_EQ(shown[0].type, static_cast<UINT>(MB_YESNOCANCEL | MB_ICONQUESTION));
    // Without a caption the box is titled "Error", and the hook sees that title and not the null.
    EXPECT_EQ(shown[1].caption, "Error");
}

// A real box, answered by keys a person would press: the focus starts on the default button.
void CALLBACK PressKeys(HWND, UINT, UINT_PTR id, DWORD)
{
    // A timer without a window gets its id from the system, so the one passed in is used. Left
    // alive, it would fire again.
    KillTimer(nullptr, id);
    // Runs inside the box's modal loop, where the box is the active window.
    HWND box = GetActiveWindow();
    MSG msg = {};
    msg.hwnd = GetFocus();
    msg.message = WM_KEYDOWN;
    msg.wParam = VK_RETURN;
    IsDialogMessage(box, &msg);
}

TEST(MessageBox, RunsModallyAndAnswersTheButtonPressed)
{
    // Set before the call, which does not return until someone answers the box.
    SetTimer(nullptr, 0, 0, PressKeys);
    // Enter gives No only because MB_DEFBUTTON2 put the focus on the second button.
    EXPECT_EQ(MessageBox(nullptr, "Replace?", "Nodara", MB_YESNO | MB_DEFBUTTON2), IDNO);
    SetTimer(nullptr, 0, 0, PressKeys);
    EXPECT_EQ(MessageBox(nullptr, "Done", "Nodara", MB_OK | MB_ICONINFORMATION), IDOK);
}

// What the box looked like when it came up, before PressKeys answered it.
struct BoxLook
{
    int width = 0;
    int height = 0;
    bool iconShown = false;
};

// Timer and enumeration callbacks here take no pointer to the test's data, so the look is kept in
// one static shared by them and the test.
BoxLook& SeenBox()
{
    static BoxLook look;
    return look;
}

void CALLBACK LookThenPressKeys(HWND h, UINT m, UINT_PTR id, DWORD t)
{
    HWND box = GetActiveWindow();
    RECT rc{};
    GetWindowRect(box, &rc);
    // Also clears the icon flag left from the box before.
    SeenBox() = {rc.right - rc.left, rc.bottom - rc.top, false};
    EnumChildWindows(
        box,
        [](HWND child, LPARAM) -> BOOL {
            char name[16] = "";
            GetClassNameA(child, name, sizeof name);
            // Class names are compared without regard to case. A static control counts only if it
            // is of the icon kind and really holds an icon, since an empty one would show nothing.
            if (lstrcmpiA(name, "Static") == 0
                && (GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON
                && SendMessageA(child, STM_GETICON, 0, 0) != 0)
                SeenBox().iconShown = true;
            // Goes on to the next child; FALSE would stop the enumeration.
            return TRUE;
        },
        0);
    // Handing on the id lets PressKeys stop the timer; it then answers the box, which would
    // otherwise stay open.
    PressKeys(h, m, id, t);
}

TEST(MessageBox, ALongTextWrapsToAReadableWidthAndTheIconIsShown)
{
    const std::string paragraph =
        "Nodara will now check for program updates on the Internet. You can define the frequency "
        "of these checks or disable them by choosing Tools | Options on the main menu.";
    struct Case
    {
        const char* name;
        std::string text;
        UINT type;
        bool icon;
    };
    const Case cases[] = {{"long text", paragraph + "\n" + paragraph, MB_OK, false},
                          {"question", "Save changes?", MB_YESNO | MB_ICONQUESTION, true},
                          {"error", "Failed", MB_OK | MB_ICONERROR, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new timer for each box, as PressKeys kills the one that called it.
        SetTimer(nullptr, 0, 0, LookThenPressKeys);
        MessageBox(nullptr, c.text.c_str(), "Nodara", c.type);
        EXPECT_EQ(SeenBox().iconShown, c.icon);
        EXPECT_LE(SeenBox().width, 520); // some 80 average characters, not 2/3 of the screen
        if (!c.icon)
            EXPECT_GT(SeenBox().height, 100); // wrapped into several lines
    }
}

} // namespace
