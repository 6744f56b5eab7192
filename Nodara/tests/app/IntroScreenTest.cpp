/*
 * Checks the intro screen on three levels: its background picture as a resource, its hit testing
 * and choices by plain points without a window, and the created dialog with painting, mouse
 * messages and its check box. IntroScreenTest shares one recent file list among the tests for
 * points and painting. The last fixture works on a profile and creates an application object for
 * each case. Tests that load dialogs or pictures point the resource handle at the running program
 * first and put the previous handle back afterwards.
 */
#include "app/DialogIntroScreen.h"
#include "res/DocumentRes.h"

#include <afxdocview.h>

#include <gtest/gtest.h>
#include <platform/WindowTest.h>

#include <set>

namespace {

// The list is declared before the screen that receives its address, so it is destroyed after the
// screen.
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

    // Room for four files while three are added: entries 0 to 2 are a, b and c, and entry 3 stays
    // empty for the tests of an unused line.
    CRecentFileList m_recent{0, "Recent File List", "File%d", 4};
    CDialogIntroScreen m_screen;
};

// The words of the picture ("New map" here) are set in a scalable face: their edges are smoothed
// into the paper, where letters built of square pixels have ink and paper only.
TEST(IntroPicture, TheWordsAreSetInAScalableFace)
{
    const HINSTANCE hPrevious = AfxGetResourceHandle();
    AfxSetResourceHandle(::GetModuleHandleA(nullptr));
    CBitmap picture;
    const BOOL loaded = picture.LoadBitmap(IDB_INTRO_BACKGROUND);
    // Put back before the assertion, so a picture that fails to load does not leave the changed
    // handle to later tests.
    AfxSetResourceHandle(hPrevious);
    ASSERT_TRUE(loaded);
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    CBitmap* pOld = dc.SelectObject(&picture);
    std::set<COLORREF> colours;
    for (int y = 80; y < 100; ++y)
        for (int x = 110; x < 185; ++x)
            colours.insert(dc.GetPixel(x, y));
    // The picture is taken out of the device context, as a bitmap should not be deleted while it
    // is selected in one.
    dc.SelectObject(pOld);
    // Ink and paper alone would give two colours; six or more need the shades between them at
    // smoothed edges.
    EXPECT_GE(colours.size(), 6u);
}

TEST_F(IntroScreenTest, TheRecentLinesStartBelowTheAreasHeading)
{
    struct Case
    {
        CPoint point;
        int nArea;
        int nEntry;
    };
    // The lines start at y = 206 and are 13 pixels high: 218 is the last pixel of entry 0 and 219
    // the first of entry 1. At y = 250 the offset 44 gives entry 3, and at 265 the offset 59 gives
    // 4, which is past the list's four places.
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
        // A value HitTest() never gives here, so an expected -1 must have been written by the
        // call.
        int nEntry = 99;
        EXPECT_EQ(m_screen.HitTest(test.point, nEntry), test.nArea)
            << test.point.x << "," << test.point.y;
        EXPECT_EQ(nEntry, test.nEntry) << test.point.x << "," << test.point.y;
    }
}

TEST_F(IntroScreenTest, AClickChoosesAnAreaOrARecentMap)
{
    // Hit testing still reports entry 3 and the recent area for these two points, but neither has
    // a file behind it, so nothing is chosen.
    EXPECT_EQ(m_screen.Choose(CPoint(130, 250)), CDialogIntroScreen::AREA_NONE);
    EXPECT_EQ(m_screen.Choose(CPoint(130, 205)), CDialogIntroScreen::AREA_NONE);
    EXPECT_EQ(m_screen.GetSelectedArea(), CDialogIntroScreen::AREA_NONE);
    // y = 222 lies 16 pixels below the first line, which is entry 1, the file b.ndp.
    EXPECT_EQ(m_screen.Choose(CPoint(130, 222)), CDialogIntroScreen::AREA_RECENT);
    EXPECT_EQ(m_screen.GetSelectedRecentFile(), "/maps/b.ndp");
    EXPECT_EQ(m_screen.Choose(CPoint(100, 80)), CDialogIntroScreen::AREA_NEW);
    // Choosing another area also drops the recent file chosen before.
    EXPECT_TRUE(m_screen.GetSelectedRecentFile().IsEmpty());
}

} // namespace

