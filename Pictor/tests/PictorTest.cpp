#include <Pictor/Dib.h>
#include <Pictor/ImageLoader.h>
#include <Pictor/ImageLoaderModule.h>
#include <Pictor/Pictor.h>
#include <Pictor/PictorFileStream.h>
#include <Pictor/PictorMemStream.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// A 3 x 2 Targa picture: blue, green, red over white, black, grey, in the file's row order.
std::vector<unsigned char> Targa(bool topDown, bool runLength)
{
    std::vector<unsigned char> file(18, 0);
    file[0] = 2; // an id field to skip
    file[2] = runLength ? 10 : 2;
    file[12] = 3;
    file[14] = 2;
    file[16] = 24;
    file[17] = topDown ? 0x20 : 0;
    file.insert(file.end(), {'i', 'd'});
    const unsigned char rows[2][9] = {{255, 0, 0, 0, 255, 0, 0, 0, 255},
                                      {255, 255, 255, 0, 0, 0, 128, 128, 128}};
    for (const auto& row : rows) {
        if (runLength) {
            file.push_back(0x02); // three raw pixels
            file.insert(file.end(), row, row + 9);
        } else {
            file.insert(file.end(), row, row + 9);
        }
    }
    return file;
}

std::vector<unsigned char> Pixel(CDib& dib, int row, int x)
{
    const BYTE* p = dib.GetBits() + row * dib.GetBytesPerRow() + x * 3;
    return {p[0], p[1], p[2]};
}

class PictorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CPictor::Initialize();
        m_pictor = CPictor::GetPictor();
        ASSERT_NE(m_pictor, nullptr);
    }
    void TearDown() override
    {
        CPictor::Shutdown();
        EXPECT_EQ(CPictor::GetPictor(), nullptr);
        std::filesystem::remove_all(m_dir);
    }
    std::string Write(const std::string& name, const std::vector<unsigned char>& bytes)
    {
        std::filesystem::create_directories(m_dir);
        const std::string path = m_dir + "/" + name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    CPictor* m_pictor = nullptr;
    std::string m_dir = ::testing::TempDir() + "pictor-" + std::to_string(getpid());
};

TEST_F(PictorTest, TheModuleBesideTheLibraryReadsItsPictures)
{
    for (const bool topDown : {false, true})
        for (const bool runLength : {false, true}) {
            SCOPED_TRACE(std::to_string(topDown) + std::to_string(runLength));
            const std::string path = Write("picture.TGA", Targa(topDown, runLength));
            std::unique_ptr<CImageLoader> loader(m_pictor->OpenLoaderFromPath(path.c_str()));
            ASSERT_NE(loader, nullptr);
            EXPECT_EQ(loader->GetWidth(), 3);
            EXPECT_EQ(loader->GetHeight(), 2);
            CDib dib;
            ASSERT_TRUE(loader->ReadImage(&dib, nullptr));
            EXPECT_EQ(dib.GetBitsPerPixel(), 24);
            EXPECT_EQ(dib.IsTopDown(), topDown);
            EXPECT_EQ(Pixel(dib, 0, 0), (std::vector<unsigned char>{255, 0, 0}));
            EXPECT_EQ(Pixel(dib, 1, 2), (std::vector<unsigned char>{128, 128, 128}));
        }
}

TEST_F(PictorTest, PicturesOpenFromMemoryAndDamagedOnesDoNot)
{
    const std::vector<unsigned char> file = Targa(false, true);
    void* block = std::malloc(file.size());
    std::memcpy(block, file.data(), file.size());
    std::unique_ptr<CImageLoader> loader(
        m_pictor->OpenLoaderFromMem(block, static_cast<long>(file.size()), ".tga"));
    ASSERT_NE(loader, nullptr); // the stream freed the block with the loader
    CDib dib;
    EXPECT_TRUE(loader->ReadImage(&dib, nullptr));

    // Cut short in the pixels: the header opens, the pixels fail.
    std::vector<unsigned char> cut(file.begin(), file.end() - 4);
    block = std::malloc(cut.size());
    std::memcpy(block, cut.data(), cut.size());
    loader.reset(m_pictor->OpenLoaderFromMem(block, static_cast<long>(cut.size()), ".tga"));
    ASSERT_NE(loader, nullptr);
    EXPECT_FALSE(loader->ReadImage(&dib, nullptr));

    // Headers claiming far more pixels than the data holds open nothing, plain or run-length.
    for (const bool runLength : {false, true}) {
        std::vector<unsigned char> big = Targa(false, runLength);
        big[13] = 0x68; // 26627 wide
        big[15] = 0x0B; // 2818 high
        EXPECT_EQ(m_pictor->OpenLoaderFromPath(Write("big.tga", big).c_str()), nullptr);
        std::vector<unsigned char> scant = Targa(false, runLength);
        scant.resize(scant.size() - (runLength ? 17 : 1)); // less than one packet, or one pixel
        EXPECT_EQ(m_pictor->OpenLoaderFromPath(Write("scant.tga", scant).c_str()), nullptr);
    }

    std::vector<unsigned char> huge = file;
    huge[12] = huge[13] = 0xFF; // 65535 wide
    EXPECT_EQ(m_pictor->OpenLoaderFromPath(Write("huge.tga", huge).c_str()), nullptr);
    EXPECT_EQ(m_pictor->OpenLoaderFromPath(Write("picture.xyz", file).c_str()), nullptr);
    EXPECT_EQ(m_pictor->OpenLoaderFromPath((m_dir + "/missing.tga").c_str()), nullptr);
    EXPECT_EQ(m_pictor->OpenLoaderFromPath(nullptr), nullptr);
    EXPECT_EQ(m_pictor->OpenLoaderFromMem(nullptr, 4, ".tga"), nullptr);
}

