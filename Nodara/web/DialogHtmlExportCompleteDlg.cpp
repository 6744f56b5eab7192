/*
 * Offers the next steps after a web export, opening the start page or starting the upload program
 * with the export folder as its argument; the caller fills the two public paths before the dialog
 * opens.
 */
#include "web/DialogHtmlExportCompleteDlg.h"

#include "res/WebRes.h"

#include <shellapi.h>

#include <algorithm>

BEGIN_MESSAGE_MAP(CDialogHtmlExportCompleteDlg, CDialog)
ON_BN_CLICKED(IDC_HTML_COMPLETE_OPEN, OnOpenInBrowser)
ON_BN_CLICKED(IDC_HTML_COMPLETE_UPLOAD, OnUpload)
END_MESSAGE_MAP()

CDialogHtmlExportCompleteDlg::CDialogHtmlExportCompleteDlg(CWnd* pParent)
    : CDialog(IDD_HTML_EXPORT_COMPLETE, pParent)
{}

BOOL CDialogHtmlExportCompleteDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (!m_title.IsEmpty())
        SetWindowText(m_title);
    return TRUE;
}

void CDialogHtmlExportCompleteDlg::OnOpenInBrowser()
{
    ::ShellExecuteA(m_hWnd, "open", m_startPage, nullptr, nullptr, SW_HIDE);
}

void CDialogHtmlExportCompleteDlg::OnUpload()
{
    char module[MAX_PATH] = {};
    ::GetModuleFileNameA(nullptr, module, MAX_PATH);
    CString program = module;
    // Keeps the program's own folder with its separator. Without any separator both searches give
    // -1, so nothing is kept and the bare file name remains.
    program = program.Left(std::max(program.ReverseFind('/'), program.ReverseFind('\\')) + 1)
              + "Sendpad.exe";
    const HINSTANCE hResult =
        ::ShellExecuteA(m_hWnd, nullptr, program, m_exportFolder, nullptr, SW_SHOWNORMAL);
    // ShellExecute reports success by a value above 32; anything up to that is an error code.
    if (reinterpret_cast<INT_PTR>(hResult) <= 32) {
        CString text;
        CString caption;
        text.LoadString(IDS_WEB_UPLOAD_FAILED);
        caption.LoadString(IDS_WEB_UPLOAD_CAPTION);
        MessageBox(text, caption, MB_ICONERROR);
    }
}
