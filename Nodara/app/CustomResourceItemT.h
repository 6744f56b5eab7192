#pragma once

#include "app/ResourceItemT.h"

/// An item the catalogue links from elsewhere: the user may delete it, and its pictures carry
/// the link overlay.
template <class T> class CCustomResourceItemT : public CResourceItemT<T>
{
public:
    bool CanUserDelete() override { return true; }
    void DrawImage(Gdiplus::Graphics* pGraphics, Gdiplus::Rect rect) override
    {
        CResourceItemT<T>::DrawImage(pGraphics, rect);
        DrawOverlay(pGraphics, rect);
    }
    bool DrawThumbnail(Gdiplus::Graphics* pGraphics, Gdiplus::Rect rect) override
    {
        const bool drawn = CResourceItemT<T>::DrawThumbnail(pGraphics, rect);
        DrawOverlay(pGraphics, rect);
        return drawn;
    }
    /// The shared "Shortcut" picture, unscaled, in the rectangle's bottom-left corner.
    virtual void DrawOverlay(Gdiplus::Graphics* pGraphics, Gdiplus::Rect rect)
    {
        Gdiplus::Bitmap* pPicture = this->GetShortcutBitmap();
        if (!pPicture)
            return;
        const int height = static_cast<int>(pPicture->GetHeight());
        pGraphics->DrawImage(pPicture, rect.X, rect.Y + rect.Height - height + 1,
                             static_cast<INT>(pPicture->GetWidth()), height);
    }
};
