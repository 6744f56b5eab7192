#include <Tools/HtmlFont.h>

#include <gtest/gtest.h>

namespace {

CHtmlFont Evaluated(const char* element)
{
    CHtmlFont font;
    CString text = element;
    EXPECT_EQ(font.SetFont(text), 1);
    font.EvaluateFont();
    return font;
}

TEST(HtmlFont, ColourTexts)
{
    const std::pair<const char*, COLORREF> cases[] = {{"#00FF80", RGB(0, 255, 128)},
                                                      {"#00ff80", RGB(0, 255, 128)},
                                                      {"#00ff8", 0xFF000000},
                                                      {"#00GG80", 0x00FFFFFF},
                                                      {"x123456", RGB(0x12, 0x34, 0x56)}};
    for (const auto& [text, colour] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(CHtmlFont::TextToColor(text), colour);
    }
    EXPECT_EQ(CHtmlFont::ColorToText(RGB(255, 0, 0xAB)), "#ff00ab");
}

TEST(HtmlFont, SizesFromTheSizeNumberOrTheStyle)
{
    const std::pair<const char*, int> points[] = {
        {"<font size=1>", 8},  {"<font size=\"2\">", 10}, {"<font size=3>", 12},
        {"<font size=4>", 14}, {"<font size=5>", 18},     {"<font size=6>", 24},
        {"<font size=7>", 36}, {"<font size=9>", 10},     {"<font style=\"font-size: 11pt\">", 11}};
    for (const auto& [element, size] : points) {
        SCOPED_TRACE(element);
        CHtmlFont font = Evaluated(element);
        EXPECT_EQ(font.GetSize(), size);
        EXPECT_EQ(font.m_heightType, CHtmlFont::ePoints);
    }
    CHtmlFont pixels = Evaluated("<font size=7 style=\"font-size: 14px\">");
    EXPECT_EQ(pixels.GetSize(), 14);
    EXPECT_EQ(pixels.m_heightType, CHtmlFont::ePixels);
    CHtmlFont none = Evaluated("<font face=arial>");
    EXPECT_FALSE(none.IsHeightValid());
    EXPECT_EQ(none.GetSize(), -1);
}

TEST(HtmlFont, AttributesAndStyleProperties)
{
    CHtmlFont font = Evaluated("<FONT face=\"Arial\" color=\"#FF0000\" style=\"font-weight: bold; "
                               "background-color:#00ff00; text-decoration: underline\">");
    EXPECT_TRUE(font.IsFaceValid());
    EXPECT_EQ(font.m_face, "arial");
    EXPECT_TRUE(font.IsTextColorValid());
    EXPECT_EQ(font.m_textColor, RGB(255, 0, 0));
    EXPECT_TRUE(font.IsBGColorValid());
    EXPECT_EQ(font.m_bgColor, RGB(0, 255, 0));
    EXPECT_TRUE(font.IsBoldValid() && font.m_bBold);
    EXPECT_TRUE(font.IsUnderlineValid() && font.m_bUnderline);
    EXPECT_FALSE(font.IsItalicValid());
}

TEST(HtmlFont, AFaceInsideTheStyleHidesTheFaceAttribute)
{
    CHtmlFont font = Evaluated("<font style=\"x; face: a\" face=\"verdana\">");
    EXPECT_FALSE(font.IsFaceValid());
    CHtmlFont plain = Evaluated("<font face=verdana style=\"font-style: italic\">");
    EXPECT_TRUE(plain.IsFaceValid());
    EXPECT_EQ(plain.m_face, "verdana");
    EXPECT_TRUE(plain.IsItalicValid() && plain.m_bItalic);
}

TEST(HtmlFont, WritesTheValidParts)
{
    CHtmlFont font;
    EXPECT_EQ(font.GetFont(), "<font>");
    font = Evaluated("<font face=\"arial\" color=\"#ff0000\" style=\"font-weight: bold\">");
    font.SetFontSize(12);
    EXPECT_EQ(font.GetFont(), "<font face=\"arial\" color=\"#ff0000\" style=\" font-size: 12pt; "
                              "font-weight: bold;\">");
    font.SetFontSizeValid(false);
    EXPECT_EQ(font.GetFont(),
              "<font face=\"arial\" color=\"#ff0000\" style=\" font-weight: bold;\">");
    CHtmlFont pixels = Evaluated("<font style=\"font-size:9px;background-color:#0a0b0c\">");
    EXPECT_EQ(pixels.GetFont(), "<font style=\" font-size: 9px; background-color:#0a0b0c;\">");
}

TEST(HtmlFont, CleanDoubleFonts)
{
    const std::pair<const char*, const char*> cases[] = {
        {"<font a><font b>x</font></font>", "<font b>x</font>"},
        {"<font a></font>y", "y"},
        {"x<font a", "x"},
        {"<FONT a><FONT b>x</FONT></FONT>z", "<FONT b>x</FONT>z"},
        {"<font a><font b>x</font>y</font>", "<font a><font b>x</font>y</font>"},
        {"<font a><font b>x", "<font a><font b>x"},
        {"<Font a>x</Font>", "<Font a>x</Font>"},
        {"a<font c>b</font>c", "a<font c>b</font>c"},
        {"", ""}};
    for (const auto& [input, expected] : cases) {
        SCOPED_TRACE(input);
        CString html = input;
        CHtmlFont().CleanDoubleFonts(html);
        EXPECT_EQ(html, expected);
    }
    CString a = "<font a>", b = "<font b>";
    EXPECT_EQ(CHtmlFont().MergeFonts(a, b), "");
}

} // namespace
