// Opening and saving a map file of 10,000 topics through the program's document; opening a map
// typed as a person makes one.

#include "TypedMap.h"
#include "document/MindMapCreator.h"
#include "document/MindMapDoc.h"

#include <NdBase/DocumentNode.h>
#include <NdBase/NodeView.h>
#include <Vault/Repository.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

/// A mind-map-like document node; the style classes of the program are still to come.
class CBenchDocumentNode : public CDocumentNode
{
public:
    CString GetStyleFileSuffix() override { return "MM"; }
    void GetBranchTemplates(CBaseNode*, CStringArray& templates) override { templates.RemoveAll(); }
    void GetBranchTemplatesFromLevel(int, CStringArray& templates) override
    {
        templates.RemoveAll();
    }
    void GetBoundaryTemplates(CBaseNode*, CStringArray& templates) override
    {
        templates.RemoveAll();
    }
    void GetBoundaryPath(CBaseNode*, Gdiplus::GraphicsPath** ppPath) override
    {
        if (ppPath)
            *ppPath = nullptr;
    }
    CString GetInsertNodeViewTemplate() override { return "CInsertNodeView"; }
    CString GetDefaultBranchTemplate(CBaseNode*) override { return CString(); }
    void OnNodeMoved(Gdiplus::Point, CBaseNode*) override {}
    void GetNewNodePosition(Gdiplus::Point& position, CBaseNode* pParent, CBaseNode*) override
    {
        const Gdiplus::Point centre = pParent->GetFixedPosition(Gdiplus::Point(0, 0));
        position = Gdiplus::Point(centre.X + 200,
                                  centre.Y + 60 * static_cast<int>(pParent->GetSubNodes().size()));
    }
    bool ChangeTextToDefault(CNode* pNode, int nOldLevel, int nNewLevel, bool bForce) override
    {
        return CDocumentNode::ChangeTextToDefault(pNode, nOldLevel, nNewLevel, bForce);
    }
};

class CBenchIconView : public CBaseView
{
};

std::unique_ptr<CMindMapDoc> NewDocument()
{
    auto pDocument = std::make_unique<CMindMapDoc>();
    pDocument->m_bAutoDelete = FALSE;
    CFactory& creator = *pDocument->GetCreator();
    RegisterFactoryClass<CBenchDocumentNode>(creator, "CBenchDocumentNode");
    RegisterFactoryClass<CBenchIconView>(creator, "CIconView");
    for (const char* pszShape : {"SubNodeMM", "CSubNode"})
        RegisterFactoryClass<CNodeView>(creator, pszShape);
    return pDocument;
}

/// A map of 100 main topics with 99 sub topics each, saved as `name`. Made in code, it
/// outgrows its paper unless `bFitted`: opening it then moves every topic onto a larger one.
/// A map the program saved after an edit had its paper fitted already.
std::string SaveMap(const char* pszName, bool bFitted)
{
    // The exit handler below runs after the callers' paths are destroyed (it was registered
    // while they were being made), but before this, which was finished first.
    static const std::filesystem::path folder = [] {
        const std::filesystem::path made =
            std::filesystem::temp_directory_path() / ("NodaraBench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(made);
        return made;
    }();
    const std::string file = (folder / pszName).string();
    std::unique_ptr<CMindMapDoc> pDocument = NewDocument();
    auto* pRoot = pDocument->CreateTypedObject<CBenchDocumentNode>("CBenchDocumentNode");
    pDocument->SetDocumentNode(pRoot);
    for (int nMain = 0; nMain < 100; ++nMain) {
        CBaseNode* pMain = pRoot->CreateNode(pRoot);
        pRoot->InsertBack(pMain);
        for (int nSub = 0; nSub < 99; ++nSub)
            pMain->InsertBack(pRoot->CreateNode(pMain));
    }
    if (bFitted) {
        pDocument->UpdateDirtyObjects();
        pDocument->UpdateDocumentSize(false);
    }
    pDocument->OnSaveDocument(file.c_str());
    static const bool bCleanUp = [] {
        std::atexit([] {
            std::error_code error;
            std::filesystem::remove_all(folder, error);
        });
        return true;
    }();
    (void)bCleanUp;
    return file;
}

/// The map made in code, whose paper is fitted on open.
const std::string& MapFile()
{
    static const std::string path = SaveMap("large.ndp", false);
    return path;
}

/// The same map as the program saves it: opening it moves nothing.
const std::string& FittedMapFile()
{
    static const std::string path = SaveMap("large-fitted.ndp", true);
    return path;
}

/// Opens `path` into a new document of the program once per iteration.
void OpenEach(benchmark::State& state, const std::string& path)
{
    for (auto _ : state) {
        std::unique_ptr<CMindMapDoc> pDocument = NewDocument();
        if (!pDocument->OnOpenDocument(path.c_str()))
            state.SkipWithError("the map did not open");
        state.PauseTiming();
        pDocument.reset();
        state.ResumeTiming();
    }
}

void BM_OpenMap(benchmark::State& state)
{
    OpenEach(state, MapFile());
}
BENCHMARK(BM_OpenMap)->Unit(benchmark::kMillisecond);

void BM_OpenSavedMap(benchmark::State& state)
{
    OpenEach(state, FittedMapFile());
}
BENCHMARK(BM_OpenSavedMap)->Unit(benchmark::kMillisecond);

/// The floor under BM_OpenSavedMap: the same file read into fresh memory and its content
/// inflated and checked, as opening does before it reads any object.
void BM_ReadAndInflateSavedMap(benchmark::State& state)
{
    const std::string& path = FittedMapFile();
    for (auto _ : state) {
        auto pRepository = std::make_unique<CRepository>();
        if (pRepository->Load(path.c_str()) != CRepository::LOADED)
            state.SkipWithError("the map's file did not load");
        state.PauseTiming();
        pRepository.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ReadAndInflateSavedMap)->Unit(benchmark::kMillisecond);

void BM_OpenTypedMap(benchmark::State& state)
{
    const std::string& path = typedmap::File();
    if (path.empty()) {
        state.SkipWithError("the map could not be made");
        return;
    }
    OpenEach(state, path);
    // Opened, the map is laid out as it was typed.
    std::unique_ptr<CMindMapDoc> pDocument = NewDocument();
    pDocument->OnOpenDocument(path.c_str());
    auto* pRoot = dynamic_cast<CBaseNode*>(pDocument->GetDocumentNode());
    const std::string why = typedmap::Unreadable(
        pRoot && !pRoot->GetSubNodes().empty() ? pRoot->GetSubNodes().front() : nullptr);
    if (!why.empty())
        state.SkipWithError(("the opened map is not readable: " + why).c_str());
}
BENCHMARK(BM_OpenTypedMap)->Unit(benchmark::kMillisecond);

void BM_SaveMap(benchmark::State& state)
{
    const std::string& path = MapFile();
    std::unique_ptr<CMindMapDoc> pDocument = NewDocument();
    pDocument->OnOpenDocument(path.c_str());
    const std::string copy = path + ".copy.ndp";
    for (auto _ : state)
        if (!pDocument->OnSaveDocument(copy.c_str()))
            state.SkipWithError("the map was not saved");
}
BENCHMARK(BM_SaveMap)->Unit(benchmark::kMillisecond);

} // namespace
