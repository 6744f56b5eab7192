/*
 * Tracks one file by its absolute path, by a path relative to a base folder and, on request, by a
 * copy of its bytes. SetSaveFileInternal makes the next Save read the file and store the bytes;
 * after a Load, SaveFileStream can write them back to disk and repoint the handle. The buffer and
 * its size change together, and a size of zero means that no bytes are carried. A process-wide
 * count of handles backs AnyLiving.
 */
#include "FileHandle.h"

#include "DisplayableObject.h"
#include "internal/FilePaths.h"

#include <Tools/FileString.h>
#include <Vault/Storage.h>

#include <platform/Paths.h>

#include <atomic>
#include <cstdio>
#include <new>

using ndbase::internal::FileExistsAt;
using ndbase::internal::FullPathName;
using ndbase::internal::JoinPath;

namespace {

// Raised by the constructor and lowered by the destructor; atomic so that handles made or
// destroyed on different threads keep the count right.
std::atomic<long> s_nLiving{0};

} // namespace

CFileHandle::CFileHandle()
{
    ++s_nLiving;
}

CFileHandle::~CFileHandle()
{
    --s_nLiving;
}

bool CFileHandle::AnyLiving()
{
    return s_nLiving.load() != 0;
}

// The default hooks leave a path as it is. Load runs this one on the path it has just read, and
// Save passes the path through AddTagToFilePath.
void CFileHandle::RemoveTagFromFilePath(CString& path) {}

CString CFileHandle::AddTagToFilePath(CString path)
{
    return path;
}

bool CFileHandle::SetFilePath(CString path)
{
    if (path == m_strFilePath)
        return false;
    SetDirty();
    // The relative path belongs to the previous file; left in place, it could lead
    // UpdateRelativeFilePath back to that file when the new one is missing.
    m_strRelFilePath.Empty();
    m_strFilePath = FullPathName(path);
    return true;
}

bool CFileHandle::UpdateRelativeFilePath(CString baseFolder)
{
    SetDirty();
    if (baseFolder.IsEmpty()) {
        // The absolute path is all that is left to find the file by, so it stays.
        m_strBaseDir.Empty();
        return true;
    }

    CString found;
    // The order is the priority. If C:/old/img/a.png is gone, the base folder is D:/maps and the
    // relative path is img/a.png, then D:/maps/img/a.png is tried first and D:/maps/a.png last.
    if (FileExistsAt(m_strFilePath)) {
        found = m_strFilePath;
    } else if (!m_strRelFilePath.IsEmpty()
               && FileExistsAt(JoinPath(baseFolder, m_strRelFilePath))) {
        found = JoinPath(baseFolder, m_strRelFilePath);
    } else {
        const CString beside = JoinPath(baseFolder, GetFileName() + GetFileExtention());
        // An empty stored path yields no name and no extension, so there would be no file to look
        // for in the base folder.
        if (m_strFilePath.IsEmpty() || !FileExistsAt(beside))
            return false;
        found = beside;
    }

    m_strFilePath = FullPathName(found);
    m_strBaseDir = baseFolder;
    m_strRelFilePath =
        CFileString::GetRelativePath(CFileString::GetFilePath(m_strFilePath), m_strBaseDir)
        + CFileString::GetHoleFileName(m_strFilePath);
    return true;
}

CString CFileHandle::GetFileExtention()
{
    const CString ext = CFileString::GetFileExt(m_strFilePath);
    // A name without an extension gives an empty string rather than a lone dot.
    return ext.IsEmpty() ? CString() : "." + ext;
}

CString CFileHandle::GetFileName()
{
    return CFileString::GetFileName(m_strFilePath);
}

CString CFileHandle::GetFilePath()
{
    return m_strFilePath;
}

CString CFileHandle::GetRelativeFilePath()
{
    return m_strRelFilePath;
}

CString CFileHandle::GetBaseDir()
{
    return m_strBaseDir;
}

void CFileHandle::SetSaveFileInternal()
{
    m_bSaveFileInternal = true;
}

