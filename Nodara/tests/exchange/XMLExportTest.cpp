/*
 * Checks the XML that CXMLExport writes, from the text forms of single values up to whole files on
 * disk. The value tests call its static converters directly, while the fixture's tests build a
 * small map, run it through Export() and judge the returned text, m_bResult and the test's folder.
 * The date is pinned by a subclass and the node ids are renumbered, so that a map's export can be
 * compared with a golden file. Given a sheet, the same call writes the transformed result instead,
 * and a broken sheet or an empty result must leave no file.
 */
#include "exchange/XMLExport.h"

#include "../document/TestMap.h"

#include <NdBase/BaseNode.h>
#include <NdBase/ContainerNode.h>
#include <NdBase/DocumentNode.h>
#include <NdBase/InternalTextObjectRes.h>
#include <NdBase/Node.h>
#include <NdBase/ObjectRes.h>
#include <NdBase/TextNote.h>
#include <NdBase/TextView.h>
#include <NdBase/TimeStd.h>

#include <gtest/gtest.h>
#include <platform/DialogTest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

namespace doctest {
namespace {

// Today's date is part of every map document; the golden files are written on one day.
class CFixedDayExport : public CXMLExport
{
public:
    using CXMLExport::CXMLExport;

protected:
    CString CurrentDateText() const override { return "2026-03-14"; }
};

std::string ReadText(const std::string& path)
{
    // Binary mode keeps the line ends as they are on disk. A file that cannot be opened gives an
    // empty string, just as an empty file does.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Node ids are random, so branch numbers follow them; numbering them anew in the order they
// first appear keeps what matters: every reference names the branch it named before.
std::string RenumberIds(const std::string& xml)
{
    // One numbering serves all three names, so a Target="812" gets the number given to Id="812".
    // Nothing is required in front of the name, so a longer attribute name ending in Id matches
    // too; values that are not all digits stay as they are.
    static const std::regex reference("(Id|Target|Predecessor)=\"([0-9]+)\"");
    std::map<std::string, int> numbers;
    std::string result;
    auto begin = std::sregex_iterator(xml.begin(), xml.end(), reference);
    std::size_t last = 0;
    for (auto it = begin; it != std::sregex_iterator(); ++it) {
        const std::smatch& match = *it;
        result += xml.substr(last, static_cast<std::size_t>(match.position()) - last);
        // emplace leaves a known id's entry alone, so the ids 812, 45, 812 become 1, 2, 1. The
        // size is read before the insertion, hence the + 1.
        auto [entry, added] = numbers.emplace(match[2].str(), static_cast<int>(numbers.size()) + 1);
        result += match[1].str() + "=\"" + std::to_string(entry->second) + "\"";
        last = static_cast<std::size_t>(match.position() + match.length());
    }
    // Adds what follows the last match; without a match that is the whole text.
    return result + xml.substr(last);
}

// The format's schema, kept with the tests, checked by the XML tools' own validator.
bool IsValid(const std::string& path)
{
    // The single quotes keep a path with spaces together as one shell argument.
    const std::string command = "xmllint --noout --schema '" + std::string(NODARA_TEST_DATA)
                                + "/exchange/map.xsd' '" + path + "'";
    // If xmllint is not installed, the shell's own exit code is not 0 either, so the check fails
    // instead of passing unnoticed.
    return std::system(command.c_str()) == 0;
}

class XMLExportTest : public DocumentTest
{
protected:
    XMLExportTest()
        : m_pDocument(NewDocument())
    {
        // Gives two main branches with one child each; the text export further down lists them as
        // Main 1, Idea, Main 2, Idea.
        BuildMap(*m_pDocument, 2, 1);
        m_pRoot = dynamic_cast<CDocumentNode*>(m_pDocument->GetDocumentNode());
    }

    // There is no range check: with the map built above, nIndex must be 0 or 1.
    CBaseNode* Main(int nIndex) { return *std::next(m_pRoot->GetSubNodes().begin(), nIndex); }

    // Runs one export into the test's folder and keeps its result in m_bResult. The returned text
    // is empty both for a missing and for an empty file, so tests that expect no file ask Exists()
    // as well.
    std::string Export(const std::string& name, const std::string& sheet = std::string())
    {
        CFixedDayExport writer(m_pDocument.get());
        m_bResult = writer.ExportDocument(Path(name).c_str(), sheet.c_str());
        return Exists(Path(name)) ? ReadText(Path(name)) : std::string();
    }

    std::unique_ptr<CMindMapDoc> m_pDocument;
    // Borrowed from m_pDocument, which owns the node.
    CDocumentNode* m_pRoot = nullptr;
    bool m_bResult = false;
};

TEST(XMLExportValues, FormsOfColoursDurationsDatesAndFonts)
{
    // Rows three and four differ in omit alone: a colour equal to omit gives no text, and the same
    // colour beside another omit is written. The alpha byte appears unless it is FF.
    const struct
    {
        DWORD argb;
        DWORD omit;
        const char* text;
    } colours[] = {{0xFFFF0000, 0xFF000000, "#FF0000"},
                   {0x80FF0000, 0xFF000000, "#80FF0000"},
                   {0x00000000, 0x00000000, ""},
                   {0x00000000, 0xFF000000, "#00000000"},
                   {0xFF0033FF, 0x008E9AB4, "#0033FF"}};
    for (const auto& c : colours) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(std::string(CXMLExport::ColorText(c.argb, c.omit).GetString()), c.text);
    }
    EXPECT_EQ(std::string(CXMLExport::ColorText(static_cast<const void*>(nullptr), 0)), "");

    // Hours are rounded down and the rest counts upwards from there: -1800 seconds is -1 hour plus
    // 30 minutes, and -0.5 is -1 hour plus 59:59. Fractions of a second are cut off, and hours run
    // past 24 without turning into days.
    const std::pair<double, const char*> durations[] = {{0, "PT0H00M00S"},
                                                        {5400, "PT1H30M00S"},
                                                        {36 * 3600 + 300, "PT36H05M00S"},
                                                        {-1800, "PT-1H30M00S"},
                                                        {59.9, "PT0H00M59S"},
                                                        {-0.5, "PT-1H59M59S"},
                                                        {100 * 3600.0, "PT100H00M00S"}};
    for (const auto& [seconds, text] : durations) {
        SCOPED_TRACE(text);
        EXPECT_EQ(std::string(CXMLExport::DurationText(seconds).GetString()), text);
    }

    // Single-digit fields show that each part is padded with a zero.
    const double time = CTimeStd(2008, 5, 7, 9, 4, 3).GetTime();
    EXPECT_EQ(std::string(CXMLExport::DateTimeText(time)), "2008-05-07T09:04:03");
    EXPECT_EQ(std::string(CXMLExport::DateText(time)), "2008-05-07");
    EXPECT_EQ(std::string(CXMLExport::TimeOfDayText(time)), "09:04:03");
    EXPECT_EQ(std::string(CXMLExport::FontText("Arial\t12\t1")), "Arial,12,1");
}

TEST(XMLExportValues, OnlyTheLibrarysDataTypeAnnotationsAreRemoved)
{
    // The value of b holds the same text as the attribute's name and must survive, so a plain
    // search and replace would not do.
    const CString written = "<a xmlns:dt=\"urn:schemas-microsoft-com:datatypes\" "
                            "dt:dt=\"bin.base64\" b=\"dt:dt\">QQ==</a>";
    EXPECT_EQ(std::string(CXMLExport::RemoveDataTypeAnnotations(written)),
              "<a b=\"dt:dt\">QQ==</a>");
}

TEST_F(XMLExportTest, AMapIsWrittenAsItsGoldenDocument)
{
    auto* pFirst = dynamic_cast<CNode*>(Main(0));
    auto* pSecond = dynamic_cast<CNode*>(Main(1));
    ASSERT_NE(pFirst, nullptr);
    ASSERT_NE(pSecond, nullptr);
    if (auto* pText = dynamic_cast<CTextView*>(pSecond->GetObjectA("CTextView")))
        pText->SetText("Tide & <wind>\nline two");

    auto* pNote = m_pDocument->CreateTypedObject<CTextNote>("CTextNote");
    ASSERT_NE(pNote, nullptr);
    pFirst->SetTextNote(pNote);
    pNote->SetText("Check the \"charts\"");
    pNote->SetOffsetpoint(Gdiplus::Point(100, -100));
    pNote->SetSize(Gdiplus::Size(200, 150));

    auto* pRich = m_pDocument->CreateTypedObject<CInternalTextObjectRes>("CInternalTextObjectRes");
    ASSERT_NE(pRich, nullptr);
    pRich->SetInternalText("{\\rtf1\\ansi caf\\'e9}");
    pSecond->AddResourceObject(pRich);

    CObjectRes* pRelation =
        m_pRoot->InsertBranchRelation(pSecond, pFirst, "CBranchRelationObjectRes");
    ASSERT_NE(pRelation, nullptr);
    pRelation->SetText("leads to");

    const std::string xml = Export("map.xml");
    ASSERT_TRUE(m_bResult);
    const std::string golden = ReadText(std::string(NODARA_TEST_DATA) + "/exchange/map.xml");
    // The golden file has to be stored in this numbering, counted from 1. The schema check below
    // reads the file on disk, with its real ids.
    EXPECT_EQ(RenumberIds(xml), golden);
    EXPECT_EQ(xml.find("dt:dt"), std::string::npos);
    EXPECT_EQ(xml.find("urn:schemas-microsoft-com:datatypes"), std::string::npos);
    EXPECT_TRUE(IsValid(Path("map.xml")));
}

TEST_F(XMLExportTest, ASheetThatDoesNotParseIsReportedAndNothingIsWritten)
{
    std::vector<std::string> messages;
    // The hook refers to the local messages, so it has to be removed before this test returns.
    platform::SetMessageBoxHook([&](HWND, const char* text, const char*, UINT) {
        messages.push_back(text);
        return IDOK;
    });
    WriteFile(Path("bad.xsl"), "<xsl:stylesheet version=\"1.0\"\n"
                               "  xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">\n"
                               "<xsl:template match=\"/\"><out></xsl:template>\n"
                               "</xsl:stylesheet>\n");
    const std::string xml = Export("out.xml", Path("bad.xsl"));
    // Removed before the assertions, since a failing ASSERT leaves the test at once.
    platform::SetMessageBoxHook(nullptr);
    EXPECT_FALSE(m_bResult);
    EXPECT_FALSE(Exists(Path("out.xml")));
    ASSERT_EQ(messages.size(), 1U);
    // The unclosed element is found where the data ends: after the last line.
    EXPECT_NE(messages[0].find("\nLine 5\nPosition 1\n"), std::string::npos) << messages[0];
}

TEST_F(XMLExportTest, ASheetsTextOutputIsWrittenAsItIsAndAnEmptyOneNotAtAll)
{
    // local-name() finds the elements without declaring the map's namespace in the sheet.
    WriteFile(Path("text.xsl"),
              "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
              "<xsl:output method=\"text\"/><xsl:template match=\"/\">"
              "<xsl:for-each select=\"//*[local-name()='BranchText']\">"
              "<xsl:value-of select=\".\"/>;</xsl:for-each></xsl:template></xsl:stylesheet>");
    EXPECT_EQ(Export("topics.txt", Path("text.xsl")), "Main 1;Idea;Main 2;Idea;");
    EXPECT_TRUE(m_bResult);

    // The template matches the document and produces nothing, which counts as a failed export.
    WriteFile(Path("empty.xsl"),
              "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
              "<xsl:output method=\"text\"/><xsl:template match=\"/\"/></xsl:stylesheet>");
    Export("empty.txt", Path("empty.xsl"));
    EXPECT_FALSE(m_bResult);
    EXPECT_FALSE(Exists(Path("empty.txt")));
}

} // namespace
} // namespace doctest
