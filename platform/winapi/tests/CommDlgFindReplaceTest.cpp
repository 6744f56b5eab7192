/*
 * Tests the modeless find and replace dialogs, which report to their owner through a registered
 * window message instead of a return value. The fixture creates the owner, points a FINDREPLACEA
 * at its own text buffers and records a copy of the flags and texts with each notice. Tests open a
 * dialog, press its controls by simulated clicks or keys, pump messages and then compare the
 * recorded notices. The structure and its buffers must live as long as the dialog, so they are
 * members of the fixture.
 */
#include "WindowTestSupport.h"
#include "data/TestResourceIds.h"

#include <commdlg.h>
#include <dlgs.h>
#include <windows.h>

#include <gtest/gtest.h>
#include <platform/WindowTest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using platform::TestButton;

// What the owner saw of one notice, copied when it came: the structure changes afterwards.
struct Notice
{
    DWORD flags;
    std::string find;
    std::string replace;
};

// Tests store the window they open in m_dialog, which Item, Click and the message loop work on and
// TearDown destroys if it is still there.
class CommDlgFindReplaceTest : public wintest::WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        m_owner = Top(10, 10, 300, 200);
        m_fr.lStructSize = sizeof(m_fr);
        m_fr.hwndOwner = m_owner;
        m_fr.lpstrFindWhat = m_find;
        m_fr.wFindWhatLen = sizeof(m_find);
        m_fr.lpstrReplaceWith = m_replace;
        m_fr.wReplaceWithLen = sizeof(m_replace);
        // The number of this message is given out at run time, so it is looked up here and
        // captured by the handler.
        const UINT findMsg = RegisterWindowMessageA(FINDMSGSTRING);
        wintest::CurrentHandler() = [this, findMsg](HWND, UINT msg, WPARAM, LPARAM lParam,
                                                    LRESULT* result) {
            if (msg != findMsg)
                return false;
            // The notice carries the caller's own structure, not a copy, so its address must
            // match.
            EXPECT_EQ(lParam, reinterpret_cast<LPARAM>(&m_fr));
            m_notices.push_back({m_fr.Flags, m_find, m_replace});
            *result = 0;
            // True marks the message as handled with the result set above; false, for other
            // messages, leaves them to the usual handling.
            return true;
        };
    }
    void TearDown() override
    {
        // Tests that press Cancel have already destroyed the dialog, and some failures leave no
        // dialog, so the handle is checked first.
        if (IsWindow(m_dialog))
            DestroyWindow(m_dialog);
        WindowTest::TearDown();
    }

    HWND Item(int id) const { return GetDlgItem(m_dialog, id); }

    // Presses a control at its middle, given relative to the dialog's window corner: with the
    // dialog at 10 and a button from 40 to 100, x is 70 - 10 = 60. It pumps messages afterwards so
    // that the notice has arrived when it returns.
    void Click(int id)
    {
        RECT frame, box;
        GetWindowRect(m_dialog, &frame);
        GetWindowRect(Item(id), &box);
        ASSERT_TRUE(platform::SendTestClick(m_dialog, TestButton::Left,
                                            (box.left + box.right) / 2 - frame.left,
                                            (box.top + box.bottom) / 2 - frame.top));
        platform::PumpMessages();
    }

    // The owner's loop, as a program runs it for a modeless dialog.
    void RunOwnerLoop()
    {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // IsDialogMessage turns Enter and Escape into button presses, and a message it took
            // must not be dispatched again. The window is checked each time because Escape can
            // destroy the dialog while the loop still runs.
            if (IsWindow(m_dialog) && IsDialogMessageA(m_dialog, &msg))
                continue;
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        platform::PumpMessages();
    }

    void KeyThroughLoop(int vk)
    {
        platform::SendTestKeyStroke(m_dialog, vk);
        RunOwnerLoop();
    }

    HWND m_owner = nullptr;
    HWND m_dialog = nullptr;
    char m_find[64] = {};
    char m_replace[64] = {};
    FINDREPLACEA m_fr = {};
    std::vector<Notice> m_notices;
};

