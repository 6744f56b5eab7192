#include "HtmlFont.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

bool IsOneOf(char c, const char* set)
{
    return c != '\0' && std::strchr(set, c) != nullptr;
}

// The character before a name must separate it from what precedes it.
bool SeparatedBefore(const std::string& text, size_t position)
{
    return position == 0 || IsOneOf(text[position - 1], " \"';");
}

struct htmlElement
{
    std::string kind; // "Font", "/Font" or "Text"
    std::string text;
    int level = -1;
    bool keep = true;
};

size_t FirstOf(const std::string& text, size_t from, const char* lower, const char* upper)
{
    const size_t found = text.find(lower, from);
    return found != std::string::npos ? found : text.find(upper, from);
}

} // namespace

CHtmlFont::CHtmlFont()
{
    CleanFont();
}

void CHtmlFont::CleanFont()
{
    m_styleStart = m_styleEnd = -1;
    m_source.Empty();
    m_face.Empty();
    m_bFaceValid = m_bSizeValid = m_bHeightTypeValid = m_bTextColorValid = m_bBGColorValid =
        m_bUnderlineValid = m_bItalicValid = m_bBoldValid = false;
    m_bUnderline = m_bItalic = m_bBold = false;
    m_heightType = eNone;
    m_textColor = m_bgColor = 0;
    m_size = -1;
}

int CHtmlFont::SetFont(CString& element)
{
    CleanFont();
    m_source = element;
    m_source.MakeLower();

    const std::string source(m_source);
    const size_t style = source.find("style");
    if (style == std::string::npos)
        return 1;
    size_t start = style + 5;
    while (start < source.size() && IsOneOf(source[start], " '\""))
        ++start;
    m_styleStart = static_cast<int>(start);
    if (start >= source.size() || start + 1 >= source.size())
        return 1;
    // The usual form stands at the equals sign here, its quote right after it.
    const size_t close = source.find(source[start + 1], start + 2);
    m_styleEnd = close == std::string::npos ? -1 : static_cast<int>(close) - 1;
    return 1;
}

bool CHtmlFont::GetProperty(const char* name, CString& value)
{
    value.Empty();
    const std::string source(m_source);
    const size_t found = source.find(name);
    if (found == std::string::npos || !SeparatedBefore(source, found))
        return false;
    size_t position = found + std::strlen(name);
    if (m_styleStart >= 0 && m_styleEnd >= 0 && static_cast<int>(position) >= m_styleStart
        && static_cast<int>(position) <= m_styleEnd)
        return false;
    while (position < source.size() && IsOneOf(source[position], " =\"'"))
        ++position;
    if (position >= source.size())
        return false;
    const size_t end = source.find_first_of(" >\"'", position);
    if (end == std::string::npos)
        return false;
    value = source.substr(position, end - position).c_str();
    return true;
}

bool CHtmlFont::GetStyle(const char* name, CString& value)
{
    value.Empty();
    if (m_styleStart < 0 || m_styleEnd < 0)
        return false;
    const std::string source(m_source);
    const size_t styleEnd = static_cast<size_t>(m_styleEnd);
    const size_t found = source.find(name, static_cast<size_t>(m_styleStart));
    if (found == std::string::npos || found > styleEnd || !SeparatedBefore(source, found))
        return false;
    size_t position = found + std::strlen(name);
    while (position < styleEnd && IsOneOf(source[position], " :"))
        ++position;
    if (position >= styleEnd)
        return false;
    size_t end = position + 1;
    while (end <= styleEnd && !IsOneOf(source[end], "; \"'"))
        ++end;
    value = source.substr(position, end - position).c_str();
    return true;
}

void CHtmlFont::EvaluateFont()
{
    CString value;
    if ((m_bFaceValid = GetProperty("face", value)))
        m_face = value;
    if ((m_bTextColorValid = GetProperty("color", value)))
        m_textColor = TextToColor(value);
    if ((m_bBGColorValid = GetStyle("background-color", value)))
        m_bgColor = TextToColor(value);
    // Any value of these turns the style on.
    if ((m_bBoldValid = GetStyle("font-weight", value)))
        m_bBold = true;
    if ((m_bItalicValid = GetStyle("font-style", value)))
        m_bItalic = true;
    if ((m_bUnderlineValid = GetStyle("text-decoration", value)))
        m_bUnderline = true;
    EvaluateSize();
}

void CHtmlFont::EvaluateSize()
{
    CString value;
    if (GetStyle("font-size", value)) {
        m_bSizeValid = m_bHeightTypeValid = true;
        m_size = std::atoi(value);
        m_heightType = value.Find("px") >= 0 ? ePixels : ePoints;
    } else if (GetProperty("size", value)) {
        m_bSizeValid = m_bHeightTypeValid = true;
        m_heightType = ePoints;
        switch (std::atoi(value)) {
        case 1:
            m_size = 8;
            break;
        case 3:
            m_size = 12;
            break;
        case 4:
            m_size = 14;
            break;
        case 5:
            m_size = 18;
            break;
        case 6:
            m_size = 24;
            break;
        case 7:
            m_size = 36;
            break;
        default:
            m_size = 10;
            break;
        }
    } else {
        m_bSizeValid = false;
    }
}

