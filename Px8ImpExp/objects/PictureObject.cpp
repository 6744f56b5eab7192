/*
 * Shows a bitmap or metafile on a page, stretched, tiled, turned or scrolled, with hot spots.
 * Drawing goes through EnsurePicture, which loads the file when nothing is loaded and builds a
 * surface at the object's size; scroll modes copy from the decoded pixels instead. ReleasePicture
 * forgets what came from the file, so setters that change the picture call it and the next draw
 * loads again. Hot spots are kept as fractions of the object's rectangle and placed anew when
 * m_bPlaceHotSpots is set. Auto-scrolling moves the bars from a timer thread under the display
 * mutex.
 */
#include "PictureObject.h"

#include "GradientEmfPlayer.h"
#include "LayoutObjectList.h"
#include "Px8ScrollBar.h"

#include <Inkwell/BitmapEx.h>
#include <Inkwell/GdiPlusDll.h>
#include <Inkwell/GraphicsEx.h>
#include <Pictor/Dib.h>
#include <Pictor/ImageLoader.h>
#include <Px8ImpExp/AdvSurface.h>
#include <Px8ImpExp/AlphaChannel.h>
#include <Px8ImpExp/DisplayManager.h>
#include <Px8ImpExp/Geometry.h>
#include <Px8ImpExp/HResultExcept.h>
#include <Px8ImpExp/JInStream.h>
#include <Px8ImpExp/JInStreamWrapper.h>
#include <Px8ImpExp/JOutStream.h>
#include <Px8ImpExp/JOutStreamWrapper.h>
#include <Px8ImpExp/Px8Document.h>
#include <Px8ImpExp/Px8View.h>
#include <Px8ImpExp/SurfaceDC.h>
#include <Px8ImpExp/SystemHelpers.h>
#include <Vault/POM.h>
#include <Vault/Storage.h>

#include <timeapi.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

constexpr double kPictureDegreesToRadians = 0.01745329252;
// Milliseconds between auto-scroll steps: 40 gives at most 25 steps a second, each moving the bars
// by the current speed in picture pixels.
constexpr UINT kPictureAutoScrollPeriod = 40;
constexpr UINT kPictureAutoScrollResolution = 5;
constexpr DWORD kPictureHeldBarPeriod = 100;
// The display thread draws from the bars; the timers wait this long for it.
constexpr DWORD kPictureLockWait = 100;

// The extension is compared with its dot and without case, so callers pass ".WMF" and a name
// ending in ".wmf" matches too.
bool PictureExtensionIs(const CStringEx& path, const char* pszExt)
{
    const CStringEx ext = CFileWrapper(path.c_str()).GetExt();
    return _stricmp(ext.c_str(), pszExt) == 0;
}

// Limits a size to what a short holds and keeps it above 0, because tiling steps by the picture
// size and wrap-around divides by it. An empty extent of 0 becomes 1, and 40000 becomes 32767.
short PictureAtLeastOne(LONG value)
{
    return static_cast<short>(std::clamp<LONG>(value, 1, 0x7FFF));
}

/// The loader's rows as a 24-bit bottom-up DIB and, for 32 bits, a top-down alpha plane
/// (left empty when every pixel is opaque).
bool PictureFromLoader(::CDib& source, pravex::CDib& target, std::vector<BYTE>& alpha)
{
    const int width = source.GetWidth();
    const int height = source.GetHeight();
    const int bits = source.GetBitsPerPixel();
    // Other depths than 8, 24 and 32 bits are refused, and the target must have its pixels before
    // the loop writes to them.
    if (width <= 0 || height <= 0 || (bits != 8 && bits != 24 && bits != 32)
        || !target.Create(width, height, 24) || !target.GetBits())
        return false;
    alpha.assign(bits == 32 ? static_cast<size_t>(width) * height : 0, 255);
    bool bTransparent = false;
    for (int y = 0; y < height; ++y) {
        // y counts rows from the top of the picture. In a bottom-up source of 10 rows the top one
        // is stored last, so y = 0 reads row 9.
        const int sourceRow = source.IsTopDown() ? y : height - 1 - y;
        const BYTE* in =
            source.GetBits() + static_cast<std::ptrdiff_t>(sourceRow) * source.GetBytesPerRow();
        // The target is bottom-up whatever the source is, so the top row goes to the last place.
        // DrawScrolled depends on this when it works out its source row.
        BYTE* out =
            target.GetBits() + static_cast<std::ptrdiff_t>(height - 1 - y) * target.GetStride();
        for (int x = 0; x < width; ++x, out += 3) {
            if (bits == 8) {
                // An 8-bit sample goes to blue, green and red alike and so shows as a grey level.
                out[0] = out[1] = out[2] = in[x];
                continue;
            }
            const BYTE* pixel = in + x * (bits / 8);
            out[0] = pixel[0];
            out[1] = pixel[1];
            out[2] = pixel[2];
            if (bits == 32) {
                // The plane has no padding at the row ends: in a picture 100 wide, the pixel at x
                // = 3, y = 2 is entry 203. The surface builders index it in the same way.
                alpha[static_cast<size_t>(y) * width + x] = pixel[3];
                bTransparent = bTransparent || pixel[3] != 255;
            }
        }
    }
    // An empty plane is how the rest of the class sees that the picture has no transparency, so a
    // 32-bit picture that is opaque throughout gets a surface without alpha.
    if (!bTransparent)
        alpha.clear();
    return true;
}

} // namespace

// Pushes a hot spot back inside the limits with its size kept, and cuts it only if it is larger
// than the limits. With limits of 1, a spot from -0.1 to 0.2 becomes 0 to 0.3, and one from 0.8 to
// 1.1 becomes 0.7 to 1. Returns true when something changed, so that the caller knows the spot
// itself has to be moved.
bool CPictureObject::HotSpotFractions::Clamp(float rightLimit, float bottomLimit, float leftLimit,
                                             float topLimit)
{
    const HotSpotFractions before = *this;
    if (left < 0) {
        right -= left;
        left = 0;
    }
    if (top < 0) {
        bottom -= top;
        top = 0;
    }
    if (right > rightLimit) {
        left -= right - rightLimit;
        right = rightLimit;
    }
    if (bottom > bottomLimit) {
        top -= bottom - bottomLimit;
        bottom = bottomLimit;
    }
    // A spot wider than the limit was pushed past the left edge by the step above: -0.2 to 1.3
    // became 0 to 1.5 and then -0.5 to 1. Here it ends as 0 to 1.
    left = std::max(left, leftLimit);
    top = std::max(top, topLimit);
    return std::memcmp(&before, this, sizeof(before)) != 0;
}

CPictureObject::CPictureObject() = default;

CPictureObject::~CPictureObject()
{
    ReleasePicture();
}

void CPictureObject::FinalRelease()
{
    // The picture goes before the bars, because releasing it also stops the auto-scroll timer,
    // whose ticks move the bars.
    CLayoutObject::Destroy();
    ReleasePicture();
    DeleteBars();
}

void CPictureObject::DeleteAllChildren()
{
    CLayoutObject::DeleteAllChildren();
    if (CLayoutObjectList* pList = m_pHotSpots) {
        // The member is cleared before the list is deleted, so that code running during Delete
        // does not find the dying list through it.
        m_pHotSpots = nullptr;
        pList->Delete();
    }
}

bool CPictureObject::RemoveChild(CChild* pChild)
{
    // The base looks among its own children first. For the hot-spot list only the pointer is
    // forgotten; the list is not deleted here, unlike in DeleteAllChildren.
    if (CLayoutObject::RemoveChild(pChild))
        return true;
    if (pChild && pChild == static_cast<CChild*>(m_pHotSpots)) {
        m_pHotSpots = nullptr;
        return true;
    }
    return false;
}

// Makes the list when it is first asked for. The result is null while the object has no POM to
// create it with, so callers have to test it.
CLayoutObjectList* CPictureObject::HotSpotList()
{
    if (!m_pHotSpots && GetPOM()) {
        m_pHotSpots = GetPOM()->CreateTypedObject<CLayoutObjectList>("LayoutObjectList");
        if (m_pHotSpots)
            m_pHotSpots->SetOwner(this);
    }
    return m_pHotSpots;
}

// Drops only the surface made for drawing. The decoded pixels stay, so BuildSurface can call this
// and then build again from them.
void CPictureObject::ReleaseSurface()
{
    if (m_pPicture)
        m_pPicture->Release();
    m_pPicture = nullptr;
    m_bSurfacePrepared = false;
    m_bAtObjectSize = false;
}

// Returns the object to the state before loading: timer stopped, surface, metafile handles, pixels
// and alpha plane gone. Path, bars and hot spots remain. With m_bLoaded false the next
// EnsurePicture reads the file again, and the hot spots are placed again because the size of the
// picture may turn out different.
void CPictureObject::ReleasePicture()
{
    StopAutoScroll();
    ReleaseSurface();
    if (m_hWmf)
        DeleteMetaFile(m_hWmf);
    if (m_hEmf)
        DeleteEnhMetaFile(m_hEmf);
    m_hWmf = nullptr;
    m_hEmf = nullptr;
    m_dib.Destroy();
    m_alphaPlane.clear();
    m_bLoaded = false;
    m_bIsMetafile = false;
    m_bPlaceHotSpots = true;
}

