/*
 * Turns calendar dates into planned tasks: one object is both the map's time type and its project,
 * so project dates, working days and task creation are all reached through it. New tasks are
 * attached to their node first and planned after. A conversion from a date type replaces the
 * nodes' time infos with tasks on working days, then moves the project start or finish to take
 * those tasks in.
 */
#include "tasks/TimeTypeProjectManagement.h"

#include "res/TasksRes.h"

#include <NdBase/Node.h>
#include <NdBase/TaskTimeInfo.h>
#include <Vault/POM.h>
#include <Vault/TypeCast.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double kDay = 86400.0;
/// The start of the task time scale.
constexpr double kTaskScaleStart = 62577100800.0;

// Rounds down, also below zero: 200000 gives day 2 and -1 gives day -1.
double WholeDays(double time)
{
    return std::floor(time / kDay);
}

} // namespace

CTimeTypeProjectManagement::CTimeTypeProjectManagement() = default;

CString CTimeTypeProjectManagement::GetDescription()
{
    return AppString(IDS_TIMETYPE_PROJECT_DESC, "");
}

// Returns null and leaves the node's time info alone when the object is not a node, there is no
// POM or the task cannot be created. The task is attached before it is initialised, so UpdateTask
// runs on a task that already has its node.
CTimeInfo* CTimeTypeProjectManagement::CreateTimeInfo(CBaseNode* pBaseNode)
{
    auto* pNode = vault::FastCast<CNode>(pBaseNode);
    CPOM* pPOM = CTimeTypeTaskManagement::GetPOM();
    if (!pNode || !pPOM)
        return nullptr;
    // Cast through the remembered cast: opening a map makes a task for every topic.
    auto* pTask =
        vault::FastCast<CTaskTimeInfo>(pPOM->CreateObject("CTaskTimeInfo", ID_NULL_OBJECT));
    if (!pTask)
        return nullptr;
    pNode->SetTimeInfo(pTask);
    InitializeTimeInfo(pTask);
    return pTask;
}

// Makes a new task on each call and puts it in place of the node's time info, so it is no plain
// getter: read the old times beforehand.
CTimeInfo* CTimeTypeProjectManagement::GetTimeInfo(CBaseNode* pNode)
{
    return CreateTimeInfo(pNode);
}

void CTimeTypeProjectManagement::InitializeTimeInfo(CTimeInfo* pInfo)
{
    auto* pTask = vault::FastCast<CTaskTimeInfo>(pInfo);
    if (!pTask)
        return;
    // The constraint has to stand before UpdateTask plans the task.
    if (!ScheduleFromStart())
        pTask->SetConstraintType(CT_AS_LATE_AS_POSSIBLE);
    pTask->UpdateTask();
}

void CTimeTypeProjectManagement::InitializeTimeType()
{
    InitializeProject();
}

