#pragma once

#include "BCGPGlobals.h"

/// A strip of equally sized button images from one bitmap; the strip's top-left pixel is the
/// colour drawn as transparent.
class DOCKKIT_EXPORT CBCGPToolBarImages
{
public:
    CBCGPToolBarImages() = default;
    ~CBCGPToolBarImages();
    CBCGPToolBarImages(const CBCGPToolBarImages&) = delete;
    CBCGPToolBarImages& operator=(const CBCGPToolBarImages&) = delete;

    /// Appends the images of the bitmap resource; FALSE when it is missing.
    BOOL Load(UINT uiResID, HINSTANCE hinstRes = nullptr);
    /// Appends the images of hbmp (taken over).
    BOOL AddImage(HBITMAP hbmp);
    void SetImageSize(SIZE sizeImage) { m_sizeImage = sizeImage; }
    CSize GetImageSize() const { return m_sizeImage; }
    int GetCount() const;
    BOOL IsValid() const { return m_hbmImageWell != nullptr; }
    void Clear();
    /// Draws image iImage with its top-left corner at (x, y); a disabled image is drawn in greys
    /// that keep its shape (light and dark parts alike) legible.
    BOOL Draw(CDC* pDC, int x, int y, int iImage, BOOL bDisabled = FALSE) const;
    HBITMAP GetImageWell() const { return m_hbmImageWell; }

protected:
    HBITMAP m_hbmImageWell = nullptr;
    CSize m_sizeImage{16, 15};
};
