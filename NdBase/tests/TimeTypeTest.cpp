/*
 * Tests how CTimeType reads its formats, tick steps and splitters from an ini file and turns times
 * into text with them. A type reads the section that bears its type name, plus the shared Settings
 * and Splitters sections. Tick entries go through ParseTimeRes, which measures the step in seconds
 * and stores it under that length, so equal steps replace each other. Most file tests write a
 * small file into a temporary folder, and the last test reads the file installed with the program.
 */
#include "TimetypesFixture.h"

#include <NdBase/TimeStd.h>
#include <NdBase/TimeType.h>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using timetypes_test::CTestDailyType;
using timetypes_test::CTestDateType;
using timetypes_test::CTestEmptyType;

constexpr double kTimeTypeDay = 86400;

// The test framework builds a new fixture object for each test, so each one gets its own temporary
// folder, and TearDown deletes it with all its files.
class TimeFormatFileTest : public ::testing::Test
{
protected:
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    // Writing the same name again replaces the old text, which lets a loop try several contents in
    // one folder.
    std::string Write(const char* pszText, const char* pszName = "timeformats.ini")
    {
        return timetypes_test::WriteFile(m_dir, pszName, pszText);
    }

    std::string m_dir = timetypes_test::MakeTempFolder();
};

TEST_F(TimeFormatFileTest, ReadsFormatsTicksSwitchAndSplitters)
{
    // Numbered keys are read up to the first gap: FormatRes3 is absent, so FormatRes4 is ignored,
    // and the empty TickRes6 hides TickRes7. A tick entry holds count, unit, format index and
    // small-tick flag. An unknown unit such as %Q or a count of 0 makes no step, but reading goes
    // on with the next key. The Daily section belongs to another type and must not add to the
    // formats.
    const std::string path = Write("[Date]\n"
                                   "FormatRes0=%Y\n"
                                   "FormatRes1=%m %Y\n"
                                   "FormatRes2=%d.%m.%Y\n"
                                   "FormatRes4=never read\n"
                                   "TickRes0=1,%Y,0\n"
                                   "TickRes1=1,%m,1,0\n"
                                   "TickRes2=5,%Q,0\n"
                                   "TickRes3=0,%d,0\n"
                                   "TickRes4=1,%Y,7\n"
                                   "TickRes5=1,,%d,,2\n"
                                   "TickRes6=\n"
                                   "TickRes7=1,%H,0\n"
                                   "[Settings]\n"
                                   "UseTruncatedText=10\n"
                                   "[Splitters]\n"
                                   "Splitter0=-\n"
                                   "Splitter1=,\n"
                                   "[Daily]\n"
                                   "FormatRes0=%D\n");
    CTestDateType type;
    type.LoadSettingsFromIniFile(path.c_str());

    ASSERT_EQ(type.GetFormats().size(), 3u);
    EXPECT_STREQ(type.GetFormats()[2], "%d.%m.%Y");

    // Steps are measured from 1 January of year 1: a month is 31 days, a year 365.
    const auto& ticks = type.GetTickResolutions();
    ASSERT_EQ(ticks.size(), 3u);
    // Looking up a double by equality works here because the steps are whole seconds, which a
    // double holds exactly.
    const auto year = ticks.find(365 * kTimeTypeDay);
    ASSERT_NE(year, ticks.end());
    EXPECT_EQ(year->second.count, 1);
    EXPECT_STREQ(year->second.unit, "%Y");
    EXPECT_EQ(year->second.format, 0); // the later "1,%Y,7" replaced it, its format out of range
    // Without a fourth field a step allows small ticks; the month entry turns them off with its
    // closing 0.
    EXPECT_TRUE(year->second.bSmallTick);
    const auto month = ticks.find(31 * kTimeTypeDay);
    ASSERT_NE(month, ticks.end());
    EXPECT_EQ(month->second.format, 1);
    EXPECT_FALSE(month->second.bSmallTick);
    // Empty fields are skipped: "1,,%d,,2" is one day in format 2.
    const auto day = ticks.find(kTimeTypeDay);
    ASSERT_NE(day, ticks.end());
    EXPECT_EQ(day->second.format, 2);
    EXPECT_TRUE(day->second.bSmallTick);
    EXPECT_EQ(ticks.count(3600), 0u); // after the first empty key

    EXPECT_TRUE(type.UseTruncatedText());
    ASSERT_EQ(type.GetSplitters().size(), 2u);
    EXPECT_STREQ(type.GetSplitters()[0], "-");
    EXPECT_STREQ(type.GetSplitters()[1], ",");
}

