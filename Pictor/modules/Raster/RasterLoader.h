#pragma once

#include <Pictor/ImageLoader.h>

#include <vector>

/// Reads PNG, JPEG, BMP and GIF pictures (a GIF's first frame) through GDI+. A picture with
/// transparency comes as a 32-bit DIB whose fourth byte is its alpha plane, a grey one as an
/// 8-bit DIB of grey levels, any other as a 24-bit DIB; rows run top-down. A file cut short or
/// damaged in its structure fails to open, so no half-decoded picture is ever given.
class CRasterLoader : public CImageLoader
{
public:
    /// Decodes the whole picture: a damaged one fails here rather than in ReadImage.
    BOOL Open(CPictorStream* stream) override;
    BOOL ReadImage(CDib* dib, void* reserved) override;

    /// Whether the bytes hold a PNG, JPEG, BMP or GIF picture whose structure runs to its end.
    static bool IsWhole(const BYTE* data, size_t size);

private:
    std::vector<BYTE> m_pixels; // 32-bit BGRA rows, top-down
};
