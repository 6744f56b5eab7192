// The exchange with the task-list application: a project map exported to a task list, the
// map synchronised with that list when neither side changed, and a list of 1,000 and 10,000
// tasks read into a new map (BM_FrameImportOutlook in NodaraFrameBench is that import from the
// frame's command). All should grow linearly with the tasks.

#include "ProjectPlan.h"
#include "document/MindMapDoc.h"
#include "tasks/OutlookExport.h"
#include "tasks/OutlookExportContainer.h"
#include "tasks/OutlookImport.h"
#include "tasks/OutlookSynchronize.h"
#include "tasks/TimeTypeTaskManagement.h"

#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace outlookbench {

namespace fs = std::filesystem;

/// The user's data folder of this run, with an empty task list in it.
fs::path OutlookBenchEmptyList()
{
    static const fs::path data =
        fs::temp_directory_path() / ("NodaraOutlookBench-" + std::to_string(::getpid()));
    static const bool bMade = [] {
        fs::create_directories(data / "tasks");
        setenv("XDG_DATA_HOME", data.c_str(), 1);
        std::atexit([] {
            std::error_code error;
            fs::remove_all(data, error);
        });
        return true;
    }();
    (void)bMade;
    std::ofstream(data / "tasks" / "Tasks.ics", std::ios::binary)
        << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Bench//Tasks//EN\r\nEND:VCALENDAR\r\n";
    return data;
}

/// Exports every task of the map into the default list; false when the list is not there.
bool OutlookBenchExport(CMindMapDoc& map)
{
    COutlookExport exporter(&map);
    exporter.m_bIncludeWithoutDates = true;
    if (!exporter.Connect())
        return false;
    CComPtr<Outlook::MAPIFolder> pFolder = exporter.FindFolderByPath("Personal Folders\\Tasks");
    return pFolder && exporter.ExportAll(pFolder);
}

void BM_OutlookExport(benchmark::State& state)
{
    const int nTasks = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        OutlookBenchEmptyList();
        std::unique_ptr<CMindMapDoc> pMap = projectplan::Plan(nTasks);
        state.ResumeTiming();
        if (!OutlookBenchExport(*pMap))
            state.SkipWithError("the export failed");
        state.PauseTiming();
        pMap.reset();
        state.ResumeTiming();
    }
    state.SetComplexityN(nTasks);
}
BENCHMARK(BM_OutlookExport)
    ->Arg(1250)
    ->Arg(2500)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

void BM_OutlookSynchronizeUnchanged(benchmark::State& state)
{
    const int nTasks = static_cast<int>(state.range(0));
    OutlookBenchEmptyList();
    std::unique_ptr<CMindMapDoc> pMap = projectplan::Plan(nTasks);
    if (!OutlookBenchExport(*pMap)) {
        state.SkipWithError("the export failed");
        return;
    }
    COutlookExportContainer* pContainer = COutlookExport::GetExportContainer(pMap.get());
    for (auto _ : state) {
        COutlookSynchronize synchronizer(pMap.get());
        CComPtr<Outlook::MAPIFolder> pFolder =
            synchronizer.Connect() ? synchronizer.FindFolderByPath(pContainer->m_exportFolder)
                                   : nullptr;
        if (!pFolder || !synchronizer.Synchronize(pFolder))
            state.SkipWithError("the synchronisation failed");
    }
    state.SetComplexityN(nTasks);
}
BENCHMARK(BM_OutlookSynchronizeUnchanged)
    ->Arg(1250)
    ->Arg(2500)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

/// The import of the menu command after its folder was picked: the default list read into a new
/// task map, laid out and sized as the command leaves it.
void BM_OutlookImport(benchmark::State& state)
{
    const int nTasks = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        // The import marks every task with its branch; a list of marked tasks would ask first.
        const fs::path data = OutlookBenchEmptyList();
        projectplan::WriteTaskList((data / "tasks" / "Tasks.ics").string(), nTasks);
        std::unique_ptr<CMindMapDoc> pMap = projectplan::Document();
        pMap->SetTimeType(
            pMap->CreateTypedObject<CTimeTypeTaskManagement>("CTimeTypeTaskManagement"));
        state.ResumeTiming();
        COutlookImport importer(pMap.get());
        CComPtr<Outlook::MAPIFolder> pFolder =
            importer.Connect() ? importer.FindFolderByPath("Personal Folders\\Tasks") : nullptr;
        if (!pFolder) {
            state.SkipWithError("the task list is not there");
            break;
        }
        pMap->EnableUndo(false);
        pMap->RemoveMainTopics();
        if (COutlookExportContainer* pContainer = COutlookExport::GetExportContainer(pMap.get()))
            pContainer->m_exportFolder = COutlook::GetFolderPath(pFolder);
        if (!importer.ImportFolder(pFolder))
            state.SkipWithError("the import failed");
        pMap->UpdateDirtyObjects();
        pMap->UpdateDocumentSize(false);
        state.PauseTiming();
        pMap.reset();
        state.ResumeTiming();
    }
    state.SetComplexityN(nTasks);
}
BENCHMARK(BM_OutlookImport)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

} // namespace outlookbench
