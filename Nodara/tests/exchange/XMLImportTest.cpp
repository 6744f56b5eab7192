/*
 * Checks that maps in the XML format are read into a mind map document, mostly by writing a small
 * file, importing it and looking at the nodes or at a fresh export. Two ways in are used:
 * CXMLImport alone, which adds its topics behind the template's central topic, and CXMLMapImport,
 * directly or through CXMLImportJob, which puts them in its place. Each fixture test starts from a
 * target document with one central topic. Round trips are compared as flattened lines, so that
 * branch numbers and the order of attributes do not count.
 */
#include "exchange/XMLImport.h"

#include "../document/TestMap.h"
#include "exchange/XMLExport.h"
#include "exchange/XMLImportJob.h"
#include "exchange/XMLMapImport.h"
#include "stock/StockMaps.h"

#include <NdBase/BaseNode.h>
#include <NdBase/BranchRelationObjectRes.h>
#include <NdBase/DocumentNode.h>
#include <NdBase/InternalTextObjectRes.h>
#include <NdBase/Node.h>
#include <NdBase/ObjectLink.h>
#include <NdBase/ObjectRes.h>
#include <NdBase/RelationLink.h>
#include <NdBase/TextNote.h>
#include <NdBase/TextView.h>
#include <NdBase/TimeStd.h>
#include <Tools/ProgressHandler.h>

#include <gtest/gtest.h>
#include <platform/CommonDialogTest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace doctest {
namespace {

// The static readers turn attribute texts into values without needing a document. The tables pin
// down what they make of short, empty and odd forms as well as of the usual ones.
TEST(XMLImportValues, ReadsWhatOtherWritersWrite)
{
    // Six hex digits get full opacity, eight bring their own alpha. A decimal number is taken as
    // it stands: 16711680 is 0x00FF0000, so its alpha stays 0 where "#FF0000" gives 0xFFFF0000.
    const std::pair<const char*, DWORD> colours[] = {{"#FF0000", 0xFFFF0000},
                                                     {"#80FF0000", 0x80FF0000},
                                                     {"#0000FF", 0xFF0000FF},
                                                     {"16711680", 16711680u}};
    for (const auto& [text, argb] : colours) {
        SCOPED_TRACE(text);
        DWORD read = 0;
        ASSERT_TRUE(CXMLImport::ReadColor(text, read));
        EXPECT_EQ(read, argb);
    }
    // On a failed read the output argument keeps its old value, so a caller can put its default
    // there first.
    DWORD untouched = 7;
    EXPECT_FALSE(CXMLImport::ReadColor("", untouched));
    EXPECT_EQ(untouched, 7u);

    // The sign belongs to the hours alone: "PT-1H30M00S" is -3600 + 1800 = -1800 seconds, not
    // -5400. Days count for nothing, so "P1D" is 0. A bare number is taken as seconds when bPlain
    // is set and is otherwise 0.
    const struct
    {
        const char* text;
        bool bPlain;
        double seconds;
    } durations[] = {{"PT8H", false, 8 * 3600.0},
                     {"PT1H30M", false, 5400.0},
                     {"PT0H00M45S", false, 45.0},
                     {"P1D", false, 0.0},
                     {"PT-1H30M00S", false, -1800.0},
                     {"50", true, 50.0},
                     {"50", false, 0.0},
                     {"P", false, 0.0}};
    for (const auto& d : durations) {
        SCOPED_TRACE(d.text);
        EXPECT_DOUBLE_EQ(CXMLImport::ReadDuration(d.text, d.bPlain), d.seconds);
    }

    // An empty text gives the first of January 2006, and parts left out fall back to the first day
    // and to midnight. The closing Z shifts nothing: the fields are compared as written.
    EXPECT_EQ(CXMLImport::ReadDateTime(""), CTimeStd(2006, 1, 1, 0, 0, 0).GetTime());
    EXPECT_EQ(CXMLImport::ReadDateTime("2008-05"), CTimeStd(2008, 5, 1, 0, 0, 0).GetTime());
    EXPECT_EQ(CXMLImport::ReadDateTime("2008-05-07T09:04:03Z"),
              CTimeStd(2008, 5, 7, 9, 4, 3).GetTime());

    // The result is one text with three fields parted by tabs. A missing size becomes 12 and a
    // missing third field 0.
    const std::pair<const char*, const char*> fonts[] = {
        {"Arial,12,1", "Arial\t12\t1"}, {"Arial,9", "Arial\t9\t0"}, {"Arial", "Arial\t12\t0"}};
    for (const auto& [text, description] : fonts)
        EXPECT_EQ(std::string(CXMLImport::ReadFont(text)), description);

    // Both 1 and -1 count as true, and the words are accepted in several spellings. An empty text
    // is false.
    for (const char* truth : {"1", "-1", "True", "TRUE", "true"})
        EXPECT_TRUE(CXMLImport::ReadBoolean(truth)) << truth;
    for (const char* falsehood : {"0", "False", "false", ""})
        EXPECT_FALSE(CXMLImport::ReadBoolean(falsehood)) << falsehood;

    // Centred is 1 in the format, for branch texts and floating comments alike.
    EXPECT_EQ(std::string(CXMLImport::ReadAlignment(0)), "263");
    EXPECT_EQ(std::string(CXMLImport::ReadAlignment(1)), "264");
    EXPECT_EQ(std::string(CXMLImport::ReadAlignment(2)), "265");
}

// Gives each test a fresh target document and the helpers to import into it. googletest builds a
// new fixture object for every test, so nothing that one test imports is seen by the next.
class XMLImportTest : public DocumentTest
{
protected:
    // The import's target is what File New makes from the stock template.
    XMLImportTest()
        : m_pTarget(NewDocument())
    {
        // EXPECT rather than ASSERT, since a fatal assertion returns from the function it stands
        // in and cannot be used in a constructor.
        EXPECT_TRUE(stockmaps::BuildMindMap(*m_pTarget, "Central Topic", IDocumentView::VIEW_MAP));
    }

