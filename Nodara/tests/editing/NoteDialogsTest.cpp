// The note editor's table picker, table border and bullets dialogs run as a person runs them,
// and the colour pick button's custom colours.

#include "../states/MapViewFixture.h"
#include "editing/BulletsDialog.h"
#include "editing/ColorPickButton.h"
#include "editing/DialogLink.h"
#include "editing/DropFloatingPictureDlg.h"
#include "editing/TableBorderDlg.h"
#include "editing/TextEditTablePicker.h"
#include "res/EditingRes.h"

#include <commctrl.h>

#include <gtest/gtest.h>
#include <platform/CommonDialogTest.h>
#include <platform/WindowTest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>

namespace notedialogstest {

using mapviewtest::CAppSandbox;

// One slot for the step to play while a dialog is open: RunWith fills it and the timer empties it,
// so only one run can be waiting at a time.
std::function<void()> g_whileOpen;

// A timer without a window reaches this function through the message loop, so it runs inside the
// dialog's own modal loop. That is how a test gets control while DoModal or ShowAt has not yet
// returned. The timer would fire again every 10 ms, and act may pump messages itself, so it is
// killed before act runs.
void CALLBACK NoteDialogsTestTimer(HWND, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(nullptr, id);
    // Taken out and cleared before the call, so act could fill the slot for another run without
    // overwriting the function being executed. A moved-from std::function has no promised state,
    // hence the explicit nullptr.
    auto act = std::move(g_whileOpen);
    g_whileOpen = nullptr;
    if (act)
        act();
}

// Gives each dialog test an owner window and the resources of the test program, and the means to
// act on a modal dialog from inside its loop.
class NoteDialogsTest : public ::testing::Test
{
protected:
    NoteDialogsTest()
    {
        m_hPrevious = AfxGetResourceHandle();
        // Dialog templates are looked up through this handle, so it has to name the module they
        // are linked into. It is global, so the previous one is kept for the destructor.
        AfxSetResourceHandle(::GetModuleHandleA(nullptr));
        m_owner.CreateEx(0, AfxRegisterWndClass(0), "owner", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300,
                         nullptr, nullptr);
    }
    ~NoteDialogsTest() override
    {
        // Done in the destructor's body because members go only after it: the window is destroyed
        // while m_sandbox still exists.
        m_owner.DestroyWindow();
        AfxSetResourceHandle(m_hPrevious);
    }

    /// Runs the dialog; once it shows, act does what a person would.
    static INT_PTR RunWith(const std::function<INT_PTR()>& run, std::function<void()> act)
    {
        // Set before the timer starts, so the callback cannot find an empty slot.
        g_whileOpen = std::move(act);
        ::SetTimer(nullptr, 0, 10, NoteDialogsTestTimer);
        // Returns only when the dialog has ended, so act must close it by a command or a click;
        // otherwise the test hangs here.
        return run();
    }
    /// A picture of the dialog for a person to look at, when NODARA_KEEP_IMAGES names a folder.
    static void KeepImage(CWnd& dialog, const char* name)
    {
        // The painting is finished even when no folder is named, so the drawing code runs in every
        // test that calls this.
        dialog.UpdateWindow();
        platform::PumpMessages();
        if (const char* folder = std::getenv("NODARA_KEEP_IMAGES"))
            platform::SaveWindowImage(dialog.m_hWnd,
                                      (std::filesystem::path(folder) / name).string().c_str());
    }
    // Sends the dialog the message a control would send its parent. The control itself is not
    // pressed, so a check box or radio button keeps its state; the tests send BM_CLICK where that
    // state matters.
    static void Command(CWnd& dialog, int id, UINT code = BN_CLICKED)
    {
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(id, code),
                           reinterpret_cast<LPARAM>(::GetDlgItem(dialog.m_hWnd, id)));
    }

    // Declared first, so it is built before the owner window and destroyed after it.
    CAppSandbox m_sandbox;
    HINSTANCE m_hPrevious = nullptr;
    CWnd m_owner;
};

