/*
 * Pins down how CCalendar answers questions about working time: which day object a date gets,
 * where a span of work finishes or starts, and how much work lies between two dates. The fixture
 * builds calendars in a small planning table, and the tests alter their weeks and exception days
 * and compare results with dates in and around December 2026. Expected values are either written
 * out by hand or taken from a second route to the same answer, such as a derived calendar next to
 * its base. Several tests ask once outside a CWorkWeekScope and again inside one; the outside
 * answer has to be taken before the scope object exists, because the scope lasts until its block
 * ends. Comparisons are exact, down to fractions of a second.
 */
#include "internal/DayTime.h"
#include "internal/WorkWeekScope.h"

#include <NdBase/Calendar.h>
#include <NdBase/PmEngine.h>
#include <NdBase/WeekDay.h>
#include <NdBase/WorkingTime.h>
#include <Vault/BinStorageManager.h>
#include <Vault/Factory.h>
#include <Vault/POM.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace {

// Times and spans are doubles counted in seconds, so tests multiply by this to ask in hours and
// divide by it to compare in hours.
constexpr double kCalendarHour = 3600;

// Joins the object table and the planning engine in one object, so that a change to a calendar
// created in the table can be seen as a raised m_bNeedUpdate.
class CalendarPlanningTable : public CPOM, public CPmEngine
{
public:
    explicit CalendarPlanningTable(CCreator* pCreator)
        : CPOM(pCreator)
    {}
    bool NeedsUpdate() const { return m_bNeedUpdate; }
    // Lowers the flag as if a plan had just run. Tests call it right before a change, since
    // creating calendars and days may already have raised the flag.
    void Planned() { m_bNeedUpdate = false; }
};

// Opens the week shortcut to the tests.
class TestCalendar : public CCalendar
{
public:
    using CCalendar::GetDuration;
};

// December 2026: Monday the 7th to Sunday the 13th, Monday the 14th ...
CTimeTask Dec(int day, double hours = 0)
{
    // The inner object gives midnight of the day and the hours are added as seconds, so fractions
    // work: Dec(10, 17.5) is Thursday the 10th at 17:30.
    return CTimeTask(CTimeTask(2026, 12, day, 0, 0, 0).GetTime() + hours * kCalendarHour);
}

// Gives each test its own factory and table, so listeners, exception days and the update flag do
// not carry over from one test to the next.
class CalendarTest : public ::testing::Test
{
protected:
    CalendarTest()
    {
        // CreateTypedObject makes objects by type through the table's factory, so a class used
        // that way in a test has to be registered here first. The saving test also hands this
        // factory to a second table to load into.
        m_factory.RegisterFactoryClass<CWeekDay>();
        m_factory.RegisterFactoryClass<CWorkingTime>();
        m_factory.RegisterFactoryClass<CCalendar>();
        m_factory.RegisterFactoryClass<TestCalendar>();
    }

    CCalendar* NewCalendar(const char* name = "Standard", CCalendar* pBase = nullptr)
    {
        auto* pCalendar = m_table.CreateTypedObject<CCalendar>();
        // EXPECT is used because a fatal ASSERT returns without a value and does not compile in a
        // function that returns a pointer.
        EXPECT_TRUE(pCalendar->CreateCalendar(name, pBase));
        return pCalendar;
    }

    /// A week with a Saturday morning, an evening period on Wednesday, Monday off and a Friday
    /// that works only from midnight.
    CCalendar* NewUnevenCalendar()
    {
        CCalendar* pCalendar = NewCalendar("Uneven");
        pCalendar->GetDefaultDay(DT_SATURDAY)->AddWorkingTime(6, 0, 10, 0);
        pCalendar->GetDefaultDay(DT_WEDNESDAY)->AddWorkingTime(18, 30, 23, 45);
        // Deleting a day's children removes its working periods but keeps the day itself, which
        // then counts as a day off.
        pCalendar->GetDefaultDay(DT_MONDAY)->DeleteAllChildren();
        pCalendar->GetDefaultDay(DT_FRIDAY)->DeleteAllChildren();
        // The two standard periods were removed first, so 0:00 to 2:30 is all that is left of
        // Friday. The whole week now has 8 + 13.25 + 8 + 2.5 + 4 = 35.75 hours, Tuesday to
        // Saturday.
        pCalendar->GetDefaultDay(DT_FRIDAY)->AddWorkingTime(0, 0, 2, 30);
        return pCalendar;
    }

    // Builds a dated day that belongs to no calendar until AddDay accepts it. Without hours it is
    // a day off; the pairs are whole hours, so {9, 13} works from 9:00 to 13:00.
    CWeekDay* ExceptionDay(int day, std::initializer_list<std::pair<int, int>> hours = {})
    {
        auto* pDay = m_table.CreateTypedObject<CWeekDay>();
        // The date is what AddDay files the day under; a day without one is refused.
        pDay->SetTime(Dec(day).GetTime());
        for (const auto& [from, to] : hours)
            pDay->AddWorkingTime(from, 0, to, 0);
        return pDay;
    }

    // Must stay above m_table: the table is built with this factory's address, and members are
    // destroyed in reverse order, so the factory outlives the table.
    CFactory m_factory;
    CalendarPlanningTable m_table{&m_factory};
};

// Compares the raw seconds, so a result half a second off fails. The message text stops at
// minutes; a smaller difference shows only in the two printed numbers.
void ExpectAt(const CTimeTask& actual, const CTimeTask& expected)
{
    EXPECT_EQ(actual.GetTime(), expected.GetTime())
        << CTimeTask(actual).Format("%d.%m.%Y %HH:%MM %P").GetString();
}

TEST_F(CalendarTest, StandardCalendarWorksOnWeekdays)
{
    CCalendar* pCalendar = NewCalendar();
    EXPECT_STREQ(pCalendar->GetName(), "Standard");
    EXPECT_TRUE(pCalendar->IsBaseCalendar());
    EXPECT_TRUE(pCalendar->IsWorkingDay(Dec(9, 10)));
    EXPECT_FALSE(pCalendar->IsWorkingDay(Dec(12, 10)));
    ASSERT_NE(pCalendar->GetDay(Dec(12)), nullptr);
    EXPECT_EQ(pCalendar->GetDay(Dec(12))->GetDayType(), DT_SATURDAY);
    // A value that stands for no weekday gets Monday's day instead of a null pointer.
    EXPECT_EQ(pCalendar->GetDefaultDay(static_cast<DayType>(9)),
              pCalendar->GetDefaultDay(DT_MONDAY));
    for (int type = DT_MONDAY; type <= DT_SUNDAY; ++type) {
        // Relies on the day types being consecutive from Monday to Sunday, with the five working
        // days first.
        const double hours = type <= DT_FRIDAY ? 8 : 0;
        EXPECT_EQ(pCalendar->GetDefaultDay(static_cast<DayType>(type))->GetDuration()
                      / kCalendarHour,
                  hours);
    }
    // CreateCalendar is what fills in the week. A calendar that never went through it has no days,
    // and both lookups answer null.
    auto* pEmpty = m_table.CreateTypedObject<CCalendar>();
    EXPECT_EQ(pEmpty->GetDefaultDay(DT_THURSDAY), nullptr);
    EXPECT_EQ(pEmpty->GetDay(Dec(10)), nullptr);
}

