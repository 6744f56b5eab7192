/*
 * Runs the RTF export dialog: two child pages edit one shared settings object, and Export copies
 * their controls into it. Both page windows are created up front, and switching tabs shows one and
 * hides the other. OnOK applies the pages first, because the path it then checks comes from the
 * general page. RunExport is a separate step that works from the same settings, so it belongs
 * after a DoModal that returned IDOK.
 */
#include "exchange/RtfExportDlg.h"

#include "app/ExportStarter.h"
#include "app/ProgressDialog.h"
#include "exchange/RtfAttachObjsDlg.h"
#include "exchange/RtfExport.h"
#include "exchange/RtfGeneralDlg.h"
#include "res/ShellRes.h"
#include "res/WordRes.h"

namespace {

CString RtfExportDlgText(UINT nID)
{
    CString text;
    text.LoadString(nID);
    return text;
}

} // namespace

BEGIN_MESSAGE_MAP(CRtfExportDlg, EDialog)
ON_NOTIFY(TCN_SELCHANGE, IDC_WORDEXP_TABS, OnTabChanged)
ON_WM_DESTROY()
END_MESSAGE_MAP()

CRtfExportDlg::CRtfExportDlg(CRtfExport* pSettings, const CString& title, CWnd* pParent)
    : EDialog(IDD_RTF_EXPORT, pParent, IDC_WORDEXP_HELP, 50)
    , m_pSettings(pSettings)
    , m_pGeneral(std::make_unique<CRtfGeneralDlg>(pSettings, title, this))
    , m_pObjects(std::make_unique<CRtfAttachObjsDlg>(pSettings, this))
{}

// Defined here because the unique_ptr members need the complete page classes, which the header
// only declares.
CRtfExportDlg::~CRtfExportDlg() = default;

// The order must match the titles in OnInitDialog, since a tab's index selects its page; an index
// outside 0 to 1 gives null.
CWnd* CRtfExportDlg::GetPage(int nPage) const
{
    CWnd* pages[] = {m_pGeneral.get(), m_pObjects.get()};
    return nPage >= 0 && nPage < GetPageCount() ? pages[nPage] : nullptr;
}

BOOL CRtfExportDlg::OnInitDialog()
{
    EDialog::OnInitDialog();
    m_tabs.SubclassDlgItem(IDC_WORDEXP_TABS, this);
    const UINT titles[] = {IDS_WORD_TAB_GENERAL, IDS_WORD_TAB_OBJECTS};
    for (int i = 0; i < GetPageCount(); ++i)
        m_tabs.InsertItem(i, RtfExportDlgText(titles[i]));
    // Padding changes the tab height, so it is set before AdjustRect works out the area left for
    // the pages.
    m_tabs.SetPadding(CSize(20, 20));
    CRect area;
    m_tabs.GetWindowRect(&area);
    ScreenToClient(&area);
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

void CRtfExportDlg::ShowSelectedPage()
{
    const int nSelected = m_tabs.GetCurSel();
    for (int i = 0; i < GetPageCount(); ++i)
        if (CWnd* pPage = GetPage(i); pPage && pPage->GetSafeHwnd())
            pPage->ShowWindow(i == nSelected ? SW_SHOW : SW_HIDE);
}

void CRtfExportDlg::OnTabChanged(NMHDR*, LRESULT* pResult)
{
    ShowSelectedPage();
    *pResult = 0;
}

void CRtfExportDlg::OnOK()
{
    // Applied before the question below, so answering No leaves the dialog open with the settings
    // already changed.
    m_pGeneral->Apply();
    m_pObjects->Apply();
    if (!m_pSettings)
        return;
    const CString path = m_pSettings->m_savePath;
    if (::GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES) {
        if (AfxMessageBox(RtfExportDlgText(IDS_RTF_OVERWRITE), MB_ICONQUESTION | MB_YESNO) != IDYES)
            return;
        // Opened without truncating: the file stays as it was until the new one replaces it.
        HANDLE hFile = ::CreateFileA(path, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
        // Share mode 0 makes the open fail while another program holds the file; a read-only file
        // ends in the same message.
        if (hFile == INVALID_HANDLE_VALUE) {
            CString message;
            message.Format(RtfExportDlgText(IDS_FILE_IN_USE), path.GetString());
            AfxMessageBox(message);
            return;
        }
        ::CloseHandle(hFile);
    }
    EDialog::OnOK();
}

void CRtfExportDlg::OnDestroy()
{
    for (int i = 0; i < GetPageCount(); ++i)
        if (CWnd* pPage = GetPage(i); pPage && pPage->GetSafeHwnd())
            pPage->DestroyWindow();
    EDialog::OnDestroy();
}

bool CRtfExportDlg::RunExport(CWnd* pParent)
{
    if (!m_pSettings)
        return false;
    m_pSettings->SetProgressDescription("");
    CProgressDialog progress(m_pSettings);
    progress.DoModal();
    // A negative result is the failure case; answering No to opening the document below still
    // returns true.
    if (progress.GetResult() < 0) {
        AfxMessageBox(RtfExportDlgText(IDS_RTF_EXPORT_FAILED));
        return false;
    }
    if (AfxMessageBox(RtfExportDlgText(IDS_RTF_EXPORT_OPEN_QUESTION), MB_ICONINFORMATION | MB_YESNO)
        == IDYES)
        CExportStarter::OpenWrittenFile(pParent, m_pSettings->m_savePath);
    return true;
}
