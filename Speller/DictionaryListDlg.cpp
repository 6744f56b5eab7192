/*
 * Lets the user manage the list of custom dictionaries, passing each change to CSCManager. The box
 * shows file names only, while m_Dictionaries holds the full paths; the item data of a row is its
 * index there, and SelectedPath follows that link back. Additions append a row, but removing a
 * dictionary or choosing a new default rebuilds the list through FillList, because indexes and the
 * default mark may shift. A path therefore has to enter m_Dictionaries before AppendRow is called.
 */
#include "DictionaryListDlg.h"

#include "ModifyDictionaryDlg.h"
#include "SCManager.h"
#include "resource.h"

#include <afxdlgs.h>
#include <commdlg.h>

#include <cstdio>

namespace {

CString LoadDictionaryText(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

CString FileName(const CString& path)
{
    const int slash = std::max(path.ReverseFind('/'), path.ReverseFind('\\'));
    return path.Mid(slash + 1);
}

} // namespace

CDictionaryListDlg::CDictionaryListDlg(CWnd* pParent)
    : CDialog(IDD_DICTIONARY_LIST, pParent)
{}

void CDictionaryListDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LIST, m_lstDictionaries);
}

BOOL CDictionaryListDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    FillList();
    Select(0);
    return TRUE;
}

BOOL CDictionaryListDlg::DestroyWindow()
{
    CSCManager::GetInstance()->InvalidateAllHookedCtrls();
    return CDialog::DestroyWindow();
}

void CDictionaryListDlg::AppendRow(const CString& path)
{
    CString shown = FileName(path);
    // The first row is the default dictionary, and only a row added to an empty list gets the
    // mark.
    if (m_lstDictionaries.GetCount() == 0)
        shown += " " + LoadDictionaryText(IDS_DEFAULT_DICTIONARY);
    const int row = m_lstDictionaries.AddString(shown);
    // Expects the path to be the newest entry of m_Dictionaries: after the third one is added, the
    // row stores 2.
    m_lstDictionaries.SetItemData(row, static_cast<DWORD_PTR>(m_Dictionaries.GetSize() - 1));
}

void CDictionaryListDlg::FillList()
{
    m_lstDictionaries.SetRedraw(FALSE);
    // The rows and the paths are emptied together, since old item data would point into the wrong
    // array.
    m_lstDictionaries.ResetContent();
    m_Dictionaries.RemoveAll();
    CStringArray paths;
    CSCManager::GetInstance()->GetDictionariesFromRegDb(paths);
    for (INT_PTR i = 0; i < paths.GetSize(); ++i) {
        m_Dictionaries.Add(paths[i]);
        AppendRow(paths[i]);
    }
    m_lstDictionaries.SetRedraw(TRUE);
}

void CDictionaryListDlg::Select(int row)
{
    // Also covers an empty list, where row 0 does not exist: the path field is cleared instead of
    // showing a removed dictionary.
    if (row < 0 || row >= m_lstDictionaries.GetCount()) {
        SetDlgItemText(IDC_FULL_PATH, "");
        return;
    }
    m_lstDictionaries.SetCurSel(row);
    // Selecting from code sends no LBN_SELCHANGE, so the path has to be written here as well as in
    // OnCommand.
    SetDlgItemText(IDC_FULL_PATH, SelectedPath());
}

CString CDictionaryListDlg::SelectedPath() const
{
    const int row = m_lstDictionaries.GetCurSel();
    if (row < 0)
        return CString();
    const auto index = static_cast<INT_PTR>(m_lstDictionaries.GetItemData(row));
    // The range test turns a failed item data lookup, which comes back as -1, into an empty path.
    return index >= 0 && index < m_Dictionaries.GetSize() ? m_Dictionaries[index] : CString();
}

void CDictionaryListDlg::OnNew()
{
    CFileDialog dialog(FALSE, "dic", "*.dic", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       LoadDictionaryText(IDS_DICTIONARY_FILTER), this);
    // Kept in a variable because m_ofn stores only the pointer, which must stay valid until
    // DoModal returns.
    const CString folder = CSCManager::GetInstance()->GetUserLexPath();
    dialog.m_ofn.lpstrInitialDir = folder;
    if (dialog.DoModal() != IDOK)
        return;
    const CString path = dialog.GetPathName();
    // The user has already agreed to overwriting in the file dialog. If there is no such file, the
    // call fails and changes nothing.
    remove(path); // a new dictionary starts empty
    if (!CSCManager::GetInstance()->AddCustomDictionary(path)) {
        AfxMessageBox(LoadDictionaryText(IDS_CREATE_DICTIONARY_FAILED));
        return;
    }
    m_Dictionaries.Add(path);
    AppendRow(path);
    Select(m_lstDictionaries.GetCount() - 1);
}

void CDictionaryListDlg::OnAdd()
{
    CFileDialog dialog(TRUE, "dic", nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                       LoadDictionaryText(IDS_DICTIONARY_FILTER), this);
    const CString folder = CSCManager::GetInstance()->GetUserLexPath();
    dialog.m_ofn.lpstrInitialDir = folder;
    if (dialog.DoModal() != IDOK)
        return;
    const CString path = dialog.GetPathName();
    // When the manager refuses the file, the list stays as it was and no message appears, unlike
    // in OnNew.
    if (!CSCManager::GetInstance()->AddCustomDictionary(path))
        return;
    m_Dictionaries.Add(path);
    AppendRow(path);
    Select(m_lstDictionaries.GetCount() - 1);
}

void CDictionaryListDlg::OnRemove()
{
    const int row = m_lstDictionaries.GetCurSel();
    if (row < 0 || !CSCManager::GetInstance()->RemoveCustomDictionary(SelectedPath()))
        return;
    FillList();
    // Moves to the row above the removed one: after removing row 2, row 1 is selected. After row 0
    // it stays at 0, which Select handles even if the list is now empty.
    Select(row > 0 ? row - 1 : 0);
}

void CDictionaryListDlg::OnDefault()
{
    if (m_lstDictionaries.GetCurSel() < 0
        || !CSCManager::GetInstance()->SetDefaultCustomDictionary(SelectedPath()))
        return;
    FillList();
    // The new default is expected at the top of the rebuilt list, where AppendRow puts the mark.
    Select(0);
}

void CDictionaryListDlg::OnModify()
{
    const CString path = SelectedPath();
    // No selection gives an empty path, and then there is nothing to edit.
    if (path.IsEmpty())
        return;
    CModifyDictionaryDlg dialog(this);
    dialog.SetDictionary(path);
    dialog.DoModal();
}

BOOL CDictionaryListDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    if (id == IDC_LIST && code == LBN_SELCHANGE) {
        SetDlgItemText(IDC_FULL_PATH, SelectedPath());
        return TRUE;
    }
    if (code == BN_CLICKED) {
        switch (id) {
        case IDC_DIC_MODIFY:
            OnModify();
            return TRUE;
        case IDC_DIC_DEFAULT:
            OnDefault();
            return TRUE;
        case IDC_DIC_NEW:
            OnNew();
            return TRUE;
        case IDC_DIC_ADD:
            OnAdd();
            return TRUE;
        case IDC_DIC_REMOVE:
            OnRemove();
            return TRUE;
        default:
            break;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}