TEST(TablePickerGrid, APointPicksTheSquaresUpToItAndBelowTheGridNothing)
{
    // The expected sizes follow squares repeating every 24 pixels from 4. At x 57, (57 - 4) / 24
    // is 2, so the third column is meant; x 27 still counts as the first and 28 starts the second.
    // Points before 4 belong to the first square.
    const CSize client(124, 128);
    const struct
    {
        CPoint point;
        bool picked;
        int columns, rows;
    } cases[] = {
        {{4 + 24 * 2 + 5, 4 + 24 + 5}, true, 3, 2}, // the third square of the second row
        {{2, 2}, true, 1, 1},
        {{27, 27}, true, 1, 1}, // in the gap after the first square
        {{28, 28}, true, 2, 2},
        {{123, 95}, true, 5, 4},
        {{60, 96}, false, 0, 0}, // over the boxes
        {{-1, 10}, false, 0, 0},
        {{124, 10}, false, 0, 0},
    };
    for (const auto& c : cases) {
        int columns = 0, rows = 0;
        EXPECT_EQ(CTextEditTablePicker::PickAt(c.point, client, columns, rows), c.picked)
            << c.point.x << "," << c.point.y;
        // The size is compared only for a hit, so what a miss leaves in columns and rows is not
        // fixed here.
        if (c.picked)
            EXPECT_EQ((std::pair{columns, rows}), (std::pair{c.columns, c.rows}))
                << c.point.x << "," << c.point.y;
    }
}

TEST_F(NoteDialogsTest, ThePickerShowsTheSizeUnderTheMouseAndAClickTakesIt)
{
    CTextEditTablePicker picker(&m_owner);
    const INT_PTR result =
        RunWith([&] { return picker.ShowAt(100, 80); },
                [&] {
                    CRect frame;
                    picker.GetWindowRect(&frame);
                    EXPECT_EQ(frame.TopLeft(), CPoint(100, 80));
                    EXPECT_EQ(frame.Width(), 124);
                    // The picker holds the mouse while it is open, so it also hears of moves and
                    // clicks outside its window.
                    EXPECT_EQ(CWnd::GetCapture(), &picker);
                    // The same point as the first case of the grid test: 4 + 24 * 2 + 5 is 57 and
                    // 4 + 24 + 5 is 33, which gives 3 columns and 2 rows.
                    picker.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(57, 33));
                    EXPECT_EQ(picker.GetDlgItemInt(IDC_TABLE_PICKER_COLUMNS), 3u);
                    EXPECT_EQ(picker.GetDlgItemInt(IDC_TABLE_PICKER_ROWS), 2u);
                    KeepImage(picker, "table-picker.png");
                    picker.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(57, 33));
                });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ((std::pair{picker.m_nColumns, picker.m_nRows}), (std::pair{3, 2}));
    // The capture has to end with the picker, or the next window would not get its mouse messages.
    EXPECT_EQ(CWnd::GetCapture(), nullptr);

    // Leaving the grid, also over the boxes at y 96, clears the size; a click then picks none.
    const INT_PTR left = RunWith([&] { return picker.ShowAt(100, 80); },
                                 [&] {
                                     // Picks 2 x 2 first, so the zeros below come from leaving the
                                     // grid and not from the boxes' starting state.
                                     picker.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(30, 30));
                                     picker.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(30, 96));
                                     EXPECT_EQ(picker.GetDlgItemInt(IDC_TABLE_PICKER_COLUMNS), 0u);
                                     EXPECT_EQ(picker.GetDlgItemInt(IDC_TABLE_PICKER_ROWS), 0u);
                                     // The right button ends the picker too. With no size picked
                                     // the result is IDCANCEL, although the same object returned
                                     // IDOK with 3 x 2 before.
                                     picker.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, 0);
                                 });
    EXPECT_EQ(left, IDCANCEL);
}

