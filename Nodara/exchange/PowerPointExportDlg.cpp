/*
 * Runs the advanced PowerPoint export as a modal dialog with three settings pages that share one
 * tab area. AdvancedExport obtains the node to export, opens the dialog and saves a document state
 * if it ends with IDOK. The pages are child windows of the dialog, not of the tab control, so the
 * code positions them and switches between them itself. OnOK has the pages apply their settings,
 * passes the node to the export module and runs the module's job in a progress dialog.
 */
#include "exchange/PowerPointExportDlg.h"

#include "app/ExportStarter.h"
#include "app/ProgressDialog.h"
#include "document/MindMapDoc.h"
#include "exchange/PowerPointExport.h"
#include "res/PowerPointRes.h"
#include "res/ShellRes.h"

BEGIN_MESSAGE_MAP(CPowerPointExportDlg, CDialog)
ON_NOTIFY(TCN_SELCHANGE, IDC_PPT_TABS, OnTabChanged)
ON_BN_CLICKED(IDC_PPT_HELP, OnHelpButton)
ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

CString PptDialogText(UINT nID)
{
    CString text;
    text.LoadString(nID);
    return text;
}

} // namespace

// Without a document, or when the module it returns is of another type, m_pModule is null, and
// OnOK then returns with the dialog still open.
CPowerPointExportDlg::CPowerPointExportDlg(CWnd* pParent, CMindMapDoc* pDoc)
    : CDialog(IDD_PPT_EXPORT, pParent)
    , m_templates(this)
    , m_general(this)
    , m_attached(this)
    , m_pDoc(pDoc)
    , m_pModule(
          pDoc ? dynamic_cast<CPowerPointExport*>(pDoc->GetExportModule("CPowerPointExport", true))
               : nullptr)
    , m_helpButton(CNewIconButton::ICON_HELP, 16, 16, CNewIconButton::ICONPOS_LEFT)
{}

CPowerPointExportDlg::~CPowerPointExportDlg() = default;

void CPowerPointExportDlg::AdvancedExport(CWnd* pFrame, CMindMapDoc* pDoc)
{
    CNode* pNode = CExportStarter::PrepareExport(pFrame, pDoc);
    if (!pNode)
        return;
    CPowerPointExportDlg dialog(pFrame, pDoc);
    dialog.SetExportNode(pNode);
    if (dialog.DoModal() == IDOK)
        pDoc->SaveState(PptDialogText(IDS_PPT_EXPORT_SAVED));
}

BOOL CPowerPointExportDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_tabs.SubclassDlgItem(IDC_PPT_TABS, this);
    m_helpButton.SubclassDlgItem(IDC_PPT_HELP, this);
    m_tabs.SetPadding(CSize(20, 20));
    m_tabs.SetItemSize(CSize(20, 20));
    m_tabs.InsertItem(0, PptDialogText(IDS_PPT_TAB_TEMPLATES));
    m_tabs.InsertItem(1, PptDialogText(IDS_PPT_TAB_GENERAL));
    m_tabs.InsertItem(2, PptDialogText(IDS_PPT_TAB_ATTACHED));
    m_templates.Create(IDD_PPT_TEMPLATES, this);
    m_general.Create(IDD_PPT_GENERAL, this);
    m_attached.Create(IDD_PPT_ATTACHED_OBJECTS, this);
    CRect area;
    m_tabs.GetWindowRect(&area);
    // The pages are placed in the dialog's client coordinates, so the tab control's screen
    // rectangle is converted first. AdjustRect with FALSE then reduces it to the display area
    // below the tabs, and the margin takes 12 off each side: 400 x 300 becomes 376 x 276.
    ScreenToClient(&area);
    m_tabs.AdjustRect(FALSE, &area);
    area.DeflateRect(12, 12);
    for (CDialog* pPage : {static_cast<CDialog*>(&m_templates), static_cast<CDialog*>(&m_general),
                           static_cast<CDialog*>(&m_attached)})
        if (pPage->GetSafeHwnd()) {
            pPage->MoveWindow(area);
            pPage->ShowWindow(SW_HIDE);
        }
    m_tabs.SetCurSel(0);
    ShowPage(0);
    return TRUE;
}

void CPowerPointExportDlg::ShowPage(int nTab)
{
    CDialog* pages[] = {&m_templates, &m_general, &m_attached};
    // With nTab 1, pages 0 and 2 are hidden before page 1 is shown. An index outside 0 to 2, such
    // as the -1 of no selection, hides them all.
    for (int i = 0; i < 3; ++i)
        if (pages[i]->GetSafeHwnd() && i != nTab)
            pages[i]->ShowWindow(SW_HIDE);
    if (nTab >= 0 && nTab < 3 && pages[nTab]->GetSafeHwnd()) {
        // Above the tab control, or the tab control takes the mouse over the page.
        ::SetWindowPos(pages[nTab]->GetSafeHwnd(), HWND_TOP, 0, 0, 0, 0,
                       SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        pages[nTab]->ShowWindow(SW_SHOW);
    }
}

void CPowerPointExportDlg::OnTabChanged(NMHDR*, LRESULT* pResult)
{
    ShowPage(m_tabs.GetCurSel());
    *pResult = 0;
}

void CPowerPointExportDlg::OnOK()
{
    if (!m_pModule)
        return;
    m_templates.Apply();
    m_general.Apply();
    // Tested only after the pages have applied their settings, so that it sees the current choice.
    // Returning before CDialog::OnOK keeps the dialog open for another template.
    if (m_pModule->m_bUseTemplate
        && ::GetFileAttributesA(m_pModule->m_template) == INVALID_FILE_ATTRIBUTES) {
        AfxMessageBox(PptDialogText(IDS_PPT_TEMPLATE_MISSING), MB_OK);
        return;
    }
    m_attached.Apply();
    m_pModule->SetExportNode(m_pNode);
    m_pModule->SetProgressDescription("");
    // This only ends the modal loop; DoModal returns once this handler does, so the export below
    // still runs first. The result is IDOK even if the export fails.
    CDialog::OnOK();

    CProgressDialog progress(&m_pModule->GetJob());
    progress.DoModal();
    if (progress.GetResult() < 0)
        AfxMessageBox(PptDialogText(IDS_POWERPOINT_EXPORT_FAILED), MB_OK);
    else
        AfxMessageBox(PptDialogText(IDS_POWERPOINT_EXPORT_COMPLETE), MB_ICONINFORMATION);
}

void CPowerPointExportDlg::OnHelpButton()
{
    if (CWinApp* pApp = AfxGetApp())
        pApp->WinHelp(46);
}

void CPowerPointExportDlg::OnDestroy()
{
    for (CDialog* pPage : {static_cast<CDialog*>(&m_templates), static_cast<CDialog*>(&m_general),
                           static_cast<CDialog*>(&m_attached)})
        if (pPage->GetSafeHwnd())
            pPage->DestroyWindow();
    CDialog::OnDestroy();
}
