/*
 * Runs the project dialog modally and checks what it writes back to the project. A test hands Run
 * a script, which waits in a global until a timer starts it from inside the dialog's own message
 * loop; the script works the controls and closes the dialog while DoModal is still on the stack.
 * Afterwards the test reads the project's dates and scheduling direction.
 */
#include "../document/TestMap.h"
#include "res/TasksRes.h"
#include "tasks/PmGeneralPropertiesDlg.h"
#include "tasks/TimeTypeProjectManagement.h"

#include <NdBase/TimeTask.h>

#include <afxcmn.h>

#include <gtest/gtest.h>
#include <platform/WindowTest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>

namespace {

// A timer procedure gets no argument for user data, so the script waits here. One slot is enough
// because Run blocks until its dialog has closed.
std::function<void(HWND)> g_pmGeneralScript;

void CALLBACK PmGeneralPropertiesRunScript(HWND, UINT, UINT_PTR id, DWORD)
{
    HWND hDialog = GetActiveWindow();
    char name[16] = {};
    // "#32770" is the window class of standard dialogs. Until such a window is active the tick
    // returns with the timer still running, so the next one tries again.
    if (!hDialog || !GetClassNameA(hDialog, name, sizeof name) || strcmp(name, "#32770") != 0)
        return;
    // The timer goes first: the script may pump messages, and another tick would then run it a
    // second time.
    KillTimer(nullptr, id);
    g_pmGeneralScript(hDialog);
}

/// A project scheduled from 7 March 2005 to 30 June 2005 and the dialog run by a script.
class PmGeneralPropertiesTest : public doctest::DocumentTest
{
protected:
    PmGeneralPropertiesTest()
        : m_pDocument(doctest::NewDocument())
    {
        ::setenv("XDG_CONFIG_HOME", m_folder.c_str(), 1);
        m_hPrevious = AfxGetResourceHandle();
        // Resources now come from the test program itself. The setting outlives the fixture, so
        // the destructor puts the earlier handle back.
        AfxSetResourceHandle(::GetModuleHandleA(nullptr));
        m_pProject = m_pDocument->CreateTypedObject<CTimeTypeProjectManagement>(
            "CTimeTypeProjectManagement");
        m_pDocument->SetTimeType(m_pProject);
        m_pProject->SetProjectStartDate(CTimeTask(2005, 3, 7, 0, 0, 0));
        m_pProject->SetProjectFinishDate(CTimeTask(2005, 6, 30, 0, 0, 0));
    }
    ~PmGeneralPropertiesTest() override { AfxSetResourceHandle(m_hPrevious); }

