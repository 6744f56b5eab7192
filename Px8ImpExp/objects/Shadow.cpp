/*
 * Turns an object's content into a coverage mask, spreads and blurs it, and blends one colour
 * through it as a shadow or glow. The first Draw builds the mask and keeps it in m_pShape for
 * later ones, while displacement and colour are applied at each drawing. Nothing here notices a
 * change in the object's content, so the old mask serves until Destroy runs. Settings also travel
 * through a keyed storage and a versioned stream, and loading from either drops the mask.
 */
#include "Shadow.h"

#include "EffectOwner.h"

#include <Px8ImpExp/AdvSurface.h>
#include <Px8ImpExp/AlphaChannel.h>
#include <Px8ImpExp/JInStreamWrapper.h>
#include <Px8ImpExp/JOutStreamWrapper.h>
#include <Vault/Storage.h>

#include <algorithm>

namespace {

SHORT ShadowLow16(int value)
{
    // The cut comes before any limit: 40000 turns into -25536, so SetWidth(40000) gives 0, not 20.
    return static_cast<SHORT>(value);
}

std::string ShadowKey(const char* pszPrefix, const char* pszName)
{
    return std::string(pszPrefix ? pszPrefix : "") + pszName;
}

// Takes the pointer by reference and nulls it, so a second call releases nothing twice.
void ShadowDrop(CAlphaChannel*& pShape)
{
    if (pShape)
        pShape->Release();
    pShape = nullptr;
}

} // namespace

CShadow::CShadow(const CShadow& other)
    : m_x(other.m_x)
    , m_y(other.m_y)
    , m_opacity(other.m_opacity)
    , m_blur(other.m_blur)
    , m_width(other.m_width)
    , m_bExclObj(other.m_bExclObj)
    , m_color(other.m_color)
{}

CShadow& CShadow::operator=(const CShadow& other)
{
    if (this == &other)
        return *this;
    // The shape follows opacity, blur and spread; the other values apply at drawing.
    if (m_opacity != other.m_opacity || m_blur != other.m_blur || m_width != other.m_width)
        Destroy();
    m_x = other.m_x;
    m_y = other.m_y;
    m_opacity = other.m_opacity;
    m_blur = other.m_blur;
    m_width = other.m_width;
    m_bExclObj = other.m_bExclObj;
    m_color = other.m_color;
    return *this;
}

CShadow::~CShadow()
{
    ShadowDrop(m_pShape);
}

void CShadow::Destroy()
{
    ShadowDrop(m_pShape);
}

void CShadow::SetOpacity(int value)
{
    // Not limited here; BuildShape limits the value when it converts it to a byte.
    const SHORT opacity = ShadowLow16(value);
    if (opacity != m_opacity)
        Destroy();
    m_opacity = opacity;
}

void CShadow::SetXdisplacement(int value)
{
    const SHORT x = ShadowLow16(value);
    m_x = x < -50 ? -50 : (x > 50 ? 50 : x);
}

void CShadow::SetYdisplacement(int value)
{
    const SHORT y = ShadowLow16(value);
    m_y = y < -50 ? -50 : (y > 50 ? 50 : y);
}

void CShadow::SetBlur(int value)
{
    const SHORT blur = ShadowLow16(value);
    // Above the largest blur the value falls back to a moderate one, as stored files expect.
    const SHORT limited = blur < 0 ? 0 : (blur > 30 ? 10 : blur);
    // The limited value is compared, so a request that ends at the present blur keeps the mask. 30
    // stays 30, but 31 becomes 10.
    if (limited != m_blur)
        Destroy();
    m_blur = limited;
}

void CShadow::SetWidth(int value)
{
    const SHORT width = ShadowLow16(value);
    const SHORT limited = width < 0 ? 0 : (width > 20 ? 20 : width);
    if (limited != m_width)
        Destroy();
    m_width = limited;
}

HRESULT CShadow::AddShadowRect(RECT* pRect)
{
    if (!pRect || m_opacity <= 0)
        return S_OK;
    // Only the side the shadow moves towards grows. With x 5, blur 3 and spread 2, a rectangle
    // from 100 to 200 becomes 95 to 210.
    if (m_x < 1)
        pRect->left += m_x;
    else
        pRect->right += m_x;
    if (m_y < 1)
        pRect->top += m_y;
    else
        pRect->bottom += m_y;
    const int grow = m_blur + m_width;
    pRect->left -= grow;
    pRect->top -= grow;
    pRect->right += grow;
    pRect->bottom += grow;
    return S_OK;
}

// Returns a mask holding one reference for the caller, or null when the surface or a mask step
// fails.
CAlphaChannel* CShadow::BuildShape(CPx8View* pView, CEffectOwner* pObject)
{
    CAdvSurface* pPlug = pObject ? pObject->GetObjectSurfacePlug(pView) : nullptr;
    if (!pPlug)
        return nullptr;
    // Opacities above 100 saturate instead of wrapping round the byte.
    const int v = std::clamp(m_opacity * 255 / 100, 0, 255);
    CAlphaChannel* pContent = pPlug->MakeShapeMask(0, 0, static_cast<BYTE>(v));
    // Handed back before the null check, so a failed mask does not keep the surface.
    pObject->ReleaseObjectSurfacePlug(pPlug, TRUE);
    if (!pContent)
        return nullptr;
    CAlphaChannel* pShape = pContent;
    // Exclusion needs a second mask even at spread 0; otherwise ClearWhereSet could be clearing
    // the content mask with itself.
    if (m_width > 0 || m_bExclObj)
        pShape = pContent->MakeGlowMask(m_width, static_cast<BYTE>(v));
    if (pShape && m_blur > 0) {
        CAlphaChannel* pBlurred = pShape->MakeBlurMask(m_blur);
        // The intermediate mask is finished with, but the content mask is still needed for the
        // exclusion and is released at the end.
        if (pShape != pContent)
            pShape->Release();
        pShape = pBlurred;
    }
    // The shape reaches blur + spread beyond the content on each side, so the content lies that
    // far inside it.
    if (pShape && m_bExclObj)
        pShape->ClearWhereSet(pContent, m_blur + m_width, m_blur + m_width);
    // Without spread, blur or exclusion the content mask is itself the result, and its reference
    // passes to the caller.
    if (pShape != pContent)
        pContent->Release();
    return pShape;
}

