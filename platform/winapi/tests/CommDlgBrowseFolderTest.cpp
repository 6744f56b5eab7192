/*
 * Exercises the folder browser, SHBrowseForFolder, and the conversion of its item list to a path.
 * In the fixture's simpler tests a hook stands in for the user: Answer fixes the folder and
 * whether it is confirmed, while RecordingCallback logs what the browser reports. The focus test
 * sets no hook; it lets the dialog come up and closes it from a message handled inside the
 * dialog's own loop. Each test works on a temporary directory with a maps folder in it.
 */
#include <unistd.h>
#include <windows.h>

#include <QFileDialog>

#include <gtest/gtest.h>
#include <platform/CommonDialogTest.h>
#include <platform/WidgetWindow.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Reaches the callback through BROWSEINFO's lParam, so it has to outlive the SHBrowseForFolder
// call.
struct CallbackLog
{
    std::string initialFolder;
    std::vector<std::pair<UINT, std::string>> calls; // message, selection path
};

int CALLBACK RecordingCallback(HWND hwnd, UINT msg, LPARAM lParam, LPARAM lpData)
{
    auto* log = reinterpret_cast<CallbackLog*>(lpData);
    std::string path;
    // For this message lParam is an item list, which is turned into a path; other messages are
    // logged with an empty one.
    if (msg == BFFM_SELCHANGED) {
        char buffer[MAX_PATH];
        if (SHGetPathFromIDList(reinterpret_cast<PCIDLIST_ABSOLUTE>(lParam), buffer))
            path = buffer;
    }
    // Logged before the selection is sent, because BFFM_SETSELECTION can call back in here with
    // BFFM_SELCHANGED before SendMessage returns. Logging afterwards would put the two entries in
    // the wrong order.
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
        // The process id keeps test runs going on at the same time out of each other's
        // directories.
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
        // The hook captures the fixture's address, so it must be gone before the fixture is.
        platform::SetCommonDialogHook({});
        std::filesystem::remove_all(m_dir);
    }

    void Answer(std::string folder, bool confirm = true)
    {
        // The folder and the flag are captured by copy, since the hook runs later, inside
        // SHBrowseForFolder. Its return value decides between confirm and cancel.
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
    // The caller owns the returned list and has to free it.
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
    // The first folder exists but is cancelled; the second is confirmed but is not on disk. Both
    // have to end in a null list.
    const std::pair<std::string, bool> cases[] = {{"/maps", false}, {"/missing", true}};
    for (const auto& [folder, confirm] : cases) {
        SCOPED_TRACE(folder);
        Answer(m_dir + folder, confirm);
        EXPECT_EQ(SHBrowseForFolder(&m_bi), nullptr);
    }
}

TEST_F(CommDlgBrowseFolderTest, PathFromABadListFails)
{
    // The old text proves that a failed call empties the buffer and does not just leave it alone.
    char path[MAX_PATH] = "stale";
    EXPECT_FALSE(SHGetPathFromIDList(nullptr, path));
    EXPECT_STREQ(path, "");
    // A zero size field ends an item list, so this one has no items.
    const USHORT empty = 0;
    EXPECT_FALSE(SHGetPathFromIDList(reinterpret_cast<PCIDLIST_ABSOLUTE>(&empty), path));
    EXPECT_EQ(SHBrowseForFolder(nullptr), nullptr);
}

// What the browser's frame held when a message of the owner's asked for the focus.
struct BrowseFolderFocusVisit
{
    HWND owner = nullptr;
    HWND child = nullptr;
    HWND frame = nullptr;
    HWND focusAfter = nullptr;
    HWND activeAfter = nullptr;
    bool refused = false;
};

// Points at a local of the running test, and is set before the windows exist because their
// procedure reads it on WM_APP + 1.
BrowseFolderFocusVisit* g_browseFolderVisit = nullptr;

LRESULT CALLBACK BrowseFolderFocusProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg != WM_APP + 1)
        return DefWindowProcA(hWnd, msg, wParam, lParam);
    BrowseFolderFocusVisit& visit = *g_browseFolderVisit;
    visit.frame = FindWindowA("CommonDialogFrame", nullptr);
    if (!visit.frame) { // not up yet
        // Posts itself again until the frame exists, so each turn of the message loop makes
        // another try.
        PostMessageA(hWnd, WM_APP + 1, 0, 0);
        return 0;
    }
    // A view of the disabled owner taking the focus, as a new window's posted set-up does.
    visit.refused = SetFocus(hWnd) == nullptr;
    visit.focusAfter = GetFocus();
    visit.activeAfter = GetActiveWindow();
    QWidget* host = platform::GetHostWidget(visit.frame);
    // Rejecting the dialog ends the browser's loop, which makes SHBrowseForFolder return null to
    // the test.
    if (auto* dialog = host ? host->findChild<QFileDialog*>() : nullptr)
        dialog->reject();
    return 0;
}

TEST_F(CommDlgBrowseFolderTest, OwnersWindowsCannotTakeTheFocusFromTheBrowser)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = BrowseFolderFocusProc;
    wc.lpszClassName = "BrowseFolderFocusTest";
    RegisterClassA(&wc);
    BrowseFolderFocusVisit visit;
    g_browseFolderVisit = &visit;
    visit.owner = CreateWindowExA(0, wc.lpszClassName, "owner", WS_POPUP | WS_VISIBLE, 10, 10, 400,
                                  300, nullptr, nullptr, nullptr, nullptr);
    visit.child = CreateWindowExA(0, wc.lpszClassName, "", WS_CHILD | WS_VISIBLE, 0, 0, 200, 200,
                                  visit.owner, nullptr, nullptr, nullptr);
    ASSERT_TRUE(visit.owner && visit.child);
    SetFocus(visit.child);
    // Posted, not sent: a sent message would run at once, before there is a browser to find.
    PostMessageA(visit.child, WM_APP + 1, 0, 0); // answered inside the browser's own loop
    m_bi.hwndOwner = visit.owner;
    m_bi.lpfn = nullptr;
    EXPECT_EQ(SHBrowseForFolder(&m_bi), nullptr);
    g_browseFolderVisit = nullptr;

    ASSERT_NE(visit.frame, nullptr);
    EXPECT_TRUE(visit.refused);
    EXPECT_EQ(visit.activeAfter, visit.frame);
    EXPECT_NE(visit.focusAfter, visit.child);
    // With the browser gone, the owner is enabled and takes the focus again.
    EXPECT_TRUE(IsWindowEnabled(visit.owner));
    SetFocus(visit.child);
    EXPECT_EQ(GetFocus(), visit.child);
    // Destroying the owner destroys its child too.
    DestroyWindow(visit.owner);
}

} // namespace
