/*
 * Tests the about box, options pages, splash screen and shell registration with real windows but
 * no person. Each test gets its own application object on top of a clean profile, writes the
 * settings it needs before the window is created, and then reads controls and members back. The
 * dialogs are made with Create, as a modal call would wait for input. Clicks, messages and the
 * answer of the colour dialog come from the tests themselves.
 */
#include "AppTestSupport.h"
#include "app/AboutNodara.h"
#include "app/MMSplashScreen.h"
#include "app/MindMapApp.h"
#include "app/OptionsDlg.h"
#include "res/resource.h"

#include <windows.h>
#include <winreg.h>

#include <platform/CommonDialogTest.h>
#include <platform/WindowTest.h>

#include <memory>

namespace fs = std::filesystem;

namespace {

class DialogsTest : public ProfileTest
{
protected:
    void SetUp() override
    {
        // The base goes first: it resets the registry and folders that the application then uses.
        ProfileTest::SetUp();
        m_app = std::make_unique<CMindMapApp>();
        m_app->SetRegistryKey("Tarnvale");
        m_app->SetAppRegEntry("Nodara 2.0 QX");
    }
    void TearDown() override
    {
        // The application goes while its folder and registry are still there.
        m_app.reset();
        ProfileTest::TearDown();
    }
    // A picture of the window for a person to look at, when NODARA_KEEP_IMAGES names a folder.
    static void KeepImage(CWnd& wnd, const char* name)
    {
        // The window is shown and painted in each run; only saving the picture depends on the
        // variable.
        wnd.ShowWindow(SW_SHOW);
        wnd.UpdateWindow();
        platform::PumpMessages();
        if (const char* folder = std::getenv("NODARA_KEEP_IMAGES"))
            platform::SaveWindowImage(wnd.m_hWnd, (fs::path(folder) / name).c_str());
    }
    static CString Text(CWnd& dialog, int id)
    {
        CString text;
        dialog.GetDlgItemText(id, text);
        return text;
    }
    static void Click(CWnd& page, int id, bool check)
    {
        // CheckDlgButton only changes the mark and sends no notice, so the click is sent to the
        // page by hand; SendMessage returns after the handler has run.
        page.CheckDlgButton(id, check ? BST_CHECKED : BST_UNCHECKED);
        page.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                         reinterpret_cast<LPARAM>(page.GetDlgItem(id)->m_hWnd));
    }

    std::unique_ptr<CMindMapApp> m_app;
};

TEST_F(DialogsTest, AboutShowsVersionUserAndTheInstallationsText)
{
    WriteFile("install/resources/about.txt", "First\nSecond\n");
    // BaseDir ends with a slash, and the text is found in the resources folder below it.
    m_app->WriteProfileString("", "BaseDir", (m_dir / "install").string().append("/").c_str());
    m_app->WriteProfileString("About", "Name", "Ada");
    CAboutNodara about;
    ASSERT_TRUE(about.Create(IDD_ABOUTBOX, nullptr));
    EXPECT_STREQ(Text(about, IDC_ABOUT_VERSION).GetString(),
                 "Tarnvale Nodara QX version 2.0 (build 190)");
    // Line ends become CR LF, which an edit control needs to break lines.
    EXPECT_STREQ(Text(about, IDC_ABOUT_TEXT).GetString(), "First\r\nSecond\r\n");
    EXPECT_STREQ(Text(about, IDC_ABOUT_NAME).GetString(), "Ada");
    EXPECT_STREQ(Text(about, IDC_ABOUT_COMPANY).GetString(), "");
    KeepImage(about, "about.png");
    about.DestroyWindow();
}

TEST_F(DialogsTest, AboutWithoutTheTextFileHasAnEmptyBox)
{
    // This folder is not made: the dialog must still open, with the text empty.
    m_app->WriteProfileString("", "BaseDir", (m_dir / "nowhere/").c_str());
    CAboutNodara about;
    ASSERT_TRUE(about.Create(IDD_ABOUTBOX, nullptr));
    EXPECT_TRUE(Text(about, IDC_ABOUT_TEXT).IsEmpty());
    EXPECT_TRUE(Text(about, IDC_ABOUT_NAME).IsEmpty());
    about.DestroyWindow();
}