// A day's weekday is taken from its day number inside the task range; it must be the one the
// date's own fields give, on every day of the range and just beyond it, at any time of day, and
// through a base calendar, with exception days still answering first.
TEST_F(CalendarTest, DaysFollowTheWeekdayOfTheirDateAcrossTheTaskRange)
{
    CCalendar* pBase = NewCalendar();
    CCalendar* pDerived = NewCalendar("Derived", pBase);
    CWeekDay* pHoliday = ExceptionDay(9);
    ASSERT_TRUE(pDerived->AddDay(pHoliday));
    // Day numbers are the seconds divided by 86400, rounded down. Two days are added at both ends
    // so that the lookup is also tried outside the range.
    const double first = std::floor(CTimeTask::kMinimum / 86400) - 2;
    const double last = std::floor(CTimeTask::kMaximum / 86400) + 2;
    for (double day = first; day <= last; ++day) {
        // Midnight, just past noon and half a second before the next midnight: the last one would
        // land on the wrong weekday if the day number were rounded to the nearest instead of down.
        for (double timeOfDay : {0.0, 12 * kCalendarHour + 1, 86399.5}) {
            const CTimeTask date(day * 86400 + timeOfDay);
            CWeekDay* pUsual =
                pBase->GetDefaultDay(static_cast<DayType>(CTimeTask(date).GetWeekday()));
            // ASSERT stops at the first wrong date; a shifted weekday would otherwise report a
            // failure for tens of thousands of days.
            ASSERT_EQ(pBase->GetDay(date), pUsual)
                << CTimeTask(date).Format("%d.%m.%Y").GetString();
            // The derived calendar has no week of its own, so it must hand out the very same day
            // object as its base, except on the 9th, where its own holiday answers at all three
            // times of day.
            ASSERT_EQ(pDerived->GetDay(date), day == Dec(9).GetTotalDays() ? pHoliday : pUsual);
        }
    }
}

TEST_F(CalendarTest, ExceptionDaysReplaceTheirDateOnly)
{
    CCalendar* pCalendar = NewCalendar();
    m_table.Planned();
    EXPECT_TRUE(pCalendar->AddDay(ExceptionDay(9)));
    EXPECT_TRUE(m_table.NeedsUpdate());
    EXPECT_FALSE(pCalendar->IsWorkingDay(Dec(9, 10)));
    EXPECT_EQ(pCalendar->GetWorkingTimeType(Dec(9, 10)), WTT_EXCEPTION_DAY);
    EXPECT_EQ(pCalendar->GetDay(Dec(9))->GetDayType(), DT_EXCEPTION);
    // The 16th is a Wednesday too: the exception on the 9th belongs to that date and leaves the
    // weekday as it was.
    EXPECT_TRUE(pCalendar->IsWorkingDay(Dec(16, 10)));
    EXPECT_EQ(pCalendar->GetWorkingTimeType(Dec(16)), WTT_WORK_WEEK);

    // A date can hold one exception day. The second is refused although its hours differ, gets no
    // owner, and the first stays in place.
    CWeekDay* pSecond = ExceptionDay(9, {{9, 10}});
    EXPECT_FALSE(pCalendar->AddDay(pSecond));
    EXPECT_EQ(pSecond->GetOwner(), nullptr);
    EXPECT_FALSE(pCalendar->AddDay(m_table.CreateTypedObject<CWeekDay>())); // undated
    EXPECT_FALSE(pCalendar->AddDay(nullptr));
    EXPECT_EQ(pCalendar->GetExceptionsDays().size(), 1u);

    // Deleting the day object also takes it out of its calendar's list, after which the usual
    // Wednesday answers for the 9th again.
    pCalendar->GetDay(Dec(9))->Delete();
    EXPECT_TRUE(pCalendar->GetExceptionsDays().empty());
    EXPECT_TRUE(pCalendar->IsWorkingDay(Dec(9, 10)));
}

TEST_F(CalendarTest, ABaseCalendarAnswersForDatesWithoutOwnExceptions)
{
    CCalendar* pBase = NewCalendar();
    pBase->AddDay(ExceptionDay(10)); // Thursday off in the base
    CCalendar* pNight = NewCalendar("Night", pBase);
    EXPECT_FALSE(pNight->IsBaseCalendar());
    EXPECT_STREQ(pNight->GetName(), "Night");
    // GetDefaultDay looks at the calendar's own week, which a derived calendar does not have,
    // while GetDay goes on to the base.
    EXPECT_EQ(pNight->GetDefaultDay(DT_MONDAY), nullptr);
    EXPECT_EQ(pNight->GetDay(Dec(8)), pBase->GetDay(Dec(8)));
    // Exception days of the base hold for the derived calendar as well.
    EXPECT_FALSE(pNight->IsWorkingDay(Dec(10)));
    pNight->AddDay(ExceptionDay(12, {{20, 23}}));
    // Asked at midnight although work starts at 20:00: the answer is about the day, not about the
    // time of day. The derived calendar's own exception stays unknown to the base.
    EXPECT_TRUE(pNight->IsWorkingDay(Dec(12)));
    EXPECT_FALSE(pBase->IsWorkingDay(Dec(12)));

    // The derived calendar plans on its base's week.
    ExpectAt(pNight->GetFinishDate(Dec(9, 8).GetTime(), 16 * kCalendarHour, false), Dec(11, 17));
    // Friday gives 8 of the 10 hours, and the other 2 come from the derived calendar's own
    // Saturday, 20:00 to 22:00.
    ExpectAt(pNight->GetFinishDate(Dec(11, 8).GetTime(), 10 * kCalendarHour, false), Dec(12, 22));
    // Three weeks have 15 weekdays; without the base's free Thursday 14 are left, 14 * 8 = 112
    // hours, plus the 3 hours of the Saturday evening.
    EXPECT_EQ(pNight->GetWorkingTime(Dec(7, 8), 3 * 7 * 24 * kCalendarHour) / kCalendarHour,
              112 + 3);
    // Thursday the 10th is off in the base, so the next working day after Wednesday is Friday.
    ExpectAt(pNight->GetNextWorkingDay(Dec(9, 10), false, IT_START_OF_WORK), Dec(11, 8));
}

