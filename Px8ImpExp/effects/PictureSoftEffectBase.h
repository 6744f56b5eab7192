#pragma once

#include "PictureEffectBase.h"

#include <px8impexp_export.h>

/// The grey-mask reveal with a soft edge: the mask becomes a 256-level alpha ramp that
/// slides with the progress.
class PX8IMPEXP_EXPORT CPictureSoftEffectBase : public CPictureEffectBase
{
public:
    CPictureSoftEffectBase() = default;

    /// Always makes the alpha plane.
    int Attach(CAdvSurface* pTarget, CAdvSurface* pSource, int mode) override;
    int BuildIndex() override { return 1; }
    int ShowPage(CAdvSurface& target, CAdvSurface& from, double progress, RECT* pChanged) override;
    int ShowObject(CAdvSurface& target, POINT* pPosition, double progress, RECT* pChanged) override;

private:
    bool BuildSoftAlpha(double progress);
};
