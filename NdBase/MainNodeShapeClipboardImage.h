#pragma once

#include "MainNodeShapeClipboard.h"

/// The clipboard with room for a picture: narrower margins round its content.
class CMainNodeShapeClipboardImage : public CMainNodeShapeClipboard
{
public:
    CMainNodeShapeClipboardImage();
    ~CMainNodeShapeClipboardImage() override = default;

    void ResetGaps() override;
};