TEST_F(TimeFormatFileTest, TruncatedTextNeedsALeadingOne)
{
    const std::pair<const char*, bool> cases[] = {
        {"UseTruncatedText=1\n", true},  {"UseTruncatedText=10\n", true},
        {"UseTruncatedText=0\n", false}, {"UseTruncatedText=yes\n", false},
        {"UseTruncatedText=\n", false},  {"", false},
    };
    for (const auto& [line, expected] : cases) {
        SCOPED_TRACE(line);
        const std::string path = Write((std::string("[Settings]\n") + line).c_str());
        CTestDateType type;
        // The switch is on before loading, so the cases expecting false show that a file with the
        // key missing or unreadable turns it off. Only the first character decides, which is why
        // 10 counts as on.
        EXPECT_TRUE(type.UseTruncatedText());
        type.LoadSettingsFromIniFile(path.c_str());
        EXPECT_EQ(type.UseTruncatedText(), expected);
    }
}

TEST_F(TimeFormatFileTest, AFileWithoutTheSectionEmptiesTheFormats)
{
    const std::string path = Write("[Weekly]\nFormatRes0=%W\nTickRes0=1,%W,0\n");
    CTestDateType type;
    type.LoadSettingsFromIniFile(path.c_str());
    // A file that exists replaces the built-in formats even when it has nothing for this type.
    // Format 0 is then out of range and gives an empty text.
    EXPECT_TRUE(type.GetFormats().empty());
    EXPECT_TRUE(type.GetTickResolutions().empty());
    EXPECT_STREQ(type.GetFormattedTime(0, 0), "");
}

TEST_F(TimeFormatFileTest, AMissingFileKeepsTheBuiltInSettings)
{
    CTestDateType type;
    // Unlike a file without the section, a path that cannot be read as a file leaves the settings
    // as the constructor made them: three formats, no ticks, truncated text on.
    type.LoadSettingsFromIniFile((m_dir + "/missing.ini").c_str());
    type.LoadSettingsFromIniFile(m_dir.c_str()); // a folder is no file either
    EXPECT_EQ(type.GetFormats().size(), 3u);
    EXPECT_TRUE(type.GetTickResolutions().empty());
    EXPECT_TRUE(type.UseTruncatedText());
    EXPECT_TRUE(type.GetSplitters().empty());
}

TEST_F(TimeFormatFileTest, TheLanguageFileComesBeforeTheCommonOne)
{
    // The files need no useful content, since the search goes by name and presence alone.
    Write("[Date]\n", "timeformats.ini");
    const std::string german = Write("[Date]\n", "timeformatsGerman.ini");
    const CString folder = m_dir.c_str();
    EXPECT_STREQ(CTimeType::LocateTimeFormatsFile("", folder, "German"), german.c_str());
    // A separator is added only when the folder does not end in one, so both spellings give the
    // same path.
    EXPECT_STREQ(CTimeType::LocateTimeFormatsFile("", folder + "/", "German"), german.c_str());
    EXPECT_STREQ(CTimeType::LocateTimeFormatsFile("", folder, "French"),
                 (m_dir + "/timeformats.ini").c_str());
    // A closing backslash counts as a separator too. On this platform it is an ordinary character
    // in a file name, so no such file exists; the common path is returned without a check that it
    // is there.
    EXPECT_STREQ(CTimeType::LocateTimeFormatsFile("", folder + "\\", "French"),
                 (m_dir + "\\timeformats.ini").c_str());
    // A path given explicitly comes back unchanged, ahead of both the folder and the language.
    EXPECT_STREQ(CTimeType::LocateTimeFormatsFile("/elsewhere/my.ini", folder, "German"),
                 "/elsewhere/my.ini");
}

TEST(TimeTypeTexts, FormatTokensInTheEnglishLocale)
{
    CTestDateType type;
    const double date = CTimeStd(2009, 3, 5, 14, 30, 15).GetTime();
    EXPECT_STREQ(type.GetFormattedTime(date, 0), "2009");
    EXPECT_STREQ(type.GetTimeText(date, "%d.%mn.%Y %HH:%MM:%SS %P"), "5.March.2009 02:30:15 PM");
    EXPECT_STREQ(type.GetTimeText(date, "%A, %mns"), "Thursday, Mar");
    // With three built-in formats the valid indexes are 0 to 2, and one outside on either side
    // gives an empty text.
    EXPECT_STREQ(type.GetFormattedTime(date, -1), "");
    EXPECT_STREQ(type.GetFormattedTime(date, 3), "");

    // Without a format the tick text format applies.
    CTestDailyType daily;
    EXPECT_STREQ(daily.GetTickTextFormat(), "%d:%H:%M:%S");
    // The sum is 2 days, 13 hours and 5 seconds. %D gives the full days and %HH the twelve-hour
    // clock, hence 2 and 01:00.
    EXPECT_STREQ(daily.GetTimeText(2 * kTimeTypeDay + 3600 * 13 + 5, "%D %HH:%MM"), "2 01:00");
    EXPECT_STREQ(daily.GetTruncatedTimeText(kTimeTypeDay, 0), daily.GetTimeText(kTimeTypeDay, ""));

    // Without a time value object there is nothing to format or to step. Texts become the word
    // MISSING, the indexed format is empty because the type has no formats, and no tick step can
    // be made.
    CTestEmptyType empty;
    EXPECT_STREQ(empty.GetTimeText(5, "%Y"), "MISSING");
    EXPECT_STREQ(empty.GetTimeText(5, ""), "MISSING");
    EXPECT_STREQ(empty.GetFormattedTime(5, 0), "");
    EXPECT_FALSE(empty.ParseTimeRes("1,%U,0"));
}

