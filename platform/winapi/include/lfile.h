#pragma once

#pragma GCC visibility push(default)

// The 16-bit era's file functions (_lopen and its family) and the C run time's <io.h> calls
// that go with them. A handle is a small number of the layer's over a CreateFile handle, so
// share modes hold between processes as they do for CreateFile.

#include "fileapi.h"
#include "minwindef.h"

#define OF_READ 0x0000
#define OF_WRITE 0x0001
#define OF_READWRITE 0x0002
#define OF_SHARE_COMPAT 0x0000
#define OF_SHARE_EXCLUSIVE 0x0010
#define OF_SHARE_DENY_WRITE 0x0020
#define OF_SHARE_DENY_READ 0x0030
#define OF_SHARE_DENY_NONE 0x0040

/// Opens an existing file with the access and sharing of the OF_ flags; HFILE_ERROR on failure.
HFILE _lopen(LPCSTR lpPathName, int iReadWrite);
/// Creates or truncates the file for reading and writing; iAttribute is ignored (no attributes).
HFILE _lcreat(LPCSTR lpPathName, int iAttribute);
/// Bytes read, 0 at the end, HFILE_ERROR on failure.
UINT _lread(HFILE hFile, LPVOID lpBuffer, UINT uBytes);
/// Bytes written, HFILE_ERROR on failure. Zero bytes truncates the file at the position.
UINT _lwrite(HFILE hFile, LPCSTR lpBuffer, UINT uBytes);
/// The new position, HFILE_ERROR on failure; iOrigin is FILE_BEGIN, FILE_CURRENT or FILE_END.
LONG _llseek(HFILE hFile, LONG lOffset, int iOrigin);
/// HFILE_ERROR for a handle that is not open, else 0.
HFILE _lclose(HFILE hFile);

/// 0 when the path exists with the access of mode (0 exists, 2 write, 4 read, 6 both), else -1.
int _access(const char* path, int mode);
/// 0 when the file was removed, else -1 with errno set.
int _unlink(const char* path);

#pragma GCC visibility pop
