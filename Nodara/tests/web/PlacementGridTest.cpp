// The placement grid of a page's objects: its geometry, merging, splitting, rows, the column
// borders, and the transfer to and from the page's stored layout.

#include "web/PlacementGrid.h"

#include "HtmlTemplateFactory.h"
#include "document/ExportObjectStruct.h"
#include "document/HtmlExportRow.h"
#include "document/MindMapCreator.h"
#include "web/HtmlExport.h"
#include "web/HtmlExportPageContainer.h"

#include <NdBase/DocumentNode.h>
#include <NdBase/Node.h>
#include <NdBase/ObjectRes.h>
#include <Vault/POM.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

/// A grid laid out for a 800-pixel page in a 500-pixel area.
class PlacementGridTest : public ::testing::Test
{
protected:
    PlacementGridTest()
    {
        m_grid.SetGeometry(500, 800, 400);
        m_grid.LayoutCells();
    }
    CPlacementCell& Cell(int nColumn, int nRow) { return *m_grid.GetCell(nColumn, nRow); }
    /// Puts the entry into the cell as a loaded page would.
    void Put(CExportObjectStruct& entry, int nColumn, int nRow)
    {
        entry.m_nXPos = nColumn;
        entry.m_nYPos = nRow;
        Cell(nColumn, nRow).pEntry = &entry;
    }
    void Select(std::initializer_list<std::pair<int, int>> cells)
    {
        m_grid.ClearSelection();
        for (const auto& [nColumn, nRow] : cells)
            Cell(nColumn, nRow).bSelected = true;
    }

    CPlacementGrid m_grid;
};

TEST_F(PlacementGridTest, GeometryScalesThePageIntoTheArea)
{
    // 500 / 800: margins 6, gaps 6, rows as high as a fifth of 740 scaled (92).
    EXPECT_EQ(m_grid.GetRowHeight(), 92);
    EXPECT_EQ(m_grid.GetUsableWidth(), 500 - 12 - 24);
    EXPECT_EQ(m_grid.GetScrollMax(), (92 + 6) * 100);
    const CPlacementCell& first = Cell(0, 0);
    EXPECT_EQ(first.x, 6);
    EXPECT_EQ(first.y, 6);
    EXPECT_EQ(first.cx, 92); // 464 * 0.2
    EXPECT_EQ(first.cy, 92);
    EXPECT_EQ(Cell(1, 0).x, 6 + 98);
    EXPECT_EQ(Cell(0, 1).y, 6 + 98);
    // A fresh grid aligns the outer columns outwards.
    EXPECT_EQ(Cell(0, 5).nHorzPlace, 1);
    EXPECT_EQ(Cell(2, 5).nHorzPlace, 2);
    EXPECT_EQ(Cell(4, 5).nHorzPlace, 4);
    EXPECT_EQ(Cell(3, 5).nVertPlace, 32);
    // A page without width counts as the area's.
    CPlacementGrid unscaled;
    unscaled.SetGeometry(500, 0, 400);
    EXPECT_EQ(unscaled.GetRowHeight(), (500 - 20 - 40) / 5);
}

TEST(PlacementGridPicture, FitsNarrowCellsAndFollowsThePlacement)
{
    struct Case
    {
        int cx, cy, nHorz, nVert;
        RECT expected;
    };
    const Case cases[] = {
        {20, 100, 1, 16, {0, 0, 16, 16}},     // narrow: side 16, left and top
        {34, 100, 2, 32, {3, 26, 33, 56}},    // 30, centred in (100 - 30 - 19)
        {100, 100, 4, 64, {71, 52, 101, 82}}, // right, bottom
        {100, 40, 2, 64, {36, 1, 66, 31}},    // too low to move down
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cx);
        CPlacementCell cell;
        cell.cx = c.cx;
        cell.cy = c.cy;
        cell.nHorzPlace = c.nHorz;
        cell.nVertPlace = c.nVert;
        const RECT rect = CPlacementGrid::PictureRect(cell);
        EXPECT_EQ(rect.left, c.expected.left);
        EXPECT_EQ(rect.top, c.expected.top);
        EXPECT_EQ(rect.right, c.expected.right);
        EXPECT_EQ(rect.bottom, c.expected.bottom);
    }
}

