/*
 * Wraps an OS file handle with opening, reading, writing, seeking, locking and status queries,
 * plus operations on paths alone. Open and both GetStatus overloads report failure by returning
 * FALSE; the other operations pass GetLastError and the file name to CFileException::ThrowOsError.
 * The handle, the close-on-delete flag and the stored path form one state: Open sets them
 * together, Close and Abort reset them together. Reading, writing, Seek and SetLength share the
 * handle's single file position, so their order matters.
 */
#include "afxobject.h"

#include <cstring>

namespace {

LARGE_INTEGER MakeLarge(LONGLONG n)
{
    LARGE_INTEGER value;
    value.QuadPart = n;
    return value;
}

// Returns a pointer into lpszPath, just after the last slash or backslash, so it lives as long as
// the argument. "dir/a.txt" gives "a.txt", a path ending in a separator gives "", and one without
// separators comes back whole.
LPCSTR FileNamePart(LPCSTR lpszPath)
{
    LPCSTR lpszName = lpszPath;
    for (LPCSTR p = lpszPath; *p; ++p) {
        if (*p == '/' || *p == '\\')
            lpszName = p + 1;
    }
    return lpszName;
}

// An invalid or all-zero FILETIME means that no time is known and becomes a default CTime rather
// than a date built from it.
CTime TimeOf(const FILETIME& ft)
{
    return CTime::IsValidFILETIME(ft) && (ft.dwLowDateTime | ft.dwHighDateTime) != 0 ? CTime(ft)
                                                                                     : CTime();
}

// A cut path would name another file, so a path that does not fit fails the call instead.
BOOL CopyFullName(LPCSTR lpszPath, CFileStatus& rStatus)
{
    size_t nLength = std::strlen(lpszPath);
    // A length equal to the array size is refused too, because the terminator needs a place; the
    // copy below includes it.
    if (nLength >= sizeof(rStatus.m_szFullName))
        return FALSE;
    std::memcpy(rStatus.m_szFullName, lpszPath, nLength + 1);
    return TRUE;
}

} // namespace

IMPLEMENT_DYNAMIC(CFile, CObject)

const HANDLE CFile::hFileNull = INVALID_HANDLE_VALUE;

CFile::CFile()
    : m_hFile(hFileNull)
    , m_bCloseOnDelete(FALSE)
{}

// Attaches a handle the caller keeps owning: the destructor leaves it open. An explicit Close or
// Abort still closes it.
CFile::CFile(HANDLE hFile)
    : m_hFile(hFile)
    , m_bCloseOnDelete(FALSE)
{}

CFile::CFile(LPCTSTR lpszFileName, UINT nOpenFlags)
    : m_hFile(hFileNull)
    , m_bCloseOnDelete(FALSE)
{
    // Open fills a local error, which is then thrown as a new exception. The destructor does not
    // run for an object whose constructor throws, but a failed Open leaves no handle behind.
    CFileException error;
    if (!Open(lpszFileName, nOpenFlags, &error))
        AfxThrowFileException(error.m_cause, error.m_lOsError, error.m_strFileName);
}

CFile::~CFile()
{
    // Closes directly and ignores the result, because Close may throw and a destructor must not.
    if (m_hFile != hFileNull && m_bCloseOnDelete)
        ::CloseHandle(m_hFile);
}

