/*
 * Implements the image side of the GDI+ flat API on Qt: loading, saving, drawing, pixel access,
 * frames, colour attributes and metafiles. Loaded bytes are sorted into a bitmap, whose working
 * pixels sit in one QImage, or a metafile, held as an EMF or WMF handle, EMF+ data or a recorded
 * QPicture. Drawing calls meet in DrawImageWith, which runs DrawImageOn inside the graphics'
 * Paint; saving goes through Encode, or in bands for JPEG. A bitmap's GDI+ format and its storage
 * layout can differ, so code that hands out raw rows converts between the two. Locking, frame
 * selection and recording keep state on the image object, and their calls depend on that order.
 */
#include "BicubicScaling.h"
#include "EmfPlusPlayer.h"
#include "GifWriter.h"
#include "JpegWriter.h"
#include "Objects.h"

#include <fcntl.h>
#include <unistd.h>

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

#include <platform/ImageBands.h>
#include <sys/mman.h>
#include <winapi/internal/Gdi.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace Gdiplus {

namespace {

// One row of the codec table. It ties the CLSID a caller passes for saving to the format GUID an
// image reports, the name Qt knows the format by and the strings copied out by FillCodecs. The
// pointers must not be null, since they are followed without a check.
struct Codec
{
    CLSID m_clsid;
    const GUID* m_format;
    // Also steers the code: "gif" and "jpeg" are compared as text in Available, Encode,
    // PixelsToEncode and the banded save, and RawFormatOf matches it with the reader's answer. A
    // changed spelling here would quietly switch those branches off.
    const char* m_qtFormat;
    const char16_t* m_name;
    const char16_t* m_description;
    const char16_t* m_extensions;
    const char16_t* m_mime;
    bool m_encoder;
};

// Encoder identifiers as GDI+ publishes them; our modules find them by MIME type.
const Codec kCodecs[] = {
    {{0x557cf400, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}},
     &ImageFormatBMP,
     "bmp",
     u"Built-in BMP Codec",
     u"BMP",
     u"*.BMP;*.DIB;*.RLE",
     u"image/bmp",
     true},
    {{0x557cf401, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}},
     &ImageFormatJPEG,
     "jpeg",
     u"Built-in JPEG Codec",
     u"JPEG",
     u"*.JPG;*.JPEG;*.JPE;*.JFIF",
     u"image/jpeg",
     true},
    {{0x557cf402, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}},
     &ImageFormatGIF,
     "gif",
     u"Built-in GIF Codec",
     u"GIF",
     u"*.GIF",
     u"image/gif",
     true},
    {{0x557cf405, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}},
     &ImageFormatTIFF,
     "tiff",
     u"Built-in TIFF Codec",
     u"TIFF",
     u"*.TIF;*.TIFF",
     u"image/tiff",
     true},
    {{0x557cf406, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}},
     &ImageFormatPNG,
     "png",
     u"Built-in PNG Codec",
     u"PNG",
     u"*.PNG",
     u"image/png",
     true},
    {{0x557cf407, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}},
     &ImageFormatIcon,
     "ico",
     u"Built-in ICO Codec",
     u"ICO",
     u"*.ICO",
     u"image/x-icon",
     true},
};

// A codec is offered when Qt can do its work here (TIFF needs an extra plugin); GIF is
// written by our own encoder.
bool Available(const Codec& codec, bool encoder)
{
    // The flag matters for encoders alone; a decoder is judged purely by what Qt's reader
    // supports.
    if (encoder && !codec.m_encoder)
        return false;
    // Answered before Qt is asked, because Encode hands GIF to EncodeGif and so needs no Qt writer
    // for it.
    if (encoder && std::strcmp(codec.m_qtFormat, "gif") == 0)
        return true;
    const auto formats =
        encoder ? QImageWriter::supportedImageFormats() : QImageReader::supportedImageFormats();
    return formats.contains(QByteArray(codec.m_qtFormat));
}

// Counts UTF-16 units up to the terminator, which is not included; callers add 1 for it. A
// character outside the basic plane would count as two.
size_t Length16(const char16_t* s)
{
    size_t n = 0;
    while (s[n])
        ++n;
    return n;
}

// Reports how many codecs are on offer and the bytes FillCodecs needs for them: one ImageCodecInfo
// per codec plus its four strings with their terminators. "BMP", for example, adds 4 units. The
// filter and the set of strings must stay the same as in FillCodecs, or its copies would run past
// the size checked there.
GpStatus CodecsSize(bool encoder, UINT* count, UINT* size)
{
    if (!count || !size)
        return InvalidParameter;
    UINT n = 0;
    size_t bytes = 0;
    for (const Codec& c : kCodecs) {
        if (!Available(c, encoder))
            continue;
        ++n;
        bytes += sizeof(ImageCodecInfo);
        for (const char16_t* s : {c.m_name, c.m_description, c.m_extensions, c.m_mime})
            bytes += (Length16(s) + 1) * sizeof(WCHAR);
    }
    *count = n;
    *size = static_cast<UINT>(bytes);
    return Ok;
}

// Second half of the usual two-step query: the caller first asks for count and size, allocates,
// then calls this. The count must match exactly, while the buffer may be larger than needed. The
// sizes are worked out again here, so a wrong count or a short buffer is refused before anything
// is written.
GpStatus FillCodecs(bool encoder, UINT count, UINT size, ImageCodecInfo* infos)
{
    UINT n = 0, needed = 0;
    CodecsSize(encoder, &n, &needed);
    if (!infos || count != n || size < needed)
        return InvalidParameter;
    // The strings follow the array in the caller's buffer.
    auto* text =
        reinterpret_cast<WCHAR*>(reinterpret_cast<BYTE*>(infos) + n * sizeof(ImageCodecInfo));
    // Copies one string with its terminator to the write position, moves the position past it and
    // returns where the copy starts. The strings of successive codecs are thus packed end to end,
    // and the pointers in the array stay valid just as long as the caller's buffer.
    auto put = [&text](const char16_t* s) {
        const WCHAR* start = text;
        const size_t len = Length16(s);
        std::memcpy(text, s, (len + 1) * sizeof(WCHAR));
        text += len + 1;
        return start;
    };
    UINT i = 0;
    for (const Codec& c : kCodecs) {
        if (!Available(c, encoder))
            continue;
        ImageCodecInfo& info = infos[i++];
        // Clears the members that are not assigned below, so the caller does not read leftovers of
        // its own buffer from them.
        std::memset(&info, 0, sizeof info);
        info.Clsid = c.m_clsid;
        info.FormatID = *c.m_format;
        info.CodecName = put(c.m_name);
        info.DllName = nullptr;
        info.FormatDescription = put(c.m_description);
        info.FilenameExtension = put(c.m_extensions);
        info.MimeType = put(c.m_mime);
        info.Flags = ImageCodecFlagsBuiltin | ImageCodecFlagsSupportBitmap
                     | (encoder ? ImageCodecFlagsEncoder : ImageCodecFlagsDecoder);
        info.Version = 1;
    }
    return Ok;
}

// Chooses the QImage layout that holds pixels of a GDI+ format. The indexed formats of 1, 4 and 8
// bits share one byte per pixel, and formats without a case, such as the 48 and 64 bit ones, are
// held as ARGB32. The depth in memory may therefore differ from GetPixelFormatSize, which is why
// WriteRow and ReadRow exist. BGR888 is used for 24 bits because GDI+ puts blue first in memory.
QImage::Format StorageFormat(PixelFormat format)
{
    switch (format) {
    case PixelFormat32bppARGB:
        return QImage::Format_ARGB32;
    case PixelFormat32bppPARGB:
        return QImage::Format_ARGB32_Premultiplied;
    case PixelFormat32bppRGB:
        return QImage::Format_RGB32;
    case PixelFormat24bppRGB:
        return QImage::Format_BGR888;
    case PixelFormat16bppRGB565:
        return QImage::Format_RGB16;
    case PixelFormat16bppRGB555:
        return QImage::Format_RGB555;
    case PixelFormat16bppGrayScale:
        return QImage::Format_Grayscale16;
    case PixelFormat1bppIndexed:
    case PixelFormat4bppIndexed:
    case PixelFormat8bppIndexed:
        return QImage::Format_Indexed8;
    default:
        return QImage::Format_ARGB32;
    }
}

// The formats that callers may name when they create, clone or lock a bitmap. Being listed does
// not mean having a layout of its own: StorageFormat maps several of these to ARGB32, and
// GdipBitmapLockBits turns some of them down later.
bool KnownFormat(PixelFormat format)
{
    switch (format) {
    case PixelFormat1bppIndexed:
    case PixelFormat4bppIndexed:
    case PixelFormat8bppIndexed:
    case PixelFormat16bppGrayScale:
    case PixelFormat16bppRGB555:
    case PixelFormat16bppRGB565:
    case PixelFormat16bppARGB1555:
    case PixelFormat24bppRGB:
    case PixelFormat32bppRGB:
    case PixelFormat32bppARGB:
    case PixelFormat32bppPARGB:
    case PixelFormat48bppRGB:
    case PixelFormat64bppARGB:
    case PixelFormat64bppPARGB:
        return true;
    default:
        return false;
    }
}

// GDI+'s palettes for new indexed bitmaps: black and white, the 16 VGA colours, and a colour
// cube with greys.
QList<QRgb> DefaultPalette(PixelFormat format)
{
    QList<QRgb> palette;
    if (format == PixelFormat1bppIndexed)
        return {0xFF000000, 0xFFFFFFFF};
    const QRgb vga[16] = {0xFF000000, 0xFF800000, 0xFF008000, 0xFF808000, 0xFF000080, 0xFF800080,
                          0xFF008080, 0xFF808080, 0xFFC0C0C0, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00,
                          0xFF0000FF, 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF};
    palette.append(QList<QRgb>(std::begin(vga), std::end(vga)));
    if (format == PixelFormat4bppIndexed)
        return palette;
    // Six levels per channel in steps of 51, so 0, 51 up to 255, which makes 216 colours after the
    // 16 already in the table.
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                palette.append(qRgb(r * 51, g * 51, b * 51));
    // At this point the table has 16 + 216 = 232 entries, so 24 are added. With 256 entries any
    // byte is a valid index.
    while (palette.size() < 256)
        palette.append(0); // transparent entries fill the table, as GDI+'s do
    return palette;
}

// Brings an image into the layout of a GDI+ format. An image that already fits is returned as it
// is, sharing its pixels, so a caller that wants to write to the result relies on QImage
// detaching. For indexed targets the colour table is the given palette, else the image's own, else
// the default one for the format.
QImage ToStorage(const QImage& image, PixelFormat format, const QList<QRgb>& palette = {})
{
    const QImage::Format target = StorageFormat(format);
    if (target != QImage::Format_Indexed8)
        return image.format() == target ? image : image.convertToFormat(target);
    QList<QRgb> table = palette;
    if (table.isEmpty())
        table =
            image.format() == QImage::Format_Indexed8 ? image.colorTable() : DefaultPalette(format);
    // With the same table the indexes are kept as they are; converting could map them to other
    // entries when the table holds a colour twice.
    if (image.format() == QImage::Format_Indexed8 && image.colorTable() == table)
        return image;
    // ThresholdDither takes the nearest table colour for a pixel without spreading the error to
    // its neighbours, so flat areas stay flat.
    return image.convertToFormat(QImage::Format_Indexed8, table, Qt::ThresholdDither);
}

// Carries over the raw format and the resolution. Pixels, pixel format, frames and delays are left
// for the caller to set.
void CopyMeta(GpBitmap& to, const GpBitmap& from)
{
    to.m_raw = from.m_raw;
    to.m_dpiX = from.m_dpiX;
    to.m_dpiY = from.m_dpiY;
}

// Makes a bitmap that the caller owns, with the pixels converted to the storage layout of the
// format. Null means the image was null or could not be converted; most callers turn that into
// OutOfMemory.
GpBitmap* NewBitmap(const QImage& image, PixelFormat format)
{
    auto* bitmap = new GpBitmap;
    bitmap->m_format = format;
    bitmap->m_image = ToStorage(image, format);
    if (bitmap->m_image.isNull()) {
        delete bitmap;
        return nullptr;
    }
    return bitmap;
}

// Translates the format name that Qt's reader reports into the GUID an image gives as its raw
// format. Two names beyond the table are mapped by hand: "jpg" to JPEG and "cur" to icon. An
// unknown name gives the memory bitmap GUID, which GdipGetImageFlags takes to mean that the image
// did not come from a file.
const GUID* RawFormatOf(const QByteArray& qtFormat)
{
    for (const Codec& c : kCodecs)
        if (qtFormat == c.m_qtFormat)
            return c.m_format;
    if (qtFormat == "jpg")
        return &ImageFormatJPEG;
    if (qtFormat == "cur")
        return &ImageFormatIcon;
    return &ImageFormatMemoryBMP;
}

// QPicture begins its serialized data with these four letters, so this recognises pictures saved
// by Qt itself.
bool IsMetafileData(const QByteArray& data)
{
    return data.startsWith("QPIC");
}

// The value in the first four bytes, read little-endian, of a WMF that carries the placeable
// header.
constexpr DWORD kPlaceableKey = 0x9AC6CDD7;

// Recognises the three Windows kinds from their first bytes, with a length check before each read.
// A match says nothing about the rest of the data; LoadWindowsMetafile still has to get a handle
// from GDI. Any match means that at least 4 bytes are there, which that method relies on when it
// reads the key.
bool IsWindowsMetafile(const QByteArray& data)
{
    // An EMF opens with a header record of type 1 and has the signature " EMF" at offset 40, so 44
    // bytes are needed to see both.
    if (data.size() >= 44) {
        DWORD type = 0, signature = 0;
        std::memcpy(&type, data.constData(), 4);
        std::memcpy(&signature, data.constData() + 40, 4);
        if (type == 1 && signature == 0x464D4520)
            return true;
    }
    if (data.size() >= 4) {
        DWORD key = 0;
        std::memcpy(&key, data.constData(), 4);
        if (key == kPlaceableKey)
            return true;
    }
    // A WMF without the placeable header: its type (memory or disk) and header size.
    if (data.size() >= 18) {
        // Compared byte by byte, since the header has no signature: type 1 or 2, a header of 9
        // words, and a version whose high byte is 1 or 3, as in 0x0100 and 0x0300.
        const auto* b = reinterpret_cast<const uchar*>(data.constData());
        const int type = b[0] | b[1] << 8;
        if ((type == 1 || type == 2) && b[2] == 9 && b[3] == 0 && (b[5] == 1 || b[5] == 3))
            return true;
    }
    return false;
}

// Reads a little-endian signed 16-bit number. The cast restores the sign: bytes FE FF give 65534
// before it and -2 after it. WMF coordinates need this because a window origin may be negative.
int16_t Short(const uchar* b)
{
    return static_cast<int16_t>(b[0] | b[1] << 8);
}

// Callback for EnumMetaFile that gathers the window rectangle of a WMF into the QRect behind
// param. The origin and the extent are set independently, so their records may come in either
// order. It returns TRUE for each record, which keeps the enumeration going to the end, and a
// later record overrides an earlier one.
int CALLBACK FindWindowRect(HDC, HANDLETABLE*, METARECORD* record, int, LPARAM param)
{
    auto* bounds = reinterpret_cast<QRect*>(param);
    // The size is counted in 16-bit words: 3 for the record's head plus 2 parameters make 5.
    // Shorter records have no pair to read.
    if (record->rdSize < 5)
        return TRUE;
    // WMF stores parameters in reverse order, so y or the height comes first and x or the width
    // lies two bytes further on.
    const auto* p = reinterpret_cast<const uchar*>(record->rdParm);
    if (record->rdFunction == META_SETWINDOWORG)
        bounds->moveTopLeft(QPoint(Short(p + 2), Short(p)));
    else if (record->rdFunction == META_SETWINDOWEXT)
        bounds->setSize(QSize(Short(p + 2), Short(p)));
    return TRUE;
}

