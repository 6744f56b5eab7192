#include "TestSeams.h"

#include <platform/SoundTest.h>

namespace platform {

void SetSoundHook(SoundHook hook)
{
    internal::SetSoundHook(std::move(hook));
}

} // namespace platform
