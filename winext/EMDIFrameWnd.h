#pragma once

#include <afxpriv.h>
#include <winext_export.h>

class CDockBarExt;

/// An MDI frame whose four docking sides use the splitting dock bar, and that keeps the place
/// and size of floating bars in the profile (section "Floating Bars").
class WINEXT_EXPORT EMDIFrameWnd : public CMDIFrameWnd
{
    DECLARE_DYNCREATE(EMDIFrameWnd)

public:
    EMDIFrameWnd() = default;

    /// A CDockBarExt on each side that has none yet, then the framework's docking.
    void EnableDocking(DWORD dwDockStyle);
    /// TRUE when the frame has a dock bar on any side.
    virtual BOOL CanDock();
    CDockBarExt* GetDockBar(UINT nDockBarID);

    /// Into the dock bar of nDockBarID (or of the first side the bar allows) at lpRect.
    void DockControlBar(CControlBar* pBar, UINT nDockBarID = 0, LPCRECT lpRect = nullptr);
    /// Into a floating frame of m_pFloatingFrameClass at the point (screen coordinates).
    void FloatControlBar(CControlBar* pBar, CPoint point, DWORD dwStyle = CBRS_ALIGN_TOP);

    /// The floating frames' class: the framework's mini dock frame unless changed.

protected:
    /// "visible left top width height" of a floating bar under the value name; a docked bar's
    /// value is deleted.
    void SaveFloatBarInRegistry(CControlBar* pBar, LPCTSTR lpszName);
    void LoadFloatBarFromRegistry(CControlBar* pBar, LPCTSTR lpszName);
};
