#include "SolidBrushEx.h"

#include "ColorRef.h"
#include "GdiPlusDll.h"

namespace Inkwell {

SolidBrushEx::SolidBrushEx(Gdiplus::ARGB colour)
{
    if (GdiPlusDll* dll = GetGdiPlusDll()) {
        Gdiplus::GpSolidFill* fill = nullptr;
        if (dll->GdipCreateSolidFill(colour, &fill) == Gdiplus::Ok)
            m_pBrush = reinterpret_cast<Gdiplus::GpBrush*>(fill);
        return;
    }
    m_hBrush = CreateSolidBrush(ToColorRef(colour));
}

SolidBrushEx::~SolidBrushEx()
{
    if (m_pBrush)
        if (GdiPlusDll* dll = GetGdiPlusDll())
            dll->GdipDeleteBrush(m_pBrush);
    if (m_hBrush)
        DeleteObject(m_hBrush);
}

} // namespace Inkwell
