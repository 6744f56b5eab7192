#include "afxdlg.h"
#include "afxthread.h"
#include "afxwinapp.h"
#include "afxwnd.h"

#include <windows.h>

IMPLEMENT_DYNAMIC(CDialog, CWnd)

namespace {

thread_local int t_nModalFilters = 0;
thread_local HHOOK t_hMsgFilter = nullptr;

// The dialog manager's modal loop offers each message here before IsDialogMessage, so the
// windows' PreTranslateMessage still runs while a modal dialog is up.
LRESULT CALLBACK MsgFilterHook(int code, WPARAM wParam, LPARAM lParam)
{
    if (code >= 0) {
        auto* pMsg = reinterpret_cast<LPMSG>(lParam);
        CWinThread* pThread = AfxGetThread();
        // Without a thread object (a library's dialog, a test) the windows still pre-translate.
        if (pThread ? pThread->ProcessMessageFilter(code, pMsg)
                    : CWnd::WalkPreTranslateTree(nullptr, pMsg))
            return 1;
    }
    return CallNextHookEx(t_hMsgFilter, code, wParam, lParam);
}

class ModalFilterScope
{
public:
    ModalFilterScope()
    {
        if (t_nModalFilters++ == 0)
            t_hMsgFilter =
                ::SetWindowsHookEx(WH_MSGFILTER, &MsgFilterHook, nullptr, ::GetCurrentThreadId());
    }
    ~ModalFilterScope()
    {
        if (--t_nModalFilters == 0 && t_hMsgFilter) {
            ::UnhookWindowsHookEx(t_hMsgFilter);
            t_hMsgFilter = nullptr;
        }
    }
    ModalFilterScope(const ModalFilterScope&) = delete;
    ModalFilterScope& operator=(const ModalFilterScope&) = delete;
};

// The window a dialog without an explicit parent belongs to: the main window's active popup.
HWND DefaultOwner()
{
    CWnd* pMainWnd = AfxGetMainWnd();
    if (!pMainWnd || !::IsWindow(pMainWnd->m_hWnd))
        return ::GetActiveWindow();
    HWND hOwner = ::GetLastActivePopup(pMainWnd->m_hWnd);
    return hOwner ? hOwner : pMainWnd->m_hWnd;
}

} // namespace

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_MESSAGE(WM_INITDIALOG, HandleInitDialog)
ON_COMMAND(IDOK, OnBnClickedOk)
ON_COMMAND(IDCANCEL, OnBnClickedCancel)
END_MESSAGE_MAP()

INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT message, WPARAM, LPARAM lParam)
{
    if (message != WM_INITDIALOG)
        return FALSE;
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    if (!pWnd && lParam) {
        // The creation hook missed this dialog: attach it now, late but before any handler.
        auto* pDlg = reinterpret_cast<CDialog*>(lParam);
        if (!pDlg->m_hWnd && pDlg->SubclassWindow(hWnd))
            pWnd = pDlg;
    }
    auto* pDlg =
        pWnd && pWnd->IsKindOf(RUNTIME_CLASS(CDialog)) ? static_cast<CDialog*>(pWnd) : nullptr;
    return pDlg ? pDlg->OnInitDialog() : TRUE;
}

CDialog::CDialog() = default;

CDialog::CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd)
    : m_pParentWnd(pParentWnd)
{
    if (IS_INTRESOURCE(lpszTemplateName)) {
        m_lpszTemplateName = lpszTemplateName;
        m_nIDHelp = LOWORD(reinterpret_cast<ULONG_PTR>(lpszTemplateName));
    } else if (lpszTemplateName) {
        m_strTemplateName = lpszTemplateName;
        m_lpszTemplateName = m_strTemplateName;
    }
}

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_lpszTemplateName(MAKEINTRESOURCE(nIDTemplate))
    , m_nIDHelp(nIDTemplate)
    , m_pParentWnd(pParentWnd)
{}

CDialog::~CDialog()
{
    if (m_hWnd && FromHandlePermanent(m_hWnd) == this)
        CWnd::DestroyWindow();
}

