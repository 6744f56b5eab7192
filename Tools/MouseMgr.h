#pragma once

#include <tools_export.h>
#include <windows.h>

/// Follows the mouse entering and leaving a window, for controls that draw a hover state.
class TOOLS_EXPORT CMouseMgr
{
public:
    enum { eRepaint = 1, eRecalcFrame = 2 };

    CMouseMgr() = default;
    CMouseMgr& operator=(const CMouseMgr& other) = default;

    /// flags: eRepaint and eRecalcFrame, what to do to the owner when the hover state changes.
    void Init(HWND owner, WORD flags);
    bool MouseOver() const { return m_bMouseOver; }
    /// From the owner's mouse moves (null: the owner); true only when the mouse just entered.
    bool OnMouseMove(HWND window);
    /// From WM_MOUSELEAVE (null: the owner); true when the hover state ended.
    bool OnMouseOut(HWND window);

private:
    void Track(HWND window, DWORD flags);
    void Refresh();

    HWND m_hOwner = nullptr;
    HWND m_hTracked = nullptr;
    WORD m_flags = 0;
    bool m_bMouseOver = false;
};