TEST_F(NoteDialogsTest, ATypedSizeIsConfirmedAndAZeroCancels)
{
    const struct
    {
        const char* columns;
        const char* rows;
        // Both numbers must be above zero for IDOK. A text that is no number, such as "x", cancels
        // just as a zero does.
        INT_PTR result;
    } cases[] = {{"4", "3", IDOK}, {"0", "3", IDCANCEL}, {"2", "x", IDCANCEL}};
    for (const auto& c : cases) {
        CTextEditTablePicker picker(&m_owner);
        const INT_PTR result =
            RunWith([&] { return picker.ShowAt(10, 10); },
                    [&] {
                        // A click on a box lets the user type: the picker lets the mouse go.
                        CRect box;
                        picker.GetDlgItem(IDC_TABLE_PICKER_COLUMNS)->GetWindowRect(&box);
                        // The box's rectangle is in screen coordinates, but a mouse message
                        // carries client ones. The click is sent to the picker and not to the box,
                        // because the picker has the capture.
                        picker.ScreenToClient(&box);
                        picker.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON,
                                           MAKELPARAM(box.left + 2, box.top + 2));
                        EXPECT_EQ(CWnd::GetCapture(), nullptr);
                        picker.SetDlgItemText(IDC_TABLE_PICKER_COLUMNS, c.columns);
                        picker.SetDlgItemText(IDC_TABLE_PICKER_ROWS, c.rows);
                        // The texts are set after the click, so the size has to be read from the
                        // boxes when it is confirmed.
                        Command(picker, IDC_TABLE_PICKER_CONFIRM);
                    });
        EXPECT_EQ(result, c.result) << c.columns << " x " << c.rows;
        // Only the first case ends with IDOK, so the expected pair can stand here as 4 x 3.
        if (result == IDOK)
            EXPECT_EQ((std::pair{picker.m_nColumns, picker.m_nRows}), (std::pair{4, 3}));
    }
}

TEST(TableBorderWidth, TheArrowsStepTheTypedWidthAndAnEmptyBoxKeepsTheWidths)
{
    const struct
    {
        const char* text;
        int delta;
        // The result is the typed width minus delta, never below zero, with an empty box counted
        // as 0. So "3" with -1 gives 4, " 7 " with -2 gives 9, and an empty box with 1 stays at 0.
        int width;
    } steps[] = {{"", -1, 1}, {"", 1, 0}, {"3", -1, 4}, {"3", 1, 2}, {"0", 1, 0}, {" 7 ", -2, 9}};
    for (const auto& s : steps)
        EXPECT_EQ(CTableBorderDlg::StepWidth(s.text, s.delta), s.width) << s.text << s.delta;
    // An empty or blank box reads as -1, which keeps "no width given" apart from a typed width of
    // 0.
    EXPECT_EQ(CTableBorderDlg::ReadWidth(""), -1);
    EXPECT_EQ(CTableBorderDlg::ReadWidth("   "), -1);
    EXPECT_EQ(CTableBorderDlg::ReadWidth(" 12 "), 12);
    // The tenth digit is dropped. Nine digits make at most 999999999, which still fits an int.
    EXPECT_EQ(CTableBorderDlg::ReadWidth("1234567890"), 123456789); // nine characters at most
}

