// The exchange with the project-planning application: a Project XML file of 1,250 to 5,000 tasks,
// each linked to the one before, read into a new map through the import's sheet.

#include "document/MindMapCreator.h"
#include "document/MindMapDoc.h"
#include "exchange/XMLExport.h"
#include "tasks/TimeTypeProjectManagement.h"

#include <NdBase/DocumentNode.h>
#include <NdBase/Node.h>
#include <NdBase/NodeView.h>
#include <NdBase/TaskTimeInfo.h>

#include <unistd.h>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

namespace msprojectbench {

class CProjectBenchDocumentNode : public CDocumentNode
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
        if (ppPath)
            *ppPath = nullptr;
    }
    CString GetInsertNodeViewTemplate() override { return "CInsertNodeView"; }
    CString GetDefaultBranchTemplate(CBaseNode*) override { return CString(); }
    void OnNodeMoved(Gdiplus::Point, CBaseNode*) override {}
    void GetNewNodePosition(Gdiplus::Point& position, CBaseNode* pParent, CBaseNode*) override
    {
        const Gdiplus::Point centre = pParent->GetFixedPosition(Gdiplus::Point(0, 0));
        position = Gdiplus::Point(centre.X + 200,
                                  centre.Y + 60 * static_cast<int>(pParent->GetSubNodes().size()));
    }
    bool ChangeTextToDefault(CNode* pNode, int nOldLevel, int nNewLevel, bool bForce) override
    {
        return CDocumentNode::ChangeTextToDefault(pNode, nOldLevel, nNewLevel, bForce);
    }
};

std::unique_ptr<CMindMapDoc> ProjectBenchDocument()
{
    auto pDocument = std::make_unique<CMindMapDoc>();
    pDocument->m_bAutoDelete = FALSE;
    CFactory& creator = *pDocument->GetCreator();
    RegisterFactoryClass<CProjectBenchDocumentNode>(creator, "CProjectBenchDocumentNode");
    for (const char* pszShape : {"SubNodeMM", "CSubNode"})
        RegisterFactoryClass<CNodeView>(creator, pszShape);
    auto* pRoot =
        pDocument->CreateTypedObject<CProjectBenchDocumentNode>("CProjectBenchDocumentNode");
    pDocument->SetDocumentNode(pRoot);
    return pDocument;
}

// Phases of 99 tasks each, every task linked to the one before it.
std::unique_ptr<CMindMapDoc> ProjectBenchPlan(int nTasks)
{
    std::unique_ptr<CMindMapDoc> pDocument = ProjectBenchDocument();
    auto* pProject =
        pDocument->CreateTypedObject<CTimeTypeProjectManagement>("CTimeTypeProjectManagement");
    pDocument->SetTimeType(pProject);
    auto* pRoot = dynamic_cast<CDocumentNode*>(pDocument->GetDocumentNode());
    CTaskTimeInfo* pPrevious = nullptr;
    for (int nMain = 0; nMain * 100 < nTasks; ++nMain) {
        CBaseNode* pMain = pRoot->CreateNode(pRoot);
        pRoot->InsertBack(pMain);
        for (int nSub = 0; nSub < 99; ++nSub) {
            CBaseNode* pSub = pRoot->CreateNode(pMain);
            pMain->InsertBack(pSub);
            auto* pTask = dynamic_cast<CTaskTimeInfo*>(pProject->CreateTimeInfo(pSub));
            if (pTask && pPrevious)
                pTask->AddPredecessorTask(pPrevious, LT_FINISH_TO_START);
            pPrevious = pTask;
        }
    }
    pDocument->UpdateDirtyObjects();
    return pDocument;
}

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
        std::unique_ptr<CMindMapDoc> pSource = ProjectBenchPlan(nTasks);
        CXMLExport writer(pSource.get());
        writer.ExportDocument(file.c_str(), NODARA_XML_SHEETS "/Export/Project XML.xsl");
    }
    for (auto _ : state) {
        std::unique_ptr<CMindMapDoc> pTarget = ProjectBenchDocument();
        if (!pTarget->ImportXML(file.c_str(), NODARA_XML_SHEETS "/Import/Project XML.xsl"))
            state.SkipWithError("the import failed");
        state.PauseTiming();
        pTarget.reset();
        state.ResumeTiming();
    }
    std::filesystem::remove_all(std::filesystem::path(file).parent_path());
}
BENCHMARK(BM_ProjectXmlImport)->Arg(1250)->Arg(2500)->Arg(5000)->Unit(benchmark::kMillisecond);

} // namespace msprojectbench
