/*
 * Checks the ChooseColor and ChooseFont dialogs: what they start from, what they write back to the
 * caller's structure, and which errors they report. Answer installs a hook that plays the user. It
 * saves the request and the starting answer, lets the test's edit change that answer, then
 * confirms or cancels. The tests compare the saved start with the input and the caller's structure
 * with the edit.
 */
#include <commdlg.h>
#include <windows.h>

#include <gtest/gtest.h>
#include <platform/CommonDialogTest.h>

#include <cstring>

namespace {

class CommDlgColorFontTest : public ::testing::Test
{
protected:
    // The hook holds the fixture's address, so it is removed before the fixture goes away.
    void TearDown() override { platform::SetCommonDialogHook({}); }

    // Runs the hook's edit on the answer and confirms (or cancels).
    template <class Edit> void Answer(Edit edit, bool confirm = true)
    {
        platform::SetCommonDialogHook(
            [this, edit, confirm](const platform::CommonDialogRequest& request,
                                  platform::CommonDialogAnswer& answer) {
                m_request = request;
                // Copied before the edit runs, so m_start holds the values the dialog opened with
                // and not the user's choice.
                m_start = answer;
                edit(answer);
                return confirm;
            });
    }

    platform::CommonDialogRequest m_request;
    platform::CommonDialogAnswer m_start;
};

TEST_F(CommDlgColorFontTest, ColorStartsFromRgbInitOnlyWhenAsked)
{
    COLORREF custom[16] = {};
    // Without CC_RGBINIT the color in rgbResult is ignored and the dialog starts from black.
    const std::pair<DWORD, COLORREF> cases[] = {{CC_RGBINIT, RGB(1, 2, 3)}, {0, 0}};
    for (const auto& [flags, start] : cases) {
        SCOPED_TRACE(flags);
        // The first member is the structure's size, which the call checks; the other members
        // become zero.
        CHOOSECOLOR cc = {sizeof(cc)};
        cc.rgbResult = RGB(1, 2, 3);
        cc.lpCustColors = custom;
        cc.Flags = flags | CC_FULLOPEN;
        Answer([](platform::CommonDialogAnswer& a) { a.color = RGB(200, 100, 50); });
        ASSERT_TRUE(ChooseColor(&cc));
        EXPECT_EQ(m_request.kind, platform::CommonDialog::Color);
        EXPECT_EQ(m_request.flags, flags | CC_FULLOPEN);
        EXPECT_EQ(m_start.color, start);
        EXPECT_EQ(cc.rgbResult, RGB(200, 100, 50));
    }
}

TEST_F(CommDlgColorFontTest, CustomColorsAreReadAndWrittenBack)
{
    COLORREF custom[16];
    for (int i = 0; i < 16; ++i)
        custom[i] = RGB(i, i, i);
    CHOOSECOLOR cc = {sizeof(cc)};
    cc.lpCustColors = custom;
    // Changes one of the sixteen colors. Entry 3 then shows that the array was read in, entry 14
    // that its neighbours were left alone.
    Answer([](platform::CommonDialogAnswer& a) { a.customColors[15] = RGB(9, 8, 7); });
    ASSERT_TRUE(ChooseColor(&cc));
    EXPECT_EQ(m_start.customColors[3], RGB(3, 3, 3));
    EXPECT_EQ(custom[15], RGB(9, 8, 7));
    EXPECT_EQ(custom[14], RGB(14, 14, 14));
}

TEST_F(CommDlgColorFontTest, CancelledColorKeepsTheResultButTheEditedCustomColors)
{
    COLORREF custom[16] = {};
    CHOOSECOLOR cc = {sizeof(cc)};
    cc.rgbResult = RGB(1, 1, 1);
    cc.lpCustColors = custom;
    Answer(
        [](platform::CommonDialogAnswer& a) {
            // The edit runs even though the dialog is cancelled. The chosen color is dropped, but
            // the custom colors are still copied back.
            a.color = RGB(5, 5, 5);
            a.customColors[0] = RGB(7, 7, 7);
        },
        false);
    EXPECT_FALSE(ChooseColor(&cc));
    // Zero tells a cancel from a failure, since both return FALSE.
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_EQ(cc.rgbResult, RGB(1, 1, 1));
    EXPECT_EQ(custom[0], RGB(7, 7, 7));
}

TEST_F(CommDlgColorFontTest, BadColorStructuresFail)
{
    COLORREF custom[16] = {};
    CHOOSECOLOR noCustom = {sizeof(noCustom)};
    EXPECT_FALSE(ChooseColor(&noCustom));
    EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CDERR_INITIALIZATION));
    // Eight bytes is not the structure's size, and the call fails although the custom colors are
    // supplied.
    CHOOSECOLOR wrongSize = {8};
    wrongSize.lpCustColors = custom;
    EXPECT_FALSE(ChooseColor(&wrongSize));
    EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CDERR_STRUCTSIZE));
}

