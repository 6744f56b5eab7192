#pragma once

#include <afxstr.h>
#include <gdiplus.h>

namespace ndbase::internal {

/// A new 32-bit ARGB bitmap of `source` scaled to fit `box`; the caller owns it. Null when the
/// source has no size.
Gdiplus::Bitmap* ScaledPreview(Gdiplus::Image& source, Gdiplus::Size box);
/// The picture file, or null when it cannot be read; the caller owns it.
Gdiplus::Bitmap* LoadPicture(const CString& path);
/// The icon file of that name in the profile's "ResourceImagePath" folder; null when it cannot
/// be read. The caller owns it.
Gdiplus::Bitmap* LoadResourceIcon(const char* pszIconName);
/// An icon preview of `box` size; null when the icon cannot be read. The caller owns it.
Gdiplus::Bitmap* IconPreview(const char* pszIconName, Gdiplus::Size box);
/// A preview of a text in Arial 48 points with the given style, centred on the background
/// stretched under it (white without one), fitted into `box`. The caller owns it.
Gdiplus::Bitmap* LabelPreview(const CString& text, Gdiplus::Image* pBackground,
                              Gdiplus::Color textColor, int fontStyle, Gdiplus::Size box);
/// The file name with extension of a stored path, whatever its separators.
CString FileNameOfPath(const CString& path);

} // namespace ndbase::internal
