#pragma once

#include "BCGPDockManager.h"
#include "BCGPTabWnd.h"

class CBCGPBaseControlBar;
class CBCGPDockingControlBar;
class CBCGPMenuBar;
class CBCGPPopupMenu;
class CBCGPToolbarMenuButton;

/// The kit's MDI main frame: its menu is shown by a kit menu bar, its bars dock in the kit's
/// layout, its document windows get tabs, and the workspace's saved layout is loaded when it is
/// made and saved when it closes.
class DOCKKIT_EXPORT CBCGPMDIFrameWnd : public CMDIFrameWnd
{
    DECLARE_DYNCREATE(CBCGPMDIFrameWnd)
public:
    CBCGPMDIFrameWnd();
    ~CBCGPMDIFrameWnd() override;

    BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                   CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr) override;
    void RecalcLayout(BOOL bNotify = TRUE) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnUpdateFrameTitle(BOOL bAddToTitle) override;

    // Docking
    using CFrameWnd::DockControlBar;
    using CFrameWnd::ShowControlBar;
    void EnableDocking(DWORD dwDockStyle);
    void EnableAutoHideBars(DWORD dwStyle);
    void DockControlBar(CBCGPBaseControlBar* pBar, UINT nDockBarID = 0, LPCRECT lpRect = nullptr);
    void DockControlBarLeftOf(CBCGPBaseControlBar* pBar, CBCGPBaseControlBar* pLeftOf);
    void ShowControlBar(CBCGPBaseControlBar* pBar, BOOL bShow, BOOL bDelay, BOOL bActivate);
    CBCGPDockManager* GetDockManager() { return &m_dockManager; }

    // Document tabs
    void EnableMDITabs(BOOL bEnable = TRUE, BOOL bIcons = TRUE,
                       CBCGPTabWnd::Location tabLocation = CBCGPTabWnd::LOCATION_BOTTOM,
                       BOOL bTabCloseButton = FALSE,
                       CBCGPTabWnd::Style style = CBCGPTabWnd::STYLE_3D_SCROLLED,
                       BOOL bTabCustomTooltips = FALSE, BOOL bActiveTabCloseButton = FALSE);
    BOOL AreMDITabs() const { return m_bMDITabs; }
    CBCGPTabWnd& GetMDITabs() { return m_wndMDITabs; }
    /// Brings the tabs in line with the child frames (labels, order, the active one).
    void UpdateMDITabs(BOOL bRedraw = TRUE);

    // Menu bar
    const CBCGPMenuBar* GetMenuBar() const { return m_pMenuBar; }
    CBCGPMenuBar* GetMenuBar() { return m_pMenuBar; }
    /// Called by the menu bar when it is made on this frame.
    void SetMenuBar(CBCGPMenuBar* pMenuBar);
    HMENU GetDefaultMenu() const { return m_hMenuDefault; }

    // Full screen
    void EnableFullScreenMode(UINT uiFullScreenCmd) { m_uiFullScreenCmd = uiFullScreenCmd; }
    void EnableFullScreenMainMenu(BOOL bEnableMenu) { m_bFullScreenMainMenu = bEnableMenu; }
    UINT GetFullScreenCommand() const { return m_uiFullScreenCmd; }
    BOOL IsFullScreen() const { return m_bFullScreen; }
    /// Switches the kit's full-screen mode: bars hidden (the menu bar kept when enabled), the
    /// frame over the whole screen; the second call puts everything back.
    void ShowFullScreen();

    // Hooks the kit calls
    /// A kit popup menu is about to show (null when the last one closed); FALSE keeps it closed.
    virtual BOOL OnShowPopupMenu(CBCGPPopupMenu* pMenuPopup);
    /// Draws the image of a menu item itself; FALSE lets the kit draw it.
    virtual BOOL OnDrawMenuImage(CDC* pDC, const CBCGPToolbarMenuButton* pMenuButton,
                                 const CRect& rectImage);
    /// The close button of a docking bar was pressed; FALSE keeps the bar.
    virtual BOOL OnCloseDockingBar(CBCGPDockingControlBar* pBar) { return TRUE; }

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnClose();
    afx_msg void OnDestroy();
    afx_msg void OnWindowPosChanged(WINDOWPOS* lpwndpos);
    afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnChangeActiveTab(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnToolbarContextMenu(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    /// The frame's Windows menu goes to the menu bar (the frame itself shows none).
    void TakeMenuToBar();

    CBCGPDockManager m_dockManager;
    CBCGPTabWnd m_wndMDITabs;
    BOOL m_bMDITabs = FALSE;
    BOOL m_bMDITabIcons = FALSE;
    BOOL m_bMDITabCloseButton = FALSE;
    CBCGPTabWnd::Location m_tabLocation = CBCGPTabWnd::LOCATION_BOTTOM;
    CBCGPTabWnd::Style m_tabStyle = CBCGPTabWnd::STYLE_3D_SCROLLED;
    CBCGPMenuBar* m_pMenuBar = nullptr;
    BOOL m_bTakingMenu = FALSE;
    BOOL m_bCreated = FALSE;
    UINT m_uiFullScreenCmd = 0;
    BOOL m_bFullScreenMainMenu = TRUE;
    BOOL m_bFullScreen = FALSE;
    CRect m_rectBeforeFullScreen;
    std::vector<CControlBar*> m_barsHiddenInFullScreen;
};