void CPictureObject::LoadPicture()
{
    // Set before the file is tried, so that a missing or damaged file is not opened again at each
    // draw. Only ReleasePicture allows another attempt.
    m_bLoaded = true;
    m_bIsMetafile = PictureExtensionIs(m_path, ".WMF") || PictureExtensionIs(m_path, ".EMF");
    CPx8Document* pDocument = GetDocument();
    // Files are read through the document's cached copy; without a document the path is used as it
    // stands.
    const CStringEx local =
        pDocument ? pDocument->GetCachedFile(m_path.c_str()) : CStringEx(m_path.c_str());
    if (m_bIsMetafile && PictureExtensionIs(m_path, ".WMF")) {
        RECT bounds = {0, 0, 0, 0};
        m_hWmf = pravex::LoadMetafileFile(local.c_str(), &bounds);
        // Bounds that stay at zero give a picture of 1 by 1, so that the mapping in DrawMetafile
        // has no zero extent.
        m_picWidth = PictureAtLeastOne(bounds.right - bounds.left);
        m_picHeight = PictureAtLeastOne(bounds.bottom - bounds.top);
    } else if (m_bIsMetafile) {
        m_hEmf = GetEnhMetaFileA(local.c_str());
        ENHMETAHEADER header = {};
        if (m_hEmf && GetEnhMetaFileHeader(m_hEmf, sizeof(header), &header)) {
            m_picWidth = PictureAtLeastOne(header.rclBounds.right - header.rclBounds.left);
            m_picHeight = PictureAtLeastOne(header.rclBounds.bottom - header.rclBounds.top);
        } else {
            m_picWidth = m_picHeight = 1;
        }
    } else if (!m_dib.GetBits() && pDocument && !m_path.IsEmpty()) {
        // Bitmaps need the document for its loader. The picture size changes only when decoding
        // succeeds; otherwise the size set earlier, such as the one read from storage, stays in
        // force.
        std::unique_ptr<CImageLoader> loader(pDocument->OpenImageLoader(local.c_str()));
        ::CDib decoded;
        if (!loader || !loader->ReadImage(&decoded, nullptr) || !decoded.GetBits()
            || !PictureFromLoader(decoded, m_dib, m_alphaPlane)) {
            // Decoding may stop halfway, so both buffers are emptied together and the pixels and
            // the alpha plane cannot disagree.
            m_dib.Destroy();
            m_alphaPlane.clear();
        } else {
            m_picWidth = PictureAtLeastOne(m_dib.GetWidth());
            m_picHeight = PictureAtLeastOne(std::abs(m_dib.GetHeight()));
        }
    }
    // Bar ranges depend on the picture size, which may be known only now. The page length leaves
    // room for a bar and 2 pixels more: an object 200 wide with a bar size of 14 gives 184.
    UpdateScrollBars();
    const RECT& rect = GetRect();
    if (m_pHBar)
        m_pHBar->SetPage(rect.right - rect.left - m_scrollbarSize - 2);
    if (m_pVBar)
        m_pVBar->SetPage(rect.bottom - rect.top - m_scrollbarSize - 2);
}

// Finds out in which directions the picture is larger than the object and sets the bars' ranges
// and positions to match. The overflow flags mean that a bar is shown, so they stay false unless
// m_scroll is on, even if dragging or auto-scrolling moves the picture.
void CPictureObject::UpdateScrollBars()
{
    const RECT& rect = GetRect();
    int visibleWidth = rect.right - rect.left;
    int visibleHeight = rect.bottom - rect.top;
    m_bHOverflow = m_scroll && visibleWidth < m_picWidth;
    m_bVOverflow = m_scroll && visibleHeight < m_picHeight;
    if (m_pHBar) {
        if (m_bVOverflow)
            visibleWidth -= m_scrollbarSize;
        // A shown vertical bar covers part of the picture, so the range grows by its width: a
        // picture 500 wide in an object of 200 with a bar of 14 shows 186 columns and can move by
        // 314. With wrap-around the range is the full 500, as any column can stand at the left
        // edge.
        m_pHBar->SetRange(m_xWrapAround ? m_picWidth : m_picWidth - visibleWidth);
        m_pHBar->SetPosition(m_scrollXStart);
    }
    if (m_pVBar) {
        if (m_bHOverflow)
            visibleHeight -= m_scrollbarSize;
        m_scrollXStart =
            static_cast<short>(std::min<int>(m_scrollXStart, m_picWidth - visibleWidth));
        m_pVBar->SetRange(m_picHeight - visibleHeight);
        m_scrollYStart =
            static_cast<short>(std::min<int>(m_scrollYStart, m_picHeight - visibleHeight));
        m_pVBar->SetPosition(m_scrollYStart);
    }
}

// Makes a surface of exactly the object's size from the decoded pixels, by loading them whole or
// by tiling. False means no surface was made: in scroll modes, without pixels, for an empty
// rectangle, or when the display manager gives none.
bool CPictureObject::BuildSurface()
{
    if (IsScrollMode() || !m_dib.GetBits())
        return false;
    ReleaseSurface();
    const RECT& rect = GetRect();
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    CDisplayManager* pManager = CDisplayManager::GetDisplayManager();
    if (width <= 0 || height <= 0 || !pManager)
        return false;
    const bool bAlpha = !m_alphaPlane.empty();
    CAdvSurface* pSurface = pManager->CreateAdvSurface(width, height, bAlpha);
    if (!pSurface)
        return false;
    pravex::CDib alpha;
    // The negative height makes this DIB top-down like the alpha plane, so rows are copied in the
    // same order. The palette maps each index to the same grey, which keeps the alpha values
    // unchanged.
    if (bAlpha && alpha.Create(m_picWidth, -m_picHeight, 8)) {
        for (int i = 0; i < 256; ++i)
            alpha.SetPaletteColor(i, RGB(i, i, i));
        for (int y = 0; y < m_picHeight; ++y)
            std::memcpy(alpha.GetBits() + static_cast<std::ptrdiff_t>(y) * alpha.GetStride(),
                        &m_alphaPlane[static_cast<size_t>(y) * m_picWidth], m_picWidth);
    }
    const pravex::CDib* pAlpha = alpha.GetBits() ? &alpha : nullptr;
    if (!(m_flags & kFlagTile)) {
        pSurface->LoadDibs(&m_dib, pAlpha);
    } else if (m_picWidth > 0 && m_picHeight > 0) {
        CAdvSurface* pTile = pManager->CreateAdvSurface(m_picWidth, m_picHeight, bAlpha);
        if (pTile) {
            pTile->LoadDibs(&m_dib, pAlpha);
            const RECT whole = {0, 0, width, height};
            // Tiles start at the top left corner and are cut at the object's edge by the clip
            // rectangle. A picture 100 wide in an object of 250 is copied to 0, 100 and 200, and
            // half of the last copy shows.
            for (int y = 0; y < height; y += m_picHeight)
                for (int x = 0; x < width; x += m_picWidth)
                    pSurface->Copy(x, y, pTile, nullptr, &whole);
            pTile->Release();
        }
        m_alphaPlane.clear();
    }
    m_pPicture = pSurface;
    // Tells DrawPlug that the surface can be copied pixel for pixel without scaling.
    m_bAtObjectSize = true;
    return true;
}

// Scales the picture to the object's size with GDI+ and makes the surface from the result. When
// GDI+ is absent or one of its steps fails, BuildSurface does the work instead, so the picture
// still appears, only without smoothing.
bool CPictureObject::BuildSmoothSurface()
{
    if (IsScrollMode() || !m_dib.GetBits())
        return false;
    const int pictureWidth = m_dib.GetWidth();
    const int pictureHeight = std::abs(m_dib.GetHeight());
    // The plane is used only if it has one entry for each pixel of the DIB; otherwise the copy
    // loop below would read past its end.
    const bool bAlpha =
        m_alphaPlane.size() == static_cast<size_t>(pictureWidth) * pictureHeight && pictureHeight;
    // Without the graphics library the plain stretch is what remains.
    if (!Inkwell::GetGdiPlusDll() || m_dib.GetBitCount() != 24)
        return BuildSurface();
    const RECT& rect = GetRect();
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    CDisplayManager* pManager = CDisplayManager::GetDisplayManager();
    if (width <= 0 || height <= 0 || !pManager)
        return false;

    ::CDib source;
    ::CDib sourceAlpha;
    // The copy has the row order of m_dib, so rows can be copied by index without turning the
    // picture over. The strides may differ, which is why the copy goes row by row.
    if (!source.Create(pictureWidth, pictureHeight, 24, m_dib.IsTopDown()))
        return BuildSurface();
    for (int y = 0; y < pictureHeight; ++y)
        std::memcpy(source.GetBits() + static_cast<std::ptrdiff_t>(y) * source.GetBytesPerRow(),
                    m_dib.GetBits() + static_cast<std::ptrdiff_t>(y) * m_dib.GetStride(),
                    static_cast<size_t>(pictureWidth) * 3);
    if (bAlpha && sourceAlpha.Create(pictureWidth, pictureHeight, 8, true))
        for (int y = 0; y < pictureHeight; ++y)
            std::memcpy(sourceAlpha.GetBits()
                            + static_cast<std::ptrdiff_t>(y) * sourceAlpha.GetBytesPerRow(),
                        &m_alphaPlane[static_cast<size_t>(y) * pictureWidth], pictureWidth);
    Inkwell::BitmapEx picture(&source, sourceAlpha.GetBits() ? &sourceAlpha : nullptr);
    Inkwell::BitmapEx scaled(width, height,
                             bAlpha ? Gdiplus::PixelFormat32bppARGB : Gdiplus::PixelFormat24bppRGB);
    if (!picture.GetNativeImage() || !scaled.GetNativeImage())
        return BuildSurface();
    {
        // The inner block ends the life of the graphics object before the bitmap's pixels are
        // locked, so that drawing has finished by then.
        Inkwell::GraphicsEx graphics(&scaled);
        graphics.DrawImage(&picture, 0, 0, width, height);
    }
    const Gdiplus::Rect whole(0, 0, width, height);
    Gdiplus::BitmapData data{};
    // Pixels are asked for as 32-bit ARGB whatever format the bitmap has, so that both cases share
    // the loop below, where byte 3 of each pixel is its alpha.
    if (scaled.LockBits(&whole, Gdiplus::ImageLockModeRead, Gdiplus::PixelFormat32bppARGB, &data)
        != Gdiplus::Ok)
        return BuildSurface();
    pravex::CDib colour;
    pravex::CDib alpha;
    // Negative heights make top-down DIBs, in the order in which the locked rows are read.
    bool bMade = colour.Create(width, -height, 32) && colour.GetBits();
    if (bMade && bAlpha) {
        bMade = alpha.Create(width, -height, 8) && alpha.GetBits();
        for (int i = 0; bMade && i < 256; ++i)
            alpha.SetPaletteColor(i, RGB(i, i, i));
    }
    for (int y = 0; bMade && y < height; ++y) {
        const BYTE* row =
            static_cast<const BYTE*>(data.Scan0) + static_cast<std::ptrdiff_t>(y) * data.Stride;
        std::memcpy(colour.GetBits() + static_cast<std::ptrdiff_t>(y) * colour.GetStride(), row,
                    static_cast<size_t>(width) * 4);
        if (bAlpha) {
            BYTE* out = alpha.GetBits() + static_cast<std::ptrdiff_t>(y) * alpha.GetStride();
            for (int x = 0; x < width; ++x)
                out[x] = row[x * 4 + 3];
        }
    }
    // Unlocked before the result is looked at, so that the way out through BuildSurface does not
    // leave the bitmap locked.
    scaled.UnlockBits(&data);
    if (!bMade)
        return BuildSurface();
    // The old surface is dropped only once the scaled pixels exist; the ways out to BuildSurface
    // above release it there.
    ReleaseSurface();
    CAdvSurface* pSurface = pManager->CreateAdvSurface(width, height, bAlpha);
    if (!pSurface)
        return false;
    pSurface->LoadDibs(&colour, bAlpha ? &alpha : nullptr);
    m_pPicture = pSurface;
    m_bAtObjectSize = true;
    // The scaled surface is all that is drawn from now on.
    m_dib.Destroy();
    m_alphaPlane.clear();
    return true;
}

