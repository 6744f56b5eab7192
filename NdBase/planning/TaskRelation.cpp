/*
 * Ties two tasks together and derives from them a date limit and a connector for the chart. The
 * predecessor is a plain pointer that has to be dropped when its task goes, while the successor is
 * looked up through the owner each time. Changes to type, lag, format or predecessor queue a late
 * update; LateUpdate then deletes an incomplete link or rebuilds m_Path, which Draw and HitTest
 * read. For dates, GetValidStartTime picks the reference task, ValidStartTime applies the link
 * type and AddLag shifts the result.
 */
#include "TaskRelation.h"

#include "BaseNode.h"
#include "DrawInfo.h"
#include "IPlanEngine.h"
#include "NdBaseDocument.h"
#include "ProjectBase.h"
#include "TaskTimeInfo.h"
#include "internal/TypeCast.h"

#include <Vault/Storage.h>
#include <Vault/StorageManager.h>

#include <algorithm>

namespace {

// Null passes through, so callers may hand over a missing end of a link.
CBaseNode* RelationNodeOf(CTaskTimeInfo* pTask)
{
    return pTask ? ndbase::internal::FastCast<CBaseNode>(pTask->GetOwner()) : nullptr;
}

// A task's node is drawn when it is visible and lies below the chart's draw node.
bool IsShownBelow(CTaskTimeInfo* pTask, CBaseNode* pDrawNode)
{
    CBaseNode* pNode = RelationNodeOf(pTask);
    return pNode && pNode->IsVisible() && pDrawNode && pNode->IsParent(pDrawNode);
}

} // namespace

bool CTaskRelation::GetProperties(CString&)
{
    return true;
}

bool CTaskRelation::UpdateProperty(const CString&, const CString&)
{
    return true;
}

void CTaskRelation::Update(DirtyType)
{
    CDisplayableObject::Update(DIRTY_LATE_UPDATE);
}

void CTaskRelation::LateUpdate()
{
    CTaskTimeInfo* pSuccessor = GetSuccessorTask();
    if (!m_pPredecessor || !pSuccessor) {
        Delete(); // also leaves the engine's dirty list, which is being walked
        return;
    }
    // The path is computed from the bars as they are now. A task that moves afterwards needs
    // another Update of this link before the line follows it.
    GetPath(m_pPredecessor->GetGanttRect(), pSuccessor->GetGanttRect(), m_LinkType, &m_Path);
}

CDisplayableObject* CTaskRelation::HitTest(Gdiplus::Point point, bool)
{
    // Each segment counts as a box: one from (100, 50) to (120, 50) is hit for x from 95 to 129
    // and y from 45 to 59. Writing the bound as i + 1 keeps an empty path from wrapping around, as
    // size() - 1 would.
    for (size_t i = 0; i + 1 < m_Path.size(); ++i) {
        const Gdiplus::Point& a = m_Path[i];
        const Gdiplus::Point& b = m_Path[i + 1];
        if (std::min(a.X, b.X) - 5 <= point.X && point.X < std::max(a.X, b.X) + 10
            && std::min(a.Y, b.Y) - 5 <= point.Y && point.Y < std::max(a.Y, b.Y) + 10)
            return this;
    }
    return nullptr;
}

// Adds nothing, so links don't turn up in a collected list of hits.
void CTaskRelation::HitTest(Gdiplus::Point, std::list<CDisplayableObject*>&, bool) {}

