/*
 * Drives a grid through window messages and public calls, and checks the outcome by cell
 * coordinates, by calls recorded in cell classes and by pixels. The fixture builds 10 rows by 4
 * columns with one fixed row and one fixed column, and gives each cell a text that names its
 * position, so a cell that has moved can be recognised. Tests that need recording cells rebuild
 * the grid with their own cell class. The scroll bar tests work without the fixture: they make
 * their own owner and grid and compare the client area with the size of a bar.
 */
#include "GridCtrl.h"

#include "GridTestSupport.h"

#include <gtest/gtest.h>
#include <platform/WindowTest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using gridtest::COwnerWnd;

// Records every paint, so a test can see that the grid paints each cell through its own Draw.
class CCountingCell : public CGridCell
{
    DECLARE_DYNCREATE(CCountingCell)
public:
    // Shared by all cells of the class, since one paint visits many of them. It keeps growing
    // until a test clears it, so clear it just before the paint to be measured.
    static std::vector<std::pair<int, int>> s_drawn;
    BOOL Draw(CDC* pDC, int nRow, int nCol, CRect rect, BOOL bEraseBkgnd) override
    {
        s_drawn.emplace_back(nRow, nCol);
        return CGridCell::Draw(pDC, nRow, nCol, rect, bEraseBkgnd);
    }
    void OnMouseOver() override { ++s_nHovered; }
    static inline int s_nHovered = 0;
};
IMPLEMENT_DYNCREATE(CCountingCell, CGridCell)
std::vector<std::pair<int, int>> CCountingCell::s_drawn;

class GridCtrlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_owner.CreateOwner());
        ASSERT_TRUE(m_grid.Create(CRect(0, 0, 400, 300), &m_owner, 100));
        m_grid.SetColumnCount(4);
        m_grid.SetRowCount(10);
        m_grid.SetFixedRowCount(1);
        m_grid.SetFixedColumnCount(1);
        for (int r = 0; r < 10; ++r)
            for (int c = 0; c < 4; ++c) {
                CString text;
                text.Format("R%dC%d", r, c);
                m_grid.SetItemText(r, c, text);
            }
        // Messages queued while the grid was built are handled here, so a test starts with a
        // settled window.
        platform::PumpMessages();
    }
    void TearDown() override
    {
        // A failed ASSERT leaves a test at once and would skip its own release of Shift, so the
        // key state is reset here, where every test passes.
        platform::ResetTestKeyState();
        m_grid.DestroyWindow();
        m_owner.DestroyWindow();
        platform::PumpMessages();
    }

    // The rectangle is in client coordinates and moves with scrolling, so a point has to be taken
    // again after each scroll.
    CPoint CentreOf(int row, int col)
    {
        CRect rect;
        m_grid.GetCellRect(row, col, &rect);
        return rect.CenterPoint();
    }
    // Both messages are sent, not posted, so the grid has handled the click when this returns.
    // Pass MK_CONTROL in flags for a Ctrl-click; the button-up leaves out MK_LBUTTON because the
    // button is no longer held then.
    void Click(int row, int col, UINT flags = 0)
    {
        const CPoint pt = CentreOf(row, col);
        m_grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | flags, MAKELPARAM(pt.x, pt.y));
        m_grid.SendMessage(WM_LBUTTONUP, flags, MAKELPARAM(pt.x, pt.y));
    }
    // Sends the key-down alone. Shift is not part of this message: a test sets it with
    // SetTestKeyState beforehand and releases it afterwards.
    void Key(UINT vk) { m_grid.SendMessage(WM_KEYDOWN, vk, 0); }

    COwnerWnd m_owner;
    CGridCtrl m_grid;
};