// Opens or creates a file, replacing whatever the object held. On failure it returns FALSE, fills
// pError if given and leaves the object closed with an empty name.
BOOL CFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError)
{
    if (m_hFile != hFileNull)
        Abort();
    m_bCloseOnDelete = FALSE;
    m_strFileName.Empty();
    if (lpszFileName == NULL)
        lpszFileName = "";

    char szFullPath[4096];
    DWORD nFull = ::GetFullPathNameA(lpszFileName, sizeof(szFullPath), szFullPath, NULL);
    // GetFullPathNameA returns 0 on failure and the needed size when the buffer is too small. In
    // both cases the buffer is no usable path, and the name is kept as given.
    m_strFileName = nFull > 0 && nFull < sizeof(szFullPath) ? szFullPath : lpszFileName;

    DWORD dwAccess = 0;
    // The low two bits hold the access mode; a value other than read or write alone asks for both.
    switch (nOpenFlags & 3) {
    case modeRead:
        dwAccess = GENERIC_READ;
        break;
    case modeWrite:
        dwAccess = GENERIC_WRITE;
        break;
    default:
        dwAccess = GENERIC_READ | GENERIC_WRITE;
        break;
    }

    DWORD dwShareMode = 0;
    // The flags say what others are denied, the API what they are allowed, so the sense is turned
    // round: denying writes leaves FILE_SHARE_READ.
    switch (nOpenFlags & 0x70) {
    case shareDenyWrite:
        dwShareMode = FILE_SHARE_READ;
        break;
    case shareDenyRead:
        dwShareMode = FILE_SHARE_WRITE;
        break;
    case shareDenyNone:
        dwShareMode = FILE_SHARE_READ | FILE_SHARE_WRITE;
        break;
    default: // shareCompat, shareExclusive
        dwShareMode = 0;
        break;
    }

    SECURITY_ATTRIBUTES sa = {sizeof(sa), NULL, (nOpenFlags & modeNoInherit) == 0};

    DWORD dwCreateFlag = OPEN_EXISTING;
    // modeNoTruncate counts just together with modeCreate: both give OPEN_ALWAYS, which keeps
    // existing contents, while modeCreate alone empties an existing file. Without modeCreate the
    // file must exist.
    if (nOpenFlags & modeCreate)
        dwCreateFlag = (nOpenFlags & modeNoTruncate) ? OPEN_ALWAYS : CREATE_ALWAYS;

    DWORD dwFlags = FILE_ATTRIBUTE_NORMAL;
    if (nOpenFlags & osNoBuffer)
        dwFlags |= FILE_FLAG_NO_BUFFERING;
    if (nOpenFlags & osWriteThrough)
        dwFlags |= FILE_FLAG_WRITE_THROUGH;
    if (nOpenFlags & osRandomAccess)
        dwFlags |= FILE_FLAG_RANDOM_ACCESS;
    if (nOpenFlags & osSequentialScan)
        dwFlags |= FILE_FLAG_SEQUENTIAL_SCAN;

    HANDLE hFile =
        ::CreateFileA(lpszFileName, dwAccess, dwShareMode, &sa, dwCreateFlag, dwFlags, NULL);
    if (hFile == INVALID_HANDLE_VALUE) {
        // Read at once, before another call can replace the thread's last error.
        LONG lOsError = static_cast<LONG>(::GetLastError());
        if (pError != NULL) {
            pError->m_lOsError = lOsError;
            pError->m_cause = CFileException::OsErrorToException(lOsError);
            // A failed open must not report the cause none, even if the OS gave no error code.
            if (pError->m_cause == CFileException::none)
                pError->m_cause = CFileException::genericException;
            pError->m_strFileName = lpszFileName;
        }
        m_strFileName.Empty();
        return FALSE;
    }
    m_hFile = hFile;
    m_bCloseOnDelete = TRUE;
    return TRUE;
}

// May return fewer bytes than asked for, and 0 at the end of the file; neither is an error. A zero
// count returns before the pointer is checked, so NULL is accepted with it.
UINT CFile::Read(void* lpBuf, UINT nCount)
{
    if (nCount == 0)
        return 0;
    if (lpBuf == NULL)
        AfxThrowInvalidArgException();
    DWORD dwRead = 0;
    if (!::ReadFile(m_hFile, lpBuf, nCount, &dwRead, NULL))
        CFileException::ThrowOsError(static_cast<LONG>(::GetLastError()), m_strFileName);
    return dwRead;
}

void CFile::Write(const void* lpBuf, UINT nCount)
{
    if (nCount == 0)
        return;
    if (lpBuf == NULL)
        AfxThrowInvalidArgException();
    DWORD dwWritten = 0;
    if (!::WriteFile(m_hFile, lpBuf, nCount, &dwWritten, NULL))
        CFileException::ThrowOsError(static_cast<LONG>(::GetLastError()), m_strFileName);
    // A write that succeeds but stores fewer bytes counts as a full disk. The OS reported no error
    // for it, hence -1 as the code.
    if (dwWritten != nCount)
        AfxThrowFileException(CFileException::diskFull, -1, m_strFileName);
}

