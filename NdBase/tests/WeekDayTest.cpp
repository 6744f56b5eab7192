/*
 * Tests the working periods of a day and the arithmetic planning does with them: checked
 * insertion, using up a span of work in either direction, work within a window, comparison and
 * storage. The objects live in a table that is also a planning engine, and its update flag shows
 * whether a change reached the plan. Times are counted in seconds, while the test tables are
 * written in hours and converted by At and Hours. The storage tests save into a memory buffer and
 * load it into a second table, so what they find there was rebuilt from the data.
 */
#include <NdBase/PmEngine.h>
#include <NdBase/WeekDay.h>
#include <NdBase/WorkingTime.h>
#include <Vault/BinStorageManager.h>
#include <Vault/Factory.h>
#include <Vault/POM.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

constexpr double kHour = 3600;

// An object table that is also a planning engine, as the map document is.
class PlanningTable : public CPOM, public CPmEngine
{
public:
    explicit PlanningTable(CCreator* pCreator)
        : CPOM(pCreator)
    {}
    bool NeedsUpdate() const { return m_bNeedUpdate; }
    // Plays the part of a finished planning run, so that the next change can be seen to raise the
    // flag again.
    void Planned() { m_bNeedUpdate = false; }
};

// Holds the factory and table the days are made in, with builders for an empty day and a usual
// one.
class WeekDayTest : public ::testing::Test
{
protected:
    WeekDayTest()
    {
        m_factory.RegisterFactoryClass<CWeekDay>();
        m_factory.RegisterFactoryClass<CWorkingTime>();
    }

    CWeekDay* NewDay()
    {
        auto* pDay = m_table.CreateTypedObject<CWeekDay>();
        pDay->SetDayType(DT_TUESDAY);
        return pDay;
    }

    CWeekDay* StandardDay()
    {
        // Eight hours in two blocks, 8 to 12 and 13 to 17. The break from 12 to 13 matters: many
        // expected values below depend on work skipping it.
        CWeekDay* pDay = NewDay();
        EXPECT_TRUE(pDay->AddWorkingTime(8, 0, 12, 0));
        EXPECT_TRUE(pDay->AddWorkingTime(13, 0, 17, 0));
        return pDay;
    }

    CFactory m_factory;
    // Declared after the factory it points to, so it is built later and destroyed earlier.
    PlanningTable m_table{&m_factory};
};

// A date on the day of 2026-12-08 (a Tuesday), at the given hours.
CTimeTask At(double hours)
{
    // Fractions are allowed, so 12.5 means 12:30, and 24 means the following midnight.
    return CTimeTask(CTimeTask(2026, 12, 8, 0, 0, 0).GetTime() + hours * kHour);
}

double Hours(double seconds)
{
    return seconds / kHour;
}