TEST_F(NoteDialogsTest, TheBorderDialogStartsOnTheSelectedCellsAndCollectsTheChoices)
{
    CTableBorderDlg dialog(&m_owner);
    const INT_PTR result = RunWith(
        [&] { return dialog.DoModal(); },
        [&] {
            // The state before any click: both scopes on the selected cells and the left border
            // ticked. The click on the left box below therefore clears it.
            EXPECT_TRUE(dialog.IsDlgButtonChecked(IDC_BORDER_SELECTED));
            EXPECT_TRUE(dialog.IsDlgButtonChecked(IDC_INTERIOR_SELECTED));
            EXPECT_TRUE(dialog.IsDlgButtonChecked(IDC_BORDER_LEFT));
            KeepImage(dialog, "table-borders.png");
            ::SendMessage(::GetDlgItem(dialog.m_hWnd, IDC_BORDER_OUTER), BM_CLICK, 0, 0);
            ::SendMessage(::GetDlgItem(dialog.m_hWnd, IDC_INTERIOR_ALL), BM_CLICK, 0, 0);
            ::SendMessage(::GetDlgItem(dialog.m_hWnd, IDC_BORDER_LEFT), BM_CLICK, 0, 0);
            // "Up" on the empty width.
            NMUPDOWN step{};
            // The notification is built by hand as the spin control would send it to its parent.
            // An iDelta of -1 on the empty box gives width 1, as StepWidth("", -1) does, and that
            // is the m_nWidth expected after IDOK.
            step.hdr.hwndFrom = ::GetDlgItem(dialog.m_hWnd, IDC_BORDER_WIDTH_SPIN);
            step.hdr.idFrom = IDC_BORDER_WIDTH_SPIN;
            step.hdr.code = UDN_DELTAPOS;
            step.iDelta = -1;
            dialog.SendMessage(WM_NOTIFY, IDC_BORDER_WIDTH_SPIN, reinterpret_cast<LPARAM>(&step));
            Command(dialog, IDOK);
        });
    EXPECT_EQ(result, IDOK);
    // The clicks moved both scopes off the selected cells; 0 is the value for the outer border and
    // for all interior lines.
    EXPECT_EQ(dialog.m_nBorderScope, 0);
    EXPECT_EQ(dialog.m_nInteriorScope, 0);
    // Gathered in one vector, so a failure shows all four sides at once. Only the left one was
    // clicked off.
    EXPECT_EQ((std::vector<int>{dialog.m_bTop, dialog.m_bBottom, dialog.m_bLeft, dialog.m_bRight}),
              (std::vector<int>{1, 1, 0, 1}));
    EXPECT_EQ(dialog.m_nWidth, 1);
    // No colour was picked, and the flag tells this apart from a picked black.
    EXPECT_FALSE(dialog.m_borderColor.m_bColorSet);
}

TEST_F(NoteDialogsTest, ANumberedTabKeepsTheBulletedChoiceWithItsOwnMeaning)
{
    CBulletsDialog dialog(&m_owner);
    // The fields set before DoModal are the dialog's starting tab and choice, and they hold the
    // answer afterwards.
    dialog.m_nTab = CBulletsDialog::kBulleted;
    dialog.m_nChoice = 1;
    const INT_PTR result = RunWith(
        [&] { return dialog.DoModal(); },
        [&] {
            // A picture's control ID is the first ID plus its choice, so this clicks choice 3. The
            // choice is taken over at once, before IDOK.
            Command(dialog, IDC_BULLETS_PICTURE_FIRST + 3, STN_CLICKED);
            EXPECT_EQ(dialog.m_nChoice, 3);
            KeepImage(dialog, "bullets-bulleted.png");
            CTabCtrl* pTabs = static_cast<CTabCtrl*>(dialog.GetDlgItem(IDC_BULLETS_TABS));
            // SetCurSel moves the tab without telling the parent, so TCN_SELCHANGE is sent by hand
            // below; without it the dialog would not learn of the change.
            pTabs->SetCurSel(CBulletsDialog::kNumbered);
            NMHDR changed{pTabs->m_hWnd, IDC_BULLETS_TABS, static_cast<UINT>(TCN_SELCHANGE)};
            dialog.SendMessage(WM_NOTIFY, IDC_BULLETS_TABS, reinterpret_cast<LPARAM>(&changed));
            KeepImage(dialog, "bullets-numbered.png");
            Command(dialog, IDOK);
        });
    EXPECT_EQ(result, IDOK);
    // Changing the tab does not reset the choice: index 3 stays and is read by the numbered tab's
    // meaning.
    EXPECT_EQ(dialog.m_nTab, CBulletsDialog::kNumbered);
    EXPECT_EQ(dialog.m_nChoice, 3); // upper-case Roman numbers
}

