/*
 * Drives real edit and rich-edit windows through the speller's hooks and checks the marks, the
 * automatic corrections and the hooking itself. The fixture builds a visible parent with one edit;
 * a test hooks a control with BackgroundCheckCtrl, puts text in, and pumps messages so that
 * painting and typing take place. A recording front end collects position and length pairs, which
 * Paint clears before it repaints. Settings go through the CSCManager singleton, so they reach the
 * front end without being passed to it. Hooking has to come before typing, or the keys would reach
 * the control unseen by the speller.
 */
#include "SpellerTestSupport.h"

#include <Speller/SCManager.h>
#include <Speller/TvSe.h>

#include <afxwin.h>

#include <gtest/gtest.h>
#include <platform/WindowTest.h>

#include <vector>

namespace {

using speller::test::SpellerEnvironment;

// A front end that records where it drew its marks.
class CRecordingTvSe : public CTvSe
{
public:
    // Records the pair without calling the base class. The zigzag test still expects red pixels
    // from this front end, so the drawing must not depend on this call.
    void NotifyUnderlinePos(int position, int length) override
    {
        m_marks.emplace_back(position, length);
    }
    std::vector<std::pair<int, int>> m_marks;
};

class CheckAsYouTypeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(
            m_parent.CreateEx(0, AfxRegisterWndClass(0, nullptr, GetSysColorBrush(COLOR_BTNFACE)),
                              "parent", WS_POPUP | WS_VISIBLE, 0, 0, 320, 120, nullptr, nullptr));
        ASSERT_TRUE(m_edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_MULTILINE,
                                  CRect(10, 10, 310, 110), &m_parent, 100));
        m_edit.SetFont(CFont::FromHandle(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT))));
    }
    void TearDown() override
    {
        // TearDown runs even when an assertion in SetUp has failed, so the parent may not exist.
        // Destroying it takes the child edit along while the front end, a member, is still alive.
        if (m_parent.GetSafeHwnd())
            m_parent.DestroyWindow();
    }

    // Paints the control as the loop would and returns the marks drawn.
    std::vector<std::pair<int, int>> Paint()
    {
        // Marks of earlier paints would otherwise be mixed into the result. The list then keeps
        // this paint's marks until something clears it again.
        m_frontEnd.m_marks.clear();
        m_edit.Invalidate();
        platform::PumpMessages();
        return m_frontEnd.m_marks;
    }

    // Members are destroyed in reverse order, so the front end goes before the environment. A new
    // member that uses the speller belongs after this one.
    SpellerEnvironment m_env;
    CWnd m_parent;
    CEdit m_edit;
    CRecordingTvSe m_frontEnd;
};

TEST_F(CheckAsYouTypeTest, MisspeltWordsGetARedZigzag)
{
    m_frontEnd.BackgroundCheckCtrl(m_edit.GetSafeHwnd());
    m_edit.SetWindowText("the quick brwn fox jumps ovr the dog");
    ASSERT_NE(CTvSe::m_CustomBrush, nullptr);
    const auto marks = Paint();
    // Positions count from 0: "the quick " fills 0 to 9, so "brwn" starts at 10, and "ovr" starts
    // at 25.
    ASSERT_EQ(marks, (std::vector<std::pair<int, int>>{{10, 4}, {25, 3}}));
    platform::SaveWindowImage(m_parent.GetSafeHwnd(), "CheckAsYouType.png");

    // Red pixels just under "brwn", none under "quick".
    const CPoint word = CPoint(static_cast<short>(LOWORD(m_edit.SendMessage(EM_POSFROMCHAR, 11))),
                               static_cast<short>(HIWORD(m_edit.SendMessage(EM_POSFROMCHAR, 11))));
    // Characters 11 and 5 are the r of "brwn" and the u of "quick", so both strips of 16 pixels
    // begin inside their words. The words share a line, hence the common y, and 24 rows reach from
    // the top of the letters to below them.
    int red = 0, redUnderQuick = 0;
    const CPoint quick =
        CPoint(static_cast<short>(LOWORD(m_edit.SendMessage(EM_POSFROMCHAR, 5))), word.y);
    for (int y = word.y; y < word.y + 24; ++y)
        for (int dx = 0; dx < 16; ++dx) {
            if (platform::GetBackBufferPixel(m_edit.GetSafeHwnd(), word.x + dx, y)
                == RGB(255, 0, 0))
                ++red;
            if (platform::GetBackBufferPixel(m_edit.GetSafeHwnd(), quick.x + dx, y)
                == RGB(255, 0, 0))
                ++redUnderQuick;
        }
    EXPECT_GT(red, 8);
    EXPECT_EQ(redUnderQuick, 0);
}

