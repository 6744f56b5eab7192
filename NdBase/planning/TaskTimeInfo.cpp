/*
 * Keeps a topic's planned start, end, duration and constraint in step, stores them with their
 * links and paints them on a Gantt chart. A user's date edit derives the opposite date from the
 * duration, then has UpdateConstraint pin the edited one; UpdateTask works from the date the
 * project schedules from towards the far one. Changes that affect the plan go through SetPmDirty,
 * which also alerts the planning engine, while others mark just the object. Date changes are
 * reported through CDeferredTaskUpdates, or at once by UpdateEx. SetGanttRect must place the bar
 * before hit testing, drawing or measuring.
 */
#include "TaskTimeInfo.h"

#include "BaseNode.h"
#include "DrawInfo.h"
#include "IPlanEngine.h"
#include "NdBaseDocument.h"
#include "Node.h"
#include "ProjectBase.h"
#include "PropertyIds.h"
#include "TaskRelation.h"
#include "internal/DeferredTaskUpdates.h"
#include "internal/StoredOwner.h"
#include "internal/TypeCast.h"

#include <Vault/POM.h>
#include <Vault/Storage.h>

#include <afxwin.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <set>
#include <string>

namespace {

// Seconds in a day, the unit of the task dates; SetConstraintDate uses it to cut a date back to
// midnight.
constexpr double kTaskDay = 86400;
constexpr Gdiplus::ARGB kSummaryColor = 0xFF6670AD;
constexpr Gdiplus::ARGB kMilestoneColor = 0xFF000000;
constexpr Gdiplus::ARGB kMilestoneShade = 0xFFB7B7B7;
constexpr Gdiplus::ARGB kWhite = 0xFFFFFFFF;

// GDI+ takes UTF-16 text, so each string that is measured, drawn or used as a picture path passes
// through here first.
std::u16string Wide(const CString& text)
{
    CStringW wide(text);
    return std::u16string(wide.GetString(), wide.GetString() + wide.GetLength());
}

} // namespace

CTaskTimeInfo::CTaskTimeInfo()
{
    // Set directly: an object being made is in no table and drawn nowhere, so the setters'
    // reports would reach nobody.
    m_nStartFormatResolution = 2;
    m_nEndFormatResolution = 2;
    // Opening a map makes a task for every topic within the same second or so: the local
    // time of that second is worked out once.
    struct LastDate
    {
        time_t now = -1;
        CTimeStd date;
    };
    // One cache per thread, so tasks made on several threads need no lock.
    thread_local LastDate last;
    const time_t now = std::time(nullptr);
    // The -1 test matters because a failed clock reading equals the cache's initial value and
    // would otherwise match a date that was never filled in.
    if (now != -1 && now == last.now) {
        m_CreateDate = last.date;
        return;
    }
    struct tm local = {};
    // The C library counts years from 1900 and months from 0, so tm_year 124 and tm_mon 0 become
    // 2024 and 1. Seconds are passed as 0, which makes the creation date exact to the minute.
    if (localtime_r(&now, &local))
        m_CreateDate.SetTimeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                 local.tm_hour, local.tm_min, 0);
    else
        m_CreateDate.SetTimeDate(-1, -1, -1, -1, -1, 0);
    last.now = now;
    last.date = m_CreateDate;
}

CTaskTimeInfo::~CTaskTimeInfo() = default;

bool CTaskTimeInfo::GetProperties(CString& properties)
{
    properties += ConvertToCheckBoxTag(PROP_TAB_GENERAL, PROP_SHOW_RESOURCES, m_bShowResources);
    properties += ConvertToCheckBoxTag(PROP_TAB_GENERAL, PROP_SHOW_TASK_NAME, m_bShowTaskName);
    // Milestones and summaries are painted in fixed colours, so the two colour choices are offered
    // for ordinary bars alone; UpdateProperty applies the same condition.
    if (!IsMilestone() && !IsSummary()) {
        properties += ConvertToColorTag(PROP_TAB_GENERAL, PROP_TASK_FILL_COLOR, m_TaskColor1,
                                        m_TaskColor1, true);
        properties += ConvertToColorTag(PROP_TAB_GENERAL, PROP_TASK_BORDER_COLOR, m_TaskColor2,
                                        m_TaskColor2, true);
    }
    return true;
}

// Returns true when the id was handled. An unchanged colour, or a colour sent to a milestone or
// summary, falls through to false, while the two show flags report true even if the value stays
// the same. None of these edits asks for a new plan.
bool CTaskTimeInfo::UpdateProperty(const CString& id, const CString& value)
{
    // Colours arrive as signed decimal text: "-16763905" is read as a negative int and cast to
    // 0xFF0033FF. The same number serves the flags, where 1 means on and anything else off.
    const int number = atoi(value);
    if (!IsMilestone() && !IsSummary()) {
        if (id == PROP_TASK_FILL_COLOR && static_cast<Gdiplus::ARGB>(number) != m_TaskColor1) {
            CPersistentObject::SetDirty();
            m_TaskColor1 = static_cast<Gdiplus::ARGB>(number);
            return true;
        }
        if (id == PROP_TASK_BORDER_COLOR && static_cast<Gdiplus::ARGB>(number) != m_TaskColor2) {
            CPersistentObject::SetDirty();
            m_TaskColor2 = static_cast<Gdiplus::ARGB>(number);
            return true;
        }
    }
    if (id == PROP_SHOW_RESOURCES) {
        CPersistentObject::SetDirty();
        m_bShowResources = number == 1;
        return true;
    }
    if (id == PROP_SHOW_TASK_NAME) {
        CPersistentObject::SetDirty();
        m_bShowTaskName = number == 1;
        return true;
    }
    return false;
}

