#pragma once

#include <ioapi.h>

#include <cstddef>
#include <vector>

namespace platform::zipkit {

/// minizip's file functions over bytes in memory, for archives read from or written to memory.
class MemoryStream
{
public:
    explicit MemoryStream(std::vector<unsigned char> bytes = {});

    /// Points minizip at this stream; any file name it opens is this stream.
    void Fill(zlib_filefunc64_def& functions);
    const std::vector<unsigned char>& Bytes() const { return m_bytes; }

private:
    static voidpf Open(voidpf opaque, const void* name, int mode);
    static uLong Read(voidpf opaque, voidpf stream, void* buffer, uLong size);
    static uLong Write(voidpf opaque, voidpf stream, const void* buffer, uLong size);
    static ZPOS64_T Tell(voidpf opaque, voidpf stream);
    static long Seek(voidpf opaque, voidpf stream, ZPOS64_T offset, int origin);
    static int Close(voidpf opaque, voidpf stream);
    static int Error(voidpf opaque, voidpf stream);

    std::vector<unsigned char> m_bytes;
    std::size_t m_position = 0;
};

} // namespace platform::zipkit