TEST_F(WeekDayTest, PeriodsAreCheckedAndKeptInOrder)
{
    CWeekDay* pDay = NewDay();
    // The afternoon is added first, so finding 8:00 at index 0 below shows that the list is sorted
    // and not just appended to.
    EXPECT_TRUE(pDay->AddWorkingTime(13, 0, 17, 0));
    EXPECT_TRUE(pDay->AddWorkingTime(8, 0, 12, 0));
    ASSERT_EQ(pDay->GetWorkingTimes().size(), 2u);
    EXPECT_EQ(pDay->GetWorkingTimes()[0]->GetStartTime().GetTime(), 8 * kHour);
    // Two blocks of four hours: 2 * 4 * 3600 = 28800 seconds.
    EXPECT_EQ(pDay->GetDuration().GetSpan(), 28800);
    EXPECT_EQ(pDay->GetStartWorkingTime().GetTime(), 8 * kHour);
    EXPECT_EQ(pDay->GetEndWorkingTime().GetTime(), 17 * kHour);
    EXPECT_TRUE(pDay->IsWorkingDay());

    struct Refused
    {
        // Hour and minute of the start, then of the end.
        int sh, sm, eh, em;
    };
    // These are judged against the two periods already present, so changing those above can make
    // some of these acceptable.
    const Refused refused[] = {
        {12, 0, 13, 0}, // starts inside the first period
        {7, 0, 8, 0},   // touches the first period
        {9, 0, 9, 0},   {17, 0, 8, 0},  {-1, 0, 2, 0},
        {1, -5, 2, 0},  {20, 0, 24, 0}, // midnight folds to 0 and ends before it starts
        {0, 0, 24, 0},                  // a whole day folds onto one time
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(testing::Message() << r.sh << ":" << r.sm << "-" << r.eh << ":" << r.em);
        EXPECT_FALSE(pDay->AddWorkingTime(r.sh, r.sm, r.eh, r.em));
    }
    // A text without minutes is refused; hours and minutes are both needed.
    EXPECT_FALSE(pDay->AddWorkingTime(CString("8"), CString("17")));
    EXPECT_TRUE(pDay->AddWorkingTime(CString("18:30"), CString("19:00")));
    EXPECT_TRUE(pDay->AddWorkingTime(20, 0, 21, 0));
    // Goes in before all the others and fills the fifth and last place.
    EXPECT_TRUE(pDay->AddWorkingTime(5, 0, 6, 0));
    EXPECT_FALSE(pDay->AddWorkingTime(22, 0, 23, 0)); // a sixth period
    EXPECT_EQ(pDay->GetWorkingTimes().size(), 5u);
    // Eight hours from the first two periods, then 0:30, 1:00 and 1:00, which also shows the
    // refused ones added nothing.
    EXPECT_EQ(Hours(pDay->GetDuration()), 8 + 0.5 + 1 + 1);
}

TEST_F(WeekDayTest, DatesAreReducedToTimesOfDay)
{
    CWeekDay* pDay = NewDay();
    // Full dates are passed, yet only the hours since their midnight are kept.
    EXPECT_TRUE(pDay->AddWorkingTime(At(9), At(10)));
    EXPECT_EQ(pDay->GetStartWorkingTime().GetTime(), 9 * kHour);
    EXPECT_EQ(pDay->GetEndWorkingTime().GetTime(), 10 * kHour);
}

TEST_F(WeekDayTest, ADayWithoutPeriodsHasNoWork)
{
    CWeekDay* pDay = NewDay();
    EXPECT_EQ(pDay->GetDuration().GetSpan(), 0);
    EXPECT_FALSE(pDay->IsWorkingDay());
    EXPECT_EQ(pDay->GetStartWorkingTime().GetTime(), 0);
    EXPECT_EQ(pDay->GetEndWorkingTime().GetTime(), 0);
    CTimeTask time = At(10);
    // The return value is the work that found no place. With no periods that is the whole two
    // hours, and the time passed in does not move.
    EXPECT_EQ(Hours(pDay->AddDuration(time, 2 * kHour)), 2);
    EXPECT_EQ(time.GetTime(), At(10).GetTime());
}

TEST_F(WeekDayTest, ConsumingWorkForwardsAndBackwards)
{
    CWeekDay* pDay = StandardDay();
    struct Case
    {
        bool forward;
        // All in hours: the starting time, the work to use up, the time expected afterwards and
        // the work left over.
        double from, span, to, left;
    };
    // Forwards from 10 with 4 hours: 2 are used up to 12, the break is skipped, and 2 more from 13
    // end at 15. From 16 with 2 hours only 1 fits before 17, so 1 is left. Backwards from 15 with
    // 4 hours: 2 back to 13, then 2 back from 12 to 10. A start outside the periods with no work
    // ahead stays where it is.
    const Case cases[] = {
        {true, 10, 4, 15, 0},    {true, 16, 2, 17, 1},  {true, 18, 3, 18, 3}, {true, 6, 1, 9, 0},
        {true, 12.5, 1, 14, 0},  {false, 15, 4, 10, 0}, {false, 7, 2, 7, 2},  {false, 19, 1, 16, 0},
        {false, 12.5, 1, 11, 0}, {false, 9, 3, 8, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << (c.forward ? "+" : "-") << c.span << "h from " << c.from);
        // The call moves this variable to the new time, so each case needs its own.
        CTimeTask time = At(c.from);
        const CTimeSpanTask left = c.forward ? pDay->AddDuration(time, c.span * kHour)
                                             : pDay->SubtractDuration(time, c.span * kHour);
        EXPECT_DOUBLE_EQ(Hours(left), c.left);
        EXPECT_DOUBLE_EQ(time.GetTime(), At(c.to).GetTime());
    }
}

