#include "afxdlgs.h"

#include <cstring>
#include <string>

namespace {

bool IsMultiple(const OPENFILENAME& ofn)
{
    // An explorer-style list puts the first name after the folder's NUL.
    return ofn.lpstrFile && ofn.nFileOffset > 0 && ofn.lpstrFile[ofn.nFileOffset - 1] == '\0';
}

// The file dialog DoModal runs, for the hook to attach to its window.
thread_local CFileDialog* t_pRunning = nullptr;

// With a template, the layer's own file dialog runs, and this object becomes its template's
// window, so the template's controls, OnInitDialog and the notifications reach it.
UINT_PTR CALLBACK FileDialogHook(HWND hWnd, UINT message, WPARAM, LPARAM)
{
    if (message != WM_INITDIALOG)
        return 0;
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    if (!pWnd && t_pRunning && !t_pRunning->m_hWnd && t_pRunning->SubclassWindow(hWnd))
        pWnd = t_pRunning;
    auto* pDlg = dynamic_cast<CDialog*>(pWnd);
    return pDlg ? pDlg->OnInitDialog() : TRUE;
}

} // namespace

IMPLEMENT_DYNAMIC(CCommonDialog, CDialog)
IMPLEMENT_DYNAMIC(CFileDialog, CCommonDialog)

CCommonDialog::CCommonDialog(CWnd* pParentWnd)
{
    m_pParentWnd = pParentWnd;
}

HWND CCommonDialog::GetOwnerHwnd() const
{
    if (m_pParentWnd)
        return m_pParentWnd->GetSafeHwnd();
    CWnd* pMainWnd = AfxGetMainWnd();
    if (!pMainWnd || !::IsWindow(pMainWnd->m_hWnd))
        return ::GetActiveWindow();
    HWND hOwner = ::GetLastActivePopup(pMainWnd->m_hWnd);
    return hOwner ? hOwner : pMainWnd->m_hWnd;
}

void CCommonDialog::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    Default();
}

void CCommonDialog::OnCancel()
{
    Default();
}

UINT_PTR CALLBACK AfxCommDlgProc(HWND hWnd, UINT message, WPARAM, LPARAM)
{
    if (message != WM_INITDIALOG)
        return 0;
    auto* pDlg = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(hWnd));
    return pDlg ? pDlg->OnInitDialog() : TRUE;
}

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName,
                         DWORD dwFlags, LPCTSTR lpszFilter, CWnd* pParentWnd, DWORD dwSize)
    : CCommonDialog(pParentWnd)
    , m_bOpenFileDialog(bOpenFileDialog)
{
    std::memset(&m_ofn, 0, sizeof(m_ofn));
    std::memset(m_szFileTitle, 0, sizeof(m_szFileTitle));
    std::memset(m_szFileName, 0, sizeof(m_szFileName));
    m_ofn.lStructSize = dwSize ? dwSize : sizeof(m_ofn);
    m_ofn.lpstrFile = m_szFileName;
    m_ofn.nMaxFile = MAX_PATH;
    m_ofn.lpstrFileTitle = m_szFileTitle;
    m_ofn.nMaxFileTitle = sizeof(m_szFileTitle);
    m_ofn.Flags = dwFlags | OFN_EXPLORER;
    if (lpszDefExt) {
        m_strDefExt = lpszDefExt;
        m_ofn.lpstrDefExt = m_strDefExt;
    }
    if (lpszFileName) {
        std::strncpy(m_szFileName, lpszFileName, MAX_PATH - 1);
        m_szFileName[MAX_PATH - 1] = '\0';
    }
    if (lpszFilter && *lpszFilter) {
        m_strFilter = lpszFilter;
        if (m_strFilter.Right(1) != _T("|"))
            m_strFilter += _T("|"); // the list's closing NUL
        LPTSTR p = m_strFilter.GetBuffer();
        for (int i = 0; i < m_strFilter.GetLength(); ++i)
            if (p[i] == '|')
                p[i] = '\0';
        m_ofn.lpstrFilter = p;
    }
}

INT_PTR CFileDialog::DoModal()
{
    m_ofn.hwndOwner = GetOwnerHwnd();
    const bool templated = (m_ofn.Flags & (OFN_ENABLETEMPLATE | OFN_ENABLETEMPLATEHANDLE)) != 0;
    if (templated && !(m_ofn.Flags & OFN_ENABLEHOOK)) {
        m_ofn.Flags |= OFN_ENABLEHOOK;
        m_ofn.lpfnHook = &FileDialogHook;
    }
    // The template may live in another module of the resource chain than the current one.
    if ((m_ofn.Flags & OFN_ENABLETEMPLATE) && !(m_ofn.Flags & OFN_ENABLETEMPLATEHANDLE)
        && m_ofn.lpTemplateName
        && !::FindResource(m_ofn.hInstance, m_ofn.lpTemplateName, RT_DIALOG))
        m_ofn.hInstance = AfxFindResourceHandle(m_ofn.lpTemplateName, RT_DIALOG);
    CFileDialog* pOuter = t_pRunning;
    t_pRunning = this;
    const BOOL ok = m_bOpenFileDialog ? ::GetOpenFileName(&m_ofn) : ::GetSaveFileName(&m_ofn);
    t_pRunning = pOuter;
    if (m_hWnd)
        Detach();
    return ok ? IDOK : IDCANCEL;
}

