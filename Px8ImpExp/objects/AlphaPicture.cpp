/*
 * Turns an 8-bit picture file into an alpha channel that the object holds by one reference. Load
 * fetches the file through the document's cache, reads it, copies its pixels into a DIB with a
 * grey palette and lets a channel of the wanted size take them. Destroy gives the reference back,
 * and assignment, a new path and Load go through it first, so one channel at most is held.
 */
#include "AlphaPicture.h"

#include <Pictor/Dib.h>
#include <Pictor/ImageLoader.h>
#include <Px8ImpExp/AlphaChannel.h>
#include <Px8ImpExp/Dib.h>
#include <Px8ImpExp/DisplayManager.h>
#include <Px8ImpExp/PictureFiles.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

/// The loader's rows as an 8-bit image whose palette is the grey ramp: loaders give grey
/// levels without a colour table.
bool AlphaPictureGrey(::CDib& source, pravex::CDib& target)
{
    const int width = source.GetWidth();
    const int height = source.GetHeight();
    if (!target.Create(width, source.IsTopDown() ? -height : height, 8))
        return false;
    for (int i = 0; i < 256; ++i)
        target.SetPaletteColor(i, RGB(i, i, i));
    // Each image steps by its own stride, as their row padding may differ; the smaller stride
    // limits the copy so neither row is overrun.
    const int rowBytes = std::min(source.GetBytesPerRow(), target.GetStride());
    for (int row = 0; row < height; ++row)
        std::memcpy(target.GetBits() + static_cast<std::ptrdiff_t>(row) * target.GetStride(),
                    source.GetBits() + static_cast<std::ptrdiff_t>(row) * source.GetBytesPerRow(),
                    rowBytes);
    return true;
}

} // namespace

CAlphaPicture::CAlphaPicture(const CAlphaPicture& other)
    : m_path(other.m_path)
{}

CAlphaPicture& CAlphaPicture::operator=(const CAlphaPicture& other)
{
    // Self-assignment must not reach Destroy, which would drop the loaded mask although the path
    // stays the same.
    if (this != &other) {
        Destroy();
        m_path = other.m_path;
    }
    return *this;
}

CAlphaPicture::~CAlphaPicture()
{
    if (m_pAlpha)
        m_pAlpha->Release();
}

void CAlphaPicture::Destroy()
{
    if (m_pAlpha)
        m_pAlpha->Release();
    m_pAlpha = nullptr;
}

void CAlphaPicture::SetAlphaPath(const char* pszPath)
{
    Destroy();
    m_path = pszPath ? pszPath : "";
}

int CAlphaPicture::Load(CPx8View* pView, CPictureFiles* pDocument, const SIZE* pSize)
{
    if (!pView || !pDocument)
        return -1;
    const CStringEx local = pDocument->GetCachedFile(m_path.c_str());
    // The old channel goes before the path is examined, so an empty path or a failed read leaves
    // no mask instead of a stale one.
    Destroy();
    if (m_path.IsEmpty())
        return 0;
    std::unique_ptr<CImageLoader> loader(pDocument->OpenImageLoader(local.c_str()));
    ::CDib picture;
    if (!loader || !loader->ReadImage(&picture, nullptr) || !picture.GetBits())
        return -2;
    loader.reset();
    if (picture.GetBitsPerPixel() != 8)
        return -3;
    pravex::CDib grey;
    if (!AlphaPictureGrey(picture, grey))
        return -2;
    const int width = pSize ? pSize->cx : std::abs(grey.GetWidth());
    const int height = pSize ? pSize->cy : std::abs(grey.GetHeight());
    CDisplayManager* pManager = CDisplayManager::GetDisplayManager();
    CAlphaChannel* pAlpha = pManager ? pManager->CreateAlphaChannel(width, height) : nullptr;
    if (!pAlpha)
        return -1;
    pAlpha->LoadImage8(&grey);
    m_pAlpha = pAlpha;
    m_nWidth = width;
    m_nHeight = height;
    return 0;
}