TEST_F(PictorTest, TheFilterListsTheFoundModulesFormats)
{
    // The modules in the order of their file names: Raster.pc2, then Targa.pc2.
    char buffer[512];
    m_pictor->GetDlgFilter(buffer, sizeof(buffer), "Pictures", "All files");
    EXPECT_STREQ(buffer, "Pictures|*.png;*.jpg;*.jpeg;*.bmp;*.gif;*.tga|PNG pictures|*.png|"
                         "JPEG pictures|*.jpg|JPEG pictures|*.jpeg|Windows bitmaps|*.bmp|"
                         "GIF pictures|*.gif|Targa pictures|*.tga|All files|*.*|");
    m_pictor->GetDlgFilter(buffer, 12, nullptr, nullptr);
    EXPECT_STREQ(buffer, "PNG picture");
}

// A module of the test program, with a loader that can be told to fail.
class FakeLoader : public CImageLoader
{
public:
    explicit FakeLoader(bool opens)
        : m_bOpens(opens)
    {}
    BOOL Open(CPictorStream*) override { return m_bOpens; }
    BOOL ReadImage(CDib*, void*) override { return FALSE; }

private:
    bool m_bOpens;
};

class FakeModule : public CImageLoaderModule
{
public:
    FakeModule(std::vector<std::pair<const char*, const char*>> formats, bool opens)
        : m_formats(std::move(formats))
        , m_bOpens(opens)
    {}
    CImageLoader* CreateLoader(const char* extension) override
    {
        for (const auto& [ext, description] : m_formats)
            if (std::strcmp(ext, extension) == 0)
                return new FakeLoader(m_bOpens);
        return nullptr;
    }
    BOOL GetFormat(char* extension, char* description, int index) override
    {
        if (index >= static_cast<int>(m_formats.size()))
            return FALSE;
        std::strcpy(extension, m_formats[static_cast<size_t>(index)].first);
        std::strcpy(description, m_formats[static_cast<size_t>(index)].second);
        return TRUE;
    }

private:
    std::vector<std::pair<const char*, const char*>> m_formats;
    bool m_bOpens;
};

TEST_F(PictorTest, TheFirstModuleForAnExtensionDecidesEvenWhenItFails)
{
    m_pictor->AddModule(new FakeModule({{".bmp", "Bitmaps"}, {".png", "PNG pictures"}}, false));
    m_pictor->AddModule(new FakeModule({{".png", "Other PNG"}, {".gif", "GIF"}}, true));

    auto open = [&](const char* extension) {
        auto* block = static_cast<char*>(std::malloc(1));
        std::unique_ptr<CImageLoader> loader(m_pictor->OpenLoaderFromMem(block, 1, extension));
        return loader != nullptr;
    };
    EXPECT_FALSE(open(".png"));
    EXPECT_TRUE(open(".gif"));
    EXPECT_FALSE(open(".tga")); // modules added by hand stand in for the folder's

    char buffer[512];
    m_pictor->GetDlgFilter(buffer, sizeof(buffer), "Pictures|*.*", nullptr);
    EXPECT_STREQ(buffer, "Pictures|*.*"
                         "*.bmp;*.png;*.png;*.gif|Bitmaps|*.bmp|PNG pictures|*.png|Other PNG|*.png|"
                         "GIF|*.gif|");
}

TEST(PictorStreams, MemoryStreamsSeekWithinTheirBlock)
{
    auto* stream = new CPictorMemStream;
    auto* block = static_cast<char*>(std::malloc(4));
    std::memcpy(block, "abcd", 4);
    ASSERT_TRUE(stream->Attach(block, 4));
    EXPECT_EQ(stream->Seek(5, 0), -1);
    EXPECT_EQ(stream->Seek(1, 2), -1);
    EXPECT_EQ(stream->Seek(4, 0), 4);
    EXPECT_EQ(stream->Seek(-3, 1), 1);
    EXPECT_EQ(stream->Seek(0, 3), -1);
    char read[8] = {};
    EXPECT_EQ(stream->Read(read, 8), 3);
    EXPECT_STREQ(read, "bcd");
    EXPECT_EQ(stream->Read(read, 8), 0);
    void* detached = stream->Detach();
    EXPECT_EQ(detached, block);
    EXPECT_EQ(stream->Read(read, 1), -1);
    std::free(detached);
    EXPECT_FALSE(stream->Attach(nullptr, 3));
    stream->AddRef();
    EXPECT_EQ(stream->Release(), 1);
    EXPECT_EQ(stream->Release(), 0);
}

TEST(PictorStreams, FileStreamsCountFromTheirBase)
{
    const std::string path = ::testing::TempDir() + "pictor-stream-" + std::to_string(getpid());
    std::ofstream(path, std::ios::binary) << "headerBODY";
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    SetFilePointer(file, 6, nullptr, FILE_BEGIN);
    CPictorFileStream stream;
    ASSERT_TRUE(stream.Open(file, 4));
    char read[5] = {};
    EXPECT_EQ(stream.Read(read, 4), 4);
    EXPECT_STREQ(read, "BODY");
    EXPECT_EQ(stream.Seek(-1, 2), 3);
    EXPECT_EQ(stream.Seek(0, 0), 0);
    EXPECT_EQ(stream.Seek(1, 1), 1);
    EXPECT_EQ(stream.Seek(0, 7), -1);
    stream.Close();
    EXPECT_EQ(stream.Read(read, 1), -1);
    EXPECT_FALSE(stream.Open((path + ".missing").c_str()));
    ASSERT_TRUE(stream.Open(path.c_str()));
    EXPECT_EQ(stream.Seek(0, 2), 10);
    std::remove(path.c_str());
}

} // namespace
