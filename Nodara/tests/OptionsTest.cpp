/*
 * Checks that the options are loaded from the profile, saved back and kept within their limits. A
 * COptionsDlg loads its settings when constructed and saves them when destroyed, so the tests
 * write profile entries first, or let one object go out of scope before creating the next. The
 * range checks are static functions and need neither a profile nor an application.
 */
#include "AppTestSupport.h"
#include "app/MindMapApp.h"
#include "app/OptionsDlg.h"

#include <windows.h>

#include <memory>

namespace {

// COptionsDlg is given no application, yet reads what m_app writes. The application must therefore
// exist, with its registry key and entry set, before a test creates options.
class OptionsTest : public ProfileTest
{
protected:
    void SetUp() override
    {
        ProfileTest::SetUp();
        m_app = std::make_unique<CMindMapApp>();
        m_app->SetRegistryKey("Tarnvale");
        m_app->SetAppRegEntry("Nodara 2.0 QX");
    }
    void TearDown() override
    {
        // The application goes before the base class clears up the profile it used.
        m_app.reset();
        ProfileTest::TearDown();
    }
    std::unique_ptr<CMindMapApp> m_app;
};

TEST_F(OptionsTest, EmptyProfileGivesTheDefaults)
{
    // Nothing is stored and LoadSettings is not called here, so these values come from the
    // constructor alone.
    COptionsDlg options;
    EXPECT_EQ(options.m_nSmoothingMode, 4);
    EXPECT_EQ(options.m_nTextRenderingHint, 0);
    EXPECT_TRUE(options.m_bShowDropPictureDialog);
    EXPECT_TRUE(options.m_bShowDropFloatingPictureDialog);
    EXPECT_TRUE(options.m_bCommentAnimation);
    EXPECT_TRUE(options.m_bObjectListAnimation);
    EXPECT_FALSE(options.m_bZoomAnimation);
    EXPECT_TRUE(options.m_bShowIntroScreen);
    EXPECT_TRUE(options.m_bUndoEnabled);
    EXPECT_EQ(options.m_nUndoLevels, 20);
    EXPECT_EQ(options.m_nAutosaveTime, 300);
    EXPECT_TRUE(options.m_bProgramUpdateEnabled);
    EXPECT_EQ(options.m_nCheckInterval, 14);
    EXPECT_FALSE(options.m_bAdvancedDocking);
    EXPECT_TRUE(options.m_bShelfDisplayJPG);
    EXPECT_STREQ(options.m_strTextNoteFontFace.GetString(), "Arial");
    EXPECT_EQ(options.m_nTextNoteFontSize, 12);
    EXPECT_EQ(options.m_crTextNoteFontColor, 0u);
    // Face, size and a third field are kept as one text separated by tabs.
    EXPECT_STREQ(options.GetHeaderFooterFont().GetString(), "arial\t12\t0");
    EXPECT_STREQ(options.GetHeaderFooterText().GetString(),
                 "$(TITLE) | $(AUTHOR) | $(CURRENTDATE)");
    EXPECT_EQ(options.m_nFooterAlignment, 2);
}

TEST_F(OptionsTest, EverySettingSurvivesASaveAndALoad)
{
    {
        // Each value set here differs from its default, for example 55 undo levels against 20. A
        // setting that is not saved or not loaded would fall back to the default and be noticed
        // below.
        COptionsDlg options;
        options.m_bShelfDisplayJPG = false;
        options.m_bUndoEnabled = false;
        options.m_nAutosaveTime = 120;
        options.m_nSmoothingMode = 0;
        options.m_nTextRenderingHint = 4;
        options.m_nUndoLevels = 55;
        options.m_bShowDropPictureDialog = false;
        options.m_bShowDropFloatingPictureDialog = false;
        options.m_bCommentAnimation = false;
        options.m_bObjectListAnimation = false;
        options.m_bZoomAnimation = true;
        options.m_bShowIntroScreen = false;
        options.m_bAdvancedDocking = true;
        options.m_nCheckInterval = 3;
        options.m_bProgramUpdateEnabled = false;
        options.m_strTextNoteFontFace = "Verdana";
        options.m_nTextNoteFontSize = 9;
        options.m_crTextNoteFontColor = RGB(1, 2, 3);
        options.m_strFooterFont = "times\t10\t1";
        options.m_strFooterText = "$(TITLE)";
        options.m_nFooterAlignment = 0;
    } // the destructor saves
    // A second object has nothing in common with the first but the profile, so its values must
    // have been stored.
    COptionsDlg options;
    EXPECT_FALSE(options.m_bShelfDisplayJPG);
    EXPECT_FALSE(options.m_bUndoEnabled);
    EXPECT_EQ(options.m_nAutosaveTime, 120);
    EXPECT_EQ(options.m_nSmoothingMode, 0);
    EXPECT_EQ(options.m_nTextRenderingHint, 4);
    EXPECT_EQ(options.m_nUndoLevels, 55);
    EXPECT_FALSE(options.m_bShowDropPictureDialog);
    EXPECT_FALSE(options.m_bShowDropFloatingPictureDialog);
    EXPECT_FALSE(options.m_bCommentAnimation);
    EXPECT_FALSE(options.m_bObjectListAnimation);
    EXPECT_TRUE(options.m_bZoomAnimation);
    EXPECT_FALSE(options.m_bShowIntroScreen);
    EXPECT_TRUE(options.m_bAdvancedDocking);
    EXPECT_EQ(options.m_nCheckInterval, 3);
    EXPECT_FALSE(options.m_bProgramUpdateEnabled);
    EXPECT_STREQ(options.m_strTextNoteFontFace.GetString(), "Verdana");
    EXPECT_EQ(options.m_nTextNoteFontSize, 9);
    EXPECT_EQ(options.m_crTextNoteFontColor, RGB(1, 2, 3));
    EXPECT_STREQ(options.m_strFooterFont.GetString(), "times\t10\t1");
    EXPECT_STREQ(options.m_strFooterText.GetString(), "$(TITLE)");
    EXPECT_EQ(options.m_nFooterAlignment, 0);
}

TEST_F(OptionsTest, AStoredBooleanCountsOnlyWhenExactlyOne)
{
    // 2 is neither of the stored forms of a boolean. It must read as false even for UndoEnabled,
    // whose default is true, so an odd value does not bring back the default.
    m_app->WriteProfileInt("Options", "ZoomAnimation", 2);
    m_app->WriteProfileInt("Options", "UndoEnabled", 2);
    COptionsDlg options;
    EXPECT_FALSE(options.m_bZoomAnimation);
    EXPECT_FALSE(options.m_bUndoEnabled);
}

TEST_F(OptionsTest, LoadingAgainDiscardsChangesMadeInMemory)
{
    COptionsDlg options;
    options.m_bZoomAnimation = true;
    options.m_nUndoLevels = 7;
    // The profile holds nothing yet, because the changes would be saved only on destruction.
    // Loading again therefore returns the defaults, with 20 undo levels in place of 7.
    options.LoadSettings();
    EXPECT_FALSE(options.m_bZoomAnimation);
    EXPECT_EQ(options.m_nUndoLevels, 20);
}

TEST(OptionsValidation, EntriesOfTheGeneralPage)
{
    // The values sit on both sides of each limit: undo levels run from 1 to 1000 and autosave
    // minutes from 1 to 60. For 61 the levels are still valid, the minutes are not, and the days
    // are cut to 30. LimitUpdateDays has no lower limit: -1 stays -1.
    const struct
    {
        int value;
        bool undoLevels;
        bool autosaveMinutes;
        int days;
    } cases[] = {
        {0, false, false, 0},     {1, true, true, 1},     {20, true, true, 20},
        {30, true, true, 30},     {31, true, true, 30},   {45, true, true, 30},
        {60, true, true, 30},     {61, true, false, 30},  {1000, true, false, 30},
        {1001, false, false, 30}, {-1, false, false, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(COptionsDlg::IsValidUndoLevels(c.value), c.undoLevels) << c.value;
        EXPECT_EQ(COptionsDlg::IsValidAutosaveMinutes(c.value), c.autosaveMinutes) << c.value;
        EXPECT_EQ(COptionsDlg::LimitUpdateDays(c.value), c.days) << c.value;
    }
}

TEST(OptionsValidation, TheSpinStaysWithinItsRange)
{
    // The delta counts against the days: 14 with -1 gives 15. The result is then held between 0
    // and 30, so 29 with -5 would be 34 and becomes 30, and 2 with 5 would be -3 and becomes 0.
    const struct
    {
        int days;
        int delta;
        int expected;
    } cases[] = {
        {14, -1, 15}, {14, 1, 13}, {30, -1, 30}, {0, 1, 0}, {29, -5, 30}, {2, 5, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(COptionsDlg::SpinUpdateDays(c.days, c.delta), c.expected)
            << c.days << " " << c.delta;
}

} // namespace