void CTaskRelation::Draw(const DrawInfo& info)
{
    if (info.nLayer != 4 || !m_pPredecessor || !info.pGraphics)
        return;
    CNdBaseDocument* pDocument = GetNdBaseDocument();
    auto* pDrawNode = pDocument ? dynamic_cast<CBaseNode*>(pDocument->GetDrawNode()) : nullptr;
    // Both ends have to be shown, otherwise the line would lead to a bar that isn't there.
    if (!IsShownBelow(m_pPredecessor, pDrawNode) || !IsShownBelow(GetSuccessorTask(), pDrawNode))
        return;
    const Gdiplus::Color color = m_pPredecessor->GetBorderColor();
    Gdiplus::Graphics* pGraphics = info.pGraphics;
    // The connector's segments run level or upright and need no smoothing; DrawArrow turns
    // antialiasing on for the head.
    pGraphics->SetSmoothingMode(Gdiplus::SmoothingModeHighSpeed);
    if (m_Path.size() >= 3) {
        Gdiplus::Pen pen(color, 1);
        // Stops one segment short: of four points this draws 0-1 and 1-2, and DrawArrow draws 2-3
        // together with the head.
        for (size_t i = 0; i + 2 < m_Path.size(); ++i)
            pGraphics->DrawLine(&pen, m_Path[i], m_Path[i + 1]);
    }
    if (m_Path.size() >= 2)
        DrawArrow(pGraphics, m_Path[m_Path.size() - 2], m_Path.back(), color);
}

void CTaskRelation::SetLinkType(LinkType type)
{
    if (type == m_LinkType)
        return;
    SetPmDirty();
    m_LinkType = type;
    Update(DIRTY_APPEARANCE);
}

void CTaskRelation::SetPredecessorTask(CTaskTimeInfo* pTask)
{
    // Returning early for the same task keeps the link from being added to it twice. Otherwise the
    // old task lets go of the link before the new one takes it, so no task goes on notifying a
    // link that has moved on.
    if (pTask == m_pPredecessor)
        return;
    SetPmDirty();
    if (m_pPredecessor)
        m_pPredecessor->RemoveListener(this);
    m_pPredecessor = pTask;
    if (m_pPredecessor)
        m_pPredecessor->AddSuccessor(this);
}

void CTaskRelation::SetSuccessorTask(CTaskTimeInfo* pTask)
{
    SetOwner(pTask);
}

void CTaskRelation::SetDuration(CTimeSpanTask lag)
{
    if (lag.GetSpan() == m_Lag.GetSpan())
        return;
    SetPmDirty();
    m_Lag = lag;
    Update(DIRTY_APPEARANCE);
}

void CTaskRelation::SetDurationFormat(DurationFormat format)
{
    if (format == m_LagFormat)
        return;
    SetPmDirty();
    m_LagFormat = format;
    Update(DIRTY_APPEARANCE);
}

int CTaskRelation::RemoveProvider(IListenerProvider* pProvider)
{
    // The cast matters: with several base classes the interface may lie at another address than
    // the task itself, and the comparison needs like with like.
    if (!m_pPredecessor || pProvider != static_cast<IListenerProvider*>(m_pPredecessor))
        return 0;
    // The task is marked as well, because its stored list of successors names this link.
    m_pPredecessor->CPersistentObject::SetDirty();
    SetPmDirty();
    // Forgotten first, so that Destroy does not call back into the task whose successor
    // list is being walked.
    m_pPredecessor = nullptr;
    Delete();
    return 1;
}

// As an edge the link runs from the predecessor, given by GetVertex, to the successor given here.
// A missing end yields ID_NULL_OBJECT.
GUID CTaskRelation::GetAdjacentVertex()
{
    CTaskTimeInfo* pSuccessor = GetSuccessorTask();
    return pSuccessor ? pSuccessor->GetObjectId() : ID_NULL_OBJECT;
}

GUID CTaskRelation::GetVertex()
{
    return m_pPredecessor ? m_pPredecessor->GetObjectId() : ID_NULL_OBJECT;
}

bool CTaskRelation::Save(CStorage* pStorage, bool bDeep)
{
    pStorage->SaveObjectRef("Predecessor", m_pPredecessor, false);
    pStorage->Save("LinkType", static_cast<int>(m_LinkType));
    pStorage->Save("LagFormat", static_cast<int>(m_LagFormat));
    // The bare number is seconds or a percentage depending on LagFormat, so the two entries belong
    // together.
    pStorage->Save("LinkLag", m_Lag.GetSpan());
    return CDisplayableObject::Save(pStorage, bDeep);
}

