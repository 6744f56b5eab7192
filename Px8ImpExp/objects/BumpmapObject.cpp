/*
 * Turns an 8-bit grey picture into a black and white surface whose alpha follows the distance from
 * middle grey, and blends it over the page. Building has two steps: the picture is loaded into
 * m_picture, then BuildRelief makes m_pRelief from it and normally drops the picture. DrawPlug
 * starts this when m_bBuilt is false and builds again when the opacity has moved away from
 * m_depth. ReleaseRelief puts the object back to the unbuilt state, which hiding, a new path or a
 * new size can bring about.
 */
#include "BumpmapObject.h"

#include <Pictor/Dib.h>
#include <Pictor/ImageLoader.h>
#include <Pictor/Pictor.h>
#include <Px8ImpExp/AdvSurface.h>
#include <Px8ImpExp/AlphaChannel.h>
#include <Px8ImpExp/DisplayManager.h>
#include <Px8ImpExp/HResultExcept.h>
#include <Px8ImpExp/JInStreamWrapper.h>
#include <Px8ImpExp/JOutStreamWrapper.h>
#include <Px8ImpExp/Px8Document.h>
#include <Vault/Storage.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

BYTE CBumpmapObject::ReliefAlpha(int grey, int depth)
{
    // At depth 50, grey 200 is 72 from the middle and gives 72 * 50 / 25 = 144, while grey 0 gives
    // 256 and is held at 255. BuildRelief tabulates the same formula, so the two must change
    // together.
    const int distance = std::abs(grey - 128);
    return static_cast<BYTE>(std::min(255, distance * depth / 25));
}

void CBumpmapObject::FinalRelease()
{
    CLayoutObject::Destroy();
    ReleaseRelief();
}

// Picture, surface and flag go together, so the next DrawPlug starts again from the file.
void CBumpmapObject::ReleaseRelief()
{
    m_picture.Destroy();
    if (m_pRelief)
        m_pRelief->Release();
    m_pRelief = nullptr;
    m_bBuilt = false;
}

void CBumpmapObject::LoadReliefPicture(CPx8View*)
{
    if (m_pRelief)
        m_pRelief->Release();
    m_pRelief = nullptr;
    // A picture still held from an animation is used as it is, which spares decoding the file for
    // every new size.
    if (m_path.IsEmpty() || m_picture.GetBits())
        return;
    CPx8Document* pDocument = GetDocument();
    if (!pDocument || !CPictor::GetPictor())
        return;
    std::unique_ptr<CImageLoader> loader(
        pDocument->OpenImageLoader(pDocument->GetCachedFile(m_path.c_str()).c_str()));
    if (!loader)
        return;
    ::CDib decoded;
    if (!loader->ReadImage(&decoded, nullptr) || !decoded.GetBits()
        || decoded.GetBitsPerPixel() != 8)
        return;
    const int width = decoded.GetWidth();
    const int height = decoded.GetHeight();
    if (!m_picture.Create(width, height, 8) || !m_picture.GetBits()) {
        m_picture.Destroy();
        return;
    }
    // The pixel bytes are taken as grey levels directly, so the decoded picture's own palette
    // plays no part.
    for (int i = 0; i < 256; ++i)
        m_picture.SetPaletteColor(i, RGB(i, i, i));
    // Rows as the picture keeps them, whichever way each side runs.
    for (int y = 0; y < height; ++y) {
        // With 100 rows, the top row is row 0 of a top-down picture but row 99 of a bottom-up one.
        const int sourceRow = decoded.IsTopDown() ? y : height - 1 - y;
        const int targetRow = m_picture.IsTopDown() ? y : height - 1 - y;
        // Only the width in pixels is copied, since the two sides may pad their rows to different
        // lengths.
        std::memcpy(
            m_picture.GetBits() + static_cast<std::ptrdiff_t>(targetRow) * m_picture.GetStride(),
            decoded.GetBits() + static_cast<std::ptrdiff_t>(sourceRow) * decoded.GetBytesPerRow(),
            static_cast<size_t>(width));
    }
}

