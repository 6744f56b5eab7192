#pragma once

#include "ObjectRes.h"

#include <ndbase_export.h>

/// A text document attached to a node.
class NDBASE_EXPORT CTextDocObjectRes : public CObjectRes
{
public:
    CTextDocObjectRes();
    ~CTextDocObjectRes() override;

    void Execute() override;
    bool GetProperties(CString& properties) override;
    /// The file's name with extension.
    CString GetEvaluatedName() override;
    Gdiplus::Bitmap* GetPreview(Gdiplus::Size size) override;
};