TEST_F(CalendarTest, ACalendarForgetsABaseThatGoesAway)
{
    CCalendar* pBase = NewCalendar();
    CCalendar* pDerived = NewCalendar("Derived", pBase);
    // Being made on a base registers the calendar as the base's listener, which is how it learns
    // that the base is deleted.
    EXPECT_EQ(pBase->IsListener(pDerived), 1);
    // Cleared so that the dirty flag checked below can come only from losing the base.
    pDerived->ClearDirty();
    pBase->Delete();
    EXPECT_TRUE(pDerived->IsBaseCalendar());
    EXPECT_TRUE(pDerived->IsDirty());
    // With the base gone there is no week left to ask: the derived calendar never had its own.
    EXPECT_EQ(pDerived->GetDay(Dec(8)), nullptr);
}

TEST_F(CalendarTest, ADeletedListenerLeavesItsBase)
{
    CCalendar* pBase = NewCalendar();
    CCalendar* pDerived = NewCalendar("Derived", pBase);
    pDerived->Delete();
    // Without this removal the base would go on to notify an object that no longer exists when it
    // is deleted itself.
    EXPECT_EQ(pBase->IsListener(pDerived), 0);
    pBase->Delete(); // tells no deleted calendar
}

TEST_F(CalendarTest, BaseCalendarsThatLeadBackDoNotHang)
{
    CCalendar* a = NewCalendar("A");
    CCalendar* b = NewCalendar("B", a);
    // Closes the ring: A now rests on B, which rests on A. Neither supplies a week, so the search
    // has to give up with null, and the finish date below comes back as the start it was given.
    a->CreateCalendar("A", b);
    EXPECT_EQ(a->GetDay(Dec(8)), nullptr);
    EXPECT_FALSE(a->IsWorkingDay(Dec(8)));
    ExpectAt(a->GetFinishDate(Dec(8, 8).GetTime(), 8 * kCalendarHour, false), Dec(8, 8));
}

TEST_F(CalendarTest, InitCopiesTheDaysButNotTheName)
{
    CCalendar* pSource = NewCalendar("Source");
    pSource->AddDay(ExceptionDay(9, {{10, 11}}));
    CCalendar* pCopy = NewCalendar("Copy");
    pCopy->Init(pSource);
    EXPECT_STREQ(pCopy->GetName(), "Copy");
    ASSERT_EQ(pCopy->GetExceptionsDays().size(), 1u);
    CWeekDay* pCopied = pCopy->GetDay(Dec(9));
    // Init makes new day objects owned by the copy. Sharing them would let a change in one
    // calendar alter the other, and leave a day with two owners.
    EXPECT_NE(pCopied, pSource->GetDay(Dec(9)));
    EXPECT_EQ(pCopied->GetOwner(), static_cast<COwner*>(pCopy));
    EXPECT_EQ(pCopied->GetDuration() / kCalendarHour, 1);
    EXPECT_EQ(pCopy->GetDay(Dec(8))->GetDuration() / kCalendarHour, 8);
    EXPECT_NE(pCopy->GetDefaultDay(DT_MONDAY), pSource->GetDefaultDay(DT_MONDAY));
}

TEST_F(CalendarTest, SavedCalendarsKeepNameDaysAndBase)
{
    CCalendar* pBase = NewCalendar("Base");
    CCalendar* pCalendar = NewCalendar("Shifts", pBase);
    pCalendar->AddDay(ExceptionDay(9, {{10, 12}}));
    pCalendar->AddDay(ExceptionDay(24));

    void* pData = nullptr;
    LONG nLength = 0;
    {
        // The inner block ends the saving manager before anything is loaded, so the byte buffer is
        // all that passes from one table to the other.
        CBinStorageManager source(&m_table);
        pBase->Save(source.CreateStorage(pBase), true);
        pCalendar->Save(source.CreateStorage(pCalendar), true);
        ASSERT_TRUE(source.Save(pData, nLength));
    }
    // A second, empty table, so that whatever is found in it below can come only from the saved
    // bytes.
    CalendarPlanningTable other(&m_factory);
    CBinStorageManager target(&other);
    ASSERT_TRUE(target.Load(pData, nLength, false));
    // Save allocates the buffer and leaves it to the caller, who releases it with free once Load
    // has returned.
    std::free(pData);

    // Object ids survive saving, so the originals' ids find their loaded counterparts in the other
    // table.
    auto* pLoadedBase = dynamic_cast<CCalendar*>(other.GetObjectA(pBase->GetObjectId()));
    auto* pLoaded = dynamic_cast<CCalendar*>(other.GetObjectA(pCalendar->GetObjectId()));
    ASSERT_NE(pLoadedBase, nullptr);
    ASSERT_NE(pLoaded, nullptr);
    EXPECT_STREQ(pLoaded->GetName(), "Shifts");
    EXPECT_STREQ(pLoadedBase->GetName(), "Base");
    EXPECT_FALSE(pLoaded->IsBaseCalendar());
    EXPECT_EQ(pLoaded->GetExceptionsDays().size(), 2u);
    EXPECT_EQ(pLoaded->GetDay(Dec(9))->GetDuration() / kCalendarHour, 2);
    EXPECT_FALSE(pLoaded->IsWorkingDay(Dec(24)));
    // The same pointer on both sides shows that the loaded calendar is tied to the loaded base and
    // not to a copy of its week.
    EXPECT_EQ(pLoaded->GetDay(Dec(8)), pLoadedBase->GetDay(Dec(8)));
    EXPECT_EQ(pLoadedBase->GetDay(Dec(8))->GetDuration() / kCalendarHour, 8);
    // The listener link has to be restored too, or the loaded calendar would not hear of its
    // base's deletion.
    EXPECT_EQ(pLoadedBase->IsListener(pLoaded), 1);
    // Tuesday gives 8 hours, the exception on the 9th 2 hours, and the last 2 run from 8:00 to
    // 10:00 on Thursday.
    ExpectAt(pLoaded->GetFinishDate(Dec(8, 8).GetTime(), 12 * kCalendarHour, false), Dec(10, 10));
}

// One row of the table below. The call is a plain function pointer, so the lambdas in the rows may
// not capture anything and take the calendar as an argument.
struct DateCase
{
    const char* what;
    CTimeTask (*run)(CCalendar&);
    CTimeTask expected;
};

