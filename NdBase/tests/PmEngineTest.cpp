/*
 * Plans small project maps and checks the dates, slack, constraints and links that the engine
 * leaves behind. A test makes nodes, tasks and links, has the document plan, then reads the
 * results back from the same task objects. By default the project starts on Monday 5 January 2026
 * and a backward plan ends on Friday the 9th, so Day(5) to Day(9) are the working week most tests
 * use. A plan runs only while the document is marked out of date, and it may delete links, so
 * tests follow such links by id. The last part compares generated maps that differ in their node
 * numbers.
 */
#include "PlanningFixture.h"

#include <random>
#include <string>
#include <vector>

namespace {

using namespace planning_test;

// A start and an end in the same double time values that At() returns and the tasks store.
struct Dates
{
    double start;
    double end;
};

// Compares formatted text, not the doubles: differences below a minute do not count, and a failure
// prints calendar dates. The task is dereferenced, so it must not be null.
void ExpectDates(CTaskTimeInfo* pTask, Dates expected)
{
    EXPECT_EQ(CTimeTask(pTask->GetStartTime()).Format("%Y-%m-%d %H:%M"),
              CTimeTask(expected.start).Format("%Y-%m-%d %H:%M"));
    EXPECT_EQ(CTimeTask(pTask->GetEndTime()).Format("%Y-%m-%d %H:%M"),
              CTimeTask(expected.end).Format("%Y-%m-%d %H:%M"));
}

// One whole working day of January 2026, 8:00 to 17:00. The day is not checked against the
// calendar: Day(5) is a Monday, while Day(10) and Day(11) would be a weekend.
Dates Day(int day)
{
    return {At(2026, 1, day, 8), At(2026, 1, day, 17)};
}

// Deleted with the document; counts the times the document still names a time type that its
// table no longer holds.
class CProjectProbe : public CPersistentObject
{
public:
    bool Save(CStorage*, bool) override { return true; }
    bool Load(CStorage*) override { return true; }

    // Shared by all probes. While it is null the check in Destroy is off, so it must be set back
    // to null once the document it names is gone.
    static inline CNdBaseDocument* s_pDocument = nullptr;
    static inline GUID s_projectId{};
    // Nothing sets this back to zero, so another test that uses the probe would have to do so
    // first.
    static inline int s_nDangling = 0;

protected:
    // The check runs before the base class's Destroy, while this object and its statics can still
    // be used without regard to what that call does.
    void Destroy() override
    {
        // The time type pointer is only tested for null and never followed, since the object
        // behind it may already be deleted. Whether it still exists is asked of the table, by id.
        if (s_pDocument && s_pDocument->GetTimeType() && !s_pDocument->GetObjectA(s_projectId))
            ++s_nDangling;
        CPersistentObject::Destroy();
    }
};

using PmEngineTest = PlanningTest;

TEST_F(PmEngineTest, NodesAreNumberedInPreOrderFromTheDocumentNode)
{
    CNode* pA = AddNode();
    CNode* pA1 = AddNode(pA);
    CNode* pB = AddNode();
    // Sub nodes are numbered before the next sibling: the root gets 0, A 1, its sub node A1 2, and
    // only then B 3.
    m_document.UpdateOIdToIndexMap(m_pRoot);
    EXPECT_EQ(m_document.GetNodeIndex(m_pRoot->GetObjectId()), 0U);
    EXPECT_EQ(m_document.GetNodeIndex(pA->GetObjectId()), 1U);
    EXPECT_EQ(m_document.GetNodeIndex(pA1->GetObjectId()), 2U);
    EXPECT_EQ(m_document.GetNodeIndex(pB->GetObjectId()), 3U);
    EXPECT_TRUE(IsEqualGUID(m_document.GetObjectIdFromIndex(2), pA1->GetObjectId()));
    // An index beyond the last node gives the null id, where an unknown id in the other direction
    // is given a number. GetNodeIndex therefore changes the map it reads.
    EXPECT_TRUE(IsEqualGUID(m_document.GetObjectIdFromIndex(99), GUID_NULL));
    // An id the numbering never saw takes the next index.
    EXPECT_EQ(m_document.GetNodeIndex(ID_NULL_OBJECT), 4U);
}

TEST_F(PmEngineTest, PlansOnlyWhenMarkedOutOfDate)
{
    CTaskTimeInfo* pA = AddTask();
    Plan();
    EXPECT_FALSE(m_document.NeedsUpdate());
    ExpectDates(pA, Day(5));
    // The setter alone has to mark the document. The planning call below then acts on that mark
    // and moves the task from Monday to Wednesday.
    m_pProject->SetProjectStartDate(At(2026, 1, 7, 8));
    EXPECT_TRUE(m_document.NeedsUpdate());
    m_document.UpdateTaskDependencies();
    ExpectDates(pA, Day(7));
    EXPECT_FALSE(m_document.NeedsUpdate());
}

TEST_F(PmEngineTest, WithoutAProjectNothingIsPlanned)
{
    CTestDocument document(&m_factory);
    document.UpdateTaskDependencies();
    // The mark stays set when there is no project to plan, so the request is still pending
    // afterwards.
    EXPECT_TRUE(document.NeedsUpdate());
}

TEST_F(PmEngineTest, AChainIsCriticalAndAnUnlinkedTaskHasSlack)
{
    CTaskTimeInfo* pA = AddTask();
    CTaskTimeInfo* pB = AddTask();
    CTaskTimeInfo* pC = AddTask();
    ASSERT_TRUE(Link(pA, pB));
    // A runs on Monday and B on Tuesday, which sets the project finish to Tuesday 17:00. C ends on
    // Monday and could end a day later, so it alone has slack, one working day.
    Plan();
    ExpectDates(pA, Day(5));
    ExpectDates(pB, Day(6));
    ExpectDates(pC, Day(5));
    EXPECT_EQ(pA->GetTotalSlack().GetSpan(), 0);
    EXPECT_EQ(pB->GetTotalSlack().GetSpan(), 0);
    EXPECT_EQ(pC->GetTotalSlack().GetSpan(), kWorkDay);
    EXPECT_EQ(pC->GetLateFinish().GetTime(), At(2026, 1, 6, 17));
    EXPECT_EQ(pB->GetEarlyStart().GetTime(), At(2026, 1, 6, 8));
    EXPECT_EQ(m_pProject->GetProjectFinishDate().GetTime(), At(2026, 1, 6, 17));
}

TEST_F(PmEngineTest, LinkTypesPlaceTheSuccessor)
{
    // The predecessor always runs on Monday the 5th. A start-to-finish link puts the successor on
    // Friday the 2nd, before the project start: the link is not cut off at that date.
    const struct
    {
        LinkType type;
        Dates successor;
    } cases[] = {
        {LT_FINISH_TO_START, Day(6)},
        {LT_START_TO_START, Day(5)},
        {LT_FINISH_TO_FINISH, Day(5)},
        {LT_START_TO_FINISH, Day(2)}, // finishes when the predecessor starts
    };
    // The tasks of earlier cases stay in the map. They have no links to the new pair, and only
    // dates are checked here, so they do not disturb the result.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        CTaskTimeInfo* pA = AddTask();
        CTaskTimeInfo* pB = AddTask();
        ASSERT_TRUE(Link(pA, pB, c.type));
        Plan();
        ExpectDates(pA, Day(5));
        ExpectDates(pB, c.successor);
    }
}