    INT_PTR Run(std::function<void(HWND)> script)
    {
        g_pmGeneralScript = std::move(script);
        // The timer must exist before DoModal, which returns only once the script has ended the
        // dialog.
        SetTimer(nullptr, 0, 10, PmGeneralPropertiesRunScript);
        CPmGeneralPropertiesDlg dialog(m_pProject);
        return dialog.DoModal();
    }
    static void Pick(HWND hDialog, UINT nID, int year, int month, int day)
    {
        SYSTEMTIME st{};
        st.wYear = static_cast<WORD>(year);
        st.wMonth = static_cast<WORD>(month);
        st.wDay = static_cast<WORD>(day);
        SendDlgItemMessage(hDialog, nID, DTM_SETSYSTEMTIME, GDT_VALID,
                           reinterpret_cast<LPARAM>(&st));
    }
    static void Schedule(HWND hDialog, int index)
    {
        HWND hCombo = GetDlgItem(hDialog, IDC_PMPROP_SCHEDULE);
        SendMessage(hCombo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
        // CB_SETCURSEL sends no CBN_SELCHANGE, so the notification that a user's choice would
        // cause is sent by hand.
        SendMessage(hDialog, WM_COMMAND, MAKEWPARAM(IDC_PMPROP_SCHEDULE, CBN_SELCHANGE),
                    reinterpret_cast<LPARAM>(hCombo));
    }
    // Drops the time of day so that dates compare as whole days: a time of 90000 gives 1, as 90000
    // / 86400 is about 1.04.
    static int Day(const CTimeTask& time)
    {
        return static_cast<int>(std::floor(time.GetTime() / 86400.0));
    }

    HINSTANCE m_hPrevious = nullptr;
    std::unique_ptr<CMindMapDoc> m_pDocument;
    CTimeTypeProjectManagement* m_pProject = nullptr;
};

TEST_F(PmGeneralPropertiesTest, OnlyTheDateOfTheChosenDirectionIsWritten)
{
    const struct
    {
        int schedule; // 0 from the start, 1 from the end
        bool bFromStart;
        int startDay; // of the project after OK, as days of the task time scale
        int finishDay;
    } cases[] = {
        {0, true, Day(CTimeTask(2005, 3, 14, 0, 0, 0)), Day(CTimeTask(2005, 6, 30, 0, 0, 0))},
        {1, false, Day(CTimeTask(2005, 3, 14, 0, 0, 0)), Day(CTimeTask(2005, 8, 1, 0, 0, 0))},
    };
    for (const auto& c : cases) {
        bool bStartEnabled = false;
        bool bEndEnabled = false;
        const INT_PTR result = Run([&](HWND hDialog) {
            Schedule(hDialog, c.schedule);
            bStartEnabled = IsWindowEnabled(GetDlgItem(hDialog, IDC_PMPROP_START)) != FALSE;
            bEndEnabled = IsWindowEnabled(GetDlgItem(hDialog, IDC_PMPROP_END)) != FALSE;
            // Both pickers get a date; only the enabled one may count.
            Pick(hDialog, IDC_PMPROP_START, 2005, 3, 14);
            Pick(hDialog, IDC_PMPROP_END, 2005, 8, 1);
            // Both cases share one project, so the 14 March expected here is the date the first
            // case wrote. The different date in the disabled picker would show up if it were
            // written.
            if (c.schedule == 1)
                Pick(hDialog, IDC_PMPROP_START, 2001, 1, 1);
            SendMessage(hDialog, WM_COMMAND, IDOK, 0);
        });
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(bStartEnabled, c.bFromStart);
        EXPECT_EQ(bEndEnabled, !c.bFromStart);
        EXPECT_EQ(m_pProject->ScheduleFromStart(), c.bFromStart);
        EXPECT_EQ(Day(m_pProject->GetProjectStartDate()), c.startDay) << c.schedule;
        EXPECT_EQ(Day(m_pProject->GetProjectFinishDate()), c.finishDay) << c.schedule;
    }
}

TEST_F(PmGeneralPropertiesTest, OpensOnTheProjectsDirectionAndCancelChangesNothing)
{
    // The direction is set away from the start, so that index 1 in the combo box and the unchanged
    // direction after Cancel both mean something.
    m_pProject->SetScheduleFromStart(false);
    int selection = -1;
    SYSTEMTIME shown{};
    const INT_PTR result = Run([&](HWND hDialog) {
        selection =
            static_cast<int>(SendDlgItemMessage(hDialog, IDC_PMPROP_SCHEDULE, CB_GETCURSEL, 0, 0));
        SendDlgItemMessage(hDialog, IDC_PMPROP_END, DTM_GETSYSTEMTIME, 0,
                           reinterpret_cast<LPARAM>(&shown));
        const char* folder = std::getenv("NODARA_KEEP_IMAGES");
        const std::filesystem::path dir =
            folder ? std::filesystem::path(folder) : std::filesystem::temp_directory_path();
        // Paints the dialog and its controls at once, so that the image saved below shows their
        // current state.
        RedrawWindow(hDialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        platform::PumpMessages();
        platform::SaveWindowImage(hDialog, (dir / "project-information.png").string().c_str());
        // Direction and start date are both changed before Cancel, which gives the checks below
        // something that must not reach the project.
        Schedule(hDialog, 0);
        Pick(hDialog, IDC_PMPROP_START, 2006, 1, 2);
        SendMessage(hDialog, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(selection, 1);
    EXPECT_EQ(shown.wYear, 2005);
    EXPECT_EQ(shown.wMonth, 6);
    EXPECT_EQ(shown.wDay, 30);
    EXPECT_FALSE(m_pProject->ScheduleFromStart());
    EXPECT_EQ(Day(m_pProject->GetProjectStartDate()), Day(CTimeTask(2005, 3, 7, 0, 0, 0)));
}

} // namespace