    /// The main topics read by a bare importer, after the template's central topic.
    std::vector<CBaseNode*> Imported()
    {
        // Skips the first main topic, so it fits only after Import(). After CXMLMapImport the
        // template's topic is gone and this would drop an imported one. The check for an empty
        // list is needed because std::next must not step past the end.
        const auto& mains = Root(*m_pTarget)->GetSubNodes();
        return mains.empty() ? std::vector<CBaseNode*>()
                             : std::vector<CBaseNode*>(std::next(mains.begin()), mains.end());
    }

    CDocumentNode* Root(CMindMapDoc& document)
    {
        // Null if the document has no node of this type; the tests use the result without checking
        // it.
        return dynamic_cast<CDocumentNode*>(document.GetDocumentNode());
    }

    // Runs the bare importer on the text and returns its result. The file name is fixed, so a
    // second call overwrites the first file but goes on with the same target document.
    bool Import(const std::string& xml, std::vector<CString>* pSkipped = nullptr)
    {
        WriteFile(Path("in.xml"), xml);
        CXMLImport importer(m_pTarget.get());
        const bool bResult = importer.ImportDocument(Path("in.xml").c_str(), "");
        // Taken over before the importer goes out of scope. The assignment replaces what the
        // vector held, so one vector passed to two imports ends with the skipped entries of the
        // second alone.
        if (pSkipped)
            *pSkipped = importer.GetSkipped();
        return bResult;
    }

