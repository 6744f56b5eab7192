#pragma once

// A docking panel with a strip of vertical tabs; each tab shows its panels stacked beside the
// strip, each under a caption. The selected tab, the width and the height shares are kept in
// the profile.

#include "app/TabToolbarButtonHolder.h"

#include <BCGCBProInc.h>

#include <list>
#include <memory>

class CTabToolbar : public CBCGPDockingControlBar
{
public:
    struct Panel
    {
        UINT nStringId = 0;
        CWnd* pWnd = nullptr;
        CString name;
        int nTab = 0;
        float share = -1.0f; // of the client height, caption included; -1 until laid out
        Panel* pPrevious = nullptr;
    };

    /// A tab named by the string; its index.
    int AddTab(UINT nStringId);
    bool AddPanel(int nTab, CWnd* pWnd, UINT nStringId);
    void SelectTab(int nIndex) { m_wndButtons.SelectTab(nIndex); }
    int GetSelectedTab() const { return m_wndButtons.GetSelectedTab(); }
    /// Reads the layout stored for bar `nToolbar` under `section` and applies it.
    void LoadPanelLayout(int nToolbar, const CString& section);
    /// Writes the layout, once LoadPanelLayout has named the bar.
    void SavePanelLayout(const CString& section);
    /// The strip's width when no tab is open, else the expanded width.
    void UpdateWidth();
    /// Places the panels of every tab beside the strip, by their shares.
    void LayoutPanels();

    /// Moves `delta` of the height from the panel above to the grabbed one, unless either
    /// would end smaller than a caption (`minimum`); false when nothing changed.
    static bool ShiftShare(float& grabbed, float& above, float delta, float minimum);

    const std::list<std::unique_ptr<Panel>>& GetPanels() const { return m_panels; }
    CRect GetCloseButtonRect() const { return m_closeButton.GetRect(); }
    int GetExpandedWidth() const { return m_nExpandedWidth; }

    static constexpr int kStripWidth = 20;
    static constexpr int kCaptionHeight = 20;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg LRESULT OnShowTabPanels(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnShowPanel(WPARAM wParam, LPARAM lParam);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

    /// The panel whose caption lies under the point and can be dragged: one of the open tab
    /// with another panel of that tab above it.
    Panel* CaptionAt(CPoint point) const;
    Panel* PanelAbove(const Panel* pPanel) const;

    Panel* m_pDragged = nullptr;
    CPoint m_lastDrag;
    /// Collapses the group to its strip.
    CBCGPCaptionButton m_closeButton{HTCLOSE_BCG, FALSE};
    bool m_bCloseHot = false;

    std::list<std::unique_ptr<Panel>> m_panels;
    int m_nToolbar = 0;
    CTabToolbarButtonHolder m_wndButtons;
    bool m_bRight = false;
    int m_nExpandedWidth = 200;
};