/// An EMF or WMF (with or without its placeable header), checked by GDI as it is taken.
GpStatus LoadWindowsMetafile(const QByteArray& data, GpMetafile** result)
{
    const auto* b = reinterpret_cast<const BYTE*>(data.constData());
    const auto size = static_cast<size_t>(data.size());
    // Held by a unique_ptr so that the early returns below destroy the object, and with it a GDI
    // handle already stored there.
    auto metafile = std::make_unique<GpMetafile>();
    metafile->m_recorded = true;
    DWORD key = 0;
    std::memcpy(&key, b, 4);
    // A WMF without the placeable header cannot be taken for an EMF here: its type 1 is followed
    // by the header size 9, so the four bytes read as 0x00090001.
    if (key == 1) {
        metafile->m_emf = SetEnhMetaFileBits(static_cast<UINT>(size), b);
        ENHMETAHEADER header{};
        if (!metafile->m_emf || !GetEnhMetaFileHeader(metafile->m_emf, sizeof header, &header))
            return UnknownImageFormat;
        // The frame is in hundredths of a millimetre; the layer's pixels are 96 to the inch.
        const RECT& f = header.rclFrame;
        // In double: a damaged header's corners may lie further apart than an int holds.
        const double frameWidth = static_cast<double>(f.right) - f.left;
        const double frameHeight = static_cast<double>(f.bottom) - f.top;
        // A frame of 2540 units is one inch and gives 96 pixels. The lower limit of 1 keeps an
        // empty or inverted frame from making a picture without area.
        metafile->m_frame = QRectF(0, 0, std::max(1.0, frameWidth * 96.0 / 2540.0),
                                   std::max(1.0, frameHeight * 96.0 / 2540.0));
        metafile->m_raw = ImageFormatEMF;
        // Must run before IsEmfPlus is asked, since the extracted data is stored in the metafile
        // that is asked. For EMF+ the frame set above is then replaced.
        metafile->m_emfPlus = EmfPlusPlayer::Extract(b, size);
        if (metafile->IsEmfPlus()) {
            // EMF+ records draw in the reference device's pixels, which the bounds hold.
            const RECT& r = header.rclBounds;
            // The bounds include their last pixel, hence the + 1: left 0 and right 99 make a width
            // of 100. The origin is kept, because the records draw at these coordinates and the
            // drawing code moves them by the frame's top left.
            metafile->m_frame =
                QRectF(r.left, r.top, std::max(1.0, static_cast<double>(r.right) - r.left + 1.0),
                       std::max(1.0, static_cast<double>(r.bottom) - r.top + 1.0));
        }
    } else {
        const bool placeable = key == kPlaceableKey;
        constexpr size_t kPlaceableSize = 22;
        if (placeable && size < kPlaceableSize)
            return UnknownImageFormat;
        // GDI takes the metafile itself without the placeable header, so these bytes are passed
        // over and the handle knows nothing of them. What they say is kept in m_wmfBounds and in
        // the frame.
        const size_t skip = placeable ? kPlaceableSize : 0;
        metafile->m_wmf = SetMetaFileBitsEx(static_cast<UINT>(size - skip), b + skip);
        if (!metafile->m_wmf)
            return UnknownImageFormat;
        int inch = 96;
        if (placeable) {
            // The header gives the right and bottom edges just past the picture, while this QRect
            // constructor wants the last point inside, hence the - 1. Left 0 and right 1000 become
            // 0 and 999, a width of 1000. Normalizing turns round a rectangle whose corners are
            // swapped.
            metafile->m_wmfBounds = QRect(QPoint(Short(b + 6), Short(b + 8)),
                                          QPoint(Short(b + 10) - 1, Short(b + 12) - 1))
                                        .normalized();
            // Units per inch, with 1440 standing in when the header says 0, which would otherwise
            // be divided by below.
            inch = (b[14] | b[15] << 8) ? (b[14] | b[15] << 8) : 1440;
        } else {
            // Without a header the window records are the sole source of the size. No device
            // context is given, so the records are looked at and not drawn. The inch stays 96
            // here, which makes one window unit one pixel.
            EnumMetaFile(nullptr, metafile->m_wmf, FindWindowRect,
                         reinterpret_cast<LPARAM>(&metafile->m_wmfBounds));
            metafile->m_wmfBounds = metafile->m_wmfBounds.normalized();
        }
        // An empty rectangle offers nothing to scale from, so a metafile that tells no size is
        // refused here.
        if (metafile->m_wmfBounds.isEmpty())
            return UnknownImageFormat;
        // With 1440 units to the inch, bounds 2880 wide give a frame of 2880 * 96 / 1440 = 192
        // pixels.
        metafile->m_frame = QRectF(0, 0, std::max(1.0, metafile->m_wmfBounds.width() * 96.0 / inch),
                                   std::max(1.0, metafile->m_wmfBounds.height() * 96.0 / inch));
        metafile->m_raw = ImageFormatWMF;
    }
    *result = metafile.release();
    return Ok;
}

// Accepts a Windows metafile or Qt's own picture data and refuses other bytes. The result stays
// null on failure, which lets LoadImage and the exported functions pass it on unchecked.
GpStatus LoadMetafile(const QByteArray& data, GpMetafile** result)
{
    *result = nullptr;
    if (IsWindowsMetafile(data))
        return LoadWindowsMetafile(data, result);
    if (!IsMetafileData(data))
        return UnknownImageFormat;
    auto* metafile = new GpMetafile;
    metafile->m_picture.setData(data.constData(), static_cast<uint>(data.size()));
    // Data with the right first letters can still hold nothing to play; the object is deleted here
    // because no one else has it yet.
    if (metafile->m_picture.isNull()) {
        delete metafile;
        return UnknownImageFormat;
    }
    metafile->m_frame = QRectF(metafile->m_picture.boundingRect());
    metafile->m_recorded = true;
    metafile->m_raw = ImageFormatEMF;
    *result = metafile;
    return Ok;
}

// Sides as the GDI bitmaps allow, and 64 Mi pixels: 256 MB at 32 bits, as Qt's own default
// allocation limit for decoded pictures.
bool TooLarge(const QSize& size)
{
    // Widened before multiplying, since the product of two int sides can overflow. Exactly 8192 by
    // 8192 is 1 << 26 and still passes. An unknown size, which Qt gives as -1 by -1, passes as
    // well, so LoadImage tests again once a frame is decoded.
    return size.width() > 32767 || size.height() > 32767
           || static_cast<long long>(size.width()) * size.height() > (1LL << 26);
}

// Turns a file's bytes into a bitmap or metafile that the caller owns. Metafiles are sorted out
// first; the rest is decoded by QImageReader. All frames are read before the bitmap is made, and
// the first one decides the pixel format and resolution for them all. On failure the result stays
// null.
GpStatus LoadImage(const QByteArray& data, GpImage** result)
{
    *result = nullptr;
    if (IsMetafileData(data) || IsWindowsMetafile(data)) {
        GpMetafile* metafile = nullptr;
        const GpStatus status = LoadMetafile(data, &metafile);
        *result = metafile;
        return status;
    }
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The format is judged by the bytes alone; a buffer has no file name whose suffix could help.
    reader.setDecideFormatFromContent(true);
    if (!reader.canRead())
        return UnknownImageFormat;
    // Asked before the first read, because the reader may be unable to name the format once the
    // picture has been consumed.
    const QByteArray format = reader.format();
    // A few bytes may claim a picture that takes seconds and gigabytes to decode and copy: refuse
    // it from its header where the format tells the size, else once decoded.
    if (TooLarge(reader.size()))
        return OutOfMemory;
    std::vector<QImage> frames;
    std::vector<int> delays;
    const int loops = reader.loopCount();
    // Every frame of an animation is as large as its screen, however few bytes describe it: the
    // frames together get the budget of one picture, and the animation ends where it runs out.
    long long pixelsLeft = 1LL << 26;
    for (int i = 0; i < 100000; ++i) {
        QImage frame;
        if (!reader.read(&frame))
            break;
        if (TooLarge(frame.size()))
            return OutOfMemory;
        // Frames of 1000 by 1000 pixels let 67 into the budget of 67,108,864; the 68th makes it
        // negative and ends the loop. The test for an empty list keeps the first frame whatever
        // the budget says.
        pixelsLeft -= static_cast<long long>(frame.width()) * frame.height();
        if (pixelsLeft < 0 && !frames.empty())
            break;
        frames.push_back(frame);
        const int delay = reader.nextImageDelay();
        // Qt gives milliseconds and the delays are kept in hundredths of a second, rounded: 45 ms
        // becomes 5. A missing or negative delay becomes 0. One entry is added per frame, so both
        // lists keep the same length.
        delays.push_back(delay > 0 ? (delay + 5) / 10 : 0);
        if (!reader.supportsAnimation() || !reader.canRead())
            break;
    }
    if (frames.empty())
        return UnknownImageFormat;
    const QImage& first = frames.front();
    PixelFormat pixelFormat;
    if (format == "gif" || first.format() == QImage::Format_Indexed8
        || first.format() == QImage::Format_Mono || first.format() == QImage::Format_MonoLSB) {
        // The number of colours picks the narrowest indexed format: 2 give 1 bit, 16 give 4 bits,
        // 17 give 8. A count of 0 falls through to 8 bits. A GIF reports 8 bits however Qt decoded
        // it.
        const qsizetype colours = first.colorCount();
        pixelFormat = format == "gif"                ? PixelFormat8bppIndexed
                      : colours <= 2 && colours > 0  ? PixelFormat1bppIndexed
                      : colours <= 16 && colours > 0 ? PixelFormat4bppIndexed
                                                     : PixelFormat8bppIndexed;
    } else if (first.hasAlphaChannel()) {
        pixelFormat = PixelFormat32bppARGB;
    } else {
        pixelFormat = PixelFormat24bppRGB;
    }
    auto* bitmap = new GpBitmap;
    bitmap->m_format = pixelFormat;
    for (const QImage& frame : frames) {
        // Mono images pack eight pixels into a byte, while indexed storage here has one byte per
        // pixel, so they are spread out first. Their colour table comes along and ToStorage then
        // keeps it. Frames in direct colour, as a GIF may decode to, are mapped to the default
        // palette instead when the format is indexed.
        QImage stored = ToStorage(frame.format() == QImage::Format_Indexed8
                                          || frame.format() == QImage::Format_Mono
                                          || frame.format() == QImage::Format_MonoLSB
                                      ? frame.convertToFormat(QImage::Format_Indexed8)
                                      : frame,
                                  pixelFormat);
        if (stored.isNull()) {
            delete bitmap;
            return OutOfMemory;
        }
        bitmap->m_frames.push_back(stored);
    }
    bitmap->m_delays = delays;
    // Qt answers -1 for an endless loop; it is kept as 0.
    bitmap->m_loopCount = loops < 0 ? 0 : loops;
    // m_image is the frame being worked on. For a single picture the list is then emptied, and the
    // rest of the code reads an empty m_frames as "not an animation".
    bitmap->m_image = bitmap->m_frames.front();
    if (bitmap->m_frames.size() == 1)
        bitmap->m_frames.clear();
    bitmap->m_raw = *RawFormatOf(format);
    // Qt counts dots per metre, and an inch is 0.0254 m: 3780 becomes about 96. Without a
    // resolution in the file the bitmap's initial values stay.
    if (first.dotsPerMeterX() > 0) {
        bitmap->m_dpiX = static_cast<REAL>(first.dotsPerMeterX() * 0.0254);
        bitmap->m_dpiY = static_cast<REAL>(first.dotsPerMeterY() * 0.0254);
    }
    *result = bitmap;
    return Ok;
}

// Collects a stream in chunks until one comes back less than full. A failed read leaves ok false,
// and the bytes gathered so far are still returned, so callers must look at ok and not at the
// length.
QByteArray ReadStream(IStream* stream, bool* ok)
{
    QByteArray data;
    *ok = false;
    if (!stream)
        return data;
    char chunk[65536];
    for (;;) {
        ULONG got = 0;
        const HRESULT hr = stream->Read(chunk, sizeof chunk, &got);
        if (FAILED(hr))
            return data;
        data.append(chunk, static_cast<qsizetype>(got));
        if (got < sizeof chunk)
            break;
    }
    *ok = true;
    return data;
}

QByteArray ReadFileBytes(const WCHAR* filename, GpStatus* status)
{
    *status = Ok;
    const std::string name = FromWide(filename).toStdString();
    // A folder opens as a stream on this system but cannot be read: refused as the system
    // refuses to open one as a file.
    std::error_code error;
    if (std::filesystem::is_directory(name, error)) {
        *status = AccessDenied;
        return {};
    }
    std::ifstream in(name, std::ios::binary);
    if (!in) {
        *status = std::ifstream(name).good() ? AccessDenied : FileNotFound;
        return {};
    }
    try {
        return QByteArray::fromStdString(std::string(std::istreambuf_iterator<char>(in), {}));
    } catch (const std::ios_base::failure&) {
        *status = Win32Error;
        return {};
    }
}

// Writing fewer bytes than asked counts as a failure even when the stream itself reports success.
GpStatus WriteStream(IStream* stream, const QByteArray& data)
{
    ULONG written = 0;
    const HRESULT hr = stream->Write(data.constData(), static_cast<ULONG>(data.size()), &written);
    return SUCCEEDED(hr) && written == static_cast<ULONG>(data.size()) ? Ok : Win32Error;
}

/// The quality that `params` ask for, 0 to 100; -1 for the encoder's own.
int EncoderQualityOf(const EncoderParameters* params)
{
    int quality = -1;
    if (params) {
        // The whole list is walked, so the last matching entry wins. An entry with another type,
        // no value or no count is passed over as if absent. The number is unsigned, so an upper
        // limit of 100 is enough.
        for (UINT i = 0; i < params->Count; ++i) {
            const EncoderParameter& p = params->Parameter[i];
            if (p.Guid == EncoderQuality && p.NumberOfValues >= 1 && p.Value
                && p.Type == EncoderParameterValueTypeLong)
                quality =
                    static_cast<int>(std::min<ULONG>(*static_cast<const ULONG*>(p.Value), 100));
        }
    }
    return quality;
}

/// The pixels of `bitmap` (or of a picture drawn for saving) as `codec` is given them.
/// Pixel by pixel, so that a band of rows comes out as the same rows of the whole.
QImage PixelsToEncode(QImage pixels, const GpBitmap* bitmap, const Codec& codec)
{
    // Premultiplied pixels are turned back to straight alpha before they are written. The image is
    // taken by value and converting makes new pixels, so the bitmap itself is not altered.
    if (bitmap && bitmap->m_format == PixelFormat32bppPARGB)
        pixels = pixels.convertToFormat(QImage::Format_ARGB32);
    // JPEG has no alpha channel, so the alpha is dropped here rather than left to the writer.
    if (pixels.hasAlphaChannel() && std::strcmp(codec.m_qtFormat, "jpeg") == 0)
        pixels = pixels.convertToFormat(QImage::Format_RGB32);
    if (pixels.format() == QImage::Format_BGR888)
        pixels = pixels.convertToFormat(QImage::Format_RGB888);
    return pixels;
}

// Finds the codec a CLSID names among those able to write here. Null covers both an unknown CLSID
// and a known one whose Qt plugin is not installed. The pointer leads into the static table and is
// not to be freed.
const Codec* EncoderFor(const CLSID& clsid)
{
    const Codec* codec = nullptr;
    for (const Codec& c : kCodecs)
        if (c.m_clsid == clsid && Available(c, true))
            codec = &c;
    return codec;
}

// Common path of the two save functions: picks the codec, gets the pixels and fills out with the
// finished file. GIF goes to EncodeGif with its frames, other formats to QImageWriter with
// m_image. Metafiles have no pixels of their own and are drawn first by BitmapForDrawing.
GpStatus Encode(GpImage* image, const CLSID* clsid, const EncoderParameters* params,
                QByteArray* out)
{
    if (!image || !clsid)
        return InvalidParameter;
    const Codec* codec = EncoderFor(*clsid);
    if (!codec)
        return FileNotFound; // GDI+'s answer for an encoder it does not have
    auto* bitmap = dynamic_cast<GpBitmap*>(image);
    // While locked, the caller may hold changes in the lock buffer that m_image does not have yet.
    if (bitmap && bitmap->m_locked)
        return ObjectBusy;
    const int quality = EncoderQualityOf(params);
    if (std::strcmp(codec->m_qtFormat, "gif") == 0) {
        std::vector<QImage> frames;
        // An animation is written with its frames, delays and loop count; a still picture or a
        // metafile becomes a single frame. The encoder is given ARGB32 in both cases.
        if (bitmap && !bitmap->m_frames.empty())
            for (const QImage& f : bitmap->m_frames)
                frames.push_back(f.convertToFormat(QImage::Format_ARGB32));
        else
            frames.push_back(BitmapForDrawing(*image).convertToFormat(QImage::Format_ARGB32));
        const std::vector<int> delays = bitmap ? bitmap->m_delays : std::vector<int>();
        *out = platform::gdiplus::EncodeGif(frames, delays, bitmap ? bitmap->m_loopCount : 0);
        return out->isEmpty() ? Win32Error : Ok;
    }
    QImage pixels =
        PixelsToEncode(bitmap ? bitmap->m_image : BitmapForDrawing(*image), bitmap, *codec);
    // The inverse of the step in LoadImage: 96 / 0.0254 is 3779.5 and is rounded to 3780.
    pixels.setDotsPerMeterX(static_cast<int>(std::lround(image->m_dpiX / 0.0254)));
    pixels.setDotsPerMeterY(static_cast<int>(std::lround(image->m_dpiY / 0.0254)));
    QBuffer buffer(out);
    buffer.open(QIODevice::WriteOnly);
    // The format is named outright, as a buffer has no suffix to guess from. A quality of -1
    // leaves the writer's own setting in force.
    QImageWriter writer(&buffer, codec->m_qtFormat);
    if (quality >= 0)
        writer.setQuality(quality);
    return writer.write(pixels) ? Ok : Win32Error;
}

// Writes one row of a converted image in the caller's layout. The image must be in
// StorageFormat(format). From 8 bits up the depths must agree and the bytes are copied; 1 and 4
// bit rows are packed from the one-byte indexes. ReadRow is the reverse, so both need the same bit
// order.
void WriteRow(BYTE* row, const QImage& converted, int y, PixelFormat format, int width)
{
    const int bpp = static_cast<int>(GetPixelFormatSize(format));
    if (bpp >= 8) {
        std::memcpy(row, converted.constScanLine(y), static_cast<size_t>(width * bpp / 8));
        return;
    }
    const uchar* src = converted.constScanLine(y);
    // Cleared first because the pixels are added with OR and would otherwise mix with what the
    // buffer held.
    std::memset(row, 0, static_cast<size_t>((width * bpp + 7) / 8));
    for (int x = 0; x < width; ++x) {
        // The leftmost pixel takes the highest bit: x = 9 goes to byte 1, shifted by 6. With 4
        // bits, an even x takes the high half of the byte and an odd x the low half.
        if (bpp == 1)
            row[x / 8] |= static_cast<BYTE>((src[x] & 1) << (7 - x % 8));
        else
            row[x / 2] |= static_cast<BYTE>((src[x] & 0xF) << (x % 2 ? 0 : 4));
    }
}

// Reads one row in the caller's layout into a storage image, spreading 1 and 4 bit pixels to one
// index byte each. For 1 bit, x = 9 is found in byte 1 after a shift by 6. scanLine detaches a
// shared image, so other holders of the same pixels do not see the write.
void ReadRow(const BYTE* row, QImage& target, int y, PixelFormat format, int width)
{
    const int bpp = static_cast<int>(GetPixelFormatSize(format));
    if (bpp >= 8) {
        std::memcpy(target.scanLine(y), row, static_cast<size_t>(width * bpp / 8));
        return;
    }
    uchar* dst = target.scanLine(y);
    for (int x = 0; x < width; ++x)
        dst[x] = bpp == 1 ? (row[x / 8] >> (7 - x % 8)) & 1 : (row[x / 2] >> (x % 2 ? 0 : 4)) & 0xF;
}

