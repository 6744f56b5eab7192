#pragma once

#include <guiddef.h>
#include <ndbase_export.h>

#include <memory>

class CBaseNode;
class CNdBaseDocument;
class CPersistentObject;
class CProjectBase;
class CTaskRelation;
class CTaskTimeInfo;

/// What ValidateTaskRelation answers; the document turns a code into its message.
enum TaskRelationError : unsigned long {
    TRE_VALID = 0,
    TRE_UNKNOWN = 20002,
    TRE_SELF_LINK = 20003,
    TRE_DUPLICATE_LINK = 20004,
    TRE_CIRCULAR_LINK = 20005,
    TRE_SUMMARY_TO_SUBTASK = 20006,
    TRE_BEFORE_PROJECT_START = 20007, // asked for by a task moved before the project start
};

/// What the objects of a map's table and the program ask of its planning engine, found by
/// casting the table: calendars, week days, layouts and links mark the plan out of date, check
/// links and find the project without knowing the engine, the document it belongs to or the
/// tasks it plans.
class NDBASE_EXPORT IPlanEngine
{
public:
    virtual ~IPlanEngine() = default;
    /// The plan is out of date; the next UpdateTaskDependencies plans again.
    virtual void SetNeedUpdate() = 0;
    /// The project of the engine's document; null without a document or a project.
    virtual CProjectBase* GetPlannedProject() = 0;
    /// Plans in the project's direction when the plan is out of date; nothing without a project.
    virtual void UpdateTaskDependencies() = 0;
    virtual bool IsValidLink(CTaskTimeInfo* pPredecessor, CTaskTimeInfo* pSuccessor) = 0;
    /// A TaskRelationError code; never changes a link.
    virtual unsigned long ValidateTaskRelation(CTaskTimeInfo* pPredecessor,
                                               CTaskTimeInfo* pSuccessor) = 0;
    /// Numbers the node and its sub nodes in pre-order, as the task numbers a person sees.
    virtual void UpdateOIdToIndexMap(CBaseNode* pNode) = 0;
    /// An id not numbered yet gets the next free index.
    virtual unsigned GetNodeIndex(const GUID& id) = 0;
    /// ID_NULL_OBJECT for an index nobody has.
    virtual GUID GetObjectIdFromIndex(unsigned index) const = 0;
};

/// The engine as the document holds it: the document also tells it what comes into its table
/// and leaves it.
class NDBASE_EXPORT IDocumentPlanEngine : public IPlanEngine
{
public:
    /// Objects came into the table or left it in a way not told below: the next plan lists
    /// them all again.
    virtual void ObjectsChanged() = 0;
    /// An object came into the table; the next plan adds it to its list.
    virtual void ObjectAdded(CPersistentObject* pObject) = 0;
    /// The object with this id left the table.
    virtual void ObjectRemoved(CPersistentObject* pObject, const GUID& id) = 0;
    /// What planning does, without a document to ask the person, with a finish-to-finish or
    /// start-to-finish link into a summary task: deletes it.
    virtual void ResolveInvalidPredecessorLinkToSummary(CTaskRelation* pLink) = 0;
};

/// The planning engine of the document, which outlives it.
NDBASE_EXPORT std::unique_ptr<IDocumentPlanEngine> MakePlanEngine(CNdBaseDocument* pDocument);
