#include <Tools/ProgressHandler.h>

#include <afxthread.h>
#include <windows.h>

#include <gtest/gtest.h>

namespace {

class CountingHandler : public CProgressHandler
{
public:
    int m_cleanUps = 0;
    int m_steps = 0;

    int Execute() override
    {
        for (int i = 0; i < 1000; ++i) {
            ++m_steps;
            Tic(1);
        }
        return 42;
    }

protected:
    void CleanUp() override { ++m_cleanUps; }
};

TEST(ProgressHandler, TicsStopAtTheMaximum)
{
    CountingHandler handler;
    handler.Tic(5);
    EXPECT_EQ(handler.GetCurrentProgressTic(), 0); // maximum 0
    handler.SetMaxProgressTic(100);
    handler.SetCurrentProgressTic(95);
    handler.Tic(10);
    EXPECT_EQ(handler.GetCurrentProgressTic(), 100);
    handler.SetCurrentProgressTic(150);
    EXPECT_EQ(handler.GetCurrentProgressTic(), 100);
    handler.SetCurrentProgressTic(3);
    EXPECT_EQ(handler.GetCurrentProgressTic(), 3);
}

TEST(ProgressHandler, AnAbortThrowsOnceAfterCleaningUp)
{
    CountingHandler handler;
    handler.SetMaxProgressTic(10);
    handler.AbortProgres(true);
    EXPECT_THROW(handler.Tic(1), CProgressHandler::XCancel);
    EXPECT_EQ(handler.m_cleanUps, 1);
    EXPECT_FALSE(handler.IsAborted());
    EXPECT_NO_THROW(handler.Tic(1));
}

TEST(ProgressHandler, WithoutTheExceptionTheFlagStaysAndCleanUpRepeats)
{
    CountingHandler handler;
    handler.UseAbortException(false);
    handler.AbortProgres(true);
    EXPECT_NO_THROW(handler.Tic(1));
    EXPECT_NO_THROW(handler.Tic(1));
    EXPECT_TRUE(handler.IsAborted());
    EXPECT_EQ(handler.m_cleanUps, 2);
}

TEST(ProgressHandler, TheBaseOperationFails)
{
    CProgressHandler handler;
    EXPECT_EQ(handler.Execute(), -1);
}

TEST(ProgressHandler, CopiesKeepTheValues)
{
    CProgressHandler handler;
    handler.SetMaxProgressTic(20);
    handler.SetCurrentProgressTic(7);
    handler.SetProgressDescription("Exporting");
    CProgressHandler copy(handler);
    EXPECT_EQ(copy.GetMaxProgressTic(), 20);
    EXPECT_EQ(copy.GetCurrentProgressTic(), 7);
    EXPECT_EQ(copy.GetProgressDescription(), "Exporting");
}

UINT RunHandler(LPVOID param)
{
    return static_cast<UINT>(static_cast<CProgressHandler*>(param)->DoExecute());
}

TEST(ProgressHandler, ACancelledWorkerEndsWithExitCodeOne)
{
    CountingHandler handler;
    handler.SetMaxProgressTic(1000);
    handler.AbortProgres(true);
    CWinThread* thread =
        AfxBeginThread(RunHandler, &handler, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(thread, nullptr);
    thread->m_bAutoDelete = FALSE;
    thread->ResumeThread();
    ASSERT_EQ(WaitForSingleObject(thread->m_hThread, 10000), WAIT_OBJECT_0);
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeThread(thread->m_hThread, &code));
    EXPECT_EQ(code, 1u);
    EXPECT_EQ(handler.m_steps, 1);
    delete thread;

    CountingHandler finished;
    finished.SetMaxProgressTic(1000);
    EXPECT_EQ(finished.DoExecute(), 42);
    EXPECT_EQ(finished.GetCurrentProgressTic(), 1000);
}

// Cancel pressed on a display that runs on the operation's own thread.
TEST(ProgressHandler, TicDeliversTheDisplaysMessagesOnItsThread)
{
    static CountingHandler* s_handler = nullptr;
    static int s_updates = 0;
    WNDCLASSA wc{};
    wc.lpfnWndProc = [](HWND hwnd, UINT msg, WPARAM w, LPARAM l) -> LRESULT {
        if (msg == CProgressHandler::GetProgressUpdateMessage()) {
            if (++s_updates == 3)
                s_handler->AbortProgres(true);
            return 0;
        }
        return DefWindowProcA(hwnd, msg, w, l);
    };
    wc.lpszClassName = "ProgressDisplayTest";
    RegisterClassA(&wc);
    HWND display = CreateWindowA("ProgressDisplayTest", "", WS_POPUP, 0, 0, 10, 10, nullptr,
                                 nullptr, nullptr, nullptr);
    ASSERT_NE(display, nullptr);

    CountingHandler handler;
    s_handler = &handler;
    handler.SetMaxProgressTic(1000);
    handler.m_hProgressWnd = display;
    EXPECT_THROW(handler.Execute(), CProgressHandler::XCancel);
    EXPECT_EQ(s_updates, 3);
    EXPECT_EQ(handler.m_steps, 3);
    DestroyWindow(display);
}

} // namespace
