/*
 * Runs in-place editing from the key that starts it to the notice that ends it, first with a grid
 * and then with editors on their own. The owner's prepared answers can refuse the start or the new
 * text, and its list of notices shows what was sent. An ending editor reports row, column, text
 * and last key; the grid stores the text and moves its focus by that key. Keys and the closing of
 * an editor go through the message queue, so the tests pump messages before they look at the
 * result. For single editors a small window takes the grid's place and records the notice.
 */
#include "GridCellCombo.h"
#include "GridCtrl.h"
#include "GridTestSupport.h"
#include "InPlaceDateTime.h"
#include "InPlaceEdit.h"

#include <gtest/gtest.h>
#include <platform/WindowTest.h>

#include <string>

namespace {

using gridtest::COwnerWnd;

class GridEditTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_owner.CreateOwner());
        ASSERT_TRUE(m_grid.Create(CRect(0, 0, 400, 300), &m_owner, 100));
        m_grid.SetColumnCount(4);
        m_grid.SetRowCount(6);
        m_grid.SetFixedRowCount(1);
        m_grid.SetFixedColumnCount(1);
        for (int r = 0; r < 6; ++r)
            for (int c = 0; c < 4; ++c) {
                CString text;
                text.Format("R%dC%d", r, c);
                m_grid.SetItemText(r, c, text);
            }
        m_grid.SetFocus();
        // Keys sent to the grid edit its focus cell, and all expected moves below are counted from
        // (2, 1).
        m_grid.SetFocusCell(2, 1);
        m_grid.SetSelectedRange(2, 1, 2, 1);
        platform::PumpMessages();
    }
    void TearDown() override
    {
        platform::ResetTestKeyState();
        m_grid.DestroyWindow();
        m_owner.DestroyWindow();
        platform::PumpMessages();
    }

    // The notice codes are negative numbers kept in unsigned constants, so the code is turned back
    // into an int before it is compared.
    int CountNotices(UINT code) const
    {
        int n = 0;
        for (const auto& notice : m_owner.m_notices)
            n += notice.code == static_cast<int>(code);
        return n;
    }

    COwnerWnd m_owner;
    CGridCtrl m_grid;
};

// One complete edit of cell (2, 1): how it starts and ends, what the owner answers, and what the
// grid holds afterwards.
struct EditCase
{
    const char* name;
    UINT start;        // VK_F2, or the character typed on the grid
    const char* typed; // typed into the open editor
    UINT endKey;
    // The owner's reply to the begin notice: 0 lets the editor open, -1 keeps it closed.
    LRESULT beginAnswer;
    // With -1 the old text stays, but the edit is over all the same and the focus returns to the
    // grid.
    LRESULT endAnswer;
    const char* text; // the cell's text afterwards
    CCellID focus;    // the focus cell afterwards
};

