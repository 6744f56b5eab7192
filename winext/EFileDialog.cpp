#include "EFileDialog.h"

#include <afxctrls.h>
#include <afxwinapp.h>
#include <dlgs.h>

#include <algorithm>

namespace {

constexpr int kHistoryList = 1000;
constexpr size_t kHistorySize = 10;

bool IsFolder(const CString& path)
{
    const DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsFile(const CString& path)
{
    const DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

CString LoadText(UINT id)
{
    CString text;
    if (id)
        text.LoadString(id);
    return text;
}

} // namespace

IMPLEMENT_DYNAMIC(EFileDialog, CFileDialog)

BEGIN_MESSAGE_MAP(EFileDialog, CFileDialog)
ON_LBN_SELCHANGE(kHistoryList, OnHistorySelChange)
END_MESSAGE_MAP()

EFileDialog::EFileDialog(BOOL bOpen, UINT filterId, LPCTSTR fileName, CWnd* pParent)
    : CFileDialog(bOpen, nullptr, fileName, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, nullptr,
                  pParent)
{
    Init(filterId);
}

EFileDialog::EFileDialog(BOOL bOpen, LPCTSTR filter, LPCTSTR fileName, CWnd* pParent)
    : CFileDialog(bOpen, nullptr, fileName, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, nullptr,
                  pParent)
{
    if (filter && *filter)
        SetFilter(filter);
}

EFileDialog::EFileDialog(BOOL bOpen, UINT templateId, CString historyEntry, UINT filterId,
                         LPCTSTR fileName, CWnd* pParent)
    : CFileDialog(bOpen, nullptr, fileName, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, nullptr,
                  pParent)
    , m_historyEntry(historyEntry)
{
    Init(filterId);
    if (templateId) {
        m_ofn.Flags |= OFN_ENABLETEMPLATE;
        m_ofn.hInstance = AfxGetResourceHandle();
        m_ofn.lpTemplateName = MAKEINTRESOURCEA(templateId);
        m_bKeepsHistory = true;
    }
}

void EFileDialog::Init(UINT filterId)
{
    if (filterId)
        SetFilter(LoadText(filterId));
}

void EFileDialog::SetFilter(CString text)
{
    m_filterText = text;
    const int lineFeed = text.Find('\n');
    if (lineFeed >= 0) {
        m_defaultExtension = text.Left(lineFeed);
        m_filterText = text.Mid(lineFeed + 1);
        m_ofn.lpstrDefExt = m_defaultExtension;
    }
    m_convertedFilter.assign(static_cast<LPCSTR>(m_filterText),
                             static_cast<LPCSTR>(m_filterText) + m_filterText.GetLength());
    m_convertedFilter.push_back('\0');
    m_convertedFilter.push_back('\0');
    std::replace(m_convertedFilter.begin(), m_convertedFilter.end(), '|', '\0');
    m_ofn.lpstrFilter = m_convertedFilter.data();
}

void EFileDialog::LoadHistory()
{
    m_history.clear();
    CWinApp* app = AfxGetApp();
    if (!app)
        return;
    for (int index = 1; m_history.size() < kHistorySize; ++index) {
        CString entry;
        entry.Format("History%i", index);
        const CString folder = app->GetProfileString(m_historyEntry, entry, "");
        if (folder.IsEmpty())
            break;
        if (IsFolder(folder))
            m_history.push_back(folder);
    }
}

void EFileDialog::RememberFolder(CString path)
{
    const int slash = std::max(path.ReverseFind('/'), path.ReverseFind('\\'));
    const CString folder = path.Left(slash + 1);
    m_history.erase(std::remove_if(m_history.begin(), m_history.end(),
                                   [&](const CString& f) { return !f.CompareNoCase(folder); }),
                    m_history.end());
    m_history.insert(m_history.begin(), folder);
    CWinApp* app = AfxGetApp();
    if (!app)
        return;
    for (size_t i = 0; i < kHistorySize; ++i) {
        CString entry;
        entry.Format("History%i", static_cast<int>(i + 1));
        app->WriteProfileString(m_historyEntry, entry,
                                i < m_history.size() ? static_cast<LPCSTR>(m_history[i]) : nullptr);
    }
}

BOOL EFileDialog::OnInitDialog()
{
    const BOOL result = CFileDialog::OnInitDialog();
    if (!m_bKeepsHistory)
        return result;
    LoadHistory();
    auto* list = static_cast<CListBox*>(GetDlgItem(kHistoryList));
    if (list)
        for (const CString& folder : m_history)
            list->AddString(folder);
    if (list && !m_history.empty() && (!m_ofn.lpstrFile || !*m_ofn.lpstrFile)) {
        list->SetCurSel(0);
        PostMessage(WM_COMMAND, MAKEWPARAM(kHistoryList, LBN_SELCHANGE),
                    reinterpret_cast<LPARAM>(list->GetSafeHwnd()));
    }
    return result;
}

void EFileDialog::OnHistorySelChange()
{
    auto* list = static_cast<CListBox*>(GetDlgItem(kHistoryList));
    CWnd* dialog = GetParent();
    if (!list || !dialog || list->GetCurSel() < 0)
        return;
    CString folder;
    list->GetText(list->GetCurSel(), folder);
    folder = folder.Left(260);
    // The system dialog changes into a folder typed as the name and confirmed.
    SetControlText(edt1, folder);
    if (CWnd* ok = dialog->GetDlgItem(IDOK)) {
        ok->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, 0);
        ok->SendMessage(WM_LBUTTONUP, 0, 0);
    }
    list->SetFocus();
    SetControlText(edt1, "");
}

INT_PTR EFileDialog::DoModal()
{
    const INT_PTR result = CFileDialog::DoModal();
    if (result != IDOK)
        return result;
    const CString path = GetPathName();
    if (m_bOpenFileDialog && !IsFile(path)) {
        CWnd* main = AfxGetMainWnd();
        MessageBoxA(main ? main->GetSafeHwnd() : nullptr,
                    "The system cannot find the file specified.", nullptr, MB_OK);
        return IDCANCEL;
    }
    if (m_bKeepsHistory) {
        if (m_history.empty())
            LoadHistory();
        RememberFolder(path);
    }
    return result;
}
