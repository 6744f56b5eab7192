#pragma once

#include <gdiplusflat.h>
#include <inkwell_export.h>

namespace Inkwell {

/// A GDI+ metafile through the run-time library; no handle without GDI+ or when it can't be
/// read.
class INKWELL_EXPORT MetafileEx
{
public:
    explicit MetafileEx(const WCHAR* file);
    explicit MetafileEx(IStream* stream);
    MetafileEx(const MetafileEx&) = delete;
    MetafileEx& operator=(const MetafileEx&) = delete;
    virtual ~MetafileEx();

    Gdiplus::GpMetafile* GetNativeImage() const { return m_pMetafile; }

private:
    Gdiplus::GpMetafile* m_pMetafile = nullptr;
};

} // namespace Inkwell
