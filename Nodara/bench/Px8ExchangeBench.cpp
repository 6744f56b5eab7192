// The presentation export of a large map and the import of what it wrote: 1,000, 2,000 and 4,000
// topics below the central topic, in main topics of 50, each with a picture and a rich-text
// note, one page each, written through the presentation library to a .px8 without a template
// and read back into a new map. BM_FramePx8Export and BM_FramePx8Import in NodaraFrameBench
// are the same runs from the frame's commands.

#include "ProjectPlan.h"
#include "document/MindMapDoc.h"
#include "presentation/Px8Export.h"
#include "presentation/Px8Import.h"
#include "web/ImageExport.h"

#include <NdBase/BaseNode.h>
#include <NdBase/ContainerNode.h>
#include <NdBase/DocumentNode.h>
#include <NdBase/ImageObjectRes.h>
#include <NdBase/InternalTextObjectRes.h>
#include <NdBase/Node.h>
#include <NdBase/TextView.h>

#include <afxwin.h>
#include <gdiplus.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

namespace px8exchangebench {

namespace fs = std::filesystem;

/// The bench's folder, made once and removed at exit; it holds the picture every topic shows.
const fs::path& Px8BenchFolder()
{
    static const struct Folder
    {
        fs::path path =
            fs::temp_directory_path() / ("NodaraPx8Bench-" + std::to_string(::getpid()));
        Folder() { fs::create_directories(path); }
        ~Folder() { fs::remove_all(path); }
    } s_folder;
    return s_folder.path;
}

std::string Px8BenchPicture()
{
    static const std::string s_path = [] {
        ULONG_PTR nToken = 0;
        Gdiplus::GdiplusStartupInput input;
        Gdiplus::GdiplusStartup(&nToken, &input, nullptr);
        const std::string path = (Px8BenchFolder() / "sun.png").string();
        Gdiplus::Bitmap picture(120, 80, Gdiplus::PixelFormat32bppARGB);
        Gdiplus::Graphics graphics(&picture);
        Gdiplus::SolidBrush brush(Gdiplus::Color(255, 250, 200, 0));
        graphics.FillRectangle(&brush, 0, 0, 120, 80);
        return CImageExport::SaveImage(picture, path.c_str(), u"image/png", 100) ? path
                                                                                 : std::string();
    }();
    return s_path;
}

/// A map of a central topic and `nTopics` topics below it, each with the picture and a note;
/// the central topic, or null.
CNode* Px8BenchMap(CMindMapDoc& map, int nTopics, const std::string& picture)
{
    auto* pRoot = dynamic_cast<CDocumentNode*>(map.GetDocumentNode());
    CNode* pMain = pRoot ? dynamic_cast<CNode*>(pRoot->CreateNode(pRoot)) : nullptr;
    if (!pMain)
        return nullptr;
    pRoot->InsertBack(pMain);
    int nCount = 0;
    const auto add = [&](CBaseNode* pParent) {
        CBaseNode* pNode = pRoot->CreateNode(pParent);
        pParent->InsertBack(pNode);
        auto* pContainer = dynamic_cast<CContainerNode*>(pNode);
        if (auto* pText = pContainer ? dynamic_cast<CTextView*>(pContainer->GetObjectA("CTextView"))
                                     : nullptr)
            pText->SetText(("Topic " + std::to_string(++nCount)).c_str());
        auto* pPicture = map.CreateTypedObject<CImageObjectRes>("CImageObjectRes");
        pPicture->SetPath(picture.c_str());
        pPicture->SetText("Sun");
        pNode->AddResourceObject(pPicture);
        auto* pNote = map.CreateTypedObject<CInternalTextObjectRes>("CInternalTextObjectRes");
        pNote->SetInternalText("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard Notes on this "
                               "topic, \\b with\\b0  a few words.\\par}");
        pNode->AddResourceObject(pNote);
        return pNode;
    };
    while (nCount < nTopics) {
        CBaseNode* pBranch = add(pMain);
        for (int i = 1; i < 50 && nCount < nTopics; ++i)
            add(pBranch);
    }
    return pMain;
}

int Px8BenchCount(CBaseNode* pNode)
{
    int nCount = 1;
    for (CBaseNode* pSub : pNode->GetSubNodes())
        nCount += Px8BenchCount(pSub);
    return nCount;
}

/// Writes the presentation of a new map of `nTopics` into `path`; 0 on success.
int Px8BenchExport(CMindMapDoc& map, CNode* pMain, const std::string& path)
{
    CPx8Export* pExport = CPx8Export::FindExportModule(&map);
    if (!pExport)
        return -1;
    pExport->LoadTemplateSettings(nullptr);
    pExport->SetExportRoot(pMain);
    pExport->SetSavePath(path.c_str());
    pExport->ChooseSourceDocument(nullptr);
    return pExport->Run();
}

void BM_Px8Export(benchmark::State& state)
{
    const int nTopics = static_cast<int>(state.range(0));
    const std::string picture = Px8BenchPicture();
    std::unique_ptr<CMindMapDoc> pMap = projectplan::Document();
    CNode* pMain = picture.empty() ? nullptr : Px8BenchMap(*pMap, nTopics, picture);
    if (!pMain) {
        state.SkipWithError("the map could not be made");
        return;
    }
    const HINSTANCE hResources = AfxGetResourceHandle();
    AfxSetResourceHandle(::GetModuleHandleA(nullptr));
    const std::string path =
        (Px8BenchFolder() / ("export-" + std::to_string(nTopics) + ".px8")).string();
    for (auto _ : state) {
        if (Px8BenchExport(*pMap, pMain, path) != 0) {
            state.SkipWithError("the export failed");
            break;
        }
        // Every run writes a new presentation, not an update of the last one.
        state.PauseTiming();
        fs::remove(path);
        state.ResumeTiming();
    }
    state.counters["topics"] = nTopics;
    AfxSetResourceHandle(hResources);
}
BENCHMARK(BM_Px8Export)->Arg(1000)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond);

void BM_Px8Import(benchmark::State& state)
{
    const int nTopics = static_cast<int>(state.range(0));
    const std::string picture = Px8BenchPicture();
    const HINSTANCE hResources = AfxGetResourceHandle();
    AfxSetResourceHandle(::GetModuleHandleA(nullptr));
    const std::string path =
        (Px8BenchFolder() / ("import-" + std::to_string(nTopics) + ".px8")).string();
    {
        std::unique_ptr<CMindMapDoc> pMap = projectplan::Document();
        CNode* pMain = picture.empty() ? nullptr : Px8BenchMap(*pMap, nTopics, picture);
        if (!pMain || Px8BenchExport(*pMap, pMain, path) != 0) {
            state.SkipWithError("the presentation could not be written");
            AfxSetResourceHandle(hResources);
            return;
        }
    }
    int nImported = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<CMindMapDoc> pMap = projectplan::Document();
        state.ResumeTiming();
        {
            CPx8Import import(pMap.get(), path.c_str());
            if (import.Execute() != 1) {
                state.SkipWithError("the import failed");
                break;
            }
        }
        state.PauseTiming();
        auto* pRoot = dynamic_cast<CBaseNode*>(pMap->GetDocumentNode());
        nImported = pRoot ? Px8BenchCount(pRoot) - 1 : 0;
        pMap.reset();
        state.ResumeTiming();
    }
    state.counters["topics"] = nTopics;
    // The central topic and every topic below it come back, beside the map's own topic.
    state.counters["imported"] = nImported;
    AfxSetResourceHandle(hResources);
}
BENCHMARK(BM_Px8Import)->Arg(1000)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond);

} // namespace px8exchangebench