TEST_F(DialogsTest, OptionsPagesShowAndEditTheSettings)
{
    COptionsDlg options;
    ASSERT_TRUE(options.Create(IDD_OPTIONS, nullptr));
    COptionsGeneralDlg* pGeneral = options.GetGeneralPage();
    ASSERT_NE(pGeneral, nullptr);
    CWnd& page = *pGeneral;
    // Nothing was written to these settings in the profile, so the checks below pin the defaults.
    EXPECT_EQ(page.IsDlgButtonChecked(IDC_MAP_ANTIALIAS), static_cast<UINT>(BST_CHECKED));
    EXPECT_EQ(page.IsDlgButtonChecked(IDC_TEXT_ANTIALIAS), static_cast<UINT>(BST_UNCHECKED));
    EXPECT_EQ(page.IsDlgButtonChecked(IDC_ANIMATE_ZOOM), static_cast<UINT>(BST_UNCHECKED));
    EXPECT_EQ(page.IsDlgButtonChecked(IDC_SHOW_WELCOME), static_cast<UINT>(BST_CHECKED));
    EXPECT_STREQ(Text(page, IDC_UNDO_LEVELS).GetString(), "20");
    EXPECT_STREQ(Text(page, IDC_AUTOSAVE_MINUTES).GetString(), "5");
    EXPECT_STREQ(Text(page, IDC_UPDATE_DAYS).GetString(), "14");
    KeepImage(options, "options.png");

    // A ticked box stands for 4 and an unticked one for 0, in this setting and in the smoothing
    // mode.
    Click(page, IDC_TEXT_ANTIALIAS, true);
    EXPECT_EQ(options.m_nTextRenderingHint, 4);
    Click(page, IDC_MAP_ANTIALIAS, false);
    EXPECT_EQ(options.m_nSmoothingMode, 0);

    // Refused entries: the undo levels come back, the interval stays.
    page.SetDlgItemText(IDC_UNDO_LEVELS, "1001");
    page.SetDlgItemText(IDC_AUTOSAVE_MINUTES, "61");
    pGeneral->CommitEdits();
    EXPECT_STREQ(Text(page, IDC_UNDO_LEVELS).GetString(), "20");
    EXPECT_EQ(options.m_nUndoLevels, 20);
    // Kept in seconds while the page shows minutes: 5 is 300, and the 2 entered below gives 120.
    EXPECT_EQ(options.m_nAutosaveTime, 300);
    page.SetDlgItemText(IDC_UNDO_LEVELS, "50");
    page.SetDlgItemText(IDC_AUTOSAVE_MINUTES, "2");
    pGeneral->CommitEdits();
    EXPECT_EQ(options.m_nUndoLevels, 50);
    EXPECT_EQ(options.m_nAutosaveTime, 120);

    page.SetDlgItemText(IDC_UPDATE_DAYS, "45");
    // This field corrects itself as it is changed, without CommitEdits: 45 is cut to 30.
    EXPECT_STREQ(Text(page, IDC_UPDATE_DAYS).GetString(), "30");
    EXPECT_EQ(options.m_nCheckInterval, 30);

    Click(page, IDC_UPDATE_ENABLED, false);
    EXPECT_FALSE(options.m_bProgramUpdateEnabled);
    EXPECT_FALSE(page.GetDlgItem(IDC_UPDATE_DAYS)->IsWindowEnabled());
    EXPECT_FALSE(page.GetDlgItem(IDC_UPDATE_SPIN)->IsWindowEnabled());

    // Cancel: everything changed in the pages comes back from the profile.
    options.LoadSettings();
    // The edits above reached only the dialog's members, so loading gives the defaults again.
    EXPECT_EQ(options.m_nTextRenderingHint, 0);
    EXPECT_EQ(options.m_nSmoothingMode, 4);
    EXPECT_TRUE(options.m_bProgramUpdateEnabled);
    options.DestroyWindow();
}

TEST_F(DialogsTest, FontsPageColourButtonShowsTheColourAndTakesAChosenOne)
{
    // Written before the dialog is created, so that the colour is there when the settings are
    // read.
    m_app->WriteProfileInt("Options", "DefaultTextNoteFontColor", RGB(200, 0, 0));
    COptionsDlg options;
    ASSERT_TRUE(options.Create(IDD_OPTIONS, nullptr));
    COptionsFontsDlg* pFonts = options.GetFontsPage();
    ASSERT_NE(pFonts, nullptr);
    options.ShowWindow(SW_SHOW);
    // The general page is hidden so that it does not cover the button.
    options.GetGeneralPage()->ShowWindow(SW_HIDE);
    pFonts->ShowWindow(SW_SHOW);
    // Clicked as a person clicks: through the tab control whose display area holds the page.
    CWnd* pButton = pFonts->GetDlgItem(IDC_NOTE_FONT_COLOR);
    ASSERT_NE(pButton, nullptr);
    // Forces a repaint and handles waiting messages before reading the middle pixel, so the colour
    // is the one drawn now.
    const auto swatch = [pButton] {
        pButton->Invalidate();
        pButton->UpdateWindow();
        platform::PumpMessages();
        CRect rect;
        pButton->GetClientRect(&rect);
        return platform::GetBackBufferPixel(pButton->m_hWnd, rect.CenterPoint().x,
                                            rect.CenterPoint().y);
    };
    EXPECT_EQ(swatch(), RGB(200, 0, 0));
    KeepImage(options, "options-fonts.png");

    COLORREF offered = 0;
    // Answers in place of the colour dialog: notes the colour offered before overwriting it, and
    // returns true so that the new one is taken.
    platform::SetCommonDialogHook(
        [&offered](const platform::CommonDialogRequest&, platform::CommonDialogAnswer& answer) {
            offered = answer.color;
            answer.color = RGB(0, 128, 0);
            return true;
        });
    CRect rect;
    pButton->GetClientRect(&rect);
    platform::SendTestClick(pButton->m_hWnd, platform::TestButton::Left, rect.CenterPoint().x,
                            rect.CenterPoint().y);
    platform::PumpMessages();
    // Taken away at once, since the hook refers to the local variable offered.
    platform::SetCommonDialogHook({});
    EXPECT_EQ(offered, RGB(200, 0, 0));
    EXPECT_EQ(swatch(), RGB(0, 128, 0));
    EXPECT_EQ(options.m_crTextNoteFontColor, RGB(200, 0, 0)); // taken over only on Apply
    pFonts->Commit();
    EXPECT_EQ(options.m_crTextNoteFontColor, RGB(0, 128, 0));
    options.DestroyWindow();
}

