#include "web/DialogImageExport.h"

#include <NdBase/BoundsFilter.h>
#include <NdBase/DisplayableObject.h>
#include <NdBase/DrawObjectHolder.h>

#include <algorithm>

std::unique_ptr<Gdiplus::Bitmap>
CDialogImageExport::RenderNode(CDisplayableObject* pRoot, Gdiplus::Color background, int nMaxSide)
{
    if (!pRoot || nMaxSide <= 0)
        return nullptr;
    Gdiplus::Rect bounds;
    pRoot->GetFilteredBoundingRect(bounds, BOUNDS_WHOLE_MAP | BOUNDS_RELATION_HANDLES);
    if (bounds.Width <= 0 || bounds.Height <= 0)
        return nullptr;
    bounds.Inflate(10, 10);
    const float fScale = std::min({1.0f, static_cast<float>(nMaxSide) / bounds.Width,
                                   static_cast<float>(nMaxSide) / bounds.Height});
    const int nWidth = std::max(1, static_cast<int>(bounds.Width * fScale));
    const int nHeight = std::max(1, static_cast<int>(bounds.Height * fScale));
    auto pPicture =
        std::make_unique<Gdiplus::Bitmap>(nWidth, nHeight, Gdiplus::PixelFormat32bppARGB);
    Gdiplus::Graphics graphics(pPicture.get());
    graphics.Clear(background);
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
    graphics.ScaleTransform(fScale, fScale);
    graphics.TranslateTransform(static_cast<float>(-bounds.X), static_cast<float>(-bounds.Y));
    CDrawObjectHolder holder;
    holder.SetFlags(DRAW_WHOLE_MAP);
    holder.UpdateList(pRoot, true);
    DrawInfo info;
    info.pGraphics = &graphics;
    info.eSmoothingMode = Gdiplus::SmoothingModeAntiAlias;
    info.nRenderMode = RENDER_PRINT;
    info.nFlags = DRAW_WHOLE_MAP;
    holder.Draw(info);
    return pPicture;
}
