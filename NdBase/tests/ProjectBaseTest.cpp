/*
 * Checks a project's settings: the defaults, what the setters refuse, which changes mark the
 * object dirty or ask for a new plan, and what storage brings back. The fixture registers the
 * classes with one factory and holds two tables that use it. Objects are created in m_table,
 * written through a storage manager and looked up in m_loaded by the same object id. NewProject
 * clears the dirty state and the table's update request, so later checks see just what the test
 * did. The later tests cover date calculation with and without a project, removal of tasks, and a
 * class that is project and time type at once.
 */
#include "TimetypesFixture.h"

#include <NdBase/ProjectBase.h>
#include <NdBase/WeekDay.h>
#include <NdBase/WorkingTime.h>

#include <sysinfoapi.h>

#include <gtest/gtest.h>

namespace {

using timetypes_test::CPlanningTable;
using timetypes_test::CTestProjectType;

// Times are compared in seconds, so 08:00 as a time of day is 8 * 3600 = 28800.
constexpr double kProjectHour = 3600;

// Stands in for the tasks, which the project finds by their type name.
class CStoredTask : public CChild
{
public:
    // Both overrides pass straight to CChild, so a stored task adds no keys of its own to the
    // storage.
    bool Save(CStorage* pStorage, bool bDeep) override { return CChild::Save(pStorage, bDeep); }
    bool Load(CStorage* pStorage) override { return CChild::Load(pStorage); }
};

// A calendar of a project, as calendars of a map document with a project are.
class CProjectCalendar : public CCalendar
{
public:
    CProjectBase* GetProject() override { return m_pProject; }
    // Stays null until a test sets it, and until then GetProject reports that there is no project.
    CProjectBase* m_pProject = nullptr;
};

class ProjectBaseTest : public ::testing::Test
{
protected:
    ProjectBaseTest()
    {
        m_factory.RegisterFactoryClass<CWeekDay>();
        m_factory.RegisterFactoryClass<CWorkingTime>();
        m_factory.RegisterFactoryClass<CProjectBase>();
        m_factory.RegisterFactoryClass<CTestProjectType>();
        // The same class goes in under two names, so that a test can tell objects apart by type
        // name while their C++ class is equal.
        m_factory.RegisterFactoryClass<CStoredTask>("CTaskTimeInfo");
        m_factory.RegisterFactoryClass<CStoredTask>("CStoredTask");
        m_factory.RegisterFactoryClass<CCalendar>();
        m_factory.RegisterFactoryClass<CProjectCalendar>("CProjectCalendar");
    }

    CProjectBase* NewProject()
    {
        auto* pProject = m_table.CreateTypedObject<CProjectBase>();
        pProject->InitializeProject();
        // Clearing comes after InitializeProject, otherwise changes made while setting up could be
        // taken for changes made by the test.
        pProject->ClearDirty();
        m_table.Planned();
        return pProject;
    }

    // Loads a project whose stored record holds only what `write` puts there.
    CProjectBase* LoadWritten(const std::function<void(CStorage*)>& write)
    {
        // The source object lends only its id to the record. Its Save is not called, so none of
        // its values reach the storage.
        auto* pSource = m_table.CreateTypedObject<CProjectBase>();
        EXPECT_TRUE(timetypes_test::RoundTrip(
            m_table, m_loaded, [&](CBinStorageManager& m) { write(m.CreateStorage(pSource)); }));
        // Gives null when the object is absent or of another class, so callers check the pointer
        // before they use it.
        return dynamic_cast<CProjectBase*>(m_loaded.GetObjectA(pSource->GetObjectId()));
    }