// Replaces the surface's alpha by a separate mask image. Only an 8-bit mask is taken; if it is
// absent, cannot be read or has another depth, the surface stays as it was. The surface must have
// been built already.
void CPictureObject::LoadAlphaMask(CPx8View* pView)
{
    if (!m_pPicture || m_alphaPath.IsEmpty() || !pView)
        return;
    CPx8Document* pDocument = GetDocument();
    if (!pDocument)
        return;
    std::unique_ptr<CImageLoader> loader(
        pDocument->OpenImageLoader(pDocument->GetCachedFile(m_alphaPath.c_str()).c_str()));
    ::CDib mask;
    if (!loader || !loader->ReadImage(&mask, nullptr) || !mask.GetBits()
        || mask.GetBitsPerPixel() != 8)
        return;
    pravex::CDib grey;
    // The copy keeps the mask's row order by way of the sign of the height, so rows match by
    // index. The shorter of the two strides bounds each copy.
    if (!grey.Create(mask.GetWidth(), mask.IsTopDown() ? -mask.GetHeight() : mask.GetHeight(), 8))
        return;
    for (int i = 0; i < 256; ++i)
        grey.SetPaletteColor(i, RGB(i, i, i));
    for (int y = 0; y < mask.GetHeight(); ++y)
        std::memcpy(grey.GetBits() + static_cast<std::ptrdiff_t>(y) * grey.GetStride(),
                    mask.GetBits() + static_cast<std::ptrdiff_t>(y) * mask.GetBytesPerRow(),
                    std::min(grey.GetStride(), mask.GetBytesPerRow()));
    CDisplayManager* pManager = CDisplayManager::GetDisplayManager();
    // The channel has the size of the surface, not that of the mask, as it has to cover the scaled
    // picture.
    CAlphaChannel* pAlpha =
        pManager ? pManager->CreateAlphaChannel(m_pPicture->GetWidth(), m_pPicture->GetHeight())
                 : nullptr;
    if (!pAlpha)
        return;
    pAlpha->LoadImage8(&grey);
    m_pPicture->SetAlphaChannel(pAlpha);
    pAlpha->Release();
}

// Used when the picture has no transparent colour. The surface still gets the view's key colour,
// and the remapping is given -1 where ApplyTransparentColor gives a colour. Without a view the
// preset key 0xFF00FF is set and nothing is remapped.
void CPictureObject::ApplyColorKey(CPx8View* pView)
{
    if (!m_pPicture)
        return;
    DWORD key = 0xFF00FF;
    DWORD nearKey = 0xFE00FE;
    if (pView) {
        pView->GetColorKeys(key, nearKey);
        pView->RemapSurfaceColors(*m_pPicture, static_cast<DWORD>(-1));
    }
    m_pPicture->SetColorKey(static_cast<int>(key));
}

void CPictureObject::ApplyTransparentColor(CPx8View* pView)
{
    if (!m_pPicture || !pView)
        return;
    DWORD key = 0xFF00FF;
    DWORD nearKey = 0xFE00FE;
    pView->GetColorKeys(key, nearKey);
    // The high byte of m_transparentColor holds the flag for no transparency, so only the lower 24
    // bits are passed as the colour. The key set afterwards is the one the view named to the
    // remapping.
    pView->RemapSurfaceColors(*m_pPicture, m_transparentColor & 0xFFFFFF);
    m_pPicture->SetColorKey(static_cast<int>(key));
}

// Turns the decoded pixels into the drawable surface, then adds the mask and the colour key, both
// of which need the surface to exist. Metafiles are played directly and scroll modes draw from the
// pixels, so neither gets a surface here.
void CPictureObject::PreparePictureSurface(CPx8View* pView)
{
    if (m_bIsMetafile || !m_dib.GetBits() || m_bSurfacePrepared)
        return;
    m_bSurfacePrepared = true;
    m_bAtObjectSize = false;
    if (IsScrollMode())
        return;
    // Smoothing needs both flags and is left out for tiles, which are not scaled, and for pictures
    // with a transparent colour: blended edge pixels would no longer equal that colour and would
    // show as a fringe.
    const bool bSmooth = (m_flags & kFlagSmoothB) && (m_flags & kFlagSmoothA)
                         && !(m_flags & kFlagTile) && (m_transparentColor & kNoTransparentColor)
                         && !pravex::IsWindowsNT4OrEarlier();
    if (!(bSmooth ? BuildSmoothSurface() : BuildSurface()))
        return;
    LoadAlphaMask(pView);
    if (m_transparentColor & kNoTransparentColor)
        ApplyColorKey(pView);
    else
        ApplyTransparentColor(pView);
}

// Called from the drawing paths and cheap when nothing has changed. It loads after a release, and
// moves the hot spots after the bars or the rectangle have moved.
void CPictureObject::EnsurePicture(CPx8View* pView)
{
    if (!m_bLoaded) {
        LoadPicture();
        PreparePictureSurface(pView);
    }
    if (m_bPlaceHotSpots) {
        PlaceHotSpots();
        m_bPlaceHotSpots = false;
    }
}

// Works out the place of each hot spot as fractions of the object's size, in list order, which
// PlaceHotSpots relies on to pair them by index. It does nothing while m_placingDepth is above 0:
// positions already rounded to pixels would otherwise be read back and the spots would drift.
void CPictureObject::BuildHotSpotWrappers()
{
    if (m_placingDepth > 0)
        return;
    m_wrappers.clear();
    if (!m_pHotSpots)
        return;
    RECT reference = GetRect();
    const int width = reference.right - reference.left;
    const int height = reference.bottom - reference.top;
    float rightLimit = 1.0f;
    float bottomLimit = 1.0f;
    if (IsScrollMode() && width > 0 && height > 0) {
        // Fractions are measured from where the picture's corner lies after scrolling. With the
        // object at 100 and the bar at 50 the corner is at 50, so a spot at 120 in an object 200
        // wide gets 70 / 200 = 0.35.
        OffsetRect(&reference, -(m_pHBar ? m_pHBar->GetPosition() : 0),
                   -(m_pVBar ? m_pVBar->GetPosition() : 0));
        // In scroll modes spots may lie beyond the visible part, so the limits can exceed 1: a
        // picture 500 wide in an object of 200 gives 499 / 200 = 2.495.
        rightLimit = static_cast<float>(m_picWidth < 60 ? m_picWidth : m_picWidth - 1) / width;
        bottomLimit = static_cast<float>(m_picHeight < 60 ? m_picHeight : m_picHeight - 1) / height;
    }
    for (CLayoutObject* pObject = m_pHotSpots->GetFirstObject(); pObject;
         pObject = dynamic_cast<CLayoutObject*>(pObject->GetNextElement())) {
        HotSpotFractions wrapper;
        // An object without area gives no fractions, but an entry is still added so that entries
        // and hot spots stay in step.
        if (width > 0 && height > 0) {
            const RECT& r = pObject->GetRect();
            wrapper.left = static_cast<float>(r.left - reference.left) / width;
            wrapper.top = static_cast<float>(r.top - reference.top) / height;
            wrapper.right = static_cast<float>(r.right - reference.left) / width;
            wrapper.bottom = static_cast<float>(r.bottom - reference.top) / height;
        }
        // The stored fractions now differ from where the spot really is, so it has to be moved at
        // the next chance.
        if (wrapper.Clamp(rightLimit, bottomLimit, 0.0f, 0.0f))
            m_bPlaceHotSpots = true;
        m_wrappers.push_back(wrapper);
    }
}

// Moves the hot spots to where their fractions put them on the scrolled picture. It stops at the
// shorter of the two lists, so a spot without an entry stays where it is.
void CPictureObject::PlaceHotSpots()
{
    if (!m_pHotSpots)
        return;
    ++m_placingDepth;
    const RECT& rect = GetRect();
    RECT reference = rect;
    if (IsScrollMode() && m_pHBar && m_pVBar)
        OffsetRect(&reference, -m_pHBar->GetPosition(), -m_pVBar->GetPosition());
    const double width = reference.right - reference.left;
    const double height = reference.bottom - reference.top;
    // Rounds to the nearest pixel: from an origin of 100, a size of 200 and a fraction of 0.333
    // give 66.6, hence 167.
    const auto at = [](LONG origin, double size, float fraction) {
        return origin + static_cast<LONG>(size * fraction + 0.5);
    };
    size_t i = 0;
    for (CLayoutObject* pObject = m_pHotSpots->GetFirstObject(); pObject && i < m_wrappers.size();
         pObject = dynamic_cast<CLayoutObject*>(pObject->GetNextElement()), ++i) {
        const HotSpotFractions& w = m_wrappers[i];
        RECT placed = {at(reference.left, width, w.left), at(reference.top, height, w.top),
                       at(reference.left, width, w.right), at(reference.top, height, w.bottom)};
        // A spot that has left the view on the left reappears one picture width further right,
        // where wrap-around draws the second copy. In a picture 500 wide scrolled by 300, a spot
        // at 10 to 50 lands at 210 to 250 from the object's edge.
        if (placed.right < rect.left)
            OffsetRect(&placed, m_picWidth, 0);
        pObject->Animate(placed, nullptr);
    }
    --m_placingDepth;
}

