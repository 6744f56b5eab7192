// Pack and Go of a map linking many files: as a folder, a zip archive and one map file. The
// time should grow with the files and their bytes, not faster.

#include "app/PackNGoDlg.h"
#include "document/IDocumentApp.h"
#include "document/MindMapDoc.h"
#include "res/ShellRes.h"

#include <NdBase/BaseNode.h>
#include <NdBase/FileLink.h>
#include <NdBase/ObjectRes.h>

#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr int kPackNGoBenchFileBytes = 16 * 1024;

fs::path PackNGoBenchFolder()
{
    // The name is built on the first call and kept, so every later call gives the same path. The
    // process id in it keeps two runs at the same time apart.
    static const fs::path folder =
        fs::temp_directory_path() / ("nodara-bench-pack-" + std::to_string(::getpid()));
    return folder;
}

void PackNGoBenchEnsureApplication()
{
    // Registered whether or not another benchmark of the program made the application first.
    static const bool s_bRemovedAtExit = [] {
        // The folder's name is made first, so that it outlives the clean-up.
        (void)PackNGoBenchFolder();
        // The overload with an error code reports failure without throwing, because an exception
        // that leaves an exit handler ends the program through std::terminate.
        std::atexit([] {
            std::error_code error;
            fs::remove_all(PackNGoBenchFolder(), error);
        });
        return true;
    }();
    (void)s_bRemovedAtExit;
    if (AfxGetApp())
        return;
    const fs::path config = PackNGoBenchFolder() / "config";
    fs::create_directories(config);
    // Set before the application below is constructed, so whatever reads the variable from then on
    // finds the benchmark's own folder. An application that already existed has returned above and
    // keeps its configuration.
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    // Static, so it lasts across benchmarks and AfxGetApp finds it on the next call. It is
    // constructed after the exit handler was registered, so it is destroyed before the handler
    // removes the folder.
    static CWinApp app("NodaraBench");
    app.SetRegistryKey("Tarnvale");
}

/// A map made from the stock template whose central topic links `nFiles` files.
std::unique_ptr<CMindMapDoc> PackNGoBenchMap(int nFiles)
{
    PackNGoBenchEnsureApplication();
    const char* pszBin = std::getenv("NODARA_BIN_DIR");
    // Without the variable, the path comes from the running program: /b/bench/prog gives
    // /b/bench/../bin.
    const fs::path bin =
        pszBin ? fs::path(pszBin) : fs::read_symlink("/proc/self/exe").parent_path() / "../bin";
    const fs::path stock = bin / "templates" / "NewMaps" / "Empty MindMap.ndt";
    // The template is a setting of the application, not of this document. It is put back right
    // after OnNewDocument, ahead of the null return, so that a failure does not leave it set.
    GetDocumentApp().SetNewDocumentTemplate(stock.c_str());
    auto pDocument = std::make_unique<CMindMapDoc>();
    // The unique_ptr owns the document; with this flag on, an MFC document deletes itself when
    // closed and would be freed twice.
    pDocument->m_bAutoDelete = FALSE;
    const BOOL bNew = pDocument->OnNewDocument();
    GetDocumentApp().SetNewDocumentTemplate(CString());
    auto* pRoot = dynamic_cast<CBaseNode*>(pDocument->GetDocumentNode());
    if (!bNew || !pRoot)
        return nullptr;
    pDocument->m_strPathName = (PackNGoBenchFolder() / "Plan.ndp").c_str();
    const fs::path files = PackNGoBenchFolder() / ("files-" + std::to_string(nFiles));
    fs::create_directories(files);
    const std::string bytes(kPackNGoBenchFileBytes, 'x');
    for (int i = 0; i < nFiles; ++i) {
        const fs::path file = files / ("file" + std::to_string(i) + ".txt");
        if (!fs::exists(file))
            std::ofstream(file, std::ios::binary) << bytes;
        auto* pObject = pDocument->CreateTypedObject<CObjectRes>("CTextObjectRes");
        auto* pLink = pDocument->CreateTypedObject<CFileLink>("CFileLink");
        if (!pObject || !pLink)
            return nullptr;
        pLink->SetLinkTarget(file.c_str());
        pObject->SetObjectLink(pLink);
        pRoot->AddResourceObject(pObject);
    }
    return pDocument;
}

// Shared body of the three benchmarks; `nMode` decides the target path and what must exist before
// the delivery starts.
void PackNGoBenchRun(benchmark::State& state, int nMode)
{
    const int nFiles = static_cast<int>(state.range(0));
    std::unique_ptr<CMindMapDoc> pDocument = PackNGoBenchMap(nFiles);
    if (!pDocument) {
        state.SkipWithError("the stock template is missing");
        return;
    }
    const fs::path temp = PackNGoBenchFolder() / "temp";
    fs::create_directories(temp);
    AfxGetApp()->WriteProfileString("Options", "TempDirectory", (temp.string() + "/").c_str());
    const fs::path out = PackNGoBenchFolder() / "out";
    const fs::path target = nMode == IDC_PACK_FOLDER ? out / "Plan"
                            : nMode == IDC_PACK_ZIP  ? out / "Plan.zip"
                                                     : out / "Plan.ndp";
    for (auto _ : state) {
        // Clearing the old output is kept out of the timing. Each pass starts with an empty
        // folder, and only the folder delivery needs its target itself to exist; the other two
        // need just the parent.
        state.PauseTiming();
        fs::remove_all(out);
        fs::create_directories(nMode == IDC_PACK_FOLDER ? target : out);
        state.ResumeTiming();
        CPackNGoDlg job;
        job.SetDocument(pDocument.get());
        job.PrepareDelivery(nMode, target.c_str());
        // Execute answers 1 on success. SkipWithError does not leave the loop by itself, hence the
        // break.
        if (job.Execute() != 1) {
            state.SkipWithError("the delivery failed");
            break;
        }
    }
    // With 250 files, each pass counts 250 items and 250 * 16,384 = 4,096,000 bytes.
    state.SetItemsProcessed(state.iterations() * nFiles);
    state.SetBytesProcessed(state.iterations() * nFiles * kPackNGoBenchFileBytes);
    pDocument->DeleteContents();
    // Each run takes away what it wrote: a run of all sizes writes about 90 MB.
    std::error_code error;
    fs::remove_all(out, error);
    fs::remove_all(temp, error);
    fs::remove_all(PackNGoBenchFolder() / ("files-" + std::to_string(nFiles)), error);
}

void BM_PackNGoFolder(benchmark::State& state)
{
    PackNGoBenchRun(state, IDC_PACK_FOLDER);
}
void BM_PackNGoZip(benchmark::State& state)
{
    PackNGoBenchRun(state, IDC_PACK_ZIP);
}
void BM_PackNGoSingleFile(benchmark::State& state)
{
    PackNGoBenchRun(state, IDC_PACK_SINGLE_FILE);
}

// Each size is twice the one before, so a cost that grows with the files shows as about double the
// time per step.
BENCHMARK(BM_PackNGoFolder)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PackNGoZip)->Arg(250)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PackNGoSingleFile)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond);

} // namespace
