#pragma once

#include "BCGPGlobals.h"

#include <vector>

/// A strip of tabs, each naming a window: the MDI frame's document tabs and the tabs of a tabbed
/// docking bar. A click activates a tab and tells the owner with BCGM_CHANGE_ACTIVE_TAB.
class DOCKKIT_EXPORT CBCGPTabWnd : public CWnd
{
    DECLARE_DYNCREATE(CBCGPTabWnd)
public:
    enum Style {
        STYLE_3D = 0,
        STYLE_FLAT = 1,
        STYLE_FLAT_SHARED_HORZ_SCROLL = 2,
        STYLE_3D_SCROLLED = 3,
        STYLE_3D_ONENOTE = 4,
        STYLE_3D_VS2005 = 5
    };
    enum Location { LOCATION_BOTTOM = 0, LOCATION_TOP = 1 };

    CBCGPTabWnd() = default;

    BOOL Create(Style style, const RECT& rect, CWnd* pParentWnd, UINT nID,
                Location location = LOCATION_BOTTOM, BOOL bCloseBtn = FALSE);
    /// Adds a tab for the window; its index.
    int AddTab(CWnd* pTabWnd, LPCTSTR lpszTabLabel, UINT uiImageId = static_cast<UINT>(-1));
    BOOL RemoveTab(int iTab);
    void RemoveAllTabs();
    int GetTabsNum() const { return static_cast<int>(m_tabs.size()); }
    int GetActiveTab() const { return m_iActiveTab; }
    CWnd* GetTabWnd(int iTab) const;
    int GetTabFromHwnd(HWND hwnd) const;
    BOOL SetActiveTab(int iTab);
    BOOL GetTabLabel(int iTab, CString& strLabel) const;
    BOOL SetTabLabel(int iTab, const CString& strLabel);
    BOOL GetTabRect(int iTab, CRect& rect) const;
    int GetTabFromPoint(CPoint pt) const;
    Location GetLocation() const { return m_location; }
    static int GetTabsHeight() { return 22; }

protected:
    struct Tab
    {
        HWND hWnd = nullptr;
        CString strLabel;
    };
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

    std::vector<Tab> m_tabs;
    int m_iActiveTab = -1;
    Style m_style = STYLE_3D;
    Location m_location = LOCATION_BOTTOM;
};
