/*
 * Shows a text in a dialog that opens at a reduced height and grows or shrinks when the details
 * button is clicked; m_text must be set before the dialog starts.
 */
#include "exchange/PPWarningDlg.h"

#include "res/PowerPointRes.h"

BEGIN_MESSAGE_MAP(CPPWarningDlg, CDialog)
ON_BN_CLICKED(IDC_PPT_DETAILS, OnDetails)
END_MESSAGE_MAP()

CPPWarningDlg::CPPWarningDlg(CWnd* pParent)
    : CDialog(IDD_PPT_WARNINGS, pParent)
{}

BOOL CPPWarningDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_PPT_WARNING_TEXT, m_text);
    CRect window, button;
    GetWindowRect(&window);
    GetDlgItem(IDC_PPT_DETAILS)->GetWindowRect(&button);
    m_nFullHeight = window.Height();
    // With the button's bottom at 300 and the window's top at 100 in screen coordinates, this
    // gives 216 plus two frame heights.
    m_nShortHeight = button.bottom - window.top + 16 + 2 * ::GetSystemMetrics(SM_CYDLGFRAME);
    SetWindowPos(nullptr, 0, 0, window.Width(), m_nShortHeight, SWP_NOMOVE | SWP_NOZORDER);
    return TRUE;
}

void CPPWarningDlg::OnDetails()
{
    m_bOpen = !m_bOpen;
    CRect window;
    GetWindowRect(&window);
    SetWindowPos(nullptr, 0, 0, window.Width(), m_bOpen ? m_nFullHeight : m_nShortHeight,
                 SWP_NOMOVE | SWP_NOZORDER);
    CString word;
    word.LoadString(IDS_PPT_DETAILS);
    SetDlgItemText(IDC_PPT_DETAILS, m_bOpen ? "<< " + word : word + " >>");
}
