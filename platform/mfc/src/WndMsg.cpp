// CWnd's message handling: the message map, the default handlers and control notifications.

#include "afxgdi.h"
#include "afxmenu.h"
#include "afxthread.h"
#include "afxwinapp.h"
#include "afxwnd.h"
#include "internal/MenuAccess.h"
#include "internal/WndAccess.h"

#include <windows.h>

namespace {

CDC* DcFromHandle(HDC hDC)
{
    return hDC ? CDC::FromHandle(hDC) : nullptr;
}

CPoint PointFrom(LPARAM lParam)
{
    return CPoint(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
}

CWnd* WndFrom(WPARAM value)
{
    return CWnd::FromHandle(reinterpret_cast<HWND>(value));
}

template <typename Fn> Fn As(AFX_PMSG pfn)
{
    return AfxMemberCast<Fn>(pfn);
}

// Answers whether a disabled command may run; nothing else of the item matters here.
class CTestCmdUI : public CCmdUI
{
public:
    void Enable(BOOL bOn) override
    {
        m_bEnabled = bOn;
        m_bEnableChanged = TRUE;
    }
    void SetCheck(int) override {}
    void SetRadio(BOOL) override {}
    void SetText(LPCTSTR) override {}

    BOOL m_bEnabled = TRUE;
};

} // namespace

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
ON_WM_NCDESTROY()
ON_WM_CTLCOLOR()
ON_WM_HSCROLL()
ON_WM_VSCROLL()
ON_WM_DRAWITEM()
ON_WM_MEASUREITEM()
ON_WM_INITMENUPOPUP()
// The owner-draw and keyboard questions of list and combo boxes go back to the control too.
AFX_MSG_ENTRY_(WM_COMPAREITEM, 0, 0, 0, AfxSig_iCOMPARE, int (CWnd::*)(int, LPCOMPAREITEMSTRUCT),
               &CWnd::OnCompareItem)
AFX_MSG_ENTRY_(WM_DELETEITEM, 0, 0, 0, AfxSig_vDELETE, void (CWnd::*)(int, LPDELETEITEMSTRUCT),
               &CWnd::OnDeleteItem)
AFX_MSG_ENTRY_(WM_VKEYTOITEM, 0, 0, 0, AfxSig_iwLw, int (CWnd::*)(UINT, CListBox*, UINT),
               &CWnd::OnVKeyToItem)
AFX_MSG_ENTRY_(WM_CHARTOITEM, 0, 0, 0, AfxSig_iwLw, int (CWnd::*)(UINT, CListBox*, UINT),
               &CWnd::OnCharToItem)
END_MESSAGE_MAP()

BOOL CWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    return CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    LRESULT lResult = 0;
    if (message == WM_COMMAND) {
        if (!OnCommand(wParam, lParam))
            return FALSE;
        if (pResult)
            *pResult = 1;
        return TRUE;
    }
    if (message == WM_NOTIFY) {
        const auto* pNMHDR = reinterpret_cast<const NMHDR*>(lParam);
        if (!pNMHDR || !OnNotify(wParam, lParam, &lResult))
            return FALSE;
        if (pResult)
            *pResult = lResult;
        return TRUE;
    }

    UINT nMsg = message;
    if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC)
        nMsg = WM_CTLCOLOR;

    for (const AFX_MSGMAP* pMap = GetMessageMap(); pMap;
         pMap = pMap->pfnGetBaseMap ? pMap->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = pMap->lpEntries; e && e->nSig != AfxSig_end; ++e) {
            bool match = false;
            if (nMsg < 0xC000)
                match = e->nMessage == nMsg && e->nID == 0;
            else
                match = e->nMessage == 0xC000 && *reinterpret_cast<const UINT*>(e->nSig) == nMsg;
            if (match)
                return DispatchWindowMessage(e, message, wParam, lParam, pResult);
        }
    }
    return FALSE;
}

