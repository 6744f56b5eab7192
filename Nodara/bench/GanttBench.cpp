// A project of 1,000 to 10,000 tasks, each linked to the one before it (and the last to the
// first as well, as many links as tasks), in the Gantt window: the tasks laid out, the window
// opened (the task list filled, the tasks laid out and the first screen of both panes drawn),
// the chart repainted, a scroll by one row on the shared vertical bar with both panes
// repainted, and a scroll by one step of the time scale. The layout and the opening should grow
// with the tasks; a screen's drawing and a scroll with what is shown.

#include "ProjectPlan.h"
#include "app/SplitterFrame.h"
#include "document/MindMapDoc.h"
#include "gantt/GantView.h"
#include "gantt/GanttOutlineView.h"
#include "tasks/TimeTypeProjectManagement.h"

#include <NdBase/DocumentNode.h>
#include <NdBase/Node.h>
#include <NdBase/TaskTimeInfo.h>

#include <afxdocview.h>

#include <benchmark/benchmark.h>
#include <platform/DialogTest.h>
#include <platform/WindowTest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace ganttbench {

/// Phases of 100 tasks, every task linked to the one before it and the last to the first.
std::unique_ptr<CMindMapDoc> GanttBenchPlan(int nTasks)
{
    std::unique_ptr<CMindMapDoc> pDocument = projectplan::Document();
    auto* pRoot = dynamic_cast<CDocumentNode*>(pDocument->GetDocumentNode());
    auto* pProject =
        pDocument->CreateTypedObject<CTimeTypeProjectManagement>("CTimeTypeProjectManagement");
    pDocument->SetTimeType(pProject);
    pProject->SetProjectStartDate(CTimeTask(2005, 3, 7, 0, 0, 0));
    CTaskTimeInfo* pFirst = nullptr;
    CTaskTimeInfo* pPrevious = nullptr;
    int nMade = 0;
    while (nMade < nTasks) {
        CBaseNode* pPhase = pRoot->CreateNode(pRoot);
        pRoot->InsertBack(pPhase);
        for (int n = 0; n < 100 && nMade < nTasks; ++n, ++nMade) {
            CBaseNode* pNode = pRoot->CreateNode(pPhase);
            pPhase->InsertBack(pNode);
            auto* pTask = dynamic_cast<CTaskTimeInfo*>(pProject->CreateTimeInfo(pNode));
            if (!pTask)
                continue;
            if (pPrevious)
                pTask->AddPredecessorTask(pPrevious, LT_FINISH_TO_START);
            if (!pFirst)
                pFirst = pTask;
            pPrevious = pTask;
        }
    }
    if (pPrevious && pFirst && pPrevious != pFirst)
        pPrevious->AddPredecessorTask(pFirst, LT_START_TO_START);
    pDocument->UpdateDirtyObjects();
    return pDocument;
}

/// The plan's Gantt window, 1280 by 800 pixels: the splitter frame with the task list on the
/// left and the chart on the right, sharing the chart's vertical bar, in an MDI frame of its
/// own (the program's main frame brings its bars and panels, which are not measured here).
class CGanttBenchWindow
{
public:
    explicit CGanttBenchWindow(CMindMapDoc* pDocument)
    {
        // Without the program's resource folder the chart says it falls back to its own time
        // scale; nobody is there to read it.
        platform::SetMessageBoxHook([](HWND, const char*, const char*, UINT) { return IDOK; });
        m_pMain = new CMDIFrameWnd; // frames delete themselves with their windows
        m_pMain->Create(nullptr, "Nodara", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                        CRect(0, 0, 1300, 860));
        CCreateContext context;
        context.m_pCurrentDoc = pDocument;
        context.m_pNewViewClass = RUNTIME_CLASS(CGantView);
        m_pFrame = new CSplitterFrame;
        m_pFrame->Create(nullptr, "Gantt", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1280, 800),
                         m_pMain, &context);
        m_pFrame->InitialUpdateFrame(pDocument, TRUE);
        m_pFrame->UpdateWindow();
        platform::PumpMessages();
    }
    ~CGanttBenchWindow()
    {
        m_pMain->DestroyWindow();
        platform::PumpMessages();
        platform::SetMessageBoxHook(nullptr);
    }
    CGantView* Chart() const
    {
        return dynamic_cast<CGantView*>(m_pFrame->m_wndSplitter.GetPane(0, 1));
    }
    CWnd* List() const { return m_pFrame->m_wndSplitter.GetPane(0, 0); }
    CSplitterFrame* Frame() const { return m_pFrame; }
    /// Both panes at the middle row, the chart at the date of its task.
    void ShowMiddle()
    {
        m_pFrame->ScrollPanesTo(m_pFrame->GetScrollMax() / 2);
        const size_t row = static_cast<size_t>(m_pFrame->GetScrollPos() / CGantView::kRowHeight);
        size_t n = 0;
        for (CNode* pNode : Chart()->GetRows()) {
            auto* pTask = dynamic_cast<CTaskTimeInfo*>(pNode->GetTimeInfo());
            if (pTask && n++ == row) {
                Chart()->ScrollToTime(CTimeTask(pTask->GetStartTime()));
                break;
            }
        }
        platform::PumpMessages();
    }

