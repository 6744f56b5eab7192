// Any file a user puts into a catalogue folder reaches the video-size probe.
#include <platform/VideoSize.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    long width = 0;
    long height = 0;
    platform::media::ReadVideoSize(data, size, width, height);
    return 0;
}