void CTaskTimeInfo::Update(DirtyType type)
{
    for (CTaskRelation* pLink : m_Predecessors)
        pLink->Update(type);
    for (CTaskRelation* pLink : m_Successors)
        pLink->Update(type);
    CTimeInfo::Update(type);
}

CDisplayableObject* CTaskTimeInfo::HitTest(Gdiplus::Point point, bool bLinks)
{
    // The bar is tested first, so it wins where a connector crosses it. A connector is tested
    // through the task that owns it, the one at its successor end.
    if (m_GanttRect.Contains(point))
        return this;
    if (bLinks) {
        for (CTaskRelation* pLink : m_Predecessors) {
            if (CDisplayableObject* pHit = pLink->HitTest(point, false))
                return pHit;
        }
    }
    return nullptr;
}

bool CTaskTimeInfo::SetBoundingRect(Gdiplus::Rect rect)
{
    return CDisplayableObject::SetBoundingRect(rect);
}

void CTaskTimeInfo::SetStartTime(double time, bool bUserEdit)
{
    // Clamping comes before the comparison below, so repeating an out-of-range date counts as no
    // change once the limit is stored.
    time = std::clamp(time, CTimeTask::kMinimum, CTimeTask::kMaximum);
    // A user can't move a summary's dates directly; calls that are not user edits still can.
    if (bUserEdit && IsSummary())
        return;
    CNdBaseDocument* pDocument = GetNdBaseDocument();
    if (time == GetStartTime() || !pDocument)
        return;
    CProjectBase* pProject = GetProject();
    if (bUserEdit && pProject) {
        const CTimeTask projectStart = pProject->GetProjectStartDate();
        // The working start found for the requested time is compared with the project start, not
        // the raw time.
        const CTimeTask nearest = pProject->FindNearestWorkingDay(time, true, IT_START_OF_WORK);
        // The question is asked when an as-soon-as-possible task that now starts on or after the
        // project start would cross before it. A task already before the project start, or one
        // with another constraint, moves without asking.
        if (pProject->ScheduleFromStart() && projectStart.GetTime() > nearest.GetTime()
            && GetStartTime() >= projectStart.GetTime()
            && m_ConstraintType == CT_AS_SOON_AS_POSSIBLE) {
            CString message;
            message.Format(
                pDocument->GetErrorDescription(TRE_BEFORE_PROJECT_START).GetString(),
                GetName().GetString(),
                CTimeTask(projectStart).GetAsOleDateTime().Format(VAR_DATEVALUEONLY).GetString());
            // Cancelling leaves here before any member or dirty mark has changed.
            if (pDocument->AppMessageBox(message, MB_OKCANCEL, 0) == IDCANCEL)
                return;
        }
    }
    SetPmDirty();
    // Both dates are written straight to the members. Going through SetEndTime as a user edit
    // would derive the start again and replace the constraint with a finish one.
    m_dStartTime = time;
    if (bUserEdit && pProject) {
        m_dEndTime = pProject->GetFinishDate(time, m_Duration, IsElapsed());
        // Must follow the assignment of the start, because UpdateConstraint reads it back through
        // GetStartTime as the constraint date.
        UpdateConstraint(true);
    }
    // When a deferral scope takes the task, the report is left to that scope; otherwise listeners
    // hear of the change now.
    if (!ndbase::internal::CDeferredTaskUpdates::Defer(this))
        UpdateEx();
}

// Mirrors SetStartTime with the end as the fixed side: a user edit keeps the duration and works
// the start out backwards through the calendar. There is no question about the project start here.
void CTaskTimeInfo::SetEndTime(double time, bool bUserEdit)
{
    time = std::clamp(time, CTimeTask::kMinimum, CTimeTask::kMaximum);
    if (bUserEdit && IsSummary())
        return;
    if (time == GetEndTime() || !GetNdBaseDocument())
        return;
    SetPmDirty();
    m_dEndTime = time;
    CProjectBase* pProject = GetProject();
    if (bUserEdit && pProject) {
        m_dStartTime = pProject->GetStartDate(time, m_Duration, IsElapsed());
        UpdateConstraint(false);
    }
    if (!ndbase::internal::CDeferredTaskUpdates::Defer(this))
        UpdateEx();
}

void CTaskTimeInfo::UpdateDuration(bool bUserEdit)
{
    if (!GetNdBaseDocument())
        return;
    CProjectBase* pProject = GetProject();
    double duration = 0;
    // Elapsed time is the plain difference in seconds and needs no calendar. Working time does, so
    // without a project the old duration stays.
    if (IsElapsed())
        duration = GetEndTime() - GetStartTime();
    else if (pProject)
        duration = pProject->GetTimeSpan(GetStartTime(), GetEndTime());
    else
        return;
    if (duration == m_Duration.GetSpan())
        return;
    // A user edit takes the full route, where SetDuration drops the estimate mark and replans.
    // Otherwise the dates are already the wanted ones, and just the number is stored.
    if (bUserEdit) {
        SetDuration(duration, true);
    } else {
        SetPmDirty();
        m_Duration = duration;
    }
}