BOOL CPictureObject::NeedAlpha()
{
    // The mask path counts before anything is loaded. The surface is asked as well because
    // BuildSmoothSurface empties the plane once the alpha is in the surface.
    return !m_alphaPlane.empty() || !m_alphaPath.IsEmpty()
           || (m_pPicture && m_pPicture->GetAlphaChannel());
}

// Hot spots are upright rectangles and scrolled pictures are copied unturned, so an object with
// either cannot be rotated.
BOOL CPictureObject::CanRotate()
{
    return !(m_pHotSpots && m_pHotSpots->GetFirstObject()) && !IsScrollMode();
}

POINT CPictureObject::GetRotationCenter()
{
    const RECT& rect = GetRect();
    // The stored centre is an offset from the middle of the object: for a rectangle from 100 to
    // 300 and an offset of 20 it lies at 220.
    return {m_centerOffset.x + (rect.left + rect.right) / 2,
            m_centerOffset.y + (rect.top + rect.bottom) / 2};
}

BOOL CPictureObject::InsideObj(POINT point)
{
    // Instead of turning the object, the point is turned back by the same angle and then tested
    // against the upright rectangle.
    if (m_rotation != 0.0)
        RotatePoints(&point, 1, -m_rotation * kPictureDegreesToRadians, GetRotationCenter());
    return CLayoutObject::InsideObj(point);
}

RECT CPictureObject::GetObjectSurfaceRectPlug()
{
    const RECT& rect = GetRect();
    if (m_rotation == 0.0)
        return rect;
    const POINT centre = GetRotationCenter();
    // The corners are given as the last pixels inside, hence the 1 taken off; it is added again
    // below because a RECT's right and bottom lie just outside.
    RECT bounds = GetRotatedRectBounds({rect.left, rect.top}, {rect.right - 1, rect.bottom - 1},
                                       m_rotation * kPictureDegreesToRadians, centre);
    bounds.right += 1;
    bounds.bottom += 1;
    // DrawRotated turns the rectangle's edges, not its pixels' corners, about the centre: half a
    // pixel apart, so a quarter turn would lose a column of the picture to the bounds above.
    const RECT drawn =
        pixels::TurnedBounds({rect, m_rotation * kPictureDegreesToRadians, centre, rect});
    UnionRect(&bounds, &bounds, &drawn);
    return bounds;
}

// Gets the object ready for a page: paths, bars, hot spots, then the picture. A picture already
// loaded is dropped, as its path may have been adjusted. Unless the flag for loading on first draw
// is set, the file is read here.
BOOL CPictureObject::Prepare(CPx8View* pView)
{
    BOOL result = CLayoutObject::Prepare(pView);
    if (CPx8Document* pDocument = GetDocument()) {
        m_path = pDocument->AdjustPath(m_path.c_str());
        if (!m_alphaPath.IsEmpty())
            m_alphaPath = pDocument->AdjustPath(m_alphaPath.c_str());
    }
    // The order matters: the fractions are measured from the bars' positions, and placing the
    // spots needs the fractions.
    UpdateScrollBars();
    BuildHotSpotWrappers();
    PlaceHotSpots();
    if (m_pHotSpots && !m_pHotSpots->Prepare(pView))
        result = 0;
    ReleasePicture();
    // ReleasePicture has just asked for the hot spots to be placed, but that was done above.
    m_bPlaceHotSpots = false;
    if (m_path.IsEmpty())
        return result;
    const bool bWmf = PictureExtensionIs(m_path, ".WMF")
                      && (pravex::IsHttpUrl(m_path.c_str()) || pravex::FileExists(m_path.c_str()));
    if (!(m_flags & kFlagLoadOnFirstDraw)) {
        LoadPicture();
    } else if (!bWmf) {
        CPx8Document* pDocument = GetDocument();
        if (!pDocument)
            return E_FAIL;
        // With loading put off, the document is only told about the file now, and it is decoded at
        // the first draw. A WMF that exists or lies on the web skips this step.
        pDocument->PrepareFile(m_path.c_str());
    }
    return result;
}

BOOL CPictureObject::UnPrepare(CPx8View* pView)
{
    CLayoutObject::UnPrepare(pView);
    ReleasePicture();
    if (m_pHBar)
        m_pHBar->SetPosition(m_scrollXStart);
    if (m_pVBar)
        m_pVBar->SetPosition(m_scrollYStart);
    return m_pHotSpots ? m_pHotSpots->UnPrepare(pView) : 1;
}

BOOL CPictureObject::PrepareWinCtrls(CPx8View* pView)
{
    return m_pHotSpots ? m_pHotSpots->PrepareWinCtrls(pView) : 0;
}

BOOL CPictureObject::RemoveWinCtrls(CPx8View* pView)
{
    return m_pHotSpots ? m_pHotSpots->RemoveWinCtrls(pView) : 1;
}

// Rebuilds the surface for this screen from the pixels still held. A picture that has not been
// loaded yet is left alone and gets its surface when it is first drawn.
BOOL CPictureObject::PrepareForScreen(CPx8View* pView, CAdvSurface* pPrimary)
{
    BOOL result = CLayoutObject::PrepareForScreen(pView, pPrimary);
    if (m_pHotSpots && !m_pHotSpots->PrepareForScreen(pView, pPrimary))
        result = 0;
    if (m_bLoaded) {
        m_bSurfacePrepared = false;
        PreparePictureSurface(pView);
    }
    return result;
}

void CPictureObject::Show(CPx8View* pView)
{
    CLayoutObject::Show(pView);
    if (m_pHotSpots)
        m_pHotSpots->Show(pView);
}

void CPictureObject::Hide(CPx8View* pView)
{
    CLayoutObject::Hide(pView);
    if (m_pHotSpots)
        m_pHotSpots->Hide(pView);
}

void CPictureObject::PostHide(CPx8View* pView)
{
    if (m_flags & kFlagReleaseWhenHidden)
        ReleasePicture();
    CLayoutObject::PostHide(pView);
    if (m_pHotSpots)
        m_pHotSpots->PostHide(pView);
}

// A mere move keeps the picture. A change of size outside an animation drops it, so that the next
// draw builds one that fits. During an animation that would mean reading the file at each step, so
// it is rebuilt once, at the first change of size, and StopAnimation drops it at the end.
void CPictureObject::Animate(const RECT& rect, CPx8View* pView)
{
    const RECT& old = GetRect();
    const bool bResized = rect.right - rect.left != old.right - old.left
                          || rect.bottom - rect.top != old.bottom - old.top;
    if (bResized && !(m_flags & kFlagTile)) {
        if (!IsAnimating()) {
            ReleasePicture();
        } else if (!m_bAnimationRebuilt) {
            ReleasePicture();
            // The base takes the new rectangle first, because EnsurePicture builds the surface to
            // the size GetRect gives.
            CLayoutObject::Animate(rect, pView);
            EnsurePicture(pView);
            m_bAnimationRebuilt = true;
        }
    }
    CLayoutObject::Animate(rect, pView);
    m_bPlaceHotSpots = true;
}

void CPictureObject::StopAnimation(void* pPlug, CPx8View* pView)
{
    CLayoutObject::StopAnimation(pPlug, pView);
    // Several animations can run on one object; the surface made on the way is dropped only after
    // the last of them has stopped.
    if (!IsAnimating() && m_bAnimationRebuilt) {
        ReleasePicture();
        m_bAnimationRebuilt = false;
    }
}

void CPictureObject::DrawMetafile(CAdvSurface* pSurface, const RECT& rect, const RECT* pClip)
{
    CSurfaceDC dc(pSurface, pClip);
    HDC hdc = dc.GetHDC();
    if (!hdc)
        return;
    const int saved = SaveDC(hdc);
    // A metafile can draw outside its own bounds, so it is clipped to the object. SaveDC and
    // RestoreDC undo the clipping and mapping before the DC goes back to the surface.
    IntersectClipRect(hdc, rect.left, rect.top, rect.right, rect.bottom);
    if (m_hWmf) {
        // This mode scales both directions independently: a picture of 100 by 50 in a rectangle of
        // 200 by 200 is stretched 2 times across and 4 times down.
        SetMapMode(hdc, MM_ANISOTROPIC);
        SetWindowExtEx(hdc, m_picWidth, m_picHeight, nullptr);
        SetViewportOrgEx(hdc, rect.left, rect.top, nullptr);
        SetViewportExtEx(hdc, rect.right - rect.left, rect.bottom - rect.top, nullptr);
        PlayMetaFile(hdc, m_hWmf);
    } else if (m_hEmf) {
        CGradientEmfPlayer::Play(hdc, m_hEmf, rect);
    }
    RestoreDC(hdc, saved);
    dc.Release();
}

void CPictureObject::DrawHotSpots(CAdvSurface* pSurface, const POINT* pOffset, const RECT* pClip,
                                  CPx8View* pView, DRAWCONTEXT context)
{
    if (m_pHotSpots)
        m_pHotSpots->Draw(pSurface, pOffset, pClip, pView, context);
}

