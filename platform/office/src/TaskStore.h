#pragma once

#include "TaskList.h"

#include <memory>
#include <string>
#include <vector>

// Exported for the layer's tests and fuzz target, which drive the store without the automation
// object.
#pragma GCC visibility push(default)

namespace platform::office {

/// The task lists of one folder, one list per iCalendar file; the folder and "Tasks.ics" are
/// made on first use, and lists other programs add there show up on the next look. The lists
/// hold their writes back (TaskList::HoldWrites): what is held is written when the store goes.
class TaskStore
{
public:
    explicit TaskStore(std::string folder);

    /// The folder "tasks" of the user's data folder.
    static std::string DefaultFolder();

    /// The lists whose files are there now, by file name; false, with the reason in error, when
    /// the folder cannot be made or read.
    bool GetLists(std::vector<TaskList*>& lists, std::string& error);

private:
    std::string m_folder;
    std::vector<std::unique_ptr<TaskList>> m_lists; // kept while the store lives: callers hold them
};

} // namespace platform::office

#pragma GCC visibility pop