ULONGLONG CFile::Seek(LONGLONG lOff, UINT nFrom)
{
    LARGE_INTEGER newPos = MakeLarge(0);
    // nFrom goes to the API unchanged, so begin, current and end must equal its own constants. An
    // out-of-range value skips the call, and its error code is then chosen here because
    // GetLastError would belong to some earlier call.
    if (nFrom > end || !::SetFilePointerEx(m_hFile, MakeLarge(lOff), &newPos, nFrom))
        CFileException::ThrowOsError(nFrom > end ? ERROR_INVALID_PARAMETER
                                                 : static_cast<LONG>(::GetLastError()),
                                     m_strFileName);
    return static_cast<ULONGLONG>(newPos.QuadPart);
}

ULONGLONG CFile::GetPosition() const
{
    LARGE_INTEGER pos = MakeLarge(0);
    // Moving by zero from the current place reports the position without changing it.
    if (!::SetFilePointerEx(m_hFile, MakeLarge(0), &pos, FILE_CURRENT))
        CFileException::ThrowOsError(static_cast<LONG>(::GetLastError()), m_strFileName);
    return static_cast<ULONGLONG>(pos.QuadPart);
}

ULONGLONG CFile::GetLength() const
{
    LARGE_INTEGER size = MakeLarge(0);
    if (!::GetFileSizeEx(m_hFile, &size))
        CFileException::ThrowOsError(static_cast<LONG>(::GetLastError()), m_strFileName);
    return static_cast<ULONGLONG>(size.QuadPart);
}

void CFile::SetLength(ULONGLONG dwNewLen)
{
    // SetEndOfFile cuts or extends at the current position, so the seek has to come first. The
    // position stays at the new end afterwards.
    Seek(static_cast<LONGLONG>(dwNewLen), begin);
    if (!::SetEndOfFile(m_hFile))
        CFileException::ThrowOsError(static_cast<LONG>(::GetLastError()), m_strFileName);
}

void CFile::LockRange(ULONGLONG dwPos, ULONGLONG dwCount)
{
    // The API takes 64-bit values as two halves: position 0x100000002 is passed as low 2 and high
    // 1. UnlockRange splits the same way and needs the range that was locked.
    if (!::LockFile(m_hFile, static_cast<DWORD>(dwPos), static_cast<DWORD>(dwPos >> 32),
                    static_cast<DWORD>(dwCount), static_cast<DWORD>(dwCount >> 32)))
        CFileException::ThrowOsError(static_cast<LONG>(::GetLastError()), m_strFileName);
}

void CFile::UnlockRange(ULONGLONG dwPos, ULONGLONG dwCount)
{
    if (!::UnlockFile(m_hFile, static_cast<DWORD>(dwPos), static_cast<DWORD>(dwPos >> 32),
                      static_cast<DWORD>(dwCount), static_cast<DWORD>(dwCount >> 32)))
        CFileException::ThrowOsError(static_cast<LONG>(::GetLastError()), m_strFileName);
}

// Does nothing on a closed file, where the other operations would throw.
void CFile::Flush()
{
    if (m_hFile == hFileNull)
        return;
    if (!::FlushFileBuffers(m_hFile))
        CFileException::ThrowOsError(static_cast<LONG>(::GetLastError()), m_strFileName);
}

void CFile::Close()
{
    // The error is kept until the object has been reset, then thrown. A failed Close thus leaves
    // the object closed and ready for Open; the name is copied because the member is emptied
    // before it is needed.
    BOOL bError = FALSE;
    LONG lOsError = 0;
    if (m_hFile != hFileNull) {
        bError = !::CloseHandle(m_hFile);
        if (bError)
            lOsError = static_cast<LONG>(::GetLastError());
    }
    CString strFileName = m_strFileName;
    m_hFile = hFileNull;
    m_bCloseOnDelete = FALSE;
    m_strFileName.Empty();
    if (bError)
        CFileException::ThrowOsError(lOsError, strFileName);
}

