/*
 * Carries the check box state between the dialog and m_bIncludeWithoutDates, in both directions
 * through MFC data exchange.
 */
#include "tasks/OutlookExportDlg.h"

#include "res/TasksRes.h"

#include <afxdlg.h>

COutlookExportDlg::COutlookExportDlg(CWnd* pParent)
    : CDialog(IDD_OUTLOOK_EXPORT, pParent)
{}

void COutlookExportDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_OUTLOOK_INCLUDE_UNDATED, m_bIncludeWithoutDates);
}