void CTaskTimeInfo::UpdateTask()
{
    // A start of 0 stands for a task that was never planned, so resetting the format sends it
    // through the defaults below again.
    if (GetStartTime() == 0)
        m_DurationFormat = DF_NONE;
    CNdBaseDocument* pDocument = GetNdBaseDocument();
    CProjectBase* pProject = GetProject();
    if (!ndbase::internal::FastCast<CNode>(GetOwner()) || !pDocument || !pProject)
        return;
    // First planning: the look, format and duration come from the document and project, and the
    // task is anchored at the project's start or finish according to the scheduling direction.
    // Later calls skip this and keep the task's own values.
    if (m_DurationFormat == DF_NONE) {
        m_TaskColor1 = pDocument->GetGanttTaskbarFillColor().GetValue();
        m_TaskColor2 = pDocument->GetGanttTaskbarColor().GetValue();
        m_bShowTaskName = pDocument->GetGanttShowTaskNames();
        m_bShowResources = pDocument->GetGanttShowResources();
        SetPmDirty();
        m_DurationFormat = pProject->GetDefaultDurationFormat();
        // The duration is held in seconds, so a working day given as 480 becomes 28800.
        m_Duration = pProject->GetWorkingTimePerDay() * 60.0;
        if (pProject->ScheduleFromStart())
            m_dStartTime = pProject->GetProjectStartDate();
        else
            m_dEndTime = pProject->GetProjectFinishDate();
    }
    // The anchored date stays and the opposite one is derived from it. Passing false for the user
    // edit matters: true would recompute the anchor and turn the result into a constraint.
    if (pProject->ScheduleFromStart())
        SetEndTime(pProject->GetFinishDate(GetStartTime(), m_Duration, IsElapsed()), false);
    else
        SetStartTime(pProject->GetStartDate(GetEndTime(), m_Duration, IsElapsed()), false);
}

void CTaskTimeInfo::SetTotalSlack(CTimeSpanTask slack)
{
    if (slack.GetSpan() == m_TotalSlack.GetSpan())
        return;
    // Slack is a result of planning, so the engine is not alerted here; SetPmDirty would declare
    // the plan outdated by its own outcome.
    CPersistentObject::SetDirty();
    m_TotalSlack = slack;
}

void CTaskTimeInfo::SetDuration(CTimeSpanTask duration, bool bUserEdit)
{
    if (duration.GetSpan() == m_Duration.GetSpan() || duration.GetSpan() < 0)
        return;
    SetPmDirty();
    m_Duration = duration;
    if (bUserEdit) {
        // A duration the user entered is no longer an estimate. The other format bits stay, so
        // elapsed remains elapsed when UpdateTask derives the far date.
        m_DurationFormat = static_cast<DurationFormat>(m_DurationFormat & ~DF_ESTIMATED);
        UpdateTask();
    }
}

void CTaskTimeInfo::SetDurationFormat(DurationFormat format, bool bUserEdit)
{
    if (format == m_DurationFormat)
        return;
    // The old format is kept for the test after the assignment. Going from estimated days to plain
    // days gives old equal to format with the estimate bit, so nothing is replanned; going from
    // days to hours, or adding the estimate, does replan.
    const DurationFormat old = m_DurationFormat;
    SetPmDirty();
    m_DurationFormat = format;
    // Dropping only the estimate keeps the plan.
    if (bUserEdit && old != (format | DF_ESTIMATED))
        UpdateTask();
}

// Changes the estimate bit alone. Dates and duration don't depend on it, so the task is reported
// for redrawing without alerting the engine.
void CTaskTimeInfo::SetEstimated(bool bEstimated)
{
    if (IsEstimated() == bEstimated)
        return;
    CPersistentObject::SetDirty();
    m_DurationFormat = static_cast<DurationFormat>(bEstimated ? m_DurationFormat | DF_ESTIMATED
                                                              : m_DurationFormat & ~DF_ESTIMATED);
    if (!ndbase::internal::CDeferredTaskUpdates::Defer(this))
        UpdateEx();
}

// This stored flag is separate from IsMilestone, which looks at the duration and the sub-nodes.
// Setting the flag zeroes the duration when there is a project and so makes both agree; clearing
// it on a task of zero duration leaves IsMilestone true.
void CTaskTimeInfo::SetMileStone(bool bMilestone)
{
    if (bMilestone == m_bMilestone || !GetNdBaseDocument())
        return;
    SetPmDirty();
    m_bMilestone = bMilestone;
    // A milestone has no duration; clearing the flag keeps the duration the task has, so
    // that toggling it back and forth loses nothing the user planned.
    if (bMilestone && GetProject())
        m_Duration = 0.0;
}

CTaskRelation* CTaskTimeInfo::AddPredecessorTask(CTaskTimeInfo* pPredecessor, LinkType type)
{
    if (!pPredecessor)
        return nullptr;
    // Two tasks share at most one link in this direction. An existing link is returned with the
    // type it already has, and the requested type is not applied.
    if (CTaskRelation* pLink = GetTaskRelation(pPredecessor->GetObjectId()))
        return pLink;
    CPOM* pPOM = GetPOM();
    // The engine can refuse a link, and is asked before anything is created or marked. With a
    // table that is no planning engine, the link is accepted.
    if (auto* pEngine = ndbase::internal::FastCast<IPlanEngine>(pPOM)) {
        if (!pEngine->IsValidLink(pPredecessor, this))
            return nullptr;
    }
    SetPmDirty();
    auto* pLink =
        pPOM ? dynamic_cast<CTaskRelation*>(pPOM->CreateObject("CTaskRelation", ID_NULL_OBJECT))
             : nullptr;
    if (!pLink)
        return nullptr;
    // Owner and list entry belong together: the list owns its links, and RemoveChild relies on
    // finding the link there when it goes away.
    pLink->SetOwner(this);
    m_Predecessors.push_back(pLink);
    pLink->SetLinkType(type);
    pLink->SetPredecessorTask(pPredecessor);
    return pLink;
}