TEST_F(PlacementGridTest, CellSpacingIsHeldBetweenZeroAndFifty)
{
    const std::pair<int, int> cases[] = {{80, 50}, {-3, 0}, {0, 0}, {25, 25}};
    for (const auto& [typed, applied] : cases) {
        SCOPED_TRACE(typed);
        EXPECT_EQ(m_grid.SetCellGap(typed), applied);
        m_grid.LayoutCells();
        EXPECT_EQ(Cell(1, 0).x - (Cell(0, 0).x + Cell(0, 0).cx),
                  static_cast<int>(500.0 / 800 * applied));
    }
}

TEST_F(PlacementGridTest, AColumnBorderStopsShortOfItsNeighbours)
{
    const int nUsable = m_grid.GetUsableWidth();
    // The border after column 1 sits at 0.4; its neighbours at 0.2 and 0.6.
    EXPECT_TRUE(m_grid.DragColumnBorder(1, nUsable / 10));
    EXPECT_NEAR(m_grid.GetColumnBound(1), 0.5, 0.01);
    EXPECT_FALSE(m_grid.DragColumnBorder(1, nUsable));
    EXPECT_NEAR(m_grid.GetColumnBound(1), 0.55, 1e-9);
    EXPECT_FALSE(m_grid.DragColumnBorder(0, -nUsable));
    EXPECT_NEAR(m_grid.GetColumnBound(0), 0.05, 1e-9);
    // The sizing zone lies between the end of one column and the start of the next.
    m_grid.LayoutCells();
    const CPlacementCell& first = Cell(0, 0);
    EXPECT_EQ(m_grid.HitColumnBorder(POINT{first.x + first.cx + 1, 50}), 0);
    EXPECT_EQ(m_grid.HitColumnBorder(POINT{first.x + 5, 50}), -1);
}

TEST_F(PlacementGridTest, MergingMovesTheOnlyObjectToTheTopLeftCell)
{
    CExportObjectStruct lower;
    Put(lower, 1, 3);
    Select({{1, 2}, {1, 3}, {2, 2}, {2, 3}});
    ASSERT_TRUE(m_grid.CanMerge());
    m_grid.Merge();
    EXPECT_EQ(Cell(1, 2).pEntry, &lower);
    EXPECT_EQ(Cell(1, 3).pEntry, nullptr);
    EXPECT_EQ(lower.m_nXPos, 1);
    EXPECT_EQ(lower.m_nYPos, 2);
    EXPECT_EQ(Cell(1, 2).nColumnSpan, 2);
    EXPECT_EQ(Cell(1, 2).nRowSpan, 2);
    EXPECT_TRUE(Cell(2, 3).bCovered);
    EXPECT_EQ(Cell(2, 3).nColumnSpan, -1);
    EXPECT_EQ(Cell(2, 3).nRowSpan, -1);
    EXPECT_EQ(m_grid.GetSelection(), std::vector<CPlacementCell*>{&Cell(1, 2)});
    EXPECT_EQ(Cell(1, 2).cy, 2 * 92 + 6);
    EXPECT_EQ(m_grid.GetOwner(2, 3), &Cell(1, 2));

    // Two objects in the box, or a single cell, cannot merge.
    CExportObjectStruct other;
    Put(other, 3, 2);
    Select({{1, 2}, {3, 2}});
    EXPECT_FALSE(m_grid.CanMerge());
    Select({{3, 3}});
    EXPECT_FALSE(m_grid.CanMerge());

    // Splitting gives plain selected cells, the object where it was.
    Select({{1, 2}});
    ASSERT_TRUE(m_grid.CanSplit());
    m_grid.Split();
    EXPECT_FALSE(Cell(2, 3).bCovered);
    EXPECT_EQ(Cell(1, 2).nColumnSpan, 1);
    EXPECT_EQ(m_grid.GetSelection().size(), 4u);
    EXPECT_EQ(Cell(1, 2).pEntry, &lower);
}

TEST_F(PlacementGridTest, ARangeGrowsOverTheMergedCellsItTouches)
{
    Select({{1, 1}, {2, 1}, {1, 2}, {2, 2}});
    m_grid.Merge();
    m_grid.SelectRange(Cell(0, 2), Cell(1, 2));
    // The merged cell reaches row 1 and column 2: the range takes it whole.
    std::vector<CPlacementCell*> expected = {&Cell(0, 1), &Cell(1, 1), &Cell(0, 2)};
    EXPECT_EQ(m_grid.GetSelection(), expected);
}

