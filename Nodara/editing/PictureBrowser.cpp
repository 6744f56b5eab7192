/*
 * Opens the file dialog in the folder stored under the profile name and, after OK, stores the
 * folder of the chosen file; with an empty profile name or no application object it does neither.
 */
#include "editing/PictureBrowser.h"

#include <afxwin.h>

namespace {

constexpr const char* kFolderValue = "Folder";

} // namespace

CPictureBrowser::CPictureBrowser(CWnd* pParent, LPCTSTR lpszFileName, LPCTSTR lpszProfileName,
                                 LPCTSTR lpszFilter)
    : CFileDialog(TRUE, nullptr, lpszFileName, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, lpszFilter,
                  pParent)
    , m_profileName(lpszProfileName ? lpszProfileName : "")
{}

INT_PTR CPictureBrowser::DoModal()
{
    CWinApp* pApp = AfxGetApp();
    if (pApp && !m_profileName.IsEmpty()) {
        m_folder = pApp->GetProfileString(m_profileName, kFolderValue, "");
        // The dialog structure keeps only a pointer, so the folder text lives in a member that
        // outlasts this block.
        if (!m_folder.IsEmpty())
            m_ofn.lpstrInitialDir = m_folder;
    }
    const INT_PTR nResult = CFileDialog::DoModal();
    if (nResult == IDOK && pApp && !m_profileName.IsEmpty())
        pApp->WriteProfileString(m_profileName, kFolderValue, GetFolderPath());
    return nResult;
}
