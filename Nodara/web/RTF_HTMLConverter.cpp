/*
 * Turns an RTF document into a complete HTML 4.01 page. Convert checks the outer shape of the
 * text, parses its braces into a tree of groups, reads the code page, colours and fonts, and then
 * walks the outermost group's own text. That walk fills m_elements, a flat list of opening tags,
 * closing tags and text that is finally written out in order. Code page, font, size and colour are
 * shared state that control words look up or change on the way, so the tables have to be read
 * before the walk starts. Document text is escaped or turned into character references before it
 * enters the list, because writing the list escapes nothing.
 */
#include "web/RTF_HTMLConverter.h"

#include <stringapiset.h>

#include <algorithm>
#include <cstdlib>

namespace {

// Nesting deeper than any real document holds is dropped rather than followed, so a hostile
// text cannot exhaust the stack.
constexpr int kRtfMaxGroupDepth = 200;

// The delimiter itself is not part of the word. Callers of GetControlWord skip one following space
// themselves, while a brace, backslash or line break stays in the text for them to handle.
bool RtfIsWordEnd(char c)
{
    // A line feed ends a word as a carriage return does: RTF written with bare line feeds
    // would otherwise glue "par" to the next line.
    return c == ' ' || c == '{' || c == '}' || c == '\\' || c == '\r' || c == '\n';
}

bool RtfIsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// An optional minus and at least one digit; an empty text and a lone "-" fail. This is what keeps
// words such as "ul" apart from a Unicode escape: after the "u" is cut off, "l" is no number.
bool RtfIsSignedNumber(const CString& text)
{
    int i = text.GetLength() > 0 && text[0] == '-' ? 1 : 0;
    if (i >= text.GetLength())
        return false;
    for (; i < text.GetLength(); ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    return true;
}

// Line breaks between the lines of RTF source arrive as text elements, so they must not count as
// paragraph content. A single space does count.
bool RtfIsEmptyParagraphText(const CString& text)
{
    return text.IsEmpty() || text == "\r" || text == "\n" || text == "\r\n";
}

} // namespace

// Only mode 0 makes ConvertRtfText convert anything; with another mode the call leaves the
// converter as it was.
CRTF_HTMLConverter::CRTF_HTMLConverter(int nMode)
    : m_nMode(nMode)
    , m_pRoot(std::make_unique<Group>())
{
    Reset();
}

CRTF_HTMLConverter::~CRTF_HTMLConverter() = default;

// The return value is the RTF passed in, not the page. The page stays in the converter, and
// GetConvertedHtml fetches it.
CString ConvertRtfText(const CString& rtf, CRTF_HTMLConverter& converter)
{
    if (converter.m_nMode == 0) {
        converter.m_rtf = rtf;
        converter.Convert();
    }
    return rtf;
}

CString& GetConvertedHtml(CString& html, const CRTF_HTMLConverter& converter)
{
    html = converter.m_html;
    return html;
}

// Brings back the state a document starts with, so that one converter can serve several texts in
// turn. The title, the source text and the last page are left alone.
void CRTF_HTMLConverter::Reset()
{
    m_codePage = "1252";
    m_color = "#000000";
    m_fontFace = "Arial";
    m_fontSize = "10";
    m_fontTable.clear();
    m_colorTable.clear();
    m_elements.clear();
    m_nFallbackCount = 1;
    m_nHighSurrogate = 0;
}

// Input that fails the checks leaves m_html empty, since the previous page is dropped first.
void CRTF_HTMLConverter::Convert()
{
    m_html.Empty();
    CString rtf = m_rtf;
    // Line feeds go before carriage returns, so a trailing "\r\n" disappears completely and the
    // last character can be tested for the closing brace.
    rtf.TrimRight('\n');
    rtf.TrimRight('\r');
    // Seven characters are the shortest possible match: the six of "{\rtf1" and the closing brace.
    // The length test also comes first so that the index of the last character is valid.
    if (rtf.GetLength() < 7 || rtf.Left(6) != "{\\rtf1" || rtf[rtf.GetLength() - 1] != '}')
        return;
    Reset();
    m_pRoot = std::make_unique<Group>();
    const Group* pRtf = ParseGroup(rtf, nullptr, 0);
    if (!pRtf)
        return;
    ReadTables(*pRtf);
    // Only text directly inside the outermost group reaches the page. Nested groups serve
    // ReadTables and add no elements.
    BuildElements(pRtf->node.ownText);
    m_html = GetHeader() + "    " + WriteElements() + "\r\n" + GetFooter();
}

// Returns the word without its backslash, so callers advance by 1 plus its length. That sum is at
// least 1 even for an empty word, which keeps their loops moving.
CString CRTF_HTMLConverter::GetControlWord(const CString& text, int nBackslash)
{
    const int nStart = nBackslash + 1;
    int nEnd = nStart;
    const int nLength = text.GetLength();
    // A hexadecimal escape has a fixed length, so ordinary text may follow directly: "\'e4bc"
    // gives "'e4" and leaves "bc". It comes out shorter when the text or the word ends early.
    if (nStart < nLength && text[nStart] == '\'') {
        nEnd = std::min(nLength, nStart + 3);
        for (int i = nStart + 1; i < nEnd; ++i)
            if (RtfIsWordEnd(text[i]))
                return text.Mid(nStart, i - nStart);
        return text.Mid(nStart, nEnd - nStart);
    }
    // A Unicode escape ends with its number: its fallback character follows without a space.
    if (nStart + 1 < nLength && text[nStart] == 'u'
        && ((text[nStart + 1] >= '0' && text[nStart + 1] <= '9')
            || (text[nStart + 1] == '-' && nStart + 2 < nLength && text[nStart + 2] >= '0'
                && text[nStart + 2] <= '9'))) {
        nEnd = nStart + 2;
        while (nEnd < nLength && text[nEnd] >= '0' && text[nEnd] <= '9')
            ++nEnd;
        return text.Mid(nStart, nEnd - nStart);
    }
    while (nEnd < nLength && !RtfIsWordEnd(text[nEnd]))
        ++nEnd;
    return text.Mid(nStart, nEnd - nStart);
}

// Lists the control words in order and ignores the text between them.
std::vector<CString> CRTF_HTMLConverter::SplitControlWords(const CString& text)
{
    std::vector<CString> words;
    for (int i = 0; i < text.GetLength();) {
        if (text[i] != '\\') {
            ++i;
            continue;
        }
        const CString word = GetControlWord(text, i);
        words.push_back(word);
        i += 1 + word.GetLength();
        if (i < text.GetLength() && text[i] == ' ')
            ++i;
    }
    return words;
}

// Adds the group to its parent, or to m_pRoot when the parent is null, and then parses its nested
// groups. The result is owned by the tree. Text that does not start with a brace and a backslash
// gives null and leaves no node.
CRTF_HTMLConverter::Group* CRTF_HTMLConverter::ParseGroup(const CString& text, Group* pParent,
                                                          int nDepth)
{
    if (text.GetLength() <= 2 || text.Left(2) != "{\\" || nDepth > kRtfMaxGroupDepth)
        return nullptr;
    if (!pParent)
        pParent = m_pRoot.get();
    auto pGroup = std::make_unique<Group>();
    pGroup->pParent = pParent;
    pGroup->node.name = GetControlWord(text, 1);
    pGroup->node.groupText = text;
    Group* pNew = pGroup.get();
    // The raw pointer taken above stays valid after the move, because only ownership passes to the
    // parent. Adding the group before its children are parsed keeps the tree in document order.
    pParent->children.push_back(std::move(pGroup));

    const CString inner = text.Mid(1, text.GetLength() - 2);
    CString own;
    CString nested;
    int nBraces = 0;
    // Separates the group's own characters from its nested groups. For the inner text "\b a{\i
    // b}c" the own text becomes "\b ac", and "{\i b}" is parsed as a child with both its braces.
    for (int i = 0; i < inner.GetLength(); ++i) {
        const char c = inner[i];
        if (c == '{') {
            if (nBraces == 0)
                nested.Empty();
            ++nBraces;
        }
        if (nBraces > 0)
            nested += c;
        else
            own += c;
        if (c == '}') {
            --nBraces;
            if (nBraces == 0)
                ParseGroup(nested, pNew, nDepth + 1);
        }
    }
    // A second pass drops the control words and their delimiting space but keeps everything else,
    // including the text and braces of nested groups. A font group "{\f0\fswiss Arial;}" is left
    // with "Arial;".
    CString plain;
    for (int i = 0; i < inner.GetLength();) {
        if (inner[i] != '\\') {
            plain += inner[i++];
            continue;
        }
        i += 1 + GetControlWord(inner, i).GetLength();
        if (i < inner.GetLength() && inner[i] == ' ')
            ++i;
    }
    pNew->node.ownText = own;
    pNew->node.plainText = plain;
    return pNew;
}

// Must run before BuildElements, which looks up colours by index and fonts by name. The code page
// comes from a word such as "ansicpg1252", and a later one replaces an earlier one.
void CRTF_HTMLConverter::ReadTables(const Group& rtf)
{
    for (const CString& word : SplitControlWords(rtf.node.ownText))
        if (word.Left(7) == "ansicpg")
            m_codePage = word.Mid(7);
    for (const auto& pChild : rtf.children) {
        const CRTFNodeA& node = pChild->node;
        if (node.name == "colortbl") {
            // Skips the backslash and the name, so the rest starts at the first entry.
            CString rest = node.ownText.Mid(node.name.GetLength() + 1);
            int nStart = 0;
            // Every semicolon ends an entry, and empty entries count because colours are addressed
            // by position. ";\red255\green0\blue0;" gives black at index 0, red at 1, and another
            // black for the empty rest after the last semicolon.
            for (;;) {
                const int nSemicolon = rest.Find(';', nStart);
                CString entry = rest.Mid(nStart, nSemicolon < 0 ? rest.GetLength() - nStart
                                                                : nSemicolon - nStart);
                entry.Trim();
                long red = 0;
                long green = 0;
                long blue = 0;
                if (!entry.IsEmpty()) {
                    for (const CString& word : SplitControlWords(entry)) {
                        if (word.Left(3) == "red")
                            red = std::strtol(word.Mid(3), nullptr, 10);
                        else if (word.Left(5) == "green")
                            green = std::strtol(word.Mid(5), nullptr, 10);
                        else if (word.Left(4) == "blue")
                            blue = std::strtol(word.Mid(4), nullptr, 10);
                    }
                }
                // Red sits in the lowest byte, then green, then blue; the "cf" branch of
                // HandleControlWord unpacks the same order. Red 255, green 128, blue 0 is stored
                // as 0x80FF and written as "#ff8000".
                m_colorTable.push_back((static_cast<DWORD>(red) & 0xFF)
                                       | ((static_cast<DWORD>(green) & 0xFF) << 8)
                                       | ((static_cast<DWORD>(blue) & 0xFF) << 16));
                if (nSemicolon < 0)
                    break;
                nStart = nSemicolon + 1;
            }
        } else if (node.name == "fonttbl") {
            for (const auto& pFont : pChild->children) {
                CString face = pFont->node.plainText;
                face.Trim();
                face.Remove(';');
                // The key is the font group's first control word, such as "f0", exactly as the
                // word appears later when the text selects that font.
                m_fontTable[pFont->node.name] = face;
            }
        }
    }
}

// The ampersand has to be replaced first. Otherwise the ampersands of the entities added by the
// later lines would be escaped again.
CString CRTF_HTMLConverter::EscapeText(const CString& text)
{
    CString escaped = text;
    escaped.Replace("&", "&amp;");
    escaped.Replace("<", "&lt;");
    escaped.Replace(">", "&gt;");
    escaped.Replace("\"", "&quot;");
    return escaped;
}

// Expects text that is already escaped. Browsers collapse runs of spaces, so each pair becomes two
// non-breaking ones; of three spaces the last stays ordinary.
void CRTF_HTMLConverter::AppendText(CString text)
{
    text.Replace("  ", "&nbsp;&nbsp;");
    auto pElement = std::make_unique<CHTMLElement>();
    pElement->kind = CHTMLElement::kText;
    pElement->text = text;
    m_elements.push_back(std::move(pElement));
}

void CRTF_HTMLConverter::BuildElements(const CString& text)
{
    CString pending;
    for (int i = 0; i < text.GetLength();) {
        const char c = text[i];
        if (c != '\\') {
            pending += DocumentText(CString(c));
            ++i;
            continue;
        }
        // Text collected so far must enter the list before the control word acts, or a tag would
        // land in front of the text it follows.
        if (!pending.IsEmpty()) {
            AppendText(pending);
            pending.Empty();
        }
        const CString word = GetControlWord(text, i);
        i += 1 + word.GetLength();
        if (i < text.GetLength() && text[i] == ' ')
            ++i;
        // The characters a Unicode escape carries for readers without Unicode: one character,
        // escape or control word each.
        for (int nSkip = HandleControlWord(word); nSkip > 0 && i < text.GetLength(); --nSkip) {
            if (text[i] != '\\') {
                ++i;
                continue;
            }
            const CString skipped = GetControlWord(text, i);
            i += 1 + skipped.GetLength();
            // A space after a control word is its delimiter and goes with it; one after a
            // hexadecimal escape is counted as a character of its own.
            if (skipped.Left(1) != "'" && i < text.GetLength() && text[i] == ' ')
                ++i;
        }
    }
    if (!pending.IsEmpty())
        AppendText(pending);
}

CString CRTF_HTMLConverter::DocumentText(const CString& text) const
{
    CString out;
    for (int i = 0; i < text.GetLength(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // Bytes above ASCII are of the declared code page; the page carries them as references.
        if (byte >= 0x80) {
            CString digits;
            digits.Format("%02x", byte);
            out += ByteReference(byte, digits);
        } else if (byte != 0) { // no character of a document: a page must not carry it
            out += EscapeText(CString(text[i]));
        }
    }
    return out;
}

// Maps one byte through the document's code page. With 1252, byte 0x80 becomes "&#x20AC;". The
// given digits are used as they are when the character has the same number as the byte, when the
// conversion fails, or when the code page is 0, which Windows would take as the system's own.
CString CRTF_HTMLConverter::ByteReference(int nByte, const CString& digits) const
{
    const char byte = static_cast<char>(nByte);
    WCHAR wide[2] = {};
    const UINT nCodePage = static_cast<UINT>(std::strtoul(m_codePage, nullptr, 10));
    CString reference;
    if (nCodePage != 0 && ::MultiByteToWideChar(nCodePage, 0, &byte, 1, wide, 2) == 1
        && wide[0] != static_cast<WCHAR>(nByte))
        reference.Format("&#x%X;", static_cast<unsigned>(wide[0]));
    else
        reference = "&#x" + digits + ";"; // the byte is its own character
    return reference;
}

// Joins the two halves of a surrogate pair, which RTF writes as two escapes. A high half is kept
// in m_nHighSurrogate and yields nothing yet; a half without its partner becomes U+FFFD.
CString CRTF_HTMLConverter::CodePointReference(unsigned nCodePoint)
{
    if (nCodePoint >= 0xD800 && nCodePoint <= 0xDBFF) {
        const bool bLonely = m_nHighSurrogate != 0;
        m_nHighSurrogate = nCodePoint;
        return bLonely ? CString("&#xFFFD;") : CString();
    }
    if (nCodePoint >= 0xDC00 && nCodePoint <= 0xDFFF) {
        if (m_nHighSurrogate == 0)
            return "&#xFFFD;";
        // For 0xD83D and 0xDE00 this is 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        nCodePoint = 0x10000 + ((m_nHighSurrogate - 0xD800) << 10) + (nCodePoint - 0xDC00);
    } else if (m_nHighSurrogate != 0) {
        // Cleared before the call below, so that the recursion goes one level deep and reports the
        // missing low half once.
        m_nHighSurrogate = 0;
        return "&#xFFFD;" + CodePointReference(nCodePoint);
    }
    m_nHighSurrogate = 0;
    // Control characters other than tab and line breaks have no place in a page, so they give an
    // empty reference.
    if (nCodePoint < 0x20 && nCodePoint != '\t' && nCodePoint != '\r' && nCodePoint != '\n')
        return CString();
    CString reference;
    reference.Format("&#x%X;", nCodePoint);
    return reference;
}

// Looks back for the latest paragraph tag and closes it if it is still open. Without an earlier
// paragraph nothing is added.
void CRTF_HTMLConverter::CloseParagraph()
{
    for (auto it = m_elements.rbegin(); it != m_elements.rend(); ++it) {
        CHTMLElement& element = **it;
        // The kind matters as much as the name: a text element can hold the plain letter "p" from
        // the document.
        if (element.text != "p"
            || (element.kind != CHTMLElement::kOpening && element.kind != CHTMLElement::kClosing))
            continue;
        if (element.kind == CHTMLElement::kClosing)
            return;
        bool bEmpty = true;
        // The base of a reverse iterator points to the element after the one it denotes, so this
        // covers just what follows the opening tag.
        for (auto after = it.base(); after != m_elements.end(); ++after)
            if ((*after)->kind == CHTMLElement::kText && !RtfIsEmptyParagraphText((*after)->text))
                bEmpty = false;
        // Browsers give an empty paragraph no height; the non-breaking space preserves the blank
        // line.
        if (bEmpty)
            AppendText("&nbsp;");
        auto pClosing = std::make_unique<CHTMLElement>();
        pClosing->kind = CHTMLElement::kClosing;
        pClosing->text = "p";
        // Adding to the vector can invalidate the iterators, so the loop must be left right after
        // this.
        m_elements.push_back(std::move(pClosing));
        return;
    }
}

// Keeps at most one font tag open by closing the previous one first. The new tag repeats size,
// face and colour together, since whichever of them did not change would otherwise be lost. The
// caller adds the element to the list, after the closing tag added here.
void CRTF_HTMLConverter::AddFontElement(std::unique_ptr<CHTMLElement>& pElement)
{
    for (auto it = m_elements.rbegin(); it != m_elements.rend(); ++it) {
        const CHTMLElement& element = **it;
        if (element.text != "font"
            || (element.kind != CHTMLElement::kOpening && element.kind != CHTMLElement::kClosing))
            continue;
        if (element.kind == CHTMLElement::kOpening) {
            auto pClosing = std::make_unique<CHTMLElement>();
            pClosing->kind = CHTMLElement::kClosing;
            pClosing->text = "font";
            m_elements.push_back(std::move(pClosing));
        }
        break;
    }
    pElement->kind = CHTMLElement::kOpening;
    pElement->text = "font";
    // The face comes from the document: escaped so that it cannot end the attribute.
    pElement->attributes = {{"style", "\"font-size: " + m_fontSize
                                          + "pt; font-family:" + DocumentText(m_fontFace) + ";\""},
                            {"color", "\"" + m_color + "\""}};
}

// Each branch acts only while the element is undecided, so the first match wins and the order
// counts: "uc" is tested before "u", and "fs" before "f". Returns how many fallback characters the
// caller must skip, which is 0 for everything but a Unicode escape.
int CRTF_HTMLConverter::HandleControlWord(const CString& word)
{
    auto pElement = std::make_unique<CHTMLElement>();
    int nFallback = 0;
    const auto tag = [&pElement](int kind, const char* name) {
        pElement->kind = kind;
        pElement->text = name;
    };
    if (word == "b")
        tag(CHTMLElement::kOpening, "b");
    else if (word == "b0")
        tag(CHTMLElement::kClosing, "b");
    else if (word == "i")
        tag(CHTMLElement::kOpening, "i");
    else if (word == "i0")
        tag(CHTMLElement::kClosing, "i");
    else if (word == "ul")
        tag(CHTMLElement::kOpening, "u");
    else if (word == "ulnone")
        tag(CHTMLElement::kClosing, "u");

    if (pElement->kind == CHTMLElement::kUndecided && word.Left(1) == "'") {
        // Two hexadecimal digits or nothing: anything else would reach the page as markup.
        if (word.GetLength() == 3 && RtfIsHexDigit(word[1]) && RtfIsHexDigit(word[2])) {
            pElement->kind = CHTMLElement::kText;
            pElement->text =
                ByteReference(static_cast<int>(std::strtol(word.Mid(1), nullptr, 16)), word.Mid(1));
        } else {
            return 0;
        }
    }
    if (pElement->kind == CHTMLElement::kUndecided && word.Left(2) == "uc"
        && RtfIsSignedNumber(word.Mid(2))) {
        // Applies to the Unicode escapes that follow; "uc0" means they carry no fallback at all.
        m_nFallbackCount = std::max(0, std::atoi(word.Mid(2)));
        return 0;
    }
    if (pElement->kind == CHTMLElement::kUndecided && word.Left(1) == "u"
        && RtfIsSignedNumber(word.Mid(1))) {
        // A signed 16-bit number: negative values name the characters above 32767.
        const long nValue = std::strtol(word.Mid(1), nullptr, 10);
        // For example -10179 + 65536 = 55357, which is 0xD83D, the high half of a surrogate pair.
        const CString reference = CodePointReference(
            static_cast<unsigned>(nValue < 0 ? nValue + 65536 : nValue) & 0xFFFF);
        nFallback = m_nFallbackCount;
        // The first half of a pair or a dropped control character produces no element, yet its
        // fallback still has to be skipped.
        if (reference.IsEmpty())
            return nFallback;
        pElement->kind = CHTMLElement::kText;
        pElement->text = reference;
    }
    // The old paragraph is closed before the new opening tag is added at the end of this method.
    if (pElement->kind == CHTMLElement::kUndecided && word == "par") {
        CloseParagraph();
        tag(CHTMLElement::kOpening, "p");
    }
    if (pElement->kind == CHTMLElement::kUndecided && word.Left(1) == "q") {
        const CString rest = word.Mid(1);
        const char* pAlign = rest == "l"   ? "left"
                             : rest == "r" ? "right"
                             : rest == "c" ? "center"
                                           : nullptr;
        if (pAlign) {
            // Alignment belongs to the paragraph tag, which is already in the list, so the latest
            // opening one is changed in place. An existing value is replaced, as an attribute may
            // appear only once in a tag.
            for (auto it = m_elements.rbegin(); it != m_elements.rend(); ++it) {
                CHTMLElement& element = **it;
                if (element.kind != CHTMLElement::kOpening || element.text != "p")
                    continue;
                const CString value = CString("\"") + pAlign + "\"";
                bool bSet = false;
                for (auto& [name, current] : element.attributes)
                    if (name == "align") {
                        current = value;
                        bSet = true;
                    }
                if (!bSet)
                    element.attributes.emplace_back("align", value);
                break;
            }
        }
        AddFontElement(pElement);
    }
    if (pElement->kind == CHTMLElement::kUndecided && word.Left(2) == "cf") {
        const long nIndex = std::strtol(word.Mid(2), nullptr, 10);
        // An index outside the table keeps the current colour.
        if (nIndex >= 0 && static_cast<std::size_t>(nIndex) < m_colorTable.size()) {
            const DWORD color = m_colorTable[static_cast<std::size_t>(nIndex)];
            m_color.Format("#%02x%02x%02x", color & 0xFF, (color >> 8) & 0xFF,
                           (color >> 16) & 0xFF);
        }
        AddFontElement(pElement);
    }
    if (pElement->kind == CHTMLElement::kUndecided && word.Left(2) == "fs") {
        // RTF counts font sizes in half points: "fs24" gives 12, and "fs25" is rounded down to 12
        // too.
        m_fontSize.Format("%ld", std::strtol(word.Mid(2), nullptr, 10) / 2);
        AddFontElement(pElement);
    }
    if (pElement->kind == CHTMLElement::kUndecided && word.Left(1) == "f"
        && word.Mid(1).SpanIncluding("0123456789") == word.Mid(1)) {
        // A font that is not in the table keeps the current face.
        const auto found = m_fontTable.find(word);
        if (found != m_fontTable.end())
            m_fontFace = found->second;
        AddFontElement(pElement);
    }
    // Words that no branch knows are still undecided here and leave no trace in the page.
    if (pElement->kind != CHTMLElement::kUndecided)
        m_elements.push_back(std::move(pElement));
    return nFallback;
}

// Attribute values already carry their quotation marks, and text is already in HTML form, so both
// are copied unchanged.
CString CRTF_HTMLConverter::WriteElements() const
{
    CString out;
    for (const auto& pElement : m_elements) {
        switch (pElement->kind) {
        case CHTMLElement::kOpening:
            out += "<" + pElement->text;
            for (const auto& [name, value] : pElement->attributes)
                out += " " + name + " = " + value;
            out += ">";
            break;
        case CHTMLElement::kClosing:
            out += "</" + pElement->text + ">";
            break;
        case CHTMLElement::kText:
            out += pElement->text;
            break;
        default:
            break;
        }
    }
    return out;
}

// The code page is text from the document and the title is free text, so both are escaped before
// they go into the markup.
CString CRTF_HTMLConverter::GetHeader() const
{
    return "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//DE\" "
           "\"http://www.w3.org/TR/html4/loose.dtd\">\r\n"
           "<html>\r\n"
           "  <head>\r\n"
           "     <meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-"
           + EscapeText(m_codePage)
           + "\">\r\n"
             "     <title>"
           + EscapeText(m_title)
           + "</title>\r\n"
             "  </head>\r\n"
             "  <body>\r\n";
}

CString CRTF_HTMLConverter::GetFooter()
{
    return "  </body>\r\n</html>\r\n";
}
