/*
 * Serves minizip's file callbacks from bytes in memory. Fill hands out static functions with the
 * object itself as opaque, and the callbacks that need state cast it back, so the stream must stay
 * at one address while minizip uses it. Read, Write and Seek share one position, which Open resets
 * to the start without clearing the bytes.
 */
#include "MemoryStream.h"

#include <cstring>
#include <new>

namespace platform::zipkit {

MemoryStream::MemoryStream(std::vector<unsigned char> bytes)
    : m_bytes(std::move(bytes))
{}

MemoryStream::MemoryStream(const unsigned char* data, std::size_t size)
    : m_view(data)
    , m_viewSize(size)
{}

void MemoryStream::Fill(zlib_filefunc64_def& functions)
{
    functions.zopen64_file = Open;
    functions.zread_file = Read;
    functions.zwrite_file = Write;
    functions.ztell64_file = Tell;
    functions.zseek64_file = Seek;
    functions.zclose_file = Close;
    functions.zerror_file = Error;
    functions.opaque = this;
}

voidpf MemoryStream::Open(voidpf opaque, const void*, int)
{
    auto* self = static_cast<MemoryStream*>(opaque);
    self->m_position = 0;
    return self;
}

uLong MemoryStream::Read(voidpf opaque, voidpf, void* buffer, uLong size)
{
    auto* self = static_cast<MemoryStream*>(opaque);
    if (self->m_position >= self->Size())
        return 0;
    const std::size_t count = std::min<std::size_t>(size, self->Size() - self->m_position);
    std::memcpy(buffer, self->Data() + self->m_position, count);
    self->m_position += count;
    return static_cast<uLong>(count);
}

// Writes the whole size or nothing: a borrowed view and a failed allocation both give 0. Writing
// inside the buffer keeps its length; going past the end grows it first.
uLong MemoryStream::Write(voidpf opaque, voidpf, const void* buffer, uLong size)
{
    auto* self = static_cast<MemoryStream*>(opaque);
    if (self->m_view)
        return 0;
    try {
        if (self->m_position + size > self->m_bytes.size())
            self->m_bytes.resize(self->m_position + size);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    std::memcpy(self->m_bytes.data() + self->m_position, buffer, size);
    self->m_position += size;
    return size;
}

ZPOS64_T MemoryStream::Tell(voidpf opaque, voidpf)
{
    return static_cast<MemoryStream*>(opaque)->m_position;
}

long MemoryStream::Seek(voidpf opaque, voidpf, ZPOS64_T offset, int origin)
{
    auto* self = static_cast<MemoryStream*>(opaque);
    ZPOS64_T base = 0;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR)
        base = self->m_position;
    else if (origin == ZLIB_FILEFUNC_SEEK_END)
        base = self->Size();
    else if (origin != ZLIB_FILEFUNC_SEEK_SET)
        return -1;
    // Offsets wrap for backward moves from the current position or the end.
    const ZPOS64_T target = base + offset;
    // From position 100 an offset of -30 wraps to 70. From position 10 it wraps to a huge value
    // and is refused here, like any target past the end; the end itself is allowed.
    if (target > self->Size())
        return -1;
    self->m_position = static_cast<std::size_t>(target);
    return 0;
}

int MemoryStream::Close(voidpf, voidpf)
{
    return 0;
}

int MemoryStream::Error(voidpf, voidpf)
{
    return 0;
}

} // namespace platform::zipkit