private:
    CMDIFrameWnd* m_pMain = nullptr;
    CSplitterFrame* m_pFrame = nullptr;
};

/// The plan sizes every growth figure here is taken over, in milliseconds.
void PlanSizes(benchmark::internal::Benchmark* pBenchmark)
{
    for (const int nTasks : {1000, 2500, 5000, 10000})
        pBenchmark->Arg(nTasks);
    pBenchmark->Unit(benchmark::kMillisecond)->Complexity();
}

void BM_GanttLayout(benchmark::State& state)
{
    auto pDocument = GanttBenchPlan(static_cast<int>(state.range(0)));
    CGanttBenchWindow window(pDocument.get());
    for (auto _ : state) {
        window.Chart()->LayoutTasks();
        benchmark::DoNotOptimize(window.Chart()->GetRows().size());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_GanttLayout)->Apply(PlanSizes);

// What a person waits for who opens the plan's Gantt window: the task list filled, the tasks
// laid out and the first screen of both panes painted, as the window's own creation does it.
void BM_GanttFirstScreen(benchmark::State& state)
{
    auto pDocument = GanttBenchPlan(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto pWindow = std::make_unique<CGanttBenchWindow>(pDocument.get());
        benchmark::DoNotOptimize(pWindow->Chart()->GetRows().size());
        state.PauseTiming(); // closing the window is not part of opening it
        pWindow.reset();
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}

void BM_GanttRepaint(benchmark::State& state)
{
    auto pDocument = GanttBenchPlan(static_cast<int>(state.range(0)));
    CGanttBenchWindow window(pDocument.get());
    for (auto _ : state)
        window.Chart()->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_GanttFirstScreen)->Apply(PlanSizes);
BENCHMARK(BM_GanttRepaint)->Apply(PlanSizes);

void BM_GanttScrollOneRow(benchmark::State& state)
{
    auto pDocument = GanttBenchPlan(static_cast<int>(state.range(0)));
    CGanttBenchWindow window(pDocument.get());
    // From the middle of the plan, rows above and below the screen.
    window.ShowMiddle();
    bool bDown = true;
    for (auto _ : state) {
        // The bar's arrow: the chart moves and repaints, and so does the list beside it.
        window.Chart()->SendMessage(WM_VSCROLL, bDown ? SB_LINEDOWN : SB_LINEUP, 0);
        bDown = !bDown;
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_GanttScrollOneRow)->Apply(PlanSizes);

void BM_GanttScrollOnePage(benchmark::State& state)
{
    auto pDocument = GanttBenchPlan(static_cast<int>(state.range(0)));
    CGanttBenchWindow window(pDocument.get());
    window.ShowMiddle();
    bool bDown = true;
    for (auto _ : state) {
        // Page Down and back, as a click on the bar's track does: a screen of new rows in both
        // panes.
        window.Chart()->SendMessage(WM_VSCROLL, bDown ? SB_PAGEDOWN : SB_PAGEUP, 0);
        // What the scroll left to paint is painted now, the list's grid among it.
        window.List()->RedrawWindow(nullptr, nullptr, RDW_ALLCHILDREN | RDW_UPDATENOW);
        window.Chart()->UpdateWindow();
        bDown = !bDown;
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_GanttScrollOnePage)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_GanttScrollOneStep(benchmark::State& state)
{
    auto pDocument = GanttBenchPlan(static_cast<int>(state.range(0)));
    CGanttBenchWindow window(pDocument.get());
    window.ShowMiddle();
    bool bRight = true;
    const LPARAM bar = 0;
    for (auto _ : state) {
        // Right and back, so every step moves and the chart stays where it was.
        window.Chart()->SendMessage(WM_HSCROLL, bRight ? SB_LINERIGHT : SB_LINELEFT, bar);
        window.List()->RedrawWindow(nullptr, nullptr,
                                    RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        window.Chart()->UpdateWindow();
        bRight = !bRight;
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_GanttScrollOneStep)->Apply(PlanSizes);

} // namespace ganttbench