TEST_F(PmEngineTest, AWorkingDayOfLagMovesTheSuccessorAndThePredecessorsLateFinish)
{
    CTaskTimeInfo* pA = AddTask();
    CTaskTimeInfo* pB = AddTask();
    CTaskRelation* pLink = Link(pA, pB);
    pLink->SetDurationFormat(DF_DAYS);
    pLink->SetDuration(kWorkDay);
    // A ends on Monday, Tuesday is the lag, and B runs on Wednesday. The backward pass has to take
    // the same day off again, or A would show a day of slack.
    Plan();
    ExpectDates(pB, Day(7));
    EXPECT_EQ(pA->GetTotalSlack().GetSpan(), 0);
    EXPECT_EQ(pB->GetTotalSlack().GetSpan(), 0);
}

TEST_F(PmEngineTest, APercentLagIsAShareOfThePredecessorsDurationInBothDirections)
{
    CTaskTimeInfo* pA = AddTask();
    CTaskTimeInfo* pB = AddTask();
    CTaskRelation* pLink = Link(pA, pB);
    // Read as a percentage because of the format set next: 100 percent of A's one day is one
    // working day of lag.
    pLink->SetDuration(100);
    pLink->SetDurationFormat(DF_PERCENT);
    Plan();
    ExpectDates(pB, Day(7));
    EXPECT_EQ(pA->GetTotalSlack().GetSpan(), 0);
    // Backward from the finish the forward plan left.
    PlanBackward();
    // The forward plan finished on Wednesday the 7th. B stays there, and the lag, again taken from
    // A's duration, puts A back on Monday.
    ExpectDates(pB, Day(7));
    ExpectDates(pA, Day(5));
    EXPECT_EQ(pA->GetTotalSlack().GetSpan(), 0);
}

TEST_F(PmEngineTest, AnElapsedLagPlannedForwardDelaysTheSuccessor)
{
    CTaskTimeInfo* pA = AddTask();
    CTaskTimeInfo* pB = AddTask();
    CTaskRelation* pLink = Link(pA, pB);
    pLink->SetDurationFormat(DF_ELAPSED_HOURS);
    pLink->SetDuration(2 * kHour);
    Plan();
    ExpectDates(pA, Day(5));
    // Elapsed time runs on outside working hours: 17:00 plus two hours is 19:00, and the start is
    // left there. The eight hours of work are still done on Tuesday, so the end is 17:00 that day.
    EXPECT_EQ(pB->GetStartTime(), At(2026, 1, 5, 19));
    EXPECT_EQ(pB->GetEndTime(), At(2026, 1, 6, 17));
    EXPECT_EQ(pA->GetTotalSlack().GetSpan(), 0);
}

TEST_F(PmEngineTest, BackwardPlanningEndsAtTheProjectFinishAndMovesTheProjectStart)
{
    CTaskTimeInfo* pA = AddTask();
    CTaskTimeInfo* pB = AddTask();
    ASSERT_TRUE(Link(pA, pB));
    PlanBackward();
    ExpectDates(pB, Day(9));
    ExpectDates(pA, Day(8));
    // The project start is a result of a backward plan: it moves from the 5th to the start of A,
    // the earliest task.
    EXPECT_EQ(m_pProject->GetProjectStartDate().GetTime(), At(2026, 1, 8, 8));
    EXPECT_EQ(m_pProject->GetProjectFinishDate().GetTime(), At(2026, 1, 9, 17));
    EXPECT_EQ(pA->GetTotalSlack().GetSpan(), 0);
    EXPECT_EQ(pB->GetTotalSlack().GetSpan(), 0);
}

TEST_F(PmEngineTest, AStartAtTheCloseOfADayMovesToTheNextWorkingDay)
{
    // Friday's work ends at 17:00; the successor begins on Monday.
    m_pProject->SetProjectStartDate(At(2026, 1, 9, 8));
    CTaskTimeInfo* pA = AddTask();
    CTaskTimeInfo* pB = AddTask();
    ASSERT_TRUE(Link(pA, pB));
    Plan();
    ExpectDates(pA, Day(9));
    ExpectDates(pB, Day(12));
    // Only the weekend lies between Friday's finish and Monday's start: no slack.
    EXPECT_EQ(pA->GetTotalSlack().GetSpan(), 0);
    EXPECT_EQ(pB->GetTotalSlack().GetSpan(), 0);
}

// The latest finish each link type leaves its predecessor. C runs Monday to Wednesday and
// sets the plan's finish; A starts on Monday.
TEST_F(PmEngineTest, SlackOfLinkedTasksByLinkType)
{
    // Working time decides the slack. With finish-to-start, B runs on Tuesday and can wait until
    // Wednesday, so A has from Monday 17:00 to Wednesday 8:00, which holds one working day. With
    // start-to-finish, B ends on Friday the 2nd and may end on Wednesday the 7th: Monday, Tuesday
    // and Wednesday make three.
    const struct
    {
        LinkType type;
        double predecessorLateFinish;
        double predecessorSlack;
        double successorSlack;
    } cases[] = {
        {LT_FINISH_TO_START, At(2026, 1, 7, 8), kWorkDay, kWorkDay}, // B's latest start
        {LT_START_TO_START, At(2026, 1, 7, 17), 2 * kWorkDay, 2 * kWorkDay},
        {LT_FINISH_TO_FINISH, At(2026, 1, 7, 17), 2 * kWorkDay, 2 * kWorkDay},
        // B ends on the Friday before; A may start as late as the plan allows it to finish.
        {LT_START_TO_FINISH, At(2026, 1, 7, 17), 2 * kWorkDay, 3 * kWorkDay},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        CTaskTimeInfo* pA = AddTask();
        CTaskTimeInfo* pB = AddTask();
        CTaskTimeInfo* pC = AddTask(nullptr, 3);
        ASSERT_TRUE(Link(pA, pB, c.type));
        Plan();
        // Compared to the hour only, unlike ExpectDates, which includes the minutes.
        EXPECT_EQ(CTimeTask(pA->GetLateFinish()).Format("%Y-%m-%d %H"),
                  CTimeTask(c.predecessorLateFinish).Format("%Y-%m-%d %H"));
        EXPECT_EQ(pA->GetTotalSlack().GetSpan(), c.predecessorSlack);
        EXPECT_EQ(pB->GetTotalSlack().GetSpan(), c.successorSlack);
        EXPECT_EQ(pC->GetTotalSlack().GetSpan(), 0);
        // Deleting the owner nodes takes all three tasks out, so the next case plans its own three
        // and nothing else.
        for (CTaskTimeInfo* pTask : {pA, pB, pC})
            pTask->GetOwner()->Delete();
    }
}

TEST_F(PmEngineTest, ANestedTaskStartsWithItsSummaryAndTheSummarySpansItsSubTasks)
{
    CTaskTimeInfo* pBefore = AddTask();
    CNode* pSummaryNode = AddNode();
    CTaskTimeInfo* pSummary = TaskOf(pSummaryNode);
    CTaskTimeInfo* pFirst = AddTask(pSummaryNode, 2);
    CTaskTimeInfo* pSecond = AddTask(pSummaryNode, 2);
    // The link goes to the summary, not to a sub task. The first sub task has no predecessor of
    // its own and still has to wait until Tuesday.
    ASSERT_TRUE(Link(pBefore, pSummary));
    ASSERT_TRUE(Link(pFirst, pSecond));
    // Only one of the two sub tasks is marked as estimated, which must be enough to mark the
    // summary.
    pFirst->SetDurationFormat(static_cast<DurationFormat>(DF_DAYS | DF_ESTIMATED), false);
    pSummaryNode->GetSubNodes().front()->SetPercentComplete(50);
    Plan();
    ExpectDates(pFirst, {At(2026, 1, 6, 8), At(2026, 1, 7, 17)});
    ExpectDates(pSecond, {At(2026, 1, 8, 8), At(2026, 1, 9, 17)});
    ExpectDates(pSummary, {At(2026, 1, 6, 8), At(2026, 1, 9, 17)});
    // The estimated flag is a bit within the format, so it is masked off here and checked by
    // itself below.
    EXPECT_EQ(pSummary->GetDurationFormat() & ~DF_ESTIMATED, DF_DAYS);
    EXPECT_TRUE(pSummary->IsEstimated());
    EXPECT_EQ(pSummary->GetDuration().GetSpan(), 4 * kWorkDay);
    // The sub tasks are 50 and 0 percent done and equally long, which gives 25.
    EXPECT_EQ(pSummaryNode->GetPercentComplete(), 25);
}

