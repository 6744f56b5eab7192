#pragma once

#include "StringEx.h"

#include <px8impexp_export.h>

/// A path text that gives its parts as _splitpath splits them; an absent part is "".
class PX8IMPEXP_EXPORT CFileWrapper : public CStringEx
{
public:
    CFileWrapper() = default;
    CFileWrapper(const char* path);

    using CStringEx::operator=;

    CStringEx GetDrive() const;
    /// With its leading and trailing separators.
    CStringEx GetDir() const;
    CStringEx GetName() const;
    /// With its dot.
    CStringEx GetExt() const;
};
