/*
 * Shows the Word export settings as a dialog with three tab pages and then runs the export. The
 * pages are child dialogs that share one settings object, which the dialog does not own and which
 * must outlive it. OnOK has the pages apply their values and records the root node in those
 * settings, so RunExport belongs after a confirmed dialog. RunExport asks for the target file and
 * hands the settings to a progress dialog as the job.
 */
#include "exchange/WordExportDialog.h"

#include "app/ProgressDialog.h"
#include "exchange/WordAttachObjectsDlg.h"
#include "exchange/WordExport.h"
#include "exchange/WordGeneralDlg.h"
#include "exchange/WordTemplatesDlg.h"
#include "res/ShellRes.h"
#include "res/WordRes.h"

#include <NdBase/BaseNode.h>
#include <NdBase/Node.h>

#include <algorithm>

namespace {

CString WordExportDialogText(UINT nID)
{
    CString text;
    text.LoadString(nID);
    return text;
}

} // namespace

BEGIN_MESSAGE_MAP(CWordExportDialog, EDialog)
ON_NOTIFY(TCN_SELCHANGE, IDC_WORDEXP_TABS, OnTabChanged)
ON_WM_DESTROY()
END_MESSAGE_MAP()

CWordExportDialog::CWordExportDialog(CWordExport* pSettings, CBaseNode* pRoot, CWnd* pParent)
    : EDialog(IDD_WORD_EXPORT, pParent, IDC_WORDEXP_HELP, 47)
    , m_pSettings(pSettings)
    , m_pRoot(pRoot)
    , m_pTemplates(std::make_unique<CWordTemplatesDlg>(pSettings, this))
    , m_pGeneral(std::make_unique<CWordGeneralDlg>(pSettings, this))
    , m_pObjects(std::make_unique<CWordAttachObjectsDlg>(pSettings, this))
{}

CWordExportDialog::~CWordExportDialog() = default;

// Counts levels recursively, the root included: null gives 0, a lone node 1, a root with children
// but no grandchildren 2.
int CWordExportDialog::TreeDepth(CBaseNode* pRoot)
{
    if (!pRoot)
        return 0;
    int deepest = 0;
    for (CBaseNode* pSub : pRoot->GetSubNodes())
        deepest = std::max(deepest, TreeDepth(pSub));
    return deepest + 1;
}

// The array order must match the tab titles in OnInitDialog and the index tested in
// ShowSelectedPage. An index out of range, such as the -1 of a tab control without a selection,
// gives null.
CWnd* CWordExportDialog::GetPage(int nPage) const
{
    CWnd* pages[] = {m_pTemplates.get(), m_pGeneral.get(), m_pObjects.get()};
    return nPage >= 0 && nPage < GetPageCount() ? pages[nPage] : nullptr;
}

BOOL CWordExportDialog::OnInitDialog()
{
    EDialog::OnInitDialog();
    m_tabs.SubclassDlgItem(IDC_WORDEXP_TABS, this);
    const UINT titles[] = {IDS_WORD_TAB_TEMPLATES, IDS_WORD_TAB_GENERAL, IDS_WORD_TAB_OBJECTS};
    for (int i = 0; i < GetPageCount(); ++i)
        m_tabs.InsertItem(i, WordExportDialogText(titles[i]));
    m_tabs.SetPadding(CSize(20, 20));
    // Passes one more than the tree's depth, so a lone root gives 2; -1 stands for no root.
    m_pTemplates->SetDepth(m_pRoot ? TreeDepth(m_pRoot) + 1 : -1);
    CRect area;
    m_tabs.GetWindowRect(&area);
    ScreenToClient(&area);
    // Turns the tab control's rectangle into its display area, which depends on the tabs and
    // padding set above.
    m_tabs.AdjustRect(FALSE, &area);
    area.DeflateRect(12, 12);
    for (int i = 0; i < GetPageCount(); ++i) {
        auto* pPage = static_cast<EDialog*>(GetPage(i));
        pPage->IsTabPage(true);
        pPage->Create();
        ::SetWindowPos(pPage->GetSafeHwnd(), HWND_TOP, area.left, area.top, area.Width(),
                       area.Height(), SWP_NOACTIVATE);
    }
    m_tabs.SetCurSel(0);
    ShowSelectedPage();
    return TRUE;
}

void CWordExportDialog::ShowSelectedPage()
{
    const int nSelected = m_tabs.GetCurSel();
    // The numbering option depends on the templates page, so it is refreshed whenever the general
    // page is shown.
    if (nSelected == 1)
        m_pGeneral->AllowNumbering(m_pTemplates->IsNumberingAllowed());
    for (int i = 0; i < GetPageCount(); ++i)
        if (CWnd* pPage = GetPage(i); pPage && pPage->GetSafeHwnd())
            pPage->ShowWindow(i == nSelected ? SW_SHOW : SW_HIDE);
}

void CWordExportDialog::OnTabChanged(NMHDR*, LRESULT* pResult)
{
    ShowSelectedPage();
    *pResult = 0;
}

void CWordExportDialog::OnOK()
{
    m_pTemplates->Apply();
    m_pGeneral->Apply();
    m_pObjects->Apply();
    if (m_pSettings)
        m_pSettings->m_pRoot = m_pRoot;
    EDialog::OnOK();
}

// Destroys only the page windows; the page objects live on until the dialog's own destructor.
void CWordExportDialog::OnDestroy()
{
    for (int i = 0; i < GetPageCount(); ++i)
        if (CWnd* pPage = GetPage(i); pPage && pPage->GetSafeHwnd())
            pPage->DestroyWindow();
    EDialog::OnDestroy();
}

// Returns true only after a successful run; a cancelled file prompt returns false without a
// message.
bool CWordExportDialog::RunExport(CWnd* pParent)
{
    if (!m_pSettings)
        return false;
    const CString target = m_pSettings->AskForTargetFile(pParent);
    if (target.IsEmpty())
        return false;
    m_pSettings->SetTarget(target);
    int nSlash = target.ReverseFind('\\');
    if (nSlash < 0)
        nSlash = target.ReverseFind('/');
    // Keeps the trailing separator: for "C:\Docs\a.doc" nSlash is 7 and "C:\Docs\" is stored.
    // Without a separator, nSlash is -1 and the stored folder is empty.
    AfxGetApp()->WriteProfileString("Options\\Word", "DefaultExportFolder",
                                    target.Left(nSlash + 1));
    m_pSettings->SetProgressDescription("");
    CProgressDialog progress(m_pSettings);
    progress.DoModal();
    if (progress.GetResult() < 0) {
        AfxMessageBox(WordExportDialogText(IDS_WORD_EXPORT_FAILED));
        return false;
    }
    AfxMessageBox(WordExportDialogText(IDS_WORD_EXPORT_COMPLETE), MB_ICONINFORMATION);
    return true;
}