namespace {

// Whether the stream holds a record of `pTask` whose list of successors lacks `pLink`. Such a
// task never tells the link of its deletion, so the link must not hold it.
bool IsStoredWithoutLink(CStorage* pStorage, CTaskTimeInfo* pTask, CTaskRelation* pLink)
{
    CStorageManager* pManager = pStorage->GetStorageManager();
    CStorage* pOwn = pManager && pTask ? pManager->GetStorage(pTask->GetObjectId()) : nullptr;
    // With no record to compare against, the predecessor is kept.
    if (!pOwn)
        return false;
    // Reads the list from the task's record, not from the task object, so the answer doesn't
    // depend on how far that object has been loaded.
    CTaskRelationList successors;
    successors.Load(pOwn, "Successors");
    return std::find(successors.begin(), successors.end(), pLink) == successors.end();
}

} // namespace

bool CTaskRelation::Load(CStorage* pStorage)
{
    // Set directly, since SetPredecessorTask would mark the link dirty and call AddSuccessor for a
    // list the task stores itself. A link left without a predecessor here is deleted by its next
    // LateUpdate.
    m_pPredecessor = dynamic_cast<CTaskTimeInfo*>(pStorage->LoadObjectRef("Predecessor"));
    // A damaged map may name a predecessor that doesn't list this link; it would be left
    // pointing at the task once the task is deleted.
    if (IsStoredWithoutLink(pStorage, m_pPredecessor, this))
        m_pPredecessor = nullptr;
    int value = 0;
    if (pStorage->Load("LinkType", value))
        m_LinkType = static_cast<LinkType>(value);
    if (pStorage->Load("LagFormat", value))
        m_LagFormat = static_cast<DurationFormat>(value);
    double lag = 0;
    if (pStorage->Load("LinkLag", lag))
        m_Lag.SetSpan(lag);
    return CDisplayableObject::Load(pStorage);
}

void CTaskRelation::SetPmDirty()
{
    // The engine is told because such a change can move dates; marking for saving and queuing the
    // connector follow even without an engine.
    if (auto* pEngine = ndbase::internal::FastCast<IPlanEngine>(GetPOM()))
        pEngine->SetNeedUpdate();
    CDisplayableObject::SetDirty();
    Update(DIRTY_APPEARANCE);
}

CTaskTimeInfo* CTaskRelation::GetSuccessorTask() const
{
    return ndbase::internal::FastCast<CTaskTimeInfo>(GetOwner());
}

CTimeSpanTask CTaskRelation::GetLagTime()
{
    if (!IsPercentage())
        return m_Lag;
    if (!m_pPredecessor)
        return 0.0;
    // The duration is refreshed first, or the percentage would be taken of an outdated one. A lag
    // of 50 on a task of 28800 seconds gives 50 * 28800 * 0.01 = 14400.
    m_pPredecessor->UpdateDuration(false);
    return m_Lag.GetSpan() * m_pPredecessor->GetDuration().GetSpan() * 0.01;
}

namespace {

// `time` moved by a link's lag, in the project's working time unless the lag is elapsed.
CTimeTask AddLag(CTimeTask time, double lag, bool bElapsed, CProjectBase* pProject)
{
    // Without a lag the date is returned exactly as given and doesn't pass through the calendar.
    if (lag == 0)
        return time;
    const bool bFromStart = !pProject || pProject->ScheduleFromStart();
    // An elapsed lag is plain clock time: 3600 turns 10:00 into 11:00 when scheduling from the
    // start, and into 09:00 otherwise.
    if (bElapsed) {
        // A lag delays the successor: forwards it lies after the date, backwards before it.
        return CTimeTask(bFromStart ? time.GetTime() + lag : time.GetTime() - lag);
    }
    if (!pProject)
        return time;
    // GetStartDate counts back from a date by a duration, so a negated lag moves the date later.
    // That is why the sign is the reverse of the elapsed case.
    return pProject->GetStartDate(time.GetTime(), bFromStart ? -lag : lag, false);
}

} // namespace

CTimeTask CTaskRelation::AddLagTime(CTimeTask time)
{
    const double lag = GetLagTime();
    if (lag == 0)
        return time;
    CNdBaseDocument* pDocument = GetNdBaseDocument();
    return AddLag(time, lag, IsElapsed(), pDocument ? pDocument->GetProject() : nullptr);
}

