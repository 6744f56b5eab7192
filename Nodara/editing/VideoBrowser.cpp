#include "editing/VideoBrowser.h"

#include <afxwin.h>

namespace {

constexpr const char* kVideoFolderValue = "Folder";

} // namespace

CVideoBrowser::CVideoBrowser(CWnd* pParent, LPCTSTR lpszFileName, LPCTSTR lpszHistoryName,
                             LPCTSTR lpszFilter)
    : CFileDialog(TRUE, nullptr, lpszFileName, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, lpszFilter,
                  pParent)
    , m_historyName(lpszHistoryName ? lpszHistoryName : "")
{}

INT_PTR CVideoBrowser::DoModal()
{
    CWinApp* pApp = AfxGetApp();
    CString folder;
    if (pApp && !m_historyName.IsEmpty()) {
        folder = pApp->GetProfileString(m_historyName, kVideoFolderValue, "");
        if (!folder.IsEmpty())
            m_ofn.lpstrInitialDir = folder;
    }
    const INT_PTR nResult = CFileDialog::DoModal();
    if (nResult == IDOK && pApp && !m_historyName.IsEmpty())
        pApp->WriteProfileString(m_historyName, kVideoFolderValue, GetFolderPath());
    return nResult;
}
