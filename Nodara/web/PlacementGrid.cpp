/*
 * Models the page as a fixed grid of cells that hold export objects and can be merged. An owner
 * cell has spans of 1 or more, while a covered cell stores in the same two fields its offset back
 * to the owner, zero or negative. A typical run is SetGeometry, LoadCells and PlaceEntries, then
 * editing, then StoreTo. Pixel rectangles are derived data that LayoutCells computes from the
 * geometry, column bounds and spans, so it must run after any of these change. The grid points to
 * its entries without owning them.
 */
#include "web/PlacementGrid.h"

#include "document/ExportObjectStruct.h"
#include "document/HtmlExportRow.h"
#include "web/HtmlExportPageContainer.h"

#include <algorithm>

namespace {

// These are right edges as shares of the usable width, not widths: each column takes the
// difference from the bound before it.
constexpr double kPlacementGridDefaultBounds[CPlacementGrid::COLUMNS] = {0.2, 0.4, 0.6, 0.8, 1.0};

// An entry already in that row is not marked dirty.
void PlacementGridMoveEntryRow(CExportObjectStruct* pEntry, int nRow)
{
    if (!pEntry || pEntry->m_nYPos == nRow)
        return;
    pEntry->m_nYPos = nRow;
    pEntry->SetDirty();
}

} // namespace

CPlacementGrid::CPlacementGrid()
{
    Reset();
}

// Outer columns lean towards the page edges: 1 is left, 4 is right and 2 is centre.
int CPlacementGrid::DefaultHorzPlace(int nColumn)
{
    return nColumn == 0 ? 1 : nColumn == COLUMNS - 1 ? 4 : 2;
}

// Maps a placement to a column: centre goes to the middle column 2, right to the last column 4,
// anything else to column 0.
int CPlacementGrid::DefaultColumn(int nPlacement)
{
    return nPlacement == 2 ? 2 : nPlacement == 4 ? 4 : 0;
}

// A default cell does not know its place, so the position is written back after the assignment.
void CPlacementGrid::ResetCell(CPlacementCell& cell, int nColumn, int nRow)
{
    cell = CPlacementCell();
    cell.nColumn = nColumn;
    cell.nRow = nRow;
    cell.nHorzPlace = DefaultHorzPlace(nColumn);
}

void CPlacementGrid::Reset()
{
    ResetColumnBounds();
    for (int nRow = 0; nRow < ROWS; ++nRow)
        for (int nColumn = 0; nColumn < COLUMNS; ++nColumn)
            ResetCell(m_cells[nRow][nColumn], nColumn, nRow);
    LayoutCells();
}

void CPlacementGrid::ResetColumnBounds()
{
    std::copy(std::begin(kPlacementGridDefaultBounds), std::end(kPlacementGridDefaultBounds),
              m_bounds);
}

// The arguments are column then row, while m_cells is indexed by row first. Positions outside the
// grid give null, which GetOwner passes on.
CPlacementCell* CPlacementGrid::GetCell(int nColumn, int nRow)
{
    if (nColumn < 0 || nColumn >= COLUMNS || nRow < 0 || nRow >= ROWS)
        return nullptr;
    return &m_cells[nRow][nColumn];
}

CPlacementCell* CPlacementGrid::GetOwner(int nColumn, int nRow)
{
    CPlacementCell* pCell = GetCell(nColumn, nRow);
    // The spans of a covered cell are offsets: column 3, row 2 with -1 and -1 leads to column 2,
    // row 1. One step is enough because an owner is not itself covered, a rule Repair restores.
    if (pCell && pCell->bCovered)
        pCell = GetCell(nColumn + pCell->nColumnSpan, nRow + pCell->nRowSpan);
    return pCell;
}

