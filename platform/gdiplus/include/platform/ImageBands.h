#pragma once

#include <gdiplus_export.h>

// Saving a large picture a band of rows at a time, so that its caller can go on answering
// between the bands.

#include <gdiplus.h>

#include <functional>

namespace platform::gdiplus {

/// Called before each band of rows with the band's first row and the picture's height; false
/// stops the saving.
using BandProc = std::function<bool(UINT firstRow, UINT height)>;

/// Saves `image` to `filename` as GdipSaveImageToFile does, to the same bytes, but gives the
/// encoder `bandRows` rows at a time and calls `between` before each band. The file is written
/// beside its name and moved into place once whole: stopped (Aborted) or failed, there is no
/// new file and an old one is as it was. JPEG only: any other encoder is NotImplemented.
GDIPLUS_EXPORT Gdiplus::Status SaveImageToFileInBands(Gdiplus::GpImage* image,
                                                      const WCHAR* filename,
                                                      const CLSID* clsidEncoder,
                                                      const Gdiplus::EncoderParameters* params,
                                                      UINT bandRows, const BandProc& between);

} // namespace platform::gdiplus
