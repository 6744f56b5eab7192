#include "app/DialogIntroScreen.h"

#include <afxdocview.h>

#include <gtest/gtest.h>

namespace {

class IntroScreenTest : public ::testing::Test
{
protected:
    IntroScreenTest()
    {
        // The list puts each added file first.
        for (const char* pszPath : {"/maps/c.ndp", "/maps/b.ndp", "C:\\Maps\\a.ndp"})
            m_recent.Add(pszPath);
        m_screen.SetRecentFiles(&m_recent);
    }

    CRecentFileList m_recent{0, "Recent File List", "File%d", 4};
    CDialogIntroScreen m_screen;
};

TEST_F(IntroScreenTest, TheRecentLinesStartBelowTheAreasHeading)
{
    struct Case
    {
        CPoint point;
        int nArea;
        int nEntry;
    };
    const Case cases[] = {
        {CPoint(100, 80), CDialogIntroScreen::AREA_NEW, -1},
        {CPoint(100, 150), CDialogIntroScreen::AREA_OPEN, -1},
        {CPoint(130, 205), CDialogIntroScreen::AREA_RECENT, -1},
        {CPoint(130, 206), CDialogIntroScreen::AREA_RECENT, 0},
        {CPoint(130, 218), CDialogIntroScreen::AREA_RECENT, 0},
        {CPoint(130, 219), CDialogIntroScreen::AREA_RECENT, 1},
        {CPoint(110, 230), CDialogIntroScreen::AREA_RECENT, -1}, // left of the names
        {CPoint(130, 250), CDialogIntroScreen::AREA_RECENT, 3},  // the list's empty fourth entry
        {CPoint(130, 265), CDialogIntroScreen::AREA_RECENT, -1}, // beyond the list
        {CPoint(10, 10), CDialogIntroScreen::AREA_NONE, -1},
    };
    for (const Case& test : cases) {
        int nEntry = 99;
        EXPECT_EQ(m_screen.HitTest(test.point, nEntry), test.nArea)
            << test.point.x << "," << test.point.y;
        EXPECT_EQ(nEntry, test.nEntry) << test.point.x << "," << test.point.y;
    }
}

TEST_F(IntroScreenTest, AClickChoosesAnAreaOrARecentMap)
{
    EXPECT_EQ(m_screen.Choose(CPoint(130, 250)), CDialogIntroScreen::AREA_NONE);
    EXPECT_EQ(m_screen.Choose(CPoint(130, 205)), CDialogIntroScreen::AREA_NONE);
    EXPECT_EQ(m_screen.GetSelectedArea(), CDialogIntroScreen::AREA_NONE);
    EXPECT_EQ(m_screen.Choose(CPoint(130, 222)), CDialogIntroScreen::AREA_RECENT);
    EXPECT_EQ(m_screen.GetSelectedRecentFile(), "/maps/b.ndp");
    EXPECT_EQ(m_screen.Choose(CPoint(100, 80)), CDialogIntroScreen::AREA_NEW);
    EXPECT_TRUE(m_screen.GetSelectedRecentFile().IsEmpty());
}

} // namespace
