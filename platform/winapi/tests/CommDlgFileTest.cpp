#include <commdlg.h>
#include <unistd.h>
#include <windows.h>

#include <gtest/gtest.h>
#include <platform/CommonDialogTest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

class CommDlgFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_dir = ::testing::TempDir() + "commdlg-file-" + std::to_string(getpid());
        std::filesystem::create_directories(m_dir);
        for (const char* name : {"a.txt", "b.txt", "c.md"})
            std::ofstream(m_dir + "/" + name) << "x";
        m_ofn.lStructSize = sizeof(m_ofn);
        m_ofn.lpstrFile = m_buffer;
        m_ofn.nMaxFile = sizeof(m_buffer);
        m_ofn.lpstrFilter = "Text (*.txt)\0*.txt\0Markdown\0*.md;*.markdown\0All files\0*\0";
        m_ofn.lpstrInitialDir = m_dir.c_str();
    }
    void TearDown() override
    {
        platform::SetCommonDialogHook({});
        std::filesystem::remove_all(m_dir);
    }

    // Answers with files; keeps the request for the test to check.
    void Answer(std::vector<std::string> files, int filterIndex = 0)
    {
        platform::SetCommonDialogHook(
            [this, files, filterIndex](const platform::CommonDialogRequest& request,
                                       platform::CommonDialogAnswer& answer) {
                m_request = request;
                answer.files = files;
                if (filterIndex)
                    answer.filterIndex = filterIndex;
                return true;
            });
    }

    std::string m_dir;
    char m_buffer[MAX_PATH] = {};
    OPENFILENAMEA m_ofn = {};
    platform::CommonDialogRequest m_request;
};

TEST_F(CommDlgFileTest, RequestCarriesFiltersFolderTitleAndInitialName)
{
    std::strcpy(m_buffer, "draft.txt");
    m_ofn.lpstrTitle = "Export";
    m_ofn.nFilterIndex = 2;
    Answer({m_dir + "/a.txt"});
    ASSERT_TRUE(GetOpenFileName(&m_ofn));
    EXPECT_EQ(m_request.kind, platform::CommonDialog::Open);
    EXPECT_EQ(m_request.title, "Export");
    EXPECT_EQ(m_request.folder, m_dir);
    EXPECT_EQ(m_request.fileName, "draft.txt");
    const std::vector<std::pair<std::string, std::string>> filters = {
        {"Text (*.txt)", "*.txt"}, {"Markdown", "*.md;*.markdown"}, {"All files", "*"}};
    EXPECT_EQ(m_request.filters, filters);
    EXPECT_EQ(m_ofn.nFilterIndex, 2u); // kept when the user does not change it
}

TEST_F(CommDlgFileTest, InitialPathInTheBufferOverridesTheInitialFolder)
{
    const std::string initial = m_dir + "\\sub\\plan.ndp"; // stored Windows paths still work
    std::strcpy(m_buffer, initial.c_str());
    Answer({"plan.ndp"});
    ASSERT_TRUE(GetSaveFileName(&m_ofn));
    EXPECT_EQ(m_request.kind, platform::CommonDialog::Save);
    EXPECT_EQ(m_request.folder, m_dir + "/sub");
    EXPECT_EQ(m_request.fileName, "plan.ndp");
    EXPECT_STREQ(m_buffer, (m_dir + "/sub/plan.ndp").c_str());
}

TEST_F(CommDlgFileTest, SingleFileFillsOffsetsTitleAndFilterIndex)
{
    char title[64] = {};
    m_ofn.lpstrFileTitle = title;
    m_ofn.nMaxFileTitle = sizeof(title);
    Answer({m_dir + "/c.md"}, 2);
    ASSERT_TRUE(GetOpenFileName(&m_ofn));
    const std::string path = m_dir + "/c.md";
    EXPECT_STREQ(m_buffer, path.c_str());
    EXPECT_EQ(m_ofn.nFileOffset, m_dir.size() + 1);
    EXPECT_STREQ(m_buffer + m_ofn.nFileExtension, "md");
    EXPECT_EQ(m_ofn.nFilterIndex, 2u);
    EXPECT_STREQ(title, "c.md");
    EXPECT_EQ(CommDlgExtendedError(), 0u);
}

TEST_F(CommDlgFileTest, DefaultExtensionIsAddedOnlyToNamesWithoutOne)
{
    m_ofn.lpstrDefExt = "ndp";
    const std::pair<const char*, std::string> cases[] = {
        {"plan", "/plan.ndp"}, {"plan.txt", "/plan.txt"}, {"v1.0/plan", "/v1.0/plan.ndp"}};
    for (const auto& [typed, expected] : cases) {
        SCOPED_TRACE(typed);
        Answer({typed});
        ASSERT_TRUE(GetSaveFileName(&m_ofn));
        EXPECT_EQ(std::string(m_buffer), m_dir + expected);
        EXPECT_STREQ(m_buffer + m_ofn.nFileExtension, std::strrchr(expected.c_str(), '.') + 1);
        EXPECT_EQ((m_ofn.Flags & OFN_EXTENSIONDIFFERENT) != 0, std::string(typed) == "plan.txt");
        m_buffer[0] = '\0';
    }
}

TEST_F(CommDlgFileTest, NameWithoutExtensionPointsAtItsEnd)
{
    Answer({m_dir + "/README"});
    ASSERT_TRUE(GetSaveFileName(&m_ofn));
    EXPECT_EQ(m_ofn.nFileExtension, std::strlen(m_buffer));
}

