/*
 * Checks a grid whose columns are made from a list of column types, some shown and some hidden, on
 * a real window under an owner. The fixture makes one heading row, adds four types and calls
 * UpdateColumns, which turns the shown ones into grid columns; from then on a type's index and its
 * grid column's index can differ. The tests show columns by command, let them fit their content,
 * and carry their state to another grid through the registry or as text.
 */
#include "GridCtrlEx.h"

#include "GridTestSupport.h"

#include <gtest/gtest.h>
#include <platform/WindowTest.h>

namespace {

using gridtest::COwnerWnd;

class CHeadingCell : public CGridCell
{
    DECLARE_DYNCREATE(CHeadingCell)
};
IMPLEMENT_DYNCREATE(CHeadingCell, CGridCell)

class CNameCell : public CGridCell
{
    DECLARE_DYNCREATE(CNameCell)
};
IMPLEMENT_DYNCREATE(CNameCell, CGridCell)

// A cell whose content is wider than its column's heading even when empty, as a date is.
class CWideCell : public CGridCell
{
    DECLARE_DYNCREATE(CWideCell)
public:
    CSize GetCellExtent(CDC*) override { return CSize(150, 18); }
};
IMPLEMENT_DYNCREATE(CWideCell, CGridCell)

class GridCtrlExTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_owner.CreateOwner());
        ASSERT_TRUE(m_grid.Create(CRect(0, 0, 400, 300), &m_owner, 100));
        m_grid.SetRowCount(1);
        m_grid.SetFixedRowCount(1);
        AddColumns(m_grid);
        // The data rows come after the columns, so their cells too must be made from the types'
        // cell classes.
        m_grid.SetRowCount(4);
    }
    void TearDown() override
    {
        m_grid.DestroyWindow();
        m_owner.DestroyWindow();
        platform::PumpMessages();
    }
    static void AddColumns(CGridCtrlEx& grid)
    {
        const char* headings[] = {"Picture", "Name", "Start", "End"};
        for (int i = 0; i < 4; ++i) {
            // Only Name (i == 1) starts shown, and only Name refuses to be hidden. The last 0
            // means no width is given. Nothing here deletes the column once AddColumn has it.
            auto* pColumn = new CGridColumn(
                RUNTIME_CLASS(CHeadingCell),
                i == 1 ? RUNTIME_CLASS(CNameCell) : RUNTIME_CLASS(CGridCell), 0, i == 1, i != 1, 0);
            pColumn->m_strHeading = headings[i];
            grid.AddColumn(pColumn);
        }
        grid.UpdateColumns();
    }

    COwnerWnd m_owner;
    CGridCtrlEx m_grid;
};

TEST_F(GridCtrlExTest, ColumnsAreMadeFromTheirTypesClasses)
{
    ASSERT_EQ(m_grid.GetColumnCount(), 1); // only the one shown column
    EXPECT_STREQ(m_grid.GetItemText(0, 0), "Name");
    EXPECT_NE(dynamic_cast<CHeadingCell*>(m_grid.GetCell(0, 0)), nullptr);
    EXPECT_NE(dynamic_cast<CNameCell*>(m_grid.GetCell(3, 0)), nullptr);

    // Showing a column by its command puts it in type order; the name column cannot go.
    EXPECT_TRUE(m_grid.OnCmdMsg(ID_GRID_COLUMN_FIRST + 2, CN_COMMAND, nullptr, nullptr));
    // The command offset is the type's index: + 2 asks for Start, which lands in grid column 1
    // because Picture is still hidden.
    ASSERT_EQ(m_grid.GetColumnCount(), 2);
    EXPECT_STREQ(m_grid.GetItemText(0, 1), "Start");
    EXPECT_EQ(m_grid.GetTypeOfGridColumn(1), 2);
    EXPECT_NE(dynamic_cast<CNameCell*>(m_grid.GetCell(3, 0)), nullptr);
    EXPECT_EQ(m_grid.GetCell(3, 1)->GetRuntimeClass(), RUNTIME_CLASS(CGridCell));
    EXPECT_FALSE(m_grid.ShowColumn(1, FALSE));
    m_grid.OnCmdMsg(ID_GRID_COLUMN_FIRST + 1, CN_COMMAND, nullptr, nullptr);
    EXPECT_EQ(m_grid.GetColumnCount(), 2);
    // A row added later gets its cells from the column types too.
    const int row = m_grid.InsertRow(nullptr);
    EXPECT_NE(dynamic_cast<CNameCell*>(m_grid.GetCell(row, 0)), nullptr);
}

