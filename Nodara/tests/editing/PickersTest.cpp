// The font face, size and style boxes and the colour buttons that dialogs subclass; the
// program's colour button beside winext's button of the same name, in one process.

#include "../states/MapViewFixture.h"
#include "editing/ColorButton.h"
#include "editing/ColorPickButton.h"
#include "editing/FontFaceComboBox.h"
#include "editing/FontSizeComboBox.h"
#include "editing/FontStyleComboBox.h"

#include <winext/ColorButton.h>

#include <gtest/gtest.h>
#include <platform/CommonDialogTest.h>
#include <platform/DialogTest.h>
#include <platform/WindowTest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace pickerstest {

using mapviewtest::CAppSandbox;

class PickersTest : public ::testing::Test
{
protected:
    PickersTest()
    {
        m_hPrevious = AfxGetResourceHandle();
        AfxSetResourceHandle(::GetModuleHandleA(nullptr));
        m_owner.CreateEx(0, AfxRegisterWndClass(0), "owner", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300,
                         nullptr, nullptr);
    }
    ~PickersTest() override
    {
        // The hooks outlive a test, and one of them refers to a local variable of its test, so
        // they are cleared here even when an assertion ended the test early.
        platform::SetCommonDialogHook(nullptr);
        platform::SetMessageBoxHook(nullptr);
        m_owner.DestroyWindow();
        AfxSetResourceHandle(m_hPrevious);
    }
    // The rectangle's height of 190 includes the dropped-down list. A failed ASSERT leaves only
    // this helper, so the test itself would go on.
    template <class Box> void MakeBox(Box& box, DWORD style, UINT id)
    {
        ASSERT_TRUE(box.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | style, CRect(10, 10, 150, 200),
                               &m_owner, id));
    }
    static std::vector<std::string> Items(CComboBox& box)
    {
        std::vector<std::string> items;
        for (int i = 0; i < box.GetCount(); ++i) {
            CString item;
            box.GetLBText(i, item);
            items.emplace_back(item.GetString());
        }
        return items;
    }
    static std::string Selected(CComboBox& box)
    {
        CString item;
        // With nothing selected the index is -1 and the result is an empty string.
        if (box.GetCurSel() >= 0)
            box.GetLBText(box.GetCurSel(), item);
        return item.GetString();
    }

    CAppSandbox m_sandbox;
    HINSTANCE m_hPrevious = nullptr;
    CWnd m_owner;
};

TEST_F(PickersTest, AFaceThatIsNotInstalledSelectsTheFirstFace)
{
    CFontFaceComboBox faces;
    // Sorted by the box itself, so index 0 is the first face in order, whatever was added first.
    MakeBox(faces, CBS_DROPDOWNLIST | CBS_SORT, 100);
    ASSERT_TRUE(faces.FillAndSelect("No Such Face 123"));
    ASSERT_GT(faces.GetCount(), 0);
    EXPECT_EQ(faces.GetCurSel(), 0);
    // The name is taken from the list, so the test does not depend on which fonts are installed.
    const std::string last = Items(faces).back();
    faces.ResetContent();
    faces.FillAndSelect(last.c_str());
    EXPECT_EQ(Selected(faces), last);
}

TEST_F(PickersTest, ASizeNotListedIsInsertedInOrderAndSelected)
{
    const struct
    {
        int points;
        int index;
        // The box lists 15 sizes, with 12 at index 3. 11 goes in before it, also at 3, and makes
        // 16; 300 goes to the end at 15 and 1 to the front at 0.
        size_t count;
    } cases[] = {{12, 3, 15}, {11, 3, 16}, {300, 15, 16}, {1, 0, 16}};
    for (const auto& c : cases) {
        CFontSizeComboBox sizes;
        MakeBox(sizes, CBS_DROPDOWN, 101);
        ASSERT_TRUE(sizes.FillAndSelect(c.points));
        EXPECT_EQ(Items(sizes).size(), c.count) << c.points;
        EXPECT_EQ(sizes.GetCurSel(), c.index) << c.points;
        EXPECT_EQ(Selected(sizes), std::to_string(c.points));
        // The next round makes a box with the same ID under the same owner.
        sizes.DestroyWindow();
    }
}

TEST_F(PickersTest, ATypedSizeMustBeAWholePositiveNumber)
{
    // An empty text counts as valid, so that a person can clear the box before typing a new size.
    const std::pair<const char*, bool> texts[] = {{"12", true},  {"", true},    {"12a", false},
                                                  {"0", false},  {"00", false}, {"-3", false},
                                                  {"1.5", false}};
    for (const auto& [text, valid] : texts)
        EXPECT_EQ(CFontSizeComboBox::IsValidSize(text), valid) << text;

    CFontSizeComboBox sizes;
    MakeBox(sizes, CBS_DROPDOWN, 102);
    sizes.FillAndSelect(12);
    std::vector<std::string> warnings;
    // Answers in place of a message box, which would otherwise wait for a person, and collects the
    // texts for the checks below.
    platform::SetMessageBoxHook([&](HWND, const char* text, const char* caption, UINT type) {
        warnings.push_back(text);
        EXPECT_STREQ(caption, "");
        EXPECT_EQ(type & MB_ICONMASK, static_cast<UINT>(MB_ICONWARNING));
        return IDOK;
    });
    auto type = [&](const char* text) {
        sizes.SetWindowText(text);
        // The edit notification goes to the owner, as a combo box sends it. The owner is a plain
        // CWnd, so the check must happen in the box, to which MFC reflects the message.
        m_owner.SendMessage(WM_COMMAND, MAKEWPARAM(102, CBN_EDITCHANGE),
                            reinterpret_cast<LPARAM>(sizes.m_hWnd));
        CString shown;
        sizes.GetWindowText(shown);
        return std::string(shown.GetString());
    };
    EXPECT_EQ(type("14"), "14");
    // A refused text is replaced by the last valid size, and each refusal warns once: "14a" is the
    // first and "0" the second.
    EXPECT_EQ(type("14a"), "14");
    EXPECT_EQ(warnings, (std::vector<std::string>{"You must enter a whole, positive number."}));
    EXPECT_EQ(type("0"), "14");
    EXPECT_EQ(warnings.size(), 2u);
    // Leaving an emptied box puts the last valid size back.
    EXPECT_EQ(type(""), "");
    // The empty text was accepted but did not replace 14 as the last valid size, so there is
    // something to put back.
    m_owner.SendMessage(WM_COMMAND, MAKEWPARAM(102, CBN_KILLFOCUS),
                        reinterpret_cast<LPARAM>(sizes.m_hWnd));
    CString shown;
    sizes.GetWindowText(shown);
    EXPECT_STREQ(shown, "14");
}

