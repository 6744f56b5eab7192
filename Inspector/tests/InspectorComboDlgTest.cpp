/*
 * Checks a drop-down popup in two ways: as plain geometry, by calling Layout without a window, and
 * as a live modal dialog. In the live tests a ModalScript is set up before DoModal, because
 * DoModal blocks until the popup closes. The script's callback gets the popup's handle, reads or
 * drives the popup and triggers what ends it. Results go into locals that are checked once DoModal
 * has returned.
 */
#include "InspectorComboDlg.h"

#include "ModalScript.h"
#include "resource.h"

#include <commctrl.h>

#include <gtest/gtest.h>
#include <platform/WindowTest.h>

namespace {

using inspector::test::ModalScript;

TEST(ComboDropLayout, KeepsTheDesignedSizesWhenNothingScrolls)
{
    const ComboDropLayout three = CInspectorComboDlg::Layout(3, 60);
    EXPECT_FALSE(three.scrolling);
    EXPECT_EQ(three.header, CRect(0, 0, 78, 14));
    EXPECT_EQ(three.popup, CSize(79, 58)); // min(3 × 14 + 17, 100) − 1
    EXPECT_EQ(three.list, CRect(0, 14, 79, 58));
}

TEST(ComboDropLayout, TenChoicesScrollWithinThePopup)
{
    const ComboDropLayout ten = CInspectorComboDlg::Layout(10, 60);
    EXPECT_TRUE(ten.scrolling);
    // The width grows by 39 instead of the 19 of the three-row case, 20 pixels more for scrolling.
    // The height is min(10 × 14 + 17, 100) − 1 = 99.
    EXPECT_EQ(ten.popup, CSize(60 + 39, 99));
    EXPECT_EQ(ten.header.Width(), 60 + 38);
    EXPECT_EQ(ten.list.bottom, 99); // not 14 + 103, below the popup's edge
}

TEST(ComboDropLayout, EveryChoiceCanBeReached)
{
    // Six and seven choices sat between two thresholds: a header widened for a scroll bar the
    // popup had no room for, or a last row below the popup's bottom.
    for (int rowHeight : {14, 17}) {
        for (int n = 1; n <= 20; ++n) {
            SCOPED_TRACE(testing::Message() << n << " rows of " << rowHeight);
            const ComboDropLayout layout = CInspectorComboDlg::Layout(n, 50, rowHeight);
            EXPECT_LE(layout.list.bottom, layout.popup.cy);
            EXPECT_EQ(layout.header.Width() + 1, layout.popup.cx);
            EXPECT_EQ(layout.list.Width(), layout.popup.cx);
            // The rows need two pixels beyond their own height. With 14-pixel rows and a list 99 −
            // 14 = 85 high, five rows need 72 and fit, six need 86 and must scroll.
            const bool fits = n * rowHeight + 2 <= layout.list.Height();
            EXPECT_EQ(layout.scrolling, !fits);
            EXPECT_LE(layout.popup.cy, 99);
        }
    }
}

class InspectorComboDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), "parent", WS_POPUP | WS_VISIBLE, 0,
                                      0, 400, 300, nullptr, nullptr));
        m_choices.Add("Left");
        m_choices.Add("Centre");
        m_choices.Add("Right");
        m_dlg.m_pChoices = &m_choices;
        m_dlg.m_nDisplayWidth = 60;
        m_dlg.m_rcCell = CRect(100, 40, 250, 58);
        m_dlg.m_strText = "Left";
    }
    void TearDown() override { m_parent.DestroyWindow(); }

    CWnd m_parent;
    CStringArray m_choices;
    // Declared last, so the parent and the choices it points to exist before it and are destroyed
    // after it.
    CInspectorComboDlg m_dlg{&m_parent};
};

TEST_F(InspectorComboDlgTest, SpaceTakesTheSelectedChoice)
{
    CRect placed;
    CRect listRect;
    int rows = 0;
    ModalScript script([&](HWND popup) {
        ::GetWindowRect(popup, &placed);
        ::GetWindowRect(::GetDlgItem(popup, IDC_INSPECTOR_COMBOLIST), &listRect);
        HWND list = ::GetDlgItem(popup, IDC_INSPECTOR_COMBOLIST);
        rows = ListView_GetItemCount(list);
        // Row 1 is "Centre". The state is set at once, while the space is posted and handled after
        // this callback has returned, so it finds the row selected.
        ListView_SetItemState(list, 1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        ::PostMessage(list, WM_CHAR, ' ', 0);
    });
    EXPECT_EQ(m_dlg.DoModal(), IDOK);
    // The popup starts five pixels right of the cell and one below its top. The parent is a
    // borderless window at the screen origin, so client and screen coordinates agree here.
    EXPECT_EQ(placed.TopLeft(), CPoint(105, 41));
    EXPECT_EQ(placed.Width(), 79);
    EXPECT_EQ(listRect.bottom, placed.bottom); // all three rows show without scrolling
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(m_dlg.m_strText, "Centre");
}

TEST_F(InspectorComboDlgTest, OkWithoutASelectionKeepsTheText)
{
    // No row is selected before the space, so the dialog still ends with IDOK but has no choice to
    // copy into m_strText.
    ModalScript script([&](HWND popup) {
        ::PostMessage(::GetDlgItem(popup, IDC_INSPECTOR_COMBOLIST), WM_CHAR, ' ', 0);
    });
    EXPECT_EQ(m_dlg.DoModal(), IDOK);
    EXPECT_EQ(m_dlg.m_strText, "Left");
}

TEST_F(InspectorComboDlgTest, AClickOnTheHeaderOrOutsideCancels)
{
    const CPoint clicks[] = {{5, 5}, {300, 250}}; // the header; beyond the popup
    for (const CPoint& click : clicks) {
        SCOPED_TRACE(click.x);
        // A new dialog for each click, so that nothing from the first run can decide the second.
        CInspectorComboDlg dlg(&m_parent);
        dlg.m_pChoices = &m_choices;
        dlg.m_nDisplayWidth = 60;
        dlg.m_rcCell = CRect(0, 0, 150, 18);
        dlg.m_strText = "Left";
        ModalScript script([&](HWND popup) {
            platform::SendTestClick(popup, platform::TestButton::Left, click.x, click.y);
        });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_EQ(dlg.m_strText, "Left");
    }
}

TEST_F(InspectorComboDlgTest, HeaderLooksLikeTheClosedBox)
{
    // CLR_INVALID equals none of the expected colours, so the checks fail if the script never ran.
    COLORREF button = CLR_INVALID;
    COLORREF box = CLR_INVALID;
    COLORREF frame = CLR_INVALID;
    ModalScript script([&](HWND popup) {
        ::UpdateWindow(popup);
        platform::PumpMessages();
        platform::SaveWindowImage(popup, "InspectorComboDlg.png");
        // The header's width for a display width of 60. The three points are near its right end,
        // in its middle and on its left edge.
        const int w = 78;
        button = platform::GetBackBufferPixel(popup, w - 3, 10);
        box = platform::GetBackBufferPixel(popup, 40, 12);
        frame = platform::GetBackBufferPixel(popup, 0, 7);
        ::PostMessage(popup, WM_COMMAND, IDCANCEL, 0);
    });
    m_dlg.DoModal();
    EXPECT_EQ(button, RGB(0x31, 0x6a, 0xc5));
    EXPECT_EQ(box, RGB(255, 255, 255));
    EXPECT_EQ(frame, RGB(0, 0, 0));
}

} // namespace