// Works out the scale from page to screen: a page 800 wide in an area of 400 gives 0.5, so a gap
// of 10 is drawn as 5. Without a page width the area counts as the page, at scale 1. The cells
// keep their old rectangles until LayoutCells runs.
void CPlacementGrid::SetGeometry(int nAreaWidth, int nPageWidth, int nAreaHeight)
{
    m_nAreaWidth = std::max(0, nAreaWidth);
    m_nAreaHeight = std::max(0, nAreaHeight);
    if (nPageWidth <= 0)
        nPageWidth = std::max(1, m_nAreaWidth);
    m_scale = static_cast<double>(m_nAreaWidth) / nPageWidth;
    m_nScaledMargin = static_cast<int>(m_scale * PAGE_MARGIN);
    m_nScaledTopMargin = static_cast<int>(m_scale * PAGE_MARGIN);
    m_nScaledHorzGap = static_cast<int>(m_scale * m_nGap);
    m_nScaledVertGap = m_nScaledHorzGap;
    // Rows are as high as an equal-width column is wide.
    m_nRowHeight =
        std::max(0, static_cast<int>(m_scale * ((nPageWidth - 2 * PAGE_MARGIN - 4 * m_nGap) / 5)));
}

// Returns the gap actually in force, which differs from the request when that was out of range.
int CPlacementGrid::SetCellGap(int nGap)
{
    m_nGap = std::clamp(nGap, 0, MAX_CELL_GAP);
    m_nScaledHorzGap = static_cast<int>(m_scale * m_nGap);
    m_nScaledVertGap = m_nScaledHorzGap;
    return m_nGap;
}

int CPlacementGrid::GetScrollMax() const
{
    return (m_nRowHeight + m_nScaledTopMargin) * ROWS;
}

// Five columns have four gaps between them, and there is a margin on either side.
int CPlacementGrid::GetUsableWidth() const
{
    return m_nAreaWidth - 2 * m_nScaledMargin - 4 * m_nScaledHorzGap;
}

// With a usable width of 400, a share of 0.25 and a gap of 5, a column is 100 wide and the next
// one starts 105 further on.
void CPlacementGrid::LayoutCells()
{
    const int nUsable = GetUsableWidth();
    int widths[COLUMNS];
    int advances[COLUMNS];
    for (int j = 0; j < COLUMNS; ++j) {
        const double fraction = m_bounds[j] - (j == 0 ? 0.0 : m_bounds[j - 1]);
        widths[j] = static_cast<int>(nUsable * fraction);
        advances[j] = static_cast<int>(nUsable * fraction + m_nScaledHorzGap);
    }
    for (int nRow = 0; nRow < ROWS; ++nRow) {
        int x = m_nScaledMargin;
        const int y = nRow * (m_nScaledVertGap + m_nRowHeight) + m_nScaledTopMargin;
        for (int j = 0; j < COLUMNS; ++j) {
            CPlacementCell& cell = m_cells[nRow][j];
            cell.x = x;
            cell.y = y;
            // A covered cell has no size of its own but still advances x, so the columns after it
            // keep their places.
            if (cell.bCovered) {
                cell.cx = 0;
                cell.cy = 0;
            } else {
                cell.cx = widths[j];
                // A merged cell also takes in the gaps it spans: in the example above two columns
                // give 100 + 105 = 205.
                for (int k = j + 1; k < j + cell.nColumnSpan && k < COLUMNS; ++k)
                    cell.cx += advances[k];
                cell.cy = m_nRowHeight + (cell.nRowSpan - 1) * (m_nScaledVertGap + m_nRowHeight);
            }
            x += advances[j];
        }
    }
}

// Repeats the arithmetic of LayoutCells so that the hit zones match the drawn columns. With a
// margin of 10 and the same numbers, the first border answers to x from 110 to 119. The right edge
// of the last column is not offered, and y is ignored.
int CPlacementGrid::HitColumnBorder(POINT pt) const
{
    const int nUsable = GetUsableWidth();
    int x = m_nScaledMargin;
    for (int i = 0; i < COLUMNS - 1; ++i) {
        const double fraction = m_bounds[i] - (i == 0 ? 0.0 : m_bounds[i - 1]);
        const int nEnd = x + static_cast<int>(nUsable * fraction);
        const int nNextStart = x + static_cast<int>(nUsable * fraction + m_nScaledHorzGap);
        if (pt.x > nEnd - 1 && pt.x < nNextStart + 5)
            return i;
        x = nNextStart;
    }
    return -1;
}

