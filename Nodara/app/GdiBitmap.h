#pragma once

#include <afxwin.h>
#include <gdiplus.h>

#include <functional>
#include <memory>

/// Runs `draw` on a memory DC over a 32-bit top-down DIB section of `nWidth` x `nHeight`
/// filled with `background`, and gives the drawing back as an opaque 32-bit ARGB bitmap of its
/// own. Null for an empty size or when the DIB section cannot be made.
std::unique_ptr<Gdiplus::Bitmap> RenderGdiToBitmap(int nWidth, int nHeight, COLORREF background,
                                                   const std::function<void(CDC&)>& draw);
