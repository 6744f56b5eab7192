#pragma once

#include <gdiplusflat.h>
#include <inkwell_export.h>
#include <windows.h>

namespace Inkwell {

/// A pen: a GDI+ pen with round caps, or without GDI+ a solid GDI pen of the colour whose
/// width is the width cut to whole pixels.
class INKWELL_EXPORT PenEx
{
public:
    PenEx(Gdiplus::ARGB colour, Gdiplus::REAL width, Gdiplus::Unit unit = Gdiplus::UnitWorld);
    PenEx(const PenEx&) = delete;
    PenEx& operator=(const PenEx&) = delete;
    virtual ~PenEx();

    /// Without GDI+ the GDI pen takes the style of the same number (solid, dash, dot,
    /// dash-dot, dash-dot-dot); others keep the previous style.
    Gdiplus::Status SetDashStyle(Gdiplus::DashStyle style);
    Gdiplus::GpPen* GetNativePen() const { return m_pPen; }
    HPEN GetHPen() const { return m_hPen; }

private:
    Gdiplus::GpPen* m_pPen = nullptr;
    HPEN m_hPen = nullptr;
    COLORREF m_colour = 0;
    int m_gdiWidth = 0;
};

} // namespace Inkwell