TEST_F(GridCtrlTest, CellFromPointIsOutsideBeyondTheCellsAndFollowsScrolling)
{
    EXPECT_TRUE(m_grid.GetCellFromPt(CentreOf(2, 1)) == CCellID(2, 1));
    EXPECT_TRUE(m_grid.GetCellFromPt(CentreOf(0, 0)) == CCellID(0, 0));
    const int right = m_grid.GetVirtualWidth();
    EXPECT_TRUE(m_grid.GetCellFromPt(CPoint(right + 5, 10)) == CCellID(-1, -1));
    EXPECT_TRUE(m_grid.GetCellFromPt(CPoint(5, m_grid.GetVirtualHeight() + 5)) == CCellID(-1, -1));
    EXPECT_TRUE(m_grid.GetCellFromPt(CPoint(-1, 5)) == CCellID(-1, -1));

    // With more rows than fit, scrolling down shows later rows under the fixed one.
    m_grid.SetRowCount(200);
    m_grid.EnsureVisible(150, 1);
    CRect rect;
    ASSERT_TRUE(m_grid.GetCellRect(150, 1, &rect));
    CRect client;
    m_grid.GetClientRect(&client);
    EXPECT_LE(rect.bottom, client.bottom);
    // A row that starts above this height would lie partly under the fixed row, and its centre
    // could then hit the heading.
    EXPECT_GE(rect.top, m_grid.GetFixedRowHeight());
    EXPECT_TRUE(m_grid.GetCellFromPt(rect.CenterPoint()) == CCellID(150, 1));
    // The heading stays where it was.
    EXPECT_TRUE(m_grid.GetCellFromPt(CentreOf(0, 1)) == CCellID(0, 1));
    EXPECT_GT(m_grid.GetScrollPos32(SB_VERT), 0);
}

TEST_F(GridCtrlTest, SelectedCellsEnumerateColumnByColumnTopDown)
{
    m_grid.SetSelectedRange(2, 1, 4, 2);
    const std::vector<CCellID> cells = m_grid.GetSelectedCells();
    // The two possible orders part at the second cell: column by column it is (3, 1), row by row
    // it would be (2, 2).
    const CCellID expected[] = {CCellID(2, 1), CCellID(3, 1), CCellID(4, 1),
                                CCellID(2, 2), CCellID(3, 2), CCellID(4, 2)};
    ASSERT_EQ(cells.size(), std::size(expected));
    for (size_t i = 0; i < cells.size(); ++i)
        EXPECT_TRUE(cells[i] == expected[i]) << i;
    EXPECT_TRUE(m_grid.GetSelectedCellRange() == CCellRange(2, 1, 4, 2));
    // The selection is also kept as a bit in each cell's state. The mask keeps other state bits
    // out of the comparison, and a reset has to clear this bit along with the count.
    EXPECT_EQ(m_grid.GetItemState(3, 2) & GVIS_SELECTED, static_cast<UINT>(GVIS_SELECTED));

    m_grid.ResetSelectedRange();
    EXPECT_EQ(m_grid.GetSelectedCount(), 0);
    EXPECT_EQ(m_grid.GetItemState(3, 2) & GVIS_SELECTED, 0u);
}

TEST_F(GridCtrlTest, ClicksAndKeysMoveFocusAndSelection)
{
    Click(3, 2);
    EXPECT_TRUE(m_grid.GetFocusCell() == CCellID(3, 2));
    EXPECT_EQ(m_grid.GetSelectedCount(), 1);

    // Shift extends from where the selection started, both ways.
    platform::SetTestKeyState(VK_SHIFT, true);
    Key(VK_DOWN);
    Key(VK_DOWN);
    EXPECT_TRUE(m_grid.GetSelectedCellRange() == CCellRange(3, 2, 5, 2));
    // Three steps up take the focus from row 5 past the starting row 3 to row 2. The range turns
    // over at its start and becomes rows 2 to 3, where rows 4 and 5 must lose their selection.
    Key(VK_UP);
    Key(VK_UP);
    Key(VK_UP);
    EXPECT_TRUE(m_grid.GetSelectedCellRange() == CCellRange(2, 2, 3, 2));
    platform::SetTestKeyState(VK_SHIFT, false);

    // Without Shift a key moves a single selection; it stops at the edges of the data.
    Key(VK_LEFT);
    // The first Left went from (2, 2) to (2, 1); this one is stopped because column 0 is fixed.
    Key(VK_LEFT);
    EXPECT_TRUE(m_grid.GetFocusCell() == CCellID(2, 1));
    EXPECT_EQ(m_grid.GetSelectedCount(), 1);
    // One Up reaches row 1. The second changes nothing, as row 0 holds the headings.
    Key(VK_UP);
    Key(VK_UP);
    EXPECT_TRUE(m_grid.GetFocusCell() == CCellID(1, 1));
    Key(VK_END);
    EXPECT_TRUE(m_grid.GetFocusCell() == CCellID(1, 3));
    Key(VK_TAB); // wraps to the next row's first data cell
    EXPECT_TRUE(m_grid.GetFocusCell() == CCellID(2, 1));

    // Ctrl-click adds and removes single cells.
    Click(5, 1, MK_CONTROL);
    // Tab left (2, 1) as the only selected cell, so adding (5, 1) makes two. The second Ctrl-click
    // on (5, 1) removes that cell alone.
    EXPECT_EQ(m_grid.GetSelectedCount(), 2);
    Click(5, 1, MK_CONTROL);
    EXPECT_EQ(m_grid.GetSelectedCount(), 1);
    EXPECT_TRUE(m_grid.IsCellSelected(2, 1));

    // A click on a row heading selects the row's data cells.
    Click(6, 0);
    EXPECT_TRUE(m_grid.GetSelectedCellRange() == CCellRange(6, 1, 6, 3));
    // With this off, a click on a row heading leaves the present selection alone instead of
    // clearing it, so row 6 stays selected after the click on row 7.
    m_grid.SetFixedColumnSelection(FALSE);
    Click(7, 0);
    EXPECT_TRUE(m_grid.GetSelectedCellRange() == CCellRange(6, 1, 6, 3));
}

