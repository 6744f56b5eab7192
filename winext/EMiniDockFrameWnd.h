#pragma once

#include <afxpriv.h>
#include <winext_export.h>

/// A floating frame for a control bar that may refuse to close (or ask its owner first) and
/// may refuse to dock back on a caption double click.
class WINEXT_EXPORT EMiniDockFrameWnd : public CMiniDockFrameWnd
{
    DECLARE_DYNCREATE(EMiniDockFrameWnd)

public:
    EMiniDockFrameWnd() = default;

protected:
    void SetNoClose(bool bNoClose) { m_bNoClose = bNoClose; }
    void SetNoAutoDock(bool bNoAutoDock) { m_bNoAutoDock = bNoAutoDock; }

    afx_msg void OnNcLButtonDblClk(UINT nHitTest, CPoint point);
    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    afx_msg void OnClose();
    DECLARE_MESSAGE_MAP()

    bool m_bNoClose = true;
    bool m_bNoAutoDock = true;
};
