#pragma once

#include "RefCountObject.h"

#include <pictor_export.h>

/// A byte source a loader reads a picture from; released after use, deleted at its last
/// release.
class PICTOR_EXPORT CPictorStream : public CRefCountObject
{
public:
    /// The bytes read (0 at the end), or -1 when the stream can't be read.
    virtual long Read(void* buffer, long count) = 0;
    /// Origin 0 start, 1 current position, 2 end; the new position, or -1.
    virtual long Seek(long offset, int origin) = 0;
};