// Draws the picture and then the hot spots above it. The offset leads from page coordinates to
// those of the surface, and null means none.
void CPictureObject::DrawPlug(CAdvSurface* pSurface, const POINT* pOffset, const RECT* pClip,
                              CPx8View* pView, DRAWCONTEXT context)
{
    if (!pSurface)
        return;
    POINT offset = pOffset ? *pOffset : POINT{0, 0};
    if (m_bRenderingOwn && context == DRAW_PLUGSURFACE) {
        // Cleared at once, so that hot spots drawn further down in the same context do not run
        // through this branch.
        m_bRenderingOwn = false;
        // The own surface covers the turned bounds, not only the object rectangle.
        const RECT bounds = GetObjectSurfaceRectPlug();
        offset = {-bounds.left, -bounds.top};
        // The picture must be loaded first, since PrepareOwnSurface asks whether it is a metafile
        // and only loading finds that out.
        EnsurePicture(pView);
        PrepareOwnSurface(pSurface, pView);
    }
    if (IsScrollMode()) {
        DrawScrolled(pSurface, offset, pClip, pView);
        return;
    }
    RECT rect = GetRect();
    OffsetRect(&rect, offset.x, offset.y);
    EnsurePicture(pView);
    if (m_bIsMetafile) {
        DrawMetafile(pSurface, rect, pClip);
    } else if (m_pPicture) {
        // An angle whose whole degrees are a multiple of 360, such as 0 or 720, takes the plain
        // copy.
        const bool bTurned = static_cast<long long>(m_rotation) % 360 != 0;
        if (!m_bAtObjectSize || bTurned) {
            if (bTurned) {
                POINT centre = GetRotationCenter();
                // The centre is in page coordinates and has to move with the rectangle.
                centre.x += offset.x;
                centre.y += offset.y;
                pSurface->DrawRotated(&rect, m_rotation * kPictureDegreesToRadians, centre,
                                      m_pPicture, nullptr, pClip);
            } else {
                pSurface->StretchBlt(&rect, m_pPicture, nullptr, pClip);
            }
        } else {
            pSurface->Blt(rect.left, rect.top, m_pPicture, nullptr, pClip);
        }
    }
    DrawHotSpots(pSurface, &offset, pClip, pView, context);
}

void CPictureObject::RenderPlugSurface(CPx8View* pView)
{
    // The base hands the own surface to DrawPlug; the flag has it prepared there first, and
    // keeps other surfaces drawn in the same context (a container's) as they are.
    m_bRenderingOwn = true;
    CLayoutObject::RenderPlugSurface(pView);
    // Cleared again in case the base returned without reaching DrawPlug.
    m_bRenderingOwn = false;
}

void CPictureObject::PrepareOwnSurface(CAdvSurface* pSurface, CPx8View* pView)
{
    // What the picture leaves uncovered must not count as its shape for a shadow or a glow.
    if (CAlphaChannel* pAlpha = pSurface->GetAlphaChannel()) {
        pAlpha->Fill(nullptr, 0);
        return;
    }
    // An upright bitmap without a transparent colour fills its rectangle, so no key is needed.
    // Metafiles, turned pictures and transparent ones leave gaps, which are filled with the key
    // colour so that they count as empty.
    if ((m_transparentColor & kNoTransparentColor) && !m_bIsMetafile && m_rotation == 0.0)
        return;
    DWORD key = 0xFF00FF;
    DWORD nearKey = 0xFE00FE;
    if (pView)
        pView->GetColorKeys(key, nearKey);
    pSurface->Fill(nullptr, key, nullptr);
    pSurface->SetColorKey(static_cast<int>(key));
}

// Draws the visible part of a scrolled picture in layers: pixels, hot spots, then the bars, which
// must lie on top of both.
void CPictureObject::DrawScrolled(CAdvSurface* pSurface, const POINT& offset, const RECT* pClip,
                                  CPx8View* pView)
{
    RECT rect = GetRect();
    OffsetRect(&rect, offset.x, offset.y);
    RECT clipped = rect;
    if (pClip)
        IntersectRect(&clipped, &clipped, pClip);
    if (IsRectEmpty(&clipped))
        return;
    EnsurePicture(pView);
    // Worked out again after EnsurePicture, as loading may only now have set the picture size.
    m_bHOverflow = m_scroll && rect.right - rect.left < m_picWidth;
    m_bVOverflow = m_scroll && rect.bottom - rect.top < m_picHeight;
    const int visibleWidth = rect.right - rect.left - (m_bVOverflow ? m_scrollbarSize : 0);
    const int visibleHeight = rect.bottom - rect.top - (m_bHOverflow ? m_scrollbarSize : 0);
    if (m_bIsMetafile) {
        DrawMetafile(pSurface, rect, &clipped);
    } else if (m_dib.GetBits()) {
        CSurfaceDC dc(pSurface, &clipped);
        if (HDC hdc = dc.GetHDC()) {
            const int sourceX = m_pHBar ? m_pHBar->GetPosition() : 0;
            // The DIB is bottom-up, so its source rows count from the bottom. For a picture 400
            // high, scrolled down by 50 with 186 rows visible, the lowest visible row is 400 - 50
            // - 186 = 164.
            const int sourceY =
                m_picHeight - (m_pVBar ? m_pVBar->GetPosition() : 0) - visibleHeight;
            StretchDIBits(hdc, rect.left, rect.top, visibleWidth, visibleHeight, sourceX, sourceY,
                          visibleWidth, visibleHeight, m_dib.GetBits(), m_dib.GetHeader(),
                          DIB_RGB_COLORS, SRCCOPY);
            // The second copy begins where the first one ends: with a picture 500 wide scrolled by
            // 400, column 0 follows 100 pixels from the left edge. The clip region cuts off what
            // is too much.
            if (m_xWrapAround)
                StretchDIBits(hdc, rect.left + m_picWidth - sourceX, rect.top, visibleWidth,
                              visibleHeight, 0, sourceY, visibleWidth, visibleHeight,
                              m_dib.GetBits(), m_dib.GetHeader(), DIB_RGB_COLORS, SRCCOPY);
            // The DC is given back before the hot spots draw on the same surface.
            dc.Release();
        }
    }
    DrawHotSpots(pSurface, &offset, &clipped, pView, DRAW_BACKBUFFER);
    DrawScrollBars(pSurface, offset, pClip);
}

void CPictureObject::DrawScrollBars(CAdvSurface* pSurface, const POINT& offset, const RECT* pClip)
{
    CSurfaceDC dc(pSurface, pClip);
    HDC hdc = dc.GetHDC();
    if (!hdc)
        return;
    // Moves the origin instead of the rectangles, so that the bars keep their rectangles in page
    // coordinates.
    SetViewportOrgEx(hdc, offset.x, offset.y, nullptr);
    const RECT& rect = GetRect();
    const int size = m_scrollbarSize;
    if (m_pVBar && m_bVOverflow) {
        // Where both bars show, each stops short of the corner. In an object of 200 by 200 with a
        // bar size of 14, the vertical bar covers 186 to 200 across and 0 to 186 down.
        m_pVBar->SetBarRect(
            {rect.right - size, rect.top, rect.right, rect.bottom - (m_bHOverflow ? size : 0)});
        m_pVBar->DrawBar(hdc);
    }
    if (m_pHBar && m_bHOverflow) {
        m_pHBar->SetBarRect(
            {rect.left, rect.bottom - size, rect.right - (m_bVOverflow ? size : 0), rect.bottom});
        m_pHBar->DrawBar(hdc);
    }
    // Neither bar covers the square where they meet, so it is filled in the button colour.
    if (m_pHBar && m_bHOverflow && m_bVOverflow) {
        const RECT corner = {rect.right - size, rect.bottom - size, rect.right, rect.bottom};
        HBRUSH brush = CreateSolidBrush(m_pHBar->GetButtonColor());
        FillRect(hdc, &corner, brush);
        DeleteObject(brush);
    }
    dc.Release();
}

// Makes both bars even when the picture overflows one way only, so that callers can use either
// pointer straight afterwards. A bar that exists keeps its colours and position.
void CPictureObject::CreateMissingBars()
{
    if (!m_pHBar) {
        m_pHBar = std::make_unique<CPx8ScrollBar>(FALSE);
        m_scrollXStart = 0;
    }
    if (!m_pVBar) {
        m_pVBar = std::make_unique<CPx8ScrollBar>(TRUE);
        m_scrollYStart = 0;
    }
}

void CPictureObject::DeleteBars()
{
    m_pHBar.reset();
    m_pVBar.reset();
}

void CPictureObject::BarScrolled(CPx8View* pView)
{
    // The flag is set before the view is tested, so the hot spots follow the picture even if there
    // is no view to repaint.
    m_bPlaceHotSpots = true;
    if (!pView)
        return;
    RECT rect = GetRect();
    pView->InvalidateAnimationBuffer(&rect);
    pView->InvalidateObject(this, 1);
    InvalidateObjectSurface(15);
}

void CPictureObject::OnHorizontalScroll(CPx8View* pView)
{
    BarScrolled(pView);
}

void CPictureObject::OnVerticalScroll(CPx8View* pView)
{
    BarScrolled(pView);
}

// Repeats the scrolling while a bar arrow is held down. The horizontal bar comes first; the
// vertical one is considered only if that is not held.
void CPictureObject::TimerEvent(CPx8View* pView)
{
    constexpr int kHeld = CPx8ScrollBar::kFirstHeld | CPx8ScrollBar::kSecondPressed;
    const bool bHorizontal = m_pHBar && (m_pHBar->GetPressed() & kHeld);
    CPx8ScrollBar* pBar =
        bHorizontal ? m_pHBar.get()
                    : (m_pVBar && (m_pVBar->GetPressed() & kHeld) ? m_pVBar.get() : nullptr);
    if (!pBar || !pView)
        return;
    HANDLE hLock = pView->GetDisplayMutex();
    // A view without a mutex is used without waiting. If the display thread keeps the lock too
    // long, the bar is left unmoved.
    if (hLock && WaitForSingleObject(hLock, kPictureLockWait) != WAIT_OBJECT_0)
        return;
    HWND hWnd = pView->GetWindowHandle();
    HDC hdc = hWnd ? GetDC(hWnd) : nullptr;
    ScrollBarResult result;
    pBar->OnRepeatTimer(result, hdc);
    if (hdc)
        ReleaseDC(hWnd, hdc);
    if (bHorizontal)
        OnHorizontalScroll(pView);
    else
        OnVerticalScroll(pView);
    // Only a held arrow repeats: once it is let go the timer is not made again.
    if (pBar->GetPressed() & kHeld)
        pView->CreateTimer(this, kPictureHeldBarPeriod, 0);
    if (hLock)
        ReleaseMutex(hLock);
}

