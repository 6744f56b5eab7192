#pragma once

#include <afx.h>
#include <vault_export.h>
#include <windows.h>

#include <functional>

class CPOM;
class CStorageManager;

/// Saves a storage manager's stream to a file after checking the free space, and loads a file
/// of unknown kind with the storage manager that can read it.
class VAULT_EXPORT CFileHandler
{
public:
    enum SaveStatus {
        SAVED = 0,
        SAVE_FAILED = -1, // no stream, the file cannot be made, or an exception
        DISK_FULL = -2,   // less than the stream plus 2048 bytes free (known below 4 GiB)
        WRITE_FAILED = -3
    };
    enum LoadStatus {
        LOADED = 0,
        LOAD_FAILED = -1 // unreadable, no manager could read it, or an exception
    };

    /// Bytes free to the caller on the file system that would hold `pszPath`; false when
    /// that cannot be told.
    using FreeSpaceQuery = std::function<bool(const char* pszPath, ULONGLONG& nFree)>;

    CFileHandler();
    /// For callers (and tests) that know the free space better than the file system.
    explicit CFileHandler(FreeSpaceQuery query);
    virtual ~CFileHandler();

    /// Writes beside the target and replaces it only once the whole stream is written, so a
    /// failed save keeps the previous file.
    [[nodiscard]] int SaveFile(const char* pszPath, CStorageManager* pManager);
    /// `pManager` receives the manager that read the file (or, on failure, the binary or the
    /// last XML manager tried, or null); the caller deletes it.
    [[nodiscard]] int LoadFile(const char* pszPath, CPOM* pPOM, CStorageManager*& pManager,
                               bool bRemapIds, bool bDeleteStorageIfNotCreated);
    /// Why the last SaveFile or LoadFile failed, to show or log; empty after a success.
    const CString& GetErrorText() const { return m_strError; }

private:
    int Failed(int nStatus, const CString& strReason);

    FreeSpaceQuery m_freeSpace;
    CString m_strError;
};
