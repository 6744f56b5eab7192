#pragma once

#pragma GCC visibility push(default)

#include <minwindef.h>

#include <string>

namespace platform::internal {

/// The per-user folder of the files behind named kernel objects shared between processes:
/// $XDG_RUNTIME_DIR/nodara, else /tmp/nodara-<uid>; created (mode 0700) when missing.
std::string RuntimeFolder();

/// The folder of this desktop session inside RuntimeFolder(): one per display, so that windows
/// and named objects of a program started on another display are not found here, as Windows
/// keeps them per session. Created (mode 0700) when missing.
std::string SessionFolder();

/// The folder of a named object's file: RuntimeFolder() for a "Global\" name, else
/// SessionFolder().
std::string ObjectFolder(const char* name);

/// An object name as a file name: characters outside [A-Za-z0-9._-] become %XX.
std::string EscapedObjectName(const char* name);

/// A lock file that makes a named object visible to other processes of the user. Byte 1 carries
/// a shared "presence" lock of each process that has the object open; byte 0 is the owner's lock
/// (a mutex). Open-file-description locks go away with a process that dies, so a crashed owner
/// never leaves the object taken.
class NamedObjectFile
{
public:
    /// Opens or creates the file of kind ("mutex", "mapping") and name, and announces this
    /// process's presence. Valid() is false when the file cannot be made.
    NamedObjectFile(const char* kind, const char* name);
    ~NamedObjectFile();

    NamedObjectFile(const NamedObjectFile&) = delete;
    NamedObjectFile& operator=(const NamedObjectFile&) = delete;

    bool Valid() const { return m_fd >= 0; }
    /// Whether another process had the object open when this one opened it.
    bool ExistedElsewhere() const { return m_existedElsewhere; }
    /// Whether any other process has the object open now.
    bool OthersPresent() const;
    /// Takes the owner's lock without waiting; false when another process holds it.
    bool TryLockOwner();
    void UnlockOwner();

    /// Whether another process has the object of kind and name open, without creating it.
    static bool PresentElsewhere(const char* kind, const char* name);

private:
    int m_fd = -1;
    bool m_existedElsewhere = false;
};

} // namespace platform::internal

#pragma GCC visibility pop
