#include "Shadow.h"

#include <Px8ImpExp/JInStreamWrapper.h>
#include <Px8ImpExp/JOutStreamWrapper.h>
#include <Vault/Storage.h>

namespace {

SHORT ShadowLow16(int value)
{
    return static_cast<SHORT>(value);
}

std::string ShadowKey(const char* pszPrefix, const char* pszName)
{
    return std::string(pszPrefix ? pszPrefix : "") + pszName;
}

} // namespace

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
    m_blur = blur < 0 ? 0 : (blur > 30 ? 10 : blur);
}

void CShadow::SetWidth(int value)
{
    const SHORT width = ShadowLow16(value);
    m_width = width < 0 ? 0 : (width > 20 ? 20 : width);
}

HRESULT CShadow::AddShadowRect(RECT* pRect)
{
    if (!pRect || m_opacity <= 0)
        return S_OK;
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

bool CShadow::IsVisible() const
{
    return m_opacity > 0 && (m_blur > 0 || m_width > 0 || m_x != 0 || m_y != 0);
}

bool CShadow::Save(CStorage* pStorage, const char* pszPrefix)
{
    if (!pStorage)
        return false;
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
    pStorage->Load(ShadowKey(pszPrefix, "SizeX").c_str(), m_x);
    pStorage->Load(ShadowKey(pszPrefix, "SizeY").c_str(), m_y);
    pStorage->Load(ShadowKey(pszPrefix, "Opacity").c_str(), m_opacity);
    pStorage->Load(ShadowKey(pszPrefix, "Blur").c_str(), m_blur);
    pStorage->Load(ShadowKey(pszPrefix, "Width").c_str(), m_width);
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
        unsigned char x = 0, y = 0, opacity = 0;
        in >> x >> y >> opacity;
        m_x = x;
        m_y = y;
        m_opacity = opacity;
        return;
    }
    in >> m_x >> m_y >> m_opacity;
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
    out << m_x << m_y << m_opacity << static_cast<DWORD>(m_color) << m_blur << m_width
        << static_cast<unsigned char>(m_bExclObj ? 1 : 0);
}