// Closes without reporting an error, which lets Open drop an earlier file without throwing.
void CFile::Abort()
{
    if (m_hFile != hFileNull)
        ::CloseHandle(m_hFile);
    m_hFile = hFileNull;
    m_bCloseOnDelete = FALSE;
    m_strFileName.Empty();
}

// FIXME: handles of the layer cannot be duplicated yet, and a second open of the path would
// neither share the position nor pass our own share mode.
CFile* CFile::Duplicate() const
{
    AfxThrowNotSupportedException();
}

BOOL CFile::GetStatus(CFileStatus& rStatus) const
{
    // Cleared first, so a failing call leaves no values from an earlier query.
    rStatus = CFileStatus();
    BY_HANDLE_FILE_INFORMATION info;
    if (m_hFile == hFileNull || !::GetFileInformationByHandle(m_hFile, &info))
        return FALSE;
    if (!CopyFullName(m_strFileName, rStatus))
        return FALSE;
    rStatus.m_ctime = TimeOf(info.ftCreationTime);
    rStatus.m_atime = TimeOf(info.ftLastAccessTime);
    rStatus.m_mtime = TimeOf(info.ftLastWriteTime);
    // The high half is widened before the shift, as shifting a 32-bit value by 32 is undefined.
    // High 1 and low 5 give 4294967301.
    rStatus.m_size = (static_cast<ULONGLONG>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    // FILE_ATTRIBUTE_NORMAL stands for the absence of other attributes and is removed, so a plain
    // file shows 0. The BYTE keeps just the low eight bits.
    rStatus.m_attribute = static_cast<BYTE>(info.dwFileAttributes & ~FILE_ATTRIBUTE_NORMAL);
    return TRUE;
}

BOOL PASCAL CFile::GetStatus(LPCTSTR lpszFileName, CFileStatus& rStatus)
{
    rStatus = CFileStatus();
    if (lpszFileName == NULL)
        return FALSE;
    char szFullPath[4096];
    DWORD nFull = ::GetFullPathNameA(lpszFileName, sizeof(szFullPath), szFullPath, NULL);
    if (nFull == 0 || nFull >= sizeof(szFullPath) || !CopyFullName(szFullPath, rStatus))
        return FALSE;
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!::GetFileAttributesExA(lpszFileName, GetFileExInfoStandard, &data)) {
        // The path was stored before the file was queried, so it is taken out again on failure.
        rStatus.m_szFullName[0] = '\0';
        return FALSE;
    }
    rStatus.m_ctime = TimeOf(data.ftCreationTime);
    rStatus.m_atime = TimeOf(data.ftLastAccessTime);
    rStatus.m_mtime = TimeOf(data.ftLastWriteTime);
    rStatus.m_size = (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    rStatus.m_attribute = static_cast<BYTE>(data.dwFileAttributes & ~FILE_ATTRIBUTE_NORMAL);
    return TRUE;
}

CString CFile::GetFileName() const
{
    return CString(FileNamePart(m_strFileName));
}

CString CFile::GetFileTitle() const
{
    CString strName = GetFileName();
    int nDot = strName.ReverseFind('.');
    // Cuts at the last dot, unless it comes first: "a.tar.gz" gives "a.tar", ".profile" stays
    // whole.
    return nDot > 0 ? strName.Left(nDot) : strName;
}

CString CFile::GetFilePath() const
{
    return m_strFileName;
}

// Changes the stored name that later errors and GetStatus report. The open file and its name on
// disk are untouched.
void CFile::SetFilePath(LPCTSTR lpszNewName)
{
    m_strFileName = lpszNewName ? lpszNewName : "";
}

void PASCAL CFile::Rename(LPCTSTR lpszOldName, LPCTSTR lpszNewName)
{
    // A failure is reported under the old name, whichever of the two paths caused it.
    if (!::MoveFileA(lpszOldName, lpszNewName))
        CFileException::ThrowOsError(static_cast<LONG>(::GetLastError()), lpszOldName);
}

void PASCAL CFile::Remove(LPCTSTR lpszFileName)
{
    if (!::DeleteFileA(lpszFileName))
        CFileException::ThrowOsError(static_cast<LONG>(::GetLastError()), lpszFileName);
}
