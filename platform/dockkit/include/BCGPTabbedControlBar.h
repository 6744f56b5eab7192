#pragma once

#include "BCGPDockingControlBar.h"
#include "BCGPTabWnd.h"

#include <vector>

/// A docking bar that holds other docking bars as tabs; it stands in the frame's layout in the
/// place of the bar the others were attached to.
class DOCKKIT_EXPORT CBCGPTabbedControlBar : public CBCGPDockingControlBar
{
    DECLARE_DYNCREATE(CBCGPTabbedControlBar)
public:
    CBCGPTabbedControlBar() = default;
    ~CBCGPTabbedControlBar() override;

    /// Moves the bar into the group as a new tab.
    BOOL AddTab(CBCGPDockingControlBar* pBar, BOOL bVisible = TRUE, BOOL bSetActive = TRUE);
    /// Takes the bar out of the group (it goes back to the frame, hidden).
    BOOL RemoveTab(CBCGPDockingControlBar* pBar);
    CBCGPTabWnd* GetUnderlinedWindow() { return &m_wndTabs; }
    int GetTabsNum() const { return m_wndTabs.GetTabsNum(); }
    CBCGPDockingControlBar* GetTabBar(int iTab) const;
    BOOL SetActiveTab(int iTab);
    /// Shows or hides one bar's tab; the group hides when no tab is left.
    void ShowTab(CBCGPDockingControlBar* pBar, BOOL bShow, BOOL bActivate);
    BOOL IsTabShown(const CBCGPDockingControlBar* pBar) const;
    BOOL HasBar(const CBCGPDockingControlBar* pBar) const;

    void AdjustLayout() override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg LRESULT OnChangeActiveTab(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    void RebuildTabs(CBCGPDockingControlBar* pActivate = nullptr);

    CBCGPTabWnd m_wndTabs;
    std::vector<CBCGPDockingControlBar*> m_bars;
    std::vector<CBCGPDockingControlBar*> m_hidden;
};
