#include "PenEx.h"

#include "ColorRef.h"
#include "GdiPlusDll.h"

namespace Inkwell {

PenEx::PenEx(Gdiplus::ARGB colour, Gdiplus::REAL width, Gdiplus::Unit unit)
    : m_colour(ToColorRef(colour))
    , m_gdiWidth(static_cast<int>(width))
{
    if (GdiPlusDll* dll = GetGdiPlusDll()) {
        if (dll->GdipCreatePen1(colour, width, unit, &m_pPen) == Gdiplus::Ok) {
            dll->GdipSetPenStartCap(m_pPen, Gdiplus::LineCapRound);
            dll->GdipSetPenEndCap(m_pPen, Gdiplus::LineCapRound);
        }
        return;
    }
    m_hPen = CreatePen(PS_SOLID, m_gdiWidth, m_colour);
}

PenEx::~PenEx()
{
    if (m_pPen)
        if (GdiPlusDll* dll = GetGdiPlusDll())
            dll->GdipDeletePen(m_pPen);
    if (m_hPen)
        DeleteObject(m_hPen);
}

Gdiplus::Status PenEx::SetDashStyle(Gdiplus::DashStyle style)
{
    if (m_pPen) {
        GdiPlusDll* dll = GetGdiPlusDll();
        return dll ? dll->GdipSetPenDashStyle(m_pPen, style) : Gdiplus::GenericError;
    }
    // GDI numbers its pen styles as GDI+ numbers the dashes, up to dash-dot-dot.
    const int gdiStyle = static_cast<int>(style);
    if (gdiStyle < PS_SOLID || gdiStyle > PS_DASHDOTDOT)
        return Gdiplus::Ok;
    if (HPEN pen = CreatePen(gdiStyle, m_gdiWidth, m_colour)) {
        if (m_hPen)
            DeleteObject(m_hPen);
        m_hPen = pen;
    }
    return Gdiplus::Ok;
}

} // namespace Inkwell
