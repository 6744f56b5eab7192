// The XML exchange of a large map: a map of 10,000 topics (and of half and twice as many) with
// comments, relations and tasks linked to their predecessors, exported to XML and imported back
// into a new map; and the import of a map of 1,000 or 10,000 topics, every fifth with a
// rich-text note, which the frame benchmark imports through the program: once into a bare
// document, and once into a map of the stock template the program's command imports into.

#include "TypedMap.h"
#include "document/MindMapCreator.h"
#include "document/MindMapDoc.h"
#include "exchange/XMLExport.h"
#include "exchange/XMLImport.h"
#include "exchange/XMLImportJob.h"
#include "exchange/XMLMapImport.h"
#include "tasks/TimeTypeProjectManagement.h"

#include <NdBase/DocumentNode.h>
#include <NdBase/InternalTextObjectRes.h>
#include <NdBase/Node.h>
#include <NdBase/NodeView.h>
#include <NdBase/TaskTimeInfo.h>
#include <NdBase/TextNote.h>

#include <unistd.h>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace xmlbench {

// Answers the layout and drawing queries of a document node with fixed values, so a map can be
// built and imported here without a template: template lists come back empty, a boundary has no
// path, and moves are ignored.
class CXmlBenchDocumentNode : public CDocumentNode
{
public:
    CString GetStyleFileSuffix() override { return "MM"; }
    void GetBranchTemplates(CBaseNode*, CStringArray& templates) override { templates.RemoveAll(); }
    void GetBranchTemplatesFromLevel(int, CStringArray& templates) override
    {
        templates.RemoveAll();
    }
    void GetBoundaryTemplates(CBaseNode*, CStringArray& templates) override
    {
        templates.RemoveAll();
    }
    void GetBoundaryPath(CBaseNode*, Gdiplus::GraphicsPath** ppPath) override
    {
        // The caller's pointer is cleared so that it never reads an unset path; a null `ppPath` is
        // accepted.
        if (ppPath)
            *ppPath = nullptr;
    }
    CString GetInsertNodeViewTemplate() override { return "CInsertNodeView"; }
    CString GetDefaultBranchTemplate(CBaseNode*) override { return CString(); }
    void OnNodeMoved(Gdiplus::Point, CBaseNode*) override {}
    void GetNewNodePosition(Gdiplus::Point& position, CBaseNode* pParent, CBaseNode*) override
    {
        // Places a new topic 200 to the right of its parent's point and 60 lower for each child
        // the parent already has: three children around a parent at (0, 0) give (200, 180).
        // `pParent` must not be null.
        const Gdiplus::Point centre = pParent->GetFixedPosition(Gdiplus::Point(0, 0));
        position = Gdiplus::Point(centre.X + 200,
                                  centre.Y + 60 * static_cast<int>(pParent->GetSubNodes().size()));
    }
    bool ChangeTextToDefault(CNode* pNode, int nOldLevel, int nNewLevel, bool bForce) override
    {
        return CDocumentNode::ChangeTextToDefault(pNode, nOldLevel, nNewLevel, bForce);
    }
};

std::unique_ptr<CMindMapDoc> NewDocument()
{
    auto pDocument = std::make_unique<CMindMapDoc>();
    // The unique_ptr owns the document. With auto-delete on, closing the last view would delete it
    // a second time.
    pDocument->m_bAutoDelete = FALSE;
    CFactory& creator = *pDocument->GetCreator();
    // Classes are registered before the first CreateTypedObject call, because the factory finds
    // them by these names.
    RegisterFactoryClass<CXmlBenchDocumentNode>(creator, "CXmlBenchDocumentNode");
    // Both shape names lead to the plain node view, so topics of either shape get a view without a
    // class of their own.
    for (const char* pszShape : {"SubNodeMM", "CSubNode"})
        RegisterFactoryClass<CNodeView>(creator, pszShape);
    auto* pRoot = pDocument->CreateTypedObject<CXmlBenchDocumentNode>("CXmlBenchDocumentNode");
    pDocument->SetDocumentNode(pRoot);
    return pDocument;
}