// Sets the scrolling speed from the pointer's distance to the object's edge and starts the timer
// when there is something to do. A direction in which the picture fits stays at 0.
void CPictureObject::CheckAutoScroll(POINT point, CPx8View* pView)
{
    if (!m_autoScroll)
        return;
    const RECT& rect = GetRect();
    const int border = m_autoScrollBorder;
    // Outside the border zones a speed is 0, so that moving back to the middle stops it; a zone
    // of no width (a border of 0 or less) holds no point, so the divisions never see 0.
    int speedX = 0;
    int speedY = 0;
    const RECT left = {rect.left, rect.top, rect.left + border, rect.bottom};
    const RECT right = {rect.right - border, rect.top, rect.right, rect.bottom};
    const RECT top = {rect.left, rect.top, rect.right, rect.top + border};
    const RECT bottom = {rect.left, rect.bottom - border, rect.right, rect.bottom};
    if (rect.right - rect.left < m_picWidth) {
        // The speed grows towards the edge and is at least 1 inside the zone. For an edge at 100
        // and a border of 20, a point at 110 gives -10 * 10 / 20 - 1 = -6, one at 119 gives -1,
        // and one at 100 gives -11.
        if (PtInRect(&left, point))
            speedX = (point.x - (rect.left + border)) * 10 / border - 1;
        else if (PtInRect(&right, point))
            speedX = (point.x - (rect.right - border)) * 10 / border + 1;
    }
    if (rect.bottom - rect.top < m_picHeight) {
        if (PtInRect(&top, point))
            speedY = (point.y - (rect.top + border)) * 10 / border - 1;
        else if (PtInRect(&bottom, point))
            speedY = (point.y - (rect.bottom - border)) * 10 / border + 1;
    }
    m_speedX = speedX;
    m_speedY = speedY;
    m_pAutoScrollView = pView;
    // One periodic timer serves the object, and later calls only change the speeds it reads. It
    // holds a plain pointer to the object, so it has to be stopped before the object goes, which
    // ReleasePicture does.
    if ((speedX || speedY) && !m_autoScrollTimer)
        m_autoScrollTimer = timeSetEvent(kPictureAutoScrollPeriod, kPictureAutoScrollResolution,
                                         &CPictureObject::AutoScrollTimerProc,
                                         reinterpret_cast<DWORD_PTR>(this), TIME_PERIODIC);
}

// Windows calls this on a thread of its own, not on the one that handles the window's messages.
void CALLBACK CPictureObject::AutoScrollTimerProc(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR)
{
    reinterpret_cast<CPictureObject*>(user)->AutoScrollTick();
}

// Moves the bars by one step. The speeds are copied first, since CheckAutoScroll may change them
// meanwhile. With both at 0 the timer ends itself, and the next CheckAutoScroll with a speed
// starts a new one.
void CPictureObject::AutoScrollTick()
{
    const int speedX = m_speedX;
    const int speedY = m_speedY;
    if (!speedX && !speedY) {
        StopAutoScroll();
        return;
    }
    CPx8View* pView = m_pAutoScrollView;
    HWND hWnd = pView ? pView->GetWindowHandle() : nullptr;
    POINT pointer = {0, 0};
    RECT client = {0, 0, 0, 0};
    // With the pointer outside the window nothing moves, but the timer runs on and scrolling
    // resumes when the pointer returns.
    if (!hWnd || !GetCursorPos(&pointer) || !ScreenToClient(hWnd, &pointer)
        || !GetClientRect(hWnd, &client) || !PtInRect(&client, pointer))
        return;
    // The display thread draws from the bars' positions: move them under its lock, not beside
    // it.
    HANDLE hLock = pView->GetDisplayMutex();
    // A step that cannot get the lock in time is left out; the periodic timer brings the next one.
    if (hLock && WaitForSingleObject(hLock, kPictureLockWait) != WAIT_OBJECT_0)
        return;
    if (m_pHBar && speedX) {
        const int position = m_pHBar->GetPosition() + speedX;
        // The remainder of a negative number is negative in C++, so the width is added and the
        // remainder taken again. In a picture 500 wide, -3 becomes 497 and 503 becomes 3.
        m_pHBar->SetPosition(m_xWrapAround && m_picWidth > 0
                                 ? ((position % m_picWidth) + m_picWidth) % m_picWidth
                                 : position);
    }
    if (m_pVBar && speedY)
        m_pVBar->SetPosition(m_pVBar->GetPosition() + speedY);
    RECT rect = GetRect();
    pView->InvalidateAnimationBuffer(&rect);
    pView->InvalidateObject(this, 1);
    m_bPlaceHotSpots = true;
    if (hLock)
        ReleaseMutex(hLock);
}

void CPictureObject::StopAutoScroll()
{
    // The exchange gives the id to one caller only, so the timer is not killed twice when its own
    // tick and another thread stop it together.
    if (const UINT id = m_autoScrollTimer.exchange(0))
        timeKillEvent(id);
}

// Records the WMF again with its colours mapped by the view and puts the new recording in its
// place. FALSE leaves the old metafile as it was: with no WMF or no view, or when the recording
// cannot be made.
BOOL CPictureObject::RemapMetafileColors(CPx8View* pView)
{
    if (!m_hWmf || !pView)
        return FALSE;
    HDC hRecorder = CreateMetaFileA(nullptr);
    if (!hRecorder)
        return FALSE;
    struct Remap
    {
        CPx8View* pView;
        HDC hRecorder;
    } remap = {pView, hRecorder};
    MFENUMPROC proc = [](HDC, HANDLETABLE* pTable, METARECORD* pRecord, int objects,
                         LPARAM param) -> int {
        auto* pRemap = reinterpret_cast<Remap*>(param);
        if (pRecord->rdFunction == META_EOF)
            return 1; // closing the recording ends it
        const DWORD words = pRecord->rdSize;
        // rdSize counts 16-bit words, hence the doubling. The work is done on a copy, so the
        // original metafile stays unchanged.
        std::vector<BYTE> copy(reinterpret_cast<const BYTE*>(pRecord),
                               reinterpret_cast<const BYTE*>(pRecord) + size_t{words} * 2);
        // Where each record keeps its colour, in bytes from the record's start.
        size_t at = 0;
        switch (pRecord->rdFunction) {
        case META_SETBKCOLOR:
        case META_SETTEXTCOLOR:
            // A record begins with a 4-byte size and a 2-byte function number, so its parameters
            // start at byte 6. A brush has a 2-byte style before its colour, giving 8; a pen has a
            // 2-byte style and a 4-byte width, giving 12.
            at = 6;
            break;
        case META_CREATEBRUSHINDIRECT:
            at = 8;
            break;
        case META_CREATEPENINDIRECT:
            at = 12;
            break;
        default:
            break;
        }
        // A record too short to hold a colour at that place is passed on as it is.
        if (at && at + 4 <= copy.size()) {
            DWORD colour = 0;
            std::memcpy(&colour, &copy[at], 4);
            DWORD mapped = colour;
            if (pRemap->pView->MapColor(&mapped, &colour, 1, 1) == S_OK)
                std::memcpy(&copy[at], &mapped, 4);
        }
        PlayMetaFileRecord(pRemap->hRecorder, pTable, reinterpret_cast<METARECORD*>(copy.data()),
                           static_cast<UINT>(objects));
        return 1;
    };
    EnumMetaFile(nullptr, m_hWmf, proc, reinterpret_cast<LPARAM>(&remap));
    HMETAFILE hRemapped = CloseMetaFile(hRecorder);
    if (!hRemapped)
        return FALSE;
    // The old metafile is deleted only now that its replacement exists.
    DeleteMetaFile(m_hWmf);
    m_hWmf = hRemapped;
    return TRUE;
}

bool CPictureObject::Save(CStorage* pStorage, bool bDeep)
{
    if (!CLayoutObject::Save(pStorage, bDeep))
        return false;
    pStorage->Save("Path", m_path.c_str());
    pStorage->Save("Flags", m_flags);
    pStorage->Save("TransparentColor", m_transparentColor);
    pStorage->Save("PicWidth", m_picWidth);
    pStorage->Save("PicHeight", m_picHeight);
    pStorage->Save("AlphaPath", m_alphaPath.c_str());
    pStorage->Save("Scroll", static_cast<LONG>(m_scroll));
    pStorage->Save("DragScroll", static_cast<LONG>(m_dragScroll));
    pStorage->Save("AutoScroll", m_autoScroll != 0);
    pStorage->Save("ScrollXStart", m_scrollXStart);
    pStorage->Save("ScrollYStart", m_scrollYStart);
    pStorage->Save("XWrapAround", m_xWrapAround != 0);
    pStorage->Save("AutoScrollBorder", m_autoScrollBorder);
    if (IsScrollMode()) {
        pStorage->Save("ScrollbarSize", m_scrollbarSize);
        // One set of colours is stored for both bars, as the setters give both the same; the
        // horizontal bar speaks for the pair.
        CPx8ScrollBar* pBar = m_pHBar ? m_pHBar.get() : m_pVBar.get();
        if (pBar) {
            pStorage->Save("ScrollFrameColor", static_cast<DWORD>(pBar->GetFrameColor()));
            pStorage->Save("ScrollPaperColor", static_cast<DWORD>(pBar->GetPaperColor()));
            pStorage->Save("ScrollBarColor", static_cast<DWORD>(pBar->GetBarColor()));
            pStorage->Save("ScrollButtonColor", static_cast<DWORD>(pBar->GetButtonColor()));
        }
    }
    pStorage->Save("Rotate", m_rotation);
    pStorage->Save("RotateCenter", m_centerOffset);
    pStorage->Save("Expanded", static_cast<LONG>(m_expanded));
    pStorage->SaveObjectRef("HotSpots", m_pHotSpots, bDeep);
    return true;
}