BOOL CWnd::DispatchWindowMessage(const AFX_MSGMAP_ENTRY* e, UINT message, WPARAM wParam,
                                 LPARAM lParam, LRESULT* pResult)
{
    const AFX_PMSG pfn = e->pfn;
    const UINT_PTR nSig = message >= 0xC000 ? static_cast<UINT_PTR>(AfxSig_lwl) : e->nSig;
    LRESULT lResult = 0;
    const UINT w = static_cast<UINT>(wParam);
    switch (nSig) {
    case AfxSig_vv:
        (this->*As<void (CWnd::*)()>(pfn))();
        break;
    case AfxSig_bv:
        lResult = (this->*As<BOOL (CWnd::*)()>(pfn))();
        break;
    case AfxSig_uv:
        lResult = (this->*As<UINT (CWnd::*)()>(pfn))();
        break;
    case AfxSig_is:
        lResult = (this->*As<int (CWnd::*)(LPCREATESTRUCT)>(pfn))(
            reinterpret_cast<LPCREATESTRUCT>(lParam));
        break;
    case AfxSig_bs:
        lResult = (this->*As<BOOL (CWnd::*)(LPCREATESTRUCT)>(pfn))(
            reinterpret_cast<LPCREATESTRUCT>(lParam));
        break;
    case AfxSig_bD:
        lResult =
            (this->*As<BOOL (CWnd::*)(CDC*)>(pfn))(DcFromHandle(reinterpret_cast<HDC>(wParam)));
        break;
    case AfxSig_vD:
        (this->*As<void (CWnd::*)(CDC*)>(pfn))(DcFromHandle(reinterpret_cast<HDC>(wParam)));
        break;
    case AfxSig_vwii:
        (this->*As<void (CWnd::*)(UINT, int, int)>(pfn))(w, static_cast<short>(LOWORD(lParam)),
                                                         static_cast<short>(HIWORD(lParam)));
        break;
    case AfxSig_vii:
        (this->*As<void (CWnd::*)(int, int)>(pfn))(static_cast<short>(LOWORD(lParam)),
                                                   static_cast<short>(HIWORD(lParam)));
        break;
    case AfxSig_vwp:
        (this->*As<void (CWnd::*)(UINT, CPoint)>(pfn))(w, PointFrom(lParam));
        break;
    case AfxSig_vwwp:
        (this->*As<void (CWnd::*)(UINT, UINT, CPoint)>(pfn))(LOWORD(wParam), HIWORD(wParam),
                                                             PointFrom(lParam));
        lResult = TRUE; // the X buttons answer TRUE when handled
        break;
    case AfxSig_bwsp:
        lResult = (this->*As<BOOL (CWnd::*)(UINT, short, CPoint)>(pfn))(
            LOWORD(wParam), static_cast<short>(HIWORD(wParam)), PointFrom(lParam));
        break;
    case AfxSig_vwsp:
        (this->*As<void (CWnd::*)(UINT, short, CPoint)>(pfn))(
            LOWORD(wParam), static_cast<short>(HIWORD(wParam)), PointFrom(lParam));
        break;
    case AfxSig_vwww:
        (this->*As<void (CWnd::*)(UINT, UINT, UINT)>(pfn))(w, LOWORD(lParam), HIWORD(lParam));
        break;
    case AfxSig_vww:
        (this->*As<void (CWnd::*)(UINT, UINT)>(pfn))(
            LOWORD(wParam), static_cast<UINT>(static_cast<short>(HIWORD(wParam))));
        break;
    case AfxSig_vW:
        (this->*As<void (CWnd::*)(CWnd*)>(pfn))(WndFrom(wParam));
        break;
    case AfxSig_vWp:
        (this->*As<void (CWnd::*)(CWnd*, CPoint)>(pfn))(WndFrom(wParam), PointFrom(lParam));
        break;
    case AfxSig_bWww:
        lResult = (this->*As<BOOL (CWnd::*)(CWnd*, UINT, UINT)>(pfn))(
            WndFrom(wParam), LOWORD(lParam), HIWORD(lParam));
        break;
    case AfxSig_iWww:
        lResult = (this->*As<int (CWnd::*)(CWnd*, UINT, UINT)>(pfn))(
            WndFrom(wParam), LOWORD(lParam), HIWORD(lParam));
        break;
    case AfxSig_vt:
        (this->*As<void (CWnd::*)(UINT_PTR)>(pfn))(static_cast<UINT_PTR>(wParam));
        break;
    case AfxSig_vwwx:
        (this->*As<void (CWnd::*)(UINT, UINT, CScrollBar*)>(pfn))(
            LOWORD(wParam), static_cast<UINT>(static_cast<short>(HIWORD(wParam))),
            reinterpret_cast<CScrollBar*>(CWnd::FromHandle(reinterpret_cast<HWND>(lParam))));
        break;
    case AfxSig_vbw:
        (this->*As<void (CWnd::*)(BOOL, UINT)>(pfn))(static_cast<BOOL>(wParam),
                                                     static_cast<UINT>(lParam));
        break;
    case AfxSig_vbh:
        (this->*As<void (CWnd::*)(BOOL, DWORD)>(pfn))(static_cast<BOOL>(wParam),
                                                      static_cast<DWORD>(lParam));
        break;
    case AfxSig_vwWb:
        (this->*As<void (CWnd::*)(UINT, CWnd*, BOOL)>(pfn))(
            LOWORD(wParam), CWnd::FromHandle(reinterpret_cast<HWND>(lParam)), HIWORD(wParam));
        break;
    case AfxSig_vbWW: {
        // An MDI child hears of its own activation when it is the window activated.
        HWND hActivated = reinterpret_cast<HWND>(lParam);
        (this->*As<void (CWnd::*)(BOOL, CWnd*, CWnd*)>(pfn))(
            hActivated == m_hWnd, CWnd::FromHandle(hActivated),
            CWnd::FromHandle(reinterpret_cast<HWND>(wParam)));
        break;
    }
    case AfxSig_vMINMAX:
        (this->*As<void (CWnd::*)(MINMAXINFO*)>(pfn))(reinterpret_cast<MINMAXINFO*>(lParam));
        break;
    case AfxSig_vPOS:
        (this->*As<void (CWnd::*)(WINDOWPOS*)>(pfn))(reinterpret_cast<WINDOWPOS*>(lParam));
        break;
    case AfxSig_lp:
        lResult = (this->*As<LRESULT (CWnd::*)(CPoint)>(pfn))(PointFrom(lParam));
        break;
    case AfxSig_vbNCCALC:
        (this->*As<void (CWnd::*)(BOOL, NCCALCSIZE_PARAMS*)>(pfn))(
            static_cast<BOOL>(wParam), reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam));
        break;
    case AfxSig_hDWw: {
        UINT nCtlType = 0;
        if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC)
            nCtlType = message - WM_CTLCOLORMSGBOX;
        HBRUSH hbr = (this->*As<HBRUSH (CWnd::*)(CDC*, CWnd*, UINT)>(pfn))(
            DcFromHandle(reinterpret_cast<HDC>(wParam)),
            CWnd::FromHandle(reinterpret_cast<HWND>(lParam)), nCtlType);
        lResult = reinterpret_cast<LRESULT>(hbr);
        break;
    }
    case AfxSig_hDw: {
        const auto* pCtl = reinterpret_cast<const AFX_CTLCOLOR*>(lParam);
        if (!pCtl)
            return FALSE;
        HBRUSH hbr =
            (this->*As<HBRUSH (CWnd::*)(CDC*, UINT)>(pfn))(DcFromHandle(pCtl->hDC), pCtl->nCtlType);
        if (!hbr)
            return FALSE; // the parent's answer stands
        lResult = reinterpret_cast<LRESULT>(hbr);
        break;
    }
    case AfxSig_vOWNER:
        (this->*As<void (CWnd::*)(int, LPDRAWITEMSTRUCT)>(pfn))(
            static_cast<int>(wParam), reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        lResult = TRUE;
        break;
    case AfxSig_vMEASURE:
        (this->*As<void (CWnd::*)(int, LPMEASUREITEMSTRUCT)>(pfn))(
            static_cast<int>(wParam), reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
        lResult = TRUE;
        break;
    case AfxSig_vDRAW:
        (this->*As<void (CWnd::*)(LPDRAWITEMSTRUCT)>(pfn))(
            reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        lResult = TRUE;
        break;
    case AfxSig_vMEAS:
        (this->*As<void (CWnd::*)(LPMEASUREITEMSTRUCT)>(pfn))(
            reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
        lResult = TRUE;
        break;
    case AfxSig_iCOMPARE:
        lResult = (this->*As<int (CWnd::*)(int, LPCOMPAREITEMSTRUCT)>(pfn))(
            static_cast<int>(wParam), reinterpret_cast<LPCOMPAREITEMSTRUCT>(lParam));
        break;
    case AfxSig_vDELETE:
        (this->*As<void (CWnd::*)(int, LPDELETEITEMSTRUCT)>(pfn))(
            static_cast<int>(wParam), reinterpret_cast<LPDELETEITEMSTRUCT>(lParam));
        lResult = TRUE;
        break;
    case AfxSig_iwLw:
        lResult = (this->*As<int (CWnd::*)(UINT, CListBox*, UINT)>(pfn))(
            LOWORD(wParam),
            reinterpret_cast<CListBox*>(CWnd::FromHandle(reinterpret_cast<HWND>(lParam))),
            HIWORD(wParam));
        break;
    case AfxSig_vwwh:
        (this->*As<void (CWnd::*)(UINT, UINT, HMENU)>(pfn))(LOWORD(wParam), HIWORD(wParam),
                                                            reinterpret_cast<HMENU>(lParam));
        break;
    case AfxSig_vMwb:
        (this->*As<void (CWnd::*)(CMenu*, UINT, BOOL)>(pfn))(
            CMenu::FromHandle(reinterpret_cast<HMENU>(wParam)), LOWORD(lParam), HIWORD(lParam));
        break;
    case AfxSig_vM:
        (this->*As<void (CWnd::*)(CMenu*)>(pfn))(
            CMenu::FromHandle(reinterpret_cast<HMENU>(wParam)));
        break;
    case AfxSig_lwwM:
        lResult = (this->*As<LRESULT (CWnd::*)(UINT, UINT, CMenu*)>(pfn))(
            LOWORD(wParam), HIWORD(wParam), CMenu::FromHandle(reinterpret_cast<HMENU>(lParam)));
        break;
    case AfxSig_vwl:
        (this->*As<void (CWnd::*)(UINT, LPARAM)>(pfn))(w, lParam);
        break;
    case AfxSig_bWCDS:
        lResult = (this->*As<BOOL (CWnd::*)(CWnd*, COPYDATASTRUCT*)>(pfn))(
            WndFrom(wParam), reinterpret_cast<COPYDATASTRUCT*>(lParam));
        break;
    case AfxSig_vDROP:
        (this->*As<void (CWnd::*)(HDROP)>(pfn))(reinterpret_cast<HDROP>(wParam));
        break;
    case AfxSig_vws:
        (this->*As<void (CWnd::*)(UINT, LPCTSTR)>(pfn))(w, reinterpret_cast<LPCTSTR>(lParam));
        break;
    case AfxSig_vb:
        (this->*As<void (CWnd::*)(BOOL)>(pfn))(static_cast<BOOL>(wParam));
        break;
    case AfxSig_bb:
        lResult = (this->*As<BOOL (CWnd::*)(BOOL)>(pfn))(static_cast<BOOL>(wParam));
        break;
    case AfxSig_vwRECT:
        (this->*As<void (CWnd::*)(UINT, LPRECT)>(pfn))(w, reinterpret_cast<LPRECT>(lParam));
        lResult = TRUE;
        break;
    case AfxSig_bHELPINFO:
        lResult = (this->*As<BOOL (CWnd::*)(HELPINFO*)>(pfn))(reinterpret_cast<HELPINFO*>(lParam));
        break;
    case AfxSig_viSTYLE:
        (this->*As<void (CWnd::*)(int, LPSTYLESTRUCT)>(pfn))(
            static_cast<int>(wParam), reinterpret_cast<LPSTYLESTRUCT>(lParam));
        break;
    case AfxSig_lwl:
        lResult = (this->*As<LRESULT (CWnd::*)(WPARAM, LPARAM)>(pfn))(wParam, lParam);
        break;
    default:
        return FALSE;
    }
    if (pResult)
        *pResult = lResult;
    return TRUE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT nID = LOWORD(wParam);
    HWND hWndCtrl = reinterpret_cast<HWND>(lParam);
    int nCode = HIWORD(wParam);
    if (!hWndCtrl) {
        if (nID == 0)
            return FALSE;
        // A menu item or accelerator may have been disabled since the user chose it.
        CTestCmdUI state;
        state.m_nID = nID;
        OnCmdMsg(nID, static_cast<int>(CN_UPDATE_COMMAND_UI), &state, nullptr);
        if (!state.m_bEnabled)
            return TRUE;
        nCode = CN_COMMAND;
    } else {
        if (AfxGetThreadState()->m_hLockoutNotifyWindow == m_hWnd)
            return TRUE;
        if (ReflectLastMsg(hWndCtrl))
            return TRUE; // the control handled its own notification
    }
    return OnCmdMsg(nID, nCode, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult)
{
    auto* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
    if (!pNMHDR)
        return FALSE;
    HWND hWndCtrl = pNMHDR->hwndFrom;
    const UINT nID =
        hWndCtrl ? static_cast<WORD>(::GetDlgCtrlID(hWndCtrl)) : static_cast<UINT>(pNMHDR->idFrom);
    if (AfxGetThreadState()->m_hLockoutNotifyWindow == m_hWnd)
        return TRUE;
    if (hWndCtrl && ReflectLastMsg(hWndCtrl, pResult))
        return TRUE;
    AFX_NOTIFY notify{pResult, pNMHDR};
    return OnCmdMsg(nID, static_cast<int>(MAKELONG(pNMHDR->code, WM_NOTIFY)), &notify, nullptr);
}

BOOL PASCAL CWnd::ReflectLastMsg(HWND hWndChild, LRESULT* pResult)
{
    CWnd* pWnd = FromHandlePermanent(hWndChild);
    return pWnd && pWnd->SendChildNotifyLastMsg(pResult);
}

BOOL CWnd::SendChildNotifyLastMsg(LRESULT* pResult)
{
    const MSG& msg = AfxGetThreadState()->m_lastSentMsg;
    return OnChildNotify(msg.message, msg.wParam, msg.lParam, pResult);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    return ReflectChildNotify(message, wParam, lParam, pResult);
}

BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    switch (message) {
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_PARENTNOTIFY:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_DELETEITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_COMPAREITEM:
        return CWnd::OnWndMsg(WM_REFLECT_BASE + message, wParam, lParam, pResult);
    case WM_COMMAND: {
        const int nCode = HIWORD(wParam);
        if (CCmdTarget::OnCmdMsg(0, static_cast<int>(MAKELONG(nCode, WM_REFLECT_BASE + WM_COMMAND)),
                                 nullptr, nullptr)) {
            if (pResult)
                *pResult = 1;
            return TRUE;
        }
        return FALSE;
    }
    case WM_NOTIFY: {
        auto* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
        if (!pNMHDR)
            return FALSE;
        AFX_NOTIFY notify{pResult, pNMHDR};
        return CCmdTarget::OnCmdMsg(
            0, static_cast<int>(MAKELONG(pNMHDR->code, WM_REFLECT_BASE + WM_NOTIFY)), &notify,
            nullptr);
    }
    default:
        if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
            AFX_CTLCOLOR ctl{reinterpret_cast<HWND>(lParam), reinterpret_cast<HDC>(wParam),
                             message - WM_CTLCOLORMSGBOX};
            return CWnd::OnWndMsg(WM_REFLECT_BASE + WM_CTLCOLOR, 0, reinterpret_cast<LPARAM>(&ctl),
                                  pResult);
        }
        return FALSE;
    }
}

// Default handlers: the window procedure the object replaced does the work.

int CWnd::OnCreate(LPCREATESTRUCT)
{
    return static_cast<int>(Default());
}

BOOL CWnd::OnNcCreate(LPCREATESTRUCT)
{
    return static_cast<BOOL>(Default());
}

void CWnd::OnNcDestroy()
{
    CWinThread* pThread = AfxGetThread();
    if (pThread) {
        // The main window going away ends its thread's message loop.
        if (pThread->m_pMainWnd == this) {
            AfxPostQuitMessage(0);
            pThread->m_pMainWnd = nullptr;
        }
        if (pThread->m_pActiveWnd == this)
            pThread->m_pActiveWnd = nullptr;
    }

    const LONG_PTR pfnWndProc = ::GetWindowLongPtr(m_hWnd, GWLP_WNDPROC);
    Default();
    // Give the window back its own procedure unless someone subclassed it after us.
    if (m_pfnSuper && ::GetWindowLongPtr(m_hWnd, GWLP_WNDPROC) == pfnWndProc)
        ::SetWindowLongPtr(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    Detach();
    PostNcDestroy(); // may delete this
}

HBRUSH CWnd::OnCtlColor(CDC*, CWnd* pWnd, UINT)
{
    LRESULT lResult = 0;
    if (pWnd && pWnd->SendChildNotifyLastMsg(&lResult))
        return reinterpret_cast<HBRUSH>(lResult);
    return reinterpret_cast<HBRUSH>(Default());
}

void CWnd::OnHScroll(UINT, UINT, CScrollBar* pScrollBar)
{
    auto* pBar = reinterpret_cast<CWnd*>(pScrollBar);
    if (pBar && pBar->m_hWnd != m_hWnd && ReflectLastMsg(pBar->m_hWnd))
        return;
    Default();
}

void CWnd::OnVScroll(UINT, UINT, CScrollBar* pScrollBar)
{
    auto* pBar = reinterpret_cast<CWnd*>(pScrollBar);
    if (pBar && pBar->m_hWnd != m_hWnd && ReflectLastMsg(pBar->m_hWnd))
        return;
    Default();
}

void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (platform::internal::DrawMenuItem(lpDrawItemStruct))
        return;
    if (lpDrawItemStruct && lpDrawItemStruct->CtlType != ODT_MENU
        && ReflectLastMsg(lpDrawItemStruct->hwndItem))
        return;
    Default();
}

void CWnd::OnMeasureItem(int, LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    if (platform::internal::MeasureMenuItem(m_hWnd, lpMeasureItemStruct))
        return;
    const LPMEASUREITEMSTRUCT pHead = lpMeasureItemStruct;
    if (pHead && pHead->CtlType != ODT_MENU) {
        HWND hItem =
            platform::internal::WndAccess::FindChild(m_hWnd, static_cast<int>(pHead->CtlID));
        if (hItem && ReflectLastMsg(hItem))
            return;
    }
    Default();
}

int CWnd::OnCompareItem(int, LPCOMPAREITEMSTRUCT lpCompareItemStruct)
{
    LRESULT lResult = 0;
    if (lpCompareItemStruct && ReflectLastMsg(lpCompareItemStruct->hwndItem, &lResult))
        return static_cast<int>(lResult);
    return static_cast<int>(Default());
}

void CWnd::OnDeleteItem(int, LPDELETEITEMSTRUCT lpDeleteItemStruct)
{
    if (lpDeleteItemStruct && ReflectLastMsg(lpDeleteItemStruct->hwndItem))
        return;
    Default();
}

int CWnd::OnVKeyToItem(UINT, CListBox* pListBox, UINT)
{
    // The list box arrives as a CWnd when no object of ours wraps it.
    auto* pList = reinterpret_cast<CWnd*>(pListBox);
    LRESULT lResult = -1;
    if (pList && ReflectLastMsg(pList->m_hWnd, &lResult))
        return static_cast<int>(lResult);
    return static_cast<int>(Default());
}

int CWnd::OnCharToItem(UINT, CListBox* pListBox, UINT)
{
    auto* pList = reinterpret_cast<CWnd*>(pListBox);
    LRESULT lResult = -1;
    if (pList && ReflectLastMsg(pList->m_hWnd, &lResult))
        return static_cast<int>(lResult);
    return static_cast<int>(Default());
}

void CWnd::OnDestroy()
{
    Default();
}

void CWnd::OnPaint()
{
    Default();
}

void CWnd::OnNcPaint()
{
    Default();
}

BOOL CWnd::OnEraseBkgnd(CDC*)
{
    return static_cast<BOOL>(Default());
}

void CWnd::OnSize(UINT, int, int)
{
    Default();
}

void CWnd::OnSizing(UINT, LPRECT)
{
    Default();
}

void CWnd::OnMove(int, int)
{
    Default();
}

void CWnd::OnMoving(UINT, LPRECT)
{
    Default();
}

#define NODARA_DEFAULT_MOUSE(name)                                                                 \
    void CWnd::name(UINT, CPoint)                                                                  \
    {                                                                                              \
        Default();                                                                                 \
    }
NODARA_DEFAULT_MOUSE(OnMouseMove)
NODARA_DEFAULT_MOUSE(OnLButtonDown)
NODARA_DEFAULT_MOUSE(OnLButtonUp)
NODARA_DEFAULT_MOUSE(OnLButtonDblClk)
NODARA_DEFAULT_MOUSE(OnRButtonDown)
NODARA_DEFAULT_MOUSE(OnRButtonUp)
NODARA_DEFAULT_MOUSE(OnRButtonDblClk)
NODARA_DEFAULT_MOUSE(OnMButtonDown)
NODARA_DEFAULT_MOUSE(OnMButtonUp)
NODARA_DEFAULT_MOUSE(OnMButtonDblClk)
NODARA_DEFAULT_MOUSE(OnMouseHover)
NODARA_DEFAULT_MOUSE(OnNcMouseMove)
NODARA_DEFAULT_MOUSE(OnNcLButtonDown)
NODARA_DEFAULT_MOUSE(OnNcLButtonUp)
NODARA_DEFAULT_MOUSE(OnNcLButtonDblClk)
NODARA_DEFAULT_MOUSE(OnNcRButtonDown)
NODARA_DEFAULT_MOUSE(OnNcRButtonUp)
#undef NODARA_DEFAULT_MOUSE

void CWnd::OnXButtonDown(UINT, UINT, CPoint)
{
    Default();
}

void CWnd::OnXButtonUp(UINT, UINT, CPoint)
{
    Default();
}

void CWnd::OnXButtonDblClk(UINT, UINT, CPoint)
{
    Default();
}

BOOL CWnd::OnMouseWheel(UINT, short, CPoint)
{
    return static_cast<BOOL>(Default());
}

void CWnd::OnMouseHWheel(UINT, short, CPoint)
{
    Default();
}

void CWnd::OnMouseLeave()
{
    Default();
}

int CWnd::OnMouseActivate(CWnd*, UINT, UINT)
{
    return static_cast<int>(Default());
}

#define NODARA_DEFAULT_KEY(name)                                                                   \
    void CWnd::name(UINT, UINT, UINT)                                                              \
    {                                                                                              \
        Default();                                                                                 \
    }
NODARA_DEFAULT_KEY(OnKeyDown)
NODARA_DEFAULT_KEY(OnKeyUp)
NODARA_DEFAULT_KEY(OnChar)
NODARA_DEFAULT_KEY(OnDeadChar)
NODARA_DEFAULT_KEY(OnSysKeyDown)
NODARA_DEFAULT_KEY(OnSysKeyUp)
NODARA_DEFAULT_KEY(OnSysChar)
NODARA_DEFAULT_KEY(OnSysDeadChar)
#undef NODARA_DEFAULT_KEY

void CWnd::OnSetFocus(CWnd*)
{
    Default();
}

void CWnd::OnKillFocus(CWnd*)
{
    Default();
}

BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT)
{
    return static_cast<BOOL>(Default());
}

