/*
 * Tests the update check from the decision at program start to the handling of the service's
 * reply. One application class records the requested check, so the start's decision is seen
 * without a worker; the other runs the real worker. The tests on the fixture pass their state
 * through the AutoUpdate section of the profile, which is cleared before each case and must be
 * filled before the call under test. The date and request texts are tested on their own, without a
 * profile.
 */
#include "AppTestSupport.h"
#include "app/FileHelpers.h"
#include "app/MindMapApp.h"
#include "app/UpdateChecker.h"

#include <platform/WindowTest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>

namespace {

// The application with the worker's start recorded instead of made.
class UpdateApp : public CMindMapApp
{
public:
    // Names the place in the profile, so that values a test writes through this object are the
    // ones its update check reads back.
    UpdateApp()
    {
        SetRegistryKey("Tarnvale");
        SetAppRegEntry("Nodara 2.0 QX");
    }
    // Keeps the program name and build as one text, such as "Nodara 2.0 QX 190", and reports
    // success without starting anything. An override hides overloads of the same name in the base
    // class; the using-declaration below keeps them reachable.
    bool CheckForNewUpdates(LPCTSTR programName, int build) override
    {
        m_checks.push_back(std::string(programName) + " " + std::to_string(build));
        return true;
    }
    using CMindMapApp::CheckForNewUpdates;
    std::vector<std::string> m_checks;
};

// The application as it is, worker and all.
class RealUpdateApp : public CMindMapApp
{
public:
    RealUpdateApp()
    {
        SetRegistryKey("Tarnvale");
        SetAppRegEntry("Nodara 2.0 QX");
    }
};

class UpdateCheckTest : public ProfileTest
{
protected:
    // Each case starts from an empty profile.
    void ClearProfile()
    {
        // Both steps belong together: the files on disk go, and the platform's registry state is
        // reset, so no value from the case before is read again.
        std::filesystem::remove_all(m_dir / "config");
        platform::ResetRegistryForTests();
    }
};

std::time_t LocalDate(int year, int month, int day, int hour)
{
    std::tm date{};
    // The tm structure counts years from 1900 and months from 0, so 7 March 2026 becomes year 126,
    // month 2, day 7.
    date.tm_year = year - 1900;
    date.tm_mon = month - 1;
    date.tm_mday = day;
    date.tm_hour = hour;
    // A negative value lets mktime work out whether summer time applies. A fixed 0 or 1 could move
    // the result by an hour, and a time near midnight into another day.
    date.tm_isdst = -1;
    return std::mktime(&date);
}

} // namespace

