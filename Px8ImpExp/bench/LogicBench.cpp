// Expressions parsed and evaluated, one long and many short; and a presentation whose pages
// carry actions as well as objects, through the record form.

#include <Px8ImpExp/ActionList.h>
#include <Px8ImpExp/EventList.h>
#include <Px8ImpExp/ExitAction.h>
#include <Px8ImpExp/ExpressionInternal.h>
#include <Px8ImpExp/LayoutObject.h>
#include <Px8ImpExp/LayoutObjectList.h>
#include <Px8ImpExp/Page.h>
#include <Px8ImpExp/PageAction.h>
#include <Px8ImpExp/PageList.h>
#include <Px8ImpExp/PageManager.h>
#include <Px8ImpExp/PageNode.h>
#include <Px8ImpExp/Parser.h>
#include <Px8ImpExp/Px8Document.h>
#include <Px8ImpExp/Px8Event.h>
#include <Px8ImpExp/Px8Factory.h>
#include <Px8ImpExp/Px8Variant.h>
#include <Vault/POM.h>

#include <unistd.h>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

constexpr int kLogicObjectsPerPage = 20;
constexpr int kLogicActionsPerPage = 20;
constexpr GUID kLogicDocumentId = {
    0x5A1D0C00, 0x1111, 0x4222, {0x83, 0x33, 0x44, 0x44, 0x55, 0x55, 0x66, 0x67}};
// {7E57BE0C-0002-4000-8000-00000000BE02}
constexpr GUID kLogicBoxId = {
    0x7E57BE0C, 0x0002, 0x4000, {0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0xBE, 0x02}};
constexpr GUID kLogicClickId = {
    0x7E57BE0C, 0x0003, 0x4000, {0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0xBE, 0x03}};

class CLogicBenchBox : public CLayoutObject
{
public:
    static const char* _GetType() { return "Rectangle"; }
    GUID GetClassIDM7Plug() override { return kLogicBoxId; }
};

void ParseAndEvaluate(benchmark::State& state, const std::string& text)
{
    CParser parser(nullptr);
    int consumed = 0;
    std::unique_ptr<express::CExpressionInternal> pTree(parser.ParseExp(text.c_str(), consumed, 0));
    if (!pTree) {
        state.SkipWithError("the text does not parse");
        return;
    }
    std::unique_ptr<CPx8Variant> pValue(pTree->Evaluate(nullptr));
    benchmark::DoNotOptimize(pValue.get());
}

/// One expression of n terms: 1 + 2 * 3 - 4 + 5 * 6 - ...
void BM_LongExpression(benchmark::State& state)
{
    const int nTerms = static_cast<int>(state.range(0));
    std::string text = "1";
    static const char* const kOperators[] = {" + ", " * ", " - "};
    for (int i = 1; i < nTerms; ++i)
        text += kOperators[i % 3] + std::to_string(i % 97 + 1);
    for (auto _ : state)
        ParseAndEvaluate(state, text);
    state.SetComplexityN(nTerms);
}

/// n short expressions of the kinds actions hold.
void BM_ShortExpressions(benchmark::State& state)
{
    const int nExpressions = static_cast<int>(state.range(0));
    static const char* const kTexts[] = {"(3 + 4) * 2 - 1", "\"Page \" + 7",
                                         "SUBSTR(\"presentation\", 2, 5)", "2 ^ 3 ^ 2 > 500",
                                         "INT(7 / 2) + RGB(1, 2, 3)"};
    for (auto _ : state) {
        for (int i = 0; i < nExpressions; ++i)
            ParseAndEvaluate(state, kTexts[i % 5]);
    }
    state.SetComplexityN(nExpressions);
}

CPx8Factory& LogicBenchFactory()
{
    static CPx8Factory factory;
    static const bool bFilled = [] {
        InitializeFactory(factory);
        factory.RegisterComFactoryClass<CLogicBenchBox>(kLogicBoxId);
        return true;
    }();
    (void)bFilled;
    return factory;
}

CPx8Document* NewLogicDocument()
{
    auto* pDocument = new CPx8Document;
    pDocument->Initialize(new CPOM(&LogicBenchFactory()), "Px8Document", kLogicDocumentId);
    return pDocument;
}

std::string LogicBenchFolder()
{
    static const struct Folder
    {
        Folder()
        {
            std::string pattern =
                std::filesystem::temp_directory_path().string() + "/px8-logic-bench-XXXXXX";
            if (mkdtemp(pattern.data()))
                path = pattern;
        }
        ~Folder()
        {
            std::error_code ignored;
            if (!path.empty())
                std::filesystem::remove_all(path, ignored);
        }
        std::string path;
    } folder;
    return folder.path;
}

