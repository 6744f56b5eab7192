#include "AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

namespace vault::internal {

CAtomicFile::CAtomicFile(const char* pszPath)
    : m_path(pszPath ? pszPath : "")
{}

CAtomicFile::~CAtomicFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_committed && !m_tempPath.empty())
        ::unlink(m_tempPath.c_str());
}

bool CAtomicFile::Open()
{
    if (m_path.empty() || m_fd >= 0)
        return false;
    // Beside the target, so that the final rename stays on one file system.
    std::string pattern = m_path + ".XXXXXX";
    m_fd = ::mkstemp(pattern.data());
    if (m_fd < 0)
        return false;
    m_tempPath = pattern;
    // mkstemp makes the copy private; a saved file gets the permissions of the one it replaces,
    // else those a new file gets.
    struct stat existing;
    if (::stat(m_path.c_str(), &existing) == 0) {
        ::fchmod(m_fd, existing.st_mode & 07777);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(m_fd, 0666 & ~mask);
    }
    return true;
}

bool CAtomicFile::Write(const void* pData, std::size_t nLength)
{
    if (m_fd < 0 || m_failed) {
        m_failed = true;
        return false;
    }
    const char* p = static_cast<const char*>(pData);
    while (nLength > 0) {
        const ssize_t nWritten = ::write(m_fd, p, nLength);
        if (nWritten < 0) {
            if (errno == EINTR)
                continue;
            m_failed = true;
            return false;
        }
        p += nWritten;
        nLength -= static_cast<std::size_t>(nWritten);
    }
    return true;
}

bool CAtomicFile::Commit()
{
    if (m_fd < 0 || m_failed || m_committed)
        return false;
    const bool bFlushed = ::fsync(m_fd) == 0;
    const bool bClosed = ::close(m_fd) == 0;
    m_fd = -1;
    if (!bFlushed || !bClosed)
        return false;
    if (::rename(m_tempPath.c_str(), m_path.c_str()) != 0)
        return false;
    m_committed = true;
    return true;
}

} // namespace vault::internal
