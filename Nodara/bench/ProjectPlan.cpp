#include "ProjectPlan.h"

#include "document/MindMapCreator.h"
#include "document/MindMapDoc.h"
#include "tasks/TimeTypeProjectManagement.h"

#include <NdBase/DocumentNode.h>
#include <NdBase/Node.h>
#include <NdBase/NodeView.h>
#include <NdBase/TaskTimeInfo.h>

namespace projectplan {

namespace {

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

} // namespace

std::unique_ptr<CMindMapDoc> Document()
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

std::unique_ptr<CMindMapDoc> Plan(int nTasks)
{
    std::unique_ptr<CMindMapDoc> pDocument = Document();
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

} // namespace projectplan
