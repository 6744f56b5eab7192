#pragma once

#include "BCGPGlobals.h"

class CBCGPBaseControlBar;

/// The small captioned frame a kit bar floats in; a double click on its caption docks the bar
/// back, and closing it hides the bar.
class DOCKKIT_EXPORT CBCGPMiniFrameWnd : public CMiniFrameWnd
{
    DECLARE_DYNCREATE(CBCGPMiniFrameWnd)
public:
    CBCGPMiniFrameWnd() = default;

    BOOL CreateFor(CBCGPBaseControlBar* pBar, const CRect& rectFloat, CWnd* pDockFrame);
    CBCGPBaseControlBar* GetControlBar() const { return m_pBar; }
    /// Places the frame so its client area is the bar's size.
    void SizeToBar();

    CBCGPBaseControlBar* m_pBar = nullptr;

    /// Moves the frame with the mouse from ptScreen on, with the left button down, showing
    /// where the bar would dock; letting go there docks it.
    void StartDrag(CPoint ptScreen);
    BOOL IsDragging() const { return m_bDragging; }

protected:
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnClose();
    afx_msg void OnNcLButtonDblClk(UINT nHitTest, CPoint point);
    afx_msg void OnNcLButtonDown(UINT nHitTest, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnCaptureChanged(CWnd* pWnd);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);

    void EndDrag(BOOL bDrop, CPoint ptScreen);

    BOOL m_bDragging = FALSE;
    CPoint m_ptGrab; // the cursor's place in the frame's window
    DECLARE_MESSAGE_MAP()
};
