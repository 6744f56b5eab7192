#pragma once

// The docking bar that holds one panel in the advanced layout.

#include <BCGCBProInc.h>

class CAdvancedPanelHolder : public CBCGPDockingControlBar
{
public:
    CWnd* m_pPanel = nullptr;

protected:
    afx_msg void OnSize(UINT nType, int cx, int cy);
    /// WPARAM the panel, LPARAM nonzero to show the holder, zero to hide it.
    afx_msg LRESULT OnShowPanel(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};
