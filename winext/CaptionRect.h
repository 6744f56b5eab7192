#pragma once

#include <afxwin.h>
#include <winext_export.h>

/// A window's caption in window coordinates: inside the frame's border, one caption high.
class WINEXT_EXPORT CCaptionRect : public CRect
{
public:
    explicit CCaptionRect(const CWnd& window);
};