void CTimeTypeProjectManagement::ConvertTimeInfos(CTimeType* pPrevious)
{
    CPOM* pPOM = CTimeTypeTaskManagement::GetPOM();
    if (!pPOM)
        return;
    // A type of another family measures in other units: its times are not carried over.
    if (dynamic_cast<CTimeTypeDate*>(pPrevious)) {
        double projectStart = GetProjectStartDate().GetTime();
        double projectFinish = GetProjectFinishDate().GetTime();
        // The start is pulled back to the scale's first day while tasks are made; the old dates,
        // read above, are the first values of the new span.
        SetProjectStartDate(CTimeTask(kTaskScaleStart));
        // Added to a midnight below: with a dayStart of 28800, an old start of 200000 becomes 2 *
        // 86400 + 28800 = 201600.
        const double dayStart = GetDefaultStartTime().GetTime();
        const double dayFinish = GetDefaultFinishTime().GetTime();
        const double min = GetMin();
        const double max = GetMax();

        // Ids are collected first because the loop below adds and replaces objects; each is looked
        // up afresh, and one that has gone or lost its node is skipped.
        std::vector<GUID> ids;
        CPersistentObjectList objects;
        pPOM->GetAllObjects(objects);
        for (CPersistentObject* pObject : objects)
            if (auto* pInfo = dynamic_cast<CTimeInfo*>(pObject))
                if (dynamic_cast<CNode*>(pInfo->GetOwner()))
                    ids.push_back(pInfo->GetObjectId());

        for (const GUID& id : ids) {
            auto* pOld = dynamic_cast<CTimeInfo*>(pPOM->GetObjectA(id));
            auto* pNode = pOld ? dynamic_cast<CNode*>(pOld->GetOwner()) : nullptr;
            if (!pNode)
                continue;
            // Read before the node's new task replaces the old time info.
            double start = WholeDays(pOld->GetStartTime()) * kDay + dayStart;
            if (!IsWorkingDay(CTimeTask(start)))
                start = GetNextWorkingDay(CTimeTask(start), false, IT_START_OF_WORK).GetTime();
            // Without an end format the task ends where it starts.
            double end = start;
            if (pOld->GetEndFormatResolution() != -1) {
                end = WholeDays(pOld->GetEndTime()) * kDay + dayFinish;
                if (!IsWorkingDay(CTimeTask(end)))
                    end = GetNextWorkingDay(CTimeTask(end), false, IT_END_OF_WORK).GetTime();
            }
            auto* pTask = dynamic_cast<CTaskTimeInfo*>(GetTimeInfo(pNode));
            // Such a node keeps its fresh task, without the old times and without widening the
            // project.
            if (!pTask || pTask->IsSummary() || start < min || start > max || end < min
                || end > max)
                continue;
            pTask->SetStartTime(start, true);
            pTask->SetEndTime(end, false);
            pNode->SetTimeInfo(pTask);
            pTask->UpdateDuration(false);
            if (projectStart == 0 || start < projectStart)
                projectStart = start;
            projectFinish = std::max(projectFinish, end);
        }

        if (ScheduleFromStart()) {
            if (!IsWorkingDay(CTimeTask(projectStart)))
                projectStart =
                    GetNextWorkingDay(CTimeTask(projectStart), false, IT_START_OF_WORK).GetTime();
            SetProjectStartDate(CTimeTask(projectStart));
        } else {
            if (!IsWorkingDay(CTimeTask(projectFinish)))
                projectFinish =
                    GetNextWorkingDay(CTimeTask(projectFinish), false, IT_END_OF_WORK).GetTime();
            SetProjectFinishDate(CTimeTask(projectFinish));
        }
    }

    // Tasks on the first day of the project start as soon as possible.
    const double firstDay = WholeDays(GetProjectStartDate().GetTime());
    // This pass runs whatever the previous type was; the list is fetched anew because a conversion
    // has changed the objects.
    CPersistentObjectList objects;
    pPOM->GetAllObjects(objects);
    for (CPersistentObject* pObject : objects) {
        auto* pTask = dynamic_cast<CTaskTimeInfo*>(pObject);
        if (pTask && dynamic_cast<CNode*>(pTask->GetOwner())
            && WholeDays(pTask->GetStartTime()) == firstDay)
            pTask->SetConstraintType(CT_AS_SOON_AS_POSSIBLE);
    }
}

bool CTimeTypeProjectManagement::Save(CStorage* pStorage, bool bDeep)
{
    return CNdProject::Save(pStorage, bDeep) && CTimeTypeTaskManagement::Save(pStorage, bDeep);
}

// Has to read the two parts in the order Save writes them, project first; a failed first part
// stops the second.
bool CTimeTypeProjectManagement::Load(CStorage* pStorage)
{
    return CNdProject::Load(pStorage) && CTimeTypeTaskManagement::Load(pStorage);
}

void CTimeTypeProjectManagement::Destroy()
{
    // The task part lets go of the document first, then the project its calendar days.
    CTimeTypeTaskManagement::Destroy();
    CProjectBase::Destroy();
}