TEST_F(GridEditTest, EditProtocolStoresTheTextAndMovesByTheLastKey)
{
    // Typing replaces the old text in both ways of starting: F2 and "Xy" give "Xy", not "R2C1Xy",
    // and 'Q' followed by "rs" gives "Qrs". The end key then decides the move: Tab and Right go
    // one column on, Up and Down one row, Enter and Escape stay.
    const EditCase cases[] = {
        {"F2 then Enter keeps the cell", VK_F2, "Xy", VK_RETURN, 0, 0, "Xy", CCellID(2, 1)},
        {"typing starts with the key", 'Q', "rs", VK_TAB, 0, 0, "Qrs", CCellID(2, 2)},
        {"Down leaves downwards", 'Z', "", VK_DOWN, 0, 0, "Z", CCellID(3, 1)},
        {"Up leaves upwards", 'Z', "", VK_UP, 0, 0, "Z", CCellID(1, 1)},
        {"typed edit leaves by Right", 'Z', "", VK_RIGHT, 0, 0, "Z", CCellID(2, 2)},
        {"Escape keeps the old text", VK_F2, "gone", VK_ESCAPE, 0, 0, "R2C1", CCellID(2, 1)},
        {"owner refuses the new text", VK_F2, "no", VK_RETURN, 0, -1, "R2C1", CCellID(2, 1)},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new grid window by running the fixture's own steps inside the loop. The
        // owner object itself lives on, so its notices are cleared by hand, or the count at the
        // end would include earlier cases.
        TearDown();
        m_owner.m_notices.clear();
        SetUp();
        m_owner.m_beginEditAnswer = c.beginAnswer;
        m_owner.m_endEditAnswer = c.endAnswer;
        if (c.start == VK_F2)
            m_grid.SendMessage(WM_KEYDOWN, VK_F2, 0);
        else
            m_grid.SendMessage(WM_CHAR, c.start, 0);
        // The start was sent and not posted, so the editor must be open already, without any
        // pumping.
        CGridCellBase* pCell = m_grid.GetCell(2, 1);
        ASSERT_TRUE(pCell->IsEditing());
        CWnd* pEdit = pCell->GetEditWnd();
        ASSERT_NE(pEdit, nullptr);
        EXPECT_EQ(CWnd::GetFocus(), pEdit);
        if (*c.typed)
            platform::SendTestText(pEdit->m_hWnd, c.typed);
        platform::SendTestKeyStroke(pEdit->m_hWnd, static_cast<int>(c.endKey));
        platform::PumpMessages();

        EXPECT_FALSE(pCell->IsEditing());
        // The cell must let go of the editor's pointer, as the window behind it is gone by now.
        EXPECT_EQ(pCell->GetEditWnd(), nullptr);
        EXPECT_STREQ(m_grid.GetItemText(2, 1), c.text);
        EXPECT_TRUE(m_grid.GetFocusCell() == c.focus)
            << m_grid.GetFocusCell().row << "," << m_grid.GetFocusCell().col;
        EXPECT_EQ(CWnd::GetFocus(), &m_grid);
        EXPECT_EQ(CountNotices(GVN_BEGINLABELEDIT), 1);
    }
}

TEST_F(GridEditTest, RefusedBeginOpensNoEditor)
{
    m_owner.m_beginEditAnswer = -1;
    m_grid.SendMessage(WM_KEYDOWN, VK_F2, 0);
    EXPECT_FALSE(m_grid.GetCell(2, 1)->IsEditing());
    m_grid.SendMessage(WM_CHAR, 'k', 0);
    EXPECT_FALSE(m_grid.GetCell(2, 1)->IsEditing());
    // Both ways to start ask the owner first, which makes two begin notices. As no editor opened,
    // none may report an end.
    EXPECT_EQ(CountNotices(GVN_BEGINLABELEDIT), 2);
    EXPECT_EQ(CountNotices(GVN_ENDLABELEDIT), 0);
    EXPECT_STREQ(m_grid.GetItemText(2, 1), "R2C1");
}

TEST_F(GridEditTest, ReadOnlyFixedAndNonEditableGridsAreNotEdited)
{
    // The flag is added to the present state, so the cell's other state bits stay as they are.
    m_grid.SetItemState(2, 1, m_grid.GetItemState(2, 1) | GVIS_READONLY);
    m_grid.OnEditCell(2, 1, CPoint(-1, -1), VK_LBUTTON);
    EXPECT_FALSE(m_grid.GetCell(2, 1)->IsEditing());
    m_grid.OnEditCell(0, 1, CPoint(-1, -1), VK_LBUTTON);
    EXPECT_FALSE(m_grid.GetCell(0, 1)->IsEditing());
    m_grid.SetEditable(FALSE);
    m_grid.OnEditCell(3, 2, CPoint(-1, -1), VK_LBUTTON);
    EXPECT_FALSE(m_grid.GetCell(3, 2)->IsEditing());
    // The owner is not even asked: a read-only cell, a fixed cell and a grid that is not editable
    // are ruled out before the begin notice.
    EXPECT_EQ(CountNotices(GVN_BEGINLABELEDIT), 0);
}

