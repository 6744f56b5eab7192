#pragma once

#include "TemplateButtonInfo.h"

#include <facets_export.h>

/// Renders a button template's three states for a caption and saves them as 8-bit PNG.
class FACETS_EXPORT CTemplateButton : public CTemplateButtonInfo
{
public:
    CTemplateButton();
    CTemplateButton(const CTemplateButton& other);
    CTemplateButton& operator=(const CTemplateButton& other);
    ~CTemplateButton() override;

    /// Reads the ten-line description and its pictures; true only when all were accepted. A
    /// failed load leaves the template partly filled: load again before use.
    bool LoadButton(CString path);

    /// The state rendered for caption, as wide as the caption needs, or null when the state has
    /// no picture. The caller frees the bitmap.
    Gdiplus::Bitmap* GetImageNormal(CString caption, bool drawCaption);
    Gdiplus::Bitmap* GetImageHover(CString caption, bool drawCaption);
    Gdiplus::Bitmap* GetImageActivate(CString caption, bool drawCaption);
    /// The state composed at exactly size, without caption; null without a picture.
    Gdiplus::Bitmap* GetImageNormal(Gdiplus::Size size);
    Gdiplus::Bitmap* GetImageHover(Gdiplus::Size size);
    Gdiplus::Bitmap* GetImageActivate(Gdiplus::Size size);

    /// Saves bitmap, reduced to 8-bit indexed colour, as PNG; false for a null or empty bitmap,
    /// or when the picture could not be written. The bitmap stays with the caller.
    bool SaveBitmapAsPng(CString path, Gdiplus::Bitmap* bitmap);

private:
    bool LoadStateImage(State state, const CString& path);
    Gdiplus::Bitmap* Compose(State state, int width, int height);
    Gdiplus::Bitmap* Render(State state, const CString& caption, bool drawCaption);
};
