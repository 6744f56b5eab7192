/*
 * Supplies the class id; the frames come from CPictureEffect and the soft engine its constructor
 * receives.
 */
#include "SoftPictureEffect.h"

namespace {

// {36F13AE7-74C3-11D3-A9DF-00C0268E5C48}
const GUID kSoftPictureEffectClassId = {
    0x36F13AE7, 0x74C3, 0x11D3, {0xA9, 0xDF, 0x00, 0xC0, 0x26, 0x8E, 0x5C, 0x48}};

} // namespace

GUID CSoftPictureEffect::GetClassID()
{
    return kSoftPictureEffectClassId;
}
