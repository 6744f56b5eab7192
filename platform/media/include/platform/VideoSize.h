#pragma once

#pragma GCC visibility push(default)

#include <cstddef>

namespace platform::media {

/// How much of a file's start the probe reads: every supported format states its frame size
/// in its first headers.
constexpr std::size_t VideoProbeBytes = 1 << 20;

/// The frame size stated by the headers of an AVI, MPEG-1/2 (program or elementary stream) or
/// ASF/WMV file whose first bytes are `data`; false, with the outputs untouched, for anything
/// else or a size of 0.
bool ReadVideoSize(const unsigned char* data, std::size_t size, long& width, long& height);
/// The frame size of the file at `path` (UTF-8): its main video stream as the system's demuxers
/// read it (any container they know), else the headers as above. False, with the outputs
/// untouched, for a file without video or one that cannot be read.
bool ReadVideoSizeFromFile(const char* path, long& width, long& height);

} // namespace platform::media

#pragma GCC visibility pop
