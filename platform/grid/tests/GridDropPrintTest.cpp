// Drags over a grid reach its own handlers; a printed grid runs over pages with its headings.

#include "GridCtrl.h"
#include "GridTestSupport.h"

#include <gtest/gtest.h>
#include <platform/WindowTest.h>

#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using gridtest::COwnerWnd;

// Logs each drag call with its point and answers each kind with its own effect, so that a lost or
// swapped result shows up in the test. It also opens the base's drop target and page height to the
// tests.
class CRecordingGrid : public CGridCtrl
{
public:
    std::vector<std::string> m_log;

    DROPEFFECT OnDragEnter(COleDataObject*, DWORD dwKeyState, CPoint point) override
    {
        Log("enter", point);
        // The answer depends on the key state, which proves that the state arrives along with the
        // call.
        return (dwKeyState & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
    }
    DROPEFFECT OnDragOver(COleDataObject*, DWORD, CPoint point) override
    {
        Log("over", point);
        return DROPEFFECT_LINK;
    }
    void OnDragLeave() override { m_log.emplace_back("leave"); }
    BOOL OnDrop(COleDataObject* pDataObject, DROPEFFECT, CPoint point) override
    {
        Log("drop", point);
        // True only if the data object came through and offers text.
        return pDataObject && pDataObject->IsDataAvailable(CF_TEXT);
    }

    CGridDropTarget& Target() { return m_DropTarget; }
    int PageHeight() const { return m_nPageHeight; }

private:
    void Log(const char* pszWhat, CPoint point)
    {
        m_log.push_back(std::string(pszWhat) + " " + std::to_string(point.x) + ","
                        + std::to_string(point.y));
    }
};

// Counts how often each cell is printed.
class CPrintCountingCell : public CGridCell
{
    DECLARE_DYNCREATE(CPrintCountingCell)
public:
    // Reading a cell that was never printed gives 0, so a missed cell fails the comparison like
    // one printed twice.
    static inline std::map<std::pair<int, int>, int> s_printed;
    BOOL PrintCell(CDC* pDC, int nRow, int nCol, CRect rect) override
    {
        ++s_printed[{nRow, nCol}];
        return CGridCell::PrintCell(pDC, nRow, nCol, rect);
    }
};
IMPLEMENT_DYNCREATE(CPrintCountingCell, CGridCell)

HGLOBAL GridTextBlock(const char* pszText)
{
    // The terminating zero is counted in, as CF_TEXT data must end with one.
    const size_t n = std::strlen(pszText) + 1;
    // The block is movable, as clipboard data has to be, and is unlocked again before it is handed
    // out. The receiver takes it over; nothing here frees it.
    HGLOBAL hGlobal = ::GlobalAlloc(GMEM_MOVEABLE, n);
    std::memcpy(::GlobalLock(hGlobal), pszText, n);
    ::GlobalUnlock(hGlobal);
    return hGlobal;
}

class GridDropPrintTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_owner.CreateOwner());
        // Set before any row or column exists, so that all cells are made as counting cells.
        m_grid.SetDefaultCellType(RUNTIME_CLASS(CPrintCountingCell));
        ASSERT_TRUE(m_grid.Create(CRect(0, 0, 400, 300), &m_owner, 100));
        m_grid.SetColumnCount(3);
        m_grid.SetRowCount(1);
        m_grid.SetFixedRowCount(1);
        for (int c = 0; c < 3; ++c)
            m_grid.SetColumnWidth(c, 100);
        // A memory device context takes the printer's place.
        m_hDC = ::CreateCompatibleDC(nullptr);
        m_dc.Attach(m_hDC);
        platform::PumpMessages();
    }
    void TearDown() override
    {
        // The handle is detached before it is deleted, because the destructor of CDC deletes a
        // handle it still holds and would do so a second time.
        m_dc.Detach();
        ::DeleteDC(m_hDC);
        m_grid.DestroyWindow();
        m_owner.DestroyWindow();
        platform::PumpMessages();
    }

    /// Data rows of the given heights; the page count the grid reports.
    UINT Pages(const std::vector<int>& heights)
    {
        // Row 0 holds the headings, so the height at index i goes to row i + 1. Rows left from an
        // earlier call are cut off or given a new height.
        m_grid.SetRowCount(1 + static_cast<int>(heights.size()));
        for (size_t i = 0; i < heights.size(); ++i)
            m_grid.SetRowHeight(static_cast<int>(i) + 1, heights[i]);
        CPrintInfo info;
        m_grid.OnBeginPrinting(&m_dc, &info);
        return info.GetMaxPage();
    }

    COwnerWnd m_owner;
    CRecordingGrid m_grid;
    HDC m_hDC = nullptr;
    CDC m_dc;
};

