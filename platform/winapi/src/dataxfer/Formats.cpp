#include "Formats.h"

#include <shellapi.h>

#include <QBuffer>
#include <QImage>
#include <QMimeData>
#include <QUrl>

#include <cstring>

namespace platform::dataxfer {

namespace {

const char kNodaraPrefix[] = "application/x-nodara-";

struct Locked
{
    explicit Locked(HGLOBAL h)
        : m_h(h)
        , m_p(static_cast<const char*>(h ? GlobalLock(h) : nullptr))
        , m_size(m_p ? GlobalSize(h) : 0)
    {}
    ~Locked()
    {
        if (m_p)
            GlobalUnlock(m_h);
    }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;

    HGLOBAL m_h;
    const char* m_p;
    size_t m_size;
};

QString RegisteredName(UINT format)
{
    char name[256];
    int n = GetClipboardFormatNameA(format, name, sizeof name);
    return n > 0 ? QString::fromUtf8(name, n) : QString();
}

// Where the colour table and the pixels of a packed DIB lie; false when the block is too short
// for what its header says.
bool DibLayout(const char* p, size_t size, size_t& bitsOffset)
{
    if (size < sizeof(BITMAPINFOHEADER))
        return false;
    BITMAPINFOHEADER h;
    std::memcpy(&h, p, sizeof h);
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biSize > size || h.biWidth <= 0 || h.biHeight == 0
        || h.biWidth > 65535 || h.biHeight > 65535 || h.biHeight < -65535)
        return false;
    size_t colors = h.biClrUsed;
    if (h.biBitCount <= 8 && colors == 0)
        colors = size_t{1} << h.biBitCount;
    if (colors > 256)
        return false;
    size_t offset = h.biSize + colors * sizeof(RGBQUAD);
    if (h.biCompression == BI_BITFIELDS && h.biSize == sizeof(BITMAPINFOHEADER))
        offset += 3 * sizeof(DWORD);
    if (offset > size)
        return false;
    if (h.biCompression == BI_RGB || h.biCompression == BI_BITFIELDS) {
        const size_t stride = ((static_cast<size_t>(h.biWidth) * h.biBitCount + 31) / 32) * 4;
        const size_t rows = static_cast<size_t>(h.biHeight < 0 ? -h.biHeight : h.biHeight);
        if (stride * rows > size - offset)
            return false;
    }
    bitsOffset = offset;
    return true;
}

} // namespace

HGLOBAL NewGlobal(const void* data, size_t size)
{
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size ? size : 1);
    if (!h)
        return nullptr;
    if (size) {
        void* p = GlobalLock(h);
        std::memcpy(p, data, size);
        GlobalUnlock(h);
    }
    return h;
}

std::string GlobalBytes(HGLOBAL hMem)
{
    Locked l(hMem);
    return l.m_p ? std::string(l.m_p, l.m_size) : std::string();
}

bool IsTextFormat(UINT format)
{
    return format == CF_TEXT || format == CF_OEMTEXT || format == CF_UNICODETEXT;
}

QString TextFromGlobal(HGLOBAL hMem, UINT format)
{
    Locked l(hMem);
    if (!l.m_p)
        return {};
    if (format == CF_UNICODETEXT) {
        const size_t max = l.m_size / sizeof(char16_t);
        std::u16string text(max, u'\0');
        std::memcpy(text.data(), l.m_p, max * sizeof(char16_t));
        text.resize(std::char_traits<char16_t>::length(text.c_str()));
        return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
    }
    const void* end = std::memchr(l.m_p, 0, l.m_size);
    const size_t n = end ? static_cast<const char*>(end) - l.m_p : l.m_size;
    return QString::fromUtf8(l.m_p, static_cast<qsizetype>(n));
}

HGLOBAL GlobalFromText(const QString& text, UINT format)
{
    if (format == CF_UNICODETEXT)
        return NewGlobal(text.utf16(), (text.size() + 1) * sizeof(char16_t));
    const QByteArray bytes = text.toUtf8();
    return NewGlobal(bytes.constData(), static_cast<size_t>(bytes.size()) + 1);
}