TEST_F(GridCtrlExTest, ColumnsWithoutAWidthFitTheirCellsAsWellAsTheirHeading)
{
    m_grid.RemoveAllColumnTypes();
    m_grid.AddColumn(new CGridColumn(RUNTIME_CLASS(CGridCell), RUNTIME_CLASS(CWideCell), 0));
    m_grid.AddColumn(
        new CGridColumn(RUNTIME_CLASS(CGridCell), RUNTIME_CLASS(CWideCell), 0, TRUE, TRUE, 40));
    m_grid.GetColumnType(0)->m_strHeading = "End";
    m_grid.UpdateColumns();
    // The heading "End" needs far less than the 150 pixels that CWideCell reports, so a width
    // taken from the heading alone fails here.
    EXPECT_GE(m_grid.GetColumnWidth(0), 150);
    // A width given, or set by the user, stays as it is.
    EXPECT_EQ(m_grid.GetColumnWidth(1), 40);
}

TEST_F(GridCtrlExTest, ColumnStateRoundTripsThroughTheRegistry)
{
    CWinApp app("gridTests");
    // SetRegistryKey sends the application's profile calls to the registry instead of an ini file,
    // so it comes before the first save.
    app.SetRegistryKey("NodaraTest");
    m_grid.ShowColumn(3, TRUE);
    // Type 3 is now grid column 1, so 173 belongs to type 1 and 61 to type 3.
    m_grid.SetColumnWidth(0, 173);
    m_grid.SetColumnWidth(1, 61);
    ASSERT_TRUE(m_grid.SaveColumnState("OutlineState"));

    COwnerWnd owner;
    ASSERT_TRUE(owner.CreateOwner());
    CGridCtrlEx other;
    ASSERT_TRUE(other.Create(CRect(0, 0, 300, 200), &owner, 101));
    other.SetRowCount(1);
    other.SetFixedRowCount(1);
    AddColumns(other);
    ASSERT_TRUE(other.LoadColumnState("OutlineState"));
    ASSERT_EQ(other.GetColumnCount(), 2);
    EXPECT_STREQ(other.GetItemText(0, 1), "End");
    EXPECT_EQ(other.GetColumnWidth(0), 173);
    EXPECT_EQ(other.GetColumnWidth(1), 61);
    EXPECT_FALSE(other.LoadColumnState("NeverSaved"));
    other.DestroyWindow();
    owner.DestroyWindow();
}

TEST_F(GridCtrlExTest, HandEditedColumnStatesThatDoNotFitAreIgnored)
{
    const CString before = m_grid.FormatColumnState();
    // Four types need exactly four pairs of a number and a 0 or 1. Two pairs, five pairs, a flag
    // of 2, a negative number, a missing flag and an overflowing number are each refused as a
    // whole.
    const char* bad[] = {"",
                         "garbage",
                         "80,1;90,1",
                         "80,1;90,1;70,0;60,2",
                         "80,1;90,1;70,0;60,0;50,1",
                         "-5,1;90,1;70,0;60,0",
                         "80;90,1;70,0;60,0",
                         "99999999999999999999,1;1,1;1,1;1,1"};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(m_grid.ParseColumnState(text));
        EXPECT_EQ(m_grid.FormatColumnState(), before);
    }
    // The name column stays shown whatever the stored state says.
    EXPECT_TRUE(m_grid.ParseColumnState("10,1;20,0;30,1;40,0"));
    // The second pair asked for 0 and comes back as 1; the other three come back as given.
    EXPECT_EQ(m_grid.FormatColumnState(), "10,1;20,1;30,1;40,0");
}

} // namespace
