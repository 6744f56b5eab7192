#pragma once

#include <gdiplus.h>
#include <palettizer_export.h>
#include <windows.h>

/// Turns a bitmap of any depth into an 8-bit indexed one with at most 255 opaque colours and
/// a last, fully transparent entry that every transparent pixel takes. Conversions run one at
/// a time, on the main thread.
class PALETTIZER_EXPORT C8BitIndexed
{
public:
    /// Deletes a bitmap already in *result and stores the new one there (the caller owns it).
    /// Always true.
    bool ConvertBitmap(Gdiplus::Bitmap* source, Gdiplus::Bitmap** result);
    /// A palette of the logical palette's colours, opaque, then one transparent entry; the
    /// caller frees it with free().
    Gdiplus::ColorPalette* GetColorPalette(LOGPALETTE* logPalette, bool unused);
    /// The entry nearest to the colour, the lowest index on ties.
    BYTE GetColorIndex(Gdiplus::ColorPalette* palette, Gdiplus::Color colour);
    /// Euclidean distance of red, green and blue, cut to an integer; alpha is ignored.
    int GetDistance(Gdiplus::Color a, Gdiplus::Color b);
};