/// nPages pages of objects, the first object of each with a click of page-turn and exit
/// actions.
CPx8Document* BuildLogicPresentation(int nPages, const std::string& path)
{
    CPx8Document* pDocument = NewLogicDocument();
    pDocument->NewDocument(path.c_str(), nullptr);
    CPageManager& pages = pDocument->GetPageManager();
    std::string previous;
    for (int p = 0; p < nPages; ++p) {
        const std::string name = "Page" + std::to_string(p);
        CPage* pPage = pages.CreateNewPage(name.c_str(), nullptr,
                                           previous.empty() ? nullptr : previous.c_str());
        previous = name;
        CLayoutObject* pFirst = nullptr;
        for (int o = 0; o < kLogicObjectsPerPage; ++o) {
            CLayoutObject* pBox =
                pPage->CreateObject("Rectangle", ("Box" + std::to_string(o)).c_str(), nullptr);
            pBox->SetRect({o * 10, o * 5, o * 10 + 80, o * 5 + 40});
            pFirst = pFirst ? pFirst : pBox;
        }
        CPx8Event* pClick = pFirst->CreateEventA(kLogicClickId);
        for (int a = 0; a < kLogicActionsPerPage; ++a)
            pClick->CreateAction(a % 2 ? "ExitAction" : "PageAction");
        pages.ReleasePage(pPage);
    }
    return pDocument;
}

int CountLogicActions(CPx8Document* pDocument)
{
    int nActions = 0;
    CPageList* pList = pDocument->GetPageManager().GetPageList();
    for (CPageNode* pNode = pList->GetFirstNode(); pNode; pNode = pNode->GetNext()) {
        CPage* pPage = pNode->GetPage(1);
        if (!pPage)
            continue;
        CLayoutObject* pBox = dynamic_cast<CLayoutObject*>(pPage->GetObjectByName("Box0"));
        CEventList* pEvents = pBox ? pBox->PeekEventList() : nullptr;
        CPx8Event* pClick = pEvents ? pEvents->GetEvent(kLogicClickId) : nullptr;
        CActionList* pActions = pClick ? pClick->GetActions(false) : nullptr;
        for (CPersistentListElement* p = pActions ? pActions->GetHead() : nullptr; p;
             p = p->GetNextElement())
            ++nActions;
        pNode->ReleasePage();
    }
    return nActions;
}

void BM_SaveM7WithActions(benchmark::State& state)
{
    const int nPages = static_cast<int>(state.range(0));
    CPx8Document* pDocument = BuildLogicPresentation(nPages, LogicBenchFolder() + "/build.px8");
    const std::string target = LogicBenchFolder() + "/saved-m7.px8";
    for (auto _ : state) {
        if (!pDocument->SaveM7(target.c_str()))
            state.SkipWithError("SaveM7 failed");
    }
    pDocument->Delete();
    state.SetComplexityN(nPages);
}

void BM_OpenM7WithActions(benchmark::State& state)
{
    const int nPages = static_cast<int>(state.range(0));
    const std::string path = LogicBenchFolder() + "/open-m7.px8";
    CPx8Document* pBuilt = BuildLogicPresentation(nPages, LogicBenchFolder() + "/build2.px8");
    if (!pBuilt->SaveM7(path.c_str()))
        state.SkipWithError("SaveM7 failed");
    pBuilt->Delete();
    const std::string opened = LogicBenchFolder() + "/opened.px8";
    for (auto _ : state) {
        CPx8Document* pDocument = NewLogicDocument();
        if (!pDocument->NewDocument(opened.c_str(), nullptr)
            || !pDocument->OpenM7(path.c_str(), 0, nullptr)) {
            state.SkipWithError("OpenM7 failed");
            break;
        }
        const int nActions = CountLogicActions(pDocument);
        if (nActions != nPages * kLogicActionsPerPage) {
            state.SkipWithError(("actions lost: " + std::to_string(nActions)).c_str());
            break;
        }
        state.PauseTiming();
        pDocument->Delete();
        state.ResumeTiming();
    }
    state.SetComplexityN(nPages);
}

} // namespace

BENCHMARK(BM_LongExpression)->Arg(2500)->Arg(5000)->Arg(10000)->Complexity();
BENCHMARK(BM_ShortExpressions)
    ->Arg(25000)
    ->Arg(50000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
BENCHMARK(BM_SaveM7WithActions)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
BENCHMARK(BM_OpenM7WithActions)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