TEST(TimeTypeTexts, ParseTimeResAnswersWhetherAStepWasMade)
{
    CTestDailyType type;
    EXPECT_FALSE(type.ParseTimeRes(""));
    EXPECT_FALSE(type.ParseTimeRes("3,%Y,0")); // the day scale knows no years
    // Text that is not a number counts as 0, and a step of length 0 is refused.
    EXPECT_FALSE(type.ParseTimeRes("abc,%D"));
    // Six hours are stored under 21600 seconds. The omitted fields take their defaults: format 0
    // and small ticks allowed.
    EXPECT_TRUE(type.ParseTimeRes("6,%H"));
    ASSERT_EQ(type.GetTickResolutions().count(6 * 3600), 1u);
    EXPECT_TRUE(type.GetTickResolutions().at(6 * 3600).bSmallTick);
    EXPECT_EQ(type.GetTickResolutions().at(6 * 3600).format, 0);
}

// The program's own file: every section reads, its steps grow and its formats exist.
TEST(ShippedTimeFormats, EveryTypeReadsItsSection)
{
    const std::string path = timetypes_test::BinFolder() + "/resources/timeformats.ini";
    // The test stops here when the data is not installed, because loading a missing file would
    // quietly keep the built-in formats and make the later failures misleading.
    ASSERT_TRUE(std::filesystem::exists(path)) << path;
    const CString file = path.c_str();

    CTestDateType date;
    date.LoadSettingsFromIniFile(file);
    ASSERT_EQ(date.GetFormats().size(), 6u);
    EXPECT_STREQ(date.GetFormats()[5], "%LOCALEDATEDMY %H:%MM:%SS %P");
    // Dates read as the user's locale writes them, never as bare numbers.
    const double march2 = CTimeStd(2026, 3, 2, 9, 5, 0).GetTime();
    EXPECT_STREQ(date.GetFormattedTime(march2, 0), "2026");
    EXPECT_STREQ(date.GetFormattedTime(march2, 1), "Mar 2026");
    EXPECT_STREQ(date.GetFormattedTime(march2, 2), "Mar 2, 2026");
    EXPECT_STREQ(date.GetFormattedTime(march2, 4), "Mar 2, 2026 9:05 AM");
    // Steps are keyed by their length, so 24 entries mean 24 different lengths. The first is one
    // second, and the year is found at 365 days.
    EXPECT_EQ(date.GetTickResolutions().size(), 24u);
    EXPECT_EQ(date.GetTickResolutions().begin()->first, 1);
    EXPECT_EQ(date.GetTickResolutions().at(365 * kTimeTypeDay).unit, "%Y");
    EXPECT_TRUE(date.UseTruncatedText());
    EXPECT_EQ(date.GetSplitters().size(), 3u);

    CTestDailyType daily;
    daily.LoadSettingsFromIniFile(file);
    ASSERT_EQ(daily.GetFormats().size(), 4u);
    EXPECT_EQ(daily.GetTickResolutions().size(), 12u);
    // One day, 13 hours and 5 minutes: the day count stands before the comma, and 13:05 becomes
    // 1:05 PM.
    const double time = kTimeTypeDay + 3600 * 13 + 60 * 5;
    EXPECT_STREQ(daily.GetFormattedTime(time, 2), "1, 1:05 PM");

    // The key order of the file is the order of the steps, each labelled in a format it has.
    for (CTimeType* pType : {static_cast<CTimeType*>(&date), static_cast<CTimeType*>(&daily)}) {
        SCOPED_TRACE(pType->GetTypeName().GetString());
        for (const auto& [step, tick] : pType->GetTickResolutions())
            EXPECT_LT(tick.format, static_cast<int>(pType->GetFormats().size()));
    }
}

} // namespace