/// A picture of zero bytes in memory the system gives zeroed: a large picture's pages are
/// touched only where it is drawn, so one drawn a band at a time never waits for all of it.
/// A large one is mapped directly: the program's malloc may clear (and so touch) every byte of
/// what calloc returns.
QImage ZeroedImage(int width, int height, QImage::Format format)
{
    // Rows are rounded up to whole 32-bit words, as QImage and GDI+ expect: 5 pixels of 24 bits
    // are 120 bits, hence 4 words or 16 bytes. The width is widened first so that the product
    // stays in range.
    const qsizetype stride =
        (static_cast<qsizetype>(width) * QImage::toPixelFormat(format).bitsPerPixel() + 31) / 32
        * 4;
    const size_t bytes = static_cast<size_t>(height) * static_cast<size_t>(stride);
    constexpr size_t kMappedFrom = size_t{1} << 20;
    // Below 1 MiB calloc is used; from there on the memory is mapped. Sizes that are not positive
    // also take this branch.
    if (width <= 0 || height <= 0 || bytes < kMappedFrom) {
        void* pixels = std::calloc(static_cast<size_t>(height), static_cast<size_t>(stride));
        if (!pixels)
            return {};
        // The image frees the memory through the given function when its last copy goes away. If
        // the constructor gave a null image, nothing has taken the memory over and it must be
        // freed here.
        QImage image(
            static_cast<uchar*>(pixels), width, height, stride, format,
            [](void* memory) { std::free(memory); }, pixels);
        if (image.isNull())
            std::free(pixels);
        return image;
    }
    // munmap needs the length as well as the address, and the cleanup function gets a single
    // pointer, so both travel in this small heap object.
    struct Mapping
    {
        void* pixels;
        size_t bytes;
    };
    void* pixels =
        ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pixels == MAP_FAILED)
        return {};
    auto* mapping = new Mapping{pixels, bytes};
    // Used twice: by the image at the end of its life, or directly below when no image came about.
    // Either way the mapping and its record are released once.
    const auto unmap = [](void* info) {
        auto* m = static_cast<Mapping*>(info);
        ::munmap(m->pixels, m->bytes);
        delete m;
    };
    QImage image(static_cast<uchar*>(pixels), width, height, stride, format, unmap, mapping);
    if (image.isNull())
        unmap(mapping);
    return image;
}

// The low two bits of the type count quarter turns clockwise, and the bit of value 4 asks for a
// left-right mirroring after the turn. Type 5 thus turns by 90 degrees and then mirrors. An odd
// number of turns swaps width and height, so callers must not keep the old size.
QImage Rotated(const QImage& image, RotateFlipType type)
{
    const int turns = type & 3;
    QImage result = image;
    if (turns)
        result = result.transformed(QTransform().rotate(90.0 * turns));
    if (type & 4)
        result = result.mirrored(true, false);
    return result;
}

} // namespace

// The GDI handles are owned, so a copy needs handles of its own; sharing them would delete them
// twice. The recorder, the stream and the file name are left out on purpose of the list: a copy
// neither goes on with a recording nor writes the result again.
GpMetafile::GpMetafile(const GpMetafile& other)
    : GpImage(other)
    , m_picture(other.m_picture)
    , m_frame(other.m_frame)
    , m_emf(other.m_emf ? CopyEnhMetaFileA(other.m_emf, nullptr) : nullptr)
    , m_wmfBounds(other.m_wmfBounds)
    , m_emfPlus(other.m_emfPlus)
    , m_recorded(other.m_recorded)
{
    // A WMF is copied by way of its bytes: the first call asks for the length, the second fetches
    // them, and a new handle is made from them.
    if (other.m_wmf) {
        std::vector<BYTE> bits(GetMetaFileBitsEx(other.m_wmf, 0, nullptr));
        GetMetaFileBitsEx(other.m_wmf, static_cast<UINT>(bits.size()), bits.data());
        m_wmf = SetMetaFileBitsEx(static_cast<UINT>(bits.size()), bits.data());
    }
}

// Plays an EMF or WMF as if the whole picture had the given size and returns the part inside
// window, premultiplied and with transparency. The result has at most 4096 pixels a side, so it
// may be smaller than the window; callers stretch it over the window's area. Null means there was
// nothing to show or GDI could not make a bitmap.
QImage GpMetafile::Render(QSize size, QRect window) const
{
    size = size.expandedTo(QSize(1, 1));
    const QRect whole(QPoint(0, 0), size);
    // An empty window stands for the whole picture, which is how BitmapForDrawing calls this.
    window = window.isEmpty() ? whole : window.intersected(whole);
    if (window.isEmpty())
        return {};
    const int w = std::min(window.width(), 4096), h = std::min(window.height(), 4096);
    // The frame in the made pixels: moved so the window starts at 0, shrunk with the window.
    const double kx = static_cast<double>(w) / window.width();
    // A size of 10000 with a window from 2000, 8192 wide, gives w = 4096 and a factor of 0.5. The
    // frame then runs from -1000 to 4000, and the bitmap shows 0 to 4096 of it.
    const double ky = static_cast<double>(h) / window.height();
    const RECT frame{static_cast<LONG>(std::lround(-window.x() * kx)),
                     static_cast<LONG>(std::lround(-window.y() * ky)),
                     static_cast<LONG>(std::lround((size.width() - window.x()) * kx)),
                     static_cast<LONG>(std::lround((size.height() - window.y()) * ky))};
    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof bmi.bmiHeader;
    bmi.bmiHeader.biWidth = w;
    // A negative height asks for rows from the top down, the order in which QImage keeps them, so
    // GetDIBits can fill the image directly.
    bmi.bmiHeader.biHeight = -h;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    // Plays the metafile once over a bitmap filled by the given raster operation and returns the
    // pixels. The context and bitmap are made and deleted inside, so the two runs do not influence
    // each other.
    auto play = [&](DWORD fill) {
        QImage out(w, h, QImage::Format_RGB32);
        HDC dc = CreateCompatibleDC(nullptr);
        void* bits = nullptr;
        HBITMAP bitmap = CreateDIBSection(dc, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (!bitmap) {
            DeleteDC(dc);
            return QImage();
        }
        HGDIOBJ old = SelectObject(dc, bitmap);
        PatBlt(dc, 0, 0, w, h, fill);
        if (m_emf) {
            PlayEnhMetaFile(dc, m_emf, &frame);
        } else {
            // An EMF is fitted into the frame by GDI, but a WMF draws in its own logical units and
            // has to be mapped by hand, window bounds onto frame. The anisotropic mode comes first
            // because GDI ignores the extents in fixed modes; it also lets the axes scale apart.
            // The limit of 1 avoids an extent of zero.
            SetMapMode(dc, MM_ANISOTROPIC);
            SetWindowOrgEx(dc, m_wmfBounds.left(), m_wmfBounds.top(), nullptr);
            SetWindowExtEx(dc, std::max(1, m_wmfBounds.width()), std::max(1, m_wmfBounds.height()),
                           nullptr);
            SetViewportOrgEx(dc, frame.left, frame.top, nullptr);
            SetViewportExtEx(dc, frame.right - frame.left, frame.bottom - frame.top, nullptr);
            PlayMetaFile(dc, m_wmf);
        }
        GetDIBits(dc, bitmap, 0, static_cast<UINT>(h), out.bits(), &bmi, DIB_RGB_COLORS);
        // The old bitmap is selected back first, since GDI does not delete a bitmap that is still
        // selected into a context.
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
        return out;
    };
    // GDI draws opaque pixels: played over black and over white, what differs is transparency.
    const QImage black = play(BLACKNESS);
    const QImage white = play(WHITENESS);
    if (black.isNull() || white.isNull())
        return {};
    QImage out(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y) {
        const auto* b = reinterpret_cast<const QRgb*>(black.constScanLine(y));
        const auto* wh = reinterpret_cast<const QRgb*>(white.constScanLine(y));
        auto* o = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // Coverage shows in how far the background comes through. Half-covering red gives
            // (128,0,0) on black and (255,127,127) on white: the largest difference is 127, so
            // alpha is 128. An opaque pixel differs by 0 and gets 255; an untouched one differs by
            // 255 and gets 0. The 0 in the list guards against negative differences, as inverting
            // operations produce.
            const int d = std::max({qRed(wh[x]) - qRed(b[x]), qGreen(wh[x]) - qGreen(b[x]),
                                    qBlue(wh[x]) - qBlue(b[x]), 0});
            const int a = 255 - std::min(d, 255);
            // The run over black holds the colour already multiplied by alpha, so it is divided
            // out: 128 * 255 / 128 gives the full 255 of red. An alpha of 0 would divide by zero
            // and gives 0.
            auto un = [a](int c) { return a ? std::min(255, c * 255 / a) : 0; };
            o[x] = qRgba(un(qRed(b[x])), un(qGreen(b[x])), un(qBlue(b[x])), a);
        }
    }
    return out.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Releases what the metafile owns. An open recorder paints on m_picture, so it has to end here in
// the body, before the members are destroyed. A recording dropped without FinishRecording is not
// written to its file or stream.
GpMetafile::~GpMetafile()
{
    if (m_emf)
        DeleteEnhMetaFile(m_emf);
    if (m_wmf)
        DeleteMetaFile(m_wmf);
    if (m_recorder) {
        m_recorder->end();
        delete m_recorder;
    }
    // Gives back the reference taken in GdipRecordMetafileStream. FinishRecording sets the pointer
    // to null once it has released it, so this does not happen twice.
    if (m_stream)
        m_stream->Release();
}

// Creates the painter on first use and keeps the ownership; FinishRecording or the destructor ends
// and deletes it. Callers must not delete it or hold on to it beyond that.
QPainter* GpMetafile::Recorder()
{
    // One painter for the whole recording: opening another would start the picture afresh.
    if (!m_recorder)
        m_recorder = new QPainter(&m_picture);
    return m_recorder;
}

namespace {

/// A recording as a Windows enhanced metafile that other programs read: the frame's pixels at 96
/// dots per inch as one device-independent bitmap, white where nothing was drawn.
QByteArray EnhancedMetafileBytes(const QPicture& picture, const QRectF& frame)
{
    // Rounded up so that a fraction of a pixel at the edge is still kept, with at least one pixel
    // each way.
    const int width = std::max(1, static_cast<int>(std::ceil(frame.width())));
    const int height = std::max(1, static_cast<int>(std::ceil(frame.height())));
    // The frame in hundredths of a millimetre, rounded up so that it holds every pixel.
    const RECT hundredths{0, 0, static_cast<LONG>((int64_t(width) * 2540 + 95) / 96),
                          static_cast<LONG>((int64_t(height) * 2540 + 95) / 96)};
    // Without a file name the metafile is built in memory. The rectangle given is its frame: 96
    // pixels make (96 * 2540 + 95) / 96 = 2540 hundredths of a millimetre, which is one inch.
    HDC dc = CreateEnhMetaFileA(nullptr, nullptr, &hundredths, nullptr);
    if (!dc)
        return {};
    QImage pixels(width, height, QImage::Format_RGB32);
    pixels.fill(Qt::white);
    {
        // In a scope of its own so that the painter has finished before the pixels are read below.
        QPainter painter(&pixels);
        // Moves the frame's top left to the pixel origin; a recording may have been framed
        // anywhere.
        painter.translate(-frame.topLeft());
        painter.drawPicture(0, 0, picture);
    }
    // A bottom-up DIB, as GDI stores bitmaps.
    const QImage rows = pixels.mirrored(false, true);
    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof bmi.bmiHeader;
    bmi.bmiHeader.biWidth = width;
    // Positive, so GDI reads the first row as the bottom one, matching the flipped rows. The
    // 32-bit rows have no padding, which is why QImage's bytes can be passed as they are.
    bmi.bmiHeader.biHeight = height;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    StretchDIBits(dc, 0, 0, width, height, 0, 0, width, height, rows.constBits(), &bmi,
                  DIB_RGB_COLORS, SRCCOPY);
    // Closing ends the recording and turns the context into a metafile handle; the context is not
    // usable after this.
    HENHMETAFILE emf = CloseEnhMetaFile(dc);
    if (!emf)
        return {};
    QByteArray data(static_cast<qsizetype>(GetEnhMetaFileBits(emf, 0, nullptr)), '\0');
    GetEnhMetaFileBits(emf, static_cast<UINT>(data.size()), reinterpret_cast<BYTE*>(data.data()));
    DeleteEnhMetaFile(emf);
    return data;
}

} // namespace

// Ends a recording and delivers it. A second call returns at once because m_recording is cleared.
// The painter must end before the picture's bounds or contents are read, so that step stays first.
// Afterwards the metafile can be drawn like a loaded one.
void GpMetafile::FinishRecording()
{
    if (!m_recording)
        return;
    if (m_recorder) {
        m_recorder->end();
        delete m_recorder;
        m_recorder = nullptr;
    }
    m_recording = false;
    m_recorded = true;
    // No frame was given when recording began, so the area that was drawn on becomes the frame.
    if (m_frame.isEmpty())
        m_frame = QRectF(m_picture.boundingRect());
    // A recording without a target lives in memory only and needs no EMF bytes.
    if (m_fileName.empty() && !m_stream)
        return;
    const QByteArray data = EnhancedMetafileBytes(m_picture, m_frame);
    if (!m_fileName.empty()) {
        std::ofstream out(m_fileName, std::ios::binary | std::ios::trunc);
        out.write(data.constData(), data.size());
        // A failed write is logged and nothing more; the method returns no status, and the
        // recording itself remains usable.
        if (!out)
            qCWarning(lcGdiplus) << "cannot write metafile" << QString::fromStdString(m_fileName);
    }
    if (m_stream) {
        ULONG written = 0;
        m_stream->Write(data.constData(), static_cast<ULONG>(data.size()), &written);
        m_stream->Release();
        m_stream = nullptr;
    }
}

// Makes an independent bitmap. Painting, device context and lock belong to the original and are
// reset in the copy, so a clone of a locked bitmap starts unlocked and its lock buffers are empty.
// The caller owns the result.
GpImage* GpBitmap::Clone() const
{
    auto* copy = new GpBitmap(*this);
    copy->m_image = m_image.copy(); // never the caller's pixels of a wrapped Scan0
    copy->m_painting = nullptr;
    copy->m_dcGraphics = nullptr;
    copy->m_locked = false;
    copy->m_lockBuffer.clear();
    copy->m_lockImage = QImage();
    return copy;
}

QImage GpBitmap::Argb() const
{
    return m_image.convertToFormat(QImage::Format_ARGB32);
}

// Gives any image as premultiplied pixels for a painter, at its own size. Bitmaps are converted,
// metafiles are played onto a transparent image. A null result means a recorded picture without
// area, a Windows metafile that Render could not draw, or a kind of image that is neither.
QImage BitmapForDrawing(const GpImage& image)
{
    if (const auto* bitmap = dynamic_cast<const GpBitmap*>(&image))
        return bitmap->m_image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const auto* metafile = dynamic_cast<const GpMetafile*>(&image);
    if (!metafile)
        return {};
    if (metafile->IsEmfPlus()) {
        // The frame's size in whole pixels, at most 4096 a side and at least 1, so a huge frame
        // does not ask for memory to match.
        const QSize size = metafile->m_frame.size().toSize().boundedTo(QSize(4096, 4096));
        QImage pixels(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
        pixels.fill(0);
        QPainter p(&pixels);
        p.translate(-metafile->m_frame.topLeft());
        EmfPlusPlayer::Play(p, metafile->m_emfPlus);
        return pixels;
    }
    // Render fits the whole picture into the size it is given, so the limit of 4096 makes a large
    // one smaller.
    if (metafile->IsWindows())
        return metafile->Render(metafile->m_frame.size().toSize().boundedTo(QSize(4096, 4096)));
    const QSize size = metafile->m_frame.size().toSize();
    if (size.isEmpty())
        return {};
    QImage pixels(size, QImage::Format_ARGB32_Premultiplied);
    pixels.fill(0);
    QPainter p(&pixels);
    p.translate(-metafile->m_frame.topLeft());
    p.drawPicture(0, 0, metafile->m_picture);
    return pixels;
}

// Returns a recoloured copy in straight ARGB32; the source is left alone. The steps run in a fixed
// order for each pixel: colour key, remapping, matrix, gamma, each working on the result of the
// one before. Straight alpha matters, since the key and the remap table compare colours as the
// caller gave them.
QImage GpImageAttributes::Apply(const QImage& source) const
{
    QImage image = source.convertToFormat(QImage::Format_ARGB32);
    const bool any = m_hasMatrix || m_hasKeys || m_hasGamma || !m_remap.empty();
    if (!any)
        return image;
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            QRgb c = line[x];
            // A pixel is keyed out when red, green and blue each lie between the limits, both
            // included; alpha is not compared. It becomes fully transparent and skips the later
            // steps, so a matrix cannot bring it back.
            if (m_hasKeys) {
                auto inside = [&](int shift) {
                    const int v = (c >> shift) & 0xFF;
                    return v >= static_cast<int>((m_keyLow >> shift) & 0xFF)
                           && v <= static_cast<int>((m_keyHigh >> shift) & 0xFF);
                };
                if (inside(16) && inside(8) && inside(0)) {
                    line[x] = 0;
                    continue;
                }
            }
            // The whole value including alpha must match, and the first match ends the search, so
            // a replaced colour is not replaced again.
            for (const ColorMap& map : m_remap) {
                if (c == map.oldColor.GetValue()) {
                    c = map.newColor.GetValue();
                    break;
                }
            }
            if (m_hasMatrix) {
                // Equal channels make a gray, which the flags may leave out of the matrix or send
                // through one of its own.
                const bool gray = qRed(c) == qGreen(c) && qGreen(c) == qBlue(c);
                if (!(gray && m_matrixFlags == ColorMatrixFlagsSkipGrays)) {
                    const ColorMatrix& m =
                        gray && m_matrixFlags == ColorMatrixFlagsAltGray ? m_grayMatrix : m_matrix;
                    // The colour is a row vector multiplied by the matrix, and the constant 1.0
                    // makes the fifth row an offset. With red 100, a factor of 1 and an offset of
                    // 0.2, the sum is 0.592 and the new red 151.
                    const qreal v[5] = {qRed(c) / 255.0, qGreen(c) / 255.0, qBlue(c) / 255.0,
                                        qAlpha(c) / 255.0, 1.0};
                    int out[4];
                    for (int j = 0; j < 4; ++j) {
                        qreal sum = 0;
                        for (int i = 0; i < 5; ++i)
                            sum += v[i] * m.m[i][j];
                        // Matrices may push a channel out of range; it is limited here, as qRgba
                        // would otherwise keep just the low eight bits.
                        out[j] = std::clamp(static_cast<int>(std::lround(sum * 255)), 0, 255);
                    }
                    c = qRgba(out[0], out[1], out[2], out[3]);
                }
            }
            if (m_hasGamma && m_gamma > 0) {
                // Raises the channel, scaled to 0..1, to the gamma: 128 with gamma 2 gives 64.
                // Alpha is passed through unchanged.
                auto g = [this](int v) {
                    return static_cast<int>(std::lround(std::pow(v / 255.0, m_gamma) * 255));
                };
                c = qRgba(g(qRed(c)), g(qGreen(c)), g(qBlue(c)), qAlpha(c));
            }
            line[x] = c;
        }
    }
    return image;
}

