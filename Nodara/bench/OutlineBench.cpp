// A map of 10,000 branches shown as an outline: the view made, its rows filled and the first
// screen painted; then the rows filled again after one rename, as the outline does on every
// change of the map. Both should grow with the number of branches, the paint with the screen.

#include "document/MindMapDoc.h"
#include "outline/OutlineGridCtrl.h"
#include "outline/OutlineView.h"

#include <NdBase/DocumentNode.h>
#include <NdBase/Node.h>
#include <NdBase/TextView.h>

#include <afxdocview.h>

#include <benchmark/benchmark.h>
#include <platform/WindowTest.h>

#include <memory>
#include <string>

namespace {

// The text lives in a `CTextView` held by the node's container. A null node, one that is no
// container or one without that view is left as it is.
void OutlineBenchSetText(CBaseNode* pNode, const CString& text)
{
    auto* pContainer = dynamic_cast<CContainerNode*>(pNode);
    if (auto* pText =
            pContainer ? dynamic_cast<CTextView*>(pContainer->GetObjectA("CTextView")) : nullptr)
        pText->SetText(text);
}

/// A main topic with nBranches / 100 branches of 99 topics each.
std::unique_ptr<CMindMapDoc> OutlineBenchMap(int nBranches)
{
    auto pDocument = std::make_unique<CMindMapDoc>();
    // MFC deletes a document when its last view closes unless this is off. Here the `unique_ptr`
    // owns it, and `BM_OutlineOpen` closes its view in every iteration while keeping the document.
    pDocument->m_bAutoDelete = FALSE;
    CDocumentNode* pRoot = pDocument->GetStyleDocumentNode("CMMDocumentNode");
    pDocument->SetDocumentNode(pRoot);
    CBaseNode* pMain = pRoot->CreateNode(pRoot);
    pRoot->InsertBack(pMain);
    OutlineBenchSetText(pMain, "Branches");
    // Each branch counts itself and its 99 topics: 1000 gives 10 branches and 1000 nodes, not
    // counting the main topic. The division drops a remainder, so 250 would give 200.
    for (int b = 0; b < nBranches / 100; ++b) {
        CBaseNode* pBranch = pRoot->CreateNode(pMain);
        pMain->InsertBack(pBranch);
        OutlineBenchSetText(pBranch, CString("Branch ") + std::to_string(b + 1).c_str());
        for (int t = 0; t < 99; ++t) {
            CBaseNode* pTopic = pRoot->CreateNode(pBranch);
            pBranch->InsertBack(pTopic);
            OutlineBenchSetText(pTopic, CString("Topic ") + std::to_string(t + 1).c_str());
        }
    }
    // Updates left by building the map are done here, outside the timing loops.
    pDocument->UpdateDirtyObjects();
    return pDocument;
}

// Does the whole opening in its constructor, so making one is what gets timed. It does not own the
// document, which must outlive it.
class COutlineBenchHost
{
public:
    explicit COutlineBenchHost(CMindMapDoc* pDocument)
    {
        m_parent.CreateEx(0, AfxRegisterWndClass(0), "outline", WS_POPUP | WS_VISIBLE, 0, 0, 1024,
                          768, nullptr, nullptr);
        // The view takes its document from this context while it is created, so it must be filled
        // in before `Create`.
        CCreateContext context;
        context.m_pCurrentDoc = pDocument;
        m_pView = new COutlineView;
        m_pView->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 1024, 768), &m_parent,
                        AFX_IDW_PANE_FIRST, &context);
        // Paints at once instead of leaving it to a later message, so the first screen falls
        // within the constructor's time.
        m_pView->GetGrid()->UpdateWindow();
    }
    ~COutlineBenchHost()
    {
        m_pView->DestroyWindow(); // the view deletes itself
        m_parent.DestroyWindow();
        // Handles messages left by the closing, so they do not run into the next host's opening.
        platform::PumpMessages();
    }
    COutlineView* View() const { return m_pView; }

private:
    CWnd m_parent;
    COutlineView* m_pView = nullptr;
};

void BM_OutlineOpen(benchmark::State& state)
{
    // The map is built once and shown anew in each iteration; building it is not measured.
    auto pDocument = OutlineBenchMap(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto pHost = std::make_unique<COutlineBenchHost>(pDocument.get());
        benchmark::DoNotOptimize(pHost->View()->GetGrid()->GetRowCount());
        state.PauseTiming(); // closing the outline is not part of opening it
        pHost.reset();
        state.ResumeTiming();
    }
    // Gives the size against which `Complexity()` fits the times of the different runs.
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_OutlineOpen)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_OutlineRefillAfterRename(benchmark::State& state)
{
    auto pDocument = OutlineBenchMap(static_cast<int>(state.range(0)));
    COutlineBenchHost host(pDocument.get());
    COutlineGridCtrl* pGrid = host.View()->GetGrid();
    CBaseNode* pTopic = pDocument->GetDocumentNode()
                            ? dynamic_cast<CBaseNode*>(pDocument->GetDocumentNode())
                            : nullptr;
    // Follows the first child down to a node without children: the main topic, then "Branch 1",
    // then its "Topic 1".
    while (pTopic && !pTopic->GetSubNodes().empty())
        pTopic = pTopic->GetSubNodes().front();
    int n = 0;
    for (auto _ : state) {
        // The counter makes the text differ from the one before, so every iteration is a real
        // change.
        OutlineBenchSetText(pTopic, CString("Renamed ") + std::to_string(++n).c_str());
        // The benchmark asks for the refill itself and then paints at once, so both are inside the
        // measured time.
        pGrid->Refill(nullptr);
        pGrid->UpdateWindow();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_OutlineRefillAfterRename)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

} // namespace
