#pragma once

#include <sys/types.h>

#include <ctime>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform::internal {

/// The names of the folders looked up last, folded for a lookup that ignores case.
///
/// A path that does not exist as written is looked up in its folder ignoring case; without an
/// index every such lookup lists the whole folder, and filling a folder with n new files asks
/// n times for a name it lacks. An index is trusted while the folder's modification time is the
/// one it was read at, so changes made by anyone else are seen; the layer's own additions and
/// removals are told to it, so that a folder the program fills is not listed again each time.
class FolderNameIndex
{
public:
    /// The index the layer's path functions share.
    static FolderNameIndex& Shared();

    /// The entry of folder ("" for the current one) whose name equals name ignoring ASCII case,
    /// the first the folder lists when several do; "" when none does or the folder cannot be
    /// read.
    std::string FindNoCase(const std::string& folder, const std::string& name);

    /// Whether the index of path's folder is current, asked just before the layer adds or
    /// removes path's name: only a current index may take the change instead of being read
    /// again.
    bool IsCurrentFor(const std::string& path);
    /// The layer has just added (or removed) path's name; wasCurrent is IsCurrentFor(path) from
    /// before the change.
    void NoteAdded(const std::string& path, bool wasCurrent);
    void NoteRemoved(const std::string& path, bool wasCurrent);

private:
    struct Folder
    {
        dev_t dev = 0;
        ino_t ino = 0;
        timespec modified{};
        unsigned long lastUse = 0;
        // Folded name to the names that fold to it, in the order the folder lists them.
        std::unordered_map<std::string, std::vector<std::string>> names;
    };

    Folder* Find(dev_t dev, ino_t ino);
    void Note(const std::string& path, bool wasCurrent, bool added);

    std::mutex m_mutex;
    std::vector<Folder> m_folders; // the few looked up last
    unsigned long m_nUses = 0;
};

} // namespace platform::internal
