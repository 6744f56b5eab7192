/*
 * Runs a tabbed options dialog over a presentation export. OnInitDialog creates the page dialogs
 * once as children, fits them into the tab control and shows the first; ShowPage then swaps which
 * one is visible. The user's choices stay in the pages until OnOK copies them to the export. The
 * placement page is created only when the export's map holds sounds, branch relations or text
 * documents, so its pointer is tested before use.
 */
#include "presentation/Px8QuickOptionsDlg.h"

#include "presentation/Px8Export.h"
#include "presentation/Px8IncludeDlg.h"
#include "res/PresentationRes.h"
#include "res/WebRes.h"
#include "web/DialogSelectPlacement.h"

#include <Vault/POM.h>

BEGIN_MESSAGE_MAP(CPx8QuickOptionsDlg, CDialog)
ON_WM_DESTROY()
ON_NOTIFY(TCN_SELCHANGE, IDC_PX8_QUICK_OPTIONS_TAB, OnTabChange)
ON_BN_CLICKED(IDC_PX8_QUICK_HELP, OnHelpButton)
END_MESSAGE_MAP()

CPx8QuickOptionsDlg::CPx8QuickOptionsDlg(CWnd* pParent, CPx8Export* pExport)
    : CDialog(IDD_PX8_QUICK_OPTIONS, pParent)
    , m_pExport(pExport)
    , m_helpButton(CNewIconButton::ICON_HELP, 16, 16, CNewIconButton::ICONPOS_LEFT)
{}

// Defaulted here and not in the header, because the unique_ptr members need the complete page
// classes to delete them and the header only forward-declares those.
CPx8QuickOptionsDlg::~CPx8QuickOptionsDlg() = default;

BOOL CPx8QuickOptionsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The controls can be attached only after the base call, when the dialog's child windows
    // exist.
    m_tabs.SubclassDlgItem(IDC_PX8_QUICK_OPTIONS_TAB, this);
    m_helpButton.SubclassDlgItem(IDC_PX8_QUICK_HELP, this);
    m_tabs.SetPadding(CSize(20, 20));
    m_tabs.SetItemSize(CSize(20, 20));
    m_tabs.UseSystemColors(1);

    m_pIncludePage = std::make_unique<CPx8IncludeDlg>(this, m_pExport);
    m_pIncludePage->Create(IDD_PX8_INCLUDE, this);
    CString label;
    label.LoadString(IDS_PX8_SELECT_OBJECTS);
    m_tabs.InsertItem(0, label);

    // Only kinds the map holds have a link to place.
    CPOM* pTable = m_pExport ? m_pExport->GetPOM() : nullptr;
    // Without an export the table is null, each kind counts as absent and the second tab is not
    // added.
    const auto has = [pTable](const char* type) {
        CPersistentObjectList objects;
        return pTable && pTable->GetObjectsByType(type, objects) > 0 && !objects.empty();
    };
    const bool bSounds = has("CSoundObjectRes");
    const bool bBranches = has("CBranchRelationObjectRes");
    const bool bTextDocs = has("CTextDocObjectRes");
    if (m_pExport && (bSounds || bBranches || bTextDocs)) {
        m_pPlacementPage = std::make_unique<CDialogSelectPlacement>();
        // OnOK writes these same three flags back, so they must start from the export's values;
        // otherwise a tab the user never opened would overwrite the settings with the page's own
        // initial ones.
        m_pPlacementPage->m_bPlaceBranchOnText = m_pExport->m_bIncludeBranchRelationAsHyperlink;
        m_pPlacementPage->m_bPlaceSoundOnText = m_pExport->m_bIncludeSoundsAsHyperlink;
        m_pPlacementPage->m_bPlaceTextDocOnText = m_pExport->m_bIncludeTextDocumentsAsHyperlink;
        m_pPlacementPage->Create(IDD_SELECT_PLACEMENT, this);
        // Greys both radio buttons of a kind the map lacks. In a map with sounds only, the branch
        // and text document pairs are greyed and the sound pair stays usable.
        const auto disable = [this](bool bHas, int nFirst, int nSecond) {
            if (bHas)
                return;
            m_pPlacementPage->GetDlgItem(nFirst)->EnableWindow(FALSE);
            m_pPlacementPage->GetDlgItem(nSecond)->EnableWindow(FALSE);
        };
        disable(bSounds, IDC_PLACE_SOUND_ON_TEXT, IDC_PLACE_SOUND_ON_BUTTON);
        disable(bBranches, IDC_PLACE_BRANCH_ON_TEXT, IDC_PLACE_BRANCH_ON_BUTTON);
        disable(bTextDocs, IDC_PLACE_TEXTDOC_ON_TEXT, IDC_PLACE_TEXTDOC_ON_BUTTON);
        label.LoadString(IDS_PX8_LINK_TYPES);
        m_tabs.InsertItem(1, label);
    }
    m_tabs.SetCurSel(0);

    // The pages fill the tab control's display area, below every row of tabs.
    CRect area;
    m_tabs.GetWindowRect(&area);
    ScreenToClient(&area);
    CRect item;
    m_tabs.GetItemRect(0, &item);
    // The tabs must be inserted before this, since the row count depends on them. With tabs 20
    // high in one row the top moves down 20, and the deflation below adds 12, so the pages start
    // 32 below the control's top edge.
    area.top += item.Height() * m_tabs.GetRowCount();
    area.DeflateRect(12, 12);
    // Both pages get the same rectangle and stay hidden, so that ShowPage alone decides which one
    // is seen.
    for (CDialog* pPage : {static_cast<CDialog*>(m_pIncludePage.get()),
                           static_cast<CDialog*>(m_pPlacementPage.get())})
        if (pPage)
            pPage->SetWindowPos(nullptr, area.left, area.top, area.Width(), area.Height(),
                                SWP_NOZORDER | SWP_HIDEWINDOW);
    ShowPage(0);
    return TRUE;
}

