// The desktop's form of a drag that leaves our windows.

#include "Formats.h"

#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QUrl>

#include <platform/DragOut.h>

#include <vector>

using namespace platform::dataxfer;

namespace {

// Translates between OLE and Qt for a drag that goes on outside our windows.
// MimeDataFromDataObject walks the formats an object lists, fetches each usable one and stores it
// as Qt text, image, URLs or raw bytes. All of it is read during that call, so the result no
// longer needs the object. Two small functions map drop effects to Qt actions before the drag and
// the chosen action back after it, and CanDragOutOfProcess tells from Qt's platform whether such a
// drag is offered.
std::vector<FORMATETC> FormatEtcsOf(IDataObject* object)
{
    std::vector<FORMATETC> formats;
    IEnumFORMATETC* e = nullptr;
    if (object->EnumFormatEtc(DATADIR_GET, &e) != S_OK || !e)
        return formats;
    FORMATETC fe;
    while (e->Next(1, &fe, nullptr) == S_OK)
        formats.push_back(fe);
    e->Release();
    return formats;
}

// Text travels as bytes up to its end: a NUL the block was padded with is no part of it.
QByteArray TextBytes(const QByteArray& bytes)
{
    // The five bytes "abc" and two NULs have their first NUL at 3, so three bytes remain.
    const qsizetype end = bytes.indexOf('\0');
    return end < 0 ? bytes : bytes.left(end);
}

} // namespace

namespace platform {

bool CanDragOutOfProcess()
{
    // Without a GUI application there is no platform to ask.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return false;
    const QString name = QGuiApplication::platformName();
    // The prefix also accepts variants such as "wayland-egl".
    return name == QLatin1String("xcb") || name.startsWith(QLatin1String("wayland"));
}

// The caller owns the result, which is null only for a null object. A format that cannot be
// fetched or converted is skipped and the others still go in.
QMimeData* MimeDataFromDataObject(IDataObject* pDataObj)
{
    if (!pDataObj)
        return nullptr;
    auto* mime = new QMimeData;
    const std::vector<FORMATETC> formats = FormatEtcsOf(pDataObj);
    for (const FORMATETC& offered : formats) {
        const UINT format = offered.cfFormat;
        const QString type = MimeTypeOfFormat(format);
        if (type.isEmpty())
            continue;
        // One text and one picture: CF_UNICODETEXT and CF_DIB win over the others.
        if (IsTextFormat(format) && format != CF_UNICODETEXT && mime->hasText())
            continue;
        // The order of the offer does not matter: a CF_DIB after a CF_BITMAP replaces it, and a
        // CF_BITMAP after a CF_DIB is not even fetched. Text works the same way with
        // CF_UNICODETEXT.
        if (format == CF_BITMAP && mime->hasImage())
            continue;
        FORMATETC fe = offered;
        // An offer may name several media at once; the request is narrowed to the one expected for
        // this format.
        fe.tymed = TymedOfFormat(format);
        STGMEDIUM medium{};
        if (pDataObj->GetData(&fe, &medium) != S_OK)
            continue;
        HANDLE h = medium.tymed == TYMED_GDI       ? static_cast<HANDLE>(medium.hBitmap)
                   : medium.tymed == TYMED_HGLOBAL ? static_cast<HANDLE>(medium.hGlobal)
                                                   : nullptr;
        const QVariant value = MimeValue(type, format, h);
        // Comes after the conversion, because the handle may be gone once the medium is released.
        ReleaseStgMedium(&medium);
        if (!value.isValid())
            continue;
        if (IsTextFormat(format)) {
            mime->setText(value.toString());
        } else if (format == CF_DIB || format == CF_BITMAP) {
            // A null image is not stored, so hasImage stays false and a later CF_BITMAP still gets
            // its turn.
            const QImage image = qvariant_cast<QImage>(value);
            if (!image.isNull())
                mime->setImageData(image);
        } else if (format == CF_HDROP) {
            QList<QUrl> urls;
            for (const QVariant& url : value.toList())
                urls.append(url.toUrl());
            if (!urls.isEmpty())
                mime->setUrls(urls);
        } else if (type.startsWith(QLatin1String("text/"))) {
            mime->setData(type, TextBytes(value.toByteArray()));
        } else {
            // Binary data keeps its NUL bytes and full length, unlike the text types above.
            mime->setData(type, value.toByteArray());
        }
    }
    return mime;
}

// Each effect is mapped by itself, so copy with move gives both actions. Other bits, such as the
// scroll flag, are dropped.
int DropActionsFromEffect(DWORD dwEffect)
{
    Qt::DropActions actions;
    if (dwEffect & DROPEFFECT_COPY)
        actions |= Qt::CopyAction;
    if (dwEffect & DROPEFFECT_MOVE)
        actions |= Qt::MoveAction;
    if (dwEffect & DROPEFFECT_LINK)
        actions |= Qt::LinkAction;
    return actions.toInt();
}

// Expects one action, not a combination: copy and move together match no case and give
// DROPEFFECT_NONE, as IgnoreAction does.
DWORD DropEffectFromAction(int action)
{
    switch (static_cast<Qt::DropAction>(action)) {
    case Qt::CopyAction:
        return DROPEFFECT_COPY;
    case Qt::MoveAction:
        return DROPEFFECT_MOVE;
    case Qt::LinkAction:
        return DROPEFFECT_LINK;
    default:
        return DROPEFFECT_NONE;
    }
}

} // namespace platform
