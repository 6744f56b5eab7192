#include "Color.h"

#include <utility>

namespace {

std::function<void(const char*)> g_translucentResult;

} // namespace

Gdiplus::Color CColor::GetHighLightColor()
{
    return SetFromColorRef(GetSysColor(COLOR_HIGHLIGHT));
}

Gdiplus::Color CColor::Get3DFaceColor()
{
    return SetFromColorRef(GetSysColor(COLOR_BTNFACE));
}

Gdiplus::Color CColor::GetShadowColor()
{
    return SetFromColorRef(GetSysColor(COLOR_BTNSHADOW));
}

Gdiplus::Color CColor::GetHighLightBGColor()
{
    return Gdiplus::Color(0xFFCCD4E1);
}

Gdiplus::Color CColor::SetFromColorRef(COLORREF ref)
{
    return Gdiplus::Color(255, GetRValue(ref), GetGValue(ref), GetBValue(ref));
}

Gdiplus::Color CColor::SetAlpha(Gdiplus::Color colour, BYTE alpha)
{
    return Gdiplus::Color(alpha, colour.GetR(), colour.GetG(), colour.GetB());
}

Gdiplus::Color CColor::Lighten(Gdiplus::Color colour, int amount)
{
    return colour;
}

Gdiplus::Color CColor::GetAsSolidColor(Gdiplus::Color foreground, Gdiplus::Color background)
{
    Gdiplus::Bitmap pixel(1, 1, Gdiplus::PixelFormat32bppARGB);
    Gdiplus::Color result = foreground;
    {
        Gdiplus::Graphics graphics(&pixel);
        graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighSpeed);
        graphics.Clear(background);
        Gdiplus::SolidBrush brush(foreground);
        graphics.FillRectangle(&brush, 0, 0, 1, 1);
    }
    if (pixel.GetPixel(0, 0, &result) != Gdiplus::Ok)
        result = foreground;
    if (result.GetA() < 255 && g_translucentResult)
        g_translucentResult("!");
    return result;
}

void CColor::SetTranslucentResultHandler(std::function<void(const char* text)> handler)
{
    g_translucentResult = std::move(handler);
}
