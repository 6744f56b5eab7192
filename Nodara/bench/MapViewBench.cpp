// A mind map of 10,000 topics in its view: open the file, lay it out and draw the first screen;
// then one character typed into a topic, through the layout and the repaint of its region (also
// on a map of 1,000 topics, beside the frame's typing at both sizes). The
// first screen is also measured on a map typed as a person makes one; a first screen whose map
// is not laid out readably fails its benchmark.

#include "TypedMap.h"
#include "document/MindMapDoc.h"
#include "layouts/MMDocumentNode.h"
#include "states/MindMapView.h"

#include <NdBase/Node.h>
#include <NdBase/TextView.h>
#include <Speller/SCManager.h>

#include <afxdocview.h>

#include <benchmark/benchmark.h>
#include <platform/WindowTest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr int kTopicsPerBranch = 99; // with its branch: 100 topics a branch

void SetText(CBaseNode* pNode, const CString& text)
{
    auto* pContainer = dynamic_cast<CContainerNode*>(pNode);
    if (auto* pText =
            pContainer ? dynamic_cast<CTextView*>(pContainer->GetObjectA("CTextView")) : nullptr)
        pText->SetText(text);
}

/// The map file of a main topic and `nTopics / 100` branches, written once per run.
const std::string& MapFile(int nTopics = 10000)
{
    static std::map<int, std::string> s_files;
    if (auto found = s_files.find(nTopics); found != s_files.end())
        return found->second;
    return s_files[nTopics] = [nTopics] {
        const std::string file = (std::filesystem::temp_directory_path()
                                  / ("nodara-bench-" + std::to_string(nTopics) + ".ndm"))
                                     .string();
        CMindMapView::EnsureDrawingBuffers(1024, 768);
        CMindMapDoc document;
        document.m_bAutoDelete = FALSE;
        CDocumentNode* pRoot = document.GetStyleDocumentNode("CMMDocumentNode");
        document.SetDocumentNode(pRoot);
        CBaseNode* pMain = pRoot->CreateNode(pRoot);
        pRoot->InsertBack(pMain);
        SetText(pMain, CString(std::to_string(nTopics).c_str()) + " topics");
        for (int b = 0; b < nTopics / (kTopicsPerBranch + 1); ++b) {
            CBaseNode* pBranch = pRoot->CreateNode(pMain);
            pMain->InsertBack(pBranch);
            SetText(pBranch, CString("Branch ") + std::to_string(b + 1).c_str());
            for (int t = 0; t < kTopicsPerBranch; ++t) {
                CBaseNode* pTopic = pRoot->CreateNode(pBranch);
                pBranch->InsertBack(pTopic);
                SetText(pTopic, CString("Topic ") + std::to_string(t + 1).c_str());
            }
        }
        document.UpdateDirtyObjects();
        document.UpdateDocumentSize(false);
        document.UpdateDirtyObjects();
        document.OnSaveDocument(file.c_str());
        return file;
    }();
}

/// The program starts its spell checker, loading the dictionary, as it starts and before any
/// map is opened (the application's InitInstance): the bench does the same, unmeasured, so the
/// first paint it times checks its texts as the program's does.
void StartSpelling()
{
    static const bool bStarted = CSCManager::GetInstance()->InitializeSpellChecker("");
    benchmark::DoNotOptimize(bStarted);
}

/// Where the bench leaves pictures of its screen for a person to look at.
std::string PictureFile(const char* pszName)
{
    const char* pszDir = std::getenv("NODARA_RENDER_DIR");
    const std::filesystem::path dir =
        pszDir && *pszDir ? std::filesystem::path(pszDir) : std::filesystem::temp_directory_path();
    return (dir / pszName).string();
}

/// A map document that times the layouts run once its file is read.
class CTimedMapDoc : public CMindMapDoc
{
public:
    void NotifyObservers(unsigned int code) override
    {
        const auto start = std::chrono::steady_clock::now();
        CMindMapDoc::NotifyObservers(code);
        if (code == NOTICE_OPENED)
            m_dOpenedLayout =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count();
    }

    double m_dOpenedLayout = 0;
};

/// A window with the map open in its view.
struct COpenMap
{
    /// `bNamed`: the document gets its file's name before the view's first update, as File
    /// Open gives it, and shows the map as it was saved instead of fitting it to the window.
    explicit COpenMap(const std::string& path = MapFile(), bool bNamed = false)
    {
        m_parent.CreateEx(0, AfxRegisterWndClass(0), "bench", WS_POPUP | WS_VISIBLE, 0, 0, 1024,
                          768, nullptr, nullptr);
        m_pDocument = std::make_unique<CTimedMapDoc>();
        m_pDocument->m_bAutoDelete = FALSE;
        const auto start = std::chrono::steady_clock::now();
        m_pDocument->OnOpenDocument(path.c_str());
        if (bNamed)
            m_pDocument->SetPathName(path.c_str(), FALSE);
        const auto opened = std::chrono::steady_clock::now();
        CCreateContext context;
        context.m_pCurrentDoc = m_pDocument.get();
        m_pView = new CMindMapView;
        m_pView->Create(nullptr, "", WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL,
                        CRect(0, 0, 1024, 768), &m_parent, AFX_IDW_PANE_FIRST, &context);
        m_pView->OnInitialUpdate();
        const auto laidOut = std::chrono::steady_clock::now();
        m_pView->UpdateWindow(); // the first screen
        const auto painted = std::chrono::steady_clock::now();
        // Reading the file and laying out what it holds are told apart.
        m_dOpen = std::chrono::duration<double, std::milli>(opened - start).count()
                  - m_pDocument->m_dOpenedLayout;
        m_dLayout = std::chrono::duration<double, std::milli>(laidOut - opened).count()
                    + m_pDocument->m_dOpenedLayout;
        m_dPaint = std::chrono::duration<double, std::milli>(painted - laidOut).count();
    }
    ~COpenMap()
    {
        m_pView->DestroyWindow();
        m_parent.DestroyWindow();
    }

