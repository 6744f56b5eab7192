/*
 * Lays child dialogs over a tab control, one page per tab, and carries settings in and out through
 * them. The caller sets the public flags before the window is created, because OnInitDialog reads
 * them once while filling the pages. ShowPage then swaps which page is visible, and OnOK copies
 * the pages' values back into the flags and the export. The placement page exists only for some
 * maps, so code that touches it tests the pointer first.
 */
#include "web/HtmlQuickOptionsDlg.h"

#include "res/WebRes.h"
#include "web/DialogSelectPlacement.h"
#include "web/HtmlExport.h"
#include "web/HtmlIncludeDlg.h"

#include <NdBase/BaseNode.h>
#include <Vault/POM.h>

BEGIN_MESSAGE_MAP(CHtmlQuickOptionsDlg, CDialog)
ON_WM_DESTROY()
ON_NOTIFY(TCN_SELCHANGE, IDC_HTML_QUICK_OPTIONS_TAB, OnTabChange)
ON_BN_CLICKED(IDC_HTML_QUICK_HELP, OnHelpButton)
END_MESSAGE_MAP()

CHtmlQuickOptionsDlg::CHtmlQuickOptionsDlg(CWnd* pParent, CHtmlExport* pExport)
    : CDialog(IDD_HTML_QUICK_OPTIONS, pParent)
    , m_pExport(pExport)
    , m_helpButton(CNewIconButton::ICON_HELP, 16, 16, CNewIconButton::ICONPOS_LEFT)
{}

// Defined here because the header only forward-declares the page classes, and the unique_ptr
// members need the complete types to delete them.
CHtmlQuickOptionsDlg::~CHtmlQuickOptionsDlg() = default;

BOOL CHtmlQuickOptionsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_tabs.SubclassDlgItem(IDC_HTML_QUICK_OPTIONS_TAB, this);
    m_helpButton.SubclassDlgItem(IDC_HTML_QUICK_HELP, this);
    m_tabs.SetPadding(CSize(20, 20));
    // Without an item size the padding alone would make the one tab twice as tall as its text.
    m_tabs.SetItemSize(CSize(20, 20));

    // InitFromExport runs first, so the flags copied after it have the last word over whatever it
    // set. The logo flag is read from the export, not from m_bIncludeLogo, which OnOK merely
    // writes.
    m_pIncludePage = std::make_unique<CHtmlIncludeDlg>(this, m_pExport);
    m_pIncludePage->InitFromExport();
    m_pIncludePage->m_bIncludeHome = m_bShowHome;
    m_pIncludePage->m_bIncludeSiteMap = m_bShowSiteMap;
    m_pIncludePage->m_bIncludeWhereAmILocator = m_bShowLocator;
    m_pIncludePage->m_bIncludeTVLogo = m_pExport && m_pExport->m_bIncludeTVLogo;
    m_pIncludePage->Create(IDD_HTML_INCLUDE, this);
    // GetDlgItem needs the page's window, so this has to follow Create. Disabling the box does not
    // change the flag behind it.
    if (!m_bHomeLinkPossible)
        m_pIncludePage->GetDlgItem(IDC_INCLUDE_HOME)->EnableWindow(FALSE);
    if (!m_bSiteMapLinkPossible)
        m_pIncludePage->GetDlgItem(IDC_INCLUDE_SITE_MAP)->EnableWindow(FALSE);
    CString label;
    label.LoadString(IDS_WEB_SELECT_OBJECTS);
    m_tabs.InsertItem(0, label);

    // Only kinds the map holds have a link to place.
    CPOM* pTable =
        m_pExport && m_pExport->GetRootNode() ? m_pExport->GetRootNode()->GetPOM() : nullptr;
    // A null table answers false for every type, so without an export or a root node there is no
    // second tab.
    const auto has = [pTable](const char* type) {
        CPersistentObjectList objects;
        return pTable && pTable->GetObjectsByType(type, objects) > 0 && !objects.empty();
    };
    const bool bSounds = has("CSoundObjectRes");
    const bool bBranches = has("CBranchRelationObjectRes");
    const bool bTextDocs = has("CTextDocObjectRes");
    // One kind present is enough for the page. A map with sounds but no branches or text documents
    // gets the tab with the sound choices enabled and the other two pairs disabled.
    if (m_pExport && (bSounds || bBranches || bTextDocs)) {
        m_pPlacementPage = std::make_unique<CDialogSelectPlacement>(this);
        m_pPlacementPage->m_bPlaceBranchOnText = m_pExport->m_bPlaceBranchOnText;
        m_pPlacementPage->m_bPlaceSoundOnText = m_pExport->m_bPlaceSoundOnText;
        m_pPlacementPage->m_bPlaceTextDocOnText = m_pExport->m_bPlaceTextDocOnText;
        m_pPlacementPage->Create(IDD_SELECT_PLACEMENT, this);
        const auto disable = [this](bool bHas, int nFirst, int nSecond) {
            if (bHas)
                return;
            m_pPlacementPage->GetDlgItem(nFirst)->EnableWindow(FALSE);
            m_pPlacementPage->GetDlgItem(nSecond)->EnableWindow(FALSE);
        };
        disable(bSounds, IDC_PLACE_SOUND_ON_TEXT, IDC_PLACE_SOUND_ON_BUTTON);
        disable(bBranches, IDC_PLACE_BRANCH_ON_TEXT, IDC_PLACE_BRANCH_ON_BUTTON);
        disable(bTextDocs, IDC_PLACE_TEXTDOC_ON_TEXT, IDC_PLACE_TEXTDOC_ON_BUTTON);
        label.LoadString(IDS_WEB_LINK_TYPES);
        // Index 1 is what ShowPage tests for, so this tab has to stay second.
        m_tabs.InsertItem(1, label);
    }
    // SetCurSel sends no TCN_SELCHANGE, which is why ShowPage is called directly at the end.
    m_tabs.SetCurSel(0);

    // The pages fill the tab control's display area, below every row of tabs.
    CRect area;
    // The pages are children of this dialog, not of the tab control, so the area is converted to
    // dialog coordinates. With a top of 10 and one row of 20-pixel tabs, the pages start at 10 +
    // 20 + 12 = 42. The tabs must be inserted before this, as the row count and item height are
    // read from them.
    m_tabs.GetWindowRect(&area);
    ScreenToClient(&area);
    CRect item;
    m_tabs.GetItemRect(0, &item);
    area.top += item.Height() * m_tabs.GetRowCount();
    area.DeflateRect(12, 12);
    for (CDialog* pPage : {static_cast<CDialog*>(m_pIncludePage.get()),
                           static_cast<CDialog*>(m_pPlacementPage.get())})
        if (pPage)
            pPage->SetWindowPos(nullptr, area.left, area.top, area.Width(), area.Height(),
                                SWP_NOZORDER | SWP_HIDEWINDOW);
    ShowPage(0);
    return TRUE;
}

