#pragma once

#include <sys/types.h>

#include <ctime>
#include <functional>
#include <string>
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
    ~TaskList();
    TaskList(const TaskList&) = delete;
    TaskList& operator=(const TaskList&) = delete;

    const std::string& GetPath() const { return m_path; }
    /// The file name without its extension, as the list's folder shows it.
    std::string GetName() const;

    /// Reads the file again if it changed since the last read; a missing file is an empty list.
    /// False, with the reason in error, when the file is no iCalendar text.
    bool Refresh(std::string& error);
    /// The tasks as last read, in file order.
    const std::vector<TaskData>& GetTasks() const { return m_tasks; }

    /// Writes the task into the file, adding it when its UID is not there (a new UID is made
    /// when it has none). Only the properties whose values changed are replaced.
    bool SaveTask(TaskData& task, std::string& error);
    bool DeleteTask(const std::string& uid, std::string& error);
    /// Writes an empty list unless the file is there already.
    bool Create(std::string& error);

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
    static FileStamp StampOf(const std::string& path);
    bool Write(std::string& error);

    std::string m_path;
    icalcomponent_impl* m_pCalendar = nullptr;
    std::vector<TaskData> m_tasks;
    FileStamp m_stamp;
    bool m_read = false;
    std::function<time_t()> m_clock;
};

} // namespace platform::office

#pragma GCC visibility pop
