#pragma once

#include "BCGPPopupMenuBar.h"

class CBCGPToolbarMenuButton;

/// A popup menu of the kit: a borderless frame holding a menu bar of items. It stays open until an
/// item is chosen, Escape is pressed or the mouse goes down outside it; the chosen command goes
/// to the owner (the window given, or the main frame).
class DOCKKIT_EXPORT CBCGPPopupMenu : public CMiniFrameWnd
{
    DECLARE_SERIAL(CBCGPPopupMenu)
public:
    enum ANIMATION_TYPE { NO_ANIMATION, UNFOLD, SLIDE, FADE, SYSTEM_DEFAULT_ANIMATION };

    CBCGPPopupMenu();
    ~CBCGPPopupMenu() override;

    /// Opens the menu with its top-left corner at (x, y) in screen coordinates (moved to stay on
    /// the screen). bOwnMessage sends the chosen command to pWndParent instead of the frame. The
    /// menu deletes itself when it closes.
    virtual BOOL Create(CWnd* pWndParent, int x, int y, HMENU hMenu, BOOL bLocked = FALSE,
                        BOOL bOwnMessage = FALSE);
    /// The bar of items; kinds of menus may hold their own.
    virtual CBCGPPopupMenuBar* GetMenuBar() { return &m_wndMenuBar; }
    HMENU GetHMenu() const { return m_hMenu; }
    /// The window the chosen command goes to.
    CWnd* GetMessageWnd() const;
    /// Closes the menu (and its open submenu); bChosen tells that a command was chosen.
    virtual void CloseMenu(BOOL bSetFocusToBar = FALSE);
    /// Sends the command to the owner and closes every menu of the chain.
    void SendCommand(UINT nID);
    CBCGPPopupMenu* GetParentPopupMenu() const { return m_pParentMenu; }
    CBCGPToolbarMenuButton* GetParentButton() const { return m_pParentBtn; }
    void SetParentButton(CBCGPToolbarMenuButton* pButton) { m_pParentBtn = pButton; }
    /// The command chosen when the menu runs through the context-menu manager's TrackPopupMenu.
    UINT GetChosenCommand() const { return m_uiChosen; }

    /// The menu now open at the top of the chain, or null.
    static CBCGPPopupMenu* GetActiveMenu() { return m_pActivePopupMenu; }
    /// Makes pPopupMenu the open menu of the frame (closing another open one).
    static BOOL ActivatePopupMenu(CFrameWnd* pTopFrame, CBCGPPopupMenu* pPopupMenu);
    static ANIMATION_TYPE GetAnimationType(BOOL bNoSystem = FALSE) { return m_AnimationType; }
    static void SetAnimationType(ANIMATION_TYPE type) { m_AnimationType = type; }
    /// Records every command chosen through a kit menu instead of (as well as) sending it; tests
    /// read it.
    static void SetCommandRecorder(void (*recorder)(UINT nID)) { m_pRecorder = recorder; }

    BOOL m_bTrackMode = FALSE; // run by TrackPopupMenu: the command is only recorded

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    void PostNcDestroy() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void PlaceOnScreen(int x, int y);
    DECLARE_MESSAGE_MAP()

    CBCGPPopupMenuBar m_wndMenuBar;
    HMENU m_hMenu = nullptr; // owned copy
    HWND m_hWndOwner = nullptr;
    BOOL m_bOwnMessage = FALSE;
    BOOL m_bClosing = FALSE;
    CBCGPPopupMenu* m_pParentMenu = nullptr;
    CBCGPToolbarMenuButton* m_pParentBtn = nullptr;
    UINT m_uiChosen = 0;

    static CBCGPPopupMenu* m_pActivePopupMenu;
    static ANIMATION_TYPE m_AnimationType;
    static void (*m_pRecorder)(UINT nID);
    static UINT m_uiTrackResult;

    friend class CBCGPPopupMenuBar;
    friend class CBCGPContextMenuManager;
};
