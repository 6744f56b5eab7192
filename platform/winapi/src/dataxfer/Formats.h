#pragma once

// Conversions shared by the clipboard and drag and drop: the data of clipboard formats in global
// blocks and bitmaps, and their MIME form on the desktop.

#include <ole2.h>
#include <windows.h>

#include <QString>
#include <QVariant>

#include <functional>
#include <string>
#include <vector>

class QImage;
class QMimeData;

namespace platform::dataxfer {

/// A movable block holding a copy of the bytes; null when out of memory.
HGLOBAL NewGlobal(const void* data, size_t size);
/// The block's bytes; empty for no block.
std::string GlobalBytes(HGLOBAL hMem);

bool IsTextFormat(UINT format);
/// The text of a CF_TEXT, CF_OEMTEXT (UTF-8) or CF_UNICODETEXT block, up to its first NUL or its
/// end.
QString TextFromGlobal(HGLOBAL hMem, UINT format);
HGLOBAL GlobalFromText(const QString& text, UINT format);

/// A packed DIB (header, colours, pixels) from a bitmap; null for no bitmap.
HGLOBAL DibFromBitmap(HBITMAP hBitmap);
/// Null for a damaged or truncated DIB.
HBITMAP BitmapFromDib(HGLOBAL hDib);
QImage ImageFromDib(HGLOBAL hDib);
HGLOBAL DibFromImage(const QImage& image);

/// The files of a CF_HDROP block (8-bit or wide names); empty for a damaged block.
std::vector<std::string> FilesFromDrop(HGLOBAL hDrop);
/// A CF_HDROP block of 8-bit names.
HGLOBAL DropFromFiles(const std::vector<std::string>& files);

/// Frees what a format's handle holds: a GDI object for CF_BITMAP and CF_PALETTE, else a block.
void FreeFormatData(UINT format, HANDLE hData);
/// A copy of a format's handle, or null.
HANDLE CopyFormatData(UINT format, HANDLE hData);

/// The MIME type a format travels as on the desktop; empty for formats that stay ours. Text,
/// bitmaps and file lists share one type for the formats made from each other.
QString MimeTypeOfFormat(UINT format);
/// The formats, in the order they are offered, that data of the MIME type gives.
std::vector<UINT> FormatsOfMimeType(const QString& mimeType);
/// What a QMimeData hands out for the MIME type from a format's data.
QVariant MimeValue(const QString& mimeType, UINT format, HANDLE hData);
/// The format's data out of the desktop's data; null when it is not there.
HANDLE DataFromMime(const QMimeData& mime, UINT format);

} // namespace platform::dataxfer

namespace platform::dataxfer {

/// A data object (one reference, the caller's) whose formats are the given ones, their data made
/// by get for each GetData (null: not there). Each GetData hands out a new copy.
IDataObject* NewDataObject(std::vector<UINT> formats, std::function<HANDLE(UINT)> get);
/// The medium a format's data travels in: TYMED_GDI for CF_BITMAP, else TYMED_HGLOBAL.
DWORD TymedOfFormat(UINT format);

} // namespace platform::dataxfer
