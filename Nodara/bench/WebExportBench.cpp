// The web export of a large map into a temporary folder: with a level-list template (the time
// should grow with the map, not faster), with a tree-list template (every page carries the whole
// outline, so bytes written per second is the figure), and the picture export of the map.

#include "document/MindMapDoc.h"
#include "layouts/MMDocumentNode.h"
#include "web/HtmlBar.h"
#include "web/HtmlContentArea.h"
#include "web/HtmlExport.h"
#include "web/HtmlExportPageContainer.h"
#include "web/HtmlLevelList.h"
#include "web/HtmlLink.h"
#include "web/HtmlPage.h"
#include "web/HtmlPageGenerator.h"
#include "web/HtmlPageItemGroup.h"
#include "web/HtmlText.h"
#include "web/HtmlTreeList.h"
#include "web/ImageExport.h"

#include <NdBase/FileHandle.h>
#include <NdBase/Node.h>
#include <NdBase/TextView.h>
#include <Vault/Factory.h>
#include <Vault/POM.h>

#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// Leaves the node unchanged when it is no container or has no text view.
void WebBenchSetText(CBaseNode* pNode, const CString& text)
{
    auto* pContainer = dynamic_cast<CContainerNode*>(pNode);
    if (auto* pText =
            pContainer ? dynamic_cast<CTextView*>(pContainer->GetObjectA("CTextView")) : nullptr)
        pText->SetText(text);
}

/// The page classes of the export under the template's type names.
class CWebBenchFactory : public CFactory
{
public:
    // The table creates objects by these names, so a class has to be listed here before
    // CreateTypedObject can make it.
    CWebBenchFactory()
    {
        RegisterFactoryClass<CHtmlText>("CTextDef");
        RegisterFactoryClass<CHtmlLink>("CLinkDef");
        RegisterFactoryClass<CHtmlPageItemGroup>("CPageItemGroupDef");
        RegisterFactoryClass<CHtmlLevelList>("CLevelListDef");
        RegisterFactoryClass<CHtmlTreeList>("CTreeListDef");
        RegisterFactoryClass<CHtmlBar>("CBarDef");
        RegisterFactoryClass<CFileHandle>("CFileHandle");
        RegisterFactoryClass<CHtmlContentArea>("CContentAreaDef");
        RegisterFactoryClass<CHtmlPageGenerator>("CPageDefinitionGenerator");
        RegisterFactoryClass<CHtmlPage>("CPageDef");
    }
};

/// A map of `nTopics` topics below one main topic and a template whose left bar holds a level
/// list or a tree list.
struct CWebBenchMap
{
    CWebBenchMap(int nTopics, bool bTreeList)
    {
        // Made once per process, and only when no application exists yet. It is not deleted, so it
        // outlasts each map built here.
        static CWinApp* s_pApp = AfxGetApp() ? nullptr : new CWinApp("NodaraWebBench");
        // GDI+ is started once, by the first map, and stays up for the later ones; the token is
        // kept only for the life of the process.
        static ULONG_PTR s_nGdiplus = [] {
            ULONG_PTR nToken = 0;
            Gdiplus::GdiplusStartupInput input;
            Gdiplus::GdiplusStartup(&nToken, &input, nullptr);
            return nToken;
        }();
        benchmark::DoNotOptimize(s_pApp);
        benchmark::DoNotOptimize(s_nGdiplus);
        m_pDocument = std::make_unique<CMindMapDoc>();
        // The unique_ptr owns the document, so MFC must not delete it on its own.
        m_pDocument->m_bAutoDelete = FALSE;
        CDocumentNode* pRoot = m_pDocument->GetStyleDocumentNode("CMMDocumentNode");
        m_pDocument->SetDocumentNode(pRoot);
        // Creating a node with its parent is followed by a separate InsertBack that appends it,
        // and the same pair is repeated at each level below.
        m_pMain = pRoot->CreateNode(pRoot);
        pRoot->InsertBack(m_pMain);
        WebBenchSetText(m_pMain, "Main topic");
        // Branches of ten sub topics of a hundred topics each: a bigger map has more branches,
        // while the lists around one topic stay the same.
        CBaseNode* pBranch = nullptr;
        CBaseNode* pSub = nullptr;
        for (int i = 0; i < nTopics; ++i) {
            // Topic 1000 opens "Branch 1" and, because 1000 is also a multiple of 100, "Part 10"
            // inside it. A new branch thus gets a part at once, and at i = 0 both pointers are set
            // before the first topic needs them. 10,000 topics make 10 branches and 100 parts.
            if (i % 1000 == 0) {
                pBranch = pRoot->CreateNode(m_pMain);
                m_pMain->InsertBack(pBranch);
                WebBenchSetText(pBranch, CString("Branch ") + std::to_string(i / 1000).c_str());
            }
            if (i % 100 == 0) {
                pSub = pRoot->CreateNode(pBranch);
                pBranch->InsertBack(pSub);
                WebBenchSetText(pSub, CString("Part ") + std::to_string(i / 100).c_str());
            }
            CBaseNode* pTopic = pRoot->CreateNode(pSub);
            pSub->InsertBack(pTopic);
            WebBenchSetText(pTopic, CString("Topic ") + std::to_string(i).c_str());
        }
        // Done once after all texts are set, and before any export reads the map.
        m_pDocument->UpdateDirtyObjects();

        auto* pGenerator =
            m_table.CreateTypedObject<CHtmlPageGenerator>("CPageDefinitionGenerator");
        pGenerator->SetIncludeTVLogo(0);
        CPageDef* pPage = pGenerator->CreateNewPageDef();
        pPage->SetShowHomeButton(1);
        CBarDef* pLeft = pPage->CreateNewLeftBarDef();
        CRect rect(0, 0, 200, 400);
        pLeft->SetPositionRect(rect);
        pLeft->SetBarCanHaveRegularLinks(1);
        pLeft->SetBarCanHaveHomeLink(1);
        // The coordinates are left, top, right and bottom, so the list is 190 wide and 380 high,
        // against 200 by 400 for the bar.
        rect = CRect(5, 10, 195, 390);
        // The two list kinds share the bar and the rectangle, so a difference between the
        // benchmarks comes from the list itself and from the map size.
        if (bTreeList) {
            auto* pTree = m_table.CreateTypedObject<CHtmlTreeList>("CTreeListDef");
            pTree->SetPositionRect(rect);
            pLeft->AddChildItem(pTree);
        } else {
            auto* pList = m_table.CreateTypedObject<CHtmlLevelList>("CLevelListDef");
            pList->SetPositionRect(rect);
            pList->SetFontSize(12);
            pLeft->AddChildItem(pList);
        }
        pPage->CreateNewContentAreaDef();
        m_export.SetPageDefinitionGenerator(pGenerator);
        m_export.m_bIncludeSiteMap = false;
        // Maps built one after another in a process use the same folder name, which is why the
        // destructor has to clear it for the next one.
        m_folder = std::filesystem::temp_directory_path()
                   / ("nodara-web-bench-" + std::to_string(::getpid()));
    }
    ~CWebBenchMap()
    {
        // With the error code the removal does not throw out of the destructor, and a folder that
        // was not created is no problem.
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    // Adds up the regular files at all depths. The folder must exist, since the iterator throws
    // otherwise, so this is called only after a successful export.
    int64_t FolderBytes() const
    {
        int64_t nBytes = 0;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(m_folder))
            if (entry.is_regular_file())
                nBytes += static_cast<int64_t>(entry.file_size());
        return nBytes;
    }