CString CFileDialog::AskDialog(UINT message) const
{
    HWND hDialog = m_hWnd ? ::GetParent(m_hWnd) : nullptr;
    if (!hDialog)
        return CString();
    const auto size = ::SendMessage(hDialog, message, 0, 0);
    if (size <= 0)
        return CString();
    std::string text(static_cast<size_t>(size), '\0');
    ::SendMessage(hDialog, message, static_cast<WPARAM>(size),
                  reinterpret_cast<LPARAM>(text.data()));
    return CString(text.c_str());
}

void CFileDialog::SetControlText(int nID, LPCTSTR lpsz)
{
    if (HWND hDialog = m_hWnd ? ::GetParent(m_hWnd) : nullptr)
        ::SendMessage(hDialog, CDM_SETCONTROLTEXT, static_cast<WPARAM>(nID),
                      reinterpret_cast<LPARAM>(lpsz));
}

void CFileDialog::HideControl(int nID)
{
    if (HWND hDialog = m_hWnd ? ::GetParent(m_hWnd) : nullptr)
        ::SendMessage(hDialog, CDM_HIDECONTROL, static_cast<WPARAM>(nID), 0);
}

void CFileDialog::SetDefExt(LPCSTR lpsz)
{
    if (HWND hDialog = m_hWnd ? ::GetParent(m_hWnd) : nullptr)
        ::SendMessage(hDialog, CDM_SETDEFEXT, 0, reinterpret_cast<LPARAM>(lpsz));
}

UINT CFileDialog::OnShareViolation(LPCTSTR)
{
    return OFN_SHAREWARN;
}

BOOL CFileDialog::OnFileNameOK()
{
    return FALSE;
}

void CFileDialog::OnInitDone() {}

void CFileDialog::OnFileNameChange() {}

void CFileDialog::OnFolderChange() {}

void CFileDialog::OnTypeChange() {}

BOOL CFileDialog::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* pNotify = reinterpret_cast<const OFNOTIFY*>(lParam);
    if (!pNotify || pNotify->hdr.code > CDN_FIRST || pNotify->hdr.code < CDN_TYPECHANGE)
        return CCommonDialog::OnNotify(wParam, lParam, pResult);
    LRESULT result = 0;
    switch (pNotify->hdr.code) {
    case CDN_INITDONE:
        OnInitDone();
        break;
    case CDN_SELCHANGE:
        OnFileNameChange();
        break;
    case CDN_FOLDERCHANGE:
        OnFolderChange();
        break;
    case CDN_TYPECHANGE:
        OnTypeChange();
        break;
    case CDN_FILEOK:
        result = OnFileNameOK();
        break;
    case CDN_SHAREVIOLATION:
        result = OnShareViolation(pNotify->pszFile);
        break;
    default:
        break;
    }
    if (pResult)
        *pResult = result;
    ::SetWindowLongPtr(m_hWnd, DWLP_MSGRESULT, result);
    return TRUE;
}

CString CFileDialog::GetPathName() const
{
    if (m_hWnd)
        return AskDialog(CDM_GETFILEPATH);
    if (IsMultiple(m_ofn))
        return GetFolderPath() + _T("/") + (m_ofn.lpstrFile + m_ofn.nFileOffset);
    return m_ofn.lpstrFile;
}

CString CFileDialog::GetFileName() const
{
    const CString path = GetPathName();
    return path.Mid(path.ReverseFind('/') + 1);
}

CString CFileDialog::GetFileExt() const
{
    const CString name = GetFileName();
    const int dot = name.ReverseFind('.');
    return dot < 0 ? CString() : name.Mid(dot + 1);
}

CString CFileDialog::GetFileTitle() const
{
    const CString name = GetFileName();
    const int dot = name.ReverseFind('.');
    return dot < 0 ? name : name.Left(dot);
}

CString CFileDialog::GetFolderPath() const
{
    if (m_hWnd)
        return AskDialog(CDM_GETFOLDERPATH);
    if (IsMultiple(m_ofn))
        return m_ofn.lpstrFile;
    const CString path = m_ofn.lpstrFile;
    const int slash = path.ReverseFind('/');
    return slash <= 0 ? CString(slash == 0 ? _T("/") : _T("")) : path.Left(slash);
}

POSITION CFileDialog::GetStartPosition() const
{
    if (!m_ofn.lpstrFile || !*m_ofn.lpstrFile)
        return nullptr;
    // The position is the offset of the next name, plus one so it is never null.
    const size_t first = IsMultiple(m_ofn) ? m_ofn.nFileOffset : 0;
    return reinterpret_cast<POSITION>(first + 1);
}

CString CFileDialog::GetNextPathName(POSITION& pos) const
{
    if (!pos)
        return CString();
    const size_t offset = reinterpret_cast<size_t>(pos) - 1;
    const LPCTSTR name = m_ofn.lpstrFile + offset;
    const size_t length = std::strlen(name);
    if (!IsMultiple(m_ofn)) {
        pos = nullptr;
        return name;
    }
    const size_t next = offset + length + 1;
    pos = (next < m_ofn.nMaxFile && m_ofn.lpstrFile[next]) ? reinterpret_cast<POSITION>(next + 1)
                                                           : nullptr;
    return GetFolderPath() + _T("/") + name;
}
