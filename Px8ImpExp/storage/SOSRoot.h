#pragma once

#include "SOSList.h"

#include <px8impexp_export.h>
#include <windows.h>

/// The top list of a structured file, holding the open file itself.
class PX8IMPEXP_EXPORT CSOSRoot : public CSOSList
{
public:
    CSOSRoot() = default;
    /// Closes the file.
    ~CSOSRoot() override;

    HFILE GetFile() override { return m_hFile; }
    LONG Seek(DWORD offset, int mode) override;

    /// Rewrites the whole file through "<name>.tmp", or to newPath when that names another
    /// file, and keeps the previous one as "<name>.bak" on request. False leaves the previous
    /// file as it was.
    virtual bool Commit(void* pIgnored, bool bMakeBackup, const char* newPath);
    /// pHeader is the 178-byte header; the file stays open, denying writes to others.
    virtual HRESULT Open(const char* path, const BYTE* pHeader, int openMode);
    /// Writes the magic and the header and closes the file; Commit completes it.
    virtual HRESULT Create(const char* path, const BYTE* pHeader);

    const char* GetPath() const { return m_path; }

private:
    void CloseFile();

    HFILE m_hFile = HFILE_ERROR;
    char m_path[MAX_PATH] = {};
    DWORD m_baseOffset = 0;
};