namespace {

// The frame's pixels on the device are kept within what GDI's coordinates hold.
constexpr double kMetafileMostPixels = 1 << 20;

/// Played at the size it lands on the device, so it stays sharp; only the part that can show
/// (inside the clip and the device) is played, so a huge frame drawn small costs what the
/// small part costs.
void DrawWindowsMetafile(QPainter& painter, const GpMetafile& metafile,
                         const GpImageAttributes* attributes)
{
    // The painter's origin and this rectangle must agree with the source that the metafile is
    // drawn from; here the frame starts at 0.
    const QRectF frame(QPointF(0, 0), metafile.m_frame.size());
    if (frame.isEmpty())
        return;
    const QSizeF device = painter.transform().mapRect(frame).size();
    // A side of 2,097,152 pixels gives 0.5, so the picture is rendered at half that size. The 1.0
    // in the list avoids a division by zero and keeps the factor from rising above 1.
    const double shrink =
        std::min(1.0, kMetafileMostPixels / std::max({device.width(), device.height(), 1.0}));
    const QSize size(std::max(1, static_cast<int>(std::ceil(device.width() * shrink))),
                     std::max(1, static_cast<int>(std::ceil(device.height() * shrink))));
    // The visible part in frame units, narrowed first by the clip and then by the device's area.
    QRectF shown = frame;
    if (painter.hasClipping())
        shown &= painter.clipBoundingRect();
    bool invertible = false;
    // Leads from device pixels back to frame units. A transform without an inverse is simply not
    // used for narrowing.
    const QTransform back = painter.combinedTransform().inverted(&invertible);
    if (invertible && painter.device())
        shown &= back.mapRect(QRectF(0, 0, painter.device()->width(), painter.device()->height()));
    if (shown.isEmpty())
        return;
    const double sx = size.width() / frame.width();
    const double sy = size.height() / frame.height();
    // Frame units become pixels of the rendered size, rounded outwards so that pixels visible in
    // part are included: with 4 pixels per unit, a left edge at 10.1 is 40.4 and starts at 40.
    const QRect window =
        QRectF(shown.x() * sx, shown.y() * sy, shown.width() * sx, shown.height() * sy)
            .toAlignedRect()
            .intersected(QRect(QPoint(0, 0), size));
    if (window.isEmpty())
        return;
    QImage pixels = metafile.Render(size, window);
    if (pixels.isNull())
        return;
    // Apply returns straight alpha, so the result is premultiplied again for the painter.
    if (attributes)
        pixels = attributes->Apply(pixels).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The rectangle is computed back from the rounded window and not from the visible part, as the
    // pixels cover the window. If Render returned fewer pixels, they are stretched over it here.
    painter.drawImage(
        QRectF(window.x() / sx, window.y() / sy, window.width() / sx, window.height() / sy),
        pixels);
}

// Draws source of pixels resampled for the device, where the painter only scales and moves:
// false leaves the drawing to the painter.
bool ImageDrawBicubic(QPainter& painter, const QImage& pixels, const QRectF& source,
                      InterpolationMode mode)
{
    const QTransform t = painter.combinedTransform();
    // Resampling works for positive scaling and moving alone. Rotation, shear, mirroring, a
    // window-to-viewport mapping or a missing device go back to the painter.
    if (t.type() > QTransform::TxScale || t.m11() <= 0 || t.m22() <= 0 || !painter.device()
        || painter.viewTransformEnabled())
        return false;
    const QRectF dest = t.mapRect(source);
    // Unscaled on whole pixels the painter copies the pixels as they are, and faster.
    if (dest.size() == source.size() && dest.topLeft() == dest.topLeft().toPoint()
        && source.topLeft() == source.topLeft().toPoint())
        return false;
    // The device pixels whose centres the picture covers.
    const QPoint first(static_cast<int>(std::ceil(dest.left() - 0.5)),
                       static_cast<int>(std::ceil(dest.top() - 0.5)));
    // A pixel counts when its centre, at i + 0.5, lies from the left edge up to but not including
    // the right one. A left edge of 0.6 starts at pixel 1; a right edge of 3.5 ends at pixel 2.
    // Pictures that touch therefore do not both claim the pixel on the seam.
    const QPoint last(static_cast<int>(std::ceil(dest.right() - 0.5)) - 1,
                      static_cast<int>(std::ceil(dest.bottom() - 0.5)) - 1);
    QRect window =
        QRect(first, last)
            .intersected(QRect(0, 0, painter.device()->width(), painter.device()->height()));
    // The painter gives its clip in logical units, so it goes through the same transform as the
    // picture.
    if (painter.hasClipping())
        window &= t.mapRect(painter.clipBoundingRect()).toAlignedRect();
    // True although nothing was drawn: no pixel would show, and false would make the painter do
    // the work anyway.
    if (window.isEmpty())
        return true;
    const QImage resampled = platform::gdiplus::ResampleBicubic(
        pixels, source, dest, window, mode == InterpolationModeHighQualityBicubic ? 1.0 : 2.0);
    if (resampled.isNull())
        return false;
    // The resampled pixels are device pixels already and must not be scaled again. The transform
    // is not put back here; DrawImageOn does so with its restore.
    painter.setWorldTransform(QTransform());
    painter.drawImage(window.topLeft(), resampled);
    return true;
}

} // namespace

// Draws the source part of an image onto the parallelogram whose top left, top right and bottom
// left corners are in dest. The painter is first set up so that drawing in source coordinates
// lands there; after that the kind of image decides how it is drawn. The painter's state is saved
// and restored around it all.
void DrawImageOn(QPainter& painter, const GpImage& image, const QPointF dest[3], QRectF source,
                 const GpImageAttributes* attributes, InterpolationMode mode)
{
    // Both sides are divided by below, so an empty source ends here.
    if (source.width() == 0 || source.height() == 0)
        return;
    // The source rectangle maps onto the parallelogram.
    const QPointF u = (dest[1] - dest[0]) / source.width();
    const QPointF v = (dest[2] - dest[0]) / source.height();
    // With source (10, 0, 50, 50) and corners (0,0), (100,0) and (0,100), u is (2,0), v is (0,2)
    // and the shift is -20. Source x = 10 then lands on 0 and x = 60 on 100.
    const QTransform map(u.x(), u.y(), v.x(), v.y(),
                         dest[0].x() - u.x() * source.x() - v.x() * source.y(),
                         dest[0].y() - u.y() * source.x() - v.y() * source.y());
    painter.save();
    // Combined with the transform already set, so the caller's world and page settings apply after
    // the mapping.
    painter.setTransform(map, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform,
                          mode != InterpolationModeNearestNeighbor);
    if (const auto* bitmap = dynamic_cast<const GpBitmap*>(&image)) {
        // A part drawn pixel for pixel onto whole pixels needs only its own pixels converted: a
        // local repaint copies a small area out of a bitmap the size of the window.
        const QRect part = source.toRect();
        const QTransform placed = painter.transform();
        // True when the drawing is a plain copy: no recolouring, no scaling or turning, whole
        // source pixels, and a shift by whole pixels.
        const bool pixelForPixel =
            !attributes && placed.type() <= QTransform::TxTranslate && QRectF(part) == source
            && placed.dx() == std::round(placed.dx()) && placed.dy() == std::round(placed.dy());
        // A part reaching beyond the bitmap is left to the other branch, because copy would fill
        // the outside with blank pixels. The full bitmap goes there too, as cutting it out first
        // would gain nothing.
        if (pixelForPixel && !part.isEmpty() && part != bitmap->m_image.rect()
            && bitmap->m_image.rect().contains(part)) {
            painter.drawImage(part.topLeft(), bitmap->m_image.copy(part).convertToFormat(
                                                  QImage::Format_ARGB32_Premultiplied));
        } else {
            QImage pixels =
                attributes ? attributes->Apply(bitmap->m_image)
                           : bitmap->m_image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
            const bool bicubic =
                mode == InterpolationModeBicubic || mode == InterpolationModeHighQualityBicubic;
            // ImageDrawBicubic is asked first and may decline, in which case the painter draws
            // with its own smoothing. The same call covers the modes that are not bicubic.
            if (!bicubic || !ImageDrawBicubic(painter, pixels, source, mode))
                painter.drawImage(source, pixels, source);
        }
    } else if (const auto* metafile = dynamic_cast<const GpMetafile*>(&image)) {
        // Records may draw outside the source part, so the clip holds them in. It is intersected
        // with the caller's clip and undone by the restore below.
        painter.setClipRect(source, Qt::IntersectClip);
        if (metafile->IsEmfPlus()) {
            EmfPlusPlayer::Play(painter, metafile->m_emfPlus);
        } else if (metafile->IsWindows()) {
            DrawWindowsMetafile(painter, *metafile, attributes);
        } else {
            painter.drawPicture(0, 0, metafile->m_picture);
        }
    }
    painter.restore();
}

namespace {

// The end that the exported drawing functions share. It checks the arguments, brings the source
// rectangle to pixels and lets Paint run DrawImageOn with the graphics' interpolation mode.
// Destination points stay in world units, since the painter's transform takes care of them.
GpStatus DrawImageWith(GpGraphics* graphics, GpImage* image, std::vector<QPointF> dest,
                       QRectF source, Unit srcUnit, const GpImageAttributes* attributes)
{
    if (!graphics || !image || dest.size() < 3)
        return InvalidParameter;
    // Pixel and world units are taken as pixels already; others are scaled by a factor from the
    // image's resolution.
    if (srcUnit != UnitPixel && srcUnit != UnitWorld) {
        const qreal k = UnitToPixels(srcUnit, image->m_dpiX);
        source = QRectF(source.x() * k, source.y() * k, source.width() * k, source.height() * k);
    }
    // A locked bitmap's pixels may still be changing in the caller's hands, so it is not drawn.
    if (auto* bitmap = dynamic_cast<GpBitmap*>(image); bitmap && bitmap->m_locked)
        return ObjectBusy;
    const bool halfShift = graphics->HalfPixelShift();
    return graphics->Paint([&](QPainter& p) {
        // Multiplied on the right, the shift is applied after the existing transform and so
        // amounts to half a device pixel whatever the scale.
        if (halfShift) // pictures land on whole pixels, unlike lines
            p.setTransform(p.transform() * QTransform::fromTranslate(-0.5, -0.5));
        DrawImageOn(p, *image, dest.data(), source, attributes, graphics->m_s.m_interpolation);
    });
}

// An image's natural size in world units: its pixels at its resolution, in the page's units.
QSizeF NaturalSize(const GpGraphics* graphics, const GpImage* image)
{
    // A bitmap of 200 pixels at 192 dpi comes out at 200 * 96 / 192 = 100 pixels, then divided by
    // the page's pixels per unit. A resolution that is not positive counts as 96. A metafile's
    // size is returned directly, as its frame is already at 96 dpi.
    const QSizeF pixels = image->Size();
    if (dynamic_cast<const GpMetafile*>(image))
        return pixels;
    const qreal page = UnitToPixels(graphics->m_s.m_pageUnit) * graphics->m_s.m_pageScale;
    const qreal sx = image->m_dpiX > 0 ? 96.0 / image->m_dpiX : 1;
    const qreal sy = image->m_dpiY > 0 ? 96.0 / image->m_dpiY : 1;
    return QSizeF(pixels.width() * sx / page, pixels.height() * sy / page);
}

// The rectangle that stands for the whole image as a source. Bitmaps start at 0; a metafile's
// frame may start elsewhere, and using its size alone would draw the wrong part.
QRectF Bounds(const GpImage* image)
{
    if (const auto* metafile = dynamic_cast<const GpMetafile*>(image))
        return metafile->m_frame;
    return QRectF(QPointF(0, 0), image->Size());
}

} // namespace

