/*
 * Lets the tests load uncompressed pictures through Pictor. The module hands out a loader for the
 * ".raw" extension; the loader's Open reads the header and buffers the rows, and ReadImage copies
 * them into a bitmap, so Open has to succeed first.
 */
#pragma once

// Pictures for the tests in a raw form the presentation objects load through Pictor: "width
// height" as 16-bit values, a bit count, then the rows top-down, in files named ".raw".

#include <Pictor/Dib.h>
#include <Pictor/ImageLoader.h>
#include <Pictor/ImageLoaderModule.h>
#include <Pictor/PictorStream.h>

#include <cstring>
#include <vector>

namespace px8test {

class CRawPictureLoader : public CImageLoader
{
public:
    BOOL Open(CPictorStream* pStream) override
    {
        BYTE header[5] = {};
        if (!pStream || pStream->Read(header, 5) != 5)
            return FALSE;
        // The low byte comes first: 0x2C, 0x01 gives a width of 300.
        m_nWidth = header[0] | (header[1] << 8);
        m_nHeight = header[2] | (header[3] << 8);
        m_nBitsPrPixel = header[4];
        // Rows follow each other without padding: 3 by 2 pixels at 24 bits take 18 bytes.
        m_rows.resize(static_cast<size_t>(m_nWidth * m_nHeight * m_nBitsPrPixel / 8));
        return pStream->Read(m_rows.data(), static_cast<long>(m_rows.size()))
               == static_cast<long>(m_rows.size());
    }
    BOOL ReadImage(CDib* pDib, void*) override
    {
        if (!pDib->Create(m_nWidth, m_nHeight, m_nBitsPrPixel, true))
            return FALSE;
        // The bitmap's rows may be longer than the file's, so each side advances by its own row
        // length.
        const int rowBytes = m_nWidth * m_nBitsPrPixel / 8;
        for (int y = 0; y < m_nHeight; ++y)
            std::memcpy(pDib->GetBits() + y * pDib->GetBytesPerRow(), &m_rows[y * rowBytes],
                        rowBytes);
        return TRUE;
    }

private:
    std::vector<BYTE> m_rows;
};

class CRawPictureModule : public CImageLoaderModule
{
public:
    CImageLoader* CreateLoader(const char* pszExt) override
    {
        // The match includes the dot and is case sensitive.
        return pszExt && std::strcmp(pszExt, ".raw") == 0 ? new CRawPictureLoader : nullptr;
    }
    BOOL GetFormat(char* pszExt, char* pszText, int index) override
    {
        if (index != 0)
            return FALSE;
        std::strcpy(pszExt, ".raw");
        std::strcpy(pszText, "Raw pictures");
        return TRUE;
    }
};

} // namespace px8test