void CWnd::OnTimer(UINT_PTR)
{
    Default();
}

void CWnd::OnContextMenu(CWnd*, CPoint)
{
    Default();
}

void CWnd::OnCaptureChanged(CWnd*)
{
    Default();
}

void CWnd::OnCancelMode()
{
    Default();
}

void CWnd::OnClose()
{
    Default();
}

void CWnd::OnShowWindow(BOOL, UINT)
{
    Default();
}

void CWnd::OnActivate(UINT, CWnd*, BOOL)
{
    Default();
}

void CWnd::OnActivateApp(BOOL, DWORD)
{
    Default();
}

BOOL CWnd::OnNcActivate(BOOL)
{
    return static_cast<BOOL>(Default());
}

void CWnd::OnGetMinMaxInfo(MINMAXINFO*)
{
    Default();
}

void CWnd::OnWindowPosChanging(WINDOWPOS*)
{
    Default();
}

void CWnd::OnWindowPosChanged(WINDOWPOS*)
{
    Default();
}

void CWnd::OnStyleChanging(int, LPSTYLESTRUCT)
{
    Default();
}

void CWnd::OnStyleChanged(int, LPSTYLESTRUCT)
{
    Default();
}

LRESULT CWnd::OnNcHitTest(CPoint)
{
    return Default();
}