TEST_F(CalendarTest, DateArithmeticOfTheStandardWeek)
{
    CCalendar* pCalendar = NewCalendar();
    const double h = kCalendarHour;
    // Besides spans, the rows fix how the two day searches differ: GetNextWorkingDay always leaves
    // the given day, while FindNearestWorkingDay may stay on it. Forward from Wednesday 10:00 to a
    // start of work gives that day's 8:00, even though it is earlier; from 18:00, after work, it
    // gives Thursday 8:00. A span of zero returns the date unchanged, even on a Saturday.
    const DateCase cases[] = {
        {"finish Mon 8:00 + 8h",
         [](CCalendar& c) {
             return c.GetFinishDate(Dec(7, 8).GetTime(), 8 * kCalendarHour, false);
         },
         Dec(7, 17)},
        {"finish Fri 16:00 + 2h",
         [](CCalendar& c) {
             // One hour is left on Friday until 17:00; the second is worked on Monday from 8:00 to
             // 9:00.
             return c.GetFinishDate(Dec(11, 16).GetTime(), 2 * kCalendarHour, false);
         },
         Dec(14, 9)},
        {"finish Mon 8:00 + 40h",
         [](CCalendar& c) {
             return c.GetFinishDate(Dec(7, 8).GetTime(), 40 * kCalendarHour, false);
         },
         Dec(11, 17)},
        {"finish Mon 8:00 + 80h",
         [](CCalendar& c) {
             // Exactly two weeks of 40 hours. The finish is the end of work on the last day, not
             // the start of the following Monday, although no work lies between the two.
             return c.GetFinishDate(Dec(7, 8).GetTime(), 80 * kCalendarHour, false);
         },
         Dec(18, 17)},
        {"start Fri 17:00 - 40h",
         [](CCalendar& c) {
             return c.GetStartDate(Dec(11, 17).GetTime(), 40 * kCalendarHour, false);
         },
         Dec(7, 8)},
        {"finish Mon 8:00 - 8h",
         [](CCalendar& c) {
             // A negative span turns the walk around: back from Monday 8:00, the 8 hours are
             // Friday's, ending at its start of work.
             return c.GetFinishDate(Dec(14, 8).GetTime(), -8 * kCalendarHour, false);
         },
         Dec(11, 8)},
        {"start Mon 8:00 + -8h",
         [](CCalendar& c) {
             // Likewise a start date with a negative span walks forward, here through Friday to
             // 17:00.
             return c.GetStartDate(Dec(11, 8).GetTime(), -8 * kCalendarHour, false);
         },
         Dec(11, 17)},
        {"finish elapsed Fri 16:00 + 2h",
         [](CCalendar& c) {
             // The last argument counts elapsed time: the clock runs on past the end of work to
             // 18:00.
             return c.GetFinishDate(Dec(11, 16).GetTime(), 2 * kCalendarHour, true);
         },
         Dec(11, 18)},
        {"start elapsed Fri 16:00 - 2h",
         [](CCalendar& c) {
             return c.GetStartDate(Dec(11, 16).GetTime(), 2 * kCalendarHour, true);
         },
         Dec(11, 14)},
        {"finish Mon 8:00 + 8h30s",
         [](CCalendar& c) {
             // Monday holds only 8 hours, so the 30 seconds left push the finish to the next start
             // of work, but not 30 seconds into Tuesday.
             return c.GetFinishDate(Dec(7, 8).GetTime(), 8 * kCalendarHour + 30, false);
         },
         Dec(8, 8)},
        {"start Fri 17:00 - 8h30s",
         [](CCalendar& c) {
             // A start date treats the same remainder differently: it is dropped, and the date
             // stays on Friday 8:00 instead of moving back to Thursday.
             return c.GetStartDate(Dec(11, 17).GetTime(), 8 * kCalendarHour + 30, false);
         },
         Dec(11, 8)},
        {"finish Sat 10:00 + 1h",
         [](CCalendar& c) {
             return c.GetFinishDate(Dec(12, 10).GetTime(), 1 * kCalendarHour, false);
         },
         Dec(14, 9)},
        {"finish + 0",
         [](CCalendar& c) { return c.GetFinishDate(Dec(12, 10).GetTime(), 0.0, false); },
         Dec(12, 10)},
        {"next Fri 10:00 forward keep",
         [](CCalendar& c) { return c.GetNextWorkingDay(Dec(11, 10), false, IT_KEEP_TIME); },
         Dec(14, 10)},
        {"next Fri 10:00 forward start",
         [](CCalendar& c) { return c.GetNextWorkingDay(Dec(11, 10), false, IT_START_OF_WORK); },
         Dec(14, 8)},
        {"next Mon 10:00 backward end",
         [](CCalendar& c) { return c.GetNextWorkingDay(Dec(14, 10), true, IT_END_OF_WORK); },
         Dec(11, 17)},
        {"nearest Sat 10:00 forward start",
         [](CCalendar& c) { return c.FindNearestWorkingDay(Dec(12, 10), false, IT_START_OF_WORK); },
         Dec(14, 8)},
        {"nearest Sat 10:00 backward end",
         [](CCalendar& c) { return c.FindNearestWorkingDay(Dec(12, 10), true, IT_END_OF_WORK); },
         Dec(11, 17)},
        {"nearest Wed 18:00 forward start",
         [](CCalendar& c) { return c.FindNearestWorkingDay(Dec(9, 18), false, IT_START_OF_WORK); },
         Dec(10, 8)},
        {"nearest Wed 10:00 forward start",
         [](CCalendar& c) { return c.FindNearestWorkingDay(Dec(9, 10), false, IT_START_OF_WORK); },
         Dec(9, 8)},
        {"nearest Wed 7:00 backward end",
         [](CCalendar& c) { return c.FindNearestWorkingDay(Dec(9, 7), true, IT_END_OF_WORK); },
         Dec(8, 17)},
        {"nearest Wed 18:00 backward start",
         [](CCalendar& c) { return c.FindNearestWorkingDay(Dec(9, 18), true, IT_START_OF_WORK); },
         Dec(10, 8)},
        {"nearest Wed 10:00 forward keep",
         [](CCalendar& c) { return c.FindNearestWorkingDay(Dec(9, 10), false, IT_KEEP_TIME); },
         Dec(9, 10)},
    };
    (void)h;
    for (const DateCase& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectAt(c.run(*pCalendar), c.expected);
    }
}

