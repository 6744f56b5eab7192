/*
 * Puts task lists through real iCalendar files and checks what reaches the disk and what comes
 * back. A test copies a sample or builds tasks, changes them through one list, and then mostly
 * reads the file through a second list, so that the comparison covers the file and not just the
 * first list's memory. The fixture gives it an empty folder and a fixed time zone, and FixClock
 * pins the time where stamps are compared. Later tests hold writes back, replace the file between
 * two calls, or take its folder away to see which changes survive. The last one checks how a store
 * finds the lists in its folder.
 */
#include "TaskList.h"

#include "TaskStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using platform::office::TaskData;
using platform::office::TaskList;
using platform::office::TaskStore;

// The folder comes from a build definition. Tests that change a sample work on a copy made by
// Copy, so the samples stay the same from run to run.
const std::string kTaskData = std::string(NODARA_OFFICE_TEST_DATA) + "/tasks";
constexpr double kNoDate = TaskData::kNoDate;

// Binary mode keeps the line ends as they are on disk, which the byte comparisons need. A file
// that cannot be opened gives an empty string.
std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The stream is a temporary, so the file is flushed and closed when the statement ends; callers
// can rename or read it straight away. An existing file is replaced.
void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

/// Content lines with folding undone, as a reader sees them.
std::vector<std::string> Unfolded(const std::string& text)
{
    // Splits at line feeds, drops the carriage return before each, and glues a line that starts
    // with a space or tab to the one before. "SUMMARY:Call\r\n  me\r\n" becomes "SUMMARY:Call me":
    // the first space is the fold mark, the second belongs to the text. Blank lines are dropped.
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // A last line without a line feed still counts. The start then moves to one past the size,
        // which ends the loop.
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // A continuation needs a line to continue, so one at the very start of the text is kept as
        // a line of its own.
        if (!line.empty() && (line[0] == ' ' || line[0] == '\t') && !lines.empty())
            lines.back() += line.substr(1);
        else if (!line.empty())
            lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// Compares whole lines and ignores their order and number, so a test can ask for a line wherever
// the library puts it.
bool HasLine(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

/// Local times in a zone nine hours east of UTC with no daylight saving, so UTC and zoned
/// dates must move and floating ones must not.
class TaskListTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The old value is copied into a string before setenv, because the pointer from getenv may
        // no longer be valid after the environment changes.
        const char* pOld = std::getenv("TZ");
        m_hadTz = pOld != nullptr;
        if (pOld)
            m_oldTz = pOld;
        // In a POSIX zone string the sign counts westwards, so JST-9 means nine hours ahead of
        // UTC. Without tzset the C library could go on using the zone it read earlier.
        setenv("TZ", "JST-9", 1);
        tzset();
        m_dir = fs::temp_directory_path() / ("nodara-tasklist-" + std::to_string(getpid()));
        // A folder left behind by an earlier process with the same number would otherwise bring
        // its files into this test.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    // The zone is process-wide, so it is put back for whatever runs next. m_hadTz tells a variable
    // that was not set from one that was set to an empty value.
    void TearDown() override
    {
        if (m_hadTz)
            setenv("TZ", m_oldTz.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
        fs::remove_all(m_dir);
    }
    // copy_file throws when the target exists, so a test can copy a sample under its name just
    // once.
    std::string Copy(const std::string& name)
    {
        const std::string path = (m_dir / name).string();
        fs::copy_file(kTaskData + "/" + name, path);
        return path;
    }
    // Call it before the save whose stamps are compared. With this clock a saved task carries
    // LAST-MODIFIED:20261130T005320Z, whatever the time of the run.
    static void FixClock(TaskList& list)
    {
        list.SetClock([] { return time_t{1796000000}; }); // 2026-11-30T00:53:20Z
    }

    fs::path m_dir;
    std::string m_oldTz;
    bool m_hadTz = false;
};

// The tasks that other-program.ics is expected to give, by their position in it. Dates are days
// with the time of day as the fraction, in local time. Fields not set here are compared too, with
// the defaults of TaskData.
TaskData OtherProgramTask(int index)
{
    TaskData task;
    switch (index) {
    case 0:
        task.uid = "zoned-1@example.org";
        task.subject = "Call the plumber, then the roofer";
        task.body = "First line\nsecond line; with a semicolon and a very long tail that another "
                    "program folded over two lines";
        // Berlin is one hour ahead of UTC on this date, so 10:00 there is 09:00 UTC and 18:00 in
        // the test's zone, 18/24 of a day.
        task.startDate = 46402 + 18 / 24.0; // 10:00 in Berlin
        // 15:00 UTC plus nine hours is midnight, so the value has no fraction and falls on the
        // next local day.
        task.dueDate = 46408;               // 15:00 UTC
        task.percentComplete = 40;
        task.importance = 2;
        task.sensitivity = 2;
        break;
    case 1:
        task.uid = "floating-2@example.org";
        task.subject = "Floating and plain dates";
        // A floating time belongs to no zone: 08:30 in the file stays 08:30 here, 8.5/24 of a day,
        // without the nine-hour shift.
        task.startDate = 46419 + 8.5 / 24.0;
        task.dueDate = 46423;
        task.percentComplete = 100; // from STATUS alone
        task.importance = 0;
        task.userProperties = {{"NDid", "{6F9619FF-8B86-D011-B42D-00C04FC964FF}"}};
        break;
    default:
        task.uid = "bare-3@example.org";
        task.subject = "No dates at all";
        task.totalWork = 90;
        task.sensitivity = 2; // a class it does not know
        break;
    }
    return task;
}

// Compares field by field, so a failure names the field, and the trace names the task.
void ExpectTask(const TaskData& expected, const TaskData& actual)
{
    SCOPED_TRACE(expected.uid);
    EXPECT_EQ(actual.uid, expected.uid);
    EXPECT_EQ(actual.subject, expected.subject);
    EXPECT_EQ(actual.body, expected.body);
    // Dates pass through text and back, so the fraction may differ in its last digits. A millionth
    // of a day is less than a tenth of a second.
    EXPECT_NEAR(actual.startDate, expected.startDate, 1e-6);
    EXPECT_NEAR(actual.dueDate, expected.dueDate, 1e-6);
    EXPECT_EQ(actual.totalWork, expected.totalWork);
    EXPECT_EQ(actual.percentComplete, expected.percentComplete);
    EXPECT_EQ(actual.importance, expected.importance);
    EXPECT_EQ(actual.sensitivity, expected.sensitivity);
    EXPECT_EQ(actual.userProperties, expected.userProperties);
}

TEST_F(TaskListTest, ReadsAnotherProgramsListWithItsDatesTextAndClasses)
{
    TaskList list(Copy("other-program.ics"));
    std::string error;
    ASSERT_TRUE(list.Refresh(error)) << error;
    // The count must be asserted before the loop, which indexes three tasks.
    ASSERT_EQ(list.GetTasks().size(), 3u); // the event is no task
    for (int i = 0; i < 3; ++i)
        ExpectTask(OtherProgramTask(i), list.GetTasks()[i]);
    // A list takes its name from the file name without the extension.
    EXPECT_EQ(list.GetName(), "other-program");
}

TEST_F(TaskListTest, RewriteChangesOnlyWhatChangedAndKeepsEverythingElse)
{
    const std::string path = Copy("other-program.ics");
    // Taken before the save, as the same file is rewritten below. Unfolding both sides keeps a
    // line folded at another column from counting as a change.
    const std::vector<std::string> before = Unfolded(ReadText(path));
    TaskList list(path);
    FixClock(list);
    std::string error;
    ASSERT_TRUE(list.Refresh(error)) << error;
    TaskData task = list.GetTasks()[0];
    task.subject = "Call the roofer";
    ASSERT_TRUE(list.SaveTask(task, error)) << error;

    const std::vector<std::string> after = Unfolded(ReadText(path));
    // Every line but the changed subject and the time stamps comes back as it was; recurrence
    // rules and category lists come back in the equivalent form the library writes.
    for (const std::string& line : before) {
        // These lines may differ. The loop looks in one direction only, from old to new; the list
        // of lines after it checks what must have been written in their place.
        if (line.rfind("SUMMARY:Call the plumber", 0) == 0 || line == "DTSTAMP:20261201T120000Z"
            || line.rfind("RRULE:", 0) == 0 || line.rfind("CATEGORIES:", 0) == 0)
            continue;
        EXPECT_TRUE(HasLine(after, line)) << line;
    }
    // BYDAY=-1SU means the last Sunday of the month, so the rules keep their meaning. Each
    // category is looked for on a line of its own.
    for (const char* line :
         {"RRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=10", "RRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=3",
          "CATEGORIES:Home", "CATEGORIES:Repairs", "SUMMARY:Call the roofer",
          "LAST-MODIFIED:20261130T005320Z"})
        EXPECT_TRUE(HasLine(after, line)) << line;

    // A fresh list knows only the file. The two tasks that were not touched are compared as well,
    // since a rewrite covers the whole file.
    TaskList again(path);
    ASSERT_TRUE(again.Refresh(error)) << error;
    ASSERT_EQ(again.GetTasks().size(), 3u);
    TaskData expected = OtherProgramTask(0);
    expected.subject = "Call the roofer";
    ExpectTask(expected, again.GetTasks()[0]);
    ExpectTask(OtherProgramTask(1), again.GetTasks()[1]);
    ExpectTask(OtherProgramTask(2), again.GetTasks()[2]);
}

// Compares the file byte for byte, so line ends, folding and the order of properties count. It
// works only because the clock and both uids are fixed; a task saved without a uid would get a new
// one in each run.
TEST_F(TaskListTest, WritesTheGoldenFile)
{
    const std::string path = (m_dir / "Tasks.ics").string();
    TaskList list(path);
    FixClock(list);
    std::string error;
    TaskData first;
    first.uid = "4b1c2f1e-0000-4000-8000-000000000001";
    first.subject = "Plan the move, pack the books";
    first.body = "Boxes: 12\nTape; labels";
    first.startDate = 46447;
    // 14:30 on the day the task starts, so the pair covers a date at midnight and one with a time
    // of day.
    first.dueDate = 46447 + 14.5 / 24.0;
    first.totalWork = 480;
    first.percentComplete = 25;
    first.importance = 2;
    first.sensitivity = 2;
    first.userProperties = {{"NDid", "{0C4F7A2E-6B1D-4E59-9F33-2A7D0E51B8C4}"}};
    ASSERT_TRUE(list.SaveTask(first, error)) << error;
    // Leaves the dates, body and work at their defaults, to pin what is written for a task that
    // has little set.
    TaskData second;
    second.uid = "4b1c2f1e-0000-4000-8000-000000000002";
    second.subject = "Someday";
    second.percentComplete = 100;
    second.importance = 0;
    ASSERT_TRUE(list.SaveTask(second, error)) << error;
    // This comparison reads the sample in place; nothing writes to it.
    EXPECT_EQ(ReadText(path), ReadText(kTaskData + "/golden.ics"));
}

TEST_F(TaskListTest, WhatIsSavedReadsBackTheSame)
{
    std::vector<TaskData> tasks(4);
    tasks[0].subject = "Commas, semicolons; backslashes \\ and\nline breaks";
    tasks[0].body = "A body\nacross lines";
    tasks[0].startDate = 46402.25;
    tasks[0].dueDate = 46408;
    tasks[0].importance = 0;
    tasks[0].sensitivity = 3;
    tasks[1].subject = "No dates";
    tasks[1].percentComplete = 99;
    tasks[2].subject = "User properties";
    // Comma, semicolon and quotes have a meaning of their own in iCalendar, so a property value
    // that holds them comes back whole only if writing and reading agree on the escapes.
    tasks[2].userProperties = {{"NDid", "{A}"}, {"Cost centre", "12,5; \"net\""}};
    tasks[3].subject = "Done";
    tasks[3].percentComplete = 100;
    tasks[3].importance = 2;
    tasks[3].totalWork = 1;
    const std::string path = (m_dir / "List.ics").string();
    TaskList list(path);
    std::string error;
    // Taken by reference, because SaveTask puts the generated uid into the task. The comparison
    // below relies on it.
    for (TaskData& task : tasks) {
        ASSERT_TRUE(list.SaveTask(task, error)) << error;
        EXPECT_FALSE(task.uid.empty()); // every task gets one
    }
    EXPECT_NE(tasks[0].uid, tasks[1].uid);
    TaskList again(path);
    ASSERT_TRUE(again.Refresh(error)) << error;
    ASSERT_EQ(again.GetTasks().size(), tasks.size());
    for (size_t i = 0; i < tasks.size(); ++i)
        ExpectTask(tasks[i], again.GetTasks()[i]);

    // Line breaks are stored as iCalendar's, never as a bare carriage return in the file.
    TaskData crlf;
    // A lone carriage return and a CR LF pair are both expected back as a single line feed.
    crlf.subject = "One\rTwo";
    crlf.body = "Three\r\nFour";
    ASSERT_TRUE(list.SaveTask(crlf, error)) << error;
    EXPECT_EQ(ReadText(path).find("One\r"), std::string::npos);
    // The list has read the file once already, so this also shows that a second Refresh picks up
    // what another list object saved since.
    ASSERT_TRUE(again.Refresh(error)) << error;
    EXPECT_EQ(again.GetTasks().back().subject, "One\nTwo");
    EXPECT_EQ(again.GetTasks().back().body, "Three\nFour");

    // Changing a task back to none removes its dates and body instead of leaving old ones.
    TaskData cleared = again.GetTasks()[0];
    cleared.startDate = cleared.dueDate = kNoDate;
    cleared.body.clear();
    ASSERT_TRUE(again.SaveTask(cleared, error)) << error;
    TaskList third(path);
    ASSERT_TRUE(third.Refresh(error)) << error;
    ExpectTask(cleared, third.GetTasks()[0]);
}

// Covers the edges of the mapping: 1 to 4 read as high (2), 5 as normal (1), 6 to 9 as low (0). A
// priority of 0 and a missing line read as normal as well.
TEST_F(TaskListTest, PriorityReadsAsThreeImportances)
{
    const struct
    {
        const char* line;
        long importance;
    } cases[] = {{"PRIORITY:1", 2},
                 {"PRIORITY:4", 2},
                 {"PRIORITY:5", 1},
                 {"PRIORITY:0", 1},
                 {"PRIORITY:6", 0},
                 {"PRIORITY:9", 0},
                 {"", 1}};
    for (const auto& c : cases) {
        std::vector<TaskData> tasks;
        const std::string text = std::string("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VTODO\r\n"
                                             "UID:p\r\n")
                                 + (*c.line ? std::string(c.line) + "\r\n" : "")
                                 + "END:VTODO\r\nEND:VCALENDAR\r\n";
        // ParseTasks works on text alone, so the table needs no file for its rows.
        ASSERT_TRUE(TaskList::ParseTasks(text, tasks)) << c.line;
        ASSERT_EQ(tasks.size(), 1u);
        EXPECT_EQ(tasks[0].importance, c.importance) << c.line;
    }
}

TEST_F(TaskListTest, ReadsAgainWhatAnotherProgramChangedAndKeepsItsTasks)
{
    const std::string path = Copy("other-program.ics");
    TaskList list(path);
    std::string error;
    ASSERT_TRUE(list.Refresh(error)) << error;
    // Kept from the first read and saved only after the file has been replaced twice, which makes
    // it the stale copy.
    TaskData mine = list.GetTasks()[2];

    // Another program replaces the file, dropping one task and adding one.
    std::string text = ReadText(path);
    // The position of the closing line is also used further down: the text before it is still the
    // original three tasks, because the new one is inserted at this point and not before it.
    const size_t end = text.rfind("END:VCALENDAR");
    text.insert(end, "BEGIN:VTODO\r\nUID:added@example.org\r\nSUMMARY:Added elsewhere\r\n"
                     "END:VTODO\r\n");
    const std::string replacement = path + ".new";
    WriteText(replacement, text);
    // Written beside the list and renamed over it, so the path leads to a different file instead
    // of the old one changed in place.
    fs::rename(replacement, path);

    ASSERT_TRUE(list.Refresh(error)) << error;
    ASSERT_EQ(list.GetTasks().size(), 4u);
    EXPECT_EQ(list.GetTasks()[3].subject, "Added elsewhere");

    // A change made from a stale read goes into the file as it is now.
    WriteText(replacement, text.substr(0, end)
                               + "BEGIN:VTODO\r\nUID:second@example.org\r\n"
                                 "END:VTODO\r\nEND:VCALENDAR\r\n");
    fs::rename(replacement, path);
    mine.subject = "Changed here";
    ASSERT_TRUE(list.SaveTask(mine, error)) << error;
    TaskList again(path);
    ASSERT_TRUE(again.Refresh(error)) << error;
    // Three original tasks and the second added one. Had the list written out its own memory, the
    // first added task would be back and this one lost.
    ASSERT_EQ(again.GetTasks().size(), 4u);
    // The changed task keeps its place in the file.
    EXPECT_EQ(again.GetTasks()[2].subject, "Changed here");
    EXPECT_EQ(again.GetTasks()[3].uid, "second@example.org");
}

TEST_F(TaskListTest, KeepsEveryCalendarOfAFileThatHoldsSeveral)
{
    const std::string path = (m_dir / "two.ics").string();
    WriteText(path, "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VTODO\r\nUID:a\r\nSUMMARY:A\r\n"
                    "END:VTODO\r\nEND:VCALENDAR\r\nBEGIN:VCALENDAR\r\nVERSION:2.0\r\n"
                    "BEGIN:VTODO\r\nUID:b\r\nSUMMARY:B\r\nEND:VTODO\r\nEND:VCALENDAR\r\n");
    TaskList list(path);
    std::string error;
    ASSERT_TRUE(list.Refresh(error)) << error;
    ASSERT_EQ(list.GetTasks().size(), 2u);
    // The task of the second calendar is the one changed, so the save has to find it beyond the
    // first calendar and still keep that one.
    TaskData b = list.GetTasks()[1];
    b.subject = "B2";
    ASSERT_TRUE(list.SaveTask(b, error)) << error;
    const std::string text = ReadText(path);
    // Both calendars must stay at the top level of the file, without a component of this name
    // around them.
    EXPECT_EQ(text.find("XROOT"), std::string::npos);
    TaskList again(path);
    ASSERT_TRUE(again.Refresh(error)) << error;
    ASSERT_EQ(again.GetTasks().size(), 2u);
    EXPECT_EQ(again.GetTasks()[0].subject, "A");
    EXPECT_EQ(again.GetTasks()[1].subject, "B2");
}

TEST_F(TaskListTest, DeletesOnlyTheTaskItNames)
{
    const std::string path = Copy("other-program.ics");
    TaskList list(path);
    std::string error;
    // Called without a Refresh before it, so deleting has to read the file by itself.
    ASSERT_TRUE(list.DeleteTask("floating-2@example.org", error)) << error;
    ASSERT_EQ(list.GetTasks().size(), 2u);
    EXPECT_EQ(list.GetTasks()[1].uid, "bare-3@example.org");
    // The event shares the file with the tasks and must outlast the rewrite.
    EXPECT_NE(ReadText(path).find("event-1@example.org"), std::string::npos);
    // A uid that is no longer there is an error with a message, not a silent success.
    EXPECT_FALSE(list.DeleteTask("floating-2@example.org", error));
    EXPECT_FALSE(error.empty());
}

TEST_F(TaskListTest, NeverOverwritesAFileThatIsNoTaskList)
{
    const std::string path = (m_dir / "notes.ics").string();
    const std::string notes = "These are my notes, not a calendar.\n";
    WriteText(path, notes);
    TaskList list(path);
    std::string error;
    EXPECT_FALSE(list.Refresh(error));
    EXPECT_FALSE(error.empty());
    TaskData task;
    task.subject = "Lost?";
    EXPECT_FALSE(list.SaveTask(task, error));
    EXPECT_FALSE(list.DeleteTask("x", error));
    // Checked after a refused read, save and delete, so none of the three may have touched the
    // file.
    EXPECT_EQ(ReadText(path), notes);
}

TEST_F(TaskListTest, AChangeThatFailedToSaveIsNotWrittenLaterWithAnother)
{
    const fs::path folder = m_dir / "later";
    TaskList list((folder / "Tasks.ics").string());
    std::string error;
    TaskData failed;
    failed.subject = "Failed";
    EXPECT_FALSE(list.SaveTask(failed, error)); // no folder to write into
    EXPECT_FALSE(error.empty());

    fs::create_directories(folder);
    TaskData saved;
    saved.subject = "Saved";
    ASSERT_TRUE(list.SaveTask(saved, error)) << error;
    // The refused task must have left the list's memory too. If it had stayed, this save would
    // have carried it into the file.
    ASSERT_EQ(list.GetTasks().size(), 1u);
    EXPECT_EQ(list.GetTasks()[0].subject, "Saved");
    EXPECT_EQ(ReadText((folder / "Tasks.ics").string()).find("Failed"), std::string::npos);
}

// Runs the same changes three times and ends each round in another way. While writes are held, the
// list shows a change at once and the file gets it later; no change may be lost or applied out of
// order.
TEST_F(TaskListTest, HeldChangesReachTheFileOnFlushOnRefreshAndWhenTheListGoes)
{
    enum class End { Flush, Refresh, Destroy };
    for (const End end : {End::Flush, End::Refresh, End::Destroy}) {
        SCOPED_TRACE(static_cast<int>(end));
        const std::string path = (m_dir / "Held.ics").string();
        // The rounds share one path, so the file of the previous round has to go first.
        fs::remove(path);
        // On the heap, so that the Destroy round can run the destructor before the file is read.
        auto pList = std::make_unique<TaskList>(path);
        pList->HoldWrites();
        std::string error;
        ASSERT_TRUE(pList->Create(error)) << error;
        // More than are ever held at once, so some are written on the way and some at the end.
        std::vector<TaskData> tasks(150);
        for (size_t i = 0; i < tasks.size(); ++i) {
            tasks[i].subject = "Task " + std::to_string(i);
            ASSERT_TRUE(pList->SaveTask(tasks[i], error)) << error;
        }
        // Changes every third task again, 50 of them. Some of their first saves are in the file by
        // then and others may still be held.
        for (size_t i = 0; i < tasks.size(); i += 3) {
            tasks[i].percentComplete = 50;
            ASSERT_TRUE(pList->SaveTask(tasks[i], error)) << error;
        }
        std::vector<TaskData> kept;
        for (size_t i = 0; i < tasks.size(); ++i) {
            // Deletes tasks 1, 11, 21 and so on up to 141, 15 in all, which leaves 135. Five of
            // them, such as 21, were also changed in the loop above.
            if (i % 10 == 1)
                ASSERT_TRUE(pList->DeleteTask(tasks[i].uid, error)) << error;
            else
                kept.push_back(tasks[i]);
        }
        tasks = kept;
        ASSERT_EQ(pList->GetTasks().size(), tasks.size()); // the list shows them before the file

        switch (end) {
        case End::Flush:
            ASSERT_TRUE(pList->Flush(error)) << error;
            EXPECT_FALSE(pList->HasHeldChanges());
            break;
        case End::Refresh:
            ASSERT_TRUE(pList->Refresh(error)) << error;
            break;
        case End::Destroy:
            pList.reset();
            break;
        }
        TaskList reader(path);
        ASSERT_TRUE(reader.Refresh(error)) << error;
        ASSERT_EQ(reader.GetTasks().size(), tasks.size());
        for (size_t i = 0; i < tasks.size(); ++i) {
            // Compared by position, so writing in several batches must not change the order.
            EXPECT_EQ(reader.GetTasks()[i].uid, tasks[i].uid);
            EXPECT_EQ(reader.GetTasks()[i].subject, tasks[i].subject);
            EXPECT_EQ(reader.GetTasks()[i].percentComplete, tasks[i].percentComplete);
        }
    }
}

TEST_F(TaskListTest, HeldChangesGoOntoWhatAnotherProgramWroteMeanwhile)
{
    const std::string path = Copy("other-program.ics");
    TaskList list(path);
    list.HoldWrites();
    std::string error;
    ASSERT_TRUE(list.Refresh(error)) << error;
    // Changes the first task and deletes the third while both changes are still held; the file has
    // neither yet.
    TaskData first = list.GetTasks()[0];
    first.subject = "Changed here";
    ASSERT_TRUE(list.SaveTask(first, error)) << error;
    ASSERT_TRUE(list.DeleteTask("bare-3@example.org", error)) << error;
    ASSERT_TRUE(list.HasHeldChanges());

    // Meanwhile another program renames the second task and adds one.
    std::string text = ReadText(path);
    const size_t subject = text.find("SUMMARY:Floating and plain dates");
    // replace throws when given npos as its position, so the sample is checked first.
    ASSERT_NE(subject, std::string::npos);
    text.replace(subject, std::string("SUMMARY:Floating and plain dates").size(),
                 "SUMMARY:Renamed elsewhere");
    text.insert(text.rfind("END:VCALENDAR"),
                "BEGIN:VTODO\r\nUID:added@example.org\r\nSUMMARY:Added elsewhere\r\n"
                "END:VTODO\r\n");
    WriteText(path + ".new", text);
    fs::rename(path + ".new", path);

    // The flush applies the held changes to the file as it is now: the first task is changed and
    // the third goes, while the second keeps its new name and the added one stays.
    ASSERT_TRUE(list.Flush(error)) << error;
    TaskList reader(path);
    ASSERT_TRUE(reader.Refresh(error)) << error;
    std::vector<std::string> subjects;
    for (const TaskData& task : reader.GetTasks())
        subjects.push_back(task.subject);
    EXPECT_EQ(subjects,
              (std::vector<std::string>{"Changed here", "Renamed elsewhere", "Added elsewhere"}));
    EXPECT_NE(ReadText(path).find("event-1@example.org"), std::string::npos);
}

TEST_F(TaskListTest, AHeldListThatCannotBeWrittenFailsTheSaveAndKeepsWhatWasHeldBefore)
{
    const fs::path folder = m_dir / "gone";
    fs::create_directories(folder);
    const std::string path = (folder / "Tasks.ics").string();
    TaskList list(path);
    list.HoldWrites();
    std::string error;
    ASSERT_TRUE(list.Create(error)) << error;
    TaskData held;
    held.subject = "Held";
    ASSERT_TRUE(list.SaveTask(held, error)) << error;

    // Without its folder the file must be made anew, which is tried at once and fails.
    fs::remove_all(folder);
    TaskData failed;
    failed.subject = "Failed";
    EXPECT_FALSE(list.SaveTask(failed, error));
    EXPECT_FALSE(error.empty());
    // The refused save leaves no trace in the list, and the one accepted earlier is still there,
    // still waiting to be written.
    ASSERT_EQ(list.GetTasks().size(), 1u);
    EXPECT_EQ(list.GetTasks()[0].subject, "Held");
    EXPECT_TRUE(list.HasHeldChanges());

    fs::create_directories(folder);
    // With its folder back the file is made anew from the held change, without another Create.
    ASSERT_TRUE(list.Flush(error)) << error;
    TaskList reader(path);
    ASSERT_TRUE(reader.Refresh(error)) << error;
    ASSERT_EQ(reader.GetTasks().size(), 1u);
    EXPECT_EQ(reader.GetTasks()[0].subject, "Held");
}

TEST_F(TaskListTest, RefusesDatesNoFileCanHold)
{
    const std::string path = (m_dir / "Tasks.ics").string();
    TaskList list(path);
    std::string error;
    // A date too far ahead, one too far back and one that is no number. Each is refused before a
    // file is made, as the last check shows.
    for (const double date : {1e300, -1e9, std::nan("")}) {
        TaskData task;
        task.dueDate = date;
        EXPECT_FALSE(list.SaveTask(task, error)) << date;
    }
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(TaskListTest, StoreMakesTheDefaultListAndSeesListsAddedLater)
{
    // Neither the folder nor its parent exists yet, so asking for the lists has to create both
    // along with the default list.
    TaskStore store((m_dir / "data/tasks").string());
    std::vector<TaskList*> lists;
    std::string error;
    ASSERT_TRUE(store.GetLists(lists, error)) << error;
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0]->GetName(), "Tasks");
    ASSERT_TRUE(lists[0]->Refresh(error)) << error;
    EXPECT_TRUE(lists[0]->GetTasks().empty());
    TaskList* pDefault = lists[0];

    fs::copy_file(kTaskData + "/other-program.ics", m_dir / "data/tasks/Home.ics");
    ASSERT_TRUE(store.GetLists(lists, error)) << error;
    ASSERT_EQ(lists.size(), 2u);
    // Home was added later but comes before Tasks, so an index is not a lasting way to name a
    // list.
    EXPECT_EQ(lists[0]->GetName(), "Home");
    EXPECT_EQ(lists[1], pDefault); // the same list object while the store lives

    // Copied into a string before setenv, which may invalidate what getenv returned. The check in
    // between is an EXPECT, so the variable is put back even if it fails.
    const std::string old = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
    setenv("XDG_DATA_HOME", (m_dir / "data").c_str(), 1);
    EXPECT_EQ(TaskStore::DefaultFolder(), (m_dir / "data/tasks").string());
    if (old.empty())
        unsetenv("XDG_DATA_HOME");
    else
        setenv("XDG_DATA_HOME", old.c_str(), 1);
}

} // namespace