// Moves one bound, so the two columns beside it trade width and the others stay. With a usable
// width of 400, 20 pixels are a share of 0.05. At a limit the bound is set to that limit and the
// result is false, so false does not mean that nothing changed.
bool CPlacementGrid::DragColumnBorder(int nColumn, int nDeltaX)
{
    const int nUsable = GetUsableWidth();
    if (nColumn < 0 || nColumn >= COLUMNS - 1 || nUsable <= 0)
        return false;
    const double bound = m_bounds[nColumn] + static_cast<double>(nDeltaX) / nUsable;
    const double previous = nColumn == 0 ? 0.0 : m_bounds[nColumn - 1];
    const double next = m_bounds[nColumn + 1];
    if (bound < previous + MIN_COLUMN_SHARE) {
        m_bounds[nColumn] = previous + MIN_COLUMN_SHARE;
        return false;
    }
    if (bound > next - MIN_COLUMN_SHARE) {
        m_bounds[nColumn] = next - MIN_COLUMN_SHARE;
        return false;
    }
    m_bounds[nColumn] = bound;
    return true;
}

// Right and bottom edges are exclusive and gaps hit nothing. Covered cells are skipped because
// their owner's rectangle includes their area.
CPlacementCell* CPlacementGrid::HitTest(POINT pt)
{
    for (auto& row : m_cells)
        for (CPlacementCell& cell : row)
            if (!cell.bCovered && pt.x >= cell.x && pt.x < cell.x + cell.cx && pt.y >= cell.y
                && pt.y < cell.y + cell.cy)
                return &cell;
    return nullptr;
}

RECT CPlacementGrid::PictureRect(const CPlacementCell& cell)
{
    // The square is 30 pixels, or the cell's width less 4 in a cell narrower than 34.
    const int nSide = cell.cx < 34 ? cell.cx - 4 : 30;
    int x = cell.x;
    int y = cell.y;
    const int nFreeWidth = cell.cx - nSide;
    if (cell.nHorzPlace == 2)
        x += nFreeWidth / 2;
    else if (cell.nHorzPlace == 4)
        x += nFreeWidth;
    else
        x -= 1;
    // Vertical placement applies only if the picture fits above the label strip; otherwise it
    // stays at the top. In a cell 100 wide, a centred picture starts at 70 / 2 + 1 = 36 from the
    // left.
    if (cell.cy - LABEL_HEIGHT > nSide) {
        const int nFreeHeight = cell.cy - nSide - LABEL_HEIGHT;
        if (cell.nVertPlace == 32)
            y += nFreeHeight / 2;
        else if (cell.nVertPlace == 64)
            y += nFreeHeight;
        else
            y -= 1;
    }
    return RECT{x + 1, y + 1, x + 1 + nSide, y + 1 + nSide};
}

void CPlacementGrid::ClearSelection()
{
    for (auto& row : m_cells)
        for (CPlacementCell& cell : row)
            cell.bSelected = false;
}

