#include "ZlibStream.h"

#include "Threads.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace vault::internal {

namespace {

// Within a percent of what zlib's best level makes of a map's stream, in a fraction of its time.
constexpr int kLevel = 9;

struct Piece
{
    const unsigned char* pData = nullptr;
    std::size_t nLength = 0;
    bool bLast = false;
    // From the C heap and never cleared: of the bound's room, only what deflate writes is touched.
    std::unique_ptr<unsigned char, decltype(&std::free)> pDeflated{nullptr, &std::free};
    std::size_t nDeflated = 0;
    uLong adler = 1;
    bool bDone = false;
};

// Where the last block of a raw deflate stream starts and where the stream ends, in bits from
// its first byte; inflate stops at every block boundary and says how far it read.
bool FindLastBlock(const unsigned char* pStream, std::size_t nStream, std::size_t nInflated,
                   std::size_t& nLastHeader, std::size_t& nEnd)
{
    z_stream stream = {};
    if (inflateInit2(&stream, -15) != Z_OK)
        return false;
    // What is inflated is not kept: a window of it is written over and over (inflate keeps the
    // history it needs), sparing a block of the piece's size.
    constexpr std::size_t kWindow = 64 * 1024;
    std::unique_ptr<unsigned char[]> pOut(new (std::nothrow) unsigned char[kWindow]);
    if (!pOut) {
        inflateEnd(&stream);
        return false;
    }
    stream.next_in = const_cast<Bytef*>(pStream);
    stream.avail_in = static_cast<uInt>(nStream);
    auto bitsRead = [&] {
        return (nStream - stream.avail_in) * 8 - static_cast<std::size_t>(stream.data_type & 7);
    };
    nLastHeader = 0;
    bool bEndSeen = false;
    int nResult = Z_OK;
    while (nResult == Z_OK && stream.total_out <= nInflated) {
        if (stream.avail_out == 0) {
            stream.next_out = pOut.get();
            stream.avail_out = static_cast<uInt>(kWindow);
        }
        nResult = inflate(&stream, Z_BLOCK);
        // Bit 128: stopped at a block boundary; bit 64: the last block is done, and what is
        // left of its byte is padding, which the next call skips.
        if (nResult == Z_OK && (stream.data_type & 128) != 0) {
            if ((stream.data_type & 64) == 0) {
                nLastHeader = bitsRead();
            } else if (!bEndSeen) {
                nEnd = bitsRead();
                bEndSeen = true;
            }
        }
    }
    const bool bEnded = nResult == Z_STREAM_END && stream.total_out == nInflated;
    inflateEnd(&stream);
    return bEnded && bEndSeen && nLastHeader < nEnd && nEnd <= nStream * 8;
}

// A compressor holds tables of hundreds of kilobytes: those of one save serve the next, instead
// of being made and paged in again for every piece.
class CCompressors
{
public:
    ~CCompressors()
    {
        for (libdeflate_compressor* pCompressor : m_idle)
            libdeflate_free_compressor(pCompressor);
    }

    libdeflate_compressor* Take()
    {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            if (!m_idle.empty()) {
                libdeflate_compressor* pCompressor = m_idle.back();
                m_idle.pop_back();
                return pCompressor;
            }
        }
        return libdeflate_alloc_compressor(kLevel);
    }

    void Give(libdeflate_compressor* pCompressor)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        try {
            if (m_idle.size() < kKept) {
                m_idle.push_back(pCompressor);
                return;
            }
        } catch (const std::bad_alloc&) {
        }
        libdeflate_free_compressor(pCompressor);
    }

private:
    static constexpr std::size_t kKept = 64;
    std::mutex m_lock;
    std::vector<libdeflate_compressor*> m_idle;
};

CCompressors& Compressors()
{
    static CCompressors compressors;
    return compressors;
}

