#include "NormalEffect.h"

#include <Px8ImpExp/HResultExcept.h>
#include <Px8ImpExp/JInStreamWrapper.h>
#include <Px8ImpExp/JOutStreamWrapper.h>

namespace {

// {6E17E740-0FB2-11D0-A799-444553540000}
const GUID CLSID_NormalEffect = {
    0x6E17E740, 0x0FB2, 0x11D0, {0xA7, 0x99, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};

} // namespace

GUID CNormalEffect::GetClassID()
{
    return CLSID_NormalEffect;
}

int CNormalEffect::LoadM7(CJInStream* pStream, WORD)
{
    try {
        CJInStreamWrapper(pStream) >> m_value;
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}

int CNormalEffect::SaveM7(CJOutStream* pStream)
{
    try {
        CJOutStreamWrapper(pStream) << m_value;
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}
