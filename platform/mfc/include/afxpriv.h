#pragma once

#pragma GCC visibility push(default)

// The framework's docking internals that extensions build on: the bar that holds the control
// bars docked on one side of a frame, and the mini frame a floating bar lives in.

#include "afxext.h"

/// A window or other system resource could not be made.
class CResourceException : public CSimpleException
{
    DECLARE_DYNAMIC(CResourceException)
public:
    CResourceException() = default;
};

[[noreturn]] void AFXAPI AfxThrowResourceException();

/// The bar along one side of a frame (or inside a floating mini frame) that holds the control
/// bars docked there as its children and lays them out in a row.
class CDockBar : public CControlBar
{
    DECLARE_DYNAMIC(CDockBar)
public:
    explicit CDockBar(BOOL bFloating = FALSE);

    /// A dock bar on the side its CBRS_ALIGN_ style names, with the framework's id of that side.
    virtual BOOL Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID);
    /// Makes the bar one of this dock bar's (its child, aligned to the side) at lpRect (screen
    /// coordinates), or after the last one.
    virtual void DockControlBar(CControlBar* pBar, LPCRECT lpRect = nullptr);
    /// Takes the bar out of the list; FALSE when it was not docked here.
    virtual BOOL RemoveControlBar(CControlBar* pBar);
    int GetDockedCount() const { return static_cast<int>(m_arrBars.GetSize()); }
    CControlBar* GetDockedControlBar(int nPos) const;
    BOOL IsDockedHere(const CControlBar* pBar) const;
    /// Draws the bar's background.
    virtual void DoPaint(CDC* pDC);

    /// The docked bars side by side (top and bottom) or stacked (left and right).
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;

    BOOL m_bFloating;
    CPtrArray m_arrBars;
    /// The rectangle the frame offered the dock bar at the last layout (client coordinates of
    /// the frame); empty before the first.
    CRect m_rectLayout;
    /// The frame only asks for sizes; bars are not moved.
    BOOL m_bLayoutQuery = FALSE;

protected:
    afx_msg void OnPaint();
    afx_msg LRESULT OnSizeParent(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};

/// The floating frame of a control bar: closing it hides the bar, a double click on its caption
/// docks the bar back on its frame.
class CMiniDockFrameWnd : public CMiniFrameWnd
{
    DECLARE_DYNCREATE(CMiniDockFrameWnd)
public:
    CMiniDockFrameWnd();

    /// A floating frame owned by pParent for a bar of the style.
    virtual BOOL Create(CWnd* pParent, DWORD dwBarStyle);
    /// The frame takes the size of the bar it holds.
    void RecalcLayout(BOOL bNotify = TRUE) override;
    CControlBar* GetControlBar() const;

    CDockBar m_wndDockBar;

protected:
    afx_msg void OnNcLButtonDblClk(UINT nHitTest, CPoint point);
    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    afx_msg void OnClose();
    DECLARE_MESSAGE_MAP()
};

#pragma GCC visibility pop
