/*
 * Opens, creates and rewrites a structured file that starts with the magic, the header and a
 * 4-byte root offset. Open checks that front part and keeps the offset in m_dirOffset for the
 * inherited list code, which reads through GetFile and Seek. Commit builds a second file, copying
 * data from m_hFile and then writing the directory, before it touches the one at m_path. After a
 * successful swap it reopens the result, so the root goes on working with the new file.
 */
#include "SOSRoot.h"

#include "SOSFileSystem.h"

#include <lfile.h>
#include <shlwapi.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

const char kMagic[4] = {'J', 'S', 'O', 'S'};
// The root offset follows the 4 magic bytes and the 178 header bytes, so it sits at position 182.
constexpr LONG kRootOffsetPosition = 4 + SOS_HEADER_SIZE;

/// The path's drive, folder and name without its extension, followed by extension.
std::string WithExtension(const char* path, const char* extension)
{
    // "C:\docs\a.xyz" with ".tmp" gives "C:\docs\a.tmp", which stays in the folder of the
    // original.
    char drive[_MAX_DRIVE], dir[_MAX_DIR], name[_MAX_FNAME], ext[_MAX_EXT];
    _splitpath(path, drive, dir, name, ext);
    return std::string(drive) + dir + name + extension;
}

bool WriteAll(HFILE hFile, const void* pData, UINT size)
{
    return _lwrite(hFile, static_cast<LPCSTR>(pData), size) == size;
}

bool Exists(const char* path)
{
    return _access(path, 0) == 0;
}

} // namespace

CSOSRoot::~CSOSRoot()
{
    // The entries go while GetFile and Seek still dispatch to this class; in the base destructor
    // they no longer would.
    RemoveAll();
    CloseFile();
}

void CSOSRoot::CloseFile()
{
    if (m_hFile != HFILE_ERROR)
        _lclose(m_hFile);
    m_hFile = HFILE_ERROR;
}

LONG CSOSRoot::Seek(DWORD offset, int mode)
{
    if (m_hFile == HFILE_ERROR)
        return -1;
    DWORD position;
    if (mode == 0)
        position = offset + m_baseOffset;
    else if (mode == 1)
        position = offset;
    else
        return -1;
    // _llseek takes a signed offset, so a position from 0x80000000 up would arrive as a negative
    // number.
    if (position > 0x7FFFFFFF)
        return -1;
    return _llseek(m_hFile, static_cast<LONG>(position), FILE_BEGIN);
}

HRESULT CSOSRoot::Create(const char* path, const BYTE* pHeader)
{
    if (!path || std::strlen(path) >= MAX_PATH)
        return HRESULT_FROM_WIN32(ERROR_BAD_PATHNAME);
    std::strcpy(m_path, path);
    CloseFile();
    const HFILE hFile = _lcreat(path, 0);
    if (hFile == HFILE_ERROR)
        return E_ACCESSDENIED;
    const bool written = WriteAll(hFile, kMagic, 4) && WriteAll(hFile, pHeader, SOS_HEADER_SIZE);
    _lclose(hFile);
    return written ? S_OK : E_FAIL;
}

HRESULT CSOSRoot::Open(const char* path, const BYTE* pHeader, int openMode)
{
    if (!path || std::strlen(path) >= MAX_PATH)
        return HRESULT_FROM_WIN32(ERROR_BAD_PATHNAME);
    std::strcpy(m_path, path);
    // The earlier file is closed before the new one is checked, so a failed Open leaves the root
    // with no open file.
    CloseFile();
    m_hFile = _lopen(path, openMode | OF_SHARE_DENY_WRITE);
    if (m_hFile == HFILE_ERROR)
        return E_ACCESSDENIED;
    char magic[4];
    BYTE header[SOS_HEADER_SIZE];
    DWORD rootOffset = 0;
    // Just the first 16 header bytes have to match. A file fresh from Create ends after the
    // header, so the read of the root offset falls short and Open answers E_FAIL.
    if (_lread(m_hFile, magic, 4) != 4 || std::memcmp(magic, kMagic, 4) != 0
        || _lread(m_hFile, header, SOS_HEADER_SIZE) != SOS_HEADER_SIZE
        || std::memcmp(header, pHeader, 16) != 0 || _lread(m_hFile, &rootOffset, 4) != 4) {
        CloseFile();
        return E_FAIL;
    }
    m_dirOffset = rootOffset;
    return S_OK;
}

bool CSOSRoot::Commit(void*, bool bMakeBackup, const char* newPath)
{
    // A newPath that differs from m_path in letter case alone counts as the same file and takes
    // the ".tmp" route.
    const bool saveAs = newPath && *newPath && _stricmp(newPath, m_path) != 0;
    if (saveAs && std::strlen(newPath) >= MAX_PATH)
        return false;
    const std::string target = saveAs ? std::string(newPath) : WithExtension(m_path, ".tmp");

    const HFILE hNew = _lcreat(target.c_str(), 0);
    if (hNew == HFILE_ERROR)
        return false;
    BYTE header[SOS_HEADER_SIZE];
    CSOSFileSystem::MakeHeader(header);
    // Holds the place of the root offset, which is overwritten with m_newDirOffset once the data
    // and the directory are written.
    const DWORD placeholder = 0;
    bool ok = WriteAll(hNew, kMagic, 4) && WriteAll(hNew, header, SOS_HEADER_SIZE)
              && WriteAll(hNew, &placeholder, 4);
    ok = ok && SUCCEEDED(CopyData(m_hFile, hNew)) && SUCCEEDED(WriteDirectory(hNew));
    ok = ok && _llseek(hNew, kRootOffsetPosition, FILE_BEGIN) == kRootOffsetPosition
         && WriteAll(hNew, &m_newDirOffset, 4) && _llseek(hNew, 0, FILE_END) >= 0;
    _lclose(hNew);
    if (!ok) {
        _unlink(target.c_str());
        return false;
    }

    CloseFile();
    if (saveAs) {
        // The new file already has its final name, and its length was checked above, so the copy
        // fits m_path.
        std::strcpy(m_path, newPath);
    } else {
        if (bMakeBackup && Exists(m_path)) {
            const std::string backup = WithExtension(m_path, ".bak");
            if (Exists(backup.c_str()))
                _unlink(backup.c_str());
            std::rename(m_path, backup.c_str());
        }
        // A file without write permission is one that may not be replaced. Renaming over the
        // previous file replaces it in one step, so no failure can leave neither.
        if ((Exists(m_path) && _access(m_path, 2) != 0)
            || std::rename(target.c_str(), m_path) != 0) {
            _unlink(target.c_str());
            m_hFile = _lopen(m_path, SOS_OPEN_READWRITE);
            return false;
        }
    }
    CommitDone();
    m_hFile = _lopen(m_path, SOS_OPEN_READWRITE);
    return m_hFile != HFILE_ERROR;
}
