#pragma once

#include <gdiplustypes.h>
#include <windows.h>

namespace Inkwell {

/// GDI wants red in the low byte and no alpha.
inline COLORREF ToColorRef(Gdiplus::ARGB colour)
{
    return RGB((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF);
}

} // namespace Inkwell
