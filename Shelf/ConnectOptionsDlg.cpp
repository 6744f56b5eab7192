/*
 * Runs the dialog that ties a shelf node to a disk folder. OnInitDialog fills the controls from
 * the node passed to the constructor, or from defaults when there is none; OnBrowse puts a picked
 * folder into the folder field; OnOK checks the field and writes the settings to the node. The
 * node is changed in OnOK alone, so cancelling leaves it as it was. A null m_pNode means a new
 * node is to be made, and from then on GetNode gives the caller that one.
 */
#include "ConnectOptionsDlg.h"

#include "ShelfCWnd.h"
#include "ShelfConnectNode.h"
#include "internal/ShelfFiles.h"
#include "resource.h"

#include <winext/AutoComplete.h>

#include <objbase.h>
#include <shlobj.h>

#include <algorithm>

namespace {

constexpr COLORREF ConnectOptionsDlgPalette[4] = {0xA5A2A5, 0xBDBABD, 0xCCCCCC, 0xDDDDDD};
// File system, file-system entries only, Tab accepts.
constexpr DWORD ConnectOptionsDlgAutoComplete = 25;
constexpr const char* ConnectOptionsDlgFilters[] = {
    "Image filter: (*.jpg *.png *.bmp *.gif *.wmf *.emf)",
    "Video filter: (*.avi *.mpg *.wmv)",
    "Flash filter: (*.swf)",
    "Sound filter: (*.wav *.mid)",
};

} // namespace

BEGIN_MESSAGE_MAP(CConnectOptionsDlg, CDialog)
ON_BN_CLICKED(IDC_SHELF_CONNECT_BROWSE, OnBrowse)
ON_BN_CLICKED(IDC_SHELF_CONNECT_HELP, OnHelpButton)
END_MESSAGE_MAP()

CConnectOptionsDlg::CConnectOptionsDlg(CWnd* pParent, CShelfConnectNode* pNode)
    : CDialog(IDD_SHELF_CONNECT, pParent)
    , m_pNode(pNode)
    , m_browseButton(CNewIconButton::ICON_FOLDER, 16, 16, CNewIconButton::ICONPOS_CENTER)
    , m_helpButton(CNewIconButton::ICON_HELP, 16, 16, CNewIconButton::ICONPOS_LEFT)
{}

BOOL CConnectOptionsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The button members have no windows of their own until they are attached to the template's
    // controls, which exist by the time this handler runs.
    m_browseButton.SubclassDlgItem(IDC_SHELF_CONNECT_BROWSE, this);
    m_helpButton.SubclassDlgItem(IDC_SHELF_CONNECT_HELP, this);
    auto* pFilter = static_cast<CComboBox*>(GetDlgItem(IDC_SHELF_CONNECT_FILTER));
    if (pFilter)
        for (const char* preset : ConnectOptionsDlgFilters)
            pFilter->AddString(preset);
    if (m_pNode) {
        SetDlgItemText(IDC_SHELF_CONNECT_FOLDER, m_pNode->GetBaseFolder());
        SetDlgItemText(IDC_SHELF_CONNECT_FILTER, m_pNode->GetValidFileExtentions());
        CheckDlgButton(IDC_SHELF_CONNECT_SUBFOLDERS, m_pNode->GetIncludeSubDir() ? 1 : 0);
    } else if (pFilter) {
        pFilter->SetCurSel(0);
    }
    if (CWnd* pFolder = GetDlgItem(IDC_SHELF_CONNECT_FOLDER)) {
        pFolder->SetFocus();
        SetupForAutoComplete(pFolder->GetSafeHwnd(), ConnectOptionsDlgAutoComplete);
    }
    // With TRUE the dialog manager would move the focus to the first control in tab order.
    return FALSE; // the focus is set
}

void CConnectOptionsDlg::OnBrowse()
{
    if (!dynamic_cast<CShelfCWnd*>(m_pParentWnd))
        return;
    (void)CoInitialize(nullptr);
    // Browsing starts at the folder already typed in, else at the user's documents folder. If that
    // can't be found either, the start stays empty and the callback selects nothing.
    CString start;
    GetDlgItemText(IDC_SHELF_CONNECT_FOLDER, start);
    if (start.IsEmpty()) {
        char documents[MAX_PATH] = {};
        if (SUCCEEDED(SHGetFolderPathA(nullptr, CSIDL_PERSONAL | CSIDL_FLAG_CREATE, nullptr, 0,
                                       documents)))
            start = documents;
    }
    const CString title = shelf::internal::LoadShelfString(IDS_SHELF_SELECT_FOLDER);
    BROWSEINFOA browse{};
    CWnd* pMain = AfxGetMainWnd();
    browse.hwndOwner = pMain ? pMain->GetSafeHwnd() : GetSafeHwnd();
    browse.lpszTitle = title;
    browse.ulFlags = BIF_NEWDIALOGSTYLE | BIF_RETURNONLYFSDIRS;
    // The selection can be sent once the browse window reports that it is initialized. TRUE tells
    // it that lpData is a path string and not an item list.
    browse.lpfn = [](HWND hWnd, UINT uMsg, LPARAM, LPARAM lpData) -> int {
        if (uMsg == BFFM_INITIALIZED && lpData && *reinterpret_cast<LPCSTR>(lpData))
            ::SendMessageA(hWnd, BFFM_SETSELECTIONA, TRUE, lpData);
        return 0;
    };
    // Points into `start`, which must stay alive and unchanged until the browse call returns.
    browse.lParam = reinterpret_cast<LPARAM>(start.GetString());
    // Null means the user cancelled, and the field keeps its text. Otherwise the item list is ours
    // to free, whether or not it converts to a path.
    if (PIDLIST_ABSOLUTE pidl = ::SHBrowseForFolderA(&browse)) {
        char folder[MAX_PATH] = {};
        if (::SHGetPathFromIDListA(pidl, folder))
            SetDlgItemText(IDC_SHELF_CONNECT_FOLDER, folder);
        ::CoTaskMemFree(pidl);
    }
    CoUninitialize();
}

void CConnectOptionsDlg::OnHelpButton()
{
    shelf::internal::ShowProgramHelp();
}

void CConnectOptionsDlg::OnOK()
{
    CString folder;
    GetDlgItemText(IDC_SHELF_CONNECT_FOLDER, folder);
    // Returning without the base OnOK keeps the dialog open for another try.
    if (!shelf::internal::IsFolder(folder)) {
        ::MessageBoxA(GetSafeHwnd(), shelf::internal::LoadShelfString(IDS_SHELF_INVALID_PATH),
                      shelf::internal::LoadShelfString(IDS_SHELF_WARNING), MB_OK);
        if (CWnd* pFolder = GetDlgItem(IDC_SHELF_CONNECT_FOLDER))
            pFolder->SetFocus();
        return;
    }
    auto* pWnd = dynamic_cast<CShelfCWnd*>(m_pParentWnd);
    // Without a shelf window as parent there is no tree to work on: the dialog closes with IDOK
    // and nothing is stored.
    if (!pWnd) {
        CDialog::OnOK();
        return;
    }
    CShelfTreeCtrl& tree = pWnd->GetTreeCtrl();
    if (!m_pNode) {
        m_pNode = dynamic_cast<CShelfConnectNode*>(
            pWnd->CPOM::CreateObject("CShelfConnectNode", ID_NULL_OBJECT));
        if (!m_pNode)
            return;
        // The new node goes under the selected node, else under the main user node, else directly
        // under the tree, so there is a parent in every case.
        CArborNode* pParent = tree.GetSelectedNode();
        if (!pParent)
            pParent = pWnd->GetMainUserNode();
        if (!pParent)
            pParent = &tree;
        pParent->AddChild(m_pNode);
        pParent->Expand(false);
        // The shade follows the indent index in turns of four: index 5 gives 5 % 4 = 1, so
        // 0xBDBABD. A negative index counts as 0.
        m_pNode->SetBgColor(ConnectOptionsDlgPalette[std::max(0, m_pNode->GetIndentIndex()) % 4]);
        m_pNode->SetGapColor(0xE3E3E3);
    } else {
        pWnd->GetListCtrl().Update(nullptr);
    }
    // A trailing separator would leave the node name empty. "C:/Art/Birds/" loses it, the last
    // slash is then at 6, and the name is "Birds".
    if (folder.Right(1) == "/" || folder.Right(1) == "\\")
        folder.Truncate(folder.GetLength() - 1);
    const int slash = std::max(folder.ReverseFind('/'), folder.ReverseFind('\\'));
    m_pNode->SetNodeName(folder.Mid(slash + 1));
    m_pNode->SetBaseFolder(folder, false);
    CString filter;
    GetDlgItemText(IDC_SHELF_CONNECT_FILTER, filter);
    m_pNode->SetValidFileExtentions(filter);
    m_pNode->SetIncludeSubDir(IsDlgButtonChecked(IDC_SHELF_CONNECT_SUBFOLDERS) != 0);

    int row = 0;
    tree.UpdateList(row);
    tree.Invalidate();
    pWnd->SelectNode(m_pNode);
    tree.MakeSelectedVisible();
    tree.Invalidate();
    // Comes after the folder, filter and subfolder choice are stored, so the scan works with the
    // new settings.
    m_pNode->StartRefresh();
    CDialog::OnOK();
}