TEST_F(CalendarTest, WorkingTimeBetweenDates)
{
    CCalendar* pCalendar = NewCalendar();
    // Each row is a start, a span in clock hours and the expected hours of work. Friday 16:00 plus
    // 72 hours reaches Monday 16:00: 1 hour on Friday, then 4 + 3 around the noon break, 8 in all.
    const std::tuple<CTimeTask, double, double> cases[] = {
        {Dec(7, 7), 34, 16},     {Dec(7, 12), 1, 0},
        {Dec(7, 8), 7 * 24, 40}, {Dec(7, 8), 3 * 7 * 24, 120},
        {Dec(12, 0), 48, 0},     {Dec(11, 16), 64, 1},
        {Dec(11, 16), 72, 8},    {Dec(7, 0), 16 * 24 + 10, 2 * 40 + 8 + 8 + 2},
    };
    for (const auto& [start, span, work] : cases) {
        SCOPED_TRACE(testing::Message() << start.GetTime() << " + " << span << "h");
        EXPECT_EQ(pCalendar->GetWorkingTime(start, span * kCalendarHour) / kCalendarHour, work);
    }
    EXPECT_EQ(pCalendar->GetTimeSpan(Dec(7, 12), Dec(7, 13)).GetSpan(), 0);
    // An end before the start counts as no work, not as a negative amount; the negative span below
    // follows the same rule.
    EXPECT_EQ(pCalendar->GetTimeSpan(Dec(8, 12), Dec(7, 13)).GetSpan(), 0);
    EXPECT_EQ(pCalendar->GetTimeSpan(Dec(7, 8), Dec(9, 17)) / kCalendarHour, 24);
    EXPECT_EQ(pCalendar->GetWorkingTime(Dec(7, 8), -5.0).GetSpan(), 0);

    EXPECT_FALSE(pCalendar->HasWorkingTime(Dec(12, 10), 2 * kCalendarHour));
    // From 11:30 to 12:30, the half hour before the noon break is enough. The next line asks for
    // the break itself, 12:00 to 13:00.
    EXPECT_TRUE(pCalendar->HasWorkingTime(Dec(7, 11.5), 1 * kCalendarHour));
    EXPECT_FALSE(pCalendar->HasWorkingTime(Dec(7, 12), 1 * kCalendarHour));
    EXPECT_TRUE(pCalendar->HasWorkingTime(Dec(12, 10), 47 * kCalendarHour)); // reaches Monday 9:00
}

TEST_F(CalendarTest, ExceptionDaysShiftFinishDatesAndWeekTotals)
{
    CCalendar* pCalendar = NewCalendar();
    pCalendar->AddDay(ExceptionDay(9));             // Wednesday off
    pCalendar->AddDay(ExceptionDay(19, {{9, 13}})); // Saturday morning on
    // Tuesday gives 8 hours, Wednesday is off, and Thursday gives the other 8. The next line walks
    // the same way back.
    ExpectAt(pCalendar->GetFinishDate(Dec(8, 8).GetTime(), 16 * kCalendarHour, false), Dec(10, 17));
    ExpectAt(pCalendar->GetStartDate(Dec(10, 17).GetTime(), 16 * kCalendarHour, false), Dec(8, 8));
    // 15 weekdays make 120 hours; the free Wednesday takes 8 away and the Saturday morning adds 4.
    EXPECT_EQ(pCalendar->GetWorkingTime(Dec(7, 8), 3 * 7 * 24 * kCalendarHour) / kCalendarHour,
              120 - 8 + 4);
    // Starting at midnight instead of 8:00 moves both ends by 8 hours in which nobody works, so
    // the total must not change.
    EXPECT_EQ(pCalendar->GetWorkingTime(Dec(7, 0), 3 * 7 * 24 * kCalendarHour) / kCalendarHour,
              120 - 8 + 4);
}

// GetDuration takes as many whole weeks as fit into the given days, returns their work and changes
// both arguments: the time moves over those weeks and the days keep the rest.
TEST_F(CalendarTest, TheWeekShortcutCorrectsForExceptionDays)
{
    auto* pCalendar = m_table.CreateTypedObject<TestCalendar>();
    ASSERT_TRUE(pCalendar->CreateCalendar("Standard", nullptr));
    pCalendar->AddDay(ExceptionDay(9));
    pCalendar->AddDay(ExceptionDay(19, {{9, 13}}));
    pCalendar->AddDay(ExceptionDay(28)); // outside the two weeks

    CTimeTask time = Dec(7, 10);
    double days = 16;
    // Two weeks fit into 16 days. They run from the 7th to the 21st, so the exceptions on the 9th
    // and the 19th correct the 80 hours, and the one on the 28th does not.
    EXPECT_EQ(pCalendar->GetDuration(time, days, false) / kCalendarHour, 80 - 8 + 4);
    EXPECT_EQ(days, 2);
    ExpectAt(time, Dec(21, 10));

    days = 16;
    // Goes back over the same two weeks from the 21st, so the total is the same and the time
    // returns to where it began.
    EXPECT_EQ(pCalendar->GetDuration(time, days, true) / kCalendarHour, 80 - 8 + 4);
    ExpectAt(time, Dec(7, 10));

    // Less than a week: nothing is counted and both arguments stay as they were, which leaves the
    // whole span to a day-by-day walk.
    days = 6.5;
    EXPECT_EQ(pCalendar->GetDuration(time, days, false), 0);
    EXPECT_EQ(days, 6.5);
    ExpectAt(time, Dec(7, 10));
}

// A calendar made on a base walks every day of the base's week one by one; the base itself
// may take runs of identical weeks at once. Both must land on the same dates, also on an
// uneven week (a Saturday morning, an evening shift) and around an exception day.
TEST_F(CalendarTest, LongWalksLandWhereADayByDayWalkLands)
{
    CCalendar* pBase = NewCalendar();
    pBase->GetDefaultDay(DT_SATURDAY)->AddWorkingTime(6, 0, 10, 0);
    pBase->GetDefaultDay(DT_WEDNESDAY)->AddWorkingTime(18, 30, 20, 0);
    pBase->AddDay(ExceptionDay(9)); // a Wednesday off, within some of the walks
    CCalendar* pStepwise = NewCalendar("Stepwise", pBase);

    const double starts[] = {Dec(1, 8).GetTime(),   Dec(7, 0).GetTime(),   Dec(12, 7).GetTime(),
                             Dec(16, 19).GetTime(), Dec(20, 12).GetTime(), Dec(30, 17).GetTime()};
    // The week has 45.5 hours, so multiples of 45 fall short of whole weeks by a growing amount: 3
    // of them by 1.5 hours, 11 by 5.5. The walks therefore end at different places in the week.
    // The odd seconds add ends off the minute.
    const double spans[] = {3 * 45 * kCalendarHour, 11 * 45 * kCalendarHour + 1800,
                            40 * 45 * kCalendarHour + 0.5, 123 * 45 * kCalendarHour - 59,
                            400 * 45 * kCalendarHour};
    for (double start : starts) {
        for (double span : spans) {
            // Negative spans send finish dates backwards and start dates forwards, so both
            // functions are tried in both directions.
            for (double signedSpan : {span, -span}) {
                SCOPED_TRACE(testing::Message() << CTimeTask(start).Format("%d.%m.%Y %HH:%MM")
                                                << " span " << signedSpan);
                EXPECT_EQ(pBase->GetFinishDate(start, signedSpan, false).GetTime(),
                          pStepwise->GetFinishDate(start, signedSpan, false).GetTime());
                EXPECT_EQ(pBase->GetStartDate(start, signedSpan, false).GetTime(),
                          pStepwise->GetStartDate(start, signedSpan, false).GetTime());
            }
        }
    }
}

