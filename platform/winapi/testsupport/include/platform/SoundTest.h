#pragma once

// Test-only: record the sounds the layer plays instead of sending them to the sound device.

#include <minwindef.h>

#include <cstddef>
#include <functional>
#include <string>

namespace platform {

/// A sound as it would have reached the device. A looping sound that stops (a null sound,
/// SND_PURGE, or another sound taking over) is reported once more with an empty source.
struct PlayedSound
{
    std::string source; // the file played, "resource:<name>", "memory", or "beep"
    WORD channels = 0;
    DWORD samplesPerSec = 0;
    WORD bitsPerSample = 0;
    size_t dataBytes = 0; // PCM bytes
    bool loop = false;
    bool async = false;
};

/// Called on the thread that plays, instead of the device; such sounds take no time, except
/// that a looping one plays until stopped. An empty hook plays on the device again. Applies to
/// every thread.
using SoundHook = std::function<void(const PlayedSound& sound)>;
void SetSoundHook(SoundHook hook);

} // namespace platform
