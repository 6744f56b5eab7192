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

protected:
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnClose();
    afx_msg void OnNcLButtonDblClk(UINT nHitTest, CPoint point);
    DECLARE_MESSAGE_MAP()
};
