// The PowerPoint import of a large presentation: a map of 1,000 and 10,000 topics (main topics of
// 99 topics each, every tenth with a rich-text note) exported once, one slide a topic, and read
// back into a new map through the layer's presentation program. BM_FrameImportPowerPoint in
// NodaraFrameBench is the same presentation from the frame's command.

#include "ProjectPlan.h"
#include "document/MindMapDoc.h"
#include "exchange/PowerPointExport.h"
#include "exchange/PowerPointImport.h"

#include <NdBase/BaseNode.h>
#include <NdBase/DocumentNode.h>
#include <NdBase/Node.h>

#include <unistd.h>
#include <winreg.h>

#include <benchmark/benchmark.h>
#include <platform/ShellExecuteTest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace powerpointimportbench {

namespace fs = std::filesystem;

/// The presentation of a map of `nTopics`, written through the export into `home`; empty when
/// the export failed.
std::string PowerPointImportBenchSlides(const fs::path& home, int nTopics)
{
    std::unique_ptr<CMindMapDoc> pMap = projectplan::Document();
    CNode* pCentral = projectplan::NotedTopics(*pMap, nTopics - 1, 99);
    if (!pCentral)
        return std::string();
    std::vector<std::string> written;
    platform::SetShellExecuteHook([&written](const platform::ShellExecuteRequest& request) {
        written.push_back(request.file);
        return true;
    });
    CPowerPointExport exporter;
    exporter.SetOwner(pMap.get());
    exporter.SetExportNode(pCentral);
    const bool bDone = exporter.Execute() == 0 && written.size() == 1;
    platform::SetShellExecuteHook({});
    if (!bDone)
        return std::string();
    const fs::path slides = home / ("slides-" + std::to_string(nTopics) + ".pptx");
    fs::rename(written.front(), slides);
    return slides.string();
}

/// The topics below `pNode`, itself included.
int PowerPointImportBenchTopics(CBaseNode* pNode)
{
    int nCount = 1;
    for (CBaseNode* pSub : pNode->GetSubNodes())
        nCount += PowerPointImportBenchTopics(pSub);
    return nCount;
}

void BM_PowerPointImport(benchmark::State& state)
{
    const int nTopics = static_cast<int>(state.range(0));
    const fs::path home =
        fs::temp_directory_path() / ("NodaraPptImportBench-" + std::to_string(::getpid()));
    fs::create_directories(home / "Documents");
    const char* pszHome = std::getenv("HOME");
    const std::string oldHome = pszHome ? pszHome : "";
    // The untitled presentation is written in the documents folder of this home.
    setenv("HOME", home.c_str(), 1);
    const char version[] = "PowerPoint.Application.12";
    RegSetValueA(HKEY_CLASSES_ROOT, "PowerPoint.Application\\CurVer", REG_SZ, version,
                 sizeof version - 1);
    const std::string slides = PowerPointImportBenchSlides(home, nTopics);
    if (slides.empty())
        state.SkipWithError("the presentation could not be made");
    const fs::path extracted = home / "NDPPImport";
    for (auto _ : state) {
        if (slides.empty())
            break;
        state.PauseTiming();
        fs::remove_all(extracted);
        fs::create_directories(extracted);
        std::unique_ptr<CMindMapDoc> pMap = projectplan::Document();
        state.ResumeTiming();
        pMap->RemoveMainTopics();
        CPowerPointImport importer(pMap.get());
        importer.m_sourceFile = slides.c_str();
        importer.m_destinationFolder = extracted.string().c_str();
        pMap->EnableUndo(false);
        if (importer.Execute() != 0)
            state.SkipWithError("the import failed");
        state.PauseTiming();
        // A presentation read in part is no figure of the whole.
        auto* pRoot = dynamic_cast<CBaseNode*>(pMap->GetDocumentNode());
        const int nImported = pRoot ? PowerPointImportBenchTopics(pRoot) - 1 : 0;
        state.counters["topics"] = nImported;
        if (nImported < nTopics)
            state.SkipWithError(("imported " + std::to_string(nImported) + " topics").c_str());
        pMap.reset();
        state.ResumeTiming();
    }
    RegDeleteKeyA(HKEY_CLASSES_ROOT, "PowerPoint.Application\\CurVer");
    setenv("HOME", oldHome.c_str(), 1);
    fs::remove_all(home);
}
BENCHMARK(BM_PowerPointImport)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace powerpointimportbench
