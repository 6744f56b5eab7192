#include "MouseMgr.h"

void CMouseMgr::Init(HWND owner, WORD flags)
{
    m_hOwner = owner;
    m_flags = flags;
}

void CMouseMgr::Track(HWND window, DWORD flags)
{
    TRACKMOUSEEVENT track{};
    track.cbSize = sizeof(track);
    track.dwFlags = flags;
    track.hwndTrack = window;
    TrackMouseEvent(&track);
}

void CMouseMgr::Refresh()
{
    if (m_flags & eRepaint)
        InvalidateRect(m_hOwner, nullptr, FALSE);
    if (m_flags & eRecalcFrame)
        SetWindowPos(m_hOwner, nullptr, 0, 0, 0, 0,
                     SWP_FRAMECHANGED | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
}

bool CMouseMgr::OnMouseMove(HWND window)
{
    if (!window)
        window = m_hOwner;
    if (m_bMouseOver) {
        if (window == m_hTracked)
            return false;
        Track(m_hTracked, TME_CANCEL);
        Track(window, TME_LEAVE);
        m_hTracked = window;
        return false;
    }
    m_bMouseOver = true;
    Refresh();
    Track(window, TME_LEAVE);
    m_hTracked = window;
    return true;
}

bool CMouseMgr::OnMouseOut(HWND window)
{
    if (!window)
        window = m_hOwner;
    if (window != m_hTracked)
        return false;
    m_bMouseOver = false;
    Refresh();
    return true;
}