TEST_F(NoteDialogsTest, TheLinkDialogKeepsItsDefaultsInTheProfileUnlessToldToStartOnNoLink)
{
    CWinApp* pApp = AfxGetApp();
    // The profile asks for a URL link in a new window, so a dialog that took its kind from there
    // would not start on "no link".
    pApp->WriteProfileInt("Options", "DefaultLinkType", CDialogLink::kUrl);
    pApp->WriteProfileInt("Options", "DefaultLinkNewWindow", 1);
    const std::string folder = std::filesystem::temp_directory_path().string();
    CDialogLink dialog(nullptr, &m_owner);
    // Turns off only the kind from the profile. The new-window default is still read, which is why
    // GetNewWindow is true below though nobody ticked it.
    dialog.SetAllowKindFromProfile(false);
    const INT_PTR result =
        RunWith([&] { return dialog.DoModal(); },
                [&] {
                    EXPECT_TRUE(dialog.IsDlgButtonChecked(IDC_LINK_NONE));
                    // The target box is hidden while no link is chosen.
                    EXPECT_FALSE(dialog.GetDlgItem(IDC_LINK_TARGET)->IsWindowVisible());
                    ::SendMessage(::GetDlgItem(dialog.m_hWnd, IDC_LINK_FOLDER), BM_CLICK, 0, 0);
                    EXPECT_TRUE(dialog.GetDlgItem(IDC_LINK_BROWSE)->IsWindowVisible());
                    dialog.SetDlgItemText(IDC_LINK_TARGET, folder.c_str());
                    KeepImage(dialog, "link-folder.png");
                    Command(dialog, IDOK);
                });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dialog.GetKind(), CDialogLink::kFolder);
    // The typed folder comes back with a slash added at its end.
    EXPECT_EQ(std::string(dialog.GetLinkTarget().GetString()), folder + "/");
    EXPECT_TRUE(dialog.GetNewWindow());
    EXPECT_FALSE(dialog.GetCopy());
    // IDOK stores the chosen kind even though this dialog did not start from the stored one. The
    // default of -1 makes a missing entry fail.
    EXPECT_EQ(pApp->GetProfileInt("Options", "DefaultLinkType", -1),
              static_cast<UINT>(CDialogLink::kFolder));

    // The next dialog starts on the kind chosen last; "URL link" offers "http://".
    CDialogLink next(nullptr, &m_owner);
    RunWith([&] { return next.DoModal(); },
            [&] {
                // SetAllowKindFromProfile was not called for this dialog, so it starts on the
                // folder kind stored above.
                EXPECT_TRUE(next.IsDlgButtonChecked(IDC_LINK_FOLDER));
                ::SendMessage(::GetDlgItem(next.m_hWnd, IDC_LINK_URL), BM_CLICK, 0, 0);
                CString text;
                next.GetDlgItemText(IDC_LINK_TARGET, text);
                EXPECT_STREQ(text, "http://");
                Command(next, IDCANCEL);
            });
}

TEST_F(NoteDialogsTest, TheFloatingPictureQuestionKeepsItsAnswerAndWhetherToAskAgain)
{
    struct Case
    {
        // Whether the check box is ticked before the button is pressed.
        bool bDefault;
        int nButton;
        INT_PTR nResult;
        // 1 after IDOK and 2 after IDCANCEL, stored whether or not the box was ticked.
        UINT nAnswer; // "DropFloatingImage"
        // 0 once the box is ticked, otherwise 1.
        UINT nAskAgain;
    };
    const Case cases[] = {
        {false, IDOK, IDOK, 1, 1},
        {true, IDOK, IDOK, 1, 0},
        {false, IDCANCEL, IDCANCEL, 2, 1},
        {true, IDCANCEL, IDCANCEL, 2, 0},
    };
    CWinApp* pApp = AfxGetApp();
    // The cases share one profile. The third runs while the second's 0 is still stored, and
    // DoModal opens all the same and writes 1 again: whether to ask at all is for the caller to
    // decide.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bDefault) + " " + std::to_string(c.nButton));
        CDropFloatingPictureDlg dialog(&m_owner);
        const INT_PTR result =
            RunWith([&] { return dialog.DoModal(); },
                    [&] {
                        CString yes;
                        dialog.GetDlgItemText(IDOK, yes);
                        EXPECT_STREQ(yes, "Yes");
                        if (c.bDefault)
                            ::SendMessage(::GetDlgItem(dialog.m_hWnd, IDC_FLOATING_PICTURE_DEFAULT),
                                          BM_CLICK, 0, 0);
                        if (c.bDefault && c.nButton == IDCANCEL)
                            KeepImage(dialog, "drop-floating-picture.png");
                        Command(dialog, c.nButton);
                    });
        EXPECT_EQ(result, c.nResult);
        // The defaults 0 and 5 are values no case expects, so an entry that was never written
        // shows up.
        EXPECT_EQ(pApp->GetProfileInt("Options", "DropFloatingImage", 0), c.nAnswer);
        EXPECT_EQ(pApp->GetProfileInt("Options", "ShowDropFloatingPictureDlg", 5), c.nAskAgain);
    }
}