void CHtmlQuickOptionsDlg::ShowPage(int nTab)
{
    // Without a placement page a request for tab 1 changes nothing; any index other than 1 shows
    // the include page.
    if (nTab == 1 && !m_pPlacementPage)
        return;
    CDialog* pShown = nTab == 1 ? static_cast<CDialog*>(m_pPlacementPage.get())
                                : static_cast<CDialog*>(m_pIncludePage.get());
    CDialog* pHidden = nTab == 1 ? static_cast<CDialog*>(m_pIncludePage.get())
                                 : static_cast<CDialog*>(m_pPlacementPage.get());
    // IsWindowVisible is also false while the dialog itself is not shown yet. OnInitDialog covers
    // that by placing both pages hidden.
    if (pHidden && pHidden->IsWindowVisible())
        pHidden->ShowWindow(SW_HIDE);
    pShown->ShowWindow(SW_SHOW);
}

void CHtmlQuickOptionsDlg::OnTabChange(NMHDR*, LRESULT* pResult)
{
    // TCN_SELCHANGE arrives after the selection has moved, so GetCurSel already names the new tab.
    ShowPage(m_tabs.GetCurSel());
    *pResult = 0;
}

void CHtmlQuickOptionsDlg::OnOK()
{
    // A page hidden now takes its boxes back first, and pushes changed kinds.
    for (CDialog* pPage : {static_cast<CDialog*>(m_pIncludePage.get()),
                           static_cast<CDialog*>(m_pPlacementPage.get())})
        if (pPage && pPage->IsWindowVisible())
            pPage->ShowWindow(SW_HIDE);
    m_pIncludePage->ApplyToExport();
    m_bShowHome = m_pIncludePage->m_bIncludeHome;
    m_bShowSiteMap = m_pIncludePage->m_bIncludeSiteMap;
    m_bShowLocator = m_pIncludePage->m_bIncludeWhereAmILocator;
    m_bIncludeLogo = m_pIncludePage->m_bIncludeTVLogo;
    // Without a placement page the export keeps its three placement settings as they were.
    if (m_pPlacementPage && m_pExport) {
        m_pExport->SetPlaceBranchOnText(m_pPlacementPage->m_bPlaceBranchOnText);
        m_pExport->SetPlaceSoundOnText(m_pPlacementPage->m_bPlaceSoundOnText);
        m_pExport->SetPlaceTextDocOnText(m_pPlacementPage->m_bPlaceTextDocOnText);
    }
    // Comes last because the base class ends the dialog with IDOK, and the flags and the export
    // must be current by then.
    CDialog::OnOK();
}

void CHtmlQuickOptionsDlg::OnDestroy()
{
    // Only the windows go here; the page objects live until the destructor, so the flags in them
    // can still be read. The handle test covers a page whose window was never created.
    if (m_pIncludePage && m_pIncludePage->GetSafeHwnd())
        m_pIncludePage->DestroyWindow();
    if (m_pPlacementPage && m_pPlacementPage->GetSafeHwnd())
        m_pPlacementPage->DestroyWindow();
    CDialog::OnDestroy();
}

void CHtmlQuickOptionsDlg::OnHelpButton()
{
    AfxGetApp()->WinHelp(IDH_HTML_QUICK_EXPORT);
}
