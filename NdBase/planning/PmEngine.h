#pragma once

#include "GuidHash.h"
#include "IPlanEngine.h"
#include "TimeSpanTask.h"
#include "TimeTask.h"

#include <afx.h>
#include <guiddef.h>
#include <ndbase_export.h>

#include <list>
#include <map>
#include <unordered_map>
#include <vector>

class CBaseNode;
class CNdBaseDocument;
class CPersistentObject;
class CPOM;
class CProjectBase;
class CTaskRelation;
class CTaskTimeInfo;

namespace ndbase::internal {
class CExecutionGraph;
class CLinkGraph;
} // namespace ndbase::internal

using CTaskList = std::list<CTaskTimeInfo*>;

/// The planning engine of a map document, held by it. Objects that change the schedule find it
/// by casting their object table and mark the plan out of date; UpdateTaskDependencies plans
/// again.
class NDBASE_EXPORT CPmEngine : public IDocumentPlanEngine
{
public:
    explicit CPmEngine(CNdBaseDocument* pDocument = nullptr);
    virtual ~CPmEngine();

    virtual void PlanFromStart();
    virtual void PlanFromEnd();
    virtual void UpdateTaskFromProjectStart(CTaskTimeInfo* pTask);
    virtual void UpdateTaskFromProjectFinish(CTaskTimeInfo* pTask);
    /// Late dates and slack, last task of the execution order first.
    virtual void CalculateCriticalPathFromStart(CTaskList& order);
    /// Early dates and slack, first task of the execution order first.
    virtual void CalculateCriticalPathFromFinish(CTaskList& order);
    virtual void CalculateEarlyTimes(CTaskTimeInfo* pTask);
    virtual void CalculateLateTimes(CTaskTimeInfo* pTask);
    /// Numbers the node and its sub nodes in pre-order; an id numbered already keeps its index.
    virtual void UpdateMap(CBaseNode* pNode, unsigned& counter);
    /// Edges from every descendant of the node (not the node itself) to `target`.
    virtual void CreateDummyLinks(CBaseNode* pNode, int target,
                                  ndbase::internal::CLinkGraph& graph);
    virtual void CreateDummyLinks(CBaseNode* pNode, int target,
                                  ndbase::internal::CExecutionGraph& graph);
    bool IsValidLink(CTaskTimeInfo* pPredecessor, CTaskTimeInfo* pSuccessor) override;
    /// A TaskRelationError code; never changes a link. The search for a cycle starts at the
    /// successor and goes only as far as it reaches, so a cycle the new link is not part of
    /// (from a damaged file) is left to the next plan.
    unsigned long ValidateTaskRelation(CTaskTimeInfo* pPredecessor,
                                       CTaskTimeInfo* pSuccessor) override;
    /// Plans in the project's direction when the plan is out of date; nothing without a project.
    void UpdateTaskDependencies() override;
    /// Deletes the first link, in table order, that closes a cycle. Like validation, it takes
    /// the dummy links of a summary predecessor from the tree, not from CreateDummyLinks.
    virtual void ResolveGraph();
    virtual void ReCalculateSummeryTask(CTaskTimeInfo* pTask);
    void UpdateOIdToIndexMap(CBaseNode* pNode) override;
    void SetNeedUpdate() override;
    /// GetProject.
    CProjectBase* GetPlannedProject() override;

    unsigned GetNodeIndex(const GUID& id) override;
    GUID GetObjectIdFromIndex(unsigned index) const override;
    /// Null without a document or when its time type is no project.
    CProjectBase* GetProject();
    CNdBaseDocument* GetNdBaseDocument() const { return m_pDocument; }
    void SetNdBaseDocument(CNdBaseDocument* pDocument) { m_pDocument = pDocument; }
    /// Every task once, predecessors before successors and parents before sub tasks; cycles
    /// and links that cannot be scheduled are deleted on the way.
    void CreateExecutionOrderList(CTaskList& order);
    void UpdateSummaryTasks(CTaskList& summaries);
    /// Moves an as-soon-as-possible task earlier within its slack, with what hangs on it.
    void MoveTaskLeft(CTaskTimeInfo* pTask, CTimeSpanTask amount, bool bWithSubTasks);
    /// Moves an as-late-as-possible task later within its slack, with what hangs on it.
    void MoveTaskRight(CTaskTimeInfo* pTask, CTimeSpanTask amount, bool bWithSubTasks);
    /// Keeps the constraint types a summary task may carry in the planning direction.
    void NormalizeSummaryConstraint(CTaskTimeInfo* pTask);