TEST_F(GridEditTest, EditorReportsRowColumnTextAndKeyWithMaskFive)
{
    // A stand-in owner for the editor: what the grid hears from it.
    class CEditorListener : public CWnd
    {
    public:
        GV_DISPINFO m_last{};
        int m_count = 0;

    protected:
        BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) override
        {
            auto* p = reinterpret_cast<GV_DISPINFO*>(lParam);
            // The fields are copied because lParam points to the sender's own structure, which
            // need not outlast this call.
            m_last.hdr = p->hdr;
            m_last.item.row = p->item.row;
            m_last.item.col = p->item.col;
            m_last.item.mask = p->item.mask;
            m_last.item.lParam = p->item.lParam;
            m_last.item.strText = p->item.strText;
            ++m_count;
            *pResult = 0;
            return TRUE;
        }
    } listener;
    ASSERT_TRUE(listener.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 200,
                                  100, nullptr, nullptr));
    CRect rect(5, 5, 120, 25);
    auto* pEdit = new CInPlaceEdit(&listener, rect, ES_LEFT, IDC_INPLACE_CONTROL, 7, 3, "old", 'n');
    ASSERT_NE(pEdit->GetSafeHwnd(), nullptr);
    CString text;
    pEdit->GetWindowText(text);
    // The starting character takes the place of "old"; it is not added to it.
    EXPECT_STREQ(text, "n");
    platform::SendTestKeyStroke(pEdit->m_hWnd, VK_TAB);
    platform::PumpMessages();
    ASSERT_EQ(listener.m_count, 1);
    EXPECT_EQ(listener.m_last.hdr.code, static_cast<UINT>(GVN_ENDLABELEDIT));
    // Pins the number itself beside the name, so that a change to the constant's definition does
    // not pass unnoticed.
    EXPECT_EQ(static_cast<int>(listener.m_last.hdr.code), -106);
    EXPECT_EQ(listener.m_last.item.row, 7);
    EXPECT_EQ(listener.m_last.item.col, 3);
    EXPECT_EQ(listener.m_last.item.mask, 5u);
    EXPECT_EQ(listener.m_last.item.lParam, VK_TAB);
    EXPECT_STREQ(listener.m_last.item.strText, "n");
    listener.DestroyWindow();
}

TEST_F(GridEditTest, ComboCellEditsByChoosingAnOption)
{
    ASSERT_TRUE(m_grid.SetCellType(3, 2, RUNTIME_CLASS(CGridCellCombo)));
    // Fetched after the change of class, since a pointer taken before it could refer to the cell
    // that was replaced.
    auto* pCombo = dynamic_cast<CGridCellCombo*>(m_grid.GetCell(3, 2));
    ASSERT_NE(pCombo, nullptr);
    EXPECT_STREQ(pCombo->GetText(), "R3C2"); // the content survives the change of class
    CStringArray options;
    options.Add("Low");
    options.Add("High");
    pCombo->SetOptions(options);
    // This style has no edit part, so the result can only be one of the options.
    pCombo->SetStyle(CBS_DROPDOWNLIST);
    m_grid.OnEditCell(3, 2, CPoint(-1, -1), VK_LBUTTON);
    auto* pList = dynamic_cast<CComboBox*>(pCombo->GetEditWnd());
    ASSERT_NE(pList, nullptr);
    EXPECT_EQ(pList->GetCount(), 2);
    // SetCurSel sends no notification to the parent, so the edit is still open here and ends only
    // with the loss of focus below.
    pList->SetCurSel(1);
    m_grid.SetFocus(); // leaving the list ends the edit with its choice
    platform::PumpMessages();
    EXPECT_FALSE(pCombo->IsEditing());
    EXPECT_STREQ(m_grid.GetItemText(3, 2), "High");

    const std::string path = ::testing::TempDir() + "grid-combo-editor.png";
    m_grid.OnEditCell(3, 2, CPoint(-1, -1), VK_LBUTTON);
    platform::PumpMessages();
    EXPECT_TRUE(platform::SaveWindowImage(m_grid.m_hWnd, path.c_str()));
    // The second edit served only for the picture. Ending it by call must close the editor just as
    // leaving it does.
    m_grid.EndEditing();
    platform::PumpMessages();
    EXPECT_FALSE(pCombo->IsEditing());
}

