/*
 * Plain value types with no link to a grid, so coordinates are not checked against actual row or
 * column counts. Constructors and setters store whatever they are given, which means a range can
 * be negative or inverted until IsValid has been asked. Count makes that check itself.
 */
#pragma once

#pragma GCC visibility push(default)

// A cell's coordinates and a rectangle of cells, as the grid's callers pass them around.

#include <afxwin.h>

#include <algorithm>

class CCellID
{
public:
    explicit CCellID(int nRow = -1, int nCol = -1)
        : row(nRow)
        , col(nCol)
    {}

    int IsValid() const { return row >= 0 && col >= 0; }
    int operator==(const CCellID& rhs) const { return row == rhs.row && col == rhs.col; }
    int operator!=(const CCellID& rhs) const { return !operator==(rhs); }

    int row;
    int col;
};

/// Inclusive bounds; (-1, -1, -1, -1) is the empty range.
class CCellRange
{
public:
    explicit CCellRange(int nMinRow = -1, int nMinCol = -1, int nMaxRow = -1, int nMaxCol = -1)
    {
        Set(nMinRow, nMinCol, nMaxRow, nMaxCol);
    }

    void Set(int nMinRow = -1, int nMinCol = -1, int nMaxRow = -1, int nMaxCol = -1)
    {
        m_nMinRow = nMinRow;
        m_nMinCol = nMinCol;
        m_nMaxRow = nMaxRow;
        m_nMaxCol = nMaxCol;
    }

    int IsValid() const
    {
        // Signs and order both matter: the single cell (2, 3, 2, 3) passes, an inverted range
        // fails.
        return m_nMinRow >= 0 && m_nMinCol >= 0 && m_nMaxRow >= 0 && m_nMaxCol >= 0
               && m_nMinRow <= m_nMaxRow && m_nMinCol <= m_nMaxCol;
    }
    int InRange(int row, int col) const
    {
        return row >= m_nMinRow && row <= m_nMaxRow && col >= m_nMinCol && col <= m_nMaxCol;
    }
    int InRange(const CCellID& cellID) const { return InRange(cellID.row, cellID.col); }
    int Count() const
    {
        // Both bounds belong to the range, hence the + 1: rows 1 to 3 and columns 2 to 3 give 3 *
        // 2 = 6.
        return IsValid() ? (m_nMaxRow - m_nMinRow + 1) * (m_nMaxCol - m_nMinCol + 1) : 0;
    }

    CCellID GetTopLeft() const { return CCellID(m_nMinRow, m_nMinCol); }
    CCellRange Intersect(const CCellRange& rhs) const
    {
        // Ranges that do not meet give inverted bounds: rows 0 to 2 and 5 to 7 give minimum 5,
        // maximum 2. Test the result with IsValid, not by comparing it with the empty range.
        return CCellRange(std::max(m_nMinRow, rhs.m_nMinRow), std::max(m_nMinCol, rhs.m_nMinCol),
                          std::min(m_nMaxRow, rhs.m_nMaxRow), std::min(m_nMaxCol, rhs.m_nMaxCol));
    }

    int GetMinRow() const { return m_nMinRow; }
    void SetMinRow(int minRow) { m_nMinRow = minRow; }
    int GetMinCol() const { return m_nMinCol; }
    void SetMinCol(int minCol) { m_nMinCol = minCol; }
    int GetMaxRow() const { return m_nMaxRow; }
    void SetMaxRow(int maxRow) { m_nMaxRow = maxRow; }
    int GetMaxCol() const { return m_nMaxCol; }
    void SetMaxCol(int maxCol) { m_nMaxCol = maxCol; }
    // Unlike Count, the spans ignore validity: the empty range gives -1 - (-1) + 1 = 1, so check
    // IsValid first.
    int GetRowSpan() const { return m_nMaxRow - m_nMinRow + 1; }
    int GetColSpan() const { return m_nMaxCol - m_nMinCol + 1; }

    int operator==(const CCellRange& rhs) const
    {
        return m_nMinRow == rhs.m_nMinRow && m_nMinCol == rhs.m_nMinCol
               && m_nMaxRow == rhs.m_nMaxRow && m_nMaxCol == rhs.m_nMaxCol;
    }
    int operator!=(const CCellRange& rhs) const { return !operator==(rhs); }

protected:
    int m_nMinRow;
    int m_nMinCol;
    int m_nMaxRow;
    int m_nMaxCol;
};

#pragma GCC visibility pop
