#pragma once

#include <Pictor/ImageLoader.h>

/// Reads Targa pictures: true-colour (24 or 32 bits) and grey (8 bits), plain or run-length
/// encoded, into a 24-bit DIB that keeps the file's row order.
class CTargaLoader : public CImageLoader
{
public:
    BOOL Open(CPictorStream* stream) override;
    BOOL ReadImage(CDib* dib, void* reserved) override;

private:
    bool ReadPixel(BYTE* bgr);

    int m_nImageType = 0;
    int m_nDataOffset = 0;
    bool m_bTopDown = false;
    // Run-length state: pixels left in the current packet and whether it repeats one pixel.
    int m_nRunLeft = 0;
    bool m_bRunRepeats = false;
    BYTE m_runPixel[3] = {};
};