// The two cells may be any opposite corners. The box grows until no merged cell sticks out of it:
// columns 0 to 1 touching a cell merged over 1 to 2 become 0 to 2.
void CPlacementGrid::SelectRange(const CPlacementCell& from, const CPlacementCell& to)
{
    int nLeft = std::min(from.nColumn, to.nColumn);
    int nTop = std::min(from.nRow, to.nRow);
    int nRight = std::max(from.nColumn, to.nColumn);
    int nBottom = std::max(from.nRow, to.nRow);
    // Growth can bring in further merged cells, also in places already passed, so the scan repeats
    // until nothing changes. It ends because the box only grows and the owners lie within the
    // grid.
    for (bool bGrown = true; bGrown;) {
        bGrown = false;
        for (int nRow = nTop; nRow <= nBottom; ++nRow) {
            for (int nColumn = nLeft; nColumn <= nRight; ++nColumn) {
                const CPlacementCell* pOwner = GetOwner(nColumn, nRow);
                if (!pOwner)
                    continue;
                const int nOwnerRight = pOwner->nColumn + pOwner->nColumnSpan - 1;
                const int nOwnerBottom = pOwner->nRow + pOwner->nRowSpan - 1;
                if (pOwner->nColumn < nLeft || pOwner->nRow < nTop || nOwnerRight > nRight
                    || nOwnerBottom > nBottom) {
                    nLeft = std::min(nLeft, pOwner->nColumn);
                    nTop = std::min(nTop, pOwner->nRow);
                    nRight = std::max(nRight, nOwnerRight);
                    nBottom = std::max(nBottom, nOwnerBottom);
                    bGrown = true;
                }
            }
        }
    }
    ClearSelection();
    for (int nRow = nTop; nRow <= nBottom; ++nRow)
        for (int nColumn = nLeft; nColumn <= nRight; ++nColumn)
            if (!m_cells[nRow][nColumn].bCovered)
                m_cells[nRow][nColumn].bSelected = true;
}

// The order is row by row, left to right. The pointers lead into m_cells itself, so after rows are
// shifted they refer to whatever now stands there.
std::vector<CPlacementCell*> CPlacementGrid::GetSelection()
{
    std::vector<CPlacementCell*> selection;
    for (auto& row : m_cells)
        for (CPlacementCell& cell : row)
            if (cell.bSelected && !cell.bCovered)
                selection.push_back(&cell);
    return selection;
}

// The box holds cell indexes, not pixels, and right and bottom are inclusive: a cell at column 1
// with span 2 gives right 2. Without a selection `box` is left unset.
bool CPlacementGrid::GetSelectionBox(RECT& box)
{
    bool bAny = false;
    for (const CPlacementCell* pCell : GetSelection()) {
        const RECT cell{pCell->nColumn, pCell->nRow, pCell->nColumn + pCell->nColumnSpan - 1,
                        pCell->nRow + pCell->nRowSpan - 1};
        if (!bAny) {
            box = cell;
            bAny = true;
            continue;
        }
        box.left = std::min(box.left, cell.left);
        box.top = std::min(box.top, cell.top);
        box.right = std::max(box.right, cell.right);
        box.bottom = std::max(box.bottom, cell.bottom);
    }
    return bAny;
}

bool CPlacementGrid::CanMerge()
{
    RECT box;
    if (GetSelection().size() < 2 || !GetSelectionBox(box))
        return false;
    // A merged cell has room for one entry, so the box may contain one at most. Cells inside the
    // box count even if they are not selected.
    int nEntries = 0;
    for (int nRow = box.top; nRow <= box.bottom; ++nRow) {
        for (int nColumn = box.left; nColumn <= box.right; ++nColumn) {
            const CPlacementCell* pOwner = GetOwner(nColumn, nRow);
            // A merged cell reaching out of the box would be cut in two.
            if (!pOwner || pOwner->nColumn < box.left || pOwner->nRow < box.top
                || pOwner->nColumn + pOwner->nColumnSpan - 1 > box.right
                || pOwner->nRow + pOwner->nRowSpan - 1 > box.bottom)
                return false;
            if (m_cells[nRow][nColumn].pEntry)
                ++nEntries;
        }
    }
    return nEntries <= 1;
}

bool CPlacementGrid::CanSplit()
{
    for (const CPlacementCell* pCell : GetSelection())
        if (pCell->nColumnSpan > 1 || pCell->nRowSpan > 1)
            return true;
    return false;
}

