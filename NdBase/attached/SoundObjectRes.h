#pragma once

#include "ObjectRes.h"

#include <ndbase_export.h>

/// A sound attached to a node. It lists no link properties, even with a link.
class NDBASE_EXPORT CSoundObjectRes : public CObjectRes
{
public:
    CSoundObjectRes();
    ~CSoundObjectRes() override;

    void Execute() override;
    bool GetProperties(CString& properties) override;
    /// The file's name with extension.
    CString GetEvaluatedName() override;
    Gdiplus::Bitmap* GetPreview(Gdiplus::Size size) override;
};
