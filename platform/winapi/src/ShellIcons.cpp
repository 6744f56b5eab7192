/*
 * Answers shell questions about files through Qt: display and type names, attributes, and icons
 * taken from the desktop theme or from picture files. SHGetFileInfoA settles first whether the
 * path is a folder and which MIME type it has, then lets ThemeIcon find a picture. The two extract
 * calls read their pictures with FileImages instead. Both ways end in IconOf, which scales the
 * image and turns it into an icon handle.
 */
#include "gdi/Gdi.h"

#include <fileapi.h>
#include <shellapi.h>

#include <QFileInfo>
#include <QIcon>
#include <QImageReader>
#include <QMimeDatabase>
#include <QPainter>

#include <cstring>

namespace {

// A page with a folded corner, or a folder: what the shell shows when the theme has nothing.
QImage GenericIcon(bool folder, int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(0);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Shapes are drawn on a 16 by 16 grid. For size 32, s is 2 and the pen width 1/s is half a
    // unit, which comes out as one pixel.
    const qreal s = size / 16.0;
    p.scale(s, s);
    p.setPen(QPen(QColor(90, 90, 90), 1 / s));
    if (folder) {
        p.setBrush(QColor(230, 190, 90));
        p.drawPolygon(QPolygonF({{1, 3}, {6, 3}, {7, 4.5}, {15, 4.5}, {15, 14}, {1, 14}}));
    } else {
        p.setBrush(Qt::white);
        p.drawPolygon(QPolygonF({{3, 1}, {10, 1}, {13, 4}, {13, 15}, {3, 15}}));
        p.drawPolyline(QPolygonF({{10, 1}, {10, 4}, {13, 4}}));
    }
    return image;
}

QImage ThemeIcon(const QMimeType& mime, bool folder, bool open, int size)
{
    // Must come before the first icon is loaded, since Qt's icons and pixmaps need a running GUI
    // application.
    platform::internal::EnsureGuiApplication();
    QIcon icon;
    if (folder)
        icon = QIcon::fromTheme(open ? QStringLiteral("folder-open") : QStringLiteral("folder"));
    // Also reached by a folder whose theme icon is missing. The order is folder icon, exact type,
    // generic type, plain text for files, and last the drawn icon.
    if (icon.isNull() && mime.isValid()) {
        icon = QIcon::fromTheme(mime.iconName());
        if (icon.isNull())
            icon = QIcon::fromTheme(mime.genericIconName());
    }
    if (icon.isNull() && !folder)
        icon = QIcon::fromTheme(QStringLiteral("text-x-generic"));
    QImage image = icon.isNull() ? QImage() : icon.pixmap(size, size).toImage();
    if (image.isNull())
        image = GenericIcon(folder, size);
    // A theme may return a smaller picture than asked for; scaling brings its longer side to the
    // size.
    return image.convertToFormat(QImage::Format_ARGB32)
        .scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

void CopyText(char* to, size_t size, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    std::strncpy(to, utf8.constData(), size - 1);
    // strncpy writes no null when the text fills the space, so the last byte is set here; size
    // must be at least 1.
    to[size - 1] = '\0';
}

// The pictures of an icon or picture file, largest first for a given size to be picked.
std::vector<QImage> FileImages(LPCSTR file)
{
    std::vector<QImage> images;
    if (!file)
        return images;
    QImageReader reader(QString::fromUtf8(file));
    // The content decides the format, so a wrong or missing extension does not matter.
    reader.setDecideFormatFromContent(true);
    // At most 256 pictures are read. They keep the reader's order, and the icon indexes of the
    // extract calls count in it.
    for (int i = 0; i < 256 && reader.canRead(); ++i) {
        QImage image;
        if (!reader.read(&image))
            break;
        images.push_back(image.convertToFormat(QImage::Format_ARGB32));
        // A format with a single picture ends here, after one entry.
        if (!reader.jumpToNextImage())
            break;
    }
    return images;
}

HICON IconOf(const QImage& image, int size)
{
    // Size 0 keeps the picture's own size. The proportions are kept: a 64 by 32 picture at size 32
    // becomes 32 by 16.
    const QImage scaled =
        size > 0 && image.size() != QSize(size, size)
            ? image.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation)
            : image;
    return platform::internal::CreateIconFromImage(scaled, true, POINT{0, 0});
}

} // namespace

