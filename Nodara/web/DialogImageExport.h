#pragma once

#include <gdiplus.h>

#include <memory>

class CDisplayableObject;

/// Renders a map into a picture, as the picture export and the template previews show it.
class CDialogImageExport
{
public:
    /// The whole map below `pRoot` at its own size with a small margin, on `background`; null
    /// without a root or with an empty map. Very large maps shrink to `nMaxSide` pixels.
    static std::unique_ptr<Gdiplus::Bitmap>
    RenderNode(CDisplayableObject* pRoot, Gdiplus::Color background, int nMaxSide = 4000);
};
