#include "internal/FolderNameIndex.h"

#include <dirent.h>

#include <sys/stat.h>

#include <algorithm>

namespace platform::internal {

namespace {

// Enough for the folders a task works in at once (a source and a target, their parents).
constexpr std::size_t kFolderNameIndexFolders = 8;

std::string FolderNameIndexFold(const std::string& name)
{
    std::string folded = name;
    for (char& c : folded)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return folded;
}

bool FolderNameIndexSameTime(const timespec& a, const timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

/// path's folder and name: "a/b" gives "a" and "b", "b" gives "." and "b", "/b" gives "/".
void FolderNameIndexSplit(const std::string& path, std::string& folder, std::string& name)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) {
        folder = ".";
        name = path;
        return;
    }
    folder = slash == 0 ? "/" : path.substr(0, slash);
    name = path.substr(slash + 1);
}

bool FolderNameIndexStat(const std::string& folder, struct stat& st)
{
    return stat(folder.empty() ? "." : folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

FolderNameIndex& FolderNameIndex::Shared()
{
    static FolderNameIndex index;
    return index;
}

FolderNameIndex::Folder* FolderNameIndex::Find(dev_t dev, ino_t ino)
{
    for (Folder& folder : m_folders)
        if (folder.dev == dev && folder.ino == ino)
            return &folder;
    return nullptr;
}

std::string FolderNameIndex::FindNoCase(const std::string& folder, const std::string& name)
{
    std::lock_guard lock(m_mutex);
    struct stat st;
    if (!FolderNameIndexStat(folder, st))
        return {};
    Folder* pFolder = Find(st.st_dev, st.st_ino);
    if (!pFolder || !FolderNameIndexSameTime(pFolder->modified, st.st_mtim)) {
        DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
        if (!dir)
            return {};
        if (!pFolder) {
            if (m_folders.size() < kFolderNameIndexFolders)
                pFolder = &m_folders.emplace_back();
            else
                pFolder = &*std::min_element(
                    m_folders.begin(), m_folders.end(),
                    [](const Folder& a, const Folder& b) { return a.lastUse < b.lastUse; });
            pFolder->dev = st.st_dev;
            pFolder->ino = st.st_ino;
        }
        pFolder->names.clear();
        while (const dirent* entry = readdir(dir))
            pFolder->names[FolderNameIndexFold(entry->d_name)].emplace_back(entry->d_name);
        closedir(dir);
        // The time from before the listing: a change made while it ran leaves a later time,
        // and the next lookup lists the folder again.
        pFolder->modified = st.st_mtim;
    }
    pFolder->lastUse = ++m_nUses;
    const auto it = pFolder->names.find(FolderNameIndexFold(name));
    return it == pFolder->names.end() || it->second.empty() ? std::string() : it->second.front();
}

bool FolderNameIndex::IsCurrentFor(const std::string& path)
{
    std::string folder, name;
    FolderNameIndexSplit(path, folder, name);
    std::lock_guard lock(m_mutex);
    struct stat st;
    if (!FolderNameIndexStat(folder, st))
        return false;
    const Folder* pFolder = Find(st.st_dev, st.st_ino);
    return pFolder && FolderNameIndexSameTime(pFolder->modified, st.st_mtim);
}

void FolderNameIndex::NoteAdded(const std::string& path, bool wasCurrent)
{
    Note(path, wasCurrent, true);
}

void FolderNameIndex::NoteRemoved(const std::string& path, bool wasCurrent)
{
    Note(path, wasCurrent, false);
}

void FolderNameIndex::Note(const std::string& path, bool wasCurrent, bool added)
{
    if (!wasCurrent)
        return; // its next lookup reads the folder again
    std::string folder, name;
    FolderNameIndexSplit(path, folder, name);
    if (name.empty() || name == "." || name == "..")
        return;
    std::lock_guard lock(m_mutex);
    struct stat st;
    if (!FolderNameIndexStat(folder, st))
        return;
    Folder* pFolder = Find(st.st_dev, st.st_ino);
    if (!pFolder)
        return;
    std::vector<std::string>& names = pFolder->names[FolderNameIndexFold(name)];
    const auto it = std::find(names.begin(), names.end(), name);
    if (added && it == names.end())
        names.push_back(name);
    else if (!added && it != names.end())
        names.erase(it);
    // Another process's change between IsCurrentFor and here would be taken for ours; the
    // window is one system call wide.
    pFolder->modified = st.st_mtim;
}

} // namespace platform::internal