TEST_F(PmEngineTest, PercentCompleteOfASummaryIsRoundedFromItsSubTasks)
{
    CNode* pSummaryNode = AddNode();
    std::vector<CNode*> subs;
    for (int i = 0; i < 3; ++i) {
        AddTask(pSummaryNode);
        // AddTask returns the task, not its node. The node was inserted last, so it is found at
        // the back of the summary's list.
        subs.push_back(dynamic_cast<CNode*>(pSummaryNode->GetSubNodes().back()));
    }
    subs[0]->SetPercentComplete(100);
    subs[1]->SetPercentComplete(100);
    Plan();
    // 200 divided by 3 is 66.67, which rounds to 67; cutting off the fraction would give 66.
    EXPECT_EQ(pSummaryNode->GetPercentComplete(), 67);
}

TEST_F(PmEngineTest, SuccessorsOfASummaryFollowAllItsSubTasks)
{
    CNode* pSummaryNode = AddNode();
    CTaskTimeInfo* pFirst = AddTask(pSummaryNode);
    CTaskTimeInfo* pSecond = AddTask(pSummaryNode);
    CTaskTimeInfo* pAfter = AddTask();
    ASSERT_TRUE(Link(pFirst, pSecond));
    // The link names only the summary. Its sub tasks run on Monday and Tuesday, so the follower
    // must wait for the later one and run on Wednesday.
    ASSERT_TRUE(Link(TaskOf(pSummaryNode), pAfter));
    Plan();
    ExpectDates(pSecond, Day(6));
    ExpectDates(pAfter, Day(7));
}

TEST_F(PmEngineTest, ASummaryKeepsOnlyTheConstraintsOfItsDirection)
{
    CNode* pSummaryNode = AddNode();
    AddTask(pSummaryNode);
    CTaskTimeInfo* pSummary = TaskOf(pSummaryNode);
    pSummary->SetConstraintType(CT_MUST_START_ON);
    Plan();
    // The plan writes to the summary's own constraint: one it does not accept is replaced by the
    // default of the planning direction, not just ignored.
    EXPECT_EQ(pSummary->GetConstraintType(), CT_AS_SOON_AS_POSSIBLE);
    // Set again because the plan above has overwritten it.
    pSummary->SetConstraintType(CT_MUST_START_ON);
    PlanBackward();
    EXPECT_EQ(pSummary->GetConstraintType(), CT_AS_LATE_AS_POSSIBLE);
    pSummary->SetConstraintType(CT_START_NO_EARLIER_THAN);
    Plan();
    EXPECT_EQ(pSummary->GetConstraintType(), CT_START_NO_EARLIER_THAN);
}

TEST_F(PmEngineTest, AsLateAsPossibleTasksMoveToTheEndOfTheirSlack)
{
    CTaskTimeInfo* pA = AddTask();
    CTaskTimeInfo* pB = AddTask();
    CTaskTimeInfo* pLate = AddTask();
    ASSERT_TRUE(Link(pA, pB));
    pLate->SetConstraintType(CT_AS_LATE_AS_POSSIBLE);
    // The chain ends on Tuesday, so the third task has one day to spare. The plan moves it from
    // Monday to Tuesday, which uses up that slack and leaves zero.
    Plan();
    ExpectDates(pLate, Day(6));
    EXPECT_EQ(pLate->GetTotalSlack().GetSpan(), 0);
}

// The successor of a late task moves with it, as far as its own slack allows.
TEST_F(PmEngineTest, ALateTaskTakesItsSuccessorsAlong)
{
    CTaskTimeInfo* pLate = AddTask();
    CTaskTimeInfo* pAfter = AddTask();
    CTaskTimeInfo* pLong = AddTask(nullptr, 3);
    ASSERT_TRUE(Link(pLate, pAfter));
    pLate->SetConstraintType(CT_AS_LATE_AS_POSSIBLE);
    // The long task sets the finish to Wednesday, which gives the linked pair one day of slack.
    // They would run on Monday and Tuesday, and each moves a day later; moving only the first
    // would put both on Tuesday and break the link.
    Plan();
    ExpectDates(pLong, {At(2026, 1, 5, 8), At(2026, 1, 7, 17)});
    ExpectDates(pLate, Day(6));
    ExpectDates(pAfter, Day(7));
    EXPECT_EQ(pLate->GetTotalSlack().GetSpan(), 0);
    EXPECT_EQ(pAfter->GetTotalSlack().GetSpan(), 0);
}

TEST_F(PmEngineTest, AsSoonAsPossibleTasksMoveToTheStartOfTheirSlackWhenPlannedBackward)
{
    CTaskTimeInfo* pA = AddTask();
    CTaskTimeInfo* pB = AddTask();
    CTaskTimeInfo* pSoon = AddTask();
    ASSERT_TRUE(Link(pA, pB));
    // The chain takes Thursday and Friday. Planned back from the finish, the third task would run
    // on Friday; it moves to Thursday, where the plan starts, and no further.
    PlanBackward();
    ExpectDates(pSoon, Day(8));
    EXPECT_EQ(pSoon->GetTotalSlack().GetSpan(), 0);
    ExpectDates(pA, Day(8));
    ExpectDates(pB, Day(9));
}

// Every sub task moves to the start of its slack, one after another: the summaries end where
// their last sub task now ends, not where the first one moved ended before.
TEST_F(PmEngineTest, SummariesFollowAllTheirSubTasksMovedWhenPlannedBackward)
{
    // Three days back from Friday put the start of the plan on Wednesday the 7th, the day up to
    // which the other tasks can move.
    CTaskTimeInfo* pLong = AddTask(nullptr, 3);
    CNode* pSummaryNode = AddNode();
    CNode* pInnerNode = AddNode(pSummaryNode);
    CTaskTimeInfo* pC = AddTask(pInnerNode);
    CTaskTimeInfo* pD = AddTask(pSummaryNode);
    CTaskTimeInfo* pA = AddTask(pSummaryNode);
    CTaskTimeInfo* pB = AddTask(pSummaryNode);
    ASSERT_TRUE(Link(pA, pB));
    PlanBackward();
    ExpectDates(pLong, {At(2026, 1, 7, 8), At(2026, 1, 9, 17)});
    ExpectDates(pA, Day(7));
    ExpectDates(pB, Day(8));
    ExpectDates(pC, Day(7));
    ExpectDates(pD, Day(7));
    ExpectDates(TaskOf(pInnerNode), Day(7));
    // The outer summary ends with B on Thursday, though its other sub tasks, the inner summary
    // among them, all end on Wednesday.
    ExpectDates(TaskOf(pSummaryNode), {At(2026, 1, 7, 8), At(2026, 1, 8, 17)});
}

