#pragma once

#include "PictorStream.h"

#include <pictor_export.h>
#include <windows.h>

/// A stream over a file, from a base position on.
class PICTOR_EXPORT CPictorFileStream : public CPictorStream
{
public:
    CPictorFileStream() = default;
    ~CPictorFileStream() override;

    /// Takes over an open handle, its current position counting as 0; closed by Close.
    BOOL Open(HANDLE file, long size);
    /// Opens an existing file for shared reading.
    BOOL Open(const char* path);
    void Close();

    long Read(void* buffer, long count) override;
    long Seek(long offset, int origin) override;

private:
    HANDLE m_hFile = nullptr;
    long long m_base = 0;
    long long m_size = 0;
};
