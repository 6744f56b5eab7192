#pragma once

#include <afxwin.h>
#include <tools_export.h>

/// A window's client rectangle; empty for a null window.
class TOOLS_EXPORT CClientRect : public CRect
{
public:
    explicit CClientRect(HWND window);
    explicit CClientRect(const CWnd* window);
    CClientRect& operator=(const RECT& rect);
};
