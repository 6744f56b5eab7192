#include <Tools/FontInfo.h>

#include <gdiplus.h>
#include <wingdi.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <string>

namespace {

class FontInfoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Gdiplus::GdiplusStartupInput input;
        ASSERT_EQ(Gdiplus::Ok, Gdiplus::GdiplusStartup(&m_token, &input, nullptr));
        m_dc = CreateCompatibleDC(nullptr);
        ASSERT_NE(m_dc, nullptr);
    }
    void TearDown() override
    {
        DeleteDC(m_dc);
        Gdiplus::GdiplusShutdown(m_token);
    }

    ULONG_PTR m_token = 0;
    HDC m_dc = nullptr; // 96 dpi, as every screen here
};

std::string FamilyName(const Gdiplus::Font& font)
{
    Gdiplus::FontFamily family;
    if (font.GetFamily(&family) != Gdiplus::Ok)
        return "(none)";
    WCHAR name[32] = {};
    family.GetFamilyName(name);
    return std::string(CString(CStringW(name)).GetString());
}

LOGFONTA MakeLogFont(const char* face, LONG height, LONG weight, BYTE italic = 0,
                     BYTE underline = 0, BYTE strikeOut = 0)
{
    LOGFONTA logFont{};
    std::strncpy(logFont.lfFaceName, face, LF_FACESIZE - 1);
    logFont.lfHeight = height;
    logFont.lfWeight = weight;
    logFont.lfItalic = italic;
    logFont.lfUnderline = underline;
    logFont.lfStrikeOut = strikeOut;
    return logFont;
}

TEST_F(FontInfoTest, StartsEmptyWithoutAFont)
{
    CFontInfo info;
    EXPECT_EQ(info.GetFontName(), "");
    EXPECT_EQ(info.GetFontHeight(), -1);
    EXPECT_EQ(info.GetFontStyle(), -1);
    EXPECT_EQ(info.GetFont(), nullptr);
    EXPECT_EQ(info.ConvertDataToString(), "\t-1\t-1");
}

TEST_F(FontInfoTest, TextFormsRoundTripExactly)
{
    const char* const texts[] = {
        "Arial\t10\t1",
        "Arial\t10\t3",
        "Times New Roman\t12\t0",
        "Verdana\t-5\t15",
        "\t0\t0",
        "Arial\t0\t-1",
        "\xC3\x9C"
        "berschrift\t9\t2",
        "Courier New\t72\t12",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        CFontInfo info{CString(text)};
        EXPECT_EQ(info.ConvertDataToString(), text);
        EXPECT_EQ(CFontInfo(info.ConvertDataToString()).ConvertDataToString(), text);
    }
}

