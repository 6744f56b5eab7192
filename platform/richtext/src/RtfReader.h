#pragma once

#include <QString>

class QByteArray;
class QTextDocument;

namespace platform {

/// Reads an RTF stream into an empty QTextDocument: character formats (font, size, bold, italic,
/// underline, strike-out, colours, super- and subscript), paragraphs with alignment, indents,
/// spacing, tab stops and bullets, \uN and \'xx text, and pictures (\pict with \pngblip,
/// \jpegblip or \dibitmap), which become images of the document held as its resources.
/// Damaged input is refused, never half-read: a stream that is not RTF, has unbalanced groups,
/// nests too deeply or holds too many characters makes Read return false.
class RtfReader
{
public:
    struct Options
    {
        /// The last paragraph mark of the stream ends the document's last paragraph instead of
        /// starting a new, empty one (a whole document streamed in).
        bool mergeFinalParagraph = false;
    };

    /// False, with the document's content unspecified and GetError() saying why, for damaged
    /// input.
    [[nodiscard]] bool Read(const QByteArray& rtf, QTextDocument& doc, const Options& options);
    const QString& GetError() const { return m_error; }

private:
    QString m_error;
};

} // namespace platform
