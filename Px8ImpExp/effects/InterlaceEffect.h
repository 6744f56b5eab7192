/*
 * Declares a row-interlaced transition that overrides page and object drawing alike and holds an
 * integer as its only state of its own between calls.
 */
#pragma once

#include "EffectBase.h"

#include <px8impexp_export.h>

/// Rows every 8, then between them every 8, then every 4, each pass drawn once a run.
class PX8IMPEXP_EXPORT CInterlaceEffect : public CEffectBase
{
public:
    CInterlaceEffect() = default;

    static const char* _GetType() { return "InterlaceEffect"; }

    GUID GetClassID() override;
    void GetEffectType(DWORD& category, DWORD& subType) override;

    int Init(CAdvSurface& target, CAdvSurface& source, DWORD mode) override;
    int EffectShowPage(CAdvSurface& target, CAdvSurface& from, double progress,
                       RECT* pChanged) override;
    int EffectShowObject(CAdvSurface& target, POINT* pPosition, double progress,
                         RECT* pChanged) override;

private:
    void DrawPass(CAdvSurface& target, int first, int step, int x, int y);

    // Zero in a new object; being a member, it keeps its value from one call to the next.
    int m_pass = 0;
};