namespace DllExports {

// Passes the rectangle on as three corners, which is the form DrawImageOn works with; a negative
// width or height thus mirrors the picture. The abort callback and its data are not called.
GpStatus WINAPI GdipDrawImageRectRect(GpGraphics* graphics, GpImage* image, REAL dstx, REAL dsty,
                                      REAL dstwidth, REAL dstheight, REAL srcx, REAL srcy,
                                      REAL srcwidth, REAL srcheight, GpUnit srcUnit,
                                      const GpImageAttributes* imageAttributes, DrawImageAbort,
                                      VOID*)
{
    return DrawImageWith(
        graphics, image,
        {QPointF(dstx, dsty), QPointF(dstx + dstwidth, dsty), QPointF(dstx, dsty + dstheight)},
        QRectF(srcx, srcy, srcwidth, srcheight), srcUnit, imageAttributes);
}

GpStatus WINAPI GdipDrawImageRectRectI(GpGraphics* graphics, GpImage* image, INT dstx, INT dsty,
                                       INT dstwidth, INT dstheight, INT srcx, INT srcy,
                                       INT srcwidth, INT srcheight, GpUnit srcUnit,
                                       const GpImageAttributes* imageAttributes,
                                       DrawImageAbort callback, VOID* callbackData)
{
    return GdipDrawImageRectRect(graphics, image, dstx, dsty, dstwidth, dstheight, srcx, srcy,
                                 srcwidth, srcheight, srcUnit, imageAttributes, callback,
                                 callbackData);
}

// Stretches the whole image over the rectangle. The image is checked here already because Bounds
// looks into it before DrawImageWith could.
GpStatus WINAPI GdipDrawImageRect(GpGraphics* graphics, GpImage* image, REAL x, REAL y, REAL width,
                                  REAL height)
{
    if (!image)
        return InvalidParameter;
    const QRectF src = Bounds(image);
    return DrawImageWith(graphics, image,
                         {QPointF(x, y), QPointF(x + width, y), QPointF(x, y + height)}, src,
                         UnitPixel, nullptr);
}

GpStatus WINAPI GdipDrawImageRectI(GpGraphics* graphics, GpImage* image, INT x, INT y, INT width,
                                   INT height)
{
    return GdipDrawImageRect(graphics, image, x, y, width, height);
}

// Draws at the size that follows from the image's resolution. Both pointers are needed before that
// size can be computed, so they are tested ahead of the shared checks.
GpStatus WINAPI GdipDrawImage(GpGraphics* graphics, GpImage* image, REAL x, REAL y)
{
    if (!graphics || !image)
        return InvalidParameter;
    const QSizeF size = NaturalSize(graphics, image);
    return GdipDrawImageRect(graphics, image, x, y, size.width(), size.height());
}

GpStatus WINAPI GdipDrawImageI(GpGraphics* graphics, GpImage* image, INT x, INT y)
{
    return GdipDrawImage(graphics, image, x, y);
}

// Three points span the parallelogram. Four, which would ask for a free quadrilateral, get
// NotImplemented, so a caller can tell them from a wrong count.
GpStatus WINAPI GdipDrawImagePointsRect(GpGraphics* graphics, GpImage* image, const PointF* points,
                                        INT count, REAL srcx, REAL srcy, REAL srcwidth,
                                        REAL srcheight, GpUnit srcUnit,
                                        const GpImageAttributes* imageAttributes, DrawImageAbort,
                                        VOID*)
{
    if (!points || count != 3)
        return count == 4 ? NotImplemented : InvalidParameter;
    return DrawImageWith(graphics, image, ToQPoints(points, count),
                         QRectF(srcx, srcy, srcwidth, srcheight), srcUnit, imageAttributes);
}

GpStatus WINAPI GdipDrawImagePointsRectI(GpGraphics* graphics, GpImage* image, const Point* points,
                                         INT count, INT srcx, INT srcy, INT srcwidth, INT srcheight,
                                         GpUnit srcUnit, const GpImageAttributes* imageAttributes,
                                         DrawImageAbort callback, VOID* callbackData)
{
    // Checked before the points are copied, since the loop below reads exactly three.
    if (!points || count != 3)
        return count == 4 ? NotImplemented : InvalidParameter;
    PointF f[3];
    for (int i = 0; i < 3; ++i)
        f[i] = PointF(points[i].X, points[i].Y);
    return GdipDrawImagePointsRect(graphics, image, f, 3, srcx, srcy, srcwidth, srcheight, srcUnit,
                                   imageAttributes, callback, callbackData);
}

GpStatus WINAPI GdipDrawImagePoints(GpGraphics* graphics, GpImage* image, const PointF* points,
                                    INT count)
{
    if (!image)
        return InvalidParameter;
    const QRectF src = Bounds(image);
    return GdipDrawImagePointsRect(graphics, image, points, count, src.x(), src.y(), src.width(),
                                   src.height(), UnitPixel, nullptr, nullptr, nullptr);
}

GpStatus WINAPI GdipDrawImagePointsI(GpGraphics* graphics, GpImage* image, const Point* points,
                                     INT count)
{
    if (!points || count != 3)
        return count == 4 ? NotImplemented : InvalidParameter;
    PointF f[3];
    for (int i = 0; i < 3; ++i)
        f[i] = PointF(points[i].X, points[i].Y);
    return GdipDrawImagePoints(graphics, image, f, 3);
}

// The numbers of the source's width and height serve as the destination's size too.
GpStatus WINAPI GdipDrawImagePointRect(GpGraphics* graphics, GpImage* image, REAL x, REAL y,
                                       REAL srcx, REAL srcy, REAL srcwidth, REAL srcheight,
                                       GpUnit srcUnit)
{
    return GdipDrawImageRectRect(graphics, image, x, y, srcwidth, srcheight, srcx, srcy, srcwidth,
                                 srcheight, srcUnit, nullptr, nullptr, nullptr);
}

GpStatus WINAPI GdipDrawImagePointRectI(GpGraphics* graphics, GpImage* image, INT x, INT y,
                                        INT srcx, INT srcy, INT srcwidth, INT srcheight,
                                        GpUnit srcUnit)
{
    return GdipDrawImagePointRect(graphics, image, x, y, srcx, srcy, srcwidth, srcheight, srcUnit);
}

// Loading.

GpStatus WINAPI GdipLoadImageFromStream(IStream* stream, GpImage** image)
{
    if (!stream || !image)
        return InvalidParameter;
    bool ok = false;
    const QByteArray data = ReadStream(stream, &ok);
    if (!ok)
        return Win32Error;
    return LoadImage(data, image);
}

// The variant with colour management does the same as the plain one: no colour profile is handled
// here.
GpStatus WINAPI GdipLoadImageFromStreamICM(IStream* stream, GpImage** image)
{
    return GdipLoadImageFromStream(stream, image);
}

GpStatus WINAPI GdipLoadImageFromFile(const WCHAR* filename, GpImage** image)
{
    if (!filename || !image)
        return InvalidParameter;
    *image = nullptr;
    GpStatus status = Ok;
    const QByteArray data = ReadFileBytes(filename, &status);
    return status == Ok ? LoadImage(data, image) : status;
}

GpStatus WINAPI GdipLoadImageFromFileICM(const WCHAR* filename, GpImage** image)
{
    return GdipLoadImageFromFile(filename, image);
}

// Loads any image and keeps it if it is a bitmap. On a failed load the pointer is null, the cast
// gives null and the status is passed on. The caller gets ownership with Ok alone.
GpStatus WINAPI GdipCreateBitmapFromFile(const WCHAR* filename, GpBitmap** bitmap)
{
    if (!bitmap)
        return InvalidParameter;
    GpImage* image = nullptr;
    const GpStatus status = GdipLoadImageFromFile(filename, &image);
    *bitmap = dynamic_cast<GpBitmap*>(image);
    if (status == Ok && !*bitmap) {
        delete image; // a metafile is no bitmap
        return UnknownImageFormat;
    }
    return status;
}

GpStatus WINAPI GdipCreateBitmapFromFileICM(const WCHAR* filename, GpBitmap** bitmap)
{
    return GdipCreateBitmapFromFile(filename, bitmap);
}

// The stream counterpart of GdipCreateBitmapFromFile, with the same rule: a metafile loads but is
// deleted and refused, so the caller does not have to free anything on an error.
GpStatus WINAPI GdipCreateBitmapFromStream(IStream* stream, GpBitmap** bitmap)
{
    if (!bitmap)
        return InvalidParameter;
    GpImage* image = nullptr;
    const GpStatus status = GdipLoadImageFromStream(stream, &image);
    *bitmap = dynamic_cast<GpBitmap*>(image);
    if (status == Ok && !*bitmap) {
        delete image;
        return UnknownImageFormat;
    }
    return status;
}

GpStatus WINAPI GdipCreateBitmapFromStreamICM(IStream* stream, GpBitmap** bitmap)
{
    return GdipCreateBitmapFromStream(stream, bitmap);
}

// Creates a bitmap of its own blank pixels when scan0 is null. Otherwise the caller's memory is
// either used in place, which requires it to outlive the bitmap, or read into storage of our own.
// Which of the two applies follows from the stride's sign and the format.
GpStatus WINAPI GdipCreateBitmapFromScan0(INT width, INT height, INT stride, PixelFormat format,
                                          BYTE* scan0, GpBitmap** bitmap)
{
    if (!bitmap)
        return InvalidParameter;
    *bitmap = nullptr;
    if (width <= 0 || height <= 0 || !KnownFormat(format))
        return InvalidParameter;
    const int bpp = static_cast<int>(GetPixelFormatSize(format));
    // The stride must be a multiple of 4 and long enough for a row: 100 pixels of 24 bits are 2400
    // bits, so 300 bytes pass and 296 do not. Its sign is free; a negative one means that later
    // rows lie at lower addresses. The sums are done in 64 bits.
    if (scan0
        && (stride == 0 || stride % 4 != 0
            || std::abs(static_cast<long long>(stride)) * 8 < static_cast<long long>(width) * bpp))
        return InvalidParameter;
    auto* b = new GpBitmap;
    b->m_format = format;
    const QImage::Format storage = StorageFormat(format);
    // Memory can be used in place when rows run downwards and a pixel takes as many bits as in our
    // storage. Indexed formats of 1 and 4 bits fail this, since storage keeps a byte for each
    // pixel.
    const bool direct = scan0 && stride > 0 && bpp == QImage::toPixelFormat(storage).bitsPerPixel()
                        && format != PixelFormat16bppARGB1555;
    if (direct) {
        // The caller's memory is the bitmap, as GDI+ keeps it: drawing shows up there.
        b->m_image = QImage(scan0, width, height, stride, storage);
        b->m_callersPixels = true;
    } else {
        b->m_image = ZeroedImage(width, height, storage);
        if (b->m_image.isNull()) {
            delete b;
            return OutOfMemory;
        }
    }
    // Set in both cases, as an indexed QImage has no colours until it gets a table.
    if (storage == QImage::Format_Indexed8)
        b->m_image.setColorTable(DefaultPalette(format));
    if (scan0 && !direct) {
        // Bottom-up buffers and packed formats are copied in.
        const QImage::Format read =
            storage == QImage::Format_ARGB32 && format != PixelFormat32bppARGB
                ? QImage::Format_ARGB32
                : storage;
        (void)read;
        // The row offset is computed in 64 bits and may be negative, which walks a bottom-up
        // buffer backwards from scan0, its top row.
        for (int y = 0; y < height; ++y)
            if (bpp <= 8 || bpp == QImage::toPixelFormat(storage).bitsPerPixel())
                ReadRow(scan0 + static_cast<long long>(y) * stride, b->m_image, y, format, width);
    }
    if (b->m_image.isNull()) {
        delete b;
        return OutOfMemory;
    }
    *bitmap = b;
    return Ok;
}

// A blank premultiplied bitmap that takes over the resolution of the bitmap the graphics draws on,
// if it draws on one. Stride 0 is accepted because no memory is passed.
GpStatus WINAPI GdipCreateBitmapFromGraphics(INT width, INT height, GpGraphics* target,
                                             GpBitmap** bitmap)
{
    if (!target)
        return InvalidParameter;
    const GpStatus status =
        GdipCreateBitmapFromScan0(width, height, 0, PixelFormat32bppPARGB, nullptr, bitmap);
    if (status == Ok && target->m_bitmap) {
        (*bitmap)->m_dpiX = target->m_bitmap->m_dpiX;
        (*bitmap)->m_dpiY = target->m_bitmap->m_dpiY;
    }
    return status;
}

// Pull is called before the pixels are read. The result carries no alpha: a 24-bit source stays
// 24-bit, other depths become 32-bit RGB.
GpStatus WINAPI GdipCreateBitmapFromHBITMAP(HBITMAP hbm, HPALETTE, GpBitmap** bitmap)
{
    if (!bitmap)
        return InvalidParameter;
    auto* source = platform::internal::Handle<platform::internal::Bitmap>(hbm);
    if (!source || source->m_image.isNull())
        return InvalidParameter;
    source->Pull();
    const PixelFormat format = source->m_bpp == 24 ? PixelFormat24bppRGB : PixelFormat32bppRGB;
    *bitmap = NewBitmap(source->m_image.convertToFormat(QImage::Format_RGB32), format);
    return *bitmap ? Ok : OutOfMemory;
}

// Icons come in two kinds. One with alpha in its colour picture is taken as it is; for the other
// the mask decides which pixels are opaque. The result is straight ARGB either way.
GpStatus WINAPI GdipCreateBitmapFromHICON(HICON hicon, GpBitmap** bitmap)
{
    if (!bitmap)
        return InvalidParameter;
    auto* icon =
        platform::internal::Handle<platform::internal::Icon>(reinterpret_cast<HGDIOBJ>(hicon));
    if (!icon || icon->m_color.isNull())
        return InvalidParameter;
    QImage argb;
    if (icon->m_alpha) {
        argb = icon->m_color.convertToFormat(QImage::Format_ARGB32);
    } else {
        // White in the mask shows the screen: those pixels become transparent.
        argb = icon->m_color.convertToFormat(QImage::Format_ARGB32);
        // The mask may be smaller than the colour picture, so its bounds are tested for each
        // pixel; colour pixels without a mask pixel stay opaque.
        for (int y = 0; y < argb.height(); ++y)
            for (int x = 0; x < argb.width(); ++x)
                if (y < icon->m_mask.height() && x < icon->m_mask.width()
                    && (icon->m_mask.pixel(x, y) & 0xFFFFFF) != 0)
                    argb.setPixel(x, y, 0);
    }
    *bitmap = NewBitmap(argb, PixelFormat32bppARGB);
    return *bitmap ? Ok : OutOfMemory;
}

// The DIB is built with GDI's own reader and held by a unique_ptr, so it is freed on the way out.
// A 32-bit source becomes 32bppRGB, and other depths are reported as 24-bit.
GpStatus WINAPI GdipCreateBitmapFromGdiDib(const BITMAPINFO* gdiBitmapInfo, VOID* gdiBitmapData,
                                           GpBitmap** bitmap)
{
    if (!gdiBitmapInfo || !gdiBitmapData || !bitmap)
        return InvalidParameter;
    std::unique_ptr<platform::internal::Bitmap> dib(
        platform::internal::NewDib(gdiBitmapInfo, DIB_RGB_COLORS, gdiBitmapData, false));
    if (!dib)
        return InvalidParameter;
    const WORD bits = gdiBitmapInfo->bmiHeader.biBitCount;
    const PixelFormat format = bits == 32 ? PixelFormat32bppRGB : PixelFormat24bppRGB;
    *bitmap = NewBitmap(dib->m_image.convertToFormat(QImage::Format_RGB32), format);
    return *bitmap ? Ok : OutOfMemory;
}

namespace {

/// The bitmap a caller's pointer names, or null when the image behind it is of another kind
/// (a metafile through a Bitmap wrapper): what may be asked of an image depends on its kind.
GpBitmap* OnlyBitmap(GpBitmap* bitmap)
{
    // The detour over GpImage makes the check real: a dynamic_cast from GpBitmap to GpBitmap would
    // be settled at compile time and look at nothing.
    return bitmap ? dynamic_cast<GpBitmap*>(reinterpret_cast<GpImage*>(bitmap)) : nullptr;
}

} // namespace

// Makes a GDI bitmap of 32 bits that shows the picture over the given background; the caller has
// to delete it. The picture is composed in a QImage first and then copied row by row.
GpStatus WINAPI GdipCreateHBITMAPFromBitmap(GpBitmap* bitmap, HBITMAP* hbmReturn, ARGB background)
{
    bitmap = OnlyBitmap(bitmap);
    if (!bitmap || !hbmReturn)
        return InvalidParameter;
    const int w = bitmap->m_image.width(), h = bitmap->m_image.height();
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    // Top-down, so row y of the composed image is row y of the bitmap. At 32 bits a row is exactly
    // w * 4 bytes, the step used in the copy below.
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP hbm = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!hbm || !bits)
        return OutOfMemory;
    // The picture over the background, premultiplied as GDI's alpha blending takes it.
    QImage composed(w, h, QImage::Format_ARGB32_Premultiplied);
    composed.fill(QColor::fromRgba(background));
    {
        QPainter p(&composed);
        p.drawImage(0, 0, bitmap->m_image);
    }
    for (int y = 0; y < h; ++y)
        std::memcpy(static_cast<BYTE*>(bits) + static_cast<size_t>(y) * w * 4,
                    composed.constScanLine(y), static_cast<size_t>(w) * 4);
    if (auto* gdi = platform::internal::Handle<platform::internal::Bitmap>(hbm))
        gdi->Pull();
    *hbmReturn = hbm;
    return Ok;
}

GpStatus WINAPI GdipCreateHICONFromBitmap(GpBitmap* bitmap, HICON* hbmReturn)
{
    bitmap = OnlyBitmap(bitmap);
    if (!bitmap || !hbmReturn)
        return InvalidParameter;
    *hbmReturn = platform::internal::CreateIconFromImage(bitmap->Argb(), true, POINT{0, 0});
    return *hbmReturn ? Ok : OutOfMemory;
}

// Copies a part into a new bitmap, optionally in another format. The origin is rounded down and
// the size to the nearest number: x = 1.7 with a width of 2.5 gives columns 1 to 3. The part must
// lie fully inside. Frames are not taken along, so a part of an animation is a still picture.
GpStatus WINAPI GdipCloneBitmapArea(REAL x, REAL y, REAL width, REAL height, PixelFormat format,
                                    GpBitmap* srcBitmap, GpBitmap** dstBitmap)
{
    srcBitmap = OnlyBitmap(srcBitmap);
    if (!srcBitmap || !dstBitmap)
        return InvalidParameter;
    const QRect area(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)),
                     static_cast<int>(std::lround(width)), static_cast<int>(std::lround(height)));
    if (area.isEmpty() || !srcBitmap->m_image.rect().contains(area))
        return InvalidParameter;
    if (format == PixelFormatDontCare)
        format = srcBitmap->m_format;
    if (!KnownFormat(format))
        return InvalidParameter;
    const QImage part = srcBitmap->m_image.copy(area);
    auto* b = new GpBitmap;
    CopyMeta(*b, *srcBitmap);
    b->m_format = format;
    // Between indexed formats the source's colour table is kept. In other cases the empty list
    // lets ToStorage choose a default.
    b->m_image = ToStorage(part, format,
                           IsIndexedPixelFormat(format) && IsIndexedPixelFormat(srcBitmap->m_format)
                               ? srcBitmap->m_image.colorTable()
                               : QList<QRgb>());
    if (b->m_image.isNull()) {
        delete b;
        return OutOfMemory;
    }
    *dstBitmap = b;
    return Ok;
}

GpStatus WINAPI GdipCloneBitmapAreaI(INT x, INT y, INT width, INT height, PixelFormat format,
                                     GpBitmap* srcBitmap, GpBitmap** dstBitmap)
{
    return GdipCloneBitmapArea(x, y, width, height, format, srcBitmap, dstBitmap);
}

GpStatus WINAPI GdipBitmapGetPixel(GpBitmap* bitmap, INT x, INT y, ARGB* color)
{
    bitmap = OnlyBitmap(bitmap);
    if (!bitmap || !color)
        return InvalidParameter;
    if (bitmap->m_locked)
        return WrongState;
    // valid covers negative coordinates as well as those past the edge.
    if (!bitmap->m_image.valid(x, y))
        return InvalidParameter;
    *color = bitmap->m_image.pixel(x, y);
    return Ok;
}

GpStatus WINAPI GdipBitmapSetPixel(GpBitmap* bitmap, INT x, INT y, ARGB color)
{
    bitmap = OnlyBitmap(bitmap);
    if (!bitmap)
        return InvalidParameter;
    if (bitmap->m_locked)
        return WrongState;
    // Indexed bitmaps are refused, as an arbitrary colour need not be in their table.
    if (!bitmap->m_image.valid(x, y) || IsIndexedPixelFormat(bitmap->m_format))
        return InvalidParameter;
    bitmap->m_image.setPixelColor(x, y, QColor::fromRgba(color));
    // Called after the write so that the bitmap learns of a change made outside a painter.
    bitmap->PixelsChanged();
    return Ok;
}

GpStatus WINAPI GdipBitmapSetResolution(GpBitmap* bitmap, REAL xdpi, REAL ydpi)
{
    bitmap = OnlyBitmap(bitmap);
    // Written as a negated comparison so that NaN is refused too. Pixels are not resampled; the
    // new values affect the natural size and what is written to files.
    if (!bitmap || !(xdpi > 0) || !(ydpi > 0))
        return InvalidParameter;
    bitmap->m_dpiX = xdpi;
    bitmap->m_dpiY = ydpi;
    return Ok;
}

