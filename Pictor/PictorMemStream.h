#pragma once

#include "PictorStream.h"

#include <pictor_export.h>
#include <windows.h>

/// A stream over a block from the C run-time allocator, which it owns once attached and
/// frees with free().
class PICTOR_EXPORT CPictorMemStream : public CPictorStream
{
public:
    CPictorMemStream() = default;
    ~CPictorMemStream() override;

    /// Frees a previous block first; FALSE, with an empty stream, for a null block.
    BOOL Attach(void* block, long size);
    void Free();
    /// Hands the block back to the caller.
    void* Detach();

    long Read(void* buffer, long count) override;
    /// Fails unless the new position lies within the block or exactly at its end.
    long Seek(long offset, int origin) override;

private:
    BYTE* m_pStart = nullptr;
    BYTE* m_pCurrent = nullptr;
    long m_size = 0;
};