TEST_F(PlacementGridTest, RowsAddedAndDeletedCarryTheirObjects)
{
    CExportObjectStruct below;
    CExportObjectStruct inRow;
    CExportObjectStruct last;
    Put(below, 2, 4);
    Put(inRow, 0, 3);
    Put(last, 1, CPlacementGrid::ROWS - 1);
    std::vector<CExportObjectStruct*> excluded;
    const auto exclude = [&excluded](CExportObjectStruct* pEntry) { excluded.push_back(pEntry); };

    Select({{3, 3}});
    m_grid.AddRow(exclude);
    EXPECT_EQ(Cell(2, 5).pEntry, &below);
    EXPECT_EQ(below.m_nYPos, 5);
    EXPECT_EQ(inRow.m_nYPos, 4);
    EXPECT_EQ(Cell(0, 3).pEntry, nullptr);
    EXPECT_EQ(m_grid.GetSelection().size(), 5u);
    EXPECT_EQ(Cell(0, 3).nHorzPlace, 2);
    // The object of the row pushed off the grid is excluded, not lost.
    EXPECT_EQ(excluded, std::vector<CExportObjectStruct*>{&last});

    excluded.clear();
    Select({{0, 4}});
    ASSERT_TRUE(m_grid.CanDeleteRow());
    m_grid.DeleteRow(exclude);
    EXPECT_EQ(excluded, std::vector<CExportObjectStruct*>{&inRow});
    EXPECT_EQ(Cell(2, 4).pEntry, &below);
    EXPECT_EQ(below.m_nYPos, 4);
    EXPECT_EQ(Cell(0, CPlacementGrid::ROWS - 1).nHorzPlace, 1);
}

TEST_F(PlacementGridTest, ARowThatAMergedCellCrossesCannotBeDeleted)
{
    Select({{1, 1}, {1, 2}});
    m_grid.Merge();
    const std::pair<int, int> rows[] = {{1, 1}, {0, 2}};
    for (const auto& [nColumn, nRow] : rows) {
        SCOPED_TRACE(nRow);
        Select({{nColumn, nRow}});
        EXPECT_FALSE(m_grid.CanDeleteRow());
    }
    Select({{0, 1}, {0, 3}});
    EXPECT_FALSE(m_grid.CanDeleteRow()); // two rows
    Select({{0, 3}});
    EXPECT_TRUE(m_grid.CanDeleteRow());
}

TEST_F(PlacementGridTest, AlignmentIsCommonOrNone)
{
    Select({{1, 1}, {2, 1}});
    EXPECT_EQ(m_grid.GetCommonPlacement(), 2 | 32);
    m_grid.SetPlacement(4, 64);
    EXPECT_EQ(m_grid.GetCommonPlacement(), 4 | 64);
    Select({{1, 1}, {0, 1}});
    EXPECT_EQ(m_grid.GetCommonPlacement(), 0);
}

TEST_F(PlacementGridTest, MovingOntoAnOccupiedCellChangesNothing)
{
    CExportObjectStruct first;
    CExportObjectStruct second;
    Put(first, 1, 0);
    Put(second, 2, 0);
    EXPECT_FALSE(m_grid.MoveEntry(&first, Cell(2, 0)));
    EXPECT_EQ(Cell(1, 0).pEntry, &first);
    ASSERT_TRUE(m_grid.MoveEntry(&first, Cell(4, 7)));
    EXPECT_EQ(Cell(1, 0).pEntry, nullptr);
    EXPECT_EQ(first.m_nXPos, 4);
    EXPECT_EQ(first.m_nYPos, 7);
    EXPECT_EQ(Cell(4, 7).nHorzPlace, 4);
}

/// A page's layout in a map's table.
class PlacementGridPageTest : public htmltest::WebAppTest
{
protected:
    void SetUp() override
    {
        WebAppTest::SetUp();
        m_pDocument = m_table.CreateTypedObject<CDocumentNode>("CMMDocumentNode");
        m_pNode = m_table.CreateTypedObject<CNode>("CNode");
        m_pDocument->InsertBack(m_pNode);
        m_pPage = dynamic_cast<CHtmlExportPageContainer*>(
            m_pNode->GetContainer("CHtmlExportPageContainer"));
        m_grid.SetGeometry(500, 800, 400);
    }
    CObjectRes* Attach(const char* pszType, const char* pszText)
    {
        auto* pObject = m_table.CreateTypedObject<CObjectRes>(pszType);
        pObject->SetText(pszText);
        m_pNode->AddResourceObject(pObject);
        return pObject;
    }