// While a plan runs, a calendar without base or exception days walks a plain copy of its
// week instead of its day objects. Every answer must be the same bits as outside a plan: an
// uneven week, a period that does not start on a whole second, fractional spans, starts on days
// off and in the evening, and walks that run into the ends of the range.
TEST_F(CalendarTest, WalksWithinAPlanLandWhereWalksOutsideOneLand)
{
    CCalendar* pCalendar = NewCalendar();
    pCalendar->GetDefaultDay(DT_SATURDAY)->AddWorkingTime(6, 0, 10, 0);
    pCalendar->GetDefaultDay(DT_WEDNESDAY)->AddWorkingTime(18, 30, 20, 0);
    // The quarter second keeps this week from being one of whole seconds, and the fraction has to
    // come through unchanged.
    ASSERT_TRUE(
        pCalendar->GetDefaultDay(DT_THURSDAY)
            ->AddWorkingTime(CTimeTask(17 * kCalendarHour + 0.25), CTimeTask(19 * kCalendarHour)));

    // The last two starts lie close to the ends of the range, so the long spans run into them,
    // forwards from 2049 and backwards from 1984.
    const double starts[] = {Dec(1, 8).GetTime(),
                             Dec(7, 0).GetTime(),
                             Dec(10, 17.5).GetTime(),
                             Dec(12, 7).GetTime(),
                             Dec(13, 12).GetTime() + 0.75,
                             Dec(16, 19).GetTime(),
                             CTimeTask(2049, 12, 30, 9, 0, 0).GetTime(),
                             CTimeTask(1984, 1, 3, 9, 0, 0).GetTime()};
    const double spans[] = {0.5,
                            59,
                            3 * kCalendarHour + 0.125,
                            11 * 45 * kCalendarHour + 1800,
                            40 * 45 * kCalendarHour + 0.5,
                            400 * 45 * kCalendarHour};
    // Four kinds of answers for one start and span, gathered together so that the same calls are
    // made on both sides of the scope.
    struct Answers
    {
        double finish;
        double start;
        double working;
        double next;
    };
    auto answer = [&](double start, double span) {
        // The span's sign also sets the direction of the day search. Working time is asked only
        // for positive spans, as it is 0 for negative ones.
        return Answers{pCalendar->GetFinishDate(start, span, false).GetTime(),
                       pCalendar->GetStartDate(start, span, false).GetTime(),
                       span > 0 ? pCalendar->GetWorkingTime(start, span).GetSpan() : 0,
                       pCalendar->GetNextWorkingDay(start, span < 0, IT_END_OF_WORK).GetTime()};
    };
    for (double start : starts) {
        for (double span : spans) {
            for (double signedSpan : {span, -span}) {
                SCOPED_TRACE(testing::Message() << CTimeTask(start).Format("%d.%m.%Y %HH:%MM")
                                                << " span " << signedSpan);
                const Answers outside = answer(start, signedSpan);
                // Counts as a running plan from here to the end of the loop body, so the next
                // round's outside answer is again taken without one.
                ndbase::internal::CWorkWeekScope plan;
                const Answers within = answer(start, signedSpan);
                EXPECT_EQ(within.finish, outside.finish);
                EXPECT_EQ(within.start, outside.start);
                EXPECT_EQ(within.working, outside.working);
                EXPECT_EQ(within.next, outside.next);
            }
        }
    }
}

// A plan asks the same walks over and over (every new task the same finish date): a walk asked
// again within one plan, after walks of other kinds, spans, starts and calendars, lands where
// it did outside the plan.
TEST_F(CalendarTest, RepeatedWalksWithinAPlanLandWhereTheyLandOutsideOne)
{
    CCalendar* pStandard = NewCalendar();
    CCalendar* pUneven = NewCalendar("Uneven");
    pUneven->GetDefaultDay(DT_SATURDAY)->AddWorkingTime(6, 0, 10, 0);
    pUneven->GetDefaultDay(DT_MONDAY)->DeleteAllChildren();
    // One question to a calendar; bFinish picks GetFinishDate, otherwise GetStartDate is asked.
    struct Ask
    {
        CCalendar* pCalendar;
        bool bFinish;
        double start;
        double span;
    };
    const double a = Dec(1, 8).GetTime();
    const double b = Dec(3, 12).GetTime();
    const double day = 8 * kCalendarHour;
    const double evening = Dec(3, 17).GetTime(); // the end of a working day
    // The order matters. Neighbouring rows often differ in just one thing, the calendar, the kind
    // of date, the start or the span, and earlier rows return later, so an answer kept for the
    // wrong question would show.
    const Ask asks[] = {{pStandard, true, a, day},
                        {pStandard, true, a, day},
                        {pStandard, false, a, day},
                        {pStandard, true, a, day},
                        {pStandard, true, a, 2 * day},
                        {pStandard, true, b, day},
                        {pStandard, true, a, -day},
                        {pUneven, true, a, day},
                        {pStandard, true, a, day},
                        {pUneven, false, a, day},
                        {pStandard, false, a, day},
                        {pUneven, true, a, day},
                        {pStandard, true, b, 2 * day},
                        {pStandard, false, b, -day},
                        {pStandard, false, b, -day},
                        {pStandard, true, a + 0.5, day},
                        {pStandard, true, a, day + 0.5},
                        {pStandard, true, a, day},
                        {pStandard, false, evening, day + 30},
                        {pStandard, true, evening, -(day + 30)}};
    auto walk = [](const Ask& ask) {
        return ask.bFinish ? ask.pCalendar->GetFinishDate(ask.start, ask.span, false).GetTime()
                           : ask.pCalendar->GetStartDate(ask.start, ask.span, false).GetTime();
    };
    // All answers are collected before the plan opens, so nothing from inside it can influence
    // them.
    std::vector<double> outside;
    for (const Ask& ask : asks)
        outside.push_back(walk(ask));
    // The last two walk backwards from the same date by the same span: one seeks a start date,
    // which drops the half minute left, the other does not.
    ASSERT_NE(outside[std::size(asks) - 1], outside[std::size(asks) - 2]);
    // One scope covers the whole loop, unlike in the neighbouring tests, because the repeats have
    // to happen within the same plan.
    ndbase::internal::CWorkWeekScope plan;
    for (std::size_t i = 0; i < std::size(asks); ++i)
        EXPECT_EQ(walk(asks[i]), outside[i]) << "ask " << i;
}