void CWnd::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS*)
{
    Default();
}

void CWnd::OnMenuSelect(UINT, UINT, HMENU)
{
    Default();
}

UINT CWnd::OnGetDlgCode()
{
    return static_cast<UINT>(Default());
}

void CWnd::OnSysCommand(UINT, LPARAM)
{
    Default();
}

BOOL CWnd::OnCopyData(CWnd*, COPYDATASTRUCT*)
{
    return static_cast<BOOL>(Default());
}

void CWnd::OnDropFiles(HDROP)
{
    Default();
}

void CWnd::OnSettingChange(UINT, LPCTSTR)
{
    Default();
}

void CWnd::OnSysColorChange()
{
    Default();
}

void CWnd::OnTimeChange()
{
    Default();
}

void CWnd::OnEnable(BOOL)
{
    Default();
}

void CWnd::OnParentNotify(UINT, LPARAM)
{
    Default();
}

BOOL CWnd::OnHelpInfo(HELPINFO*)
{
    return static_cast<BOOL>(Default());
}

// A frame's map routes the end of the session here. The application's main frame offers every
// modified document for saving; when the session does end, the documents close as they are and
// the application exits, for the process ends after this message.
BOOL CWnd::OnQueryEndSession()
{
    CWinApp* pApp = AfxGetApp();
    if (pApp && IsFrameWnd() && pApp->m_pMainWnd == this)
        return pApp->SaveAllModified();
    return static_cast<BOOL>(Default());
}

void CWnd::OnEndSession(BOOL bEnding)
{
    CWinApp* pApp = AfxGetApp();
    if (bEnding && pApp && IsFrameWnd() && pApp->m_pMainWnd == this) {
        pApp->CloseAllDocuments(TRUE);
        pApp->ExitInstance();
        return;
    }
    Default();
}

void CWnd::OnChildActivate()
{
    Default();
}
