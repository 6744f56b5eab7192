#pragma once

#include <pictor_export.h>
#include <windows.h>

class CDib;
class CPictorStream;

/// A module's reader of one picture.
class PICTOR_EXPORT CImageLoader
{
public:
    CImageLoader() = default;
    CImageLoader(const CImageLoader&) = delete;
    CImageLoader& operator=(const CImageLoader&) = delete;
    /// Releases the stream it holds.
    virtual ~CImageLoader();

    /// Reads the picture's header; a loader that keeps the stream takes a reference of its own.
    virtual BOOL Open(CPictorStream* stream) = 0;
    virtual void Destroy();
    /// Fills the DIB with the picture; callers pass null as the second argument.
    virtual BOOL ReadImage(CDib* dib, void* reserved) = 0;
    virtual int GetWidth();
    virtual int GetHeight();
    virtual int GetBitsPrPixel();

protected:
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nBitsPrPixel = 0;
    CPictorStream* m_pStream = nullptr; // a held reference
};