// Needs a selection lying in a single row, and a row no vertical merge passes through. A merge
// within the row does not prevent deletion, since its covered cells have row offset 0.
bool CPlacementGrid::CanDeleteRow()
{
    const std::vector<CPlacementCell*> selection = GetSelection();
    if (selection.empty())
        return false;
    const int nRow = selection.front()->nRow;
    for (const CPlacementCell* pCell : selection)
        if (pCell->nRow != nRow)
            return false;
    for (const CPlacementCell& cell : m_cells[nRow]) {
        if (!cell.bCovered && cell.nRowSpan > 1)
            return false;
        if (cell.bCovered && cell.nRowSpan < 0)
            return false;
    }
    return true;
}

// The top-left cell becomes the owner and takes over the one entry that CanMerge allows.
void CPlacementGrid::Merge()
{
    RECT box;
    if (!CanMerge() || !GetSelectionBox(box))
        return;
    CPlacementCell& topLeft = m_cells[box.top][box.left];
    for (int nRow = box.top; nRow <= box.bottom; ++nRow) {
        for (int nColumn = box.left; nColumn <= box.right; ++nColumn) {
            CPlacementCell& cell = m_cells[nRow][nColumn];
            if (&cell == &topLeft)
                continue;
            // The entry's own position must follow, because it is what PlaceEntries reads the next
            // time.
            if (CExportObjectStruct* pEntry = cell.pEntry) {
                topLeft.pEntry = pEntry;
                pEntry->m_nXPos = box.left;
                pEntry->m_nYPos = box.top;
                pEntry->SetDirty();
            }
            cell.pEntry = nullptr;
            cell.bCovered = true;
            // Offsets back to the owner: in a box starting at column 1, row 3, the cell at column
            // 2, row 4 gets -1 and -1.
            cell.nColumnSpan = box.left - nColumn;
            cell.nRowSpan = box.top - nRow;
            cell.bSelected = false;
        }
    }
    topLeft.bCovered = false;
    topLeft.bSelected = true;
    topLeft.nColumnSpan = box.right - box.left + 1;
    topLeft.nRowSpan = box.bottom - box.top + 1;
    LayoutCells();
}

// Every cell in the selection's box becomes a single one again. An entry stays in the former
// owner, the top-left cell of its merge, so its position needs no change.
void CPlacementGrid::Split()
{
    RECT box;
    if (!GetSelectionBox(box))
        return;
    for (int nRow = box.top; nRow <= box.bottom; ++nRow) {
        for (int nColumn = box.left; nColumn <= box.right; ++nColumn) {
            CPlacementCell& cell = m_cells[nRow][nColumn];
            cell.bCovered = false;
            cell.nColumnSpan = 1;
            cell.nRowSpan = 1;
            cell.bSelected = true;
        }
    }
    LayoutCells();
}

// The source row keeps its contents, entries included, so the caller must overwrite or reset it
// afterwards. Covered cells stay valid because their offsets are relative.
void CPlacementGrid::CopyRow(int nFrom, int nTo)
{
    for (int j = 0; j < COLUMNS; ++j) {
        m_cells[nTo][j] = m_cells[nFrom][j];
        m_cells[nTo][j].nRow = nTo;
        PlacementGridMoveEntryRow(m_cells[nTo][j].pEntry, nTo);
    }
}

// The new row goes above the topmost selected cell, or at the top of the grid without a selection.
void CPlacementGrid::AddRow(const std::function<void(CExportObjectStruct*)>& exclude)
{
    const std::vector<CPlacementCell*> selection = GetSelection();
    int nFirst = ROWS;
    for (const CPlacementCell* pCell : selection)
        nFirst = std::min(nFirst, pCell->nRow);
    if (nFirst == ROWS)
        nFirst = 0;
    // The last row drops off the grid: its objects are excluded rather than lost from sight.
    for (CPlacementCell& cell : m_cells[ROWS - 1]) {
        if (CExportObjectStruct* pEntry = cell.pEntry) {
            cell.pEntry = nullptr;
            if (exclude)
                exclude(pEntry);
        }
    }
    // Runs from the bottom up; in the other direction each copy would overwrite a row not yet
    // moved.
    for (int nRow = ROWS - 2; nRow >= nFirst; --nRow)
        CopyRow(nRow, nRow + 1);
    ClearSelection();
    for (int j = 0; j < COLUMNS; ++j) {
        CPlacementCell& cell = m_cells[nFirst][j];
        cell = CPlacementCell();
        cell.nColumn = j;
        cell.nRow = nFirst;
        cell.bSelected = true;
    }
    // A merge over rows 1 and 2 is cut by a new row 2. The owner no longer finds its covered cell
    // there and shrinks to one cell, and the leftover in row 3 becomes a cell of its own.
    Repair();
    LayoutCells();
}

