#pragma once

#include <px8impexp_export.h>
#include <windows.h>

/// A structured file: named streams inside one file, changed in memory and written by Commit.
class PX8IMPEXP_EXPORT CFileSystemBase
{
public:
    virtual ~CFileSystemBase() = default;

    /// Creates the file at path; false when it cannot be created.
    virtual bool Create(const char* path) = 0;
    /// Opens path read-write, or read-only when asked or when writing is refused.
    virtual bool Open(const char* path, bool bReadOnly) = 0;
    virtual void* Reserved1(void*, void*) = 0;
    /// Writes the whole file anew, to newPath when one is given; false keeps the previous file.
    virtual bool Commit(const char* newPath, bool bMakeBackup) = 0;
    virtual bool Close() = 0;
    virtual bool IsReadOnly() const = 0;
    /// On success *ppData is a new[] block the caller deletes, *pSize its byte count.
    virtual bool ReadStream(const char* name, BYTE** ppData, DWORD* pSize) = 0;
    virtual bool WriteStream(const char* name, const BYTE* pData, DWORD size) = 0;
    virtual bool DeleteStream(const char* name) = 0;
    virtual bool StreamExists(const char* name) = 0;
    virtual const char* GetPath() const = 0;
    /// The name of the index-th stream, "" when there is none.
    virtual const char* GetStreamName(int index) = 0;
};
