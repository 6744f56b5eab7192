/*
 * Writes calendars and a whole project as XML with CXMLExport, checks the text, then reads the
 * files back and compares the objects. The fixture's document creates the calendars, AddException
 * fills them, and ExportCalendar turns one into text that Periods reduces to date pairs. The later
 * tests go the other way: one imports an exported map into a second document, the other imports a
 * lone calendar file into a calendar that already has content. An export must come before the
 * import that reads its file.
 */
#include "../document/TestMap.h"
#include "exchange/XMLExport.h"
#include "exchange/XMLImport.h"
#include "exchange/XMLMapImport.h"
#include "stock/StockMaps.h"
#include "tasks/TimeTypeProjectManagement.h"

#include <NdBase/Calendar.h>
#include <NdBase/HumanResource.h>
#include <NdBase/ResourceBase.h>
#include <NdBase/TimeTask.h>
#include <NdBase/WeekDay.h>
#include <NdBase/WorkingTime.h>
#include <Vault/POM.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

namespace doctest {
namespace {

class XMLProjectTest : public DocumentTest
{
protected:
    XMLProjectTest()
        : m_pDocument(NewDocument())
    {}

    // Each call makes another calendar in the same document, so days added to one do not show up
    // in the next. The check is an EXPECT because an ASSERT cannot be used in a function that
    // returns a value.
    CCalendar* NewCalendar()
    {
        auto* pCalendar = m_pDocument->CreateTypedObject<CCalendar>("CCalendar");
        EXPECT_TRUE(pCalendar->CreateCalendar("Standard", nullptr));
        return pCalendar;
    }

    // An exception day on the date, free without hours, else working those (from, to) hours.
    static void AddException(CCalendar* pCalendar, int month, int day,
                             std::vector<std::pair<int, int>> hours = {})
    {
        // The day is created through the calendar's own POM, so the helper serves a bare CCalendar
        // and the project, which is passed as one.
        auto* pDay = pCalendar->GetPOM()->CreateTypedObject<CWeekDay>();
        pDay->SetDayType(DT_EXCEPTION);
        // The year is fixed at 2008, so month 1 lies before month 12 and never in the following
        // year.
        pDay->SetTime(CTimeTask(2008, month, day, 0, 0, 0).GetTime());
        for (const auto& [from, to] : hours)
            pDay->AddWorkingTime(from, 0, to, 0);
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(pCalendar->AddDay(pDay));
    }

    // The writer needs no document, since the calendar is passed in. Repeated calls write to the
    // same calendar.xml, so the text is read back at once, and the last file stays for a test that
    // imports it.
    std::string ExportCalendar(CCalendar* pCalendar)
    {
        CXMLExport writer(nullptr);
        EXPECT_TRUE(writer.ExportProject(pCalendar, Path("calendar.xml").c_str(), ""));
        return ReadFile(Path("calendar.xml"));
    }

    std::unique_ptr<CMindMapDoc> m_pDocument;
};

// The exception periods of a calendar: (from, to) of each, in the order written.
std::vector<std::pair<std::string, std::string>> Periods(const std::string& xml)
{
    // Matches only self-closing elements with FromDate ahead of ToDate. A period written in
    // another form is skipped, which shows up as a shorter list and not as an error here.
    static const std::regex period("<tvnd:TimePeriod FromDate=\"([^\"]+)\" ToDate=\"([^\"]+)\"/>");
    std::vector<std::pair<std::string, std::string>> result;
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), period);
         it != std::sregex_iterator(); ++it)
        result.emplace_back((*it)[1].str(), (*it)[2].str());
    return result;
}

TEST_F(XMLProjectTest, TheWorkWeekIsWrittenDayByDay)
{
    const std::string xml = ExportCalendar(NewCalendar());
    const std::string working =
        "<tvnd:WorkingTimes><tvnd:WorkingTime FromTime=\"08:00:00\" ToTime=\"12:00:00\"/>"
        "<tvnd:WorkingTime FromTime=\"13:00:00\" ToTime=\"17:00:00\"/></tvnd:WorkingTimes>";
    std::string days;
    // Types 0 to 4 carry both working spans; 5 and 6 close at once. Type 5, for example, gives
    // DayType="5" DayWorking="0"/> with no WorkingTimes inside.
    for (int type = 0; type < 7; ++type)
        days += "<tvnd:WeekDay DayType=\"" + std::to_string(type) + "\" DayWorking=\""
                + (type < 5 ? "1\">" + working + "</tvnd:WeekDay>" : "0\"/>");
    // The week is searched for as one unbroken string, so a change in order, spacing or attributes
    // fails the test.
    EXPECT_NE(xml.find("<tvnd:Project><tvnd:Calendar><tvnd:WeekDays>" + days
                       + "</tvnd:WeekDays></tvnd:Calendar></tvnd:Project>"),
              std::string::npos)
        << xml;
    EXPECT_EQ(xml.find("dt:dt"), std::string::npos);
    CXMLExport writer(nullptr);
    // A null calendar is refused without leaving an empty file behind.
    EXPECT_FALSE(writer.ExportProject(nullptr, Path("none.xml").c_str(), ""));
    EXPECT_FALSE(Exists(Path("none.xml")));
}

