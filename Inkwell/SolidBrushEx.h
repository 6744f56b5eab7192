#pragma once

#include <gdiplusflat.h>
#include <inkwell_export.h>
#include <windows.h>

namespace Inkwell {

/// A solid brush: GDI+ when present, else a solid GDI brush of the colour.
class INKWELL_EXPORT SolidBrushEx
{
public:
    explicit SolidBrushEx(Gdiplus::ARGB colour);
    SolidBrushEx(const SolidBrushEx&) = delete;
    SolidBrushEx& operator=(const SolidBrushEx&) = delete;
    virtual ~SolidBrushEx();

    Gdiplus::GpBrush* GetNativeBrush() const { return m_pBrush; }
    HBRUSH GetHBrush() const { return m_hBrush; }

private:
    Gdiplus::GpBrush* m_pBrush = nullptr;
    HBRUSH m_hBrush = nullptr;
};

} // namespace Inkwell