    std::unique_ptr<CMindMapDoc> m_pTarget;
};

// The topic's text, or an empty string for a null pointer or a node that is no CNode, so that a
// comparison fails instead of crashing.
std::string NodeName(CBaseNode* pNode)
{
    auto* pText = dynamic_cast<CNode*>(pNode);
    return pText ? std::string(pText->GetName()) : std::string();
}

// The importer keeps why a file failed for its caller to show; it shows nothing itself.
TEST_F(XMLImportTest, AFileThatFailsLeavesItsReasonAndShowsNothing)
{
    // One text that breaks off, one well-formed file with a foreign root element, and one map with
    // nothing in it. The last counts as a success: a map needs no branches to be accepted.
    const struct
    {
        const char* xml;
        const char* failure; // the start of it; empty: no failure
    } cases[] = {
        {"<tvnd:Nodara", "\"in.xml\" is not well-formed XML: "},
        {"<Map><Topic>Budget</Topic></Map>", "\"in.xml\": not a map nor a file an import filter "
                                             "reads: the root element is \"Map\"."},
        {"<tvnd:Nodara xmlns:tvnd=\"http://www.tarnvale.com/nodara/xml/map\"/>", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        WriteFile(Path("in.xml"), c.xml);
        CXMLImport importer(m_pTarget.get());
        const bool bImported = importer.ImportDocument(Path("in.xml").c_str(), "");
        const std::string failure = importer.GetFailure().GetString();
        EXPECT_EQ(bImported, failure.empty());
        // rfind from position 0 can match only at the start, so this is a test for a prefix. The
        // parser's own words after "not well-formed XML: " are left open.
        EXPECT_EQ(failure.rfind(c.failure, 0), 0U) << failure;
        // An empty prefix matches every text, so a case without a failure needs its own exact
        // comparison.
        if (!*c.failure)
            EXPECT_EQ(failure, "");
    }
    // The streamed part is evaluated only when the expectation fails, that is when there is a
    // first text to show.
    EXPECT_TRUE(m_boxes.m_texts.empty()) << m_boxes.m_texts.front();
}

// Builds a map with a floating note, a rich text and a relation, exports it, imports the file into
// the target and looks for each of them there.
TEST_F(XMLImportTest, AnExportedMapComesBackEqual)
{
    auto pSource = NewDocument();
    BuildMap(*pSource, 2, 1);
    CDocumentNode* pSourceRoot = Root(*pSource);
    auto* pFirst = dynamic_cast<CNode*>(pSourceRoot->GetSubNodes().front());
    auto* pSecond = dynamic_cast<CNode*>(pSourceRoot->GetSubNodes().back());
    auto* pNote = pSource->CreateTypedObject<CTextNote>("CTextNote");
    pFirst->SetTextNote(pNote);
    pNote->SetText("Check the charts");
    pNote->SetOffsetpoint(Gdiplus::Point(30, -40));
    pNote->SetSize(Gdiplus::Size(220, 90));
    auto* pRich = pSource->CreateTypedObject<CInternalTextObjectRes>("CInternalTextObjectRes");
    // The length is given because the text is treated as bytes: 23 of them, among them 0xFF and
    // the control character 0x01, which XML 1.0 does not allow in plain text. They come back only
    // if the export encodes them and the import decodes them again.
    const CString rtf("{\\rtf1\\ansi caf\\'e9 \xff\x01}", 23);
    pRich->SetInternalText(rtf);
    pSecond->AddResourceObject(pRich);
    // The relation points forward: its target is read after it.
    pSourceRoot->InsertBranchRelation(pFirst, pSecond, "CBranchRelationObjectRes")
        ->SetText("leads to");
    CXMLExport writer(pSource.get());
    ASSERT_TRUE(writer.ExportDocument(Path("map.xml").c_str(), ""));

    // The document's own entry: the imported map takes the template's central topic's place.
    ASSERT_EQ(CXMLMapImport::Import(*m_pTarget, Path("map.xml").c_str(), ""), 1);
    EXPECT_TRUE(m_pTarget->IsModified());
    CDocumentNode* pRoot = Root(*m_pTarget);
    // Two, not three: the template's central topic is no longer there.
    ASSERT_EQ(pRoot->GetSubNodes().size(), 2U);
    auto* pMain1 = dynamic_cast<CNode*>(pRoot->GetSubNodes().front());
    auto* pMain2 = dynamic_cast<CNode*>(pRoot->GetSubNodes().back());
    EXPECT_EQ(NodeName(pMain1), "Main 1");
    EXPECT_EQ(NodeName(pMain2), "Main 2");
    EXPECT_EQ(pMain1->GetSubNodes().size(), 1U);
    ASSERT_NE(pMain1->GetTextNote(), nullptr);
    EXPECT_EQ(std::string(pMain1->GetTextNote()->GetText()), "Check the charts");
    EXPECT_EQ(pMain1->GetTextNote()->GetOffsetPoint().X, 30);
    EXPECT_EQ(pMain1->GetTextNote()->GetSize().Height, 90);

    // The relation hangs on its source topic as a resource object, and the object's link holds the
    // target. The target has to be the node in the imported document, found again although it is
    // read after the relation.
    CRelationLink* pLink = nullptr;
    for (CObjectRes* pObject : pMain1->GetResourceList()) {
        if (dynamic_cast<CBranchRelationObjectRes*>(pObject))
            pLink = dynamic_cast<CRelationLink*>(pObject->GetObjectLink());
    }
    ASSERT_NE(pLink, nullptr);
    EXPECT_EQ(pLink->GetLinkTarget(), pMain2);

    // Keeps the first rich text found and ignores later ones.
    CInternalTextObjectRes* pImported = nullptr;
    for (CObjectRes* pObject : pMain2->GetResourceList())
        pImported = pImported ? pImported : dynamic_cast<CInternalTextObjectRes*>(pObject);
    ASSERT_NE(pImported, nullptr);
    // Compared with explicit lengths, so that every byte counts and no zero byte could end the
    // comparison early.
    const CString bytes = pImported->GetInternalTextRTF();
    EXPECT_EQ(std::string(bytes.GetString(), static_cast<size_t>(bytes.GetLength())),
              std::string(rtf.GetString(), static_cast<size_t>(rtf.GetLength())));
}

/// A map document as lines "element path@attribute=value" and "element path#=text", where a
/// path names each element with its place among its like-named siblings ("Branch[2]"), and a
/// reference to a branch (Target, Predecessor) names the branch's path instead of its number.
/// The summary is left out: it tells when and where the file was written.
std::multiset<std::string> XmlImportFlatten(const std::string& xml)
{
    // An open element: its path, and for each child name how many such children have been opened
    // so far. That count becomes the number in the child's path.
    struct Element
    {
        std::string path;
        std::map<std::string, int> children;
    };
    // Matches either a tag or a run of text. Group 1 is "/" or "?", 2 the name, 3 all attributes
    // together, 4 the slash of an element closed in itself, 5 the text. Names may hold letters and
    // colons only and values must stand in double quotes; a tag of another shape is not recognised
    // as one.
    static const std::regex token(
        "<([/?]?)([A-Za-z:]+)((?:\\s+[A-Za-z:]+=\"[^\"]*\")*)\\s*(/?)>|([^<]+)");
    static const std::regex attribute("([A-Za-z:]+)=\"([^\"]*)\"");
    // Starts with an entry for the document itself, with an empty path. So there is always a
    // parent to count the root element under, and the last closing tag leaves the stack with one
    // entry.
    std::vector<Element> stack{{"", {}}};
    std::vector<std::pair<std::string, std::string>> lines; // path and attribute or text
    std::map<std::string, std::string> branches;            // Id to path
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), token);
         it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        if (m[5].matched) {
            std::string text = m[5].str();
            // Where base64 breaks its lines is the writer's choice.
            if (stack.back().path.find("/RtfText[") != std::string::npos)
                text.erase(std::remove_if(text.begin(), text.end(),
                                          [](unsigned char c) { return std::isspace(c); }),
                           text.end());
            // Text outside the root element is dropped, such as line ends and what is left of an
            // XML declaration, whose closing "?>" the tag pattern does not match. Inside the root,
            // text is kept raw, with white space and entities, so a different indentation counts
            // as a difference.
            if (stack.size() > 1)
                lines.emplace_back(stack.back().path, "#=" + text);
            continue;
        }
        if (m[1] == "?")
            continue;
        // The name is not compared with the open element: the input has to be balanced.
        if (m[1] == "/") {
            stack.pop_back();
            continue;
        }
        std::string name = m[2].str();
        // Cuts off the prefix: "tvnd:Branch" becomes "Branch". Without a colon, find gives npos,
        // and npos + 1 wraps round to 0, which keeps the whole name.
        name = name.substr(name.find(':') + 1);
        // A count not yet in the map starts at 0, so the first child of a name gets 1. The second
        // branch under the roots has the path "/Nodara[1]/Roots[1]/Branch[2]".
        const int n = ++stack.back().children[name];
        Element element{stack.back().path + "/" + name + "[" + std::to_string(n) + "]", {}};
        const std::string attributes = m[3].str();
        for (auto a = std::sregex_iterator(attributes.begin(), attributes.end(), attribute);
             a != std::sregex_iterator(); ++a) {
            const std::string key = (*a)[1].str();
            // An Id gives no line of its own, since the writer may number the branches anew. It
            // only notes which path the number stands for.
            if (key == "Id")
                branches[(*a)[2].str()] = element.path;
            else if (key.rfind("xmlns", 0) != 0 && key != "xsi:schemaLocation")
                lines.emplace_back(element.path, "@" + key + "=" + (*a)[2].str());
        }
        // An element closed in itself has no closing tag that would pop it, so it must not be
        // pushed.
        if (m[4] != "/")
            stack.push_back(element);
    }
    std::multiset<std::string> flat;
    // Done after the whole text is read, because a reference may name a branch that comes later.
    // With Id 7 on the second branch, "@Target=7" becomes "@Target=/Nodara[1]/Roots[1]/Branch[2]".
    // A number that no element carries leaves the path empty.
    for (auto& [path, what] : lines) {
        if (path.find("/SummeryInfo") != std::string::npos)
            continue;
        for (const char* reference : {"@Target=", "@Predecessor="})
            if (what.rfind(reference, 0) == 0)
                what = reference + branches[what.substr(std::string(reference).size())];
        flat.insert(path + what);
    }
    return flat;
}

