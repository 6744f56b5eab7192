#pragma once

#include "StringEx.h"

#include <px8impexp_export.h>

class CImageLoader;

/// Where a document's pictures come from: the local copy of a file and a loader for it.
class PX8IMPEXP_EXPORT CPictureFiles
{
public:
    /// The local copy of a file that may lie on the web.
    virtual CStringEx GetCachedFile(const char* pszPath) = 0;
    /// A loader of the picture file, or null when none takes it. The caller deletes it.
    virtual CImageLoader* OpenImageLoader(const char* pszPath) = 0;

protected:
    ~CPictureFiles() = default;
};