void CPlacementGrid::DeleteRow(const std::function<void(CExportObjectStruct*)>& exclude)
{
    if (!CanDeleteRow())
        return;
    // Read before the rows shift, since the selection consists of cells in those rows.
    const int nRow = GetSelection().front()->nRow;
    for (CPlacementCell& cell : m_cells[nRow]) {
        if (CExportObjectStruct* pEntry = cell.pEntry) {
            // The cell lets go before the callback runs, so the callback already sees the grid
            // without the entry.
            cell.pEntry = nullptr;
            if (exclude)
                exclude(pEntry);
        }
    }
    for (int i = nRow + 1; i < ROWS; ++i)
        CopyRow(i, i - 1);
    // The shift leaves the last row standing twice; the reset removes the copy together with its
    // pointers to entries.
    for (int j = 0; j < COLUMNS; ++j)
        ResetCell(m_cells[ROWS - 1][j], j, ROWS - 1);
    ClearSelection();
    Repair();
    LayoutCells();
}

// Zero means no selection or differing placements. Horizontal and vertical codes use different
// bits, so one number holds both: centre 2 with vertical 32 gives 34.
int CPlacementGrid::GetCommonPlacement()
{
    int nCommon = 0;
    for (const CPlacementCell* pCell : GetSelection()) {
        const int nPlacement = pCell->nHorzPlace | pCell->nVertPlace;
        if (nCommon && nCommon != nPlacement)
            return 0;
        nCommon = nPlacement;
    }
    return nCommon;
}

void CPlacementGrid::SetPlacement(int nHorz, int nVert)
{
    for (CPlacementCell* pCell : GetSelection()) {
        pCell->nHorzPlace = nHorz;
        pCell->nVertPlace = nVert;
    }
}

CPlacementCell* CPlacementGrid::FindEntry(const CExportObjectStruct* pEntry)
{
    if (!pEntry)
        return nullptr;
    for (auto& row : m_cells)
        for (CPlacementCell& cell : row)
            if (cell.pEntry == pEntry)
                return &cell;
    return nullptr;
}

void CPlacementGrid::RemoveEntry(const CExportObjectStruct* pEntry)
{
    if (CPlacementCell* pCell = FindEntry(pEntry))
        pCell->pEntry = nullptr;
}

// Refuses a covered cell or one taken by another entry. Dropping an entry on its own cell succeeds
// without marking it dirty.
bool CPlacementGrid::MoveEntry(CExportObjectStruct* pEntry, CPlacementCell& target)
{
    if (!pEntry || target.bCovered || (target.pEntry && target.pEntry != pEntry))
        return false;
    if (target.pEntry == pEntry)
        return true;
    // Cleared first, so that the entry does not stand in two cells.
    RemoveEntry(pEntry);
    target.pEntry = pEntry;
    pEntry->m_nXPos = target.nColumn;
    pEntry->m_nYPos = target.nRow;
    pEntry->SetDirty();
    // The outer columns impose their alignment on the cell; a cell in the middle columns keeps the
    // one it had.
    if (target.nColumn == 0)
        target.nHorzPlace = 1;
    else if (target.nColumn == COLUMNS - 1)
        target.nHorzPlace = 4;
    return true;
}