// Main topics of 99 sub topics each; every tenth sub topic has a comment and a relation to the
// one before it, every topic is a task that follows the one before it.
std::unique_ptr<CMindMapDoc> BuildMap(int nTopics)
{
    std::unique_ptr<CMindMapDoc> pDocument = NewDocument();
    auto* pProject =
        pDocument->CreateTypedObject<CTimeTypeProjectManagement>("CTimeTypeProjectManagement");
    pDocument->SetTimeType(pProject);
    auto* pRoot = dynamic_cast<CDocumentNode*>(pDocument->GetDocumentNode());
    CBaseNode* pPrevious = nullptr;
    CTaskTimeInfo* pPreviousTask = nullptr;
    // Each pass makes one main topic and 99 sub topics, so the size is rounded up to whole
    // hundreds: 5000 gives 50 passes and exactly 5000 topics, while 250 would give 300.
    for (int nMain = 0; nMain * 100 < nTopics; ++nMain) {
        CBaseNode* pMain = pRoot->CreateNode(pRoot);
        pRoot->InsertBack(pMain);
        for (int nSub = 0; nSub < 99; ++nSub) {
            CBaseNode* pSub = pRoot->CreateNode(pMain);
            pMain->InsertBack(pSub);
            auto* pNode = dynamic_cast<CNode*>(pSub);
            // Time info is made for sub topics only. The chain is not restarted at a new main
            // topic, so it runs through the whole map; where the cast gives null, the next task
            // starts a new chain.
            auto* pTask = dynamic_cast<CTaskTimeInfo*>(pProject->CreateTimeInfo(pSub));
            if (pTask && pPreviousTask)
                pTask->AddPredecessorTask(pPreviousTask, static_cast<LinkType>(1));
            pPreviousTask = pTask;
            // Picks sub topics 0, 10, up to 90, ten for each main topic. The very first has no
            // predecessor, so 10,000 topics carry 1000 comments but 999 relations.
            if (nSub % 10 == 0 && pNode) {
                auto* pNote = pDocument->CreateTypedObject<CTextNote>("CTextNote");
                pNode->SetTextNote(pNote);
                pNote->SetText("A comment on this topic");
                if (pPrevious)
                    pRoot->InsertBranchRelation(pPrevious, pSub, "CBranchRelationObjectRes");
            }
            // Kept across main topics: the first sub topic of one main topic is related to the
            // last of the main topic before it.
            pPrevious = pSub;
        }
    }
    // Runs once for the finished map rather than after each insertion, and before any timed loop
    // starts.
    pDocument->UpdateDirtyObjects();
    return pDocument;
}

// Gives the full path of a file in a temporary folder, which the first call creates and later
// calls reuse. The process id in the folder name keeps parallel runs apart.
std::string XmlBenchFile(const char* pszName)
{
    static const std::filesystem::path folder = [] {
        const std::filesystem::path made = std::filesystem::temp_directory_path()
                                           / ("NodaraXmlBench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(made);
        // The path is worked out again because `folder` is gone by then: this handler is
        // registered before the initialisation of `folder` ends, so it runs after its destructor.
        // The error code keeps a failed removal from throwing during exit.
        std::atexit([] {
            std::error_code error;
            std::filesystem::remove_all(std::filesystem::temp_directory_path()
                                            / ("NodaraXmlBench-" + std::to_string(::getpid())),
                                        error);
        });
        return made;
    }();
    return (folder / pszName).string();
}

void BM_XmlExport(benchmark::State& state)
{
    // Built once outside the loop, so only constructing the writer and exporting are timed.
    std::unique_ptr<CMindMapDoc> pDocument = BuildMap(static_cast<int>(state.range(0)));
    const std::string file = XmlBenchFile("export.xml");
    for (auto _ : state) {
        CXMLExport writer(pDocument.get());
        if (!writer.ExportDocument(file.c_str(), ""))
            state.SkipWithError("the export failed");
    }
    // The size of one export, not a sum, since every iteration writes to the same path.
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(file));
}
BENCHMARK(BM_XmlExport)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

