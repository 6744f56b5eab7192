#include "Repository.h"

#include "BlowFish.h"
#include "MD5.h"
#include "internal/LargeBlock.h"
#include "internal/Threads.h"
#include "internal/ZlibStream.h"

#include <zlib.h>

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

namespace {

const char kMagic[] = "TVRepository1.0";
constexpr std::size_t kMagicLength = 15;
constexpr std::size_t kCompressedAt = 19;
constexpr std::size_t kEncipheredAt = 20;
constexpr std::size_t kUnpackedDigestAt = 21;
constexpr std::size_t kStoredDigestAt = 37;
constexpr std::size_t kUnpackedLengthAt = 53;
// From this size on the payload is deflated in pieces at once, its digest taken meanwhile, and
// the cipher runs in parts at once.
constexpr std::size_t kParallelFrom = 256 * 1024;
// Deflate never expands more than this; a header that claims more is damaged, and the claim
// must not drive an allocation.
constexpr std::uint64_t kMaxInflateRatio = 1032;

void DigestSpans(const std::vector<vault::internal::ByteSpan>* pSpans, BYTE digest[16])
{
    CMD5 md5;
    for (const vault::internal::ByteSpan& span : *pSpans)
        if (span.nLength)
            md5.Update(span.pData, span.nLength);
    md5.Final(digest);
}

void Digest(const BYTE* pData, std::size_t nLength, BYTE digest[16])
{
    CMD5 md5;
    if (nLength)
        md5.Update(pData, nLength);
    md5.Final(digest);
}

std::uint32_t ReadU32(const BYTE* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16
           | std::uint32_t(p[3]) << 24;
}

std::uint32_t ReadU32BigEndian(const BYTE* p)
{
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8
           | std::uint32_t(p[3]);
}

void WriteU32(BYTE* p, std::uint32_t n)
{
    p[0] = BYTE(n);
    p[1] = BYTE(n >> 8);
    p[2] = BYTE(n >> 16);
    p[3] = BYTE(n >> 24);
}

void CipherBlocks(const CString& password, BYTE* pData, std::size_t nLength, bool bEncrypt)
{
    CBlowFish cipher(reinterpret_cast<const unsigned char*>(password.GetString()),
                     static_cast<std::size_t>(password.GetLength()), SBlock(0, 0));
    if (bEncrypt)
        cipher.Encrypt(pData, nLength, CBlowFish::ECB);
    else
        cipher.Decrypt(pData, nLength, CBlowFish::ECB);
}

// Whole blocks only: a tail shorter than a block stays plain. Each block stands alone, so a
// large payload is done in parts at once.
void Cipher(const CString& password, BYTE* pData, std::size_t nLength, bool bEncrypt)
{
    const std::size_t nBlocks = nLength & ~std::size_t(7);
    if (nBlocks == 0)
        return;
    const std::size_t nThreads = std::max(1U, std::thread::hardware_concurrency());
    const std::size_t nParts =
        std::max<std::size_t>(1, std::min(nThreads, nBlocks / kParallelFrom));
    const std::size_t nEach = nBlocks / nParts & ~std::size_t(7);
    std::atomic<std::size_t> next{0};
    vault::internal::RunOnThreads(nParts, [&] {
        for (std::size_t i = next++; i < nParts; i = next++) {
            const std::size_t nPart = i + 1 == nParts ? nBlocks - i * nEach : nEach;
            CipherBlocks(password, pData + i * nEach, nPart, bEncrypt);
        }
    });
}

// The most a level 9 deflate of `nLength` bytes can produce, or 0 when that exceeds a container.
std::size_t CompressBound(std::size_t nLength)
{
    // In 64 bits: the bound of a payload over 4 MiB overflows 32-bit arithmetic.
    const std::uint64_t nBound = std::max<std::uint64_t>(
        std::uint64_t(nLength) * 1001 / 1000 + 12, compressBound(static_cast<uLong>(nLength)));
    return nBound > std::uint64_t(0x7FFFFFFF) ? 0 : static_cast<std::size_t>(nBound);
}

// The container of a zlib stream of the payload, the spans' bytes one after another:
// `nHeader` bytes of room, then the stream; the block from the C heap, or null when it cannot
// be made. A large payload is deflated in pieces at once, straight into a block of the
// stream's size; a small one, or pieces that do not fit the bound, by zlib at level 9.
BYTE* Compress(const std::vector<vault::internal::ByteSpan>& spans, std::size_t nIn,
               std::size_t nHeader, std::size_t& nProduced)
{
    const std::size_t nBound = CompressBound(nIn);
    if (nBound == 0 || nBound > std::size_t(0x7FFFFFFF) - nHeader)
        return nullptr;
    if (nIn >= kParallelFrom) {
        BYTE* pBlock = nullptr;
        const auto allocate = [&](std::size_t nStream) -> BYTE* {
            if (nStream > nBound)
                return nullptr;
            pBlock = static_cast<BYTE*>(vault::internal::AllocateWritten(nHeader + nStream));
            nProduced = nStream;
            return pBlock ? pBlock + nHeader : nullptr;
        };
        if (vault::internal::CompressZlibStream(spans, allocate))
            return pBlock;
        std::free(pBlock);
    }
    auto* pBlock = static_cast<BYTE*>(std::malloc(nHeader + nBound));
    if (!pBlock)
        return nullptr;
    z_stream stream = {};
    if (deflateInit(&stream, 9) != Z_OK) {
        std::free(pBlock);
        return nullptr;
    }
    stream.next_out = pBlock + nHeader;
    stream.avail_out = static_cast<uInt>(nBound);
    int nResult = Z_OK;
    for (std::size_t i = 0; i < spans.size() && nResult == Z_OK; ++i) {
        stream.next_in = const_cast<Bytef*>(spans[i].pData);
        stream.avail_in = static_cast<uInt>(spans[i].nLength);
        while (nResult == Z_OK && stream.avail_in > 0)
            nResult = deflate(&stream, Z_NO_FLUSH);
    }
    if (nResult == Z_OK)
        nResult = deflate(&stream, Z_FINISH);
    nProduced = stream.total_out;
    deflateEnd(&stream);
    if (nResult != Z_STREAM_END) {
        std::free(pBlock);
        return nullptr;
    }
    // Deflate's spare room goes back; a refused shrink keeps the larger block.
    if (void* pShrunk = std::realloc(pBlock, nHeader + nProduced))
        pBlock = static_cast<BYTE*>(pShrunk);
    return pBlock;
}

enum class PartResult { Done, NoRoom, Bad };

// One part of a stream deflated in pieces, inflated by zlib on its own: raw deflate with the
// 32 KiB window zlib keeps for any stream, all of `pIn` and nothing behind. A part but the last
// ends with a block that is not final: `bEndIt` reads a final empty block (fixed codes, bits 1, 01
// and seven zeros) behind it, which ends it there.
PartResult InflatePart(const BYTE* pIn, std::size_t nIn, bool bEndIt, BYTE* pOut, std::size_t nRoom,
                       std::size_t& nOut)
{
    static const BYTE kFinalEmpty[2] = {0x03, 0x00};
    z_stream stream = {};
    if (inflateInit2(&stream, -15) != Z_OK)
        return PartResult::Bad;
    stream.next_in = const_cast<Bytef*>(pIn);
    stream.avail_in = static_cast<uInt>(nIn);
    stream.next_out = pOut;
    stream.avail_out = static_cast<uInt>(nRoom);
    bool bEndRead = !bEndIt;
    PartResult result = PartResult::Bad;
    for (;;) {
        if (stream.avail_in == 0 && !bEndRead) {
            stream.next_in = const_cast<Bytef*>(kFinalEmpty);
            stream.avail_in = sizeof(kFinalEmpty);
            bEndRead = true;
        }
        const int nResult = inflate(&stream, Z_NO_FLUSH);
        if (nResult == Z_STREAM_END) {
            if (stream.avail_in == 0 && bEndRead)
                result = PartResult::Done;
            break;
        }
        if (nResult != Z_OK && nResult != Z_BUF_ERROR)
            break;
        if (stream.avail_out == 0) {
            result = PartResult::NoRoom;
            break;
        }
        // Input used up short of the end, or no progress: the part is cut or damaged.
        if ((stream.avail_in == 0 && bEndRead) || nResult == Z_BUF_ERROR)
            break;
    }
    nOut = stream.total_out;
    inflateEnd(&stream);
    return result;
}

// Runs first(i) for every i below nFirst (at least one), then between() once, then second(i)
// for every i below nSecond, on up to kStageThreads threads, the caller's among them. The
// threads are started once for both stages; one that cannot start leaves its share to the
// others.
// More threads add their starts, and waits for the slowest, where other work holds the cores.
constexpr std::size_t kStageThreads = 4;

template <class First, class Between, class Second>
void InTwoStages(std::size_t nFirst, const First& first, const Between& between,
                 std::size_t nSecond, const Second& second)
{
    std::atomic<std::size_t> nextFirst{0};
    std::atomic<std::size_t> nFirstDone{0};
    std::atomic<bool> bBetweenDone{false};
    std::atomic<std::size_t> nextSecond{0};
    const auto run = [&] {
        for (std::size_t i = nextFirst++; i < nFirst; i = nextFirst++) {
            first(i);
            if (++nFirstDone == nFirst) {
                between();
                bBetweenDone.store(true, std::memory_order_release);
                bBetweenDone.notify_all();
            }
        }
        bBetweenDone.wait(false, std::memory_order_acquire);
        for (std::size_t i = nextSecond++; i < nSecond; i = nextSecond++)
            second(i);
    };
    vault::internal::RunOnThreads(
        std::min<std::size_t>({std::max(1U, std::thread::hardware_concurrency()), kStageThreads,
                               std::max(nFirst, nSecond)}),
        run);
}

// A stream deflated in pieces at once (see ZlibStream.h) inflates in pieces at once: each piece
// stands alone and all but the last end with an empty stored block. Those four bytes may also
// occur by chance, so every guess is checked: a piece must end exactly at the next one, and the
// lengths and the stream's check must add up. False on anything less, leaving `pOut` part
// written, and the stream is then inflated whole as any other.
bool InflatePieces(const BYTE* pIn, std::size_t nInLength, BYTE* pOut, std::size_t nLength)
{
    constexpr std::size_t kHead = 2;  // zlib's header
    constexpr std::size_t kCheck = 4; // and its Adler-32 of the whole
    if (nInLength < kHead + kCheck + 16 || nLength == 0)
        return false;
    // Deflate, a window zlib takes, no preset dictionary.
    if ((pIn[0] & 0x0F) != 8 || (pIn[0] >> 4) > 7 || (pIn[1] & 0x20) != 0
        || ((unsigned(pIn[0]) << 8) | pIn[1]) % 31 != 0)
        return false;
    const std::size_t nEnd = nInLength - kCheck;

    // On one core the parts would only add their copies.
    const std::size_t nThreads = std::thread::hardware_concurrency();
    if (nThreads < 2)
        return false;
    // Pieces smaller than this are joined to the one before: a chance match, or the pieces of
    // a writer with more cores, then cost no more than a few extra parts.
    const std::size_t nMinPart = (nEnd - kHead) / (2 * nThreads) + 1;
    static const BYTE kEmptyStored[4] = {0x00, 0x00, 0xFF, 0xFF};
    std::vector<std::size_t> starts;
    try {
        starts.push_back(kHead);
        const BYTE* p = pIn + kHead;
        while (const void* pFound = ::memmem(p, static_cast<std::size_t>(pIn + nEnd - p),
                                             kEmptyStored, sizeof(kEmptyStored))) {
            p = static_cast<const BYTE*>(pFound) + sizeof(kEmptyStored);
            const std::size_t nAt = static_cast<std::size_t>(p - pIn);
            if (nAt - starts.back() >= nMinPart && nEnd - nAt >= nMinPart)
                starts.push_back(nAt);
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    const std::size_t nParts = starts.size();
    if (nParts < 2)
        return false;

    struct Part
    {
        BYTE* pOut = nullptr; // pOut itself for the first part, else from the C heap
        std::size_t nOut = 0;
        std::uint32_t adler = 1;
        bool bDone = false;
    };
    std::vector<Part> parts;
    std::vector<std::size_t> offsets;
    try {
        parts.resize(nParts);
        offsets.resize(nParts);
    } catch (const std::bad_alloc&) {
        return false;
    }
    const auto inflatePart = [&](std::size_t i) {
        Part& part = parts[i];
        const bool bLast = i + 1 == nParts;
        const std::size_t nFrom = starts[i];
        const std::size_t nTo = bLast ? nEnd : starts[i + 1];
        const std::size_t nPartIn = nTo - nFrom;
        // No part can be longer than the whole, nor than deflate makes of its bytes. Most come
        // out near their share of the whole: room for twice that is tried first.
        const std::size_t nMost = static_cast<std::size_t>(
            std::min<std::uint64_t>(nLength, std::uint64_t(nPartIn) * kMaxInflateRatio + 64));
        const std::uint64_t nShare = std::uint64_t(nLength) * nPartIn / (nEnd - kHead);
        // The first part is inflated in its place, where the whole has room.
        std::size_t nRoom =
            i == 0
                ? nLength
                : static_cast<std::size_t>(std::min<std::uint64_t>(nMost, 2 * nShare + 64 * 1024));
        const BYTE* pPartIn = pIn + nFrom;
        PartResult result = PartResult::NoRoom;
        for (;;) {
            part.pOut = i == 0 ? pOut : static_cast<BYTE*>(vault::internal::AllocateLarge(nRoom));
            if (!part.pOut)
                return;
            result = InflatePart(pPartIn, nPartIn, !bLast, part.pOut, nRoom, part.nOut);
            if (result != PartResult::NoRoom || i == 0 || nRoom >= nMost)
                break;
            std::free(part.pOut);
            part.pOut = nullptr;
            nRoom = nMost;
        }
        if (result != PartResult::Done)
            return;
        part.adler = adler32_z(1, part.pOut, part.nOut);
        part.bDone = true;
    };
    // Once every part is done, each is put in its place behind those before it.
    bool bWhole = true;
    const auto place = [&] {
        std::size_t nTotal = 0;
        uLong adler = 1;
        for (std::size_t i = 0; i < nParts && bWhole; ++i) {
            bWhole = parts[i].bDone && parts[i].nOut <= nLength - nTotal;
            offsets[i] = nTotal;
            nTotal += parts[i].nOut;
            adler = adler32_combine(adler, parts[i].adler, static_cast<z_off_t>(parts[i].nOut));
        }
        bWhole = bWhole && nTotal == nLength && adler == ReadU32BigEndian(pIn + nEnd);
    };
    const auto copy = [&](std::size_t n) {
        const Part& part = parts[n + 1];
        if (bWhole)
            std::memcpy(pOut + offsets[n + 1], part.pOut, part.nOut);
        std::free(part.pOut);
    };
    InTwoStages(nParts, inflatePart, place, nParts - 1, copy);
    return bWhole;
}

// Exactly `nLength` bytes must come out of the stream, and the stream must end there. With
// `pDigest`, the bytes are digested into it as they come out: a large payload's digest is
// taken on another thread a piece behind the inflate, instead of in a second pass after it.
bool Inflate(const BYTE* pIn, std::size_t nInLength, BYTE* pOut, std::size_t nLength, BYTE* pDigest)
{
    // A large stream of pieces inflates in them at once; whatever that refuses, zlib decides
    // on the whole. Both are zlib's inflate, so a stream zlib refuses (distance codes 30 and
    // 31, the unused code of a one-code table) is damaged either way.
    if (nLength >= kParallelFrom && InflatePieces(pIn, nInLength, pOut, nLength)) {
        if (pDigest)
            Digest(pOut, nLength, pDigest);
        return true;
    }
    // What has come out so far, and kDone once no more will.
    constexpr std::uint64_t kDone = std::uint64_t(1) << 63;
    constexpr std::size_t kPiece = 512 * 1024;
    std::atomic<std::uint64_t> produced{0};
    std::thread digester;
    if (pDigest && nLength >= kParallelFrom) {
        try {
            digester = std::thread([&produced, pOut, pDigest] {
                CMD5 md5;
                std::uint64_t nDigested = 0;
                for (;;) {
                    const std::uint64_t state = produced.load(std::memory_order_acquire);
                    const std::uint64_t nOut = state & ~kDone;
                    if (nOut > nDigested) {
                        md5.Update(pOut + nDigested, static_cast<std::size_t>(nOut - nDigested));
                        nDigested = nOut;
                    } else if (state & kDone) {
                        break;
                    } else {
                        produced.wait(state, std::memory_order_acquire);
                    }
                }
                md5.Final(pDigest);
            });
        } catch (const std::system_error&) {
        } catch (const std::bad_alloc&) {
        }
    }

    z_stream stream = {};
    bool bResult = inflateInit(&stream) == Z_OK;
    if (bResult) {
        stream.next_in = const_cast<Bytef*>(pIn);
        stream.avail_in = static_cast<uInt>(nInLength);
        // zlib wants a valid pointer even for no output.
        BYTE dummy = 0;
        int nResult = Z_OK;
        while (nResult == Z_OK) {
            const std::size_t nDone = stream.total_out;
            const std::size_t nRoom =
                std::min(nLength - nDone, digester.joinable() ? kPiece : nLength);
            stream.next_out = nRoom ? pOut + nDone : &dummy;
            stream.avail_out = static_cast<uInt>(nRoom);
            // Without progress (input or room used up) zlib answers Z_BUF_ERROR, which ends this.
            nResult = inflate(&stream, Z_NO_FLUSH);
            if (digester.joinable()) {
                produced.store(stream.total_out, std::memory_order_release);
                produced.notify_one();
            }
        }
        bResult = nResult == Z_STREAM_END && stream.total_out == nLength;
        inflateEnd(&stream);
    }
    if (digester.joinable()) {
        produced.fetch_or(kDone, std::memory_order_release);
        produced.notify_one();
        digester.join();
    } else if (bResult && pDigest) {
        Digest(pOut, nLength, pDigest);
    }
    return bResult;
}

} // namespace

CRepository::CRepository() = default;

CRepository::~CRepository()
{
    if (m_storedDigester.joinable())
        m_storedDigester.join();
    if (m_digester.joinable())
        m_digester.join();
    DeleteSections();
}

void CRepository::DeleteSections()
{
    for (auto& [name, pBlock] : m_sections)
        delete pBlock;
    m_sections.clear();
}

void CRepository::SetPassword(const char* pszPassword)
{
    m_strPassword = pszPassword ? pszPassword : "";
}

void CRepository::SetCompression(int nCompression)
{
    m_nCompression = nCompression;
}

int CRepository::IsEncrypted()
{
    return m_strPassword.IsEmpty() ? 0 : 1;
}

int CRepository::IsCompressed()
{
    return m_nCompression;
}

int CRepository::SaveSection(CDataBlock& data, const char* pszName)
{
    const CString name = pszName ? pszName : "";
    if (m_sections.count(name)) {
        data.Clear();
        return 1;
    }
    auto pBlock = std::make_unique<CDataBlock>();
    pBlock->Attach(data);
    m_sections.emplace(name, pBlock.release());
    return 1;
}

int CRepository::SaveToDataBlock(CDataBlock& out)
{
    if (!MakeContainer(out))
        return 0;
    DeleteSections();
    return 1;
}

int CRepository::SaveToFile(const char* pszPath)
{
    CDataBlock block;
    if (!MakeContainer(block) || !block.Save(pszPath))
        return 0;
    DeleteSections();
    return 1;
}

bool CRepository::MakeContainer(CDataBlock& out) const
{
    // The sections stay until the container is made, so a failed save loses nothing.
    std::size_t nPayload = 0;
    for (const auto& [name, pBlock] : m_sections) {
        const std::size_t nNameLength = static_cast<std::size_t>(name.GetLength());
        // A longer name would not survive its 16-bit length.
        if (nNameLength > 0xFFFF)
            return false;
        nPayload +=
            2 + nNameLength + 4 + static_cast<std::size_t>(std::max<LONG>(pBlock->GetSize(), 0));
        if (nPayload > std::size_t(0x7FFFFFFF - HEADER_SIZE))
            return false;
    }

    // The payload is each section's name and length, then its data. Stored as it is, it is
    // laid out behind the header; to be deflated, it is read where it lies.
    const bool bCompress = (m_nCompression & 0xFF) != 0;
    std::vector<BYTE> heads;
    std::vector<vault::internal::ByteSpan> spans;
    try {
        // Reserved whole: the spans point into it.
        std::size_t nHeads = 0;
        for (const auto& [name, pBlock] : m_sections)
            nHeads += 6 + static_cast<std::size_t>(name.GetLength());
        heads.reserve(nHeads);
        for (const auto& [name, pBlock] : m_sections) {
            const std::size_t nNameLength = static_cast<std::size_t>(name.GetLength());
            const std::size_t nAt = heads.size();
            heads.push_back(BYTE(nNameLength));
            heads.push_back(BYTE(nNameLength >> 8));
            heads.insert(heads.end(), name.GetString(), name.GetString() + nNameLength);
            BYTE dataLength[4];
            WriteU32(dataLength, static_cast<std::uint32_t>(pBlock->GetSize()));
            heads.insert(heads.end(), dataLength, dataLength + 4);
            spans.push_back({heads.data() + nAt, heads.size() - nAt});
            if (pBlock->GetSize() > 0)
                spans.push_back({pBlock->GetData(), static_cast<std::size_t>(pBlock->GetSize())});
        }
    } catch (const std::bad_alloc&) {
        return false;
    }

    using CBlock = std::unique_ptr<BYTE, decltype(&std::free)>;
    CBlock result(nullptr, &std::free);
    BYTE unpackedDigest[16];
    std::size_t nStored = nPayload;
    if (bCompress) {
        // The digest of a large payload is taken while it is deflated.
        std::thread digester;
        if (nPayload >= kParallelFrom) {
            try {
                digester = std::thread(DigestSpans, &spans, unpackedDigest);
            } catch (const std::system_error&) {
            } catch (const std::bad_alloc&) {
            }
        }
        if (!digester.joinable())
            DigestSpans(&spans, unpackedDigest);
        try {
            result.reset(Compress(spans, nPayload, HEADER_SIZE, nStored));
        } catch (const std::bad_alloc&) {
            // no container; the digest's thread is still joined
        }
        if (digester.joinable())
            digester.join();
    } else {
        result.reset(static_cast<BYTE*>(vault::internal::AllocateWritten(HEADER_SIZE + nPayload)));
        if (result) {
            BYTE* p = result.get() + HEADER_SIZE;
            for (const vault::internal::ByteSpan& span : spans)
                p = std::copy_n(span.pData, span.nLength, p);
            Digest(result.get() + HEADER_SIZE, nPayload, unpackedDigest);
        }
    }
    if (!result)
        return false;

    BYTE* pHeader = result.get();
    BYTE* pStored = pHeader + HEADER_SIZE;
    WriteU32(pHeader, 0);
    std::memcpy(pHeader + 4, kMagic, kMagicLength);
    pHeader[kCompressedAt] = BYTE(m_nCompression & 0xFF);
    pHeader[kEncipheredAt] = !m_strPassword.IsEmpty() ? 1 : 0;
    std::memcpy(pHeader + kUnpackedDigestAt, unpackedDigest, 16);
    Digest(pStored, nStored, pHeader + kStoredDigestAt);
    WriteU32(pHeader + kUnpackedLengthAt, static_cast<std::uint32_t>(nPayload));
    if (!m_strPassword.IsEmpty())
        Cipher(m_strPassword, pStored, nStored, true);

    out.Attach(result.release(), static_cast<LONG>(nStored + HEADER_SIZE));
    return true;
}

CRepository::Status CRepository::Load(CDataBlock& block)
{
    return Load(block.GetData(), block.GetSize());
}

CRepository::Status CRepository::Load(const char* pszPath)
{
    CDataBlock block;
    if (!block.Load(pszPath))
        return UNREADABLE;
    return Load(block);
}

CRepository::Status CRepository::Load(const void* pData, LONG nLength)
{
    m_status = LoadContent(pData, nLength, false);
    return m_status;
}

CRepository::Status CRepository::LoadUnconfirmed(const void* pData, LONG nLength)
{
    m_status = LoadContent(pData, nLength, true);
    return m_status;
}

CRepository::Status CRepository::Confirm()
{
    // Both threads are done before the content they read may go.
    const bool bStored = m_storedDigester.joinable();
    if (bStored)
        m_storedDigester.join();
    const bool bContent = m_digester.joinable();
    if (bContent)
        m_digester.join();
    if ((bStored && std::memcmp(m_storedDigest, m_expectedStoredDigest, 16) != 0)
        || (bContent && std::memcmp(m_contentDigest, m_expectedDigest, 16) != 0)) {
        m_content.Clear();
        m_status = DAMAGED;
    }
    return m_status;
}

CRepository::Status CRepository::LoadContent(const void* pData, LONG nLength, bool bDeferDigest)
{
    // A content still being checked is decided first: a failed load keeps only a sound one.
    (void)Confirm();

    const BYTE* pHeader = static_cast<const BYTE*>(pData);
    if (!pHeader || nLength < HEADER_SIZE || ReadU32(pHeader) != 0
        || std::memcmp(pHeader + 4, kMagic, kMagicLength) != 0)
        return NOT_A_CONTAINER;

    m_nCompression = pHeader[kCompressedAt];
    const bool bEnciphered = pHeader[kEncipheredAt] != 0;
    if (bEnciphered && !IsEncrypted())
        return WRONG_PASSWORD;

    const std::size_t nStoredLength = static_cast<std::size_t>(nLength - HEADER_SIZE);
    std::vector<BYTE> deciphered;
    const BYTE* pStored = pHeader + HEADER_SIZE;
    if (bEnciphered) {
        try {
            deciphered.assign(pStored, pStored + nStoredLength);
        } catch (const std::bad_alloc&) {
            return DAMAGED;
        }
        Cipher(m_strPassword, deciphered.data(), deciphered.size(), false);
        pStored = deciphered.data();
    }

    // The stored bytes' digest decides first, but a large payload's is taken on another
    // thread while the payload is unpacked; whatever was unpacked is dropped if it differs.
    // No thread of an earlier load is left (Confirm() above): the digest goes where a deferred
    // one is kept.
    BYTE* const storedDigest = m_storedDigest;
    std::thread storedDigester;
    if (nStoredLength >= kParallelFrom) {
        try {
            storedDigester = std::thread(Digest, pStored, nStoredLength, storedDigest);
        } catch (const std::system_error&) {
        } catch (const std::bad_alloc&) {
        }
    }
    if (!storedDigester.joinable()) {
        Digest(pStored, nStoredLength, storedDigest);
        if (std::memcmp(storedDigest, pHeader + kStoredDigestAt, 16) != 0)
            return bEnciphered ? WRONG_PASSWORD : DAMAGED;
    }

    const std::uint32_t nUnpackedLength = ReadU32(pHeader + kUnpackedLengthAt);
    bool bSound = nUnpackedLength <= std::uint32_t(0x7FFFFFFF);
    if (m_nCompression)
        bSound = bSound && nUnpackedLength <= std::uint64_t(nStoredLength) * kMaxInflateRatio + 64;
    else
        bSound = bSound && nStoredLength == nUnpackedLength;

    // A large payload's own digest may wait for the caller, who reads the sections meanwhile.
    const bool bDefer = bDeferDigest && nUnpackedLength >= kParallelFrom;
    CDataBlock content;
    BYTE digest[16];
    if (bSound && nUnpackedLength > 0) {
        // Written whole at once: its pages are best had by the threads that write them.
        void* pContent = vault::internal::AllocateLarge(nUnpackedLength);
        if (pContent)
            content.Attach(pContent, static_cast<LONG>(nUnpackedLength));
        else
            bSound = false;
    }
    if (bSound && m_nCompression) {
        bSound = Inflate(pStored, nStoredLength, content.GetData(), nUnpackedLength,
                         bDefer ? nullptr : digest);
    } else if (bSound) {
        if (nUnpackedLength > 0)
            std::memcpy(content.GetData(), pStored, nUnpackedLength);
        if (!bDefer)
            Digest(content.GetData(), nUnpackedLength, digest);
    }

    // A plain payload that unpacked may leave its stored digest to Confirm() too: a mismatch
    // then answers DAMAGED there, as it would here. A wrong password must be told here.
    if (storedDigester.joinable() && bSound && bDefer && !bEnciphered) {
        std::memcpy(m_expectedStoredDigest, pHeader + kStoredDigestAt, 16);
        m_storedDigester = std::move(storedDigester);
    } else if (storedDigester.joinable()) {
        storedDigester.join();
        if (std::memcmp(storedDigest, pHeader + kStoredDigestAt, 16) != 0)
            return bEnciphered ? WRONG_PASSWORD : DAMAGED;
    }
    // From here on the old content goes, whatever the outcome: sections are read only from a
    // content whose digests matched, or whose own digest Confirm() is still to decide.
    m_content.Clear();
    if (!bSound)
        return DAMAGED;
    if (bDefer) {
        std::memcpy(m_expectedDigest, pHeader + kUnpackedDigestAt, 16);
        m_content.Attach(content);
        try {
            m_digester =
                std::thread(Digest, m_content.GetData(),
                            static_cast<std::size_t>(m_content.GetSize()), m_contentDigest);
            return LOADED;
        } catch (const std::system_error&) {
        } catch (const std::bad_alloc&) {
        }
        content.Attach(m_content);
        Digest(content.GetData(), nUnpackedLength, digest);
    }
    if (std::memcmp(digest, pHeader + kUnpackedDigestAt, 16) != 0)
        return DAMAGED;
    m_content.Attach(content);
    return LOADED;
}

int CRepository::LoadSection(CDataBlock& out, const char* pszName)
{
    const BYTE* pData = nullptr;
    LONG nLength = 0;
    if (!FindSection(pszName, pData, nLength))
        return 0;
    out.Clear();
    if (nLength > 0 && !out.Add(pData, nLength))
        return 0;
    return 1;
}

bool CRepository::FindSection(const char* pszName, const BYTE*& pData, LONG& nLength) const
{
    if (!pszName)
        pszName = "";
    const std::size_t nWanted = std::strlen(pszName);
    const BYTE* p = m_content.GetData();
    const std::size_t nSize = p ? static_cast<std::size_t>(m_content.GetSize()) : 0;
    std::size_t nPos = 0;
    while (nSize - nPos >= 2) {
        const std::size_t nNameLength = std::size_t(p[nPos]) | std::size_t(p[nPos + 1]) << 8;
        nPos += 2;
        if (nSize - nPos < nNameLength + 4)
            break;
        const BYTE* pName = p + nPos;
        nPos += nNameLength;
        const std::size_t nDataLength = ReadU32(p + nPos);
        nPos += 4;
        if (nSize - nPos < nDataLength)
            break;
        if (nNameLength == nWanted && std::memcmp(pName, pszName, nWanted) == 0) {
            pData = p + nPos;
            nLength = static_cast<LONG>(nDataLength);
            return true;
        }
        nPos += nDataLength;
    }
    return false;
}