/// What one side has that the other has not, one line each.
std::string XmlImportDifference(const std::multiset<std::string>& expected,
                                const std::multiset<std::string>& actual)
{
    // set_difference needs sorted input, which a multiset gives, and it counts repeats: a line
    // found twice on one side and once on the other is listed once. A changed value shows up as a
    // pair, one lost and one added.
    std::vector<std::string> missing;
    std::vector<std::string> extra;
    std::set_difference(expected.begin(), expected.end(), actual.begin(), actual.end(),
                        std::back_inserter(missing));
    std::set_difference(actual.begin(), actual.end(), expected.begin(), expected.end(),
                        std::back_inserter(extra));
    std::string text;
    for (const std::string& line : missing)
        text += "\n  lost:  " + line;
    for (const std::string& line : extra)
        text += "\n  added: " + line;
    return text;
}

// Every element and attribute of the format, with values other than the defaults, read into a
// map made from the stock template and written again: the file comes back as it was, but for
// what the schedule computes anew.
// FIXME: still differing: the map's text and branch colours, a main topic's colours, a note's
// numbered list, a milestone's duration, a topic's export flag, the project start's hour, and
// the default values written for what the file left out.
TEST_F(XMLImportTest, EveryPropertyTheFormatCarriesComesBack)
{
    const std::string picture = Path("dot.png");
    // A picture of one pixel.
    const unsigned char png[] = {
        0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48,
        0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00,
        0x00, 0x1f, 0x15, 0xc4, 0x89, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x44, 0x41, 0x54, 0x78,
        0xda, 0x63, 0x64, 0xf8, 0xcf, 0x50, 0x0f, 0x00, 0x03, 0x86, 0x01, 0x80, 0x5a, 0x34,
        0x7d, 0x6b, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
    // Built with its length, because the picture holds zero bytes at which a plain C string would
    // end.
    WriteFile(picture, std::string(reinterpret_cast<const char*>(png), sizeof png));
    std::string fixture = ReadFile(std::string(NODARA_TEST_DATA) + "/exchange/every-property.xml");
    // The picture's path is known only when the test runs, so the data file holds the marker
    // "@PIC@" in its place; 5 is the marker's length. The same replaced text is imported and later
    // compared, so the paths agree on both sides.
    for (size_t at = fixture.find("@PIC@"); at != std::string::npos; at = fixture.find("@PIC@"))
        fixture.replace(at, 5, picture);
    WriteFile(Path("in.xml"), fixture);

    {
        // What the import leaves out it says in a message.
        CMessageBoxes boxes;
        ASSERT_EQ(CXMLMapImport::Import(*m_pTarget, Path("in.xml").c_str(), ""), 1);
        EXPECT_TRUE(boxes.m_texts.empty()) << boxes.m_texts.front();
    }
    CXMLExport writer(m_pTarget.get());
    ASSERT_TRUE(writer.ExportDocument(Path("out.xml").c_str(), ""));

    // Computed by the schedule from the durations, links and calendar: not read, only written.
    const std::regex computed("/(TimeInfo\\[1\\]@(Start|End)|Task\\[1\\]@TotalSlack)=.*");
    // Removes the computed lines from a copy of the set and is applied to both sides alike; left
    // in on one side, each would be reported as lost or added. erase returns the next element,
    // which keeps the iterator valid.
    auto carried = [&computed](std::multiset<std::string> lines) {
        for (auto it = lines.begin(); it != lines.end();)
            it = std::regex_search(*it, computed) ? lines.erase(it) : std::next(it);
        return lines;
    };
    const std::multiset<std::string> expected = carried(XmlImportFlatten(fixture));
    const std::multiset<std::string> written = carried(XmlImportFlatten(ReadFile(Path("out.xml"))));
    EXPECT_EQ(written, expected) << XmlImportDifference(expected, written);
}

// The paper is fitted around the imported map, which moves it: what floats free on the map
// moves with its topics, so it comes back where the file put it beside the first main topic.
TEST_F(XMLImportTest, TheMapsFreeFloatingObjectsComeBackWhereTheFileSaysTheyAre)
{
    // One main topic and one comment that belongs to the document rather than to a branch. A
    // comment that stayed behind when the map moved would be written with other numbers than -220
    // and 140.
    WriteFile(Path("in.xml"),
              "<tvnd:Nodara xmlns:tvnd=\"http://www.tarnvale.com/nodara/xml/map\">"
              "<tvnd:DocumentResources><tvnd:ResourceItem><tvnd:FloatingComment Left=\"-220\" "
              "Top=\"140\">Map note</tvnd:FloatingComment></tvnd:ResourceItem>"
              "</tvnd:DocumentResources><tvnd:Roots><tvnd:Branch><tvnd:BranchText>Plan"
              "</tvnd:BranchText></tvnd:Branch></tvnd:Roots></tvnd:Nodara>");
    ASSERT_EQ(CXMLMapImport::Import(*m_pTarget, Path("in.xml").c_str(), ""), 1);
    CXMLExport writer(m_pTarget.get());
    ASSERT_TRUE(writer.ExportDocument(Path("out.xml").c_str(), ""));
    const std::multiset<std::string> written = XmlImportFlatten(ReadFile(Path("out.xml")));
    const std::string comment =
        "/Nodara[1]/DocumentResources[1]/ResourceItem[1]/FloatingComment[1]";
    // Compared with an empty set, the difference lists every line written, which shows on a
    // failure where the comment went.
    EXPECT_EQ(written.count(comment + "@Left=-220"), 1U) << XmlImportDifference({}, written);
    EXPECT_EQ(written.count(comment + "@Top=140"), 1U);
}

// Follows the title of a new document: first the template's central topic, then the first main
// topic of the imported map, with a star behind it.
TEST_F(XMLImportTest, ANewMapIsNamedAfterItsFirstImportedMainTopic)
{
    m_app.m_template = Path("Clean Mindmap.ndt").c_str();
    // The target is saved as the template before OnNewDocument is called, so that its "Central
    // Topic" is the title to expect before the import.
    ASSERT_TRUE(m_pTarget->OnSaveDocument(m_app.m_template));
    auto pSource = NewDocument();
    BuildMap(*pSource, 2, 0);
    CXMLExport writer(pSource.get());
    ASSERT_TRUE(writer.ExportDocument(Path("map.xml").c_str(), ""));

    auto pNew = NewDocument();
    ASSERT_TRUE(pNew->OnNewDocument());
    // The qualified name calls the base class's GetTitle itself, passing by any override in the
    // document class.
    EXPECT_EQ(std::string(pNew->CDocument::GetTitle()), "Central Topic");
    ASSERT_EQ(CXMLMapImport::Import(*pNew, Path("map.xml").c_str(), ""), 1);
    EXPECT_EQ(std::string(pNew->CDocument::GetTitle()), "Main 1*");
}

// A picture without any content stands among good elements. The import still succeeds, both main
// topics and the child are there, and the list of skipped items is not empty; what exactly it says
// is left open.
TEST_F(XMLImportTest, AnUnreadableElementIsLeftOutAndTheRestIsRead)
{
    const char* const ns = "xmlns:tvnd=\"http://www.tarnvale.com/nodara/xml/map\"";
    std::vector<CString> skipped;
    // The two branches refer to each other: the first names the second as its predecessor before
    // that one is read, and the second points back with a relation.
    ASSERT_TRUE(
        Import(std::string("<tvnd:Nodara ") + ns
                   + ">"
                     "<tvnd:Roots>"
                     "<tvnd:Branch Id=\"1\"><tvnd:BranchText>One</tvnd:BranchText>"
                     "<tvnd:TimeInfo Start=\"2008-01-01T00:00:00\" End=\"2008-01-02T00:00:00\">"
                     "<tvnd:Task Duration=\"PT8H\"><tvnd:Predecessors>"
                     "<tvnd:TaskRelation Predecessor=\"2\"/></tvnd:Predecessors></tvnd:Task>"
                     "</tvnd:TimeInfo>"
                     "<tvnd:SubBranches><tvnd:Branch><tvnd:BranchText>Child</tvnd:BranchText>"
                     "</tvnd:Branch></tvnd:SubBranches></tvnd:Branch>"
                     "<tvnd:Branch Id=\"2\"><tvnd:BranchText>Two</tvnd:BranchText>"
                     "<tvnd:BranchResources><tvnd:ResourceItem><tvnd:Picture/>"
                     "</tvnd:ResourceItem><tvnd:ResourceItem><tvnd:Relation Target=\"1\"/>"
                     "</tvnd:ResourceItem></tvnd:BranchResources></tvnd:Branch>"
                     "</tvnd:Roots></tvnd:Nodara>",
               &skipped));
    const std::vector<CBaseNode*> mains = Imported();
    ASSERT_EQ(mains.size(), 2U);
    EXPECT_EQ(NodeName(mains.front()), "One");
    EXPECT_EQ(mains.front()->GetSubNodes().size(), 1U);
    EXPECT_EQ(NodeName(mains.back()), "Two");
    EXPECT_FALSE(skipped.empty());
}

// Files carried in the document land only under plain names in the folder the user chose once.
TEST_F(XMLImportTest, CarriedFilesGetPlainFreeNamesInTheChosenFolder)
{
    const std::string folder = Path("carried");
    std::filesystem::create_directories(folder);
    // Takes the name "report.txt" beforehand, so that the carried file of that name has to step
    // aside.
    WriteFile(folder + "/report.txt", "older");
    int asked = 0;
    bool bCancel = true;
    // Stands in for the folder dialog: it counts how often it is asked and answers with a cancel
    // or with the folder, as bCancel says. It refers to locals of this test and is therefore taken
    // out again after the second import.
    platform::SetCommonDialogHook(
        [&](const platform::CommonDialogRequest& request, platform::CommonDialogAnswer& answer) {
            EXPECT_EQ(request.kind, platform::CommonDialog::Folder);
            ++asked;
            if (bCancel)
                return false;
            answer.folder = folder;
            return true;
        });
    // A link whose content is carried in the file, with the same name for display and for storing.
    // Of the six used below only "report.txt", which comes twice, is a plain file name; the others
    // hold a folder or are "..".
    const auto link = [](const std::string& name) {
        return "<tvnd:ResourceItem><tvnd:Hyperlink Name=\"" + name + "\" Embedded=\"" + name
               + "\">aGk=</tvnd:Hyperlink></tvnd:ResourceItem>";
    };
    const std::string document =
        "<tvnd:Nodara xmlns:tvnd=\"http://www.tarnvale.com/nodara/xml/map\"><tvnd:Roots>"
        "<tvnd:Branch><tvnd:BranchText>Files</tvnd:BranchText>"
        "<tvnd:BranchPicture Type=\"png\">iVBORw==</tvnd:BranchPicture><tvnd:BranchResources>"
        + link("report.txt") + link("../escape.txt") + link("/tmp/absolute.txt")
        + link("sub/dir.txt") + link("..") + link("report.txt")
        + "</tvnd:BranchResources></tvnd:Branch></tvnd:Roots></tvnd:Nodara>";

    // Cancelled: every carried file asks again and none is written.
    std::vector<CString> skipped;
    ASSERT_TRUE(Import(document, &skipped));
    EXPECT_EQ(asked, 3); // the picture and the two plain names
    // The picture and all six links. The four names that are not plain are turned down before any
    // question, hence three questions but seven entries.
    EXPECT_EQ(skipped.size(), 7U);

    bCancel = false;
    asked = 0;
    ASSERT_TRUE(Import(document, &skipped));
    platform::SetCommonDialogHook(nullptr);
    // Once a folder is chosen, it serves for the rest of the same import.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(ReadFile(folder + "/report.txt"), "older");
    EXPECT_EQ(ReadFile(folder + "/report (2).txt"), "hi");
    EXPECT_EQ(ReadFile(folder + "/report (3).txt"), "hi");
    EXPECT_TRUE(Exists(folder + "/file1.png"));
    EXPECT_FALSE(Exists(Path("escape.txt")));
    EXPECT_FALSE(Exists("/tmp/absolute.txt"));
    // The older report, its two numbered neighbours and the picture, and nothing else.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                            std::filesystem::directory_iterator()),
              4);
    // The four names that are no plain names are reported.
    EXPECT_EQ(skipped.size(), 4U);
    // One entry for each resource object, empty where there is no link, so that the positions
    // follow the order in the file. The target now holds the topics of both imports, and back()
    // picks the one from the second.
    std::vector<CString> links;
    for (CObjectRes* pObject : Imported().back()->GetResourceList())
        links.push_back(pObject->GetObjectLink() ? pObject->GetObjectLink()->GetProperty("191")
                                                 : CString());
    ASSERT_EQ(links.size(), 6U);
    EXPECT_EQ(std::string(links[0]), folder + "/report (2).txt");
    // The link to "../escape.txt" keeps its place in the list but leads nowhere.
    EXPECT_EQ(std::string(links[1]), "");
}