TEST_F(WeekDayTest, WorkingTimeInAWindow)
{
    CWeekDay* pDay = StandardDay();
    // Start of the window, its length and the work expected inside it, in hours. From 11 for 3
    // hours the window ends at 14 and holds 11 to 12 and 13 to 14, which makes 2.
    const std::tuple<double, double, double> cases[] = {
        {7, 10, 8}, {12.5, 1, 0.5}, {9, 1, 1}, {17, 5, 0}, {11, 3, 2}, {0, 24, 8},
    };
    for (const auto& [from, span, work] : cases) {
        SCOPED_TRACE(testing::Message() << from << "+" << span);
        EXPECT_DOUBLE_EQ(Hours(pDay->GetWorkingTime(At(from), span * kHour)), work);
    }
    // Whole seconds only.
    EXPECT_EQ(pDay->GetWorkingTime(At(9), 10.7).GetSpan(), 10);
}

TEST_F(WeekDayTest, PeriodListsCompareByEveryPeriod)
{
    CWeekDay* a = StandardDay();
    CWeekDay* b = NewDay();
    EXPECT_TRUE(a->GetWorkingTimes() != b->GetWorkingTimes());
    CWeekDay* empty = NewDay();
    // Two empty lists count as equal.
    EXPECT_FALSE(b->GetWorkingTimes() != empty->GetWorkingTimes());
    b->AddWorkingTime(8, 0, 12, 0);
    // Differs from the standard day only in the last end, 16 instead of 17, so a comparison by
    // count or by start times would miss it.
    b->AddWorkingTime(13, 0, 16, 0);
    EXPECT_TRUE(a->GetWorkingTimes() != b->GetWorkingTimes());
    CWeekDay* c = NewDay();
    c->Init(a);
    EXPECT_FALSE(a->GetWorkingTimes() != c->GetWorkingTimes());
    // Init must make periods of its own; sharing them would tie the two days together.
    EXPECT_NE(c->GetWorkingTimes()[0], a->GetWorkingTimes()[0]);
}

TEST_F(WeekDayTest, ChangesMarkThePlanAndClearTheCachedDuration)
{
    CWeekDay* pDay = StandardDay();
    // Reading the duration now fills the cache, so the 4 hours at the end show that the deletion
    // cleared it.
    EXPECT_EQ(Hours(pDay->GetDuration()), 8);
    m_table.Planned();
    pDay->SetDayType(DT_SATURDAY);
    EXPECT_TRUE(m_table.NeedsUpdate());
    EXPECT_EQ(pDay->GetDayType(), DT_SATURDAY);

    m_table.Planned();
    // Values outside the accepted range are ignored: the type stays as it was and the plan is not
    // marked.
    pDay->SetDayType(static_cast<DayType>(7));
    pDay->SetDayType(static_cast<DayType>(-2));
    EXPECT_FALSE(m_table.NeedsUpdate());
    EXPECT_EQ(pDay->GetDayType(), DT_SATURDAY);

    // The last period is 13 to 17, so 8 - 4 = 4 hours remain once it is gone.
    CWorkingTime* pLast = pDay->GetWorkingTimes().back();
    pLast->Delete(); // leaves the day through its owner
    EXPECT_TRUE(m_table.NeedsUpdate());
    ASSERT_EQ(pDay->GetWorkingTimes().size(), 1u);
    EXPECT_EQ(Hours(pDay->GetDuration()), 4);
}