// Hands out a rectangle of the bitmap as raw rows in the format asked for. The rows live in the
// caller's buffer, in m_lockImage or in m_lockBuffer, depending on flags and layout. One lock can
// be held at a time, and the rectangle, flags and format are stored for GdipBitmapUnlockBits,
// which writes the changes back.
GpStatus WINAPI GdipBitmapLockBits(GpBitmap* bitmap, const Rect* rect, UINT flags,
                                   PixelFormat format, BitmapData* data)
{
    bitmap = OnlyBitmap(bitmap);
    if (!bitmap || !data || !KnownFormat(format))
        return InvalidParameter;
    const QRect whole = bitmap->m_image.rect();
    const QRect area = rect ? QRect(rect->X, rect->Y, rect->Width, rect->Height) : whole;
    if (area.isEmpty() || !whole.contains(area)
        || !(flags & (ImageLockModeRead | ImageLockModeWrite)))
        return InvalidParameter;
    if (bitmap->m_locked)
        return WrongState;
    // A painter still open on the bitmap is ended before its pixels are read or replaced.
    bitmap->EndPainting();
    const QImage::Format layout = StorageFormat(format);
    const int bpp = static_cast<int>(GetPixelFormatSize(format));
    // These formats are stored in a different depth, so rows of the storage image could not simply
    // be copied out.
    if (bpp > 32 || format == PixelFormat16bppARGB1555)
        return NotImplemented;
    // Indexes written by the caller would have no table of the bitmap to refer to, so this pairing
    // can be read but not written.
    if (IsIndexedPixelFormat(format) && !IsIndexedPixelFormat(bitmap->m_format)
        && (flags & ImageLockModeWrite))
        return InvalidParameter;
    // Rows fill whole 32-bit words: 5 pixels of 24 bits use 15 bytes in a stride of 16. The
    // difference is the padding that is zeroed below.
    const INT stride = ((area.width() * bpp + 31) / 32) * 4;
    const int used = (area.width() * bpp + 7) / 8;
    QImage converted;
    if (flags & ImageLockModeRead) {
        // The whole picture is converted straight from the bitmap: a copy of it first would
        // double the work on a large picture.
        converted = ToStorage(area == whole ? bitmap->m_image : bitmap->m_image.copy(area), format,
                              IsIndexedPixelFormat(format) && IsIndexedPixelFormat(bitmap->m_format)
                                  ? bitmap->m_image.colorTable()
                                  : QList<QRgb>());
        if (converted.format() != layout)
            converted = converted.convertToFormat(layout);
    }
    BYTE* scan0;
    INT useStride;
    if (flags & ImageLockModeUserInputBuf) {
        // The caller's own buffer must offer at least one full row per step, in either direction.
        // The check comes before any state is changed, so a refusal leaves the bitmap unlocked.
        if (!data->Scan0 || std::abs(data->Stride) < stride)
            return InvalidParameter;
        scan0 = static_cast<BYTE*>(data->Scan0);
        useStride = data->Stride;
        if (flags & ImageLockModeRead)
            for (int y = 0; y < area.height(); ++y)
                WriteRow(scan0 + static_cast<long long>(y) * useStride, converted, y, format,
                         area.width());
    } else if ((flags & ImageLockModeRead) && bpp >= 8 && converted.bytesPerLine() == stride) {
        // The converted rows have the buffer's layout, so they are the buffer: copying them
        // into another would touch a large picture's memory twice more.
        bitmap->m_lockImage = std::move(converted);
        scan0 = bitmap->m_lockImage.bits(); // its own pixels, never shared with the bitmap's
        useStride = stride;
        if (used < stride)
            for (int y = 0; y < area.height(); ++y)
                std::memset(scan0 + static_cast<long long>(y) * stride + used, 0,
                            static_cast<size_t>(stride - used));
    } else {
        // Reached for writing without reading and for formats packed below 8 bits, where the
        // storage rows do not have the buffer's layout. Without reading the buffer starts as zeros
        // instead of the bitmap's pixels.
        bitmap->m_lockBuffer.resize(static_cast<size_t>(stride) * area.height());
        if (!(flags & ImageLockModeRead))
            std::fill(bitmap->m_lockBuffer.begin(), bitmap->m_lockBuffer.end(), BYTE(0));
        scan0 = bitmap->m_lockBuffer.data();
        useStride = stride;
        if (flags & ImageLockModeRead)
            for (int y = 0; y < area.height(); ++y) {
                BYTE* row = scan0 + static_cast<long long>(y) * stride;
                WriteRow(row, converted, y, format, area.width());
                std::memset(row + used, 0, static_cast<size_t>(stride - used));
            }
    }
    data->Width = static_cast<UINT>(area.width());
    data->Height = static_cast<UINT>(area.height());
    data->Stride = useStride;
    data->PixelFormat = format;
    data->Scan0 = scan0;
    data->Reserved = 0;
    // Set last, after every check has passed. From here until unlocking, pixel access, saving,
    // drawing and frame changes are refused.
    bitmap->m_locked = true;
    bitmap->m_lockRect = Rect(area.x(), area.y(), area.width(), area.height());
    bitmap->m_lockFlags = flags;
    bitmap->m_lockFormat = format;
    return Ok;
}

// Ends a lock and, if it was taken for writing, stores the rows in the bitmap. They are read
// through the Scan0 and Stride in data, so the caller must pass back the values it was given.
// Changes made under a lock for reading alone are dropped.
GpStatus WINAPI GdipBitmapUnlockBits(GpBitmap* bitmap, BitmapData* data)
{
    bitmap = OnlyBitmap(bitmap);
    if (!bitmap || !data)
        return InvalidParameter;
    if (!bitmap->m_locked)
        return WrongState;
    // Cleared first, so a failure further down does not leave the bitmap locked for good.
    bitmap->m_locked = false;
    if (bitmap->m_lockFlags & ImageLockModeWrite) {
        const Rect& r = bitmap->m_lockRect;
        const PixelFormat format = bitmap->m_lockFormat;
        QImage written(r.Width, r.Height, StorageFormat(format));
        if (written.isNull())
            return OutOfMemory;
        // Indexes mean colours only through a table: the bitmap's own if it is indexed, so that
        // the conversion below keeps them unchanged.
        if (written.format() == QImage::Format_Indexed8)
            written.setColorTable(IsIndexedPixelFormat(bitmap->m_format)
                                      ? bitmap->m_image.colorTable()
                                      : DefaultPalette(format));
        const auto* scan0 = static_cast<const BYTE*>(data->Scan0);
        for (int y = 0; y < r.Height; ++y)
            ReadRow(scan0 + static_cast<long long>(y) * data->Stride, written, y, format, r.Width);
        // From the format of the lock to that of the bitmap; when both match, the image passes
        // through without new pixels.
        const QImage stored = ToStorage(
            written, bitmap->m_format,
            IsIndexedPixelFormat(bitmap->m_format) ? bitmap->m_image.colorTable() : QList<QRgb>());
        // Pixels replace pixels: no blending of what was written.
        const int bytes = stored.bytesPerLine() < bitmap->m_image.bytesPerLine()
                              ? static_cast<int>(stored.bytesPerLine())
                              : static_cast<int>(bitmap->m_image.bytesPerLine());
        const int pixelBytes = bitmap->m_image.depth() / 8;
        // The column offset is in bytes: a rectangle at x = 10 in a 24-bit bitmap starts at byte
        // 30. The length is held to both images' row sizes, so the copy stays within a row.
        for (int y = 0; y < r.Height; ++y)
            std::memcpy(bitmap->m_image.scanLine(r.Y + y) + r.X * pixelBytes,
                        stored.constScanLine(y),
                        static_cast<size_t>(std::min(bytes, r.Width * pixelBytes)));
    }
    bitmap->m_lockBuffer.clear();
    // clear keeps the vector's memory; this gives back what may be the size of a whole picture.
    bitmap->m_lockBuffer.shrink_to_fit();
    bitmap->m_lockImage = QImage();
    return Ok;
}

// Converts the pixels once to the premultiplied form painters want, so that later drawing does not
// pay for it. The graphics is checked but not stored.
GpStatus WINAPI GdipCreateCachedBitmap(GpBitmap* bitmap, GpGraphics* graphics,
                                       GpCachedBitmap** cachedBitmap)
{
    bitmap = OnlyBitmap(bitmap);
    if (!bitmap || !graphics || !cachedBitmap)
        return InvalidParameter;
    auto* cached = new GpCachedBitmap;
    cached->m_image = BitmapForDrawing(*bitmap);
    *cachedBitmap = cached;
    return Ok;
}

GpStatus WINAPI GdipDeleteCachedBitmap(GpCachedBitmap* cachedBitmap)
{
    if (!cachedBitmap)
        return InvalidParameter;
    delete cachedBitmap;
    return Ok;
}

GpStatus WINAPI GdipDrawCachedBitmap(GpGraphics* graphics, GpCachedBitmap* cachedBitmap, INT x,
                                     INT y)
{
    if (!graphics || !cachedBitmap)
        return InvalidParameter;
    // A cached bitmap follows only the translation of the world transform.
    const QTransform device = graphics->DeviceTransform();
    // The position goes through the full transform, then that transform is cancelled for the
    // drawing: with a scale of 2 the point (3,4) becomes (6,8) while the picture keeps its size.
    // Rounding puts it on whole pixels, so it is copied and not smoothed.
    return graphics->Paint([&](QPainter& p) {
        const QPointF at = device.map(QPointF(x, y))
                           - (graphics->HalfPixelShift() ? QPointF(0.5, 0.5) : QPointF(0, 0));
        p.setTransform(p.transform() * device.inverted());
        p.drawImage(QPointF(std::round(at.x()), std::round(at.y())), cachedBitmap->m_image);
    });
}

// Image properties.

GpStatus WINAPI GdipCloneImage(GpImage* image, GpImage** cloneImage)
{
    // The clone is a separate object, made by the virtual Clone of its kind, and needs a
    // GdipDisposeImage of its own.
    if (!image || !cloneImage)
        return InvalidParameter;
    *cloneImage = image->Clone();
    return Ok;
}

GpStatus WINAPI GdipDisposeImage(GpImage* image)
{
    if (!image)
        return InvalidParameter;
    delete image;
    return Ok;
}

GpStatus WINAPI GdipGetImageType(GpImage* image, ImageType* type)
{
    if (!image || !type)
        return InvalidParameter;
    *type = image->m_type;
    return Ok;
}

GpStatus WINAPI GdipGetImageWidth(GpImage* image, UINT* width)
{
    // Sizes are real numbers because a metafile's frame may end within a pixel; they are rounded
    // here, while GdipGetImageDimension gives them exactly.
    if (!image || !width)
        return InvalidParameter;
    *width = static_cast<UINT>(std::lround(image->Size().width()));
    return Ok;
}

GpStatus WINAPI GdipGetImageHeight(GpImage* image, UINT* height)
{
    if (!image || !height)
        return InvalidParameter;
    *height = static_cast<UINT>(std::lround(image->Size().height()));
    return Ok;
}

GpStatus WINAPI GdipGetImageDimension(GpImage* image, REAL* width, REAL* height)
{
    if (!image || !width || !height)
        return InvalidParameter;
    *width = static_cast<REAL>(image->Size().width());
    *height = static_cast<REAL>(image->Size().height());
    return Ok;
}

GpStatus WINAPI GdipGetImageBounds(GpImage* image, RectF* srcRect, GpUnit* srcUnit)
{
    if (!image || !srcRect || !srcUnit)
        return InvalidParameter;
    const QRectF r = Bounds(image);
    *srcRect = RectF(r.x(), r.y(), r.width(), r.height());
    *srcUnit = UnitPixel;
    return Ok;
}

GpStatus WINAPI GdipGetImagePixelFormat(GpImage* image, PixelFormat* format)
{
    if (!image || !format)
        return InvalidParameter;
    // Metafiles have no pixel format, so they answer with 32-bit RGB.
    const auto* bitmap = dynamic_cast<GpBitmap*>(image);
    *format = bitmap ? bitmap->m_format : PixelFormat32bppRGB;
    return Ok;
}

GpStatus WINAPI GdipGetImageRawFormat(GpImage* image, GUID* format)
{
    if (!image || !format)
        return InvalidParameter;
    *format = image->m_raw;
    return Ok;
}

GpStatus WINAPI GdipGetImageFlags(GpImage* image, UINT* flags)
{
    if (!image || !flags)
        return InvalidParameter;
    UINT f = ImageFlagsColorSpaceRGB;
    if (const auto* bitmap = dynamic_cast<GpBitmap*>(image)) {
        // An indexed bitmap has alpha if its colour table does, so the format alone cannot tell.
        if (IsAlphaPixelFormat(bitmap->m_format)
            || (IsIndexedPixelFormat(bitmap->m_format) && bitmap->m_image.hasAlphaChannel()))
            f |= ImageFlagsHasAlpha;
        // A raw format other than the memory one shows that the picture was loaded, and its size
        // and resolution are those of the file.
        if (bitmap->m_raw != ImageFormatMemoryBMP)
            f |= ImageFlagsHasRealPixelSize | ImageFlagsHasRealDPI | ImageFlagsReadOnly;
    }
    *flags = f;
    return Ok;
}

GpStatus WINAPI GdipGetImageHorizontalResolution(GpImage* image, REAL* resolution)
{
    if (!image || !resolution)
        return InvalidParameter;
    *resolution = image->m_dpiX;
    return Ok;
}

GpStatus WINAPI GdipGetImageVerticalResolution(GpImage* image, REAL* resolution)
{
    if (!image || !resolution)
        return InvalidParameter;
    *resolution = image->m_dpiY;
    return Ok;
}

// The structure already contains one entry, so a table of 256 adds 255. A bitmap without a table
// needs just the structure. Metafiles and null are refused by the cast.
GpStatus WINAPI GdipGetImagePaletteSize(GpImage* image, INT* size)
{
    auto* bitmap = dynamic_cast<GpBitmap*>(image);
    if (!bitmap || !size)
        return InvalidParameter;
    const qsizetype count = bitmap->m_image.colorTable().size();
    *size = static_cast<INT>(sizeof(ColorPalette) + sizeof(ARGB) * (count > 0 ? count - 1 : 0));
    return Ok;
}

// Copies the colour table into the caller's structure, which must be at least as large as
// GdipGetImagePaletteSize says. The alpha flag is raised as soon as one entry is not opaque.
GpStatus WINAPI GdipGetImagePalette(GpImage* image, ColorPalette* palette, INT size)
{
    auto* bitmap = dynamic_cast<GpBitmap*>(image);
    INT needed = 0;
    if (!bitmap || !palette || GdipGetImagePaletteSize(image, &needed) != Ok || size < needed)
        return InvalidParameter;
    const QList<QRgb> table = bitmap->m_image.colorTable();
    palette->Flags = 0;
    palette->Count = static_cast<UINT>(table.size());
    for (qsizetype i = 0; i < table.size(); ++i) {
        palette->Entries[i] = table[i];
        if (qAlpha(table[i]) != 255)
            palette->Flags |= PaletteFlagsHasAlpha;
    }
    return Ok;
}

GpStatus WINAPI GdipSetImagePalette(GpImage* image, const ColorPalette* palette)
{
    auto* bitmap = dynamic_cast<GpBitmap*>(image);
    if (!bitmap || !palette || palette->Count == 0 || palette->Count > 256)
        return InvalidParameter;
    if (bitmap->m_image.format() != QImage::Format_Indexed8)
        return Ok; // a palette means nothing to direct colours
    QList<QRgb> table(palette->Entries, palette->Entries + palette->Count);
    // A shorter palette is filled up with opaque black to the old length, so indexes already in
    // the pixels still find an entry.
    while (table.size() < bitmap->m_image.colorCount())
        table.append(0xFF000000);
    bitmap->m_image.setColorTable(table);
    return Ok;
}