// A task with no room, or less than none (a conflicting constraint, a damaged file), stays
// where it is in both directions: a negative shift would move it the other way.
TEST_F(PmEngineTest, ATaskWithoutSlackIsNotShifted)
{
    struct Case
    {
        const char* name;
        // A pointer to the engine's method, so that one loop can check both directions.
        void (CPmEngine::*move)(CTaskTimeInfo*, CTimeSpanTask, bool);
        double slack;
    };
    const Case cases[] = {
        {"earlier, no slack", &CPmEngine::MoveTaskLeft, 0},
        {"earlier, negative slack", &CPmEngine::MoveTaskLeft, -kWorkDay},
        {"later, no slack", &CPmEngine::MoveTaskRight, 0},
        {"later, negative slack", &CPmEngine::MoveTaskRight, -kWorkDay},
    };
    CTaskTimeInfo* pTask = AddTask();
    CTaskTimeInfo* pLinked = AddTask();
    ASSERT_TRUE(Link(pTask, pLinked));
    Plan();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case puts the task back on Tuesday and sets the slack by hand, as no plan would
        // leave a negative value here. The linked task gets a full day of slack, so a shift
        // wrongly passed on to it would show.
        pTask->SetStartTime(At(2026, 1, 6, 8), false);
        pTask->SetEndTime(At(2026, 1, 6, 17), false);
        pTask->SetTotalSlack(c.slack);
        pLinked->SetTotalSlack(kWorkDay);
        // Taken before the move, as the linked task must keep these dates too.
        const Dates linked{pLinked->GetStartTime(), pLinked->GetEndTime()};
        (m_document.Engine().*c.move)(pTask, kWorkDay, true);
        ExpectDates(pTask, Day(6));
        // A negative slack is left as it is, not raised to zero.
        EXPECT_EQ(pTask->GetTotalSlack().GetSpan(), c.slack);
        ExpectDates(pLinked, linked);
    }
}

TEST_F(PmEngineTest, MustStartOnHasNoSlackAndIgnoresItsLinks)
{
    CTaskTimeInfo* pA = AddTask();
    CTaskTimeInfo* pB = AddTask();
    CTaskTimeInfo* pC = AddTask(nullptr, 3);
    ASSERT_TRUE(Link(pA, pB));
    // The date asks B to start on Monday, the day A runs, against the finish-to-start link.
    pB->SetConstraintType(CT_MUST_START_ON);
    pB->SetConstraintDate(At(2026, 1, 5, 8), false);
    Plan();
    ExpectDates(pB, Day(5));
    // The three-day task ends on Wednesday, so B would have two days to spare if its constraint
    // did not pin it.
    EXPECT_EQ(pB->GetTotalSlack().GetSpan(), 0);
    EXPECT_EQ(pC->GetTotalSlack().GetSpan(), 0);
}

TEST_F(PmEngineTest, ACycleLosesItsLastLinkInTableOrder)
{
    CTaskTimeInfo* pA = AddTask();
    CTaskTimeInfo* pB = AddTask();
    CTaskTimeInfo* pC = AddTask();
    // The last argument of ForceLink ranks the links in table order, here 1 to 3. Ids are kept
    // instead of pointers, because the plan deletes one of the links and a pointer to it could not
    // be used afterwards.
    const GUID ab = ForceLink(pA, pB, 1)->GetObjectId();
    const GUID bc = ForceLink(pB, pC, 2)->GetObjectId();
    const GUID ca = ForceLink(pC, pA, 3)->GetObjectId();
    Plan();
    EXPECT_TRUE(Exists(ab));
    EXPECT_TRUE(Exists(bc));
    EXPECT_FALSE(Exists(ca));
    // The deleted link must also leave the predecessor list of its task, or the list would hold a
    // dead pointer.
    EXPECT_TRUE(pA->GetPredecessors().empty());
    ExpectDates(pA, Day(5));
    ExpectDates(pB, Day(6));
    ExpectDates(pC, Day(7));
}

TEST_F(PmEngineTest, EachPlanSeesTheTasksAndLinksMadeOrDeletedSinceTheLastOne)
{
    CTaskTimeInfo* pA = AddTask();
    CTaskTimeInfo* pB = AddTask();
    Plan();
    ExpectDates(pB, Day(5));
    CTaskRelation* pAB = Link(pA, pB);
    ASSERT_TRUE(pAB);
    Plan();
    ExpectDates(pB, Day(6));
    CTaskTimeInfo* pC = AddTask();
    CTaskRelation* pBC = Link(pB, pC);
    ASSERT_TRUE(pBC);
    Plan();
    ExpectDates(pC, Day(7));
    // A cycle brought in after a plan is broken by the next one.
    const GUID ca = ForceLink(pC, pA, 0xff)->GetObjectId();
    // With 0xff the new link comes last in table order, so it is the one given up, and the chain
    // from A to C keeps its dates.
    Plan();
    EXPECT_FALSE(Exists(ca));
    ExpectDates(pC, Day(7));
    // Two links gone and a task made in one step: the table holds as many objects as before.
    const int objects = m_document.Size();
    pAB->Delete();
    pBC->Delete();
    CTaskTimeInfo* pD = AddTask();
    // A new node and its task make up for the two deleted links. An engine that judged by the
    // object count alone would see no change and plan with the old links.
    ASSERT_EQ(m_document.Size(), objects);
    Plan();
    ExpectDates(pB, Day(5));
    ExpectDates(pC, Day(5));
    ExpectDates(pD, Day(5));
    // A link made and deleted again before the next plan, and more new tasks than the
    // engine takes one by one.
    Link(pA, pD)->Delete();
    CTaskTimeInfo* pLast = nullptr;
    for (int i = 0; i < 300; ++i)
        pLast = AddTask();
    ASSERT_TRUE(Link(pA, pLast));
    Plan();
    // Monday shows that the link made and deleted since the last plan is not followed; Tuesday for
    // the last task shows that the end of the long batch was taken in along with its link.
    ExpectDates(pD, Day(5));
    ExpectDates(pLast, Day(6));
}

// Until its first plan a document's engine keeps every object it is told of, as when a map is
// read; links that went meanwhile, among few or among many of those, are not planned.
TEST_F(PmEngineTest, TheFirstPlanSeesOnlyTheObjectsStillThere)
{
    CTaskTimeInfo* pA = AddTask();
    CTaskTimeInfo* pB = AddTask();
    // Goes while the engine has been told of few objects; the link from B to C below goes after
    // 300 more tasks.
    Link(pA, pB)->Delete();
    for (int i = 0; i < 300; ++i)
        AddTask();
    CTaskTimeInfo* pC = AddTask();
    Link(pB, pC)->Delete();
    CTaskTimeInfo* pD = AddTask();
    ASSERT_TRUE(Link(pA, pD));
    Plan();
    // B and C would run on a later day if their deleted links still counted. D has the only
    // remaining link and proves that links are planned at all.
    ExpectDates(pB, Day(5));
    ExpectDates(pC, Day(5));
    ExpectDates(pD, Day(6));
}

