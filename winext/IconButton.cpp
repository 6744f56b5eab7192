#include "IconButton.h"

#include <afxwinapp.h>

namespace winext {

void CIconButton::PreSubclassWindow()
{
    CButton::PreSubclassWindow();
    CString name;
    GetWindowText(name);
    const int hash = name.Find('#');
    if (hash >= 0) {
        m_tipText = name.Mid(hash + 1);
        name = name.Left(hash);
        m_toolTip.Create(this, TTS_ALWAYSTIP);
        CRect client;
        GetClientRect(&client);
        m_toolTip.AddTool(this, m_tipText, &client, 1);
        m_toolTip.Activate(TRUE);
    }
    if (HANDLE icon = ::LoadImageA(AfxGetInstanceHandle(), name, IMAGE_ICON, 0, 0, LR_DEFAULTCOLOR))
        SendMessage(BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
}

BOOL CIconButton::PreTranslateMessage(MSG* pMsg)
{
    const bool mouse = pMsg->message >= WM_MOUSEMOVE && pMsg->message <= WM_MBUTTONUP
                       && pMsg->message != WM_LBUTTONDBLCLK && pMsg->message != WM_RBUTTONDBLCLK;
    if (m_toolTip.GetSafeHwnd() && mouse) {
        // The tooltip expects the message of the window under the point, in its coordinates.
        MSG copy = *pMsg;
        POINT point{GET_X_LPARAM(pMsg->lParam), GET_Y_LPARAM(pMsg->lParam)};
        ::ClientToScreen(pMsg->hwnd, &point);
        if (HWND under = ::WindowFromPoint(point)) {
            ::ScreenToClient(under, &point);
            copy.hwnd = under;
            copy.lParam = MAKELPARAM(point.x, point.y);
        }
        m_toolTip.RelayEvent(&copy);
    }
    return CButton::PreTranslateMessage(pMsg);
}

} // namespace winext
