/*
 * Keeps the path of a mask picture in storage and streams, and at the start of a run passes it
 * with the document and both surfaces to the engine that does the reveal.
 */
#include "PictureEffect.h"

#include "EffectStream.h"

#include <Px8ImpExp/AdvSurface.h>
#include <Vault/Storage.h>

namespace {

// {48866263-BB1C-11D1-B76F-58BB04C10000}
const GUID kPictureEffectClassId = {
    0x48866263, 0xBB1C, 0x11D1, {0xB7, 0x6F, 0x58, 0xBB, 0x04, 0xC1, 0x00, 0x00}};

} // namespace

GUID CPictureEffect::GetClassID()
{
    return kPictureEffectClassId;
}

bool CPictureEffect::Save(CStorage* pStorage, bool bDeep)
{
    // The path is written only after the base part has been saved.
    if (!pStorage || !CChild::Save(pStorage, bDeep))
        return false;
    pStorage->Save("Path", m_path.GetString());
    return true;
}

bool CPictureEffect::Load(CStorage* pStorage)
{
    if (!pStorage || !CChild::Load(pStorage))
        return false;
    CString path;
    // A storage without a path keeps the present one and still loads successfully.
    if (pStorage->Load("Path", path))
        m_path = path.GetString();
    return true;
}

int CPictureEffect::LoadM7(CJInStream* pStream, WORD)
{
    return EffectStreamCall([&] {
        CStringEx path;
        CJInStreamWrapper(pStream) >> path;
        m_path = AdjustPath(path.GetString());
    });
}

int CPictureEffect::SaveM7(CJOutStream* pStream)
{
    return EffectStreamCall([&] { CJOutStreamWrapper(pStream) << m_path; });
}

int CPictureEffect::Init(CAdvSurface& target, CAdvSurface& source, DWORD mode)
{
    CEffectBase::Init(target, source, mode);
    // Load and SetPath keep the path as given, so it is adjusted here before use.
    const CStringEx path = AdjustPath(m_path.GetString());
    return m_pEngine->Init(GetDocument(), path.GetString(), &target, &source,
                           static_cast<int>(mode));
}
