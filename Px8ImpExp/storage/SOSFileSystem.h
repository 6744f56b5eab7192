#pragma once

#include "FileSystemBase.h"

#include <px8impexp_export.h>
#include <windows.h>

#include <string>

class CSOSEntry;
class CSOSRoot;

/// Size of the header that follows the magic "JSOS".
constexpr int SOS_HEADER_SIZE = 178;
/// Open modes: read-write or read-only, both denying writes to others.
constexpr int SOS_OPEN_READWRITE = 34;
constexpr int SOS_OPEN_READONLY = 32;

/// The presentation file: a tree of named, compressed streams in one file ("JSOS").
class PX8IMPEXP_EXPORT CSOSFileSystem : public CFileSystemBase
{
public:
    CSOSFileSystem();
    ~CSOSFileSystem() override;

    bool Create(const char* path) override;
    bool Open(const char* path, bool bReadOnly) override;
    void* Reserved1(void*, void*) override { return nullptr; }
    bool Commit(const char* newPath, bool bMakeBackup) override;
    bool Close() override;
    bool IsReadOnly() const override { return m_bReadOnly; }
    bool ReadStream(const char* name, BYTE** ppData, DWORD* pSize) override;
    bool WriteStream(const char* name, const BYTE* pData, DWORD size) override;
    bool DeleteStream(const char* name) override;
    bool StreamExists(const char* name) override;
    const char* GetPath() const override { return m_path.c_str(); }
    const char* GetStreamName(int index) override;
    virtual const BYTE* GetHeader() const { return m_header; }
    /// True for a file that can be opened for writing and starts with "JSOS".
    virtual bool IsSOSFile(const char* path);
    /// A separate root over path that the caller deletes; null on failure.
    virtual CSOSRoot* OpenRoot(const char* path, bool bCreate, int openMode);
    virtual int Reserved2(void*) { return 0; }

    /// The open tree, null before Create or Open.
    CSOSRoot* GetRoot() const { return m_pRoot; }
    /// Fills a header with the file system's constants.
    static void MakeHeader(BYTE* pHeader);

private:
    CSOSEntry* FindRootEntry(const char* name);

    BYTE m_header[SOS_HEADER_SIZE];
    std::string m_path;
    bool m_bReadOnly = false;
    CSOSRoot* m_pRoot = nullptr;
    std::string m_streamName;
};
