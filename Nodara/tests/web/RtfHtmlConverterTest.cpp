// RTF texts of text objects turned into the stand-alone pages the web export puts in a cell.

#include "web/RTF_HTMLConverter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string ConvertToHtml(const CString& rtf, const CString& title = CString())
{
    CRTF_HTMLConverter converter(0);
    if (!title.IsEmpty())
        converter.SetTitle(title);
    ConvertRtfText(rtf, converter);
    CString html;
    GetConvertedHtml(html, converter);
    return html.GetString();
}

/// What the page holds between its body tags, without the four spaces before it.
std::string BodyOf(const std::string& html)
{
    const std::string open = "  <body>\r\n    ";
    const std::string close = "\r\n  </body>\r\n</html>\r\n";
    const auto start = html.find(open);
    if (start == std::string::npos || html.size() < close.size()
        || html.compare(html.size() - close.size(), close.size(), close) != 0)
        return "<no page>";
    return html.substr(start + open.size(), html.size() - close.size() - start - open.size());
}

constexpr const char* kRtfDefaultFont =
    "<font style = \"font-size: 10pt; font-family:Arial;\" color = \"#000000\">";

TEST(RtfHtmlConverter, ConvertsTheDocumentVectors)
{
    const char* colors = "{\\rtf1{\\colortbl ;\\red255\\green0\\blue0;}";
    const std::pair<std::string, std::string> cases[] = {
        {"{\\rtf1 Hello}", "Hello"},
        {"{\\rtf1 a\\par\\par b}", "a<p>&nbsp;</p><p>b"},
        {"{\\rtf1 \\b bold\\b0 plain}", "<b>bold</b>plain"},
        {"{\\rtf1 \\i x\\i0\\ul y\\ulnone}", "<i>x</i><u>y</u>"},
        {"{\\rtf1 \\par\\qc centred}",
         "<p align = \"center\"><font style = \"font-size: 10pt; font-family:Arial;\" color = "
         "\"#000000\">centred"},
        {"{\\rtf1 \\'e9\\'E9}", "&#xe9;&#xE9;"},
        {"{\\rtf1 a  b\\par}", "a&nbsp;&nbsp;b<p>"},
        {"{\\rtf1 <&>\"}", "&lt;&amp;&gt;&quot;"},
        {"{\\rtf1 \\fs24 x\\fs25 y}",
         "<font style = \"font-size: 12pt; font-family:Arial;\" color = \"#000000\">x</font>"
         "<font style = \"font-size: 12pt; font-family:Arial;\" color = \"#000000\">y"},
        {std::string(colors) + "\\cf1 r\\cf7 s}",
         "<font style = \"font-size: 10pt; font-family:Arial;\" color = \"#ff0000\">r</font>"
         "<font style = \"font-size: 10pt; font-family:Arial;\" color = \"#ff0000\">s"},
        // Index 2 is the black entry after the last ";".
        {std::string(colors) + "\\cf1\\cf2 t}",
         "<font style = \"font-size: 10pt; font-family:Arial;\" color = \"#ff0000\"></font>"
         "<font style = \"font-size: 10pt; font-family:Arial;\" color = \"#000000\">t"},
        // A table name with its semicolon attached is no colour table.
        {"{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}\\cf1 u}",
         std::string(kRtfDefaultFont) + "u"},
        {"{\\rtf1{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman Times New Roman;}}\\f1 v\\f0 w}",
         "<font style = \"font-size: 10pt; font-family:Times New Roman;\" color = "
         "\"#000000\">v</font>"
             + std::string(kRtfDefaultFont) + "w"},
        {"{\\rtf1 \\f9 z}", std::string(kRtfDefaultFont) + "z"},
        // Groups other than the tables are dropped with their text.
        {"{\\rtf1 {\\info{\\title T}}{\\*\\generator g;}kept}", "kept"},
        {"{\\rtf1 \\pard\\plain\\tab\\lang1031 x}", "x"},
    };
    for (const auto& [rtf, body] : cases) {
        SCOPED_TRACE(rtf);
        EXPECT_EQ(BodyOf(ConvertToHtml(rtf.c_str())), body);
    }
}

