// Copy and paste of a branch of n topics: the copy (stored copy, text and picture forms), and the
// paste of its map data with fresh ids below another topic. Both should grow linearly with n.

#include "document/MindMapDoc.h"
#include "states/MindMapView.h"
#include "states/StateClipboard.h"
#include "states/StateManager.h"

#include <NdBase/DocumentNode.h>
#include <NdBase/Node.h>
#include <NdBase/TextView.h>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Nodes that are no container, or hold no text view, are left unchanged.
void SetText(CBaseNode* pNode, const CString& text)
{
    auto* pContainer = dynamic_cast<CContainerNode*>(pNode);
    if (auto* pText =
            pContainer ? dynamic_cast<CTextView*>(pContainer->GetObjectA("CTextView")) : nullptr)
        pText->SetText(text);
}

/// A map whose first branch holds n topics (20 per sub-branch), and a clipboard state over it.
struct CBranchMap
{
    explicit CBranchMap(int nTopics)
    {
        CMindMapView::EnsureDrawingBuffers(1024, 768);
        CMindMapView::EnsureMeasuringGraphics();
        // The document is a member here, so MFC must not delete it when its last view closes.
        m_document.m_bAutoDelete = FALSE;
        auto* pRoot = m_document.GetStyleDocumentNode("CMMDocumentNode");
        m_document.SetDocumentNode(pRoot);
        m_pMain = pRoot->CreateNode(pRoot);
        pRoot->InsertBack(m_pMain);
        SetText(m_pMain, "Centre");
        m_pBranch = pRoot->CreateNode(m_pMain);
        m_pMain->InsertBack(m_pBranch);
        SetText(m_pBranch, "Copied");
        m_pTarget = pRoot->CreateNode(m_pMain);
        m_pMain->InsertBack(m_pTarget);
        SetText(m_pTarget, "Target");
        CBaseNode* pGroup = nullptr;
        // The branch itself is the first topic, so the loop makes n - 1 more. A group starts at i
        // = 1 and at each multiple of 20: for n = 500 that is 25 groups and 474 topics, 500 with
        // the branch.
        for (int i = 1; i < nTopics; ++i) {
            if (!pGroup || i % 20 == 0) {
                pGroup = pRoot->CreateNode(m_pBranch);
                m_pBranch->InsertBack(pGroup);
                SetText(pGroup, CString("Group ") + std::to_string(i).c_str());
                continue;
            }
            CBaseNode* pTopic = pRoot->CreateNode(pGroup);
            pGroup->InsertBack(pTopic);
            SetText(pTopic, CString("Topic ") + std::to_string(i).c_str());
        }
        m_document.UpdateDirtyObjects();
        // Undo is enabled only after the map is built, before a benchmark makes its first change.
        m_document.EnableUndo(true);
        m_manager.SetDocument(&m_document);
        m_pClipboard = new CStateClipboard;
        m_manager.AddHook(m_pClipboard);
    }
    // Runs while the members still exist, so data the clipboard has yet to render can still be
    // produced from them.
    ~CBranchMap() { COleDataSource::FlushClipboard(); }
    void SelectOnly(CDisplayableObject* pObject)
    {
        m_document.CSelectSet::Clear(false);
        m_document.ToggleSelect(pObject, false);
    }

    // Declared before the manager, and so destroyed after it, because the manager is given a
    // pointer to this document.
    CMindMapDoc m_document;
    CStateManager m_manager;
    CStateClipboard* m_pClipboard = nullptr; // the manager's
    CBaseNode* m_pMain = nullptr;
    CBaseNode* m_pBranch = nullptr;
    CBaseNode* m_pTarget = nullptr;
};

// Building the map lies outside the timed loop; selecting the branch is timed along with the copy.
void CopyBranch(benchmark::State& state)
{
    CBranchMap map(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        map.SelectOnly(map.m_pBranch);
        map.m_pClipboard->Copy();
    }
    // Gives the library the n against which it fits the times for the linear complexity.
    state.SetComplexityN(state.range(0));
}
BENCHMARK(CopyBranch)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void PasteBranch(benchmark::State& state)
{
    CBranchMap map(static_cast<int>(state.range(0)));
    map.SelectOnly(map.m_pBranch);
    map.m_pClipboard->Copy();
    // The bytes are taken once, so every iteration pastes the same data and no copying is timed.
    const std::vector<BYTE> bytes = map.m_pClipboard->GetStoredCopyBytes();
    for (auto _ : state) {
        map.m_pClipboard->InsertTransferData(bytes.data(), static_cast<LONG>(bytes.size()),
                                             map.m_pTarget, false);
        // Undoing the paste is not timed. SaveState closes it as one step and Undo(1) takes that
        // step back; otherwise the target would gain another n topics with each iteration, and
        // later pastes would run on a larger map than n says.
        state.PauseTiming();
        map.m_document.SaveState("Paste");
        map.m_document.Undo(1);
        map.m_document.UpdateDirtyObjects();
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(PasteBranch)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

} // namespace
