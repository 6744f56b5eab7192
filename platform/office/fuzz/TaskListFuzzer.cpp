// Reads arbitrary bytes as a task list, then changes it and writes it back.
#include "TaskList.h"

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<platform::office::TaskData> tasks;
    if (!platform::office::TaskList::ParseTasks(text, tasks))
        return 0;
    // In memory where there is such a folder: the store syncs every write to disk.
    static const std::string path = std::string(access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp")
                                    + "/nodara-tasklist-fuzz-" + std::to_string(getpid()) + ".ics";
    if (FILE* pFile = std::fopen(path.c_str(), "wb")) {
        std::fwrite(text.data(), 1, text.size(), pFile);
        std::fclose(pFile);
    }
    platform::office::TaskList list(path);
    // Held, as the automation object's lists are: the change is made again on the file as read
    // when it is written.
    list.HoldWrites();
    std::string error;
    if (list.Refresh(error) && !list.GetTasks().empty()) {
        platform::office::TaskData task = list.GetTasks().front();
        task.subject += " again";
        list.SaveTask(task, error);
        list.DeleteTask(list.GetTasks().back().uid, error);
        list.Flush(error);
    }
    std::remove(path.c_str());
    return 0;
}