TEST(RtfHtmlConverter, WritesCharactersOfTheDeclaredCodePageAndUnicodeEscapes)
{
    const std::pair<std::string, std::string> cases[] = {
        // The byte is read in the document's code page; Latin-1 letters keep their digits.
        {"{\\rtf1\\ansi\\ansicpg1250 \\'8a}", "&#x160;"},
        {"{\\rtf1\\ansi\\ansicpg1250 \\'e9}", "&#xe9;"},
        {"{\\rtf1\\ansi\\ansicpg1252 \\'80\\'e9}", "&#x20AC;&#xe9;"},
        {"{\\rtf1\\ansi\\ansicpg1251 \\'c0}", "&#x410;"},
        // The fallback after a Unicode escape is skipped: a character, or an escape.
        {"{\\rtf1 \\uc1\\u233?x}", "&#xE9;x"},
        {"{\\rtf1 \\u233\\'e9 y}", "&#xE9; y"},
        {"{\\rtf1 \\uc2\\u1046 ??z}", "&#x416;z"},
        {"{\\rtf1 \\uc0\\u1046 z}", "&#x416;z"},
        {"{\\rtf1 \\u-3988?}", "&#xF06C;"},
        // A pair of halves is one character; a lone half is a replacement character.
        {"{\\rtf1 \\u-10179?\\u-8704?}", "&#x1F600;"},
        {"{\\rtf1 \\u-8704?a}", "&#xFFFD;a"},
        // The line breaks of RTF written with bare line feeds end words as carriage returns do.
        {"{\\rtf1 a\\par\nb}", "a<p>\nb"},
        // Text bytes above ASCII are characters of the code page, never raw page bytes.
        {"{\\rtf1\\ansicpg1250 \x8a}", "&#x160;"},
        {std::string("{\\rtf1 a\0b}", 11), "ab"},
        {"{\\rtf1\\ansicpg1250{\\fonttbl{\\f0 Courier\xA0New;}}\\f0 x}",
         "<font style = \"font-size: 10pt; font-family:Courier&#xa0;New;\" color = "
         "\"#000000\">x"},
    };
    for (const auto& [rtf, body] : cases) {
        SCOPED_TRACE(rtf);
        EXPECT_EQ(BodyOf(ConvertToHtml(CString(rtf.data(), static_cast<int>(rtf.size())))), body);
    }
}

TEST(RtfHtmlConverter, KeepsDocumentTextOutOfMarkup)
{
    // An escape without two hexadecimal digits, a face with quotes and a code page with
    // markup would otherwise reach the page as tags and attributes.
    const std::string html = ConvertToHtml(
        "{\\rtf1\\ansicpg1252\"><script>{\\fonttbl{\\f0 a\" onmouseover=\"x;}}\\'<s\\f0 t}");
    EXPECT_EQ(html.find("<script"), std::string::npos);
    EXPECT_EQ(html.find("<s"), std::string::npos);
    EXPECT_EQ(html.find("\" onmouseover"), std::string::npos);
    EXPECT_NE(html.find("font-family:a&quot; onmouseover=&quot;x;"), std::string::npos);
}

TEST(RtfHtmlConverter, RejectsTextsThatAreNoRtfDocument)
{
    CRTF_HTMLConverter converter(0);
    ConvertRtfText("{\\rtf1 first}", converter);
    CString html;
    EXPECT_FALSE(GetConvertedHtml(html, converter).IsEmpty());
    for (const char* rtf : {"", "{\\rtf1", "{\\rtf2 x}", "{\\rtf1 x} ", "{\\rtf1 x", "rtf1 x}"}) {
        SCOPED_TRACE(rtf);
        ConvertRtfText(rtf, converter);
        EXPECT_TRUE(GetConvertedHtml(html, converter).IsEmpty());
    }
    // Trailing line ends go first, line feeds before carriage returns.
    EXPECT_EQ(BodyOf(ConvertToHtml("{\\rtf1 x}\r\n")), "x");
    EXPECT_EQ(BodyOf(ConvertToHtml("{\\rtf1 x}\r\n\r\n")), "<no page>");

    CRTF_HTMLConverter other(1);
    ConvertRtfText("{\\rtf1 x}", other);
    EXPECT_TRUE(GetConvertedHtml(html, other).IsEmpty());
}

TEST(RtfHtmlConverter, WritesTheGoldenPage)
{
    // A document as the program's rich-text editor writes it, converted the way the export
    // converts it: each conversion starts afresh, the title stays.
    const CString rtf = "{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0\\fnil Arial;}"
                        "{\\f1\\fnil Courier New;}}\n{\\colortbl ;\\red0\\green128\\blue0;}\n"
                        "\\viewkind4\\uc1\n\\pard\\qc\\f1\\fs28\\cf1 Tit\\u283?l\\par\n"
                        "\\pard\\ql\\f0\\fs20\\cf0 \\b Bold\\b0  and  \\i italic\\i0 , "
                        "\\'8a koda & <tags>\\par\n\\par\n}";
    CRTF_HTMLConverter converter(0);
    converter.SetTitle("Tarnvale Nodara");
    ConvertRtfText("{\\rtf1\\ansi\\ansicpg1251 first}", converter);
    ConvertRtfText(rtf, converter);
    CString html;
    GetConvertedHtml(html, converter);
    std::ifstream file(std::string(NODARA_TEST_DATA) + "/web/rtf-page.htm", std::ios::binary);
    ASSERT_TRUE(file);
    std::ostringstream golden;
    golden << file.rdbuf();
    EXPECT_EQ(std::string(html.GetString()), golden.str());
}

} // namespace
