/*
 * Checks the MD5 functions against known digests, through the one-call string form, the
 * incremental class and the file form. The string and file forms return a C string that Take turns
 * into a std::string, so results compare by value. The 80-digit last table entry also feeds the
 * split and file tests.
 */
#include <Vault/MD5.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// Takes ownership of text: it is copied into the result before owned frees it. Null becomes
// "(null)", which no 32-digit hex digest can equal.
std::string Take(char* text)
{
    std::unique_ptr<char, decltype(&std::free)> owned(text, &std::free);
    return text ? std::string(text) : std::string("(null)");
}

const std::pair<const char*, const char*> s_rfc1321[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
     "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

TEST(MD5, MatchesTheRfc1321Suite)
{
    for (const auto& [text, digest] : s_rfc1321) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Take(MD5String(text)), digest);
    }
}

TEST(MD5, UpdatesInPiecesGiveTheSameDigest)
{
    const std::string text = s_rfc1321[6].first;
    // MD5 works on 64-byte blocks. Split 63 leaves the second call to complete a block with one
    // byte and carry 16; split 64 ends exactly on the boundary.
    for (std::size_t split : {std::size_t(1), std::size_t(55), std::size_t(63), std::size_t(64)}) {
        SCOPED_TRACE(split);
        CMD5 md5;
        md5.Update(reinterpret_cast<const unsigned char*>(text.data()), split);
        md5.Update(reinterpret_cast<const unsigned char*>(text.data()) + split,
                   text.size() - split);
        unsigned char digest[16];
        md5.Final(digest);
        EXPECT_EQ(digest[0], 0x57);
        EXPECT_EQ(digest[15], 0x7a);
    }
}

TEST(MD5, DigestsFilesAndReportsMissingOnes)
{
    const auto path = std::filesystem::path(::testing::TempDir()) / "md5-input.txt";
    {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        // Longer than the 1024-byte chunks the file is read in.
        for (int i = 0; i < 40; ++i)
            std::fputs(s_rfc1321[6].first, file);
        // Closing flushes the buffered 3200 bytes, three full chunks and 128 more, before MD5File
        // opens the path.
        std::fclose(file);
    }
    std::string whole;
    for (int i = 0; i < 40; ++i)
        whole += s_rfc1321[6].first;
    EXPECT_EQ(Take(MD5File(path.c_str())), Take(MD5String(whole.c_str())));
    std::filesystem::remove(path);
    EXPECT_EQ(Take(MD5File(path.c_str())), "(null)");
}

} // namespace
