#pragma once

#include "EffectBase.h"
#include "PictureEffectBase.h"

#include <px8impexp_export.h>

/// Reveals in the order of the grey levels of an 8-bit picture file.
class PX8IMPEXP_EXPORT CPictureEffect : public CEffectBase
{
public:
    CPictureEffect() = default;

    static const char* _GetType() { return "PictureEffect"; }

    GUID GetClassID() override;
    /// The picture file of the mask, stored as "Path" in place of the category and sub-type.
    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;
    int LoadM7(CJInStream* pStream, WORD version) override;
    int SaveM7(CJOutStream* pStream) override;
    const CStringEx& GetPath() const { return m_path; }
    void SetPath(const char* pszPath) { m_path = pszPath; }
    int Init(CAdvSurface& target, CAdvSurface& source, DWORD mode) override;
    void DestroyEffect() override { m_engine.Release(); }
    int EffectShowPage(CAdvSurface& target, CAdvSurface& from, double progress,
                       RECT* pChanged) override
    {
        return m_engine.ShowPage(target, from, progress, pChanged);
    }
    int EffectShowObject(CAdvSurface& target, POINT* pPosition, double progress,
                         RECT* pChanged) override
    {
        return m_engine.ShowObject(target, pPosition, progress, pChanged);
    }
    const CPictureEffectBase& GetEngine() const { return m_engine; }

private:
    CStringEx m_path;
    CPictureEffectBase m_engine;
};
