// The pictures of an exported site: registered with the size pages show them at, renamed, then
// rewritten and scaled down after the copy.

#include "web/ImageOptimizer.h"

#include "../AppTestSupport.h"
#include "web/ImageExport.h"

#include <fileapi.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>

namespace fs = std::filesystem;

namespace {

// Follows exported pictures from registration to the finished file. AddImage decides whether a
// type is handled, changes the caller's name to the one the page must use and remembers the
// largest size asked for; BeginProcessing and repeated ProcessNext calls then rewrite the files
// below the output folder. The first test needs names alone, while the fixture's tests draw real
// pictures, register them, process them all and read the results back.
TEST(ImageOptimizerNames, PicturesOfHandledTypesAreRenamedAndKeepTheirLargestSize)
{
    CImageOptimizer optimizer;
    // The two rows for Photo.JPEG merge by taking each dimension's maximum: 200x150 and 300x100
    // give 300x150. The dot in "img.v2/README" belongs to the folder and makes no extension.
    const std::tuple<const char*, int, int, bool, const char*> cases[] = {
        {"img/Photo.JPEG", 200, 150, true, "img/Photo.jpg"},
        {"img/Photo.JPEG", 300, 100, true, "img/Photo.jpg"},
        {"img/Scan.bmp", -1, -1, true, "img/Scan.jpg"},
        {"img/Mark.PNG", 10, 10, true, "img/Mark.png"},
        {"img/Photo.jpg", 5, 5, true, "img/Photo.jpg"},
        // GIF is off unless asked for; other types and names without one never count.
        {"img/Anim.gif", 10, 10, false, "img/Anim.gif"},
        {"img/clip.avi", 10, 10, false, "img/clip.avi"},
        {"img.v2/README", 10, 10, false, "img.v2/README"},
    };
    for (const auto& [name, nWidth, nHeight, bAdded, expected] : cases) {
        SCOPED_TRACE(name);
        CString registered = name;
        EXPECT_EQ(optimizer.AddImage(registered, nWidth, nHeight), bAdded);
        EXPECT_EQ(registered, expected);
    }
    const auto& pictures = optimizer.GetPictures();
    // Entries are keyed by the name as it was passed in, so Photo.JPEG and Photo.jpg count
    // separately even though both are shown as Photo.jpg.
    ASSERT_EQ(pictures.size(), 4u);
    const CImageOptimizer::Entry& photo = pictures.at("img/Photo.JPEG");
    EXPECT_EQ(photo.outputName, "img/Photo.jpg");
    EXPECT_EQ(photo.nWidth, 300);
    EXPECT_EQ(photo.nHeight, 150);

    optimizer.m_bGif = true;
    CString gif = "Anim.GIF";
    EXPECT_TRUE(optimizer.AddImage(gif, 1, 1));
    EXPECT_EQ(gif, "Anim.gif");
}

// Keeps GDI+ running for the length of a test, as the helpers draw and read bitmaps. Their bitmaps
// are local and gone before TearDown shuts it down.
class ImageOptimizerTest : public ProfileTest
{
protected:
    void SetUp() override
    {
        ProfileTest::SetUp();
        Gdiplus::GdiplusStartupInput input;
        Gdiplus::GdiplusStartup(&m_token, &input, nullptr);
        fs::create_directories(m_dir / "site/img");
        m_optimizer.SetOutputFolder((m_dir / "site").string().c_str());
    }
    void TearDown() override
    {
        Gdiplus::GdiplusShutdown(m_token);
        ProfileTest::TearDown();
    }
    /// A picture of `nWidth` x `nHeight` below the site, written with `mime`'s encoder.
    void Picture(const std::string& relative, int nWidth, int nHeight, const char16_t* mime)
    {
        Gdiplus::Bitmap picture(nWidth, nHeight, Gdiplus::PixelFormat32bppARGB);
        {
            // The inner block ends the drawing object before the picture is saved.
            Gdiplus::Graphics graphics(&picture);
            graphics.Clear(Gdiplus::Color(255, 30, 120, 200));
        }
        CLSID encoder{};
        ASSERT_GE(GetEncoderClsid(reinterpret_cast<const WCHAR*>(mime), &encoder), 0);
        ASSERT_EQ(picture.Save(CStringW((m_dir / "site" / relative).string().c_str()).GetString(),
                               &encoder, nullptr),
                  Gdiplus::Ok);
    }
    /// The size of a picture below the site, and whether it is a JPEG file.
    std::tuple<unsigned, unsigned, bool> Read(const std::string& relative) const
    {
        const fs::path path = m_dir / "site" / relative;
        std::ifstream file(path, std::ios::binary);
        char bytes[2] = {};
        file.read(bytes, 2);
        Gdiplus::Bitmap picture(CStringW(path.string().c_str()).GetString());
        // A missing or unreadable picture gives zero sizes, which match no expected result.
        if (picture.GetLastStatus() != Gdiplus::Ok)
            return {0, 0, false};
        // FF D8 are the first bytes of a JPEG file, so the check looks at the contents and not at
        // the extension.
        return {picture.GetWidth(), picture.GetHeight(), bytes[0] == '\xFF' && bytes[1] == '\xD8'};
    }
    void ProcessAll()
    {
        m_optimizer.BeginProcessing();
        int nSteps = 0;
        // ProcessNext handles a picture and returns false with the last one, so four pictures give
        // three counted steps; the check below adds the missing one.
        while (m_optimizer.ProcessNext())
            ++nSteps;
        EXPECT_EQ(nSteps + 1, m_optimizer.GetCount());
    }

