#pragma once

#include "IListener.h"
#include "IListenerProvider.h"
#include "TaskTypes.h"
#include "TimeInfo.h"
#include "TimeSpanTask.h"
#include "TimeStd.h"
#include "TimeTask.h"

#include <Vault/VaultList.h>

#include <gdiplus.h>
#include <ndbase_export.h>

#include <memory>
#include <vector>

class CProjectBase;
class CTaskRelation;

namespace ndbase::internal {
class CDeferredTaskUpdates;
} // namespace ndbase::internal

using CTaskRelationList = CVaultList<CTaskRelation*, std::vector<CTaskRelation*>>;

/// The planned task of a node in a project map: its time info with a duration, a constraint,
/// a deadline, the dates and slack the planning engine computes, and the links to its
/// predecessors (owned) and successors. A user edit of start, end or duration keeps the three
/// consistent through the project calendar and marks the plan out of date.
class NDBASE_EXPORT CTaskTimeInfo : public CTimeInfo, public IListenerProvider, public IListener
{
public:
    CTaskTimeInfo();
    ~CTaskTimeInfo() override;

    bool GetProperties(CString& properties) override;
    bool UpdateProperty(const CString& id, const CString& value) override;
    /// Updates the links too, so that their connectors follow.
    void Update(DirtyType type) override;
    /// The task for a point in its bar; with `bLinks`, else the first predecessor link hit.
    CDisplayableObject* HitTest(Gdiplus::Point point, bool bLinks) override;
    bool SetBoundingRect(Gdiplus::Rect rect) override;
    /// Clamped to the task range. A user edit moves the end by the duration and sets the
    /// constraint it implies; it may be refused after asking the user.
    void SetStartTime(double time, bool bUserEdit) override;
    void SetEndTime(double time, bool bUserEdit) override;
    /// The duration from the start and end (working time unless elapsed).
    void UpdateDuration(bool bUserEdit) override;
    void UpdateRegion() override {}

    /// Plans a task that was never planned from the project defaults, then moves its far end.
    virtual void UpdateTask();
    virtual void SetTotalSlack(CTimeSpanTask slack);
    /// A negative or unchanged duration is ignored.
    virtual void SetDuration(CTimeSpanTask duration, bool bUserEdit);
    virtual void SetDurationFormat(DurationFormat format, bool bUserEdit);
    virtual void SetMileStone(bool bMilestone);
    /// The existing link from that predecessor, a new one, or null when the engine refuses it.
    virtual CTaskRelation* AddPredecessorTask(CTaskTimeInfo* pPredecessor, LinkType type);
    virtual bool AddSuccessor(CTaskRelation* pLink);
    virtual CString GetName();
    virtual void SetDeadline(CTimeTask deadline);
    /// True when no predecessor link wants a later start.
    virtual bool IsLinksEnforced();
    /// Layer 3: bar and labels; layer 4: links and deadline.
    virtual void DrawTask(const DrawInfo& info);
    virtual void SetPmDirty();
    virtual void SetTaskColor1(Gdiplus::ARGB color);
    virtual void SetTaskColor2(Gdiplus::ARGB color);
    virtual void SetShowResources(bool bShow);
    virtual void SetShowTaskName(bool bShow);

    int RemoveListener(IListener* pListener) override;
    int RemoveProvider(IListenerProvider*) override { return 0; }
    using IListener::Notify;

    void Initialize(CPOM* pPOM, const char* pszType, const GUID& id) override;
    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;
    void DeleteAllChildren() override;
    bool RemoveChild(CChild* pChild) override;

    CProjectBase* GetProject();
    bool IsSummary() const;
    bool IsMilestone() const;
    bool IsElapsed() const { return (m_DurationFormat & 1) == 0; }
    bool IsEstimated() const { return (m_DurationFormat & DF_ESTIMATED) != 0; }
    void SetEstimated(bool bEstimated);
    /// Ignored for a type outside 0 to 7.
    void SetConstraintType(ConstraintType type);
    /// With `bSnap` a date keeps its day and takes the project's default start or finish time.
    void SetConstraintDate(CTimeTask date, bool bSnap);
    /// The predecessor link from the task with that id, or null.
    CTaskRelation* GetTaskRelation(const GUID& predecessorId);
    CTaskRelationList& GetPredecessors() { return m_Predecessors; }
    CTaskRelationList& GetSuccessors() { return m_Successors; }

