// A presentation of many pages with 20 layout objects each, saved with SaveAs and opened again
// with every page loaded, as the program's presentation export and import do; and the same
// through the record form.

#include <Px8ImpExp/LayoutObject.h>
#include <Px8ImpExp/LayoutObjectList.h>
#include <Px8ImpExp/Page.h>
#include <Px8ImpExp/PageGroup.h>
#include <Px8ImpExp/PageList.h>
#include <Px8ImpExp/PageManager.h>
#include <Px8ImpExp/PageNode.h>
#include <Px8ImpExp/PageReference.h>
#include <Px8ImpExp/Px8Document.h>
#include <Px8ImpExp/Px8Factory.h>
#include <Px8ImpExp/VarList.h>
#include <Vault/POM.h>

#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// BuildPresentation creates this many boxes on a page, and the opening benchmarks multiply it by
// the page count to check that nothing was lost.
constexpr int kObjectsPerPage = 20;
// The id the benchmark's documents store themselves under.
constexpr GUID kBenchDocumentId = {
    0x5A1D0C00, 0x1111, 0x4222, {0x83, 0x33, 0x44, 0x44, 0x55, 0x55, 0x66, 0x66}};

// {7E57BE0C-0001-4000-8000-00000000BE01}
constexpr GUID kBenchBoxId = {
    0x7E57BE0C, 0x0001, 0x4000, {0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0xBE, 0x01}};

// A layout object that adds nothing but its identity. GetClassIDM7Plug must return the id the
// class is registered under in BenchFactory, and the type string must match the one
// BuildPresentation passes to CreateObject.
class CBenchBox : public CLayoutObject
{
public:
    static const char* _GetType() { return "Rectangle"; }
    GUID GetClassIDM7Plug() override { return kBenchBoxId; }
};

// Returns one factory shared by the documents of the run. It is static because the CPOM objects
// are given its address, so it has to outlive them.
CPx8Factory& BenchFactory()
{
    static CPx8Factory factory;
    // The initialiser of a static local runs once, so the classes are registered on the first call
    // and later calls go straight to the return.
    static const bool bFilled = [] {
        factory.RegisterPlainFactoryClass<CPage>(GUID{});
        factory.RegisterPlainFactoryClass<CPageNode>(GUID{});
        factory.RegisterPlainFactoryClass<CPageList>(GUID{});
        factory.RegisterPlainFactoryClass<CPageManager>(GUID{});
        factory.RegisterFactoryClass<CPageGroup>("PageGroup");
        factory.RegisterPlainFactoryClass<CReference>(GUID{});
        factory.RegisterPlainFactoryClass<CPageReference>(GUID{});
        factory.RegisterComFactoryClass<CLayoutObjectList>(GUID{});
        factory.RegisterComFactoryClass<CBenchBox>(kBenchBoxId);
        factory.RegisterComFactoryClass<CVarList>(GUID{}); // the record form's header has one
        return true;
    }();
    (void)bFilled;
    return factory;
}

// Gives a document with its own CPOM and the fixed benchmark id, but no content: the caller
// follows with NewDocument or Open, and ends with Delete.
CPx8Document* NewBenchDocument()
{
    auto* pDocument = new CPx8Document;
    pDocument->Initialize(new CPOM(&BenchFactory()), "Px8Document", kBenchDocumentId);
    return pDocument;
}

/// A folder of the run's own, removed at exit.
std::string BenchFolder()
{
    static const struct Folder
    {
        Folder()
        {
            // mkdtemp writes the chosen name over the X characters, so it needs a writable buffer.
            // The path is stored only on success, which is how the destructor knows whether there
            // is a folder to remove.
            std::string pattern =
                std::filesystem::temp_directory_path().string() + "/px8-bench-XXXXXX";
            if (mkdtemp(pattern.data()))
                path = pattern;
        }
        ~Folder()
        {
            // With an error code, a failed removal is reported there instead of being thrown out
            // of a destructor at exit.
            std::error_code ignored;
            if (!path.empty())
                std::filesystem::remove_all(path, ignored);
        }
        std::string path;
    } folder;
    return folder.path;
}

/// A new presentation of nPages pages, each with its objects, named, placed and noted.
CPx8Document* BuildPresentation(int nPages, const std::string& path)
{
    CPx8Document* pDocument = NewBenchDocument();
    pDocument->NewDocument(path.c_str(), nullptr);
    CPageManager& pages = pDocument->GetPageManager();
    std::string previous;
    // Pages are chained by name: the first is created with a null predecessor, Page1 with "Page0",
    // and so on. Boxes are chained in the same way through anchor.
    for (int p = 0; p < nPages; ++p) {
        const std::string name = "Page" + std::to_string(p);
        CPage* pPage = pages.CreateNewPage(name.c_str(), nullptr,
                                           previous.empty() ? nullptr : previous.c_str());
        previous = name;
        std::string anchor;
        for (int o = 0; o < kObjectsPerPage; ++o) {
            const std::string object = "Box" + std::to_string(o);
            CLayoutObject* pBox = pPage->CreateObject("Rectangle", object.c_str(),
                                                      anchor.empty() ? nullptr : anchor.c_str());
            // Boxes are 80 x 40 and step by (10, 5), so they overlap; the last, with o = 19, lies
            // at (190, 95) to (270, 135).
            pBox->SetRect({o * 10, o * 5, o * 10 + 80, o * 5 + 40});
            pBox->SetNotes("Speaker notes of this box");
            // The name is read back from the box, so the next box refers to the name it really
            // carries.
            anchor = pBox->GetName();
        }
        pages.ReleasePage(pPage);
    }
    // The saved document is returned still open, and the caller has to Delete it.
    pDocument->Save();
    return pDocument;
}

