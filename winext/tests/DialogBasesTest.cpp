#include "data/winextTestIds.h"

#include <winext/EApplication.h>
#include <winext/EDialog.h>
#include <winext/EFileDialog.h>
#include <winext/NewIconButton.h>

#include <unistd.h>
#include <winreg.h>

#include <gtest/gtest.h>
#include <platform/ShellExecuteTest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

class ProfileApp : public EApplication
{
public:
    ProfileApp()
        : EApplication("DialogTest")
    {
        SetRegistryKey("TestMaker");
    }
};

class DialogBasesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(m_dir);
        setenv("XDG_CONFIG_HOME", m_dir.c_str(), 1);
        platform::ResetRegistryForTests();
        m_app = std::make_unique<ProfileApp>();
    }
    void TearDown() override
    {
        m_app.reset();
        platform::ResetRegistryForTests();
        std::filesystem::remove_all(m_dir);
    }

    std::string m_dir = ::testing::TempDir() + "winext-dialogs-" + std::to_string(getpid());
    std::unique_ptr<ProfileApp> m_app;
};

class PlacedDialog : public EDialog
{
public:
    PlacedDialog(UINT templateId, const char* entry, UINT helpId = 0)
        : EDialog(templateId, nullptr, helpId)
    {
        SetEntryName(entry);
    }
};

CRect WindowRectOf(CWnd& wnd)
{
    CRect rect;
    wnd.GetWindowRect(&rect);
    return rect;
}

TEST_F(DialogBasesTest, APositionOffScreenComesBackInside)
{
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    m_app->WriteProfileString("Dialog Positions", "Fixed", "-50 20 200 100");
    PlacedDialog fixed(IDD_FIXED, "Fixed", IDC_HELPBUTTON);
    ASSERT_TRUE(fixed.Create());
    CRect placed = WindowRectOf(fixed);
    EXPECT_EQ(placed.TopLeft(), CPoint(0, 20));
    EXPECT_NE(placed.Width(), 200); // the designed size stays
    EXPECT_NE(placed.Height(), 100);
    EXPECT_TRUE(fixed.GetDlgItem(IDC_HELPBUTTON)->GetStyle() & WS_VISIBLE);

    fixed.MoveWindow(30, 40, placed.Width(), placed.Height());
    fixed.DestroyWindow();
    CString expected;
    expected.Format("30 40 %d %d", placed.Width(), placed.Height());
    EXPECT_EQ(m_app->GetProfileString("Dialog Positions", "Fixed", ""), expected);

    CString wide;
    wide.Format("%d 10 400 %d", screenWidth - 100, 300);
    m_app->WriteProfileString("Dialog Positions", "Sizable", wide);
    PlacedDialog sizable(IDD_SIZABLE, "Sizable");
    ASSERT_TRUE(sizable.Create());
    EXPECT_EQ(WindowRectOf(sizable), CRect(screenWidth - 400, 10, screenWidth, 310));
    sizable.DestroyWindow();
}

TEST_F(DialogBasesTest, ADialogWithoutAnEntryNameKeepsNothing)
{
    PlacedDialog plain(IDD_FIXED, "");
    ASSERT_TRUE(plain.Create());
    plain.DestroyWindow();
    HKEY key = nullptr;
    EXPECT_NE(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\TestMaker\\DialogTest\\Dialog Positions",
                            0, KEY_READ, &key),
              ERROR_SUCCESS);
}

class HistoryDialog : public EFileDialog
{
public:
    HistoryDialog()
        : EFileDialog(TRUE, 0, "Recent", IDS_XML_FILTER)
    {}
    using EFileDialog::LoadHistory;
    using EFileDialog::RememberFolder;
};

TEST_F(DialogBasesTest, TheFilterNamesTheDefaultExtension)
{
    EFileDialog dialog(TRUE, static_cast<UINT>(IDS_XML_FILTER));
    EXPECT_EQ(dialog.GetDefaultExtension(), "xml");
    EXPECT_STREQ(dialog.m_ofn.lpstrDefExt, "xml");
    const char expected[] = "XML documents\0*.xml\0\0";
    EXPECT_EQ(std::memcmp(dialog.m_ofn.lpstrFilter, expected, sizeof(expected)), 0);
    EFileDialog plain(FALSE, "Text|*.txt||");
    EXPECT_EQ(plain.GetDefaultExtension(), "");
    EXPECT_EQ(std::memcmp(plain.m_ofn.lpstrFilter, "Text\0*.txt\0\0", 12), 0);
}

