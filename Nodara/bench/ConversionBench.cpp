// View Map as on a large map: a mind map of 2,500 and of 10,000 topics put under the top-down
// root and back, each conversion one undo step; the time should grow with the topics alone.

#include "document/MindMapDoc.h"
#include "states/MindMapView.h"
#include "states/StateConvertDocument.h"

#include <NdBase/BaseNode.h>
#include <NdBase/DocumentNode.h>

#include <benchmark/benchmark.h>

#include <memory>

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

} // namespace
