/*
 * Shows the synchronisation options held by a COutlookExportContainer as radio groups and a check
 * box, and writes them back when the user confirms. OnInitDialog copies the container's fields to
 * the buttons; OnOK copies the buttons to the fields and marks the container dirty. Cancelling
 * leaves the container as it was, since nothing is written before OnOK.
 */
#include "tasks/OutlookSyncDlg.h"

#include "res/TasksRes.h"
#include "tasks/OutlookExportContainer.h"

#include <algorithm>

namespace {

constexpr DWORD kOutlookSyncDlgHelpContext = 84;

} // namespace

BEGIN_MESSAGE_MAP(COutlookSyncDlg, CDialog)
ON_BN_CLICKED(IDC_OUTLOOK_HELP, OnHelpButton)
END_MESSAGE_MAP()

COutlookSyncDlg::COutlookSyncDlg(COutlookExportContainer* pContainer, CWnd* pParent)
    : CDialog(IDD_OUTLOOK_SYNC, pParent)
    , m_pContainer(pContainer)
    , m_helpButton(CNewIconButton::ICON_HELP, 16, 16, CNewIconButton::ICONPOS_LEFT)
{}

void COutlookSyncDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_OUTLOOK_HELP, m_helpButton);
}

BOOL COutlookSyncDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CheckRadioButton(IDC_OUTLOOK_MAP_WINS, IDC_OUTLOOK_OUTLOOK_WINS,
                     m_pContainer->m_bMapWins ? IDC_OUTLOOK_MAP_WINS : IDC_OUTLOOK_OUTLOOK_WINS);
    // The stored number is an offset from the group's first button, so the ids must be consecutive
    // in the order 0, 1, 2. The clamp keeps an out-of-range value inside the group: a stored 5
    // checks the third button.
    CheckRadioButton(IDC_OUTLOOK_TASK_COPY, IDC_OUTLOOK_TASK_NOTHING,
                     IDC_OUTLOOK_TASK_COPY + std::clamp(m_pContainer->m_nTaskAction, 0, 2));
    CheckRadioButton(IDC_OUTLOOK_BRANCH_COPY, IDC_OUTLOOK_BRANCH_NOTHING,
                     IDC_OUTLOOK_BRANCH_COPY + std::clamp(m_pContainer->m_nBranchAction, 0, 2));
    CheckDlgButton(IDC_OUTLOOK_INCLUDE_UNDATED,
                   m_pContainer->m_bIncludeWithoutDates ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
}

// The inverse of the offsets used in OnInitDialog; a group with no button checked also yields 2,
// the "nothing" choice.
int COutlookSyncDlg::CheckedOf(UINT first, UINT second)
{
    if (IsDlgButtonChecked(first) == BST_CHECKED)
        return 0;
    if (IsDlgButtonChecked(second) == BST_CHECKED)
        return 1;
    return 2;
}

void COutlookSyncDlg::OnOK()
{
    m_pContainer->m_bMapWins = IsDlgButtonChecked(IDC_OUTLOOK_MAP_WINS) == BST_CHECKED ? 1 : 0;
    m_pContainer->m_nTaskAction = CheckedOf(IDC_OUTLOOK_TASK_COPY, IDC_OUTLOOK_TASK_DELETE);
    m_pContainer->m_nBranchAction = CheckedOf(IDC_OUTLOOK_BRANCH_COPY, IDC_OUTLOOK_BRANCH_DELETE);
    m_pContainer->m_bIncludeWithoutDates =
        IsDlgButtonChecked(IDC_OUTLOOK_INCLUDE_UNDATED) == BST_CHECKED;
    m_pContainer->SetDirty();
    CDialog::OnOK();
}

void COutlookSyncDlg::OnHelpButton()
{
    if (CWinApp* pApp = AfxGetApp())
        pApp->WinHelp(kOutlookSyncDlgHelpContext);
}
