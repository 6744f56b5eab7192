#pragma once

#include "PictureEffect.h"
#include "PictureSoftEffectBase.h"

#include <px8impexp_export.h>

/// Reveals with a soft edge in the order of the grey levels of an 8-bit picture file.
class PX8IMPEXP_EXPORT CSoftPictureEffect : public CPictureEffect
{
public:
    CSoftPictureEffect()
        : CPictureEffect(std::make_unique<CPictureSoftEffectBase>())
    {}

    static const char* _GetType() { return "SoftPictureEffect"; }

    GUID GetClassID() override;
};
