#pragma once

#include <afxstr.h>
#include <ndbase_export.h>

/// What a node asks of the picture it shows; the views implement it.
class NDBASE_EXPORT IImageView
{
public:
    virtual ~IImageView() = default;

    /// The picture's file.
    virtual CString GetPath() = 0;

protected:
    IImageView() = default;
    IImageView(const IImageView&) = default;
    IImageView& operator=(const IImageView&) = default;
};