HGLOBAL DibFromBitmap(HBITMAP hBitmap)
{
    BITMAP bm{};
    if (!hBitmap || !GetObjectA(hBitmap, sizeof bm, &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0)
        return nullptr;
    BITMAPINFOHEADER h{};
    h.biSize = sizeof h;
    h.biWidth = bm.bmWidth;
    h.biHeight = bm.bmHeight;
    h.biPlanes = 1;
    h.biBitCount = 32;
    h.biCompression = BI_RGB;
    const size_t pixels = static_cast<size_t>(bm.bmWidth) * bm.bmHeight * 4;
    h.biSizeImage = static_cast<DWORD>(pixels);
    std::string block(sizeof h + pixels, '\0');
    std::memcpy(block.data(), &h, sizeof h);
    HDC dc = CreateCompatibleDC(nullptr);
    const int lines =
        GetDIBits(dc, hBitmap, 0, static_cast<UINT>(bm.bmHeight), block.data() + sizeof h,
                  reinterpret_cast<BITMAPINFO*>(block.data()), DIB_RGB_COLORS);
    DeleteDC(dc);
    if (lines <= 0)
        return nullptr;
    return NewGlobal(block.data(), block.size());
}

QImage ImageFromDib(HGLOBAL hDib)
{
    Locked l(hDib);
    size_t offset = 0;
    if (!l.m_p || !DibLayout(l.m_p, l.m_size, offset))
        return {};
    // Qt reads DIBs as BMP files: a file header in front is all that differs.
    QByteArray file(14, '\0');
    file[0] = 'B';
    file[1] = 'M';
    const quint32 total = static_cast<quint32>(14 + l.m_size);
    const quint32 bits = static_cast<quint32>(14 + offset);
    std::memcpy(file.data() + 2, &total, 4);
    std::memcpy(file.data() + 10, &bits, 4);
    file.append(l.m_p, static_cast<qsizetype>(l.m_size));
    return QImage::fromData(file, "BMP");
}

HBITMAP BitmapFromDib(HGLOBAL hDib)
{
    QImage image = ImageFromDib(hDib);
    if (image.isNull())
        return nullptr;
    image = image.convertToFormat(QImage::Format_RGB32);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = image.width();
    bi.bmiHeader.biHeight = -image.height();
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    HDC dc = GetDC(nullptr);
    HBITMAP bitmap =
        CreateDIBitmap(dc, &bi.bmiHeader, CBM_INIT, image.constBits(), &bi, DIB_RGB_COLORS);
    ReleaseDC(nullptr, dc);
    return bitmap;
}

HGLOBAL DibFromImage(const QImage& image)
{
    if (image.isNull())
        return nullptr;
    QByteArray file;
    QBuffer buffer(&file);
    buffer.open(QIODevice::WriteOnly);
    if (!image.convertToFormat(QImage::Format_RGB32).save(&buffer, "BMP") || file.size() <= 14)
        return nullptr;
    return NewGlobal(file.constData() + 14, static_cast<size_t>(file.size() - 14));
}

std::vector<std::string> FilesFromDrop(HGLOBAL hDrop)
{
    Locked l(hDrop);
    std::vector<std::string> files;
    if (!l.m_p || l.m_size < sizeof(DROPFILES))
        return files;
    DROPFILES df;
    std::memcpy(&df, l.m_p, sizeof df);
    if (df.pFiles < sizeof(DROPFILES) || df.pFiles >= l.m_size)
        return files;
    if (df.fWide) {
        const size_t count = (l.m_size - df.pFiles) / sizeof(char16_t);
        std::u16string all(count, u'\0');
        std::memcpy(all.data(), l.m_p + df.pFiles, count * sizeof(char16_t));
        size_t pos = 0;
        while (pos < count && all[pos] != u'\0') {
            const size_t end = all.find(u'\0', pos);
            if (end == std::u16string::npos)
                return {}; // a name running off the block: the list cannot be trusted
            files.push_back(QString::fromUtf16(all.data() + pos, static_cast<qsizetype>(end - pos))
                                .toStdString());
            pos = end + 1;
        }
        return files;
    }
    const char* p = l.m_p + df.pFiles;
    const char* end = l.m_p + l.m_size;
    while (p < end && *p) {
        const void* nul = std::memchr(p, 0, static_cast<size_t>(end - p));
        if (!nul)
            return {};
        files.emplace_back(p, static_cast<const char*>(nul));
        p = static_cast<const char*>(nul) + 1;
    }
    return files;
}

HGLOBAL DropFromFiles(const std::vector<std::string>& files)
{
    std::string block(sizeof(DROPFILES), '\0');
    DROPFILES df{};
    df.pFiles = sizeof(DROPFILES);
    std::memcpy(block.data(), &df, sizeof df);
    for (const std::string& file : files) {
        block += file;
        block += '\0';
    }
    block += '\0';
    if (files.empty())
        block += '\0';
    return NewGlobal(block.data(), block.size());
}

void FreeFormatData(UINT format, HANDLE hData)
{
    if (!hData)
        return;
    if (format == CF_BITMAP || format == CF_PALETTE || format == CF_DSPBITMAP)
        DeleteObject(static_cast<HGDIOBJ>(hData));
    else
        GlobalFree(static_cast<HGLOBAL>(hData));
}

HANDLE CopyFormatData(UINT format, HANDLE hData)
{
    if (!hData)
        return nullptr;
    if (format == CF_BITMAP || format == CF_DSPBITMAP) {
        HGLOBAL dib = DibFromBitmap(static_cast<HBITMAP>(hData));
        HBITMAP copy = BitmapFromDib(dib);
        GlobalFree(dib);
        return copy;
    }
    if (format == CF_PALETTE)
        return nullptr;
    const std::string bytes = GlobalBytes(static_cast<HGLOBAL>(hData));
    return NewGlobal(bytes.data(), bytes.size());
}

QString MimeTypeOfFormat(UINT format)
{
    switch (format) {
    case CF_TEXT:
    case CF_OEMTEXT:
    case CF_UNICODETEXT:
        return QStringLiteral("text/plain");
    case CF_BITMAP:
    case CF_DIB:
        return QStringLiteral("application/x-qt-image");
    case CF_HDROP:
        return QStringLiteral("text/uri-list");
    default:
        break;
    }
    if (format < 0xC000)
        return {};
    const QString name = RegisteredName(format);
    if (name.isEmpty())
        return {};
    if (name == QLatin1String("HTML Format"))
        return QStringLiteral("text/html");
    if (name == QLatin1String("Rich Text Format"))
        return QStringLiteral("text/rtf");
    return QLatin1String(kNodaraPrefix) + name;
}

std::vector<UINT> FormatsOfMimeType(const QString& mimeType)
{
    if (mimeType == QLatin1String("text/plain") || mimeType.startsWith("text/plain;"))
        return {CF_UNICODETEXT, CF_TEXT, CF_OEMTEXT};
    if (mimeType == QLatin1String("application/x-qt-image") || mimeType.startsWith("image/"))
        return {CF_DIB, CF_BITMAP};
    if (mimeType == QLatin1String("text/uri-list"))
        return {CF_HDROP};
    if (mimeType == QLatin1String("text/html"))
        return {RegisterClipboardFormatA("HTML Format")};
    if (mimeType == QLatin1String("text/rtf") || mimeType == QLatin1String("application/rtf"))
        return {RegisterClipboardFormatA("Rich Text Format")};
    if (mimeType.startsWith(QLatin1String(kNodaraPrefix))) {
        const QByteArray name = mimeType.mid(int(sizeof kNodaraPrefix) - 1).toUtf8();
        if (UINT f = RegisterClipboardFormatA(name.constData()))
            return {f};
    }
    return {};
}

QVariant MimeValue(const QString& mimeType, UINT format, HANDLE hData)
{
    if (!hData)
        return {};
    if (IsTextFormat(format))
        return TextFromGlobal(static_cast<HGLOBAL>(hData), format);
    if (format == CF_DIB)
        return ImageFromDib(static_cast<HGLOBAL>(hData));
    if (format == CF_BITMAP) {
        HGLOBAL dib = DibFromBitmap(static_cast<HBITMAP>(hData));
        QImage image = ImageFromDib(dib);
        GlobalFree(dib);
        return image;
    }
    if (format == CF_HDROP) {
        QList<QVariant> urls;
        for (const std::string& file : FilesFromDrop(static_cast<HGLOBAL>(hData)))
            urls.append(QUrl::fromLocalFile(QString::fromStdString(file)));
        return urls;
    }
    (void)mimeType;
    std::string bytes = GlobalBytes(static_cast<HGLOBAL>(hData));
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

HANDLE DataFromMime(const QMimeData& mime, UINT format)
{
    if (IsTextFormat(format))
        return mime.hasText() ? GlobalFromText(mime.text(), format) : nullptr;
    if (format == CF_DIB || format == CF_BITMAP) {
        if (!mime.hasImage())
            return nullptr;
        const QImage image = qvariant_cast<QImage>(mime.imageData());
        HGLOBAL dib = DibFromImage(image);
        if (format == CF_DIB || !dib)
            return dib;
        HBITMAP bitmap = BitmapFromDib(dib);
        GlobalFree(dib);
        return bitmap;
    }
    if (format == CF_HDROP) {
        std::vector<std::string> files;
        for (const QUrl& url : mime.urls())
            if (url.isLocalFile())
                files.push_back(url.toLocalFile().toStdString());
        return files.empty() ? nullptr : DropFromFiles(files);
    }
    const QString type = MimeTypeOfFormat(format);
    if (type.isEmpty() || !mime.hasFormat(type))
        return nullptr;
    const QByteArray bytes = mime.data(type);
    return NewGlobal(bytes.constData(), static_cast<size_t>(bytes.size()));
}

} // namespace platform::dataxfer
