#include <unistd.h>
#include <windows.h>

#include <gtest/gtest.h>
#include <platform/CommonDialogTest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

struct CallbackLog
{
    std::string initialFolder;
    std::vector<std::pair<UINT, std::string>> calls; // message, selection path
};

int CALLBACK RecordingCallback(HWND hwnd, UINT msg, LPARAM lParam, LPARAM lpData)
{
    auto* log = reinterpret_cast<CallbackLog*>(lpData);
    std::string path;
    if (msg == BFFM_SELCHANGED) {
        char buffer[MAX_PATH];
        if (SHGetPathFromIDList(reinterpret_cast<PCIDLIST_ABSOLUTE>(lParam), buffer))
            path = buffer;
    }
    log->calls.emplace_back(msg, path);
    if (msg == BFFM_INITIALIZED && !log->initialFolder.empty())
        SendMessage(hwnd, BFFM_SETSELECTION, TRUE,
                    reinterpret_cast<LPARAM>(log->initialFolder.c_str()));
    return 0;
}

class CommDlgBrowseFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_dir = ::testing::TempDir() + "commdlg-folder-" + std::to_string(getpid());
        std::filesystem::create_directories(m_dir + "/maps");
        m_bi.pszDisplayName = m_name;
        m_bi.lpszTitle = "Choose the folder";
        m_bi.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
        m_bi.lpfn = RecordingCallback;
        m_bi.lParam = reinterpret_cast<LPARAM>(&m_log);
    }
    void TearDown() override
    {
        platform::SetCommonDialogHook({});
        std::filesystem::remove_all(m_dir);
    }

    void Answer(std::string folder, bool confirm = true)
    {
        platform::SetCommonDialogHook(
            [this, folder, confirm](const platform::CommonDialogRequest& request,
                                    platform::CommonDialogAnswer& answer) {
                m_request = request;
                answer.folder = folder;
                return confirm;
            });
    }

    std::string m_dir;
    char m_name[MAX_PATH] = {};
    BROWSEINFO m_bi = {};
    CallbackLog m_log;
    platform::CommonDialogRequest m_request;
};

TEST_F(CommDlgBrowseFolderTest, CallbackSetsTheSelectionAndHearsEveryChange)
{
    m_log.initialFolder = m_dir;
    Answer(m_dir + "/maps");
    PIDLIST_ABSOLUTE pidl = SHBrowseForFolder(&m_bi);
    ASSERT_NE(pidl, nullptr);
    EXPECT_EQ(m_request.kind, platform::CommonDialog::Folder);
    EXPECT_EQ(m_request.title, "Choose the folder");
    EXPECT_EQ(m_request.folder, m_dir); // set by the callback before the dialog showed
    const std::vector<std::pair<UINT, std::string>> expected = {
        {BFFM_INITIALIZED, ""}, {BFFM_SELCHANGED, m_dir}, {BFFM_SELCHANGED, m_dir + "/maps"}};
    EXPECT_EQ(m_log.calls, expected);
    char path[MAX_PATH];
    ASSERT_TRUE(SHGetPathFromIDList(pidl, path));
    EXPECT_EQ(std::string(path), m_dir + "/maps");
    EXPECT_STREQ(m_name, "maps");
    CoTaskMemFree(pidl);
}

TEST_F(CommDlgBrowseFolderTest, TrailingSeparatorsAndBackslashesAreNormalised)
{
    Answer(m_dir + "\\maps\\");
    PIDLIST_ABSOLUTE pidl = SHBrowseForFolder(&m_bi);
    ASSERT_NE(pidl, nullptr);
    char path[MAX_PATH];
    ASSERT_TRUE(SHGetPathFromIDList(pidl, path));
    EXPECT_EQ(std::string(path), m_dir + "/maps");
    ILFree(pidl);
}

TEST_F(CommDlgBrowseFolderTest, CancelAndMissingFoldersGiveNoList)
{
    const std::pair<std::string, bool> cases[] = {{"/maps", false}, {"/missing", true}};
    for (const auto& [folder, confirm] : cases) {
        SCOPED_TRACE(folder);
        Answer(m_dir + folder, confirm);
        EXPECT_EQ(SHBrowseForFolder(&m_bi), nullptr);
    }
}

TEST_F(CommDlgBrowseFolderTest, PathFromABadListFails)
{
    char path[MAX_PATH] = "stale";
    EXPECT_FALSE(SHGetPathFromIDList(nullptr, path));
    EXPECT_STREQ(path, "");
    const USHORT empty = 0;
    EXPECT_FALSE(SHGetPathFromIDList(reinterpret_cast<PCIDLIST_ABSOLUTE>(&empty), path));
    EXPECT_EQ(SHBrowseForFolder(nullptr), nullptr);
}

} // namespace