TEST_F(GridCtrlTest, InsertAndDeleteRowsKeepCoordinatesFocusAndSelection)
{
    Click(5, 1);
    // The row goes in above the focus, so everything from row 2 on moves down by one: the text,
    // the focus and the selection of old row 5 must all be found at row 6.
    EXPECT_EQ(m_grid.InsertRow("new", 2), 2);
    EXPECT_EQ(m_grid.GetRowCount(), 11);
    EXPECT_EQ(m_grid.GetItemText(2, 0), "new");
    EXPECT_EQ(m_grid.GetItemText(6, 1), "R5C1");
    EXPECT_TRUE(m_grid.GetFocusCell() == CCellID(6, 1));
    EXPECT_TRUE(m_grid.IsCellSelected(6, 1));
    EXPECT_EQ(m_grid.InsertRow(nullptr), 11); // -1 appends

    // Row 6 holds both the focus and the only selected cell. Both are dropped rather than handed
    // to the row that moves up into its place, which is the one with the text R6C1.
    EXPECT_TRUE(m_grid.DeleteRow(6));
    EXPECT_FALSE(m_grid.GetFocusCell().IsValid());
    EXPECT_EQ(m_grid.GetSelectedCount(), 0);
    EXPECT_EQ(m_grid.GetItemText(6, 1), "R6C1");
    // A row beyond the end is refused with FALSE, and GetCell answers null for it, so a caller has
    // to test the pointer.
    EXPECT_FALSE(m_grid.DeleteRow(50));
    EXPECT_EQ(m_grid.GetCell(50, 0), nullptr);

    EXPECT_TRUE(m_grid.DeleteAllItems());
    EXPECT_EQ(m_grid.GetRowCount(), 0);
    // The columns go as well as the rows. After DeleteAllItems a grid needs both counts set again
    // before it has cells.
    EXPECT_EQ(m_grid.GetColumnCount(), 0);
    EXPECT_TRUE(m_grid.GetCellFromPt(CPoint(5, 5)) == CCellID(-1, -1));
}

TEST_F(GridCtrlTest, ShrinkingTheRowCountKeepsWhatStaysAndForgetsWhatGoes)
{
    m_grid.SetSelectedRange(2, 1, 8, 2);
    m_grid.SetFocusCell(7, 1);
    // Rows 2 to 8 in two columns are 7 * 2 = 14 cells. The cut to 5 rows goes through the middle
    // of them and takes the focus row 7 away.
    ASSERT_EQ(m_grid.GetSelectedCount(), 14);

    EXPECT_TRUE(m_grid.SetRowCount(5));
    EXPECT_EQ(m_grid.GetRowCount(), 5);
    EXPECT_EQ(m_grid.GetSelectedCount(), 6); // rows 2 to 4 of columns 1 and 2
    EXPECT_TRUE(m_grid.IsCellSelected(4, 2));
    EXPECT_FALSE(m_grid.IsCellSelected(5, 1));
    EXPECT_FALSE(m_grid.GetFocusCell().IsValid());
    EXPECT_EQ(m_grid.GetItemText(4, 3), "R4C3");
    EXPECT_EQ(m_grid.GetCell(5, 0), nullptr);
    EXPECT_EQ(m_grid.GetFixedRowCount(), 1);

    // Rows grown back are fresh; dropping below the fixed rows takes them along.
    EXPECT_TRUE(m_grid.SetRowCount(7));
    EXPECT_EQ(m_grid.GetItemText(6, 1), "");
    EXPECT_FALSE(m_grid.IsCellSelected(5, 1));
    EXPECT_TRUE(m_grid.SetRowCount(0));
    EXPECT_EQ(m_grid.GetFixedRowCount(), 0);
    EXPECT_EQ(m_grid.GetSelectedCount(), 0);
}