void CBumpmapObject::BuildRelief(CPx8View*)
{
    if (!m_picture.GetBits())
        return;
    const RECT& rect = GetRect();
    // A tiled relief is built once at the picture's size and repeated by DrawTiled; otherwise the
    // surface has the size of the object.
    const int width = (m_flags & kFlagTile) ? m_picture.GetWidth() : rect.right - rect.left;
    const int height = (m_flags & kFlagTile) ? m_picture.GetHeight() : rect.bottom - rect.top;
    CDisplayManager* pManager = CDisplayManager::GetDisplayManager();
    if (!pManager || width <= 0 || height <= 0)
        return;
    if (m_pRelief)
        m_pRelief->Release();
    m_pRelief = pManager->CreateAdvSurface(width, height, true);
    if (!m_pRelief)
        return;
    CAlphaChannel* pAlpha = m_pRelief->GetAlphaChannel();
    // The grey levels go into the alpha channel first, and the loop below replaces each of them in
    // place with its final alpha.
    if (!pAlpha || !pAlpha->LoadImage8(&m_picture))
        return;
    m_depth = GetOpacity();
    // The distance from 128 runs from 0 to 128, as grey 0 lies 128 below, hence 129 entries.
    BYTE table[129];
    for (int i = 0; i <= 128; ++i)
        table[i] = static_cast<BYTE>(std::min(255, i * m_depth / 25));
    BYTE* pColour = m_pRelief->Lock();
    BYTE* pMask = pAlpha->Lock();
    if (pColour && pMask) {
        for (int y = 0; y < height; ++y) {
            auto* pixel = reinterpret_cast<DWORD*>(
                pColour + static_cast<std::ptrdiff_t>(y) * m_pRelief->GetPitch());
            BYTE* alpha = pMask + static_cast<std::ptrdiff_t>(y) * pAlpha->GetPitch();
            for (int x = 0; x < width; ++x) {
                const int m = alpha[x] - 128;
                // The top byte of the pixel is kept and only the colour is set, to white from grey
                // 128 upwards and to black below.
                pixel[x] = (pixel[x] & 0xFF000000u) | (m >= 0 ? 0x00FFFFFFu : 0u);
                alpha[x] = table[std::abs(m)];
            }
        }
    }
    if (pMask)
        pAlpha->Unlock();
    if (pColour)
        m_pRelief->Unlock();
    // While the object animates the picture stays, so a new size rebuilds without a reload.
    if (!IsAnimating())
        m_picture.Destroy();
}

void CBumpmapObject::Build(CPx8View* pView)
{
    LoadReliefPicture(pView);
    BuildRelief(pView);
    // Set even when no relief came out of it, so a missing or unsuitable picture is not tried
    // again at every drawing.
    m_bBuilt = true;
}

void CBumpmapObject::CheckDepth(CPx8View* pView)
{
    if (GetOpacity() == m_depth)
        return;
    // The picture is usually gone by now, so a new depth normally means loading the file again.
    m_bBuilt = false;
    Build(pView);
}

void CBumpmapObject::DrawTiled(CAdvSurface* pSurface, const RECT& rect, const RECT* pClip)
{
    RECT limit = rect;
    if (pClip && !IntersectRect(&limit, &rect, pClip))
        return;
    const int stepX = m_pRelief->GetWidth();
    const int stepY = m_pRelief->GetHeight();
    if (stepX <= 0 || stepY <= 0)
        return;
    // Tiles start at the object's corner and not at the clip's, so the pattern stays in place when
    // only a part is redrawn.
    for (int y = rect.top; y < limit.bottom; y += stepY)
        for (int x = rect.left; x < limit.right; x += stepX)
            pSurface->Blt(x, y, m_pRelief, nullptr, &limit);
}

