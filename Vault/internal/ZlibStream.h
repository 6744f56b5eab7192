#pragma once

#include <cstddef>
#include <functional>
#include <vector>

namespace vault::internal {

/// One zlib stream (RFC 1950) of `nLength` bytes, appended to `out`: pieces of about `nPiece`
/// bytes of the input are deflated at once on up to `nThreads` threads (0: every core) and
/// joined, each but the last ended by an empty stored block, so that any inflate reads the
/// whole. The pieces are cut by size alone: the stream is the same for any `nThreads`. False
/// when memory or a thread cannot be had.
bool CompressZlibStream(const unsigned char* pData, std::size_t nLength,
                        std::vector<unsigned char>& out, unsigned nThreads = 0,
                        std::size_t nPiece = 256 * 1024);

/// Bytes that are not moved.
struct ByteSpan
{
    const unsigned char* pData = nullptr;
    std::size_t nLength = 0;
};

/// The same stream of the spans' bytes one after another, written where `allocate` says once
/// its length is known; false also when `allocate` gives null. No piece spans two spans, so
/// the bytes need not be copied together.
bool CompressZlibStream(const std::vector<ByteSpan>& spans,
                        const std::function<unsigned char*(std::size_t)>& allocate,
                        unsigned nThreads = 0, std::size_t nPiece = 256 * 1024);

} // namespace vault::internal
