#pragma once

#include <afxwin.h>

/// A window's caption in window coordinates: inside the frame's border, one caption high.
class CCaptionRect : public CRect
{
public:
    explicit CCaptionRect(const CWnd& window);
};
