#pragma once

#include "MainNodeShapeClipboard.h"

#include <ndbase_export.h>

/// The clipboard with room for a picture: narrower margins round its content.
class NDBASE_EXPORT CMainNodeShapeClipboardImage : public CMainNodeShapeClipboard
{
public:
    CMainNodeShapeClipboardImage();
    ~CMainNodeShapeClipboardImage() override = default;

    void ResetGaps() override;
};
