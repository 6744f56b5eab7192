// The raster module found beside the registry: PNG, JPEG, BMP and GIF pictures written by GDI+'s
// encoders, read back into DIBs; cut or damaged files refused whole.

#include <Pictor/Dib.h>
#include <Pictor/ImageLoader.h>
#include <Pictor/Pictor.h>

#include <gdiplus.h>
#include <objidl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// 32 x 16, the halves meeting on a JPEG block edge so that each keeps its colour.
constexpr int kRasterTestWidth = 32;
constexpr int kRasterTestHeight = 16;

struct RasterHalves
{
    Gdiplus::ARGB left;
    Gdiplus::ARGB right;
};

class RasterModuleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Gdiplus::GdiplusStartupInput input;
        ASSERT_EQ(Gdiplus::GdiplusStartup(&m_token, &input, nullptr), Gdiplus::Ok);
        CPictor::Initialize();
        m_pictor = CPictor::GetPictor();
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override
    {
        CPictor::Shutdown();
        Gdiplus::GdiplusShutdown(m_token);
        std::filesystem::remove_all(m_dir);
    }

    /// The picture's file bytes in the encoder's format.
    static std::vector<BYTE> Encode(const RasterHalves& halves, const char16_t* mime)
    {
        Gdiplus::Bitmap picture(kRasterTestWidth, kRasterTestHeight, Gdiplus::PixelFormat32bppARGB);
        for (int y = 0; y < kRasterTestHeight; ++y)
            for (int x = 0; x < kRasterTestWidth; ++x)
                picture.SetPixel(
                    x, y, Gdiplus::Color(x < kRasterTestWidth / 2 ? halves.left : halves.right));
        CLSID encoder{};
        if (!EncoderFor(mime, &encoder))
            return {};
        IStream* stream = SHCreateMemStream(nullptr, 0);
        std::vector<BYTE> bytes;
        if (picture.Save(stream, &encoder, nullptr) == Gdiplus::Ok) {
            STATSTG stat{};
            stream->Stat(&stat, STATFLAG_NONAME);
            bytes.resize(static_cast<size_t>(stat.cbSize.QuadPart));
            LARGE_INTEGER start{};
            stream->Seek(start, STREAM_SEEK_SET, nullptr);
            ULONG read = 0;
            stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read);
            bytes.resize(read);
        }
        stream->Release();
        return bytes;
    }
    static bool EncoderFor(const char16_t* mime, CLSID* clsid)
    {
        UINT count = 0;
        UINT size = 0;
        if (Gdiplus::DllExports::GdipGetImageEncodersSize(&count, &size) != Gdiplus::Ok || !size)
            return false;
        std::vector<BYTE> buffer(size);
        auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
        Gdiplus::DllExports::GdipGetImageEncoders(count, size, codecs);
        for (UINT i = 0; i < count; ++i)
            if (std::u16string(codecs[i].MimeType) == mime) {
                *clsid = codecs[i].Clsid;
                return true;
            }
        return false;
    }
    std::string Write(const std::string& name, const std::vector<BYTE>& bytes)
    {
        const std::string path = m_dir + "/" + name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    std::unique_ptr<CImageLoader> Open(const std::string& name, const std::vector<BYTE>& bytes)
    {
        return std::unique_ptr<CImageLoader>(
            m_pictor->OpenLoaderFromPath(Write(name, bytes).c_str()));
    }

    ULONG_PTR m_token = 0;
    CPictor* m_pictor = nullptr;
    std::string m_dir = ::testing::TempDir() + "raster-" + std::to_string(getpid());
};

// A pixel of the DIB as blue, green, red and, at 32 bits, alpha (255 below).
std::vector<int> RasterTestPixel(CDib& dib, int x, int y)
{
    const int bytes = dib.GetBitsPerPixel() / 8;
    const int row = dib.IsTopDown() ? y : dib.GetHeight() - 1 - y;
    const BYTE* p = dib.GetBits() + row * dib.GetBytesPerRow() + x * bytes;
    if (bytes == 1)
        return {p[0], p[0], p[0], 255};
    return {p[0], p[1], p[2], bytes == 4 ? p[3] : 255};
}

bool RasterTestNear(const std::vector<int>& seen, const std::vector<int>& wanted, int tolerance)
{
    for (size_t i = 0; i < seen.size(); ++i)
        if (std::abs(seen[i] - wanted[i]) > tolerance)
            return false;
    return true;
}

std::vector<int> RasterTestBgra(Gdiplus::ARGB colour)
{
    return {static_cast<int>(colour & 0xFF), static_cast<int>(colour >> 8 & 0xFF),
            static_cast<int>(colour >> 16 & 0xFF), static_cast<int>(colour >> 24)};
}