// Draws the image to pixels and scales them to exactly the size asked for, without regard to its
// proportions. A width and height of 0 together mean 120 by 120. The result is a new premultiplied
// bitmap that the caller owns.
GpStatus WINAPI GdipGetImageThumbnail(GpImage* image, UINT thumbWidth, UINT thumbHeight,
                                      GpImage** thumbImage, GetThumbnailImageAbort, VOID*)
{
    if (!image || !thumbImage)
        return InvalidParameter;
    if (thumbWidth == 0 && thumbHeight == 0)
        thumbWidth = thumbHeight = 120;
    const QImage pixels = BitmapForDrawing(*image);
    if (pixels.isNull())
        return OutOfMemory;
    const QImage scaled = pixels.scaled(static_cast<int>(thumbWidth), static_cast<int>(thumbHeight),
                                        Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    GpBitmap* thumb = NewBitmap(scaled, PixelFormat32bppPARGB);
    if (!thumb)
        return OutOfMemory;
    *thumbImage = thumb;
    return Ok;
}

GpStatus WINAPI GdipImageRotateFlip(GpImage* image, RotateFlipType rfType)
{
    auto* bitmap = dynamic_cast<GpBitmap*>(image);
    if (!image)
        return InvalidParameter;
    if (!bitmap)
        return NotImplemented;
    if (bitmap->m_locked)
        return WrongState;
    bitmap->EndPainting();
    // Taken before the turn and handed back to ToStorage, because transforming may leave the
    // indexed format; the pixels are then mapped to the same table again.
    const QList<QRgb> table = bitmap->m_image.colorTable();
    bitmap->m_image = ToStorage(Rotated(bitmap->m_image, rfType), bitmap->m_format, table);
    // The frame list has its own copy of the active frame, which must follow, or the turn would be
    // missing where the list is read.
    if (!bitmap->m_frames.empty())
        bitmap->m_frames[bitmap->m_activeFrame] = bitmap->m_image;
    return Ok;
}

// An image has one frame dimension here: time for GIF, pages for the rest. The list function fills
// one entry accordingly.
GpStatus WINAPI GdipImageGetFrameDimensionsCount(GpImage* image, UINT* count)
{
    if (!image || !count)
        return InvalidParameter;
    *count = 1;
    return Ok;
}

static GUID FrameDimensionOf(const GpImage* image)
{
    return image->m_raw == ImageFormatGIF ? FrameDimensionTime : FrameDimensionPage;
}

GpStatus WINAPI GdipImageGetFrameDimensionsList(GpImage* image, GUID* dimensionIDs, UINT count)
{
    if (!image || !dimensionIDs || count < 1)
        return InvalidParameter;
    dimensionIDs[0] = FrameDimensionOf(image);
    return Ok;
}

GpStatus WINAPI GdipImageGetFrameCount(GpImage* image, const GUID* dimensionID, UINT* count)
{
    if (!image || !dimensionID || !count)
        return InvalidParameter;
    // Asking a GIF for pages, or another image for time, is an error and not a count of 0.
    if (*dimensionID != FrameDimensionOf(image))
        return InvalidParameter;
    const auto* bitmap = dynamic_cast<GpBitmap*>(image);
    *count = bitmap && !bitmap->m_frames.empty() ? static_cast<UINT>(bitmap->m_frames.size()) : 1;
    return Ok;
}

// Swaps the working picture. GdipImageGetFrameCount validates the dimension, and an index at or
// past the count is refused. For an image without a frame list, index 0 is accepted and changes
// nothing.
GpStatus WINAPI GdipImageSelectActiveFrame(GpImage* image, const GUID* dimensionID, UINT frameIndex)
{
    if (!image || !dimensionID)
        return InvalidParameter;
    UINT count = 0;
    const GpStatus status = GdipImageGetFrameCount(image, dimensionID, &count);
    if (status != Ok)
        return status;
    if (frameIndex >= count)
        return InvalidParameter;
    auto* bitmap = dynamic_cast<GpBitmap*>(image);
    if (bitmap && !bitmap->m_frames.empty()) {
        if (bitmap->m_locked)
            return WrongState;
        bitmap->EndPainting();
        // Saving must come before loading the new frame: selecting the frame that is already
        // active then brings back the same pixels, drawing included.
        bitmap->m_frames[bitmap->m_activeFrame] = bitmap->m_image; // keeps drawing done on it
        bitmap->m_activeFrame = frameIndex;
        bitmap->m_image = bitmap->m_frames[frameIndex];
    }
    return Ok;
}

namespace {

// One metadata item. The value holds raw bytes in memory order, ready to be copied behind a
// PropertyItem.
struct Property
{
    PROPID m_id;
    WORD m_type;
    QByteArray m_value;
};

// Builds the metadata from the bitmap's fields on each call. Only a GIF has any: the delays as one
// LONG per frame, and the loop count when there is more than one frame. The four property
// functions all start from this list, so their counts, sizes and contents agree.
std::vector<Property> PropertiesOf(const GpImage* image)
{
    std::vector<Property> result;
    const auto* bitmap = dynamic_cast<const GpBitmap*>(image);
    if (!bitmap || image->m_raw != ImageFormatGIF)
        return result;
    QByteArray delays;
    const size_t frames = std::max<size_t>(1, bitmap->m_frames.size());
    for (size_t i = 0; i < frames; ++i) {
        // A frame without a recorded delay counts as 0, so the array is always as long as the
        // number of frames.
        const LONG d = i < bitmap->m_delays.size() ? bitmap->m_delays[i] : 0;
        delays.append(reinterpret_cast<const char*>(&d), sizeof d);
    }
    result.push_back({PropertyTagFrameDelay, PropertyTagTypeLong, delays});
    if (frames > 1) {
        const WORD loops = static_cast<WORD>(bitmap->m_loopCount);
        result.push_back({PropertyTagLoopCount, PropertyTagTypeShort,
                          QByteArray(reinterpret_cast<const char*>(&loops), sizeof loops)});
    }
    return result;
}

} // namespace

GpStatus WINAPI GdipGetPropertyCount(GpImage* image, UINT* numOfProperty)
{
    if (!image || !numOfProperty)
        return InvalidParameter;
    *numOfProperty = static_cast<UINT>(PropertiesOf(image).size());
    return Ok;
}

// The number must be exactly what GdipGetPropertyCount reported, since it tells how long the
// caller's list is.
GpStatus WINAPI GdipGetPropertyIdList(GpImage* image, UINT numOfProperty, PROPID* list)
{
    if (!image || !list)
        return InvalidParameter;
    const auto properties = PropertiesOf(image);
    if (numOfProperty != properties.size())
        return InvalidParameter;
    for (size_t i = 0; i < properties.size(); ++i)
        list[i] = properties[i].m_id;
    return Ok;
}

GpStatus WINAPI GdipGetPropertyItemSize(GpImage* image, PROPID propId, UINT* size)
{
    if (!image || !size)
        return InvalidParameter;
    for (const Property& p : PropertiesOf(image)) {
        if (p.m_id == propId) {
            *size = static_cast<UINT>(sizeof(PropertyItem) + p.m_value.size());
            return Ok;
        }
    }
    return PropertyNotFound;
}

GpStatus WINAPI GdipGetPropertyItem(GpImage* image, PROPID propId, UINT propSize,
                                    PropertyItem* buffer)
{
    if (!image || !buffer)
        return InvalidParameter;
    for (const Property& p : PropertiesOf(image)) {
        if (p.m_id != propId)
            continue;
        // Exact equality is asked for, so the caller has to use the value of
        // GdipGetPropertyItemSize and not a larger buffer.
        if (propSize != sizeof(PropertyItem) + p.m_value.size())
            return InvalidParameter;
        // The value follows the item in the caller's buffer.
        buffer->id = p.m_id;
        buffer->type = p.m_type;
        buffer->length = static_cast<ULONG>(p.m_value.size());
        // Points into the same buffer, just past the item, so a caller that copies the structure
        // alone would still refer to this memory.
        buffer->value = reinterpret_cast<BYTE*>(buffer) + sizeof(PropertyItem);
        std::memcpy(buffer->value, p.m_value.constData(), static_cast<size_t>(p.m_value.size()));
        return Ok;
    }
    return PropertyNotFound;
}

// Codecs.

GpStatus WINAPI GdipGetImageEncodersSize(UINT* numEncoders, UINT* size)
{
    return CodecsSize(true, numEncoders, size);
}

GpStatus WINAPI GdipGetImageEncoders(UINT numEncoders, UINT size, ImageCodecInfo* encoders)
{
    return FillCodecs(true, numEncoders, size, encoders);
}

GpStatus WINAPI GdipGetImageDecodersSize(UINT* numDecoders, UINT* size)
{
    return CodecsSize(false, numDecoders, size);
}

GpStatus WINAPI GdipGetImageDecoders(UINT numDecoders, UINT size, ImageCodecInfo* decoders)
{
    return FillCodecs(false, numDecoders, size, decoders);
}

// The picture is encoded completely in memory before the file is opened. Opening truncates an
// existing file, so an unknown encoder, a locked bitmap or a failed encoding leaves the old
// content in place.
GpStatus WINAPI GdipSaveImageToFile(GpImage* image, const WCHAR* filename,
                                    const CLSID* clsidEncoder,
                                    const EncoderParameters* encoderParams)
{
    if (!image || !filename || !clsidEncoder)
        return InvalidParameter;
    QByteArray bytes;
    const GpStatus status = Encode(image, clsidEncoder, encoderParams, &bytes);
    if (status != Ok)
        return status;
    std::ofstream out(FromWide(filename).toStdString(), std::ios::binary | std::ios::trunc);
    if (!out)
        return Win32Error;
    out.write(bytes.constData(), bytes.size());
    return out.good() ? Ok : Win32Error;
}

// As with files, the stream sees no byte until encoding has succeeded.
GpStatus WINAPI GdipSaveImageToStream(GpImage* image, IStream* stream, const CLSID* clsidEncoder,
                                      const EncoderParameters* encoderParams)
{
    if (!image || !stream || !clsidEncoder)
        return InvalidParameter;
    QByteArray bytes;
    const GpStatus status = Encode(image, clsidEncoder, encoderParams, &bytes);
    return status == Ok ? WriteStream(stream, bytes) : status;
}

// Image attributes.

GpStatus WINAPI GdipCreateImageAttributes(GpImageAttributes** imageattr)
{
    if (!imageattr)
        return InvalidParameter;
    *imageattr = new GpImageAttributes;
    return Ok;
}

GpStatus WINAPI GdipCloneImageAttributes(const GpImageAttributes* imageattr,
                                         GpImageAttributes** cloneImageattr)
{
    if (!imageattr || !cloneImageattr)
        return InvalidParameter;
    *cloneImageattr = new GpImageAttributes(*imageattr);
    return Ok;
}

GpStatus WINAPI GdipDisposeImageAttributes(GpImageAttributes* imageattr)
{
    if (!imageattr)
        return InvalidParameter;
    delete imageattr;
    return Ok;
}

// Puts back the defaults for everything at once; the adjust type does not limit it.
GpStatus WINAPI GdipResetImageAttributes(GpImageAttributes* imageattr, ColorAdjustType)
{
    if (!imageattr)
        return InvalidParameter;
    *imageattr = GpImageAttributes();
    return Ok;
}

// Only the settings for bitmaps (and the default ones, which bitmaps use) reach pictures.
static bool ForBitmaps(ColorAdjustType type)
{
    return type == ColorAdjustTypeDefault || type == ColorAdjustTypeBitmap;
}

GpStatus WINAPI GdipSetImageAttributesColorMatrix(GpImageAttributes* imageattr,
                                                  ColorAdjustType type, BOOL enableFlag,
                                                  const ColorMatrix* colorMatrix,
                                                  const ColorMatrix* grayMatrix,
                                                  ColorMatrixFlags flags)
{
    if (!imageattr || type < ColorAdjustTypeDefault || type >= ColorAdjustTypeCount)
        return InvalidParameter;
    // Settings for pens, brushes or text are accepted and ignored, so callers that set them see no
    // error.
    if (!ForBitmaps(type))
        return Ok;
    // Switching off leaves the stored matrix where it is; Apply looks at the flag before using it.
    if (!enableFlag) {
        imageattr->m_hasMatrix = false;
        return Ok;
    }
    // Checked in full before the first assignment, so a refused call leaves the former settings
    // intact. The gray matrix is required just for the mode that uses it.
    if (!colorMatrix || (flags == ColorMatrixFlagsAltGray && !grayMatrix)
        || flags > ColorMatrixFlagsAltGray)
        return InvalidParameter;
    imageattr->m_hasMatrix = true;
    imageattr->m_matrix = *colorMatrix;
    if (grayMatrix)
        imageattr->m_grayMatrix = *grayMatrix;
    imageattr->m_matrixFlags = flags;
    return Ok;
}

// Sets the inclusive range that Apply makes transparent. The limits are stored even when the key
// is switched off, as the flag alone decides.
GpStatus WINAPI GdipSetImageAttributesColorKeys(GpImageAttributes* imageattr, ColorAdjustType type,
                                                BOOL enableFlag, ARGB colorLow, ARGB colorHigh)
{
    if (!imageattr)
        return InvalidParameter;
    if (!ForBitmaps(type))
        return Ok;
    imageattr->m_hasKeys = enableFlag != FALSE;
    imageattr->m_keyLow = colorLow;
    imageattr->m_keyHigh = colorHigh;
    return Ok;
}

GpStatus WINAPI GdipSetImageAttributesGamma(GpImageAttributes* imageattr, ColorAdjustType type,
                                            BOOL enableFlag, REAL gamma)
{
    // The negated comparison refuses NaN as well as 0 and below, but only when gamma is being
    // switched on.
    if (!imageattr || (enableFlag && !(gamma > 0)))
        return InvalidParameter;
    if (!ForBitmaps(type))
        return Ok;
    imageattr->m_hasGamma = enableFlag != FALSE;
    imageattr->m_gamma = gamma;
    return Ok;
}

GpStatus WINAPI GdipSetImageAttributesWrapMode(GpImageAttributes* imageAttr, WrapMode wrap, ARGB,
                                               BOOL)
{
    if (!imageAttr)
        return InvalidParameter;
    imageAttr->m_wrap = wrap;
    return Ok;
}

GpStatus WINAPI GdipSetImageAttributesRemapTable(GpImageAttributes* imageattr, ColorAdjustType type,
                                                 BOOL enableFlag, UINT mapSize, const ColorMap* map)
{
    if (!imageattr || (enableFlag && (!map || mapSize == 0)))
        return InvalidParameter;
    if (!ForBitmaps(type))
        return Ok;
    // The entries are copied, so the caller's array may go away after the call. Switching off
    // empties the list, which is how Apply knows there is no remapping.
    if (enableFlag)
        imageattr->m_remap.assign(map, map + mapSize);
    else
        imageattr->m_remap.clear();
    return Ok;
}

// Metafiles.

GpStatus WINAPI GdipCreateMetafileFromFile(const WCHAR* file, GpMetafile** metafile)
{
    if (!file || !metafile)
        return InvalidParameter;
    *metafile = nullptr;
    GpStatus status = Ok;
    const QByteArray data = ReadFileBytes(file, &status);
    return status == Ok ? LoadMetafile(data, metafile) : status;
}

GpStatus WINAPI GdipCreateMetafileFromStream(IStream* stream, GpMetafile** metafile)
{
    if (!stream || !metafile)
        return InvalidParameter;
    *metafile = nullptr;
    bool ok = false;
    const QByteArray data = ReadStream(stream, &ok);
    return ok ? LoadMetafile(data, metafile) : Win32Error;
}

// Works on a copy made through the handle's bytes, with one call for the length and one for the
// data. The caller's handle is deleted only on request and only after success, so on an error it
// still belongs to the caller.
GpStatus WINAPI GdipCreateMetafileFromEmf(HENHMETAFILE hEmf, BOOL deleteEmf, GpMetafile** metafile)
{
    if (!hEmf || !metafile)
        return InvalidParameter;
    *metafile = nullptr;
    QByteArray bits(static_cast<qsizetype>(GetEnhMetaFileBits(hEmf, 0, nullptr)), '\0');
    if (bits.isEmpty())
        return InvalidParameter;
    GetEnhMetaFileBits(hEmf, static_cast<UINT>(bits.size()), reinterpret_cast<BYTE*>(bits.data()));
    const GpStatus status = LoadWindowsMetafile(bits, metafile);
    if (status == Ok && deleteEmf)
        DeleteEnhMetaFile(hEmf);
    return status;
}

GpStatus WINAPI GdipCreateMetafileFromWmf(HMETAFILE hWmf, BOOL deleteWmf, const void* wmfHeader,
                                          GpMetafile** metafile)
{
    if (!hWmf || !metafile || !wmfHeader)
        return InvalidParameter;
    *metafile = nullptr;
    QByteArray bits(static_cast<qsizetype>(GetMetaFileBitsEx(hWmf, 0, nullptr)), '\0');
    if (bits.isEmpty())
        return InvalidParameter;
    GetMetaFileBitsEx(hWmf, static_cast<UINT>(bits.size()), bits.data());
    // The placeable header the caller gives tells the picture's bounds and resolution.
    const QByteArray whole = QByteArray(static_cast<const char*>(wmfHeader), 22) + bits;
    const GpStatus status = LoadWindowsMetafile(whole, metafile);
    if (status == Ok && deleteWmf)
        DeleteMetaFile(hWmf);
    return status;
}

// Factor from a frame unit to pixels at 96 dpi. Hundredths of a millimetre are handled here: 2540
// of them make one inch or 96 pixels. The other units share their values with the general ones.
static qreal FrameUnitPixels(MetafileFrameUnit unit)
{
    if (unit == MetafileFrameUnitGdi)
        return 96.0 / 2540.0; // hundredths of a millimetre
    return UnitToPixels(static_cast<Unit>(unit));
}

// Creates an empty metafile that is open for recording. Drawing reaches it through Recorder, and
// FinishRecording closes it. Without a usable frame rectangle the frame is left unset and later
// taken from what was drawn. The EMF type is checked for its range and has no further effect.
GpStatus WINAPI GdipRecordMetafile(HDC referenceHdc, EmfType type, const RectF* frameRect,
                                   MetafileFrameUnit frameUnit, const WCHAR*, GpMetafile** metafile)
{
    if (!metafile || type < EmfTypeEmfOnly || type > EmfTypeEmfPlusDual
        || frameUnit < MetafileFrameUnitPixel || frameUnit > MetafileFrameUnitGdi)
        return InvalidParameter;
    (void)referenceHdc;
    auto* m = new GpMetafile;
    m->m_recording = true;
    m->m_raw = ImageFormatEMF;
    if (frameRect && frameRect->Width > 0 && frameRect->Height > 0) {
        const qreal k = FrameUnitPixels(frameUnit);
        m->m_frame =
            QRectF(frameRect->X * k, frameRect->Y * k, frameRect->Width * k, frameRect->Height * k);
    }
    *metafile = m;
    return Ok;
}

GpStatus WINAPI GdipRecordMetafileI(HDC referenceHdc, EmfType type, const Rect* frameRect,
                                    MetafileFrameUnit frameUnit, const WCHAR* description,
                                    GpMetafile** metafile)
{
    RectF r;
    if (frameRect)
        r = RectF(frameRect->X, frameRect->Y, frameRect->Width, frameRect->Height);
    // A missing rectangle must stay null, because a pointer to an empty one would say something
    // different to a reader of the call.
    return GdipRecordMetafile(referenceHdc, type, frameRect ? &r : nullptr, frameUnit, description,
                              metafile);
}

// The name is only remembered here; the file is written in FinishRecording. An unwritable path
// therefore does not show in this status.
GpStatus WINAPI GdipRecordMetafileFileName(const WCHAR* fileName, HDC referenceHdc, EmfType type,
                                           const RectF* frameRect, MetafileFrameUnit frameUnit,
                                           const WCHAR* description, GpMetafile** metafile)
{
    if (!fileName)
        return InvalidParameter;
    const GpStatus status =
        GdipRecordMetafile(referenceHdc, type, frameRect, frameUnit, description, metafile);
    if (status == Ok)
        (*metafile)->m_fileName = FromWide(fileName).toStdString();
    return status;
}

GpStatus WINAPI GdipRecordMetafileStream(IStream* stream, HDC referenceHdc, EmfType type,
                                         const RectF* frameRect, MetafileFrameUnit frameUnit,
                                         const WCHAR* description, GpMetafile** metafile)
{
    if (!stream)
        return InvalidParameter;
    const GpStatus status =
        GdipRecordMetafile(referenceHdc, type, frameRect, frameUnit, description, metafile);
    if (status == Ok) {
        // The metafile keeps the stream beyond this call, so it takes a reference of its own,
        // given back by FinishRecording or the destructor.
        stream->AddRef();
        (*metafile)->m_stream = stream;
    }
    return status;
}

// Describes a metafile in one of three ways, by which data it holds: an EMF handle, a WMF handle
// or a recorded picture. The values set first are the defaults, which the branches refine.
GpStatus WINAPI GdipGetMetafileHeaderFromMetafile(GpMetafile* metafile, MetafileHeader* header)
{
    if (!metafile || !header)
        return InvalidParameter;
    *header = MetafileHeader{};
    header->DpiX = header->DpiY = 96;
    header->LogicalDpiX = header->LogicalDpiY = 96;
    header->Width = static_cast<INT>(std::lround(metafile->m_frame.width()));
    header->Height = static_cast<INT>(std::lround(metafile->m_frame.height()));
    if (metafile->m_emf) {
        header->Type = metafile->IsEmfPlus() ? MetafileTypeEmfPlusOnly : MetafileTypeEmf;
        GetEnhMetaFileHeader(metafile->m_emf, sizeof header->EmfHeader, &header->EmfHeader);
        header->Size = header->EmfHeader.nBytes;
        header->Version = header->EmfHeader.nVersion;
        const ENHMETAHEADER& h = header->EmfHeader;
        // Device pixels over millimetres give the reference device's resolution: 1920 pixels on
        // 508 mm are 1920 * 25.4 / 508 = 96 dpi. A header without millimetres keeps the default.
        if (h.szlMillimeters.cx > 0 && h.szlMillimeters.cy > 0) {
            header->DpiX = static_cast<REAL>(h.szlDevice.cx * 25.4 / h.szlMillimeters.cx);
            header->DpiY = static_cast<REAL>(h.szlDevice.cy * 25.4 / h.szlMillimeters.cy);
        }
        header->X = h.rclBounds.left;
        header->Y = h.rclBounds.top;
    } else if (metafile->m_wmf) {
        const bool placeable = metafile->m_wmfBounds.topLeft() != QPoint(0, 0)
                               || metafile->m_frame.width() != metafile->m_wmfBounds.width();
        header->Type = placeable ? MetafileTypeWmfPlaceable : MetafileTypeWmf;
        GetMetaFileBitsEx(metafile->m_wmf, sizeof header->WmfHeader, &header->WmfHeader);
        // The header counts in 16-bit words, the caller expects bytes.
        header->Size = header->WmfHeader.mtSize * 2;
        header->Version = header->WmfHeader.mtVersion;
        header->X = metafile->m_wmfBounds.left();
        header->Y = metafile->m_wmfBounds.top();
        header->Width = metafile->m_wmfBounds.width();
        header->Height = metafile->m_wmfBounds.height();
        // Undoes the scaling of the load and so recovers the units per inch: bounds of 2880 over a
        // frame of 192 pixels give 96 * 2880 / 192 = 1440.
        if (metafile->m_frame.width() > 0)
            header->DpiX = header->DpiY =
                static_cast<REAL>(96.0 * metafile->m_wmfBounds.width() / metafile->m_frame.width());
    } else {
        // Our own recorded pictures stand in for EMF+ ones.
        header->Type = MetafileTypeEmfPlusOnly;
        header->X = static_cast<INT>(metafile->m_frame.x());
        header->Y = static_cast<INT>(metafile->m_frame.y());
    }
    return Ok;
}

namespace {

/// An enumeration under way: what its callback's PlayRecord plays on.
struct Enumeration
{
    EnumerateMetafileProc callback;
    void* data;
    const GpMetafile* metafile = nullptr;
    HDC hdc = nullptr;
    // The object table and its length are set again for each record by the callbacks, because GDI
    // passes them per call and playing a record needs them.
    HANDLETABLE* table = nullptr;
    int objects = 0;
    bool stopped = false;
};

// GdipPlayMetafileRecord gets no handle to the enumeration, so it finds it here. The variable
// belongs to one thread, and so a callback must play its records on the thread that called it.
thread_local Enumeration* t_enumeration = nullptr;

// Passes one EMF record to the caller's callback. The size counts the 8 bytes of type and length,
// which are taken off: a record of 24 bytes has 16 of data. A record without data gives a null
// pointer. Returning 0 makes GDI stop, and the flag remembers that the caller wanted it.
int CALLBACK EnumEmfRecord(HDC, HANDLETABLE* table, const ENHMETARECORD* record, int objects,
                           LPARAM param)
{
    auto* e = reinterpret_cast<Enumeration*>(param);
    e->table = table;
    e->objects = objects;
    const UINT size = record->nSize - 8;
    if (!e->callback(static_cast<EmfPlusRecordType>(record->iType), 0, size,
                     size ? reinterpret_cast<const BYTE*>(record->dParm) : nullptr, e->data)) {
        e->stopped = true;
        return 0;
    }
    return 1;
}

// The WMF counterpart. Its size is in 16-bit words with 3 for the head, so 5 words give 5 * 2 - 6
// = 4 bytes of data. The function number is moved into the EMF+ numbering, which
// GdipPlayMetafileRecord reverses.
int CALLBACK EnumWmfRecord(HDC, HANDLETABLE* table, METARECORD* record, int objects, LPARAM param)
{
    auto* e = reinterpret_cast<Enumeration*>(param);
    e->table = table;
    e->objects = objects;
    const UINT size = record->rdSize * 2 - 6;
    if (!e->callback(GDIP_WMF_RECORD_TO_EMFPLUS(record->rdFunction), 0, size,
                     size ? reinterpret_cast<const BYTE*>(record->rdParm) : nullptr, e->data)) {
        e->stopped = true;
        return 0;
    }
    return 1;
}

} // namespace

// Gives each record of a Windows metafile to a callback, which may play it by
// GdipPlayMetafileRecord. The state lives on this stack frame and is published for the thread
// while the enumeration runs. Returns Aborted when the callback ended it early.
GpStatus WINAPI GdipEnumerateMetafileDestRect(GpGraphics* graphics, const GpMetafile* metafile,
                                              const RectF* destRect, EnumerateMetafileProc callback,
                                              void* callbackData, const GpImageAttributes*)
{
    if (!graphics || !metafile || !destRect || !callback || !metafile->IsWindows())
        return InvalidParameter;
    Enumeration e{callback, callbackData, metafile};
    // Without a DC (the graphics lent it out) the records are still given, only not played.
    const bool lent = GdipGetDC(graphics, &e.hdc) == Ok;
    if (!lent)
        e.hdc = nullptr;
    const RECT rect{static_cast<LONG>(std::lround(destRect->X)),
                    static_cast<LONG>(std::lround(destRect->Y)),
                    static_cast<LONG>(std::lround(destRect->X + destRect->Width)),
                    static_cast<LONG>(std::lround(destRect->Y + destRect->Height))};
    // The former value is put back at the end, so a callback may itself start an enumeration
    // without breaking the outer one.
    Enumeration* const outer = t_enumeration;
    t_enumeration = &e;
    if (metafile->m_emf) {
        EnumEnhMetaFile(e.hdc, metafile->m_emf, EnumEmfRecord, &e, &rect);
    } else {
        // A WMF needs the mapping set by hand, as in GpMetafile::Render; the context's state is
        // saved because it belongs to the graphics. An EMF is fitted by GDI from the rectangle
        // alone.
        const int saved = e.hdc ? SaveDC(e.hdc) : 0;
        if (e.hdc) {
            const QRect& b = metafile->m_wmfBounds;
            SetMapMode(e.hdc, MM_ANISOTROPIC);
            SetWindowOrgEx(e.hdc, b.left(), b.top(), nullptr);
            SetWindowExtEx(e.hdc, std::max(1, b.width()), std::max(1, b.height()), nullptr);
            SetViewportOrgEx(e.hdc, rect.left, rect.top, nullptr);
            SetViewportExtEx(e.hdc, std::max<LONG>(1, rect.right - rect.left),
                             std::max<LONG>(1, rect.bottom - rect.top), nullptr);
        }
        EnumMetaFile(e.hdc, metafile->m_wmf, EnumWmfRecord, reinterpret_cast<LPARAM>(&e));
        if (saved)
            RestoreDC(e.hdc, saved);
    }
    t_enumeration = outer;
    // Handed back only if it was obtained here; a context lent out earlier belongs to whoever
    // asked for it.
    if (lent)
        GdipReleaseDC(graphics, e.hdc);
    return e.stopped ? Aborted : Ok;
}

// Plays one record, changed by the caller or not, on the enumeration in progress. It works only
// inside a callback for the same metafile and with a device context. The record is rebuilt from
// type and data, because the caller was given the data without its head.
GpStatus WINAPI GdipPlayMetafileRecord(const GpMetafile* metafile, EmfPlusRecordType recordType,
                                       UINT, UINT dataSize, const BYTE* data)
{
    // The size limit also keeps the 8 + dataSize and 6 + dataSize below within 32 bits.
    if (!metafile || (dataSize && !data) || dataSize > (1u << 30))
        return InvalidParameter;
    Enumeration* e = t_enumeration;
    if (!e || e->metafile != metafile || !e->hdc)
        return WrongState;
    const auto type = static_cast<uint32_t>(recordType);
    constexpr auto kWmfRecords = static_cast<uint32_t>(GDIP_WMF_RECORD_TO_EMFPLUS(0));
    std::vector<BYTE> record;
    // Appends a number byte by byte, lowest first, which is the order in both metafile formats.
    auto put = [&record](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            record.push_back(static_cast<BYTE>(v >> (8 * i)));
    };
    if (metafile->m_emf) {
        // EMF types lie below the range used for WMF functions, and EMF records are a multiple of
        // 4 bytes long.
        if (type >= kWmfRecords || (dataSize % 4))
            return InvalidParameter;
        put(type, 4);
        put(8 + dataSize, 4);
        record.insert(record.end(), data, data + dataSize);
        return PlayEnhMetaFileRecord(e->hdc, e->table,
                                     reinterpret_cast<const ENHMETARECORD*>(record.data()),
                                     static_cast<UINT>(e->objects))
                   ? Ok
                   : GenericError;
    }
    // The upper half must be the mark of WMF functions, and the data must fill whole 16-bit words.
    if ((type & ~0xFFFFu) != kWmfRecords || (dataSize % 2))
        return InvalidParameter;
    // The length in words including the head: 4 bytes of data give (6 + 4) / 2 = 5. The function
    // number is then what remains below the mark.
    put((6 + dataSize) / 2, 4);
    put(type & 0xFFFF, 2);
    record.insert(record.end(), data, data + dataSize);
    return PlayMetaFileRecord(e->hdc, e->table, reinterpret_cast<METARECORD*>(record.data()),
                              static_cast<UINT>(e->objects))
               ? Ok
               : GenericError;
}

GpStatus WINAPI GdipEnumerateMetafileDestRectI(GpGraphics* graphics, const GpMetafile* metafile,
                                               const Rect* destRect, EnumerateMetafileProc callback,
                                               void* callbackData,
                                               const GpImageAttributes* imageAttributes)
{
    if (!destRect)
        return InvalidParameter;
    const RectF r(static_cast<REAL>(destRect->X), static_cast<REAL>(destRect->Y),
                  static_cast<REAL>(destRect->Width), static_cast<REAL>(destRect->Height));
    return GdipEnumerateMetafileDestRect(graphics, metafile, &r, callback, callbackData,
                                         imageAttributes);
}

} // namespace DllExports
} // namespace Gdiplus