// A plain text and an HTML text on a branch both arrive as rich text objects, in the order of the
// file. The size check only asks that something was stored; the Name attribute of the plain text
// becomes the note's text.
TEST_F(XMLImportTest, PlainAndHtmlTextsBecomeNotes)
{
    ASSERT_TRUE(Import("<tvnd:Nodara xmlns:tvnd=\"http://www.tarnvale.com/nodara/xml/map\">"
                       "<tvnd:Roots><tvnd:Branch><tvnd:BranchText>Notes</tvnd:BranchText>"
                       "<tvnd:BranchResources>"
                       "<tvnd:ResourceItem><tvnd:ASCIIText Name=\"plain\">first\nsecond"
                       "</tvnd:ASCIIText></tvnd:ResourceItem>"
                       "<tvnd:ResourceItem><tvnd:HTMLText><p>Some <b>bold</b> words</p>"
                       "</tvnd:HTMLText></tvnd:ResourceItem>"
                       "</tvnd:BranchResources></tvnd:Branch></tvnd:Roots></tvnd:Nodara>"));
    std::vector<CInternalTextObjectRes*> notes;
    for (CObjectRes* pObject : Imported().back()->GetResourceList())
        if (auto* pNote = dynamic_cast<CInternalTextObjectRes*>(pObject))
            notes.push_back(pNote);
    ASSERT_EQ(notes.size(), 2U);
    for (CInternalTextObjectRes* pNote : notes)
        EXPECT_GT(pNote->GetInternalTextTERSize(), 0);
    EXPECT_EQ(std::string(notes[0]->GetText()), "plain");
}