TEST_F(RasterModuleTest, TheCommonFormatsReadIntoDibsWithTheirAlpha)
{
    struct Case
    {
        const char* name;
        const char16_t* mime;
        RasterHalves halves;
        int bits;           // 32 with an alpha plane, 8 for grey pictures, else 24
        RasterHalves shown; // what the decoded halves hold
        int tolerance;
    };
    const Case cases[] = {
        // Half see-through red beside opaque blue.
        {"alpha.png", u"image/png", {0x80C82828, 0xFF1E3CC8}, 32, {0x80C82828, 0xFF1E3CC8}, 1},
        {"opaque.PNG", u"image/png", {0xFFC82828, 0xFF1E3CC8}, 24, {0xFFC82828, 0xFF1E3CC8}, 0},
        {"grey.png", u"image/png", {0xFF5A5A5A, 0xFFC8C8C8}, 8, {0xFF5A5A5A, 0xFFC8C8C8}, 0},
        {"photo.jpg", u"image/jpeg", {0xFFC82828, 0xFF1E3CC8}, 24, {0xFFC82828, 0xFF1E3CC8}, 12},
        {"photo.jpeg", u"image/jpeg", {0xFFC82828, 0xFF1E3CC8}, 24, {0xFFC82828, 0xFF1E3CC8}, 12},
        {"plain.bmp", u"image/bmp", {0xFFC82828, 0xFF1E3CC8}, 24, {0xFFC82828, 0xFF1E3CC8}, 0},
        // GIF keeps only a see-through colour: alpha below half becomes it. Its writer's
        // palette holds these colours exactly.
        {"clear.gif", u"image/gif", {0x20CC3333, 0xFF3366CC}, 32, {0x00000000, 0xFF3366CC}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<BYTE> file = Encode(c.halves, c.mime);
        ASSERT_FALSE(file.empty());
        std::unique_ptr<CImageLoader> loader = Open(c.name, file);
        ASSERT_NE(loader, nullptr);
        EXPECT_EQ(loader->GetWidth(), kRasterTestWidth);
        EXPECT_EQ(loader->GetHeight(), kRasterTestHeight);
        EXPECT_EQ(loader->GetBitsPrPixel(), c.bits);
        CDib dib;
        ASSERT_TRUE(loader->ReadImage(&dib, nullptr));
        EXPECT_EQ(dib.GetWidth(), kRasterTestWidth);
        EXPECT_EQ(dib.GetHeight(), kRasterTestHeight);
        EXPECT_EQ(dib.GetBitsPerPixel(), c.bits);
        std::vector<int> left = RasterTestPixel(dib, 4, 3);
        if (c.shown.left >> 24 == 0)
            EXPECT_EQ(left[3], 0);
        else
            EXPECT_TRUE(RasterTestNear(left, RasterTestBgra(c.shown.left), c.tolerance))
                << left[0] << " " << left[1] << " " << left[2] << " " << left[3];
        const std::vector<int> right = RasterTestPixel(dib, 27, 12);
        EXPECT_TRUE(RasterTestNear(right, RasterTestBgra(c.shown.right), c.tolerance))
            << right[0] << " " << right[1] << " " << right[2] << " " << right[3];
    }
}

TEST_F(RasterModuleTest, CutOrDamagedFilesAreRefusedWhole)
{
    const RasterHalves halves = {0xFFC82828, 0xFF1E3CC8};
    const std::vector<BYTE> png = Encode(halves, u"image/png");
    const std::vector<BYTE> jpeg = Encode(halves, u"image/jpeg");
    const std::vector<BYTE> bmp = Encode(halves, u"image/bmp");
    const std::vector<BYTE> gif = Encode(halves, u"image/gif");
    ASSERT_TRUE(!png.empty() && !jpeg.empty() && !bmp.empty() && !gif.empty());
    // Each whole file opens, so what follows is refused for its damage alone.
    for (const auto& [name, file] :
         {std::pair{"a.png", png}, {"a.jpg", jpeg}, {"a.bmp", bmp}, {"a.gif", gif}})
        EXPECT_NE(Open(name, file), nullptr) << name;

    const auto cut = [](const std::vector<BYTE>& file, size_t keep) {
        return std::vector<BYTE>(file.begin(), file.begin() + static_cast<long>(keep));
    };
    const BYTE scanMarker[] = {0xFF, 0xDA};
    const size_t scan = static_cast<size_t>(
        std::search(jpeg.begin(), jpeg.end(), scanMarker, scanMarker + 2) - jpeg.begin());
    ASSERT_LT(scan + 20, jpeg.size());
    std::vector<BYTE> badCrc = png;
    badCrc[png.size() - 20] ^= 0x5A; // inside the last data chunk
    std::vector<BYTE> zeroWidth = bmp;
    zeroWidth[18] = zeroWidth[19] = 0;
    std::vector<BYTE> noPicture(gif.begin(), gif.begin() + 13);
    noPicture.push_back(0x3B); // the trailer straight after the header
    struct Case
    {
        const char* name;
        std::vector<BYTE> file;
    };
    const Case cases[] = {
        {"png cut in its data.png", cut(png, png.size() / 2)},
        {"png without its end.png", cut(png, png.size() - 12)},
        {"png with a bad checksum.png", badCrc},
        {"jpeg cut in its scan.jpg", cut(jpeg, (scan + jpeg.size()) / 2)},
        {"jpeg without its end marker.jpg", cut(jpeg, jpeg.size() - 2)},
        {"jpeg of its header only.jpg", cut(jpeg, 20)},
        {"bmp cut in its rows.bmp", cut(bmp, bmp.size() - 3)},
        {"bmp of no width.bmp", zeroWidth},
        {"gif cut in its picture.gif", cut(gif, gif.size() - 6)},
        {"gif with no picture.gif", noPicture},
        {"empty.png", {}},
        {"text.png", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Open(c.name, c.file), nullptr) << c.name;
}

} // namespace
