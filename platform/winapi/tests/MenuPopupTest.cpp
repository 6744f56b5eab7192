// Popup menus: the modal loop driven with the keyboard and the mouse, its notifications, owner-
// drawn items and where a popup is placed.

#include "../src/menu/MenuBar.h"
#include "../src/menu/MenuLoop.h"
#include "MenuTest.h"

#include <string>

namespace menutest {
namespace {

// Gives each test one popup: position 0 is File with a submenu (10 and 11), 1 is Copy (20), 2 a
// separator, 3 the grayed Paste (21) and 4 Quit (22). Tests queue input from script steps that run
// while the modal loop is idle, then check the result of Track and the recorded messages.
class PopupTest : public MenuOwnerTest
{
protected:
    void SetUp() override
    {
        MenuOwnerTest::SetUp();
        m_sub = CreatePopupMenu();
        AppendMenu(m_sub, MF_STRING, 10, "&New");
        AppendMenu(m_sub, MF_STRING, 11, "&Open");
        m_menu = CreatePopupMenu();
        // With MF_POPUP the id parameter carries the submenu's handle. From here m_menu owns
        // m_sub, and destroying the one destroys the other.
        AppendMenu(m_menu, MF_POPUP, reinterpret_cast<UINT_PTR>(m_sub), "&File");
        AppendMenu(m_menu, MF_STRING, 20, "&Copy\tCtrl+C");
        AppendMenu(m_menu, MF_SEPARATOR, 0, nullptr);
        AppendMenu(m_menu, MF_STRING | MF_GRAYED, 21, "&Paste\tCtrl+V");
        AppendMenu(m_menu, MF_STRING, 22, "&Quit");
    }

    void TearDown() override
    {
        if (IsMenu(m_menu))
            DestroyMenu(m_menu);
        MenuOwnerTest::TearDown();
    }

    // With TPM_RETURNCMD the BOOL holds the chosen command's id, or 0 for none. Without it the
    // value only says whether the menu was shown.
    BOOL Track(UINT flags = TPM_RETURNCMD, int x = 40, int y = 40)
    {
        return TrackPopupMenu(m_menu, flags, x, y, 0, m_owner, nullptr);
    }

    /// The screen rectangle of an item of a shown popup.
    static BOOL ItemRect(HMENU menu, UINT item, RECT* rc)
    {
        return platform::menu::OpenItemRect(menu, item, rc) ? TRUE : FALSE;
    }

    /// Where an item of a shown popup is, in the coordinates of the popup's window.
    static POINT ItemCentre(HWND popup, HMENU menu, UINT item)
    {
        // Item rectangles are in screen coordinates and the simulated mouse takes positions
        // relative to the popup, so the popup's origin is subtracted.
        RECT window{}, rc{};
        GetWindowRect(popup, &window);
        EXPECT_TRUE(ItemRect(menu, item, &rc));
        return {(rc.left + rc.right) / 2 - window.left, (rc.top + rc.bottom) / 2 - window.top};
    }

    // Builds a script step that queues all the strokes at one idle; the loop then works through
    // them before it goes idle again. The keys are captured by value because the step runs long
    // after this function has returned.
    static std::function<void(HWND)> Keys(std::vector<int> keys)
    {
        return [keys](HWND) {
            for (int vk : keys)
                platform::SendTestKeyStroke(nullptr, vk);
        };
    }