// A name typed into a drop-down cell is the user's entry: a click on a button of the dialog
// takes the focus from the combo box's edit part and ends the edit with the typed text.
TEST_F(GridEditTest, TypedTextOfAComboCellIsKeptWhenTheFocusGoesElsewhere)
{
    ASSERT_TRUE(m_grid.SetCellType(3, 2, RUNTIME_CLASS(CGridCellCombo)));
    auto* pCombo = dynamic_cast<CGridCellCombo*>(m_grid.GetCell(3, 2));
    ASSERT_NE(pCombo, nullptr);
    CStringArray options;
    options.Add("Ann");
    pCombo->SetOptions(options);
    // This style has an edit part, and it is that part, not the box around it, which holds the
    // focus during typing.
    pCombo->SetStyle(CBS_DROPDOWN);
    CButton button;
    ASSERT_TRUE(button.Create("OK", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(0, 310, 80, 330),
                              &m_owner, 200));
    m_grid.OnEditCell(3, 2, CPoint(-1, -1), VK_LBUTTON);
    auto* pList = dynamic_cast<CComboBox*>(pCombo->GetEditWnd());
    ASSERT_NE(pList, nullptr);
    // Neither the cell's old text nor "Bob" is among the options, so this text can reach the cell
    // only from the edit part and not from a list choice.
    pList->SetWindowText("Bob");
    platform::PumpMessages();
    button.SetFocus();
    platform::PumpMessages();
    EXPECT_FALSE(pCombo->IsEditing());
    EXPECT_STREQ(m_grid.GetItemText(3, 2), "Bob");
    button.DestroyWindow();
}

TEST_F(GridEditTest, TheDateEditorCoversItsCell)
{
    CRect rect;
    ASSERT_TRUE(m_grid.GetCellRect(3, 2, &rect));
    auto* pEditor = new CInPlaceDateTime(&m_grid, rect, 0, IDC_INPLACE_CONTROL, 3, 2, CLR_DEFAULT,
                                         CLR_DEFAULT, COleDateTime(2010, 6, 15, 0, 0, 0), 0);
    ASSERT_NE(pEditor->GetSafeHwnd(), nullptr);
    CRect shown;
    pEditor->GetWindowRect(&shown);
    // GetWindowRect gives screen coordinates, while the cell's rectangle is in the grid's client
    // coordinates.
    m_grid.ScreenToClient(&shown);
    EXPECT_EQ(shown, rect);
    platform::PumpMessages();
    const std::string path = ::testing::TempDir() + "grid-date-editor.png";
    EXPECT_TRUE(platform::SaveWindowImage(m_grid.m_hWnd, path.c_str()));
    // Ended here so that the editor is closed before the fixture destroys the grid under it.
    pEditor->EndEdit();
    platform::PumpMessages();
}

// Stands in for the grid as the date editor's owner: what the editor tells it at the end.
class CDateEditorOwner : public CWnd
{
public:
    int m_count = 0;
    // Row, column and key start at -1, a value the tests never expect from a notice, so one that
    // did not arrive cannot look like a match.
    int m_row = -1;
    int m_col = -1;
    UINT m_mask = 0;
    LPARAM m_lastKey = -1;
    CString m_text;
    COleDateTime m_date; // the editor's date when it ended

protected:
    BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) override
    {
        auto* p = reinterpret_cast<GV_DISPINFO*>(lParam);
        // A date picker also sends its parent other notices, for instance when its date changes.
        // Those are answered but not counted.
        if (p->hdr.code == GVN_ENDLABELEDIT) {
            ++m_count;
            m_row = p->item.row;
            m_col = p->item.col;
            m_mask = p->item.mask;
            m_lastKey = p->item.lParam;
            m_text = p->item.strText;
            SYSTEMTIME st{};
            // The date is asked for during the notice, while the editor's window still exists;
            // once the edit is over there is nothing left to ask. The picker answers GDT_VALID
            // only if it has a date set.
            if (::SendMessage(p->hdr.hwndFrom, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&st))
                == GDT_VALID)
                m_date = COleDateTime(st);
        }
        *pResult = 0;
        return TRUE;
    }
};

struct DateEditCase
{
    const char* name;
    UINT key;       // pressed in the open editor; 0 moves the focus away instead
    bool control;   // with Ctrl held
    bool ends;      // the key ends the edit, with the date it began with
    LPARAM lastKey; // reported to the owner
};