TEST_F(CheckAsYouTypeTest, SwitchingOffRepaintsWithoutMarks)
{
    m_frontEnd.BackgroundCheckCtrl(m_edit.GetSafeHwnd());
    m_edit.SetWindowText("a brwn fox");
    EXPECT_EQ(Paint().size(), 1u);
    CSCManager::GetInstance()->CheckSpellingAsYouType(false);
    platform::PumpMessages();
    // The mark from the first Paint is still in the list, since switching off does not clear it,
    // so the second operand repaints and decides the result.
    EXPECT_TRUE(m_frontEnd.m_marks.empty() || Paint().empty());
    EXPECT_TRUE(Paint().empty());
    // The setting lives in the shared manager, not in this front end, so it is put back.
    CSCManager::GetInstance()->CheckSpellingAsYouType(true);
}

TEST_F(CheckAsYouTypeTest, TheWordBeingTypedIsNotMarked)
{
    m_frontEnd.BackgroundCheckCtrl(m_edit.GetSafeHwnd());
    m_edit.SetFocus();
    // The caret ends at 7, right behind "brw" at 4 to 6, so the word counts as unfinished. The
    // space sent later completes it, and the mark {4, 3} appears.
    platform::SendTestText(m_edit.GetSafeHwnd(), "the brw");
    platform::PumpMessages();
    EXPECT_TRUE(Paint().empty());
    platform::SendTestText(m_edit.GetSafeHwnd(), " ");
    platform::PumpMessages();
    EXPECT_EQ(Paint(), (std::vector<std::pair<int, int>>{{4, 3}}));
}

TEST_F(CheckAsYouTypeTest, HookingASecondControlUnhooksTheFirst)
{
    CEdit other;
    ASSERT_TRUE(other.Create(WS_CHILD | WS_VISIBLE, CRect(10, 80, 310, 100), &m_parent, 101));
    m_frontEnd.BackgroundCheckCtrl(m_edit.GetSafeHwnd());
    // The ANSI call matters: when character sets differ, Windows can return a conversion handle
    // instead of the procedure's address, and the comparison would fail.
    const WNDPROC hooked =
        reinterpret_cast<WNDPROC>(GetWindowLongPtrA(m_edit.GetSafeHwnd(), GWLP_WNDPROC));
    EXPECT_EQ(hooked, &CSCManager::BgChkHookFunc);
    // A front end watches one control at a time, so this call has to restore the first control's
    // procedure and drop its entry from the map.
    m_frontEnd.BackgroundCheckCtrl(other.GetSafeHwnd());
    EXPECT_NE(reinterpret_cast<WNDPROC>(GetWindowLongPtrA(m_edit.GetSafeHwnd(), GWLP_WNDPROC)),
              &CSCManager::BgChkHookFunc);
    EXPECT_EQ(m_frontEnd.GetBgChkHWND(), other.GetSafeHwnd());
    EXPECT_EQ(CSCManager::m_InProgressBgCtrlmap.count(m_edit.GetSafeHwnd()), 0u);
    // A destroyed control unhooks itself.
    other.DestroyWindow();
    EXPECT_EQ(m_frontEnd.GetBgChkHWND(), nullptr);
    EXPECT_TRUE(CSCManager::m_InProgressBgCtrlmap.empty());
}

// One round of typing: before is set without keystrokes, typed is sent as input behind it, and
// after is the whole text expected, not just the typed part.
struct Typed
{
    const char* before;
    const char* typed;
    const char* after;
};