    // Declared before the tables, which keep its address: members are destroyed in reverse order,
    // so the factory outlives both tables.
    CFactory m_factory;
    CPlanningTable m_table{&m_factory};
    CPlanningTable m_loaded{&m_factory};
};

double Today()
{
    SYSTEMTIME now{};
    GetLocalTime(&now);
    // Midnight of the local day, so that adding 8 * 3600 gives 08:00 today.
    return CTimeTask(now.wYear, now.wMonth, now.wDay, 0, 0, 0).GetTime();
}

TEST_F(ProjectBaseTest, ANewProjectStartsTodayWithTheStandardWeek)
{
    // Built outside a table and without InitializeProject, so these values come from the
    // constructor alone.
    CProjectBase project;
    EXPECT_EQ(project.GetProjectStartDate().GetTime(), Today() + 8 * kProjectHour);
    EXPECT_EQ(project.GetProjectFinishDate().GetTime(), Today() + 17 * kProjectHour);
    EXPECT_EQ(project.GetDefaultStartTime().GetTime(), 8 * kProjectHour);
    EXPECT_EQ(project.GetDefaultFinishTime().GetTime(), 17 * kProjectHour);
    // Working time is counted in minutes: 480 is 8 hours, and the 2400 per week is five such days.
    EXPECT_EQ(project.GetWorkingTimePerDay(), 480);
    EXPECT_EQ(project.GetWorkingTimePerWeek(), 2400);
    EXPECT_EQ(project.GetWorkingDaysPerMonth(), 20);
    EXPECT_EQ(project.GetWeekStartDay(), DT_SUNDAY);
    EXPECT_EQ(static_cast<int>(project.GetDefaultDurationFormat()), 39);
    EXPECT_TRUE(project.ScheduleFromStart());
    EXPECT_FALSE(project.ShowCriticalPath());
    EXPECT_EQ(project.GetDefaultDuration(), 8 * kProjectHour);

    CProjectBase* pProject = NewProject();
    EXPECT_STREQ(pProject->GetName(), "Standard");
    EXPECT_TRUE(pProject->IsBaseCalendar());
    // 9 December 2026 is a Wednesday and 12 December a Saturday, so the pair tells a working day
    // from a weekend.
    EXPECT_TRUE(pProject->IsWorkingDay(CTimeTask(2026, 12, 9, 10, 0, 0)));
    EXPECT_FALSE(pProject->IsWorkingDay(CTimeTask(2026, 12, 12, 10, 0, 0)));
}

TEST_F(ProjectBaseTest, DefaultWorkingDayKeepsStartBeforeFinish)
{
    CProjectBase* pProject = NewProject();
    // A start after the finish is refused as a whole: the old 08:00 stays and the project does not
    // become dirty.
    pProject->SetDefaultStartTime(CTimeTask(2009, 3, 5, 18, 0, 0)); // after 17:00
    EXPECT_EQ(pProject->GetDefaultStartTime().GetTime(), 8 * kProjectHour);
    EXPECT_FALSE(pProject->IsDirty());

    pProject->SetDefaultStartTime(CTimeTask(2009, 3, 5, 9, 30, 0)); // only the time counts
    EXPECT_EQ(pProject->GetDefaultStartTime().GetTime(), 9.5 * kProjectHour);
    EXPECT_TRUE(pProject->IsDirty());
    // The default times change no planned date by themselves, so the project is dirty but no new
    // plan is requested.
    EXPECT_FALSE(m_table.NeedsUpdate());

    // The limit is the start just set: 9 * 3600 = 32400 lies below 9.5 * 3600 = 34200, so the
    // finish stays at 17:00.
    pProject->SetDefaultFinishTime(CTimeTask(9 * kProjectHour)); // before 09:30
    EXPECT_EQ(pProject->GetDefaultFinishTime().GetTime(), 17 * kProjectHour);
    pProject->SetDefaultFinishTime(CTimeTask(2010, 1, 1, 16, 0, 0));
    EXPECT_EQ(pProject->GetDefaultFinishTime().GetTime(), 16 * kProjectHour);
    pProject->SetDefaultStartTime(CTimeTask(16 * kProjectHour)); // equal to the finish is allowed
    EXPECT_EQ(pProject->GetDefaultStartTime().GetTime(), 16 * kProjectHour);
}

TEST_F(ProjectBaseTest, ProjectDatesTakeTheDefaultTimeOfDayAndAskForANewPlan)
{
    CProjectBase* pProject = NewProject();
    // The date is kept and the time of day is replaced by the default start, so 14:30 becomes
    // 08:00.
    pProject->SetProjectStartDate(CTimeTask(2009, 3, 5, 14, 30, 0));
    EXPECT_EQ(pProject->GetProjectStartDate().GetTime(), CTimeTask(2009, 3, 5, 8, 0, 0).GetTime());
    EXPECT_TRUE(m_table.NeedsUpdate());
    EXPECT_TRUE(pProject->IsDirty());

    m_table.Planned();
    // 23:00 also turns into 08:00 of 5 March. The outcome equals the stored start, so no new plan
    // is requested.
    pProject->SetProjectStartDate(CTimeTask(2009, 3, 5, 23, 0, 0)); // the same start
    EXPECT_FALSE(m_table.NeedsUpdate());
    pProject->SetProjectFinishDate(CTimeTask(2009, 4, 1, 0, 0, 0));
    EXPECT_EQ(pProject->GetProjectFinishDate().GetTime(),
              CTimeTask(2009, 4, 1, 17, 0, 0).GetTime());
    EXPECT_TRUE(m_table.NeedsUpdate());

    m_table.Planned();
    // A new project already schedules from its start, so this call changes nothing. The opposite
    // value below does request a plan.
    pProject->SetScheduleFromStart(true);
    EXPECT_FALSE(m_table.NeedsUpdate());
    pProject->SetScheduleFromStart(false);
    EXPECT_FALSE(pProject->ScheduleFromStart());
    EXPECT_TRUE(m_table.NeedsUpdate());
}

TEST_F(ProjectBaseTest, ConversionConstantsOnlyMarkTheProjectChanged)
{
    CProjectBase* pProject = NewProject();
    // Each entry sets the value a new project already has, so after running them all the project
    // must still be clean.
    const std::function<void(CProjectBase&)> unchanged[] = {
        [](CProjectBase& p) { p.SetWorkingTimePerDay(480); },
        [](CProjectBase& p) { p.SetWorkingTimePerWeek(2400); },
        [](CProjectBase& p) { p.SetWorkingDaysPerMonth(20); },
        [](CProjectBase& p) { p.SetWeekStartDay(DT_SUNDAY); },
        [](CProjectBase& p) { p.SetDefaultDurationFormat(static_cast<DurationFormat>(39)); },
        [](CProjectBase& p) { p.ShowCriticalPath(false); },
    };
    for (const auto& set : unchanged)
        set(*pProject);
    EXPECT_FALSE(pProject->IsDirty());

    pProject->SetWorkingTimePerDay(450);
    pProject->SetWorkingTimePerWeek(2250);
    pProject->SetWorkingDaysPerMonth(21);
    pProject->SetWeekStartDay(DT_MONDAY);
    pProject->SetDefaultDurationFormat(static_cast<DurationFormat>(7));
    pProject->ShowCriticalPath(true);
    EXPECT_TRUE(pProject->IsDirty());
    EXPECT_FALSE(m_table.NeedsUpdate());
    // The default duration follows the working time per day, converted from minutes to seconds:
    // 450 * 60 = 27000.
    EXPECT_EQ(pProject->GetDefaultDuration(), 450 * 60.0);
}

TEST_F(ProjectBaseTest, SavedSettingsComeBackWithTheirCalendar)
{
    CProjectBase* pProject = NewProject();
    // The default times are set before the project dates, because a date takes the default time
    // when it is set. 5 March gets 07:00 and 30 June gets 15:30.
    pProject->SetDefaultStartTime(CTimeTask(7 * kProjectHour));
    pProject->SetDefaultFinishTime(CTimeTask(15.5 * kProjectHour));
    pProject->SetProjectStartDate(CTimeTask(2009, 3, 5, 0, 0, 0));
    pProject->SetProjectFinishDate(CTimeTask(2009, 6, 30, 0, 0, 0));
    pProject->SetWorkingTimePerDay(450);
    pProject->SetWorkingTimePerWeek(2250);
    pProject->SetWorkingDaysPerMonth(22);
    pProject->SetWeekStartDay(DT_MONDAY);
    pProject->SetDefaultDurationFormat(static_cast<DurationFormat>(7));
    pProject->SetScheduleFromStart(false);
    pProject->ShowCriticalPath(true);

    ASSERT_TRUE(timetypes_test::RoundTrip(m_table, m_loaded, [&](CBinStorageManager& m) {
        pProject->Save(m.CreateStorage(pProject), true);
    }));
    auto* pLoaded = dynamic_cast<CProjectBase*>(m_loaded.GetObjectA(pProject->GetObjectId()));
    ASSERT_NE(pLoaded, nullptr);
    EXPECT_EQ(pLoaded->GetDefaultStartTime().GetTime(), 7 * kProjectHour);
    EXPECT_EQ(pLoaded->GetDefaultFinishTime().GetTime(), 15.5 * kProjectHour);
    EXPECT_EQ(pLoaded->GetProjectStartDate().GetTime(), CTimeTask(2009, 3, 5, 7, 0, 0).GetTime());
    EXPECT_EQ(pLoaded->GetProjectStartDate().GetYear(), 2009);
    EXPECT_EQ(pLoaded->GetProjectFinishDate().GetTime(),
              CTimeTask(2009, 6, 30, 15, 30, 0).GetTime());
    EXPECT_EQ(pLoaded->GetWorkingTimePerDay(), 450);
    EXPECT_EQ(pLoaded->GetWorkingTimePerWeek(), 2250);
    EXPECT_EQ(pLoaded->GetWorkingDaysPerMonth(), 22);
    EXPECT_EQ(pLoaded->GetWeekStartDay(), DT_MONDAY);
    EXPECT_EQ(static_cast<int>(pLoaded->GetDefaultDurationFormat()), 7);
    EXPECT_FALSE(pLoaded->ScheduleFromStart());
    EXPECT_TRUE(pLoaded->ShowCriticalPath());
    EXPECT_STREQ(pLoaded->GetName(), "Standard");
    // Asks the calendar side of the loaded project, since the settings above could come back
    // without it.
    EXPECT_TRUE(pLoaded->IsWorkingDay(CTimeTask(2026, 12, 9, 10, 0, 0)));
    // Loading must not count as a change, or a project that was just opened would look modified.
    EXPECT_FALSE(pLoaded->IsDirty());
}

TEST_F(ProjectBaseTest, MissingKeysKeepTheDefaults)
{
    CProjectBase* pOld = LoadWritten([](CStorage* pStorage) {
        pStorage->Save("DefaultStartTime", 6 * kProjectHour);
        // The cast selects the integer overload of Save, whereas the start time above is stored as
        // a double.
        pStorage->Save("WorkingTimePerDay", static_cast<LONG>(360));
    });
    ASSERT_NE(pOld, nullptr);
    EXPECT_EQ(pOld->GetDefaultStartTime().GetTime(), 6 * kProjectHour);
    EXPECT_EQ(pOld->GetDefaultFinishTime().GetTime(),
              17 * kProjectHour); // written before it was kept
    EXPECT_EQ(pOld->GetWorkingTimePerDay(), 360);
    EXPECT_EQ(pOld->GetWorkingTimePerWeek(), 2400);
    EXPECT_EQ(pOld->GetWeekStartDay(), DT_SUNDAY);
    EXPECT_EQ(static_cast<int>(pOld->GetDefaultDurationFormat()), 39);
    EXPECT_TRUE(pOld->ScheduleFromStart());
    // The stored default start of 06:00 does not move the project start, which keeps the 08:00 it
    // had before loading.
    EXPECT_EQ(pOld->GetProjectStartDate().GetTime(), Today() + 8 * kProjectHour);
}

TEST_F(ProjectBaseTest, ADamagedWeekStartDayIsNotTaken)
{
    // 42 is not a day of the week. The record still loads, and only this value is passed over in
    // favour of Sunday.
    CProjectBase* pDamaged = LoadWritten(
        [](CStorage* pStorage) { pStorage->Save("WeekStartDay", static_cast<LONG>(42)); });
    ASSERT_NE(pDamaged, nullptr);
    EXPECT_EQ(pDamaged->GetWeekStartDay(), DT_SUNDAY);
}

// With a project the calendar jumps whole days and weeks; without one it walks day by day.
// Both must arrive at the same dates.
TEST_F(ProjectBaseTest, TheWorkingDayOfTheProjectShortensTheWalkNotTheResult)
{
    CProjectBase* pProject = NewProject();
    auto* pJumper =
        dynamic_cast<CProjectCalendar*>(m_table.CreateObject("CProjectCalendar", ID_NULL_OBJECT));
    ASSERT_NE(pJumper, nullptr);
    // Set before any date is calculated, because the project is what makes this calendar differ
    // from the plain one.
    pJumper->m_pProject = pProject;
    auto* pWalker = m_table.CreateTypedObject<CCalendar>();
    // The cast gives both list entries the same pointer type, which the braced list needs.
    for (CCalendar* pCalendar : {static_cast<CCalendar*>(pJumper), pWalker}) {
        ASSERT_TRUE(pCalendar->CreateCalendar("Standard", nullptr));
        for (int day : {24, 25, 31}) {
            // Each calendar gets day objects of its own. They carry no working time, unlike the
            // shift added further down.
            auto* pHoliday = m_table.CreateTypedObject<CWeekDay>();
            pHoliday->SetTime(CTimeTask(2026, 12, day, 0, 0, 0).GetTime());
            ASSERT_TRUE(pCalendar->AddDay(pHoliday));
        }
    }
    // A short Saturday shift in the middle.
    auto* pShift = m_table.CreateTypedObject<CWeekDay>();
    // 9 January 2027 is a Saturday, so 09:00 to 11:30 adds 2.5 hours to a day that is otherwise
    // free. A jump over whole weeks has to notice it.
    pShift->SetTime(CTimeTask(2027, 1, 9, 0, 0, 0).GetTime());
    pShift->AddWorkingTime(9, 0, 11, 30);
    auto* pShift2 = m_table.CreateTypedObject<CWeekDay>();
    pShift2->SetTime(CTimeTask(2027, 1, 9, 0, 0, 0).GetTime());
    pShift2->AddWorkingTime(9, 0, 11, 30);
    ASSERT_TRUE(pJumper->AddDay(pShift));
    ASSERT_TRUE(pWalker->AddDay(pShift2));

    // A Monday at the start of work, a Wednesday in mid-morning and a Saturday outside the
    // standard week.
    const CTimeTask starts[] = {CTimeTask(2026, 12, 7, 8, 0, 0), CTimeTask(2026, 12, 9, 10, 15, 0),
                                CTimeTask(2026, 12, 12, 12, 0, 0)};
    const CTimeTask finishes[] = {CTimeTask(2027, 3, 1, 17, 0, 0),
                                  CTimeTask(2027, 2, 17, 14, 45, 0)};
    // The amounts lie below, on and beside whole units: 8 is one day, 40 is one week, 41.5 leaves
    // a rest, and 1000 is 25 standard weeks, which runs across the holidays and the shift.
    for (double hours : {7.0, 8.0, 17.0, 40.0, 41.5, 160.0, 333.25, 1000.0}) {
        SCOPED_TRACE(hours);
        for (const CTimeTask& start : starts)
            EXPECT_EQ(
                pJumper->GetFinishDate(start.GetTime(), hours * kProjectHour, false).GetTime(),
                pWalker->GetFinishDate(start.GetTime(), hours * kProjectHour, false).GetTime());
        for (const CTimeTask& finish : finishes)
            EXPECT_EQ(
                pJumper->GetStartDate(finish.GetTime(), hours * kProjectHour, false).GetTime(),
                pWalker->GetStartDate(finish.GetTime(), hours * kProjectHour, false).GetTime());
    }
    // A fixed date is needed as well, because both calendars could agree on a wrong one. Five days
    // of 8 hours from Monday 7 December end on Friday the 11th at 17:00, ahead of the first
    // holiday.
    EXPECT_EQ(pJumper->GetFinishDate(starts[0].GetTime(), 40 * kProjectHour, false).GetTime(),
              CTimeTask(2026, 12, 11, 17, 0, 0).GetTime());
}

TEST_F(ProjectBaseTest, DeletingAllTasksLeavesOtherObjects)
{
    CProjectBase* pProject = NewProject();
    for (int i = 0; i < 3; ++i)
        ASSERT_NE(m_table.CreateObject("CTaskTimeInfo", ID_NULL_OBJECT), nullptr);
    // Same C++ class as the three tasks but another type name, so it survives only if the deletion
    // goes by name.
    CPersistentObject* pOther = m_table.CreateObject("CStoredTask", ID_NULL_OBJECT);
    ASSERT_NE(pOther, nullptr);
    // Counted after all objects exist, so the difference of 3 below is due to the deletion alone.
    const int before = m_table.Size();
    pProject->DeleteAllTaskObjects();
    CPersistentObjectList tasks;
    EXPECT_EQ(m_table.GetObjectsByType("CTaskTimeInfo", tasks), 0);
    EXPECT_EQ(m_table.Size(), before - 3);
    EXPECT_EQ(m_table.GetObjectA(pOther->GetObjectId()), pOther);
}

TEST_F(ProjectBaseTest, TheProjectTimeTypeIsBothCalendarAndTimeType)
{
    auto* pType = m_table.CreateTypedObject<CTestProjectType>();
    ASSERT_NE(pType, nullptr);
    pType->InitializeProject();
    CTimeType* pTimeType = pType;
    CProjectBase* pProject = dynamic_cast<CProjectBase*>(pTimeType);
    // The comparison converts pType to CProjectBase first, so it holds even where the two base
    // parts lie at different addresses.
    ASSERT_EQ(pProject, pType);
    EXPECT_STREQ(pTimeType->GetTypeName(), "Date");
    EXPECT_TRUE(pProject->IsWorkingDay(CTimeTask(2026, 12, 9, 10, 0, 0)));

    pProject->SetWorkingTimePerDay(420);
    ASSERT_TRUE(timetypes_test::RoundTrip(m_table, m_loaded, [&](CBinStorageManager& m) {
        pType->Save(m.CreateStorage(pType), true);
    }));
    auto* pLoaded = dynamic_cast<CTestProjectType*>(m_loaded.GetObjectA(pType->GetObjectId()));
    ASSERT_NE(pLoaded, nullptr);
    EXPECT_EQ(pLoaded->GetWorkingTimePerDay(), 420);
    EXPECT_TRUE(pLoaded->IsWorkingDay(CTimeTask(2026, 12, 9, 10, 0, 0)));
    pType->Delete();
    // The loaded object has the same id as the deleted one. It supplies the id here because pType
    // must not be used after Delete.
    EXPECT_EQ(m_table.GetObjectA(pLoaded->GetObjectId()), nullptr);
}

} // namespace