TEST_F(XMLProjectTest, ExceptionDaysAreGroupedIntoPeriods)
{
    using Hours = std::vector<std::pair<int, int>>;
    struct Day
    {
        int month;
        int day;
        Hours hours;
    };
    struct Case
    {
        const char* name;
        std::vector<Day> days;
        std::vector<std::pair<std::string, std::string>> periods;
    };
    // Both ends of a period are midnights and the last day is included: 24 to 26 December ends at
    // 2008-12-26T00:00:00, not on the 27th.
    const auto at = [](const char* date) { return std::string(date) + "T00:00:00"; };
    // Days join one period only when their dates are adjacent and their hours are equal. In the
    // last case both dates fall in 2008, 365 days apart, so they stay separate; they are also
    // added in reverse and expected in date order.
    const Case cases[] = {
        {"three holidays in a row",
         {{12, 24, {}}, {12, 25, {}}, {12, 26, {}}},
         {{at("2008-12-24"), at("2008-12-26")}}},
        {"Monday and Wednesday",
         {{12, 1, {}}, {12, 3, {}}},
         {{at("2008-12-01"), at("2008-12-01")}, {at("2008-12-03"), at("2008-12-03")}}},
        {"free then working",
         {{12, 5, {}}, {12, 6, {{9, 12}}}},
         {{at("2008-12-05"), at("2008-12-05")}, {at("2008-12-06"), at("2008-12-06")}}},
        {"working with other hours",
         {{12, 6, {{9, 12}}}, {12, 7, {{9, 13}}}},
         {{at("2008-12-06"), at("2008-12-06")}, {at("2008-12-07"), at("2008-12-07")}}},
        {"working with the same hours",
         {{12, 6, {{9, 12}}}, {12, 7, {{9, 12}}}},
         {{at("2008-12-06"), at("2008-12-07")}}},
        {"across the year",
         {{12, 31, {}}, {1, 1, {}}},
         {{at("2008-01-01"), at("2008-01-01")}, {at("2008-12-31"), at("2008-12-31")}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCalendar* pCalendar = NewCalendar();
        for (const Day& day : c.days)
            AddException(pCalendar, day.month, day.day, day.hours);
        EXPECT_EQ(Periods(ExportCalendar(pCalendar)), c.periods);
    }
}

TEST_F(XMLProjectTest, ProjectCalendarAndResourcesComeBackFromAnExportedMap)
{
    auto* pProject =
        m_pDocument->CreateTypedObject<CTimeTypeProjectManagement>("CTimeTypeProjectManagement");
    m_pDocument->SetTimeType(pProject);
    ASSERT_TRUE(pProject->CreateCalendar("Standard", nullptr));
    // Times of day are seconds from midnight: 18 * 3600 is 18:00 and 9.5 * 3600 is 09:30.
    pProject->SetDefaultFinishTime(CTimeTask(18 * 3600.0));
    pProject->SetDefaultStartTime(CTimeTask(9.5 * 3600.0));
    pProject->SetWorkingTimePerDay(450);
    pProject->SetWorkingDaysPerMonth(18);
    pProject->SetWeekStartDay(DT_MONDAY);
    pProject->SetScheduleFromStart(false);
    // Given at midnight, but expected in the file and after import at 18:00, the default finish
    // time set above.
    pProject->SetProjectFinishDate(CTimeTask(2008, 12, 31, 0, 0, 0));
    pProject->GetDefaultDay(DT_SATURDAY)->AddWorkingTime(10, 0, 14, 0);
    for (int day : {24, 25, 26})
        AddException(pProject, 12, day);
    // Follows the 26th directly but has working hours, so it forms a second period beside the
    // three free days.
    AddException(pProject, 12, 27, {{9, 12}});
    auto* pAnna = dynamic_cast<CHumanResource*>(m_pDocument->CreateResource("Anna", RT_HUMAN));
    ASSERT_NE(pAnna, nullptr);
    pAnna->SetEmail("anna@example.org");
    m_pDocument->CreateResource("Crane", RT_MATERIAL);
    m_pDocument->CreateResource("Ben", RT_HUMAN);
    CXMLExport writer(m_pDocument.get());
    ASSERT_TRUE(writer.ExportDocument(Path("plan.xml").c_str(), ""));
    const std::string xml = ReadFile(Path("plan.xml"));
    EXPECT_NE(xml.find("FinishDate=\"2008-12-31T18:00:00\""), std::string::npos);
    // A project scheduled from its finish writes no start date.
    EXPECT_EQ(xml.find("StartDate="), std::string::npos);
    // An empty address is left out.
    EXPECT_NE(xml.find("<tvnd:Resource Name=\"Ben\" Type=\"1\"/>"), std::string::npos) << xml;

    auto pTarget = NewDocument();
    ASSERT_TRUE(stockmaps::BuildMindMap(*pTarget, "Central Topic", IDocumentView::VIEW_MAP));
    ASSERT_EQ(CXMLMapImport::Import(*pTarget, Path("plan.xml").c_str(), ""), 1);
    EXPECT_TRUE(m_boxes.m_texts.empty());
    auto* pRead = dynamic_cast<CProjectBase*>(pTarget->GetProject());
    ASSERT_NE(pRead, nullptr);
    EXPECT_FALSE(pRead->ScheduleFromStart());
    EXPECT_EQ(pRead->GetProjectFinishDate().GetTime(), CTimeTask(2008, 12, 31, 18, 0, 0).GetTime());
    EXPECT_EQ(CXMLExport::TimeOfDayText(pRead->GetDefaultStartTime().GetTime()), "09:30:00");
    EXPECT_EQ(CXMLExport::TimeOfDayText(pRead->GetDefaultFinishTime().GetTime()), "18:00:00");
    EXPECT_EQ(pRead->GetWorkingTimePerDay(), 450);
    EXPECT_EQ(pRead->GetWorkingDaysPerMonth(), 18);
    EXPECT_EQ(pRead->GetWeekStartDay(), DT_MONDAY);
    EXPECT_EQ(pRead->GetDefaultDay(DT_SATURDAY)->GetWorkingTimes().size(), 1U);
    EXPECT_EQ(pRead->GetDefaultDay(DT_MONDAY)->GetWorkingTimes().size(), 2U);
    auto& exceptions = pRead->GetExceptionsDays();
    // The two periods in the file unfold into single days again: three free ones and the working
    // 27th.
    ASSERT_EQ(exceptions.size(), 4U);
    // 25 December 2008 is a Thursday, a working day in the standard week, so only the imported
    // exception can make it free.
    EXPECT_FALSE(pRead->IsWorkingDay(CTimeTask(2008, 12, 25, 0, 0, 0)));
    EXPECT_TRUE(pRead->IsWorkingDay(CTimeTask(2008, 12, 27, 0, 0, 0)));
    // Written again, the calendar reads as it was written.
    CXMLExport again(pTarget.get());
    ASSERT_TRUE(again.ExportDocument(Path("again.xml").c_str(), ""));
    EXPECT_EQ(Periods(ReadFile(Path("again.xml"))), Periods(xml));

    auto& resources = pTarget->GetResources();
    ASSERT_EQ(resources.size(), 3U);
    auto* pReadAnna = dynamic_cast<CHumanResource*>(resources.front());
    ASSERT_NE(pReadAnna, nullptr);
    EXPECT_EQ(pReadAnna->GetName(), "Anna");
    EXPECT_EQ(pReadAnna->GetEmail(), "anna@example.org");
    EXPECT_EQ((*std::next(resources.begin()))->GetResourceType(), RT_MATERIAL);
}

// The calendar dialog's files: a calendar alone, read into the calendar it edits.
TEST_F(XMLProjectTest, ACalendarFileIsReadIntoAGivenCalendar)
{
    CCalendar* pSource = NewCalendar();
    // Without its working times Friday counts as free. The target's Friday still works, so the
    // import has to take hours away as well as add days.
    pSource->GetDefaultDay(DT_FRIDAY)->DeleteAllChildren();
    AddException(pSource, 12, 24);
    AddException(pSource, 12, 25);
    // Called for the file it leaves; the returned text is not needed.
    ExportCalendar(pSource);

    CCalendar* pTarget = NewCalendar();
    // A day the file does not contain, there to show whether the import replaces or merges.
    AddException(pTarget, 7, 4);
    CXMLImport importer(m_pDocument.get());
    ASSERT_EQ(importer.ImportProject(pTarget, Path("calendar.xml").c_str(), ""), 1);
    EXPECT_FALSE(pTarget->GetDefaultDay(DT_FRIDAY)->IsWorkingDay());
    EXPECT_TRUE(pTarget->GetDefaultDay(DT_THURSDAY)->IsWorkingDay());
    // The calendar is made anew: the day it had before is gone.
    EXPECT_EQ(pTarget->GetExceptionsDays().size(), 2U);
    EXPECT_EQ(pTarget->GetName(), "Standard");

    CXMLImport noTarget(m_pDocument.get());
    // ImportProject returns 1 when the calendar was read and 0 when it was not, as with no
    // calendar to fill.
    EXPECT_EQ(noTarget.ImportProject(nullptr, Path("calendar.xml").c_str(), ""), 0);
    // A day without its working flag fails the calendar.
    WriteFile(Path("broken.xml"),
              "<tvnd:Nodara xmlns:tvnd=\"http://www.tarnvale.com/nodara/xml/map\"><tvnd:Project>"
              "<tvnd:Calendar><tvnd:WeekDays><tvnd:WeekDay DayType=\"0\"/></tvnd:WeekDays>"
              "</tvnd:Calendar></tvnd:Project></tvnd:Nodara>");
    CXMLImport broken(m_pDocument.get());
    EXPECT_EQ(broken.ImportProject(NewCalendar(), Path("broken.xml").c_str(), ""), 0);
}

} // namespace
} // namespace doctest
