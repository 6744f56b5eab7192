#pragma once

#include <Shelf/ResourceItem.h>

/// A catalogue item drawn inside the frames of the program's item list: thumbnails sit 4 pixels
/// inside the frame, the preview's picture 8 pixels inside its area.
template <class T> class CResourceItemT : public T
{
public:
    void DrawInformation(Gdiplus::Graphics* pGraphics, Gdiplus::Rect rect) override
    {
        T::DrawInformation(pGraphics,
                           Gdiplus::Rect(rect.X + 4, rect.Y + 4, rect.Width - 8, rect.Height - 8));
    }
    void DrawImage(Gdiplus::Graphics* pGraphics, Gdiplus::Rect rect) override
    {
        CResourceItem::DrawImage(
            pGraphics, Gdiplus::Rect(rect.X + 8, rect.Y + 8, rect.Width - 16, rect.Height - 16));
    }
    bool CreateThumbnail(Gdiplus::Graphics* pGraphics, Gdiplus::Size size) override
    {
        return CResourceItem::CreateThumbnail(pGraphics,
                                              Gdiplus::Size(size.Width - 8, size.Height - 8));
    }
    bool DrawThumbnail(Gdiplus::Graphics* pGraphics, Gdiplus::Rect rect) override
    {
        return CResourceItem::DrawThumbnail(
            pGraphics, Gdiplus::Rect(rect.X + 4, rect.Y + 4, rect.Width - 8, rect.Height - 8));
    }
};
