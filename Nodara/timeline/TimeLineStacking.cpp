#include "timeline/TimeLineStacking.h"

#include <algorithm>
#include <climits>

namespace {

constexpr int64_t kNone = INT64_MIN;
// The heights the cover first spans, and the most it grows to before leaving all to the scan.
constexpr int64_t kFirstSpan = 1024;
constexpr int64_t kMostSpan = int64_t(1) << 40;

int FloorDiv(int a, int b)
{
    return a / b - (a % b != 0 && a < 0);
}

int64_t CeilDiv(int64_t a, int64_t b)
{
    return a / b + (a % b != 0 && a > 0);
}

} // namespace

CTLStacking::CTLStacking()
    : m_nSweepX(INT_MIN)
    , m_nMaxLeft(INT_MIN)
{}

void CTLStacking::Reset()
{
    m_inOrder.clear();
    m_outOfOrder.clear();
    m_nMaxWidth = 0;
    m_cells.clear();
    m_nRoot = -1;
    m_nLow = 0;
    m_nSpan = 0;
    m_expiries = {};
    m_nSweepX = INT_MIN;
    m_nMaxLeft = INT_MIN;
    m_bOrdered = true;
}

void CTLStacking::Add(const Gdiplus::Rect& rect)
{
    if (m_inOrder.empty() || rect.GetLeft() >= m_inOrder.back().GetLeft())
        m_inOrder.push_back(rect);
    else
        m_outOfOrder.emplace(rect.GetLeft(), rect);
    m_nMaxWidth = std::max(m_nMaxWidth, rect.Width);
    m_nMaxLeft = std::max(m_nMaxLeft, rect.GetLeft());
    if (rect.Width <= 0 || rect.Height <= 0 || !Reach(rect.GetTop(), rect.GetBottom())) {
        // Edges of no length meet other rectangles by rules the cover cannot hold.
        m_bOrdered = false;
        return;
    }
    if (!m_bOrdered || rect.GetRight() <= m_nSweepX)
        return;
    Cover(rect.GetTop(), rect.GetBottom(), 1);
    m_expiries.push({rect.GetRight(), {rect.GetTop(), rect.GetBottom()}});
}

int CTLStacking::StepsToClear(const Gdiplus::Rect& rect, int gap, int maxSteps)
{
    if (!FastPathFits(rect, gap, maxSteps)
        || !Reach(rect.GetTop() - int64_t(gap) * maxSteps, rect.GetBottom())) {
        return StepsByScan(rect, gap, maxSteps);
    }
    Expire(rect.GetLeft());
    return StepsByCover(rect, gap, maxSteps);
}

bool CTLStacking::FastPathFits(const Gdiplus::Rect& rect, int gap, int maxSteps) const
{
    // Every placed rectangle must start at or before rect's left edge and none reaching past it
    // may have been dropped: then "overlaps sideways" is "reaches past rect's left edge".
    return m_bOrdered && gap > 0 && maxSteps >= 0 && rect.Width > 0 && rect.Height > 0
           && rect.GetLeft() >= m_nSweepX && rect.GetLeft() >= m_nMaxLeft;
}

int CTLStacking::StepsByScan(const Gdiplus::Rect& rect, int gap, int maxSteps) const
{
    // Raised k steps, rect meets r exactly when top - k*gap < r.bottom and
    // bottom - k*gap > r.top: an open range of k for each rectangle below or beside it.
    std::vector<std::pair<int, int>> blocked;
    auto test = [&](const Gdiplus::Rect& r) {
        if (r.GetRight() <= rect.GetLeft())
            return;
        const int first = FloorDiv(rect.GetTop() - r.GetBottom(), gap) + 1;
        const int last = -FloorDiv(r.GetTop() - rect.GetBottom(), gap) - 1;
        if (first <= last && last >= 0 && first <= maxSteps)
            blocked.emplace_back(first, last);
    };
    // Only a rectangle starting less than the widest width before rect can reach past its left.
    const int from = rect.GetLeft() - m_nMaxWidth;
    auto it = std::upper_bound(m_inOrder.begin(), m_inOrder.end(), from,
                               [](int left, const Gdiplus::Rect& r) { return left < r.GetLeft(); });
    for (; it != m_inOrder.end() && it->GetLeft() < rect.GetRight(); ++it)
        test(*it);
    auto other = m_outOfOrder.upper_bound(from);
    for (; other != m_outOfOrder.end() && other->first < rect.GetRight(); ++other)
        test(other->second);
    std::sort(blocked.begin(), blocked.end());
    int steps = 0;
    for (const auto& range : blocked) {
        if (range.first > steps)
            break;
        steps = std::max(steps, range.second + 1);
    }
    return steps > maxSteps ? maxSteps + 1 : steps;
}

