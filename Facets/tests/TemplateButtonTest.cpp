#include <Facets/TemplateButton.h>

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using Gdiplus::ARGB;

constexpr ARGB Red = 0xFFFF0000;
constexpr ARGB Green = 0xFF00C000;
constexpr ARGB Marker = 0xFF000080;
constexpr ARGB Blue = 0xFF0000FF;
constexpr ARGB Text = 0xFFFFFF00;

// Writes a picture of width × 30: a red left cap, a green middle whose first column is a
// marker, a blue right cap, each cap cap pixels wide.
void WritePicture(const std::string& path, int width, int cap)
{
    Gdiplus::Bitmap picture(width, 30, Gdiplus::PixelFormat32bppARGB);
    for (int x = 0; x < width; ++x) {
        ARGB colour = Green;
        if (x < cap)
            colour = Red;
        else if (x >= width - cap)
            colour = Blue;
        else if (x == cap)
            colour = Marker;
        for (int y = 0; y < 30; ++y)
            picture.SetPixel(x, y, Gdiplus::Color(colour));
    }
    UINT count = 0;
    UINT size = 0;
    Gdiplus::DllExports::GdipGetImageEncodersSize(&count, &size);
    std::vector<BYTE> buffer(size);
    auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    Gdiplus::DllExports::GdipGetImageEncoders(count, size, codecs);
    for (UINT i = 0; i < count; ++i) {
        if (std::u16string(reinterpret_cast<const char16_t*>(codecs[i].MimeType)) != u"image/png")
            continue;
        ASSERT_EQ(picture.Save(CStringW(path.c_str()).GetString(), &codecs[i].Clsid), Gdiplus::Ok);
    }
}

ARGB PixelAt(Gdiplus::Bitmap* bitmap, int x, int y)
{
    Gdiplus::Color colour;
    bitmap->GetPixel(x, y, &colour);
    return colour.GetValue();
}

class TemplateButtonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(m_dir);
        WritePicture(m_dir + "/normal.png", 100, 10);
        WritePicture(m_dir + "/hover.png", 100, 10);
        WritePicture(m_dir + "/narrow.png", 15, 10);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    // The ten lines of a description, with replacements by line number (1-based).
    std::string Describe(std::vector<std::pair<int, std::string>> changes = {}, int keepLines = 10)
    {
        std::vector<std::string> lines = {"Arial\t10\t1", "1,1",         "#ffffff00", "10,5,10,5",
                                          "10",           "30",          "1",         "normal.png",
                                          "hover.png",    "activate.png"};
        for (const auto& [line, text] : changes)
            lines[line - 1] = text;
        const std::string path = m_dir + "/button.txt";
        std::ofstream out(path, std::ios::trunc);
        for (int i = 0; i < keepLines; ++i)
            out << lines[i] << "\r\n";
        return path;
    }

    std::string m_dir = ::testing::TempDir() + "facets-" + std::to_string(getpid());
    CTemplateButton m_button;
};

TEST_F(TemplateButtonTest, LoadsTheTenLinesAndLeavesAMissingStateEmpty)
{
    ASSERT_TRUE(m_button.LoadButton(Describe().c_str()));
    EXPECT_EQ(m_button.GetFontFace(), "Arial");
    EXPECT_EQ(m_button.GetFontSize(), 10);
    EXPECT_TRUE(m_button.IsFontBold());
    EXPECT_FALSE(m_button.IsFontItalic());
    EXPECT_EQ(m_button.GetTextColor().GetValue(), Text);
    EXPECT_EQ(m_button.GetTextGaps(), CRect(10, 5, 10, 5));
    EXPECT_TRUE(m_button.IsTiling());
    EXPECT_TRUE(m_button.HasNormalImage());
    EXPECT_TRUE(m_button.HasHoverImage());
    EXPECT_FALSE(m_button.HasActivateImage());
    std::unique_ptr<Gdiplus::Bitmap> activate(m_button.GetImageActivate("Home", true));
    EXPECT_EQ(activate, nullptr);
}

TEST_F(TemplateButtonTest, RefusesBrokenDescriptions)
{
    const std::pair<const char*, std::vector<std::pair<int, std::string>>> broken[] = {
        {"normal picture missing", {{8, "gone.png"}}},
        {"fit mode 2", {{7, "2"}}},
        {"colour of eight characters", {{3, "#80FF000"}}},
        {"alignments without a comma", {{2, "1 1"}}},
        {"gaps with two commas", {{4, "1,2,3"}}},
        // Its caps would overlap: no middle to widen, so no endless tiling later.
        {"picture narrower than its caps", {{8, "narrow.png"}}},
        {"negative cap width", {{5, "-3"}}},
    };
    for (const auto& [what, changes] : broken) {
        SCOPED_TRACE(what);
        EXPECT_FALSE(m_button.LoadButton(Describe(changes).c_str()));
    }
    EXPECT_FALSE(m_button.LoadButton(Describe({}, 9).c_str()));
    EXPECT_FALSE(m_button.LoadButton((m_dir + "/none.txt").c_str()));
    EXPECT_FALSE(m_button.HasNormalImage());
    std::unique_ptr<Gdiplus::Bitmap> nothing(m_button.GetImageNormal(Gdiplus::Size(200, 30)));
    EXPECT_EQ(nothing, nullptr);

    EXPECT_TRUE(m_button.LoadButton(Describe({{4, "1000,5,6,7"}}).c_str()));
    EXPECT_EQ(m_button.GetTextGaps(), CRect(1000, 5, 6, 7));
}

