/*
 * Checks the MFC message loop by running a CLoopApp on the test thread and reading the order of
 * events from g_log. Key and work handlers, PreTranslateMessage, idle calls and thread messages
 * append to that log, and an idle call usually posts the WM_QUIT that lets Run return. The log and
 * the thread's message queue outlive a single test, so the fixture clears both. The last two tests
 * start a second thread with its own loop and turn command lines into CCommandLineInfo values.
 */
#include <afxwin.h>

#include <gtest/gtest.h>
#include <platform/WindowTest.h>

#include <string>
#include <vector>

namespace {

// One log for the windows and the app, so the order across objects shows. CUiThread does not write
// to it, and it needs no lock.
std::vector<std::string> g_log;

class CKeyWnd : public CWnd
{
public:
    BOOL m_bEatKeys = FALSE;
    const char* m_name = "";

    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        if (pMsg->message == WM_KEYDOWN) {
            g_log.push_back(std::string("pretranslate:") + m_name);
            // TRUE ends the walk and keeps the message from being dispatched. The entry is made
            // first, so an eaten key still appears in the log.
            return m_bEatKeys;
        }
        return FALSE;
    }

protected:
    afx_msg void OnKeyDown(UINT nChar, UINT, UINT)
    {
        g_log.push_back(std::string("keydown:") + m_name + ":" + std::to_string(nChar));
    }
    afx_msg LRESULT OnWork(WPARAM, LPARAM)
    {
        g_log.push_back("work");
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

constexpr UINT WM_WORK = WM_APP + 10;
constexpr UINT WM_THREAD_PING = WM_APP + 11;

BEGIN_MESSAGE_MAP(CKeyWnd, CWnd)
ON_WM_KEYDOWN()
ON_MESSAGE(WM_WORK, OnWork)
END_MESSAGE_MAP()

class CLoopApp : public CWinApp
{
public:
    CLoopApp()
        : CWinApp("LoopTest")
    {}

    LONG m_nQuitAfterIdle = 1; // posts WM_QUIT from this idle count on
    int m_nQuitCode = 5;
    std::vector<LONG> m_idleCounts;

    BOOL OnIdle(LONG lCount) override
    {
        m_idleCounts.push_back(lCount);
        g_log.push_back("idle" + std::to_string(lCount));
        // The base's answer tells Run whether to call again with the next count while the queue is
        // empty.
        const BOOL bMore = CWinApp::OnIdle(lCount);
        // PostQuitMessage only marks the queue, so this call still returns normally and Run sees
        // WM_QUIT afterwards.
        if (lCount >= m_nQuitAfterIdle)
            PostQuitMessage(m_nQuitCode);
        return bMore;
    }

protected:
    // A message posted to the thread has no window, so it is looked up in the app's map.
    afx_msg void OnThreadPing(WPARAM wParam, LPARAM)
    {
        g_log.push_back("ping" + std::to_string(wParam));
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CLoopApp, CWinApp)
ON_THREAD_MESSAGE(WM_THREAD_PING, OnThreadPing)
END_MESSAGE_MAP()

class WndLoopTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_log.clear();
        platform::PumpMessages(); // nothing left over from earlier tests
        ASSERT_TRUE(m_main.CreateEx(0, AfxRegisterWndClass(0), "main", WS_POPUP | WS_VISIBLE, 0, 0,
                                    200, 200, nullptr, nullptr));
        m_main.m_name = "main";
        ASSERT_TRUE(m_child.Create(AfxRegisterWndClass(0), "", WS_VISIBLE, CRect(0, 0, 50, 50),
                                   &m_main, 100));
        m_child.m_name = "child";
        // PreTranslateMessage is offered from the target window up to this one, and the end of
        // this window ends the loop.
        m_app.m_pMainWnd = &m_main;
    }
    void TearDown() override
    {
        // Cleared first, so that destroying the window does not count as the end of the
        // application's main window.
        m_app.m_pMainWnd = nullptr;
        m_main.DestroyWindow();
        MSG msg;
        // Throws away what is left, including any WM_QUIT, which would end the next test's loop at
        // once.
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }

    CLoopApp m_app;
    CKeyWnd m_main;
    CKeyWnd m_child;
};

TEST_F(WndLoopTest, AppIsTheThreadAndHoldsTheMainWindow)
{
    EXPECT_EQ(AfxGetThread(), &m_app);
    EXPECT_EQ(AfxGetMainWnd(), &m_main);
}

TEST_F(WndLoopTest, PreTranslateRunsFromTheTargetUpToTheMainWindowBeforeDispatch)
{
    // 'A' is 65, the number that appears in the keydown entry.
    m_child.PostMessage(WM_KEYDOWN, 'A', 1);
    EXPECT_EQ(m_app.Run(), 5);
    const std::vector<std::string> expected{"pretranslate:child", "pretranslate:main",
                                            "keydown:child:65", "idle0", "idle1"};
    EXPECT_EQ(g_log, expected);
}

TEST_F(WndLoopTest, PreTranslatedMessageIsNotDispatched)
{
    // The child is asked first and declines, then the main window eats the key, so both
    // pretranslate entries appear but no keydown.
    m_main.m_bEatKeys = TRUE;
    m_child.PostMessage(WM_KEYDOWN, 'B', 1);
    m_app.Run();
    const std::vector<std::string> expected{"pretranslate:child", "pretranslate:main", "idle0",
                                            "idle1"};
    EXPECT_EQ(g_log, expected);
}

TEST_F(WndLoopTest, RunEndsOnQuitWithItsCodeAfterIdleTime)
{
    m_app.m_nQuitCode = 17;
    m_main.PostMessage(WM_WORK);
    EXPECT_EQ(m_app.Run(), 17);
    // Queued work first, then idle calls counting up while the queue stays empty.
    ASSERT_GE(g_log.size(), 3u);
    EXPECT_EQ(g_log[0], "work");
    EXPECT_EQ(g_log[1], "idle0");
    // Idle call 0 asks for more, and call 1 reaches m_nQuitAfterIdle and posts the quit.
    EXPECT_EQ(m_app.m_idleCounts, (std::vector<LONG>{0, 1}));
}

TEST_F(WndLoopTest, ThreadMessagesGoToTheThreadsMap)
{
    PostThreadMessage(GetCurrentThreadId(), WM_THREAD_PING, 3, 0);
    m_app.Run();
    ASSERT_FALSE(g_log.empty());
    EXPECT_EQ(g_log.front(), "ping3");
}

TEST_F(WndLoopTest, DestroyingTheMainWindowEndsTheLoop)
{
    m_app.m_nQuitAfterIdle = 100; // only the main window's end may stop it
    m_main.PostMessage(WM_CLOSE); // DefWindowProc destroys it
    // The code is 0 and not the 5 of m_nQuitCode, which shows that the quit did not come from
    // OnIdle.
    EXPECT_EQ(m_app.Run(), 0);
    EXPECT_EQ(m_app.m_pMainWnd, nullptr);
    EXPECT_EQ(m_main.m_hWnd, nullptr);
}

class CUiThread : public CWinThread
{
    // AfxBeginThread creates the object from its runtime class, which needs dynamic creation.
    DECLARE_DYNCREATE(CUiThread)
public:
    static inline int s_nExitInstance = 0;

