#pragma once

#include "ResourceItem.h"

/// A picture file: its own thumbnail unless its side file names another, and its file size
/// in the information panel.
class SHELF_EXPORT CImageResourceItem : public CResourceItem
{
public:
    void DrawInformation(Gdiplus::Graphics* pGraphics, Gdiplus::Rect rect) override;
    Gdiplus::Image* GetThumbNailImage() override;
    void UpdateThumbnailPath() override;
};
