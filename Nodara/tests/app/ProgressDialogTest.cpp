// Long jobs under the progress dialog: the job's result, its tics on the dialog, Cancel, the
// auto-save request that must wait, and the topmost placement.

#include "app/ProgressDialog.h"

#include "../AppTestSupport.h"
#include "app/MindMapApp.h"
#include "res/ShellRes.h"

#include <Tools/ProgressHandler.h>

#include <commctrl.h>
#include <windows.h>

#include <platform/WindowTest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace fs = std::filesystem;

namespace {

/// A job whose work is a function of the test's, run inside the dialog.
class ProgressDialogTestJob : public CProgressHandler
{
public:
    explicit ProgressDialogTestJob(std::function<int(ProgressDialogTestJob&)> work)
        : m_work(std::move(work))
    {}
    int Execute() override { return m_work(*this); }
    // Only counts the calls, so a test can tell a cancelled job, which expects one, from a
    // finished one, which expects none.
    void CleanUp() override { ++m_nCleanUps; }

    // Usable only while the job runs, since the window handle is null again once the dialog has
    // ended. The CWnd from FromHandle may be a temporary one and should not be kept.
    CWnd* Dialog() const { return CWnd::FromHandle(m_hProgressWnd); }
    // Posting leaves the click in the queue, so the job sees it at a later tic and not inside this
    // call.
    void PressCancel() const
    {
        ::PostMessageA(m_hProgressWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    }

    int m_nCleanUps = 0;

private:
    std::function<int(ProgressDialogTestJob&)> m_work;
};

class ProgressDialogTest : public ProfileTest
{
protected:
    void SetUp() override
    {
        ProfileTest::SetUp();
        m_app = std::make_unique<CMindMapApp>();
    }
    void TearDown() override
    {
        m_app.reset();
        ProfileTest::TearDown();
    }
    // DoModal returns only when the job is over, so GetResult already holds what Execute returned,
    // or -1 if the job was ended by an exception.
    static int Run(CProgressHandler& job, bool topmost = false)
    {
        CProgressDialog dialog(&job, topmost);
        dialog.DoModal();
        return dialog.GetResult();
    }

    std::unique_ptr<CMindMapApp> m_app;
};

TEST_F(ProgressDialogTest, TicsShowTheDescriptionAndABarCutTo16BitsAndTheJobsResultComesBack)
{
    CString text;
    int low = -1;
    int high = -1;
    int position = -1;
    // The controls are read inside the job because the dialog is gone when Run returns. The values
    // travel out through the captured variables and are checked afterwards.
    ProgressDialogTestJob job([&](ProgressDialogTestJob& self) {
        self.SetProgressDescription("Copying files...");
        self.SetMaxProgressTic(70000);
        self.Tic(3);
        CWnd* pDialog = self.Dialog();
        pDialog->GetDlgItemText(IDC_PROGRESS_TEXT, text);
        // The message fills the structure with both limits, whereas its return value would give
        // only one of them.
        PBRANGE range{};
        pDialog->SendDlgItemMessage(IDC_PROGRESS_BAR, PBM_GETRANGE, FALSE,
                                    reinterpret_cast<LPARAM>(&range));
        low = range.iLow;
        high = range.iHigh;
        position = static_cast<int>(pDialog->SendDlgItemMessage(IDC_PROGRESS_BAR, PBM_GETPOS));
        // Runs only when the variable names a folder for pictures. It comes after the readings, so
        // the new maximum and position do not disturb them, and Tic(0) brings the display up to
        // date without adding to the position.
        if (const char* folder = std::getenv("NODARA_KEEP_IMAGES")) {
            self.SetMaxProgressTic(10);
            self.SetCurrentProgressTic(4);
            self.Tic(0);
            platform::SaveWindowImage(pDialog->m_hWnd,
                                      (fs::path(folder) / "progress-dialog.png").c_str());
        }
        return 7;
    });
    EXPECT_EQ(Run(job), 7);
    EXPECT_STREQ(text.GetString(), "Copying files...");
    EXPECT_EQ(low, 0);
    // 70000 does not fit into 16 bits, so the bar's upper limit becomes 70000 - 65536 = 4464.
    EXPECT_EQ(high, 70000 & 0xFFFF);
    EXPECT_EQ(position, 3);
    EXPECT_EQ(job.m_hProgressWnd, nullptr);
    EXPECT_EQ(job.m_nCleanUps, 0);
}

TEST_F(ProgressDialogTest, CancelEndsTheJobAfterItsCleanUp)
{
    // With the exception, Tic does not return after the Cancel, so no tic is counted and the
    // result is -1. Without it, the first Tic returns, one tic is counted, IsAborted is true and
    // the job's own 5 comes back. A result of 9 would mean that the Cancel was missed.
    struct
    {
        const char* name;
        bool abortException;
        int expected;
    } cases[] = {{"unwound by the abort exception", true, -1},
                 {"the job sees the mark and returns", false, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int ticsAfterCancel = 0;
        bool stillOpen = false;
        ProgressDialogTestJob job([&](ProgressDialogTestJob& self) {
            self.UseAbortException(c.abortException);
            self.SetMaxProgressTic(100);
            self.PressCancel();
            for (int i = 0; i < 50; ++i) {
                self.Tic(1);
                // Read after the Tic that handled the Cancel, so it shows whether the dialog
                // survived the click while the job was still working.
                stillOpen = ::IsWindowVisible(self.m_hProgressWnd) != FALSE;
                ++ticsAfterCancel;
                if (self.IsAborted())
                    return 5;
            }
            return 9;
        });
        // Cleared first, so that ERROR_CANCELLED below must come from this run and not from the
        // case before.
        SetLastError(0);
        EXPECT_EQ(Run(job), c.expected);
        EXPECT_EQ(job.m_nCleanUps, 1);
        EXPECT_EQ(ticsAfterCancel, c.abortException ? 0 : 1);
        if (!c.abortException)
            EXPECT_TRUE(stillOpen); // Cancel alone does not close the dialog
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CANCELLED));
    }
}

// A job ticking faster than the display's frames: the dialog shows its last state, and a Cancel
// pressed in the middle is still seen at the next tic.
TEST_F(ProgressDialogTest, QuickTicsEndOnTheLastStateAndACancelIsSeenAtTheNextTic)
{
    constexpr int kTics = 3000;
    CString text;
    int position = -1;
    ProgressDialogTestJob finishing([&](ProgressDialogTestJob& self) {
        self.SetProgressDescription("Reading...");
        self.SetMaxProgressTic(kTics);
        for (int i = 0; i < kTics; ++i) {
            if (i == kTics / 2)
                self.SetProgressDescription("Placing...");
            self.Tic(1);
        }
        // Read straight after the last tic, with no pause for a late redraw. The text changed at
        // tic 1500 and the bar's final 3000 must both be there already.
        self.Dialog()->GetDlgItemText(IDC_PROGRESS_TEXT, text);
        position =
            static_cast<int>(self.Dialog()->SendDlgItemMessage(IDC_PROGRESS_BAR, PBM_GETPOS));
        return 0;
    });
    EXPECT_EQ(Run(finishing), 0);
    EXPECT_STREQ(text.GetString(), "Placing...");
    EXPECT_EQ(position, kTics);

    // -1 means that Cancel has not been pressed yet. At i = 1500 it becomes 0, and the Tic of the
    // same round must throw, so the increment below it is not reached.
    int ticsAfterCancel = -1;
    ProgressDialogTestJob cancelled([&](ProgressDialogTestJob& self) {
        self.SetMaxProgressTic(kTics);
        for (int i = 0; i < kTics; ++i) {
            if (i == kTics / 2) {
                self.PressCancel();
                ticsAfterCancel = 0;
            }
            self.Tic(1);
            if (ticsAfterCancel >= 0)
                ++ticsAfterCancel;
        }
        return 9;
    });
    // This job does not call UseAbortException, so the -1 also shows that unwinding by exception
    // is the default.
    EXPECT_EQ(Run(cancelled), -1);
    EXPECT_EQ(ticsAfterCancel, 0);
    EXPECT_EQ(cancelled.m_nCleanUps, 1);
}

TEST_F(ProgressDialogTest, AFailingJobGivesMinusOne)
{
    // The return type is spelled out because a body that only throws would be deduced as void,
    // which does not fit a function returning int.
    ProgressDialogTestJob job(
        [](ProgressDialogTestJob&) -> int { throw std::runtime_error("disk gone"); });
    // The exception must stop at the dialog and come out as a result, not escape from DoModal into
    // the caller.
    EXPECT_EQ(Run(job), -1);
    EXPECT_EQ(job.m_hProgressWnd, nullptr);
}

/// Records the application messages it is sent.
class ProgressDialogTestWindow : public CWnd
{
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Takes the range from WM_APP up to 0xBFFF. Registered window messages start at 0xC000 and
        // are left out, and each message still goes on to the base class.
        if (message >= WM_APP && message < 0xC000)
            m_received.push_back(message);
        return CWnd::WindowProc(message, wParam, lParam);
    }
    std::vector<UINT> m_received;
};