TEST_F(PickersTest, TheStyleIndexIsBoldPlusTwiceItalicPlusFourTimesUnderline)
{
    CFontStyleComboBox styles;
    MakeBox(styles, CBS_DROPDOWNLIST, 103);
    ASSERT_TRUE(styles.FillAndSelect(true, false, true));
    // Bold and underline: 1 + 2 * 0 + 4 * 1 = 5.
    EXPECT_EQ(styles.GetCurSel(), 5);
    // The index is reckoned from the flags, so the items must stay in this order; a box made with
    // CBS_SORT would break the link.
    EXPECT_EQ(Items(styles),
              (std::vector<std::string>{"Regular", "Bold", "Italic", "Bold + Italic", "Underline",
                                        "Bold + Underline", "Italic + Underline",
                                        "Bold + Italic + Underline"}));
}

TEST_F(PickersTest, ThePickButtonShowsNoColourUntilOneIsChosen)
{
    CColorPickButton button;
    ASSERT_TRUE(button.Create("", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(10, 10, 50, 30),
                              &m_owner, 104));
    platform::PumpMessages();
    // Reads one column of the 20-pixel-high button without its top and bottom rows, so the
    // border's colour does not get in.
    auto column = [&](int x) {
        std::vector<COLORREF> pixels;
        for (int y = 1; y < 19; ++y)
            pixels.push_back(platform::GetBackBufferPixel(button.m_hWnd, x, y));
        return pixels;
    };
    auto has = [](const std::vector<COLORREF>& pixels, COLORREF c) {
        return std::find(pixels.begin(), pixels.end(), c) != pixels.end();
    };
    // White with a grey diagonal.
    EXPECT_TRUE(has(column(20), RGB(100, 100, 100)));
    EXPECT_TRUE(has(column(20), RGB(255, 255, 255)));
    // The border is black and lies outside the part filled with the colour.
    EXPECT_EQ(platform::GetBackBufferPixel(button.m_hWnd, 0, 10), RGB(0, 0, 0));

    platform::SetCommonDialogHook(
        [](const platform::CommonDialogRequest&, platform::CommonDialogAnswer& answer) {
            answer.color = RGB(10, 200, 30);
            return true;
        });
    // A whole click, pressed and released inside the button, opens the colour dialog, which the
    // hook answers.
    button.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    button.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    platform::PumpMessages();
    EXPECT_TRUE(button.m_bColorSet);
    EXPECT_EQ(button.m_color, RGB(10, 200, 30));
    // Once a colour is set, the diagonal that marks "no colour" must be gone.
    EXPECT_FALSE(has(column(20), RGB(100, 100, 100)));
    EXPECT_TRUE(has(column(20), RGB(10, 200, 30)));
}

TEST_F(PickersTest, TheProgramsColourButtonAndWinextsEachKeepTheirOwnWays)
{
    // Both classes are called CColorButton, so the namespace has to be written out for each;
    // having both in one program shows that they do not clash.
    nodara::CColorButton mine;
    ::CColorButton theirs;
    ASSERT_TRUE(mine.Create("", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(10, 40, 50, 60),
                            &m_owner, 105));
    ASSERT_TRUE(theirs.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(60, 40, 100, 60),
                              &m_owner, 106));
    // Setting the field alone does not repaint, hence the Invalidate below.
    mine.m_color = RGB(200, 10, 10);
    theirs.SetColor(RGB(1, 2, 3));
    mine.Invalidate();
    platform::PumpMessages();
    // Mine is its colour all over; winext's keeps its colour in its text.
    EXPECT_EQ(platform::GetBackBufferPixel(mine.m_hWnd, 0, 0), RGB(200, 10, 10));
    EXPECT_EQ(platform::GetBackBufferPixel(mine.m_hWnd, 20, 10), RGB(200, 10, 10));
    CString text;
    mine.GetWindowText(text);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(theirs.GetColor(), RGB(1, 2, 3));

    platform::SetCommonDialogHook(
        [](const platform::CommonDialogRequest& request, platform::CommonDialogAnswer& answer) {
            EXPECT_EQ(request.kind, platform::CommonDialog::Color);
            answer.color = RGB(7, 70, 170);
            return true;
        });
    // The release alone is enough for this button to open the dialog; no press is sent before it.
    mine.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    platform::PumpMessages();
    EXPECT_EQ(mine.m_color, RGB(7, 70, 170));
    EXPECT_EQ(platform::GetBackBufferPixel(mine.m_hWnd, 20, 10), RGB(7, 70, 170));
    // The other button keeps its colour, so the two share no state.
    EXPECT_EQ(theirs.GetColor(), RGB(1, 2, 3));
}

} // namespace pickerstest
