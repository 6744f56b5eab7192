#pragma once

#include <gdiplus.h>
#include <tools_export.h>
#include <windows.h>

#include <functional>

/// GDI+ colours (ARGB, alpha in the top byte) for owner-drawn controls and views.
class TOOLS_EXPORT CColor
{
public:
    CColor() = delete;

    static Gdiplus::Color GetHighLightColor();
    static Gdiplus::Color Get3DFaceColor();
    static Gdiplus::Color GetShadowColor();
    /// The fixed selection background 0xFFCCD4E1.
    static Gdiplus::Color GetHighLightBGColor();
    static Gdiplus::Color SetFromColorRef(COLORREF ref);
    static Gdiplus::Color SetAlpha(Gdiplus::Color colour, BYTE alpha);
    /// Kept for its callers; the colour comes back unchanged.
    static Gdiplus::Color Lighten(Gdiplus::Color colour, int amount);
    /// The colour seen when foreground is painted over background. Over a translucent
    /// background the result can itself be translucent, which the translucent-result handler
    /// is told with the text "!".
    static Gdiplus::Color GetAsSolidColor(Gdiplus::Color foreground, Gdiplus::Color background);
    /// Set once by the program, which shows the text; none by default (the library shows no
    /// message box itself).
    static void SetTranslucentResultHandler(std::function<void(const char* text)> handler);
};