// The presentation is built once outside the timing. The iterations save that same open document
// to one target path, so later passes meet the file left by the first.
void BM_SaveAs(benchmark::State& state)
{
    const int nPages = static_cast<int>(state.range(0));
    const std::string path = BenchFolder() + "/save.px8";
    CPx8Document* pDocument = BuildPresentation(nPages, path);
    const std::string target = BenchFolder() + "/saved.px8";
    for (auto _ : state) {
        if (!pDocument->SaveAs(target.c_str(), 0))
            state.SkipWithError("SaveAs failed");
    }
    pDocument->Delete();
    state.SetComplexityN(nPages);
}

void BM_OpenAndLoadEveryPage(benchmark::State& state)
{
    const int nPages = static_cast<int>(state.range(0));
    const std::string path = BenchFolder() + "/open.px8";
    // The builder's document is deleted at once, so what the loop opens comes from the file and
    // not from a document still in memory.
    BuildPresentation(nPages, path)->Delete();
    for (auto _ : state) {
        CPx8Document* pDocument = NewBenchDocument();
        if (!pDocument->Open(path.c_str(), 1)) {
            state.SkipWithError("Open failed");
            break;
        }
        CPageList* pList = pDocument->GetPageManager().GetPageList();
        int nObjects = 0;
        // A page obtained with GetPage is released before the walk moves on, so the loop does not
        // hold all pages at the same time.
        for (CPageNode* pNode = pList->GetFirstNode(); pNode; pNode = pNode->GetNext()) {
            if (CPage* pPage = pNode->GetPage(1)) {
                nObjects += pPage->GetObjectList()->GetCount();
                pNode->ReleasePage();
            }
        }
        // Guards against timing an incomplete load: 250 pages must yield 5,000 objects, and a page
        // that failed to load leaves the sum short.
        if (nObjects != nPages * kObjectsPerPage) {
            state.SkipWithError(("objects lost: " + std::to_string(nObjects)).c_str());
            break;
        }
        // Closing the document is kept out of the measured time, which covers creating, opening
        // and walking it.
        state.PauseTiming();
        pDocument->Delete();
        state.ResumeTiming();
    }
    state.SetComplexityN(nPages);
}

void BM_SaveM7(benchmark::State& state)
{
    const int nPages = static_cast<int>(state.range(0));
    CPx8Document* pDocument = BuildPresentation(nPages, BenchFolder() + "/record-source.px8");
    const std::string target = BenchFolder() + "/record.px8";
    for (auto _ : state) {
        if (!pDocument->SaveM7(target.c_str()))
            state.SkipWithError("SaveM7 failed");
    }
    pDocument->Delete();
    state.SetComplexityN(nPages);
}

void BM_OpenM7AndLoadEveryPage(benchmark::State& state)
{
    const int nPages = static_cast<int>(state.range(0));
    const std::string path = BenchFolder() + "/record-open.px8";
    CPx8Document* pSource = BuildPresentation(nPages, BenchFolder() + "/record-built.px8");
    // The result is kept so that the source can be deleted before the success and failure paths
    // part.
    const bool bSaved = pSource->SaveM7(path.c_str());
    pSource->Delete();
    if (!bSaved) {
        state.SkipWithError("SaveM7 failed");
        return;
    }
    const std::string opened = BenchFolder() + "/record-opened.px8";
    for (auto _ : state) {
        CPx8Document* pDocument = NewBenchDocument();
        // The pages read are kept in a file of the document's own.
        if (!pDocument->NewDocument(opened.c_str(), nullptr)
            || !pDocument->OpenM7(path.c_str(), 0, nullptr)) {
            state.SkipWithError("OpenM7 failed");
            break;
        }
        CPageList* pList = pDocument->GetPageManager().GetPageList();
        int nObjects = 0;
        for (CPageNode* pNode = pList->GetFirstNode(); pNode; pNode = pNode->GetNext()) {
            if (CPage* pPage = pNode->GetPage(1)) {
                nObjects += pPage->GetObjectList()->GetCount();
                pNode->ReleasePage();
            }
        }
        if (nObjects != nPages * kObjectsPerPage) {
            state.SkipWithError(("objects lost: " + std::to_string(nObjects)).c_str());
            break;
        }
        state.PauseTiming();
        pDocument->Delete();
        state.ResumeTiming();
    }
    state.SetComplexityN(nPages);
}

} // namespace

// The page counts double from step to step, so linear cost shows as doubling times. Complexity
// without an argument lets the library choose the best-fitting curve from the values given to
// SetComplexityN.
BENCHMARK(BM_SaveAs)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
BENCHMARK(BM_OpenAndLoadEveryPage)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
BENCHMARK(BM_SaveM7)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
BENCHMARK(BM_OpenM7AndLoadEveryPage)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