    std::unique_ptr<CMindMapDoc> m_pDocument;
    CBaseNode* m_pMain = nullptr;
    // The factory is declared before the table that takes its address. Destruction runs in
    // reverse: the export goes before the table that made its page generator, and the document
    // goes last.
    CWebBenchFactory m_factory;
    CPOM m_table{&m_factory};
    CHtmlExport m_export;
    std::filesystem::path m_folder;
};

void BM_WebExportLevelList(benchmark::State& state)
{
    const int nTopics = static_cast<int>(state.range(0));
    CWebBenchMap map(nTopics, false);
    for (auto _ : state) {
        // Restarts the random sequence, so that both iterations draw the same numbers if the
        // export uses rand.
        std::srand(1);
        if (map.m_export.DoExport(map.m_folder.string().c_str(), map.m_pMain, false) != 0) {
            state.SkipWithError("export failed");
            // SkipWithError only marks the run as failed; the loop has to be left explicitly.
            break;
        }
    }
    state.SetComplexityN(nTopics);
}
BENCHMARK(BM_WebExportLevelList)
    ->Arg(10000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->Complexity();

// Measures throughput in place of growth. The map is smaller than in the level-list run because
// the output grows with both the number of pages and the length of the outline on each.
void BM_WebExportTreeList(benchmark::State& state)
{
    const int nTopics = static_cast<int>(state.range(0));
    CWebBenchMap map(nTopics, true);
    int64_t nBytes = 0;
    for (auto _ : state) {
        std::srand(1);
        if (map.m_export.DoExport(map.m_folder.string().c_str(), map.m_pMain, false) != 0) {
            state.SkipWithError("export failed");
            break;
        }
        state.PauseTiming();
        // Reading the sizes back is kept out of the timing. The folder total is added after each
        // iteration, so two exports of the same files count twice, matching the time of both.
        nBytes += map.FolderBytes();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(nBytes);
}
BENCHMARK(BM_WebExportTreeList)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(2);

// Renders the main topic to an image and writes it as PNG, with both steps timed. The page
// template built by CWebBenchMap plays no part here.
void BM_PictureExportOfTheMap(benchmark::State& state)
{
    const int nTopics = static_cast<int>(state.range(0));
    CWebBenchMap map(nTopics, false);
    CImageExport pictures;
    // No export runs in this benchmark, so the folder is made here before the picture is saved
    // into it.
    std::filesystem::create_directories(map.m_folder);
    const CString path = (map.m_folder / "map.png").string().c_str();
    for (auto _ : state) {
        std::unique_ptr<Gdiplus::Image> pImage = pictures.RenderNode(map.m_pMain);
        // The null check comes first because SaveImage takes the image by reference. Each
        // iteration writes to the same path.
        if (!pImage || !CImageExport::SaveImage(*pImage, path, u"image/png", 100)) {
            state.SkipWithError("picture not written");
            break;
        }
    }
    state.SetComplexityN(nTopics);
}
BENCHMARK(BM_PictureExportOfTheMap)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace
