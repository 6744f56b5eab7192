/*
 * Lets the user edit a document's folder list and checks each new entry against those already
 * there. OnInitDialog copies the folders into a list box, and from then on adding and removing
 * touch only that box. OnOK writes the box back by replacing the document's folder handles, so
 * cancelling leaves the document as it was. SetDocument has to be called before the dialog opens,
 * since OnInitDialog fills both lists from the document. LayoutControls places the controls at the
 * start and after each change of size.
 */
#include "web/AdditionalFoldersDlg.h"

#include "document/MindMapDoc.h"
#include "res/WebRes.h"

#include <NdBase/FileHandle.h>
#include <NdBase/FolderHandle.h>
#include <Vault/POM.h>

#include <shlobj.h>

#include <algorithm>

namespace {

// Cuts trailing separators of either kind, so "C:\maps\\" becomes "C:\maps". The last character is
// never removed, which keeps a lone "/" as it is.
CString AdditionalFoldersTrimmed(CString path)
{
    while (path.GetLength() > 1 && (path.Right(1) == "/" || path.Right(1) == "\\"))
        path = path.Left(path.GetLength() - 1);
    return path;
}

bool AdditionalFoldersIsSeparator(char ch)
{
    return ch == '/' || ch == '\\';
}

/// Whether `inner` lies below `outer`: its path goes on with a separator after the other's.
bool AdditionalFoldersIsBelow(CString outer, CString inner)
{
    // The parameters are copies, so slashes and case can be evened out without touching the
    // caller's strings.
    outer.Replace('\\', '/');
    inner.Replace('\\', '/');
    outer.MakeLower();
    inner.MakeLower();
    // Requiring a longer inner path means that a folder is not below itself; it also makes the
    // index in the last line valid.
    if (outer.IsEmpty() || inner.GetLength() <= outer.GetLength()
        || inner.Left(outer.GetLength()) != outer)
        return false;
    // "c:/map" does not contain "c:/maps", where an "s" follows, but it does contain "c:/map/img".
    // An outer path that ends in a slash has brought its separator already.
    return outer.Right(1) == "/" || inner[outer.GetLength()] == '/';
}

} // namespace

BEGIN_MESSAGE_MAP(CAdditionalFoldersDlg, EDialog)
ON_WM_SIZE()
ON_WM_GETMINMAXINFO()
ON_BN_CLICKED(IDC_FOLDERS_ADD, OnBrowse)
ON_BN_CLICKED(IDC_FOLDERS_ADD_USED, OnAddUsed)
ON_BN_CLICKED(IDC_FOLDERS_REMOVE, OnRemove)
ON_LBN_SELCHANGE(IDC_FOLDERS_LIST, OnFolderSelected)
ON_LBN_SELCHANGE(IDC_FOLDERS_USED, OnUsedSelected)
END_MESSAGE_MAP()

CAdditionalFoldersDlg::CAdditionalFoldersDlg(CWnd* pParent)
    : EDialog(IDD_ADDITIONAL_FOLDERS, pParent, IDC_FOLDERS_HELP, IDH_ADDITIONAL_FOLDERS)
{
    SetEntryName("AdditionalFolders");
}

// Judges the last part of the path first and the whole path after it. Because names are compared
// without their parents, D:\b\pics is refused once C:\a\pics is in the list.
UINT CAdditionalFoldersDlg::CheckNewFolder(const std::vector<CString>& folders, const CString& path,
                                           CString& name)
{
    name = CFolderHandle::GetFolderName(path);
    if (name.CompareNoCase("IMG") == 0 || name.CompareNoCase("NDFILES") == 0)
        return IDS_FOLDERS_RESERVED;
    for (const CString& folder : folders) {
        if (CFolderHandle::GetFolderName(folder).CompareNoCase(name) == 0)
            return IDS_FOLDERS_EXISTS;
        // Asks both ways round, since the new folder may be the parent of a listed one as well as
        // its child.
        if (AdditionalFoldersIsBelow(folder, path) || AdditionalFoldersIsBelow(path, folder))
            return IDS_FOLDERS_NESTED;
    }
    return 0;
}

std::vector<CString> CAdditionalFoldersDlg::UsedFolders(CMindMapDoc& document)
{
    CPersistentObjectList files;
    document.GetObjectsByType("CFileHandle", files);
    std::vector<CString> folders;
    for (CPersistentObject* pObject : files) {
        auto* pFile = dynamic_cast<CFileHandle*>(pObject);
        if (!pFile)
            continue;
        const CString path = pFile->GetFilePath();
        int nEnd = path.ReverseFind('\\');
        // A slash is looked for only when the path has no backslash at all.
        if (nEnd < 0)
            nEnd = path.ReverseFind('/');
        // "C:\maps\a.txt" gives "C:\maps". A bare file name gives an empty folder, which AddFolder
        // refuses if it is chosen.
        const CString folder = nEnd < 0 ? CString() : path.Left(nEnd);
        // The first spelling met is the one kept; later ones that differ only in case are dropped.
        if (std::none_of(folders.begin(), folders.end(), [&folder](const CString& known) {
                return known.CompareNoCase(folder) == 0;
            }))
            folders.push_back(folder);
    }
    std::sort(folders.begin(), folders.end(),
              [](const CString& a, const CString& b) { return a.CompareNoCase(b) < 0; });
    return folders;
}

BOOL CAdditionalFoldersDlg::OnInitDialog()
{
    EDialog::OnInitDialog();
    // The list boxes need their windows before any string can be added to them.
    m_folders.SubclassDlgItem(IDC_FOLDERS_LIST, this);
    m_used.SubclassDlgItem(IDC_FOLDERS_USED, this);
    if (m_pDocument) {
        for (CFolderHandle* pFolder : m_pDocument->GetAdditionalFolders())
            if (pFolder)
                m_folders.AddString(pFolder->GetFolderPath());
        for (const CString& folder : UsedFolders(*m_pDocument))
            m_used.AddString(folder);
    }
    CRect client;
    GetClientRect(&client);
    // OnSize does nothing until the folder list has its window, so the first layout has to be done
    // here.
    LayoutControls(client.Width(), client.Height());
    return TRUE;
}

bool CAdditionalFoldersDlg::AddFolder(CString path)
{
    path = AdditionalFoldersTrimmed(path);
    if (path.IsEmpty())
        return false;
    // Checks against the list box and not the document, so folders added since the dialog opened
    // count too.
    std::vector<CString> folders;
    for (int i = 0; i < m_folders.GetCount(); ++i) {
        CString folder;
        m_folders.GetText(i, folder);
        folders.push_back(folder);
    }
    CString name;
    if (const UINT nMessage = CheckNewFolder(folders, path, name)) {
        CString format;
        format.LoadString(nMessage);
        CString text;
        text.Format(format, name.GetString());
        MessageBox(text);
        return false;
    }
    m_folders.AddString(path);
    return true;
}

void CAdditionalFoldersDlg::OnBrowse()
{
    BROWSEINFOA info = {};
    info.hwndOwner = m_hWnd;
    info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
    PIDLIST_ABSOLUTE pList = ::SHBrowseForFolderA(&info);
    if (!pList)
        return;
    char path[MAX_PATH] = {};
    // The result is kept aside so that the shell's item list is freed first, whether or not it
    // names a path.
    const bool bFound = ::SHGetPathFromIDListA(pList, path) != FALSE;
    ::CoTaskMemFree(pList);
    if (bFound)
        AddFolder(path);
}

void CAdditionalFoldersDlg::OnAddUsed()
{
    const int nItem = m_used.GetCurSel();
    if (nItem < 0)
        return;
    CString folder;
    m_used.GetText(nItem, folder);
    AddFolder(folder);
}

void CAdditionalFoldersDlg::OnRemove()
{
    const int nItem = m_folders.GetCurSel();
    // GetCurSel gives a negative value when nothing is selected.
    if (nItem >= 0)
        m_folders.DeleteString(nItem);
    // Deleting the entry takes the selection with it, so there is nothing left to remove until
    // another is chosen.
    if (CWnd* pRemove = GetDlgItem(IDC_FOLDERS_REMOVE))
        pRemove->EnableWindow(FALSE);
}

void CAdditionalFoldersDlg::OnFolderSelected()
{
    if (CWnd* pRemove = GetDlgItem(IDC_FOLDERS_REMOVE))
        pRemove->EnableWindow(m_folders.GetCurSel() >= 0);
}

void CAdditionalFoldersDlg::OnUsedSelected()
{
    if (CWnd* pAdd = GetDlgItem(IDC_FOLDERS_ADD_USED))
        pAdd->EnableWindow(m_used.GetCurSel() >= 0);
}

void CAdditionalFoldersDlg::OnOK()
{
    if (m_pDocument) {
        auto& folders = m_pDocument->GetAdditionalFolders();
        for (CFolderHandle* pFolder : folders) {
            if (!pFolder)
                continue;
            // Each handle is cut from its owner before it is deleted. The list keeps the old
            // pointers until clear() below, so nothing may use them in between.
            pFolder->ClearOwner();
            pFolder->Delete();
        }
        folders.clear();
        for (int i = 0; i < m_folders.GetCount(); ++i) {
            CString path;
            m_folders.GetText(i, path);
            auto* pFolder = m_pDocument->CreateTypedObject<CFolderHandle>("CFolderHandle");
            if (!pFolder)
                continue;
            pFolder->SetOwner(m_pDocument);
            // The new handles follow the order of the list box.
            pFolder->SetFolderPath(path);
            folders.push_back(pFolder);
        }
        m_pDocument->SetModifiedFlag();
    }
    EDialog::OnOK();
}

void CAdditionalFoldersDlg::OnGetMinMaxInfo(MINMAXINFO* pInfo)
{
    EDialog::OnGetMinMaxInfo(pInfo);
    // While the initial width is still 0, the limits set by the base class stay.
    if (m_nInitialWidth > 0) {
        pInfo->ptMinTrackSize.x = m_nInitialWidth;
        pInfo->ptMinTrackSize.y = m_nInitialHeight;
    }
}

void CAdditionalFoldersDlg::OnSize(UINT nType, int cx, int cy)
{
    EDialog::OnSize(nType, cx, cy);
    if (m_folders.GetSafeHwnd()) {
        // Drawing is off while the controls move one by one. They are moved without repainting, so
        // the RedrawWindow call below is what makes the new layout visible.
        SetRedraw(FALSE);
        LayoutControls(cx, cy);
        SetRedraw(TRUE);
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_ERASE);
    }
}

// Works upwards from the bottom edge: buttons, separator, used folders and their label keep their
// heights, and the folder list takes what is left. Sizes are read from the controls as they stand,
// and only positions and the stretched widths are computed anew.
void CAdditionalFoldersDlg::LayoutControls(int cx, int cy)
{
    const auto rectOf = [this](int nID) {
        CRect rect;
        // A missing control yields an empty rectangle and so takes up no room.
        if (CWnd* pItem = GetDlgItem(nID)) {
            pItem->GetWindowRect(&rect);
            ScreenToClient(&rect);
        }
        return rect;
    };
    const auto place = [this](int nID, int x, int y, int width, int height) {
        if (CWnd* pItem = GetDlgItem(nID))
            pItem->MoveWindow(x, y, std::max(0, width), std::max(0, height), FALSE);
    };
    const CRect help = rectOf(IDC_FOLDERS_HELP);
    // The left edge of the help button serves as the margin everywhere. It is placed at this same
    // x again, so the margin survives repeated layouts.
    const int m = help.left;
    const CRect cancel = rectOf(IDCANCEL);
    const CRect ok = rectOf(IDOK);
    const CRect add = rectOf(IDC_FOLDERS_ADD);
    const CRect remove = rectOf(IDC_FOLDERS_REMOVE);
    const CRect used = rectOf(IDC_FOLDERS_USED);
    const CRect label = rectOf(IDC_FOLDERS_USED_LABEL);
    const CRect separator = rectOf(IDC_FOLDERS_SEPARATOR);

    const int nButtonTop = cy - m - cancel.Height();
    place(IDC_FOLDERS_HELP, m, nButtonTop, help.Width(), help.Height());
    place(IDCANCEL, cx - m - cancel.Width(), nButtonTop, cancel.Width(), cancel.Height());
    place(IDOK, cx - m - cancel.Width() - m - ok.Width(), nButtonTop, ok.Width(), ok.Height());
    const int nSeparatorTop = nButtonTop - m - separator.Height();
    place(IDC_FOLDERS_SEPARATOR, 0, nSeparatorTop, cx, separator.Height());
    place(IDC_FOLDERS_ADD, cx - m - add.Width(), m, add.Width(), add.Height());
    place(IDC_FOLDERS_REMOVE, cx - m - remove.Width(), m + add.Height() + m, remove.Width(),
          remove.Height());
    // Three margins: left, between the columns, and right. With a width of 400, a cancel button of
    // 75 and a margin of 10 the lists are 295 wide.
    const int nListWidth = cx - cancel.Width() - 3 * m;
    const int nUsedTop = nSeparatorTop - m - used.Height();
    place(IDC_FOLDERS_USED, m, nUsedTop, nListWidth, used.Height());
    const CRect addUsed = rectOf(IDC_FOLDERS_ADD_USED);
    place(IDC_FOLDERS_ADD_USED, cx - m - addUsed.Width(), nUsedTop, addUsed.Width(),
          addUsed.Height());
    const int nLabelTop = nUsedTop - label.Height();
    place(IDC_FOLDERS_USED_LABEL, m, nLabelTop, nListWidth, label.Height());
    place(IDC_FOLDERS_LIST, m, m, nListWidth, nLabelTop - m - m);
}
