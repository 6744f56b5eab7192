/*
 * Runs a tab control whose pages are separate child windows, hidden and shown as the selection
 * changes. A derived dialog supplies them through Pages and PageOfTab. It has to add its tabs
 * before PlacePages, which measures the first tab, gives the pages one common rectangle and shows
 * the first page.
 */
#include "designer/PropTabDlg.h"

#include "designer/WizPageBase.h"
#include "res/DesignerRes.h"
#include "res/WizardRes.h"

BEGIN_MESSAGE_MAP(CPropTabDlg, CDialog)
ON_NOTIFY(TCN_SELCHANGE, IDC_PROP_TABS, OnTabChange)
ON_BN_CLICKED(IDC_PROP_HELP, OnHelpButton)
END_MESSAGE_MAP()

CPropTabDlg::CPropTabDlg(UINT nIDTemplate, CWnd* pParent)
    : CDialog(nIDTemplate, pParent)
{}

BOOL CPropTabDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_tabs.SubclassDlgItem(IDC_PROP_TABS, this);
    m_helpButton.SubclassDlgItem(IDC_PROP_HELP, this);
    m_tabs.UseSystemColors(1);
    m_tabs.SetPadding(CSize(20, 20));
    m_tabs.SetItemSize(CSize(20, 20));
    return TRUE;
}

void CPropTabDlg::AddTab(UINT nTextID)
{
    CString text;
    text.LoadString(nTextID);
    m_tabs.InsertItem(m_tabs.GetItemCount(), text);
}

void CPropTabDlg::PlacePages()
{
    if (m_tabs.GetItemCount() > 0)
        m_tabs.SetCurSel(0);
    CRect area;
    m_tabs.GetWindowRect(&area);
    // SetWindowPos takes parent coordinates for a child, so the pages must be children of this
    // dialog.
    ScreenToClient(&area);
    // Zeroed so that a dialog without tabs adds no tab height below.
    CRect item(0, 0, 0, 0);
    m_tabs.GetItemRect(0, &item);
    area.top += item.Height();
    area.left += 3;
    area.top += 4;
    area.right -= 2;
    area.bottom -= 2;
    for (CWnd* pPage : Pages())
        pPage->SetWindowPos(nullptr, area.left, area.top, area.Width(), area.Height(),
                            SWP_NOZORDER | SWP_HIDEWINDOW);
    ShowPageOfTab(0);
}

void CPropTabDlg::ShowPageOfTab(int nTab)
{
    for (CWnd* pPage : Pages())
        pPage->ShowWindow(SW_HIDE);
    if (CWnd* pShown = PageOfTab(nTab))
        pShown->ShowWindow(SW_SHOW);
}

void CPropTabDlg::OnTabChange(NMHDR*, LRESULT* pResult)
{
    // TCN_SELCHANGE arrives after the change, so the current selection is already the new tab.
    ShowPageOfTab(m_tabs.GetCurSel());
    *pResult = 0;
}

void CPropTabDlg::OnHelpButton()
{
    if (CWinApp* pApp = AfxGetApp())
        pApp->WinHelp(m_nMode == CWizPageBase::MODE_PRESENTATION ? IDH_WIZ_PRESENTATION_EXPORT
                                                                 : IDH_WIZ_WEB_EXPORT);
}
