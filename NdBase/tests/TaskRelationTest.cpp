#include "PlanningFixture.h"

#include <vector>

namespace {

using namespace planning_test;
using Path = std::vector<Gdiplus::Point>;

TEST(TaskRelationPath, ConnectorsByLinkType)
{
    const Gdiplus::Rect predecessor(10, 0, 40, 17); // right edge 50, middle 8
    const struct
    {
        const char* name;
        LinkType type;
        Gdiplus::Rect successor;
        Path expected;
    } cases[] = {
        {"finish to finish",
         LT_FINISH_TO_FINISH,
         {30, 20, 40, 17},
         {{50, 8}, {80, 8}, {80, 28}, {70, 28}}},
        {"finish to start", LT_FINISH_TO_START, {60, 20, 30, 17}, {{50, 8}, {60, 8}, {60, 20}}},
        {"finish to start above",
         LT_FINISH_TO_START,
         {60, -30, 30, 17},
         {{50, 8}, {60, 8}, {60, -13}}},
        {"finish to start detour below",
         LT_FINISH_TO_START,
         {20, 20, 30, 17},
         {{50, 8}, {55, 8}, {55, 18}, {10, 18}, {10, 28}, {20, 28}}},
        {"finish to start detour above",
         LT_FINISH_TO_START,
         {20, -30, 30, 17},
         {{50, 8}, {55, 8}, {55, -11}, {10, -11}, {10, -22}, {20, -22}}},
        {"start to finish",
         LT_START_TO_FINISH,
         {-40, 20, 30, 17},
         {{10, 8}, {5, 8}, {5, 28}, {-10, 28}}},
        {"start to finish detour",
         LT_START_TO_FINISH,
         {0, 20, 30, 17},
         {{10, 8}, {5, 8}, {5, 18}, {40, 18}, {40, 28}, {30, 28}}},
        {"start to start",
         LT_START_TO_START,
         {30, 20, 40, 17},
         {{10, 8}, {0, 8}, {0, 28}, {30, 28}}},
        {"unknown", static_cast<LinkType>(7), {30, 20, 40, 17}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Path path = {{1, 1}};
        CTaskRelation::GetPath(predecessor, c.successor, c.type, &path);
        ASSERT_EQ(path.size(), c.expected.size());
        for (size_t i = 0; i < path.size(); ++i) {
            EXPECT_EQ(path[i].X, c.expected[i].X) << i;
            EXPECT_EQ(path[i].Y, c.expected[i].Y) << i;
        }
    }
}

using TaskRelationTest = PlanningTest;

TEST_F(TaskRelationTest, ANewLinkIsFinishToStartWithoutLag)
{
    CTaskTimeInfo* pA = AddTask();
    CTaskTimeInfo* pB = AddTask();
    CTaskRelation* pLink = Link(pA, pB);
    ASSERT_TRUE(pLink);
    EXPECT_EQ(pLink->GetLinkType(), LT_FINISH_TO_START);
    EXPECT_EQ(pLink->GetDuration().GetSpan(), 0);
    EXPECT_EQ(pLink->GetDurationFormat(), DF_NONE);
    EXPECT_EQ(pLink->AddLagTime(At(2026, 1, 5, 10)).GetTime(), At(2026, 1, 5, 10));
    EXPECT_EQ(pLink->GetPredecessorTask(), pA);
    EXPECT_EQ(pLink->GetSuccessorTask(), pB);
    EXPECT_TRUE(IsEqualGUID(pLink->GetVertex(), pA->GetObjectId()));
    EXPECT_TRUE(IsEqualGUID(pLink->GetAdjacentVertex(), pB->GetObjectId()));
    EXPECT_EQ(pA->GetSuccessors().size(), 1U);
}

TEST_F(TaskRelationTest, APercentLagIsAShareOfThePredecessorsDuration)
{
    CTaskTimeInfo* pA = AddTask(nullptr, 2, DF_ELAPSED_DAYS);
    CTaskTimeInfo* pB = AddTask();
    pA->SetStartTime(At(2026, 1, 5, 8), false);
    pA->SetEndTime(At(2026, 1, 7, 8), false);
    CTaskRelation* pLink = Link(pA, pB);
    pLink->SetDuration(50);
    pLink->SetDurationFormat(DF_PERCENT);
    EXPECT_TRUE(pLink->IsPercentage());
    EXPECT_EQ(pLink->GetLagTime().GetSpan(), 86400);
    // 21 has the percentage bit, yet means no format.
    pLink->SetDurationFormat(DF_NONE);
    EXPECT_FALSE(pLink->IsPercentage());
    EXPECT_EQ(pLink->GetLagTime().GetSpan(), 50);
}

TEST_F(TaskRelationTest, ElapsedLagsMoveWithThePlanningDirection)
{
    CTaskTimeInfo* pA = AddTask();
    CTaskTimeInfo* pB = AddTask();
    CTaskRelation* pLink = Link(pA, pB);
    pLink->SetDurationFormat(DF_ELAPSED_HOURS);
    pLink->SetDuration(2 * kHour);
    EXPECT_EQ(pLink->AddLagTime(At(2026, 1, 5, 17)).GetTime(), At(2026, 1, 5, 19));
    m_pProject->SetScheduleFromStart(false);
    EXPECT_EQ(pLink->AddLagTime(At(2026, 1, 5, 17)).GetTime(), At(2026, 1, 5, 15));
}

TEST_F(TaskRelationTest, WorkingLagsCountWorkingTime)
{
    CTaskTimeInfo* pA = AddTask();
    CTaskTimeInfo* pB = AddTask();
    CTaskRelation* pLink = Link(pA, pB);
    pLink->SetDurationFormat(DF_HOURS);
    pLink->SetDuration(2 * kHour);
    EXPECT_EQ(pLink->AddLagTime(At(2026, 1, 5, 11)).GetTime(), At(2026, 1, 5, 14));
    m_pProject->SetScheduleFromStart(false);
    EXPECT_EQ(pLink->AddLagTime(At(2026, 1, 5, 14)).GetTime(), At(2026, 1, 5, 11));
}

TEST_F(TaskRelationTest, HitsAreTolerantFiveBeforeAndTenAfter)
{
    CTaskTimeInfo* pA = AddTask();
    CTaskTimeInfo* pB = AddTask();
    CTaskRelation* pLink = Link(pA, pB, LT_START_TO_START);
    pA->SetGanttRect(Gdiplus::Rect(100, 0, 40, 17));
    pB->SetGanttRect(Gdiplus::Rect(100, 20, 40, 17));
    pLink->LateUpdate(); // (100,8) (90,8) (90,28) (100,28)
    ASSERT_EQ(pLink->GetPath().size(), 4U);
    EXPECT_EQ(pLink->HitTest(Gdiplus::Point(109, 28), false), pLink);
    EXPECT_EQ(pLink->HitTest(Gdiplus::Point(110, 28), false), nullptr);
    EXPECT_EQ(pLink->HitTest(Gdiplus::Point(85, 18), false), pLink);
    EXPECT_EQ(pLink->HitTest(Gdiplus::Point(84, 18), false), nullptr);
    EXPECT_EQ(pB->HitTest(Gdiplus::Point(85, 18), true), pLink);
    EXPECT_EQ(pB->HitTest(Gdiplus::Point(85, 18), false), nullptr);
}

TEST_F(TaskRelationTest, ALinkGoesWithEitherTask)
{
    CTaskTimeInfo* pA = AddTask();
    CTaskTimeInfo* pB = AddTask();
    CTaskTimeInfo* pC = AddTask();
    const GUID in = Link(pA, pB)->GetObjectId();
    const GUID out = Link(pB, pC)->GetObjectId();
    pB->Delete();
    EXPECT_FALSE(Exists(in));
    EXPECT_FALSE(Exists(out));
    EXPECT_TRUE(pA->GetSuccessors().empty());
    EXPECT_TRUE(pC->GetPredecessors().empty());
}

TEST_F(TaskRelationTest, ALinkThatLostItsPredecessorDeletesItself)
{
    CTaskTimeInfo* pA = AddTask();
    CTaskTimeInfo* pB = AddTask();
    CTaskRelation* pLink = Link(pA, pB);
    const GUID id = pLink->GetObjectId();
    pLink->SetPredecessorTask(nullptr);
    EXPECT_TRUE(pA->GetSuccessors().empty());
    pLink->LateUpdate();
    EXPECT_FALSE(Exists(id));
    EXPECT_TRUE(pB->GetPredecessors().empty());
}

TEST_F(TaskRelationTest, ChangesMarkThePlanOutOfDate)
{
    CTaskTimeInfo* pA = AddTask();
    CTaskTimeInfo* pB = AddTask();
    CTaskRelation* pLink = Link(pA, pB);
    Plan();
    ASSERT_FALSE(m_document.NeedsUpdate());
    pLink->SetLinkType(LT_FINISH_TO_START);
    EXPECT_FALSE(m_document.NeedsUpdate());
    pLink->SetLinkType(LT_START_TO_START);
    EXPECT_TRUE(m_document.NeedsUpdate());
}

// The start a link allows its other task, by type and planning direction, on the standard week:
// A runs Monday 08:00 to Tuesday 17:00, B Thursday 08:00 to 17:00, each with its working days.
TEST_F(TaskRelationTest, ValidStartTimesByLinkType)
{
    const struct
    {
        const char* name;
        int type;
        bool bForward;
        DurationFormat otherFormat;
        double lag;
        double expected;
    } cases[] = {
        {"FF forward: B ends with A", LT_FINISH_TO_FINISH, true, DF_DAYS, 0, At(2026, 1, 6, 8)},
        {"FF forward, elapsed B", LT_FINISH_TO_FINISH, true, DF_ELAPSED_DAYS, 0,
         At(2026, 1, 5, 17)},
        {"FS forward: A's end", LT_FINISH_TO_START, true, DF_DAYS, 0, At(2026, 1, 6, 17)},
        {"FS forward with a working day of lag", LT_FINISH_TO_START, true, DF_DAYS, kWorkDay,
         At(2026, 1, 7, 17)},
        {"SF forward: B ends at A's start", LT_START_TO_FINISH, true, DF_DAYS, 0,
         At(2026, 1, 2, 8)},
        {"SS forward: A's start", LT_START_TO_START, true, DF_DAYS, 0, At(2026, 1, 5, 8)},
        {"FF backward: A ends with B", LT_FINISH_TO_FINISH, false, DF_DAYS, 0, At(2026, 1, 7, 8)},
        {"FS backward: A ends at B's start", LT_FINISH_TO_START, false, DF_DAYS, 0,
         At(2026, 1, 6, 8)},
        {"FS backward with a working day of lag", LT_FINISH_TO_START, false, DF_DAYS, kWorkDay,
         At(2026, 1, 5, 8)},
        {"SF backward: B's end", LT_START_TO_FINISH, false, DF_DAYS, 0, At(2026, 1, 8, 17)},
        {"SS backward: B's start", LT_START_TO_START, false, DF_DAYS, 0, At(2026, 1, 8, 8)},
        {"unknown type", 7, true, DF_DAYS, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_pProject->SetScheduleFromStart(c.bForward);
        CTaskTimeInfo* pA = AddTask(nullptr, 2, c.bForward ? DF_DAYS : c.otherFormat);
        CTaskTimeInfo* pB = AddTask(nullptr, 1, c.bForward ? c.otherFormat : DF_DAYS);
        pA->SetStartTime(At(2026, 1, 5, 8), false);
        pA->SetEndTime(At(2026, 1, 6, 17), false);
        pB->SetStartTime(At(2026, 1, 8, 8), false);
        pB->SetEndTime(At(2026, 1, 8, 17), false);
        CTaskRelation* pLink = Link(pA, pB);
        ASSERT_TRUE(pLink);
        pLink->SetLinkType(static_cast<LinkType>(c.type));
        pLink->SetDurationFormat(DF_DAYS);
        pLink->SetDuration(c.lag);
        EXPECT_EQ(pLink->GetValidStartTime(c.bForward).GetTime(), c.expected);
    }
}

} // namespace
