// The input wrapped in a container whose digests match, so that the fuzzer gets past them to
// inflate and the section walk. With VAULT_CONTAINER_PASSWORD defined the stored bytes are
// enciphered under that password as well.
//
// Input: one mode byte, then the body.
//   bit 0 clear: the body is the payload, stored as is.
//   bit 0 set, bit 1 clear: the body is the payload, deflated here.
//   bit 0 set, bit 1 set: the body's first byte is a signed change to the unpacked length, the
//       rest is the deflate stream as stored, damaged streams included; the unpacked digest is
//       that of what zlib makes of it, so a stream that inflates in full reaches the sections.
#include <Vault/BlowFish.h>
#include <Vault/DataBlock.h>
#include <Vault/MD5.h>
#include <Vault/Repository.h>

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr std::size_t kHeaderSize = 57;
// Larger payloads only slow the fuzzer down; what they exercise a small one does as well.
constexpr std::size_t kMaxUnpacked = 1 << 20;

void Digest(const std::vector<unsigned char>& data, unsigned char* pDigest)
{
    CMD5 md5;
    if (!data.empty())
        md5.Update(data.data(), data.size());
    md5.Final(pDigest);
}

void WriteU32(unsigned char* p, std::uint32_t n)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(n >> (8 * i));
}

bool Deflate(const std::vector<unsigned char>& in, std::vector<unsigned char>& out)
{
    uLongf nLength = compressBound(static_cast<uLong>(in.size()));
    out.resize(nLength);
    if (compress2(out.data(), &nLength, in.data(), static_cast<uLong>(in.size()), 9) != Z_OK)
        return false;
    out.resize(nLength);
    return true;
}

// What the stream inflates to, up to kMaxUnpacked bytes, whether or not it ends well.
std::vector<unsigned char> InflateWhatComes(const std::vector<unsigned char>& in)
{
    std::vector<unsigned char> out(kMaxUnpacked);
    z_stream stream = {};
    if (inflateInit(&stream) != Z_OK)
        return {};
    stream.next_in = const_cast<Bytef*>(in.data());
    stream.avail_in = static_cast<uInt>(in.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    inflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    inflateEnd(&stream);
    return out;
}

// A section read back must come out of a save and a load of it unchanged.
void CheckRoundTrip(CRepository& repository, const char* pszName, bool bCompressed)
{
    CDataBlock section;
    if (!repository.LoadSection(section, pszName))
        return;
    const std::vector<unsigned char> expected(section.GetData(),
                                              section.GetData() + section.GetSize());
    repository.SetCompression(bCompressed ? 1 : 0);
    repository.SaveSection(section, pszName);
    CDataBlock container;
    if (!repository.SaveToDataBlock(container))
        __builtin_trap();
    CRepository reader;
#ifdef VAULT_CONTAINER_PASSWORD
    reader.SetPassword(VAULT_CONTAINER_PASSWORD);
#endif
    CDataBlock back;
    if (reader.Load(container) != CRepository::LOADED || !reader.LoadSection(back, pszName)
        || std::size_t(back.GetSize()) != expected.size()
        || (!expected.empty() && std::memcmp(back.GetData(), expected.data(), expected.size())))
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize < 1 || nSize > kMaxUnpacked)
        return 0;
    const unsigned char mode = pData[0];
    const bool bCompressed = mode & 1;
    const bool bRawStream = bCompressed && (mode & 2);
    std::vector<unsigned char> body(pData + 1, pData + nSize);

    std::vector<unsigned char> payload;
    std::vector<unsigned char> stored;
    std::uint32_t nClaimedLength = 0;
    if (bRawStream) {
        if (body.empty())
            return 0;
        const int nChange = static_cast<signed char>(body[0]);
        stored.assign(body.begin() + 1, body.end());
        payload = InflateWhatComes(stored);
        nClaimedLength = static_cast<std::uint32_t>(std::int64_t(payload.size()) + nChange);
    } else {
        payload = body;
        nClaimedLength = static_cast<std::uint32_t>(payload.size());
        if (!bCompressed)
            stored = payload;
        else if (!Deflate(payload, stored))
            return 0;
    }

    std::vector<unsigned char> file(kHeaderSize);
    std::memcpy(file.data() + 4, "TVRepository1.0", 15);
    file[19] = bCompressed ? 1 : 0;
    Digest(payload, file.data() + 21);
    Digest(stored, file.data() + 37);
    WriteU32(file.data() + 53, nClaimedLength);
#ifdef VAULT_CONTAINER_PASSWORD
    file[20] = 1;
    const std::size_t nBlocks = stored.size() & ~std::size_t(7);
    if (nBlocks) {
        CBlowFish cipher(reinterpret_cast<const unsigned char*>(VAULT_CONTAINER_PASSWORD),
                         std::strlen(VAULT_CONTAINER_PASSWORD));
        cipher.Encrypt(stored.data(), nBlocks, CBlowFish::ECB);
    }
#endif
    file.insert(file.end(), stored.begin(), stored.end());

    CRepository repository;
#ifdef VAULT_CONTAINER_PASSWORD
    repository.SetPassword(VAULT_CONTAINER_PASSWORD);
#endif
    const CRepository::Status status = repository.Load(file.data(), static_cast<LONG>(file.size()));
    // A container made right from a whole payload must load.
    if (!bRawStream && status != CRepository::LOADED)
        __builtin_trap();
    if (status != CRepository::LOADED)
        return 0;
    // A name no section has walks every section.
    CDataBlock section;
    repository.LoadSection(section, "\x01no such section");
    CheckRoundTrip(repository, "NodaraData", bCompressed);
    CheckRoundTrip(repository, "", bCompressed);
    return 0;
}