// For XML, "m" bound to the same namespace means the same as "tvnd", but the importer goes by the
// prefix as written. The file is refused and the target keeps its central topic alone.
TEST_F(XMLImportTest, OnlyTheTvndPrefixIsRecognised)
{
    EXPECT_FALSE(Import("<m:Nodara xmlns:m=\"http://www.tarnvale.com/nodara/xml/map\">"
                        "<m:Roots/></m:Nodara>"));
    EXPECT_TRUE(Imported().empty());
}

/// A map of `nBranches` main topics, as XML.
std::string XmlImportMainTopics(int nBranches)
{
    // The topics are named "Topic 1" onwards and carry no Id, as nothing refers to them. With 0
    // the roots element is empty.
    std::string xml = "<tvnd:Nodara xmlns:tvnd=\"http://www.tarnvale.com/nodara/xml/map\">"
                      "<tvnd:Roots>";
    for (int n = 1; n <= nBranches; ++n)
        xml += "<tvnd:Branch><tvnd:BranchText>Topic " + std::to_string(n)
               + "</tvnd:BranchText></tvnd:Branch>";
    return xml + "</tvnd:Roots></tvnd:Nodara>";
}

/// Asks to cancel at its `nCancelAt`th step, as a click on Cancel during that step does.
class CCancellingProgress : public CProgressHandler
{
public:
    explicit CCancellingProgress(int nCancelAt)
        : m_nCancelAt(nCancelAt)
    {}
    void Tic(int steps) override
    {
        // Counts before it compares, so the first step is number 1 and an nCancelAt of 0 never
        // cancels. The request is made before the base class handles the step, so that it takes
        // effect in this step and not in the next.
        if (++m_nTics == m_nCancelAt)
            AbortProgres(true);
        CProgressHandler::Tic(steps);
    }

