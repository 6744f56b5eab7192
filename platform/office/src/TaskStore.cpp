/*
 * Finds the iCalendar files of one folder and hands out a TaskList for each, making the folder and
 * a first list when there are none. GetLists scans the directory on each call but matches the
 * paths against m_lists, so a file seen before gives the same TaskList pointer, held changes
 * included.
 */
#include "TaskStore.h"

#include <shlobj.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace platform::office {

TaskStore::TaskStore(std::string folder)
    : m_folder(std::move(folder))
{}

std::string TaskStore::DefaultFolder()
{
    char data[MAX_PATH] = {};
    SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, 0, data);
    return std::string(data) + "/tasks";
}

bool TaskStore::GetLists(std::vector<TaskList*>& lists, std::string& error)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(m_folder, ec);
    std::vector<std::string> paths;
    // A failed step sets ec and ends the loop, so the check after it covers opening the folder as
    // well as walking it.
    for (fs::directory_iterator it(m_folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& path = it->path();
        if (path.extension() == ".ics" && path.filename().string()[0] != '.'
            && it->is_regular_file())
            paths.push_back(path.string());
    }
    if (ec) {
        error = "The task folder " + m_folder + " could not be read: " + ec.message() + ".";
        return false;
    }
    if (paths.empty()) {
        // The first use makes the default list, written like any other so other programs see it.
        auto pList = std::make_unique<TaskList>(m_folder + "/Tasks.ics");
        if (!pList->Create(error))
            return false;
        pList->HoldWrites();
        paths.push_back(pList->GetPath());
        m_lists.push_back(std::move(pList));
    }
    // Directory iteration has no defined order; sorting gives callers a steady one.
    std::sort(paths.begin(), paths.end());
    lists.clear();
    for (const std::string& path : paths) {
        auto found = std::find_if(m_lists.begin(), m_lists.end(),
                                  [&](const auto& pList) { return pList->GetPath() == path; });
        if (found == m_lists.end()) {
            // A list whose file has gone stays in m_lists, so pointers handed out earlier remain
            // valid.
            m_lists.push_back(std::make_unique<TaskList>(path));
            m_lists.back()->HoldWrites();
            found = std::prev(m_lists.end());
        }
        lists.push_back(found->get());
    }
    return true;
}

} // namespace platform::office
