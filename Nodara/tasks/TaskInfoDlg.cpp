/*
 * Gives each planning page that applies to the document a tab and passes OK on to those pages. The
 * page dialogs are members; OnInitDialog creates all of them, narrows the three show flags by the
 * document's state and inserts tabs for what is left. OnOK reads the same flags, so a page that
 * got no tab writes nothing. What the pages change stays pending in the document until OnOK saves
 * it under one description.
 */
#include "tasks/TaskInfoDlg.h"

#include "document/MindMapBaseDoc.h"
#include "res/TasksRes.h"

BEGIN_MESSAGE_MAP(CTaskInfoDlg, EDialog)
ON_BN_CLICKED(IDC_TASKINFO_HELP, OnHelpButton)
END_MESSAGE_MAP()

CTaskInfoDlg::CTaskInfoDlg(CWnd* pParent, CMindMapBaseDoc* pDoc)
    : EDialog(IDD_TASK_INFO, pParent)
    , m_pDoc(pDoc)
    , m_general(this, pDoc)
    , m_predecessors(this, pDoc)
    , m_resources(this, pDoc)
{}

CTaskInfoDlg::~CTaskInfoDlg()
{
    if (m_tabs.GetSafeHwnd())
        m_tabs.DestroyWindow();
}

CMindMapBaseDoc* CTaskInfoDlg::FindActiveDocument()
{
    // Any missing link, such as a main window that is no MDI frame or no open child, ends in null,
    // and the dialog then runs without a document.
    auto* pFrame = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
    CMDIChildWnd* pChild = pFrame ? pFrame->MDIGetActive() : nullptr;
    return pChild ? dynamic_cast<CMindMapBaseDoc*>(pChild->GetActiveDocument()) : nullptr;
}

BOOL CTaskInfoDlg::OnInitDialog()
{
    EDialog::OnInitDialog();
    m_tabs.SubclassDlgItem(IDC_TASKINFO_TABS, this);
    // All pages are created, even those hidden later, because the loop below needs their windows
    // both for InsertTab and for hiding.
    m_general.Create();
    m_predecessors.Create();
    m_resources.Create();

    if (!m_pDoc)
        m_pDoc = FindActiveDocument();
    if (m_pDoc) {
        // Flags are only cleared here, so a page the caller switched off stays off.
        if (!m_pDoc->GetProject())
            m_bShowGeneral = m_bShowPredecessors = false;
        if (m_pDoc->GetCount() >= 2) {
            CString caption;
            caption.LoadString(IDS_TASKINFO_MULTIPLE);
            SetWindowText(caption);
            m_bShowPredecessors = false;
        }
    }
    const struct
    {
        bool bShown;
        UINT nText;
        CWnd* pPage;
    } pages[] = {{m_bShowGeneral, IDS_TASKINFO_GENERAL, &m_general},
                 {m_bShowPredecessors, IDS_TASKINFO_PREDECESSORS, &m_predecessors},
                 {m_bShowResources, IDS_TASKINFO_RESOURCES, &m_resources}};
    // Counts inserted tabs, not pages: with the first two pages hidden, the resources page gets
    // index 0. The initial page is compared with this count, and a value beyond the last tab is
    // ignored.
    int nTab = 0;
    for (const auto& page : pages) {
        if (!page.bShown) {
            page.pPage->ShowWindow(SW_HIDE);
            continue;
        }
        CString text;
        text.LoadString(page.nText);
        m_tabs.InsertTab(nTab++, text, -1, 0, page.pPage->GetSafeHwnd());
    }
    if (m_nInitialPage != 0 && m_nInitialPage < nTab)
        m_tabs.SetCurSel(m_nInitialPage);
    m_tabs.UpdateTabSizes();
    m_tabs.UpdateSelection();
    if (HWND hPage = m_tabs.GetTabHWnd(m_tabs.GetCurSel()))
        ::ShowWindow(hPage, SW_SHOW);
    return TRUE;
}

void CTaskInfoDlg::OnOK()
{
    if (m_bShowGeneral && m_general.GetSafeHwnd())
        m_general.OnOK();
    if (m_bShowPredecessors && m_predecessors.GetSafeHwnd())
        m_predecessors.OnOK();
    if (m_bShowResources && m_resources.GetSafeHwnd())
        m_resources.OnOK();
    if (m_pDoc && m_pDoc->HasPendingChanges())
        m_pDoc->SaveState(m_pDoc->GetAppString(IDS_TASKINFO_CHANGED));
    EndDialog(IDOK);
}

void CTaskInfoDlg::OnHelpButton()
{
    if (HWND hPage = m_tabs.GetTabHWnd(m_tabs.GetCurSel()))
        ::PostMessage(hPage, WM_COMMAND, IDC_TASKINFO_HELP, 0);
}

bool CTaskInfoDlg::StepTab(int nStep)
{
    const int nNew = m_tabs.GetCurSel() + nStep;
    if (nNew < 0 || nNew >= m_tabs.GetItemCount())
        return false;
    // SetCurSel on a tab control sends no notifications, so both are sent by hand, as a click
    // would cause. A nonzero answer to TCN_SELCHANGING vetoes the move; true is still returned so
    // that the key counts as handled.
    NMHDR nm{};
    nm.hwndFrom = m_tabs.GetSafeHwnd();
    nm.idFrom = IDC_TASKINFO_TABS;
    nm.code = TCN_SELCHANGING;
    if (SendMessage(WM_NOTIFY, IDC_TASKINFO_TABS, reinterpret_cast<LPARAM>(&nm)) != 0)
        return true;
    m_tabs.SetCurSel(nNew);
    nm.code = TCN_SELCHANGE;
    SendMessage(WM_NOTIFY, IDC_TASKINFO_TABS, reinterpret_cast<LPARAM>(&nm));
    m_tabs.UpdateSelection();
    return true;
}

BOOL CTaskInfoDlg::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_TAB && GetKeyState(VK_CONTROL) < 0
        && m_tabs.GetSafeHwnd()) {
        // There is no wrap-around: past the first or last tab StepTab returns false and the key
        // goes on to the base class.
        if (StepTab(GetKeyState(VK_SHIFT) < 0 ? -1 : 1))
            return TRUE;
    }
    return EDialog::PreTranslateMessage(pMsg);
}