namespace {

TEST_F(IntroScreenTest, TheHoveredAreaAndTheRecentNamesArePainted)
{
    const HINSTANCE hPrevious = AfxGetResourceHandle();
    AfxSetResourceHandle(::GetModuleHandleA(nullptr));
    ASSERT_TRUE(m_screen.Create(IDD_INTRO_SCREEN, nullptr));
    m_screen.ShowWindow(SW_SHOWNOACTIVATE);
    // The same point that the hit test places in the "new" area. No real mouse is needed, since
    // the position travels in the message.
    m_screen.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(100, 80));
    // Paints at once, so the pixels read below show the hovered state.
    m_screen.UpdateWindow();
    const HWND hWnd = m_screen.GetSafeHwnd();
    CWnd* pBox = m_screen.GetDlgItem(IDC_INTRO_DONT_SHOW);
    ASSERT_NE(pBox, nullptr);
    CRect box;
    pBox->GetWindowRect(&box);
    // GetWindowRect() answers in screen coordinates; the expected place of the box is given in the
    // dialog's own.
    m_screen.ScreenToClient(&box);
    EXPECT_EQ(box, CRect(255, 290, 268, 303));
    EXPECT_TRUE(pBox->IsWindowVisible());
    EXPECT_EQ(platform::GetBackBufferPixel(hWnd, 60, 62), RGB(230, 238, 250));  // "new" hovered
    EXPECT_EQ(platform::GetBackBufferPixel(hWnd, 40, 130), RGB(255, 255, 255)); // "open" not
    // Handles what is still queued before the picture of the window is saved.
    MSG msg;
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
        ::DispatchMessage(&msg);
    platform::SaveWindowImage(hWnd, (::testing::TempDir() + "introscreen.png").c_str());
    m_screen.DestroyWindow();
    AfxSetResourceHandle(hPrevious);
}

} // namespace

#include "../AppTestSupport.h"
#include "app/MindMapApp.h"
#include "app/OptionsDlg.h"

namespace {

class IntroScreenChoiceTest : public ProfileTest
{
};

TEST_F(IntroScreenChoiceTest, TheBoxStopsTheScreenForTheProfileAndTheOptionsAlike)
{
    // A checked box means "do not show" and stores 0; a clear one stores 1.
    const struct
    {
        const char* name;
        bool checked;
        int expected;
    } cases[] = {{"box checked", true, 0}, {"box clear", false, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CMindMapApp app;
        app.SetRegistryKey("Tarnvale");
        app.SetAppRegEntry("Nodara 2.0 QX");
        // 7 is neither of the values the dialog stores, and it is also the default of the read
        // below, so a dialog that wrote nothing would be noticed.
        app.WriteProfileInt("Options", "ShowIntroScreen", 7);
        COptionsDlg* pOptions = GetOptionsDialog();
        const HINSTANCE hPrevious = AfxGetResourceHandle();
        AfxSetResourceHandle(::GetModuleHandleA(nullptr));
        CDialogIntroScreen screen;
        ASSERT_TRUE(screen.Create(IDD_INTRO_SCREEN, nullptr));
        screen.CheckDlgButton(IDC_INTRO_DONT_SHOW, c.checked ? BST_CHECKED : BST_UNCHECKED);
        // Letting the button go over the "new" area makes the choice, and the state of the box is
        // stored with it.
        screen.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(100, 80));
        EXPECT_EQ(screen.GetSelectedArea(), CDialogIntroScreen::AREA_NEW);
        EXPECT_EQ(app.GetProfileInt("Options", "ShowIntroScreen", 7), c.expected);
        // The options write their copy back when they go; it must agree.
        EXPECT_EQ(pOptions->m_bShowIntroScreen, c.expected == 1);
        // The choice can have closed the window already, so it is destroyed only if it still
        // exists.
        if (screen.GetSafeHwnd())
            screen.DestroyWindow();
        AfxSetResourceHandle(hPrevious);
        // The options go while the application object of this turn is still alive, as they write
        // to its profile; the next turn then starts with new ones.
        delete pOptions;
    }
}

} // namespace
