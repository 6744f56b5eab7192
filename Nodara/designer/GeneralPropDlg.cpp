/*
 * Edits the options that apply to a whole template page, with the wizard mode deciding which boxes
 * are offered and which are stored. OnInitDialog loads the page's settings, then hides or disables
 * what the mode or the bars rule out. OnOK reads the boxes back, hidden ones included, so a box
 * that is not shown must either carry the stored value or be left out there.
 */
#include "GeneralPropDlg.h"

#include "designer/WizPageBase.h"
#include "res/WebRes.h"
#include "res/WizardRes.h"

#include <Pagedefs/PageDefinitionClasses.h>

BEGIN_MESSAGE_MAP(CGeneralPropDlg, CDialog)
ON_BN_CLICKED(IDC_DESIGNER_HELP, OnHelpButton)
END_MESSAGE_MAP()

CGeneralPropDlg::CGeneralPropDlg(CPageDef* pPage, CWnd* pParent)
    : CDialog(IDD_GENERAL_PROPERTIES, pParent)
    , m_pPage(pPage)
{}

BOOL CGeneralPropDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_helpButton.SubclassDlgItem(IDC_DESIGNER_HELP, this);
    if (!m_pPage)
        return TRUE;
    SetDlgItemText(IDC_GENPROP_DESCRIPTION, m_pPage->GetSiteDescriptionMetaData());
    SetDlgItemText(IDC_GENPROP_KEYWORDS, m_pPage->GetSiteKeywordsMetaData());

    bool bHomeAllowed = false;
    bool bSiteMapAllowed = false;
    // One bar that can carry a link is enough: if the top bar takes a home link and the left bar
    // does not, the home box is enabled. A missing bar adds nothing.
    for (CBarDef* pBar : {m_pPage->GetTopBar(), m_pPage->GetLeftBar()}) {
        if (!pBar)
            continue;
        bHomeAllowed = bHomeAllowed || pBar->GetBarCanHaveHomeLink();
        bSiteMapAllowed = bSiteMapAllowed || pBar->GetBarCanHaveSiteMapLink();
    }
    CWnd* pHome = GetDlgItem(IDC_GENPROP_HOME);
    CWnd* pSiteMap = GetDlgItem(IDC_GENPROP_SITE_MAP);
    CWnd* pBack = GetDlgItem(IDC_GENPROP_BACK);
    CWnd* pLocator = GetDlgItem(IDC_GENPROP_LOCATOR);
    CWnd* pLogo = GetDlgItem(IDC_GENPROP_LOGO);
    // A tree list lists the home page as its own first entry.
    if (CBarDef* pLeft = m_pPage->GetLeftBar())
        if (dynamic_cast<CTreeListDef*>(pLeft->GetChildItem(0))
            || dynamic_cast<CTreeListDef*>(pLeft->GetChildItem(1)))
            pHome->ShowWindow(SW_HIDE);

    switch (m_nMode) {
    case CWizPageBase::MODE_PRESENTATION:
        CheckDlgButton(IDC_GENPROP_BACK,
                       m_pPage->GetShowBackButton() ? BST_CHECKED : BST_UNCHECKED);
        pSiteMap->ShowWindow(SW_HIDE);
        pLocator->ShowWindow(SW_HIDE);
        pLogo->ShowWindow(SW_HIDE);
        break;
    case CWizPageBase::MODE_TIMELINE:
    case CWizPageBase::MODE_MAP: {
        pBack->ShowWindow(SW_HIDE);
        pSiteMap->EnableWindow(bSiteMapAllowed);
        if (m_nMode == CWizPageBase::MODE_TIMELINE) {
            CString timeline;
            timeline.LoadString(IDS_WEB_INCLUDE_TIMELINE);
            pSiteMap->SetWindowText(timeline);
        }
        break;
    }
    // The remaining modes, outline among them, offer neither Back nor a site map.
    default:
        pBack->ShowWindow(SW_HIDE);
        pSiteMap->EnableWindow(FALSE);
        break;
    }
    // The logo flag belongs to the template root that owns the page, not to the page itself;
    // without such a root there is nothing to edit.
    if (auto* pRoot = dynamic_cast<CPageDefinitionGenerator*>(m_pPage->GetOwner()))
        CheckDlgButton(IDC_GENPROP_LOGO, pRoot->GetIncludeTVLogo() ? BST_CHECKED : BST_UNCHECKED);
    else
        pLogo->ShowWindow(SW_HIDE);
    pHome->EnableWindow(bHomeAllowed);
    // When neither bar can hold a home link the box stays unticked, and OnOK then stores 0.
    if (bHomeAllowed)
        CheckDlgButton(IDC_GENPROP_HOME,
                       m_pPage->GetShowHomeButton() ? BST_CHECKED : BST_UNCHECKED);
    // In presentation mode the box is hidden but still ticked here, because OnOK reads it in that
    // mode too.
    if (bSiteMapAllowed && m_pPage->GetShowSiteMapButton() && m_nMode != CWizPageBase::MODE_OUTLINE)
        CheckDlgButton(IDC_GENPROP_SITE_MAP, BST_CHECKED);
    if (CContentAreaDef* pArea = m_pPage->GetContentArea())
        if (pArea->GetShowWhereAmILocator())
            CheckDlgButton(IDC_GENPROP_LOCATOR, BST_CHECKED);
    return TRUE;
}

void CGeneralPropDlg::OnOK()
{
    if (!m_pPage)
        return;
    // Turns a box into the 1 or 0 that the page's setters are given; hidden and disabled boxes are
    // read the same way.
    auto checked = [this](int nID) { return IsDlgButtonChecked(nID) == BST_CHECKED ? 1 : 0; };
    CString text;
    GetDlgItemText(IDC_GENPROP_DESCRIPTION, text);
    m_pPage->SetSiteDescriptionMetaData(text);
    GetDlgItemText(IDC_GENPROP_KEYWORDS, text);
    m_pPage->SetSiteKeywordsMetaData(text);
    m_pPage->SetShowHomeButton(checked(IDC_GENPROP_HOME));
    // Outline mode never ticks this box, so storing it would clear the page's setting.
    if (m_nMode != CWizPageBase::MODE_OUTLINE)
        m_pPage->SetShowSiteMapButton(checked(IDC_GENPROP_SITE_MAP));
    // The Back box shows only for presentations; a web template keeps its own setting.
    if (m_nMode == CWizPageBase::MODE_PRESENTATION)
        m_pPage->SetShowBackButton(checked(IDC_GENPROP_BACK));
    if (CContentAreaDef* pArea = m_pPage->GetContentArea())
        pArea->SetShowWhereAmILocator(checked(IDC_GENPROP_LOCATOR));
    // Presentations hide the logo box, so the root keeps its flag.
    if (m_nMode != CWizPageBase::MODE_PRESENTATION)
        if (auto* pRoot = dynamic_cast<CPageDefinitionGenerator*>(m_pPage->GetOwner()))
            pRoot->SetIncludeTVLogo(checked(IDC_GENPROP_LOGO));
    CDialog::OnOK();
}

void CGeneralPropDlg::OnHelpButton()
{
    // Presentations have their own help topic; every other mode opens the web export one.
    if (CWinApp* pApp = AfxGetApp())
        pApp->WinHelp(GetMode() == CWizPageBase::MODE_PRESENTATION ? IDH_WIZ_PRESENTATION_EXPORT
                                                                   : IDH_WIZ_WEB_EXPORT);
}
