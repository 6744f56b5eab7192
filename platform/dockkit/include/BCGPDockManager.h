#pragma once

#include "BCGPGlobals.h"

#include <vector>

class CBCGPBaseControlBar;
class CBCGPDockingControlBar;
class CBCGPSlider;
class CBCGPTabWnd;

/// The docking layout of one frame: rows of toolbars along each side, columns of docking bars
/// with a slider each, and the strips of auto-hidden bars. The frame asks it to lay the bars out
/// and gets the rectangle left for its client.
class DOCKKIT_EXPORT CBCGPDockManager
{
public:
    explicit CBCGPDockManager(CFrameWnd* pFrame);
    ~CBCGPDockManager();
    CBCGPDockManager(const CBCGPDockManager&) = delete;
    CBCGPDockManager& operator=(const CBCGPDockManager&) = delete;

    void EnableDocking(DWORD dwDockStyle) { m_dwEnabledDockStyle = dwDockStyle & CBRS_ALIGN_ANY; }
    DWORD GetEnabledDockStyle() const { return m_dwEnabledDockStyle; }
    void EnableAutoHideBars(DWORD dwStyle) { m_dwEnabledAutoHide = dwStyle & CBRS_ALIGN_ANY; }
    BOOL IsAutoHideAllowed(DWORD dwSide) const { return (m_dwEnabledAutoHide & dwSide) != 0; }

    /// Docks the bar on the side of nDockBarID (AFX_IDW_DOCKBAR_*), or on the first side both the
    /// bar and the frame allow: a toolbar in a new row, a docking bar in a new column.
    BOOL DockControlBar(CBCGPBaseControlBar* pBar, UINT nDockBarID = 0);
    /// Puts the bar into pLeftOf's row, just before it.
    BOOL DockControlBarLeftOf(CBCGPBaseControlBar* pBar, CBCGPBaseControlBar* pLeftOf);
    BOOL DockToWindow(CBCGPDockingControlBar* pBar, CBCGPDockingControlBar* pTarget,
                      DWORD dwAlignment);
    /// The group bar takes pOld's place in its column.
    void ReplaceBar(CBCGPDockingControlBar* pOld, CBCGPDockingControlBar* pNew);
    /// Takes the bar out of the layout (rows, columns and auto-hide strips).
    void RemoveBar(CBCGPBaseControlBar* pBar);
    BOOL IsDockedHere(const CBCGPBaseControlBar* pBar) const;
    /// Where the bar is: side, row or column, place within it; FALSE when not docked here.
    BOOL GetPlace(const CBCGPBaseControlBar* pBar, DWORD& dwSide, int& nRow, int& nOrder) const;
    /// Puts the bar at that place (rows and columns are made as needed).
    void PutAt(CBCGPBaseControlBar* pBar, DWORD dwSide, int nRow, int nOrder);
    /// The side among dwAllowed whose toolbar rows (or edge, without rows) a toolbar's docked
    /// shape touches: rectHorz for the top and bottom, rectVert for the sides (screen
    /// coordinates); 0 when none.
    DWORD FindToolbarSide(const CRect& rectHorz, const CRect& rectVert, DWORD dwAllowed) const;
    /// Docks the toolbar on the side in the row under the middle of rect (screen coordinates),
    /// or a new row before or after the others, among that row's bars by where rect lies.
    void DockToolbarAt(CBCGPBaseControlBar* pBar, DWORD dwSide, const CRect& rect);

    BOOL SetAutoHide(CBCGPDockingControlBar* pBar, BOOL bMode, DWORD dwSide);
    /// The auto-hidden bar shown by the tab that was clicked on a strip.
    void OnAutoHideTab(HWND hWndStrip, int iTab);
    /// Takes every slid-out bar back to its tab except pExcept.
    void SlideAllIn(CBCGPDockingControlBar* pExcept = nullptr);
    CBCGPSlider* GetSliderOf(const CBCGPDockingControlBar* pBar) const;
    /// Width (or height) of the column that the slider resizes, changed by delta.
    void ResizeColumn(CBCGPSlider* pSlider, int nDelta);

    /// Lays out the toolbar rows inside rect and takes their room from it.
    void LayoutToolbars(CRect& rect);
    /// Lays out the auto-hide strips and the columns of docking bars inside rect and takes their
    /// room from it; a slid-out bar is placed over what is left.
    void LayoutPanes(CRect& rect);

    /// Places bars as their LoadState read them; bars that read nothing keep their place.
    void ApplySavedPlaces();

    /// Where a pane dragged with the mouse would dock if let go at a screen point: in a new
    /// column along an edge of the frame, beside another pane in its column, or in a tab group
    /// with it. rect is the room it would take, in the frame's client coordinates.
    struct DropTarget
    {
        enum Kind { None, Edge, Beside, Tab };
        Kind kind = None;
        DWORD dwAlign = 0; // the edge (Edge), or the target's side the bar goes to (Beside)
        CBCGPDockingControlBar* pTarget = nullptr;
        CRect rect;
    };
    DropTarget FindDropTarget(CBCGPBaseControlBar* pBar, CPoint ptScreen) const;
    /// Docks the bar where the target says; FALSE when it says nowhere.
    BOOL Drop(CBCGPBaseControlBar* pBar, const DropTarget& target);
    /// Shows the drop indicator over the room the target names, or hides it.
    void ShowDropIndicator(const DropTarget& target);
    CWnd* GetDropIndicator() const { return m_pDropIndicator; }

protected:
    struct Column
    {
        std::vector<CBCGPDockingControlBar*> bars;
        int nSize = 0;
        CBCGPSlider* pSlider = nullptr;
    };
    struct Side
    {
        std::vector<std::vector<CBCGPBaseControlBar*>> rows; // toolbars
        std::vector<Column> columns;                         // docking bars
        std::vector<CBCGPDockingControlBar*> autoHide;
        CBCGPTabWnd* pStrip = nullptr;
    };
    static int SideIndex(DWORD dwSide);
    static DWORD SideOf(int i);
    Side& SideFor(DWORD dwSide) { return m_sides[SideIndex(dwSide)]; }
    DWORD ChooseSide(CBCGPBaseControlBar* pBar, UINT nDockBarID) const;
    CBCGPSlider* MakeSlider(DWORD dwSide);
    void DropEmpty();
    void UpdateStrip(DWORD dwSide);
    DropTarget FindPaneTarget(CBCGPDockingControlBar* pPane, CPoint pt, DWORD allowed) const;

    CFrameWnd* m_pFrame;
    DWORD m_dwEnabledDockStyle = 0;
    DWORD m_dwEnabledAutoHide = 0;
    Side m_sides[4]; // top, bottom, left, right
    int m_lastSavedRow[4] = {-1, -1, -1, -1};
    CRect m_rectPanes;                // the room the panes were last laid out in
    CWnd* m_pDropIndicator = nullptr; // a child of the frame, made on the first drag
};
