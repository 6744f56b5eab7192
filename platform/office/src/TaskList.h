#pragma once

#include <sys/types.h>

#include <ctime>
#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

struct icalcomponent_impl;

// Exported for the layer's tests and fuzz target, which drive the store without the automation
// object.
#pragma GCC visibility push(default)

namespace platform::office {

/// One task as the automation object sees it. Dates are OLE dates in local time.
struct TaskData
{
    /// The date a task without one reads as: 1 January 4501, outside any task's range.
    static constexpr double kNoDate = 949998.0;

    std::string uid;
    std::string subject;
    std::string body;
    double startDate = kNoDate;
    double dueDate = kNoDate;
    long totalWork = 0; // minutes
    long percentComplete = 0;
    long importance = 1;  // 0 low, 1 normal, 2 high
    long sensitivity = 0; // 0 normal, 1 personal, 2 private, 3 confidential
    std::vector<std::pair<std::string, std::string>> userProperties; // name, value

    bool operator==(const TaskData&) const = default;
};

/// A task list kept as an iCalendar file of VTODO entries. Every change is applied to the file
/// as it stands on disk (read again when another program changed it), so tasks and properties
/// this list does not know survive, and the file is replaced whole through a temporary file.
class TaskList
{
public:
    explicit TaskList(std::string path);
    ~TaskList(); // writes the changes held back; a failure there is logged
    TaskList(const TaskList&) = delete;
    TaskList& operator=(const TaskList&) = delete;

    const std::string& GetPath() const { return m_path; }
    /// The file name without its extension, as the list's folder shows it.
    std::string GetName() const;

    /// Writes the changes held back, then reads the file again if it changed since the last
    /// read; a missing file is an empty list. False, with the reason in error, when the file is
    /// no iCalendar text or the held changes cannot be written.
    bool Refresh(std::string& error);
    /// The tasks as last read, with the changes made since, in file order.
    const std::vector<TaskData>& GetTasks() const;

    /// Writes the task into the file, adding it when its UID is not there (a new UID is made
    /// when it has none). Only the properties whose values changed are replaced.
    bool SaveTask(TaskData& task, std::string& error);
    bool DeleteTask(const std::string& uid, std::string& error);
    /// Writes an empty list unless the file is there already.
    bool Create(std::string& error);

    /// From here on saves and deletions are held in memory and written together, so a run of
    /// them costs time linear in its length rather than a whole file each: once the held
    /// changes are as many as the tasks the file held, on Refresh, on Flush and when the list
    /// goes away. A change to a file not there yet is written at once. A save whose write fails
    /// is dropped and fails; the changes held before it stay held.
    void HoldWrites() { m_bHoldWrites = true; }
    /// Writes the changes held back onto the file as it stands on disk; true when none are left.
    bool Flush(std::string& error);
    bool HasHeldChanges() const { return !m_held.empty(); }

    /// Time stamps of changed tasks come from here; tests fix it.
    void SetClock(std::function<time_t()> clock) { m_clock = std::move(clock); }

    /// The tasks of iCalendar text; false when it is none. For readers that have no file.
    static bool ParseTasks(const std::string& text, std::vector<TaskData>& tasks);

private:
    struct FileStamp
    {
        bool exists = false;
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        timespec modified{};
        bool operator==(const FileStamp& other) const;
    };
    /// One save or deletion, kept until the file holds it so that it can be made again on the
    /// file another program wrote meanwhile.
    struct Change
    {
        bool bDelete = false;
        TaskData task; // only the UID for a deletion
        time_t when = 0;
    };
    static FileStamp StampOf(int fd); // not there when fd is -1
    /// Brings the calendar in line with the file, reading it again (and making the held
    /// changes on what it holds now) when it changed.
    bool Load(std::string& error);
    /// False for a deletion of a task that is not there.
    bool Apply(const Change& change);
    /// Keeps the change just applied, writing now unless it can be held; a failed write drops it.
    bool Commit(Change change, std::string& error);
    bool Write(std::string& error);
    icalcomponent_impl* Find(const std::string& uid) const;
    void Index();

    std::string m_path;
    icalcomponent_impl* m_pCalendar = nullptr;
    std::unordered_map<std::string, icalcomponent_impl*> m_byUid; // the first task of each UID
    bool m_bSharedUids = false; // some UID names more than one task
    size_t m_nTasks = 0;
    size_t m_nWrittenTasks = 0; // as the file held them when last read or written
    std::vector<Change> m_held;
    bool m_bHoldWrites = false;
    mutable std::vector<TaskData> m_tasks;
    mutable bool m_bTasksRead = false;
    FileStamp m_stamp;
    bool m_read = false;
    std::function<time_t()> m_clock;
};

} // namespace platform::office

#pragma GCC visibility pop
