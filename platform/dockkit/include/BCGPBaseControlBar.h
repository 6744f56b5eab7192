#pragma once

#include "BCGPGlobals.h"

class CBCGPMiniFrameWnd;

/// What the kit's toolbars and docking bars share: their place in the frame's docking layout, the
/// mini frame they float in, and their state in the profile.
class DOCKKIT_EXPORT CBCGPBaseControlBar : public CControlBar
{
    DECLARE_DYNAMIC(CBCGPBaseControlBar)
public:
    CBCGPBaseControlBar();
    ~CBCGPBaseControlBar() override;

    /// The side the bar is docked on (CBRS_ALIGN_ bits), 0 while floating or not docked.
    DWORD GetCurrentAlignment() const { return m_dwStyle & CBRS_ALIGN_ANY; }
    BOOL IsDocked() const { return !IsFloating() && GetCurrentAlignment() != 0; }
    virtual BOOL CanFloat() const { return TRUE; }
    /// The sides the bar may dock on. The kit's own drags move it; the framework's take no part.
    void EnableDocking(DWORD dwDockStyle) { m_dwDockStyle = dwDockStyle & CBRS_ALIGN_ANY; }
    virtual BOOL IsResizable() const { return FALSE; }
    /// Floats the bar in its own mini frame at rectFloat (screen coordinates).
    virtual BOOL FloatControlBar(CRect rectFloat, BCGP_DOCK_METHOD dockMethod = DM_UNKNOWN,
                                 bool bShow = true);
    CBCGPMiniFrameWnd* GetParentMiniFrame() const;
    /// Shows or hides the bar (or its mini frame) and lays the frame out again.
    virtual void ShowControlBar(BOOL bShow, BOOL bDelay, BOOL bActivate);
    /// Forgets the bar's place in the docking layout (before it floats or is destroyed).
    void UndockFromFrame();

    /// The bar's place, visibility and floating rectangle under the profile section; a bar that
    /// keeps nothing answers TRUE without touching the profile.
    virtual BOOL LoadState(LPCTSTR lpszProfileName = nullptr, int nIndex = -1,
                           UINT uiID = static_cast<UINT>(-1));
    virtual BOOL SaveState(LPCTSTR lpszProfileName = nullptr, int nIndex = -1,
                           UINT uiID = static_cast<UINT>(-1));
    /// The section a bar's state lives in: registry base + "\<kind>-<id>".
    CString GetStateSection(LPCTSTR lpszProfileName, LPCTSTR lpszKind, int nIndex, UINT uiID) const;

    /// The layout as last read by LoadState, taken by the frame's docking manager.
    struct SavedPlace
    {
        BOOL bValid = FALSE;
        BOOL bVisible = TRUE;
        BOOL bFloating = FALSE;
        DWORD dwAlign = 0;
        int nRow = 0;   // row (toolbars) or column (docking bars) on the side
        int nOrder = 0; // place within the row or column
        CRect rectFloat;
        CSize size;
    };
    SavedPlace m_savedPlace;
    /// The rectangle the bar last floated at, in screen coordinates.
    CRect m_rectFloat;
    DWORD m_dwBCGStyle = 0;

protected:
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()
};
