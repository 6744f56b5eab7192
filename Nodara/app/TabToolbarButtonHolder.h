#pragma once

// The strip of vertical tabs along one side of a tabbed docking panel.

#include <afxwin.h>

#include <map>

class CTabToolbarButtonHolder : public CWnd
{
public:
    struct Button
    {
        CString text;
        CRect rect;
        bool hot = false;
        bool selected = false;
        int tab = 0;
    };

    BOOL Create(CWnd* pParent, bool bRight, UINT nID);
    /// A tab with the text; its index (tabs count from 0 in the order added).
    int AddTab(const CString& text);
    /// Selects the tab, or unselects it when it was selected; -1 selects none. The parent
    /// hears of it by WM_APP+652.
    void SelectTab(int nIndex);
    int GetSelectedTab() const { return m_nSelected; }
    int GetTabCount() const { return static_cast<int>(m_buttons.size()); }
    const Button* GetButton(int nIndex) const;
    /// Places the tabs down the strip, each as tall as its text.
    void LayoutButtons();

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

    int HitTest(CPoint point) const;

    std::map<int, Button> m_buttons;
    bool m_bRight = false;
    int m_nSelected = -1;
};

/// Fills the rectangle top to bottom from one ARGB colour to the other.
void FillVerticalGradient(CDC& dc, const CRect& rect, unsigned long top, unsigned long bottom);
