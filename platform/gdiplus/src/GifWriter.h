#pragma once

// GIF files written by the layer: Qt reads GIF but does not write it.

#include <QByteArray>
#include <QImage>

#include <vector>

namespace platform::gdiplus {

/// A GIF of the frames (ARGB32, alpha below half is transparent) with per-frame delays in
/// hundredths of a second; loops 0 repeats for ever. Empty when there is no frame.
QByteArray EncodeGif(const std::vector<QImage>& frames, const std::vector<int>& delays, int loops);

} // namespace platform::gdiplus