bool CPictureObject::Load(CStorage* pStorage)
{
    if (!CLayoutObject::Load(pStorage))
        return false;
    CString text;
    if (pStorage->Load("Path", text))
        m_path = text.GetString();
    pStorage->Load("Flags", m_flags);
    pStorage->Load("TransparentColor", m_transparentColor);
    pStorage->Load("PicWidth", m_picWidth);
    pStorage->Load("PicHeight", m_picHeight);
    if (pStorage->Load("AlphaPath", text))
        m_alphaPath = text.GetString();
    // A value missing from storage leaves the member as it is. The number in between is needed
    // because storage holds a LONG.
    LONG number = m_scroll;
    if (pStorage->Load("Scroll", number))
        m_scroll = number;
    number = m_dragScroll;
    if (pStorage->Load("DragScroll", number))
        m_dragScroll = number;
    pStorage->Load("ScrollbarSize", m_scrollbarSize);
    pStorage->Load("ScrollXStart", m_scrollXStart);
    pStorage->Load("ScrollYStart", m_scrollYStart);
    bool flag = false;
    if (pStorage->Load("XWrapAround", flag))
        m_xWrapAround = flag ? 1 : 0;
    if (pStorage->Load("AutoScroll", flag))
        m_autoScroll = flag ? 1 : 0;
    pStorage->Load("AutoScrollBorder", m_autoScrollBorder);
    // The mode is known only after the flags above have been read. Both bars are made first, as
    // the helper below writes to both.
    if (IsScrollMode()) {
        CreateMissingBars();
        // A colour missing from storage keeps the bar's own.
        const auto colour = [pStorage, this](const char* pszName, auto set) {
            DWORD value = 0;
            if (pStorage->Load(pszName, value)) {
                (m_pHBar.get()->*set)(value);
                (m_pVBar.get()->*set)(value);
            }
        };
        colour("ScrollFrameColor", &CPx8ScrollBar::SetFrameColor);
        colour("ScrollPaperColor", &CPx8ScrollBar::SetPaperColor);
        colour("ScrollBarColor", &CPx8ScrollBar::SetBarColor);
        colour("ScrollButtonColor", &CPx8ScrollBar::SetButtonColor);
    }
    pStorage->Load("Rotate", m_rotation);
    pStorage->Load("RotateCenter", m_centerOffset);
    number = m_expanded;
    if (pStorage->Load("Expanded", number))
        m_expanded = number;
    // A reference to something other than a hot-spot list is ignored. The fractions are not stored
    // in this format; Prepare works them out from the spots' rectangles.
    if (auto* pList = dynamic_cast<CLayoutObjectList*>(pStorage->LoadObjectRef("HotSpots"))) {
        m_pHotSpots = pList;
        m_pHotSpots->SetOwner(this);
    }
    ReleasePicture();
    return true;
}