    int m_nTics = 0;

private:
    int m_nCancelAt;
};

// Runs the same 250 topics twice, once to the end and once with a cancel on the way, which leaves
// Import as an XCancel exception.
TEST_F(XMLImportTest, AnImportShowsItsProgressToTheEndOrLeavesAtACancel)
{
    WriteFile(Path("in.xml"), XmlImportMainTopics(250));
    CCancellingProgress whole(0);
    ASSERT_EQ(CXMLMapImport::Import(*m_pTarget, Path("in.xml").c_str(), "", &whole), 1);
    EXPECT_EQ(Root(*m_pTarget)->GetSubNodes().size(), 250U);
    EXPECT_EQ(whole.GetMaxProgressTic(), 100);
    EXPECT_EQ(whole.GetCurrentProgressTic(), 100);
    // A step before the file is read and one after, and one for each hundredth of the
    // branches (two each here), not one for each branch.
    EXPECT_EQ(whole.m_nTics, 2 + 125);

    // A document of its own, since the first import has already filled the fixture's target.
    const auto pTarget = NewDocument();
    ASSERT_TRUE(stockmaps::BuildMindMap(*pTarget, "Central Topic", IDocumentView::VIEW_MAP));
    CCancellingProgress cancelled(12);
    EXPECT_THROW(CXMLMapImport::Import(*pTarget, Path("in.xml").c_str(), "", &cancelled),
                 CProgressHandler::XCancel);
    EXPECT_EQ(cancelled.m_nTics, 12);
    // A hundredth of 250 is 2.5, cut to 2 topics a step. The first two steps belong to reading the
    // file, so the twelfth is the tenth for the branches: 10 * 2 = 20. The topics read before the
    // cancel are not taken back.
    EXPECT_EQ(Root(*pTarget)->GetSubNodes().size(), 20U);
}

