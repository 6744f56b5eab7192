#pragma once

#include "BCGPToolBar.h"

/// The frame's menu as a bar: one menu button per top-level item, opening the kit's popup menus.
/// The frame hands it the default menu and each document template's menu as children activate.
class DOCKKIT_EXPORT CBCGPMenuBar : public CBCGPToolBar
{
    DECLARE_DYNCREATE(CBCGPMenuBar)
public:
    CBCGPMenuBar();
    ~CBCGPMenuBar() override;

    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = AFX_DEFAULT_TOOLBAR_STYLE,
                UINT nID = AFX_IDW_MENUBAR) override;
    BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle = TBSTYLE_FLAT,
                  DWORD dwStyle = AFX_DEFAULT_TOOLBAR_STYLE, CRect rcBorders = CRect(1, 1, 1, 1),
                  UINT nID = AFX_IDW_MENUBAR) override;

    /// Builds the bar from the menu's top-level items; bDefaultMenu makes it the menu shown when
    /// no document is open. A menu already shown is built again only when bForceUpdate is set.
    virtual void CreateFromMenu(HMENU hMenu, BOOL bDefaultMenu = FALSE, BOOL bForceUpdate = FALSE);
    HMENU GetDefaultMenu() const { return m_hDefaultMenu; }
    /// The menu the bar shows now.
    HMENU GetHMenu() const { return m_hMenu; }
    /// Opens the popup of the top-level item; FALSE when there is none.
    BOOL OpenMenu(int iIndex);
    /// The popup of the top-level item whose mnemonic is ch, as Alt+key would.
    BOOL OpenMenuByMnemonic(char ch);
    /// Opens the next (or previous) top-level item's popup while a popup is open.
    void OpenNeighbour(BOOL bNext);

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    // Its titles run no commands; only a hot title the mouse has left needs the idle time.
    void OnUpdateCmdUI(CFrameWnd*, BOOL) override { ForgetHotButtonOffCursor(); }
    BOOL LoadState(LPCTSTR lpszProfileName = nullptr, int nIndex = -1,
                   UINT uiID = static_cast<UINT>(-1)) override;
    BOOL SaveState(LPCTSTR lpszProfileName = nullptr, int nIndex = -1,
                   UINT uiID = static_cast<UINT>(-1)) override;

protected:
    HMENU m_hMenu = nullptr;
    HMENU m_hDefaultMenu = nullptr;
};
