/*
 * A modal dialog that hosts a single template page inside a tab control: OnInitDialog builds the
 * tab and the page, then OK and Delete are passed on to that page.
 */
#include "app/SaveAsTemplateDlg.h"

#include "document/IDocumentApp.h"
#include "res/DocumentRes.h"
#include "res/ShellRes.h"

BEGIN_MESSAGE_MAP(CSaveAsTemplateDlg, CDialog)
ON_BN_CLICKED(IDC_TEMPLATE_DELETE, OnDelete)
END_MESSAGE_MAP()

CSaveAsTemplateDlg::CSaveAsTemplateDlg(CWnd* pParent)
    : CDialog(IDD_SAVE_AS_TEMPLATE, pParent)
    , m_page(this)
{}

BOOL CSaveAsTemplateDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_tabs.SubclassDlgItem(IDC_TEMPLATE_TABS, this);
    m_tabs.SetPadding(CSize(20, 20));
    m_tabs.InsertItem(0, LoadDocumentString(IDS_MY_TEMPLATES));
    CRect area;
    m_tabs.GetWindowRect(area);
    ScreenToClient(area);
    // AdjustRect with FALSE turns the control's window rectangle into its display area, so the
    // page lands clear of the tab labels.
    m_tabs.AdjustRect(FALSE, area);
    area.DeflateRect(12, 12);
    m_page.Create(IDD_CUSTOM_TEMPLATE, this);
    m_page.MoveWindow(area);
    m_tabs.SetCurSel(0);
    m_page.ShowWindow(SW_SHOW);
    m_page.SetWindowPos(&m_tabs, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    // The page takes the focus for its name field.
    return FALSE;
}

void CSaveAsTemplateDlg::OnOK()
{
    // When the page reports failure the dialog stays open for another try.
    if (m_page.Save())
        CDialog::OnOK();
}

void CSaveAsTemplateDlg::OnDelete()
{
    m_page.DeleteTemplate(-1);
}
