#pragma once

#include <afxcmn.h>
#include <afxwin.h>

namespace winext::internal {

/// Loads the bitmap the button's caption names as a strip of count images, masked with the
/// colour of its top-left pixel, and sizes the button to one image without moving it.
bool LoadImageStrip(CWnd& button, CImageList& images, int count, UINT colourFlag, int initial);

/// Invalidates the button and the part of its parent under it.
void InvalidateWithParent(CWnd& button, BOOL erase);

/// Bits of the button-type part of the style; the image buttons are made for owner-drawn ones.
inline bool HasTypeBit(const CWnd& button, DWORD bits)
{
    return (button.GetStyle() & bits) != 0;
}

} // namespace winext::internal
