#pragma once

#include <zip_export.h>

// The zip kit's functions: writing and reading ZIP archives in files or in memory. Names in an
// archive use "/" between folders; names given with "\" are stored with "/".

#include <fileapi.h>
#include <minwindef.h>

DECLARE_HANDLE(HZIP);

typedef DWORD ZRESULT;

#define ZR_OK 0x00000000
#define ZR_RECENT 0x00000001
// Failures outside the kit.
#define ZR_GENMASK 0x0000FF00
#define ZR_NODUPH 0x00000100
#define ZR_NOFILE 0x00000200
#define ZR_NOALLOC 0x00000300
#define ZR_WRITE 0x00000400
#define ZR_NOTFOUND 0x00000500
#define ZR_MORE 0x00000600
#define ZR_CORRUPT 0x00000700
#define ZR_READ 0x00000800
#define ZR_PASSWORD 0x00001000
// Mistakes of the caller.
#define ZR_CALLERMASK 0x00FF0000
#define ZR_ARGS 0x00010000
#define ZR_NOTMMAP 0x00020000
#define ZR_MEMSIZE 0x00030000
#define ZR_FAILED 0x00040000
#define ZR_ENDED 0x00050000
#define ZR_MISSIZE 0x00060000
#define ZR_PARTIALUNZ 0x00070000
#define ZR_ZMODE 0x00080000
// Faults of the kit itself.
#define ZR_BUGMASK 0xFF000000
#define ZR_NOTINITED 0x01000000
#define ZR_SEEK 0x02000000
#define ZR_NOCHANGE 0x04000000
#define ZR_FLATE 0x05000000

typedef struct
{
    int index;
    TCHAR name[MAX_PATH]; // UTF-8, "/" between folders; cut short at MAX_PATH - 1 bytes
    DWORD attr;           // FILE_ATTRIBUTE_DIRECTORY, _READONLY, _ARCHIVE …
    FILETIME atime, ctime, mtime;
    long comp_size;
    long unc_size;
} ZIPENTRY;

// Writing. A password (null or "" for none) encrypts every file item with the traditional
// ZIP encryption.
/// Null on failure (the file cannot be created).
ZIP_EXPORT HZIP CreateZipZ(const TCHAR* path, const char* password);
/// Writes into buf, which must hold the whole archive (ZR_MEMSIZE from CloseZipZ otherwise);
/// with buf null the archive grows in memory of the kit's own, see ZipGetMemory.
ZIP_EXPORT HZIP CreateZipZ(void* buf, unsigned int len, const char* password);
inline HZIP CreateZip(const TCHAR* path, const char* password)
{
    return CreateZipZ(path, password);
}
inline HZIP CreateZip(void* buf, unsigned int len, const char* password)
{
    return CreateZipZ(buf, len, password);
}
/// Adds the file at path under the name.
ZIP_EXPORT ZRESULT ZipAdd(HZIP hz, const TCHAR* name, const TCHAR* path);
/// Adds len bytes from src under the name.
ZIP_EXPORT ZRESULT ZipAdd(HZIP hz, const TCHAR* name, const void* src, unsigned int len);
/// Adds a folder entry ("name/").
ZIP_EXPORT ZRESULT ZipAddFolder(HZIP hz, const TCHAR* name);
inline ZRESULT ZipAdd(HZIP hz, const TCHAR* name)
{
    return ZipAddFolder(hz, name);
}
/// Finishes the archive and hands out its bytes, owned by the handle until CloseZipZ; nothing
/// can be added afterwards (ZR_ENDED).
ZIP_EXPORT ZRESULT ZipGetMemory(HZIP hz, void** buf, unsigned long* len);
/// Finishes the archive (if ZipGetMemory did not) and frees the handle.
ZIP_EXPORT ZRESULT CloseZipZ(HZIP hz);

// Reading.
/// Null when the file cannot be read or is no ZIP archive. Encrypted items need the password:
/// ZR_PASSWORD without it or (almost always) with a wrong one.
ZIP_EXPORT HZIP OpenZipU(const TCHAR* path, const char* password);
/// The kit keeps a copy of the len bytes at buf.
ZIP_EXPORT HZIP OpenZipU(void* buf, unsigned int len, const char* password);
/// As OpenZipU, but the kit reads the len bytes at buf where they lie: they must stay until
/// CloseZip.
ZIP_EXPORT HZIP OpenZipBorrowed(const void* buf, unsigned int len, const char* password);
inline HZIP OpenZip(const TCHAR* path, const char* password)
{
    return OpenZipU(path, password);
}
inline HZIP OpenZip(void* buf, unsigned int len, const char* password)
{
    return OpenZipU(buf, len, password);
}
/// Index -1 gives, in ze->index, the number of items.
ZIP_EXPORT ZRESULT GetZipItem(HZIP hz, int index, ZIPENTRY* ze);
/// *index is -1 and ZR_NOTFOUND when no item has the name.
ZIP_EXPORT ZRESULT FindZipItem(HZIP hz, const TCHAR* name, bool ignoreCase, int* index,
                               ZIPENTRY* ze);
/// Writes the item to path (relative paths below the folder of SetUnzipBaseDir, else the
/// current one), making its folders. Items whose names climb out of a folder (".."), are
/// absolute or carry a drive letter are refused with ZR_ARGS, as are such relative targets.
ZIP_EXPORT ZRESULT UnzipItem(HZIP hz, int index, const TCHAR* path);
/// Fills buf; ZR_MORE when the item continues, the next call for the same index goes on.
ZIP_EXPORT ZRESULT UnzipItem(HZIP hz, int index, void* buf, unsigned int len);
ZIP_EXPORT ZRESULT SetUnzipBaseDir(HZIP hz, const TCHAR* dir);
ZIP_EXPORT ZRESULT CloseZipU(HZIP hz);

/// Closes a handle of either kind.
ZIP_EXPORT ZRESULT CloseZip(HZIP hz);
/// The message for a code, cut to fit len characters with the terminating zero; returns the
/// length of the whole message.
ZIP_EXPORT unsigned int FormatZipMessage(ZRESULT code, TCHAR* buf, unsigned int len);