TEST_F(FontInfoTest, ParsesFieldsLikeAtoiAndMissingTabsLeaveThemEmpty)
{
    struct Case
    {
        const char* text;
        const char* face;
        int size;
        int style;
    };
    const Case cases[] = {
        {"Arial\t10\t3", "Arial", 10, 3},
        {"Arial\t12", "Arial", 0, 12},
        {"Arial", "", 0, 0},
        {"12", "", 0, 12},
        {"\t\t", "", 0, 0},
        {"Arial\t 10\t  3", "Arial", 10, 3},
        {"Arial\t+10pt\t3 bold", "Arial", 10, 3},
        {"Arial\tten\t", "Arial", 0, 0},
        {"Arial\t-8\t-2", "Arial", -8, -2},
        {"Arial\t10\t3\t7", "Arial", 10, 3},
        {"Arial\t99999999999\t-99999999999", "Arial", INT_MAX, INT_MIN},
        // Text saved on Windows in its 8-bit code page comes back as UTF-8.
        {"Caf\xE9\t10\t0", "Caf\xC3\xA9", 10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CFontInfo info;
        EXPECT_TRUE(info.SetFontInfo(CString(c.text)));
        EXPECT_EQ(info.GetFontName(), c.face);
        EXPECT_EQ(info.GetFontHeight(), c.size);
        EXPECT_EQ(info.GetFontStyle(), c.style);
        EXPECT_NE(info.GetFont(), nullptr);
    }
}

TEST_F(FontInfoTest, EmptyTextDropsTheFontAndKeepsTheFields)
{
    CFontInfo info(CString("Arial"), 10, 3);
    ASSERT_NE(info.GetFont(), nullptr);
    EXPECT_FALSE(info.SetFontInfo(CString()));
    EXPECT_EQ(info.GetFont(), nullptr);
    EXPECT_EQ(info.ConvertDataToString(), "Arial\t10\t3");
    EXPECT_EQ(CFontInfo(CString()).GetFont(), nullptr);
}

// The GDI+ font is made when first asked for: whatever changed before then is what it shows.
TEST_F(FontInfoTest, AFontAskedForLateShowsTheLastChange)
{
    CFontInfo info(CString("Arial"), 10, 0);
    info.SetFontInfo(CString("Verdana\t12\t1"));
    ASSERT_NE(info.GetFont(), nullptr);
    EXPECT_FLOAT_EQ(info.GetFont()->GetSize(), 16.0f);
    EXPECT_EQ(info.GetFont()->GetStyle(), 1);
    EXPECT_EQ(FamilyName(*info.GetFont()), "Verdana");

    // A change after the font was made replaces it.
    info.SetFontInfo(CString("Arial"), 9, 2);
    ASSERT_NE(info.GetFont(), nullptr);
    EXPECT_FLOAT_EQ(info.GetFont()->GetSize(), 12.0f);
    EXPECT_EQ(FamilyName(*info.GetFont()), "Arial");

    // An empty text drops also a font not made yet.
    CFontInfo dropped(CString("Arial"), 10, 3);
    EXPECT_FALSE(dropped.SetFontInfo(CString()));
    EXPECT_EQ(dropped.GetFont(), nullptr);
}

TEST_F(FontInfoTest, BuildsAPixelFontAt96Dpi)
{
    struct Case
    {
        const char* text;
        float emPixels;
        int style;
        const char* family; // null: not checked (what GDI+ makes of an empty face is its own)
    };
    const Case cases[] = {
        {"Arial\t10\t3", 13.333334f, 3, "Arial"},
        {"Times New Roman\t12\t0", 16.0f, 0, "Times New Roman"},
        {"Verdana\t9\t12", 12.0f, 12, "Verdana"},
        {"No Such Face 123\t10\t1", 13.333334f, 1, "Microsoft Sans Serif"},
        {"\t8\t0", 10.666667f, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CFontInfo info{CString(c.text)};
        Gdiplus::Font* font = info.GetFont();
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->GetLastStatus(), Gdiplus::Ok);
        EXPECT_FLOAT_EQ(font->GetSize(), c.emPixels);
        EXPECT_EQ(font->GetUnit(), Gdiplus::UnitPixel);
        EXPECT_EQ(font->GetStyle(), c.style);
        if (c.family) {
            EXPECT_EQ(FamilyName(*font), c.family);
        }
    }
}

// Fonts made again are copied from the first one of the same face, size and style: a second
// round must answer as the first, each font on its own.
TEST_F(FontInfoTest, FontsMadeAgainAnswerAsTheFirst)
{
    const char* const texts[] = {"Arial\t10\t0", "Arial\t10\t1",   "Arial\t11\t0",
                                 "arial\t10\t0", "Verdana\t10\t0", "No Such Face 123\t10\t0",
                                 "Arial\t0\t0"};
    for (int round = 0; round < 2; ++round) {
        for (const char* text : texts) {
            SCOPED_TRACE(testing::Message() << text << " round " << round);
            CFontInfo info{CString(text)};
            CFontInfo fresh(info.GetFontName(), info.GetFontHeight(), info.GetFontStyle());
            Gdiplus::Font* font = info.GetFont();
            ASSERT_NE(font, nullptr);
            ASSERT_NE(fresh.GetFont(), nullptr);
            EXPECT_NE(font, fresh.GetFont());
            EXPECT_EQ(font->GetLastStatus(), fresh.GetFont()->GetLastStatus());
            EXPECT_FLOAT_EQ(font->GetSize(), info.GetFontHeight() * 1.3333334f);
            EXPECT_EQ(font->GetStyle(), fresh.GetFont()->GetStyle());
            EXPECT_EQ(FamilyName(*font), FamilyName(*fresh.GetFont()));
        }
    }
}

TEST_F(FontInfoTest, ASizeGdiplusRefusesKeepsTheFailedFont)
{
    for (int size : {0, -4}) {
        SCOPED_TRACE(size);
        CFontInfo info(CString("Arial"), size, 0);
        ASSERT_NE(info.GetFont(), nullptr);
        EXPECT_EQ(info.GetFont()->GetLastStatus(), Gdiplus::InvalidParameter);
        EXPECT_EQ(info.GetFontHeight(), size);
    }
}

TEST_F(FontInfoTest, LongFaceNamesAreCutTo49Units)
{
    const char* const smiley = "\xF0\x9F\x98\x80"; // two UTF-16 units
    struct Case
    {
        std::string face;
        std::string kept;
    };
    const Case cases[] = {
        {std::string(60, 'x'), std::string(49, 'x')},
        {std::string(49, 'x'), std::string(49, 'x')},
        // A character outside the basic plane straddling the limit is dropped whole.
        {std::string(48, 'a').append(smiley).append("b"), std::string(48, 'a')},
        {std::string(47, 'a').append(smiley).append("b"), std::string(47, 'a').append(smiley)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face);
        CFontInfo info(CString(c.face.c_str()), 10, 0);
        EXPECT_EQ(std::string(info.GetFontName().GetString()), c.kept);
        EXPECT_EQ(std::string(info.ConvertDataToString().GetString()), c.kept + "\t10\t0");
        // The text form cuts the face the same way.
        const CFontInfo parsed(CString((c.face + "\t10\t0").c_str()));
        EXPECT_EQ(std::string(parsed.ConvertDataToString().GetString()), c.kept + "\t10\t0");
    }
}

TEST_F(FontInfoTest, CopiesOwnTheirFonts)
{
    auto source = std::make_unique<CFontInfo>(CString("Arial\t10\t3"));
    CFontInfo copied(*source);
    CFontInfo fromPointer(source.get());
    CFontInfo assigned;
    assigned = *source;
    for (CFontInfo* copy : {&copied, &fromPointer, &assigned}) {
        ASSERT_NE(copy->GetFont(), nullptr);
        EXPECT_NE(copy->GetFont(), source->GetFont());
        EXPECT_TRUE(copy->IsEqual(source.get()));
    }
    source.reset();
    for (CFontInfo* copy : {&copied, &fromPointer, &assigned}) {
        EXPECT_FLOAT_EQ(copy->GetFont()->GetSize(), 13.333334f);
        EXPECT_EQ(FamilyName(*copy->GetFont()), "Arial");
    }

    CFontInfo& self = assigned;
    assigned = self;
    EXPECT_EQ(assigned.ConvertDataToString(), "Arial\t10\t3");
    ASSERT_NE(assigned.GetFont(), nullptr);
    EXPECT_EQ(FamilyName(*assigned.GetFont()), "Arial");

    EXPECT_FALSE(assigned.SetFontInfo(static_cast<CFontInfo*>(nullptr)));
    EXPECT_EQ(assigned.ConvertDataToString(), "Arial\t10\t3");
}

TEST(FontInfoStyle, ReadsTheStyleBitsOfALogFont)
{
    struct Case
    {
        LONG weight;
        BYTE italic, underline, strikeOut;
        int style;
    };
    const Case cases[] = {
        {700, 1, 0, 1, 11}, {400, 0, 1, 0, 4},  {401, 0, 0, 0, 1},
        {0, 0, 0, 0, 0},    {900, 1, 1, 1, 15}, {400, 255, 0, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        LOGFONTA logFont = MakeLogFont("Arial", -13, c.weight, c.italic, c.underline, c.strikeOut);
        EXPECT_EQ(CFontInfo::GetStyle(&logFont), c.style);
    }
    EXPECT_EQ(CFontInfo::GetStyle(nullptr), 0);
}

TEST_F(FontInfoTest, TakesALogFontAtTheDeviceResolution)
{
    struct Case
    {
        LOGFONTA logFont;
        const char* text;
        float emPixels; // 0: GDI+ refused the size
    };
    const Case cases[] = {
        {MakeLogFont("Arial", -13, 700, 1), "Arial\t10\t3", 13.333334f},
        {MakeLogFont("Tahoma", -16, 400), "Tahoma\t12\t0", 16.0f},
        {MakeLogFont("Verdana", -11, 400, 0, 1), "Verdana\t8\t4", 10.666667f},
        // A cell height gives a negative size, for which GDI+ makes no font.
        {MakeLogFont("Arial", 16, 400), "Arial\t-12\t0", 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CFontInfo info;
        LOGFONTA logFont = c.logFont;
        info.SetFont(m_dc, &logFont);
        EXPECT_EQ(info.ConvertDataToString(), c.text);
        ASSERT_NE(info.GetFont(), nullptr);
        EXPECT_EQ(info.GetFont()->GetLastStatus(),
                  c.emPixels > 0 ? Gdiplus::Ok : Gdiplus::InvalidParameter);
        EXPECT_FLOAT_EQ(info.GetFont()->GetSize(), c.emPixels);
    }
}

TEST_F(FontInfoTest, LogFontInputWithoutResolutionOrTerminatorIsSafe)
{
    LOGFONTA logFont = MakeLogFont("Arial", -16, 400);
    CFontInfo info;
    info.SetFont(nullptr, &logFont);
    EXPECT_EQ(info.ConvertDataToString(), "Arial\t12\t0");

    std::memset(logFont.lfFaceName, 'A', LF_FACESIZE);
    info.SetFont(m_dc, &logFont);
    EXPECT_EQ(std::string(info.GetFontName().GetString()), std::string(LF_FACESIZE, 'A'));

    info.SetFont(m_dc, nullptr);
    EXPECT_EQ(info.GetFontHeight(), 12);
}

TEST_F(FontInfoTest, GivesVerdana13WithoutAFont)
{
    CFontInfo empty;
    CFontInfo dropped(CString("Arial"), 10, 0);
    dropped.SetFontInfo(CString());
    for (const CFontInfo* info : {&empty, &dropped}) {
        const LOGFONTA logFont = info->GetLogFont(m_dc);
        EXPECT_EQ(logFont.lfHeight, 13);
        EXPECT_STREQ(logFont.lfFaceName, "Verdana");
        EXPECT_EQ(logFont.lfWeight, 0);
        EXPECT_EQ(logFont.lfItalic, 0);
        EXPECT_EQ(logFont.lfCharSet, 0);
    }
}

TEST_F(FontInfoTest, GivesTheFontsLogFontInDevicePixels)
{
    struct Case
    {
        const char* text;
        const char* face;
        LONG height;
        LONG weight;
        BYTE italic, underline, strikeOut;
    };
    const Case cases[] = {
        {"Arial\t10\t3", "Arial", -13, FW_BOLD, 1, 0, 0},
        {"Times New Roman\t12\t12", "Times New Roman", -16, FW_NORMAL, 0, 1, 1},
        {"Verdana\t8\t0", "Verdana", -11, FW_NORMAL, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CFontInfo info{CString(c.text)};
        LOGFONTA logFont = info.GetLogFont(m_dc);
        EXPECT_STREQ(logFont.lfFaceName, c.face);
        EXPECT_EQ(logFont.lfHeight, c.height);
        EXPECT_EQ(logFont.lfWeight, c.weight);
        EXPECT_EQ(logFont.lfItalic, c.italic);
        EXPECT_EQ(logFont.lfUnderline, c.underline);
        EXPECT_EQ(logFont.lfStrikeOut, c.strikeOut);

        CFontInfo back;
        back.SetFont(m_dc, &logFont);
        EXPECT_EQ(back.ConvertDataToString(), c.text);
    }
}

TEST_F(FontInfoTest, ComparesFacesCaseSensitively)
{
    CFontInfo arial(CString("Arial"), 10, 1);
    struct Case
    {
        const char* face;
        int size;
        int style;
        bool equal;
    };
    const Case cases[] = {
        {"Arial", 10, 1, true},  {"arial", 10, 1, false},  {"Arial", 11, 1, false},
        {"Arial", 10, 3, false}, {"Arial ", 10, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face);
        CFontInfo other(CString(c.face), c.size, c.style);
        EXPECT_EQ(arial.IsEqual(&other), c.equal);
        EXPECT_EQ(other.IsEqual(&arial), c.equal);
    }
    EXPECT_FALSE(arial.IsEqual(nullptr));
}

} // namespace
