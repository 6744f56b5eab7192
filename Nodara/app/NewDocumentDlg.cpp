/*
 * Runs a modal dialog with two child pages laid over a tab control, and ends with one file path
 * for the caller. The tab selection decides which page is visible and which page receives the Open
 * command. That page answers through SetTemplate, which stores the path and then closes the dialog
 * through OnOK. The selected tab is kept in the profile between uses.
 */
#include "app/NewDocumentDlg.h"

#include "document/IDocumentApp.h"
#include "res/DocumentRes.h"

// IDOK is routed to OnOpen instead of the base class's OnOK, so the Enter key and the button both
// ask the visible page first.
BEGIN_MESSAGE_MAP(CNewDocumentDlg, CDialog)
ON_NOTIFY(TCN_SELCHANGE, IDC_NEWDOC_TABS, OnTabChanged)
ON_BN_CLICKED(IDOK, OnOpen)
ON_BN_CLICKED(IDC_NEWDOC_HELP, OnHelpButton)
ON_WM_DESTROY()
END_MESSAGE_MAP()

CNewDocumentDlg::CNewDocumentDlg(CWnd* pParent)
    : CDialog(IDD_NEW_DOCUMENT, pParent)
    , m_helpButton(CNewIconButton::ICON_HELP, 16, 16, CNewIconButton::ICONPOS_LEFT)
{}

CNewDocumentDlg::~CNewDocumentDlg() = default;

int CNewDocumentDlg::TabForSetting(int nSetting)
{
    // A stored -1, which GetCurSel returns when no tab is selected, becomes 1 here, so ShowPage
    // gets a real tab.
    return nSetting == TAB_NEW_MAP || nSetting == TAB_TEMPLATES ? nSetting : TAB_TEMPLATES;
}

BOOL CNewDocumentDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_tabs.SubclassDlgItem(IDC_NEWDOC_TABS, this);
    m_helpButton.SubclassDlgItem(IDC_NEWDOC_HELP, this);
    m_tabs.InsertItem(TAB_NEW_MAP, LoadDocumentString(IDS_TAB_NEW_MAP));
    m_tabs.InsertItem(TAB_TEMPLATES, LoadDocumentString(IDS_TAB_TEMPLATES));

    m_pNewMap = std::make_unique<CNewMapTabDlg>(this);
    m_pTemplates = std::make_unique<CTemplateTabDialog1>(this);
    m_pNewMap->Create(IDD_NEWMAP_PAGE, this);
    m_pTemplates->Create(IDD_TEMPLATE_PAGE, this);
    // The tab control's rectangle goes from screen to client coordinates, then shrinks to the
    // display area below the tabs. With the margin, (10,30)-(410,330) becomes (22,42)-(398,318).
    CRect area;
    m_tabs.GetWindowRect(&area);
    ScreenToClient(&area);
    m_tabs.AdjustRect(FALSE, &area);
    area.DeflateRect(12, 12);
    for (CDialog* pPage :
         {static_cast<CDialog*>(m_pNewMap.get()), static_cast<CDialog*>(m_pTemplates.get())}) {
        if (pPage->GetSafeHwnd()) {
            pPage->MoveWindow(area);
            pPage->ShowWindow(SW_HIDE);
        }
    }
    const int nTab =
        TabForSetting(GetDocumentApp().GetProfileInt("Options", "DefaultNewDocumentTab", 0));
    // SetCurSel sends no TCN_SELCHANGE, so the page has to be shown explicitly.
    m_tabs.SetCurSel(nTab);
    ShowPage(nTab);
    // FALSE keeps the focus ShowPage has set; TRUE would move it to the first control.
    return FALSE;
}

void CNewDocumentDlg::ShowPage(int nTab)
{
    CDialog* pShown = nTab == TAB_NEW_MAP ? static_cast<CDialog*>(m_pNewMap.get())
                                          : static_cast<CDialog*>(m_pTemplates.get());
    CDialog* pHidden = nTab == TAB_NEW_MAP ? static_cast<CDialog*>(m_pTemplates.get())
                                           : static_cast<CDialog*>(m_pNewMap.get());
    if (pHidden && pHidden->GetSafeHwnd())
        pHidden->ShowWindow(SW_HIDE);
    if (pShown && pShown->GetSafeHwnd()) {
        // Above the tab control, or the tab control takes the mouse over the page.
        ::SetWindowPos(pShown->GetSafeHwnd(), HWND_TOP, 0, 0, 0, 0,
                       SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        pShown->ShowWindow(SW_SHOW);
        pShown->SetFocus();
    }
}

void CNewDocumentDlg::OnTabChanged(NMHDR*, LRESULT* pResult)
{
    ShowPage(m_tabs.GetCurSel());
    *pResult = 0;
}

void CNewDocumentDlg::OnOpen()
{
    const int nTab = m_tabs.GetCurSel();
    CDialog* pPage = nTab == TAB_NEW_MAP ? static_cast<CDialog*>(m_pNewMap.get())
                                         : static_cast<CDialog*>(m_pTemplates.get());
    // The page hands its choice over with SetTemplate, which closes the dialog.
    if (pPage && pPage->GetSafeHwnd())
        pPage->SendMessage(WM_COMMAND, IDOK);
}

void CNewDocumentDlg::SetTemplate(const CString& path)
{
    // Must be stored before OnOK, which refuses to close on an empty path.
    m_strTemplate = path;
    OnOK();
}

void CNewDocumentDlg::OnOK()
{
    if (m_tabs.GetCurSel() == TAB_TEMPLATES && m_pTemplates && !m_pTemplates->HasSelection())
        return;
    if (m_strTemplate.IsEmpty())
        return;
    CDialog::OnOK();
}

void CNewDocumentDlg::OnHelpButton()
{
    if (CWinApp* pApp = AfxGetApp())
        pApp->WinHelp(9);
}

void CNewDocumentDlg::OnDestroy()
{
    // The tab control's window still exists during WM_DESTROY, so its selection can be read here,
    // after Cancel as well.
    if (CWinApp* pApp = AfxGetApp())
        pApp->WriteProfileInt("Options", "DefaultNewDocumentTab", m_tabs.GetCurSel());
    if (m_pNewMap && m_pNewMap->GetSafeHwnd())
        m_pNewMap->DestroyWindow();
    if (m_pTemplates && m_pTemplates->GetSafeHwnd())
        m_pTemplates->DestroyWindow();
    CDialog::OnDestroy();
}