    CWnd m_parent;
    std::unique_ptr<CTimedMapDoc> m_pDocument;
    CMindMapView* m_pView = nullptr;
    double m_dOpen = 0;
    double m_dLayout = 0;
    double m_dPaint = 0;
};

/// Opens, lays out and draws the map of `path` once per iteration; leaves a picture of the last
/// first screen under `pszPicture`.
void OpenLayOutAndDraw(benchmark::State& state, const std::string& path, const char* pszPicture,
                       bool bNamed)
{
    StartSpelling();
    if (path.empty()) {
        state.SkipWithError("the map could not be made");
        return;
    }
    double open = 0;
    double layout = 0;
    double paint = 0;
    for (auto _ : state) {
        auto pMap = std::make_unique<COpenMap>(path, bNamed);
        benchmark::DoNotOptimize(pMap->m_pView);
        open += pMap->m_dOpen;
        layout += pMap->m_dLayout;
        paint += pMap->m_dPaint;
        state.PauseTiming(); // closing is not measured
        pMap.reset();
        state.ResumeTiming();
    }
    {
        COpenMap map(path, bNamed);
        platform::SaveWindowImage(map.m_pView->GetSafeHwnd(), PictureFile(pszPicture).c_str());
        // A figure for a map nobody could read measures nothing.
        auto* pRoot = dynamic_cast<CBaseNode*>(map.m_pDocument->GetDocumentNode());
        const std::string why = typedmap::Unreadable(
            pRoot && !pRoot->GetSubNodes().empty() ? pRoot->GetSubNodes().front() : nullptr);
        if (!why.empty())
            state.SkipWithError(("the map on the first screen is not readable: " + why).c_str());
    }
    state.counters["open_ms"] = benchmark::Counter(open, benchmark::Counter::kAvgIterations);
    state.counters["layout_ms"] = benchmark::Counter(layout, benchmark::Counter::kAvgIterations);
    state.counters["paint_ms"] = benchmark::Counter(paint, benchmark::Counter::kAvgIterations);
    // What follows reading the file: the part this view answers for.
    state.counters["first_screen_ms"] =
        benchmark::Counter(layout + paint, benchmark::Counter::kAvgIterations);
}

void BM_OpenLayOutAndDrawFirstScreen(benchmark::State& state)
{
    OpenLayOutAndDraw(state, MapFile(), "nodara-bench-first-screen.png", false);
}
BENCHMARK(BM_OpenLayOutAndDrawFirstScreen)->Unit(benchmark::kMillisecond);

/// The same on the map a person typed into a new map.
void BM_OpenLayOutAndDrawFirstScreenOfATypedMap(benchmark::State& state)
{
    OpenLayOutAndDraw(state, typedmap::File(), "nodara-bench-first-screen-typed.png", true);
}
BENCHMARK(BM_OpenLayOutAndDrawFirstScreenOfATypedMap)->Unit(benchmark::kMillisecond);

void BM_OneTypedCharacter(benchmark::State& state)
{
    StartSpelling();
    COpenMap map(MapFile(static_cast<int>(state.range(0))));
    auto* pRoot = dynamic_cast<CBaseNode*>(map.m_pDocument->GetDocumentNode());
    CBaseNode* pMain = pRoot->GetSubNodes().front();
    CBaseNode* pBranch = pMain->GetSubNodes().front();
    CBaseNode* pTopic = pBranch->GetSubNodes().front();
    CString text = "Topic";
    SetText(pTopic, text); // its first change since the last undo step repaints everything
    map.m_pView->InvalidateDirtyRegion();
    map.m_pView->UpdateWindow();
    // The first layout may move the topic, and off the paper: fit the paper to the map as an
    // undo step does, and centre the topic after, so that its redraw is measured.
    map.m_pDocument->UpdateDocumentSize(false);
    map.m_pView->InvalidateDirtyRegion();
    map.m_pView->CenterOnObject(pTopic);
    map.m_pView->UpdateWindow();
    double layout = 0;
    double paint = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        text += "x";
        SetText(pTopic, text);
        map.m_pView->InvalidateDirtyRegion();
        const auto laidOut = std::chrono::steady_clock::now();
        map.m_pView->UpdateWindow();
        const auto painted = std::chrono::steady_clock::now();
        layout += std::chrono::duration<double, std::milli>(laidOut - start).count();
        paint += std::chrono::duration<double, std::milli>(painted - laidOut).count();
    }
    platform::SaveWindowImage(map.m_pView->GetSafeHwnd(),
                              PictureFile("nodara-bench-typed.png").c_str());
    // Where the time goes, per character.
    state.counters["layout_ms"] = benchmark::Counter(layout, benchmark::Counter::kAvgIterations);
    state.counters["paint_ms"] = benchmark::Counter(paint, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_OneTypedCharacter)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