// Nodes keep the engine's vertex numbers between plans; numbering the nodes again must not
// leave a plan on the old numbers. The summary links deleted while the order is built send
// the plan through the table's ids.
TEST_F(PmEngineTest, APlanAfterTheNodesAreNumberedAgainFollowsTheLinks)
{
    std::vector<CTaskTimeInfo*> chain;
    for (int i = 0; i < 6; ++i)
        chain.push_back(AddTask());
    // Each task follows the one made after it, so the last one made starts the chain. A plan that
    // went by the order of making instead of the links would give other dates.
    for (int i = 5; i > 0; --i)
        ASSERT_TRUE(Link(chain[i], chain[i - 1]));
    CNode* pSummaryNode = AddNode();
    CTaskTimeInfo* pSub = AddTask(pSummaryNode);
    ASSERT_TRUE(Link(chain[0], TaskOf(pSummaryNode)));
    const int expected[] = {12, 9, 8, 7, 6, 5}; // a weekend after the Friday
    // Round 0 plans with the numbers the nodes have, round 1 numbers them again from the root, and
    // round 2 from the summary node, along with a link from the sub task to its own summary that
    // the plan has to delete.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        if (round > 0)
            m_document.UpdateOIdToIndexMap(round == 1 ? m_pRoot : pSummaryNode);
        if (round == 2)
            ForceLink(pSub, TaskOf(pSummaryNode), 1);
        // A week later each round, so that a task the plan misses keeps a wrong date.
        m_pProject->SetProjectStartDate(At(2026, 1, 5 + 7 * round, 8));
        Plan();
        for (int i = 0; i < 6; ++i)
            ExpectDates(chain[i], Day(expected[i] + 7 * round));
        ExpectDates(pSub, Day(13 + 7 * round));
    }
}

TEST_F(PmEngineTest, AWeekDayChangedBetweenPlansCountsInTheNextPlan)
{
    // Twelve working days from Monday: two weeks and two days, then with three hours of
    // Saturday work, two weeks of 43 hours, Monday and two hours of Tuesday.
    CTaskTimeInfo* pTask = AddTask(nullptr, 12);
    Plan();
    // Five days in each of the first two weeks, then Monday the 19th and Tuesday the 20th.
    ExpectDates(pTask, {At(2026, 1, 5, 8), At(2026, 1, 20, 17)});
    ASSERT_TRUE(m_pProject->GetDefaultDay(DT_SATURDAY)->AddWorkingTime(9, 0, 12, 0));
    Plan();
    // Twelve days are 96 hours. Two weeks of 43 hours make 86, Monday the 19th brings it to 94,
    // and the last two hours end on Tuesday at 10:00.
    ExpectDates(pTask, {At(2026, 1, 5, 8), At(2026, 1, 20, 10)});
    // The project's own count of working time must see the new Saturday hours as well: two weeks
    // of 43 hours.
    EXPECT_EQ(m_pProject->GetTimeSpan(At(2026, 1, 5, 0), At(2026, 1, 19, 0)).GetSpan(),
              86 * 3600.0);
}

TEST_F(PmEngineTest, EachCycleLosesItsLastLinkAlsoThroughASummary)
{
    // S -> T gives every sub task of S an edge to T, so T -> S2 closes a cycle with it.
    CNode* pSummaryNode = AddNode();
    AddTask(pSummaryNode);
    CTaskTimeInfo* pS2 = AddTask(pSummaryNode);
    CTaskTimeInfo* pSummary = TaskOf(pSummaryNode);
    CTaskTimeInfo* pT = AddTask();
    CTaskTimeInfo* pA = AddTask();
    CTaskTimeInfo* pB = AddTask();
    const GUID ba = ForceLink(pB, pA, 1)->GetObjectId();
    const GUID tS2 = ForceLink(pT, pS2, 2)->GetObjectId();
    const GUID sT = ForceLink(pSummary, pT, 3)->GetObjectId();
    const GUID ab = ForceLink(pA, pB, 4)->GetObjectId();
    // There are two separate cycles. A and B link to each other with ranks 1 and 4, so the second
    // goes. T to S2 has rank 2 and the summary to T has rank 3, so the summary's link goes.
    Plan();
    EXPECT_TRUE(Exists(ba));
    EXPECT_TRUE(Exists(tS2));
    EXPECT_FALSE(Exists(sT));
    EXPECT_FALSE(Exists(ab));
    // Links deleted by the plan itself must not leave the document marked, or it would be planned
    // again without end.
    EXPECT_FALSE(m_document.NeedsUpdate());
}

TEST_F(PmEngineTest, LinksBetweenASummaryAndItsSubTasksAreDeleted)
{
    CNode* pSummaryNode = AddNode();
    CTaskTimeInfo* pSub = AddTask(pSummaryNode);
    CTaskTimeInfo* pSummary = TaskOf(pSummaryNode);
    // Forced, because validation refuses links between a summary and its own sub tasks in either
    // direction.
    const GUID up = ForceLink(pSub, pSummary, 1)->GetObjectId();
    const GUID down = ForceLink(pSummary, pSub, 2)->GetObjectId();
    Plan();
    EXPECT_FALSE(Exists(up));
    EXPECT_FALSE(Exists(down));
    EXPECT_TRUE(pSub->GetPredecessors().empty());
    EXPECT_TRUE(pSummary->GetPredecessors().empty());
}

TEST_F(PmEngineTest, AFinishLinkIntoASummaryIsDeleted)
{
    CTaskTimeInfo* pBefore = AddTask();
    CNode* pSummaryNode = AddNode();
    AddTask(pSummaryNode);
    CTaskRelation* pLink = Link(pBefore, TaskOf(pSummaryNode), LT_FINISH_TO_FINISH);
    // The model accepts this link when it is made; it is the plan that removes it.
    ASSERT_TRUE(pLink);
    const GUID id = pLink->GetObjectId();
    Plan();
    EXPECT_FALSE(Exists(id));
    EXPECT_TRUE(pBefore->GetSuccessors().empty());
}

TEST_F(PmEngineTest, EveryNodeGetsATaskAtTheNextPlan)
{
    CNode* pNode = AddNode();
    // A plain time info holds no task data, so planning has to leave the node with a task in its
    // place.
    auto* pPlain = m_document.CreateTypedObject<CTimeInfo>();
    ASSERT_TRUE(pNode->SetTimeInfo(pPlain));
    Plan();
    EXPECT_TRUE(TaskOf(pNode));
}

TEST_F(PmEngineTest, LinkValidationCodes)
{
    CTaskTimeInfo* pA = AddTask();
    CTaskTimeInfo* pB = AddTask();
    CTaskTimeInfo* pX = AddTask();
    CTaskTimeInfo* pFree = AddTask();
    CNode* pSummaryNode = AddNode();
    CTaskTimeInfo* pSummary = TaskOf(pSummaryNode);
    // This node is a sub task of the summary and a summary itself, which gives the cases a task
    // two levels down.
    CNode* pSubNode = AddNode(pSummaryNode);
    CTaskTimeInfo* pSub = TaskOf(pSubNode);
    CTaskTimeInfo* pDeep = AddTask(pSubNode);
    ASSERT_TRUE(Link(pA, pX));
    ASSERT_TRUE(Link(pX, pB));
    // Counts for all tasks below the summary too, so a link from the deepest one to the same
    // successor is reported as a duplicate.
    ASSERT_TRUE(Link(pSummary, pFree));
    const struct
    {
        const char* name;
        CTaskTimeInfo* pFrom;
        CTaskTimeInfo* pTo;
        unsigned long code;
    } cases[] = {
        {"allowed", pA, pFree, TRE_VALID},
        {"missing", nullptr, pA, TRE_UNKNOWN},
        {"itself", pA, pA, TRE_SELF_LINK},
        {"summary to sub task", pSummary, pSub, TRE_SUMMARY_TO_SUBTASK},
        {"sub task to summary", pSub, pSummary, TRE_SUMMARY_TO_SUBTASK},
        {"two levels down", pSummary, pDeep, TRE_SUMMARY_TO_SUBTASK},
        {"twice", pA, pX, TRE_DUPLICATE_LINK},
        {"through the summary", pDeep, pFree, TRE_DUPLICATE_LINK},
        {"back", pX, pA, TRE_CIRCULAR_LINK},
        {"back along a chain", pB, pA, TRE_CIRCULAR_LINK},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The codes are checked in the direction from predecessor to successor. A leads to X and X
        // to B, so a link from B to A closes a cycle over two links, not just one.
        EXPECT_EQ(m_document.ValidateTaskRelation(c.pFrom, c.pTo), c.code);
        EXPECT_EQ(m_document.IsValidLink(c.pFrom, c.pTo), c.code == TRE_VALID);
    }
    // A link the engine refuses is not made.
    EXPECT_EQ(pA->AddPredecessorTask(pB, LT_FINISH_TO_START), nullptr);
    EXPECT_TRUE(pA->GetPredecessors().empty());
}

