#include "CaptionRect.h"

CCaptionRect::CCaptionRect(const CWnd& window)
{
    CRect bounds;
    window.GetWindowRect(&bounds);
    SetRect(0, 0, bounds.Width(), bounds.Height());
    const bool sizing = (window.GetStyle() & WS_THICKFRAME) != 0;
    const int cx = GetSystemMetrics(sizing ? SM_CXFRAME : SM_CXDLGFRAME);
    const int cy = GetSystemMetrics(sizing ? SM_CYFRAME : SM_CYDLGFRAME);
    left += cx;
    right -= cx;
    top += cy;
    bottom = top + GetSystemMetrics(SM_CYCAPTION) - GetSystemMetrics(SM_CYBORDER);
}