void CPx8QuickOptionsDlg::ShowPage(int nTab)
{
    // Tab 1 has nothing to show without a placement page. Any other index, including the -1 of no
    // selection, falls to the include page.
    if (nTab == 1 && !m_pPlacementPage)
        return;
    CDialog* pShown = nTab == 1 ? static_cast<CDialog*>(m_pPlacementPage.get())
                                : static_cast<CDialog*>(m_pIncludePage.get());
    CDialog* pHidden = nTab == 1 ? static_cast<CDialog*>(m_pIncludePage.get())
                                 : static_cast<CDialog*>(m_pPlacementPage.get());
    if (pHidden && pHidden->IsWindowVisible())
        pHidden->ShowWindow(SW_HIDE);
    pShown->ShowWindow(SW_SHOW);
}

void CPx8QuickOptionsDlg::OnTabChange(NMHDR*, LRESULT* pResult)
{
    ShowPage(m_tabs.GetCurSel());
    *pResult = 0;
}

void CPx8QuickOptionsDlg::OnOK()
{
    // The pages are read before the base call, which ends the dialog and so leads to the
    // destruction of their windows.
    m_pIncludePage->WriteChoices();
    if (m_pPlacementPage && m_pExport) {
        // The page takes its radios back when it is hidden.
        if (m_pPlacementPage->IsWindowVisible())
            m_pPlacementPage->ShowWindow(SW_HIDE);
        m_pExport->SetInclude(&CPx8Export::m_bIncludeSoundsAsHyperlink,
                              m_pPlacementPage->m_bPlaceSoundOnText);
        m_pExport->SetInclude(&CPx8Export::m_bIncludeBranchRelationAsHyperlink,
                              m_pPlacementPage->m_bPlaceBranchOnText);
        m_pExport->SetInclude(&CPx8Export::m_bIncludeTextDocumentsAsHyperlink,
                              m_pPlacementPage->m_bPlaceTextDocOnText);
    }
    CDialog::OnOK();
}

void CPx8QuickOptionsDlg::OnDestroy()
{
    // A parent receives WM_DESTROY before its children, so the page windows can still be taken
    // down here. The page objects live on until the dialog object goes, so the getters still
    // return them after the dialog closes.
    if (m_pIncludePage && m_pIncludePage->GetSafeHwnd())
        m_pIncludePage->DestroyWindow();
    if (m_pPlacementPage && m_pPlacementPage->GetSafeHwnd())
        m_pPlacementPage->DestroyWindow();
    CDialog::OnDestroy();
}

void CPx8QuickOptionsDlg::OnHelpButton()
{
    AfxGetApp()->WinHelp(IDH_PX8_EXPORT);
}