TEST_F(CheckAsYouTypeTest, AutoCorrectionsApplyWhenADelimiterIsTyped)
{
    CSCManager::GetInstance()->AutoCorrectWord("teh", "the", -1);
    CSCManager::GetInstance()->AutoCorrect(true);
    // Text set directly is left alone: the a before "THe " stays small although it opens the text,
    // while the typed a of the first case becomes A.
    const Typed cases[] = {
        {"", "a teh ", "A the "},           // list entry, and the first letter of the text
        {"a fox. ", "the ", "a fox. The "}, // first letter of a sentence
        {"a ", "THe ", "a The "},           // two initial capitals
        {"a ", "NASA ", "a NASA "},         // all capitals stay
        {"a ", "CD-ROM ", "a CD-ROM "},     // so do capitals before a non-letter
        {"a fox. ", "quick ", "a fox. Quick "},
    };
    m_frontEnd.BackgroundCheckCtrl(m_edit.GetSafeHwnd());
    m_edit.SetFocus();
    for (const Typed& c : cases) {
        SCOPED_TRACE(c.typed);
        m_edit.SetWindowText(c.before);
        // Setting the text leaves the caret at the start, so it is moved to the end; otherwise the
        // typed keys would land in front of the existing text.
        m_edit.SetSel(static_cast<int>(strlen(c.before)), static_cast<int>(strlen(c.before)));
        platform::SendTestText(m_edit.GetSafeHwnd(), c.typed);
        platform::PumpMessages();
        CString text;
        m_edit.GetWindowText(text);
        EXPECT_EQ(text, c.after);
    }
}

TEST_F(CheckAsYouTypeTest, RulesCanBeSwitchedOff)
{
    CSCManager& manager = *CSCManager::GetInstance();
    manager.AutoCorrect(true);
    manager.AutoCorrectFirstLetterOfSentences(false);
    manager.AutoCorrectTwoInitialCapitals(false);
    m_frontEnd.BackgroundCheckCtrl(m_edit.GetSafeHwnd());
    m_edit.SetFocus();
    // With both rules on, "the" would become "The" as the first word and "THe" would lose its
    // second capital. AutoCorrect itself is on here, so the two rule switches alone hold them
    // back.
    platform::SendTestText(m_edit.GetSafeHwnd(), "the THe ");
    platform::PumpMessages();
    CString text;
    m_edit.GetWindowText(text);
    EXPECT_EQ(text, "the THe ");
    // The reverse case: the rules are on but AutoCorrect is off, so "fox" keeps its small letter
    // after the full stop.
    manager.AutoCorrect(false);
    manager.AutoCorrectFirstLetterOfSentences(true);
    manager.AutoCorrectTwoInitialCapitals(true);
    platform::SendTestText(m_edit.GetSafeHwnd(), "quick. fox ");
    platform::PumpMessages();
    m_edit.GetWindowText(text);
    EXPECT_EQ(text, "the THe quick. fox ");
}

TEST_F(CheckAsYouTypeTest, UndoRightAfterACorrectionSelectsWhatWasSelected)
{
    CSCManager::GetInstance()->AutoCorrectWord("teh", "the", -1);
    CSCManager::GetInstance()->AutoCorrect(true);
    m_frontEnd.BackgroundCheckCtrl(m_edit.GetSafeHwnd());
    m_edit.SetFocus();
    m_edit.SetWindowText("a ");
    m_edit.SetSel(2, 2);
    platform::SendTestText(m_edit.GetSafeHwnd(), "teh ");
    platform::PumpMessages();
    CString text;
    m_edit.GetWindowText(text);
    ASSERT_EQ(text, "a the ");
    // One undo takes back the correction but not the typed space, giving "a teh " rather than "a
    // teh" or "a ".
    m_edit.SendMessage(EM_UNDO);
    m_edit.GetWindowText(text);
    EXPECT_EQ(text, "a teh ");
    int start = 0, end = 0;
    m_edit.GetSel(start, end);
    EXPECT_EQ(start, 6); // just after the space, where the caret stood
    EXPECT_EQ(end, 6);
}

} // namespace