// Execute returns -1 for a failure and for a cancel alike, so a caller has to ask WasCancelled to
// know whether there is an error to show.
TEST_F(XMLImportTest, TheImportJobTellsACancelFromAFailure)
{
    WriteFile(Path("in.xml"), XmlImportMainTopics(3));
    CXMLImportJob job(m_pTarget.get(), Path("in.xml").c_str(), "");
    EXPECT_EQ(job.Execute(), 0);
    EXPECT_FALSE(job.WasCancelled());
    // The template's central topic made way for the imported ones.
    EXPECT_EQ(Root(*m_pTarget)->GetSubNodes().size(), 3U);

    WriteFile(Path("broken.xml"), "<tvnd:Nodara");
    const auto pBroken = NewDocument();
    CXMLImportJob failing(pBroken.get(), Path("broken.xml").c_str(), "");
    EXPECT_EQ(failing.Execute(), -1);
    EXPECT_FALSE(failing.WasCancelled());

    const auto pCancelled = NewDocument();
    CXMLImportJob cancelled(pCancelled.get(), Path("in.xml").c_str(), "");
    // Asked for before Execute, which must not clear the request when it starts.
    cancelled.AbortProgres(true);
    EXPECT_EQ(cancelled.Execute(), -1);
    EXPECT_TRUE(cancelled.WasCancelled());
}

/// A central topic whose main topics differ in the number, depth and names of their branches,
/// so that the layout puts them on both sides at heights of their own.
std::string XmlImportUnevenMap()
{
    // Writes one branch and leaves out the SubBranches element when there is nothing to put in it.
    const auto branch = [](const std::string& name, const std::string& subBranches) {
        return "<tvnd:Branch><tvnd:BranchText>" + name + "</tvnd:BranchText>"
               + (subBranches.empty() ? ""
                                      : "<tvnd:SubBranches>" + subBranches + "</tvnd:SubBranches>")
               + "</tvnd:Branch>";
    };
    std::string mains;
    for (int m = 0; m < 14; ++m) {
        std::string subs;
        // Gives 0, 5, 3, 1, 6, 4 and 2 sub-branches in turn, twice over for 14 main topics, 42 in
        // all. Those under topics 2, 6 and 10 have a leaf each, 3 + 2 + 1 = 6. With the 14 main
        // topics that makes the 62 branches the layout test counts.
        for (int s = 0; s < (m * 5) % 7; ++s)
            subs += branch("Sub " + std::to_string(m) + "." + std::to_string(s)
                               + (s % 3 == 1 ? " with a longer name" : ""),
                           m % 4 == 2 ? branch("Leaf", "") : "");
        mains += branch("Main " + std::to_string(m) + (m % 5 == 3 ? " named at length" : ""), subs);
    }
    return "<tvnd:Nodara xmlns:tvnd=\"http://www.tarnvale.com/nodara/xml/map\"><tvnd:Roots>"
           + branch("Centre", mains) + "</tvnd:Roots></tvnd:Nodara>";
}

// Laying out once at the end is a shortcut, and it must give the same places as laying out after
// each topic. The same file is imported both ways and the two layouts are compared.
TEST_F(XMLImportTest, TheImportJobLaysOutTheMapAsTopicsAddedOneByOneWould)
{
    WriteFile(Path("in.xml"), XmlImportUnevenMap());
    // Through the command's job, the map laid out once at the end.
    CXMLImportJob job(m_pTarget.get(), Path("in.xml").c_str(), "");
    ASSERT_EQ(job.Execute(), 0);
    // The import alone, each topic placed as it comes.
    const auto pPlaced = NewDocument();
    // Has to start from the same template as the fixture's target, so that only the way of laying
    // out differs.
    ASSERT_TRUE(stockmaps::BuildMindMap(*pPlaced, "Central Topic", IDocumentView::VIEW_MAP));
    ASSERT_EQ(CXMLMapImport::Import(*pPlaced, Path("in.xml").c_str(), "", nullptr), 1);

    const std::vector<std::string> topics = LaidOutTopics(*m_pTarget);
    // Checked first, since two empty lists would also be equal.
    ASSERT_EQ(topics.size(), 64u); // the map root, the central topic and 62 branches below
    EXPECT_EQ(topics, LaidOutTopics(*pPlaced));
}

} // namespace
} // namespace doctest
