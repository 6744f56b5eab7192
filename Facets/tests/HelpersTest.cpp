#include <Facets/Helpers.h>

#include <gtest/gtest.h>

namespace {

using Gdiplus::ARGB;

TEST(FacetsHelpers, ColoursReadAndWriteAsHashAndEightDigits)
{
    const std::pair<const char*, ARGB> readable[] = {{"#80FF0000", 0x80FF0000},
                                                     {"X80FF0000", 0x80FF0000},
                                                     {"#0a0b0c0d", 0x0A0B0C0D},
                                                     {"#ff000000", 0xFF000000}};
    for (const auto& [text, value] : readable) {
        SCOPED_TRACE(text);
        Gdiplus::Color color;
        ASSERT_TRUE(CHelpers::StringToColor(text, color));
        EXPECT_EQ(color.GetValue(), value);
    }
    for (const char* text : {"#80FF000", "#80FF00000", ""}) {
        SCOPED_TRACE(text);
        Gdiplus::Color color(0x12345678);
        EXPECT_FALSE(CHelpers::StringToColor(text, color));
        EXPECT_EQ(color.GetValue(), 0x12345678u);
    }
    EXPECT_EQ(CHelpers::ColorToString(Gdiplus::Color(0x0A0B0C0D)), "#0a0b0c0d");
    EXPECT_EQ(CHelpers::ColorToString(Gdiplus::Color(0xFF000000)), "#ff000000");
    EXPECT_EQ(CHelpers::StringByteToInt("Ff"), 255);
}

TEST(FacetsHelpers, RectanglesAndSizesNeedTheirCommas)
{
    CRect rect(1, 2, 3, 4);
    EXPECT_TRUE(CHelpers::StringToRect("1000,5,6,7", rect));
    EXPECT_EQ(rect, CRect(1000, 5, 6, 7));
    EXPECT_FALSE(CHelpers::StringToRect("1,2,3", rect));
    EXPECT_EQ(rect, CRect(1000, 5, 6, 7));
    EXPECT_EQ(CHelpers::RectToString(CRect(1, -2, 3, 4)), "1,-2,3,4");

    Gdiplus::Size size(7, 8);
    EXPECT_FALSE(CHelpers::StringToSize("12", size));
    EXPECT_EQ(size.Width, 7);
    EXPECT_TRUE(CHelpers::StringToSize("12,34", size));
    EXPECT_EQ(size.Width, 12);
    EXPECT_EQ(size.Height, 34);
    EXPECT_EQ(CHelpers::SizeToString(Gdiplus::Size(5, 6)), "5,6");
}

TEST(FacetsHelpers, FileNamePieces)
{
    struct Case
    {
        const char* path;
        const char* folder;
        const char* name;
        const char* realName;
        const char* ext;
    };
    const Case cases[] = {
        {"/web/buttons/blue.txt", "/web/buttons/", "blue.txt", "blue", "txt"},
        {"buttons\\blue.btn.txt", "buttons/", "blue.btn.txt", "blue.btn", "txt"},
        {"plain", "", "plain", "plain", "plain"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(CHelpers::ExtractFilePath(c.path), c.folder);
        EXPECT_EQ(CHelpers::ExtractFileName(c.path), c.name);
        EXPECT_EQ(CHelpers::ExtractRealFileName(c.path), c.realName);
        EXPECT_EQ(CHelpers::ExtractFileExt(c.path), c.ext);
    }
}

} // namespace
