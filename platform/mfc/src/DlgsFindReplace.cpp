#include "afxdlgs.h"
#include "afxwinapp.h"

#include <cstring>
#include <mutex>
#include <set>

namespace {

// The live dialogs, so that a notice's lParam is checked before it is taken for one.
std::mutex& LiveMutex()
{
    static auto* mutex = new std::mutex;
    return *mutex;
}

std::set<CFindReplaceDialog*>& Live()
{
    static auto* live = new std::set<CFindReplaceDialog*>;
    return *live;
}

void CopyText(LPTSTR target, size_t size, LPCTSTR text)
{
    target[0] = '\0';
    if (text)
        std::strncat(target, text, size - 1);
}

} // namespace

IMPLEMENT_DYNAMIC(CFindReplaceDialog, CCommonDialog)

CFindReplaceDialog::CFindReplaceDialog()
    : CCommonDialog(nullptr)
{
    std::memset(&m_fr, 0, sizeof(m_fr));
    m_szFindWhat[0] = '\0';
    m_szReplaceWith[0] = '\0';
    m_fr.lStructSize = sizeof(m_fr);
    m_fr.Flags = FR_ENABLEHOOK;
    m_fr.lpfnHook = &AfxCommDlgProc;
    m_fr.hInstance = AfxGetResourceHandle();
    m_fr.lpstrFindWhat = m_szFindWhat;
    m_fr.wFindWhatLen = sizeof(m_szFindWhat);
    m_fr.lpstrReplaceWith = m_szReplaceWith;
    m_fr.wReplaceWithLen = sizeof(m_szReplaceWith);
    std::lock_guard<std::mutex> lock(LiveMutex());
    Live().insert(this);
}

CFindReplaceDialog::~CFindReplaceDialog()
{
    std::lock_guard<std::mutex> lock(LiveMutex());
    Live().erase(this);
}

BOOL CFindReplaceDialog::Create(BOOL bFindDialogOnly, LPCTSTR lpszFindWhat, LPCTSTR lpszReplaceWith,
                                DWORD dwFlags, CWnd* pParentWnd)
{
    if (m_hWnd)
        return FALSE;
    m_fr.Flags |= dwFlags | FR_ENABLEHOOK;
    m_fr.lpfnHook = &AfxCommDlgProc;
    m_fr.lpstrFindWhat = m_szFindWhat;
    m_fr.lpstrReplaceWith = m_szReplaceWith;
    CopyText(m_szFindWhat, sizeof(m_szFindWhat), lpszFindWhat);
    CopyText(m_szReplaceWith, sizeof(m_szReplaceWith), lpszReplaceWith);
    if (pParentWnd)
        m_pParentWnd = pParentWnd;
    m_fr.hwndOwner = GetOwnerHwnd();
    // The template may live in another module of the resource chain than the current one.
    if ((m_fr.Flags & FR_ENABLETEMPLATE) && m_fr.lpTemplateName
        && !::FindResource(m_fr.hInstance, m_fr.lpTemplateName, RT_DIALOG))
        m_fr.hInstance = AfxFindResourceHandle(m_fr.lpTemplateName, RT_DIALOG);

    AfxHookWindowCreate(this);
    HWND hWnd = bFindDialogOnly ? ::FindText(&m_fr) : ::ReplaceText(&m_fr);
    AfxUnhookWindowCreate();
    // A failure leaves the object to the caller, who still holds it.
    if (!hWnd)
        return FALSE;
    if (!m_hWnd)
        SubclassWindow(hWnd);
    return TRUE;
}

CFindReplaceDialog* PASCAL CFindReplaceDialog::GetNotifier(LPARAM lParam)
{
    const auto* fr = reinterpret_cast<const FINDREPLACE*>(lParam);
    std::lock_guard<std::mutex> lock(LiveMutex());
    for (CFindReplaceDialog* pDlg : Live())
        if (&pDlg->m_fr == fr)
            return pDlg;
    return nullptr;
}

void CFindReplaceDialog::PostNcDestroy()
{
    delete this;
}
