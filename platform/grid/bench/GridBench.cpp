// The bare grid with many rows: filled row by row, then scrolled page by page with each page
// painted. Filling should grow with the rows; a page should cost what its visible rows cost.

#include "GridCtrl.h"

#include <benchmark/benchmark.h>
#include <platform/WindowTest.h>

#include <string>

namespace {

class CGridBenchHost
{
public:
    CGridBenchHost()
    {
        // The parent is visible: a child of a hidden window has no update region, and UpdateWindow
        // would paint nothing.
        m_parent.CreateEx(0, AfxRegisterWndClass(0), "grid", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600,
                          nullptr, nullptr);
        m_grid.Create(CRect(0, 0, 800, 600), &m_parent, 100);
    }
    ~CGridBenchHost()
    {
        m_grid.DestroyWindow();
        m_parent.DestroyWindow();
        platform::PumpMessages();
    }
    CGridCtrl& Grid() { return m_grid; }

private:
    CWnd m_parent;
    CGridCtrl m_grid;
};

void GridBenchFill(CGridCtrl& grid, int nRows)
{
    grid.SetRedraw(FALSE);
    // Each pass refills the same grid, so the rows of the last one go first. Redraw is off
    // meanwhile, which keeps painting out of the filling.
    grid.DeleteAllItems();
    grid.SetColumnCount(4);
    grid.SetFixedRowCount(1);
    for (int r = 1; r <= nRows; ++r) {
        const int row = grid.InsertRow(nullptr);
        grid.SetItemText(row, 0, std::to_string(r).c_str());
        grid.SetItemText(row, 1, "Some text in the second column");
    }
    grid.SetRedraw(TRUE, TRUE);
}

void BM_GridFill(benchmark::State& state)
{
    CGridBenchHost host;
    for (auto _ : state)
        GridBenchFill(host.Grid(), static_cast<int>(state.range(0)));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_GridFill)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_GridScrollPage(benchmark::State& state)
{
    CGridBenchHost host;
    CGridCtrl& grid = host.Grid();
    // Filled before the loop, so only scrolling and painting are timed.
    GridBenchFill(grid, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        grid.SendMessage(WM_VSCROLL, SB_PAGEDOWN, 0);
        // Paints at once; no messages are pumped in the loop, so the paint would otherwise stay
        // pending.
        grid.UpdateWindow();
        // 600 is the window's height: once the last page is reached the grid goes back to the top,
        // since paging down at the end would move nothing.
        if (grid.GetScrollPos32(SB_VERT) >= grid.GetVirtualHeight() - 600)
            grid.SetScrollPos32(SB_VERT, 0);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_GridScrollPage)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

} // namespace