CString CHtmlFont::GetFont()
{
    CString font = "<font";
    if (m_bFaceValid)
        font += " face=\"" + m_face + "\"";
    if (m_bTextColorValid)
        font += " color=\"" + ColorToText(m_textColor) + "\"";
    CString style;
    if (m_bSizeValid) {
        CString size;
        size.Format(" font-size: %d%s;", m_size, m_heightType == ePixels ? "px" : "pt");
        style += size;
    }
    if (m_bBGColorValid)
        style += " background-color:" + ColorToText(m_bgColor) + ";";
    if (m_bBoldValid && m_bBold)
        style += " font-weight: bold;";
    if (m_bItalicValid && m_bItalic)
        style += " font-style: italic;";
    if (m_bUnderlineValid && m_bUnderline)
        style += " text-decoration: underline;";
    if (!style.IsEmpty())
        font += " style=\"" + style + "\"";
    return font + ">";
}

int CHtmlFont::GetSize()
{
    return m_bSizeValid ? m_size : -1;
}

void CHtmlFont::SetFontSize(int size)
{
    m_size = size;
    m_heightType = ePoints;
    m_bSizeValid = m_bHeightTypeValid = true;
}

void CHtmlFont::SetFontSizeValid(bool valid)
{
    m_bSizeValid = valid;
}

CString CHtmlFont::MergeFonts(CString& first, CString& second)
{
    return CString();
}

CString CHtmlFont::ColorToText(COLORREF colour)
{
    CString text;
    text.Format("#%02x%02x%02x", GetRValue(colour), GetGValue(colour), GetBValue(colour));
    return text;
}

COLORREF CHtmlFont::TextToColor(CString text)
{
    if (text.GetLength() != 7)
        return 0xFF000000;
    text.MakeUpper();
    int channels[3] = {};
    for (int i = 0; i < 6; ++i) {
        const char c = text[i + 1];
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return 0x00FFFFFF;
        const int digit = c <= '9' ? c - '0' : c - 'A' + 10;
        channels[i / 2] = channels[i / 2] * 16 + digit;
    }
    return RGB(channels[0], channels[1], channels[2]);
}

void CHtmlFont::CleanDoubleFonts(CString& html)
{
    const std::string text(html);
    std::vector<htmlElement> elements;
    size_t position = 0;
    while (position < text.size()) {
        htmlElement element;
        if (text.compare(position, 5, "<font") == 0 || text.compare(position, 5, "<FONT") == 0) {
            const size_t close = text.find('>', position);
            if (close == std::string::npos)
                break; // an unterminated tag ends the text
            element.kind = "Font";
            element.text = text.substr(position, close + 1 - position);
        } else if (text.compare(position, 7, "</font>") == 0
                   || text.compare(position, 7, "</FONT>") == 0) {
            element.kind = "/Font";
            element.text = text.substr(position, 7);
        } else {
            size_t end = std::min(FirstOf(text, position, "<font", "<FONT"),
                                  FirstOf(text, position, "</font>", "</FONT>"));
            if (end == std::string::npos)
                end = text.size();
            element.kind = "Text";
            element.text = text.substr(position, end - position);
        }
        position += element.text.size();
        elements.push_back(element);
    }

    int depth = 0;
    for (htmlElement& element : elements) {
        if (element.kind == "Font")
            element.level = depth++;
        else if (element.kind == "/Font")
            element.level = --depth;
    }

    auto closingOf = [&](size_t opening) -> long {
        for (size_t i = opening; i < elements.size(); ++i)
            if (elements[i].kind == "/Font" && elements[i].level == elements[opening].level)
                return static_cast<long>(i);
        return -1;
    };
    for (size_t i = 1; i < elements.size(); ++i) {
        htmlElement& previous = elements[i - 1];
        htmlElement& element = elements[i];
        if (previous.kind != "Font")
            continue;
        if (element.kind == "/Font") {
            previous.keep = element.keep = false;
        } else if (element.kind == "Font") {
            const long outerClose = closingOf(i - 1);
            const long innerClose = closingOf(i);
            if (outerClose >= 0 && innerClose >= 0 && innerClose + 1 == outerClose) {
                previous.keep = false;
                elements[static_cast<size_t>(innerClose)].keep = false;
            }
        }
    }

    std::string result;
    for (const htmlElement& element : elements)
        if (element.keep)
            result += element.text;
    html = result.c_str();
}
