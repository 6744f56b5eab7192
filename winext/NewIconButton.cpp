#include "NewIconButton.h"

#include "WinextModule.h"
#include "resource.h"

#include <afxwinapp.h>

namespace {

HICON LoadFromChain(UINT id)
{
    LPCSTR name = MAKEINTRESOURCEA(id);
    HINSTANCE module = AfxFindResourceHandle(name, RT_GROUP_ICON);
    return module ? static_cast<HICON>(LoadImageA(module, name, IMAGE_ICON, 0, 0, 0)) : nullptr;
}

} // namespace

IMPLEMENT_DYNAMIC(CNewIconButton, CButton)

BEGIN_MESSAGE_MAP(CNewIconButton, CButton)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_MESSAGE(BM_SETSTATE, OnSetState)
ON_WM_LBUTTONUP()
ON_WM_SHOWWINDOW()
ON_WM_ENABLE()
ON_WM_NCPAINT()
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
ON_WM_ACTIVATE()
ON_MESSAGE(WM_UPDATEUISTATE, OnUpdateUIState)
END_MESSAGE_MAP()

CNewIconButton::CNewIconButton(HICON icon, int width, int height, ICONPOSTION position)
{
    SetIcon(icon, width, height, position);
}

CNewIconButton::CNewIconButton(UINT iconId, int width, int height, ICONPOSTION position, bool bFace)
{
    SetIcon(iconId, width, height, position);
    m_bFace = bFace;
}

CNewIconButton::CNewIconButton(eIconType kind, int width, int height, ICONPOSTION position)
{
    static const UINT ids[] = {0, IDI_WINEXT_HELP, IDI_WINEXT_FOLDER, IDI_WINEXT_DOCUMENT,
                               IDI_WINEXT_FORMULA};
    if (kind < ICON_HELP || kind > ICON_FORMULA)
        return;
    HICON icon = LoadIconA(winext::internal::WinextModule(), MAKEINTRESOURCEA(ids[kind]));
    SetIcon(icon, width, height, kind == ICON_HELP ? position : ICONPOS_CENTER);
}

void CNewIconButton::SetIcon(HICON icon, int width, int height, ICONPOSTION position)
{
    m_hIcon = icon;
    m_nIconWidth = width;
    m_nIconHeight = height;
    m_position = position;
    m_bFace = true;
    m_nLastState = -1;
}

void CNewIconButton::SetIcon(UINT iconId, int width, int height, ICONPOSTION position)
{
    SetIcon(LoadFromChain(iconId), width, height, position);
}

CPoint CNewIconButton::IconOrigin(CSize client, bool pressed) const
{
    const int margin = client.cy - m_nIconHeight;
    CPoint origin(margin, margin / 2);
    if (m_position == ICONPOS_CENTER)
        origin.x = (client.cx - m_nIconWidth) / 2;
    else if (m_position == ICONPOS_RIGHT)
        origin.x = client.cx - m_nIconWidth - margin;
    if (pressed)
        origin.Offset(1, 1);
    return origin;
}

void CNewIconButton::OnPaint()
{
    if (m_bFace)
        Default(); // the button's own face and frame
    else
        ValidateRect(nullptr);
    if (!m_hIcon)
        return;
    CRect client;
    GetClientRect(&client);
    const CPoint origin = IconOrigin(client.Size(), (GetState() & BST_PUSHED) != 0);
    CClientDC dc(this);
    DrawIconEx(dc.GetSafeHdc(), origin.x, origin.y, m_hIcon, m_nIconWidth, m_nIconHeight, 0,
               nullptr, DI_NORMAL);
}

BOOL CNewIconButton::OnEraseBkgnd(CDC* pDC)
{
    return TRUE;
}

void CNewIconButton::Repaint()
{
    Invalidate(TRUE);
}

LRESULT CNewIconButton::OnSetState(WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = Default();
    const int state = static_cast<int>(GetState() & (BST_PUSHED | BST_FOCUS | 0x0200));
    if (state != m_nLastState) {
        m_nLastState = state;
        Repaint();
    }
    return result;
}

void CNewIconButton::OnLButtonUp(UINT nFlags, CPoint point)
{
    CButton::OnLButtonUp(nFlags, point);
    Repaint();
}

void CNewIconButton::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CButton::OnShowWindow(bShow, nStatus);
    Repaint();
}

void CNewIconButton::OnEnable(BOOL bEnable)
{
    CButton::OnEnable(bEnable);
    Repaint();
}

void CNewIconButton::OnNcPaint()
{
    if (m_bFace)
        Default();
}

void CNewIconButton::OnSetFocus(CWnd* pOldWnd)
{
    CButton::OnSetFocus(pOldWnd);
    Repaint();
}

void CNewIconButton::OnKillFocus(CWnd* pNewWnd)
{
    CButton::OnKillFocus(pNewWnd);
    Repaint();
}

void CNewIconButton::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized)
{
    CButton::OnActivate(nState, pWndOther, bMinimized);
    Repaint();
}

LRESULT CNewIconButton::OnUpdateUIState(WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = Default();
    Repaint();
    return result;
}
