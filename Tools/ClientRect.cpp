#include "ClientRect.h"

CClientRect::CClientRect(HWND window)
    : CRect(0, 0, 0, 0)
{
    if (window)
        ::GetClientRect(window, this);
}

CClientRect::CClientRect(const CWnd* window)
    : CClientRect(window ? window->GetSafeHwnd() : nullptr)
{}

CClientRect& CClientRect::operator=(const RECT& rect)
{
    CRect::operator=(rect);
    return *this;
}
