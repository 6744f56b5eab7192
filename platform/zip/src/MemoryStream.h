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
    /// Reads the `size` bytes at `data` where they lie; they must outlive the stream, which
    /// writes nothing.
    MemoryStream(const unsigned char* data, std::size_t size);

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

    const unsigned char* Data() const { return m_view ? m_view : m_bytes.data(); }
    std::size_t Size() const { return m_view ? m_viewSize : m_bytes.size(); }

    std::vector<unsigned char> m_bytes;
    const unsigned char* m_view = nullptr; // borrowed bytes, read only, in place of m_bytes
    std::size_t m_viewSize = 0;
    std::size_t m_position = 0;
};

} // namespace platform::zipkit
