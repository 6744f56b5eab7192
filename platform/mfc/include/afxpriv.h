#pragma once

#pragma GCC visibility push(default)

// The framework's docking internals that extensions build on: the bar that holds the control
// bars docked on one side of a frame, and the mini frame a floating bar lives in.

#include "afxext.h"

#include <vector>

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
    /// Makes the bar one of this dock bar's (its child, aligned to the side). With lpRect
    /// (screen coordinates) it joins the row under the rect's middle, or a new row when that
    /// lies before the first or after the last, at the rect's place along the side; without,
    /// it goes after the last bar.
    virtual void DockControlBar(CControlBar* pBar, LPCRECT lpRect = nullptr);
    /// Into row nRow (a new last row when nRow is past the last) at nOffset along the side.
    void DockControlBar(CControlBar* pBar, int nRow, int nOffset);
    /// Takes the bar out of the list; FALSE when it was not docked here.
    virtual BOOL RemoveControlBar(CControlBar* pBar);
    int GetDockedCount() const { return static_cast<int>(m_arrBars.GetSize()); }
    CControlBar* GetDockedControlBar(int nPos) const;
    BOOL IsDockedHere(const CControlBar* pBar) const;
    /// The row (0 nearest the top or left) a docked bar lies in; -1 when it is not here.
    int GetBarRow(const CControlBar* pBar) const;
    int GetRowCount() const;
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
    // Where each bar of m_arrBars (same index) lies: its row, and its wanted offset along
    // the side from the dock bar's start (bars of a row never overlap: later ones give way).
    struct BarPlace
    {
        int nRow = 0;
        int nOffset = 0;
    };
    std::vector<BarPlace> m_places;
    void SyncPlaces();
    /// Takes the bar from where it was and makes it this dock bar's child and side's.
    void Adopt(CControlBar* pBar);
    void Insert(CControlBar* pBar, BarPlace place);
    void CompactRows();

    afx_msg void OnPaint();
    afx_msg LRESULT OnSizeParent(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};

/// A control bar's mouse drags: from a press on its gripper or empty part (or on its floating
/// frame's caption) an outline follows the pointer, thin where letting go would dock the bar on
/// a side its frame and it allow, thick where it would float; Escape cancels and Ctrl keeps it
/// from docking. The drag runs on the bar's messages while it holds the capture, so the
/// program's message loop keeps going.
class CDockContext
{
public:
    explicit CDockContext(CControlBar* pBar);
    virtual ~CDockContext();

    /// Begins a drag from the screen point; nothing happens until the pointer moves past the
    /// drag distance.
    virtual void StartDrag(CPoint pt);
    /// One message of a running drag (mouse and keys of the bar's window); TRUE when taken.
    BOOL Track(UINT message, WPARAM wParam, LPARAM lParam);
    /// Docks or floats the bar where the outline is, then ends the drag.
    virtual void EndDrag();
    /// Ends the drag leaving the bar as it was.
    void CancelDrag();
    /// Floats a docked bar where it last floated, docks a floating one where it last docked.
    virtual void ToggleDocking();
    BOOL IsDragging() const { return m_bDragging; }
    /// The outline window while a drag shows it (for tests), else null.
    HWND GetOutlineWindow() const { return m_hWndOutline; }

    CControlBar* m_pBar;
    CFrameWnd* m_pDockSite = nullptr;
    DWORD m_dwDockStyle = 0;     // sides both the bar and its frame allow
    DWORD m_dwOverDockStyle = 0; // the side the outline is over, 0 when it would float
    CDockBar* m_pOverDockBar = nullptr;
    BOOL m_bDragging = FALSE;
    BOOL m_bMoved = FALSE;
    BOOL m_bForceFrame = FALSE; // Ctrl held
    CPoint m_ptStart;
    CPoint m_ptLast;
    // The bar's rectangles at the pointer: docked along a horizontal or a vertical side, and
    // as a floating frame (screen coordinates).
    CRect m_rectDragHorz;
    CRect m_rectDragVert;
    CRect m_rectFrameDrag;
    // Where ToggleDocking sends the bar back.
    UINT m_uMRUDockID = 0;
    CRect m_rectMRUDockPos;

protected:
    /// The side the outline is over (setting m_pOverDockBar), 0 where the bar would float.
    virtual DWORD CanDock();
    void Move(CPoint pt);
    void UpdateOutline();
    void ReleaseDrag();
    HWND m_hWndOutline = nullptr;
    HWND m_hWndFocusBefore = nullptr;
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
    afx_msg void OnNcLButtonDown(UINT nHitTest, CPoint point);
    afx_msg void OnNcLButtonDblClk(UINT nHitTest, CPoint point);
    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    afx_msg void OnClose();
    DECLARE_MESSAGE_MAP()
};

#pragma GCC visibility pop
