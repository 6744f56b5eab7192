#include <Vault/BlowFish.h>

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

std::vector<unsigned char> KeyFromHex(const std::string& hex)
{
    std::vector<unsigned char> bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

std::string ToHex(const unsigned char* p, std::size_t n)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (std::size_t i = 0; i < n; ++i) {
        text += digits[p[i] >> 4];
        text += digits[p[i] & 15];
    }
    return text;
}

TEST(BlowFish, ReproducesThePublishedEcbVectors)
{
    struct Case
    {
        const char* key;
        const char* clear;
        const char* cipher;
    };
    const Case cases[] = {
        {"0000000000000000", "0000000000000000", "4EF997456198DD78"},
        {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
        {"3000000000000000", "1000000000000001", "7D856F9A613063F2"},
        {"1111111111111111", "1111111111111111", "2466DD878B963C9D"},
        {"0123456789ABCDEF", "1111111111111111", "61F9C3802281B096"},
        {"1111111111111111", "0123456789ABCDEF", "7D0CC630AFDA1EC7"},
        {"FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D"},
        {"7CA110454A1A6E57", "01A1D6D039776742", "59C68245EB05282B"},
        {"0131D9619DC1376E", "5CD54CA83DEF57DA", "B1B8CC0B250F09A0"},
        {"07A1133E4A0B2686", "0248D43806F67172", "1730E5778BEA1DA4"},
        {"3849674C2602319E", "51454B582DDF440A", "A25E7856CF2651EB"},
        {"43297FAD38E373FE", "762514B829BF486A", "13F04154D69D1AE5"},
        {"584023641ABA6176", "004BD6EF09176062", "452031C1E4FADA8E"},
        {"1C587F1C13924FEF", "305532286D6F295A", "55CB3774D13EF201"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const auto key = KeyFromHex(c.key);
        auto data = KeyFromHex(c.clear);
        CBlowFish cipher(key.data(), key.size());
        cipher.Encrypt(data.data(), data.size(), CBlowFish::ECB);
        EXPECT_EQ(ToHex(data.data(), data.size()), c.cipher);
        cipher.Decrypt(data.data(), data.size(), CBlowFish::ECB);
        EXPECT_EQ(ToHex(data.data(), data.size()), c.clear);
    }
}

TEST(BlowFish, ChainedModesRoundTripAndStartFromTheChainEachCall)
{
    const auto key = KeyFromHex("0123456789ABCDEFF0E1D2C3B4A59687");
    const SBlock iv(0xFEDCBA98, 0x76543210);
    unsigned char clear[32] = "7654321 Now is the time for ";
    for (int mode : {CBlowFish::CBC, CBlowFish::CFB}) {
        SCOPED_TRACE(mode);
        CBlowFish cipher(key.data(), key.size(), iv);
        unsigned char whole[32];
        cipher.Encrypt(clear, whole, sizeof(whole), mode);
        EXPECT_NE(std::memcmp(whole, clear, sizeof(clear)), 0);

        // A second call restarts from the same chain block, so the halves differ from the whole.
        unsigned char halves[32];
        cipher.Encrypt(clear, halves, 16, mode);
        cipher.Encrypt(clear + 16, halves + 16, 16, mode);
        EXPECT_EQ(std::memcmp(whole, halves, 16), 0);
        EXPECT_NE(std::memcmp(whole + 16, halves + 16, 16), 0);

        unsigned char back[32];
        cipher.Decrypt(whole, back, sizeof(back), mode);
        EXPECT_EQ(std::memcmp(back, clear, sizeof(clear)), 0);
    }
}

TEST(BlowFish, CbcMatchesThePublishedChainedVector)
{
    const auto key = KeyFromHex("0123456789ABCDEFF0E1D2C3B4A59687");
    CBlowFish cipher(key.data(), key.size(), SBlock(0xFEDCBA98, 0x76543210));
    unsigned char data[32] = "7654321 Now is the time for ";
    cipher.Encrypt(data, sizeof(data), CBlowFish::CBC);
    EXPECT_EQ(ToHex(data, sizeof(data)),
              "6B77B4D63006DEE605B156E27403979358DEB9E7154616D959F1652BD5FF92CC");
}

TEST(BlowFish, KeysAreCutAt56Bytes)
{
    std::vector<unsigned char> key57(57);
    for (std::size_t i = 0; i < key57.size(); ++i)
        key57[i] = static_cast<unsigned char>(i * 7 + 1);
    CBlowFish longKey(key57.data(), key57.size());
    CBlowFish cutKey(key57.data(), 56);
    unsigned char a[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    unsigned char b[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    longKey.Encrypt(a, 8);
    cutKey.Encrypt(b, 8);
    EXPECT_EQ(std::memcmp(a, b, 8), 0);
}

TEST(BlowFish, RefusesEmptyKeysAndPartialBlocks)
{
    const unsigned char key[] = {1};
    try {
        CBlowFish cipher(key, 0);
        FAIL() << "an empty key was accepted";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Incorrect key length");
    }

    CBlowFish cipher(key, 1);
    unsigned char data[16] = {9, 9, 9};
    for (std::size_t length : {std::size_t(0), std::size_t(12)}) {
        try {
            cipher.Encrypt(data, length, CBlowFish::CBC);
            FAIL() << "a buffer of " << length << " bytes was accepted";
        } catch (const std::exception& e) {
            EXPECT_STREQ(e.what(), "Incorrect buffer length");
        }
    }
    EXPECT_EQ(data[0], 9); // untouched
}

} // namespace