void CBumpmapObject::DrawPlug(CAdvSurface* pSurface, const POINT* pOffset, const RECT* pClip,
                              CPx8View* pView, DRAWCONTEXT)
{
    RECT rect = GetRect();
    if (pOffset)
        OffsetRect(&rect, pOffset->x, pOffset->y);
    if (m_bBuilt)
        CheckDepth(pView);
    else
        Build(pView);
    if (!m_pRelief || !pSurface)
        return;
    if (m_flags & kFlagTile)
        DrawTiled(pSurface, rect, pClip);
    else
        pSurface->Blt(rect.left, rect.top, m_pRelief, nullptr, pClip);
}

BOOL CBumpmapObject::Prepare(CPx8View* pView)
{
    CLayoutObject::Prepare(pView);
    m_path = AdjustPath(m_path.c_str());
    // With this flag the document is only told of the file here, and the first DrawPlug does the
    // building.
    if (m_flags & kFlagLoadAtDrawing) {
        if (CPx8Document* pDocument = GetDocument())
            pDocument->PrepareFile(m_path.c_str());
    } else {
        Build(pView);
    }
    return 1;
}

BOOL CBumpmapObject::UnPrepare(CPx8View* pView)
{
    CLayoutObject::UnPrepare(pView);
    ReleaseRelief();
    return 1;
}

void CBumpmapObject::PostHide(CPx8View*)
{
    if (m_flags & kFlagReleaseWhenHidden)
        ReleaseRelief();
}

void CBumpmapObject::Animate(const RECT& rect, CPx8View* pView)
{
    const RECT& old = GetRect();
    // Sizes are compared before the base class is given the new rectangle; a mere move keeps the
    // relief.
    const bool bResized = rect.right - rect.left != old.right - old.left
                          || rect.bottom - rect.top != old.bottom - old.top;
    if (bResized && !(m_flags & kFlagTile)) {
        if (IsAnimating()) {
            if (m_pRelief)
                m_pRelief->Release();
            m_pRelief = nullptr;
            m_bBuilt = false;
        } else {
            ReleaseRelief();
        }
    }
    CLayoutObject::Animate(rect, pView);
}

bool CBumpmapObject::Save(CStorage* pStorage, bool bDeep)
{
    if (!CLayoutObject::Save(pStorage, bDeep))
        return false;
    pStorage->Save("Path", m_path.c_str());
    // Written twice under one name, as files have it.
    pStorage->Save("Flags", m_flags);
    pStorage->Save("Flags", m_flags);
    return true;
}

bool CBumpmapObject::Load(CStorage* pStorage)
{
    if (!CLayoutObject::Load(pStorage))
        return false;
    CString path;
    if (pStorage->Load("Path", path))
        m_path = path.GetString();
    pStorage->Load("Flags", m_flags);
    pStorage->Load("Flags", m_flags);
    m_depth = GetOpacity();
    return true;
}

int CBumpmapObject::LoadM7Plug(CJInStream* pStream, WORD)
{
    try {
        CJInStreamWrapper in(pStream);
        unsigned short flags = 0;
        CStringEx path;
        in >> flags >> path;
        m_flags = flags;
        m_path = AdjustPath(path.c_str());
    } catch (const CHResultExcept&) {
        return E_FAIL;
    }
    return 1;
}

int CBumpmapObject::SaveM7Plug(CJOutStream* pStream)
{
    try {
        CJOutStreamWrapper out(pStream);
        out << m_flags << m_path;
    } catch (const CHResultExcept&) {
        return E_FAIL;
    }
    return 1;
}

HRESULT CBumpmapObject::get_Path(BSTR* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = m_path.AllocSysString();
    return S_OK;
}

HRESULT CBumpmapObject::put_Path(BSTR value)
{
    StartChangeProperties(nullptr);
    m_path.SetBSTR(value);
    // Dropping the relief inside the change brackets makes the next DrawPlug load the new path.
    ReleaseRelief();
    EndChangeProperties(nullptr);
    return S_OK;
}