// The link is listed as given and stays owned by the successor task. Callers must not add one
// twice, since RemoveListener takes out a single entry.
bool CTaskTimeInfo::AddSuccessor(CTaskRelation* pLink)
{
    SetPmDirty();
    m_Successors.push_back(pLink);
    return true;
}

CString CTaskTimeInfo::GetName()
{
    auto* pNode = dynamic_cast<CNode*>(GetOwner());
    return pNode ? pNode->GetName() : CString();
}

void CTaskTimeInfo::SetDeadline(CTimeTask deadline)
{
    if (deadline.GetTime() == m_Deadline.GetTime())
        return;
    // A deadline is a mark on the chart and does not move the task, so the plan stays valid. A
    // time of 0 means there is none, and DrawTask then paints nothing for it.
    CPersistentObject::SetDirty();
    m_Deadline = deadline;
}

// Compares the start with the latest start that the links ask for. If two links allow 1000 and
// 3000, a start of 3000 passes and 2999 does not.
bool CTaskTimeInfo::IsLinksEnforced()
{
    if (m_Predecessors.empty())
        return true;
    CTimeTask latest;
    for (CTaskRelation* pLink : m_Predecessors) {
        const CTimeTask allowed = pLink->GetValidStartTime(true);
        if (allowed.GetTime() > latest.GetTime())
            latest = allowed;
    }
    return GetStartTime() >= latest.GetTime();
}

// The route for changes that can shift other tasks: the engine is told its plan is stale, then the
// object is marked as changed. If the table is no planning engine, just the mark remains.
void CTaskTimeInfo::SetPmDirty()
{
    if (auto* pEngine = ndbase::internal::FastCast<IPlanEngine>(GetPOM()))
        pEngine->SetNeedUpdate();
    CDisplayableObject::SetDirty();
}

// This setter and the three after it store the value and do nothing else: no dirty mark and no
// redraw, so a caller who needs either must ask for it.
void CTaskTimeInfo::SetTaskColor1(Gdiplus::ARGB color)
{
    m_TaskColor1 = color;
}

void CTaskTimeInfo::SetTaskColor2(Gdiplus::ARGB color)
{
    m_TaskColor2 = color;
}

void CTaskTimeInfo::SetShowResources(bool bShow)
{
    m_bShowResources = bShow;
}

void CTaskTimeInfo::SetShowTaskName(bool bShow)
{
    m_bShowTaskName = bShow;
}

// Called with a successor link that stops listening to this task; returns how many entries were
// removed, 0 or 1. The link is not deleted, for it belongs to the other task.
int CTaskTimeInfo::RemoveListener(IListener* pListener)
{
    auto* pLink = dynamic_cast<CTaskRelation*>(pListener);
    auto it = std::find(m_Successors.begin(), m_Successors.end(), pLink);
    if (!pLink || it == m_Successors.end())
        return 0;
    CPersistentObject::SetDirty();
    m_Successors.erase(it);
    // Runs after the erase, so whatever planning triggers sees the list without the departing
    // link.
    UpdateTask();
    return 1;
}

void CTaskTimeInfo::Initialize(CPOM* pPOM, const char* pszType, const GUID& id)
{
    CTimeInfo::Initialize(pPOM, pszType, id);
    // Cast once per table type: opening a map makes a task for every topic.
    if (auto* pEngine = ndbase::internal::FastCast<IPlanEngine>(pPOM))
        pEngine->SetNeedUpdate();
}

bool CTaskTimeInfo::Save(CStorage* pStorage, bool bDeep)
{
    // Enumerations are stored as plain numbers, so their values must stay fixed for existing maps
    // to read back correctly. The early and late dates are not written, being results that the
    // engine computes.
    pStorage->Save("DurationFormat", static_cast<int>(m_DurationFormat));
    pStorage->Save("Duration", m_Duration.GetSpan());
    pStorage->Save("Contact", m_strContact);
    pStorage->Save("CreateDate", m_CreateDate.GetTime());
    pStorage->Save("Milestone", m_bMilestone);
    pStorage->Save("ConstraintType", static_cast<int>(m_ConstraintType));
    pStorage->Save("ConstraintDate", m_ConstraintDate.GetTime());
    pStorage->Save("Deadline", m_Deadline.GetTime());
    pStorage->Save("TotalSlack", m_TotalSlack.GetSpan());
    // Predecessor links are owned and follow the caller's depth. Successor links are saved
    // shallow, as their own tasks store them.
    m_Predecessors.Save(pStorage, "Predecessors", bDeep);
    m_Successors.Save(pStorage, "Successors", false);
    // Colours are stored as 32-bit signed numbers, opaque ones below zero.
    pStorage->Save("TaskColor1", static_cast<LONG>(m_TaskColor1));
    pStorage->Save("TaskColor2", static_cast<LONG>(m_TaskColor2));
    pStorage->Save("bShowResources", m_bShowResources);
    pStorage->Save("bShowTasknames", m_bShowTaskName);
    return CTimeInfo::Save(pStorage, bDeep);
}

