#pragma once

#include "BCGPGlobals.h"

class CBCGPDockingControlBar;

/// The strip between docked bars and the rest of the frame that the user drags to resize them.
class DOCKKIT_EXPORT CBCGPSlider : public CWnd
{
    DECLARE_DYNCREATE(CBCGPSlider)
public:
    CBCGPSlider() = default;

    /// A slider along the side (CBRS_ALIGN_ bits) of the bars it resizes.
    BOOL CreateFor(CWnd* pFrame, DWORD dwSide);
    DWORD GetSide() const { return m_dwSide; }
    BOOL IsHorizontal() const { return (m_dwSide & CBRS_ORIENT_HORZ) != 0; }
    static int GetDefaultWidth() { return 4; }
    /// Moves the slider by delta pixels (towards the client area for positive values), resizing
    /// its bars; the frame lays itself out again.
    void MoveSlider(int nDelta);

    /// The column of bars this slider resizes, set by the docking manager.
    int m_nColumn = -1;

protected:
    afx_msg void OnPaint();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    void PostNcDestroy() override;
    DECLARE_MESSAGE_MAP()

    DWORD m_dwSide = CBRS_ALIGN_LEFT;
    BOOL m_bTracking = FALSE;
    CPoint m_ptLast;
};
