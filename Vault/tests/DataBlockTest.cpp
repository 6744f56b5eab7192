#include "internal/FileSystem.h"

#include <Vault/DataBlock.h>

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class DataBlockTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = ::testing::TempDir() + "vault-datablock-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    std::string Path(const char* pszName) const { return m_dir + "/" + pszName; }

    std::string m_dir;
};

TEST(DataBlock, AddAppendsAndReturnsTheAppendedPart)
{
    CDataBlock block;
    BYTE* pStart = static_cast<BYTE*>(block.Add("abcde", 5));
    ASSERT_NE(pStart, nullptr);
    EXPECT_EQ(pStart, block.GetData());
    BYTE* pMore = static_cast<BYTE*>(block.Add("fgh", 3));
    EXPECT_EQ(pMore, block.GetData() + 5);
    EXPECT_EQ(block.GetSize(), 8);
    EXPECT_EQ(std::memcmp(block.GetData(), "abcdefgh", 8), 0);

    // Reserving, and appending the block's own bytes.
    block.Add(nullptr, 2);
    EXPECT_EQ(block.GetSize(), 10);
    block.Add(block.GetData(), 3);
    EXPECT_EQ(std::memcmp(block.GetData() + 10, "abc", 3), 0);
    EXPECT_EQ(block.Add("x", -1), nullptr);
}

TEST(DataBlock, AttachAndDetachMoveTheBuffer)
{
    CDataBlock first;
    first.Add("bytes", 5);
    CDataBlock second;
    second.Add("old", 3);
    second.Attach(first);
    EXPECT_EQ(first.GetData(), nullptr);
    EXPECT_EQ(first.GetSize(), 0);
    ASSERT_EQ(second.GetSize(), 5);
    EXPECT_EQ(std::memcmp(second.GetData(), "bytes", 5), 0);

    CDataBlock copy;
    copy.Add(second);
    EXPECT_NE(copy.GetData(), second.GetData());

    void* pData = second.Detach();
    EXPECT_EQ(second.GetData(), nullptr);
    CDataBlock adopted(pData, 5);
    EXPECT_EQ(adopted.GetSize(), 5);
}

TEST_F(DataBlockTest, SavesAndLoadsFiles)
{
    CDataBlock block;
    block.Add("content", 7);
    ASSERT_EQ(block.Save(Path("file.bin").c_str()), 1);
    EXPECT_EQ(ReadAll(Path("file.bin")), "content");

    CDataBlock loaded;
    ASSERT_EQ(loaded.Load(Path("file.bin").c_str()), 1);
    ASSERT_EQ(loaded.GetSize(), 7);
    EXPECT_EQ(std::memcmp(loaded.GetData(), "content", 7), 0);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_dir),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(DataBlockTest, EmptyAndMissingFilesLoadNothing)
{
    std::ofstream(Path("empty.bin")).close();
    CDataBlock block;
    block.Add("x", 1);
    EXPECT_EQ(block.Load(Path("empty.bin").c_str()), 0);
    EXPECT_EQ(block.GetSize(), 0);
    EXPECT_EQ(block.Load(Path("missing.bin").c_str()), 0);
    EXPECT_EQ(block.Load(m_dir.c_str()), 0);
    EXPECT_EQ(block.Save(Path("no/such/folder.bin").c_str()), 0);
}

TEST_F(DataBlockTest, AFailedSaveKeepsThePreviousFile)
{
    std::ofstream(Path("map.ndp"), std::ios::binary) << "previous";
    CDataBlock block;
    block.Add(nullptr, 64 * 1024);
    std::memset(block.GetData(), 'n', 64 * 1024);

    // The file-size limit makes the write itself fail part-way.
    rlimit old;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    auto* previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = old;
    limited.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    const int nResult = block.Save(Path("map.ndp").c_str());
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(nResult, 0);
    EXPECT_EQ(ReadAll(Path("map.ndp")), "previous");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_dir),
                            std::filesystem::directory_iterator()),
              1); // no temporary copy left behind
}

TEST_F(DataBlockTest, FileSystemHelpersTellFilesFromFolders)
{
    std::ofstream(Path("five.txt"), std::ios::binary) << "12345";
    std::ofstream(Path("empty.txt")).close();
    const std::string longPath(MAX_PATH, 'a');
    struct Case
    {
        std::string path;
        int nFile;
        int nFolder;
        DWORD nSize;
    };
    const Case cases[] = {
        {Path("five.txt"), 1, 0, 5},
        {Path("empty.txt"), 1, 0, 0},
        {Path("missing"), 0, 0, 0},
        {m_dir, 0, 1, 0},
        {"", 0, 0, 0},
        {"\\", 0, 0, 0},
        {"/" + longPath, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(vault::internal::FileExists(c.path.c_str()), c.nFile);
        EXPECT_EQ(vault::internal::DirectoryExists(c.path.c_str()), c.nFolder);
        EXPECT_EQ(vault::internal::GetFileSizeOfPath(c.path.c_str()), c.nSize);
    }
    EXPECT_EQ(vault::internal::FileExists(nullptr), 0);
    EXPECT_EQ(vault::internal::DirectoryExists("/"), 1);
}

} // namespace