// Members are filled directly, not through the setters, so reading a map neither asks the user
// anything nor replans each task. Values read through a temporary keep their defaults when the key
// is absent.
bool CTaskTimeInfo::Load(CStorage* pStorage)
{
    int number = 0;
    double value = 0;
    if (pStorage->Load("DurationFormat", number))
        m_DurationFormat = static_cast<DurationFormat>(number);
    // A negative stored duration becomes 0, in line with SetDuration, which refuses negative
    // values.
    if (pStorage->Load("Duration", value))
        m_Duration = std::max(value, 0.0);
    pStorage->Load("Contact", m_strContact);
    if (pStorage->Load("CreateDate", value))
        m_CreateDate.SetTime(value);
    pStorage->Load("Milestone", m_bMilestone);
    if (pStorage->Load("ConstraintType", number))
        m_ConstraintType = static_cast<ConstraintType>(number);
    if (pStorage->Load("ConstraintDate", value))
        m_ConstraintDate.SetTime(value);
    if (pStorage->Load("Deadline", value))
        m_Deadline.SetTime(value);
    if (pStorage->Load("TotalSlack", value))
        m_TotalSlack = value;
    m_Predecessors.Load(pStorage, "Predecessors");
    // Successors are only listed here; predecessors are owned.
    ndbase::internal::KeepOwnChildren(pStorage, m_Predecessors,
                                      static_cast<CPersistentObject*>(this));
    m_Successors.Load(pStorage, "Successors");
    // Listed only: a link stays where its own record names this task as its predecessor,
    // for only that task hears of its deletion.
    std::set<CTaskRelation*> successors;
    // Null entries go first, then repeats, which the set detects because a second insert fails,
    // and last the links whose own record names another predecessor.
    std::erase_if(m_Successors, [&](CTaskRelation* pLink) {
        return !pLink || !successors.insert(pLink).second
               || ndbase::internal::IsStoredWithOtherReference(
                   pStorage, pLink, static_cast<CPersistentObject*>(this), "Predecessor");
    });
    pStorage->Load("bShowResources", m_bShowResources);
    pStorage->Load("bShowTasknames", m_bShowTaskName);
    // Reverses the signed form used by Save: -16763905 becomes 0xFF0033FF. The cast keeps the low
    // 32 bits, so it also works where long has 64.
    long color = 0;
    if (pStorage->Load("TaskColor1", color))
        m_TaskColor1 = static_cast<Gdiplus::ARGB>(color);
    if (pStorage->Load("TaskColor2", color))
        m_TaskColor2 = static_cast<Gdiplus::ARGB>(color);
    return CTimeInfo::Load(pStorage);
}

void CTaskTimeInfo::DeleteAllChildren()
{
    // Both lists are emptied into locals before any link is touched. A link that calls back into
    // RemoveListener or RemoveChild then finds nothing to erase, so the loops' iterators stay
    // valid and no replanning starts during the teardown.
    CTaskRelationList successors;
    successors.swap(m_Successors);
    for (CTaskRelation* pLink : successors)
        pLink->RemoveProvider(this);
    CTaskRelationList predecessors;
    predecessors.swap(m_Predecessors);
    for (CTaskRelation* pLink : predecessors) {
        // Without an owner, the link has no task to report its deletion to.
        pLink->ClearOwner();
        pLink->Delete();
    }
    CTimeInfo::DeleteAllChildren();
}

// Detaches a predecessor link and marks the plan stale; the link itself is not deleted here. A
// child that is not in the list is left to the base class.
bool CTaskTimeInfo::RemoveChild(CChild* pChild)
{
    auto* pLink = dynamic_cast<CTaskRelation*>(pChild);
    auto it = std::find(m_Predecessors.begin(), m_Predecessors.end(), pLink);
    if (!pLink || it == m_Predecessors.end())
        return CTimeInfo::RemoveChild(pChild);
    SetPmDirty();
    m_Predecessors.erase(it);
    return true;
}

CProjectBase* CTaskTimeInfo::GetProject()
{
    CNdBaseDocument* pDocument = GetNdBaseDocument();
    return pDocument ? pDocument->GetProject() : nullptr;
}

// Worked out from the owner's sub-nodes on each call and stored nowhere, so a task turns into a
// summary as soon as its topic gains a child.
bool CTaskTimeInfo::IsSummary() const
{
    auto* pNode = ndbase::internal::FastCast<CBaseNode>(GetOwner());
    return pNode && !pNode->GetSubNodes().empty();
}

// Sub-nodes take precedence: a parent topic with zero duration is a summary, not a milestone.
bool CTaskTimeInfo::IsMilestone() const
{
    return !IsSummary() && m_Duration.GetSpan() == 0;
}

// The constraint date is left alone. Set the type before the date, because snapping in
// SetConstraintDate picks the start or finish time by the current type.
void CTaskTimeInfo::SetConstraintType(ConstraintType type)
{
    if (type == m_ConstraintType || type < CT_AS_SOON_AS_POSSIBLE || type > CT_FINISH_NO_LATER_THAN)
        return;
    SetPmDirty();
    m_ConstraintType = type;
    Update(DIRTY_APPEARANCE);
}

void CTaskTimeInfo::SetConstraintDate(CTimeTask date, bool bSnap)
{
    CProjectBase* pProject = GetProject();
    // A date of 0 means no date and is not snapped, or it would turn into a real time on the first
    // day.
    if (bSnap && date.GetTime() != 0 && pProject) {
        const bool bFinish = m_ConstraintType == CT_MUST_FINISH_ON
                             || m_ConstraintType == CT_FINISH_NO_EARLIER_THAN
                             || m_ConstraintType == CT_FINISH_NO_LATER_THAN;
        const CTimeTask timeOfDay =
            bFinish ? pProject->GetDefaultFinishTime() : pProject->GetDefaultStartTime();
        // With date 200000 and a default start of 28800, the floor gives day 2, so the result is
        // 172800 + 28800 = 201600.
        date = CTimeTask(std::floor(date.GetTime() / kTaskDay) * kTaskDay + timeOfDay.GetTime());
    }
    // Compared after snapping, so another time on the same day is no change.
    if (date == m_ConstraintDate)
        return;
    SetPmDirty();
    m_ConstraintDate = date;
    if (!ndbase::internal::CDeferredTaskUpdates::Defer(this))
        UpdateEx();
}