// Within a plan the working time between two whole seconds of a week of whole seconds is summed
// from the days' totals instead of day by day: the same bits for starts anywhere in the day,
// spans from seconds to half a year, and weeks with days off, evening periods and uneven days.
TEST_F(CalendarTest, WorkingTimeWithinAPlanIsTheDayByDaySum)
{
    CCalendar* pStandard = NewCalendar();
    CCalendar* pUneven = NewUnevenCalendar();
    // The fixed seed gives the same starts and spans on each run, so a failure can be repeated.
    std::mt19937 random(3);
    for (CCalendar* pCalendar : {pStandard, pUneven}) {
        SCOPED_TRACE(pCalendar->GetName().GetString());
        for (int i = 0; i < 4000; ++i) {
            // Starts on quarter hours (period bounds among them) or on any second.
            double start = Dec(1).GetTime() + (random() % 400) * 86400.0;
            // A day has 96 quarter hours, so half of the starts have a good chance of meeting a
            // period bound exactly, such as 8:00 or 18:30; the others fall on any second.
            start += random() % 2 ? (random() % 96) * 900.0 : random() % 86400;
            // Picks the size of the span: up to a day in seconds, up to 400 quarter hours (100
            // hours), or up to 180 days in seconds.
            const unsigned kind = random() % 3;
            const double span = kind == 0   ? 1 + random() % 86400
                                : kind == 1 ? (1 + random() % 400) * 900.0
                                            : 1 + random() % (180 * 86400);
            const double outside = pCalendar->GetWorkingTime(start, span).GetSpan();
            // Opened after the outside sum and closed with each round, so the two sums come from
            // different routes.
            ndbase::internal::CWorkWeekScope plan;
            ASSERT_EQ(pCalendar->GetWorkingTime(start, span).GetSpan(), outside)
                << CTimeTask(start).Format("%d.%m.%Y %HH:%MM").GetString() << " span " << span;
        }
    }
}

// Within a plan a walk through a week of whole seconds steps a day number and a time of day and
// takes runs of whole weeks from the start (end) of a working day at once: the same bits as the
// day-by-day walk outside a plan, in both directions, for start and finish dates, for spans that
// end on a period bound, a minute short of one or a second past it, on weeks with days off, a
// period from midnight and one that ends late in the evening.
TEST_F(CalendarTest, WholeSecondWalksWithinAPlanLandWhereTheyLandOutsideOne)
{
    CCalendar* pStandard = NewCalendar();
    CCalendar* pUneven = NewUnevenCalendar();
    // Keeps only Thursday's periods, so a walk has to cross six days off between one working day
    // and the next.
    CCalendar* pOneDay = NewCalendar("One day");
    for (int type = DT_MONDAY; type <= DT_SUNDAY; ++type) {
        if (type != DT_THURSDAY)
            pOneDay->GetDefaultDay(static_cast<DayType>(type))->DeleteAllChildren();
    }
    std::mt19937 random(5);
    for (CCalendar* pCalendar : {pStandard, pUneven, pOneDay}) {
        SCOPED_TRACE(pCalendar->GetName().GetString());
        for (int i = 0; i < 6000; ++i) {
            double start = Dec(1).GetTime() + (random() % 400) * 86400.0;
            start += random() % 2 ? (random() % 96) * 900.0 : random() % 86400;
            // The fourth kind takes up to 200 full working days of 8 hours, which in the standard
            // week tend to end right on a period bound.
            const unsigned kind = random() % 4;
            double span = kind == 0   ? 1 + random() % 86400
                          : kind == 1 ? (1 + random() % 400) * 900.0
                          : kind == 2 ? 1 + random() % (300 * 86400)
                                      : (1 + random() % 200) * 8 * kCalendarHour;
            // About a third of the spans are moved by 59 seconds, just under the full minute at
            // which remainders start to matter. A very short span may change its sign here, which
            // only turns the walk around.
            if (random() % 3 == 0)
                span += random() % 2 ? 59.0 : -59.0;
            if (random() % 2)
                span = -span;
            const bool bFinish = random() % 2;
            // Captures by reference and is called twice with the same values, before the scope and
            // within it, so the plan is the only difference.
            auto walk = [&] {
                return bFinish ? pCalendar->GetFinishDate(start, span, false).GetTime()
                               : pCalendar->GetStartDate(start, span, false).GetTime();
            };
            const double outside = walk();
            ndbase::internal::CWorkWeekScope plan;
            ASSERT_EQ(walk(), outside) << CTimeTask(start).Format("%d.%m.%Y %HH:%MM").GetString()
                                       << " span " << span << (bFinish ? " finish" : " start");
        }
    }
}

// The walks' own floor and trunc give the library's bits, signed zeros and the edges of the
// exact range included.
TEST(DayTime, FloorAndTruncAreTheLibrarys)
{
    // The two values around 4503599627370496, which is 2 to the 52nd, mark the edge of the exact
    // range: from there on doubles have no fraction, and just below it the smallest fraction is a
    // half.
    const double values[] = {0.0,
                             -0.0,
                             0.25,
                             0.999999999,
                             1.0,
                             86399.999,
                             86400.0,
                             62577100800.5,
                             64659859199.999,
                             4503599627370495.5,
                             4503599627370496.0,
                             1e300,
                             -0.5,
                             -1.0,
                             -86400.25,
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::denorm_min(),
                             std::numeric_limits<double>::quiet_NaN()};
    // Compares the stored bits, since == would treat 0.0 and -0.0 as equal and would never match
    // NaN with itself.
    auto bits = [](double value) {
        std::uint64_t out = 0;
        std::memcpy(&out, &value, sizeof(out));
        return out;
    };
    for (double value : values) {
        SCOPED_TRACE(value);
        EXPECT_EQ(bits(ndbase::internal::Floor(value)), bits(std::floor(value)));
        EXPECT_EQ(bits(ndbase::internal::Trunc(value)), bits(std::trunc(value)));
    }
}