TEST_F(TemplateButtonTest, TilingRepeatsTheMiddleBetweenTheCaps)
{
    ASSERT_TRUE(m_button.LoadButton(Describe().c_str()));
    std::unique_ptr<Gdiplus::Bitmap> image(m_button.GetImageNormal(Gdiplus::Size(200, 30)));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(PixelAt(image.get(), 0, 15), Red);
    EXPECT_EQ(PixelAt(image.get(), 9, 15), Red);
    for (int x : {10, 90, 170})
        EXPECT_EQ(PixelAt(image.get(), x, 15), Marker) << x;
    EXPECT_EQ(PixelAt(image.get(), 11, 15), Green);
    EXPECT_EQ(PixelAt(image.get(), 189, 15), Green);
    EXPECT_EQ(PixelAt(image.get(), 190, 15), Blue);
    EXPECT_EQ(PixelAt(image.get(), 199, 15), Blue);
}

TEST_F(TemplateButtonTest, StretchingWidensTheMiddle)
{
    ASSERT_TRUE(m_button.LoadButton(Describe({{7, "0"}}).c_str()));
    EXPECT_TRUE(m_button.IsStretching());
    std::unique_ptr<Gdiplus::Bitmap> image(m_button.GetImageNormal(Gdiplus::Size(300, 30)));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(PixelAt(image.get(), 5, 15), Red);
    EXPECT_EQ(PixelAt(image.get(), 150, 15), Green);
    EXPECT_EQ(PixelAt(image.get(), 295, 15), Blue);
    // Only one marker column, stretched: no repeat further on.
    EXPECT_NE(PixelAt(image.get(), 90, 15), Marker);
}

TEST_F(TemplateButtonTest, TheCaptionSetsTheWidth)
{
    ASSERT_TRUE(m_button.LoadButton(Describe({{6, "5"}}).c_str()));
    std::unique_ptr<Gdiplus::Bitmap> empty(m_button.GetImageNormal("", true));
    std::unique_ptr<Gdiplus::Bitmap> hidden(m_button.GetImageNormal("Contents", false));
    std::unique_ptr<Gdiplus::Bitmap> shown(m_button.GetImageNormal("Contents", true));
    ASSERT_TRUE(empty && hidden && shown);
    EXPECT_EQ(empty->GetHeight(), 30u);
    // A space and both gaps; the typographic format leaves a lone space all but unmeasured.
    EXPECT_GE(empty->GetWidth(), 20u);
    EXPECT_LT(empty->GetWidth(), 40u);
    EXPECT_GT(hidden->GetWidth(), 60u);
    EXPECT_EQ(shown->GetWidth(), hidden->GetWidth());
    int textPixels = 0;
    for (UINT x = 0; x < shown->GetWidth(); ++x)
        for (int y = 0; y < 30; ++y)
            if (PixelAt(shown.get(), x, y) == Text)
                ++textPixels;
    EXPECT_GT(textPixels, 20);
    for (UINT x = 0; x < hidden->GetWidth(); ++x)
        ASSERT_NE(PixelAt(hidden.get(), x, 15), Text);

    ASSERT_TRUE(m_button.LoadButton(Describe({{6, "150"}}).c_str()));
    std::unique_ptr<Gdiplus::Bitmap> wide(m_button.GetImageNormal("Contents", true));
    EXPECT_EQ(wide->GetWidth(), 150u);
}

TEST_F(TemplateButtonTest, SavesAnEightBitPngThatReadsBack)
{
    ASSERT_TRUE(m_button.LoadButton(Describe().c_str()));
    std::unique_ptr<Gdiplus::Bitmap> normal(m_button.GetImageNormal("Home", true));
    std::unique_ptr<Gdiplus::Bitmap> hover(m_button.GetImageHover("Home", true));
    ASSERT_TRUE(normal && hover);
    const std::string path = m_dir + "/home.png";
    ASSERT_TRUE(m_button.SaveBitmapAsPng(path.c_str(), normal.get()));
    // For a person to look at.
    EXPECT_TRUE(m_button.SaveBitmapAsPng("FacetsButtonNormal.png", normal.get()));
    EXPECT_TRUE(m_button.SaveBitmapAsPng("FacetsButtonHover.png", hover.get()));

    Gdiplus::Bitmap back(CStringW(path.c_str()).GetString());
    ASSERT_EQ(back.GetLastStatus(), Gdiplus::Ok);
    EXPECT_EQ(back.GetPixelFormat(), Gdiplus::PixelFormat8bppIndexed);
    EXPECT_EQ(back.GetWidth(), normal->GetWidth());
    // The palette keeps the colours within a few steps of each channel.
    const auto near = [](ARGB a, ARGB b) {
        for (int shift = 0; shift < 32; shift += 8)
            if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 8)
                return false;
        return true;
    };
    EXPECT_PRED2(near, PixelAt(&back, 2, 2), Red);
    EXPECT_PRED2(near, PixelAt(&back, back.GetWidth() - 2, 2), Blue);
    EXPECT_PRED2(near, PixelAt(&back, 40, 2), Green);

    EXPECT_FALSE(m_button.SaveBitmapAsPng(path.c_str(), nullptr));
    EXPECT_FALSE(m_button.SaveBitmapAsPng((m_dir + "/no/such/folder/x.png").c_str(), normal.get()));
}

TEST_F(TemplateButtonTest, CopiesOwnTheirPictures)
{
    auto original = std::make_unique<CTemplateButton>();
    ASSERT_TRUE(original->LoadButton(Describe().c_str()));
    CTemplateButton copy(*original);
    CTemplateButton assigned;
    assigned = *original;
    original.reset();
    for (CTemplateButton* button : {&copy, &assigned}) {
        std::unique_ptr<Gdiplus::Bitmap> image(button->GetImageNormal(Gdiplus::Size(120, 30)));
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(PixelAt(image.get(), 115, 15), Blue);
        EXPECT_EQ(button->GetFontFace(), "Arial");
    }
}

} // namespace