void DeflatePiece(Piece& piece)
{
    libdeflate_compressor* pCompressor = Compressors().Take();
    if (!pCompressor)
        return;
    const std::size_t nRoom = libdeflate_deflate_compress_bound(pCompressor, piece.nLength) + 6;
    piece.pDeflated.reset(static_cast<unsigned char*>(std::malloc(nRoom)));
    if (!piece.pDeflated) {
        Compressors().Give(pCompressor);
        return;
    }
    const std::size_t nDeflated = libdeflate_deflate_compress(
        pCompressor, piece.pData, piece.nLength, piece.pDeflated.get(), nRoom);
    Compressors().Give(pCompressor);
    if (nDeflated == 0)
        return;
    piece.adler = adler32_z(1, piece.pData, piece.nLength);
    if (piece.bLast) {
        piece.nDeflated = nDeflated;
        piece.bDone = true;
        return;
    }
    // The piece's final block becomes an ordinary one, and an empty stored block brings the
    // next piece to a byte boundary, as a flush would.
    std::size_t nLastHeader = 0;
    std::size_t nEnd = 0;
    if (!FindLastBlock(piece.pDeflated.get(), nDeflated, piece.nLength, nLastHeader, nEnd))
        return;
    unsigned char* p = piece.pDeflated.get();
    p[nLastHeader / 8] &= static_cast<unsigned char>(~(1U << (nLastHeader % 8)));
    std::size_t nBytes = (nEnd + 7) / 8;
    if (nEnd % 8 != 0)
        p[nBytes - 1] &= static_cast<unsigned char>((1U << (nEnd % 8)) - 1);
    // Three zero bits of header: in the last byte's spare bits when they suffice.
    if (nBytes * 8 - nEnd < 3)
        p[nBytes++] = 0;
    const unsigned char empty[4] = {0x00, 0x00, 0xFF, 0xFF};
    std::copy(empty, empty + 4, p + nBytes);
    piece.nDeflated = nBytes + 4;
    piece.bDone = true;
}

} // namespace

bool CompressZlibStream(const unsigned char* pData, std::size_t nLength,
                        std::vector<unsigned char>& out, unsigned nThreads, std::size_t nPiece)
{
    const std::size_t nOld = out.size();
    const auto allocate = [&](std::size_t nStream) -> unsigned char* {
        try {
            out.resize(nOld + nStream);
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
        return out.data() + nOld;
    };
    return CompressZlibStream({ByteSpan{pData, nLength}}, allocate, nThreads, nPiece);
}

bool CompressZlibStream(const std::vector<ByteSpan>& spans,
                        const std::function<unsigned char*(std::size_t)>& allocate,
                        unsigned nThreads, std::size_t nPiece)
{
    if (nThreads == 0)
        nThreads = std::max(1U, std::thread::hardware_concurrency());
    nPiece = std::max<std::size_t>(nPiece, 1);
    std::size_t nLength = 0;
    for (const ByteSpan& span : spans)
        nLength += span.nLength;
    // Pieces of nPiece bytes, but at least one; each span gets its share of them, and at
    // least one of its own. Cut by size alone: the stream must not depend on the threads that
    // made it, so that a map saves to the same bytes on every machine.
    const std::size_t nWanted = std::max<std::size_t>(1, nLength / nPiece);
    std::vector<Piece> pieces;
    try {
        for (const ByteSpan& span : spans) {
            if (span.nLength == 0)
                continue;
            const std::size_t nShare =
                std::max<std::size_t>(1, (span.nLength * nWanted + nLength / 2) / nLength);
            const std::size_t nEach = span.nLength / nShare;
            for (std::size_t i = 0; i < nShare; ++i) {
                Piece& piece = pieces.emplace_back();
                piece.pData = span.pData + i * nEach;
                piece.nLength = i + 1 == nShare ? span.nLength - i * nEach : nEach;
            }
        }
        if (pieces.empty()) {
            static const unsigned char kNothing = 0;
            pieces.emplace_back().pData = &kNothing;
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    pieces.back().bLast = true;
    {
        std::atomic<std::size_t> next{0};
        const auto work = [&] {
            for (std::size_t i = next++; i < pieces.size(); i = next++)
                DeflatePiece(pieces[i]);
        };
        RunOnThreads(std::min<std::size_t>(nThreads, pieces.size()), work);
    }
    std::size_t nTotal = 2 + 4;
    uLong adler = 1;
    for (const Piece& piece : pieces) {
        if (!piece.bDone)
            return false;
        nTotal += piece.nDeflated;
        adler = adler32_combine(adler, piece.adler, static_cast<z_off_t>(piece.nLength));
    }
    unsigned char* pOut = allocate(nTotal);
    if (!pOut)
        return false;
    // Deflate with a 32 KiB window, best compression; the check makes the pair a multiple of 31.
    *pOut++ = 0x78;
    *pOut++ = 0xDA;
    for (const Piece& piece : pieces)
        pOut = std::copy_n(piece.pDeflated.get(), piece.nDeflated, pOut);
    for (int shift = 24; shift >= 0; shift -= 8)
        *pOut++ = static_cast<unsigned char>(adler >> shift);
    return true;
}

} // namespace vault::internal