TEST_F(UpdateCheckTest, TheStartDecidesOnTheNoticeAndTheCheck)
{
    ASSERT_TRUE(IsCurrentUserAdmin()); // the layer has no lesser user
    // The notice and the check are decided apart. The notice appears when the profile has neither
    // a last check nor an interval, even if updates are switched off; the check is left out only
    // in the rows where the enabled value is 0.
    const struct
    {
        const char* name;
        const char* lastCheck; // null: not in the profile
        int interval;          // -1: not in the profile
        int enabled;           // -1: not in the profile
        bool notice;
        bool check;
    } cases[] = {
        {"first run", nullptr, -1, -1, true, true},
        {"checked before", "2026 1 2", -1, -1, false, true},
        {"interval set", nullptr, 14, -1, false, true},
        {"switched off on a first run", nullptr, -1, 0, true, false},
        {"switched off", "2026 1 2", 7, 0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClearProfile();
        m_messages.clear();
        // Made anew for each case, so its list of recorded checks starts empty.
        UpdateApp app;
        // Only values the case names are written, because an absent entry and a stored one lead to
        // different results.
        if (c.lastCheck)
            app.WriteProfileString("AutoUpdate", "LastCheck", c.lastCheck);
        if (c.interval >= 0)
            app.WriteProfileInt("AutoUpdate", "CheckInterval", c.interval);
        if (c.enabled >= 0)
            app.WriteProfileInt("AutoUpdate", "ProgramUpdateEnabled", c.enabled);
        app.DoUpdateCheck();
        if (c.notice) {
            // Fatal on a mismatch, since the next lines index the first message.
            ASSERT_EQ(m_messages.size(), 1u);
            // Searching backwards from position 0 can match only at the start, so this tests how
            // the message begins.
            EXPECT_EQ(m_messages[0].rfind("Nodara will now check for program updates", 0), 0u);
            EXPECT_NE(m_messages[0].find(".\nWe strongly advise you"), std::string::npos);
        } else {
            EXPECT_TRUE(m_messages.empty());
        }
        EXPECT_EQ(app.m_checks, c.check ? std::vector<std::string>{"Nodara 2.0 QX 190"}
                                        : std::vector<std::string>{});
    }
}

TEST(UpdateChecker, DatesBodiesAndDays)
{
    EXPECT_STREQ(CUpdateChecker::BuildRequestBody("Nodara 2.0 QX", 190, "0").GetString(),
                 "ProgName=Nodara 2.0 QX&Build=190&Language=0");
    // Sent as it is: nothing in the language is escaped.
    EXPECT_STREQ(CUpdateChecker::BuildRequestBody("Nodara 2.0 QX", 190, "de&x=1").GetString(),
                 "ProgName=Nodara 2.0 QX&Build=190&Language=de&x=1");
    EXPECT_STREQ(CUpdateChecker::FormatCheckDate(LocalDate(2026, 3, 7, 15)).GetString(),
                 "2026 3 7");

    // Whole days are counted: late on 13 March is still 6 days after the 7th, and midnight on the
    // 14th makes 7. The count also crosses the turn of the year. The 16802 days of the last row
    // reach back to 1 January 1980.
    const struct
    {
        const char* lastCheck;
        std::time_t now;
        long long days;
    } cases[] = {
        {"2026 3 7", LocalDate(2026, 3, 7, 23), 0},
        {"2026 3 7", LocalDate(2026, 3, 13, 23), 6},
        {"2026 3 7", LocalDate(2026, 3, 14, 0), 7},
        {"2025 12 31", LocalDate(2026, 1, 1, 1), 1},
        // A damaged date reads as far in the past.
        {"", LocalDate(2026, 1, 1, 1), 16802},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CUpdateChecker::DaysSince(c.lastCheck, c.now), c.days) << c.lastCheck;
}

TEST_F(UpdateCheckTest, TheWorkerStartsOnlyWhenTheIntervalHasPassed)
{
    RealUpdateApp app;
    const CString today = CUpdateChecker::FormatCheckDate(std::time(nullptr));
    // A zero interval blocks the check even when the last one is decades old. With today's date no
    // day has passed, so neither the default interval nor an interval of 1 is reached. With no
    // date stored, the check is due.
    const struct
    {
        const char* name;
        const char* lastCheck; // null: not in the profile
        int interval;          // -1: not in the profile
        bool started;
    } cases[] = {
        {"switched off by a zero interval", "1980 1 1", 0, false},
        {"checked today", today, -1, false},
        {"checked today, daily", today, 1, false},
        {"never checked", nullptr, -1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClearProfile();
        if (c.lastCheck)
            app.WriteProfileString("AutoUpdate", "LastCheck", c.lastCheck);
        if (c.interval >= 0)
            app.WriteProfileInt("AutoUpdate", "CheckInterval", c.interval);
        EXPECT_EQ(app.CheckForNewUpdates("Nodara 2.0 QX", 190), c.started);
        // The service cannot be reached from here: the worker gives up and changes nothing.
        EXPECT_TRUE(CUpdateChecker::WaitForWorkers(30000));
        // The default "none" shows that the entry is absent. Starting a check must not record the
        // day, or a failed attempt would put off the next one.
        EXPECT_STREQ(app.GetProfileString("AutoUpdate", "LastCheck", "none").GetString(),
                     c.lastCheck ? c.lastCheck : "none");
    }
}

TEST_F(UpdateCheckTest, AnOKRecordsTheDayAnAddressOpensAndAnythingElseDoesNothing)
{
    RealUpdateApp app;
    const CString today = CUpdateChecker::FormatCheckDate(std::time(nullptr));
    // OK counts at the end of a longer text too, but only in capitals. An address must begin with
    // http or https, in either case, name a host, and hold no space, quote or line break. Opening
    // an address leaves the day unrecorded.
    const struct
    {
        const char* reply;
        const char* lastCheck;
        bool opened;
    } cases[] = {
        {"Version is current: OK", today, false},
        {"OK", today, false},
        {"ok", "none", false},
        {"", "none", false},
        {"http://example.invalid/new", "none", true},
        {"HTTPS://example.invalid/get?build=191&lang=en", "none", true},
        {"<html><body>Service unavailable</body></html>", "none", false},
        {"file:///etc/passwd", "none", false},
        {"--new-window http://example.invalid/", "none", false},
        {"http://", "none", false},
        {"http:///path", "none", false},
        {"http://example.invalid/a b", "none", false},
        {"http://example.invalid/\"x\"", "none", false},
        {"http://example.invalid/new\r\n", "none", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        ClearProfile();
        // Clears the record of opened addresses, so that an address from an earlier case is not
        // counted again. Removing a file that does not exist is no error.
        std::filesystem::remove(m_dir / "opened.txt");
        CUpdateChecker checker;
        checker.TakeReply(c.reply);
        EXPECT_STREQ(app.GetProfileString("AutoUpdate", "LastCheck", "none").GetString(),
                     c.lastCheck);
        // The address must reach the desktop exactly as the reply gave it, with its capitals and
        // its query.
        EXPECT_EQ(OpenedByDesktop(c.opened),
                  c.opened ? std::vector<std::string>{c.reply} : std::vector<std::string>{});
    }
}