HRESULT CShadow::Draw(CAdvSurface* pTarget, int x, int y, CPx8View* pView, CEffectOwner* pObject,
                      const RECT* pClip)
{
    if (!pTarget || !pObject)
        return E_FAIL;
    const RECT surfaceRect = pObject->GetObjectSurfaceRect();
    const int w = surfaceRect.right - surfaceRect.left;
    const int h = surfaceRect.bottom - surfaceRect.top;
    const int grow = m_blur + m_width;
    if (pClip) {
        const RECT reach = {x - grow, y - grow, x + w + grow, y + h + grow};
        RECT meet;
        // Leaves before the mask is built, so an object away from the clip costs no mask work.
        if (!IntersectRect(&meet, &reach, pClip))
            return S_OK;
    }
    // A failed build leaves the pointer null, so the next drawing tries again.
    if (!m_pShape)
        m_pShape = BuildShape(pView, pObject);
    if (!m_pShape)
        return E_FAIL;
    // The mask starts blur + spread before the content: x 100, displacement 2, blur 3 and spread 2
    // put it at 97.
    pTarget->FillMasked(x + m_x - grow, y + m_y - grow, m_color, m_pShape, nullptr, pClip);
    return S_OK;
}

bool CShadow::IsVisible() const
{
    // With no blur, spread or displacement the shadow would coincide with the object's own shape.
    return m_opacity > 0 && (m_blur > 0 || m_width > 0 || m_x != 0 || m_y != 0);
}

bool CShadow::Save(CStorage* pStorage, const char* pszPrefix)
{
    if (!pStorage)
        return false;
    // Prefix "Shadow" gives the key "ShadowSizeX"; Load has to build the same names.
    pStorage->Save(ShadowKey(pszPrefix, "SizeX").c_str(), m_x);
    pStorage->Save(ShadowKey(pszPrefix, "SizeY").c_str(), m_y);
    pStorage->Save(ShadowKey(pszPrefix, "Opacity").c_str(), m_opacity);
    pStorage->Save(ShadowKey(pszPrefix, "Blur").c_str(), m_blur);
    pStorage->Save(ShadowKey(pszPrefix, "Width").c_str(), m_width);
    pStorage->Save(ShadowKey(pszPrefix, "ExclObj").c_str(), static_cast<LONG>(m_bExclObj));
    pStorage->Save(ShadowKey(pszPrefix, "Color").c_str(), static_cast<DWORD>(m_color));
    return true;
}

bool CShadow::Load(CStorage* pStorage, const char* pszPrefix)
{
    if (!pStorage)
        return false;
    Destroy();
    pStorage->Load(ShadowKey(pszPrefix, "SizeX").c_str(), m_x);
    pStorage->Load(ShadowKey(pszPrefix, "SizeY").c_str(), m_y);
    pStorage->Load(ShadowKey(pszPrefix, "Opacity").c_str(), m_opacity);
    pStorage->Load(ShadowKey(pszPrefix, "Blur").c_str(), m_blur);
    pStorage->Load(ShadowKey(pszPrefix, "Width").c_str(), m_width);
    // Read through a local, so a missing key keeps the present value.
    LONG bExclude = 0;
    if (pStorage->Load(ShadowKey(pszPrefix, "ExclObj").c_str(), bExclude))
        m_bExclObj = bExclude;
    DWORD color = 0;
    if (pStorage->Load(ShadowKey(pszPrefix, "Color").c_str(), color))
        m_color = color;
    return true;
}

void CShadow::LoadFromStream(CJInStream* pStream, WORD version)
{
    CJInStreamWrapper in(pStream);
    if (version <= 2) {
        // These bytes are unsigned, so the old form cannot hold a negative displacement.
        unsigned char x = 0, y = 0, opacity = 0;
        in >> x >> y >> opacity;
        m_x = x;
        m_y = y;
        m_opacity = opacity;
        Destroy();
        return;
    }
    in >> m_x >> m_y >> m_opacity;
    Destroy();
    // Blur, spread, colour and exclusion keep their values, as they do for the older form above.
    if (version == 3)
        return;
    DWORD color = 0;
    unsigned char bExclude = 0;
    in >> color >> m_blur >> m_width >> bExclude;
    m_color = color;
    m_bExclObj = bExclude;
}

void CShadow::SaveToStream(CJOutStream* pStream)
{
    CJOutStreamWrapper out(pStream);
    // The order must match the last branch of LoadFromStream. The version is not written here, so
    // the owner's record must carry 4 or later. Exclusion is reduced to 0 or 1 because a plain cut
    // to a byte would turn 256 into 0.
    out << m_x << m_y << m_opacity << static_cast<DWORD>(m_color) << m_blur << m_width
        << static_cast<unsigned char>(m_bExclObj ? 1 : 0);
}
