#pragma once

#pragma GCC visibility push(default)

// The shell's file information and icons, taken from the desktop's MIME types and icon theme.

#include <minwindef.h>

#define SHGFI_LARGEICON 0x000000000
#define SHGFI_SMALLICON 0x000000001
#define SHGFI_OPENICON 0x000000002
#define SHGFI_SHELLICONSIZE 0x000000004
#define SHGFI_PIDL 0x000000008
#define SHGFI_USEFILEATTRIBUTES 0x000000010
#define SHGFI_ICON 0x000000100
#define SHGFI_DISPLAYNAME 0x000000200
#define SHGFI_TYPENAME 0x000000400
#define SHGFI_ATTRIBUTES 0x000000800

#define SFGAO_FOLDER 0x20000000L
#define SFGAO_FILESYSTEM 0x40000000L

typedef struct _SHFILEINFOA
{
    HICON hIcon; // the caller destroys it with DestroyIcon
    int iIcon;
    DWORD dwAttributes;
    CHAR szDisplayName[MAX_PATH];
    CHAR szTypeName[80];
} SHFILEINFOA, SHFILEINFO;

/// Nonzero on success. Without SHGFI_USEFILEATTRIBUTES the file must exist; with it only the
/// name and dwFileAttributes (FILE_ATTRIBUTE_DIRECTORY) count. An icon the theme lacks is a
/// generic document or folder.
DWORD_PTR WINAPI SHGetFileInfoA(LPCSTR pszPath, DWORD dwFileAttributes, SHFILEINFOA* psfi,
                                UINT cbFileInfo, UINT uFlags);
inline DWORD_PTR SHGetFileInfo(LPCSTR pszPath, DWORD dwFileAttributes, SHFILEINFO* psfi,
                               UINT cbFileInfo, UINT uFlags)
{
    return SHGetFileInfoA(pszPath, dwFileAttributes, psfi, cbFileInfo, uFlags);
}

/// The icon at nIconIndex of an icon or picture file; with nIconIndex (UINT)-1 the number of
/// icons in it. NULL when there is none.
HICON WINAPI ExtractIconA(HINSTANCE hInst, LPCSTR pszExeFileName, UINT nIconIndex);
inline HICON ExtractIcon(HINSTANCE hInst, LPCSTR pszExeFileName, UINT nIconIndex)
{
    return ExtractIconA(hInst, pszExeFileName, nIconIndex);
}

/// Large (32 pixels) and small (16 pixels) icons from nIconIndex on; returns how many were
/// extracted, or with nIconIndex -1 and no arrays the number of icons in the file.
UINT WINAPI ExtractIconExA(LPCSTR lpszFile, int nIconIndex, HICON* phiconLarge, HICON* phiconSmall,
                           UINT nIcons);
inline UINT ExtractIconEx(LPCSTR lpszFile, int nIconIndex, HICON* phiconLarge, HICON* phiconSmall,
                          UINT nIcons)
{
    return ExtractIconExA(lpszFile, nIconIndex, phiconLarge, phiconSmall, nIcons);
}

// Files dropped or pasted: a CF_HDROP block is a DROPFILES header followed by the names, each
// ending in a NUL, the list ending in one more.

typedef struct _DROPFILES
{
    DWORD pFiles; // offset of the names from the start of the block
    POINT pt;
    BOOL fNC;
    BOOL fWide; // names in UTF-16 rather than 8-bit
} DROPFILES, *LPDROPFILES;

/// With iFile 0xFFFFFFFF the number of files; with a null lpszFile the length of name iFile;
/// otherwise copies it, truncated to cch - 1 characters, and returns the characters copied. 0 for
/// a damaged block or a file that is not there.
UINT WINAPI DragQueryFileA(HDROP hDrop, UINT iFile, LPSTR lpszFile, UINT cch);
inline UINT DragQueryFile(HDROP hDrop, UINT iFile, LPSTR lpszFile, UINT cch)
{
    return DragQueryFileA(hDrop, iFile, lpszFile, cch);
}
/// Where the files were dropped, in the client coordinates of the window; TRUE when in its
/// client area.
BOOL WINAPI DragQueryPoint(HDROP hDrop, LPPOINT lppt);
/// Frees the block.
void WINAPI DragFinish(HDROP hDrop);
/// Our windows take dropped files through drop targets (RegisterDragDrop): this only records the
/// style.
void WINAPI DragAcceptFiles(HWND hWnd, BOOL fAccept);

// Opening documents and addresses with the desktop's programs.

#define SE_ERR_FNF 2
#define SE_ERR_PNF 3
#define SE_ERR_ACCESSDENIED 5
#define SE_ERR_OOM 8
#define SE_ERR_NOASSOC 31

/// Opens lpFile (a file, folder or address) with the desktop's default program through
/// xdg-open, or runs it with lpParameters when it is an executable file. Returns a value
/// greater than 32 when started, else an SE_ERR_ code. The verb is not used beyond "open",
/// "edit", "explore" and "print" being accepted like the default.
HINSTANCE WINAPI ShellExecuteA(HWND hwnd, LPCSTR lpOperation, LPCSTR lpFile, LPCSTR lpParameters,
                               LPCSTR lpDirectory, INT nShowCmd);
inline HINSTANCE ShellExecute(HWND hwnd, LPCSTR lpOperation, LPCSTR lpFile, LPCSTR lpParameters,
                              LPCSTR lpDirectory, INT nShowCmd)
{
    return ShellExecuteA(hwnd, lpOperation, lpFile, lpParameters, lpDirectory, nShowCmd);
}

#pragma GCC visibility pop
