/*
 * Exercises the kinds of time scale a mind map can use: saving and loading them, shortening the
 * text of a time range, choosing tick steps and converting the times on nodes when the scale
 * changes. The conversion tests follow one order: build a map, install a time type, give nodes
 * their times, then install another type and read the nodes again. Text tests use types outside a
 * document and set the format through a small subclass. Expected texts with names or locale dates
 * are formatted by the time classes themselves, so they hold under any regional settings.
 */
#include "../document/TestMap.h"
#include "tasks/TimeTypeDaily.h"
#include "tasks/TimeTypeDate.h"
#include "tasks/TimeTypeGeological.h"
#include "tasks/TimeTypeHistoric.h"
#include "tasks/TimeTypePrehistoric.h"
#include "tasks/TimeTypeProjectManagement.h"
#include "tasks/TimeTypeTaskManagement.h"
#include "tasks/TimeTypeWeekly.h"

#include <NdBase/BaseNode.h>
#include <NdBase/Node.h>
#include <NdBase/TaskTimeInfo.h>
#include <NdBase/TimeDaily.h>
#include <NdBase/TimeData.h>
#include <NdBase/TimeInfo.h>
#include <NdBase/TimeStd.h>
#include <NdBase/TimeTask.h>
#include <NdBase/TimeWeekly.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace doctest {
namespace {

/// Gives the tests the format the time line would have chosen.
template <class T> class CFormatted : public T
{
public:
    // The this-> is required: the base depends on T, so the compiler does not look there for a
    // bare member name.
    void SetCurrentFormat(const char* pszFormat) { this->m_strTickTextFormat = pszFormat; }
};

/// A time line whose tick widths ask for fixed spans of time.
class CFixedTimeData : public CTimeData
{
public:
    // InitializeTicks gets both limits from this object, so a test can ask for a span in seconds
    // without a window or a zoom level.
    CFixedTimeData(double bigMin, double smallMin)
        : m_bigMin(bigMin)
        , m_smallMin(smallMin)
    {}
    double GetBigTickMinTimeResolution() override { return m_bigMin; }
    double GetSmallTickMinTimeResolution() override { return m_smallMin; }

private:
    double m_bigMin;
    double m_smallMin;
};

// Gives the time as the plain number that the types and time infos work with, with seconds at 0.
double Date(int year, int month, int day, int hour = 0, int minute = 0)
{
    return CTimeStd(year, month, day, hour, minute, 0).GetTime();
}

class TimeTypesTest : public DocumentTest
{
protected:
    /// A time-format file in the test's folder.
    std::string Ini(const std::string& text)
    {
        // The file name is fixed, so a second call within a test replaces the first file. The
        // temporary stream closes at the end of its statement, which means the text is on disk
        // before the path is returned.
        const std::string path = Path("timeformats.ini");
        std::ofstream(path) << text;
        return path;
    }
    // The index counts the root's direct sub-nodes from 0 and must be below their number, as
    // std::next does not check the end of the list.
    CNode* Node(CMindMapDoc& document, int nMain)
    {
        auto* pRoot = dynamic_cast<CBaseNode*>(document.GetDocumentNode());
        return dynamic_cast<CNode*>(*std::next(pRoot->GetSubNodes().begin(), nMain));
    }
    // Creates the type from its stored class name and makes it the document's time type. Where
    // nodes already have times, this step also converts or drops them, so time infos fetched
    // earlier must not be used afterwards.
    CTimeType* Install(CMindMapDoc& document, const char* pszType)
    {
        auto* pType = document.CreateTypedObject<CTimeType>(pszType);
        document.SetTimeType(pType);
        return pType;
    }
    /// A plain time info on the node, with both ends at day resolution.
    void GiveTime(CMindMapDoc& document, int nMain, double start, double end)
    {
        // The info is created through the document by class name, as the types are, and attached
        // to the node before its fields are filled in.
        auto* pInfo = document.CreateTypedObject<CTimeInfo>("CTimeInfo");
        Node(document, nMain)->SetTimeInfo(pInfo);
        pInfo->SetStartFormatResolution(2);
        pInfo->SetEndFormatResolution(2);
        pInfo->SetStartTime(start, false);
        pInfo->SetEndTime(end, false);
    }
};

// Saves a document for each type and opens it again. Type and section name differ on purpose: the
// calendar, task and project types all use the section Date, so the section alone can't identify a
// class.
TEST_F(TimeTypesTest, EachStoredTypeComesBackAsItsClassWithItsRange)
{
    const struct
    {
        const char* name;
        const char* section;
        double min;
        double max;
        size_t formats;
    } cases[] = {
        {"CTimeTypeDate", "Date", 0, 94638844799.0, 6},
        {"CTimeTypeTaskManagement", "Date", 62577100800.0, 64659859200.0, 6},
        {"CTimeTypeProjectManagement", "Date", 62577100800.0, 64659859200.0, 6},
        {"CTimeTypeWeekly", "Weekly", -60480000000.0, 60480000000.0, 5},
        {"CTimeTypeDaily", "Daily", -86400000000.0, 86400000000.0, 4},
        {"CTimeTypeHistoric", "Historic", -157680000000000.0, Date(2999, 12, 31), 6},
        {"CTimeTypePrehistoric", "PreHistoric", 0, 100000.0, 0},
        {"CTimeTypeGeological", "Geological", -20000000000.0, 20000000000.0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row writes its own file, so a failed save can't be hidden by a file left from the
        // row before.
        const std::string path = Path(std::string(c.name) + ".ndp");
        {
            // The inner block destroys this document before the file is opened, so the later
            // checks see just what was stored.
            std::unique_ptr<CMindMapDoc> pDocument = NewDocument();
            BuildMap(*pDocument, 1, 0);
            ASSERT_NE(Install(*pDocument, c.name), nullptr);
            // The cast gives null for the other types, so the working time is set on the project
            // type alone and has to survive the file.
            auto* pProject = dynamic_cast<CTimeTypeProjectManagement*>(pDocument->GetTimeType());
            if (pProject)
                pProject->SetWorkingTimePerDay(450);
            ASSERT_TRUE(pDocument->OnSaveDocument(path.c_str()));
        }
        std::unique_ptr<CMindMapDoc> pOpened = NewDocument();
        ASSERT_TRUE(pOpened->OnOpenDocument(path.c_str()));
        CTimeType* pType = pOpened->GetTimeType();
        ASSERT_NE(pType, nullptr);
        EXPECT_EQ(pType->GetType(), c.name);
        EXPECT_EQ(pType->GetTypeName(), c.section);
        EXPECT_EQ(pType->GetMin(), c.min);
        EXPECT_EQ(pType->GetMax(), c.max);
        EXPECT_EQ(pType->GetFormats().size(), c.formats);
        EXPECT_FALSE(pType->GetTimeTypeName().IsEmpty());
        // Only the project type is the map's project, and its settings travel with it.
        CProjectBase* pProject = pOpened->GetProject();
        EXPECT_EQ(pProject != nullptr, std::string(c.name) == "CTimeTypeProjectManagement");
        if (pProject)
            EXPECT_EQ(pProject->GetWorkingTimePerDay(), 450);
    }
}

// A type may have no time value to format with. The text functions then return a visible marker,
// while GetFormattedTime returns an empty string; callers must cope with a null GetTimeValue.
TEST_F(TimeTypesTest, WithoutAScaleEveryTextIsMissing)
{
    CTimeTypePrehistoric type;
    EXPECT_EQ(type.GetTimeValue(), nullptr);
    EXPECT_EQ(type.GetTimeText(5.0, CString()), "MISSING");
    EXPECT_EQ(type.GetTruncatedTimeText(5.0, 9.0), "MISSING");
    EXPECT_EQ(type.GetFormattedTime(5.0, 0), "");
}

TEST_F(TimeTypesTest, ADateLosesWhatItSharesWithTheEnd)
{
    CFormatted<CTimeTypeDate> type;
    type.SetCurrentFormat("%LOCALEDATEDMY %H:%M");
    const double start = Date(2005, 3, 3, 10, 0);
    CTimeStd value(start);
    const std::string full = value.Format("%LOCALEDATEDMY %H:%M").GetString();
    const std::string year = value.Format("%LOCALEDATEY").GetString();
    const std::string clock = value.Format("%H:%M").GetString();
    // Guards the erase below, which would throw std::out_of_range if the locale's date did not
    // contain the year in this form.
    ASSERT_NE(full.find(year), std::string::npos);

    // Another day of the same year: only the year goes.
    std::string expected = full;
    // Just the characters of the year are taken out. Separators and blanks around it stay, so a
    // date written 03/03/2005 10:00 would become 03/03/ 10:00.
    expected.erase(expected.find(year), year.size());
    const std::string otherDay = type.GetTruncatedTimeText(start, Date(2005, 3, 5)).GetString();
    EXPECT_EQ(otherDay, expected);
    // The same day: the month goes as well, and the time of day stays.
    const std::string sameDay =
        type.GetTruncatedTimeText(start, Date(2005, 3, 3, 18, 0)).GetString();
    // What is left of the date depends on the locale, so this case checks properties instead of a
    // full text: no year, shorter than the text for another day, and the clock still at the end.
    EXPECT_EQ(sameDay.find(year), std::string::npos) << sameDay;
    EXPECT_LT(sameDay.size(), otherDay.size()) << sameDay;
    EXPECT_EQ(sameDay.substr(sameDay.size() - clock.size()), clock);
    // Another year, the same time, or a format of the year alone: the whole text.
    EXPECT_EQ(type.GetTruncatedTimeText(start, Date(2006, 3, 3)).GetString(), full);
    EXPECT_EQ(type.GetTruncatedTimeText(start, start).GetString(), full);
    // Here the year is the whole text. Cutting the shared part would leave nothing, so it has to
    // stay.
    type.SetCurrentFormat("%LOCALEDATEY");
    EXPECT_EQ(type.GetTruncatedTimeText(start, Date(2005, 3, 5)).GetString(), year);
}

TEST_F(TimeTypesTest, AWeekOrADayIsWrittenOnceWhenBothEndsShareIt)
{
    // The splitter entry names the comma at which a text is cut into parts, and UseTruncatedText
    // turns shortening on. The formats hold their parts in order from the largest unit to the
    // smallest.
    const std::string ini = Ini("[Weekly]\nFormatRes0=%W\nFormatRes1=%W, %A, %H:%M\n"
                                "[Daily]\nFormatRes0=%D\nFormatRes1=%D, %H:%M\n"
                                "[Settings]\nUseTruncatedText=1\n[Splitters]\nSplitter0=,\n");
    CFormatted<CTimeTypeWeekly> weekly;
    weekly.LoadSettingsFromIniFile(ini.c_str());
    weekly.SetCurrentFormat("%W, %A, %H:%M");
    const double week = 7 * 86400.0;
    // Three weeks, one day and ten hours. An hour later is the same day, a day later is still the
    // same week, and seven days later is the next week, so the three checks cover each level of
    // sharing.
    const double start = 3 * week + 86400.0 + 10 * 3600.0;
    CTimeWeekly value(start);
    const CString clock = value.Format("%H:%M");
    EXPECT_EQ(weekly.GetTruncatedTimeText(start, start + 3600.0), clock);
    // The shared week is cut off and the rest joined again with a bare comma, without the blank
    // that follows it in the format.
    EXPECT_EQ(weekly.GetTruncatedTimeText(start, start + 86400.0),
              value.Format("%A") + "," + clock);
    // With different weeks nothing is shared, so the full text returns with its original blanks.
    EXPECT_EQ(weekly.GetTruncatedTimeText(start, start + week), value.Format("%W, %A, %H:%M"));

    CFormatted<CTimeTypeDaily> daily;
    daily.LoadSettingsFromIniFile(ini.c_str());
    daily.SetCurrentFormat("%D, %H:%M");
    // Day five at 10:00. One hour more stays within the day and leaves the clock alone; 24 hours
    // more gives the full text.
    const double day = 5 * 86400.0 + 10 * 3600.0;
    EXPECT_EQ(daily.GetTruncatedTimeText(day, day + 3600.0), CTimeDaily(day).Format("%H:%M"));
    EXPECT_EQ(daily.GetTruncatedTimeText(day, day + 86400.0), CTimeDaily(day).Format("%D, %H:%M"));
}

// The step is the next round number of years at or above the requested minimum: 3 becomes 5, 7
// becomes 10, 30 becomes 50 and 70 becomes 100.
TEST_F(TimeTypesTest, ALongTimeLineStepsInRoundNumbersOfTheLargestUnit)
{
    const std::string ini = Ini("[Date]\nFormatRes0=%Y\nTickRes0=1,%Y,0,1\n");
    // An average year with its share of leap days. Real steps differ slightly, for example 1826 /
    // 365.25 = 4.999 for five years with one leap day, which is why the comparisons allow 0.01.
    const double year = 365.25 * 86400.0;
    const struct
    {
        double minYears;
        int amount;
    } cases[] = {{3, 5}, {7, 10}, {30, 50}, {70, 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.minYears);
        // A fresh type for each row, so no step chosen for an earlier row can carry over.
        CTimeTypeDate type;
        type.LoadSettingsFromIniFile(ini.c_str());
        // The small limit of 0.3 years lies below the smallest expected small step, 5 / 10 = 0.5
        // years, so it does not rule out a tenth in any row.
        CFixedTimeData data(c.minYears * year, 0.3 * year);
        data.SetMinTime(Date(2001, 6, 1));
        type.InitializeTicks(&data);
        EXPECT_EQ(type.GetBigTickCount(), c.amount);
        EXPECT_EQ(type.GetBigTickUnit(), "%Y");
        EXPECT_NEAR(data.GetBigTick() / year, c.amount, 0.01);
        // A tenth of the step, in the same unit.
        EXPECT_NEAR(data.GetSmallTick() / year, c.amount / 10.0, 0.01);
        // Integer division on purpose: for a step of 5 the count is 0 although the width is half a
        // year, while a step of 50 gives 5.
        EXPECT_EQ(type.GetSmallTickCount(), c.amount / 10);
        // Ten small steps fill one big step, which leaves nine ticks between two big ones.
        EXPECT_EQ(data.GetSmallTickCount(), 9);
        // The first big tick must not lie after the visible start, or the beginning of the time
        // line would have no tick to its left.
        EXPECT_LE(data.GetBigTickStartTime(), data.GetMinTime());
        // Later steps have the calendar length of their own years.
        EXPECT_NEAR(type.GetValidatedBigTick(Date(2004, 1, 1), 1.0) / year, c.amount, 0.01);
    }
}

// Changing from calendar dates to tasks keeps a time info that fits the narrower range, with its
// resolution. One that does not fit is removed from the node as a whole; it is not clipped to the
// range.
TEST_F(TimeTypesTest, CalendarTimesOutsideTheTaskScaleAreDroppedOnConversion)
{
    std::unique_ptr<CMindMapDoc> pDocument = NewDocument();
    BuildMap(*pDocument, 3, 0);
    Install(*pDocument, "CTimeTypeDate");
    GiveTime(*pDocument, 0, Date(2005, 3, 3), Date(2005, 3, 8));
    GiveTime(*pDocument, 1, Date(1900, 1, 1), Date(1900, 2, 1));
    GiveTime(*pDocument, 2, Date(2040, 1, 1), Date(2060, 1, 1));
    Install(*pDocument, "CTimeTypeTaskManagement");

    CTimeInfo* pKept = Node(*pDocument, 0)->GetTimeInfo();
    ASSERT_NE(pKept, nullptr);
    EXPECT_EQ(pKept->GetStartTime(), Date(2005, 3, 3));
    EXPECT_EQ(pKept->GetEndTime(), Date(2005, 3, 8));
    EXPECT_EQ(pKept->GetStartFormatResolution(), 2);
    EXPECT_EQ(Node(*pDocument, 1)->GetTimeInfo(), nullptr);
    EXPECT_EQ(Node(*pDocument, 2)->GetTimeInfo(), nullptr);

    // From another family nothing is carried over.
    Install(*pDocument, "CTimeTypeWeekly");
    Install(*pDocument, "CTimeTypeDate");
    EXPECT_EQ(Node(*pDocument, 0)->GetTimeInfo(), nullptr);
}

// Conversion to a project replaces plain time infos with CTaskTimeInfo and moves their ends to
// working hours. The 15:00 start on Monday becomes 08:00, and the end on Wednesday, given as
// midnight, becomes 17:00 of that day.
TEST_F(TimeTypesTest, CalendarTimesBecomeTasksOnWorkingDays)
{
    std::unique_ptr<CMindMapDoc> pDocument = NewDocument();
    BuildMap(*pDocument, 3, 0);
    Install(*pDocument, "CTimeTypeTaskManagement");
    GiveTime(*pDocument, 0, Date(2005, 3, 7, 15, 0), Date(2005, 3, 9));  // Monday to Wednesday
    GiveTime(*pDocument, 1, Date(2005, 3, 12, 9, 0), Date(2005, 3, 12)); // a Saturday
    // This info gets -1 as its end resolution, and only its start is checked after the conversion.
    Node(*pDocument, 1)->GetTimeInfo()->SetEndFormatResolution(-1);
    GiveTime(*pDocument, 2, Date(2005, 3, 10), Date(2005, 3, 11)); // Thursday to Friday
    Install(*pDocument, "CTimeTypeProjectManagement");

    auto* pFirst = dynamic_cast<CTaskTimeInfo*>(Node(*pDocument, 0)->GetTimeInfo());
    auto* pWeekend = dynamic_cast<CTaskTimeInfo*>(Node(*pDocument, 1)->GetTimeInfo());
    auto* pLast = dynamic_cast<CTaskTimeInfo*>(Node(*pDocument, 2)->GetTimeInfo());
    // A cast gives null both for a node without a time info and for one of another class, so this
    // stops the test before any of them is used.
    ASSERT_TRUE(pFirst && pWeekend && pLast);
    // The project's default day: work starts at 08:00 and ends at 17:00.
    EXPECT_EQ(pFirst->GetStartTime(), Date(2005, 3, 7, 8, 0));
    EXPECT_EQ(pFirst->GetEndTime(), Date(2005, 3, 9, 17, 0));
    // A weekend date moves on to Monday.
    EXPECT_EQ(CTimeStd(pWeekend->GetStartTime()).GetWeekday(), 0);
    EXPECT_EQ(CTimeStd(pWeekend->GetStartTime()).GetDayOfMonth(), 14);
    EXPECT_EQ(pLast->GetStartTime(), Date(2005, 3, 10, 8, 0));

    CProjectBase* pProject = pDocument->GetProject();
    ASSERT_NE(pProject, nullptr);
    // The project takes its start from the earliest task, already moved to the beginning of the
    // working day.
    EXPECT_EQ(pProject->GetProjectStartDate().GetTime(), Date(2005, 3, 7, 8, 0));
    // Only the task on the project's first day starts as soon as possible.
    EXPECT_EQ(pFirst->GetConstraintType(), CT_AS_SOON_AS_POSSIBLE);
    EXPECT_NE(pLast->GetConstraintType(), CT_AS_SOON_AS_POSSIBLE);
}

TEST_F(TimeTypesTest, ATaskSummarisesItsDatesPriorityCompletionAndResources)
{
    std::unique_ptr<CMindMapDoc> pDocument = NewDocument();
    BuildMap(*pDocument, 2, 0);
    auto* pType =
        dynamic_cast<CTimeTypeTaskManagement*>(Install(*pDocument, "CTimeTypeTaskManagement"));
    ASSERT_NE(pType, nullptr);
    GiveTime(*pDocument, 0, Date(2005, 3, 3), Date(2005, 3, 8));
    CNode* pNode = Node(*pDocument, 0);
    const CString start = CTimeStd(Date(2005, 3, 3)).Format("%LOCALEDATEDMY");
    const CString end = CTimeStd(Date(2005, 3, 8)).Format("%LOCALEDATEDMY");
    const CString text = pType->GetInfoGroupText(pNode);
    // Only the first line holds the dates. If there were no line break, Find would give -1 and
    // Left an empty string, so the check would fail cleanly.
    EXPECT_EQ(text.Left(text.Find('\n')), start + " - " + end);
    EXPECT_NE(text.Find("Priority : "), -1);
    EXPECT_NE(text.Find("Completion : 0%"), -1);

    // A start resolution of -1 empties the whole summary, priority and completion included, even
    // though the start value itself is still set.
    pNode->GetTimeInfo()->SetStartFormatResolution(-1);
    EXPECT_EQ(pType->GetInfoGroupText(pNode), "");
    EXPECT_EQ(pType->GetInfoGroupText(nullptr), "");

    // The texts of a time info: dates only for tasks, with the time for calendar dates.
    GiveTime(*pDocument, 1, Date(2005, 3, 3, 9, 30), Date(2005, 3, 4));
    CTimeInfo* pInfo = Node(*pDocument, 1)->GetTimeInfo();
    const auto text2 = [](double time, const char* pszFormat) {
        return CTimeStd(time).Format(pszFormat);
    };
    // The two parts are joined by a real backslash character, not by a line break. The 09:30 of
    // the start is left out here.
    EXPECT_EQ(pType->GetTimeText(pInfo), "Start: " + text2(Date(2005, 3, 3, 9, 30), "%d/%m/%Y")
                                             + "\\End: " + text2(Date(2005, 3, 4), "%d/%m/%Y"));
    // This type belongs to no document and reads the same info as the task type, so the difference
    // in text comes from the type alone. The end shows 00:00:00 although its resolution is a day.
    CTimeTypeDate date;
    EXPECT_EQ(date.GetTimeText(pInfo),
              "Start: " + text2(Date(2005, 3, 3, 9, 30), "%d/%m/%Y %H:%M:%S")
                  + "\\End: " + text2(Date(2005, 3, 4), "%d/%m/%Y %H:%M:%S"));
}

} // namespace
} // namespace doctest