DWORD_PTR WINAPI SHGetFileInfoA(LPCSTR pszPath, DWORD dwFileAttributes, SHFILEINFOA* psfi,
                                UINT cbFileInfo, UINT uFlags)
{
    if (!pszPath || (psfi && cbFileInfo < sizeof(SHFILEINFOA)))
        return 0;
    const QString path = QString::fromUtf8(pszPath);
    const QFileInfo info(path);
    bool folder;
    QMimeType mime;
    const QMimeDatabase mimes;
    // With this flag the disk is not consulted: the name's extension and the given attributes
    // decide, so the path need not exist.
    if (uFlags & SHGFI_USEFILEATTRIBUTES) {
        folder = dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
        mime = folder ? mimes.mimeTypeForName(QStringLiteral("inode/directory"))
                      : mimes.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
    } else {
        if (!info.exists())
            return 0;
        folder = info.isDir();
        mime = mimes.mimeTypeForFile(info);
    }
    // Without a structure to fill, the call just reports that the path was accepted.
    if (!psfi)
        return 1;
    // Fields that the flags do not ask for stay zero.
    std::memset(psfi, 0, sizeof *psfi);
    // A path such as "/" has no file name, so the whole path is shown instead.
    if (uFlags & SHGFI_DISPLAYNAME)
        CopyText(psfi->szDisplayName, sizeof psfi->szDisplayName,
                 info.fileName().isEmpty() ? path : info.fileName());
    if (uFlags & SHGFI_TYPENAME)
        CopyText(psfi->szTypeName, sizeof psfi->szTypeName,
                 mime.isValid() ? mime.comment() : QStringLiteral("File"));
    if (uFlags & SHGFI_ATTRIBUTES)
        psfi->dwAttributes = SFGAO_FILESYSTEM | (folder ? SFGAO_FOLDER : 0);
    if (uFlags & SHGFI_ICON) {
        const int size = (uFlags & SHGFI_SMALLICON) ? 16 : 32;
        psfi->hIcon = IconOf(ThemeIcon(mime, folder, uFlags & SHGFI_OPENICON, size), size);
        if (!psfi->hIcon)
            return 0;
    }
    return 1;
}

HICON WINAPI ExtractIconA(HINSTANCE, LPCSTR pszExeFileName, UINT nIconIndex)
{
    const std::vector<QImage> images = FileImages(pszExeFileName);
    // The count travels in the handle's place. This must precede the range check, which would turn
    // the largest UINT into a null result.
    if (nIconIndex == static_cast<UINT>(-1))
        return reinterpret_cast<HICON>(static_cast<uintptr_t>(images.size()));
    if (nIconIndex >= images.size())
        return nullptr;
    return IconOf(images[nIconIndex], 0);
}

UINT WINAPI ExtractIconExA(LPCSTR lpszFile, int nIconIndex, HICON* phiconLarge, HICON* phiconSmall,
                           UINT nIcons)
{
    const std::vector<QImage> images = FileImages(lpszFile);
    // Index -1 without output arrays asks for the count; with an array it falls to the next check
    // and gives 0.
    if (nIconIndex == -1 && !phiconLarge && !phiconSmall)
        return static_cast<UINT>(images.size());
    if (nIconIndex < 0)
        return 0;
    UINT extracted = 0;
    // Stops at the last picture: with three in the file, index 1 and five wanted, the result is 2
    // and later array entries are not written.
    for (UINT i = 0; i < nIcons && static_cast<size_t>(nIconIndex) + i < images.size(); ++i) {
        const QImage& image = images[static_cast<size_t>(nIconIndex) + i];
        if (phiconLarge)
            phiconLarge[i] = IconOf(image, 32);
        if (phiconSmall)
            phiconSmall[i] = IconOf(image, 16);
        ++extracted;
    }
    return extracted;
}
