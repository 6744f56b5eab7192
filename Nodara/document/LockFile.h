#pragma once

#include "document/LogInfo.h"

#include <Vault/Factory.h>
#include <Vault/POM.h>

#include <afxstr.h>
#include <windows.h>

/// The hidden "~$" file beside an open map that says who holds it. Held open for writing
/// with read sharing only, so another instance can read it but neither take nor delete it;
/// an abandoned one is simply taken over.
class CLockFile : public CLogInfo, public CPOM
{
public:
    CLockFile();
    /// Closes the held file and deletes the lock file.
    ~CLockFile() override;
    CLockFile(const CLockFile&) = delete;
    CLockFile& operator=(const CLockFile&) = delete;

    /// Reads the existing lock file into this record: 0 read, 2 no lock file, -1 unreadable.
    virtual int ReadLockInfo();
    /// Writes this record into the held file: 0 written, -1 failed.
    virtual int WriteLockInfo();
    /// Takes the lock for the map at `path`, letting go of any lock held before: 0 held (or
    /// no map there yet), 1 open the map as a copy, -1 do not open it.
    virtual int Lock(const CString& path);

    /// Closes the held file and deletes the lock file, as a map that is closed does.
    void Unlock() { Release(); }

    GUID CreateObjectId() override;
    void DoDelete() override {}

    /// "~$" + the map's file name, in the map's folder.
    static CString LockFilePath(const CString& mapPath);
    const CString& GetLockFilePath() const { return m_strLockPath; }
    bool IsHeld() const { return m_hFile != INVALID_HANDLE_VALUE; }

private:
    void Release();

    CFactory m_factory;
    HANDLE m_hFile = INVALID_HANDLE_VALUE;
    CString m_strMapPath;
    CString m_strLockPath;
};