    BOOL InitInstance() override
    {
        // Runs on the new thread before its loop starts; the message waits in the queue until the
        // loop fetches it.
        PostThreadMessage(GetCurrentThreadId(), WM_THREAD_PING, 4, 0);
        return TRUE;
    }
    int ExitInstance() override
    {
        ++s_nExitInstance;
        // The base returns the code of the WM_QUIT, which becomes the thread's exit code: OnPing
        // gets 4 and posts 8.
        return CWinThread::ExitInstance();
    }

protected:
    afx_msg void OnPing(WPARAM wParam, LPARAM) { PostQuitMessage(static_cast<int>(wParam) * 2); }
    DECLARE_MESSAGE_MAP()
};

IMPLEMENT_DYNCREATE(CUiThread, CWinThread)

BEGIN_MESSAGE_MAP(CUiThread, CWinThread)
ON_THREAD_MESSAGE(WM_THREAD_PING, OnPing)
END_MESSAGE_MAP()

TEST(UiThreadTest, RunsItsOwnLoopUntilQuit)
{
    // Started suspended so that m_bAutoDelete can be cleared before the thread runs. Otherwise the
    // object could delete itself and close its handle while the test still waits on it.
    CWinThread* pThread =
        AfxBeginThread(RUNTIME_CLASS(CUiThread), THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(pThread, nullptr);
    pThread->m_bAutoDelete = FALSE;
    pThread->ResumeThread();
    ASSERT_EQ(WaitForSingleObject(pThread->m_hThread, 10000), WAIT_OBJECT_0);
    DWORD dwExitCode = 0;
    EXPECT_TRUE(GetExitCodeThread(pThread->m_hThread, &dwExitCode));
    EXPECT_EQ(dwExitCode, 8u);
    EXPECT_EQ(CUiThread::s_nExitInstance, 1);
    // With automatic deletion off, the test owns the object.
    delete pThread;
    EXPECT_EQ(AfxBeginThread(RUNTIME_CLASS(CWnd)), nullptr); // not a thread class
}

TEST(CommandLineTest, ShellSwitchesAndFileNames)
{
    CLoopApp app;
    struct Case
    {
        std::vector<const char*> args;
        int nShellCommand;
        const char* fileName;
        BOOL bShowSplash;
    };
    // Switches may start with a slash or a dash and ignore case. A bare file name turns FileNew
    // into FileOpen, and the two automation switches keep FileNew but suppress the splash.
    const Case cases[] = {
        {{}, CCommandLineInfo::FileNew, "", TRUE},
        {{"/home/user/plan.ndp"}, CCommandLineInfo::FileOpen, "/home/user/plan.ndp", TRUE},
        {{"/p", "plan.ndp"}, CCommandLineInfo::FilePrint, "plan.ndp", TRUE},
        {{"-pt", "plan.ndp", "Printer"}, CCommandLineInfo::FilePrintTo, "plan.ndp", TRUE},
        {{"/dde"}, CCommandLineInfo::FileDDE, "", TRUE},
        {{"/Embedding"}, CCommandLineInfo::FileNew, "", FALSE},
        {{"/Automation"}, CCommandLineInfo::FileNew, "", FALSE},
        {{"/Register"}, CCommandLineInfo::AppRegister, "", TRUE},
        {{"/unregister"}, CCommandLineInfo::AppUnregister, "", TRUE},
        {{"my map.ndp"}, CCommandLineInfo::FileOpen, "my map.ndp", TRUE},
    };
    for (const Case& c : cases) {
        // The first case has no arguments, and front() on an empty vector is undefined.
        SCOPED_TRACE(c.args.empty() ? "" : c.args.front());
        std::string line;
        // Each argument is quoted, giving "/p" "plan.ndp" for the print case, so the space in my
        // map.ndp does not split the name.
        for (const char* arg : c.args)
            line += std::string(line.empty() ? "" : " ") + "\"" + arg + "\"";
        ASSERT_TRUE(AfxWinInit(nullptr, nullptr, line.data(), SW_SHOW));
        // A new object each round, because parsing changes only what the arguments mention.
        CCommandLineInfo info;
        app.ParseCommandLine(info);
        EXPECT_EQ(info.m_nShellCommand, c.nShellCommand);
        EXPECT_EQ(info.m_strFileName, c.fileName);
        EXPECT_EQ(info.m_bShowSplash, c.bShowSplash);
    }
    EXPECT_EQ(app.m_nCmdShow, SW_SHOW);
}

} // namespace
