/*
 * Encodes a picture to an open stdio stream through libjpeg, band by band, and turns the library's
 * fatal errors into a false result. The constructor sets up the compressor and picture layout,
 * then the calls run Start, Write for successive bands from the top, and Finish. They share one
 * compressor struct, whose next_scanline tells how far the picture has come, and one failure flag
 * that stays set, so later calls return false without entering the library.
 */
#include "JpegWriter.h"

#include <jpeglib.h>

#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <vector>

namespace platform::gdiplus {

namespace {

struct JpegWriterError
{
    jpeg_error_mgr m_manager; // first: the library hands back its address
    std::jmp_buf m_jump;
};

// libjpeg requires error_exit not to return, and its default handler ends the process. The jump
// makes the pending setjmp return 1 instead.
[[noreturn]] void JpegWriterExit(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegWriterError*>(info->err)->m_jump, 1);
}

void JpegWriterSilence(j_common_ptr) {}

// The library reports an error by a jump back into the frame that called it: these frames
// hold nothing that needs destroying.

bool JpegWriterCreate(jpeg_compress_struct* info, JpegWriterError* error)
{
    // jpeg_std_error fills in the whole handler table, so the two replacements must follow it, and
    // all of it must precede jpeg_create_compress, which can already report an error.
    info->err = jpeg_std_error(&error->m_manager);
    error->m_manager.error_exit = JpegWriterExit;
    error->m_manager.output_message = JpegWriterSilence;
    if (setjmp(error->m_jump))
        return false;
    jpeg_create_compress(info);
    return true;
}

bool JpegWriterBegin(jpeg_compress_struct* info, JpegWriterError* error, std::FILE* file,
                     int quality, const int density[3])
{
    // Set again in each wrapper, because a jump buffer is valid only while the function that
    // called setjmp is still running.
    if (setjmp(error->m_jump))
        return false;
    jpeg_stdio_dest(info, file);
    // Needs the input colour space set by the constructor, and resets density and quality, so both
    // are set after it.
    jpeg_set_defaults(info);
    info->density_unit = static_cast<UINT8>(density[0]);
    info->X_density = static_cast<UINT16>(density[1]);
    info->Y_density = static_cast<UINT16>(density[2]);
    jpeg_set_quality(info, quality, TRUE);
    jpeg_start_compress(info, TRUE);
    return true;
}

bool JpegWriterRows(jpeg_compress_struct* info, JpegWriterError* error, JSAMPARRAY rows,
                    JDIMENSION count)
{
    if (setjmp(error->m_jump))
        return false;
    for (JDIMENSION done = 0; done < count;) {
        const JDIMENSION written = jpeg_write_scanlines(info, rows + done, count - done);
        // Without this exit, a call that takes no rows would repeat forever.
        if (written == 0)
            return false;
        done += written;
    }
    return true;
}

bool JpegWriterEnd(jpeg_compress_struct* info, JpegWriterError* error)
{
    if (setjmp(error->m_jump))
        return false;
    jpeg_finish_compress(info);
    return true;
}

} // namespace

struct JpegWriter::Private
{
    jpeg_compress_struct m_info{};
    JpegWriterError m_error{};
    std::FILE* m_file = nullptr;
    int m_quality = 75;
    int m_density[3] = {1, 96, 96}; // unit (1 per inch, 2 per centimetre), x, y
    bool m_created = false;
    bool m_failed = false;
};

JpegWriter::JpegWriter(std::FILE* file, int width, int height, bool gray, int quality,
                       int dotsPerMeterX, int dotsPerMeterY)
    : m_p(std::make_unique<Private>())
{
    m_p->m_file = file;
    m_p->m_quality = quality >= 0 ? std::min(quality, 100) : 75;
    // The unit that states the resolution more exactly, as Qt chooses it.
    const double inchX = dotsPerMeterX * 2.54 / 100.0, inchY = dotsPerMeterY * 2.54 / 100.0;
    const double cmX = dotsPerMeterX / 100.0, cmY = dotsPerMeterY / 100.0;
    const double offInch = std::abs(inchX - qRound(inchX)) + std::abs(inchY - qRound(inchY));
    // The factor 2.54 turns the error per centimetre into one per inch, so the two compare. 3780
    // dots per metre is 96.012 per inch but 37.8 per centimetre, so 96 per inch wins; 4000 is
    // 101.6 against exactly 40, so centimetres win.
    const double offCm = (std::abs(cmX - qRound(cmX)) + std::abs(cmY - qRound(cmY))) * 2.54;
    if (offInch < offCm) {
        m_p->m_density[0] = 1;
        m_p->m_density[1] = qRound(inchX);
        m_p->m_density[2] = qRound(inchY);
    } else {
        m_p->m_density[0] = 2;
        m_p->m_density[1] = (dotsPerMeterX + 50) / 100;
        m_p->m_density[2] = (dotsPerMeterY + 50) / 100;
    }
    m_p->m_created = JpegWriterCreate(&m_p->m_info, &m_p->m_error);
    m_p->m_failed = !m_p->m_created || !file || width <= 0 || height <= 0;
    if (m_p->m_failed)
        return;
    m_p->m_info.image_width = static_cast<JDIMENSION>(width);
    m_p->m_info.image_height = static_cast<JDIMENSION>(height);
    m_p->m_info.input_components = gray ? 1 : 3;
    m_p->m_info.in_color_space = gray ? JCS_GRAYSCALE : JCS_RGB;
}

JpegWriter::~JpegWriter()
{
    if (m_p->m_created)
        jpeg_destroy_compress(&m_p->m_info);
}

bool JpegWriter::Start()
{
    if (!m_p->m_failed)
        m_p->m_failed = !JpegWriterBegin(&m_p->m_info, &m_p->m_error, m_p->m_file, m_p->m_quality,
                                         m_p->m_density);
    return !m_p->m_failed;
}

bool JpegWriter::Write(const QImage& band)
{
    const int components = m_p->m_info.input_components;
    const QImage::Format wanted =
        components == 1 ? QImage::Format_Grayscale8 : QImage::Format_RGB888;
    // With 96 of 100 rows written, a band of 8 is refused whole, and the writer stays failed.
    if (m_p->m_failed || band.format() != wanted
        || band.width() != static_cast<int>(m_p->m_info.image_width)
        || m_p->m_info.next_scanline + static_cast<JDIMENSION>(band.height())
               > m_p->m_info.image_height) {
        m_p->m_failed = true;
        return false;
    }
    // The row table lives here rather than in JpegWriterRows, so that an error's jump does not
    // skip its destructor.
    std::vector<JSAMPROW> rows(static_cast<size_t>(band.height()));
    for (int y = 0; y < band.height(); ++y)
        rows[static_cast<size_t>(y)] = const_cast<JSAMPROW>(band.constScanLine(y));
    m_p->m_failed = !JpegWriterRows(&m_p->m_info, &m_p->m_error, rows.data(),
                                    static_cast<JDIMENSION>(rows.size()));
    return !m_p->m_failed;
}

bool JpegWriter::Finish()
{
    // Checked first because jpeg_finish_compress treats missing rows as a fatal error.
    if (m_p->m_failed || m_p->m_info.next_scanline != m_p->m_info.image_height)
        m_p->m_failed = true;
    else
        m_p->m_failed = !JpegWriterEnd(&m_p->m_info, &m_p->m_error);
    return !m_p->m_failed;
}

} // namespace platform::gdiplus
