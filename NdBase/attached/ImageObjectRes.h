#pragma once

#include "ObjectRes.h"

#include <ndbase_export.h>

/// A picture attached to a node.
class NDBASE_EXPORT CImageObjectRes : public CObjectRes
{
public:
    CImageObjectRes();
    ~CImageObjectRes() override;

    void Execute() override;
    bool GetProperties(CString& properties) override;
    /// The file's name with extension.
    CString GetEvaluatedName() override;
    Gdiplus::Bitmap* GetPreview(Gdiplus::Size size) override;
    /// The picture's size in pixels; 0 when the file cannot be read.
    int GetWidth() override;
    int GetHeight() override;
};
