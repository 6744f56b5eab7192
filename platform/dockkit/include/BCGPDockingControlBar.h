#pragma once

#include "BCGPBaseControlBar.h"
#include "BCGPCaptionButton.h"

class CBCGPSlider;
class CBCGPTabbedControlBar;

static constexpr DWORD dwDefaultBCGDockingBarStyle =
    CBRS_BCGP_FLOAT | CBRS_BCGP_AUTOHIDE | CBRS_BCGP_CLOSE | CBRS_BCGP_RESIZE;

/// A resizable docking pane with a caption and a close button. It docks in a column on a side of
/// the frame (several stack in one column), shares a tab group with others, hides as a tab along
/// the frame's edge in auto-hide mode, or floats. Its client area is what lies below the caption.
class DOCKKIT_EXPORT CBCGPDockingControlBar : public CBCGPBaseControlBar
{
    DECLARE_DYNCREATE(CBCGPDockingControlBar)
public:
    CBCGPDockingControlBar();
    ~CBCGPDockingControlBar() override;

    virtual BOOL Create(LPCTSTR lpszCaption, CWnd* pParentWnd, const RECT& rect, BOOL bHasGripper,
                        UINT nID, DWORD dwStyle, DWORD dwTabbedStyle = CBRS_BCGP_REGULAR_TABS,
                        DWORD dwBCGStyle = dwDefaultBCGDockingBarStyle,
                        CCreateContext* pContext = nullptr);
    virtual BOOL Create(LPCTSTR lpszCaption, CWnd* pParentWnd, CSize sizeDefault, BOOL bHasGripper,
                        UINT nID, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP,
                        DWORD dwTabbedStyle = CBRS_BCGP_REGULAR_TABS,
                        DWORD dwBCGStyle = dwDefaultBCGDockingBarStyle);

    BOOL IsResizable() const override { return TRUE; }
    /// Docks the bar beside the target, in its column: CBRS_ALIGN_TOP above it, CBRS_ALIGN_BOTTOM
    /// below; CBRS_ALIGN_LEFT and CBRS_ALIGN_RIGHT make a new column beside the target's.
    BOOL DockToWindow(CBCGPDockingControlBar* pTargetWindow, DWORD dwAlignment,
                      LPCRECT lpRect = nullptr);
    /// Puts this bar and the target into one tab group in the target's place; the group bar.
    virtual CBCGPDockingControlBar*
    AttachToTabWnd(CBCGPDockingControlBar* pTabControlBarAttachTo, BCGP_DOCK_METHOD dockMethod,
                   BOOL bSetActive = TRUE, CBCGPDockingControlBar** ppTabbedControlBar = nullptr);
    CBCGPTabbedControlBar* GetParentTabbedBar() const;
    BOOL IsTabbed() const { return GetParentTabbedBar() != nullptr; }

    /// Auto-hide on: the bar leaves its column and shows as a tab along the frame's edge on
    /// dwAlignment (its own side when 0); a click on the tab slides it out over the client area.
    virtual BOOL SetAutoHideMode(BOOL bMode, DWORD dwAlignment = 0);
    BOOL IsAutoHideMode() const { return m_bAutoHideMode; }
    BOOL IsSlidOut() const { return m_bSlidOut; }
    /// Shows the auto-hidden bar over the client area, or takes it back to its tab.
    void Slide(BOOL bSlideOut);
    /// Hiding an auto-hidden bar hides its tab too, instead of only taking the bar back.
    static BOOL m_bHideInAutoHideMode;

    void ShowControlBar(BOOL bShow, BOOL bDelay, BOOL bActivate) override;
    BOOL IsVisible() const override;
    void SetIcon(HICON hIcon, BOOL bRedraw = TRUE);
    HICON GetIcon(BOOL bBigIcon = FALSE) const { return m_hIcon; }
    /// The slider the frame placed between this bar's column and the client area, or null.
    CBCGPSlider* GetDefaultSlider() const;
    int GetCaptionHeight() const;
    BOOL HasGripper() const { return m_bHasGripper; }
    void EnableGripper(BOOL bEnable);
    /// The bar holds the keyboard focus (kept up to date at idle time).
    BOOL IsActive() const { return m_bActive; }
    /// The docked size across the side (width on left and right, height on top and bottom).
    CSize GetDefaultSize() const { return m_sizeDefault; }
    /// Lays out what the bar holds; kinds of bars place their windows here.
    virtual void AdjustLayout() {}
    virtual void OnPressCloseButton();

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    BOOL LoadState(LPCTSTR lpszProfileName = nullptr, int nIndex = -1,
                   UINT uiID = static_cast<UINT>(-1)) override;
    BOOL SaveState(LPCTSTR lpszProfileName = nullptr, int nIndex = -1,
                   UINT uiID = static_cast<UINT>(-1)) override;

    BOOL m_bActive = FALSE;
    CSize m_sizeDefault{200, 200};
    CBCGPCaptionButton m_btnClose{HTCLOSE_BCG};
    DWORD m_dwAutoHideSide = 0;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);
    afx_msg void OnNcPaint();
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnNcLButtonDown(UINT nHitTest, CPoint point);
    afx_msg void OnNcLButtonDblClk(UINT nHitTest, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnCaptureChanged(CWnd* pWnd);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSetText(LPCTSTR) {}
    DECLARE_MESSAGE_MAP()

    void DrawCaption(CDC* pDC, const CRect& rectCaption);

    BOOL m_bHasGripper = TRUE;
    BOOL m_bAutoHideMode = FALSE;
    BOOL m_bSlidOut = FALSE;
    BOOL m_bTabHidden = FALSE; // auto-hidden and its tab hidden too
    HICON m_hIcon = nullptr;
    BOOL m_bDragArmed = FALSE; // the caption was pressed; a drag past the distance floats it
    CPoint m_ptDragStart;      // screen

    friend class CBCGPTabbedControlBar;
    friend class CBCGPDockManager;
};