namespace platform::gdiplus {

namespace {

/// The pixels of rows `top` to `top + rows` of `source` as the JPEG writer takes them, gray as
/// Qt's writer finds a picture gray.
QImage JpegBandRows(const QImage& source, const Gdiplus::GpBitmap* bitmap,
                    const Gdiplus::Codec& codec, int top, int rows, bool* gray)
{
    // Copying just the band's rows first means that conversion costs memory for one band and not
    // for the picture.
    QImage band = Gdiplus::PixelsToEncode(source.copy(0, top, source.width(), rows), bitmap, codec);
    switch (band.format()) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
    case QImage::Format_Indexed8: {
        // The copy has the colour table of the whole source, so each band comes to the same answer
        // on gray, as the writer needs: it is told once, at the start.
        const QList<QRgb> colors = band.colorTable();
        *gray = std::all_of(colors.begin(), colors.end(), [](QRgb c) { return qIsGray(c); });
        if (!*gray)
            break;
        // Each pixel is its colour's red, as Qt writes an indexed gray picture.
        const QImage indexes = band.convertToFormat(QImage::Format_Indexed8);
        QImage gray8(indexes.width(), indexes.height(), QImage::Format_Grayscale8);
        for (int y = 0; y < indexes.height(); ++y) {
            const uchar* from = indexes.constScanLine(y);
            uchar* to = gray8.scanLine(y);
            // An index past the end of the table is written as 0 instead of reading beyond it.
            for (int x = 0; x < indexes.width(); ++x)
                to[x] = from[x] < colors.size() ? static_cast<uchar>(qRed(colors[from[x]])) : 0;
        }
        return gray8;
    }
    case QImage::Format_Grayscale8:
    case QImage::Format_Grayscale16:
        *gray = true;
        return band.convertToFormat(QImage::Format_Grayscale8);
    default:
        break;
    }
    *gray = false;
    return band.convertToFormat(QImage::Format_RGB888);
}

/// A file created beside `target` for its new content; removed unless moved over the target.
class BandedSaveFile
{
public:
    // The name adds the process number and the attempt to the target's. O_EXCL makes sure that a
    // file already there is not opened; such a clash moves on to the next number, while another
    // error ends the search. Lying in the same folder, the file can later be renamed over the
    // target without copying.
    explicit BandedSaveFile(const std::filesystem::path& target)
        : m_target(target)
    {
        for (int attempt = 0; attempt < 100 && !m_file; ++attempt) {
            m_path = target;
            m_path += "." + std::to_string(::getpid()) + "-" + std::to_string(attempt) + ".part";
            const int descriptor =
                ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (descriptor >= 0)
                m_file = ::fdopen(descriptor, "wb");
            else if (errno != EEXIST)
                break;
            if (descriptor >= 0 && !m_file)
                ::close(descriptor);
        }
        // With the path empty the destructor removes nothing, so a file that was not made here is
        // left alone.
        if (!m_file)
            m_path.clear();
    }
    // Cleans up when Commit was not reached or failed: the file is closed and deleted. After a
    // successful Commit both members are empty and nothing happens.
    ~BandedSaveFile()
    {
        if (m_file)
            std::fclose(m_file);
        std::error_code ignored;
        if (!m_path.empty())
            std::filesystem::remove(m_path, ignored);
    }
    // Copies would close and remove the same file twice.
    BandedSaveFile(const BandedSaveFile&) = delete;
    BandedSaveFile& operator=(const BandedSaveFile&) = delete;

    std::FILE* File() const { return m_file; }
    /// Closes the file and puts it in the target's place; false, the target untouched, when
    /// either fails.
    bool Commit()
    {
        // Buffered data may fail to reach the disk only now, so the flush is tested, together with
        // errors from earlier writes. The file is closed on the next line whatever the outcome.
        const bool closed = std::fflush(m_file) == 0 && !std::ferror(m_file);
        const bool released = std::fclose(m_file) == 0;
        m_file = nullptr;
        std::error_code error;
        // The path is still set here and after a failed rename, which leaves the removal to the
        // destructor.
        if (!closed || !released)
            return false;
        std::filesystem::rename(m_path, m_target, error);
        if (error)
            return false;
        // The file now has the target's name; forgetting the path keeps the destructor from
        // touching it.
        m_path.clear();
        return true;
    }

private:
    std::filesystem::path m_target;
    std::filesystem::path m_path;
    std::FILE* m_file = nullptr;
};

} // namespace

// Saves a JPEG in strips of rows and calls between ahead of each strip, so a caller can do other
// work or stop. The rows go to a temporary file that replaces the target at the very end; on an
// abort or error it is removed and an existing target stays as it was. Other formats answer
// NotImplemented.
Gdiplus::Status SaveImageToFileInBands(Gdiplus::GpImage* image, const WCHAR* filename,
                                       const CLSID* clsidEncoder,
                                       const Gdiplus::EncoderParameters* encoderParams,
                                       UINT bandRows, const BandProc& between)
{
    if (!image || !filename || !clsidEncoder || bandRows == 0 || !between)
        return Gdiplus::InvalidParameter;
    const Gdiplus::Codec* codec = Gdiplus::EncoderFor(*clsidEncoder);
    if (!codec)
        return Gdiplus::FileNotFound;
    if (std::strcmp(codec->m_qtFormat, "jpeg") != 0)
        return Gdiplus::NotImplemented;
    auto* bitmap = dynamic_cast<Gdiplus::GpBitmap*>(image);
    if (bitmap && bitmap->m_locked)
        return Gdiplus::ObjectBusy;
    const QImage source = bitmap ? bitmap->m_image : Gdiplus::BitmapForDrawing(*image);
    if (source.isNull())
        return Gdiplus::OutOfMemory;
    const int height = source.height();
    // More rows than the picture has are cut to its height. A height of 1000 with bands of 300
    // gives strips of 300, 300, 300 and 100.
    const int rowsPerBand = static_cast<int>(std::min<UINT>(bandRows, static_cast<UINT>(height)));
    bool gray = false;
    // The first band is made ahead of the loop, because the writer must know at its creation
    // whether the picture is gray. The loop then uses it for top = 0 and makes the later ones
    // itself.
    QImage band = JpegBandRows(source, bitmap, *codec, 0, rowsPerBand, &gray);
    if (band.isNull())
        return Gdiplus::OutOfMemory;
    BandedSaveFile file(Gdiplus::FromWide(filename).toStdString());
    if (!file.File())
        return Gdiplus::Win32Error;
    JpegWriter writer(file.File(), source.width(), height, gray,
                      Gdiplus::EncoderQualityOf(encoderParams),
                      static_cast<int>(std::lround(image->m_dpiX / 0.0254)),
                      static_cast<int>(std::lround(image->m_dpiY / 0.0254)));
    if (!writer.Start())
        return Gdiplus::Win32Error;
    for (int top = 0; top < height; top += rowsPerBand) {
        // Gets the first row of the coming band and the full height, from which a caller can tell
        // the progress. Returning false leaves through the destructor of file, which deletes what
        // was written.
        if (!between(static_cast<UINT>(top), static_cast<UINT>(height)))
            return Gdiplus::Aborted;
        if (top > 0)
            band = JpegBandRows(source, bitmap, *codec, top, std::min(rowsPerBand, height - top),
                                &gray);
        if (band.isNull())
            return Gdiplus::OutOfMemory;
        if (!writer.Write(band))
            return Gdiplus::Win32Error;
    }
    // The order matters: Finish completes the JPEG data while the file is open, and only then may
    // Commit close it and move it over the target.
    if (!writer.Finish() || !file.Commit())
        return Gdiplus::Win32Error;
    return Gdiplus::Ok;
}

} // namespace platform::gdiplus
