#pragma once

// Bicubic resampling for DrawImage's bicubic interpolation modes.

#include <QImage>
#include <QRect>
#include <QRectF>

namespace platform::gdiplus {

/// Keys' cubic convolution kernel (a = -0.5): 1 at 0, 0 at the other integers, 0 beyond 2.
double BicubicKernel(double x);

/// The pixels window (device pixels) of image's part source drawn onto the device rectangle
/// dest, sampled at pixel centres with the cubic kernel. Samples beyond source's pixels take
/// its edge pixels. Where the picture shrinks by more than shrinkBeforeWidening (1 for high
/// quality, 2 otherwise), the kernel widens by the excess, so that each pixel averages the
/// area it covers instead of aliasing. image is premultiplied ARGB32; so is the result.
QImage ResampleBicubic(const QImage& image, const QRectF& source, const QRectF& dest,
                       const QRect& window, double shrinkBeforeWidening);

} // namespace platform::gdiplus