TEST_F(GridDropPrintTest, DragsOverTheGridsWindowReachItsHandlers)
{
    COleDataSource source;
    source.CacheGlobalData(CF_TEXT, GridTextBlock("dropped"));
    COleDataObject data;
    // With FALSE the data object does not release the interface, so the source has to outlive it.
    // Being declared first, it is destroyed last.
    data.Attach(source.GetIDataObject(FALSE), FALSE);
    CGridDropTarget& target = m_grid.Target();
    EXPECT_EQ(target.OnDragEnter(&m_grid, &data, MK_LBUTTON | MK_CONTROL, CPoint(5, 6)),
              DWORD(DROPEFFECT_COPY));
    EXPECT_EQ(target.OnDragOver(&m_grid, &data, MK_LBUTTON, CPoint(7, 8)), DWORD(DROPEFFECT_LINK));
    target.OnDragLeave(&m_grid);
    EXPECT_TRUE(target.OnDrop(&m_grid, &data, DROPEFFECT_COPY, CPoint(9, 10)));
    const std::vector<std::string> expected = {"enter 5,6", "over 7,8", "leave", "drop 9,10"};
    EXPECT_EQ(m_grid.m_log, expected);

    // Another window's drag is none of the grid's business.
    m_grid.m_log.clear();
    EXPECT_EQ(target.OnDragEnter(&m_owner, &data, MK_LBUTTON, CPoint(1, 1)),
              DWORD(DROPEFFECT_NONE));
    EXPECT_FALSE(target.OnDrop(&m_owner, &data, DROPEFFECT_COPY, CPoint(1, 1)));
    EXPECT_TRUE(m_grid.m_log.empty());

    // The grid's window is registered already: a second target cannot take it.
    CGridDropTarget other;
    EXPECT_FALSE(other.Register(&m_grid));

    // A plain grid accepts nothing.
    CGridCtrl plain(2, 2, 1, 0);
    ASSERT_TRUE(plain.Create(CRect(0, 0, 100, 100), &m_owner, 101));
    // These calls go straight to the grid and not through a drop target, so they show what the
    // base handlers answer.
    EXPECT_EQ(plain.OnDragEnter(&data, MK_LBUTTON, CPoint(1, 1)), DWORD(DROPEFFECT_NONE));
    EXPECT_FALSE(plain.OnDrop(&data, DROPEFFECT_COPY, CPoint(1, 1)));
    plain.DestroyWindow();
}

TEST_F(GridDropPrintTest, RowsRunOverAsManyPagesAsTheyNeed)
{
    // The page height is read only after this first run of OnBeginPrinting.
    ASSERT_EQ(Pages({}), 1u);
    const int nPage = m_grid.PageHeight();
    const int nRoom = nPage - m_grid.GetFixedRowHeight();
    ASSERT_GT(nRoom, 60);
    // Five of these fit under the headings, a sixth does not (each row has its line below).
    const int h = nRoom / 5 - 1;
    struct Case
    {
        std::vector<int> heights;
        UINT nPages;
    };
    // With a room of 503, h is 503 / 5 - 1 = 99. Five rows with their lines take 500, and a sixth
    // finds only 3 left; twelve rows therefore split into 5, 5 and 2.
    const Case cases[] = {
        {{}, 1},
        {std::vector<int>(5, h), 1},
        {std::vector<int>(6, h), 2},
        {std::vector<int>(12, h), 3},
        // A row taller than a page gets one of its own.
        {{h, nPage * 2, h}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heights.size());
        EXPECT_EQ(Pages(c.heights), c.nPages);
    }
}

TEST_F(GridDropPrintTest, EveryCellIsPrintedOnceAndTheHeadingsOnEveryPage)
{
    ASSERT_EQ(Pages({}), 1u);
    const int h = (m_grid.PageHeight() - m_grid.GetFixedRowHeight()) / 5 - 1;
    const UINT nPages = Pages(std::vector<int>(12, h));
    ASSERT_EQ(nPages, 3u);
    // Cleared before OnBeginPrinting, so working out the pages must not print any cell either.
    CPrintCountingCell::s_printed.clear();
    CPrintInfo info;
    m_grid.OnBeginPrinting(&m_dc, &info);
    for (info.m_nCurPage = 1; info.m_nCurPage <= nPages; ++info.m_nCurPage)
        m_grid.OnPrint(&m_dc, &info);
    m_grid.OnEndPrinting(&m_dc, &info);
    for (int r = 0; r < m_grid.GetRowCount(); ++r)
        for (int c = 0; c < m_grid.GetColumnCount(); ++c) {
            SCOPED_TRACE(std::to_string(r) + "," + std::to_string(c));
            // Row 0 is printed once on each of the three pages. Any other row must come exactly
            // once, neither lost nor repeated where a page ends.
            EXPECT_EQ((CPrintCountingCell::s_printed[{r, c}]), r == 0 ? 3 : 1);
        }
}

} // namespace