CTimeTask CTaskRelation::GetValidStartTime(bool bForward)
{
    // Forward the predecessor is fixed and the successor's start is sought; backward the roles
    // swap.
    CTaskTimeInfo* pReference = bForward ? m_pPredecessor : GetSuccessorTask();
    CTaskTimeInfo* pOther = bForward ? GetSuccessorTask() : m_pPredecessor;
    if (!pReference || !pOther)
        return CTimeTask();
    CNdBaseDocument* pDocument = GetNdBaseDocument();
    CProjectBase* pProject = pDocument ? pDocument->GetProject() : nullptr;
    // The date before the lag: a percentage lag brings the predecessor's duration up to date,
    // and the date takes the duration it had.
    const CTimeTask allowed =
        ValidStartTime(m_LinkType, 0, true, bForward, pReference, pOther, pProject);
    // As AddLagTime, with the project found above.
    return AddLag(allowed, GetLagTime(), IsElapsed(), pProject);
}

CTimeTask CTaskRelation::ValidStartTime(LinkType type, double lag, bool bLagElapsed, bool bForward,
                                        CTaskTimeInfo* pReference, CTaskTimeInfo* pOther,
                                        CProjectBase* pProject)
{
    if (!pReference || !pOther)
        return CTimeTask();
    // Take a reference from 08:00 to 12:00, another task of two hours and no project. Forward,
    // finish-to-finish gives 10:00, finish-to-start 12:00, start-to-finish 06:00 and
    // start-to-start 08:00. Backward, the two mixed types swap results: finish-to-start gives
    // 06:00, because the predecessor has to end when the successor starts, and start-to-finish
    // gives 12:00.
    const double start = pReference->GetStartTime();
    const double end = pReference->GetEndTime();
    // The start of the other task when it must end at `finish`.
    auto startBefore = [&](double finish) {
        // Without a calendar the duration is subtracted as clock time.
        if (!pProject)
            return CTimeTask(finish - pOther->GetDuration().GetSpan());
        return pProject->GetStartDate(finish, pOther->GetDuration(), pOther->IsElapsed());
    };
    CTimeTask allowed;
    switch (type) {
    case LT_FINISH_TO_FINISH:
        allowed = startBefore(end);
        break;
    case LT_FINISH_TO_START:
        allowed = bForward ? CTimeTask(end) : startBefore(start);
        break;
    case LT_START_TO_FINISH:
        allowed = bForward ? startBefore(start) : CTimeTask(end);
        break;
    case LT_START_TO_START:
        allowed = CTimeTask(start);
        break;
    default:
        break;
    }
    // The lag is taken as seconds here, so a percentage has to be converted by the caller, as
    // GetLagTime does.
    return AddLag(allowed, lag, bLagElapsed, pProject);
}