TEST_F(CalendarTest, WalksStopAtTheEndsOfTheProjectRange)
{
    CCalendar* pCalendar = NewCalendar();
    const CTimeTask last(2049, 12, 31, 0, 0, 0);
    const CTimeTask first(1984, 1, 1, 0, 0, 0);
    // No day follows the last one, so the search returns its input instead of leaving the range;
    // the same holds backwards from the first day.
    ExpectAt(pCalendar->GetNextWorkingDay(last, false, IT_START_OF_WORK), last);
    ExpectAt(pCalendar->GetNextWorkingDay(first, true, IT_END_OF_WORK), first);
    // The last day (a Friday) is worked once: a huge span neither loops nor runs on.
    const double far = 1e12 * kCalendarHour;
    // The forward walk runs out of range before it runs out of span and stops at the last day's
    // end of work, 17:00.
    ExpectAt(pCalendar->GetFinishDate(CTimeTask(2049, 12, 1, 8, 0, 0).GetTime(), far, false),
             CTimeTask(2049, 12, 31, 17, 0, 0));
    // The backward walk stops at midnight of the first day, a Sunday, and not at the start of work
    // on the Monday after it.
    ExpectAt(pCalendar->GetStartDate(CTimeTask(1984, 1, 20, 8, 0, 0).GetTime(), far, false), first);
    EXPECT_TRUE(pCalendar->HasWorkingTime(CTimeTask(2049, 12, 31, 10, 0, 0), 10 * kCalendarHour));
    // From 18:00 on the last Friday, 10 hours reach only into Saturday morning, so there is no
    // work to find.
    EXPECT_FALSE(pCalendar->HasWorkingTime(CTimeTask(2049, 12, 31, 18, 0, 0), 10 * kCalendarHour));
    // Beyond the range the work week goes on: a half year has working time whatever weekday
    // it starts on, a weekend none.
    const struct
    {
        CTimeTask start;
        double days;
        bool bWorking;
    } beyond[] = {
        {CTimeTask(2050, 1, 1, 0, 0, 0), 181, true}, // from a Saturday
        {CTimeTask(2050, 7, 1, 0, 0, 0), 184, true}, // from a Friday
        {CTimeTask(2051, 1, 1, 0, 0, 0), 181, true}, // from a Sunday
        {CTimeTask(2049, 12, 31, 18, 0, 0), 365, true},
        {CTimeTask(2050, 1, 1, 0, 0, 0), 2, false}, // Saturday and Sunday
        {CTimeTask(2050, 1, 3, 0, 0, 0), 1, true},  // Monday
    };
    for (const auto& c : beyond)
        EXPECT_EQ(pCalendar->HasWorkingTime(c.start, c.days * 24 * kCalendarHour), c.bWorking)
            << c.start.GetTime() << " for " << c.days << " days";
    // The total is the 8 hours of Thursday the 30th alone: the sum stops before the range's last
    // day, unlike the finish date above, which still works that Friday.
    EXPECT_EQ(pCalendar->GetWorkingTime(CTimeTask(2049, 12, 30, 8, 0, 0), far) / kCalendarHour, 8);
    const CTimeTask outside(1900, 1, 6, 0, 0, 0); // a Saturday
    // A free day outside the range gives the search nowhere to go, so it hands the date back
    // unchanged.
    ExpectAt(pCalendar->FindNearestWorkingDay(outside, true, IT_START_OF_WORK), outside);
}

TEST_F(CalendarTest, ACalendarWithoutWorkReturnsItsInput)
{
    auto* pCalendar = m_table.CreateTypedObject<CCalendar>();
    ASSERT_TRUE(pCalendar->CreateCalendar("Idle", nullptr));
    for (int type = DT_MONDAY; type <= DT_SUNDAY; ++type)
        pCalendar->GetDefaultDay(static_cast<DayType>(type))->DeleteAllChildren();
    pCalendar->AddDay(ExceptionDay(9, {{8, 17}})); // exception days do not count

    // The exception on the 9th has the 8 hours asked for, yet with an empty week the walk does not
    // start and the given date comes back.
    ExpectAt(pCalendar->GetFinishDate(Dec(9, 8).GetTime(), 8 * kCalendarHour, false), Dec(9, 8));
    ExpectAt(pCalendar->GetStartDate(Dec(9, 8).GetTime(), 8 * kCalendarHour, false), Dec(9, 8));
    ExpectAt(pCalendar->GetNextWorkingDay(Dec(9, 8), false, IT_START_OF_WORK), Dec(9, 8));
    ExpectAt(pCalendar->FindNearestWorkingDay(Dec(10, 8), false, IT_START_OF_WORK), Dec(10, 8));
    // The sum ignores the exception's hours as well, so all the functions agree that this calendar
    // has no work.
    EXPECT_EQ(pCalendar->GetWorkingTime(Dec(9, 0), 24 * kCalendarHour).GetSpan(), 0);
    EXPECT_FALSE(pCalendar->HasWorkingTime(Dec(9, 0), 24 * kCalendarHour));
}

TEST_F(CalendarTest, ChangesMarkThePlan)
{
    CCalendar* pCalendar = NewCalendar();
    CCalendar* pOther = NewCalendar("Other");
    m_table.Planned();
    pCalendar->SetBaseCalendar(pOther);
    EXPECT_TRUE(m_table.NeedsUpdate());
    m_table.Planned();
    // Setting the base it already has is no change, and a new name does not affect any date, so
    // neither asks for a new plan.
    pCalendar->SetBaseCalendar(pOther);
    pCalendar->SetName("Renamed");
    EXPECT_FALSE(m_table.NeedsUpdate());
    EXPECT_STREQ(pCalendar->GetName(), "Renamed");

    // A changed week day counts at once, in the plan and in the week total.
    pCalendar->SetBaseCalendar(nullptr);
    // Asks for a total before the week changes, so that a total wrongly kept from this call would
    // show up below.
    EXPECT_EQ(pCalendar->GetWorkingTime(Dec(7, 0), 7 * 24 * kCalendarHour) / kCalendarHour, 40);
    m_table.Planned();
    pCalendar->GetDefaultDay(DT_SATURDAY)->AddWorkingTime(9, 0, 12, 0);
    EXPECT_TRUE(m_table.NeedsUpdate());
    // Each week now has 40 + 3 hours, 86 for two; the old week total would give 80.
    EXPECT_EQ(pCalendar->GetWorkingTime(Dec(7, 0), 14 * 24 * kCalendarHour) / kCalendarHour, 86);
}

TEST_F(CalendarTest, CreateCalendarFailsWithoutATable)
{
    // Created directly and not through a table, so CreateCalendar reports failure and no week days
    // come into being.
    CCalendar loose;
    EXPECT_FALSE(loose.CreateCalendar("Loose", nullptr));
    EXPECT_EQ(loose.GetDefaultDay(DT_MONDAY), nullptr);
    // Without a week the walk has nothing to go by and returns the start, as it does for the
    // calendar without work.
    ExpectAt(loose.GetFinishDate(Dec(7, 8).GetTime(), kCalendarHour, false), Dec(7, 8));
}

} // namespace