TEST_F(CommDlgFindReplaceTest, ButtonsReachTheOwnerWithTheirFlagsAndTexts)
{
    std::strcpy(m_find, "old");
    m_dialog = ReplaceText(&m_fr);
    ASSERT_NE(m_dialog, nullptr);
    platform::PumpMessages();
    EXPECT_TRUE(IsWindowVisible(m_dialog));
    EXPECT_EQ(GetWindow(m_dialog, GW_OWNER), m_owner);
    char text[64];
    GetDlgItemTextA(m_dialog, edt1, text, sizeof(text));
    EXPECT_STREQ(text, "old");

    SetDlgItemTextA(m_dialog, edt1, "alpha");
    SetDlgItemTextA(m_dialog, edt2, "beta");
    // Turns on match case, which must then show as FR_MATCHCASE in each of the notices below.
    Click(chx2);
    const struct
    {
        int button;
        DWORD action;
    } cases[] = {{IDOK, FR_FINDNEXT}, {psh1, FR_REPLACE}, {psh2, FR_REPLACEALL}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        m_notices.clear();
        Click(c.button);
        ASSERT_EQ(m_notices.size(), 1u);
        // The mask holds all the actions and FR_WHOLEWORD as well, so the comparison also proves
        // that no flag of an earlier press is left over.
        EXPECT_EQ(m_notices[0].flags
                      & (FR_FINDNEXT | FR_REPLACE | FR_REPLACEALL | FR_DIALOGTERM | FR_MATCHCASE
                         | FR_WHOLEWORD),
                  c.action | FR_MATCHCASE);
        EXPECT_EQ(m_notices[0].find, "alpha");
        EXPECT_EQ(m_notices[0].replace, "beta");
    }

    m_notices.clear();
    Click(IDCANCEL);
    ASSERT_EQ(m_notices.size(), 1u);
    // The flags of the last action must be gone: an owner that saw FR_REPLACEALL here would
    // replace once more on closing.
    EXPECT_EQ(m_notices[0].flags & (FR_FINDNEXT | FR_REPLACE | FR_REPLACEALL | FR_DIALOGTERM),
              static_cast<DWORD>(FR_DIALOGTERM));
    EXPECT_FALSE(IsWindow(m_dialog));
}

TEST_F(CommDlgFindReplaceTest, FlagsSetTheControlsAndHideOrDisableThem)
{
    std::strcpy(m_find, "x");
    m_fr.Flags = FR_DOWN | FR_WHOLEWORD | FR_NOMATCHCASE | FR_HIDEUPDOWN;
    m_dialog = FindText(&m_fr);
    ASSERT_NE(m_dialog, nullptr);
    EXPECT_EQ(IsDlgButtonChecked(m_dialog, chx1), static_cast<UINT>(BST_CHECKED));
    // The direction is still set by FR_DOWN although FR_HIDEUPDOWN hides both direction buttons.
    EXPECT_EQ(IsDlgButtonChecked(m_dialog, rad2), static_cast<UINT>(BST_CHECKED));
    EXPECT_FALSE(IsWindowEnabled(Item(chx2)));
    EXPECT_FALSE(IsWindowVisible(Item(rad1)));
    EXPECT_FALSE(IsWindowVisible(Item(rad2)));
    EXPECT_FALSE(IsWindowVisible(Item(pshHelp))); // no FR_SHOWHELP
    EXPECT_EQ(Item(psh1), nullptr);               // a find dialog has no replace buttons
}

// A length of 4 leaves room for three characters and the zero, so "abcdef" reaches the owner as
// "abc". The real array is larger, so a write past the stated length would show in m_find[4]
// without harming other memory.
TEST_F(CommDlgFindReplaceTest, FindNeedsTextAndTheCallersBufferBoundsIt)
{
    m_fr.wFindWhatLen = 4;
    m_dialog = FindText(&m_fr);
    ASSERT_NE(m_dialog, nullptr);
    // With no text to look for, the find button is disabled until something is typed.
    EXPECT_FALSE(IsWindowEnabled(Item(IDOK)));
    SetFocus(Item(edt1));
    platform::SendTestText(m_dialog, "abcdef");
    platform::PumpMessages();
    EXPECT_TRUE(IsWindowEnabled(Item(IDOK)));
    Click(IDOK);
    ASSERT_EQ(m_notices.size(), 1u);
    EXPECT_EQ(m_notices[0].find, "abc");
    EXPECT_EQ(m_find[3], '\0');
    EXPECT_EQ(m_find[4], '\0'); // nothing written past the buffer
}

// Enter must press the default button and Escape the cancel button even while the focus is in the
// text field.
TEST_F(CommDlgFindReplaceTest, EnterAndEscapeWorkThroughTheOwnersLoop)
{
    std::strcpy(m_find, "word");
    m_dialog = FindText(&m_fr);
    ASSERT_NE(m_dialog, nullptr);
    SetFocus(Item(edt1));
    KeyThroughLoop(VK_RETURN);
    ASSERT_EQ(m_notices.size(), 1u);
    EXPECT_TRUE(m_notices[0].flags & FR_FINDNEXT);
    KeyThroughLoop(VK_ESCAPE);
    ASSERT_EQ(m_notices.size(), 2u);
    EXPECT_TRUE(m_notices[1].flags & FR_DIALOGTERM);
    EXPECT_FALSE(IsWindow(m_dialog));
}

