#pragma once

#include <windows.h>

#include <functional>
#include <vector>

class CExportObjectStruct;
class CHtmlExportPageContainer;

/// One cell of the placement grid.
struct CPlacementCell
{
    int nColumn = 0;
    int nRow = 0;
    /// Part of a merged cell that another cell owns.
    bool bCovered = false;
    /// For an owner the columns and rows it spans; for a covered cell the offsets (0 or
    /// negative) to its owner.
    int nColumnSpan = 1;
    int nRowSpan = 1;
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
    bool bSelected = false;
    int nVertPlace = 32; // 16 top, 32 middle, 64 bottom
    int nHorzPlace = 2;  // 1 left, 2 centre, 4 right
    CExportObjectStruct* pEntry = nullptr;
};

/// The model of the object placement dialog: five columns by a hundred rows of cells that can
/// be merged, split, inserted and deleted, with their geometry in the drawing area, and the
/// transfer to and from a page's stored layout. Pixels are the area's, at 96 dpi.
class CPlacementGrid
{
public:
    static constexpr int COLUMNS = 5;
    static constexpr int ROWS = 100;
    static constexpr int MAX_CELL_GAP = 50;
    static constexpr int PAGE_MARGIN = 10;
    static constexpr int LABEL_HEIGHT = 19; // the name band under an entry's picture
    /// Column bounds never come closer to each other than this share of the usable width.
    static constexpr double MIN_COLUMN_SHARE = 0.05;

    CPlacementGrid();

    /// Plain empty cells and the default column bounds; the geometry stays.
    void Reset();
    void ResetColumnBounds();
    /// The default horizontal placement of a fresh cell in that column.
    static int DefaultHorzPlace(int nColumn);
    /// The column a new object goes into for a default placement 1, 2 or 4.
    static int DefaultColumn(int nPlacement);

    /// Null outside the grid.
    CPlacementCell* GetCell(int nColumn, int nRow);
    /// The cell itself, or the owner of a covered cell.
    CPlacementCell* GetOwner(int nColumn, int nRow);

    /// Scales the page's geometry into the drawing area; a page width of 0 or less counts as the
    /// area's.
    void SetGeometry(int nAreaWidth, int nPageWidth, int nAreaHeight);
    /// Clamps to 0..MAX_CELL_GAP; returns what was applied. Lays nothing out.
    int SetCellGap(int nGap);
    int GetCellGap() const { return m_nGap; }
    int GetRowHeight() const { return m_nRowHeight; }
    int GetAreaHeight() const { return m_nAreaHeight; }
    /// The scroll range's end: every row and its top margin.
    int GetScrollMax() const;
    int GetUsableWidth() const;
    /// Computes every cell's rectangle (grid coordinates: unscrolled).
    void LayoutCells();

    double GetColumnBound(int nColumn) const { return m_bounds[nColumn]; }
    void SetColumnBound(int nColumn, double bound) { m_bounds[nColumn] = bound; }
    /// The column border (0..3) whose sizing zone holds the grid point, or -1.
    int HitColumnBorder(POINT pt) const;
    /// Moves the border after `nColumn` by `nDeltaX` pixels; keeps it MIN_COLUMN_SHARE from its
    /// neighbours. False when it had to be held there.
    bool DragColumnBorder(int nColumn, int nDeltaX);

    /// The owner cell whose rectangle holds the grid point, or null.
    CPlacementCell* HitTest(POINT pt);
    /// Where an entry's picture goes in its cell.
    static RECT PictureRect(const CPlacementCell& cell);

    void ClearSelection();
    /// Selects the owner cells of the rectangle between the two cells, grown until every
    /// merged cell touching it lies inside.
    void SelectRange(const CPlacementCell& from, const CPlacementCell& to);
    std::vector<CPlacementCell*> GetSelection();
    /// The bounding box of the selected cells with their spans; false when none is selected.
    bool GetSelectionBox(RECT& box);
    bool CanMerge();
    bool CanSplit();
    /// The selection lies in one row that no merged cell crosses.
    bool CanDeleteRow();
    void Merge();
    void Split();
    /// Inserts a plain row above the first selected one (row 0 without a selection); the last
    /// row drops off, and its entries are handed to `exclude`.
    void AddRow(const std::function<void(CExportObjectStruct*)>& exclude);
    /// Hands the entries of the selected row to `exclude` and moves the rows below up.
    void DeleteRow(const std::function<void(CExportObjectStruct*)>& exclude);
    /// The placement every selected cell shares (horizontal | vertical), 0 when they differ or
    /// none is selected.
    int GetCommonPlacement();
    void SetPlacement(int nHorz, int nVert);

    /// Moves an entry to an empty target cell: false, and nothing changed, when the target
    /// holds an entry already.
    bool MoveEntry(CExportObjectStruct* pEntry, CPlacementCell& target);
    /// The cell showing `pEntry`, or null.
    CPlacementCell* FindEntry(const CExportObjectStruct* pEntry);
    /// Takes an entry out of its cell.
    void RemoveEntry(const CExportObjectStruct* pEntry);

    /// Reads the page's column bounds, cell gap and rows. Entries are placed by the caller.
    void LoadCells(CHtmlExportPageContainer& page);
    /// Puts the page's included entries into their cells; an entry without a position, or
    /// whose cell is taken, goes into the default column (placement 1, 2 or 4) of the next
    /// free row. Excluded entries are handed to `listExcluded`; `isHidden` ones to neither.
    void PlaceEntries(CHtmlExportPageContainer& page, int nDefaultPlacement,
                      const std::function<bool(CExportObjectStruct*)>& isHidden,
                      const std::function<void(CExportObjectStruct*)>& listExcluded);
    /// Writes the column bounds, the cell gap and the rows up to the last used one back;
    /// rows that hold nothing and look like a fresh grid's are not kept.
    void StoreTo(CHtmlExportPageContainer& page);
    /// The last row holding an entry or a cell that differs from a fresh grid's; -1 when none.
    int GetLastUsedRow();

private:
    void ResetCell(CPlacementCell& cell, int nColumn, int nRow);
    /// Turns covered cells that no owner covers into plain cells, and owners whose span holds
    /// cells not covered by them into single cells, after rows moved or came from a file.
    void Repair();
    void CopyRow(int nFrom, int nTo);

    CPlacementCell m_cells[ROWS][COLUMNS];
    double m_bounds[COLUMNS];
    double m_scale = 1.0;
    int m_nAreaWidth = 0;
    int m_nAreaHeight = 0;
    int m_nGap = 10;
    int m_nScaledMargin = PAGE_MARGIN;
    int m_nScaledTopMargin = PAGE_MARGIN;
    int m_nScaledHorzGap = 10;
    int m_nScaledVertGap = 10;
    int m_nRowHeight = 0;
};
