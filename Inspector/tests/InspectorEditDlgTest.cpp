/*
 * Tests a small modal editor that is laid over a cell and holds one text field. Each test
 * configures the dialog through its setters, then lets a ModalScript act on the field while
 * DoModal blocks, and finally checks the return value and, after OK, the text. The same two limits
 * have two meanings: for numbers they bound the value, for plain text the maximum bounds the
 * number of characters.
 */
#include "InspectorEditDlg.h"

#include "ModalScript.h"
#include "resource.h"

#include <gtest/gtest.h>
#include <platform/WindowTest.h>

namespace {

using inspector::test::ModalScript;

class InspectorEditDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), "parent", WS_POPUP | WS_VISIBLE, 0,
                                      0, 400, 300, nullptr, nullptr));
    }
    void TearDown() override { m_parent.DestroyWindow(); }

    // Reads the field from outside by its control id, as it stands at that moment, which may
    // differ from the text the dialog was given.
    CString FieldText(HWND popup) const
    {
        char text[64] = {};
        ::GetWindowText(::GetDlgItem(popup, IDC_INSPECTOR_EDIT), text, sizeof(text));
        return text;
    }

    CWnd m_parent;
};

TEST_F(InspectorEditDlgTest, LiesOverTheCellAndStartsWithinTheRange)
{
    CInspectorEditDlg dlg(&m_parent);
    dlg.SetClientRect(CRect(40, 50, 190, 66));
    dlg.SetNumbersOnly(true);
    dlg.SetMinTextLength(0);
    // With numbers only, this limits the value and not the digits: "300" has three digits like
    // "255" but is too large, so the field opens with "255".
    dlg.SetMaxTextLength(255);
    dlg.SetInitialText("300");
    CRect placed;
    CString shown;
    ModalScript script([&](HWND popup) {
        ::GetWindowRect(popup, &placed);
        shown = FieldText(popup);
        ::UpdateWindow(popup);
        platform::PumpMessages();
        platform::SaveWindowImage(popup, "InspectorEditDlg.png");
        ::PostMessage(popup, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(script.Ran());
    EXPECT_EQ(placed, CRect(40, 50, 190, 66));
    EXPECT_EQ(shown, "255");
}

TEST_F(InspectorEditDlgTest, TypingIsFilteredAndAClickOutsideKeepsTheText)
{
    CInspectorEditDlg dlg(&m_parent);
    dlg.SetClientRect(CRect(40, 50, 190, 66));
    dlg.SetNumbersOnly(true);
    // A minimum with two digits cannot be enforced after the first one, since "1" may still become
    // "15". The check therefore waits until two digits are there.
    dlg.SetMinTextLength(10);
    dlg.SetMaxTextLength(99);
    dlg.SetInitialText("");
    // The field is emptied at once, while the keys and the click are queued and handled in that
    // order afterwards. The "x" is dropped, and the click at (500, 500), far outside the 150 × 16
    // cell, ends the dialog with IDOK and the text "10".
    ModalScript script([&](HWND popup) {
        HWND field = ::GetDlgItem(popup, IDC_INSPECTOR_EDIT);
        ::SetFocus(field);
        ::SetWindowText(field, "");
        // "0" then "5": "05" is complete and below 10, so the field jumps to the minimum.
        ::PostMessage(field, WM_CHAR, '0', 0);
        ::PostMessage(field, WM_CHAR, '5', 0);
        ::PostMessage(field, WM_CHAR, 'x', 0);
        ::PostMessage(field, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(500, 500));
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.GetText(), "10");
}

TEST_F(InspectorEditDlgTest, EscapeEndsWithoutTakingTheText)
{
    CInspectorEditDlg dlg(&m_parent);
    dlg.SetClientRect(CRect(40, 50, 190, 66));
    dlg.SetInitialText("old");
    ModalScript script([&](HWND popup) {
        HWND field = ::GetDlgItem(popup, IDC_INSPECTOR_EDIT);
        ::SetWindowText(field, "new");
        ::PostMessage(popup, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

TEST_F(InspectorEditDlgTest, TextRowsKeepTheirLengthLimit)
{
    CInspectorEditDlg dlg(&m_parent);
    dlg.SetClientRect(CRect(40, 50, 190, 66));
    // Without SetNumbersOnly the 4 is a length and is passed to the edit field itself, which
    // reports it through EM_GETLIMITTEXT.
    dlg.SetMaxTextLength(4);
    dlg.SetInitialText("ab");
    UINT limit = 0;
    ModalScript script([&](HWND popup) {
        limit = static_cast<UINT>(
            ::SendMessage(::GetDlgItem(popup, IDC_INSPECTOR_EDIT), EM_GETLIMITTEXT, 0, 0));
        ::PostMessage(popup, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(limit, 4u);
    EXPECT_EQ(dlg.GetText(), "ab");
}

} // namespace
