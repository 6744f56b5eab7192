// The Word export of a large map: 1,000 and 2,000 topics, every tenth with a note and every
// tenth with a small picture, written through the layer's word processor to a .docx. The run saves
// the document after every tenth branch list, so the time of a save must not grow with the whole
// document for the run to stay near linear.

#include "ProjectPlan.h"
#include "document/MindMapDoc.h"
#include "exchange/WordExport.h"
#include "web/ImageExport.h"

#include <NdBase/ImageObjectRes.h>
#include <NdBase/Node.h>

#include <gdiplus.h>
#include <unistd.h>
#include <winreg.h>

#include <benchmark/benchmark.h>
#include <platform/ShellExecuteTest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace wordexportbench {

/// Attaches the picture to every tenth topic below `pNode`, the fifth of each ten, so that the
/// pictures fall between the noted topics.
void WordBenchPictures(CMindMapDoc& map, CBaseNode* pNode, const std::string& picture, int& nSeen)
{
    for (CBaseNode* pChild : pNode->GetSubNodes()) {
        if (++nSeen % 10 == 5) {
            auto* pImage = map.CreateTypedObject<CImageObjectRes>("CImageObjectRes");
            pImage->SetPath(picture.c_str());
            pChild->AddResourceObject(pImage);
        }
        WordBenchPictures(map, pChild, picture, nSeen);
    }
}

void BM_WordExport(benchmark::State& state)
{
    const int nTopics = static_cast<int>(state.range(0));
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("NodaraWordBench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const char* version = "Word.Application.12";
    RegSetValueA(HKEY_CLASSES_ROOT, "Word.Application\\CurVer", REG_SZ, version,
                 static_cast<DWORD>(strlen(version)));
    // Ten branches of topics under the central topic, every tenth topic with a note and every
    // tenth with a picture of 64 x 48 pixels.
    std::unique_ptr<CMindMapDoc> pMap = projectplan::Document();
    CNode* pMain = projectplan::NotedTopics(*pMap, nTopics, nTopics / 10);
    const std::string picture = (folder / "small.png").string();
    Gdiplus::Bitmap bitmap(64, 48, Gdiplus::PixelFormat32bppARGB);
    if (!pMain || !CImageExport::SaveImage(bitmap, picture.c_str(), u"image/png", 100)) {
        state.SkipWithError("the map has no central topic or the picture was not written");
        std::filesystem::remove_all(folder);
        return;
    }
    int nSeen = 0;
    WordBenchPictures(*pMap, pMain, picture, nSeen);
    // The document is left in the folder, not handed to a program.
    platform::SetShellExecuteHook([](const platform::ShellExecuteRequest&) { return true; });
    for (auto _ : state) {
        CWordExport exporter;
        exporter.SetOwner(pMap.get());
        exporter.SetExportNode(pMain);
        exporter.SetTemplateFile(NODARA_WORD_TEMPLATES "/Classic_word.dot");
        exporter.m_tempFolder = (folder.string() + "/").c_str();
        exporter.m_bIncludeMap = false;
        exporter.SetTarget((folder / "plan.docx").string().c_str());
        if (exporter.Execute() != 0)
            state.SkipWithError("the export failed");
    }
    state.counters["topics"] = nTopics;
    platform::SetShellExecuteHook({});
    RegDeleteKeyA(HKEY_CLASSES_ROOT, "Word.Application\\CurVer");
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_WordExport)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace wordexportbench