UINT_PTR CALLBACK FindRecordingHook(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);

struct FindHookLog
{
    LPARAM initParam = 0;
    bool swallowFindNext = false;
    int commands = 0;
};
// Gives the hook procedure access to the log, which is a local of the test; the test clears the
// pointer before the log goes away.
FindHookLog* g_hook = nullptr;

// Returns TRUE for a message it keeps to itself and FALSE to let the dialog handle it. The IDOK
// command is counted in both cases.
UINT_PTR CALLBACK FindRecordingHook(HWND, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_INITDIALOG) {
        g_hook->initParam = lParam;
        return TRUE;
    }
    if (msg == WM_COMMAND && LOWORD(wParam) == IDOK) {
        ++g_hook->commands;
        return g_hook->swallowFindNext ? TRUE : FALSE;
    }
    return FALSE;
}

TEST_F(CommDlgFindReplaceTest, TemplateFromResourcesAndAHookThatTakesMessages)
{
    FindHookLog log;
    g_hook = &log;
    std::strcpy(m_find, "x");
    m_fr.Flags = FR_ENABLETEMPLATE | FR_ENABLEHOOK;
    m_fr.lpTemplateName = MAKEINTRESOURCE(IDD_PLAIN);
    m_fr.lpfnHook = FindRecordingHook;
    m_dialog = FindText(&m_fr);
    ASSERT_NE(m_dialog, nullptr);
    char caption[32];
    GetWindowTextA(m_dialog, caption, sizeof(caption));
    EXPECT_STREQ(caption, "Plain");
    EXPECT_NE(Item(IDC_CHECK), nullptr);
    EXPECT_EQ(log.initParam, reinterpret_cast<LPARAM>(&m_fr));

    // A hook answering non-zero keeps the message from the dialog's own handling.
    log.swallowFindNext = true;
    // Sent rather than posted, so the count and the missing notice can be checked on the next
    // lines.
    SendMessageA(m_dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    EXPECT_EQ(log.commands, 1);
    EXPECT_TRUE(m_notices.empty());
    // The hook lets this command pass, so the dialog still closes and reports it.
    Click(IDCANCEL);
    ASSERT_EQ(m_notices.size(), 1u);
    EXPECT_TRUE(m_notices[0].flags & FR_DIALOGTERM);
    g_hook = nullptr;
}

// Each case spoils one field of a valid request and expects a null window and the matching error.
// The replace length is tested with ReplaceText because a find dialog has no use for that buffer.
TEST_F(CommDlgFindReplaceTest, BadRequestsFailWithTheirError)
{
    const struct
    {
        const char* name;
        // Lambdas without captures convert to a plain function pointer, so each row can carry its
        // own change.
        void (*spoil)(FINDREPLACEA&);
        bool replace;
        DWORD error;
    } cases[] = {
        {"size", [](FINDREPLACEA& fr) { fr.lStructSize = 4; }, false, CDERR_STRUCTSIZE},
        {"owner", [](FINDREPLACEA& fr) { fr.hwndOwner = nullptr; }, false, CDERR_INITIALIZATION},
        {"find length", [](FINDREPLACEA& fr) { fr.wFindWhatLen = 0; }, false,
         FRERR_BUFFERLENGTHZERO},
        {"replace length", [](FINDREPLACEA& fr) { fr.wReplaceWithLen = 0; }, true,
         FRERR_BUFFERLENGTHZERO},
        {"hook", [](FINDREPLACEA& fr) { fr.Flags = FR_ENABLEHOOK; }, false, CDERR_NOHOOK},
        {"template",
         [](FINDREPLACEA& fr) {
             fr.Flags = FR_ENABLETEMPLATE;
             fr.lpTemplateName = "NoSuchTemplate";
         },
         false, CDERR_FINDRESFAILURE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each round keeps one case's damage out of the next and leaves m_fr as
        // it was.
        FINDREPLACEA fr = m_fr;
        c.spoil(fr);
        EXPECT_EQ(c.replace ? ReplaceText(&fr) : FindText(&fr), nullptr);
        EXPECT_EQ(CommDlgExtendedError(), c.error);
    }
    EXPECT_EQ(FindText(nullptr), nullptr);
}

} // namespace
