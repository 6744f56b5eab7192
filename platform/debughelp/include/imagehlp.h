#pragma once

// The image-help library: a module's file read for its headers. Of the headers the layer fills
// what its callers read: the machine and the preferred base of the image.

#pragma GCC visibility push(default)

#include <minwindef.h>

typedef struct _IMAGE_FILE_HEADER
{
    WORD Machine;
    WORD NumberOfSections;
} IMAGE_FILE_HEADER;

typedef struct _IMAGE_OPTIONAL_HEADER
{
    WORD Magic;
    DWORD64 ImageBase; // where the image asks to be loaded: its first segment's address
    DWORD SizeOfImage;
} IMAGE_OPTIONAL_HEADER;

typedef struct _IMAGE_NT_HEADERS
{
    DWORD Signature;
    IMAGE_FILE_HEADER FileHeader;
    IMAGE_OPTIONAL_HEADER OptionalHeader;
} IMAGE_NT_HEADERS, *PIMAGE_NT_HEADERS;

typedef struct _LOADED_IMAGE
{
    PSTR ModuleName;
    HANDLE hFile;
    PUCHAR MappedAddress;
    PIMAGE_NT_HEADERS FileHeader;
} LOADED_IMAGE, *PLOADED_IMAGE;

extern "C" {

/// Reads the image's headers: DllName as a path, or a name looked for in DllPath (folders
/// separated by ';' or ':'); null when it is not a readable ELF file.
PLOADED_IMAGE WINAPI ImageLoad(PCSTR DllName, PCSTR DllPath);
BOOL WINAPI ImageUnload(PLOADED_IMAGE LoadedImage);
}

#pragma GCC visibility pop