// The search from the successor answers as a graph of the whole table does, for every pair of
// tasks of maps with summaries at several levels and links made through the model.
TEST_F(PmEngineTest, ValidationAgreesWithTheWholeGraph)
{
    for (unsigned seed = 0; seed < 6; ++seed) {
        SCOPED_TRACE(seed);
        // The seed is printed on failure, so the map that failed can be made again.
        std::mt19937 random(seed);
        std::vector<CTaskTimeInfo*> tasks;
        std::vector<CNode*> summaries;
        for (int i = 0; i < 24; ++i) {
            // Once there is a node to nest in, about half of the tasks go below one of them, which
            // builds several levels of summaries.
            CNode* pParent = !summaries.empty() && random() % 2
                                 ? summaries[random() % summaries.size()]
                                 : nullptr;
            CTaskTimeInfo* pTask = AddTask(pParent);
            tasks.push_back(pTask);
            if (random() % 4 == 0)
                summaries.push_back(dynamic_cast<CNode*>(pTask->GetOwner()));
        }
        // Many of the 40 pairs are refused, as self links, duplicates or cycles. The null result
        // is ignored on purpose: only what the model accepts ends up in the map.
        for (int i = 0; i < 40; ++i)
            Link(tasks[random() % tasks.size()], tasks[random() % tasks.size()]);
        for (CTaskTimeInfo* pFrom : tasks) {
            for (CTaskTimeInfo* pTo : tasks) {
                // Self links and links within a summary are refused before any graph.
                const unsigned long code = m_document.ValidateTaskRelation(pFrom, pTo);
                if (code != TRE_SELF_LINK && code != TRE_SUMMARY_TO_SUBTASK)
                    ASSERT_EQ(code, m_document.ValidateInWholeGraph(pFrom, pTo));
            }
        }
        // Links made through the model hold no cycle: planning deletes none.
        const int objects = m_document.Size();
        Plan();
        EXPECT_EQ(m_document.Size(), objects);
        // A copy, because deleting a node changes the list of sub nodes being walked.
        const std::vector<CBaseNode*> top(m_pRoot->GetSubNodes().begin(),
                                          m_pRoot->GetSubNodes().end());
        for (CBaseNode* pNode : top)
            pNode->Delete();
    }
}

TEST_F(PmEngineTest, ValidationWithoutAProjectIsAnUnknownError)
{
    CTaskTimeInfo* pA = AddTask();
    CTaskTimeInfo* pB = AddTask();
    CTestDocument document;
    // The tasks belong to another document that has a project; the one asked has none, and this
    // alone decides the answer.
    EXPECT_EQ(document.ValidateTaskRelation(pA, pB), TRE_UNKNOWN);
    // The qualified name calls the base class's own version, whatever a derived document
    // overrides.
    EXPECT_EQ(m_document.CNdBaseDocument::GetErrorDescription(TRE_CIRCULAR_LINK), "");
}

struct ConstraintCase
{
    // Becomes part of the test's name, so it may hold only letters, digits and underscores and
    // must be unique in the list.
    const char* name;
    bool bForward;
    ConstraintType type;
    // Zero for a constraint type that needs no date.
    double date;
    Dates expected;
};

// Adds a parameter to the planning fixture. GoogleTest makes a new fixture for each case, so no
// case sees the tasks or project dates of another.
class ConstraintTest : public PlanningTest, public ::testing::WithParamInterface<ConstraintCase>
{
};

TEST_P(ConstraintTest, PlacesALoneTask)
{
    const ConstraintCase& c = GetParam();
    CTaskTimeInfo* pTask = AddTask();
    pTask->SetConstraintType(c.type);
    pTask->SetConstraintDate(c.date, false);
    if (c.bForward)
        Plan();
    else
        PlanBackward();
    ExpectDates(pTask, c.expected);
}

// Without a constraint the task runs on the 5th planned forward and on the 9th planned backward,
// and a limit already met leaves it there. Constraint dates are not held within the project: a
// forward task can start on the 1st, before the project does, and a backward one can end on the
// 12th, after its finish.
INSTANTIATE_TEST_SUITE_P(
    Constraints, ConstraintTest,
    ::testing::Values(
        ConstraintCase{"fwd_none", true, CT_AS_SOON_AS_POSSIBLE, 0, Day(5)},
        ConstraintCase{"fwd_must_start", true, CT_MUST_START_ON, At(2026, 1, 7, 8), Day(7)},
        ConstraintCase{"fwd_start_no_earlier_before_project", true, CT_START_NO_EARLIER_THAN,
                       At(2026, 1, 1, 8), Day(1)},
        ConstraintCase{"fwd_start_no_earlier", true, CT_START_NO_EARLIER_THAN, At(2026, 1, 7, 8),
                       Day(7)},
        ConstraintCase{"fwd_start_no_later_met", true, CT_START_NO_LATER_THAN, At(2026, 1, 7, 8),
                       Day(5)},
        ConstraintCase{"fwd_start_no_later", true, CT_START_NO_LATER_THAN, At(2026, 1, 2, 8),
                       Day(2)},
        ConstraintCase{"fwd_must_finish", true, CT_MUST_FINISH_ON, At(2026, 1, 7, 17), Day(7)},
        ConstraintCase{"fwd_finish_no_earlier", true, CT_FINISH_NO_EARLIER_THAN, At(2026, 1, 7, 17),
                       Day(7)},
        ConstraintCase{"fwd_finish_no_later_met", true, CT_FINISH_NO_LATER_THAN, At(2026, 1, 7, 17),
                       Day(5)},
        ConstraintCase{"fwd_finish_no_later", true, CT_FINISH_NO_LATER_THAN, At(2026, 1, 2, 17),
                       Day(2)},
        ConstraintCase{"bwd_none", false, CT_AS_SOON_AS_POSSIBLE, 0, Day(9)},
        ConstraintCase{"bwd_must_finish", false, CT_MUST_FINISH_ON, At(2026, 1, 7, 17), Day(7)},
        ConstraintCase{"bwd_finish_no_earlier_met", false, CT_FINISH_NO_EARLIER_THAN,
                       At(2026, 1, 7, 17), Day(9)},
        ConstraintCase{"bwd_finish_no_earlier", false, CT_FINISH_NO_EARLIER_THAN,
                       At(2026, 1, 12, 17), Day(12)},
        ConstraintCase{"bwd_finish_no_later", false, CT_FINISH_NO_LATER_THAN, At(2026, 1, 7, 17),
                       Day(7)},
        ConstraintCase{"bwd_must_start", false, CT_MUST_START_ON, At(2026, 1, 7, 8), Day(7)},
        ConstraintCase{"bwd_start_no_earlier_met", false, CT_START_NO_EARLIER_THAN,
                       At(2026, 1, 7, 8), Day(9)},
        ConstraintCase{"bwd_start_no_earlier", false, CT_START_NO_EARLIER_THAN, At(2026, 1, 12, 8),
                       Day(12)},
        ConstraintCase{"bwd_start_no_later", false, CT_START_NO_LATER_THAN, At(2026, 1, 7, 8),
                       Day(7)}),
    [](const ::testing::TestParamInfo<ConstraintCase>& info) { return info.param.name; });

