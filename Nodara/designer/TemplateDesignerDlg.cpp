/*
 * Lets the user choose which bars a template's page has and opens the designer for each part. The
 * tick boxes and the design buttons are kept in step, so a bar's designer can be opened only while
 * the bar is ticked. OnOK requires at least one bar, deletes the unticked ones and then fits
 * sizes, the content area taking its height from the bar that remains.
 */
#include "designer/TemplateDesignerDlg.h"

#include "designer/TemplateDesignContentAreaDlg.h"
#include "designer/TemplateDesignSidebarDlg.h"
#include "designer/TemplateDesignTopbarDlg.h"
#include "res/DesignerRes.h"

#include <Pagedefs/BarDef.h>
#include <Pagedefs/ContentAreaDef.h>
#include <Pagedefs/PageDef.h>
#include <Pagedefs/PageDefinitionGenerator.h>

BEGIN_MESSAGE_MAP(CTemplateDesignerDlg, CDialog)
ON_BN_CLICKED(IDC_TD_TOP_BAR, OnTopBar)
ON_BN_CLICKED(IDC_TD_SIDE_BAR, OnSideBar)
ON_BN_CLICKED(IDC_TD_CONTENT, OnContentArea)
ON_BN_CLICKED(IDC_TD_HAS_SIDE, OnHasSideBar)
ON_BN_CLICKED(IDC_TD_HAS_TOP, OnHasTopBar)
END_MESSAGE_MAP()

CTemplateDesignerDlg::CTemplateDesignerDlg(CPageDefinitionGenerator* pTemplate, CWnd* pParent)
    : CDialog(IDD_TEMPLATE_DESIGNER, pParent)
    , m_pTemplate(pTemplate)
{}

BOOL CTemplateDesignerDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Attached before the null check, because OnOK reads both boxes even without a template.
    m_hasSideBar.SubclassDlgItem(IDC_TD_HAS_SIDE, this);
    m_hasTopBar.SubclassDlgItem(IDC_TD_HAS_TOP, this);
    if (!m_pTemplate)
        return TRUE;
    // A bar that is absent has nothing to design, so its button stays off until the box is ticked.
    if (m_pTemplate->GetTopBar())
        m_hasTopBar.SetCheck(BST_CHECKED);
    else
        GetDlgItem(IDC_TD_TOP_BAR)->EnableWindow(FALSE);
    if (m_pTemplate->GetLeftBar())
        m_hasSideBar.SetCheck(BST_CHECKED);
    else
        GetDlgItem(IDC_TD_SIDE_BAR)->EnableWindow(FALSE);
    return TRUE;
}

void CTemplateDesignerDlg::OnTopBar()
{
    // Asked for on each click, as ticking the box may have created the bar since the dialog
    // opened.
    if (CBarDef* pBar = m_pTemplate ? m_pTemplate->GetTopBar() : nullptr) {
        CTemplateDesignTopbarDlg dialog(pBar, this);
        dialog.DoModal();
    }
}

void CTemplateDesignerDlg::OnSideBar()
{
    if (CBarDef* pBar = m_pTemplate ? m_pTemplate->GetLeftBar() : nullptr) {
        CTemplateDesignSidebarDlg dialog(pBar, this);
        dialog.DoModal();
    }
}

void CTemplateDesignerDlg::OnContentArea()
{
    CPageDef* pPage = m_pTemplate ? m_pTemplate->GetPage() : nullptr;
    if (!pPage)
        return;
    CContentAreaDef* pArea = pPage->GetContentArea();
    // The area is made before its designer opens and is not removed again, so it remains even if
    // that designer is cancelled.
    if (!pArea)
        pArea = pPage->CreateNewContentAreaDef();
    if (!pArea)
        return;
    CTemplateDesignContentAreaDlg dialog(pArea, this);
    // Has to come before DoModal, which returns only once the designer is closed.
    dialog.SetButtonFolder(m_buttonFolder);
    dialog.DoModal();
}

void CTemplateDesignerDlg::OnHasSideBar()
{
    const bool bTicked = m_hasSideBar.GetCheck() == BST_CHECKED;
    // Unticking deletes nothing until OnOK, so a bar unticked and ticked again is still there and
    // is not created twice.
    if (bTicked && m_pTemplate && !m_pTemplate->GetLeftBar() && m_pTemplate->GetPage())
        m_pTemplate->GetPage()->CreateNewLeftBarDef();
    GetDlgItem(IDC_TD_SIDE_BAR)->EnableWindow(bTicked);
}

void CTemplateDesignerDlg::OnHasTopBar()
{
    const bool bTicked = m_hasTopBar.GetCheck() == BST_CHECKED;
    if (bTicked && m_pTemplate && !m_pTemplate->GetTopBar() && m_pTemplate->GetPage())
        m_pTemplate->GetPage()->CreateNewTopBarDef();
    GetDlgItem(IDC_TD_TOP_BAR)->EnableWindow(bTicked);
}

void CTemplateDesignerDlg::OnOK()
{
    const bool bSide = m_hasSideBar.GetCheck() == BST_CHECKED;
    const bool bTop = m_hasTopBar.GetCheck() == BST_CHECKED;
    // The dialog stays open, with the template's bars untouched, until one is ticked.
    if (!bSide && !bTop) {
        CString text;
        text.LoadString(IDS_TD_NEEDS_A_BAR);
        ::MessageBoxA(GetSafeHwnd(), text, "", MB_OK);
        return;
    }
    CPageDef* pPage = m_pTemplate ? m_pTemplate->GetPage() : nullptr;
    if (!pPage) {
        CDialog::OnOK();
        return;
    }
    // Deletion comes before the sizing, which looks at the bars still present to decide where the
    // content height comes from.
    if (!bSide && m_pTemplate->GetLeftBar())
        pPage->DeleteLeftBarDef();
    if (!bTop && m_pTemplate->GetTopBar())
        pPage->DeleteTopBarDef();

    int nContentHeight = 0;
    // The left bar takes precedence: when it exists, the top bar's rectangle is not touched. Only
    // a zero height or width gets a default, so a size set in the designer is kept.
    if (CBarDef* pLeft = m_pTemplate->GetLeftBar()) {
        CRect bar = pLeft->GetPositionRect();
        if (bar.Height() == 0)
            bar.bottom = bar.top + 600;
        if (bar.Width() == 0)
            bar.right = bar.left + 120;
        pLeft->SetPositionRect(bar);
        nContentHeight = bar.Height();
    } else if (CBarDef* pTopBar = m_pTemplate->GetTopBar()) {
        CRect bar = pTopBar->GetPositionRect();
        if (bar.Height() == 0)
            bar.bottom = bar.top + 150;
        if (bar.Width() == 0)
            bar.right = bar.left + 800;
        pTopBar->SetPositionRect(bar);
        // Without a left bar the height is three quarters of the top bar's width. The default
        // width of 800 gives 600, the same as the left bar's default height.
        nContentHeight = pTopBar->GetPositionRect().Width() * 3 / 4;
    }
    // A page without a content area is left without one: the content-area button makes it.
    if (CContentAreaDef* pArea = pPage->GetContentArea()) {
        // Only the bottom edge moves; position and width stay as designed.
        CRect area = pArea->GetPositionRect();
        area.bottom = area.top + nContentHeight;
        pArea->SetPositionRect(area);
    }
    CDialog::OnOK();
}