int CTLStacking::StepsByCover(const Gdiplus::Rect& rect, int gap, int maxSteps)
{
    const int64_t bottom = rect.GetBottom();
    const int64_t height = rect.Height;
    int64_t limit = bottom;
    for (;;) {
        // The highest free stretch tall enough below limit, then the first step at or above
        // its lower end; when the steps miss the stretch, look above that step.
        const int64_t end = LastFreeEnd(limit, height);
        if (end == kNone)
            return maxSteps + 1;
        const int64_t steps = CeilDiv(bottom - end, gap);
        if (steps > maxSteps)
            return maxSteps + 1;
        const int64_t stepBottom = bottom - steps * gap;
        if (LastFreeEnd(stepBottom, height) == stepBottom)
            return static_cast<int>(steps);
        limit = stepBottom - gap;
    }
}

void CTLStacking::Expire(int x)
{
    m_nSweepX = x;
    while (!m_expiries.empty() && m_expiries.top().first <= x) {
        Cover(m_expiries.top().second.first, m_expiries.top().second.second, -1);
        m_expiries.pop();
    }
}

bool CTLStacking::Reach(int64_t from, int64_t to)
{
    if (m_nRoot < 0) {
        m_nLow = from;
        m_nSpan = kFirstSpan;
        m_nRoot = NewCell(m_nSpan);
    }
    // Doubles the span around the heights already counted until it holds [from, to).
    while (from < m_nLow || to > m_nLow + m_nSpan) {
        if (m_nSpan >= kMostSpan) {
            m_bOrdered = false;
            return false;
        }
        const int32_t root = NewCell(0);
        const int32_t added = NewCell(m_nSpan);
        const bool bBelow = from < m_nLow;
        m_cells[root].children[0] = bBelow ? added : m_nRoot;
        m_cells[root].children[1] = bBelow ? m_nRoot : added;
        if (bBelow)
            m_nLow -= m_nSpan;
        m_nSpan *= 2;
        m_nRoot = root;
        Refresh(m_nRoot, m_nLow, m_nLow + m_nSpan);
    }
    return true;
}

int32_t CTLStacking::NewCell(int64_t span)
{
    m_cells.emplace_back();
    m_cells.back().freeLow = m_cells.back().freeHigh = m_cells.back().freeBest = span;
    return static_cast<int32_t>(m_cells.size() - 1);
}

void CTLStacking::Cover(int64_t from, int64_t to, int delta)
{
    Cover(m_nRoot, m_nLow, m_nLow + m_nSpan, from, to, delta);
}

void CTLStacking::Cover(int32_t cell, int64_t low, int64_t high, int64_t from, int64_t to,
                        int delta)
{
    if (to <= low || high <= from)
        return;
    if (from <= low && high <= to) {
        m_cells[cell].cover += delta;
        Refresh(cell, low, high);
        return;
    }
    const int64_t mid = low + (high - low) / 2;
    if (m_cells[cell].children[0] < 0) {
        const int32_t first = NewCell(mid - low);
        const int32_t second = NewCell(high - mid);
        m_cells[cell].children[0] = first;
        m_cells[cell].children[1] = second;
    }
    Cover(m_cells[cell].children[0], low, mid, from, to, delta);
    Cover(m_cells[cell].children[1], mid, high, from, to, delta);
    Refresh(cell, low, high);
}

void CTLStacking::Refresh(int32_t cell, int64_t low, int64_t high)
{
    Cell& c = m_cells[cell];
    const int64_t size = high - low;
    if (c.cover > 0) {
        c.freeLow = c.freeHigh = c.freeBest = 0;
        return;
    }
    if (c.children[0] < 0) {
        c.freeLow = c.freeHigh = c.freeBest = size;
        return;
    }
    const Cell& a = m_cells[c.children[0]];
    const Cell& b = m_cells[c.children[1]];
    const int64_t half = (high - low) / 2;
    c.freeLow = a.freeLow == half ? half + b.freeLow : a.freeLow;
    c.freeHigh = b.freeHigh == size - half ? size - half + a.freeHigh : b.freeHigh;
    c.freeBest = std::max({a.freeBest, b.freeBest, a.freeHigh + b.freeLow});
}

