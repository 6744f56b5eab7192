#pragma once

#include <cstddef>
#include <string>

namespace vault::internal {

/// Writes beside the target and moves into place on Commit(): a failed save keeps the old file.
class CAtomicFile
{
public:
    explicit CAtomicFile(const char* pszPath);
    ~CAtomicFile(); // removes the temporary copy unless committed
    CAtomicFile(const CAtomicFile&) = delete;
    CAtomicFile& operator=(const CAtomicFile&) = delete;

    /// False when the temporary copy cannot be created beside the target.
    [[nodiscard]] bool Open();
    /// False when the bytes could not all be written; the target is untouched either way.
    [[nodiscard]] bool Write(const void* pData, std::size_t nLength);
    /// Flushes the copy and renames it over the target. False, with the target untouched,
    /// when any write failed or the copy cannot replace it.
    [[nodiscard]] bool Commit();

private:
    std::string m_path;
    std::string m_tempPath;
    int m_fd = -1; // only this object ever sees the temporary copy
    bool m_failed = false;
    bool m_committed = false;
};

} // namespace vault::internal