// Reads the binary record, which has no field names, so the order of reading is the format. Later
// versions add fields: the alpha path from 2, scrolling from 3, wrap-around and auto-scrolling
// from 4, rotation from 5 and m_expanded from 6. Returns 1, or an error code if the stream fails.
int CPictureObject::LoadM7Plug(CJInStream* pStream, WORD version)
{
    try {
        CJInStreamWrapper in(pStream);
        short sides[4] = {};
        CStringEx path;
        in >> sides[0] >> sides[1] >> sides[2] >> sides[3] >> path >> m_recordWord;
        SetRect({sides[0], sides[1], sides[2], sides[3]});
        m_path = path.c_str();
        if (version < 2) {
            WORD discarded = 0;
            in >> discarded;
        }
        BYTE hotSpots = 0;
        in >> m_flags >> m_transparentColor >> m_picWidth >> m_picHeight >> hotSpots;
        if (hotSpots) {
            // Keeps BuildHotSpotWrappers from running while the list is filled, because the
            // fractions follow in the stream.
            ++m_placingDepth;
            CLayoutObjectList* pList = HotSpotList();
            const int loaded = pList ? pStream->LoadObject(pList) : 0;
            if (loaded != 1) {
                --m_placingDepth;
                return loaded < 0 ? loaded : E_FAIL;
            }
            m_wrappers.clear();
            BYTE more = 0;
            // A byte of 1 announces one more entry and another value ends the list. Each entry is
            // four floats, read as raw 32-bit patterns and copied bit for bit.
            for (in >> more; more == 1; in >> more) {
                DWORD raw[4] = {};
                in >> raw[0] >> raw[1] >> raw[2] >> raw[3];
                HotSpotFractions wrapper;
                std::memcpy(&wrapper, raw, sizeof(raw));
                m_wrappers.push_back(wrapper);
            }
            --m_placingDepth;
        }
        if (version > 1) {
            CStringEx alpha;
            in >> alpha;
            m_alphaPath = alpha.c_str();
        }
        DeleteBars();
        // Older records do not contain these settings, so values from an earlier load must not
        // remain.
        m_scroll = 0;
        m_dragScroll = 0;
        if (version > 2) {
            BYTE scroll = 0;
            BYTE drag = 0;
            in >> scroll >> drag >> m_scrollbarSize >> m_scrollXStart >> m_scrollYStart;
            m_scroll = scroll;
            m_dragScroll = drag;
            if (m_scroll || m_dragScroll || m_autoScroll) {
                m_pHBar = std::make_unique<CPx8ScrollBar>(FALSE);
                m_pHBar->LoadColorsM7(pStream);
                m_pVBar = std::make_unique<CPx8ScrollBar>(TRUE);
                m_pVBar->LoadColorsM7(pStream);
            }
        }
        if (version > 3)
            in >> m_xWrapAround >> m_autoScroll >> m_autoScrollBorder;
        if (version > 4) {
            short x = 0;
            short y = 0;
            in >> m_rotation >> x >> y;
            m_centerOffset = {x, y};
        }
        if (version > 5) {
            BYTE expanded = 0;
            in >> expanded;
            m_expanded = expanded;
        }
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    if (CPx8Document* pDocument = GetDocument()) {
        m_path = pDocument->AdjustPath(m_path.c_str());
        if (!m_alphaPath.IsEmpty())
            m_alphaPath = pDocument->AdjustPath(m_alphaPath.c_str());
    }
    ReleasePicture();
    return 1;
}

// Writes the fields in the order in which LoadM7Plug reads them for its newest version; a change
// to one needs the same change in the other.
int CPictureObject::SaveM7Plug(CJOutStream* pStream)
{
    try {
        CJOutStreamWrapper out(pStream);
        const RECT& rect = GetRect();
        out << static_cast<short>(rect.left) << static_cast<short>(rect.top)
            << static_cast<short>(rect.right) << static_cast<short>(rect.bottom)
            << CStringEx(m_path.c_str()) << m_recordWord << m_flags << m_transparentColor
            << m_picWidth << m_picHeight << static_cast<BYTE>(m_pHotSpots ? 1 : 0);
        if (m_pHotSpots) {
            if (pStream->SaveObject(m_pHotSpots) != 1)
                return E_FAIL;
            for (const HotSpotFractions& wrapper : m_wrappers) {
                DWORD raw[4] = {};
                std::memcpy(raw, &wrapper, sizeof(raw));
                // The 1 before each entry and the 0 after the last replace a count: two hot spots
                // take 17 + 17 + 1 = 35 bytes.
                out << static_cast<BYTE>(1) << raw[0] << raw[1] << raw[2] << raw[3];
            }
            out << static_cast<BYTE>(0);
        }
        out << CStringEx(m_alphaPath.c_str()) << static_cast<BYTE>(m_scroll ? 1 : 0)
            << static_cast<BYTE>(m_dragScroll ? 1 : 0) << m_scrollbarSize << m_scrollXStart
            << m_scrollYStart;
        if (IsScrollMode()) {
            // The colours of both bars belong to the record in scroll modes, so the bars must
            // exist before they are written.
            CreateMissingBars();
            m_pHBar->SaveColorsM7(pStream);
            m_pVBar->SaveColorsM7(pStream);
        }
        out << m_xWrapAround << m_autoScroll << m_autoScrollBorder << m_rotation
            << static_cast<short>(m_centerOffset.x) << static_cast<short>(m_centerOffset.y)
            << static_cast<BYTE>(m_expanded);
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}

// Runs a property change between the base's start and end calls. A negative redraw throws the
// object's own surface away, a positive one is passed on as the kind of invalidation, and 0 leaves
// the surface alone. Setters call one another inside a change, so these calls can nest.
template <class F> void CPictureObject::Change(F change, int redraw)
{
    StartChangeProperties(nullptr);
    change();
    if (redraw < 0)
        DestroyObjectSurface();
    else if (redraw > 0)
        InvalidateObjectSurface(redraw);
    EndChangeProperties(nullptr);
}

HRESULT CPictureObject::get_Path(BSTR* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = CString(m_path.c_str()).AllocSysString();
    return S_OK;
}

HRESULT CPictureObject::put_Path(BSTR value)
{
    CStringEx path;
    path.SetBSTR(value);
    Change(
        [&] {
            // The path is taken as given; AdjustPath is applied at the next Prepare.
            m_path = path.c_str();
            ReleasePicture();
        },
        -1);
    return S_OK;
}

HRESULT CPictureObject::get_TransparentColor(ULONG* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = m_transparentColor & 0xFFFFFF;
    return S_OK;
}

HRESULT CPictureObject::put_TransparentColor(ULONG value)
{
    if (value != m_transparentColor)
        Change(
            [&] {
                // The value replaces the flag in the high byte as well, so a plain colour such as
                // 0x00FF00 also turns transparency on. The getter hides that byte, and
                // get_Transparent tells whether it is on.
                m_transparentColor = value;
                ReleasePicture();
            },
            -1);
    return S_OK;
}

HRESULT CPictureObject::get_AlphaPath(BSTR* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = CString(m_alphaPath.c_str()).AllocSysString();
    return S_OK;
}

HRESULT CPictureObject::put_AlphaPath(BSTR value)
{
    CStringEx path;
    path.SetBSTR(value);
    Change(
        [&] {
            m_alphaPath = path.c_str();
            ReleasePicture();
        },
        -1);
    return S_OK;
}

// Reads a colour from whichever bar exists, the horizontal one first, or gives the fallback when
// scrolling was never set up.
template <class F> HRESULT CPictureObject::BarColor(ULONG* pValue, F get, COLORREF fallback) const
{
    if (!pValue)
        return E_POINTER;
    CPx8ScrollBar* pBar = m_pHBar ? m_pHBar.get() : m_pVBar.get();
    *pValue = pBar ? (pBar->*get)() : fallback;
    return S_OK;
}

HRESULT CPictureObject::get_ScrollButtonColor(ULONG* pValue)
{
    return BarColor(pValue, &CPx8ScrollBar::GetButtonColor, 0xC0C0C0);
}

HRESULT CPictureObject::get_ScrollBarColor(ULONG* pValue)
{
    return BarColor(pValue, &CPx8ScrollBar::GetBarColor, 0xF08080);
}

HRESULT CPictureObject::get_ScrollFrameColor(ULONG* pValue)
{
    return BarColor(pValue, &CPx8ScrollBar::GetFrameColor, 0);
}

HRESULT CPictureObject::put_ScrollButtonColor(ULONG value)
{
    Change(
        [&] {
            // The bars hold the colours, so they are made here even if the object does not scroll
            // yet. Both get the same value, which Save relies on.
            CreateMissingBars();
            m_pHBar->SetButtonColor(value);
            m_pVBar->SetButtonColor(value);
            if (m_scroll)
                ReleasePicture();
        },
        12);
    return S_OK;
}

HRESULT CPictureObject::put_ScrollBarColor(ULONG value)
{
    Change(
        [&] {
            CreateMissingBars();
            m_pHBar->SetBarColor(value);
            m_pVBar->SetBarColor(value);
            if (m_scroll)
                ReleasePicture();
        },
        12);
    return S_OK;
}

HRESULT CPictureObject::put_ScrollFrameColor(ULONG value)
{
    Change(
        [&] {
            CreateMissingBars();
            m_pHBar->SetFrameColor(value);
            m_pVBar->SetFrameColor(value);
            if (m_scroll)
                ReleasePicture();
        },
        12);
    return S_OK;
}

HRESULT CPictureObject::get_Transparent(SHORT* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = (m_transparentColor & kNoTransparentColor) ? 0 : 1;
    return S_OK;
}

HRESULT CPictureObject::put_Transparent(SHORT value)
{
    Change(
        [&] {
            // Only the flag changes and the colour is kept, so turning transparency off and on
            // again brings the same colour back. The pixels have to be loaded again because the
            // key was worked into the surface.
            if (value)
                m_transparentColor &= 0x00FFFFFF;
            else
                m_transparentColor |= kNoTransparentColor;
            ReleasePicture();
        },
        -1);
    return S_OK;
}

// The part of the object in which the picture shows, without the bars: in an object 200 wide with
// a bar of 14, a shown vertical bar leaves 186.
HRESULT CPictureObject::ViewRect(RECT* pRect)
{
    if (!pRect)
        return E_POINTER;
    *pRect = GetRect();
    if (m_bVOverflow)
        pRect->right -= m_scrollbarSize;
    if (m_bHOverflow)
        pRect->bottom -= m_scrollbarSize;
    return S_OK;
}

HRESULT CPictureObject::get_Rotate(double* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = m_rotation;
    return S_OK;
}

HRESULT CPictureObject::put_Rotate(double value)
{
    // An object that cannot turn is set to 0 without an error, so a script should read the value
    // back if it matters.
    Change([&] { m_rotation = CanRotate() ? value : 0.0; }, -1);
    return S_OK;
}

HRESULT CPictureObject::get_RotateCenterX(LONG* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = m_centerOffset.x;
    return S_OK;
}

HRESULT CPictureObject::put_RotateCenterX(LONG value)
{
    // The value is a distance from the middle of the object, not a place on the page.
    Change([&] { m_centerOffset.x = value; }, -1);
    return S_OK;
}

HRESULT CPictureObject::get_RotateCenterY(LONG* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = m_centerOffset.y;
    return S_OK;
}

HRESULT CPictureObject::put_RotateCenterY(LONG value)
{
    Change([&] { m_centerOffset.y = value; }, -1);
    return S_OK;
}

HRESULT CPictureObject::get_PicWidth(LONG* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = m_picWidth;
    return S_OK;
}

HRESULT CPictureObject::get_PicHeight(LONG* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = m_picHeight;
    return S_OK;
}

HRESULT CPictureObject::get_ScrollX(LONG* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = m_pHBar ? m_pHBar->GetPosition() : 0;
    return S_OK;
}

HRESULT CPictureObject::put_ScrollX(LONG value)
{
    if (!m_pHBar)
        return E_FAIL;
    // Only the bar moves. The stored start stays, so UnPrepare brings the picture back to it.
    m_pHBar->SetPosition(value);
    m_bPlaceHotSpots = true;
    InvalidateObjectSurface(15);
    return S_OK;
}

HRESULT CPictureObject::get_ScrollY(LONG* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = m_pVBar ? m_pVBar->GetPosition() : 0;
    return S_OK;
}

HRESULT CPictureObject::put_ScrollY(LONG value)
{
    if (!m_pVBar)
        return E_FAIL;
    m_pVBar->SetPosition(value);
    m_bPlaceHotSpots = true;
    InvalidateObjectSurface(15);
    return S_OK;
}

// Auto-scrolling replaces visible bars and builds on drag scrolling, so turning it on turns the
// first off and the second on. Turning it off leaves drag scrolling as it is.
void CPictureObject::PutAutoScroll(short value)
{
    Change(
        [&] {
            m_autoScroll = value ? 1 : 0;
            if (value) {
                PutScroll(0);
                PutDragScroll(1);
                m_alphaPath = "";
            }
            ReleasePicture();
        },
        -1);
    m_bPlaceHotSpots = true;
}

// Wrap-around cannot go with visible bars or a turned picture, and it needs drag scrolling. The
// early return for an unchanged value also ends the chain of setters that call each other.
void CPictureObject::PutXWrapAround(short value)
{
    if ((value != 0) == (m_xWrapAround != 0))
        return;
    Change(
        [&] {
            ReleasePicture();
            m_xWrapAround = value ? 1 : 0;
            if (value) {
                PutScroll(0);
                put_Rotate(0.0);
                PutDragScroll(1);
            }
        },
        0);
}

void CPictureObject::PutScrollbarSize(short value)
{
    // Sizes outside 8 to 50 are brought to the nearer limit, so 5 becomes 8.
    Change([&] { m_scrollbarSize = std::clamp<short>(value, 8, 50); }, 12);
}

void CPictureObject::PutDragScroll(short value)
{
    if ((value != 0) == (m_dragScroll != 0))
        return;
    Change(
        [&] {
            ReleasePicture();
            m_dragScroll = value;
            if (value) {
                // Scrolled pictures are copied as plain pixels, so opacity, rotation and the mask
                // are reset rather than kept without effect.
                put_Opacity(100);
                CreateMissingBars();
                m_rotation = 0.0;
                m_alphaPath = "";
            } else {
                // Auto-scrolling and wrap-around rest on drag scrolling and end with it.
                PutAutoScroll(0);
                PutXWrapAround(0);
            }
        },
        -1);
    m_bPlaceHotSpots = true;
}

void CPictureObject::PutScroll(short value)
{
    if ((value != 0) == (m_scroll != 0))
        return;
    Change(
        [&] {
            m_scroll = value;
            // Turning the bars off needs no more than the flag; the bar objects stay with their
            // colours and positions.
            if (!value)
                return;
            ReleasePicture();
            put_Opacity(100);
            CreateMissingBars();
            m_rotation = 0.0;
            m_alphaPath = "";
            // Visible bars exclude auto-scrolling and wrap-around, which in turn switch the bars
            // off in their own setters.
            PutAutoScroll(0);
            PutXWrapAround(0);
        },
        -1);
    m_bPlaceHotSpots = true;
}

void CPictureObject::PutSmoothScaling(short value)
{
    Change(
        [&] {
            // This is one of two flags PreparePictureSurface asks for, so setting it alone may not
            // be enough. The picture is released because a smoothed surface has lost its source
            // pixels and cannot be built anew without the file.
            m_flags = value ? (m_flags | kFlagSmoothB) : (m_flags & ~kFlagSmoothB);
            ReleasePicture();
        },
        12);
}

void CPictureObject::PutReleaseWhenHidden(short value)
{
    Change(
        [&] {
            // Nothing to redraw: the flag is read in PostHide when the object next disappears.
            m_flags =
                value ? (m_flags | kFlagReleaseWhenHidden) : (m_flags & ~kFlagReleaseWhenHidden);
        },
        0);
}

void CPictureObject::PutLoadOnFirstDraw(short value)
{
    Change(
        [&] {
            // Read by the next Prepare; a picture already loaded stays.
            m_flags = value ? (m_flags | kFlagLoadOnFirstDraw) : (m_flags & ~kFlagLoadOnFirstDraw);
        },
        0);
}

void CPictureObject::PutTile(short value)
{
    Change(
        [&] {
            const DWORD flags = value ? (m_flags | kFlagTile) : (m_flags & ~kFlagTile);
            // Stretched and tiled surfaces differ, so the picture is dropped, but only if the flag
            // really changes; setting the same value again does not cost a reload.
            if (flags != m_flags)
                ReleasePicture();
            m_flags = flags;
        },
        12);
}
