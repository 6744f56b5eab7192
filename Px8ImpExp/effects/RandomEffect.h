#pragma once

#include "EffectBase.h"

#include <px8impexp_export.h>

/// Stands in for one of nine effects, chosen afresh with rand() at the start of every run
/// and passed every frame call. The chosen effect belongs to the run, not to the document.
class PX8IMPEXP_EXPORT CRandomEffect : public CEffectBase
{
public:
    CRandomEffect() = default;
    ~CRandomEffect() override;

    static const char* _GetType() { return "RandomEffect"; }
    /// The type chosen for a value of rand() % 5, for a page change or an object.
    static const char* ChoiceFor(int value, bool bPage);

    GUID GetClassID() override;
    void GetEffectType(DWORD& category, DWORD& subType) override;

    /// Ends the previous run's effect first; 0 when the chosen effect cannot be made.
    int Init(CAdvSurface& target, CAdvSurface& source, DWORD mode) override;
    /// Releases the chosen effect only: the action keeps its random effect.
    void DestroyEffect() override;
    int EffectShowPage(CAdvSurface& target, CAdvSurface& from, double progress,
                       RECT* pChanged) override;
    int EffectShowObject(CAdvSurface& target, POINT* pPosition, double progress,
                         RECT* pChanged) override;
    int EffectHideObject(CAdvSurface& target, POINT* pPosition, double progress,
                         RECT* pChanged) override;

    CEffectBase* GetChosen() const { return m_pChosen; }

private:
    void ReleaseChosen();

    CEffectBase* m_pChosen = nullptr;
};
