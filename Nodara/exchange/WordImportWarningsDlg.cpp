/*
 * Shows a text of details in a dialog that opens folded and switches between two heights.
 * OnInitDialog measures both heights, so it must run before IsExpanded or OnDetails can be relied
 * on.
 */
#include "exchange/WordImportWarningsDlg.h"

#include "res/WordRes.h"

BEGIN_MESSAGE_MAP(CWordImportWarningsDlg, CDialog)
ON_BN_CLICKED(IDC_WORDIMP_DETAILS, OnDetails)
END_MESSAGE_MAP()

CWordImportWarningsDlg::CWordImportWarningsDlg(CWnd* pParent)
    : CDialog(IDD_WORD_IMPORT_WARNINGS, pParent)
{}

void CWordImportWarningsDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_WORDIMP_DETAILS_TEXT, m_details);
}

BOOL CWordImportWarningsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CRect window;
    GetWindowRect(&window);
    m_nFullWidth = window.Width();
    m_nFullHeight = window.Height();
    CRect button;
    GetDlgItem(IDC_WORDIMP_DETAILS)->GetWindowRect(&button);
    ScreenToClient(&button);
    // Ends the folded window just under the button: with its bottom at 100, a frame of 3 and a
    // caption of 19, that is 100 + 6 + 19 + 16 = 141.
    m_nCollapsedHeight = button.bottom + 2 * ::GetSystemMetrics(SM_CYDLGFRAME)
                         + ::GetSystemMetrics(SM_CYCAPTION) + 16;
    SetWindowPos(nullptr, 0, 0, m_nFullWidth, m_nCollapsedHeight,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

bool CWordImportWarningsDlg::IsExpanded() const
{
    CRect window;
    GetWindowRect(&window);
    return window.Height() > m_nCollapsedHeight;
}

void CWordImportWarningsDlg::OnDetails()
{
    CWnd* pButton = GetDlgItem(IDC_WORDIMP_DETAILS);
    CString text;
    pButton->GetWindowText(text);
    if (IsExpanded()) {
        SetWindowPos(nullptr, 0, 0, m_nFullWidth, m_nCollapsedHeight,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        // Drops the three characters "<< " and appends " >>"; the other branch does the reverse,
        // so the label must start out ending in a three-character marker.
        text = text.Mid(3) + " >>";
    } else {
        SetWindowPos(nullptr, 0, 0, m_nFullWidth, m_nFullHeight,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        text = "<< " + text.Left(text.GetLength() - 3);
    }
    pButton->SetWindowText(text);
}