    CTimeSpanTask GetDuration() const { return m_Duration; }
    DurationFormat GetDurationFormat() const { return m_DurationFormat; }
    bool GetMileStone() const { return m_bMilestone; }
    ConstraintType GetConstraintType() const { return m_ConstraintType; }
    CTimeTask GetConstraintDate() const { return m_ConstraintDate; }
    CTimeTask GetDeadline() const { return m_Deadline; }
    CTimeSpanTask GetTotalSlack() const { return m_TotalSlack; }
    CTimeTask GetEarlyStart() const { return m_EarlyStart; }
    CTimeTask GetEarlyFinish() const { return m_EarlyFinish; }
    CTimeTask GetLateStart() const { return m_LateStart; }
    CTimeTask GetLateFinish() const { return m_LateFinish; }
    // The planning passes read the dates as plain seconds, without a copy of the date object.
    double GetEarlyStartTime() const { return m_EarlyStart.GetTime(); }
    double GetEarlyFinishTime() const { return m_EarlyFinish.GetTime(); }
    double GetLateStartTime() const { return m_LateStart.GetTime(); }
    double GetLateFinishTime() const { return m_LateFinish.GetTime(); }
    double GetConstraintTime() const { return m_ConstraintDate.GetTime(); }
    void SetEarlyStart(const CTimeTask& time) { m_EarlyStart = time; }
    void SetEarlyFinish(const CTimeTask& time) { m_EarlyFinish = time; }
    void SetLateStart(const CTimeTask& time) { m_LateStart = time; }
    void SetLateFinish(const CTimeTask& time) { m_LateFinish = time; }
    CTimeStd GetCreateDate() const { return m_CreateDate; }
    void SetCreateDate(CTimeStd date) { m_CreateDate = date; }
    CString GetContact() const { return m_strContact; }
    void SetContact(CString contact) { m_strContact = contact; }

    Gdiplus::ARGB GetTaskColor1() const { return m_TaskColor1; }
    Gdiplus::ARGB GetTaskColor2() const { return m_TaskColor2; }
    bool GetShowResources() const { return m_bShowResources; }
    bool GetShowTaskName() const { return m_bShowTaskName; }
    /// A milestone is 9 pixels wide, a summary at least 1.
    void SetGanttRect(Gdiplus::Rect rect);
    Gdiplus::Rect GetGanttRect() const { return m_GanttRect; }
    void SetDeadLineRect(Gdiplus::Rect rect);
    Gdiplus::Rect GetDeadLineRect() const { return m_DeadLineRect; }
    /// The critical-path colour for a critical task while the project shows the path.
    Gdiplus::Color GetBorderColor();
    /// Where the bar and its labels end, in chart pixels.
    int GetTaskAndTextRightPos();
    static void FillBackGround(Gdiplus::Graphics* pGraphics, Gdiplus::Rect rect,
                               Gdiplus::Color hatch, Gdiplus::Color background);

protected:
    /// Sets the constraint a user's move of the start or end implies.
    void UpdateConstraint(bool bStartMoved);
    void Destroy() override;

private:
    void DrawTaskBar(Gdiplus::Graphics* pGraphics, Gdiplus::Rect rect, Gdiplus::Color fill,
                     Gdiplus::Color border);
    static void DrawMileStone(Gdiplus::Graphics* pGraphics, Gdiplus::Rect rect,
                              Gdiplus::Color color);
    static void DrawSummery(Gdiplus::Graphics* pGraphics, Gdiplus::Rect rect, Gdiplus::Color color);
    void DrawDeadLine(Gdiplus::Graphics* pGraphics, Gdiplus::Rect rect);
    void DrawLabels(Gdiplus::Graphics* pGraphics);

    CTimeTask m_EarlyStart;
    CTimeTask m_EarlyFinish;
    CTimeTask m_LateStart;
    CTimeTask m_LateFinish;
    CTaskRelationList m_Predecessors; // owned
    CTaskRelationList m_Successors;
    CTimeStd m_CreateDate;
    CString m_strContact;
    CTimeSpanTask m_Duration;
    DurationFormat m_DurationFormat = DF_NONE;
    bool m_bMilestone = false;
    ConstraintType m_ConstraintType = CT_AS_SOON_AS_POSSIBLE;
    CTimeTask m_ConstraintDate;
    CTimeTask m_Deadline;
    CTimeSpanTask m_TotalSlack;
    Gdiplus::Rect m_DeadLineRect;
    std::unique_ptr<Gdiplus::Bitmap> m_pDeadLinePicture; // loaded on first use
    bool m_bDeadLinePictureTried = false;
    Gdiplus::Rect m_GanttRect;
    Gdiplus::ARGB m_TaskColor1 = 0xFF0033FF;
    Gdiplus::ARGB m_TaskColor2 = 0xFF0033FF;
    bool m_bShowResources = false;
    bool m_bShowTaskName = false;

    friend class ndbase::internal::CDeferredTaskUpdates;
    // The deferral scope known to hold this task's report: a plan changes each date several
    // times, and only the first change needs the scope's set.
    unsigned long long m_nDeferredIn = 0;
};