TEST_F(DialogBasesTest, TheFolderHistoryKeepsTenMostRecentFirst)
{
    std::vector<std::string> folders;
    for (int i = 0; i < 11; ++i) {
        folders.push_back(m_dir + "/Folder" + std::to_string(i) + "/");
        std::filesystem::create_directories(folders.back());
    }
    {
        HistoryDialog dialog;
        for (const std::string& folder : folders)
            dialog.RememberFolder((folder + "map.ndp").c_str());
    }
    EXPECT_EQ(m_app->GetProfileString("Recent", "History1", ""), folders[10].c_str());
    EXPECT_EQ(m_app->GetProfileString("Recent", "History10", ""), folders[1].c_str());
    EXPECT_EQ(m_app->GetProfileString("Recent", "History11", ""), "");

    HistoryDialog again;
    again.LoadHistory();
    ASSERT_EQ(again.GetHistory().size(), 10u);
    CString upper = folders[5].c_str();
    upper.Replace("Folder5", "FOLDER5"); // the same folder to the history, whatever its case
    again.RememberFolder(upper + "other.ndp");
    EXPECT_EQ(again.GetHistory().size(), 10u);
    EXPECT_EQ(again.GetHistory().front(), upper);
    EXPECT_EQ(m_app->GetProfileString("Recent", "History2", ""), folders[10].c_str());

    std::filesystem::remove_all(folders[10]); // stale folders are skipped
    HistoryDialog stale;
    stale.LoadHistory();
    EXPECT_LT(stale.GetHistory().size(), 10u);
    for (const CString& folder : stale.GetHistory())
        EXPECT_NE(folder, folders[10].c_str());
}

TEST_F(DialogBasesTest, TheHelpButtonOpensTheHelpFile)
{
    std::vector<std::string> opened;
    platform::SetShellExecuteHook([&](const platform::ShellExecuteRequest& request) {
        opened.push_back(request.file);
        return true;
    });
    PlacedDialog withHelp(IDD_FIXED, "", IDC_HELPBUTTON);
    ASSERT_TRUE(withHelp.Create());
    CWnd* help = withHelp.GetDlgItem(IDC_HELPBUTTON);
    withHelp.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                         reinterpret_cast<LPARAM>(withHelp.GetDlgItem(IDOK)->GetSafeHwnd()));
    EXPECT_TRUE(opened.empty());
    withHelp.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_HELPBUTTON, BN_CLICKED),
                         reinterpret_cast<LPARAM>(help->GetSafeHwnd()));
    EXPECT_EQ(opened, std::vector<std::string>{m_app->m_pszHelpFilePath});
    withHelp.DestroyWindow();

    // Without a help button the same id is an ordinary command.
    opened.clear();
    PlacedDialog without(IDD_FIXED, "");
    ASSERT_TRUE(without.Create());
    without.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_HELPBUTTON, BN_CLICKED), 0);
    EXPECT_TRUE(opened.empty());
    without.DestroyWindow();
    platform::SetShellExecuteHook({});
}

TEST_F(DialogBasesTest, IconButtonsPlaceTheirIcon)
{
    CNewIconButton left(CNewIconButton::ICON_HELP, 16, 16, CNewIconButton::ICONPOS_LEFT);
    EXPECT_EQ(left.IconOrigin(CSize(80, 24), false), CPoint(8, 4));
    EXPECT_EQ(left.IconOrigin(CSize(80, 24), true), CPoint(9, 5));
    CNewIconButton folder(CNewIconButton::ICON_FOLDER, 16, 16, CNewIconButton::ICONPOS_LEFT);
    EXPECT_EQ(folder.IconOrigin(CSize(80, 24), false), CPoint(32, 4)); // always centred
    CNewIconButton right(static_cast<HICON>(nullptr), 16, 16, CNewIconButton::ICONPOS_RIGHT);
    EXPECT_EQ(right.IconOrigin(CSize(80, 24), false), CPoint(56, 4));
}

} // namespace
