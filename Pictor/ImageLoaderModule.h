#pragma once

#include <pictor_export.h>
#include <windows.h>

class CImageLoader;

/// What an image-loader module offers the registry: a loader per extension and the list of
/// formats it reads.
class PICTOR_EXPORT CImageLoaderModule
{
public:
    virtual ~CImageLoaderModule() = default;
    /// A new loader for the extension (with its dot), or null; the caller deletes it.
    virtual CImageLoader* CreateLoader(const char* extension) = 0;
    /// The index-th format's extension (with its dot) and description into 256-byte buffers;
    /// FALSE after the last one.
    virtual BOOL GetFormat(char* extension, char* description, int index) = 0;
};

class CPictor;

/// The entry every module library exports: the module object (owned by the registry) or null.
extern "C" {
typedef CImageLoaderModule* (*PictorEntryProc)(CPictor* registry);
}
