/*
 * Gives each named object a file and uses locks on two of its bytes to show who is using it. The
 * kind and the escaped name form the file name, in a folder per user or per display session, so
 * openers of the same object meet at one file. An open object keeps a shared read lock on byte 1
 * as its sign of presence; ownership is a write lock on byte 0. The locks belong to the open file
 * description, so two objects conflict even within one process.
 */
#include "internal/NamedObjectFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform::internal {

namespace {

std::string PathOf(const char* kind, const char* name)
{
    return ObjectFolder(name) + "/" + kind + "-" + EscapedObjectName(name);
}

bool LockByte(int fd, short type, off_t start)
{
    // Zeroed because the F_OFD commands demand an l_pid of 0. F_OFD_SETLK does not wait: a
    // conflicting lock makes this return false at once.
    struct flock fl
    {
    };
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = start;
    fl.l_len = 1;
    return ::fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

// Whether a lock that conflicts with a write lock on the byte is held by another description.
bool HeldByOthers(int fd, off_t start)
{
    struct flock fl
    {
    };
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = start;
    fl.l_len = 1;
    if (::fcntl(fd, F_OFD_GETLK, &fl) != 0)
        return false;
    return fl.l_type != F_UNLCK;
}

} // namespace

std::string RuntimeFolder()
{
    std::string folder;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime)
        folder = std::string(runtime) + "/nodara";
    else
        folder = "/tmp/nodara-" + std::to_string(::getuid());
    ::mkdir(folder.c_str(), 0700);
    return folder;
}

std::string SessionFolder()
{
    // X11's ":1" and ":1.0" are one display; Wayland names its socket.
    std::string display;
    // Only a dot after the last colon is cut, so "a.b:1.0" becomes "a.b:1" and keeps the dots of
    // its host part.
    if (const char* x = std::getenv("DISPLAY"); x && *x) {
        display = x;
        const size_t colon = display.rfind(':');
        if (const size_t dot = display.find('.', colon == std::string::npos ? 0 : colon);
            colon != std::string::npos && dot != std::string::npos)
            display.resize(dot);
    } else if (const char* wayland = std::getenv("WAYLAND_DISPLAY"); wayland && *wayland) {
        display = wayland;
    } else {
        display = "none";
    }
    std::string folder = RuntimeFolder() + "/session-" + EscapedObjectName(display.c_str());
    ::mkdir(folder.c_str(), 0700);
    return folder;
}

std::string ObjectFolder(const char* name)
{
    return name && std::strncmp(name, "Global\\", 7) == 0 ? RuntimeFolder() : SessionFolder();
}

// Escapes '%' too, so different names cannot give the same result; "Global\x" becomes
// "Global%5Cx", and a slash cannot start another folder.
std::string EscapedObjectName(const char* name)
{
    std::string out;
    for (const char* p = name ? name : ""; *p; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.'
            || c == '_' || c == '-') {
            out += static_cast<char>(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

NamedObjectFile::NamedObjectFile(const char* kind, const char* name)
{
    m_fd = ::open(PathOf(kind, name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_fd < 0)
        return;
    m_existedElsewhere = HeldByOthers(m_fd, 1);
    LockByte(m_fd, F_RDLCK, 1);
}

NamedObjectFile::~NamedObjectFile()
{
    if (m_fd >= 0)
        ::close(m_fd); // releases this description's locks
}

bool NamedObjectFile::OthersPresent() const
{
    return m_fd >= 0 && HeldByOthers(m_fd, 1);
}

bool NamedObjectFile::TryLockOwner()
{
    return m_fd >= 0 && LockByte(m_fd, F_WRLCK, 0);
}

void NamedObjectFile::UnlockOwner()
{
    if (m_fd >= 0)
        LockByte(m_fd, F_UNLCK, 0);
}

// Opens without O_CREAT, so asking about an object nobody made leaves no file behind. An object
// open in this same process counts as present too.
bool NamedObjectFile::PresentElsewhere(const char* kind, const char* name)
{
    const int fd = ::open(PathOf(kind, name).c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool present = HeldByOthers(fd, 1);
    ::close(fd);
    return present;
}

} // namespace platform::internal
