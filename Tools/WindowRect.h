#pragma once

#include <afxwin.h>
#include <tools_export.h>

/// A window's rectangle in screen coordinates; empty for a null window.
class TOOLS_EXPORT CWindowRect : public CRect
{
public:
    explicit CWindowRect(HWND window);
    explicit CWindowRect(const CWnd* window);
    CWindowRect& operator=(const RECT& rect);
};
