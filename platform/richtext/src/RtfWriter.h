#pragma once

class QByteArray;
class QTextDocument;

namespace platform {

/// Writes characters of a QTextDocument as RTF that RtfReader reads back to the same formats,
/// paragraphs and pictures (as PNG). Text outside 7-bit ASCII is written as \uN.
class RtfWriter
{
public:
    /// The characters [from, to) (to < 0: to the end, the final paragraph mark included); a
    /// paragraph mark inside the range ends its paragraph with \par.
    [[nodiscard]] static QByteArray Write(const QTextDocument& doc, int from, int to);
};

} // namespace platform
