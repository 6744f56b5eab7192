// The task information dialog opened on one task of a large project: its pages built, and the
// predecessor list of the add row filled with the name of every other task. Both should grow
// linearly with the tasks.

#include "ProjectPlan.h"
#include "document/MindMapDoc.h"
#include "tasks/InPlaceListEx.h"
#include "tasks/TaskInfoDlg.h"

#include <NdBase/BaseNode.h>
#include <NdBase/ContainerNode.h>
#include <NdBase/DocumentNode.h>
#include <NdBase/TextView.h>

#include <GridCtrlEx.h>
#include <afxwin.h>

#include <benchmark/benchmark.h>
#include <platform/WindowTest.h>

#include <memory>
#include <string>

namespace taskinfobench {

/// A named plan with its middle task selected, as Shift+F2 finds it.
std::unique_ptr<CMindMapDoc> TaskInfoBenchPlan(int nTasks)
{
    std::unique_ptr<CMindMapDoc> pDocument = projectplan::Plan(nTasks);
    auto* pRoot = dynamic_cast<CBaseNode*>(pDocument->GetDocumentNode());
    CBaseNode* pMiddle = nullptr;
    int nTask = 0;
    for (CBaseNode* pMain : pRoot->GetSubNodes()) {
        for (CBaseNode* pSub : pMain->GetSubNodes()) {
            auto* pContainer = dynamic_cast<CContainerNode*>(pSub);
            if (auto* pText = pContainer
                                  ? dynamic_cast<CTextView*>(pContainer->GetObjectA("CTextView"))
                                  : nullptr)
                pText->SetText(("Task " + std::to_string(++nTask)).c_str());
            if (nTask == nTasks / 2)
                pMiddle = pSub;
        }
    }
    pDocument->UpdateDirtyObjects();
    pDocument->UpdateOIdToIndexMap(pRoot);
    if (pMiddle)
        pDocument->ToggleSelect(pMiddle, false);
    return pDocument;
}

void BM_TaskInfoDialogOpen(benchmark::State& state)
{
    std::unique_ptr<CMindMapDoc> pDocument = TaskInfoBenchPlan(static_cast<int>(state.range(0)));
    // The dialogs' templates are found as the tests find them.
    AfxSetResourceHandle(::GetModuleHandleA(nullptr));
    CWnd parent;
    parent.CreateEx(0, AfxRegisterWndClass(0), "bench", WS_POPUP, 0, 0, 700, 400, nullptr, nullptr);
    for (auto _ : state) {
        CTaskInfoDlg dialog(&parent, pDocument.get());
        if (!dialog.Create()) {
            state.SkipWithError("the dialog did not open");
            break;
        }
        dialog.UpdateWindow();
        // The add row's task list, as a click on its name cell opens it.
        CGridCtrl& grid = dialog.GetPredecessorsPage().GetGrid();
        CGridCellBase* pCell = grid.GetCell(grid.GetRowCount() - 1, 1);
        CRect rect;
        grid.GetCellRect(grid.GetRowCount() - 1, 1, &rect);
        if (!pCell
            || !pCell->Edit(grid.GetRowCount() - 1, 1, rect, CPoint(0, 0), IDC_INPLACE_CONTROL,
                            0)) {
            state.SkipWithError("the task list did not open");
            break;
        }
        benchmark::DoNotOptimize(pCell);
        state.PauseTiming(); // closing is not part of opening
        if (auto* pList = dynamic_cast<CInPlaceListEx*>(pCell->GetEditWnd()))
            pList->EndEdit();
        dialog.DestroyWindow();
        platform::PumpMessages();
        state.ResumeTiming();
    }
    parent.DestroyWindow();
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_TaskInfoDialogOpen)
    ->Arg(2500)
    ->Arg(5000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

} // namespace taskinfobench
