#pragma once

#include <afxcmn.h>
#include <winext_export.h>

/// A tab control painted as slanted tabs on a light grey gradient, the selected tab in bold and
/// in front; with TCS_BOTTOM the tabs sit below and lean the other way.
class WINEXT_EXPORT CTabCtrlCustom : public CTabCtrl
{
    DECLARE_DYNAMIC(CTabCtrlCustom)

public:
    explicit CTabCtrlCustom(int kind = 1);
    ~CTabCtrlCustom() override = default;

    /// Nonzero fills the tabs with the button face instead of the gradient.
    void UseSystemColors(int use) { m_bSystemColors = use; }

    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);

protected:
    DECLARE_MESSAGE_MAP()

private:
    void DrawTab(CDC& dc, int index, bool selected, CFont& normal, CFont& bold);

    int m_kind;
    int m_reserved = 0;
    int m_bSystemColors = 0;
};