TEST_F(CommDlgFileTest, MultipleSelectionListsTheFolderThenTheNames)
{
    m_ofn.Flags = OFN_ALLOWMULTISELECT | OFN_EXPLORER | OFN_FILEMUSTEXIST;
    Answer({m_dir + "/a.txt", m_dir + "/b.txt"});
    ASSERT_TRUE(GetOpenFileName(&m_ofn));
    const std::string expected = m_dir + std::string("\0a.txt\0b.txt\0\0", 14);
    EXPECT_EQ(std::string(m_buffer, expected.size()), expected);
    EXPECT_EQ(m_ofn.nFileOffset, m_dir.size() + 1);
    EXPECT_STREQ(m_buffer + m_ofn.nFileOffset, "a.txt");
}

TEST_F(CommDlgFileTest, OneFileOfAMultipleSelectionIsAPlainPath)
{
    m_ofn.Flags = OFN_ALLOWMULTISELECT | OFN_EXPLORER;
    Answer({m_dir + "/a.txt"});
    ASSERT_TRUE(GetOpenFileName(&m_ofn));
    EXPECT_EQ(std::string(m_buffer), m_dir + "/a.txt");
    EXPECT_EQ(m_buffer[std::strlen(m_buffer) + 1], '\0');
}

TEST_F(CommDlgFileTest, WithoutMultipleSelectionOnlyTheFirstFileIsReturned)
{
    Answer({m_dir + "/a.txt", m_dir + "/b.txt"});
    ASSERT_TRUE(GetOpenFileName(&m_ofn));
    EXPECT_EQ(std::string(m_buffer), m_dir + "/a.txt");
}

TEST_F(CommDlgFileTest, TooSmallBufferFailsWithTheSizeNeeded)
{
    char small[8] = "x";
    m_ofn.lpstrFile = small;
    m_ofn.nMaxFile = sizeof(small);
    m_ofn.Flags = OFN_ALLOWMULTISELECT;
    Answer({m_dir + "/a.txt", m_dir + "/b.txt"});
    EXPECT_FALSE(GetOpenFileName(&m_ofn));
    EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(FNERR_BUFFERTOOSMALL));
    WORD needed = 0;
    std::memcpy(&needed, small, sizeof(needed));
    EXPECT_EQ(needed, m_dir.size() + 1 + 6 + 6 + 1);
    EXPECT_EQ(small[2], '\0'); // nothing else written beyond the size
}

TEST_F(CommDlgFileTest, MustExistFlagsRefuseMissingFilesAndFolders)
{
    const std::pair<DWORD, std::string> cases[] = {{OFN_FILEMUSTEXIST, m_dir + "/missing.txt"},
                                                   {OFN_PATHMUSTEXIST, m_dir + "/nowhere/new.txt"}};
    for (const auto& [flags, file] : cases) {
        SCOPED_TRACE(file);
        m_ofn.Flags = flags;
        Answer({file});
        EXPECT_FALSE(GetOpenFileName(&m_ofn));
        EXPECT_EQ(CommDlgExtendedError(), 0u);
    }
}

TEST_F(CommDlgFileTest, CancelLeavesTheBufferAlone)
{
    std::strcpy(m_buffer, "draft.txt");
    platform::SetCommonDialogHook(
        [](const platform::CommonDialogRequest&, platform::CommonDialogAnswer&) { return false; });
    EXPECT_FALSE(GetOpenFileName(&m_ofn));
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_STREQ(m_buffer, "draft.txt");
}

TEST_F(CommDlgFileTest, BadStructuresFailWithTheirErrors)
{
    Answer({m_dir + "/a.txt"});
    EXPECT_FALSE(GetOpenFileName(nullptr));
    EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CDERR_INITIALIZATION));
    OPENFILENAMEA wrongSize = m_ofn;
    wrongSize.lStructSize = 12;
    EXPECT_FALSE(GetOpenFileName(&wrongSize));
    EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CDERR_STRUCTSIZE));
    OPENFILENAMEA noBuffer = m_ofn;
    noBuffer.lpstrFile = nullptr;
    EXPECT_FALSE(GetSaveFileName(&noBuffer));
    EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CDERR_INITIALIZATION));
    OPENFILENAMEA old = m_ofn;
    old.lStructSize = OPENFILENAME_SIZE_VERSION_400;
    EXPECT_TRUE(GetOpenFileName(&old));
}

TEST_F(CommDlgFileTest, OwnerIsDisabledWhileTheDialogRuns)
{
    HWND owner = CreateWindowExA(0, "STATIC", "owner", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                                 nullptr, nullptr, nullptr);
    ASSERT_NE(owner, nullptr);
    m_ofn.hwndOwner = owner;
    bool enabledInside = true;
    platform::SetCommonDialogHook(
        [&](const platform::CommonDialogRequest& request, platform::CommonDialogAnswer& answer) {
            EXPECT_EQ(request.owner, owner);
            enabledInside = IsWindowEnabled(owner) != FALSE;
            answer.files = {"a.txt"};
            return true;
        });
    EXPECT_TRUE(GetOpenFileName(&m_ofn));
    EXPECT_FALSE(enabledInside);
    EXPECT_TRUE(IsWindowEnabled(owner));
    DestroyWindow(owner);
}

TEST(CommDlgFileTitle, GivesTheNameOrTheSizeNeeded)
{
    char title[16];
    EXPECT_EQ(GetFileTitle("/maps/plan.ndp", title, sizeof(title)), 0);
    EXPECT_STREQ(title, "plan.ndp");
    EXPECT_EQ(GetFileTitle("C:\\maps\\plan.ndp", title, 4), 9);
    EXPECT_EQ(GetFileTitle("/maps/", title, sizeof(title)), -1);
}

} // namespace