    /// Whether the next UpdateTaskDependencies plans.
    bool NeedsUpdate() const { return m_bNeedUpdate; }

    void ObjectsChanged() override { m_bListedValid = false; }
    void ObjectAdded(CPersistentObject* pObject) override;
    void ObjectRemoved(CPersistentObject* pObject, const GUID& id) override;
    void ResolveInvalidPredecessorLinkToSummary(CTaskRelation* pLink) override;

    /// ValidateTaskRelation on a graph of the whole table, for tasks outside the tree; it also
    /// finds a cycle the new link is not part of.
    unsigned long ValidateInWholeGraph(CTaskTimeInfo* pPredecessor, CTaskTimeInfo* pSuccessor);

protected:
    CTimeTask m_PlanStart;
    CTimeTask m_PlanFinish;
    CNdBaseDocument* m_pDocument; // not owned
    // Hashed: planning asks it for every edge, and nothing walks it in order.
    std::unordered_map<GUID, unsigned, ndbase::GuidHash, ndbase::GuidEqual> m_OIdToIndexMap;
    bool m_bNeedUpdate = true;
    bool m_bRefreshSummaryDurations = false;

private:
    CPOM* GetTable() const;
    CTimeTask LinkStartLimit(CBaseNode* pNode, CTimeTask limit);
    CTimeTask LinkFinishLimit(CBaseNode* pNode, CTimeTask limit);
    CTimeTask LateLinkLimit(CTaskTimeInfo* pTask, CTimeTask limit);
    CTimeTask EarlyLinkLimit(CTaskTimeInfo* pTask, CTimeTask limit);
    void ExtendAncestorFinish(CTaskTimeInfo* pTask);
    /// Working days and the close of a day move the start; sets it.
    void ScheduleStartAnchored(CTaskTimeInfo* pTask, CTimeTask start);
    /// Deletes or repairs a link that cannot be scheduled, else adds its edges. False when the
    /// object table may have lost objects.
    bool AddLinkEdges(CTaskRelation* pLink, ndbase::internal::CExecutionGraph& graph);
    /// Gives a node whose time info is no task a new one from the document's time type.
    void EnsureTask(CBaseNode* pNode);
    /// GetNodeIndex of the node's id, remembered on the node for this numbering.
    unsigned NodeIndex(CBaseNode* pNode);
    /// CalculateEarlyTimes and CalculateLateTimes; `bLate` tells which.
    template <bool bLate> void CalculateTimes(CTaskTimeInfo* pTask);
    /// MoveTaskLeft and MoveTaskRight; `bLater` tells which.
    template <bool bLater>
    void MoveTask(CTaskTimeInfo* pTask, CTimeSpanTask amount, bool bWithSubTasks);

    /// The table's links and nodes (and other edges, with neither set) in table order, as a
    /// plan lists them; kept while no object comes or goes.
    struct ListedObject
    {
        CTaskRelation* pLink;
        CBaseNode* pNode;
        GUID id;
        bool bGone; // left the table; dropped at the next plan
    };
    /// Lists the table's objects again unless the list still holds.
    const std::vector<ListedObject>& ListObjects(CPOM* pTable);

    std::vector<GUID> m_IndexToOId; // the numbering read backwards
    unsigned m_nNumbering; // of the numbering above, unique in the process; nodes remember it
    std::vector<ListedObject> m_listed;
    // Added since the list was made, cast when the next plan asks: an object may be told while
    // it is being made.
    std::vector<CPersistentObject*> m_pendingObjects;
    std::size_t m_nGoneObjects = 0;
    bool m_bListedValid = false;
    int m_nListedTableSize = 0; // the table's size as told; catches a table emptied without telling
};