TEST_F(WeekDayTest, SavedDaysComeBackWithTheirPeriods)
{
    CWeekDay* pDay = StandardDay();
    pDay->SetTime(CTimeTask(2026, 12, 24, 0, 0, 0).GetTime());
    pDay->SetDayType(DT_EXCEPTION);
    // The id is stored with the object and is the way to find it again in the other table.
    const GUID id = pDay->GetObjectId();

    // Filled by Save with a buffer that the caller owns and must release with free.
    void* pData = nullptr;
    LONG nLength = 0;
    {
        CBinStorageManager source(&m_table);
        pDay->Save(source.CreateStorage(pDay), true);
        ASSERT_TRUE(source.Save(pData, nLength));
    }
    PlanningTable other(&m_factory);
    CBinStorageManager target(&other);
    ASSERT_TRUE(target.Load(pData, nLength, false));
    std::free(pData);

    auto* pLoaded = dynamic_cast<CWeekDay*>(other.GetObjectA(id));
    ASSERT_NE(pLoaded, nullptr);
    EXPECT_EQ(pLoaded->GetDayType(), DT_EXCEPTION);
    EXPECT_EQ(pLoaded->GetMapKey(), pDay->GetMapKey());
    // Compares the periods by content, since the loaded ones are different objects.
    EXPECT_FALSE(pLoaded->GetWorkingTimes() != pDay->GetWorkingTimes());
    EXPECT_EQ(Hours(pLoaded->GetDuration()), 8);
}

// A damaged map's period may carry any double; loaded, it stays within the day, so the spans
// planning takes from it stay within range too.
TEST_F(WeekDayTest, LoadedPeriodsStayWithinTheDay)
{
    // The values saved and those expected after loading. Anything below the day becomes 0,
    // anything above it becomes 24 hours, and a value that is not a number becomes 0; times
    // already in range stay as they are.
    const struct
    {
        double start, end;
        double loadedStart, loadedEnd;
    } cases[] = {
        {8 * kHour, -3.26e178, 8 * kHour, 0},
        {-1e300, 1e300, 0, 24 * kHour},
        {9 * kHour, std::nan(""), 9 * kHour, 0},
        {8 * kHour, 17 * kHour, 8 * kHour, 17 * kHour},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << ".." << c.end);
        CWeekDay* pDay = NewDay();
        // AddWorkingTime would refuse the damaged values, so a valid period is made first and then
        // overwritten through its setters.
        pDay->AddWorkingTime(8, 0, 17, 0);
        ASSERT_EQ(pDay->GetWorkingTimes().size(), 1u);
        CWorkingTime* pPeriod = pDay->GetWorkingTimes()[0];
        pPeriod->SetStartTime(c.start);
        pPeriod->SetEndTime(c.end);
        const GUID id = pPeriod->GetObjectId();

        void* pData = nullptr;
        LONG nLength = 0;
        {
            CBinStorageManager source(&m_table);
            pPeriod->Save(source.CreateStorage(pPeriod), true);
            ASSERT_TRUE(source.Save(pData, nLength));
        }
        PlanningTable other(&m_factory);
        CBinStorageManager target(&other);
        ASSERT_TRUE(target.Load(pData, nLength, false));
        std::free(pData);

        auto* pLoaded = dynamic_cast<CWorkingTime*>(other.GetObjectA(id));
        ASSERT_NE(pLoaded, nullptr);
        EXPECT_EQ(pLoaded->GetStartTime().GetTime(), c.loadedStart);
        EXPECT_EQ(pLoaded->GetEndTime().GetTime(), c.loadedEnd);
        CTimeTask time = At(0);
        const CTimeSpanTask work = pLoaded->GetWorkingTime(time, 24 * kHour);
        // The absolute value is taken because a loaded period may end before it starts, as in 8:00
        // to 0, and its span could then be negative.
        EXPECT_LE(std::fabs(work.GetSpan()), 24 * kHour);
    }
}

} // namespace
