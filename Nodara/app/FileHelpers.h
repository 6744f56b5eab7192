#pragma once

// File-system tests, folder creation, shortcuts and system questions shared by the whole
// program. Paths may use either separator; none of these keeps state.

#include <afxstr.h>
#include <windows.h>

bool FileExists(LPCTSTR path);
/// A folder, the root or a share root; false for an empty path, a lone separator and paths
/// of MAX_PATH characters or more.
bool DirectoryExists(LPCTSTR path);
/// Whether every folder along the path exists or could be made; the folders it made to find
/// out are removed again.
bool CanCreateDirectoryPath(LPCTSTR path);
/// At least six characters starting with "http:" in any case (so "https:" is not one).
bool IsHttpUrl(LPCTSTR text);
bool HasDistinctShortName(LPCTSTR path);
/// The shortcut's target in buffer (MAX_PATH characters), or an empty buffer; the result of
/// the last step taken, negative on failure.
HRESULT ResolveShortcut(HWND hWnd, LPCTSTR shortcutPath, LPTSTR buffer);
/// The low 32 bits of the file's size; 0 when it cannot be opened.
DWORD GetFileLength(LPCTSTR path);
/// True for a folder with nothing in it, and also for an empty path or one that cannot be
/// listed.
bool IsDirectoryEmpty(LPCTSTR path);
/// Creates every missing folder along the path; true when the whole path exists at the end.
bool CreateDirectoryPath(LPCTSTR path);

bool IsWindows9x();
bool IsWindows98OrLater();
bool IsWindowsMeOrLater();
bool IsWindowsNT4OrEarlier();
bool IsWindows2000();
bool IsWindowsXP();
bool IsWindowsServer2003();
/// True unless the system says otherwise.
bool IsCurrentUserAdmin();
/// The user's display name, else the logon name; *size is the buffer's size.
void GetCurrentUserName(LPTSTR buffer, LPDWORD size);
/// Starts the program registered for ".htm" files with the file or address; nothing when no
/// program is registered. The program path and the argument are passed quoted, so blanks in
/// either survive.
void OpenWithHtmlHandler(LPCTSTR argument);
/// The command line OpenWithHtmlHandler starts for a registered open command; empty for an
/// empty command.
CString BuildHtmlHandlerCommand(const CString& registeredCommand, LPCTSTR argument);
