#pragma once

#include <gdiplus.h>

#include <climits>
#include <cstdint>
#include <map>
#include <queue>
#include <utility>
#include <vector>

/// The topics already standing on a time line, answering how far a new one must rise to stand
/// clear of them all.
///
/// Topics arrive in time order, so their left edges mostly grow: while they do, those still
/// reaching past the newest left edge are kept as a count of cover per unit of height, and the
/// lowest free place is found in logarithmic time instead of by testing every topic beside the
/// new one. Any rectangle that breaks that order (an edge further left, no width or height, far
/// out of range) is answered by testing the placed rectangles themselves, with the same result.
class CTLStacking
{
public:
    CTLStacking();

    /// Forgets every placed rectangle. The memory of the counted heights stays for the next
    /// pass: at thousands of topics it is megabytes, and fresh pages cost more than the count.
    void Reset();
    void Add(const Gdiplus::Rect& rect);

    /// How many steps of gap rect must rise, from 0 up to maxSteps, to clear every placed
    /// rectangle it overlaps sideways; maxSteps + 1 when none is free.
    int StepsToClear(const Gdiplus::Rect& rect, int gap, int maxSteps);

private:
    struct Cell
    {
        int32_t children[2] = {-1, -1};
        int32_t cover = 0;
        // Free units from the low end, at the high end, and the longest free run.
        int64_t freeLow = 0;
        int64_t freeHigh = 0;
        int64_t freeBest = 0;
    };

    bool FastPathFits(const Gdiplus::Rect& rect, int gap, int maxSteps) const;
    int StepsByScan(const Gdiplus::Rect& rect, int gap, int maxSteps) const;
    int StepsByCover(const Gdiplus::Rect& rect, int gap, int maxSteps);
    void Expire(int x);
    /// Widens the counted heights to hold [from, to); false, leaving all to the scan, when
    /// that would make them too many.
    bool Reach(int64_t from, int64_t to);
    int32_t NewCell(int64_t span);
    void Cover(int64_t from, int64_t to, int delta);
    void Cover(int32_t cell, int64_t low, int64_t high, int64_t from, int64_t to, int delta);
    void Refresh(int32_t cell, int64_t low, int64_t high);
    /// The largest end e <= limit such that the units [e - length, e) are all free; kNone when
    /// there is none.
    int64_t LastFreeEnd(int64_t limit, int64_t length) const;
    int64_t LastFreeEnd(int32_t cell, int64_t low, int64_t high, int64_t limit, int64_t length,
                        int64_t& carry) const;

    // Every placed rectangle: those that came in order of left edge in an array, the others in a
    // tree. A line in time order fills only the array, which a pass empties without freeing.
    std::vector<Gdiplus::Rect> m_inOrder;
    std::multimap<int, Gdiplus::Rect> m_outOfOrder;
    int m_nMaxWidth = 0;

    // Cover per unit of height over [m_nLow, m_nLow + m_nSpan), as a tree of halves.
    std::vector<Cell> m_cells;
    int32_t m_nRoot = -1;
    int64_t m_nLow = 0;
    int64_t m_nSpan = 0;
    using Expiry = std::pair<int, std::pair<int, int>>; // right edge, then top and bottom
    std::priority_queue<Expiry, std::vector<Expiry>, std::greater<Expiry>> m_expiries;
    int m_nSweepX;
    int m_nMaxLeft;
    bool m_bOrdered = true;
};

/// The rows of duration bars below the axis, each bar going to the first row where it meets
/// none of the bars already there.
///
/// While bars arrive with growing left edges, a bar meets a row exactly when some bar there
/// reaches past its left edge, so the rows keep their furthest right edge in a tree and the
/// first free row is found in logarithmic time; other bars test the rows one by one.
class CTLDurationRows
{
public:
    /// The row, from 0, where bar meets no bar already there: the row count when every row has
    /// one. Bars are compared by their horizontal extent only: every row is as high as the bars.
    size_t RowFor(const Gdiplus::Rect& bar) const;
    /// Puts bar in row, which is at most the row count.
    void Add(size_t row, const Gdiplus::Rect& bar);
    size_t GetCount() const { return m_rows.size(); }

private:
    struct Row
    {
        std::multimap<int, Gdiplus::Rect> byLeft;
        int maxWidth = 0;
        bool Meets(const Gdiplus::Rect& bar) const;
    };

    void SetRight(size_t row, int right);

    std::vector<Row> m_rows;
    // Each row's furthest right edge at the leaves (from m_nLeaves on), the least of them above.
    std::vector<int> m_rights;
    size_t m_nLeaves = 0;
    int m_nMaxLeft = INT_MIN;
};