TEST_F(GridCtrlTest, EveryVisibleCellPaintsThroughItsOwnDraw)
{
    // The grid is emptied and rebuilt after this call so that its cells are made from the new
    // class. The ASSERT further down confirms it before any paint is counted.
    m_grid.SetDefaultCellType(RUNTIME_CLASS(CCountingCell));
    m_grid.DeleteAllItems();
    m_grid.SetColumnCount(3);
    m_grid.SetRowCount(4);
    m_grid.SetFixedRowCount(1);
    ASSERT_NE(dynamic_cast<CCountingCell*>(m_grid.GetCell(0, 0)), nullptr);
    CCountingCell::s_drawn.clear();
    m_grid.Invalidate();
    // UpdateWindow paints at once, so the record is complete on return: 4 rows by 3 columns give
    // 12 calls, headings included.
    m_grid.UpdateWindow();
    EXPECT_EQ(CCountingCell::s_drawn.size(), 12u);

    // Drawing off holds paints back until it is on again.
    m_grid.SetRedraw(FALSE);
    CCountingCell::s_drawn.clear();
    m_grid.Invalidate();
    m_grid.UpdateWindow();
    EXPECT_TRUE(CCountingCell::s_drawn.empty());
    m_grid.SetRedraw(TRUE);
    // No Invalidate comes before this. Turning drawing on again must itself leave the whole window
    // due for painting, or fewer than 12 cells would be drawn.
    m_grid.UpdateWindow();
    EXPECT_EQ(CCountingCell::s_drawn.size(), 12u);
}

// Remembers the rectangle it was last drawn in.
class CMeasuredCell : public CGridCell
{
    DECLARE_DYNCREATE(CMeasuredCell)
public:
    BOOL Draw(CDC* pDC, int nRow, int nCol, CRect rect, BOOL bEraseBkgnd) override
    {
        m_drawn = rect;
        return CGridCell::Draw(pDC, nRow, nCol, rect, bEraseBkgnd);
    }
    CRect m_drawn;
};
IMPLEMENT_DYNCREATE(CMeasuredCell, CGridCell)

TEST_F(GridCtrlTest, AColumnSizedToItsTextShowsTheWidestTextWhole)
{
    m_grid.SetDefaultCellType(RUNTIME_CLASS(CMeasuredCell));
    m_grid.DeleteAllItems();
    m_grid.SetColumnCount(2);
    m_grid.SetRowCount(3);
    m_grid.SetFixedRowCount(1);
    // The widest text sits in a data row, not in the heading, so a width taken from the heading
    // "End" would cut it.
    const char* texts[] = {"End", "Feb 13, 2027", "Mar 5"};
    for (int r = 0; r < 3; ++r)
        m_grid.SetItemText(r, 1, texts[r]);
    ASSERT_TRUE(m_grid.AutoSizeColumn(1));
    m_grid.Invalidate();
    m_grid.UpdateWindow();
    auto* pWidest = dynamic_cast<CMeasuredCell*>(m_grid.GetCell(1, 1));
    ASSERT_NE(pWidest, nullptr);
    ASSERT_FALSE(pWidest->m_drawn.IsRectEmpty());
    CRect text = pWidest->m_drawn;
    // Starts from the rectangle the cell was drawn in and reduces it to the part left for text.
    pWidest->GetTextRect(&text);
    // The extent is taken to include a margin on each side, which the text rectangle leaves out.
    // With a margin of 3 and an extent of 80, at least 80 - 6 = 74 pixels must remain for the
    // text.
    const int margins = 2 * static_cast<int>(pWidest->GetMargin());
    EXPECT_GE(text.Width(), pWidest->GetTextExtent(texts[1]).cx - margins)
        << "the widest text is drawn cut";
}

TEST_F(GridCtrlTest, TheCellUnderTheMouseHearsOfEachMove)
{
    m_grid.SetDefaultCellType(RUNTIME_CLASS(CCountingCell));
    m_grid.DeleteAllItems();
    m_grid.SetColumnCount(2);
    m_grid.SetRowCount(3);
    // The counter is static and keeps its value from earlier tests and mouse moves.
    CCountingCell::s_nHovered = 0;
    const CPoint pt = CentreOf(1, 1);
    m_grid.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y));
    EXPECT_EQ(CCountingCell::s_nHovered, 1);
    // Below the last row there is no cell to tell.
    m_grid.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, 290));
    // A y of 290 is still inside the 300 pixel high window, so the grid does get the message and
    // must cope with finding no cell there.
    EXPECT_EQ(CCountingCell::s_nHovered, 1);
}

