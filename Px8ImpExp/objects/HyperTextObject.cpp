/*
 * Draws a rectangle that stays unmarked, is inverted or is filled with one colour, and saves,
 * loads and exposes that choice to scripts. Type and colour are the only state added to the layout
 * object: drawing reads them, while named storage values and a binary stream record are two
 * separate ways to keep them. A script's change to either runs between StartChangeProperties and
 * EndChangeProperties.
 */
#include "HyperTextObject.h"

#include <Px8ImpExp/AdvSurface.h>
#include <Px8ImpExp/AlphaChannel.h>
#include <Px8ImpExp/HResultExcept.h>
#include <Px8ImpExp/JInStreamWrapper.h>
#include <Px8ImpExp/JOutStreamWrapper.h>
#include <Px8ImpExp/SurfaceDC.h>
#include <Vault/Storage.h>

void CHyperTextObject::FinalRelease()
{
    CLayoutObject::Destroy();
}

void CHyperTextObject::DrawPlug(CAdvSurface* pSurface, const POINT* pOffset, const RECT* pClip,
                                CPx8View*, DRAWCONTEXT)
{
    if (!pSurface)
        return;
    RECT rect = GetRect();
    if (pOffset)
        OffsetRect(&rect, pOffset->x, pOffset->y);
    CSurfaceDC dc(pSurface, pClip);
    if (!dc.GetHDC())
        return;
    // DSTINVERT uses no brush, so m_color plays no part here, and inverting the same pixels twice
    // restores them. A type that matches neither branch draws nothing.
    if (m_type == HyperTextInverted) {
        PatBlt(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, DSTINVERT);
    } else if (m_type == HyperTextFilled) {
        HBRUSH brush = CreateSolidBrush(m_color);
        FillRect(dc, &rect, brush);
        DeleteObject(brush);
        // FillRect knows nothing of the separate alpha channel, so the filled area is made opaque
        // there by hand, within the same clip.
        if (CAlphaChannel* alpha = pSurface->GetAlphaChannel())
            alpha->FillClipped(&rect, 255, pClip);
    }
    dc.Release();
}

bool CHyperTextObject::Save(CStorage* pStorage, bool bDeep)
{
    if (!CLayoutObject::Save(pStorage, bDeep))
        return false;
    pStorage->Save("HyperTextType", m_type);
    pStorage->Save("Color", static_cast<DWORD>(m_color));
    return true;
}

bool CHyperTextObject::Load(CStorage* pStorage)
{
    if (!CLayoutObject::Load(pStorage))
        return false;
    pStorage->Load("HyperTextType", m_type);
    // Starts from the current colour, which stays when the storage has no "Color" value.
    DWORD color = m_color;
    if (pStorage->Load("Color", color))
        m_color = color;
    return true;
}

int CHyperTextObject::LoadM7Plug(CJInStream* pStream, WORD)
{
    try {
        CJInStreamWrapper in(pStream);
        // Everything is read into locals first: if the stream throws halfway, the rectangle, type
        // and colour keep their old values.
        short sides[4] = {};
        WORD type = 0;
        DWORD color = 0;
        in >> sides[0] >> sides[1] >> sides[2] >> sides[3] >> type >> color;
        SetRect({sides[0], sides[1], sides[2], sides[3]});
        m_type = type;
        m_color = color;
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}

int CHyperTextObject::SaveM7Plug(CJOutStream* pStream)
{
    try {
        CJOutStreamWrapper out(pStream);
        const RECT& rect = GetRect();
        // The order must match the reads in LoadM7Plug, with the sides as 16-bit values.
        out << static_cast<short>(rect.left) << static_cast<short>(rect.top)
            << static_cast<short>(rect.right) << static_cast<short>(rect.bottom) << m_type
            << static_cast<DWORD>(m_color);
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}

HRESULT CHyperTextObject::get_Color(ULONG* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = m_color;
    return S_OK;
}

HRESULT CHyperTextObject::put_Color(ULONG value)
{
    if (value == m_color)
        return S_OK;
    StartChangeProperties(nullptr);
    m_color = value;
    EndChangeProperties(nullptr);
    return S_OK;
}

HRESULT CHyperTextObject::get_Type(_HyperTextType* pValue)
{
    if (!pValue)
        return E_POINTER;
    *pValue = m_type;
    return S_OK;
}

HRESULT CHyperTextObject::put_Type(_HyperTextType value)
{
    // Only the low 16 bits count, so 0x10002 is compared and stored as 2.
    const auto type = static_cast<WORD>(value & 0xFFFF);
    if (type == m_type)
        return S_OK;
    StartChangeProperties(nullptr);
    m_type = type;
    EndChangeProperties(nullptr);
    return S_OK;
}
