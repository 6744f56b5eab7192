#include "internal/ZlibStream.h"

#include <Vault/BlowFish.h>
#include <Vault/DataBlock.h>
#include <Vault/MD5.h>
#include <Vault/Repository.h>

#include <zlib.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

Bytes FromHex(const std::string& hex)
{
    Bytes bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<BYTE>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

Bytes ToBytes(const CDataBlock& block)
{
    return block.GetData() ? Bytes(block.GetData(), block.GetData() + block.GetSize()) : Bytes();
}

Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

Bytes Text(const char* psz)
{
    return Bytes(psz, psz + std::strlen(psz));
}

Bytes Random(std::size_t nSize, unsigned seed = 7)
{
    std::mt19937 engine(seed);
    Bytes bytes(nSize);
    for (BYTE& b : bytes)
        b = static_cast<BYTE>(engine());
    return bytes;
}

void AddSection(CRepository& repository, const char* pszName, const Bytes& data)
{
    CDataBlock block;
    if (!data.empty())
        block.Add(data.data(), static_cast<LONG>(data.size()));
    ASSERT_EQ(repository.SaveSection(block, pszName), 1);
    EXPECT_EQ(block.GetData(), nullptr); // the repository took the buffer
}

/// The container of one section, made by a repository with the given settings.
Bytes Save(const char* pszPassword, int nCompression, const char* pszName, const Bytes& data)
{
    CRepository repository;
    repository.SetPassword(pszPassword);
    repository.SetCompression(nCompression);
    AddSection(repository, pszName, data);
    CDataBlock out;
    EXPECT_EQ(repository.SaveToDataBlock(out), 1);
    return ToBytes(out);
}

CRepository::Status Load(CRepository& repository, const Bytes& file)
{
    return repository.Load(file.data(), static_cast<LONG>(file.size()));
}

const Bytes kHead = Concat({FromHex("00000000"), Text("TVRepository1.0")});
const Bytes kEmptyDigest = FromHex("d41d8cd98f00b204e9800998ecf8427e");
// The section "A" holding "xyz".
const Bytes kPayloadA = FromHex("0100410300000078797a");
const Bytes kPayloadADigest = FromHex("f9e1817f83f7dce11e71819e110a04a1");

// A container of a zlib stream whose digests match `payload`, so that only the inflate decides.
Bytes ContainerOfStream(const Bytes& stream, const Bytes& payload)
{
    Bytes file = Concat({kHead, {1, 0}, Bytes(32), FromHex("00000000"), stream});
    CMD5 unpacked;
    unpacked.Update(payload.data(), payload.size());
    unpacked.Final(file.data() + 21);
    CMD5 stored;
    stored.Update(stream.data(), stream.size());
    stored.Final(file.data() + 37);
    for (int b = 0; b < 4; ++b)
        file[53 + b] = static_cast<BYTE>(payload.size() >> (8 * b));
    return file;
}

TEST(RepositoryFormat, AnEmptyContainerIsTheHeaderAlone)
{
    CRepository repository;
    CDataBlock out;
    ASSERT_EQ(repository.SaveToDataBlock(out), 1);
    EXPECT_EQ(ToBytes(out),
              Concat({kHead, {0, 0}, kEmptyDigest, kEmptyDigest, FromHex("00000000")}));

    CRepository reader;
    EXPECT_EQ(reader.Load(out), CRepository::LOADED);
    CDataBlock section;
    EXPECT_EQ(reader.LoadSection(section, ""), 0);
    EXPECT_EQ(reader.LoadSection(section, "NodaraData"), 0);
}

TEST(RepositoryFormat, StoredSectionLayout)
{
    EXPECT_EQ(
        Save(nullptr, 0, "A", Text("xyz")),
        Concat({kHead, {0, 0}, kPayloadADigest, kPayloadADigest, FromHex("0a000000"), kPayloadA}));
}

TEST(RepositoryFormat, CompressedSectionLayout)
{
    // zlib at level 9 with its header and Adler-32 trailer.
    const Bytes deflated = FromHex("78da63647064666060a8a8ac0200050501b1");
    EXPECT_EQ(Save(nullptr, 1, "A", Text("xyz")),
              Concat({kHead,
                      {1, 0},
                      kPayloadADigest,
                      FromHex("9c588cc6c880e386253793e5fc987452"),
                      FromHex("0a000000"),
                      deflated}));
}

TEST(RepositoryFormat, EnciphersWholeBlocksAndLeavesTheTailPlain)
{
    // 2 + 1 + 4 + 6 = 13 bytes of payload: one block enciphered, five bytes plain.
    const Bytes data = Text("abcdef");
    const Bytes file = Save("secret", 0, "S", data);
    ASSERT_EQ(file.size(), 57u + 13u);
    EXPECT_EQ(file[20], 1);
    const Bytes payload = Concat({FromHex("0100"), Text("S"), FromHex("06000000"), data});

    Bytes block(payload.begin(), payload.begin() + 8);
    CBlowFish cipher(reinterpret_cast<const unsigned char*>("secret"), 6);
    cipher.Encrypt(block.data(), 8, CBlowFish::ECB);
    EXPECT_EQ(Bytes(file.begin() + 57, file.begin() + 65), block);
    EXPECT_EQ(Bytes(file.begin() + 65, file.end()), Bytes(payload.begin() + 8, payload.end()));
}

TEST(RepositoryFormat, APayloadShorterThanABlockStaysPlainThoughFlagged)
{
    CRepository repository;
    repository.SetPassword("pw");
    CDataBlock out;
    ASSERT_EQ(repository.SaveToDataBlock(out), 1);
    const Bytes file = ToBytes(out);
    ASSERT_EQ(file.size(), 57u);
    EXPECT_EQ(file[20], 1);

    CRepository reader;
    EXPECT_EQ(Load(reader, file), CRepository::WRONG_PASSWORD);
    reader.SetPassword("pw");
    EXPECT_EQ(Load(reader, file), CRepository::LOADED);
}

TEST(RepositoryFormat, SectionsAreStoredInByteOrderOfTheirNames)
{
    CRepository repository;
    AddSection(repository, "b", Text("2"));
    AddSection(repository, "A", Text("1"));
    CDataBlock out;
    ASSERT_EQ(repository.SaveToDataBlock(out), 1);
    const Bytes file = ToBytes(out);
    EXPECT_EQ(Bytes(file.begin() + 57, file.end()),
              Concat({FromHex("0100"), Text("A"), FromHex("01000000"), Text("1"), FromHex("0100"),
                      Text("b"), FromHex("01000000"), Text("2")}));
}

TEST(RepositorySections, TheFirstDataUnderANameStays)
{
    CRepository repository;
    AddSection(repository, "N", Text("first"));
    AddSection(repository, "N", Text("second"));
    CDataBlock out;
    ASSERT_EQ(repository.SaveToDataBlock(out), 1);

    CRepository reader;
    ASSERT_EQ(reader.Load(out), CRepository::LOADED);
    CDataBlock section;
    ASSERT_EQ(reader.LoadSection(section, "N"), 1);
    EXPECT_EQ(ToBytes(section), Text("first"));
}

TEST(RepositorySections, NamesMatchWithLetterCaseAndLength)
{
    CRepository repository;
    AddSection(repository, "NodaraData", Text("map"));
    AddSection(repository, "Nodara", Text("short"));
    CDataBlock out;
    ASSERT_EQ(repository.SaveToDataBlock(out), 1);

    CRepository reader;
    ASSERT_EQ(reader.Load(out), CRepository::LOADED);
    CDataBlock section;
    EXPECT_EQ(reader.LoadSection(section, "nodaradata"), 0);
    EXPECT_EQ(reader.LoadSection(section, "NodaraDat"), 0);
    ASSERT_EQ(reader.LoadSection(section, "NodaraData"), 1);
    EXPECT_EQ(ToBytes(section), Text("map"));
    ASSERT_EQ(reader.LoadSection(section, "Nodara"), 1);
    EXPECT_EQ(ToBytes(section), Text("short"));
}

TEST(RepositorySections, ASaveConsumesTheWaitingSections)
{
    CRepository repository;
    AddSection(repository, "A", Text("xyz"));
    CDataBlock first;
    CDataBlock second;
    ASSERT_EQ(repository.SaveToDataBlock(first), 1);
    ASSERT_EQ(repository.SaveToDataBlock(second), 1);
    EXPECT_EQ(first.GetSize(), 57 + 10);
    EXPECT_EQ(second.GetSize(), 57);
}

TEST(RepositorySections, ANameLongerThanItsLengthFieldFailsTheSave)
{
    // 65536 bytes would be stored as a length of 0 and the rest taken for data.
    CRepository repository;
    AddSection(repository, std::string(65536, 'n').c_str(), Text("data"));
    CDataBlock out;
    out.Add("old", 3);
    EXPECT_EQ(repository.SaveToDataBlock(out), 0);
    EXPECT_EQ(ToBytes(out), Text("old"));

    CRepository fits;
    AddSection(fits, std::string(65535, 'n').c_str(), Text("data"));
    ASSERT_EQ(fits.SaveToDataBlock(out), 1);
    CRepository reader;
    ASSERT_EQ(reader.Load(out), CRepository::LOADED);
    CDataBlock section;
    ASSERT_EQ(reader.LoadSection(section, std::string(65535, 'n').c_str()), 1);
    EXPECT_EQ(ToBytes(section), Text("data"));
}

TEST(RepositorySections, LoadTakesTheCompressionOfTheFile)
{
    CRepository repository;
    EXPECT_EQ(repository.IsCompressed(), 0);
    ASSERT_EQ(Load(repository, Save(nullptr, 1, "A", Text("xyz"))), CRepository::LOADED);
    EXPECT_EQ(repository.IsCompressed(), 1);
    ASSERT_EQ(Load(repository, Save(nullptr, 0, "A", Text("xyz"))), CRepository::LOADED);
    EXPECT_EQ(repository.IsCompressed(), 0);
}

TEST(RepositorySections, EncryptedReflectsThePassword)
{
    CRepository repository;
    EXPECT_EQ(repository.IsEncrypted(), 0);
    repository.SetPassword("x");
    EXPECT_EQ(repository.IsEncrypted(), 1);
    repository.SetPassword(nullptr);
    EXPECT_EQ(repository.IsEncrypted(), 0);
    repository.SetPassword("");
    EXPECT_EQ(repository.IsEncrypted(), 0);
}

struct RoundTripCase
{
    bool bCompressed;
    const char* pszPassword;
    std::size_t nSize;
};

class RepositoryRoundTrip : public ::testing::TestWithParam<RoundTripCase>
{
};

TEST_P(RepositoryRoundTrip, GivesBackTheSections)
{
    const RoundTripCase& c = GetParam();
    const Bytes data = Random(c.nSize);
    const Bytes file = Save(c.pszPassword, c.bCompressed ? 1 : 0, "NodaraData", data);
    EXPECT_EQ(file[19], c.bCompressed ? 1 : 0);
    EXPECT_EQ(file[20], c.pszPassword ? 1 : 0);

    CRepository reader;
    reader.SetPassword(c.pszPassword);
    ASSERT_EQ(Load(reader, file), CRepository::LOADED);
    CDataBlock section;
    ASSERT_EQ(reader.LoadSection(section, "NodaraData"), 1);
    EXPECT_EQ(ToBytes(section), data);
}

std::string RoundTripName(const ::testing::TestParamInfo<RoundTripCase>& info)
{
    return std::string(info.param.bCompressed ? "Compressed" : "Stored")
           + (info.param.pszPassword ? "Enciphered" : "Plain") + std::to_string(info.param.nSize);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, RepositoryRoundTrip,
    ::testing::Values(RoundTripCase{false, nullptr, 0}, RoundTripCase{false, nullptr, 1},
                      RoundTripCase{false, nullptr, 100}, RoundTripCase{false, nullptr, 1 << 20},
                      RoundTripCase{true, nullptr, 0}, RoundTripCase{true, nullptr, 1},
                      RoundTripCase{true, nullptr, 100}, RoundTripCase{true, nullptr, 1 << 20},
                      RoundTripCase{false, "pw", 0}, RoundTripCase{false, "pw", 1},
                      RoundTripCase{false, "pw", 100}, RoundTripCase{false, "pw", 1 << 20},
                      RoundTripCase{true, "pw", 0}, RoundTripCase{true, "pw", 1},
                      RoundTripCase{true, "pw", 100}, RoundTripCase{true, "pw", 1 << 20}),
    RoundTripName);

TEST(RepositoryRoundTripLarge, IncompressibleDataBeyondThe32BitBoundCompresses)
{
    // 5 MiB × 1001 passes 2^32: a bound computed in 32 bits would be a few bytes and the
    // deflate could not finish.
    const Bytes data = Random(5 << 20, 3);
    const Bytes file = Save(nullptr, 1, "Big", data);
    CRepository reader;
    ASSERT_EQ(Load(reader, file), CRepository::LOADED);
    CDataBlock section;
    ASSERT_EQ(reader.LoadSection(section, "Big"), 1);
    EXPECT_EQ(ToBytes(section), data);
}

// Several large sections are deflated where they lie, each with its name and length between
// them: the payload any inflate reads back must be laid out as a stored container lays it out.
TEST(RepositoryRoundTripLarge, SeveralLargeSectionsDeflateAsOnePayload)
{
    const Bytes first(700000, 'a');
    const Bytes second = Random(300000, 5);
    CRepository repository;
    repository.SetCompression(1);
    AddSection(repository, "First", first);
    AddSection(repository, "Middle", Bytes());
    AddSection(repository, "Second", second);
    CDataBlock out;
    ASSERT_EQ(repository.SaveToDataBlock(out), 1);
    const Bytes file = ToBytes(out);

    const Bytes payload = Concat({FromHex("0500"), Text("First"), FromHex("60ae0a00"), first,
                                  FromHex("0600"), Text("Middle"), FromHex("00000000"),
                                  FromHex("0600"), Text("Second"), FromHex("e0930400"), second});
    Bytes inflated(payload.size() + 1);
    uLongf nInflated = static_cast<uLongf>(inflated.size());
    ASSERT_EQ(uncompress(inflated.data(), &nInflated, file.data() + CRepository::HEADER_SIZE,
                         static_cast<uLong>(file.size() - CRepository::HEADER_SIZE)),
              Z_OK);
    inflated.resize(nInflated);
    EXPECT_EQ(inflated, payload);

    CRepository reader;
    ASSERT_EQ(Load(reader, file), CRepository::LOADED);
    CDataBlock section;
    ASSERT_EQ(reader.LoadSection(section, "Second"), 1);
    EXPECT_EQ(ToBytes(section), second);
}

// The container of a large map is the same file whatever machine saved it: its payload is the
// stream a single thread makes of the same bytes.
TEST(RepositoryRoundTripLarge, ALargeMapSavesToTheSameBytesOnAnyMachine)
{
    Bytes data;
    std::mt19937 engine(17);
    while (data.size() < 3 * 1024 * 1024) {
        const std::string topic = "Topic " + std::to_string(engine() % 20000) + "\x01";
        data.insert(data.end(), topic.begin(), topic.end());
    }
    const Bytes file = Save(nullptr, 1, "NodaraData", data);
    EXPECT_TRUE(file == Save(nullptr, 1, "NodaraData", data));

    const Bytes head = Concat({FromHex("0a00"),
                               Text("NodaraData"),
                               {BYTE(data.size()), BYTE(data.size() >> 8), BYTE(data.size() >> 16),
                                BYTE(data.size() >> 24)}});
    for (const unsigned threads : {1U, 2U, 8U}) {
        SCOPED_TRACE(threads);
        Bytes stream;
        const auto allocate = [&](std::size_t nLength) {
            stream.resize(nLength);
            return stream.data();
        };
        ASSERT_TRUE(vault::internal::CompressZlibStream(
            {{head.data(), head.size()}, {data.data(), data.size()}}, allocate, threads));
        EXPECT_TRUE(Bytes(file.begin() + CRepository::HEADER_SIZE, file.end()) == stream);
    }
}

// Files saved before the pieces were cut by size alone were cut by the saving machine's cores:
// a stream in pieces of any length opens.
TEST(RepositoryRoundTripLarge, PiecesOfAnyCutOpen)
{
    Bytes data;
    std::mt19937 engine(23);
    while (data.size() < 2 * 1024 * 1024) {
        const std::string topic = "Topic " + std::to_string(engine() % 30000) + "\x02";
        data.insert(data.end(), topic.begin(), topic.end());
    }
    const Bytes payload = Concat({FromHex("0a00"),
                                  Text("NodaraData"),
                                  {BYTE(data.size()), BYTE(data.size() >> 8),
                                   BYTE(data.size() >> 16), BYTE(data.size() >> 24)},
                                  data});
    // As cut on 2, 8 and 16 cores, and in pieces shorter than any cut now.
    for (const std::size_t nPiece :
         {payload.size() / 2, payload.size() / 8, payload.size() / 16, std::size_t(40000)}) {
        SCOPED_TRACE(nPiece);
        Bytes stream;
        ASSERT_TRUE(
            vault::internal::CompressZlibStream(payload.data(), payload.size(), stream, 4, nPiece));
        CRepository reader;
        ASSERT_EQ(Load(reader, ContainerOfStream(stream, payload)), CRepository::LOADED);
        CDataBlock section;
        ASSERT_EQ(reader.LoadSection(section, "NodaraData"), 1);
        EXPECT_TRUE(ToBytes(section) == data);
    }
}

class RepositoryStatus : public ::testing::Test
{
protected:
    static Bytes Damaged(Bytes file, std::size_t nAt)
    {
        file.at(nAt) ^= 0x01;
        return file;
    }
    // Damage behind a stored digest made to match it: only the later checks can find it.
    static Bytes WithStoredDigest(Bytes file)
    {
        CMD5 md5;
        md5.Update(file.data() + 57, file.size() - 57);
        md5.Final(file.data() + 37);
        return file;
    }

    const Bytes m_plain = Save(nullptr, 0, "NodaraData", Random(300));
    const Bytes m_compressed = Save(nullptr, 1, "NodaraData", Bytes(300, 'a'));
    const Bytes m_enciphered = Save("right", 1, "NodaraData", Random(300));
};

TEST_F(RepositoryStatus, TellsEachCaseApart)
{
    Bytes stream(40, 0);
    stream[0] = 1; // a bare binary object stream starts with its object count
    const struct
    {
        const char* pszWhat;
        Bytes file;
        const char* pszPassword;
        CRepository::Status expected;
    } cases[] = {
        {"plain", m_plain, nullptr, CRepository::LOADED},
        {"56 bytes", Bytes(m_plain.begin(), m_plain.begin() + 56), nullptr,
         CRepository::NOT_A_CONTAINER},
        {"nothing", Bytes(), nullptr, CRepository::NOT_A_CONTAINER},
        {"first word", Damaged(m_plain, 0), nullptr, CRepository::NOT_A_CONTAINER},
        {"magic", Damaged(m_plain, 10), nullptr, CRepository::NOT_A_CONTAINER},
        {"binary stream", stream, nullptr, CRepository::NOT_A_CONTAINER},
        {"no password", m_enciphered, nullptr, CRepository::WRONG_PASSWORD},
        {"other password", m_enciphered, "wrong", CRepository::WRONG_PASSWORD},
        {"right password", m_enciphered, "right", CRepository::LOADED},
        {"password not needed", m_plain, "right", CRepository::LOADED},
        {"unpacked digest", Damaged(m_plain, 21), nullptr, CRepository::DAMAGED},
        {"stored digest", Damaged(m_plain, 40), nullptr, CRepository::DAMAGED},
        {"payload, plain", Damaged(m_plain, 100), nullptr, CRepository::DAMAGED},
        {"payload, enciphered", Damaged(m_enciphered, 70), "right", CRepository::WRONG_PASSWORD},
        {"unpacked length", Damaged(m_plain, 53), nullptr, CRepository::DAMAGED},
        {"unpacked length, compressed", Damaged(m_compressed, 53), nullptr, CRepository::DAMAGED},
        {"huge unpacked length",
         [&] {
             Bytes file = m_compressed;
             file[56] = 0x7F;
             return file;
         }(),
         nullptr, CRepository::DAMAGED},
        {"truncated", Bytes(m_plain.begin(), m_plain.end() - 1), nullptr, CRepository::DAMAGED},
        {"trailing byte", Concat({m_plain, {0}}), nullptr, CRepository::DAMAGED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        CRepository reader;
        reader.SetPassword(c.pszPassword);
        EXPECT_EQ(Load(reader, c.file), c.expected);
    }
}

TEST_F(RepositoryStatus, DamageInsideTheCompressedDataIsCaughtByTheUnpackedDigest)
{
    // Damage the deflate stream and repair the stored digest, so that only the second check
    // can see it. A few bits of a deflate stream are padding: flipping them changes nothing.
    int nDamaged = 0;
    for (std::size_t nAt = 57; nAt < m_compressed.size(); ++nAt) {
        Bytes file = m_compressed;
        file[nAt] ^= 0x40;
        CMD5 md5;
        md5.Update(file.data() + 57, file.size() - 57);
        md5.Final(file.data() + 37);
        SCOPED_TRACE(nAt);
        CRepository reader;
        const CRepository::Status status = Load(reader, file);
        if (status == CRepository::LOADED) {
            CDataBlock section;
            ASSERT_EQ(reader.LoadSection(section, "NodaraData"), 1);
            EXPECT_EQ(ToBytes(section), Bytes(300, 'a'));
        } else {
            EXPECT_EQ(status, CRepository::DAMAGED);
            ++nDamaged;
        }
    }
    EXPECT_GT(nDamaged, 0);
}

TEST_F(RepositoryStatus, AFailedLoadBeforeThePayloadDigestKeepsTheLastContent)
{
    CRepository reader;
    ASSERT_EQ(Load(reader, m_plain), CRepository::LOADED);
    EXPECT_EQ(Load(reader, Damaged(m_plain, 100)), CRepository::DAMAGED);
    CDataBlock section;
    EXPECT_EQ(reader.LoadSection(section, "NodaraData"), 1);

    // Past that digest the old content is gone: nothing unverified is ever read.
    EXPECT_EQ(Load(reader, Damaged(m_plain, 21)), CRepository::DAMAGED);
    EXPECT_EQ(reader.LoadSection(section, "NodaraData"), 0);
}

// A payload this large is digested while it inflates; the answers and what stays of the last
// content must be those of a small one.
TEST_F(RepositoryStatus, ALargePayloadIsCheckedInTheSameOrder)
{
    const Bytes data = Random(600 * 1024);
    const Bytes compressed = Save(nullptr, 1, "NodaraData", data);
    const Bytes enciphered = Save("right", 1, "NodaraData", data);
    ASSERT_GT(compressed.size(), 512u * 1024);
    const struct
    {
        const char* pszWhat;
        Bytes file;
        const char* pszPassword;
        CRepository::Status expected;
        bool bKeepsLastContent;
    } cases[] = {
        {"compressed", compressed, nullptr, CRepository::LOADED, false},
        {"enciphered", enciphered, "right", CRepository::LOADED, false},
        {"other password", enciphered, "wrong", CRepository::WRONG_PASSWORD, true},
        {"stored digest", Damaged(compressed, 40), nullptr, CRepository::DAMAGED, true},
        {"truncated", Bytes(compressed.begin(), compressed.end() - 1), nullptr,
         CRepository::DAMAGED, true},
        {"deflate data", WithStoredDigest(Damaged(compressed, 57 + 300000)), nullptr,
         CRepository::DAMAGED, false},
        {"deflate end", WithStoredDigest(Bytes(compressed.begin(), compressed.end() - 5)), nullptr,
         CRepository::DAMAGED, false},
        {"unpacked digest", Damaged(compressed, 21), nullptr, CRepository::DAMAGED, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        CRepository reader;
        ASSERT_EQ(Load(reader, m_plain), CRepository::LOADED);
        reader.SetPassword(c.pszPassword);
        EXPECT_EQ(Load(reader, c.file), c.expected);
        CDataBlock section;
        if (c.expected == CRepository::LOADED) {
            ASSERT_EQ(reader.LoadSection(section, "NodaraData"), 1);
            EXPECT_EQ(ToBytes(section), data);
        } else {
            EXPECT_EQ(reader.LoadSection(section, "NodaraData"), c.bKeepsLastContent ? 1 : 0);
        }
    }
}

// An unconfirmed load answers what Load answers once Confirm() has decided; until then a large
// payload's sections can be read though its digest may still turn it down.
TEST_F(RepositoryStatus, AnUnconfirmedLoadEndsAsLoadDoes)
{
    const Bytes data = Random(600 * 1024);
    const Bytes small(300, 'a');
    const Bytes compressed = Save(nullptr, 1, "NodaraData", data);
    const Bytes stored = Save(nullptr, 0, "NodaraData", data);
    const Bytes enciphered = Save("right", 1, "NodaraData", data);
    const struct
    {
        const char* pszWhat;
        Bytes file;
        const char* pszPassword;
        CRepository::Status expected;
        const Bytes& content; // of the section, where it can be read
    } cases[] = {
        {"compressed", compressed, nullptr, CRepository::LOADED, data},
        {"stored", stored, nullptr, CRepository::LOADED, data},
        {"enciphered", enciphered, "right", CRepository::LOADED, data},
        {"small", m_compressed, nullptr, CRepository::LOADED, small},
        {"unpacked digest", Damaged(compressed, 21), nullptr, CRepository::DAMAGED, data},
        {"unpacked digest, stored", Damaged(stored, 21), nullptr, CRepository::DAMAGED, data},
        {"unpacked digest, enciphered", Damaged(enciphered, 21), "right", CRepository::DAMAGED,
         data},
        {"unpacked digest, small", Damaged(m_compressed, 21), nullptr, CRepository::DAMAGED, small},
        {"stored digest", Damaged(compressed, 40), nullptr, CRepository::DAMAGED, data},
        {"other password", enciphered, "wrong", CRepository::WRONG_PASSWORD, data},
        {"deflate data", WithStoredDigest(Damaged(compressed, 57 + 300000)), nullptr,
         CRepository::DAMAGED, data},
        {"not a container", Bytes(40, 0), nullptr, CRepository::NOT_A_CONTAINER, data},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        CRepository reference;
        reference.SetPassword(c.pszPassword);
        ASSERT_EQ(Load(reference, c.file), c.expected);

        CRepository reader;
        reader.SetPassword(c.pszPassword);
        const CRepository::Status status =
            reader.LoadUnconfirmed(c.file.data(), static_cast<LONG>(c.file.size()));
        const BYTE* pData = nullptr;
        LONG nLength = 0;
        if (status == CRepository::LOADED) {
            ASSERT_TRUE(reader.FindSection("NodaraData", pData, nLength));
            EXPECT_EQ(Bytes(pData, pData + nLength), c.content);
        } else {
            EXPECT_EQ(status, c.expected);
        }
        EXPECT_EQ(reader.Confirm(), c.expected);
        EXPECT_EQ(reader.Confirm(), c.expected); // decided once, answered alike
        EXPECT_EQ(reader.FindSection("NodaraData", pData, nLength),
                  c.expected == CRepository::LOADED);
    }
}

TEST_F(RepositoryStatus, ALoadDecidesTheUnconfirmedContentBeforeItKeepsIt)
{
    const Bytes compressed = Save(nullptr, 1, "NodaraData", Random(600 * 1024));
    const Bytes failsEarly = Damaged(compressed, 40); // fails before the payload digest
    for (const bool bSound : {true, false}) {
        SCOPED_TRACE(bSound ? "sound" : "damaged");
        const Bytes first = bSound ? compressed : Damaged(compressed, 21);
        CRepository reader;
        ASSERT_EQ(reader.LoadUnconfirmed(first.data(), static_cast<LONG>(first.size())),
                  CRepository::LOADED);
        EXPECT_EQ(Load(reader, failsEarly), CRepository::DAMAGED);
        CDataBlock section;
        EXPECT_EQ(reader.LoadSection(section, "NodaraData"), bSound ? 1 : 0);
    }
    // Left unconfirmed, the digest's thread ends with the repository.
    CRepository reader;
    EXPECT_EQ(reader.LoadUnconfirmed(compressed.data(), static_cast<LONG>(compressed.size())),
              CRepository::LOADED);
}

// Text-like data: dynamic Huffman blocks with matches near and far, as a map's stream has.
Bytes Wordy(std::size_t nSize, unsigned seed)
{
    const char* const words[] = {"topic", "Node", "CBaseNode", "x=", "1234", " ", "\n", "\0\0"};
    std::mt19937 engine(seed);
    Bytes bytes;
    while (bytes.size() < nSize) {
        const char* pszWord = words[engine() % std::size(words)];
        bytes.insert(bytes.end(), pszWord,
                     pszWord + std::max<std::size_t>(1, std::strlen(pszWord)));
        bytes.push_back(static_cast<BYTE>(engine() % 64));
    }
    bytes.resize(nSize);
    return bytes;
}

// However a stream is damaged, the load's answer is the one zlib gives: LOADED exactly when
// zlib inflates the whole stream to the claimed length, with that content. Both digests are
// made to match what zlib makes of it, so only the inflate decides.
TEST_F(RepositoryStatus, DamagedStreamsFailWhereZlibFails)
{
    // What zlib makes of `stream`, and whether that is the whole of `nClaimed` bytes.
    const auto inflateByZlib = [](const Bytes& stream, std::size_t nClaimed, Bytes& out) {
        out.assign(nClaimed + 1, 0);
        z_stream z = {};
        if (inflateInit(&z) != Z_OK)
            return false;
        z.next_in = const_cast<Bytef*>(stream.data());
        z.avail_in = static_cast<uInt>(stream.size());
        z.next_out = out.data();
        z.avail_out = static_cast<uInt>(out.size());
        const int nResult = inflate(&z, Z_FINISH);
        out.resize(z.total_out);
        inflateEnd(&z);
        return nResult == Z_STREAM_END && out.size() == nClaimed;
    };
    // Small and large payloads take different ways through the load.
    for (const std::size_t nSize : {std::size_t(20000), std::size_t(700000)}) {
        SCOPED_TRACE(nSize);
        Bytes sound = Save(nullptr, 1, "NodaraData", Wordy(nSize, static_cast<unsigned>(nSize)));
        sound.erase(sound.begin(), sound.begin() + CRepository::HEADER_SIZE);
        Bytes payload;
        ASSERT_TRUE(inflateByZlib(sound, nSize + 16, payload));

        struct Damage
        {
            Bytes stream;
            std::size_t nClaimed;
        };
        std::vector<Damage> damages;
        std::mt19937 engine(11);
        for (int i = 0; i < 300; ++i) {
            Bytes stream = sound;
            stream[engine() % stream.size()] ^= static_cast<BYTE>(1 + engine() % 255);
            damages.push_back({stream, payload.size()});
        }
        for (const std::size_t nCut :
             {std::size_t(1), std::size_t(4), std::size_t(5), sound.size() / 2, sound.size() - 2})
            damages.push_back({Bytes(sound.begin(), sound.end() - nCut), payload.size()});
        for (const std::size_t nClaimed : {payload.size() - 1, payload.size() + 1, std::size_t(0)})
            damages.push_back({sound, nClaimed});
        damages.push_back({Concat({sound, Text("trailing")}), payload.size()});

        int nLoaded = 0;
        for (std::size_t i = 0; i < damages.size(); ++i) {
            SCOPED_TRACE(i);
            const Damage& damage = damages[i];
            Bytes zlibOut;
            const bool bZlibLoads = inflateByZlib(damage.stream, damage.nClaimed, zlibOut);
            Bytes file = Concat({kHead, {1, 0}, Bytes(32), {0, 0, 0, 0}, damage.stream});
            CMD5 unpacked;
            unpacked.Update(zlibOut.data(), zlibOut.size());
            unpacked.Final(file.data() + 21);
            CMD5 stored;
            stored.Update(damage.stream.data(), damage.stream.size());
            stored.Final(file.data() + 37);
            for (int b = 0; b < 4; ++b)
                file[53 + b] = static_cast<BYTE>(damage.nClaimed >> (8 * b));

            CRepository reader;
            ASSERT_EQ(Load(reader, file), bZlibLoads ? CRepository::LOADED : CRepository::DAMAGED);
            if (bZlibLoads) {
                ++nLoaded;
                CDataBlock section;
                ASSERT_EQ(reader.LoadSection(section, "NodaraData"), 1);
                EXPECT_EQ(ToBytes(section), Bytes(zlibOut.begin() + 16, zlibOut.end()));
            }
        }
        // The stream with bytes behind it loads, and so does damage to padding bits.
        EXPECT_GT(nLoaded, 0);
        EXPECT_LT(nLoaded, static_cast<int>(damages.size()) / 2);
    }
}

// A large stream is inflated in the pieces it was deflated in, found by the bytes of the empty
// stored block that ends each. Those bytes also turn up inside the stream by chance (here in
// the stored blocks of incompressible data), and in a stream that has no pieces at all: the
// content must come out the same either way, through Load and LoadUnconfirmed alike.
TEST_F(RepositoryStatus, ChanceBytesOfAPieceEndDoNotSplitTheStream)
{
    const Bytes pieceEnd = FromHex("0000ffff");
    Bytes data;
    for (unsigned i = 0; data.size() < 1500 * 1024; ++i) {
        // Further apart than deflate's window, so that each is stored as it is.
        Bytes chunk = i % 2 ? Wordy(64 * 1024, i) : Random(128 * 1024, i);
        if (i % 2 == 0)
            for (std::size_t nAt = 100; nAt + 4 < chunk.size(); nAt += 40000)
                std::copy(pieceEnd.begin(), pieceEnd.end(), chunk.begin() + nAt);
        data.insert(data.end(), chunk.begin(), chunk.end());
    }
    const Bytes payload = Concat({FromHex("0a00"),
                                  Text("NodaraData"),
                                  {BYTE(data.size()), BYTE(data.size() >> 8),
                                   BYTE(data.size() >> 16), BYTE(data.size() >> 24)},
                                  data});
    // The same payload as one zlib stream, in a container made here.
    uLongf nDeflated = compressBound(static_cast<uLong>(payload.size()));
    Bytes deflated(nDeflated);
    ASSERT_EQ(compress2(deflated.data(), &nDeflated, payload.data(),
                        static_cast<uLong>(payload.size()), 9),
              Z_OK);
    deflated.resize(nDeflated);
    Bytes single = Concat({kHead, {1, 0}, Bytes(32), FromHex("00000000"), deflated});
    CMD5 unpacked;
    unpacked.Update(payload.data(), payload.size());
    unpacked.Final(single.data() + 21);
    CMD5 stored;
    stored.Update(deflated.data(), deflated.size());
    stored.Final(single.data() + 37);
    for (int b = 0; b < 4; ++b)
        single[53 + b] = static_cast<BYTE>(payload.size() >> (8 * b));

    const struct
    {
        const char* pszWhat;
        Bytes file;
    } cases[] = {{"in pieces", Save(nullptr, 1, "NodaraData", data)}, {"one stream", single}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        const auto nChances = [&] {
            int n = 0;
            for (auto it = c.file.begin() + CRepository::HEADER_SIZE;
                 (it = std::search(it, c.file.end(), pieceEnd.begin(), pieceEnd.end()))
                 != c.file.end();
                 ++it)
                ++n;
            return n;
        }();
        ASSERT_GT(nChances, 10);

        CRepository reader;
        ASSERT_EQ(Load(reader, c.file), CRepository::LOADED);
        CDataBlock section;
        ASSERT_EQ(reader.LoadSection(section, "NodaraData"), 1);
        EXPECT_TRUE(ToBytes(section) == data);

        CRepository unconfirmed;
        ASSERT_EQ(unconfirmed.LoadUnconfirmed(c.file.data(), static_cast<LONG>(c.file.size())),
                  CRepository::LOADED);
        const BYTE* pData = nullptr;
        LONG nLength = 0;
        ASSERT_TRUE(unconfirmed.FindSection("NodaraData", pData, nLength));
        EXPECT_TRUE(Bytes(pData, pData + nLength) == data);
        EXPECT_EQ(unconfirmed.Confirm(), CRepository::LOADED);
    }
}

// Deflate blocks written bit by bit, to make streams no deflate of ours would make.
class CDeflateWriter
{
public:
    // `nBits` bits of `value`, lowest first, as header fields and extra bits are written.
    void Put(unsigned value, int nBits)
    {
        for (int i = 0; i < nBits; ++i, ++m_nBits) {
            if (m_nBits % 8 == 0)
                m_bytes.push_back(0);
            m_bytes.back() |= static_cast<BYTE>(((value >> i) & 1) << (m_nBits % 8));
        }
    }
    // A Huffman code, highest bit first.
    void PutCode(unsigned code, int nBits)
    {
        for (int i = nBits - 1; i >= 0; --i)
            Put(code >> i, 1);
    }
    // A block of fixed codes: one 'a', then `nRuns` copies of 258 bytes at distance 1, then,
    // with `bFarCopy`, 3 bytes from distance code `nFarCode`; the output is 'a' throughout.
    std::size_t PutBlockOfA(bool bFinal, int nRuns, bool bFarCopy, unsigned nFarCode = 30)
    {
        Put(bFinal ? 1 : 0, 1);
        Put(1, 2);
        PutCode(0x30 + 'a', 8);
        for (int i = 0; i < nRuns; ++i) {
            PutCode(0xC0 + 285 - 280, 8); // length 258
            PutCode(0, 5);                // distance 1
        }
        std::size_t nOut = 1 + 258 * std::size_t(nRuns);
        if (bFarCopy) {
            PutCode(257 - 256, 7); // length 3
            PutCode(nFarCode, 5);
            Put(0, 14);
            nOut += 3;
        }
        PutCode(0, 7); // end of block
        return nOut;
    }
    // An empty stored block that is not the last, which brings the stream to a byte boundary.
    void PutEmptyStored()
    {
        Put(0, 3);
        m_nBits = (m_nBits + 7) / 8 * 8;
        for (BYTE b : {0x00, 0x00, 0xFF, 0xFF})
            Put(b, 8);
    }
    // The zlib stream around the blocks, for `nOut` bytes of 'a'.
    Bytes ZlibStream(std::size_t nOut) const
    {
        const Bytes out(nOut, 'a');
        const uLong adler = adler32(1, out.data(), static_cast<uInt>(out.size()));
        Bytes stream = Concat({{0x78, 0xDA}, m_bytes});
        for (int shift = 24; shift >= 0; shift -= 8)
            stream.push_back(static_cast<BYTE>(adler >> shift));
        return stream;
    }

private:
    Bytes m_bytes;
    std::size_t m_nBits = 0;
};

// Distance codes 30 and 31 mean nothing in deflate, and zlib refuses them: a stream that uses
// one is damaged, whether it is read whole or in the pieces a large stream is deflated in. The
// copy reaches back further than any distance those codes could be taken for, over bytes that
// are all the same, so the digests match whatever a lenient inflate would make of them.
TEST_F(RepositoryStatus, AStreamWithAnInvalidDistanceCodeIsDamaged)
{
    const struct
    {
        const char* pszWhat;
        int nPieces;   // each ended by an empty stored block but the last
        int nFarPiece; // the piece with the copy, -1 for none
        unsigned nCode;
        CRepository::Status expected;
    } cases[] = {
        {"sound, one stream", 1, -1, 30, CRepository::LOADED},
        {"sound, in pieces", 6, -1, 30, CRepository::LOADED},
        {"code 30, one stream", 1, 0, 30, CRepository::DAMAGED},
        {"code 31, one stream", 1, 0, 31, CRepository::DAMAGED},
        {"code 30 in a middle piece", 6, 3, 30, CRepository::DAMAGED},
        {"code 31 in the last piece", 6, 5, 31, CRepository::DAMAGED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        CDeflateWriter writer;
        std::size_t nOut = 0;
        for (int i = 0; i < c.nPieces; ++i) {
            const bool bLast = i + 1 == c.nPieces;
            nOut += writer.PutBlockOfA(bLast, 300, i == c.nFarPiece, c.nCode);
            if (!bLast)
                writer.PutEmptyStored();
        }
        const Bytes stream = writer.ZlibStream(nOut);
        const Bytes file = ContainerOfStream(stream, Bytes(nOut, 'a'));
        CRepository reader;
        EXPECT_EQ(Load(reader, file), c.expected);
        CRepository unconfirmed;
        const CRepository::Status status =
            unconfirmed.LoadUnconfirmed(file.data(), static_cast<LONG>(file.size()));
        EXPECT_EQ(status == CRepository::LOADED ? unconfirmed.Confirm() : status, c.expected);
    }
}

TEST_F(RepositoryStatus, ASectionReachingPastTheContentIsNotRead)
{
    // A payload whose digests match but whose section claims more bytes than there are.
    const Bytes payload = Concat({FromHex("0100"), Text("A"), FromHex("ff000000"), Text("xy")});
    CMD5 md5;
    Bytes digest(16);
    md5.Update(payload.data(), payload.size());
    md5.Final(digest.data());
    const Bytes file = Concat({kHead, {0, 0}, digest, digest, FromHex("09000000"), payload});
    CRepository reader;
    ASSERT_EQ(Load(reader, file), CRepository::LOADED);
    CDataBlock section;
    EXPECT_EQ(reader.LoadSection(section, "A"), 0);
}

class RepositoryFileTest : public ::testing::Test
{
protected:
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    std::string Path(const char* pszName) const { return (m_dir / pszName).string(); }

    std::filesystem::path m_dir = [] {
        auto dir = std::filesystem::path(::testing::TempDir())
                   / ("repository-" + std::to_string(std::random_device()()));
        std::filesystem::create_directories(dir);
        return dir;
    }();
};

TEST_F(RepositoryFileTest, SavesAndLoadsAFile)
{
    CRepository repository;
    repository.SetPassword("pw");
    repository.SetCompression(1);
    AddSection(repository, "NodaraData", Text("the map"));
    const std::string path = Path("map.ndp");
    ASSERT_EQ(repository.SaveToFile(path.c_str()), 1);

    CRepository reader;
    reader.SetPassword("pw");
    ASSERT_EQ(reader.Load(path.c_str()), CRepository::LOADED);
    CDataBlock section;
    ASSERT_EQ(reader.LoadSection(section, "NodaraData"), 1);
    EXPECT_EQ(ToBytes(section), Text("the map"));
}

TEST_F(RepositoryFileTest, AMissingOrEmptyFileIsUnreadable)
{
    CRepository reader;
    EXPECT_EQ(reader.Load(Path("missing.ndp").c_str()), CRepository::UNREADABLE);
    std::ofstream(Path("empty.ndp")).close();
    EXPECT_EQ(reader.Load(Path("empty.ndp").c_str()), CRepository::UNREADABLE);
}

TEST_F(RepositoryFileTest, AFailedWriteKeepsTheSectionsForTheNextSave)
{
    CRepository repository;
    AddSection(repository, "NodaraData", Text("the map"));
    EXPECT_EQ(repository.SaveToFile(Path("no-such-folder/map.ndp").c_str()), 0);
    ASSERT_EQ(repository.SaveToFile(Path("map.ndp").c_str()), 1);

    CRepository reader;
    ASSERT_EQ(reader.Load(Path("map.ndp").c_str()), CRepository::LOADED);
    CDataBlock section;
    ASSERT_EQ(reader.LoadSection(section, "NodaraData"), 1);
    EXPECT_EQ(ToBytes(section), Text("the map"));
}

} // namespace
