#include "SoftPictureEffect.h"

#include "EffectStream.h"

#include <Px8ImpExp/AdvSurface.h>
#include <Vault/Storage.h>

namespace {

// {36F13AE7-74C3-11D3-A9DF-00C0268E5C48}
const GUID kSoftPictureEffectClassId = {
    0x36F13AE7, 0x74C3, 0x11D3, {0xA9, 0xDF, 0x00, 0xC0, 0x26, 0x8E, 0x5C, 0x48}};

} // namespace

GUID CSoftPictureEffect::GetClassID()
{
    return kSoftPictureEffectClassId;
}

bool CSoftPictureEffect::Save(CStorage* pStorage, bool bDeep)
{
    if (!pStorage || !CChild::Save(pStorage, bDeep))
        return false;
    pStorage->Save("Path", m_path.GetString());
    return true;
}

bool CSoftPictureEffect::Load(CStorage* pStorage)
{
    if (!pStorage || !CChild::Load(pStorage))
        return false;
    CString path;
    if (pStorage->Load("Path", path))
        m_path = path.GetString();
    return true;
}

int CSoftPictureEffect::LoadM7(CJInStream* pStream, WORD)
{
    return EffectStreamCall([&] {
        CStringEx path;
        CJInStreamWrapper(pStream) >> path;
        m_path = AdjustPath(path.GetString());
    });
}

int CSoftPictureEffect::SaveM7(CJOutStream* pStream)
{
    return EffectStreamCall([&] { CJOutStreamWrapper(pStream) << m_path; });
}

int CSoftPictureEffect::Init(CAdvSurface& target, CAdvSurface& source, DWORD mode)
{
    CEffectBase::Init(target, source, mode);
    const CStringEx path = AdjustPath(m_path.GetString());
    return m_engine.Init(GetDocument(), path.GetString(), &target, &source, static_cast<int>(mode));
}
