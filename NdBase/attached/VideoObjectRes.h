#pragma once

#include "ObjectRes.h"

#include <ndbase_export.h>

/// A video attached to a node.
class NDBASE_EXPORT CVideoObjectRes : public CObjectRes
{
public:
    CVideoObjectRes();
    ~CVideoObjectRes() override;

    void Execute() override;
    bool GetProperties(CString& properties) override;
    /// The file's name with extension.
    CString GetEvaluatedName() override;
    Gdiplus::Bitmap* GetPreview(Gdiplus::Size size) override;
};