LPCDLGTEMPLATE CDialog::FindTemplate() const
{
    if (!m_lpszTemplateName)
        return m_lpDialogTemplate
                   ? m_lpDialogTemplate
                   : static_cast<LPCDLGTEMPLATE>(
                       m_hDialogTemplate ? ::LockResource(m_hDialogTemplate) : nullptr);
    HINSTANCE hInst = AfxFindResourceHandle(m_lpszTemplateName, RT_DIALOG);
    HRSRC hResource = ::FindResource(hInst, m_lpszTemplateName, RT_DIALOG);
    if (!hResource)
        return nullptr;
    HGLOBAL hTemplate = ::LoadResource(hInst, hResource);
    return static_cast<LPCDLGTEMPLATE>(hTemplate ? ::LockResource(hTemplate) : nullptr);
}

BOOL CDialog::Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd)
{
    if (IS_INTRESOURCE(lpszTemplateName)) {
        m_lpszTemplateName = lpszTemplateName;
        if (m_nIDHelp == 0)
            m_nIDHelp = LOWORD(reinterpret_cast<ULONG_PTR>(lpszTemplateName));
    } else if (lpszTemplateName) {
        m_strTemplateName = lpszTemplateName;
        m_lpszTemplateName = m_strTemplateName;
    }
    LPCDLGTEMPLATE lpTemplate = FindTemplate();
    if (!lpTemplate)
        return FALSE;
    return CreateIndirect(lpTemplate, pParentWnd, nullptr);
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd)
{
    return Create(MAKEINTRESOURCE(nIDTemplate), pParentWnd);
}

BOOL CDialog::CreateIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd, void* lpDialogInit)
{
    if (!lpDialogTemplate || m_hWnd)
        return FALSE;
    if (pParentWnd)
        m_pParentWnd = pParentWnd;
    m_lpDialogInit = lpDialogInit;
    HWND hWndParent = m_pParentWnd ? m_pParentWnd->GetSafeHwnd() : DefaultOwner();
    const HINSTANCE hInst = m_lpszTemplateName
                                ? AfxFindResourceHandle(m_lpszTemplateName, RT_DIALOG)
                                : AfxGetResourceHandle();
    AfxHookWindowCreate(this);
    HWND hWnd = ::CreateDialogIndirectParam(hInst, lpDialogTemplate, hWndParent, &AfxDlgProc,
                                            reinterpret_cast<LPARAM>(this));
    AfxUnhookWindowCreate();
    if (!hWnd)
        return FALSE;
    if (!m_hWnd)
        SubclassWindow(hWnd); // the dialog manager made it without the creation hook
    return TRUE;
}

BOOL CDialog::CreateIndirect(HGLOBAL hDialogTemplate, CWnd* pParentWnd)
{
    auto lpTemplate =
        static_cast<LPCDLGTEMPLATE>(hDialogTemplate ? ::LockResource(hDialogTemplate) : nullptr);
    return CreateIndirect(lpTemplate, pParentWnd, nullptr);
}

BOOL CDialog::InitModalIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd,
                                void* lpDialogInit)
{
    if (!lpDialogTemplate)
        return FALSE;
    m_lpDialogTemplate = lpDialogTemplate;
    m_lpszTemplateName = nullptr;
    m_pParentWnd = pParentWnd;
    m_lpDialogInit = lpDialogInit;
    return TRUE;
}

BOOL CDialog::InitModalIndirect(HGLOBAL hDialogTemplate, CWnd* pParentWnd)
{
    if (!hDialogTemplate)
        return FALSE;
    m_hDialogTemplate = hDialogTemplate;
    m_lpDialogTemplate = nullptr;
    m_lpszTemplateName = nullptr;
    m_pParentWnd = pParentWnd;
    return TRUE;
}

