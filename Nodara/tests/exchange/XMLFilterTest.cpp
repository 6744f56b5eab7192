/*
 * Follows a foreign file's way into a map: the list of import filters is loaded, a converter
 * program turns the file into XML, a sheet turns that into the map format, and the import builds
 * the nodes. The fixture fills a filter folder of its own and points TMPDIR at the test's folder,
 * where the converter's output can be inspected. The filter list outlives a test, so the files
 * must be in place before LoadXmlFilters(true), and LoadXmlFilters(false) has to drop the list
 * afterwards. The tests go from the list alone, through single converter runs, to complete
 * imports, the last of them with an export and a second import. Message boxes are collected in
 * m_boxes, so a test can also tell that nothing was reported.
 */
#include "../document/TestMap.h"
#include "editing/TEditWnd.h"
#include "exchange/XMLExport.h"
#include "exchange/XMLFilterEntry.h"
#include "exchange/XMLMapImport.h"
#include "stock/StockMaps.h"

#include <NdBase/DocumentNode.h>
#include <NdBase/InternalTextObjectRes.h>
#include <NdBase/Node.h>
#include <NdBase/ObjectLink.h>
#include <NdBase/ObjectRes.h>
#include <NdBase/RelationLink.h>

#include <zipkit.h>

#include <gtest/gtest.h>
#include <platform/CommonDialogTest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace doctest {
namespace {

// An installation's import filters beside the test program, as the program finds its own; the
// converter's output goes to the test's folder instead of the shared temporary one.
class XMLFilterTest : public DocumentTest
{
protected:
    XMLFilterTest()
        : m_filterFolder(std::string(XmlFilterFolder(true)))
    {
        std::filesystem::create_directories(m_filterFolder);
        const char* temp = std::getenv("TMPDIR");
        // Copied at once, because the setenv below may invalidate the pointer that getenv
        // returned. An unset TMPDIR is remembered as an empty string, which the destructor turns
        // back into unset.
        m_oldTemp = temp ? temp : "";
        setenv("TMPDIR", m_folder.c_str(), 1);
    }

    ~XMLFilterTest() override
    {
        // The program's pointer is cleared before the window goes, so that it does not outlast the
        // editor. Just one test creates the window, hence the check of its handle.
        m_app.m_pHiddenEditor = nullptr;
        if (m_hidden.GetSafeHwnd())
            m_hidden.DestroyWindow();
        // The folder's path ends in a separator, so the first parent_path() merely strips that and
        // the second goes one level up. The folder holding the filter folder is therefore deleted
        // with everything in it.
        std::filesystem::remove_all(
            std::filesystem::path(m_filterFolder).parent_path().parent_path());
        if (m_oldTemp.empty())
            unsetenv("TMPDIR");
        else
            setenv("TMPDIR", m_oldTemp.c_str(), 1);
        // The list is kept for the program's life; the next test must not see these filters.
        LoadXmlFilters(false);
    }

    void WriteFilters(const std::string& ini)
    {
        WriteFile(m_filterFolder + "filters.ini", ini);
        // Drops the list loaded before, so that the second call reads the file just written.
        LoadXmlFilters(false);
        LoadXmlFilters(true);
    }

    // Puts a shell script into the filter folder and makes it executable, as the converter is
    // started as a program. A second call with the same name replaces the script, which tests use
    // to change a converter's behaviour.
    void WriteConverter(const std::string& name, const std::string& script)
    {
        const std::string path = m_filterFolder + name;
        WriteFile(path, "#!/bin/sh\n" + script);
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    }

    /// The installation's own filter for map archives, with the converter program and its sheet.
    void InstallArchiveFilter()
    {
        const std::string installed = std::string(NODARA_TEST_DATA) + "/../../res/xml/Import/";
        // copy_file throws when the target exists, so this needs a fresh filter folder and can run
        // once in a test. filters.ini is not copied, because its text has to be changed first.
        for (const char* name : {"mmap.xsl", "mmapreader.ini"})
            std::filesystem::copy_file(installed + name, m_filterFolder + name);
        // NODARA_BIN_DIR names the folder of the converter program; without it, a bin folder next
        // to the test program's own folder is used.
        const char* bin = std::getenv("NODARA_BIN_DIR");
        std::string filters = ReadFile(installed + "filters.ini");
        const std::string program =
            bin ? std::string(bin) + "/" : std::string(XmlProgramFolder()) + "../bin/";
        // %appdir% would be filled in with the test program's folder, so it is replaced here by
        // the converter's. 8 is the length of the placeholder, and its first occurrence alone is
        // replaced; if it is absent, replace() throws and the test fails.
        filters.replace(filters.find("%appdir%"), 8, program);
        WriteFilters(filters);
    }

