/*
 * Hosts three pages in a tab control, all working on the same summary object. OnInitDialog creates
 * the pages up front and later tab changes only show or hide them, so edits survive a switch.
 * Clicks and Ctrl+Tab both end in ShowSelectedPage, and OK is passed on to the pages before the
 * dialog itself closes.
 */
#include "app/DocPropertiesDlg.h"

#include "app/DocPropGeneralDlg.h"
#include "app/DocPropStatisticsDlg.h"
#include "app/DocPropSummaryDlg.h"
#include "res/ShellRes.h"

BEGIN_MESSAGE_MAP(CDocPropertiesDlg, EDialog)
ON_NOTIFY(TCN_SELCHANGE, IDC_DOCPROP_TABS, OnTabChanged)
END_MESSAGE_MAP()

CDocPropertiesDlg::CDocPropertiesDlg(CSummaryInfo* pSummary, CWnd* pParent)
    : EDialog(IDD_DOC_PROPERTIES, pParent)
    , m_pSummary(pSummary)
{}

// Defined here because the header only declares the page classes, and unique_ptr needs the
// complete types to delete them.
CDocPropertiesDlg::~CDocPropertiesDlg() = default;

CWnd* CDocPropertiesDlg::GetPage(int nPage) const
{
    // The order must match the titles in OnInitDialog, as the tab index selects the page.
    EDialog* pages[] = {m_pGeneral.get(), m_pSummaryPage.get(), m_pStatistics.get()};
    return nPage >= 0 && nPage < GetPageCount() ? pages[nPage] : nullptr;
}

BOOL CDocPropertiesDlg::OnInitDialog()
{
    EDialog::OnInitDialog();
    // Attaches m_tabs to the control, which has to happen before tabs are inserted or measured.
    m_tabs.SubclassDlgItem(IDC_DOCPROP_TABS, this);
    m_pGeneral = std::make_unique<CDocPropGeneralDlg>(m_pSummary, this);
    m_pSummaryPage = std::make_unique<CDocPropSummaryDlg>(m_pSummary, this);
    m_pStatistics = std::make_unique<CDocPropStatisticsDlg>(m_pSummary, this);
    const UINT titles[] = {IDS_DOCPROP_GENERAL, IDS_DOCPROP_SUMMARY, IDS_DOCPROP_STATISTICS};
    for (int i = 0; i < GetPageCount(); ++i) {
        CString title;
        title.LoadString(titles[i]);
        m_tabs.InsertItem(i, title);
    }
    // The pages fill the tab control's display area.
    CRect area;
    m_tabs.GetWindowRect(&area);
    ScreenToClient(&area);
    CRect inner = area;
    // FALSE turns the control's outer rectangle into the area below its tabs, here in the dialog's
    // client coordinates.
    m_tabs.AdjustRect(FALSE, &inner);
    for (int i = 0; i < GetPageCount(); ++i) {
        auto* pPage = static_cast<EDialog*>(GetPage(i));
        pPage->IsTabPage(true);
        pPage->Create();
        // Above the tab control, which would otherwise paint over it.
        ::SetWindowPos(pPage->GetSafeHwnd(), HWND_TOP, inner.left, inner.top, inner.Width(),
                       inner.Height(), SWP_NOACTIVATE);
    }
    // SetCurSel sends no TCN_SELCHANGE, so the page has to be shown by hand, here and in StepTab.
    m_tabs.SetCurSel(0);
    ShowSelectedPage();
    return TRUE;
}

void CDocPropertiesDlg::ShowSelectedPage()
{
    const int nSelected = m_tabs.GetCurSel();
    for (int i = 0; i < GetPageCount(); ++i)
        if (CWnd* pPage = GetPage(i); pPage && pPage->GetSafeHwnd())
            pPage->ShowWindow(i == nSelected ? SW_SHOW : SW_HIDE);
}

void CDocPropertiesDlg::OnTabChanged(NMHDR*, LRESULT* pResult)
{
    ShowSelectedPage();
    *pResult = 0;
}

void CDocPropertiesDlg::StepTab(int nStep)
{
    const int nCount = m_tabs.GetItemCount();
    // There is no wrapping: from tab 2 of 0 to 2 a step of 1 gives 3 and is ignored.
    const int nNext = m_tabs.GetCurSel() + nStep;
    if (nNext < 0 || nNext >= nCount)
        return;
    m_tabs.SetCurSel(nNext);
    ShowSelectedPage();
}

BOOL CDocPropertiesDlg::PreTranslateMessage(MSG* pMsg)
{
    // Taken before the dialog's own key handling, which uses Tab to move the focus. The high bit
    // of GetKeyState means the key is down.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_TAB
        && (GetKeyState(VK_CONTROL) & 0x8000)) {
        StepTab((GetKeyState(VK_SHIFT) & 0x8000) ? -1 : 1);
        return TRUE;
    }
    return EDialog::PreTranslateMessage(pMsg);
}

void CDocPropertiesDlg::OnOK()
{
    // The summary page reads its controls here, so the pages come before the base class closes the
    // dialog.
    m_pGeneral->OnOK();
    m_pSummaryPage->OnOK();
    m_pStatistics->OnOK();
    EDialog::OnOK();
}
