#include "PlanningFixture.h"
#include "internal/DeferredTaskUpdates.h"

#include <Vault/BinStorageManager.h>

#include <cstdlib>

namespace {

using namespace planning_test;
using TaskTimeInfoTest = PlanningTest;

// A task that counts its reports instead of showing them.
class CCountingTask : public CTaskTimeInfo
{
public:
    void UpdateEx() override { ++reports; }
    int reports = 0;
};

// A plan defers each task's report to the end of its scope: one report per scope however often
// the task changed, also for a task an inner scope reported meanwhile; none for a forgotten one
// unless it changes again.
TEST(DeferredTaskUpdates, EachScopeReportsAChangedTaskOnce)
{
    using ndbase::internal::CDeferredTaskUpdates;
    CCountingTask moved;
    CCountingTask forgotten;
    CCountingTask back;
    {
        CDeferredTaskUpdates outer;
        EXPECT_TRUE(CDeferredTaskUpdates::Defer(&moved));
        EXPECT_TRUE(CDeferredTaskUpdates::Defer(&moved));
        EXPECT_TRUE(CDeferredTaskUpdates::Defer(&forgotten));
        EXPECT_TRUE(CDeferredTaskUpdates::Defer(&back));
        {
            CDeferredTaskUpdates inner;
            CDeferredTaskUpdates::Defer(&moved);
            CDeferredTaskUpdates::Defer(&moved);
        }
        EXPECT_EQ(moved.reports, 1);
        CDeferredTaskUpdates::Defer(&moved); // the outer scope holds it already
        CDeferredTaskUpdates::Forget(&forgotten);
        CDeferredTaskUpdates::Forget(&back);
        CDeferredTaskUpdates::Defer(&back);
        CDeferredTaskUpdates::Defer(&back);
        EXPECT_EQ(moved.reports + forgotten.reports + back.reports, 1);
    }
    EXPECT_EQ(moved.reports, 2);
    EXPECT_EQ(forgotten.reports, 0);
    EXPECT_EQ(back.reports, 1);
    // Outside any scope a change reports at once.
    EXPECT_FALSE(ndbase::internal::CDeferredTaskUpdates::Defer(&moved));
}

// A report may change another task while its scope flushes: a task the flushing scope held
// goes back to the outer scope that held it too, which reports it once more, not twice.
TEST(DeferredTaskUpdates, AReportDuringAFlushGoesToTheOuterScope)
{
    using ndbase::internal::CDeferredTaskUpdates;
    class CRelayTask : public CCountingTask
    {
    public:
        void UpdateEx() override
        {
            CCountingTask::UpdateEx();
            CDeferredTaskUpdates::Defer(pNext);
        }
        CTaskTimeInfo* pNext = nullptr;
    };
    CCountingTask held;
    CRelayTask relay;
    relay.pNext = &held;
    {
        CDeferredTaskUpdates outer;
        CDeferredTaskUpdates::Defer(&held);
        {
            CDeferredTaskUpdates inner;
            CDeferredTaskUpdates::Defer(&relay);
            CDeferredTaskUpdates::Defer(&held);
        }
        EXPECT_EQ(relay.reports, 1);
        EXPECT_EQ(held.reports, 1);
    }
    EXPECT_EQ(held.reports, 2);
    EXPECT_EQ(relay.reports, 1);
}

TEST_F(TaskTimeInfoTest, ANewTaskIsUnplanned)
{
    CTaskTimeInfo task;
    EXPECT_EQ(task.GetDurationFormat(), DF_NONE);
    EXPECT_EQ(task.GetDuration().GetSpan(), 0);
    EXPECT_EQ(task.GetConstraintType(), CT_AS_SOON_AS_POSSIBLE);
    EXPECT_EQ(task.GetTaskColor1(), 0xFF0033FFU);
    EXPECT_EQ(task.GetTaskColor2(), 0xFF0033FFU);
    EXPECT_EQ(task.GetStartFormatResolution(), 2);
    EXPECT_EQ(task.GetEndFormatResolution(), 2);
    EXPECT_EQ(task.GetCreateDate().GetSecond(), 0);
    EXPECT_TRUE(task.IsMilestone());
}

TEST_F(TaskTimeInfoTest, UpdateTaskPlansAnUnplannedTaskFromTheProject)
{
    CTaskTimeInfo* pTask = TaskOf(AddNode());
    pTask->UpdateTask();
    EXPECT_EQ(pTask->GetDurationFormat(), m_pProject->GetDefaultDurationFormat());
    EXPECT_EQ(pTask->GetDuration().GetSpan(), kWorkDay);
    EXPECT_EQ(pTask->GetStartTime(), At(2026, 1, 5, 8));
    EXPECT_EQ(pTask->GetEndTime(), At(2026, 1, 5, 17));
    EXPECT_FALSE(pTask->IsMilestone());
}

TEST_F(TaskTimeInfoTest, TheMilestoneFlagClearsTheDurationOnlyWhenSet)
{
    CTaskTimeInfo* pTask = AddTask(nullptr, 2);
    pTask->SetMileStone(false);
    EXPECT_EQ(pTask->GetDuration().GetSpan(), 2 * kWorkDay);
    pTask->SetMileStone(true);
    EXPECT_TRUE(pTask->GetMileStone());
    EXPECT_EQ(pTask->GetDuration().GetSpan(), 0);
    pTask->SetDuration(kWorkDay, false);
    pTask->SetMileStone(false);
    EXPECT_FALSE(pTask->GetMileStone());
    EXPECT_EQ(pTask->GetDuration().GetSpan(), kWorkDay);
}

TEST_F(TaskTimeInfoTest, StartTimesStayWithinTheTaskRange)
{
    CTaskTimeInfo* pTask = AddTask();
    pTask->SetStartTime(1.0, false);
    EXPECT_EQ(pTask->GetStartTime(), CTimeTask::kMinimum);
}

TEST_F(TaskTimeInfoTest, AUserMoveKeepsTheDurationAndSetsTheConstraint)
{
    const struct
    {
        bool bFromStart;
        bool bMoveStart;
        ConstraintType expected;
    } cases[] = {
        {true, true, CT_START_NO_EARLIER_THAN},
        {false, true, CT_START_NO_LATER_THAN},
        {true, false, CT_FINISH_NO_EARLIER_THAN},
        {false, false, CT_FINISH_NO_LATER_THAN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.bFromStart << c.bMoveStart);
        m_pProject->SetScheduleFromStart(c.bFromStart);
        CTaskTimeInfo* pTask = AddTask();
        pTask->UpdateTask();
        pTask->SetConstraintType(CT_MUST_START_ON);
        if (c.bMoveStart) {
            pTask->SetStartTime(At(2026, 1, 7, 8), true);
            EXPECT_EQ(pTask->GetEndTime(), At(2026, 1, 7, 17));
            EXPECT_EQ(pTask->GetConstraintDate().GetTime(), At(2026, 1, 7, 8));
        } else {
            pTask->SetEndTime(At(2026, 1, 7, 17), true);
            EXPECT_EQ(pTask->GetStartTime(), At(2026, 1, 7, 8));
            EXPECT_EQ(pTask->GetConstraintDate().GetTime(), At(2026, 1, 7, 17));
        }
        EXPECT_EQ(pTask->GetConstraintType(), c.expected);
    }
}

TEST_F(TaskTimeInfoTest, MovingBeforeTheProjectStartAsksFirst)
{
    CTaskTimeInfo* pTask = AddTask();
    pTask->UpdateTask();
    m_document.m_nAnswer = IDCANCEL;
    pTask->SetStartTime(At(2026, 1, 2, 8), true);
    EXPECT_FALSE(m_document.m_strQuestion.IsEmpty());
    EXPECT_EQ(pTask->GetStartTime(), At(2026, 1, 5, 8));
    EXPECT_EQ(pTask->GetEndTime(), At(2026, 1, 5, 17));
    EXPECT_EQ(pTask->GetConstraintType(), CT_AS_SOON_AS_POSSIBLE);

    m_document.m_nAnswer = IDOK;
    pTask->SetStartTime(At(2026, 1, 2, 8), true);
    EXPECT_EQ(pTask->GetStartTime(), At(2026, 1, 2, 8));
    EXPECT_EQ(pTask->GetConstraintType(), CT_START_NO_EARLIER_THAN);
}

TEST_F(TaskTimeInfoTest, OnlyDroppingTheEstimateKeepsThePlan)
{
    CTaskTimeInfo* pTask = AddTask();
    pTask->UpdateTask();
    pTask->SetDurationFormat(DF_DAYS, false);
    pTask->SetEndTime(At(2026, 1, 8, 17), false);
    pTask->SetDurationFormat(static_cast<DurationFormat>(DF_DAYS | DF_ESTIMATED), true);
    EXPECT_EQ(pTask->GetEndTime(), At(2026, 1, 5, 17)); // rescheduled
    pTask->SetEndTime(At(2026, 1, 8, 17), false);
    pTask->SetDurationFormat(DF_DAYS, true);
    EXPECT_EQ(pTask->GetEndTime(), At(2026, 1, 8, 17));
}

TEST_F(TaskTimeInfoTest, NegativeAndUnchangedValuesAreIgnored)
{
    CTaskTimeInfo* pTask = AddTask();
    pTask->SetDuration(-5.0, false);
    EXPECT_EQ(pTask->GetDuration().GetSpan(), kWorkDay);
    pTask->SetConstraintType(static_cast<ConstraintType>(8));
    EXPECT_EQ(pTask->GetConstraintType(), CT_AS_SOON_AS_POSSIBLE);
}

TEST_F(TaskTimeInfoTest, ASecondLinkFromTheSamePredecessorIsTheFirst)
{
    CTaskTimeInfo* pA = AddTask();
    CTaskTimeInfo* pB = AddTask();
    CTaskRelation* pFirst = pB->AddPredecessorTask(pA, LT_START_TO_START);
    CTaskRelation* pSecond = pB->AddPredecessorTask(pA, LT_FINISH_TO_FINISH);
    EXPECT_EQ(pFirst, pSecond);
    EXPECT_EQ(pSecond->GetLinkType(), LT_START_TO_START);
    EXPECT_EQ(pB->GetTaskRelation(pA->GetObjectId()), pFirst);
    EXPECT_EQ(pB->GetTaskRelation(pB->GetObjectId()), nullptr);
}

TEST_F(TaskTimeInfoTest, LinksAreEnforcedWhenNoPredecessorWantsALaterStart)
{
    CTaskTimeInfo* pA = AddTask();
    CTaskTimeInfo* pB = AddTask();
    ASSERT_TRUE(Link(pA, pB));
    Plan();
    EXPECT_TRUE(pB->IsLinksEnforced());
    pB->SetStartTime(At(2026, 1, 5, 8), false);
    EXPECT_FALSE(pB->IsLinksEnforced());
    EXPECT_TRUE(pA->IsLinksEnforced());
}

TEST_F(TaskTimeInfoTest, PropertiesOfTheGanttBar)
{
    CTaskTimeInfo* pTask = AddTask();
    CString descriptors;
    EXPECT_TRUE(pTask->GetProperties(descriptors));
    EXPECT_NE(descriptors.Find("661"), -1);
    EXPECT_NE(descriptors.Find("662"), -1);
    EXPECT_TRUE(pTask->UpdateProperty("662", "4278190335"));
    EXPECT_EQ(pTask->GetTaskColor1(), 0xFF0000FFU);
    EXPECT_TRUE(pTask->UpdateProperty("661", "1"));
    EXPECT_TRUE(pTask->GetShowResources());
    EXPECT_FALSE(pTask->UpdateProperty("999", "1"));

    pTask->SetDuration(0.0, false); // a milestone has no bar colours
    descriptors.Empty();
    pTask->GetProperties(descriptors);
    EXPECT_EQ(descriptors.Find("662"), -1);
    EXPECT_FALSE(pTask->UpdateProperty("662", "1"));
}

TEST_F(TaskTimeInfoTest, SaveAndLoadKeepTheTaskAndItsLinks)
{
    CTaskTimeInfo* pA = AddTask();
    CTaskTimeInfo* pB = AddTask(nullptr, 3, DF_ELAPSED_DAYS);
    CTaskRelation* pLink = Link(pA, pB, LT_START_TO_START);
    pLink->SetDuration(3600);
    pLink->SetDurationFormat(DF_ELAPSED_HOURS);
    pB->SetConstraintType(CT_FINISH_NO_LATER_THAN);
    pB->SetConstraintDate(At(2026, 1, 9, 17), false);
    pB->SetDeadline(At(2026, 1, 10, 0));
    pB->SetContact("Ada");
    pB->SetTaskColor1(0xFF112233);
    pB->SetShowTaskName(true);

    void* pData = nullptr;
    LONG nLength = 0;
    {
        CBinStorageManager manager(&m_document);
        ASSERT_TRUE(pB->Save(manager.CreateStorage(pB), true));
        ASSERT_TRUE(pA->Save(manager.CreateStorage(pA), true));
        ASSERT_TRUE(manager.Save(pData, nLength));
    }
    CTestDocument copy(&m_factory);
    CBinStorageManager loader(&copy);
    ASSERT_TRUE(loader.Load(pData, nLength, false));
    std::free(pData);

    auto* pLoaded = dynamic_cast<CTaskTimeInfo*>(copy.GetObjectA(pB->GetObjectId()));
    ASSERT_TRUE(pLoaded);
    EXPECT_EQ(pLoaded->GetDurationFormat(), DF_ELAPSED_DAYS);
    EXPECT_EQ(pLoaded->GetDuration().GetSpan(), 3 * 86400.0);
    EXPECT_EQ(pLoaded->GetConstraintType(), CT_FINISH_NO_LATER_THAN);
    EXPECT_EQ(pLoaded->GetConstraintDate().GetTime(), At(2026, 1, 9, 17));
    EXPECT_EQ(pLoaded->GetDeadline().GetTime(), At(2026, 1, 10, 0));
    EXPECT_EQ(pLoaded->GetContact(), "Ada");
    EXPECT_EQ(pLoaded->GetTaskColor1(), 0xFF112233U);
    EXPECT_TRUE(pLoaded->GetShowTaskName());
    ASSERT_EQ(pLoaded->GetPredecessors().size(), 1U);
    CTaskRelation* pLoadedLink = pLoaded->GetPredecessors().front();
    EXPECT_EQ(pLoadedLink->GetLinkType(), LT_START_TO_START);
    EXPECT_EQ(pLoadedLink->GetDuration().GetSpan(), 3600);
    EXPECT_EQ(pLoadedLink->GetDurationFormat(), DF_ELAPSED_HOURS);
    ASSERT_TRUE(pLoadedLink->GetPredecessorTask());
    EXPECT_TRUE(IsEqualGUID(pLoadedLink->GetPredecessorTask()->GetObjectId(), pA->GetObjectId()));
    EXPECT_EQ(pLoadedLink->GetSuccessorTask(), pLoaded);
}

// A damaged map: the link names a predecessor whose record doesn't list it. That task would
// never tell the link of its deletion, so the loaded link holds no predecessor.
TEST_F(TaskTimeInfoTest, ALoadedLinkForgetsAPredecessorThatDoesNotListIt)
{
    CTaskTimeInfo* pA = AddTask();
    CTaskTimeInfo* pB = AddTask();
    CTaskRelation* pLink = Link(pA, pB);
    const GUID linkId = pLink->GetObjectId();
    pA->GetSuccessors().clear();

    void* pData = nullptr;
    LONG nLength = 0;
    {
        CBinStorageManager manager(&m_document);
        ASSERT_TRUE(pB->Save(manager.CreateStorage(pB), true));
        ASSERT_TRUE(pA->Save(manager.CreateStorage(pA), true));
        ASSERT_TRUE(manager.Save(pData, nLength));
    }
    pA->GetSuccessors().push_back(pLink); // as it was, for this document's own teardown
    CTestDocument copy(&m_factory);
    CBinStorageManager loader(&copy);
    ASSERT_TRUE(loader.Load(pData, nLength, false));
    std::free(pData);

    auto* pLoadedLink = dynamic_cast<CTaskRelation*>(copy.GetObjectA(linkId));
    ASSERT_TRUE(pLoadedLink);
    EXPECT_EQ(pLoadedLink->GetPredecessorTask(), nullptr);
    auto* pLoadedA = dynamic_cast<CTaskTimeInfo*>(copy.GetObjectA(pA->GetObjectId()));
    ASSERT_TRUE(pLoadedA);
    pLoadedA->Delete(); // under the sanitizers, the link's later teardown reads nothing freed
}

// A record from an older or damaged map: what is missing keeps the new task's value.
TEST_F(TaskTimeInfoTest, LoadingAShortRecordKeepsTheDefaults)
{
    CTaskTimeInfo* pTask = TaskOf(AddNode());
    void* pData = nullptr;
    LONG nLength = 0;
    {
        CBinStorageManager manager(&m_document);
        CStorage* pStorage = manager.CreateStorage(pTask);
        pStorage->Save("Duration", -5.0);
        pStorage->Save("ConstraintType", static_cast<int>(CT_MUST_FINISH_ON));
        ASSERT_TRUE(manager.Save(pData, nLength));
    }
    CTestDocument copy(&m_factory);
    CBinStorageManager loader(&copy);
    ASSERT_TRUE(loader.Load(pData, nLength, false));
    std::free(pData);

    auto* pLoaded = dynamic_cast<CTaskTimeInfo*>(copy.GetObjectA(pTask->GetObjectId()));
    ASSERT_TRUE(pLoaded);
    EXPECT_EQ(pLoaded->GetDuration().GetSpan(), 0);
    EXPECT_EQ(pLoaded->GetConstraintType(), CT_MUST_FINISH_ON);
    EXPECT_EQ(pLoaded->GetDurationFormat(), DF_NONE);
    EXPECT_EQ(pLoaded->GetTaskColor1(), 0xFF0033FFU);
    EXPECT_EQ(pLoaded->GetTaskColor2(), 0xFF0033FFU);
    EXPECT_EQ(pLoaded->GetTotalSlack().GetSpan(), 0);
    EXPECT_FALSE(pLoaded->GetMileStone());
    EXPECT_TRUE(pLoaded->GetPredecessors().empty());
}

} // namespace