TEST(InPlaceDateTimeTest, KeysEndTheEditAndReportThemToTheOwner)
{
    // Ctrl is what turns Down from stepping a field into leaving the editor. Losing the focus
    // reports 0, as no key was involved. The -1 for Down alone is never compared, because that
    // edit goes on.
    const DateEditCase cases[] = {
        {"Enter", VK_RETURN, false, true, VK_RETURN},
        {"Tab", VK_TAB, false, true, VK_TAB},
        {"Ctrl+Down", VK_DOWN, true, true, VK_DOWN},
        {"Ctrl+Page Up", VK_PRIOR, true, true, VK_PRIOR},
        {"Down alone steps the field", VK_DOWN, false, false, -1},
        {"Escape after a step puts the date back", VK_ESCAPE, false, true, VK_ESCAPE},
        {"focus elsewhere", 0, false, true, 0},
    };
    const COleDateTime start(2010, 6, 15, 0, 0, 0);
    for (const DateEditCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new owner for each case, so its count starts at 0.
        CDateEditorOwner owner;
        ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 300,
                                   100, nullptr, nullptr));
        CRect rect(5, 5, 160, 27);
        auto* pEditor = new CInPlaceDateTime(&owner, rect, 0, IDC_INPLACE_CONTROL, 4, 2,
                                             CLR_DEFAULT, CLR_DEFAULT, start, 0);
        ASSERT_NE(pEditor->GetSafeHwnd(), nullptr);
        // Kept apart from the object, because pEditor may be deleted by the time the window is
        // checked.
        HWND hEditor = pEditor->m_hWnd;
        EXPECT_EQ(::GetFocus(), hEditor);
        CString shownAtStart;
        // The text depends on the system's date format, so it is read from the editor instead of
        // being written into the test.
        pEditor->GetWindowText(shownAtStart);
        if (c.key == VK_ESCAPE) {
            platform::SendTestKeyStroke(hEditor, VK_UP); // a change Escape must undo
            platform::PumpMessages();
        }

        if (c.key == 0) {
            owner.SetFocus();
        } else {
            if (c.control)
                platform::SetTestKeyState(VK_CONTROL, true);
            platform::SendTestKeyStroke(hEditor, static_cast<int>(c.key));
            platform::PumpMessages(); // keys arrive through the queue
            // Ctrl is released only after the pump. The key is still in the queue before that, and
            // the editor would see it without Ctrl.
            platform::ResetTestKeyState();
        }
        platform::PumpMessages();

        if (c.ends) {
            EXPECT_FALSE(::IsWindow(hEditor)); // closed and deleted itself
            ASSERT_EQ(owner.m_count, 1);
            EXPECT_EQ(owner.m_row, 4);
            EXPECT_EQ(owner.m_col, 2);
            EXPECT_EQ(owner.m_mask, 5u);
            EXPECT_EQ(owner.m_lastKey, c.lastKey);
            EXPECT_STREQ(owner.m_text, shownAtStart);
            // For Escape this shows that the picker itself was set back, not just the text in the
            // notice.
            EXPECT_TRUE(owner.m_date == start);
        } else {
            ASSERT_TRUE(::IsWindow(hEditor));
            COleDateTime after;
            ASSERT_TRUE(pEditor->GetTime(after));
            EXPECT_FALSE(after == start);
            EXPECT_EQ(owner.m_count, 0);
            pEditor->EndEdit();
            // Both calls come before the pump, while the object still exists. After the pump the
            // pointer must not be used any more.
            pEditor->EndEdit(); // a second end sends nothing more
            platform::PumpMessages();
            EXPECT_EQ(owner.m_count, 1);
        }
        owner.DestroyWindow();
        platform::PumpMessages();
    }
}

TEST(InPlaceDateTimeTest, ADigitThatStartsTheEditIsTypedIntoThePicker)
{
    CDateEditorOwner owner;
    ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 100,
                               nullptr, nullptr));
    CRect rect(5, 5, 160, 27);
    const COleDateTime start(2010, 6, 15, 0, 0, 0);
    auto* pPlain = new CInPlaceDateTime(&owner, rect, 0, IDC_INPLACE_CONTROL, 1, 1, CLR_DEFAULT,
                                        CLR_DEFAULT, start, 'x');
    COleDateTime shown;
    ASSERT_TRUE(pPlain->GetTime(shown));
    EXPECT_TRUE(shown == start); // a letter types nothing
    pPlain->EndEdit();
    // The first editor is gone after this, so the next can use the same owner and control number.
    platform::PumpMessages();

    auto* pTyped = new CInPlaceDateTime(&owner, rect, 0, IDC_INPLACE_CONTROL, 1, 1, CLR_DEFAULT,
                                        CLR_DEFAULT, start, '3');
    ASSERT_TRUE(pTyped->GetTime(shown));
    // Which field takes the digit depends on the date format, so the test asks only that the date
    // has changed.
    EXPECT_FALSE(shown == start);
    pTyped->EndEdit();
    platform::PumpMessages();
    owner.DestroyWindow();
    platform::PumpMessages();
}

} // namespace
