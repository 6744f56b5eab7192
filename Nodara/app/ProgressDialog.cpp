#include "app/ProgressDialog.h"

#include "res/ShellRes.h"

#include <Tools/ProgressHandler.h>

#include <commctrl.h>
#include <objbase.h>

namespace {

const UINT g_progressDialogUpdateMessage = RegisterWindowMessageA("ProgressUpdateUI");

} // namespace

BEGIN_MESSAGE_MAP(CProgressDialog, CDialog)
ON_WM_SHOWWINDOW()
ON_MESSAGE(CProgressDialog::kRunJobMessage, OnRunJob)
ON_REGISTERED_MESSAGE(g_progressDialogUpdateMessage, OnProgressUpdate)
END_MESSAGE_MAP()

CProgressDialog::CProgressDialog(CProgressHandler* pJob, bool bTopmost)
    : CDialog(IDD_PROGRESS)
    , m_pJob(pJob)
    , m_bTopmost(bTopmost)
{}

BOOL CProgressDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (m_bTopmost)
        ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    m_nResult = -1;
    if (m_pJob)
        m_pJob->AbortProgres(false);
    ::SetCursor(::LoadCursorA(nullptr, IDC_WAIT));
    return TRUE;
}

void CProgressDialog::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CDialog::OnShowWindow(bShow, nStatus);
    if (!bShow)
        return;
    PostMessage(kRunJobMessage);
    if (m_bTopmost) {
        CRect rect;
        GetWindowRect(&rect);
        SetWindowPos(nullptr, rect.left, rect.top - kTopmostLift, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

LRESULT CProgressDialog::OnRunJob(WPARAM, LPARAM)
{
    // Shown again while it runs, the dialog must not start the job a second time.
    if (m_bStarted || !m_pJob)
        return 0;
    m_bStarted = true;
    const HRESULT com = CoInitialize(nullptr);
    m_pJob->m_hProgressWnd = m_hWnd;
    int result = -1;
    m_bRunning = true;
    try {
        result = m_pJob->Execute();
    } catch (...) {
        // The caller reports the failure; a cancelled job unwinds to here as well.
        result = -1;
    }
    m_bRunning = false;
    m_pJob->m_hProgressWnd = nullptr;
    if (SUCCEEDED(com))
        CoUninitialize();
    m_nResult = result;
    EndDialog(IDCANCEL);
    return 0;
}

LRESULT CProgressDialog::OnProgressUpdate(WPARAM, LPARAM)
{
    if (!m_pJob)
        return 0;
    // Nobody sees a step shorter than a frame of the display: the text, the bar and the other
    // windows are brought up to date at most once a frame, and at the last tic. Cancel is
    // still seen at every tic, which takes the dialog's own messages first.
    constexpr auto kFrame = std::chrono::milliseconds(16);
    const auto now = std::chrono::steady_clock::now();
    const bool bLast = m_pJob->GetCurrentProgressTic() >= m_pJob->GetMaxProgressTic();
    if (m_bShownOnce && !bLast && now - m_lastShown < kFrame)
        return 0;
    m_bShownOnce = true;
    m_lastShown = now;
    CString text;
    GetDlgItemText(IDC_PROGRESS_TEXT, text);
    const CString description = m_pJob->GetProgressDescription();
    if (text != description)
        SetDlgItemText(IDC_PROGRESS_TEXT, description);
    // The bar's range is 16 bits wide, as the control keeps it.
    SendDlgItemMessage(IDC_PROGRESS_BAR, PBM_SETRANGE, 0,
                       MAKELPARAM(0, static_cast<WORD>(m_pJob->GetMaxProgressTic())));
    SendDlgItemMessage(IDC_PROGRESS_BAR, PBM_SETPOS,
                       static_cast<WPARAM>(m_pJob->GetCurrentProgressTic()), 0);
    PumpOwnerMessages();
    return 0;
}

void CProgressDialog::PumpOwnerMessages()
{
    // The owner is the main window, which holds every window of ours; so every waiting message
    // of the thread is taken, and an auto-save request is dropped rather than saving a map the
    // job is working on.
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        if (msg.message == kAutoSaveMessage)
            continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

void CProgressDialog::OnCancel()
{
    ::SetLastError(ERROR_CANCELLED);
    if (m_bRunning) {
        // The job's tic that dispatched this click sees the mark when it returns: it runs the
        // job's CleanUp and unwinds the job, or the job finds the mark itself.
        m_pJob->AbortProgres(true);
        return;
    }
    ::SetCursor(::LoadCursorA(nullptr, IDC_ARROW));
    if (!m_pJob)
        EndDialog(IDCANCEL);
    else
        m_pJob->AbortProgres(true);
}