TEST_F(ProgressDialogTest, TheAutoSaveRequestIsDroppedWhileOtherMessagesAreCarriedOut)
{
    ProgressDialogTestWindow view;
    ASSERT_TRUE(
        view.CreateEx(0, AfxRegisterWndClass(0), "view", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr));
    std::vector<UINT> seenDuringTheJob;
    ProgressDialogTestJob job([&](ProgressDialogTestJob& self) {
        self.SetMaxProgressTic(2);
        view.PostMessage(CProgressDialog::kAutoSaveMessage);
        view.PostMessage(WM_APP + 1);
        // Both messages are already queued, and this tic is what lets them through while the job
        // is running.
        self.Tic(1);
        // Copied at this moment to separate what arrived during the job from what might arrive
        // after it.
        seenDuringTheJob = view.m_received;
        return 1;
    });
    EXPECT_EQ(Run(job), 1);
    // Empties the queue once the job is over. A request that was only held back would show up now,
    // so the second check proves that it was dropped.
    platform::PumpMessages();
    EXPECT_EQ(seenDuringTheJob, std::vector<UINT>{WM_APP + 1});
    EXPECT_EQ(view.m_received, std::vector<UINT>{WM_APP + 1});
    view.DestroyWindow();
}

TEST_F(ProgressDialogTest, ATopmostDialogSits200PixelsHigher)
{
    // Index 0 holds the normal placement and index 1 the topmost one. Top and bottom must move by
    // the same lift, so the height stays the same, and the left edge does not move.
    CRect placed[2];
    for (int topmost = 0; topmost < 2; ++topmost) {
        ProgressDialogTestJob job([&](ProgressDialogTestJob& self) {
            self.Dialog()->GetWindowRect(&placed[topmost]);
            return 0;
        });
        EXPECT_EQ(Run(job, topmost == 1), 0);
    }
    EXPECT_EQ(placed[1].top, placed[0].top - CProgressDialog::kTopmostLift);
    EXPECT_EQ(placed[1].bottom, placed[0].bottom - CProgressDialog::kTopmostLift);
    EXPECT_EQ(placed[1].left, placed[0].left);
}

} // namespace
