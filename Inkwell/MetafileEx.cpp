#include "MetafileEx.h"

#include "GdiPlusDll.h"

namespace Inkwell {

MetafileEx::MetafileEx(const WCHAR* file)
{
    if (GdiPlusDll* dll = GetGdiPlusDll())
        dll->GdipCreateMetafileFromFile(file, &m_pMetafile);
}

MetafileEx::MetafileEx(IStream* stream)
{
    if (GdiPlusDll* dll = GetGdiPlusDll())
        dll->GdipCreateMetafileFromStream(stream, &m_pMetafile);
}

MetafileEx::~MetafileEx()
{
    if (m_pMetafile)
        if (GdiPlusDll* dll = GetGdiPlusDll())
            dll->GdipDisposeImage(reinterpret_cast<Gdiplus::GpImage*>(m_pMetafile));
}

} // namespace Inkwell