    CMindMapCreator m_creator;
    CPOM m_table{&m_creator};
    CHtmlExport m_export;
    CDocumentNode* m_pDocument = nullptr;
    CNode* m_pNode = nullptr;
    CHtmlExportPageContainer* m_pPage = nullptr;
    CPlacementGrid m_grid;
};

// Storing a page keeps only the rows it uses: a page reviewed in the dialog gains no empty
// rows at the bottom of the exported page.
TEST_F(PlacementGridPageTest, StoringKeepsOnlyTheRowsInUse)
{
    Attach("CImageObjectRes", "Picture");
    m_pPage->AutoPlaceObjects(&m_export, 1);
    ASSERT_EQ(m_pPage->GetRows().size(), 1u);
    m_grid.LoadCells(*m_pPage);
    m_grid.PlaceEntries(*m_pPage, 1, {}, {});
    m_grid.StoreTo(*m_pPage);
    EXPECT_EQ(m_pPage->GetRows().size(), 1u);

    // A merge lower down keeps the rows down to it, and nothing below.
    m_grid.GetCell(1, 4)->bSelected = true;
    m_grid.GetCell(2, 5)->bSelected = true;
    m_grid.Merge();
    m_grid.StoreTo(*m_pPage);
    ASSERT_EQ(m_pPage->GetRows().size(), 6u);
    const RECT covered = m_pPage->GetRow(5)->m_cells[2];
    EXPECT_EQ(covered.right, -1);
    EXPECT_EQ(covered.bottom, -1);
    EXPECT_EQ(m_pPage->GetRow(4)->m_cells[1].right, 2);

    // Read back, the grid is the same; splitting it again drops the rows.
    CPlacementGrid again;
    again.SetGeometry(500, 800, 400);
    again.LoadCells(*m_pPage);
    EXPECT_EQ(again.GetOwner(2, 5), again.GetCell(1, 4));
    EXPECT_EQ(again.GetCell(1, 4)->nRowSpan, 2);
    again.GetCell(1, 4)->bSelected = true;
    again.Split();
    again.PlaceEntries(*m_pPage, 1, {}, {});
    again.StoreTo(*m_pPage);
    EXPECT_EQ(m_pPage->GetRows().size(), 1u);
}

TEST_F(PlacementGridPageTest, EntriesArePlacedListedOrHidden)
{
    CObjectRes* pPlaced = Attach("CImageObjectRes", "Placed");
    CObjectRes* pNew = Attach("CTextObjectRes", "New");
    CObjectRes* pOut = Attach("CSoundObjectRes", "Out");
    CObjectRes* pHidden = Attach("CButtonObjectRes", "Hidden");
    m_pPage->AutoPlaceObjects(&m_export, 1);
    CExportObjectStruct* pNewEntry = m_pPage->FindExportObject(pNew);
    pNewEntry->m_nXPos = pNewEntry->m_nYPos = -1;
    m_pPage->FindExportObject(pOut)->m_bIncluded = false;
    CExportObjectStruct* pHiddenEntry = m_pPage->FindExportObject(pHidden);

    std::vector<CExportObjectStruct*> listed;
    m_grid.LoadCells(*m_pPage);
    m_grid.PlaceEntries(
        *m_pPage, 4, [pHiddenEntry](CExportObjectStruct* pEntry) { return pEntry == pHiddenEntry; },
        [&listed](CExportObjectStruct* pEntry) { listed.push_back(pEntry); });
    EXPECT_EQ(m_grid.GetCell(0, 0)->pEntry, m_pPage->FindExportObject(pPlaced));
    const int nUsed = 4; // the rows the four entries were given
    EXPECT_EQ(m_grid.GetCell(4, nUsed)->pEntry, pNewEntry);
    EXPECT_EQ(pNewEntry->m_nXPos, 4);
    EXPECT_EQ(pNewEntry->m_nYPos, nUsed);
    EXPECT_EQ(m_grid.GetCell(4, nUsed)->nHorzPlace, 4);
    EXPECT_EQ(listed, std::vector<CExportObjectStruct*>{m_pPage->FindExportObject(pOut)});
    EXPECT_EQ(m_grid.FindEntry(pHiddenEntry), nullptr);
}

} // namespace
