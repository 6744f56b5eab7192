#pragma once

#include "DisplayableObject.h"
#include "IEdge.h"
#include "IListener.h"
#include "TaskTypes.h"
#include "TimeSpanTask.h"
#include "TimeTask.h"

#include <gdiplus.h>
#include <ndbase_export.h>

#include <vector>

class CProjectBase;
class CTaskTimeInfo;

/// A link from a predecessor task to its successor, which owns it. It tells the engine which
/// dates it allows and draws itself in the Gantt chart as a connector with an arrow head.
class NDBASE_EXPORT CTaskRelation : public CDisplayableObject, public IListener, public IEdge
{
public:
    CTaskRelation() = default;
    ~CTaskRelation() override = default;

    bool GetProperties(CString& properties) override;
    bool UpdateProperty(const CString& id, const CString& value) override;
    /// Always queues a late update, whatever the type: the connector follows its tasks.
    void Update(DirtyType type) override;
    /// Deletes a link that lost either task; otherwise rebuilds the connector.
    void LateUpdate() override;
    /// The link for a point near one of its segments (5 pixels before, 10 after), else null.
    CDisplayableObject* HitTest(Gdiplus::Point point, bool bRecursive) override;
    void HitTest(Gdiplus::Point point, std::list<CDisplayableObject*>& objects,
                 bool bRecursive) override;
    void Draw(const DrawInfo& info) override;
    void UpdateRegion() override {}

    virtual void SetLinkType(LinkType type);
    /// Null detaches the link from its predecessor.
    virtual void SetPredecessorTask(CTaskTimeInfo* pTask);
    /// Only the owner changes: the caller lists the link among the task's predecessors.
    virtual void SetSuccessorTask(CTaskTimeInfo* pTask);
    /// The lag: seconds, or a percentage of the predecessor's duration for a percent format.
    virtual void SetDuration(CTimeSpanTask lag);
    virtual void SetDurationFormat(DurationFormat format);

    /// Forgets and deletes itself when the predecessor goes away (1), else 0.
    int RemoveProvider(IListenerProvider* pProvider) override;
    using IListener::Notify;

    GUID GetAdjacentVertex() override;
    GUID GetVertex() override;
    bool IsValidEdge() override { return true; }

    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

    void SetPmDirty();
    LinkType GetLinkType() const { return m_LinkType; }
    CTaskTimeInfo* GetPredecessorTask() const { return m_pPredecessor; }
    /// The owner; null when it is missing or no task.
    CTaskTimeInfo* GetSuccessorTask() const;
    DurationFormat GetDurationFormat() const { return m_LagFormat; }
    CTimeSpanTask GetDuration() const { return m_Lag; }
    bool IsElapsed() const { return (m_LagFormat & 1) == 0; }
    bool IsEstimated() const { return (m_LagFormat & DF_ESTIMATED) != 0; }
    bool IsPercentage() const { return (m_LagFormat & 0x10) != 0 && m_LagFormat != DF_NONE; }
    /// The lag in seconds; a percentage of the predecessor's current duration.
    CTimeSpanTask GetLagTime();
    /// Moves a date by the lag in the project's scheduling direction.
    CTimeTask AddLagTime(CTimeTask time);
    /// Forward: the earliest start of the successor; backward: the latest start of the
    /// predecessor.
    CTimeTask GetValidStartTime(bool bForward);
    /// GetValidStartTime of a link with this type and lag between the two tasks: the reference
    /// is the predecessor forward, the successor backward. Null tasks allow no date.
    static CTimeTask ValidStartTime(LinkType type, double lag, bool bLagElapsed, bool bForward,
                                    CTaskTimeInfo* pReference, CTaskTimeInfo* pOther,
                                    CProjectBase* pProject);
    /// The connector between two bars in Gantt pixels; empty for an unknown link type.
    static void GetPath(Gdiplus::Rect predecessor, Gdiplus::Rect successor, LinkType type,
                        std::vector<Gdiplus::Point>* pPath);
    static void DrawArrow(Gdiplus::Graphics* pGraphics, Gdiplus::Point from, Gdiplus::Point to,
                          Gdiplus::Color color);
    const std::vector<Gdiplus::Point>& GetPath() const { return m_Path; }

protected:
    void Destroy() override;

private:
    CTaskTimeInfo* m_pPredecessor = nullptr; // not owned
    CTimeSpanTask m_Lag;
    DurationFormat m_LagFormat = DF_NONE;
    LinkType m_LinkType = LT_FINISH_TO_START;
    std::vector<Gdiplus::Point> m_Path;
};
