#include "WindowRect.h"

CWindowRect::CWindowRect(HWND window)
    : CRect(0, 0, 0, 0)
{
    if (window)
        ::GetWindowRect(window, this);
}

CWindowRect::CWindowRect(const CWnd* window)
    : CWindowRect(window ? window->GetSafeHwnd() : nullptr)
{}

CWindowRect& CWindowRect::operator=(const RECT& rect)
{
    CRect::operator=(rect);
    return *this;
}
