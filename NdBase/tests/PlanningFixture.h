#pragma once

// A small project map for the planning tests: a document whose time type is the project, a
// root node, and helpers that add tasks and links.

#include <NdBase/BaseNode.h>
#include <NdBase/MapClasses.h>
#include <NdBase/NdBaseDocument.h>
#include <NdBase/Node.h>
#include <NdBase/PmEngine.h>
#include <NdBase/ProjectBase.h>
#include <NdBase/TaskRelation.h>
#include <NdBase/TaskTimeInfo.h>
#include <NdBase/TimeTask.h>
#include <NdBase/TimeType.h>
#include <NdBase/WeekDay.h>
#include <NdBase/WorkingTime.h>
#include <Vault/Factory.h>
#include <Vault/POM.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace planning_test {

constexpr double kHour = 3600;
constexpr double kWorkDay = 8 * kHour;

inline double At(int year, int month, int day, int hour, int minute = 0)
{
    return CTimeTask(year, month, day, hour, minute, 0).GetTime();
}

/// The time type of a task-management map, which is at the same time its project: it gives
/// every node a task.
class CTestProject : public CProjectBase, public CTimeType
{
public:
    CTestProject()
    {
        m_pTimeValue = new CTimeTask();
        m_Formats = {"%Y", "%m %Y", "%d %m %Y"};
    }
    void InitializeTimeInfo(CTimeInfo*) override {}
    CString GetTypeName() override { return "Task"; }
    CString GetDescription() override { return "tasks"; }
    CTimeInfo* CreateTimeInfo(CBaseNode* pNode) override
    {
        CPOM* pTable = CProjectBase::GetPOM();
        auto* pTask = pTable ? pTable->CreateTypedObject<CTaskTimeInfo>() : nullptr;
        if (pTask && pNode)
            pNode->SetTimeInfo(pTask);
        return pTask;
    }
    CTimeInfo* GetTimeInfo(CBaseNode* pNode) override { return CreateTimeInfo(pNode); }
    bool Save(CStorage* pStorage, bool bDeep) override
    {
        return CProjectBase::Save(pStorage, bDeep) && CTimeType::Save(pStorage, bDeep);
    }
    bool Load(CStorage* pStorage) override
    {
        return CProjectBase::Load(pStorage) && CTimeType::Load(pStorage);
    }

protected:
    void Destroy() override { CProjectBase::Destroy(); }
};

/// The document's message box answers as told and remembers the question.
class CTestDocument : public CNdBaseDocument
{
public:
    explicit CTestDocument(CCreator* pCreator = nullptr)
        : CNdBaseDocument(pCreator)
    {}
    CString GetAppString(unsigned int) override { return CString(); }
    HWND GetMainWindowHandle() override { return nullptr; }
    CString GetErrorDescription(unsigned long code) override
    {
        return code == TRE_BEFORE_PROJECT_START ? "move '%s' before %s?" : "";
    }
    int AppMessageBox(LPCTSTR pszText, UINT, UINT) override
    {
        m_strQuestion = pszText;
        return m_nAnswer;
    }

    CPmEngine& Engine() { return static_cast<CPmEngine&>(GetPlanEngine()); }
    bool NeedsUpdate() { return Engine().NeedsUpdate(); }
    unsigned long ValidateInWholeGraph(CTaskTimeInfo* pPredecessor, CTaskTimeInfo* pSuccessor)
    {
        return Engine().ValidateInWholeGraph(pPredecessor, pSuccessor);
    }

    int m_nAnswer = IDOK;
    CString m_strQuestion;
};

/// Stands for the map's document node: the root of the tree, which is no sub node.
class CTestRootNode : public CBaseNode
{
};

class PlanningTest : public ::testing::Test
{
protected:
    PlanningTest()
        : m_document(&m_factory)
    {
        m_factory.RegisterFactoryClass<CTestProject>();
        m_factory.RegisterFactoryClass<CTestRootNode>();
        RegisterMapClasses(m_factory);
        m_pProject = m_document.CreateTypedObject<CTestProject>();
        m_document.SetTimeType(m_pProject);
        m_pProject->InitializeProject();
        m_pProject->SetProjectStartDate(At(2026, 1, 5, 8)); // a Monday
        m_pProject->SetProjectFinishDate(At(2026, 1, 9, 17));
        m_pRoot = m_document.CreateTypedObject<CTestRootNode>();
        m_document.SetDocumentNode(m_pRoot);
    }

    CNode* AddNode(CBaseNode* pParent = nullptr)
    {
        auto* pNode = m_document.CreateTypedObject<CNode>();
        (pParent ? pParent : m_pRoot)->InsertBack(pNode);
        return pNode;
    }

    CTaskTimeInfo* TaskOf(CBaseNode* pNode)
    {
        return dynamic_cast<CTaskTimeInfo*>(pNode->GetTimeInfo());
    }

    /// A task of whole working days (elapsed days with an elapsed format).
    CTaskTimeInfo* AddTask(CBaseNode* pParent = nullptr, double days = 1,
                           DurationFormat format = DF_DAYS)
    {
        CTaskTimeInfo* pTask = TaskOf(AddNode(pParent));
        pTask->SetDurationFormat(format, false);
        pTask->SetDuration(days * ((format & 1) ? kWorkDay : 86400.0), false);
        return pTask;
    }

    CTaskRelation* Link(CTaskTimeInfo* pFrom, CTaskTimeInfo* pTo,
                        LinkType type = LT_FINISH_TO_START)
    {
        return pTo->AddPredecessorTask(pFrom, type);
    }

    /// A link made without asking the engine, with an id whose bytes all equal `order`, so
    /// that links come in the object table in the order of that byte.
    CTaskRelation* ForceLink(CTaskTimeInfo* pFrom, CTaskTimeInfo* pTo, unsigned char order)
    {
        GUID id;
        std::memset(&id, order, sizeof(id));
        auto* pLink = dynamic_cast<CTaskRelation*>(m_document.CreateObject("CTaskRelation", id));
        pLink->SetOwner(pTo);
        pTo->GetPredecessors().push_back(pLink);
        pLink->SetPredecessorTask(pFrom);
        return pLink;
    }

    void Plan()
    {
        m_document.SetNeedUpdate();
        m_document.UpdateTaskDependencies();
    }

    void PlanBackward()
    {
        m_pProject->SetScheduleFromStart(false);
        Plan();
    }

    bool Exists(const GUID& id) { return m_document.GetObjectA(id) != nullptr; }

    CFactory m_factory;
    CTestDocument m_document;
    CTestProject* m_pProject = nullptr;
    CBaseNode* m_pRoot = nullptr;
};

} // namespace planning_test