// Compares ids, not pointers, and passes over links that have no predecessor task at present.
CTaskRelation* CTaskTimeInfo::GetTaskRelation(const GUID& predecessorId)
{
    for (CTaskRelation* pLink : m_Predecessors) {
        CTaskTimeInfo* pPredecessor = pLink->GetPredecessorTask();
        if (pPredecessor && IsEqualGUID(pPredecessor->GetObjectId(), predecessorId))
            return pLink;
    }
    return nullptr;
}

void CTaskTimeInfo::UpdateConstraint(bool bStartMoved)
{
    CProjectBase* pProject = GetProject();
    // Load casts the stored number as it is, so a type outside the known range can reach this
    // point; such a constraint is left untouched.
    if (!GetNdBaseDocument() || !pProject || m_ConstraintType < CT_AS_SOON_AS_POSSIBLE
        || m_ConstraintType > CT_FINISH_NO_LATER_THAN)
        return;
    const bool bFromStart = pProject->ScheduleFromStart();
    ConstraintType type;
    // The edited side chooses start or finish, and the scheduling direction chooses the bound. In
    // a project planned from its start, moving the start gives "start no earlier than"; in one
    // planned from its finish, it gives "start no later than".
    if (bStartMoved)
        type = bFromStart ? CT_START_NO_EARLIER_THAN : CT_START_NO_LATER_THAN;
    else
        type = bFromStart ? CT_FINISH_NO_EARLIER_THAN : CT_FINISH_NO_LATER_THAN;
    if (type != m_ConstraintType) {
        SetPmDirty();
        m_ConstraintType = type;
        Update(DIRTY_APPEARANCE);
    }
    // Not snapped, so that the constraint holds the very time the date was set to.
    SetConstraintDate(bStartMoved ? GetStartTime() : GetEndTime(), false);
}

void CTaskTimeInfo::Destroy()
{
    // Comes first, so that a deferral scope can't report a task that is already destroyed.
    ndbase::internal::CDeferredTaskUpdates::Forget(this);
    if (auto* pEngine = ndbase::internal::FastCast<IPlanEngine>(GetPOM()))
        pEngine->SetNeedUpdate();
    CTimeInfo::Destroy();
}

void CTaskTimeInfo::SetGanttRect(Gdiplus::Rect rect)
{
    // The width is adjusted before the comparison, so a milestone given a different width at the
    // same place counts as unchanged. A fixed 9 pixels also gives a task of no duration an area
    // that HitTest can hit.
    if (IsSummary())
        rect.Width = std::max(rect.Width, 1);
    else if (IsMilestone())
        rect.Width = 9;
    if (rect.Equals(m_GanttRect))
        return;
    m_GanttRect = rect;
    // Update also reaches the links, whose connectors depend on where the bar lies.
    Update(DIRTY_APPEARANCE);
}

void CTaskTimeInfo::SetDeadLineRect(Gdiplus::Rect rect)
{
    if (!rect.Equals(m_DeadLineRect))
        m_DeadLineRect = rect;
}

Gdiplus::Color CTaskTimeInfo::GetBorderColor()
{
    CNdBaseDocument* pDocument = GetNdBaseDocument();
    CProjectBase* pProject = GetProject();
    // A slack of exactly 0 marks a critical task: any delay would move the project's end.
    if (m_TotalSlack.GetSpan() == 0 && pDocument && pProject && pProject->ShowCriticalPath())
        return pDocument->GetGanttCritPathColor();
    return Gdiplus::Color(m_TaskColor2);
}

