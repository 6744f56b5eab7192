/*
 * Pins down the stored form of the planning classes by comparing recorded key names with literal
 * strings. The test builds a small linked plan and a calendar on the fixture's document, then runs
 * a table of objects through two recorders. One recorder takes the save and yields each key with
 * its kind; the other takes the load and yields the bare names asked for. A renamed, reordered,
 * added or dropped key therefore shows up as a string mismatch.
 */
#include "PlanningFixture.h"
#include "RecordingStorage.h"

#include <NdBase/Calendar.h>
#include <NdBase/HumanResource.h>
#include <NdBase/MaterialResource.h>

#include <string>
#include <vector>

namespace {

using namespace planning_test;
using recordingtest::CRecordingStorage;

// Puts a space before each item, the first included, so {"StartTime:double", "Owner:ref"} becomes
// " StartTime:double Owner:ref" and an empty list becomes an empty string. The expected strings
// start with a space for the same reason, which also lets them be appended to one another.
std::string PlanningJoined(const std::vector<std::string>& items)
{
    std::string text;
    for (const std::string& item : items)
        text += " " + item;
    return text;
}

// The time info's keys and the displayable object's after them.
const std::string kInfo = " StartTime:double EndTime:double StartFormatResolution:int"
                          " EndFormatResolution:int TimeInfoGroupObjectId:guid"
                          " Visible:bool BoundingRect:rect DrawingLayer:int";
// Longer than the saved list: EndIsRelative, SelectRect and the two container lists are asked for
// although no row here expects them to be saved.
const std::string kInfoAsked = " StartTime EndTime EndIsRelative StartFormatResolution"
                               " EndFormatResolution TimeInfoGroupObjectId Visible BoundingRect"
                               " DrawingLayer SelectRect ExportContainerList ContainerList Owner";
const std::string kCalendarAsked = " Name BaseCalendar WeekDays ExceptionDays Listeners Owner";

using PlanningStoredKeysTest = PlanningTest;

// Each planning class saves exactly these keys, in this order and of these kinds (lists and
// references only when they hold something), and its load asks for these names in this order.
TEST_F(PlanningStoredKeysTest, EachClassSavesAndLoadsItsKeysInOrder)
{
    CTaskTimeInfo* pA = AddTask();
    CTaskTimeInfo* pMiddle = AddTask();
    CTaskTimeInfo* pB = AddTask();
    // With a link on either side, the middle task has both a predecessor and a successor, so its
    // row can expect both lists.
    CTaskRelation* pLink = Link(pA, pMiddle);
    ASSERT_TRUE(Link(pMiddle, pB));
    pMiddle->SetTaskColor1(0xFF0033FF); // above the signed 32-bit range, still kept in 32 bits

    CWeekDay* pDay = m_pProject->GetDefaultDay(DT_MONDAY);
    // Stops the test before front() is called on an empty list, which would be undefined.
    ASSERT_TRUE(pDay && !pDay->GetWorkingTimes().empty());
    CWorkingTime* pPeriod = pDay->GetWorkingTimes().front();

    auto* pCalendar = m_document.CreateTypedObject<CCalendar>();
    ASSERT_TRUE(pCalendar->CreateCalendar("Night", nullptr));
    // The base calendar and the dated day added below give the calendar row a reference and an
    // exception day to store.
    pCalendar->SetBaseCalendar(m_pProject);
    auto* pHoliday = m_document.CreateTypedObject<CWeekDay>();
    pHoliday->SetTime(At(2026, 1, 6, 0));
    ASSERT_TRUE(pCalendar->AddDay(pHoliday));

    // These four stand outside the document and hold no links, so their expected saves contain no
    // list or ref entries. Each also serves as its own load target.
    CProjectBase project;
    CHumanResource human;
    CMaterialResource material;
    CTimeInfo info;

    const struct
    {
        const char* name;
        CPersistentObject* pObject;
        CPersistentObject* pBlank; // loads, so that the linked objects above keep their links
        std::string saved;
        // Not simply the saved names without kinds: the project saves DefaultDurationFormat second
        // but asks for it after FinishDate, and the task asks for its colours last among its own
        // keys. Edit the two strings separately.
        std::string asked;
    } cases[] = {
        {"working time", pPeriod, m_document.CreateTypedObject<CWorkingTime>(),
         " StartTime:double EndTime:double Owner:ref", " StartTime EndTime Owner"},
        {"week day", pDay, m_document.CreateTypedObject<CWeekDay>(),
         " WeekDayDate:double DayType:int WorkingTimes:list Owner:ref",
         " WeekDayDate DayType WorkingTimes Owner"},
        {"calendar", pCalendar, m_document.CreateTypedObject<CCalendar>(),
         " Name:string BaseCalendar:ref WeekDays:list ExceptionDays:list", kCalendarAsked},
        {"project", &project, &project,
         " WeekStartDay:int DefaultDurationFormat:int DefaultStartTime:double"
         " DefaultFinishTime:double StartDate:double FinishDate:double WorkingTimePerDay:int"
         " WorkingTimePerWeek:int WorkingDaysPerMonth:int ScheduleFromStart:bool"
         " ShowCriticalPath:bool Name:string",
         " WeekStartDay DefaultStartTime DefaultFinishTime StartDate FinishDate"
         " DefaultDurationFormat WorkingTimePerDay WorkingTimePerWeek WorkingDaysPerMonth"
         " ScheduleFromStart ShowCriticalPath"
             + kCalendarAsked},
        {"task link", pLink, m_document.CreateTypedObject<CTaskRelation>(),
         " Predecessor:ref LinkType:int LagFormat:int LinkLag:double Visible:bool"
         " BoundingRect:rect DrawingLayer:int Owner:ref",
         " Predecessor LinkType LagFormat LinkLag Visible BoundingRect DrawingLayer SelectRect"
         " ExportContainerList ContainerList Owner"},
        {"task", pMiddle, m_document.CreateTypedObject<CTaskTimeInfo>(),
         " DurationFormat:int Duration:double Contact:string CreateDate:double Milestone:bool"
         " ConstraintType:int ConstraintDate:double Deadline:double TotalSlack:double"
         " Predecessors:list Successors:list TaskColor1:int TaskColor2:int bShowResources:bool"
         " bShowTasknames:bool"
             + kInfo + " Owner:ref",
         " DurationFormat Duration Contact CreateDate Milestone ConstraintType ConstraintDate"
         " Deadline TotalSlack Predecessors Successors bShowResources bShowTasknames TaskColor1"
         " TaskColor2"
             + kInfoAsked},
        {"human resource", &human, &human,
         " Email:string ResourceType:int Name:string Initials:string",
         " Email ResourceType Name Initials Listeners Owner"},
        {"material resource", &material, &material, " ResourceType:int Name:string Initials:string",
         " ResourceType Name Initials Listeners Owner"},
        {"time info", &info, &info, kInfo, kInfoAsked},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CRecordingStorage saved;
        // Even with the deep flag off, the rows expect list and ref entries.
        c.pObject->Save(&saved, false);
        EXPECT_EQ(PlanningJoined(saved.Saved()), c.saved);
        // A second recorder, which received no save, keeps the load's requests apart from the keys
        // written above.
        CRecordingStorage asked;
        c.pBlank->Load(&asked);
        EXPECT_EQ(PlanningJoined(asked.Asked()), c.asked);
    }
}

} // namespace
