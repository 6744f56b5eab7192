#pragma once

// The program's interface colours, sampled from the docking kit's current look, so that windows
// the kit does not paint (tab strips, the time information panel) match it.

#include <afxwin.h>

class CBCGColors
{
public:
    /// The colours in pairs, first at the top or left, second at the bottom or right.
    enum Index {
        kPlainFirst,
        kPlainSecond,
        kPlainCopyFirst,
        kPlainCopySecond,
        kHighlightedFirst,
        kHighlightedSecond,
        kPressedFirst,
        kPressedSecond,
        kToolbarFirst,
        kToolbarSecond,
        kCount
    };

    /// Samples every colour again from the kit's visual manager; the toolbar's pair from a
    /// toolbar made for the moment on `pParent` (left as it was without one).
    void Refresh(CWnd* pParent);

    /// ARGB, opaque black until the first Refresh.
    DWORD m_colors[kCount] = {0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000,
                              0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000};
};

/// The program's one instance, set by the main frame while it exists; null otherwise.
CBCGColors* GetBCGColors();
void SetBCGColors(CBCGColors* pColors);
