#pragma once

// JPEG files written a band of rows at a time, so that the caller may stop between bands.

#include <QImage>

#include <cstdio>
#include <memory>

namespace platform::gdiplus {

/// A baseline JPEG written to an open file with the markers, tables and density that Qt's
/// writer gives the same picture, so that both ways of saving make the same file.
class JpegWriter
{
public:
    /// `quality` 0 to 100, or -1 for Qt's default; resolution in dots per metre, as QImage
    /// keeps it. The file stays the caller's.
    JpegWriter(std::FILE* file, int width, int height, bool gray, int quality, int dotsPerMeterX,
               int dotsPerMeterY);
    ~JpegWriter();
    JpegWriter(const JpegWriter&) = delete;
    JpegWriter& operator=(const JpegWriter&) = delete;

    /// Writes the header; false when the library refused.
    bool Start();
    /// Encodes the rows of `band` below those written before: Format_Grayscale8 for a gray
    /// picture, else Format_RGB888, as wide as the picture. False once anything failed.
    bool Write(const QImage& band);
    /// Ends the picture; false when it failed or rows are missing.
    bool Finish();

private:
    struct Private;
    std::unique_ptr<Private> m_p;
};

} // namespace platform::gdiplus
