// The PowerPoint export of a large map: 250 and 500 branches below the central topic, every
// tenth with a rich-text note placed on its slide, one slide each, written through the layer's
// presentation program to a .pptx. BM_FramePowerPointExport in NodaraFrameBench is the same run
// from the frame's command.

#include "ProjectPlan.h"
#include "document/MindMapDoc.h"
#include "exchange/PowerPointExport.h"

#include <NdBase/Node.h>

#include <unistd.h>
#include <winreg.h>

#include <benchmark/benchmark.h>
#include <platform/ShellExecuteTest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace powerpointexportbench {

void BM_PowerPointExport(benchmark::State& state)
{
    const int nBranches = static_cast<int>(state.range(0));
    // Main topics of 50 topics each under the central topic, every tenth with a note.
    std::unique_ptr<CMindMapDoc> pMap = projectplan::Document();
    CNode* pMain = projectplan::NotedTopics(*pMap, nBranches, 50);
    if (!pMain) {
        state.SkipWithError("the map has no central topic");
        return;
    }
    const std::filesystem::path home =
        std::filesystem::temp_directory_path() / ("NodaraPptBench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(home / "Documents");
    const char* pszHome = std::getenv("HOME");
    const std::string oldHome = pszHome ? pszHome : "";
    // The untitled presentation is written in the documents folder of this home.
    setenv("HOME", home.c_str(), 1);
    const char* version = "PowerPoint.Application.12";
    RegSetValueA(HKEY_CLASSES_ROOT, "PowerPoint.Application\\CurVer", REG_SZ, version,
                 static_cast<DWORD>(strlen(version)));
    std::vector<std::string> written;
    platform::SetShellExecuteHook([&written](const platform::ShellExecuteRequest& request) {
        written.push_back(request.file);
        return true;
    });
    for (auto _ : state) {
        CPowerPointExport exporter;
        exporter.SetOwner(pMap.get());
        exporter.SetExportNode(pMain);
        if (exporter.Execute() != 0)
            state.SkipWithError("the export failed");
        state.PauseTiming();
        for (const std::string& file : written)
            std::filesystem::remove(file);
        written.clear();
        state.ResumeTiming();
    }
    state.counters["branches"] = nBranches;
    platform::SetShellExecuteHook({});
    RegDeleteKeyA(HKEY_CLASSES_ROOT, "PowerPoint.Application\\CurVer");
    setenv("HOME", oldHome.c_str(), 1);
    std::filesystem::remove_all(home);
}
BENCHMARK(BM_PowerPointExport)->Arg(250)->Arg(500)->Unit(benchmark::kMillisecond);

} // namespace powerpointexportbench
