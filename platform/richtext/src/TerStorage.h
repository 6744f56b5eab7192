#pragma once

// The rich-text control's own storage format: "NdTer <version>\n", the text as the document's
// HTML, then each picture with its file, link and PNG bytes, each part preceded by its length.
// Writing is deterministic, so a document written, read and written again gives the same bytes.

#include <QByteArray>
#include <QString>

class QTextDocument;

namespace platform::richtext {

/// Custom properties of a picture's image format.
enum TerPictureProperty {
    kTerPictureFile = 0x100100, // QString: the file the picture was inserted from or bound to
    kTerPictureLink,            // QString: the picture's hyperlink
};

/// The scheme of the resource names of pictures in a document.
inline QString TerPictureScheme()
{
    return QStringLiteral("terpict");
}

class TerStorage
{
public:
    static constexpr int kVersion = 1;

    static bool IsNative(const QByteArray& bytes);
    [[nodiscard]] static QByteArray Write(const QTextDocument& doc);
    /// Replaces doc's content; false for damaged input or a later version (doc then empty).
    [[nodiscard]] static bool Read(const QByteArray& bytes, QTextDocument& doc);

    /// HTML of the document for other programs: a picture bound to a file is referred to by
    /// it, the others go inline as PNG data.
    [[nodiscard]] static QByteArray WriteHtml(const QTextDocument& doc);
    /// Reads HTML (images given as data: addresses are kept); false when it holds no markup.
    [[nodiscard]] static bool ReadHtml(const QByteArray& html, QTextDocument& doc);
};

} // namespace platform::richtext
