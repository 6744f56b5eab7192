/*
 * Turns a chosen file path and a checkbox into settings on the document's export module, then runs
 * the export. SetDocument fills the controls, so it has to come after the window is created, and
 * before Apply, which finds the module again through the kept document. Until Apply reads them,
 * the path and the checkbox state live only in the controls.
 */
#include "presentation/Px8ExportDesitantionWizPage.h"

#include "app/ProgressDialog.h"
#include "document/MindMapDoc.h"
#include "presentation/Px8Export.h"
#include "presentation/Px8QuickExportDlg.h"
#include "res/PresentationRes.h"

#include <NdBase/Node.h>
#include <Vault/XMLStorageManager.h>

#include <afxdlgs.h>
#include <windows.h>

namespace {

CString Px8DestinationText(UINT nID)
{
    CString text;
    text.LoadString(nID);
    return text;
}

} // namespace

BEGIN_MESSAGE_MAP(CPx8ExportDesitantionWizPage, CWizPageBase)
ON_BN_CLICKED(IDC_PX8_WIZ_BROWSE, OnBrowse)
END_MESSAGE_MAP()

CPx8ExportDesitantionWizPage::CPx8ExportDesitantionWizPage(CWnd* pParent)
    : CWizPageBase(IDD_PX8_WIZ_DESTINATION, pParent)
    , m_browseButton(CNewIconButton::ICON_FOLDER, 16, 16, CNewIconButton::ICONPOS_LEFT)
{}

BOOL CPx8ExportDesitantionWizPage::OnInitDialog()
{
    CWizPageBase::OnInitDialog();
    InitPageHeader(IDS_PX8_EXPORT_TAB);
    m_browseButton.SubclassDlgItem(IDC_PX8_WIZ_BROWSE, this);
    return TRUE;
}

void CPx8ExportDesitantionWizPage::SetDocument(CMindMapBaseDoc* pDocument)
{
    m_pDocument = pDocument;
    CPx8Export* pExport = CPx8Export::FindExportModule(pDocument);
    CString path = pExport ? pExport->GetSavePath() : CString();
    if (path.IsEmpty())
        path = CPx8QuickExportDlg::ProposePath(dynamic_cast<CMindMapDoc*>(pDocument));
    // Without a window only the document pointer is kept; the path worked out above is dropped.
    if (!GetSafeHwnd())
        return;
    SetDlgItemText(IDC_PX8_WIZ_PATH, path);
    CheckDlgButton(IDC_PX8_WIZ_COPY_FILES,
                   pExport && pExport->m_bCopyReferencedFiles ? BST_CHECKED : BST_UNCHECKED);
}

void CPx8ExportDesitantionWizPage::OnBrowse()
{
    CString text;
    GetDlgItemText(IDC_PX8_WIZ_PATH, text);
    CString folder;
    CString fileName;
    CPx8QuickExportDlg::SplitForBrowse(text, folder, fileName);
    CFileDialog dialog(FALSE, "px8", fileName, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       Px8DestinationText(IDS_PX8_FILTER), this);
    // The structure holds a bare pointer into folder, so that string must outlive DoModal.
    dialog.m_ofn.lpstrInitialDir = folder;
    if (dialog.DoModal() != IDOK)
        return;
    SetDlgItemText(IDC_PX8_WIZ_PATH, CPx8QuickExportDlg::WithPx8Extension(dialog.GetPathName()));
}

bool CPx8ExportDesitantionWizPage::Apply()
{
    CPx8Export* pExport = CPx8Export::FindExportModule(m_pDocument);
    if (!pExport || !m_pStorageManager || !pExport->LoadTemplateSettings(m_pStorageManager))
        return false;
    CString path;
    GetDlgItemText(IDC_PX8_WIZ_PATH, path);
    // A proposed or stored path has not been through the file dialog's overwrite prompt, so
    // existence is tested here.
    if (::PathFileExistsA(path)
        && MessageBox(Px8DestinationText(IDS_PX8_OVERWRITE), nullptr, MB_YESNO) != IDYES)
        return false;
    // The settings are stored before the two questions below, so cancelling either one leaves them
    // changed in the module.
    pExport->SetSavePath(path);
    pExport->SetCopyReferencedFiles(IsDlgButtonChecked(IDC_PX8_WIZ_COPY_FILES) == BST_CHECKED);
    pExport->SetExportRoot(m_pRootNode);
    // The source document is asked for only once the template pages are confirmed.
    if (pExport->SelectTemplatePages(this) != IDOK || !pExport->ChooseSourceDocument(this))
        return false;
    pExport->SetProgressDescription("");
    CProgressDialog progress(pExport);
    progress.DoModal();
    CPx8QuickExportDlg::ReportResult(this, progress.GetResult(), pExport->GetSavePath());
    return true;
}