namespace {

TEST_F(CheckAsYouTypeTest, RichEditControlsAreMarkedToo)
{
    // Loading the library registers the RichEdit20A window class; without it the window creation
    // below fails.
    ASSERT_NE(LoadLibraryA("riched20.dll"), nullptr);
    HWND rich = CreateWindowExA(0, "RichEdit20A", "", WS_CHILD | WS_VISIBLE | ES_MULTILINE, 10, 10,
                                300, 60, m_parent.GetSafeHwnd(), nullptr, nullptr, nullptr);
    ASSERT_NE(rich, nullptr);
    m_edit.ShowWindow(SW_HIDE);
    m_frontEnd.BackgroundCheckCtrl(rich);
    // Positions in the text are bytes, where the control counts characters.
    SetWindowTextA(rich, "a caf\xc3\xa9 brwn fox");
    // Paint is not used here because it invalidates m_edit, which is hidden and no longer the
    // hooked control.
    m_frontEnd.m_marks.clear();
    InvalidateRect(rich, nullptr, TRUE);
    platform::PumpMessages();
    // The accented letter takes bytes 5 and 6, so "brwn" starts at byte 8, although it is
    // character 7 to the control.
    EXPECT_EQ(m_frontEnd.m_marks, (std::vector<std::pair<int, int>>{{8, 4}}));
    {
        speller::test::ModalScript script(
            [](HWND dialog) { speller::test::Click(dialog, 15006 /* Change */); });
        // The correction has to turn byte positions back into the control's character positions;
        // an offset wrong by one would damage the neighbouring text compared below.
        EXPECT_EQ(m_frontEnd.CheckTextCtrl(&m_parent, nullptr, false, false), 1);
    }
    char text[64] = {};
    GetWindowTextA(rich, text, sizeof(text));
    EXPECT_STREQ(text, "a caf\xc3\xa9 brown fox");
    platform::SaveWindowImage(m_parent.GetSafeHwnd(), "CheckAsYouTypeRich.png");
    DestroyWindow(rich);
    EXPECT_EQ(m_frontEnd.GetBgChkHWND(), nullptr);
}

TEST_F(CheckAsYouTypeTest, ASharedParentStaysHookedForTheFrontEndThatHookedIt)
{
    CEdit second;
    ASSERT_TRUE(second.Create(WS_CHILD | WS_VISIBLE, CRect(10, 80, 310, 100), &m_parent, 101));
    m_frontEnd.BackgroundCheckCtrl(m_edit.GetSafeHwnd());
    {
        // The inner scope ends this front end's life before the checks, so its destructor has run
        // and must have left the parent's hook in place.
        CTvSe other(-1);
        other.BackgroundCheckCtrl(second.GetSafeHwnd());
        // the parent was hooked by the first front end; the second one leaves it alone
    }
    EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrA(m_parent.GetSafeHwnd(), GWLP_WNDPROC)),
              &CSCManager::BgChkHookParentFunc);
    m_edit.SetWindowText("a brwn fox");
    // Cleared after the text is set, so that what the list holds at the end was drawn during the
    // pump that follows.
    m_frontEnd.m_marks.clear();
    platform::PumpMessages();
    EXPECT_FALSE(m_frontEnd.m_marks.empty()); // the change notice still reached it
}

TEST(SCManagerLifetime, ADeletedManagerIsMadeAfresh)
{
    SpellerEnvironment env;
    CSCManager* first = CSCManager::GetInstance();
    first->SetDefaultLanguageIndex(5);
    // Deleting the singleton also has to reset m_pInstance, or GetInstance would hand out the dead
    // object. The new manager reports index 1, not the 5 set on the old one.
    delete first;
    EXPECT_EQ(CSCManager::m_pInstance, nullptr);
    EXPECT_EQ(CSCManager::GetInstance()->GetDefaultLanguageIndex(), 1);
}

} // namespace