TEST_F(GridCtrlTest, PaintsHeadingsSelectionAndLines)
{
    m_grid.SetFixedBkColor(RGB(62, 68, 90));
    m_grid.SetFixedTextColor(RGB(255, 255, 255));
    m_grid.SetGridLineColor(RGB(200, 0, 0));
    m_grid.SetItemBkColour(4, 3, RGB(0, 160, 0));
    m_grid.SetSelectedRange(2, 1, 3, 2);
    m_grid.Invalidate();
    m_grid.UpdateWindow();

    // The image is only for looking at. The colour checks below read the back buffer and do not
    // depend on it.
    const std::string path = ::testing::TempDir() + "grid-fixed-rows-selection.png";
    EXPECT_TRUE(platform::SaveWindowImage(m_grid.m_hWnd, path.c_str()));
    EXPECT_TRUE(std::filesystem::exists(path));

    CRect heading;
    m_grid.GetCellRect(0, 2, &heading);
    EXPECT_EQ(platform::GetBackBufferPixel(m_grid.m_hWnd, heading.left + 3, heading.top + 3),
              RGB(62, 68, 90));
    CRect selected;
    m_grid.GetCellRect(2, 1, &selected);
    EXPECT_EQ(platform::GetBackBufferPixel(m_grid.m_hWnd, selected.left + 2, selected.top + 2),
              ::GetSysColor(COLOR_HIGHLIGHT));
    CRect coloured;
    m_grid.GetCellRect(4, 3, &coloured);
    EXPECT_EQ(platform::GetBackBufferPixel(m_grid.m_hWnd, coloured.left + 2, coloured.top + 2),
              RGB(0, 160, 0));
    // Lines run along each data cell's last pixel row and column.
    EXPECT_EQ(platform::GetBackBufferPixel(m_grid.m_hWnd, coloured.left + 2, coloured.bottom),
              RGB(200, 0, 0));
    // A CRect does not cover its own right edge, so the line lies at right itself, one pixel past
    // what the rectangle covers, and not at right - 1. The bottom edge works the same way.
    EXPECT_EQ(platform::GetBackBufferPixel(m_grid.m_hWnd, coloured.right, coloured.top + 2),
              RGB(200, 0, 0));
}

} // namespace

