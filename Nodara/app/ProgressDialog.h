#pragma once

#include <afxwin.h>

#include <chrono>

class CProgressHandler;

/// Runs one job modally on the calling thread: a text line, a bar and Cancel. The job's tics
/// repaint the dialog and keep the application's windows answering. The job stays the caller's.
class CProgressDialog : public CDialog
{
public:
    /// Posted to itself once shown: run the job now.
    static constexpr UINT kRunJobMessage = WM_APP + 700;
    /// The views' auto-save request, never carried out while a job runs.
    static constexpr UINT kAutoSaveMessage = WM_APP + 612;
    static constexpr int kTopmostLift = 200;

    explicit CProgressDialog(CProgressHandler* pJob, bool bTopmost = false);

    /// What the job's Execute returned, or -1 when it ended by an exception (a cancel among
    /// them) or has not run.
    int GetResult() const { return m_nResult; }

protected:
    BOOL OnInitDialog() override;
    void OnCancel() override;
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
    afx_msg LRESULT OnRunJob(WPARAM, LPARAM);
    afx_msg LRESULT OnProgressUpdate(WPARAM, LPARAM);

    DECLARE_MESSAGE_MAP()

private:
    void PumpOwnerMessages();

    int m_nResult = -1;
    CProgressHandler* m_pJob;
    bool m_bTopmost;
    bool m_bStarted = false;
    bool m_bRunning = false;
    bool m_bShownOnce = false;
    std::chrono::steady_clock::time_point m_lastShown;
};
