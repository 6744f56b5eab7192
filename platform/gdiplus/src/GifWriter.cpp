/*
 * Encodes a list of images as one GIF89a byte array: a header, a loop extension when there are
 * several frames, then for each frame a control block, a local table of 256 colours and LZW data.
 * EncodeGif takes the size of the first frame for the whole file, has Quantise turn each frame
 * into palette indices and passes those to Lzw. Index 255 stands for transparency throughout, so
 * real colours use 0 to 254. Nothing is kept between calls.
 */
#include "GifWriter.h"

#include <map>

namespace platform::gdiplus {

namespace {

// Low byte first, the order GIF uses for its 16-bit numbers: 300 goes out as 2C 01. Bits above the
// sixteenth are dropped.
void Put16(QByteArray& out, int v)
{
    out.append(static_cast<char>(v & 0xFF));
    out.append(static_cast<char>((v >> 8) & 0xFF));
}

// Codes stay 9 bits wide: a clear code comes before the decoder's table would need a tenth
// bit, so each pixel is one code and no string table is kept.
QByteArray Lzw(const QByteArray& indices)
{
    QByteArray packed;
    quint32 buffer = 0;
    int bits = 0;
    auto put = [&](int code) {
        // Codes fill each byte from its lowest bit. At most 7 bits are left over from the code
        // before, so 16 bits are in use at most: code 256 gives a zero byte and leaves a single 1
        // bit waiting.
        buffer |= static_cast<quint32>(code) << bits;
        bits += 9;
        while (bits >= 8) {
            packed.append(static_cast<char>(buffer & 0xFF));
            buffer >>= 8;
            bits -= 8;
        }
    };
    const int clear = 256, end = 257;
    int sinceClear = 0;
    put(clear);
    for (char c : indices) {
        // A decoder adds an entry for each code but the first after a clear, from 258 on. 250
        // pixels fill 258 to 506, short of 512 where codes would widen.
        if (sinceClear == 250) {
            put(clear);
            sinceClear = 0;
        }
        put(static_cast<unsigned char>(c));
        ++sinceClear;
    }
    put(end);
    // Up to 7 bits of the end code may still wait; they go out in a byte padded with zeros.
    if (bits > 0)
        packed.append(static_cast<char>(buffer & 0xFF));
    QByteArray blocks;
    blocks.append(static_cast<char>(8)); // minimum code size
    // The data travels in blocks of at most 255 bytes, each led by its length: 600 bytes become
    // 255, 255 and 90. A block of length zero ends them.
    for (qsizetype i = 0; i < packed.size(); i += 255) {
        const qsizetype n = std::min<qsizetype>(255, packed.size() - i);
        blocks.append(static_cast<char>(n));
        blocks.append(packed.constData() + i, n);
    }
    blocks.append('\0');
    return blocks;
}

// A palette of at most 255 colours and the index of each pixel; 255 is transparent.
void Quantise(const QImage& image, QList<QRgb>* palette, QByteArray* indices, bool* transparent)
{
    std::map<QRgb, int> colours;
    bool overflow = false;
    *transparent = false;
    for (int y = 0; y < image.height() && !overflow; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) < 128) {
                *transparent = true;
                continue;
            }
            const QRgb c = line[x] | 0xFF000000;
            // The size is read before the insertion, so colours are numbered from 0 in the order
            // met. The 256th distinct colour would need index 255, which is taken, and so ends the
            // count.
            if (colours.emplace(c, static_cast<int>(colours.size())).second
                && colours.size() > 255) {
                overflow = true;
                break;
            }
        }
    }
    QImage indexed;
    if (overflow) {
        // Dropping alpha first makes Qt choose its palette from opaque colours.
        indexed = image.convertToFormat(QImage::Format_RGB32)
                      .convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
        *palette = indexed.colorTable();
        if (palette->size() > 255)
            palette->resize(255);
    } else {
        palette->clear();
        palette->resize(static_cast<qsizetype>(colours.size()));
        // The map is sorted by colour, not by index, so each entry is written at its own place.
        for (const auto& [c, i] : colours)
            (*palette)[i] = c;
    }
    indices->resize(static_cast<qsizetype>(image.width()) * image.height());
    char* out = indices->data();
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            int index;
            if (qAlpha(line[x]) < 128)
                index = 255;
            else if (overflow)
                index = std::min(254, indexed.pixelIndex(x, y));
            else
                index = colours[line[x] | 0xFF000000];
            *out++ = static_cast<char>(index);
        }
    }
    // The frame header announces 256 entries whatever the image uses, and index 255 must exist
    // too.
    while (palette->size() < 256)
        palette->append(0);
}

} // namespace

QByteArray EncodeGif(const std::vector<QImage>& frames, const std::vector<int>& delays, int loops)
{
    if (frames.empty() || frames.front().isNull())
        return {};
    const int width = frames.front().width(), height = frames.front().height();
    if (width > 65535 || height > 65535)
        return {};
    QByteArray out("GIF89a");
    Put16(out, width);
    Put16(out, height);
    out.append('\0'); // no global colour table
    out.append('\0');
    out.append('\0');
    if (frames.size() > 1) {
        out.append("\x21\xFF\x0BNETSCAPE2.0\x03\x01", 16);
        Put16(out, loops);
        out.append('\0');
    }
    for (size_t f = 0; f < frames.size(); ++f) {
        // Quantise reads the lines as QRgb with straight alpha, hence ARGB32. A frame of another
        // size is cropped, or filled up with transparent pixels, to the size in the header.
        const QImage image =
            frames[f].convertToFormat(QImage::Format_ARGB32).copy(0, 0, width, height);
        QList<QRgb> palette;
        QByteArray indices;
        bool transparent = false;
        Quantise(image, &palette, &indices, &transparent);
        out.append("\x21\xF9\x04", 3);
        out.append(static_cast<char>((1 << 2) | (transparent ? 1 : 0))); // keep the frame below
        Put16(out, f < delays.size() ? delays[f] : 0);
        out.append(static_cast<char>(255));
        out.append('\0');
        out.append(',');
        Put16(out, 0);
        Put16(out, 0);
        Put16(out, width);
        Put16(out, height);
        // The top bit announces the table, and the low three bits, 7, give its size as 2 to the
        // power 7 + 1.
        out.append(static_cast<char>(0x87)); // a local table of 256 colours
        for (QRgb c : palette) {
            out.append(static_cast<char>(qRed(c)));
            out.append(static_cast<char>(qGreen(c)));
            out.append(static_cast<char>(qBlue(c)));
        }
        out.append(Lzw(indices));
    }
    out.append(';');
    return out;
}

} // namespace platform::gdiplus
