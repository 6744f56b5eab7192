#include "ImageLoader.h"

#include "PictorStream.h"

CImageLoader::~CImageLoader()
{
    Destroy();
}

void CImageLoader::Destroy()
{
    if (m_pStream)
        m_pStream->Release();
    m_pStream = nullptr;
}

int CImageLoader::GetWidth()
{
    return m_nWidth;
}

int CImageLoader::GetHeight()
{
    return m_nHeight;
}

int CImageLoader::GetBitsPrPixel()
{
    return m_nBitsPrPixel;
}