// Each constraint type in both planning directions. Forward, B follows A (Monday) and would
// run on Tuesday; backward, A precedes B (Friday) and would run on Thursday.
TEST_F(PmEngineTest, ConstraintTypesInBothDirections)
{
    const struct
    {
        const char* name;
        bool bForward;
        // False only for the date before the project start: with the link, A would hold B back
        // until Tuesday and the date would have no effect.
        bool bLinked;
        ConstraintType type;
        double date;
        // Expected dates of the constrained task only. Some of them break the link on purpose: a
        // finish no later than Monday puts B on A's own day.
        Dates constrained;
    } cases[] = {
        {"forward as soon as possible", true, true, CT_AS_SOON_AS_POSSIBLE, 0, Day(6)},
        {"forward must start on", true, true, CT_MUST_START_ON, At(2026, 1, 5, 8), Day(5)},
        {"forward must finish on", true, true, CT_MUST_FINISH_ON, At(2026, 1, 7, 17), Day(7)},
        {"forward start no earlier, later date", true, true, CT_START_NO_EARLIER_THAN,
         At(2026, 1, 7, 8), Day(7)},
        {"forward start no earlier, earlier date", true, true, CT_START_NO_EARLIER_THAN,
         At(2026, 1, 5, 8), Day(6)},
        {"forward start no earlier, before the project start", true, false,
         CT_START_NO_EARLIER_THAN, At(2026, 1, 2, 8), Day(2)},
        {"forward start no later, earlier date", true, true, CT_START_NO_LATER_THAN,
         At(2026, 1, 5, 8), Day(5)},
        {"forward start no later, later date", true, true, CT_START_NO_LATER_THAN,
         At(2026, 1, 8, 8), Day(6)},
        {"forward finish no earlier, later date", true, true, CT_FINISH_NO_EARLIER_THAN,
         At(2026, 1, 8, 17), Day(8)},
        {"forward finish no earlier, earlier date", true, true, CT_FINISH_NO_EARLIER_THAN,
         At(2026, 1, 5, 17), Day(6)},
        {"forward finish no later, cannot be met", true, true, CT_FINISH_NO_LATER_THAN,
         At(2026, 1, 5, 17), Day(5)},
        {"forward finish no later, met", true, true, CT_FINISH_NO_LATER_THAN, At(2026, 1, 8, 17),
         Day(6)},
        {"backward as soon as possible", false, true, CT_AS_SOON_AS_POSSIBLE, 0, Day(8)},
        {"backward must start on", false, true, CT_MUST_START_ON, At(2026, 1, 5, 8), Day(5)},
        {"backward must finish on", false, true, CT_MUST_FINISH_ON, At(2026, 1, 6, 17), Day(6)},
        {"backward start no earlier, later date", false, true, CT_START_NO_EARLIER_THAN,
         At(2026, 1, 9, 8), Day(9)},
        {"backward start no earlier, earlier date", false, true, CT_START_NO_EARLIER_THAN,
         At(2026, 1, 5, 8), Day(8)},
        {"backward start no later, earlier date", false, true, CT_START_NO_LATER_THAN,
         At(2026, 1, 6, 8), Day(6)},
        {"backward start no later, later date", false, true, CT_START_NO_LATER_THAN,
         At(2026, 1, 9, 8), Day(8)},
        {"backward finish no earlier, later date", false, true, CT_FINISH_NO_EARLIER_THAN,
         At(2026, 1, 9, 17), Day(9)},
        {"backward finish no earlier, earlier date", false, true, CT_FINISH_NO_EARLIER_THAN,
         At(2026, 1, 5, 17), Day(8)},
        {"backward finish no later, earlier date", false, true, CT_FINISH_NO_LATER_THAN,
         At(2026, 1, 6, 17), Day(6)},
        {"backward finish no later, later date", false, true, CT_FINISH_NO_LATER_THAN,
         At(2026, 1, 9, 17), Day(8)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Direction and both project dates are set for every case, because a forward plan writes
        // the finish and a backward plan the start, and the next case would otherwise begin from
        // those.
        m_pProject->SetScheduleFromStart(c.bForward);
        m_pProject->SetProjectStartDate(At(2026, 1, 5, 8));
        m_pProject->SetProjectFinishDate(At(2026, 1, 9, 17));
        CTaskTimeInfo* pA = AddTask();
        CTaskTimeInfo* pB = AddTask();
        if (c.bLinked) {
            ASSERT_TRUE(Link(pA, pB));
        }
        // The task away from the fixed end of the plan, where both its link and its constraint
        // have a say.
        CTaskTimeInfo* pConstrained = c.bForward ? pB : pA;
        pConstrained->SetConstraintType(c.type);
        pConstrained->SetConstraintDate(c.date, false);
        // Plans in the direction set above, so the backward cases need no call of their own.
        Plan();
        ExpectDates(pConstrained, c.constrained);
        // The next case plans on its own.
        for (CTaskTimeInfo* pTask : {pA, pB})
            pTask->GetOwner()->Delete();
    }
}

// Closing a project map deletes the project among the other objects; whatever goes after it
// must not reach the deleted project through the document.
TEST_F(PmEngineTest, AClosingDocumentForgetsItsDeletedProject)
{
    // The document makes its objects through the factory, so the probe class has to be known there
    // first.
    m_factory.RegisterFactoryClass<CProjectProbe>();
    {
        CTestDocument document(&m_factory);
        auto* pProject = document.CreateTypedObject<CTestProject>();
        document.SetTimeType(pProject);
        pProject->InitializeProject();
        CProjectProbe::s_pDocument = &document;
        // Set before the first probe exists, so that each probe can ask for the project when it is
        // destroyed.
        CProjectProbe::s_projectId = pProject->GetObjectId();
        // With forty probes, some are likely to be deleted after the project, wherever it stands
        // in the table.
        for (int i = 0; i < 40; ++i)
            ASSERT_TRUE(document.CreateTypedObject<CProjectProbe>());
    }
    // The document was destroyed at the end of the block above, which is when the probes counted.
    // The pointer would dangle from here on.
    CProjectProbe::s_pDocument = nullptr;
    EXPECT_EQ(CProjectProbe::s_nDangling, 0);
}

// A project map made step by step from a seed, with object ids that follow from the steps, so
// that two maps made from the same seed are the same map.
class CSeededProject
{
public:
    // Registers the classes before it makes the first object, since the document creates them
    // through this factory. The project runs for twelve weeks, from Monday 5 January to Friday 27
    // March, which leaves room for the random dates of Edit.
    explicit CSeededProject(bool bFromStart)
        : m_document(&m_factory)
    {
        m_factory.RegisterFactoryClass<CTestProject>();
        m_factory.RegisterFactoryClass<CTestRootNode>();
        RegisterMapClasses(m_factory);
        m_pProject = m_document.CreateTypedObject<CTestProject>();
        m_document.SetTimeType(m_pProject);
        m_pProject->InitializeProject();
        m_pProject->SetProjectStartDate(At(2026, 1, 5, 8));
        m_pProject->SetProjectFinishDate(At(2026, 3, 27, 17));
        m_pProject->SetScheduleFromStart(bFromStart);
        m_pRoot = m_document.CreateTypedObject<CTestRootNode>(nullptr, NextId());
        m_document.SetDocumentNode(m_pRoot);
    }

    /// Nodes, links, constraints, completion and durations, as a person edits between plans.
    void Edit(std::mt19937& random, int nSteps)
    {
        for (int i = 0; i < nSteps; ++i) {
            const auto n = static_cast<unsigned>(m_nodes.size());
            const unsigned step = random() % 6;
            // The first two steps always add nodes, so that a link has two to choose from and no
            // remainder is taken by zero.
            if (step == 0 || n < 2) {
                // Two of three nodes go below an existing one, the others below the root. Lengths
                // run from zero to five days.
                AddNode(n && random() % 3 ? m_nodes[random() % n] : m_pRoot, random() % 6);
            } else if (step <= 2) {
                // Both ends may turn out to be the same task; Link refuses that pair like any
                // other invalid one.
                CTaskTimeInfo* pFrom = TaskOf(m_nodes[random() % n]);
                CTaskTimeInfo* pTo = TaskOf(m_nodes[random() % n]);
                Link(pFrom, pTo, static_cast<LinkType>(random() % 4));
            } else if (step == 3) {
                CTaskTimeInfo* pTask = TaskOf(m_nodes[random() % n]);
                pTask->SetConstraintType(static_cast<ConstraintType>(random() % 8));
                // Days run from 1 to 27, which exist in each of the three months.
                pTask->SetConstraintDate(At(2026, 1 + random() % 3, 1 + random() % 27, 8), true);
            } else if (step == 4) {
                m_nodes[random() % n]->SetPercentComplete(static_cast<int>(random() % 101));
            } else {
                // The task may be a summary, whose length the plan then works out again from its
                // sub tasks.
                TaskOf(m_nodes[random() % n])->SetDuration((random() % 6) * kWorkDay, false);
            }
        }
    }

    /// Plans with the nodes numbered in outline order, or in its reverse.
    void Plan(bool bReverse)
    {
        // For the reverse order nothing is numbered here. GetNodeIndex gives each unknown id the
        // next number, so the calls below are made for that effect only: the last node made gets
        // the lowest number and the root the highest.
        m_document.UpdateOIdToIndexMap(bReverse ? nullptr : m_pRoot);
        if (bReverse) {
            for (auto it = m_nodes.rbegin(); it != m_nodes.rend(); ++it)
                m_document.GetNodeIndex((*it)->GetObjectId());
            m_document.GetNodeIndex(m_pRoot->GetObjectId());
        }
        // Numbering need not mark the document, and without the mark the next call would plan
        // nothing.
        m_document.SetNeedUpdate();
        m_document.UpdateTaskDependencies();
    }

    /// Every date, the slack, the duration, the completion and the constraint of each task.
    std::vector<std::string> Rows()
    {
        std::vector<std::string> rows;
        // In hours: early dates that no pass set are 0, which has no calendar date.
        const auto text = [](double seconds) { return std::to_string(seconds / kHour); };
        // Rows follow the order in which the nodes were made, not their numbers, so row i stands
        // for the same node in both maps.
        for (CNode* pNode : m_nodes) {
            CTaskTimeInfo* pTask = TaskOf(pNode);
            rows.push_back(
                (pTask->IsSummary() ? "summary " : "task ") + text(pTask->GetStartTime()) + " "
                + text(pTask->GetEndTime()) + " early " + text(pTask->GetEarlyStartTime()) + " "
                + text(pTask->GetEarlyFinishTime()) + " late " + text(pTask->GetLateStartTime())
                + " " + text(pTask->GetLateFinishTime()) + " slack "
                + std::to_string(pTask->GetTotalSlack().GetSpan()) + " duration "
                + std::to_string(pTask->GetDuration().GetSpan()) + " "
                + std::to_string(pNode->GetPercentComplete()) + "% constraint "
                + std::to_string(pTask->GetConstraintType()));
        }
        return rows;
    }

private:
    GUID NextId()
    {
        GUID id{};
        // The counter belongs to the map, so two maps that take the same steps hand out the same
        // ids, and it alone keeps them unique. The byte set below runs 37, 74 and so on up to 222,
        // then wraps from 259 to 3.
        id.Data1 = ++m_nIds;
        // Table order is the ids' byte order: not the order they were made in.
        id.Data4[0] = static_cast<unsigned char>(m_nIds * 37);
        return id;
    }

    // Null if the node's time info is not a task; the callers here use the result unchecked.
    static CTaskTimeInfo* TaskOf(CBaseNode* pNode)
    {
        return dynamic_cast<CTaskTimeInfo*>(pNode->GetTimeInfo());
    }

    void AddNode(CBaseNode* pParent, unsigned days)
    {
        auto* pNode = dynamic_cast<CNode*>(m_document.CreateObject("CNode", NextId()));
        pParent->InsertBack(pNode);
        m_nodes.push_back(pNode);
        CTaskTimeInfo* pTask = TaskOf(pNode);
        pTask->SetDurationFormat(DF_DAYS, false);
        pTask->SetDuration(days * kWorkDay, false);
    }

    // As AddPredecessorTask does it, but with an id of the map's own.
    void Link(CTaskTimeInfo* pFrom, CTaskTimeInfo* pTo, LinkType type)
    {
        // An id is used up only for a link that is really made. Both maps must refuse the same
        // pairs, or all later ids would differ between them.
        if (pTo->GetTaskRelation(pFrom->GetObjectId()) || !m_document.IsValidLink(pFrom, pTo))
            return;
        auto* pLink =
            dynamic_cast<CTaskRelation*>(m_document.CreateObject("CTaskRelation", NextId()));
        // The successor owns the link and lists it among its predecessors; the other end is set
        // last, by naming the predecessor task.
        pLink->SetOwner(pTo);
        pTo->GetPredecessors().push_back(pLink);
        pLink->SetLinkType(type);
        pLink->SetPredecessorTask(pFrom);
    }

    // Declared before the document, which takes its address: members are destroyed in reverse
    // order, so the factory outlives the document.
    CFactory m_factory;
    CTestDocument m_document;
    CTestProject* m_pProject = nullptr;
    CBaseNode* m_pRoot = nullptr;
    // In the order made. Edit adds nodes and never deletes one, so pointers and positions hold
    // through all rounds.
    std::vector<CNode*> m_nodes;
    unsigned m_nIds = 0;
};

// Nodes are numbered in outline order when a map opens and on demand after; the numbers must not
// decide the plan. Summaries are where it showed: rolled up again as their sub tasks move within
// their slack, their dates and completion followed the order in which those moved.
TEST(PlanNumberingTest, ThePlanDoesNotDependOnHowTheNodesAreNumbered)
{
    for (const bool bFromStart : {false, true}) {
        for (unsigned seed = 0; seed < 300; ++seed) {
            SCOPED_TRACE(testing::Message()
                         << (bFromStart ? "forward" : "backward") << ", seed " << seed);
            CSeededProject outline(bFromStart);
            CSeededProject reverse(bFromStart);
            // One generator for each map, both from the same seed. A shared one would give the two
            // maps different edits.
            std::mt19937 outlineSteps(seed);
            std::mt19937 reverseSteps(seed);
            // The first round builds the map with 25 steps; the others change it by 5 and plan
            // again, so that whatever a plan leaves behind is tested as well.
            for (int round = 0; round < 4; ++round) {
                outline.Edit(outlineSteps, round == 0 ? 25 : 5);
                reverse.Edit(reverseSteps, round == 0 ? 25 : 5);
                outline.Plan(false);
                reverse.Plan(true);
                const std::vector<std::string> expected = outline.Rows();
                const std::vector<std::string> rows = reverse.Rows();
                // The loop below indexes both lists, so it must stop here if their lengths differ.
                ASSERT_EQ(rows.size(), expected.size());
                for (std::size_t i = 0; i < rows.size(); ++i)
                    ASSERT_EQ(rows[i], expected[i]) << "node " << i << " after plan " << round + 1;
            }
        }
    }
}

} // namespace
