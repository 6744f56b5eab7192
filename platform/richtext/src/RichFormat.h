#pragma once

// What the rich-text library keeps in Qt's text formats beside Qt's own properties, and the
// conversions between the control's CHARFORMAT/PARAFORMAT and Qt's formats.
//
// Lengths in Qt's formats are pixels at 96 dpi (1 pixel = 15 twips); font sizes are points.

#include <richedit.h>

#include <QString>
#include <QTextFormat>

class QTextBlock;
class QTextDocument;

namespace platform::richtext {

constexpr double kTwipsPerPixel = 15.0;

enum Property {
    kCharSet = QTextFormat::UserProperty + 1, // char: CHARFORMAT's bCharSet
    kProtected,                               // char: CFE_PROTECTED
    kBullet,                                  // block: PFN_BULLET (drawn by a list of the block)
    kTableId,                                 // table: the identifier a program gave it (496)
    kLinkData,     // char: a hyperlink field's data as written ("url" \o "tip"), beside its address
    kOutlineLevel, // block: PARAFORMAT2's bOutlineLevel, as RTF's \outlinelevel gave it
};

inline double TwipsToPixels(LONG twips)
{
    return twips / kTwipsPerPixel;
}
inline LONG PixelsToTwips(double pixels)
{
    return static_cast<LONG>(pixels * kTwipsPerPixel + (pixels < 0 ? -0.5 : 0.5));
}

/// The document's default character format: its default font, and its default text colour
/// when one was set (otherwise the automatic colour).
QTextCharFormat DefaultFormat(const QTextDocument& doc);
/// Makes format (font properties and foreground only) the document's default.
void SetDefaultFormat(QTextDocument& doc, const QTextCharFormat& format);
/// The format of a character: the document's default under the character's own format.
QTextCharFormat EffectiveFormat(const QTextDocument& doc, const QTextCharFormat& own);

/// Fills cf (every field the mask can name) from an effective format; cf.cbSize decides whether
/// the CHARFORMAT2 fields are written.
void ToCharFormat(const QTextCharFormat& format, CHARFORMAT2A& cf);
/// Sets (or, for the automatic colours, removes) in format the properties that cf's mask names.
void ApplyCharFormat(const CHARFORMAT2A& cf, QTextCharFormat& format);
/// The mask bits of the fields in which a and b (both filled by ToCharFormat) differ.
DWORD CharFormatDifference(const CHARFORMAT2A& a, const CHARFORMAT2A& b);

void ToParaFormat(const QTextBlock& block, PARAFORMAT2& pf);
/// Applies the fields pf's mask names to format (a block's format).
void ApplyParaFormat(const PARAFORMAT2& pf, QTextBlockFormat& format);
DWORD ParaFormatDifference(const PARAFORMAT2& a, const PARAFORMAT2& b);

/// Makes the block's list membership follow its kBullet property.
void SyncBullet(QTextBlock block);

/// A resource name for a picture, unique in the process (pictures move between documents).
QString NewPictureName();

} // namespace platform::richtext