TEST(BulletsPictures, EachChoiceHasItsOwnPictureAndAChosenOneBeside)
{
    for (int tab : {CBulletsDialog::kBulleted, CBulletsDialog::kNumbered})
        for (int choice = 0; choice < CBulletsDialog::kChoices; ++choice) {
            // The chosen look needs a picture ID of its own, or a click would change nothing on
            // the screen.
            EXPECT_NE(CBulletsDialog::PictureOf(tab, choice, false),
                      CBulletsDialog::PictureOf(tab, choice, true));
            // Checks that the ID names a bitmap really linked into the program, not just a number.
            EXPECT_NE(::LoadBitmap(::GetModuleHandleA(nullptr),
                                   MAKEINTRESOURCE(CBulletsDialog::PictureOf(tab, choice, true))),
                      nullptr);
        }
    EXPECT_EQ(CBulletsDialog::PictureOf(CBulletsDialog::kNumbered, 2, true), 914u);
    // 2 is neither of the two tabs, and 0 then means no picture.
    EXPECT_EQ(CBulletsDialog::PictureOf(2, 0, false), 0u);
}

TEST_F(NoteDialogsTest, CustomColoursAreKeptAlsoWhenTheColourDialogIsCancelled)
{
    // The hook answers in place of the system's dialog, so nothing waits for a person.
    platform::SetCommonDialogHook(
        [](const platform::CommonDialogRequest& request, platform::CommonDialogAnswer& answer) {
            EXPECT_EQ(request.kind, platform::CommonDialog::Color);
            // Both a custom colour and a chosen colour are filled in before the cancel. Only the
            // custom one may have an effect: it is stored, while colour stays as it was.
            answer.customColors[0] = RGB(1, 2, 3);
            answer.color = RGB(9, 8, 7);
            return false; // cancelled
        });
    COLORREF colour = RGB(5, 5, 5);
    EXPECT_FALSE(CColorPickButton::ChooseColour(&m_owner, colour));
    EXPECT_EQ(colour, RGB(5, 5, 5));
    EXPECT_EQ(AfxGetApp()->GetProfileInt("CustomColors", "Color1", 0), RGB(1, 2, 3));
    // Slots the person left alone are stored as white.
    EXPECT_EQ(AfxGetApp()->GetProfileInt("CustomColors", "Color16", 0), 0xFFFFFFu);

    platform::SetCommonDialogHook(
        [](const platform::CommonDialogRequest&, platform::CommonDialogAnswer& answer) {
            EXPECT_EQ(answer.customColors[0], RGB(1, 2, 3)); // the next dialog shows them
            answer.color = RGB(9, 8, 7);
            return true;
        });
    EXPECT_TRUE(CColorPickButton::ChooseColour(&m_owner, colour));
    EXPECT_EQ(colour, RGB(9, 8, 7));
    // The hook is global and this fixture does not clear it, so it must be removed before the next
    // test.
    platform::SetCommonDialogHook(nullptr);
}

} // namespace notedialogstest