// Restores the merge rules after loading or shifting rows. Owners are settled first, because the
// second pass judges covered cells by their owners' final spans.
void CPlacementGrid::Repair()
{
    for (auto& row : m_cells) {
        for (CPlacementCell& owner : row) {
            if (owner.bCovered)
                continue;
            // Spans are cut at the edge of the grid, which also keeps the scan below inside the
            // array: column 3 with span 4 is reduced to 2.
            owner.nColumnSpan = std::clamp(owner.nColumnSpan, 1, COLUMNS - owner.nColumn);
            owner.nRowSpan = std::clamp(owner.nRowSpan, 1, ROWS - owner.nRow);
            bool bWhole = true;
            for (int r = owner.nRow; r < owner.nRow + owner.nRowSpan && bWhole; ++r) {
                for (int c = owner.nColumn; c < owner.nColumn + owner.nColumnSpan; ++c) {
                    const CPlacementCell& cell = m_cells[r][c];
                    if (&cell == &owner)
                        continue;
                    // Each cell under an owner must point back to exactly that owner. A single one
                    // that does not reduces the owner to one cell.
                    if (!cell.bCovered || c + cell.nColumnSpan != owner.nColumn
                        || r + cell.nRowSpan != owner.nRow) {
                        bWhole = false;
                        break;
                    }
                }
            }
            if (!bWhole) {
                owner.nColumnSpan = 1;
                owner.nRowSpan = 1;
            }
        }
    }
    for (auto& row : m_cells) {
        for (CPlacementCell& cell : row) {
            if (!cell.bCovered)
                continue;
            // Offsets of 0 and 0 would make the cell its own owner, so they count as having none.
            const CPlacementCell* pOwner =
                (cell.nColumnSpan == 0 && cell.nRowSpan == 0)
                    ? nullptr
                    : GetCell(cell.nColumn + cell.nColumnSpan, cell.nRow + cell.nRowSpan);
            const bool bCovered = pOwner && !pOwner->bCovered
                                  && cell.nColumn < pOwner->nColumn + pOwner->nColumnSpan
                                  && cell.nRow < pOwner->nRow + pOwner->nRowSpan;
            if (!bCovered) {
                cell.bCovered = false;
                cell.nColumnSpan = 1;
                cell.nRowSpan = 1;
            }
        }
    }
}

// Rows beyond the grid's size are ignored, and cells below the page's last row are not touched.
// Reset the grid first if it held another page.
void CPlacementGrid::LoadCells(CHtmlExportPageContainer& page)
{
    for (int j = 0; j < COLUMNS; ++j)
        m_bounds[j] = page.GetColumnBound(j);
    SetCellGap(page.GetCellGap());
    int nRow = 0;
    for (CHtmlExportRow* pRow : page.GetRows()) {
        if (nRow >= ROWS)
            break;
        for (int j = 0; pRow && j < COLUMNS; ++j) {
            CPlacementCell& cell = m_cells[nRow][j];
            const RECT& stored = pRow->m_cells[j];
            // In a stored rectangle, right and bottom hold the spans, not coordinates. A negative
            // value marks a covered cell.
            cell.nColumnSpan = stored.right;
            cell.nRowSpan = stored.bottom;
            cell.bCovered = stored.right < 0 || stored.bottom < 0;
            cell.nVertPlace = pRow->m_nVertPlace[j];
            cell.nHorzPlace = pRow->m_nHorzPlace[j];
        }
        ++nRow;
    }
    // Stored spans may contradict each other, so they are made consistent before the layout relies
    // on them.
    Repair();
    LayoutCells();
}