    HMENU m_menu = nullptr;
    HMENU m_sub = nullptr;
};

TEST_F(PopupTest, KeyboardChoosesSkippingSeparatorsAndWrapping)
{
    struct Case
    {
        const char* name;
        std::vector<int> keys;
        BOOL result;
    };
    // Grayed items can be selected but separators cannot. Four times down goes 0, 1, 3, 4 and ends
    // on Quit (22); End, Up, Up goes 4, 3, 1 and ends on Copy (20). Opening the submenu from the
    // keyboard selects its first entry, so the second Return gives 10.
    const Case cases[] = {
        {"down twice", {VK_DOWN, VK_DOWN, VK_RETURN}, 20},
        {"down skips the separator", {VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN}, 22},
        {"up wraps to the last", {VK_UP, VK_RETURN}, 22},
        {"down wraps to the first item's submenu", {VK_END, VK_DOWN, VK_RETURN, VK_RETURN}, 10},
        {"end then up skips the separator", {VK_END, VK_UP, VK_UP, VK_RETURN}, 20},
        {"right opens, left closes", {VK_DOWN, VK_RIGHT, VK_LEFT, VK_DOWN, VK_RETURN}, 20},
        {"escape closes one level", {VK_DOWN, VK_RIGHT, VK_ESCAPE, VK_DOWN, VK_RETURN}, 20},
        {"escape on the popup cancels", {VK_DOWN, VK_ESCAPE}, 0},
        {"a grayed item is not chosen", {VK_END, VK_UP, VK_RETURN}, 0},
        {"mnemonic chooses", {'C'}, 20},
        {"mnemonic opens the submenu", {'F', 'O'}, 11},
        {"mnemonic of a grayed item only selects it", {'P', VK_DOWN, VK_RETURN}, 22},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Script({Keys(c.keys)});
        EXPECT_EQ(Track(), c.result);
        // However the loop ended, no popup may stay on screen.
        EXPECT_FALSE(IsWindowVisible(FindWindow(POPUPMENU_CLASSA, nullptr)));
    }
    platform::PumpMessages();
    EXPECT_TRUE(Of(WM_COMMAND).empty()); // TPM_RETURNCMD posts nothing
}

TEST_F(PopupTest, WithoutReturnCmdTheCommandIsPostedAndNoneIsPostedWithNoNotify)
{
    Script({Keys({'Q'})});
    EXPECT_EQ(Track(0), TRUE);
    EXPECT_TRUE(Of(WM_COMMAND).empty()); // posted, not sent
    platform::PumpMessages();
    ASSERT_EQ(Of(WM_COMMAND).size(), 1u);
    // The high word is 0 for a menu choice, where an accelerator would put 1.
    EXPECT_EQ(Of(WM_COMMAND)[0].wParam, MAKEWPARAM(22, 0));
    EXPECT_EQ(Of(WM_COMMAND)[0].lParam, 0);

    // No notification at all: the input is queued before the loop starts.
    m_messages.clear();
    // With TPM_NONOTIFY the owner gets no WM_ENTERIDLE, so script steps would never run and
    // nothing could feed the loop once it had started.
    platform::SendTestKeyStroke(nullptr, 'Q');
    EXPECT_EQ(Track(TPM_NONOTIFY), TRUE);
    platform::PumpMessages();
    EXPECT_TRUE(m_messages.empty());
    platform::SendTestKeyStroke(nullptr, 'Q');
    EXPECT_EQ(Track(TPM_NONOTIFY | TPM_RETURNCMD), 22);
}

TEST_F(PopupTest, MouseHoverOpensTheSubmenuAfterTheDelayAndReleaseChooses)
{
    // The three steps run at successive idles: move onto File, let the delay pass, click in the
    // submenu. By the third, WM_ENTERIDLE names the submenu's window, so its position is relative
    // to that one.
    Script({
        [&](HWND popup) {
            const POINT file = ItemCentre(popup, m_menu, 0);
            platform::SendTestMouse(popup, platform::TestMouse::Move, platform::TestButton::None,
                                    file.x, file.y);
        },
        [&](HWND popup) {
            // Still the first popup: the submenu waits for the delay.
            RECT rc;
            // OpenItemRect fails for a menu that is not shown, which proves that the hover alone
            // has not opened the submenu.
            EXPECT_FALSE(ItemRect(m_sub, 0, &rc));
            UINT delay = 0;
            SystemParametersInfo(SPI_GETMENUSHOWDELAY, 0, &delay, 0);
            // The test clock stands still by itself, so the submenu opens because of this step and
            // not because the test ran slowly.
            platform::AdvanceTestClock(delay);
            (void)popup;
        },
        [&](HWND sub) {
            const POINT open = ItemCentre(sub, m_sub, 1);
            platform::SendTestClick(sub, platform::TestButton::Left, open.x, open.y);
        },
    });
    EXPECT_EQ(Track(), 11);

    // A click on an item of the first popup, a click on a grayed one does nothing.
    Script({[&](HWND popup) {
        // Both clicks are queued in one step. The one on the grayed item neither chooses nor
        // closes, so the loop is still there for the click on Copy, and the result is 20.
        const POINT paste = ItemCentre(popup, m_menu, 3);
        platform::SendTestClick(popup, platform::TestButton::Left, paste.x, paste.y);
        const POINT copy = ItemCentre(popup, m_menu, 1);
        platform::SendTestClick(popup, platform::TestButton::Left, copy.x, copy.y);
    }});
    EXPECT_EQ(Track(), 20);
}

TEST_F(PopupTest, RightButtonChoosesOnlyWithRightButtonFlag)
{
    auto rightClickCopy = [&](HWND popup) {
        const POINT copy = ItemCentre(popup, m_menu, 1);
        platform::SendTestClick(popup, platform::TestButton::Right, copy.x, copy.y);
    };
    Script({rightClickCopy});
    EXPECT_EQ(Track(TPM_RETURNCMD), 0); // ended by EndMenu when the script ran out
    Script({rightClickCopy});
    // The same click now chooses, so the flag makes the whole difference.
    EXPECT_EQ(Track(TPM_RETURNCMD | TPM_RIGHTBUTTON), 20);
}

TEST_F(PopupTest, NotificationsComeInOrderWhenASubmenuItemIsChosen)
{
    // Down selects File, Right opens its submenu with item 10 selected, Down moves to 11 and
    // Return chooses it.
    Script({Keys({VK_DOWN, VK_RIGHT, VK_DOWN, VK_RETURN})});
    EXPECT_EQ(Track(0), TRUE);
    platform::PumpMessages();
    const auto menuParam = reinterpret_cast<LPARAM>(m_menu);
    const auto subParam = reinterpret_cast<LPARAM>(m_sub);
    // WM_MENUSELECT names an item that opens a popup by its position, here 0, and a plain item by
    // its id, here 10 and 11. Popups close innermost first, and 0xFFFF with a null menu reports
    // the end of the selection. WM_COMMAND comes last because it is posted and arrives only with
    // the pump after the loop.
    const std::vector<Message> expected = {
        {WM_ENTERMENULOOP, TRUE, 0},
        {WM_INITMENU, reinterpret_cast<WPARAM>(m_menu), 0},
        {WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(m_menu), MAKELPARAM(0, FALSE)},
        {WM_MENUSELECT, MAKEWPARAM(0, MF_POPUP | MF_HILITE), menuParam},
        {WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(m_sub), MAKELPARAM(0, FALSE)},
        {WM_MENUSELECT, MAKEWPARAM(10, MF_HILITE), subParam},
        {WM_MENUSELECT, MAKEWPARAM(11, MF_HILITE), subParam},
        {WM_UNINITMENUPOPUP, reinterpret_cast<WPARAM>(m_sub), 0},
        {WM_UNINITMENUPOPUP, reinterpret_cast<WPARAM>(m_menu), 0},
        {WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0},
        {WM_EXITMENULOOP, TRUE, 0},
        {WM_COMMAND, MAKEWPARAM(11, 0), 0},
    };
    // The loop below uses one index for both vectors, so a different length has to stop the test
    // here.
    ASSERT_EQ(m_messages.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(m_messages[i].msg, expected[i].msg);
        EXPECT_EQ(m_messages[i].wParam, expected[i].wParam);
        EXPECT_EQ(m_messages[i].lParam, expected[i].lParam);
    }
    // Nothing stays highlighted once the loop is over.
    EXPECT_FALSE(GetMenuState(m_menu, 0, MF_BYPOSITION) & MF_HILITE);
    // Position 1 of the submenu is the item just chosen, so this is where a forgotten highlight
    // would show.
    EXPECT_FALSE(GetMenuState(m_sub, 1, MF_BYPOSITION) & MF_HILITE);
}

TEST_F(PopupTest, ClickOutsideCancelsAndIsNotPassedOn)
{
    // Button presses are not among the messages OwnerProc records, so the handler collects them
    // itself.
    std::vector<UINT> mouse;
    m_handler = [&](UINT msg, WPARAM, LPARAM, bool&) -> LRESULT {
        if (msg == WM_LBUTTONDOWN || msg == WM_NCLBUTTONDOWN)
            mouse.push_back(msg);
        return 0;
    };
    // The popup opens at (20, 20) and the click lands on the owner, away from it. If the loop
    // survived the click it would go idle again and run the second step, which reports a failure.
    Script({
        [&](HWND) { platform::SendTestClick(m_owner, platform::TestButton::Left, 300, 250); },
        [&](HWND) { ADD_FAILURE() << "the loop went on after the click"; },
    });
    // TRUE although nothing was chosen: without TPM_RETURNCMD, cancelling is not an error.
    EXPECT_EQ(Track(0, 20, 20), TRUE);
    platform::PumpMessages();
    // The single WM_MENUSELECT is the closing one, as no item was ever selected.
    EXPECT_EQ(Sequence(), (std::vector<UINT>{WM_ENTERMENULOOP, WM_INITMENU, WM_INITMENUPOPUP,
                                             WM_UNINITMENUPOPUP, WM_MENUSELECT, WM_EXITMENULOOP}));
    // The click that closes the menu is used up by the loop, so the owner must not see a button
    // press even after the pump.
    EXPECT_TRUE(mouse.empty());
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(PopupTest, SharedMnemonicSelectsInTurnAndMenuCharAnswersAreFollowed)
{
    HMENU menu = CreatePopupMenu();
    AppendMenu(menu, MF_STRING, 30, "&Apple");
    AppendMenu(menu, MF_STRING, 31, "&Avocado");
    AppendMenu(menu, MF_STRING, 32, "&Banana");
    // The new menu takes the fixture's place so that Track shows it and TearDown destroys it. The
    // old one goes here together with its submenu, so m_sub must not be used after this.
    std::swap(menu, m_menu);
    DestroyMenu(menu);

    // Apple and Avocado share 'A', so the key selects without choosing. Two presses reach Avocado
    // (31), and a third wraps back to Apple (30).
    Script({Keys({'A', 'A', VK_RETURN})});
    EXPECT_EQ(Track(), 31);
    Script({Keys({'A', 'A', 'A', VK_RETURN})});
    EXPECT_EQ(Track(), 30);

    struct Case
    {
        const char* name;
        LRESULT answer;
        BOOL result;
        size_t steps; // how many script steps ran before the loop ended
    };
    // The low word of an answer is an item index. Executing 2 picks Banana (32) in the first step;
    // selecting 1 leaves the loop running until the second step's Return picks Avocado (31). There
    // are only three items, so 7 has no effect and the second step is still reached.
    const Case cases[] = {
        {"ignore keeps the loop", MAKELRESULT(0, MNC_IGNORE), 0, 2},
        {"close ends it", MAKELRESULT(0, MNC_CLOSE), 0, 1},
        {"execute chooses", MAKELRESULT(2, MNC_EXECUTE), 32, 1},
        {"select only selects", MAKELRESULT(1, MNC_SELECT), 31, 2},
        {"an index past the end is ignored", MAKELRESULT(7, MNC_EXECUTE), 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Message> menuChars;
        m_handler = [&](UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) -> LRESULT {
            if (msg != WM_MENUCHAR)
                return 0;
            menuChars.push_back({msg, wParam, lParam});
            handled = true;
            return c.answer;
        };
        Script({Keys({'Q'}), Keys({VK_RETURN})});
        EXPECT_EQ(Track(), c.result);
        EXPECT_EQ(m_step, c.steps);
        ASSERT_EQ(menuChars.size(), 1u);
        // 'Q' matches no mnemonic, so the owner is asked. The stroke is made without Shift, which
        // gives a small 'q', and MF_POPUP says that the active menu is a popup.
        EXPECT_EQ(menuChars[0].wParam, MAKEWPARAM('q', MF_POPUP));
        EXPECT_EQ(menuChars[0].lParam, reinterpret_cast<LPARAM>(m_menu));
    }
}

TEST_F(PopupTest, OwnerDrawnItemsAreMeasuredOnceAndPaintedByTheOwner)
{
    HMENU menu = CreatePopupMenu();
    // Item data is a hundred times the id, so 40 carries 4000. The checks on measuring and drawing
    // can then tell that each message brought its own item's value.
    for (UINT id = 40; id < 43; ++id)
        AppendMenu(menu, MF_OWNERDRAW | (id == 42 ? MF_GRAYED : 0), id,
                   reinterpret_cast<LPCSTR>(static_cast<UINT_PTR>(id * 100)));
    CheckMenuItem(menu, 41, MF_CHECKED);
    std::swap(menu, m_menu);
    DestroyMenu(menu);

    std::vector<MEASUREITEMSTRUCT> measured;
    std::vector<DRAWITEMSTRUCT> drawn;
    m_handler = [&](UINT msg, WPARAM, LPARAM lParam, bool& handled) -> LRESULT {
        if (msg == WM_MEASUREITEM) {
            auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            // Copied before the size is filled in, so the test later sees the request as it
            // arrived. The structure behind lParam belongs to the sender and is good only during
            // the message.
            measured.push_back(*mis);
            mis->itemWidth = 60;
            mis->itemHeight = 20;
            handled = true;
            return TRUE;
        }
        if (msg == WM_DRAWITEM) {
            auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
            drawn.push_back(*dis);
            // Red stands for selected and green for everything else, so one pixel of an item tells
            // which state it was last painted in.
            HBRUSH brush =
                CreateSolidBrush((dis->itemState & ODS_SELECTED) ? RGB(255, 0, 0) : RGB(0, 255, 0));
            FillRect(dis->hDC, &dis->rcItem, brush);
            DeleteObject(brush);
            handled = true;
            return TRUE;
        }
        return 0;
    };
    COLORREF selected = 0, plain = 0;
    RECT first{};
    // The first step selects item 0; the second goes to item 1 and back. When the third reads the
    // pixels, item 0 must be red again and item 1 must have been repainted green.
    Script({Keys({VK_DOWN}), Keys({VK_DOWN, VK_UP}), [&](HWND popup) {
                RECT window;
                GetWindowRect(popup, &window);
                ItemRect(m_menu, 0, &first);
                const POINT a = ItemCentre(popup, m_menu, 0);
                const POINT b = ItemCentre(popup, m_menu, 1);
                selected = platform::GetBackBufferPixel(popup, a.x, a.y);
                plain = platform::GetBackBufferPixel(popup, b.x, b.y);
                EndMenu(); // a step that queues no input ends the loop itself
            }});
    EXPECT_EQ(Track(), 0);

    // Three requests for three items: the repaints caused by moving the selection must not measure
    // anything again.
    ASSERT_EQ(measured.size(), 3u);
    for (UINT i = 0; i < 3; ++i) {
        EXPECT_EQ(measured[i].CtlType, static_cast<UINT>(ODT_MENU));
        EXPECT_EQ(measured[i].itemID, 40 + i);
        EXPECT_EQ(measured[i].itemData, (40 + i) * 100);
    }
    EXPECT_EQ(selected, RGB(255, 0, 0));
    EXPECT_EQ(plain, RGB(0, 255, 0));
    // The height is taken exactly as measured, while the popup may be wider than the 60 asked for.
    EXPECT_EQ(first.bottom - first.top, 20);
    EXPECT_GE(first.right - first.left, 60);

    // Each item drawn whole once, then the selection changes as ODA_SELECT.
    ASSERT_GE(drawn.size(), 3u);
    // The first three records are the initial painting, from top to bottom. Item 40 + i carries
    // its own data, 4000, 4100 or 4200, and the menu's handle stands in hwndItem.
    for (UINT i = 0; i < 3; ++i) {
        EXPECT_EQ(drawn[i].itemAction, static_cast<UINT>(ODA_DRAWENTIRE));
        EXPECT_EQ(drawn[i].hwndItem, reinterpret_cast<HWND>(m_menu));
        EXPECT_EQ(drawn[i].itemID, 40 + i);
        EXPECT_EQ(drawn[i].itemData, (40 + i) * 100);
    }
    // Exact comparisons, so each item has its own flag and no other: 41 is checked, 42 is grayed,
    // and neither is selected yet.
    EXPECT_EQ(drawn[1].itemState, static_cast<UINT>(ODS_CHECKED));
    EXPECT_EQ(drawn[2].itemState, static_cast<UINT>(ODS_GRAYED));
    // The fourth record is the first Down: item 40 becomes selected and is announced as a change
    // of selection, not as a full redraw.
    EXPECT_EQ(drawn[3].itemAction, static_cast<UINT>(ODA_SELECT));
    EXPECT_EQ(drawn[3].itemID, 40u);
    EXPECT_EQ(drawn[3].itemState, static_cast<UINT>(ODS_SELECTED));
}

TEST_F(PopupTest, EndMenuEndsTheLoopAndASecondLoopNeedsRecurse)
{
    // No menu is open yet, so there is nothing to end.
    EXPECT_FALSE(EndMenu());
    // -1 is neither FALSE nor an item id, so a call that was never made cannot pass for an
    // expected result.
    BOOL inner = -1;
    DWORD error = 0;
    BOOL recursed = -1;
    HMENU other = CreatePopupMenu();
    AppendMenu(other, MF_STRING, 50, "&Zoom");
    Script({
        [&](HWND) {
            SetLastError(0);
            inner = TrackPopupMenu(other, TPM_RETURNCMD, 60, 60, 0, m_owner, nullptr);
            error = GetLastError();
            // The key is queued before the nested loop starts, so that loop finds 'Z' at once and
            // returns 50. Had it gone idle first, it would have run the second step and been ended
            // by EndMenu.
            platform::SendTestKeyStroke(nullptr, 'Z');
            recursed =
                TrackPopupMenu(other, TPM_RETURNCMD | TPM_RECURSE, 60, 60, 0, m_owner, nullptr);
        },
        [&](HWND) { EXPECT_TRUE(EndMenu()); },
    });
    // The outer loop outlives the nested one and is ended by the second step, with nothing chosen.
    EXPECT_EQ(Track(), 0);
    EXPECT_EQ(inner, FALSE);
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_POPUP_ALREADY_ACTIVE));
    EXPECT_EQ(recursed, 50);
    EXPECT_EQ(m_step, 2u);
    DestroyMenu(other);

    // Bad arguments fail before any loop starts.
    m_messages.clear();
    EXPECT_FALSE(TrackPopupMenu(nullptr, 0, 0, 0, 0, m_owner, nullptr));
    EXPECT_FALSE(TrackPopupMenu(m_menu, 0, 0, 0, 0, nullptr, nullptr));
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(PopupTest, PopupIsFlippedAtTheScreenEdgesAndKeptOffTheExcludedRectangle)
{
    const int cx = GetSystemMetrics(SM_CXSCREEN);
    const int cy = GetSystemMetrics(SM_CYSCREEN);
    struct Case
    {
        const char* name;
        int x, y;
        UINT flags;
        const RECT* exclude;
        int left, top, right, bottom; // INT_MIN: not checked
    };
    const RECT bar{100, 100, 200, 150};
    const int any = INT_MIN;
    // The popup normally grows right and down from its point. Near the right and bottom edges its
    // far corner lies on the point instead, and a right-aligned one at (5, 5) turns the other way.
    // The point (100, 120) is inside the excluded bar, so the vertical case moves down to its
    // bottom at 150 and the horizontal case right to its edge at 200.
    const Case cases[] = {
        {"plain", 100, 120, 0, nullptr, 100, 120, any, any},
        {"right and bottom edges", cx - 5, cy - 5, 0, nullptr, any, any, cx - 5, cy - 5},
        {"right aligned at the left edge", 5, 5, TPM_RIGHTALIGN | TPM_BOTTOMALIGN, nullptr, 5, 5,
         any, any},
        {"right aligned", 300, 300, TPM_RIGHTALIGN | TPM_BOTTOMALIGN, nullptr, any, any, 300, 300},
        {"vertical exclusion", 100, 120, TPM_VERTICAL, &bar, 100, 150, any, any},
        {"horizontal exclusion", 100, 120, TPM_HORIZONTAL, &bar, 200, 120, any, any},
        {"vertical exclusion at the bottom", 100, cy - 10, TPM_VERTICAL, nullptr, any, any, any,
         cy - 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RECT placed{};
        // The rectangle has to be read while the popup is shown. The step queues no input, so it
        // ends the loop itself.
        Script({[&](HWND popup) {
            GetWindowRect(popup, &placed);
            EndMenu();
        }});
        TPMPARAMS params{sizeof(TPMPARAMS), c.exclude ? *c.exclude : RECT{}};
        TrackPopupMenuEx(m_menu, TPM_RETURNCMD | c.flags, c.x, c.y, m_owner,
                         c.exclude ? &params : nullptr);
        EXPECT_GT(placed.right - placed.left, 0);
        // These four bounds hold for every case, including the edges a case leaves unchecked.
        EXPECT_GE(placed.left, 0);
        EXPECT_GE(placed.top, 0);
        EXPECT_LE(placed.right, cx);
        EXPECT_LE(placed.bottom, cy);
        if (c.left != any) {
            EXPECT_EQ(placed.left, c.left);
        }
        if (c.top != any) {
            EXPECT_EQ(placed.top, c.top);
        }
        if (c.right != any) {
            EXPECT_EQ(placed.right, c.right);
        }
        if (c.bottom != any) {
            EXPECT_EQ(placed.bottom, c.bottom);
        }
    }
}

TEST_F(PopupTest, ItemsShowTheirStateInPixels)
{
    // Copy gets a check mark and Quit does not, which gives the two columns compared below.
    CheckMenuItem(m_menu, 20, MF_CHECKED);
    COLORREF checkColumn[2] = {}, selectedText = 0;
    Script({[&](HWND popup) {
                RECT window, copy, quit;
                GetWindowRect(popup, &window);
                ItemRect(m_menu, 1, &copy);
                ItemRect(m_menu, 4, &quit);
                // The darkest pixel of the check column of a checked and an unchecked item.
                auto darkest = [&](const RECT& r) {
                    // Starting from white, any darker pixel replaces the current one, with
                    // brightness taken as the sum of the three channels. Only the 16 pixels at the
                    // item's left edge are searched, to stay on the check mark's side.
                    COLORREF dark = RGB(255, 255, 255);
                    for (int y = r.top; y < r.bottom; ++y)
                        for (int x = r.left; x < r.left + 16; ++x) {
                            // The item rectangle is in screen coordinates and the back buffer
                            // starts at the popup's corner.
                            const COLORREF c = platform::GetBackBufferPixel(popup, x - window.left,
                                                                            y - window.top);
                            if (GetRValue(c) + GetGValue(c) + GetBValue(c)
                                < GetRValue(dark) + GetGValue(dark) + GetBValue(dark))
                                dark = c;
                        }
                    return dark;
                };
                checkColumn[0] = darkest(copy);
                checkColumn[1] = darkest(quit);
                // Nothing is selected so far, so Up goes to the last item, Quit. The columns above
                // were read before this, while Quit still had its plain background.
                platform::SendTestKeyStroke(nullptr, VK_UP);
            },
            [&](HWND popup) {
                // Right of the short label, clear of its glyphs whatever the font's widths.
                RECT window{}, quit{};
                GetWindowRect(popup, &window);
                ItemRect(m_menu, 4, &quit);
                selectedText = platform::GetBackBufferPixel(
                    popup, quit.right - 6 - window.left, (quit.top + quit.bottom) / 2 - window.top);
                EndMenu();
            }});
    Track();
    EXPECT_EQ(checkColumn[0], GetSysColor(COLOR_MENUTEXT));
    // Without a check mark the darkest pixel is the menu's background, so nothing else is drawn in
    // that column.
    EXPECT_EQ(checkColumn[1], GetSysColor(COLOR_MENU));
    EXPECT_EQ(selectedText, GetSysColor(COLOR_HIGHLIGHT)); // the selected item's background
}

// Puts the popup fixture's File submenu on a real menu bar: File (10 and 11) at position 0, Edit
// (20 and 21) at 1 and Help, a plain command 30, at 2. Tests call TrackMenuBar directly with a
// start item, or -1 for the bar alone, and read the posted command through Commands.
class BarLoopTest : public PopupTest
{
protected:
    void SetUp() override
    {
        PopupTest::SetUp();
        m_edit = CreatePopupMenu();
        AppendMenu(m_edit, MF_STRING, 20, "&Copy");
        AppendMenu(m_edit, MF_STRING, 21, "&Paste");
        m_bar = CreateMenu();
        AppendMenu(m_bar, MF_POPUP, reinterpret_cast<UINT_PTR>(m_sub), "&File");
        AppendMenu(m_bar, MF_POPUP, reinterpret_cast<UINT_PTR>(m_edit), "&Edit");
        AppendMenu(m_bar, MF_STRING, 30, "&Help");
        // RemoveMenu takes the item out but keeps the submenu alive, where DeleteMenu would
        // destroy it. If the item stayed, m_sub would have two owners and both would destroy it.
        RemoveMenu(m_menu, 0, MF_BYPOSITION); // m_sub now belongs to the bar
        ASSERT_TRUE(SetMenu(m_owner, m_bar));
        platform::PumpMessages();
        // Drops what SetMenu and the first painting caused, so that whole sequences can be
        // compared.
        m_messages.clear();
    }

    void TearDown() override
    {
        // The bar is detached first, or destroying the window would destroy it too. DestroyMenu
        // then takes m_sub and m_edit along, and the base class is left with m_menu and the
        // window.
        SetMenu(m_owner, nullptr);
        DestroyMenu(m_bar);
        PopupTest::TearDown();
    }

    /// Where bar item `item` is, in the owner window's coordinates.
    POINT BarItem(int item) const
    {
        const std::vector<RECT> rects = platform::menu::MenuBarItemRects(m_owner);
        RECT window{};
        GetWindowRect(m_owner, &window);
        // A failed expectation does not stop the function, so at() throws on a bad index where the
        // plain subscript would read past the end.
        EXPECT_LT(static_cast<size_t>(item), rects.size());
        const RECT& r = rects.at(static_cast<size_t>(item));
        return {(r.left + r.right) / 2 - window.left, (r.top + r.bottom) / 2 - window.top};
    }

    /// The command the loop posted, 0 for none; (UINT)-1 for a WM_SYSCOMMAND.
    std::vector<Message> Commands()
    {
        // Commands are posted, so they arrive only after a pump. System commands are put after the
        // ordinary ones, whatever order they came in.
        platform::PumpMessages();
        std::vector<Message> out = Of(WM_COMMAND);
        for (const Message& m : Of(WM_SYSCOMMAND))
            out.push_back(m);
        return out;
    }

    HMENU m_bar = nullptr;
    HMENU m_edit = nullptr;
};

TEST_F(BarLoopTest, KeyboardMovesAlongTheBarAndChooses)
{
    struct Case
    {
        const char* name;
        int item;
        std::vector<int> keys;
        UINT command; // 0: none
    };
    // Opening a popup from the keyboard selects its first item. So Right from File lands on Copy,
    // and one Down gives Paste (21). After Escape only the bar is active: Right moves to Edit,
    // Down opens it on Copy, and Return gives 20. Left from item 0 wraps to Help (30).
    const Case cases[] = {
        {"down opens the selected bar item", -1, {VK_DOWN, VK_RETURN}, 10},
        {"bar mnemonic then popup mnemonic", -1, {'E', 'P'}, 21},
        {"escape on the bar leaves", -1, {VK_ESCAPE}, 0},
        {"alt pressed again leaves", -1, {VK_MENU}, 0},
        {"escape closes the popup, the bar stays",
         0,
         {VK_ESCAPE, VK_RIGHT, VK_DOWN, VK_RETURN},
         20},
        {"right moves to the next popup", 0, {VK_RIGHT, VK_DOWN, VK_RETURN}, 21},
        {"left wraps to an item without popup", 0, {VK_LEFT, VK_RETURN}, 30},
        {"the mnemonic of an item without popup runs it at once", 2, {}, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_messages.clear();
        // The keys of the first step must finish the loop. If it goes idle again, the second step
        // reports that.
        Script({Keys(c.keys), [](HWND) { ADD_FAILURE() << "the loop went on"; }});
        platform::menu::TrackMenuBar(m_owner, c.item, true);
        const std::vector<Message> commands = Commands();
        if (c.command) {
            ASSERT_EQ(commands.size(), 1u);
            EXPECT_EQ(commands[0].msg, static_cast<UINT>(WM_COMMAND));
            // The high word of a menu command is 0, so the whole wParam equals the id.
            EXPECT_EQ(commands[0].wParam, c.command);
        } else {
            EXPECT_TRUE(commands.empty());
        }
        EXPECT_EQ(GetCapture(), nullptr);
        // Capture and highlight must be given back however the case ended, or they would leak into
        // the next one.
        EXPECT_FALSE(GetMenuState(m_bar, 0, MF_BYPOSITION) & MF_HILITE);
        EXPECT_FALSE(GetMenuState(m_bar, 1, MF_BYPOSITION) & MF_HILITE);
    }
}

TEST_F(BarLoopTest, NotificationsOfTheBarComeInOrder)
{
    // The loop starts with File open on item 10, Right switches to Edit on item 20, and Return
    // chooses it.
    Script({Keys({VK_RIGHT, VK_RETURN})});
    platform::menu::TrackMenuBar(m_owner, 0, true);
    platform::PumpMessages();
    const auto bar = reinterpret_cast<LPARAM>(m_bar);
    // FALSE in the first and last loop messages tells a bar from a popup shown by TrackPopupMenu.
    // The File popup is closed before Edit is selected on the bar, and each WM_INITMENUPOPUP
    // carries the popup's position there, 0 and then 1. WM_COMMAND is posted and so follows the
    // end of the loop.
    const std::vector<Message> expected = {
        {WM_ENTERMENULOOP, FALSE, 0},
        {WM_INITMENU, reinterpret_cast<WPARAM>(m_bar), 0},
        {WM_MENUSELECT, MAKEWPARAM(0, MF_POPUP | MF_HILITE), bar},
        {WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(m_sub), MAKELPARAM(0, FALSE)},
        {WM_MENUSELECT, MAKEWPARAM(10, MF_HILITE), reinterpret_cast<LPARAM>(m_sub)},
        {WM_UNINITMENUPOPUP, reinterpret_cast<WPARAM>(m_sub), 0},
        {WM_MENUSELECT, MAKEWPARAM(1, MF_POPUP | MF_HILITE), bar},
        {WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(m_edit), MAKELPARAM(1, FALSE)},
        {WM_MENUSELECT, MAKEWPARAM(20, MF_HILITE), reinterpret_cast<LPARAM>(m_edit)},
        {WM_UNINITMENUPOPUP, reinterpret_cast<WPARAM>(m_edit), 0},
        {WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0},
        {WM_EXITMENULOOP, FALSE, 0},
        {WM_COMMAND, 20, 0},
    };
    ASSERT_EQ(m_messages.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(m_messages[i].msg, expected[i].msg);
        EXPECT_EQ(m_messages[i].wParam, expected[i].wParam);
        EXPECT_EQ(m_messages[i].lParam, expected[i].lParam);
    }
}

TEST_F(BarLoopTest, HoverOverAnotherBarItemSwitchesPopupsAndAClickChooses)
{
    // The clock is not advanced between the steps, so moving along an open bar switches popups
    // without the submenu delay. The second step is already given the Edit popup's window.
    Script({
        [&](HWND) {
            const POINT edit = BarItem(1);
            platform::SendTestMouse(m_owner, platform::TestMouse::Move, platform::TestButton::None,
                                    edit.x, edit.y);
        },
        [&](HWND popup) {
            const POINT paste = ItemCentre(popup, m_edit, 1);
            platform::SendTestClick(popup, platform::TestButton::Left, paste.x, paste.y);
        },
    });
    platform::menu::TrackMenuBar(m_owner, 0, false);
    const std::vector<Message> commands = Commands();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].wParam, 21u);
    // Opened by the mouse: no item of the first popup was selected.
    EXPECT_EQ(Of(WM_INITMENUPOPUP).size(), 2u);
    EXPECT_EQ(Of(WM_MENUSELECT).front().wParam,
              MAKEWPARAM(0, MF_POPUP | MF_HILITE | MF_MOUSESELECT));

    // A click on the open bar item closes the menu.
    m_messages.clear();
    // Without the cancel the loop would go idle again and the second step would report it.
    Script({[&](HWND) {
                const POINT file = BarItem(0);
                platform::SendTestClick(m_owner, platform::TestButton::Left, file.x, file.y);
            },
            [](HWND) { ADD_FAILURE() << "the loop went on"; }});
    platform::menu::TrackMenuBar(m_owner, 0, false);
    EXPECT_TRUE(Commands().empty());
}

TEST_F(BarLoopTest, SystemMenuItemsSendSysCommand)
{
    HMENU system = GetSystemMenu(m_owner, FALSE);
    ASSERT_NE(system, nullptr);
    // The system menu is borrowed as a fourth bar item at position 3. The window still owns it.
    AppendMenu(m_bar, MF_POPUP, reinterpret_cast<UINT_PTR>(system), "&Window");
    m_handler = [](UINT msg, WPARAM, LPARAM, bool& handled) -> LRESULT {
        // Left to DefWindowProcA, SC_CLOSE would close the owner window in the middle of the test.
        handled = msg == WM_SYSCOMMAND; // not carried out: the window stays
        return 0;
    };
    // 'W' opens the borrowed menu from the bar and 'C' picks Close in it.
    Script({Keys({'W', 'C'})});
    platform::menu::TrackMenuBar(m_owner, -1, true);
    // The item has to go before TearDown, since destroying the bar with it would destroy the
    // window's system menu as well.
    RemoveMenu(m_bar, 3, MF_BYPOSITION);
    const std::vector<Message> commands = Commands();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].msg, static_cast<UINT>(WM_SYSCOMMAND));
    EXPECT_EQ(commands[0].wParam, static_cast<WPARAM>(SC_CLOSE));
    const std::vector<Message> inits = Of(WM_INITMENUPOPUP);
    ASSERT_EQ(inits.size(), 1u);
    // Position 3 on the bar, and TRUE because this popup is the window menu; ordinary popups carry
    // FALSE.
    EXPECT_EQ(inits[0].lParam, MAKELPARAM(3, TRUE));
}

} // namespace
} // namespace menutest