    ULONG_PTR m_token = 0;
    CImageOptimizer m_optimizer;
};

TEST_F(ImageOptimizerTest, PicturesAreRewrittenAndScaledToTheirLargestDisplaySize)
{
    Picture("img/Big.bmp", 1000, 800, u"image/bmp");
    Picture("img/Wide.bmp", 400, 300, u"image/bmp");
    Picture("img/Mark.png", 100, 80, u"image/png");
    Picture("img/Free.jpeg", 60, 40, u"image/jpeg");
    // Big has the ratios 250/1000 = 0.25 and 250/800 = 0.3125. The larger one gives 312.5x250, cut
    // to 312x250. Free has no known display size and is re-encoded without scaling.
    const std::pair<const char*, std::pair<int, int>> shown[] = {
        {"img/Big.bmp", {250, 250}},
        {"img/Wide.bmp", {500, 100}},
        {"img/Mark.png", {50, 20}},
        {"img/Free.jpeg", {-1, -1}},
    };
    for (const auto& [name, size] : shown) {
        CString registered = name;
        ASSERT_TRUE(m_optimizer.AddImage(registered, size.first, size.second));
    }
    ProcessAll();
    // Scaled by the larger of the two ratios, so that the picture still covers its display
    // size; wider than its largest display it stays as it is; a picture that keeps its name
    // is scaled in place.
    EXPECT_EQ(Read("img/Big.jpg"), std::make_tuple(312u, 250u, true));
    // 500/400 = 1.25 is the larger ratio, and pictures are not enlarged, so 400x300 stays.
    EXPECT_EQ(Read("img/Wide.jpg"), std::make_tuple(400u, 300u, true));
    // 50/100 = 0.5 beats 20/80 = 0.25, which gives 50x40.
    EXPECT_EQ(Read("img/Mark.png"), std::make_tuple(50u, 40u, false));
    EXPECT_EQ(Read("img/Free.jpg"), std::make_tuple(60u, 40u, true));
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(m_dir / "site/img"))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    // The list is exact: the replaced originals are gone and no temporary file is left.
    EXPECT_EQ(left, (std::vector<std::string>{"Big.jpg", "Free.jpg", "Mark.png", "Wide.jpg"}));
}

TEST_F(ImageOptimizerTest, APictureThatCannotBeReadKeepsItsNameAndBytes)
{
    // Starts like a JPEG file but holds no picture, so it is the decoding that fails.
    const std::string damaged = "\xFF\xD8 not really a picture";
    std::ofstream(m_dir / "site/img/Broken.jpeg", std::ios::binary) << damaged;
    Picture("img/Good.bmp", 20, 10, u"image/bmp");
    for (const char* name : {"img/Broken.jpeg", "img/Good.bmp"}) {
        CString registered = name;
        ASSERT_TRUE(m_optimizer.AddImage(registered, 10, 5));
    }
    ProcessAll();
    std::ifstream file(m_dir / "site/img/Broken.jpeg", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), damaged);
    EXPECT_FALSE(fs::exists(m_dir / "site/img/_tmp.jpeg"));
    // The damaged picture does not stop the others: 20x10 shown at 10x5 is halved.
    EXPECT_EQ(Read("img/Good.jpg"), std::make_tuple(10u, 5u, true));
}

TEST_F(ImageOptimizerTest, ReadOnlyFilesAreReplaced)
{
    const fs::path locked = m_dir / "site/img/Locked.jpg";
    std::ofstream(locked) << "old";
    // The attribute would make a plain delete fail, so DeleteFileForce has to deal with it first.
    ASSERT_TRUE(::SetFileAttributesA(locked.string().c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_TRUE(CImageOptimizer::DeleteFileForce(locked.string().c_str()));
    EXPECT_FALSE(fs::exists(locked));
    // Deleting a file that is already gone counts as success.
    EXPECT_TRUE(CImageOptimizer::DeleteFileForce(locked.string().c_str())) << "nothing left";
}

} // namespace
