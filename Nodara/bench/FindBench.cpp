// Find Next over a large map: from the first match to the last one, with every topic's text,
// an attached object's label and a comment in between to search. The walk keeps its list of
// objects, so the time grows with the map, not with its square.

#include "document/LookupHookT.h"
#include "document/MindMapDoc.h"
#include "editing/FindReplaceDlg.h"
#include "layouts/MMDocumentNode.h"
#include "states/MindMapView.h"
#include "states/StateFindReplace.h"

#include <NdBase/Node.h>
#include <NdBase/ObjectRes.h>
#include <NdBase/TextNote.h>
#include <NdBase/TextView.h>

#include <afxdocview.h>

#include <benchmark/benchmark.h>
#include <platform/WindowTest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

void FindBenchSetText(CBaseNode* pNode, const CString& text)
{
    auto* pContainer = dynamic_cast<CContainerNode*>(pNode);
    if (auto* pText =
            pContainer ? dynamic_cast<CTextView*>(pContainer->GetObjectA("CTextView")) : nullptr)
        pText->SetText(text);
}

/// A map of `nTopics` topics below one main topic, ten to a branch, each with a labelled
/// picture object and a comment; "needle" stands in the first label and the last comment.
struct CFindBenchMap
{
    explicit CFindBenchMap(int nTopics)
    {
        static CWinApp* s_pApp = AfxGetApp() ? nullptr : new CWinApp("NodaraFindBench");
        benchmark::DoNotOptimize(s_pApp);
        CMindMapView::EnsureDrawingBuffers(1024, 768);
        m_parent.CreateEx(0, AfxRegisterWndClass(0), "bench", WS_POPUP | WS_VISIBLE, 0, 0, 1024,
                          768, nullptr, nullptr);
        m_pDocument = std::make_unique<CMindMapDoc>();
        m_pDocument->m_bAutoDelete = FALSE;
        CDocumentNode* pRoot = m_pDocument->GetStyleDocumentNode("CMMDocumentNode");
        m_pDocument->SetDocumentNode(pRoot);
        CBaseNode* pMain = pRoot->CreateNode(pRoot);
        pRoot->InsertBack(pMain);
        FindBenchSetText(pMain, "Main topic");
        CBaseNode* pBranch = nullptr;
        for (int i = 0; i < nTopics; ++i) {
            if (i % 10 == 0) {
                pBranch = pRoot->CreateNode(pMain);
                pMain->InsertBack(pBranch);
                FindBenchSetText(pBranch, "Branch");
            }
            CBaseNode* pTopic = pRoot->CreateNode(pBranch);
            pBranch->InsertBack(pTopic);
            FindBenchSetText(pTopic, CString("Topic ") + std::to_string(i).c_str());
            auto* pLabel = m_pDocument->CreateTypedObject<CObjectRes>("CImageObjectRes");
            pLabel->SetText(i == 0 ? "picture with a needle" : "picture");
            pTopic->AddResourceObject(pLabel);
            auto* pNote = m_pDocument->CreateTypedObject<CTextNote>("CTextNote");
            pNote->SetOwner(pTopic);
            dynamic_cast<CNode*>(pTopic)->SetTextNote(pNote);
            pNote->SetText(i == nTopics - 1 ? "the last needle" : "a comment\nof two lines");
        }
        m_pDocument->UpdateDirtyObjects();
        m_pDocument->EnableUndo(true);
        CCreateContext context;
        context.m_pCurrentDoc = m_pDocument.get();
        m_pView = new CMindMapView;
        m_pView->Create(nullptr, "", WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL,
                        CRect(0, 0, 1024, 768), &m_parent, AFX_IDW_PANE_FIRST, &context);
        m_pView->OnInitialUpdate();
        // The system dialog with the program's "Look in" boxes, all checked: the bench has
        // no resource module of the program's to load the whole template from.
        m_pDialog = new CFindReplaceDlg;
        m_pDialog->Create(FALSE, "needle", "", FR_HIDEUPDOWN, &m_parent);
        int nTop = 4;
        for (int nID :
             {CFindReplaceDlg::IDC_LOOK_IN_BRANCH_TEXT, CFindReplaceDlg::IDC_LOOK_IN_COMMENTS,
              CFindReplaceDlg::IDC_LOOK_IN_OBJECT_LABELS}) {
            auto& box = m_boxes.emplace_back(std::make_unique<CButton>());
            box->Create("box", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX,
                        CRect(4, nTop, 120, nTop + 16), m_pDialog, nID);
            box->SetCheck(BST_CHECKED);
            nTop += 20;
        }
        platform::PumpMessages();
    }
    ~CFindBenchMap()
    {
        if (m_pDialog->GetSafeHwnd())
            m_pDialog->DestroyWindow();
        m_pView->DestroyWindow();
        m_parent.DestroyWindow();
    }

    CStateFindReplace* State() const { return LookupHookT<CStateFindReplace>(m_pView); }

    CWnd m_parent;
    std::unique_ptr<CMindMapDoc> m_pDocument;
    CMindMapView* m_pView = nullptr;
    CFindReplaceDlg* m_pDialog = nullptr;
    std::vector<std::unique_ptr<CButton>> m_boxes;
};

void BM_FindNextFirstToLastMatch(benchmark::State& state)
{
    const int nTopics = static_cast<int>(state.range(0));
    CFindBenchMap map(nTopics);
    CStateFindReplace* pFind = map.State();
    if (!pFind) {
        state.SkipWithError("no find state");
        return;
    }
    if (!map.m_pDialog->GetSafeHwnd()) {
        state.SkipWithError("no find dialog");
        return;
    }
    for (auto _ : state) {
        const bool bFirst = pFind->FindNext(map.m_pDialog);
        const bool bLast = pFind->FindNext(map.m_pDialog);
        if (!bFirst || !bLast) {
            state.SkipWithError("a match was not found");
            break;
        }
        state.PauseTiming();
        // Closing the dialog's search: the next pass starts at the top again.
        map.m_pDialog->m_fr.Flags = (map.m_pDialog->m_fr.Flags & ~FR_FINDNEXT) | FR_DIALOGTERM;
        pFind->OnDialogNotice(map.m_pDialog);
        map.m_pDialog->m_fr.Flags &= ~FR_DIALOGTERM;
        state.ResumeTiming();
    }
    state.SetComplexityN(nTopics);
}
BENCHMARK(BM_FindNextFirstToLastMatch)
    ->Arg(1000)
    ->Arg(2500)
    ->Arg(5000)
    ->Arg(10000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

} // namespace
