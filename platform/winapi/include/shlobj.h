#pragma once

// The shell's special folders on the XDG ones, folder creation and file operations.

#include "minwindef.h"
#include "winerror.h"

#define CSIDL_DESKTOP 0x0000
#define CSIDL_PROGRAMS 0x0002
#define CSIDL_PERSONAL 0x0005
#define CSIDL_MYDOCUMENTS CSIDL_PERSONAL
#define CSIDL_MYMUSIC 0x000d
#define CSIDL_MYVIDEO 0x000e
#define CSIDL_DESKTOPDIRECTORY 0x0010
#define CSIDL_FONTS 0x0014
#define CSIDL_TEMPLATES 0x0015
#define CSIDL_APPDATA 0x001a
#define CSIDL_LOCAL_APPDATA 0x001c
#define CSIDL_INTERNET_CACHE 0x0020
#define CSIDL_COMMON_APPDATA 0x0023
#define CSIDL_WINDOWS 0x0024
#define CSIDL_SYSTEM 0x0025
#define CSIDL_PROGRAM_FILES 0x0026
#define CSIDL_MYPICTURES 0x0027
#define CSIDL_PROFILE 0x0028
#define CSIDL_PROGRAM_FILES_COMMON 0x002b
#define CSIDL_COMMON_TEMPLATES 0x002d
#define CSIDL_COMMON_DOCUMENTS 0x002e
#define CSIDL_FLAG_CREATE 0x8000
#define CSIDL_FLAG_DONT_VERIFY 0x4000
#define CSIDL_FLAG_MASK 0xFF00

#define SHGFP_TYPE_CURRENT 0
#define SHGFP_TYPE_DEFAULT 1

/// pszPath receives MAX_PATH characters at most, without a trailing "/". S_FALSE when the
/// folder does not exist (and CSIDL_FLAG_CREATE was not given), E_INVALIDARG for a folder
/// that has no counterpart here.
HRESULT SHGetFolderPathA(HWND hwnd, int csidl, HANDLE hToken, DWORD dwFlags, LPSTR pszPath);
inline HRESULT SHGetFolderPath(HWND hwnd, int csidl, HANDLE hToken, DWORD dwFlags, LPSTR pszPath)
{
    return SHGetFolderPathA(hwnd, csidl, hToken, dwFlags, pszPath);
}
BOOL SHGetSpecialFolderPathA(HWND hwnd, LPSTR pszPath, int csidl, BOOL fCreate);
inline BOOL SHGetSpecialFolderPath(HWND hwnd, LPSTR pszPath, int csidl, BOOL fCreate)
{
    return SHGetSpecialFolderPathA(hwnd, pszPath, csidl, fCreate);
}

/// Creates the folder and its missing parents: ERROR_SUCCESS, ERROR_ALREADY_EXISTS,
/// ERROR_FILE_EXISTS (a file has the name), ERROR_BAD_PATHNAME (a relative path) or the error.
int SHCreateDirectoryExA(HWND hwnd, LPCSTR pszPath, const SECURITY_ATTRIBUTES* psa);
inline int SHCreateDirectoryEx(HWND hwnd, LPCSTR pszPath, const SECURITY_ATTRIBUTES* psa)
{
    return SHCreateDirectoryExA(hwnd, pszPath, psa);
}
inline int SHCreateDirectory(HWND hwnd, LPCSTR pszPath)
{
    return SHCreateDirectoryExA(hwnd, pszPath, nullptr);
}

#define FO_MOVE 0x0001
#define FO_COPY 0x0002
#define FO_DELETE 0x0003
#define FO_RENAME 0x0004

#define FOF_MULTIDESTFILES 0x0001
#define FOF_CONFIRMMOUSE 0x0002
#define FOF_SILENT 0x0004
#define FOF_RENAMEONCOLLISION 0x0008
#define FOF_NOCONFIRMATION 0x0010
#define FOF_WANTMAPPINGHANDLE 0x0020
#define FOF_ALLOWUNDO 0x0040
#define FOF_FILESONLY 0x0080
#define FOF_SIMPLEPROGRESS 0x0100
#define FOF_NOCONFIRMMKDIR 0x0200
#define FOF_NOERRORUI 0x0400
#define FOF_NOCOPYSECURITYATTRIBS 0x0800
#define FOF_NORECURSION 0x1000
#define FOF_NO_UI (FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOERRORUI | FOF_NOCONFIRMMKDIR)

typedef WORD FILEOP_FLAGS;

typedef struct _SHFILEOPSTRUCTA
{
    HWND hwnd;
    UINT wFunc;
    LPCSTR pFrom; // double-NUL list
    LPCSTR pTo;   // double-NUL list
    FILEOP_FLAGS fFlags;
    BOOL fAnyOperationsAborted;
    LPVOID hNameMappings;
    LPCSTR lpszProgressTitle;
} SHFILEOPSTRUCTA, *LPSHFILEOPSTRUCTA;
typedef SHFILEOPSTRUCTA SHFILEOPSTRUCT;
typedef LPSHFILEOPSTRUCTA LPSHFILEOPSTRUCT;

/// Deletes, copies, moves or renames files and folders (with their content) without asking:
/// existing targets are replaced. Returns 0 or the error of the first item that failed; the
/// items before it are done. Deletion is final (FOF_ALLOWUNDO has no recycle bin to use).
int SHFileOperationA(LPSHFILEOPSTRUCTA lpFileOp);
inline int SHFileOperation(LPSHFILEOPSTRUCTA lpFileOp)
{
    return SHFileOperationA(lpFileOp);
}