// Gives each included entry its cell. The first to claim a cell keeps it; a later one, or one
// whose position lies outside the grid, goes to a free row in the default column. Hidden entries
// are passed over without being listed.
void CPlacementGrid::PlaceEntries(CHtmlExportPageContainer& page, int nDefaultPlacement,
                                  const std::function<bool(CExportObjectStruct*)>& isHidden,
                                  const std::function<void(CExportObjectStruct*)>& listExcluded)
{
    // Kept across the loop, so displaced entries go to successive rows below those in use and do
    // not search the same rows again.
    int nNextFree = page.GetUsedRowCount();
    for (CExportObjectStruct* pEntry : page.GetExportObjects()) {
        if (!pEntry || (isHidden && isHidden(pEntry)))
            continue;
        if (!pEntry->m_bIncluded) {
            if (listExcluded)
                listExcluded(pEntry);
            continue;
        }
        // An entry stored at a covered position lands in the owner of that merge.
        CPlacementCell* pCell = GetOwner(pEntry->m_nXPos, pEntry->m_nYPos);
        if (!pCell || (pCell->pEntry && pCell->pEntry != pEntry)) {
            const int nColumn = DefaultColumn(nDefaultPlacement);
            pCell = nullptr;
            // Rows the page has no room for leave the entry where it was, listed as excluded.
            for (; !pCell && nNextFree < ROWS; ++nNextFree) {
                CPlacementCell* pFree = GetOwner(nColumn, nNextFree);
                if (pFree && !pFree->pEntry && page.GetRow(nNextFree))
                    pCell = pFree;
            }
            if (!pCell) {
                if (listExcluded)
                    listExcluded(pEntry);
                continue;
            }
            if (CHtmlExportRow* pRow = page.GetRow(pCell->nRow))
                pRow->SetDirty();
            pCell->nHorzPlace = nDefaultPlacement;
        }
        // An entry already at this position is not marked dirty; one that moved, also from a
        // covered cell to its owner, is.
        if (pEntry->m_nXPos != pCell->nColumn || pEntry->m_nYPos != pCell->nRow) {
            pEntry->m_nXPos = pCell->nColumn;
            pEntry->m_nYPos = pCell->nRow;
            pEntry->SetDirty();
        }
        pCell->pEntry = pEntry;
    }
}

// A row counts as used if one of its cells differs from what ResetCell leaves or holds an entry. A
// merge starting in row 2 with row span 3 makes row 4 used. An untouched grid gives -1.
int CPlacementGrid::GetLastUsedRow()
{
    int nLast = -1;
    for (auto& row : m_cells) {
        for (const CPlacementCell& cell : row) {
            const bool bFresh = !cell.bCovered && cell.nColumnSpan == 1 && cell.nRowSpan == 1
                                && cell.nVertPlace == 32
                                && cell.nHorzPlace == DefaultHorzPlace(cell.nColumn)
                                && !cell.pEntry;
            if (bFresh)
                continue;
            nLast = std::max(nLast, cell.bCovered ? cell.nRow : cell.nRow + cell.nRowSpan - 1);
        }
    }
    return nLast;
}

// Entries are not written here, as they carry their own positions. Only bounds, gap, spans and
// placements go to the page.
void CPlacementGrid::StoreTo(CHtmlExportPageContainer& page)
{
    for (int j = 0; j < COLUMNS; ++j)
        page.SetColumnBound(j, static_cast<float>(m_bounds[j]));
    page.SetCellGap(m_nGap);
    const int nLast = GetLastUsedRow();
    // Unused rows at the end are dropped; with -1 from an untouched grid the page loses all its
    // rows.
    while (static_cast<int>(page.GetRows().size()) > nLast + 1)
        page.RemoveLastRow();
    for (int nRow = 0; nRow <= nLast; ++nRow) {
        CHtmlExportRow* pRow = page.GetRow(nRow);
        if (!pRow)
            break;
        for (int j = 0; j < COLUMNS; ++j) {
            const CPlacementCell& cell = m_cells[nRow][j];
            // Covered cells hand over their offsets unchanged, so the merge can be rebuilt from
            // the stored row.
            pRow->SetCellRect(j, j, nRow, cell.nColumnSpan, cell.nRowSpan);
            pRow->SetCellPlacement(j, cell.nHorzPlace, cell.nVertPlace);
        }
    }
}
