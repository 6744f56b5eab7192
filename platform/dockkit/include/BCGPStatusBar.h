#pragma once

#include "BCGPGlobals.h"

/// The kit's status bar: the framework's panes drawn by the visual manager, with per-pane text
/// colours and widths.
class DOCKKIT_EXPORT CBCGPStatusBar : public CStatusBar
{
    DECLARE_DYNAMIC(CBCGPStatusBar)
public:
    CBCGPStatusBar() = default;

    void SetPaneWidth(int nIndex, int cx);
    int GetPaneWidth(int nIndex) const;
    void SetPaneTextColor(int nIndex, COLORREF clrText = static_cast<COLORREF>(-1),
                          BOOL bUpdate = TRUE);
    COLORREF GetPaneTextColor(int nIndex) const;

protected:
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

    std::vector<COLORREF> m_textColors;
};