TEST_F(CommDlgColorFontTest, LogFontRoundTripsWithPointSizeAndColor)
{
    LOGFONTA lf = {};
    // A negative height is the character height in pixels, without the internal leading.
    lf.lfHeight = -16;
    lf.lfWeight = FW_NORMAL;
    std::strcpy(lf.lfFaceName, "Arial");
    CHOOSEFONT cf = {sizeof(cf)};
    cf.lpLogFont = &lf;
    cf.Flags = CF_INITTOLOGFONTSTRUCT | CF_EFFECTS | CF_SCREENFONTS;
    cf.rgbColors = RGB(0, 0, 255);
    Answer([](platform::CommonDialogAnswer& a) {
        a.font.lfHeight = -19; // 14 points
        a.font.lfWeight = FW_BOLD;
        a.font.lfItalic = TRUE;
        a.font.lfUnderline = TRUE;
        // The face name has room for 32 characters with its terminator, so this copy fits.
        std::strcpy(a.font.lfFaceName, "Courier New");
        a.color = RGB(255, 0, 0);
    });
    ASSERT_TRUE(ChooseFont(&cf));
    EXPECT_EQ(m_start.font.lfHeight, -16);
    EXPECT_STREQ(m_start.font.lfFaceName, "Arial");
    EXPECT_EQ(m_start.color, RGB(0, 0, 255));
    EXPECT_STREQ(lf.lfFaceName, "Courier New");
    EXPECT_EQ(lf.lfHeight, -19);
    EXPECT_EQ(lf.lfWeight, FW_BOLD);
    EXPECT_TRUE(lf.lfItalic);
    EXPECT_TRUE(lf.lfUnderline);
    // 19 * 72 / 96 is 14.25 points, or 142.5 tenths, which rounds up to 143.
    EXPECT_EQ(cf.iPointSize, 143); // 19 pixels at 96 dpi, in tenths of a point
    EXPECT_EQ(cf.rgbColors, RGB(255, 0, 0));
    // Bold and italic each add a type bit; the underline adds none.
    EXPECT_EQ(cf.nFontType, SCREEN_FONTTYPE | BOLD_FONTTYPE | ITALIC_FONTTYPE);
}

TEST_F(CommDlgColorFontTest, WithoutEffectsNeitherColorNorUnderlineComesBack)
{
    LOGFONTA lf = {};
    CHOOSEFONT cf = {sizeof(cf)};
    cf.lpLogFont = &lf;
    cf.rgbColors = RGB(1, 2, 3);
    // The user changes both values, but without CF_EFFECTS neither may reach the caller.
    Answer([](platform::CommonDialogAnswer& a) {
        a.font.lfUnderline = TRUE;
        a.color = RGB(255, 0, 0);
    });
    ASSERT_TRUE(ChooseFont(&cf));
    EXPECT_STREQ(m_start.font.lfFaceName, "MS Shell Dlg"); // no CF_INITTOLOGFONTSTRUCT
    EXPECT_FALSE(lf.lfUnderline);
    EXPECT_EQ(cf.rgbColors, RGB(1, 2, 3));
    // 8 points are 10.67 pixels at 96 dpi, rounded to 11. Going back, 11 * 72 / 96 is 8.25 points,
    // or 82.5 tenths, rounded to 83.
    EXPECT_EQ(cf.iPointSize, 83); // the 11 pixels of 8 points, back in tenths
}

TEST_F(CommDlgColorFontTest, BadFontStructuresFailAndCancelKeepsTheFont)
{
    LOGFONTA lf = {};
    lf.lfHeight = -12;
    CHOOSEFONT noFont = {sizeof(noFont)};
    EXPECT_FALSE(ChooseFont(&noFont));
    EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CDERR_INITIALIZATION));
    CHOOSEFONT limits = {sizeof(limits)};
    limits.lpLogFont = &lf;
    limits.Flags = CF_LIMITSIZE;
    // With CF_LIMITSIZE set, a minimum of 20 above a maximum of 8 leaves no valid size, so the
    // call fails with an error of its own.
    limits.nSizeMin = 20;
    limits.nSizeMax = 8;
    EXPECT_FALSE(ChooseFont(&limits));
    EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CFERR_MAXLESSTHANMIN));
    CHOOSEFONT cf = {sizeof(cf)};
    cf.lpLogFont = &lf;
    // The user picks a height of -40 and then cancels, so the caller's -12 has to survive and the
    // error code has to go back to zero after the failures above.
    Answer([](platform::CommonDialogAnswer& a) { a.font.lfHeight = -40; }, false);
    EXPECT_FALSE(ChooseFont(&cf));
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_EQ(lf.lfHeight, -12);
}

} // namespace