    // Ends in a separator; file names are appended to it directly.
    std::string m_filterFolder;
    std::string m_oldTemp;
    CTEditWnd m_hidden{1};
};

TEST_F(XMLFilterTest, FiltersLoadInFileOrderWithTheirFoldersFilledIn)
{
    // The three filters cover the three forms of xsl: empty, "*" and a file name. The first two
    // are kept as they stand, while a file name is completed with the filter folder. In converter,
    // %appdir% becomes the program's folder and %this% the filter folder.
    WriteFilters("[Map]\ntext=Map (*.xml)\nfilter=*.xml\nxsl=\n"
                 "[Foreign]\ntext=Foreign (*.mmap)\nfilter=*.mmap\nxsl=*\n"
                 "converter=%appdir%mmapreader\nRootElement=ap:Map\n"
                 "[Outline]\ntext=Outline (*.opml)\nfilter=*.opml\nxsl=opml.xsl\n"
                 "converter=%this%outline.sh\nRootElement=opml\n");
    const auto& filters = GetXmlFilters();
    ASSERT_EQ(filters.size(), 3U);
    EXPECT_EQ(filters[0].xsl, "");
    EXPECT_EQ(filters[1].xsl, "*");
    EXPECT_EQ(filters[1].converter, XmlProgramFolder() + "mmapreader");
    EXPECT_EQ(filters[2].xsl, CString(m_filterFolder.c_str()) + "opml.xsl");
    EXPECT_EQ(filters[2].converter, CString(m_filterFolder.c_str()) + "outline.sh");
    // Each filter gives its text and its pattern, both followed by a bar, so the string ends in
    // one as well.
    EXPECT_EQ(XmlFilterDialogText(), "Map (*.xml)|*.xml|Foreign (*.mmap)|*.mmap|Outline "
                                     "(*.opml)|*.opml|");

    // Extensions are passed with their dot and compare without case.
    EXPECT_TRUE(IsXmlImportFilterExtension(".MMAP"));
    EXPECT_TRUE(IsXmlImportFilterExtension(".opml"));
    EXPECT_FALSE(IsXmlImportFilterExtension(".txt"));
    // The root element's name compares with case, the prefix included.
    EXPECT_EQ(GetXslForRootElement("opml"), CString(m_filterFolder.c_str()) + "opml.xsl");
    EXPECT_EQ(GetXslForRootElement("OPML"), "");
    EXPECT_EQ(GetXslForRootElement("Map"), "");

    // The extension is looked for in the file name alone: the dot in v1.2 does not hide .opml, and
    // the one in maps.d does not count as an extension. plan.xml does match a filter, but one
    // without a converter, so the result is empty there too.
    const std::pair<const char*, CString> converters[] = {
        {"/maps/plan.MMAP", XmlProgramFolder() + "mmapreader"},
        {"/maps/v1.2/plan.opml", CString(m_filterFolder.c_str()) + "outline.sh"},
        {"/maps/plan.xml", ""},
        {"/maps.d/plan", ""},
        {"/maps/plan", ""},
    };
    for (const auto& [path, converter] : converters)
        EXPECT_EQ(GetConverterForFile(path), converter) << path;
}

TEST_F(XMLFilterTest, WithoutAFilterFileThereIsNothingToChoose)
{
    // The fixture has created the folder but no filters.ini, so loading has to end in an empty
    // list.
    LoadXmlFilters(false);
    LoadXmlFilters(true);
    EXPECT_TRUE(GetXmlFilters().empty());
    EXPECT_EQ(XmlFilterDialogText(), "");
    EXPECT_EQ(GetConverterForFile("/maps/plan.mmap"), "");
}

TEST_F(XMLFilterTest, AConvertersExitCodeDecidesItsResult)
{
    // The messages stand beside the converter, under its name with the extension .ini. Their keys
    // are negative because the exit code is read as a signed byte: 254 - 256 is -2 and 253 - 256
    // is -3.
    WriteFile(m_filterFolder + "fake.ini", "[Errors]\n-2=Not a map archive.\n-3=Damaged.\n");
    WriteFile(Path("in put.src"), "payload");
    struct Case
    {
        const char* script;
        bool bSucceeds;
        const char* message; // empty: none shown
    };
    // In the first script cat prints payload without a line break and echo adds the number of
    // arguments, giving "payload 1". A path split at its space would give a count of 2. Exit code
    // 7 stays 7 and 255 becomes -1; neither has an entry in fake.ini, so both get the general
    // text.
    const Case cases[] = {
        // The input arrives as one argument, spaces and all.
        {"cat \"$1\"; echo \" $#\"; exit 0\n", true, ""},
        {"echo partial; exit 254\n", false, "Not a map archive."},
        {"exit 253\n", false, "Damaged."},
        {"exit 7\n", false, "Error: Unknown exit code 7"},
        {"exit 255\n", false, "Error: Unknown exit code -1"},
    };
    for (const Case& c : cases) {
        WriteConverter("fake.sh", c.script);
        // The texts pile up over the rounds, so each round starts with none.
        m_boxes.m_texts.clear();
        const CString output = RunXmlConverter(CString(m_filterFolder.c_str()) + "fake.sh",
                                               Path("in put.src").c_str());
        const std::string expectedOutput = Path("nd~tmp.xml");
        SCOPED_TRACE(c.script);
        if (c.bSucceeds) {
            EXPECT_EQ(std::string(output), expectedOutput);
            EXPECT_EQ(ReadFile(expectedOutput), "payload 1\n");
        } else {
            EXPECT_EQ(output, "");
            // This holds for the output of a script that wrote something before it failed, and
            // also for the file left by the successful first round.
            EXPECT_FALSE(Exists(expectedOutput));
        }
        if (*c.message) {
            ASSERT_EQ(m_boxes.m_texts.size(), 1U);
            EXPECT_EQ(m_boxes.m_texts[0], c.message);
        } else {
            EXPECT_TRUE(m_boxes.m_texts.empty());
        }
    }

    // A program that cannot be started leaves no output file and says nothing itself.
    m_boxes.m_texts.clear();
    EXPECT_EQ(
        RunXmlConverter(CString(m_filterFolder.c_str()) + "missing", Path("in put.src").c_str()),
        "");
    EXPECT_FALSE(Exists(Path("nd~tmp.xml")));
    EXPECT_TRUE(m_boxes.m_texts.empty());
}

// The file-open road's "*": the extension picks the converter, the converter's document element
// picks the sheet.
TEST_F(XMLFilterTest, AForeignFileIsConvertedAndTransformedIntoANewMap)
{
    // plan.OTL matches the first filter, whose "*" leaves the sheet open. Its converter writes an
    // outline element, and that name leads to the second filter and its otl.xsl. The second filter
    // needs no converter of its own.
    WriteFilters("[Outline]\ntext=Outline\nfilter=*.otl\nxsl=*\nconverter=%this%otl.sh\n"
                 "[OutlineSheet]\ntext=Outline document\nfilter=*.oxml\nxsl=otl.xsl\n"
                 "RootElement=outline\n");
    // Writes one topic element for each input line. read reports failure on a last line without a
    // line break, so the input has to end in one.
    WriteConverter("otl.sh",
                   "printf '<outline>'; while read -r line; do printf '<topic>%s</topic>' "
                   "\"$line\"; done < \"$1\"; printf '</outline>'\n");
    WriteFile(m_filterFolder + "otl.xsl",
              "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\" "
              "xmlns:tvnd=\"http://www.tarnvale.com/nodara/xml/map\">"
              "<xsl:template match=\"/outline\"><tvnd:Nodara><tvnd:Roots>"
              "<xsl:for-each select=\"topic\"><tvnd:Branch><tvnd:BranchText>"
              "<xsl:value-of select=\".\"/></tvnd:BranchText></tvnd:Branch></xsl:for-each>"
              "</tvnd:Roots></tvnd:Nodara></xsl:template></xsl:stylesheet>");
    WriteFile(Path("plan.OTL"), "Budget\nHiring\n");

    auto pDocument = NewDocument();
    ASSERT_TRUE(stockmaps::BuildMindMap(*pDocument, "Central Topic", IDocumentView::VIEW_MAP));
    // Import returns 1 on success and 0 on failure.
    ASSERT_EQ(CXMLMapImport::Import(*pDocument, Path("plan.OTL").c_str(), "*"), 1);
    auto* pRoot = dynamic_cast<CDocumentNode*>(pDocument->GetDocumentNode());
    // Two main nodes, not three: the imported topics take the place of the Central Topic the
    // document started with.
    ASSERT_EQ(pRoot->GetSubNodes().size(), 2U);
    EXPECT_EQ(std::string(dynamic_cast<CNode*>(pRoot->GetSubNodes().front())->GetName()), "Budget");
    EXPECT_EQ(std::string(dynamic_cast<CNode*>(pRoot->GetSubNodes().back())->GetName()), "Hiring");

    // A failing converter fails the import; its own text has been shown.
    WriteConverter("otl.sh", "exit 9\n");
    auto pFailed = NewDocument();
    ASSERT_TRUE(stockmaps::BuildMindMap(*pFailed, "Central Topic", IDocumentView::VIEW_MAP));
    m_boxes.m_texts.clear();
    EXPECT_EQ(CXMLMapImport::Import(*pFailed, Path("plan.OTL").c_str(), "*"), 0);
    // Exactly one text means that the import adds no message of its own to the converter's.
    ASSERT_EQ(m_boxes.m_texts.size(), 1U);
    EXPECT_EQ(m_boxes.m_texts[0], "Error: Unknown exit code 9");
}

// The installation's own filter for map archives, with the converter program and its sheet.
TEST_F(XMLFilterTest, AMapArchiveComesInThroughTheConverterAndItsSheet)
{
    InstallArchiveFilter();

    // The PNG signature contains CR LF and the byte 1A, so the comparison at the end would notice
    // if the attachment had been handled as text.
    const std::string png("\x89PNG\r\n\x1a\n", 8);
    // Away from the temporary folder where the converter's output goes.
    std::filesystem::create_directories(Path("maps"));
    // The upper-case extension has to find the *.mmap filter all the same.
    const std::string archive = Path("maps/plan.MMAP");
    HZIP hZip = CreateZip(archive.c_str(), "");
    const std::string document =
        ReadFile(std::string(NODARA_TEST_DATA) + "/exchange/archive-document.xml");
    ZipAdd(hZip, "Document.xml", document.data(), static_cast<unsigned int>(document.size()));
    ZipAdd(hZip, "bin/pic.png", png.data(), static_cast<unsigned int>(png.size()));
    // Attachments do not keep their names from the archive: this one is expected as notes.txt
    // further down, and bin/pic.png as file1.png.
    ZipAdd(hZip, "bin/att1", "remember", 8);
    CloseZipZ(hZip);
    const std::string folder = Path("files");
    std::filesystem::create_directories(folder);
    std::vector<std::string> startFolders;
    // Answers the folder dialog as if the user had chosen the files folder, and records where the
    // dialog started. Without an answer of this kind the attachments would have no known place to
    // be checked in.
    platform::SetCommonDialogHook(
        [&](const platform::CommonDialogRequest& request, platform::CommonDialogAnswer& answer) {
            startFolders.push_back(request.folder);
            answer.folder = folder;
            return true;
        });

    auto pDocument = NewDocument();
    ASSERT_TRUE(stockmaps::BuildMindMap(*pDocument, "Central Topic", IDocumentView::VIEW_MAP));
    const int result = CXMLMapImport::Import(*pDocument, archive.c_str(), "*");
    // The hook refers to locals of this test, so it is removed before the first ASSERT that could
    // leave early; the import's result is kept in a variable for that reason.
    platform::SetCommonDialogHook(nullptr);
    ASSERT_EQ(result, 1);
    // Asked once, starting beside the archive the user opened.
    ASSERT_EQ(startFolders.size(), 1U);
    // Compares the folders themselves, not their spelling, so a trailing separator or a symbolic
    // link makes no difference.
    EXPECT_TRUE(std::filesystem::equivalent(startFolders[0], Path("maps"))) << startFolders[0];
    EXPECT_TRUE(m_boxes.m_texts.empty());
    auto* pRoot = dynamic_cast<CDocumentNode*>(pDocument->GetDocumentNode());
    ASSERT_EQ(pRoot->GetSubNodes().size(), 1U);
    auto* pCentral = dynamic_cast<CNode*>(pRoot->GetSubNodes().front());
    EXPECT_EQ(std::string(pCentral->GetName()), "Year plan");
    ASSERT_EQ(pCentral->GetSubNodes().size(), 2U);
    auto* pBudget = dynamic_cast<CNode*>(pCentral->GetSubNodes().front());
    auto* pHiring = dynamic_cast<CNode*>(pCentral->GetSubNodes().back());
    EXPECT_EQ(std::string(pBudget->GetName()), "Budget");
    ASSERT_EQ(pHiring->GetSubNodes().size(), 1U);
    CBaseNode* pInterviews = pHiring->GetSubNodes().front();

    bool bNote = false;
    CString url;
    CString file;
    CBaseNode* pRelated = nullptr;
    // The note, the relation and the links all hang on the Budget topic as resource objects, so
    // one pass sorts them by type.
    for (CObjectRes* pObject : pBudget->GetResourceList()) {
        if (auto* pNote = dynamic_cast<CInternalTextObjectRes*>(pObject))
            bNote = pNote->GetInternalTextTERSize() > 0;
        // The relation is tried first, because the branch after it takes every other link.
        if (auto* pRelation = dynamic_cast<CRelationLink*>(pObject->GetObjectLink()))
            pRelated = pRelation->GetLinkTarget();
        else if (CObjectLink* pLink = pObject->GetObjectLink()) {
            // As the checks after the loop show, property 194 carries the web address and 191 the
            // path of the extracted file. Empty values are skipped, so an object with one of them
            // does not wipe out the other.
            if (!pLink->GetProperty("194").IsEmpty())
                url = pLink->GetProperty("194");
            if (!pLink->GetProperty("191").IsEmpty())
                file = pLink->GetProperty("191");
        }
    }
    EXPECT_TRUE(bNote);
    EXPECT_EQ(std::string(url), "https://example.org/plan");
    EXPECT_EQ(std::string(file), folder + "/notes.txt");
    EXPECT_EQ(ReadFile(folder + "/notes.txt"), "remember");
    EXPECT_EQ(ReadFile(folder + "/file1.png"), png);
    // Compares pointers, so the relation must lead to the very node in this document, not to one
    // of the same name.
    EXPECT_EQ(pRelated, pInterviews);
    // The "*" road leaves the converter's output for the next run to replace.
    EXPECT_TRUE(Exists(Path("nd~tmp.xml")));
}

// A note of bare text, in an XHTML body without markup or straight in the note's data, comes
// in as a plain note with its line breaks; only a body that is neither gets reported. What came
// in goes out and back unchanged.
TEST_F(XMLFilterTest, AnArchiveNoteOfBareTextComesInWithItsLineBreaks)
{
    InstallArchiveFilter();
    // The program's own editor reads the notes' text out, and writes it for the export.
    ASSERT_TRUE(m_hidden.Create(nullptr, "hidden", WS_CHILD, CRect(0, 0, 3000, 100),
                                CWnd::FromHandle(::GetDesktopWindow()), 9877));
    // Must be set before the first import and stay set through the export; the destructor takes it
    // back.
    m_app.m_pHiddenEditor = &m_hidden;

    // The first note's preview text stops at "Call the bank", so finding "& the post" later proves
    // that the body was read. &#10; is the line break inside each note, and the second note
    // escapes its angle brackets to show that they arrive as text.
    const std::string document =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<ap:Map xmlns:ap=\"urn:test:map\"><ap:OneTopic><ap:Topic OId=\"c1\">"
        "<ap:Text PlainText=\"Move\"/><ap:SubTopics>"
        "<ap:Topic OId=\"t1\"><ap:Text PlainText=\"Bank\"/><ap:NotesGroup><ap:NotesXhtmlData "
        "PreviewPlainText=\"Call the bank\"><html xmlns=\"http://www.w3.org/1999/xhtml\">Call the "
        "bank &amp; the post&#10;Bring the keys</html>"
        "</ap:NotesXhtmlData></ap:NotesGroup></ap:Topic>"
        "<ap:Topic OId=\"t2\"><ap:Text PlainText=\"Keys\"/><ap:NotesGroup><ap:NotesXhtmlData>"
        "Spare key &lt;hall&gt;&#10;Car key</ap:NotesXhtmlData></ap:NotesGroup></ap:Topic>"
        "</ap:SubTopics></ap:Topic></ap:OneTopic></ap:Map>\n";
    std::filesystem::create_directories(Path("maps"));
    const std::string archive = Path("maps/notes.mmap");
    HZIP hZip = CreateZip(archive.c_str(), "");
    ZipAdd(hZip, "Document.xml", document.data(), static_cast<unsigned int>(document.size()));
    CloseZipZ(hZip);

    // The note's text, lines apart, as its rich text holds it.
    const auto notes = [](CMindMapDoc& map) {
        std::vector<std::string> texts;
        auto* pRoot = dynamic_cast<CDocumentNode*>(map.GetDocumentNode());
        // Anything but one central topic gives an empty list, so the size check fails cleanly
        // instead of front() being called on an empty list.
        if (pRoot->GetSubNodes().size() != 1)
            return texts;
        // Follows the order of the topics, so the first text belongs to Bank and the second to
        // Keys.
        for (CBaseNode* pTopic : pRoot->GetSubNodes().front()->GetSubNodes())
            for (CObjectRes* pObject : dynamic_cast<CNode*>(pTopic)->GetResourceList())
                if (auto* pNote = dynamic_cast<CInternalTextObjectRes*>(pObject))
                    texts.emplace_back(pNote->GetInternalTextRTF().GetString());
        return texts;
    };
    // Checks that both lines are present, in order, with an RTF line or paragraph break between
    // them. A failing ASSERT leaves just this lambda, and the test goes on with the next note.
    const auto expectLines = [](const std::string& rtf, const char* first, const char* second) {
        const size_t a = rtf.find(first);
        const size_t b = rtf.find(second);
        ASSERT_NE(a, std::string::npos) << rtf;
        ASSERT_NE(b, std::string::npos) << rtf;
        ASSERT_LT(a, b);
        const std::string between = rtf.substr(a, b - a);
        EXPECT_TRUE(between.find("\\line") != std::string::npos
                    || between.find("\\par") != std::string::npos)
            << rtf;
    };

    auto pDocument = NewDocument();
    ASSERT_TRUE(stockmaps::BuildMindMap(*pDocument, "Central Topic", IDocumentView::VIEW_MAP));
    ASSERT_EQ(CXMLMapImport::Import(*pDocument, archive.c_str(), "*"), 1);
    // front() is evaluated only when the check fails, which means there is a text to show.
    EXPECT_TRUE(m_boxes.m_texts.empty()) << m_boxes.m_texts.front();
    std::vector<std::string> texts = notes(*pDocument);
    ASSERT_EQ(texts.size(), 2U);
    expectLines(texts[0], "Call the bank & the post", "Bring the keys");
    expectLines(texts[1], "Spare key <hall>", "Car key");

    pDocument->UpdateDirtyObjects();
    // The plain writer will do here: the file is read back, not compared with a golden one, so
    // today's date does no harm.
    CXMLExport writer(pDocument.get());
    ASSERT_TRUE(writer.ExportDocument(Path("notes.xml").c_str(), ""));
    auto pBack = NewDocument();
    ASSERT_TRUE(stockmaps::BuildMindMap(*pBack, "Central Topic", IDocumentView::VIEW_MAP));
    // An empty sheet name means that the file is already in the map format, so neither a converter
    // nor a sheet takes part.
    ASSERT_EQ(CXMLMapImport::Import(*pBack, Path("notes.xml").c_str(), ""), 1);
    EXPECT_TRUE(m_boxes.m_texts.empty()) << m_boxes.m_texts.front();
    texts = notes(*pBack);
    ASSERT_EQ(texts.size(), 2U);
    // The same expectations as after the first import, so a text escaped twice or a line break
    // lost on the way would show here.
    expectLines(texts[0], "Call the bank & the post", "Bring the keys");
    expectLines(texts[1], "Spare key <hall>", "Car key");
}

} // namespace
} // namespace doctest