TEST(GridScrollBarsTest, AResizableGridSettlesItsBarsAtEverySize)
{
    COwnerWnd owner;
    ASSERT_TRUE(owner.CreateOwner(800, 600));
    CGridCtrl grid;
    ASSERT_TRUE(grid.Create(CRect(0, 0, 200, 300), &owner, 100,
                            WS_CHILD | WS_VISIBLE | WS_THICKFRAME | WS_TABSTOP));
    grid.SetColumnCount(3);
    grid.SetRowCount(4);
    grid.SetFixedRowCount(1);
    const long width = grid.GetVirtualWidth();
    const long height = grid.GetVirtualHeight();
    const int bar = ::GetSystemMetrics(SM_CXVSCROLL);
    // One number stands for the width of the vertical bar and the height of the horizontal one in
    // all sums below, so the test stops if they differ.
    ASSERT_EQ(bar, ::GetSystemMetrics(SM_CYHSCROLL));
    struct Case
    {
        const char* pszWhat;
        int dx, dy; // the client without bars minus the cells
        bool bVert, bHorz;
    };
    // A few pixels more than the cells, less than a bar: showing either bar would call for
    // the other, so neither is shown. This size used to toggle the bars without end.
    const Case cases[] = {
        {"too small", -5, -5, true, true},
        {"room to spare", 9, 9, false, false},
        {"too narrow", -5, 30, false, true},
        {"too low", 30, -5, true, false},
        {"too low, and the bar makes it too narrow", 9, -5, true, true},
        {"room to spare again", 9, 9, false, false},
    };
    CRect window;
    CRect client;
    grid.GetWindowRect(&window);
    grid.GetClientRect(&client);
    // Bars may be showing at the first size already. They have to be known here, or they would be
    // counted as part of the frame and every later size would be off by a bar.
    const bool bVertBefore = (grid.GetStyle() & WS_VSCROLL) != 0;
    const bool bHorzBefore = (grid.GetStyle() & WS_HSCROLL) != 0;
    // The frame's share of the window, bars left out.
    const int frameX = window.Width() - client.Width() - (bVertBefore ? bar : 0);
    const int frameY = window.Height() - client.Height() - (bHorzBefore ? bar : 0);
    // The same grid goes through all sizes in order, so each case also starts from the bars the
    // last one left. Take a bar of 17 pixels: with 9 to spare in width, a vertical bar leaves 9 -
    // 17 = -8 and the horizontal bar must follow; with 30 to spare, 13 remain and one bar is
    // enough.
    for (const Case& c : cases) {
        grid.SetWindowPos(nullptr, 0, 0, static_cast<int>(width) + c.dx + frameX,
                          static_cast<int>(height) + c.dy + frameY,
                          SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
        // SetWindowPos sends the size messages before it returns, and nothing is pumped here, so
        // the bars must have settled within that call.
        grid.GetClientRect(&client);
        EXPECT_EQ(client.Width(), width + c.dx - (c.bVert ? bar : 0)) << c.pszWhat;
        EXPECT_EQ(client.Height(), height + c.dy - (c.bHorz ? bar : 0)) << c.pszWhat;
    }
    grid.DestroyWindow();
    owner.DestroyWindow();
    platform::PumpMessages();
}

namespace {

// A grid that keeps its horizontal bar whatever its columns need, as a list whose rows must
// end as high as a neighbour's above that neighbour's bar does.
class CKeptBarGrid : public CGridCtrl
{
public:
    // A request to hide the horizontal bar is turned into one to show it. A request for the
    // vertical bar alone is dropped, and SB_BOTH reaches the base for the horizontal bar only.
    void EnableScrollBars(int nBar, BOOL) override
    {
        if (nBar == SB_HORZ || nBar == SB_BOTH)
            CGridCtrl::EnableScrollBars(SB_HORZ, TRUE);
    }
};

// Entry 0 of rgstate is the state of the bar as a whole; the later entries are for its arrows and
// page areas. A failed call also gives false, so false alone does not prove that the bar can be
// used.
bool HorzBarUnavailable(CWnd& wnd)
{
    SCROLLBARINFO info{};
    info.cbSize = sizeof(info);
    return ::GetScrollBarInfo(wnd.m_hWnd, OBJID_HSCROLL, &info)
           && info.rgstate[0] == STATE_SYSTEM_UNAVAILABLE;
}

} // namespace

TEST(GridScrollBarsTest, AKeptBarStaysDisabledWhileTheColumnsFit)
{
    COwnerWnd owner;
    ASSERT_TRUE(owner.CreateOwner(800, 600));
    CKeptBarGrid grid;
    ASSERT_TRUE(grid.Create(CRect(0, 0, 400, 300), &owner, 100, WS_CHILD | WS_VISIBLE));
    grid.SetColumnCount(2);
    grid.SetRowCount(3);
    grid.EnableScrollBars(SB_HORZ, TRUE);
    grid.ResetScrollBars();
    const int bar = ::GetSystemMetrics(SM_CYHSCROLL);
    CRect client;
    grid.GetClientRect(&client);
    EXPECT_NE(grid.GetStyle() & WS_HSCROLL, 0u) << "the columns fit, and the bar went";
    // The window style has no border, so the bar is all that is taken from the 300 pixels.
    EXPECT_EQ(client.Height(), 300 - bar);
    EXPECT_TRUE(HorzBarUnavailable(grid));
    // This column alone is wider than the 400 pixel window, so there is something to scroll and
    // the bar must come alive.
    grid.SetColumnWidth(1, 600);
    grid.ResetScrollBars();
    EXPECT_FALSE(HorzBarUnavailable(grid)) << "wide columns, and the bar stays disabled";
    grid.SetScrollPos32(SB_HORZ, 50);
    EXPECT_EQ(grid.GetScrollPos32(SB_HORZ), 50);
    // The grid is scrolled to 50 when its columns shrink to fit. The position has to go back to 0,
    // because a disabled bar gives the user no way to scroll back.
    grid.SetColumnWidth(1, 50);
    grid.ResetScrollBars();
    EXPECT_NE(grid.GetStyle() & WS_HSCROLL, 0u);
    EXPECT_TRUE(HorzBarUnavailable(grid));
    EXPECT_EQ(grid.GetScrollPos32(SB_HORZ), 0);
    grid.DestroyWindow();
    owner.DestroyWindow();
    platform::PumpMessages();
}