void CTaskRelation::GetPath(Gdiplus::Rect p, Gdiplus::Rect q, LinkType type,
                            std::vector<Gdiplus::Point>* pPath)
{
    if (!pPath)
        return;
    std::vector<Gdiplus::Point>& path = *pPath;
    // Cleared before the type is looked at, so an unknown type can't leave the old connector in
    // place.
    path.clear();
    const INT pr = p.X + p.Width;
    const INT pm = p.Y + p.Height / 2;
    const INT qm = q.Y + q.Height / 2;
    const INT qr = q.X + q.Width;
    // Y grows downwards, so this holds when the successor's bar starts under the lower edge of the
    // predecessor's. It decides from which side the line arrives.
    const bool bBelow = p.Y + p.Height < q.Y;
    switch (type) {
    case LT_FINISH_TO_FINISH: {
        // The upright part runs 10 pixels beyond the bar that reaches further right: edges at 200
        // and 260 put it at 270.
        const INT x = std::max(pr, qr) + 10;
        path = {{pr, pm}, {x, pm}, {x, qm}, {qr, qm}};
        break;
    }
    case LT_FINISH_TO_START:
        path.emplace_back(pr, pm);
        // The short route turns once and lands on the successor's upper or lower edge. With the
        // predecessor ending at 100 and the successor spanning 120 to 180, x is max(105, 120) =
        // 120; a successor starting at 95 gets x = 105.
        if (pr - 10 < q.X && pr + 5 < qr) {
            const INT x = std::max(pr + 5, q.X);
            path.emplace_back(x, pm);
            path.emplace_back(x, bBelow ? q.Y : q.Y + q.Height);
        } else {
            // The successor starts too far left or ends too early for that, so the line passes 2
            // pixels outside its bar, goes back to 10 pixels before it and enters at mid-height
            // from the left.
            const INT y = bBelow ? q.Y - 2 : q.Y + q.Height + 2;
            path.emplace_back(pr + 5, pm);
            path.emplace_back(pr + 5, y);
            path.emplace_back(q.X - 10, y);
            path.emplace_back(q.X - 10, qm);
            path.emplace_back(q.X, qm);
        }
        break;
    case LT_START_TO_FINISH: {
        path.emplace_back(p.X, pm);
        path.emplace_back(p.X - 5, pm);
        INT x = p.X - 5;
        // The last segment enters the successor from the right and needs 10 pixels for its arrow.
        // With qr at 100, a predecessor at 120 turns directly at x = 115; one at 110 lacks the
        // room, so the line first runs 10 pixels above or below the middle and comes down at x =
        // 110.
        if (p.X < qr + 15) {
            const INT y = bBelow ? pm + 10 : pm - 10;
            path.emplace_back(p.X - 5, y);
            path.emplace_back(qr + 10, y);
            x = qr + 10;
        }
        path.emplace_back(x, qm);
        path.emplace_back(qr, qm);
        break;
    }
    case LT_START_TO_START: {
        // Mirrors finish-to-finish: the upright part lies 10 pixels left of the bar that starts
        // first.
        const INT x = std::min(p.X, q.X) - 10;
        path = {{p.X, pm}, {x, pm}, {x, qm}, {q.X, qm}};
        break;
    }
    default:
        break;
    }
}

void CTaskRelation::DrawArrow(Gdiplus::Graphics* pGraphics, Gdiplus::Point from, Gdiplus::Point to,
                              Gdiplus::Color color)
{
    if (!pGraphics)
        return;
    // Offsets from the end point, with the tip 2 pixels short of it and the back corners 4 pixels
    // behind the tip. Coming from the left to (200, 80), the tip is at (198, 80) and the corners
    // at (194, 77) and (194, 83). A slanting segment gets a level head, since X is compared first.
    Gdiplus::Point head[3];
    if (from.X < to.X)
        head[0] = {-6, -3}, head[1] = {-2, 0}, head[2] = {-6, 3};
    else if (from.X > to.X)
        head[0] = {6, -3}, head[1] = {2, 0}, head[2] = {6, 3};
    else if (from.Y < to.Y)
        head[0] = {-3, -6}, head[1] = {0, -2}, head[2] = {3, -6};
    else
        head[0] = {-3, 6}, head[1] = {0, 2}, head[2] = {3, 6};
    for (Gdiplus::Point& point : head)
        point = Gdiplus::Point(to.X + point.X, to.Y + point.Y);

    Gdiplus::Pen pen(color, 1);
    pGraphics->DrawLine(&pen, from, head[1]);
    Gdiplus::GraphicsPath arrow;
    arrow.AddPolygon(head, 3);
    Gdiplus::SolidBrush brush(color);
    pGraphics->SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    pGraphics->DrawPath(&pen, &arrow);
    pGraphics->FillPath(&brush, &arrow);
}

void CTaskRelation::Destroy()
{
    // After RemoveProvider the pointer is already null and only the base class has work to do.
    // Otherwise the link leaves the task's listeners before it goes, or the task would keep a
    // pointer to a dead object.
    if (m_pPredecessor) {
        CPersistentObject::SetDirty();
        // Told directly, because SetPmDirty would also queue an update of a connector that is
        // going away.
        if (auto* pEngine = ndbase::internal::FastCast<IPlanEngine>(GetPOM()))
            pEngine->SetNeedUpdate();
        m_pPredecessor->RemoveListener(this);
        m_pPredecessor = nullptr;
    }
    CDisplayableObject::Destroy();
}
