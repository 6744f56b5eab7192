#pragma once

#include "BCGPToolBar.h"

/// The items of a popup menu: a vertical bar of menu buttons, each with its image from the
/// command-image table and its accelerator text. Update handlers of the owner grey and check
/// the items before the menu shows.
class DOCKKIT_EXPORT CBCGPPopupMenuBar : public CBCGPToolBar
{
    DECLARE_SERIAL(CBCGPPopupMenuBar)
public:
    CBCGPPopupMenuBar();
    ~CBCGPPopupMenuBar() override;

    /// The items of hMenu (submenus become buttons that open them).
    BOOL ImportFromMenu(HMENU hMenu);
    /// The size the menu needs.
    CSize CalcSize(BOOL bVertDock) override;
    void AdjustLayout() override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    /// Chooses item iIndex: a command closes the menu and goes to its owner, a submenu opens.
    BOOL ChooseItem(int iIndex);
    int GetHighlightedButton() const { return m_iHighlighted; }
    void SetHighlighted(int iIndex);
    BOOL LoadState(LPCTSTR = nullptr, int = -1, UINT = static_cast<UINT>(-1)) override
    {
        return TRUE;
    }
    BOOL SaveState(LPCTSTR = nullptr, int = -1, UINT = static_cast<UINT>(-1)) override
    {
        return TRUE;
    }

protected:
    afx_msg void OnPaint();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    DECLARE_MESSAGE_MAP()

    int m_nTextWidth = 0;
    int m_nAccelWidth = 0;
};