bool CFileHandle::SaveFileStream(CString folder)
{
    if (m_nFileDataSize == 0)
        return false;
    const CString target = JoinPath(folder, GetFileName() + GetFileExtention());
    std::FILE* pFile = std::fopen(platform::ToSlashes(target.GetString()).c_str(), "wb");
    if (!pFile)
        return false;
    const size_t written = std::fwrite(m_pFileData.get(), 1, m_nFileDataSize, pFile);
    // The result of fclose counts too, because buffered bytes may reach the disk only then and a
    // write error can first show up here.
    const bool closed = std::fclose(pFile) == 0;
    if (written != m_nFileDataSize || !closed)
        return false; // the map still carries the bytes for another try

    // The file on disk holds the data now, so later saves store bytes only if a read is requested.
    ReleaseFileData();
    if (SetFilePath(target))
        NotifyOwnerOfNewPath();
    return true;
}

bool CFileHandle::ReadFileIntoMemory()
{
    const std::string path = platform::ResolvePath(m_strFilePath.GetString());
    std::FILE* pFile = path.empty() ? nullptr : std::fopen(path.c_str(), "rb");
    if (!pFile)
        return false;
    if (std::fseek(pFile, 0, SEEK_END) == 0) {
        const long size = std::ftell(pFile);
        // An empty file or one above 0x7FFFFFFF bytes is not taken: zero stands for no data, and
        // Save passes the size on as an int.
        if (size > 0 && size <= 0x7FFFFFFF && std::fseek(pFile, 0, SEEK_SET) == 0) {
            // A failed allocation gives null instead of an exception, and the members are replaced
            // only after a complete read.
            std::unique_ptr<BYTE[]> pData(new (std::nothrow) BYTE[size]);
            if (pData && std::fread(pData.get(), 1, size, pFile) == static_cast<size_t>(size)) {
                m_pFileData = std::move(pData);
                m_nFileDataSize = static_cast<DWORD>(size);
            }
        }
    }
    std::fclose(pFile);
    return true;
}

void CFileHandle::NotifyOwnerOfNewPath()
{
    if (auto* pOwner = dynamic_cast<CDisplayableObject*>(GetOwner()))
        pOwner->Update(DIRTY_APPEARANCE);
}

void CFileHandle::ReleaseFileData()
{
    m_pFileData.reset();
    m_nFileDataSize = 0;
}

bool CFileHandle::Save(CStorage* pStorage, bool bDeep)
{
    bool bOk = pStorage->Save("FilePath", AddTagToFilePath(m_strFilePath));
    // Each call stands before bOk in its condition, so the remaining fields are still written
    // after one has failed.
    bOk = pStorage->Save("RelFilePath", m_strRelFilePath) && bOk;
    bOk = pStorage->Save("BaseDir", m_strBaseDir) && bOk;

    // A file that cannot be opened now keeps the request for the next save; one that opens is
    // taken whole or not at all.
    if (m_bSaveFileInternal && ReadFileIntoMemory())
        m_bSaveFileInternal = false;
    // Bytes once inside the map stay there until SaveFileStream puts them back on disk.
    if (m_nFileDataSize > 0)
        bOk =
            pStorage->SaveBinary("FileStream", m_pFileData.get(), static_cast<int>(m_nFileDataSize))
            && bOk;

    return CChild::Save(pStorage, bDeep) && bOk;
}

bool CFileHandle::SaveWithFileInside(CStorage* pStorage)
{
    SetSaveFileInternal();
    const bool bOk = Save(pStorage, false);
    // The record holds the bytes now; the next file's read reuses this block instead of
    // taking fresh memory.
    ReleaseFileData();
    return bOk;
}

bool CFileHandle::Load(CStorage* pStorage)
{
    pStorage->Load("FilePath", m_strFilePath);
    RemoveTagFromFilePath(m_strFilePath);
    pStorage->Load("RelFilePath", m_strRelFilePath);
    pStorage->Load("BaseDir", m_strBaseDir);

    // Bytes held from before are dropped first, so a record without a stream leaves the handle
    // carrying none.
    ReleaseFileData();
    const int nSize = pStorage->LoadBinarySize("FileStream");
    if (nSize > 0) {
        std::unique_ptr<BYTE[]> pData(new (std::nothrow) BYTE[nSize]);
        if (pData && pStorage->LoadBinary("FileStream", pData.get(), nSize)) {
            m_pFileData = std::move(pData);
            m_nFileDataSize = static_cast<DWORD>(nSize);
        }
    }
    return CChild::Load(pStorage);
}
