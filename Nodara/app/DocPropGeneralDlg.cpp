/*
 * Fills the page once with the name, icon, type, folder and size of the map's file. The summary
 * passed in is used only when it is a CMindMapDoc that has a path; otherwise the controls stay as
 * the template made them.
 */
#include "app/DocPropGeneralDlg.h"

#include "document/MindMapDoc.h"
#include "res/ShellRes.h"

#include <shellapi.h>

#include <filesystem>
#include <system_error>

CDocPropGeneralDlg::CDocPropGeneralDlg(CSummaryInfo* pSummary, CWnd* pParent)
    : EDialog(IDD_DOC_PROP_GENERAL, pParent)
    , m_pSummary(pSummary)
{}

CDocPropGeneralDlg::~CDocPropGeneralDlg()
{
    if (m_hIcon)
        ::DestroyIcon(m_hIcon);
}

CString CDocPropGeneralDlg::SizeText(uint64_t nBytes)
{
    CString bytes;
    // The byte count is formatted on its own to keep its 64 bits, while the kilobytes are narrowed
    // to int. 1535 bytes gives "1KB (1535 bytes)".
    bytes.Format("%llu", static_cast<unsigned long long>(nBytes));
    CString text;
    text.FormatMessage("%1!i!KB (%2 bytes)", static_cast<int>(nBytes / 1024), bytes.GetString());
    return text;
}

BOOL CDocPropGeneralDlg::OnInitDialog()
{
    EDialog::OnInitDialog();
    auto* pDocument = dynamic_cast<CMindMapDoc*>(m_pSummary);
    // A new map, or a copy that has no file of its own yet, has nothing to show here.
    if (!pDocument || pDocument->IsUntitledCopy() || pDocument->GetPathName().IsEmpty())
        return TRUE;
    const CString path = pDocument->GetPathName();
    const std::filesystem::path file(path.GetString());
    SetDlgItemText(IDC_DOCPROP_NAME, file.filename().string().c_str());
    SHFILEINFO info{};
    if (::SHGetFileInfo(path, 0, &info, sizeof(info), SHGFI_ICON | SHGFI_TYPENAME)) {
        // SHGetFileInfo passes ownership of the icon to its caller. The control only displays it,
        // so it is kept until the destructor destroys it.
        m_hIcon = info.hIcon;
        SendDlgItemMessage(IDC_DOCPROP_ICON, STM_SETICON, reinterpret_cast<WPARAM>(m_hIcon), 0);
    }
    SetDlgItemText(IDC_DOCPROP_TYPE, pDocument->GetFileTypeText());
    SetDlgItemText(IDC_DOCPROP_LOCATION, file.parent_path().string().c_str());
    std::error_code error;
    // The overload with an error code does not throw; a file that cannot be read is shown with
    // size 0.
    const uintmax_t nSize = std::filesystem::file_size(file, error);
    SetDlgItemText(IDC_DOCPROP_SIZE, SizeText(error ? 0 : nSize));
    return TRUE;
}