TEST_F(DialogsTest, SplashSizesItselfToItsPictureAndClosesOnce)
{
    // A time of 0 means no timer, so the window stays until the test hides it.
    auto* pSplash = new CMMSplashScreen(0);
    ASSERT_TRUE(pSplash->Create(true));
    EXPECT_EQ(pSplash->GetImageSize(), CSize(445, 320));
    EXPECT_FALSE(pSplash->HasTimer());
    CRect window;
    pSplash->GetWindowRect(&window);
    EXPECT_EQ(window.Size(), CSize(445 + 16, 320 + 16));
    KeepImage(*pSplash, "splash.png");
    // The handle is copied beforehand because pSplash is not used once the window has closed.
    const HWND hSplash = pSplash->m_hWnd;
    CMMSplashScreen::HideSplashScreen();
    EXPECT_FALSE(IsWindow(hSplash));
    EXPECT_EQ(CMMSplashScreen::GetCurrent(), nullptr);
    CMMSplashScreen::HideSplashScreen(); // nothing left to close
}

TEST_F(DialogsTest, SplashClosesOnAClick)
{
    auto* pSplash = new CMMSplashScreen(5000);
    ASSERT_TRUE(pSplash->Create(true));
    EXPECT_TRUE(pSplash->HasTimer());
    // Handed straight to PreTranslateMessage, so no message loop is needed; true means the message
    // was used up.
    MSG msg{};
    msg.hwnd = pSplash->m_hWnd;
    msg.message = WM_LBUTTONDOWN;
    const HWND hSplash = pSplash->m_hWnd;
    EXPECT_TRUE(pSplash->PreTranslateMessage(&msg));
    EXPECT_FALSE(IsWindow(hSplash));
    EXPECT_EQ(CMMSplashScreen::GetCurrent(), nullptr);
}

TEST_F(DialogsTest, ShellRegistrationWritesBothFileTypes)
{
    m_app->RegisterShellFileTypes();
    char value[1024] = {};
    LONG size = sizeof(value);
    ASSERT_EQ(RegQueryValueA(HKEY_CLASSES_ROOT, ".ndp", value, &size), ERROR_SUCCESS);
    EXPECT_STREQ(value, "Nodara.Document");
    // The call overwrites size with the length found: 16 after the first value, too little for the
    // 25 bytes of the next, so it is set to the full buffer before each call.
    size = sizeof(value);
    ASSERT_EQ(RegQueryValueA(HKEY_CLASSES_ROOT, ".ndt", value, &size), ERROR_SUCCESS);
    EXPECT_STREQ(value, "Nodara.Document.Template");
    for (const char* key : {"Nodara.Document\\shell\\open\\command",
                            "Nodara.Document.Template\\shell\\open\\command"}) {
        size = sizeof(value);
        ASSERT_EQ(RegQueryValueA(HKEY_CLASSES_ROOT, key, value, &size), ERROR_SUCCESS) << key;
        const std::string command = value;
        // The path is quoted so that one with blanks stays a single argument; the folder has to
        // end with a separator because the name follows directly.
        const std::string program = "\"" + std::string(m_app->GetExeFolder().GetString())
                                    + m_app->GetExeName().GetString() + "\"";
        EXPECT_EQ(command, program + " \"%1\" \"%2\"") << key;
    }
    size = sizeof(value);
    ASSERT_EQ(RegQueryValueA(HKEY_CLASSES_ROOT, "Nodara.Document\\DefaultIcon", value, &size),
              ERROR_SUCCESS);
    // In DefaultIcon the number after the comma picks the icon within the file.
    EXPECT_TRUE(std::string(value).ends_with(",1"));
}

} // namespace
