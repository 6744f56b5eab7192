// The exchange with the project-planning application: a Project XML file of 1,000 to 10,000 tasks,
// each linked to the one before, read into a new map through the import's sheet, and the same
// file through the application as File > Import > Microsoft Project reads it
// (BM_FrameImportMSProject in NodaraFrameBench).

#include "ProjectPlan.h"
#include "document/MindMapDoc.h"
#include "exchange/XMLExport.h"
#include "exchange/XMLMapImport.h"
#include "tasks/MSProject.h"

#include <unistd.h>
#include <winreg.h>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

namespace msprojectbench {

std::string ProjectBenchFile(int nTasks)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path()
                                         / ("NodaraProjectBench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    return (folder / ("plan-" + std::to_string(nTasks) + ".xml")).string();
}

void BM_ProjectXmlImport(benchmark::State& state)
{
    const int nTasks = static_cast<int>(state.range(0));
    const std::string file = ProjectBenchFile(nTasks);
    {
        std::unique_ptr<CMindMapDoc> pSource = projectplan::Plan(nTasks);
        CXMLExport writer(pSource.get());
        writer.ExportDocument(file.c_str(), NODARA_XML_SHEETS "/Export/Project XML.xsl");
    }
    for (auto _ : state) {
        std::unique_ptr<CMindMapDoc> pTarget = projectplan::Document();
        if (!CXMLMapImport::Import(*pTarget, file.c_str(),
                                   NODARA_XML_SHEETS "/Import/Project XML.xsl"))
            state.SkipWithError("the import failed");
        state.PauseTiming();
        pTarget.reset();
        state.ResumeTiming();
    }
    std::filesystem::remove_all(std::filesystem::path(file).parent_path());
}
BENCHMARK(BM_ProjectXmlImport)
    ->Arg(1000)
    ->Arg(2500)
    ->Arg(5000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);

/// The application opens the file and saves it as Project XML, which the import's sheet reads.
void BM_MSProjectImport(benchmark::State& state)
{
    const int nTasks = static_cast<int>(state.range(0));
    const std::string file = ProjectBenchFile(nTasks);
    {
        std::unique_ptr<CMindMapDoc> pSource = projectplan::Plan(nTasks);
        CXMLExport writer(pSource.get());
        writer.ExportDocument(file.c_str(), NODARA_XML_SHEETS "/Export/Project XML.xsl");
    }
    const char version[] = "MSProject.Application.12";
    RegSetValueA(HKEY_CLASSES_ROOT, "MSProject.Application\\CurVer", REG_SZ, version,
                 sizeof version - 1);
    for (auto _ : state) {
        std::unique_ptr<CMindMapDoc> pTarget = projectplan::Document();
        CMSProject project;
        if (!project.Import(*pTarget, file.c_str()))
            state.SkipWithError("the import failed");
        state.PauseTiming();
        pTarget.reset();
        state.ResumeTiming();
    }
    RegDeleteKeyA(HKEY_CLASSES_ROOT, "MSProject.Application\\CurVer");
    std::filesystem::remove_all(std::filesystem::path(file).parent_path());
}
BENCHMARK(BM_MSProjectImport)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace msprojectbench
