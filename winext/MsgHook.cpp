#include "MsgHook.h"

#include "MsgHookManager.h"

namespace {

CPoint PointOf(LPARAM lParam)
{
    return CPoint(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
}

CWnd* HandleAsWnd(WPARAM wParam)
{
    return reinterpret_cast<CWnd*>(wParam);
}

} // namespace

CMsgHook::~CMsgHook()
{
    if (m_pManager)
        m_pManager->RemoveHook(this);
}

BOOL CMsgHook::ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam,
                                    LRESULT& lResult, DWORD dwMsgMapID)
{
    if (dwMsgMapID != 0)
        return FALSE;
    int handled = 0;
    switch (uMsg) {
    case WM_SETFOCUS:
        handled = MsgSetFocus(wParam, lParam);
        break;
    case WM_KILLFOCUS:
        handled = MsgKillFocus(wParam, lParam);
        break;
    case WM_SETCURSOR:
        handled = MsgSetCursor(wParam, lParam);
        break;
    case WM_CONTEXTMENU:
        handled = MsgContextMenu(wParam, lParam);
        break;
    case WM_KEYDOWN:
        handled = MsgKeyDown(wParam, lParam);
        break;
    case WM_KEYUP:
        handled = MsgKeyUp(wParam, lParam);
        break;
    case WM_CHAR:
        handled = MsgChar(wParam, lParam);
        break;
    case WM_TIMER:
        handled = MsgOnTimer(wParam, lParam);
        break;
    case WM_MOUSEMOVE:
        handled = MsgMouseMove(wParam, lParam);
        break;
    case WM_LBUTTONDOWN:
        handled = MsgLButtonDown(wParam, lParam);
        break;
    case WM_LBUTTONUP:
        handled = MsgLButtonUp(wParam, lParam);
        break;
    case WM_LBUTTONDBLCLK:
        handled = MsgLButtonDblClk(wParam, lParam);
        break;
    case WM_RBUTTONDOWN:
        handled = MsgRButtonDown(wParam, lParam);
        break;
    case WM_RBUTTONUP:
        handled = MsgRButtonUp(wParam, lParam);
        break;
    case WM_RBUTTONDBLCLK:
        handled = MsgRButtonDblClk(wParam, lParam);
        break;
    default:
        return FALSE;
    }
    lResult = handled ? 1 : 0;
    return handled ? TRUE : FALSE;
}

int CMsgHook::MsgSetFocus(WPARAM wParam, LPARAM)
{
    return DoSetFocus(HandleAsWnd(wParam));
}

int CMsgHook::MsgKillFocus(WPARAM wParam, LPARAM)
{
    return DoKillFocus(HandleAsWnd(wParam));
}

int CMsgHook::MsgSetCursor(WPARAM, LPARAM lParam)
{
    return DoSetCursor(LOWORD(lParam), HIWORD(lParam));
}

int CMsgHook::MsgContextMenu(WPARAM wParam, LPARAM lParam)
{
    return ContextMenu(HandleAsWnd(wParam), PointOf(lParam));
}

int CMsgHook::MsgKeyDown(WPARAM wParam, LPARAM lParam)
{
    return DoOnKeyDown(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
}

int CMsgHook::MsgKeyUp(WPARAM wParam, LPARAM lParam)
{
    return DoOnKeyUp(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
}

int CMsgHook::MsgChar(WPARAM wParam, LPARAM lParam)
{
    return DoOnChar(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
}

int CMsgHook::MsgOnTimer(WPARAM wParam, LPARAM)
{
    return DoOnTimer(static_cast<UINT_PTR>(wParam));
}

#define NODARA_MOUSE_HANDLER(Msg, Virtual)                                                         \
    int CMsgHook::Msg(WPARAM wParam, LPARAM lParam)                                                \
    {                                                                                              \
        CPoint point = PointOf(lParam);                                                            \
        return Virtual(static_cast<UINT>(wParam), point);                                          \
    }
NODARA_MOUSE_HANDLER(MsgMouseMove, MouseMove)
NODARA_MOUSE_HANDLER(MsgLButtonDown, LButtonDown)
NODARA_MOUSE_HANDLER(MsgLButtonUp, LButtonUp)
NODARA_MOUSE_HANDLER(MsgLButtonDblClk, LButtonDblClk)
NODARA_MOUSE_HANDLER(MsgRButtonDown, RButtonDown)
NODARA_MOUSE_HANDLER(MsgRButtonUp, RButtonUp)
NODARA_MOUSE_HANDLER(MsgRButtonDblClk, RButtonDblClk)
#undef NODARA_MOUSE_HANDLER

int CMsgHook::MouseMove(UINT, CPoint&)
{
    return 0;
}
int CMsgHook::LButtonDown(UINT, CPoint&)
{
    return 0;
}
int CMsgHook::LButtonDblClk(UINT, CPoint&)
{
    return 0;
}
int CMsgHook::LButtonUp(UINT, CPoint&)
{
    return 0;
}
int CMsgHook::RButtonDown(UINT, CPoint&)
{
    return 0;
}
int CMsgHook::RButtonDblClk(UINT, CPoint&)
{
    return 0;
}
int CMsgHook::RButtonUp(UINT, CPoint&)
{
    return 0;
}
int CMsgHook::DoSetCursor(UINT, UINT)
{
    return 0;
}
int CMsgHook::DoSetFocus(CWnd*)
{
    return 0;
}
int CMsgHook::DoKillFocus(CWnd*)
{
    return 0;
}
int CMsgHook::DoOnKeyDown(UINT, UINT, UINT)
{
    return 0;
}
int CMsgHook::DoOnKeyUp(UINT, UINT, UINT)
{
    return 0;
}
int CMsgHook::DoOnChar(UINT, UINT, UINT)
{
    return 0;
}
int CMsgHook::ContextMenu(CWnd*, CPoint)
{
    return 0;
}
int CMsgHook::DoOnTimer(UINT_PTR)
{
    return 0;
}

void CMsgHook::SetMsgHookManager(CMsgHookManager* pManager)
{
    m_pManager = pManager;
}

void CMsgHook::DeleteHook()
{
    delete this;
}
