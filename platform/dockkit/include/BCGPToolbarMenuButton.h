#pragma once

#include "BCGPToolbarButton.h"

class CBCGPPopupMenu;

/// A button that opens a menu: the items of the menu bar, and drop-down buttons on toolbars.
class DOCKKIT_EXPORT CBCGPToolbarMenuButton : public CBCGPToolbarButton
{
    DECLARE_SERIAL(CBCGPToolbarMenuButton)
public:
    CBCGPToolbarMenuButton();
    CBCGPToolbarMenuButton(UINT uiID, HMENU hMenu, int iImage, LPCTSTR lpszText = nullptr,
                           BOOL bUserButton = FALSE);
    ~CBCGPToolbarMenuButton() override;

    void CopyFrom(const CBCGPToolbarButton& src) override;
    SIZE OnCalculateSize(CDC* pDC, const CSize& sizeDefault, BOOL bHorz) override;
    void OnDraw(CDC* pDC, const CRect& rect, BOOL bHorz = TRUE, BOOL bHighlight = FALSE) override;
    /// Opens the drop-down menu (the arrow of a toolbar button, or any menu-bar item).
    BOOL OnClick(CWnd* pWnd, BOOL bDelay = TRUE) override;
    BOOL IsDroppedDown() const override { return m_pPopupMenu != nullptr; }
    void OnChangeParentWnd(CWnd* pWndParent) override;

    /// The menu the button shows; null when there is none to show.
    virtual CBCGPPopupMenu* CreatePopupMenu();
    /// Opens the menu below (or beside) the button; FALSE when none was made.
    BOOL OpenPopupMenu(CWnd* pWnd = nullptr);
    HMENU GetMenu() const { return m_hMenu; }
    /// Takes a copy of hMenu as the button's menu.
    void CreateFromMenu(HMENU hMenu);
    CBCGPPopupMenu* GetPopupMenu() const { return m_pPopupMenu; }
    /// The menu closed (called by the menu).
    void OnPopupClosed() { m_pPopupMenu = nullptr; }

    BOOL m_bDrawDownArrow = FALSE;   // a toolbar button with a drop-down arrow
    BOOL m_bMenuMode = FALSE;        // the button stands on a menu bar
    BOOL m_bDefault = FALSE;         // the arrow part is a button of its own
    BOOL m_bMenuPaletteMode = FALSE; // set by buttons that want their menu as a palette
    BOOL m_bShowAtRightSide = FALSE; // the menu opens beside the button, not below it

protected:
    HMENU m_hMenu = nullptr; // owned copy
    CBCGPPopupMenu* m_pPopupMenu = nullptr;
};
