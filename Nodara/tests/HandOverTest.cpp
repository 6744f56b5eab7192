/*
 * Checks how a second start passes its file to the instance already running. The text is a path,
 * optionally followed by a tab and an id; it travels in a WM_COPYDATA message, is read by
 * ReadCopyDataText and split by SplitHandOverText. The checker tests play both instances in one
 * process: one Checker publishes a window, another finds it under the same name and sends to it.
 * Locking comes first, and both publishing and handing over must free the lock.
 */
#include "AppTestSupport.h"
#include "app/InstanceChecker.h"

#include <unistd.h>
#include <windows.h>

#include <string>
#include <vector>

namespace {

TEST(HandOver, CopyDataTextIsBoundedByItsSize)
{
    const char unterminated[] = {'a', 'b', 'c', 'd'};
    const char withZero[] = "ab\0cd";
    const std::string longPath = "/" + std::string(600, 'p') + ".ndp";
    // The size counts bytes, including a terminator if there is one: "plan.ndp" has 8 characters
    // and is sent as 9. The unterminated array holds 4 bytes but is sent as 3, so the d must not
    // be read.
    const struct
    {
        const char* name;
        const void* data;
        DWORD size;
        std::string expected;
    } cases[] = {
        {"terminated", "plan.ndp", 9, "plan.ndp"},
        {"no terminator: stops at the size", unterminated, 3, "abc"},
        {"stops at the first zero", withZero, 6, "ab"},
        {"a path longer than 255 arrives whole", longPath.c_str(),
         static_cast<DWORD>(longPath.size() + 1), longPath},
        {"empty", "", 1, ""},
        {"no data", nullptr, 0, ""},
    };
    for (const auto& c : cases) {
        // The structure's data pointer is not const, hence the cast.
        COPYDATASTRUCT cds{0, c.size, const_cast<void*>(c.data)};
        EXPECT_EQ(std::string(ReadCopyDataText(&cds).GetString()), c.expected) << c.name;
    }
    EXPECT_TRUE(ReadCopyDataText(nullptr).IsEmpty());
}

TEST(HandOver, TextSplitsAtTheFirstTab)
{
    // Just the first tab separates; later ones belong to the id, as in "x\ty". A missing tab and a
    // tab at the end both give an empty id.
    const struct
    {
        const char* text;
        const char* path;
        const char* id;
    } cases[] = {
        {"/m/plan.ndp", "/m/plan.ndp", ""},
        {"/m/plan.ndp\t{1234}", "/m/plan.ndp", "{1234}"},
        {"/m/plan.ndp\t", "/m/plan.ndp", ""},
        {"/m/a b.ndp\tx\ty", "/m/a b.ndp", "x\ty"},
    };
    for (const auto& c : cases) {
        CString path;
        CString id;
        SplitHandOverText(c.text, path, id);
        EXPECT_STREQ(path.GetString(), c.path) << c.text;
        EXPECT_STREQ(id.GetString(), c.id) << c.text;
    }
}

// Stands in for the main window of the first instance: it keeps each text it receives and replies
// with m_answer, which a test sets to FALSE to refuse.
class Receiver : public CWnd
{
public:
    BOOL CreateHidden()
    {
        return CreateEx(0, AfxRegisterWndClass(0), "receiver", WS_POPUP, 0, 0, 10, 10, nullptr,
                        nullptr);
    }
    std::vector<std::string> m_texts;
    BOOL m_answer = TRUE;

protected:
    afx_msg BOOL OnCopyData(CWnd*, COPYDATASTRUCT* pData)
    {
        // The text is copied here because WM_COPYDATA data is valid only while the message is
        // being handled.
        m_texts.emplace_back(ReadCopyDataText(pData).GetString());
        return m_answer;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Receiver, CWnd)
ON_WM_COPYDATA()
END_MESSAGE_MAP()

class Checker : public CInstanceChecker
{
public:
    Checker(const std::string& name, HWND hWnd)
        : CInstanceChecker(name.c_str())
        , m_hPublished(hWnd)
    {}
    // Returns the handle given by the test; null plays an instance whose window does not exist
    // yet.
    HWND GetPublishedWindow() override { return m_hPublished; }
    HWND m_hPublished;
};

class InstanceCheckerTest : public ::testing::Test
{
protected:
    // Process id and test name keep parallel runs and the tests of this suite from finding each
    // other's published instance.
    std::string Name() const
    {
        return "NodaraCheckerTest" + std::to_string(getpid()) + "-"
               + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    }
};

TEST_F(InstanceCheckerTest, SecondStartHandsItsTextToTheFirst)
{
    Receiver window;
    ASSERT_TRUE(window.CreateHidden());
    Checker first(Name(), window.m_hWnd);
    // The lock is held while asking and publishing, so that two starts cannot both take themselves
    // for the first.
    first.LockInstance();
    EXPECT_FALSE(first.IsOtherInstanceRunning());
    ASSERT_TRUE(first.PublishMainWindow());
    EXPECT_FALSE(first.IsLocked());

    Checker second(Name(), nullptr);
    second.LockInstance();
    EXPECT_TRUE(second.IsOtherInstanceRunning());
    // The message is sent, not posted, so the receiver has the text when the call returns and no
    // messages need pumping. The result is the window that took it.
    EXPECT_EQ(second.HandOverToFirstInstance("/maps/plan.ndp\t{42}", 0), window.m_hWnd);
    EXPECT_FALSE(second.IsLocked());
    EXPECT_EQ(window.m_texts, std::vector<std::string>{"/maps/plan.ndp\t{42}"});
    window.DestroyWindow();
}

TEST_F(InstanceCheckerTest, PublishingReleasesTheLockOnEveryPath)
{
    Receiver window;
    ASSERT_TRUE(window.CreateHidden());
    Checker first(Name(), window.m_hWnd);
    ASSERT_TRUE(first.PublishMainWindow());

    // Another instance already published: the answer is false, and the lock is still freed.
    Checker second(Name(), nullptr);
    second.LockInstance();
    EXPECT_FALSE(second.PublishMainWindow());
    EXPECT_FALSE(second.IsLocked());
    window.DestroyWindow();
}

TEST_F(InstanceCheckerTest, HandOverWithoutAWindowToTakeItAnswersNull)
{
    // The first instance is still starting: its window is not written yet.
    Checker starting(Name(), nullptr);
    // Publishing succeeds with a null window, so the second instance finds the name but has
    // nowhere to send its text.
    ASSERT_TRUE(starting.PublishMainWindow());
    Checker second(Name(), nullptr);
    second.LockInstance();
    EXPECT_EQ(second.HandOverToFirstInstance("/a.ndp", 0), nullptr);
    EXPECT_FALSE(second.IsLocked());

    // No mapping at all.
    Checker lonely(Name() + "-none", nullptr);
    EXPECT_EQ(lonely.HandOverToFirstInstance("/a.ndp", 0), nullptr);
}

TEST_F(InstanceCheckerTest, AWindowThatRefusesTheFileCountsAsNotReached)
{
    Receiver window;
    ASSERT_TRUE(window.CreateHidden());
    window.m_answer = FALSE;
    Checker first(Name(), window.m_hWnd);
    ASSERT_TRUE(first.PublishMainWindow());
    Checker second(Name(), nullptr);
    // The window is found but answers FALSE, which must look to the caller like no window at all,
    // so that it can open the file itself.
    EXPECT_EQ(second.HandOverToFirstInstance("/a.ndp", 0), nullptr);
    // Without a file there is nothing to lose: bringing the window forward is enough.
    EXPECT_EQ(second.HandOverToFirstInstance("", 0), window.m_hWnd);
    window.DestroyWindow();
}

} // namespace