// A central topic with main topics of 99 topics each, every fifth of those with a rich-text note
// as the note editor writes one: the frame benchmark's map for File > Import.
std::unique_ptr<CMindMapDoc> BuildNotedMap(int nTopics)
{
    std::unique_ptr<CMindMapDoc> pDocument = NewDocument();
    auto* pRoot = dynamic_cast<CDocumentNode*>(pDocument->GetDocumentNode());
    CBaseNode* pCentral = pRoot->CreateNode(pRoot);
    pRoot->InsertBack(pCentral);
    // `nMade` starts at 1 for the central topic and counts main topics too, so the total is exact.
    // For 1000, nine full main topics bring it to 901, the tenth makes 902, and 98 sub topics
    // complete it.
    for (int nMade = 1; nMade < nTopics;) {
        CBaseNode* pMain = pRoot->CreateNode(pCentral);
        pCentral->InsertBack(pMain);
        ++nMade;
        for (int nSub = 0; nSub < 99 && nMade < nTopics; ++nSub, ++nMade) {
            CBaseNode* pSub = pRoot->CreateNode(pMain);
            pMain->InsertBack(pSub);
            auto* pNode = dynamic_cast<CNode*>(pSub);
            // Twenty sub topics of a full main topic get a note: 0, 5, up to 95. The `continue`
            // still advances both counters.
            if (nSub % 5 != 0 || !pNode)
                continue;
            auto* pNote =
                pDocument->CreateTypedObject<CInternalTextObjectRes>("CInternalTextObjectRes");
            // In the RTF, the first space after \b0 ends the control word and the second is text,
            // so the words stay apart.
            pNote->SetInternalText("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard Notes on this "
                                   "topic, \\b with\\b0  a few words.\\par}");
            // Attached as a resource object, unlike the plain comments of BuildMap, which go
            // through SetTextNote.
            pNode->AddResourceObject(pNote);
        }
    }
    pDocument->UpdateDirtyObjects();
    return pDocument;
}

// Shared by the import benchmarks: `build` makes the source map, and `pszName` with the size names
// its file, such as import-5000.xml, so no two runs share one.
void XmlImport(benchmark::State& state, std::unique_ptr<CMindMapDoc> (*build)(int),
               const char* pszName)
{
    const std::string file =
        XmlBenchFile((pszName + std::to_string(state.range(0)) + ".xml").c_str());
    {
        // The block frees the source map before timing starts, so its memory is not held during
        // the imports.
        std::unique_ptr<CMindMapDoc> pSource = build(static_cast<int>(state.range(0)));
        CXMLExport writer(pSource.get());
        writer.ExportDocument(file.c_str(), "");
    }
    for (auto _ : state) {
        // A fresh target for each iteration keeps imports from piling up in one map. Creating it
        // is part of the measured time.
        std::unique_ptr<CMindMapDoc> pTarget = NewDocument();
        if (!CXMLMapImport::Import(*pTarget, file.c_str(), ""))
            state.SkipWithError("the import failed");
        state.PauseTiming();
        // Destroyed by hand while the clock is stopped; left to the end of the scope, the
        // destructor would be timed.
        pTarget.reset();
        state.ResumeTiming();
    }
}

void BM_XmlImport(benchmark::State& state)
{
    XmlImport(state, BuildMap, "import-");
}
BENCHMARK(BM_XmlImport)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_XmlImportNotedMap(benchmark::State& state)
{
    XmlImport(state, BuildNotedMap, "noted-");
}
BENCHMARK(BM_XmlImportNotedMap)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

/// The work of File > Import without the program's windows: the import job the command runs,
/// into a new map of the stock template the command makes (its layout and branch lines).
void BM_XmlImportNotedMapIntoStockMap(benchmark::State& state)
{
    const std::string file =
        XmlBenchFile(("noted-stock-" + std::to_string(state.range(0)) + ".xml").c_str());
    {
        std::unique_ptr<CMindMapDoc> pSource = BuildNotedMap(static_cast<int>(state.range(0)));
        CXMLExport writer(pSource.get());
        writer.ExportDocument(file.c_str(), "");
    }
    for (auto _ : state) {
        // Making the stock map is kept out of the measurement, unlike the bare document in
        // XmlImport.
        state.PauseTiming();
        std::unique_ptr<CMindMapDoc> pTarget = typedmap::NewStockMap("Clean Mindmap.ndt");
        if (!pTarget) {
            state.SkipWithError("the stock template is missing");
            break;
        }
        state.ResumeTiming();
        // The job gets a plain pointer, so `pTarget` keeps ownership and must live until Execute
        // returns; 0 means success.
        CXMLImportJob job(pTarget.get(), file.c_str(), "");
        if (job.Execute() != 0)
            state.SkipWithError("the import failed");
        state.PauseTiming();
        // A std::function captured by reference, so that the lambda can call itself. It counts a
        // node together with all nodes below it.
        const std::function<int(CBaseNode*)> count = [&count](CBaseNode* pNode) {
            int n = 1;
            for (CBaseNode* pSub : pNode->GetSubNodes())
                n += count(pSub);
            return n;
        };
        auto* pRoot = dynamic_cast<CBaseNode*>(pTarget->GetDocumentNode());
        // The document node is counted by `count` but is no topic, hence the 1 taken off. Topics
        // the template itself brought would be included.
        state.counters["topics"] = pRoot ? count(pRoot) - 1 : 0;
        pTarget.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_XmlImportNotedMapIntoStockMap)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace xmlbench
