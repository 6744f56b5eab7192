// View Map as on a large map: a mind map of 2,500 and of 10,000 topics put under the top-down
// root and back, each conversion one undo step; the time should grow with the topics alone.
// BM_ConvertMapTo is the frame's View Map as command through the document's own call: one way,
// on the frame bench's maps of 1,000 and 10,000 topics (a plan for the time line).

#include "document/MindMapDoc.h"
#include "states/MindMapView.h"
#include "states/StateConvertDocument.h"
#include "tasks/TimeTypeProjectManagement.h"

#include <NdBase/BaseNode.h>
#include <NdBase/ContainerNode.h>
#include <NdBase/DocumentNode.h>
#include <NdBase/TaskTimeInfo.h>
#include <NdBase/TextView.h>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

/// A map of one main topic with `nBranches` branches of 99 topics each.
std::unique_ptr<CMindMapDoc> MakeMap(int nBranches)
{
    CMindMapView::EnsureMeasuringGraphics();
    auto pDocument = std::make_unique<CMindMapDoc>();
    pDocument->m_bAutoDelete = FALSE;
    CDocumentNode* pRoot = pDocument->GetStyleDocumentNode("CMMDocumentNode");
    pDocument->SetDocumentNode(pRoot);
    CBaseNode* pMain = pRoot->CreateNode(pRoot);
    pRoot->InsertBack(pMain);
    for (int i = 0; i < nBranches; ++i) {
        CBaseNode* pBranch = pRoot->CreateNode(pMain);
        pMain->InsertBack(pBranch);
        for (int j = 0; j < 99; ++j) {
            CBaseNode* pTopic = pRoot->CreateNode(pBranch);
            pBranch->InsertBack(pTopic);
        }
    }
    pDocument->UpdateDirtyObjects();
    pDocument->EnableUndo(true);
    return pDocument;
}

void BM_ConvertToTopDownAndBack(benchmark::State& state)
{
    std::unique_ptr<CMindMapDoc> pDocument = MakeMap(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        CStateConvertDocument::ConvertTo(pDocument.get(), "CTDDocumentNode");
        CStateConvertDocument::ConvertTo(pDocument.get(), "CMMDocumentNode");
    }
    state.SetComplexityN(state.range(0) * 100);
}
BENCHMARK(BM_ConvertToTopDownAndBack)
    ->Arg(25)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

void ConversionBenchSetText(CBaseNode* pNode, const std::string& text)
{
    auto* pContainer = dynamic_cast<CContainerNode*>(pNode);
    if (auto* pText =
            pContainer ? dynamic_cast<CTextView*>(pContainer->GetObjectA("CTextView")) : nullptr)
        pText->SetText(text.c_str());
}

/// The frame bench's map: a central topic and main topics of 99 topics each up to `nTopics`;
/// with `bTasks` every topic below a main topic is a task that follows the one before it.
std::unique_ptr<CMindMapDoc> MakeFrameMap(int nTopics, bool bTasks)
{
    CMindMapView::EnsureMeasuringGraphics();
    auto pDocument = std::make_unique<CMindMapDoc>();
    pDocument->m_bAutoDelete = FALSE;
    CDocumentNode* pRoot = pDocument->GetStyleDocumentNode("CMMDocumentNode");
    pDocument->SetDocumentNode(pRoot);
    CTimeTypeProjectManagement* pProject = nullptr;
    if (bTasks) {
        pProject =
            pDocument->CreateTypedObject<CTimeTypeProjectManagement>("CTimeTypeProjectManagement");
        pDocument->SetTimeType(pProject);
    }
    CBaseNode* pCentral = pRoot->CreateNode(pRoot);
    pRoot->InsertBack(pCentral);
    ConversionBenchSetText(pCentral, std::to_string(nTopics) + " topics");
    CTaskTimeInfo* pPrevious = nullptr;
    int nMade = 1;
    for (int nMain = 0; nMade < nTopics; ++nMain) {
        CBaseNode* pMain = pRoot->CreateNode(pCentral);
        pCentral->InsertBack(pMain);
        ConversionBenchSetText(pMain, "Branch " + std::to_string(nMain + 1));
        ++nMade;
        for (int nSub = 0; nSub < 99 && nMade < nTopics; ++nSub, ++nMade) {
            CBaseNode* pSub = pRoot->CreateNode(pMain);
            pMain->InsertBack(pSub);
            ConversionBenchSetText(pSub, "Topic " + std::to_string(nSub + 1));
            if (!pProject)
                continue;
            auto* pTask = dynamic_cast<CTaskTimeInfo*>(pProject->CreateTimeInfo(pSub));
            if (pTask && pPrevious)
                pTask->AddPredecessorTask(pPrevious, LT_FINISH_TO_START);
            pPrevious = pTask;
        }
    }
    pDocument->UpdateDirtyObjects();
    pDocument->UpdateDocumentSize(false);
    pDocument->UpdateDirtyObjects();
    pDocument->EnableUndo(true);
    return pDocument;
}

/// The mind map put under the root of `pszClassName` as one undo step; back again unmeasured.
void BM_ConvertMapTo(benchmark::State& state, const char* pszClassName, bool bPlan)
{
    std::unique_ptr<CMindMapDoc> pDocument = MakeFrameMap(static_cast<int>(state.range(0)), bPlan);
    for (auto _ : state) {
        CStateConvertDocument::ConvertTo(pDocument.get(), pszClassName);
        state.PauseTiming();
        if (pDocument->GetDocumentNode()->GetType() != pszClassName)
            state.SkipWithError("the map was not converted");
        CStateConvertDocument::ConvertTo(pDocument.get(), "CMMDocumentNode");
        state.ResumeTiming();
    }
}
BENCHMARK_CAPTURE(BM_ConvertMapTo, TopDown, "CTDDocumentNode", false)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ConvertMapTo, LeftRight, "CLRDocumentNode", false)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ConvertMapTo, Timeline, "CTimeLineDocumentNode", true)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);

} // namespace