// Repeats the layout of DrawLabels without painting. The font, the offsets of 10 and 2, the
// trimming and the gap of 5 must match there, or the reported end will differ from the drawn one.
int CTaskTimeInfo::GetTaskAndTextRightPos()
{
    const Gdiplus::Rect& bar = m_GanttRect;
    if (!m_bShowTaskName && !m_bShowResources)
        return bar.X + bar.Width;
    // A bar at 100 that is 50 wide puts the first label at 160. If that label measures 40, the
    // next begins at 160 + 40 + 5 = 205, which is also the result when no other follows.
    Gdiplus::PointF pen(static_cast<Gdiplus::REAL>(bar.X + bar.Width + 10),
                        static_cast<Gdiplus::REAL>(bar.Y + 2));
    CNdBaseDocument* pDocument = GetNdBaseDocument();
    Gdiplus::Graphics* pGraphics = pDocument ? pDocument->GetStdGraphics() : nullptr;
    auto* pNode = dynamic_cast<CBaseNode*>(GetOwner());
    if (!pGraphics)
        return static_cast<int>(pen.X);
    Gdiplus::Font font(u"arial", 10, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
    // GenericDefault returns a shared object that GDI+ owns; the clone is ours to release.
    std::unique_ptr<Gdiplus::StringFormat> pFormat(
        Gdiplus::StringFormat::GenericDefault()->Clone());
    auto advance = [&](const CString& text) {
        if (text.IsEmpty())
            return;
        const std::u16string wide = Wide(text);
        Gdiplus::RectF bounds;
        pGraphics->MeasureString(wide.c_str(), static_cast<INT>(wide.size()), &font, pen,
                                 pFormat.get(), &bounds);
        pen.X = bounds.X + bounds.Width + 5;
    };
    if (m_bShowTaskName) {
        CString name = GetName();
        name.Trim();
        advance(name);
    }
    if (m_bShowResources && pNode)
        advance(pNode->GetResourcesAsString());
    return static_cast<int>(pen.X);
}

// Called once for each layer, so that bars, connectors and deadline marks of all tasks can stack
// in order.
void CTaskTimeInfo::DrawTask(const DrawInfo& info)
{
    Gdiplus::Graphics* pGraphics = info.pGraphics;
    const Gdiplus::Rect& bar = m_GanttRect;
    if (info.nLayer == 3 && pGraphics) {
        if (IsSummary())
            DrawSummery(pGraphics, Gdiplus::Rect(bar.X, bar.Y + 4, bar.Width, 6),
                        Gdiplus::Color(kSummaryColor));
        else if (IsMilestone())
            DrawMileStone(pGraphics, Gdiplus::Rect(bar.X - 5, bar.Y + 4, 9, 9),
                          Gdiplus::Color(kMilestoneColor));
        else
            DrawTaskBar(pGraphics, Gdiplus::Rect(bar.X, bar.Y + 3, bar.Width, 11),
                        Gdiplus::Color(m_TaskColor1), GetBorderColor());
        if (m_bShowResources || m_bShowTaskName)
            DrawLabels(pGraphics);
    }
    // Each task draws the links that leave it and not those that arrive, so a connector is painted
    // once. The layer is passed on for the link to judge.
    for (CTaskRelation* pLink : m_Successors)
        pLink->Draw(info);
    if (info.nLayer == 4 && pGraphics && m_Deadline.GetTime() != 0)
        DrawDeadLine(pGraphics, m_DeadLineRect);
}

void CTaskTimeInfo::DrawLabels(Gdiplus::Graphics* pGraphics)
{
    const Gdiplus::Rect& bar = m_GanttRect;
    Gdiplus::Region kept;
    pGraphics->GetClip(&kept);
    Gdiplus::Rect clipBounds;
    kept.GetBounds(&clipBounds, pGraphics);
    // A row whose labels lie wholly above the visible part draws none.
    if (bar.Y + 20 < clipBounds.Y)
        return;
    // The strip runs from the bar's left edge to 1000 pixels past its right end and is one bar
    // high, so long labels are cut there. The early return above precedes this change and has
    // nothing to restore.
    pGraphics->SetClip(Gdiplus::Rect(bar.X, bar.Y, bar.Width + 1000, bar.Height),
                       Gdiplus::CombineModeReplace);
    Gdiplus::Font font(u"arial", 10, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
    std::unique_ptr<Gdiplus::StringFormat> pFormat(
        Gdiplus::StringFormat::GenericDefault()->Clone());
    Gdiplus::PointF pen(static_cast<Gdiplus::REAL>(bar.X + bar.Width + 10),
                        static_cast<Gdiplus::REAL>(bar.Y + 2));
    if (m_bShowTaskName) {
        CString name = GetName();
        name.Trim();
        if (!name.IsEmpty()) {
            const std::u16string wide = Wide(name);
            Gdiplus::RectF bounds;
            pGraphics->MeasureString(wide.c_str(), static_cast<INT>(wide.size()), &font, pen,
                                     pFormat.get(), &bounds);
            Gdiplus::SolidBrush black(Gdiplus::Color(0xFF000000));
            pGraphics->DrawString(wide.c_str(), static_cast<INT>(wide.size()), &font, pen,
                                  pFormat.get(), &black);
            pen.X = bounds.X + bounds.Width + 5;
        }
    }
    auto* pNode = dynamic_cast<CBaseNode*>(GetOwner());
    if (m_bShowResources && pNode) {
        const std::u16string wide = Wide(pNode->GetResourcesAsString());
        // Resources take the bar's fill colour, which sets them apart from the black task name.
        Gdiplus::SolidBrush brush{Gdiplus::Color(m_TaskColor1)};
        pGraphics->DrawString(wide.c_str(), static_cast<INT>(wide.size()), &font, pen,
                              pFormat.get(), &brush);
    }
    // Puts back the caller's clip, which the label strip had replaced.
    pGraphics->SetClip(&kept, Gdiplus::CombineModeReplace);
}

void CTaskTimeInfo::DrawTaskBar(Gdiplus::Graphics* pGraphics, Gdiplus::Rect rect,
                                Gdiplus::Color fill, Gdiplus::Color border)
{
    const INT x = rect.X, y = rect.Y, w = rect.Width, h = rect.Height;
    const Gdiplus::GraphicsState state = pGraphics->Save();
    pGraphics->SetSmoothingMode(Gdiplus::SmoothingModeHighSpeed);
    // The hatch lines slant past the sides of their rectangle; this clip cuts them off at the bar.
    pGraphics->SetClip(rect, Gdiplus::CombineModeIntersect);
    FillBackGround(pGraphics, Gdiplus::Rect(x + 1, y + 1, w - 2, h - 2), fill,
                   Gdiplus::Color(kWhite));
    Gdiplus::Pen pen(border, 1);
    // The edges leave out the four corner pixels, which makes the bar look rounded. With x 100 and
    // w 20, the top runs from 101 to 118 and the sides stand at 100 and 119.
    pGraphics->DrawLine(&pen, x + 1, y, x + w - 2, y);
    pGraphics->DrawLine(&pen, x + 1, y + h - 1, x + w - 2, y + h - 1);
    pGraphics->DrawLine(&pen, x, y + 1, x, y + h - 2);
    pGraphics->DrawLine(&pen, x + w - 1, y + 1, x + w - 1, y + h - 2);
    auto* pNode = dynamic_cast<CBaseNode*>(GetOwner());
    const int percent = pNode ? pNode->GetPercentComplete() : 0;
    if (percent > 0) {
        // Integer division rounds down: a bar 101 wide at 50 percent gives 100 * 50 / 100 = 50,
        // while a small share of a short bar can give 0.
        const INT done = (w - 1) * percent / 100;
        Gdiplus::SolidBrush brush(border);
        pGraphics->FillRectangle(&brush, x, y + 3, done, 5);
        Gdiplus::Pen white(Gdiplus::Color(kWhite), 1);
        // The band covers the rows y + 3 to y + 7. White lines over its first row and just below
        // its last set it off from the hatch.
        pGraphics->DrawLine(&white, x + 1, y + 3, x + done - 1, y + 3);
        pGraphics->DrawLine(&white, x + 1, y + 8, x + done - 1, y + 8);
    }
    pGraphics->Restore(state);
}

void CTaskTimeInfo::FillBackGround(Gdiplus::Graphics* pGraphics, Gdiplus::Rect rect,
                                   Gdiplus::Color hatch, Gdiplus::Color background)
{
    if (!pGraphics)
        return;
    Gdiplus::SolidBrush brush(background);
    pGraphics->FillRectangle(&brush, rect);
    const INT x = rect.X, y = rect.Y, w = rect.Width, h = rect.Height;
    if (w + h < 0)
        return;
    Gdiplus::Pen pen(hatch, 1);
    // Lines fall to the left, 3 pixels apart, and start as far as h beyond the right edge so that
    // the lower right corner is covered. With x 0, w 30 and h 9, the last runs from 39 at the top
    // to 30 at the bottom. They leave the rectangle on both sides, so the caller sets the clip.
    for (INT offset = x; offset <= x + w + h; offset += 3)
        pGraphics->DrawLine(&pen, offset, y, offset - h, y + h);
}

void CTaskTimeInfo::DrawMileStone(Gdiplus::Graphics* pGraphics, Gdiplus::Rect rect,
                                  Gdiplus::Color color)
{
    // Just the corner of the rectangle is used; the diamond has a fixed size. DrawTask shifts it 5
    // pixels left so that it sits centred on the task's date.
    const INT x = rect.X, y = rect.Y;
    pGraphics->SetSmoothingMode(Gdiplus::SmoothingModeHighSpeed);
    const Gdiplus::Point diamond[] = {{x + 1, y + 4},  {x + 6, y + 9}, {x + 6, y + 8},
                                      {x + 10, y + 4}, {x + 6, y},     {x + 6, y - 1}};
    Gdiplus::SolidBrush brush(color);
    pGraphics->FillPolygon(&brush, diamond, 6, Gdiplus::FillModeWinding);
    Gdiplus::Pen shade(Gdiplus::Color(kMilestoneShade), 1);
    pGraphics->DrawLine(&shade, x + 8, y + 4, x + 5, y + 1);
    pGraphics->DrawLine(&shade, x + 8, y + 4, x + 5, y + 7);
    Gdiplus::Pen light(Gdiplus::Color(kWhite), 1);
    pGraphics->DrawLine(&light, x + 2, y + 4, x + 6, y);
    pGraphics->DrawLine(&light, x + 2, y + 4, x + 6, y + 8);
    // Leaves the surface anti-aliased, whichever mode it came in with; DrawSummery ends the same
    // way.
    pGraphics->SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
}

void CTaskTimeInfo::DrawSummery(Gdiplus::Graphics* pGraphics, Gdiplus::Rect rect,
                                Gdiplus::Color color)
{
    const INT x = rect.X, y = rect.Y, w = rect.Width, h = rect.Height;
    pGraphics->SetSmoothingMode(Gdiplus::SmoothingModeHighSpeed);
    Gdiplus::SolidBrush brush(color);
    pGraphics->FillRectangle(&brush, rect);
    // Two 5-pixel triangles hang from the ends of the bar as brackets. On a summary narrower than
    // 10 pixels they overlap.
    const Gdiplus::Point left[] = {{x, y + h}, {x, y + h + 5}, {x + 5, y + h}};
    const Gdiplus::Point right[] = {{x + w, y + h}, {x + w, y + h + 5}, {x + w - 5, y + h}};
    pGraphics->FillPolygon(&brush, left, 3);
    pGraphics->FillPolygon(&brush, right, 3);
    pGraphics->SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
}

void CTaskTimeInfo::DrawDeadLine(Gdiplus::Graphics* pGraphics, Gdiplus::Rect rect)
{
    if (!m_bDeadLinePictureTried) {
        // Set before loading, so a missing picture costs one attempt and not one for every
        // repaint.
        m_bDeadLinePictureTried = true;
        CWinApp* pApp = AfxGetApp();
        CString path = pApp ? pApp->GetProfileString("Options", "ResourceImagePath", "") : "";
        // The file name is appended directly, so the configured path must end with a separator.
        path += "deadline.png";
        const std::u16string wide = Wide(path);
        m_pDeadLinePicture = std::make_unique<Gdiplus::Bitmap>(wide.c_str());
    }
    // A bitmap made from an unreadable file is still an object, so its status has to be checked as
    // well as the pointer.
    if (!m_pDeadLinePicture || m_pDeadLinePicture->GetLastStatus() != Gdiplus::Ok)
        return;
    const Gdiplus::GraphicsState state = pGraphics->Save();
    pGraphics->SetClip(rect, Gdiplus::CombineModeIntersect);
    pGraphics->DrawImage(m_pDeadLinePicture.get(), rect);
    pGraphics->Restore(state);
}
