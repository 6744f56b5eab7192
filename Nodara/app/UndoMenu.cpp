#include "app/UndoMenu.h"

IMPLEMENT_SERIAL(CUndoMenu, CBCGPPopupMenu, 1)

BEGIN_MESSAGE_MAP(CUndoMenu, CBCGPPopupMenu)
ON_WM_CREATE()
ON_WM_CLOSE()
END_MESSAGE_MAP()

int CUndoMenu::OnCreate(LPCREATESTRUCT lpcs)
{
    // The frame's creation only: the bar here is the drop-down's own, not a bar of items.
    if (CMiniFrameWnd::OnCreate(lpcs) == -1)
        return -1;
    const BOOL bHidden = GetAnimationType() != NO_ANIMATION && !CBCGPToolBar::IsCustomizeMode();
    const DWORD dwStyle = bHidden ? 0x40402838 : 0x50402838;
    if (!m_wndUndoBar.Create(this, dwStyle, 1))
        return -1;
    m_wndUndoBar.SetOwner(GetParent());
    m_wndUndoBar.SetBarStyle(m_wndUndoBar.GetBarStyle() | CBRS_TOOLTIPS);
    CWnd* pParent = GetParent();
    ActivatePopupMenu(pParent ? pParent->GetTopLevelFrame() : nullptr, this);
    RecalcLayout();
    return 0;
}

void CUndoMenu::OnClose()
{
    CloseMenu();
}
