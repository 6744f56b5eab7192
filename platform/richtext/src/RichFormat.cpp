/*
 * Translates between the Windows rich edit structures CHARFORMAT2A and PARAFORMAT2 and Qt's
 * character and block formats. The To functions fill a structure from a Qt format, the Apply
 * functions change just the properties selected by dwMask, and the Difference functions compare
 * two filled structures and return the mask bits that differ. The caller sets cbSize beforehand,
 * because it decides whether the fields of the longer structure versions are touched.
 * Document-wide defaults live in the document itself, as its default font plus a dynamic property
 * for the text colour, and sit beneath a run's own properties. Bullets are held as a block
 * property first; SyncBullet then brings the real QTextList membership into line with it.
 */
#include "RichFormat.h"

#include <QColor>
#include <QFont>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

namespace platform::richtext {
namespace {

// QFont carries no colour, so the default text colour is kept on the document as a dynamic
// property under this name.
constexpr char kDefaultColorProperty[] = "nodaraDefaultTextColor";

// A smaller cbSize means the caller's buffer may end after the face name, so the later fields must
// be neither read nor written.
bool IsCharFormat2(const CHARFORMAT2A& cf)
{
    return cf.cbSize >= sizeof(CHARFORMAT2A);
}

bool IsParaFormat2(const PARAFORMAT2& pf)
{
    return pf.cbSize >= sizeof(PARAFORMAT2);
}

COLORREF ToColorRef(const QColor& c)
{
    return RGB(c.red(), c.green(), c.blue());
}

QColor ToQColor(COLORREF c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// The family list wins over the older single-family property. The result is empty when the format
// names no face at all.
QString FaceOf(const QTextCharFormat& format)
{
    const QStringList families = format.fontFamilies().toStringList();
    if (!families.isEmpty())
        return families.first();
    return format.property(QTextFormat::FontFamily).toString();
}

/// Copies at most 31 bytes, never half a character.
void CopyFace(const QString& face, char (&out)[LF_FACESIZE])
{
    std::memset(out, 0, sizeof out);
    // The zero fill supplies the terminator, since at most LF_FACESIZE - 1 bytes are copied over
    // it.
    const QByteArray bytes = face.toUtf8();
    size_t n = std::min<size_t>(static_cast<size_t>(bytes.size()), LF_FACESIZE - 1);
    // Steps back while the first byte left out is a UTF-8 continuation byte. With 30 ASCII bytes
    // followed by a three-byte character, n starts at 31, byte 31 is a continuation, n drops to 30
    // where the lead byte stands, and the character is left out whole.
    while (n > 0 && n < static_cast<size_t>(bytes.size())
           && (static_cast<unsigned char>(bytes[static_cast<qsizetype>(n)]) & 0xC0) == 0x80)
        --n;
    std::memcpy(out, bytes.constData(), n);
}

} // namespace

QTextCharFormat DefaultFormat(const QTextDocument& doc)
{
    QTextCharFormat f;
    f.setFont(doc.defaultFont(), QTextCharFormat::FontPropertiesAll);
    // The face is kept in the family list alone, so the two family properties cannot disagree.
    f.clearProperty(QTextFormat::FontFamily);
    f.setFontFamilies(QStringList{doc.defaultFont().family()});
    const QVariant color = doc.property(kDefaultColorProperty);
    if (color.isValid())
        f.setForeground(color.value<QColor>());
    return f;
}

// Font properties missing from the format keep the document's current values, because the font is
// read, changed and written back. Colour behaves differently: a format without a foreground resets
// it.
void SetDefaultFormat(QTextDocument& doc, const QTextCharFormat& format)
{
    QFont font = doc.defaultFont();
    const QString face = FaceOf(format);
    if (!face.isEmpty())
        font.setFamilies(QStringList{face});
    // QFont accepts only point sizes above zero, so other values leave the current size in place.
    if (format.hasProperty(QTextFormat::FontPointSize) && format.fontPointSize() > 0)
        font.setPointSizeF(format.fontPointSize());
    if (format.hasProperty(QTextFormat::FontWeight))
        font.setWeight(static_cast<QFont::Weight>(std::clamp(format.fontWeight(), 1, 1000)));
    if (format.hasProperty(QTextFormat::FontItalic))
        font.setItalic(format.fontItalic());
    if (format.hasProperty(QTextFormat::TextUnderlineStyle))
        font.setUnderline(format.fontUnderline());
    if (format.hasProperty(QTextFormat::FontStrikeOut))
        font.setStrikeOut(format.fontStrikeOut());
    doc.setDefaultFont(font);
    // Setting an invalid QVariant removes the dynamic property, after which DefaultFormat gives no
    // foreground and ToCharFormat reports automatic colour.
    if (format.hasProperty(QTextFormat::ForegroundBrush))
        doc.setProperty(kDefaultColorProperty, format.foreground().color());
    else
        doc.setProperty(kDefaultColorProperty, QVariant());
}

// Properties set in own override the defaults, and the rest show through. ToCharFormat needs such
// a complete format to give real values: with no point size set, for instance, it would report a
// height of 0.
QTextCharFormat EffectiveFormat(const QTextDocument& doc, const QTextCharFormat& own)
{
    QTextCharFormat f = DefaultFormat(doc);
    f.merge(own);
    return f;
}

// Reads cf.cbSize before writing anything, so the caller must have set it. The previous mask and
// effects are discarded.
void ToCharFormat(const QTextCharFormat& format, CHARFORMAT2A& cf)
{
    const bool cf2 = IsCharFormat2(cf);
    cf.dwMask = CFM_ALL;
    if (cf2)
        cf.dwMask |= CFM_WEIGHT | CFM_BACKCOLOR | CFM_SUBSCRIPT | CFM_UNDERLINETYPE;
    cf.dwEffects = 0;
    // Semi-bold (600) and heavier count as bold here; the exact weight travels separately in
    // wWeight.
    if (format.fontWeight() >= QFont::DemiBold)
        cf.dwEffects |= CFE_BOLD;
    if (format.fontItalic())
        cf.dwEffects |= CFE_ITALIC;
    if (format.fontUnderline())
        cf.dwEffects |= CFE_UNDERLINE;
    if (format.fontStrikeOut())
        cf.dwEffects |= CFE_STRIKEOUT;
    if (format.isAnchor())
        cf.dwEffects |= CFE_LINK;
    if (format.boolProperty(kProtected))
        cf.dwEffects |= CFE_PROTECTED;
    if (format.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        cf.dwEffects |= CFE_SUPERSCRIPT;
    else if (format.verticalAlignment() == QTextCharFormat::AlignSubScript)
        cf.dwEffects |= CFE_SUBSCRIPT;
    // Without a foreground the automatic flag is set, and the system colour is filled in as well
    // so that crTextColor is never left stale.
    if (format.hasProperty(QTextFormat::ForegroundBrush)) {
        cf.crTextColor = ToColorRef(format.foreground().color());
    } else {
        cf.dwEffects |= CFE_AUTOCOLOR;
        cf.crTextColor = GetSysColor(COLOR_WINDOWTEXT);
    }
    // Heights are in twips, twenty to a point: 10.5 points becomes 210.
    cf.yHeight = static_cast<LONG>(std::lround(format.fontPointSize() * 20.0));
    cf.yOffset = 0;
    cf.bCharSet = static_cast<BYTE>(format.intProperty(kCharSet));
    cf.bPitchAndFamily = 0;
    CopyFace(FaceOf(format), cf.szFaceName);
    if (!cf2)
        return;
    cf.wWeight = static_cast<WORD>(format.fontWeight());
    cf.sSpacing = 0;
    if (format.hasProperty(QTextFormat::BackgroundBrush)) {
        cf.crBackColor = ToColorRef(format.background().color());
    } else {
        cf.dwEffects |= CFE_AUTOBACKCOLOR;
        cf.crBackColor = GetSysColor(COLOR_WINDOW);
    }
    cf.lcid = 0;
    cf.dwReserved = 0;
    cf.sStyle = 0;
    cf.wKerning = 0;
    cf.bUnderlineType = format.fontUnderline()
                            ? (format.underlineStyle() == QTextCharFormat::DotLine
                                   ? static_cast<BYTE>(CFU_UNDERLINEDOTTED)
                                   : static_cast<BYTE>(CFU_UNDERLINE))
                            : static_cast<BYTE>(CFU_UNDERLINENONE);
    cf.bAnimation = 0;
    cf.bRevAuthor = 0;
    cf.bReserved1 = 0;
}

// Properties whose mask bit is clear stay as they are in f, so a caller can change one attribute
// without knowing the others.
void ApplyCharFormat(const CHARFORMAT2A& cf, QTextCharFormat& f)
{
    const bool cf2 = IsCharFormat2(cf);
    const DWORD mask = cf.dwMask;
    const DWORD effects = cf.dwEffects;
    if (mask & CFM_BOLD)
        f.setFontWeight((effects & CFE_BOLD) ? QFont::Bold : QFont::Normal);
    // Runs after the bold flag so that an exact weight wins when both bits are set. A weight of 0
    // means unspecified and becomes 400; the clamp keeps the value in the range QFont accepts.
    if (cf2 && (mask & CFM_WEIGHT))
        f.setFontWeight(std::clamp(cf.wWeight ? static_cast<int>(cf.wWeight) : 400, 1, 1000));
    if (mask & CFM_ITALIC)
        f.setFontItalic((effects & CFE_ITALIC) != 0);
    if (mask & CFM_UNDERLINE)
        f.setFontUnderline((effects & CFE_UNDERLINE) != 0);
    // Comes after the plain underline flag, so the type decides when both are given. Types other
    // than none and dotted become a single underline.
    if (cf2 && (mask & CFM_UNDERLINETYPE)) {
        if (cf.bUnderlineType == CFU_UNDERLINENONE)
            f.setFontUnderline(false);
        else
            f.setUnderlineStyle(cf.bUnderlineType == CFU_UNDERLINEDOTTED
                                    ? QTextCharFormat::DotLine
                                    : QTextCharFormat::SingleUnderline);
    }
    if (mask & CFM_STRIKEOUT)
        f.setFontStrikeOut((effects & CFE_STRIKEOUT) != 0);
    if (mask & CFM_LINK)
        f.setAnchor((effects & CFE_LINK) != 0);
    if (mask & CFM_PROTECTED)
        f.setProperty(kProtected, (effects & CFE_PROTECTED) != 0);
    // CFM_SUBSCRIPT covers both the subscript and superscript bits, so either one in the mask
    // resets the whole vertical alignment. Superscript wins if both effects are set.
    if (mask & CFM_SUBSCRIPT) {
        if (effects & CFE_SUPERSCRIPT)
            f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
        else if (effects & CFE_SUBSCRIPT)
            f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
        else
            f.setVerticalAlignment(QTextCharFormat::AlignNormal);
    }
    if (mask & CFM_COLOR) {
        // Automatic colour is stored as the absence of a foreground, which lets the document
        // default show through in EffectiveFormat.
        if (effects & CFE_AUTOCOLOR)
            f.clearForeground();
        else
            f.setForeground(ToQColor(cf.crTextColor));
    }
    if (cf2 && (mask & CFM_BACKCOLOR)) {
        if (effects & CFE_AUTOBACKCOLOR)
            f.clearBackground();
        else
            f.setBackground(ToQColor(cf.crBackColor));
    }
    // Heights beyond what the control allows are taken as its largest.
    if ((mask & CFM_SIZE) && cf.yHeight > 0)
        f.setFontPointSize(std::min<LONG>(cf.yHeight, yHeightCharPtsMost * 20) / 20.0);
    if (mask & CFM_FACE) {
        // The name may fill the whole array without a terminator, so the length is bounded by
        // LF_FACESIZE. An empty name leaves the current face alone.
        const QString face = QString::fromUtf8(
            cf.szFaceName, static_cast<qsizetype>(strnlen(cf.szFaceName, LF_FACESIZE)));
        if (!face.isEmpty()) {
            f.clearProperty(QTextFormat::FontFamily);
            f.setFontFamilies(QStringList{face});
        }
    }
    if (mask & CFM_CHARSET)
        f.setProperty(kCharSet, static_cast<int>(cf.bCharSet));
}

// Compares the values themselves and ignores both dwMask fields, so the two structures should be
// fully filled, as ToCharFormat does.
DWORD CharFormatDifference(const CHARFORMAT2A& a, const CHARFORMAT2A& b)
{
    DWORD diff = 0;
    const DWORD e = a.dwEffects ^ b.dwEffects;
    // For these effects the CFM_ and CFE_ constants share the same bit, so one value can both test
    // the effect and go into the result.
    for (DWORD bit : {CFM_BOLD, CFM_ITALIC, CFM_UNDERLINE, CFM_STRIKEOUT, CFM_LINK, CFM_PROTECTED})
        if (e & bit)
            diff |= bit;
    if (e & (CFE_SUBSCRIPT | CFE_SUPERSCRIPT))
        diff |= CFM_SUBSCRIPT;
    // The flag is compared too: an explicit colour that happens to equal the system text colour
    // still differs from automatic.
    if ((e & CFE_AUTOCOLOR) || a.crTextColor != b.crTextColor)
        diff |= CFM_COLOR;
    if (a.yHeight != b.yHeight)
        diff |= CFM_SIZE;
    // Comparison stops at the terminator, so leftover bytes behind it do not count as a
    // difference.
    if (std::strncmp(a.szFaceName, b.szFaceName, LF_FACESIZE) != 0)
        diff |= CFM_FACE;
    if (a.bCharSet != b.bCharSet)
        diff |= CFM_CHARSET;
    if (IsCharFormat2(a) && IsCharFormat2(b)) {
        if (a.wWeight != b.wWeight)
            diff |= CFM_WEIGHT;
        if ((e & CFE_AUTOBACKCOLOR) || a.crBackColor != b.crBackColor)
            diff |= CFM_BACKCOLOR;
        if (a.bUnderlineType != b.bUnderlineType)
            diff |= CFM_UNDERLINETYPE;
    }
    return diff;
}

void ToParaFormat(const QTextBlock& block, PARAFORMAT2& pf)
{
    const QTextBlockFormat bf = block.blockFormat();
    const bool pf2 = IsParaFormat2(pf);
    pf.dwMask = PFM_ALL;
    if (pf2)
        pf.dwMask |= PFM_SPACEBEFORE | PFM_SPACEAFTER | PFM_LINESPACING;
    pf.wNumbering = bf.boolProperty(kBullet) ? PFN_BULLET : 0;
    pf.wEffects = 0;
    // Rich edit measures the first line from the margin and the later lines relative to the first,
    // while Qt measures the later lines from the margin and the first relative to them. A left
    // margin of 48 pixels with a text indent of -24 gives a start of 24 and an offset of 24, both
    // then in twips.
    pf.dxStartIndent = PixelsToTwips(bf.leftMargin() + bf.textIndent());
    pf.dxOffset = -PixelsToTwips(bf.textIndent());
    pf.dxRightIndent = PixelsToTwips(bf.rightMargin());
    const Qt::Alignment align = bf.alignment() & Qt::AlignHorizontal_Mask;
    pf.wAlignment = (align & Qt::AlignHCenter)                       ? PFA_CENTER
                    : (align & (Qt::AlignRight | Qt::AlignTrailing)) ? PFA_RIGHT
                    : (align & Qt::AlignJustify)                     ? PFA_JUSTIFY
                                                                     : PFA_LEFT;
    const QList<QTextOption::Tab> tabs = bf.tabPositions();
    // Tabs beyond MAX_TAB_STOPS are dropped, and the loop below zeroes the unused slots.
    pf.cTabCount = static_cast<SHORT>(std::min<qsizetype>(tabs.size(), MAX_TAB_STOPS));
    for (int i = 0; i < MAX_TAB_STOPS; ++i)
        pf.rgxTabs[i] = i < pf.cTabCount ? PixelsToTwips(tabs[i].position) : 0;
    if (!pf2)
        return;
    pf.dySpaceBefore = PixelsToTwips(bf.topMargin());
    pf.dySpaceAfter = PixelsToTwips(bf.bottomMargin());
    pf.sStyle = 0;
    pf.bOutlineLevel = static_cast<BYTE>(bf.intProperty(kOutlineLevel));
    pf.wShadingWeight = pf.wShadingStyle = pf.wNumberingStart = pf.wNumberingStyle = 0;
    pf.wNumberingTab = pf.wBorderSpace = pf.wBorderWidth = pf.wBorders = 0;
    const double height = bf.lineHeight();
    switch (bf.lineHeightType()) {
    case QTextBlockFormat::ProportionalHeight:
        // One and a half and double spacing have rules of their own. Other percentages use rule 5,
        // counted in twentieths of a line: 120 percent becomes 24.
        if (std::lround(height) == 150) {
            pf.bLineSpacingRule = 1;
            pf.dyLineSpacing = 0;
        } else if (std::lround(height) == 200) {
            pf.bLineSpacingRule = 2;
            pf.dyLineSpacing = 0;
        } else {
            pf.bLineSpacingRule = 5;
            pf.dyLineSpacing = static_cast<LONG>(std::lround(height * 20.0 / 100.0));
        }
        break;
    case QTextBlockFormat::FixedHeight:
        pf.bLineSpacingRule = 4;
        pf.dyLineSpacing = PixelsToTwips(height);
        break;
    case QTextBlockFormat::MinimumHeight:
        pf.bLineSpacingRule = 3;
        pf.dyLineSpacing = PixelsToTwips(height);
        break;
    // Single spacing and line height types without a case above are reported as rule 0.
    default:
        pf.bLineSpacingRule = 0;
        pf.dyLineSpacing = 0;
        break;
    }
}

void ApplyParaFormat(const PARAFORMAT2& pf, QTextBlockFormat& bf)
{
    const DWORD mask = pf.dwMask;
    // Starts from the paragraph's present indents, so a mask that names only one of them keeps the
    // other.
    LONG start = PixelsToTwips(bf.leftMargin() + bf.textIndent());
    LONG offset = -PixelsToTwips(bf.textIndent());
    if (mask & PFM_STARTINDENT)
        start = pf.dxStartIndent;
    if (mask & PFM_OFFSETINDENT)
        start += pf.dxStartIndent;
    if (mask & PFM_OFFSET)
        offset = pf.dxOffset;
    if (mask & (PFM_STARTINDENT | PFM_OFFSETINDENT | PFM_OFFSET)) {
        // Converts back to Qt's terms. If only the offset is set, to 360 on a paragraph with start
        // 720, the left margin becomes 1080 twips and the text indent -360, so the first line
        // stays at 720.
        bf.setLeftMargin(TwipsToPixels(start + offset));
        bf.setTextIndent(TwipsToPixels(-offset));
    }
    if (mask & PFM_RIGHTINDENT)
        bf.setRightMargin(TwipsToPixels(pf.dxRightIndent));
    if (mask & PFM_ALIGNMENT) {
        switch (pf.wAlignment) {
        case PFA_RIGHT:
            // AlignAbsolute stops Qt from swapping left and right in right-to-left paragraphs.
            bf.setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
            break;
        case PFA_CENTER:
            bf.setAlignment(Qt::AlignHCenter);
            break;
        case PFA_JUSTIFY:
            bf.setAlignment(Qt::AlignJustify);
            break;
        default:
            bf.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
            break;
        }
    }
    if (mask & PFM_TABSTOPS) {
        QList<QTextOption::Tab> tabs;
        // The count comes from the caller, so it is clamped to the array; a negative count acts as
        // zero and clears the tabs.
        const int count = std::clamp<int>(pf.cTabCount, 0, MAX_TAB_STOPS);
        for (int i = 0; i < count; ++i)
            tabs.append(
                QTextOption::Tab(TwipsToPixels(pf.rgxTabs[i] & 0x00FFFFFF), QTextOption::LeftTab));
        bf.setTabPositions(tabs);
    }
    // Only records the wish on the block format. SyncBullet has to run on the block afterwards for
    // the list to appear or vanish. Numbering kinds other than a bullet clear the flag.
    if (mask & PFM_NUMBERING)
        bf.setProperty(kBullet, pf.wNumbering == PFN_BULLET);
    if (!IsParaFormat2(pf))
        return;
    if (mask & PFM_SPACEBEFORE)
        bf.setTopMargin(TwipsToPixels(pf.dySpaceBefore));
    if (mask & PFM_SPACEAFTER)
        bf.setBottomMargin(TwipsToPixels(pf.dySpaceAfter));
    if (mask & PFM_LINESPACING) {
        switch (pf.bLineSpacingRule) {
        case 1:
            bf.setLineHeight(150, QTextBlockFormat::ProportionalHeight);
            break;
        case 2:
            bf.setLineHeight(200, QTextBlockFormat::ProportionalHeight);
            break;
        case 3:
            bf.setLineHeight(TwipsToPixels(pf.dyLineSpacing), QTextBlockFormat::MinimumHeight);
            break;
        case 4:
            bf.setLineHeight(TwipsToPixels(pf.dyLineSpacing), QTextBlockFormat::FixedHeight);
            break;
        case 5:
            // Turns twentieths of a line back into a percentage: 24 becomes 120.
            bf.setLineHeight(pf.dyLineSpacing * 100.0 / 20.0, QTextBlockFormat::ProportionalHeight);
            break;
        default:
            bf.setLineHeight(0, QTextBlockFormat::SingleHeight);
            break;
        }
    }
}

DWORD ParaFormatDifference(const PARAFORMAT2& a, const PARAFORMAT2& b)
{
    DWORD diff = 0;
    if (a.wNumbering != b.wNumbering)
        diff |= PFM_NUMBERING;
    if (a.dxStartIndent != b.dxStartIndent)
        diff |= PFM_STARTINDENT | PFM_OFFSETINDENT;
    if (a.dxOffset != b.dxOffset)
        diff |= PFM_OFFSET;
    if (a.dxRightIndent != b.dxRightIndent)
        diff |= PFM_RIGHTINDENT;
    if (a.wAlignment != b.wAlignment)
        diff |= PFM_ALIGNMENT;
    // Equal counts are established first, then only the slots in use are compared. The clamp keeps
    // the range inside the array.
    if (a.cTabCount != b.cTabCount
        || !std::equal(a.rgxTabs, a.rgxTabs + std::clamp<int>(a.cTabCount, 0, MAX_TAB_STOPS),
                       b.rgxTabs))
        diff |= PFM_TABSTOPS;
    if (IsParaFormat2(a) && IsParaFormat2(b)) {
        if (a.dySpaceBefore != b.dySpaceBefore)
            diff |= PFM_SPACEBEFORE;
        if (a.dySpaceAfter != b.dySpaceAfter)
            diff |= PFM_SPACEAFTER;
        if (a.bLineSpacingRule != b.bLineSpacingRule || a.dyLineSpacing != b.dyLineSpacing)
            diff |= PFM_LINESPACING;
    }
    return diff;
}

QString NewPictureName()
{
    // The atomic counter gives concurrent callers different names. Numbering starts at 1 and
    // begins again with each process.
    static std::atomic<unsigned> counter{0};
    return QStringLiteral("nodara-pict:%1").arg(++counter);
}

// Does nothing when the flag and the list membership already agree, so repeated calls are
// harmless. Sync a run of paragraphs from top to bottom: each then finds its predecessor already
// in a list and joins it, while the reverse order would start a separate list for each.
void SyncBullet(QTextBlock block)
{
    const bool bullet = block.blockFormat().boolProperty(kBullet);
    QTextList* list = block.textList();
    if (bullet == (list != nullptr))
        return;
    QTextCursor cursor(block);
    if (!bullet) {
        list->remove(block);
        // Read after the removal on purpose: an earlier copy would still refer to the list and put
        // the block back into it. Qt also adds the list's indent to the removed block, which the
        // reset to 0 undoes.
        QTextBlockFormat bf = block.blockFormat();
        bf.setIndent(0);
        cursor.setBlockFormat(bf);
        return;
    }
    // A bullet paragraph joins the bullet list of the paragraph before it.
    const QTextBlock previous = block.previous();
    // Both conditions matter: a list without the bullet flag is not joined, nor is a flagged
    // paragraph that has not been synced yet.
    if (previous.isValid() && previous.textList() && previous.blockFormat().boolProperty(kBullet)) {
        previous.textList()->add(block);
        return;
    }
    QTextListFormat lf;
    lf.setStyle(QTextListFormat::ListDisc);
    lf.setIndent(1);
    cursor.createList(lf);
}

} // namespace platform::richtext