int64_t CTLStacking::LastFreeEnd(int64_t limit, int64_t length) const
{
    int64_t carry = 0;
    return LastFreeEnd(m_nRoot, m_nLow, m_nLow + m_nSpan, limit, length, carry);
}

int64_t CTLStacking::LastFreeEnd(int32_t cell, int64_t low, int64_t high, int64_t limit,
                                 int64_t length, int64_t& carry) const
{
    // Walks downwards from limit; carry counts the free units just above the walked part.
    if (low >= limit)
        return kNone;
    const int64_t size = high - low;
    const Cell& c = m_cells[cell];
    if (c.cover > 0) {
        carry = 0;
        return kNone;
    }
    if (c.children[0] < 0) {
        const int64_t end = std::min(high, limit);
        if (carry + end - low >= length)
            return end + carry;
        carry += end - low;
        return kNone;
    }
    if (high <= limit) {
        if (c.freeHigh + carry >= length)
            return high + carry;
        if (c.freeBest < length) {
            carry = c.freeLow == size ? carry + size : c.freeLow;
            return kNone;
        }
    }
    const int64_t mid = low + size / 2;
    const int64_t found = LastFreeEnd(c.children[1], mid, high, limit, length, carry);
    if (found != kNone)
        return found;
    return LastFreeEnd(c.children[0], low, mid, limit, length, carry);
}

size_t CTLDurationRows::RowFor(const Gdiplus::Rect& bar) const
{
    if (bar.Width > 0 && bar.GetLeft() >= m_nMaxLeft) {
        // Every bar there starts at or before bar: the first row none of whose bars reaches
        // past bar's left edge.
        if (m_nLeaves == 0 || m_rights[1] > bar.GetLeft())
            return m_rows.size();
        size_t node = 1;
        while (node < m_nLeaves)
            node = m_rights[2 * node] <= bar.GetLeft() ? 2 * node : 2 * node + 1;
        return node - m_nLeaves;
    }
    size_t row = 0;
    while (row < m_rows.size() && m_rows[row].Meets(bar))
        ++row;
    return row;
}

void CTLDurationRows::Add(size_t row, const Gdiplus::Rect& bar)
{
    if (row == m_rows.size())
        m_rows.emplace_back();
    Row& target = m_rows[row];
    target.byLeft.emplace(bar.GetLeft(), bar);
    target.maxWidth = std::max(target.maxWidth, bar.Width);
    m_nMaxLeft = std::max(m_nMaxLeft, bar.GetLeft());
    SetRight(row, bar.GetRight());
}

void CTLDurationRows::SetRight(size_t row, int right)
{
    if (row >= m_nLeaves) {
        // Doubles the leaves; rows not yet made stand free at INT_MIN.
        const size_t leaves = std::max<size_t>(1, m_nLeaves * 2);
        std::vector<int> rights(2 * leaves, INT_MIN);
        for (size_t i = 0; i < m_nLeaves; ++i)
            rights[leaves + i] = m_rights[m_nLeaves + i];
        for (size_t i = leaves - 1; i >= 1; --i)
            rights[i] = std::min(rights[2 * i], rights[2 * i + 1]);
        m_rights.swap(rights);
        m_nLeaves = leaves;
    }
    size_t node = m_nLeaves + row;
    m_rights[node] = std::max(m_rights[node], right);
    for (node /= 2; node >= 1; node /= 2)
        m_rights[node] = std::min(m_rights[2 * node], m_rights[2 * node + 1]);
}

bool CTLDurationRows::Row::Meets(const Gdiplus::Rect& bar) const
{
    // A bar reaching past bar's left edge starts less than the widest width before it.
    auto it = byLeft.upper_bound(bar.GetLeft() - maxWidth);
    for (; it != byLeft.end() && it->first < bar.GetRight(); ++it)
        if (it->second.GetRight() > bar.GetLeft())
            return true;
    return false;
}