INT_PTR CDialog::DoModal()
{
    LPCDLGTEMPLATE lpTemplate = FindTemplate();
    if (!lpTemplate || m_hWnd)
        return -1;
    HWND hWndParent = m_pParentWnd ? m_pParentWnd->GetSafeHwnd() : DefaultOwner();
    const HINSTANCE hInst = m_lpszTemplateName
                                ? AfxFindResourceHandle(m_lpszTemplateName, RT_DIALOG)
                                : AfxGetResourceHandle();

    // The parent stays disabled for as long as the dialog runs, however it ends.
    BOOL bEnableParent = FALSE;
    if (hWndParent && ::IsWindowEnabled(hWndParent)) {
        ::EnableWindow(hWndParent, FALSE);
        bEnableParent = TRUE;
    }
    m_hWndTop = hWndParent;

    INT_PTR nResult = -1;
    {
        ModalFilterScope filter;
        AfxHookWindowCreate(this);
        try {
            nResult = ::DialogBoxIndirectParam(hInst, lpTemplate, hWndParent, &AfxDlgProc,
                                               reinterpret_cast<LPARAM>(this));
        } catch (CException* e) {
            e->Delete();
            nResult = -1;
        }
        AfxUnhookWindowCreate();
    }
    m_nModalResult = static_cast<int>(nResult);

    if (bEnableParent)
        ::EnableWindow(hWndParent, TRUE);
    if (hWndParent && ::IsWindow(hWndParent) && (!m_hWnd || ::GetActiveWindow() == m_hWnd))
        ::SetActiveWindow(hWndParent);
    m_hWndTop = nullptr;
    // The dialog manager destroyed the window; an object still attached lets go of it.
    if (m_hWnd && !::IsWindow(m_hWnd))
        Detach();
    else if (m_hWnd)
        DestroyWindow();
    return nResult;
}

void CDialog::EndDialog(int nResult)
{
    m_bClosedByEndDialog = TRUE;
    if (m_bModalLoop)
        EndModalLoop(nResult);
    ::EndDialog(m_hWnd, nResult);
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE); // a failure was already shown; the dialog opens anyway
    return TRUE;
}

void CDialog::OnSetFont(CFont*) {}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM)
{
    PreInitDialog();
    RECT before{};
    ::GetWindowRect(m_hWnd, &before);
    const bool hiddenBefore = !(GetStyle() & WS_VISIBLE);
    const LRESULT result = Default(); // the dialog manager calls AfxDlgProc → OnInitDialog
    // A top-level dialog that neither showed nor placed itself while it initialised comes up
    // centred on its owner.
    if (::IsWindow(m_hWnd) && hiddenBefore && !(GetStyle() & (WS_VISIBLE | WS_CHILD))) {
        RECT after{};
        ::GetWindowRect(m_hWnd, &after);
        if (before.left == after.left && before.top == after.top && before.right == after.right
            && before.bottom == after.bottom)
            CenterWindow();
    }
    return result;
}

void CDialog::OnOK()
{
    if (!UpdateData(TRUE))
        return; // the user was told; the dialog stays open on the faulty control
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg)
{
    if (!pMsg || !m_hWnd)
        return FALSE;
    if ((pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST)
        || (pMsg->message >= WM_MOUSEFIRST && pMsg->message <= WM_MOUSELAST)) {
        // Only keyboard navigation needs the dialog manager; mouse input passes through it.
        if (pMsg->message < WM_KEYFIRST || pMsg->message > WM_KEYLAST)
            return FALSE;
        if (pMsg->hwnd != m_hWnd && !::IsChild(m_hWnd, pMsg->hwnd))
            return FALSE;
        return ::IsDialogMessage(m_hWnd, pMsg);
    }
    return FALSE;
}

BOOL CDialog::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    return CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CDialog::NextDlgCtrl() const
{
    ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 0, 0);
}

void CDialog::PrevDlgCtrl() const
{
    ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 1, 0);
}

void CDialog::GotoDlgCtrl(CWnd* pWndCtrl)
{
    if (pWndCtrl && pWndCtrl->m_hWnd)
        ::SendMessage(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(pWndCtrl->m_hWnd), 1);
}

void CDialog::SetDefID(UINT nID)
{
    ::SendMessage(m_hWnd, DM_SETDEFID, nID, 0);
}

DWORD CDialog::GetDefID() const
{
    return static_cast<DWORD>(::SendMessage(m_hWnd, DM_GETDEFID, 0, 0));
}

void CDialog::MapDialogRect(LPRECT lpRect) const
{
    ::MapDialogRect(m_hWnd, lpRect);
}
