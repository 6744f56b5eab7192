#pragma once

#include "EffectBase.h"
#include "PictureEffectBase.h"

#include <px8impexp_export.h>

#include <memory>

/// Reveals in the order of the grey levels of an 8-bit picture file.
class PX8IMPEXP_EXPORT CPictureEffect : public CEffectBase
{
public:
    CPictureEffect()
        : CPictureEffect(std::make_unique<CPictureEffectBase>())
    {}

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
    void DestroyEffect() override { m_pEngine->Release(); }
    int EffectShowPage(CAdvSurface& target, CAdvSurface& from, double progress,
                       RECT* pChanged) override
    {
        return m_pEngine->ShowPage(target, from, progress, pChanged);
    }
    int EffectShowObject(CAdvSurface& target, POINT* pPosition, double progress,
                         RECT* pChanged) override
    {
        return m_pEngine->ShowObject(target, pPosition, progress, pChanged);
    }
    const CPictureEffectBase& GetEngine() const { return *m_pEngine; }

protected:
    /// The soft-edged kind differs only in its engine.
    explicit CPictureEffect(std::unique_ptr<CPictureEffectBase> pEngine)
        : m_pEngine(std::move(pEngine))
    {}

private:
    CStringEx m_path;
    std::unique_ptr<CPictureEffectBase> m_pEngine;
};
