/*
 * Tests the export of a map to a Word document, from its small static helpers up to whole runs.
 * The helpers are called directly with tables of inputs and results. For a whole run the fixture
 * builds a map of a few branches, a test adds what it needs, and Execute writes plans.docx, whose
 * XML parts are then unpacked with WordPart and compared, often as the short lines WordParagraphs
 * makes. Changes to map and settings have to come before Execute. The fixture also alters the
 * search path, the resource handle and the registered Word version, which are shared by the whole
 * process, so its destructor has to undo them.
 */
#include "exchange/WordExport.h"

#include "../../../NdBase/tests/RecordingStorage.h"
#include "../document/TestMap.h"
#include "document/SummaryInfo.h"
#include "exchange/Word.h"
#include "web/ImageExport.h"

#include <NdBase/BaseNode.h>
#include <NdBase/BranchRelationObjectRes.h>
#include <NdBase/ContainerNode.h>
#include <NdBase/DocumentNode.h>
#include <NdBase/ImageObjectRes.h>
#include <NdBase/InternalTextObjectRes.h>
#include <NdBase/Node.h>
#include <NdBase/PropertyIds.h>
#include <NdBase/RelationLinkBezier.h>
#include <NdBase/SoundObjectRes.h>
#include <NdBase/TextNote.h>
#include <NdBase/TextObjectRes.h>
#include <NdBase/TextView.h>
#include <NdBase/UrlLink.h>
#include <NdBase/VideoObjectRes.h>

#include <NormalisedXml.h>
#include <comutil.h>
#include <gdiplus.h>
#include <msword.h>
#include <ole2.h>
#include <winreg.h>
#include <zipkit.h>

#include <gtest/gtest.h>
#include <platform/CommonDialogTest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <thread>

namespace doctest {
namespace {

// The sixteen bytes differ from one another, so an expected bookmark name shows exactly where the
// id was cut off.
const GUID kWordTestId = {
    0x0A1B2C3D, 0x4E5F, 0x6071, {0x82, 0x93, 0xA4, 0xB5, 0xC6, 0xD7, 0xE8, 0xF9}};

// Unpacks one part of a docx, which is a zip archive, into memory. A package that doesn't open or
// a part that isn't found gives an empty string, so callers notice it when a search or comparison
// on the text fails.
std::string WordPart(const std::string& package, const char* name)
{
    HZIP hZip = OpenZip(package.c_str(), nullptr);
    if (!hZip)
        return std::string();
    int index = -1;
    ZIPENTRY entry{};
    std::string text;
    if (FindZipItem(hZip, name, false, &index, &entry) == ZR_OK && index >= 0) {
        // The string gets its full unpacked size first, because UnzipItem writes into the buffer
        // it is given and doesn't grow it.
        text.assign(static_cast<size_t>(entry.unc_size), '\0');
        UnzipItem(hZip, index, text.data(), static_cast<unsigned>(text.size()));
    }
    CloseZip(hZip);
    return text;
}

/// The paragraphs of document.xml as "Style: text", fields' codes left out.
std::vector<std::string> WordParagraphs(const std::string& document)
{
    std::vector<std::string> paragraphs;
    // The match is lazy so that it ends at the nearest closing tag instead of swallowing the
    // following paragraphs. It takes opening tags without attributes, and since the dot doesn't
    // match a line break, a paragraph has to stand on one line.
    static const std::regex paragraph("<w:p>(.*?)</w:p>");
    static const std::regex style("<w:pStyle w:val=\"([^\"]*)\"/>");
    // Field codes stand in another element than w:t, which is how they drop out of the result.
    static const std::regex text("<w:t xml:space=\"preserve\">([^<]*)</w:t>");
    for (auto it = std::sregex_iterator(document.begin(), document.end(), paragraph);
         it != std::sregex_iterator(); ++it) {
        const std::string body = (*it)[1].str();
        std::smatch found;
        // A paragraph that names no style counts as "Normal".
        std::string line = std::regex_search(body, found, style) ? found[1].str() : "Normal";
        line += ":";
        for (auto t = std::sregex_iterator(body.begin(), body.end(), text);
             t != std::sregex_iterator(); ++t)
            line += " " + (*t)[1].str();
        paragraphs.push_back(line);
    }
    return paragraphs;
}

// Word allows bookmark names of at most 40 characters, so the id at the end is cut to whatever
// room the prefix and the numbers leave. "img_br_120_80_10_5_" takes 19 characters and leaves 21
// of the id's 32 digits; "hlnk_at_" takes 8 and just fits the whole id.
TEST(WordExportNames, BookmarkNamesKeepTheirFormCutTo40Characters)
{
    const struct
    {
        CWordExport::BookmarkKind kind;
        // Picture and comment names carry four numbers. A minus sign is written as an underscore,
        // so -40 after its separator becomes "__40". The kinds with an empty list show no numbers
        // in their names.
        int numbers[4];
        const char* name;
    } cases[] = {
        {CWordExport::kBranchPicture, {120, 80, 10, 5}, "img_br_120_80_10_5_0A1B2C3D4E5F60718293A"},
        {CWordExport::kFloatingPicture,
         {32, 32, -40, -7},
         "img_fl_32_32__40__7_0A1B2C3D4E5F60718293"},
        {CWordExport::kFloatingComment,
         {100, 20, 0, -1},
         "cmt_fl_100_20_0__1_0A1B2C3D4E5F60718293A"},
        {CWordExport::kAttachedPicture, {32, 32, 0, 0}, "img_at_32_32_0_0_0A1B2C3D4E5F60718293A4B"},
        {CWordExport::kObjectHyperlink, {}, "hlnk_at_0A1B2C3D4E5F60718293A4B5C6D7E8F9"},
        {CWordExport::kRelationTarget, {}, "brt_0A1B2C3D4E5F60718293A4B5C6D7E8F9"},
        {CWordExport::kButton, {}, "btn_at_0A1B2C3D4E5F60718293A4B5C6D7E8F9"},
    };
    for (const auto& c : cases) {
        const CString name = CWordExport::BookmarkName(c.kind, kWordTestId, c.numbers[0],
                                                       c.numbers[1], c.numbers[2], c.numbers[3]);
        EXPECT_EQ(std::string(name.GetString()), c.name);
        EXPECT_LE(name.GetLength(), 40);
    }
    // Names of these two kinds end in a number instead of the object's id, so the test can check
    // their form but not a fixed value.
    for (const auto kind : {CWordExport::kNoImportText, CWordExport::kNoImportPicture}) {
        const std::string name = CWordExport::BookmarkName(kind, kWordTestId).GetString();
        EXPECT_TRUE(std::regex_match(name, std::regex("(txt|img)_noimp_[0-9]+"))) << name;
    }
}

// Both sides are multiplied by the square root of the wanted area over the present one. For 200 x
// 100 that is the root of 6400 / 20000, about 0.566, giving 113.1 x 56.6. The result tells whether
// the size was changed.
TEST(WordExportPictures, LargePicturesShrinkToTheAreaKeepingTheirShape)
{
    double width = 200, height = 100;
    EXPECT_TRUE(CWordExport::ScaleToArea(6400, width, height));
    EXPECT_NEAR(width, 113.1, 0.1);
    EXPECT_NEAR(height, 56.6, 0.1);
    EXPECT_NEAR(width * height, 6400, 0.5);
    // 60 x 60 is 3600, already below 6400, so the sizes must come back untouched: small pictures
    // are never enlarged to fill the area.
    width = height = 60;
    EXPECT_FALSE(CWordExport::ScaleToArea(6400, width, height));
    EXPECT_EQ(width, 60);
    EXPECT_EQ(height, 60);
}

// The rewriting works on raw RTF text, where a backslash in a path is written doubled. Such a pair
// becomes one forward slash, while a single backslash, as in the second case, stays as it is. The
// address runs up to the closing brace, so spaces inside it end up within the quotes.
TEST(WordExportNotes, HyperlinkFieldsAreQuotedWithForwardSlashes)
{
    // The third case has two fields in one text, and both must be rewritten. The last one has no
    // closing brace to end the address, so the text is returned unchanged.
    const std::pair<const char*, const char*> cases[] = {
        {"{\\field{\\*\\fldinst HYPERLINK c:\\\\docs\\\\a b.doc}{\\fldrslt x}}",
         "{\\field{\\*\\fldinst HYPERLINK \"c:/docs/a b.doc\"}{\\fldrslt x}}"},
        {"{\\*\\fldinst HYPERLINK http://x.org/a\\b}",
         "{\\*\\fldinst HYPERLINK \"http://x.org/a\\b\"}"},
        {"a\\fldinst HYPERLINK one} b \\fldinst HYPERLINK two}",
         "a\\fldinst HYPERLINK \"one\"} b \\fldinst HYPERLINK \"two\"}"},
        {"{\\rtf1 no fields}", "{\\rtf1 no fields}"},
        {"\\fldinst HYPERLINK never closed", "\\fldinst HYPERLINK never closed"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(CWordExport::RewriteHyperlinkFieldText(in), out);
}

// Compares the settings' keys by name, type and position, on saving and on loading. A renamed or
// moved key fails here, as does a new one on the saving side.
TEST(WordExportSettings, KeysAreStoredAndAskedInTheirOrder)
{
    CWordExport settings;
    recordingtest::CRecordingStorage storage;
    // The recording storage notes each stored key as "name:type", which is the form of the
    // expected list.
    ASSERT_TRUE(settings.Save(&storage, false));
    const std::vector<std::string> expected = {
        "Template:string",
        "IncludeMap:bool",
        "IncludeTOC:bool",
        "UseNumbering:bool",
        "NumbersUntil:int",
        "IncludeTextNotes:bool",
        "IncludeBranchPictures:bool",
        "IncludeFloatingPictures:bool",
        "IncludeFloatingComments:bool",
        "IncludeComments:bool",
        "IncludeBranchRelations:bool",
        "IncludeTextDocuments:bool",
        "IncludeButtons:bool",
        "IncludeHypertext:bool",
        "IncludeFlashFiles:bool",
        "IncludePictures:bool",
        "IncludePicturesAsHyperlink:bool",
        "IncludeVideos:bool",
        "IncludeVideosAsHyperlink:bool",
        "IncludeSounds:bool",
        "IncludeSoundsAsHyperlink:bool",
    };
    EXPECT_EQ(storage.Saved(), expected);
    recordingtest::CRecordingStorage asked;
    settings.Load(&asked);
    // Loading may ask for further keys after these, so the count is a lower bound; it also keeps
    // the index in the loop below within range.
    ASSERT_GE(asked.Asked().size(), expected.size());
    // Asked keys are recorded without a type, so the type is borrowed from the expected entry:
    // "NumbersUntil" plus ":int" is compared with "NumbersUntil:int".
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(asked.Asked()[i] + expected[i].substr(expected[i].find(':')), expected[i]);
    // Missing keys leave the defaults.
    EXPECT_TRUE(settings.m_bIncludeMap);
    // The runs below rely on this default: the fixture leaves it alone, and the heading styles
    // keep their numbering down to level 3.
    EXPECT_EQ(settings.m_nNumbersUntil, 3);
    EXPECT_TRUE(settings.m_bIncludeVideosAsHyperlink);
    EXPECT_FALSE(settings.m_bIncludePicturesAsHyperlink);
}

// Two characters are enough for both one and two digits. "Word.Application.12" gives "12", and
// "Word.Application.9" gives ".9", which is 9 once the dot is dropped. Text that isn't a number,
// or no text, gives 0.
TEST(WordVersion, TheLastTwoCharactersOfCurVerWithoutDots)
{
    const std::pair<const char*, int> cases[] = {{"Word.Application.12", 12},
                                                 {"Word.Application.9", 9},
                                                 {"Word.Application.11", 11},
                                                 {"8", 8},
                                                 {"", 0},
                                                 {"Word.Application.x", 0}};
    for (const auto& [value, version] : cases)
        EXPECT_EQ(CWord::VersionFromCurVer(value), version) << value;
}

// Prepares a run that can succeed as it stands: a map with the branches "Branch 1" to "Branch 3"
// below the main node, "Detail" below the first, a template, a target in the test's own folder and
// a registered Word version. Tests change single pieces of this before they call Execute.
class WordExportTest : public DocumentTest
{
protected:
    WordExportTest()
        : m_pDocument(NewDocument())
    {
        // Makes one main node with three branches. It has to run before the lookups below, which
        // take the first node under the root as the main one.
        BuildMap(*m_pDocument, 1, 3);
        m_pDocument->SetTitle("Plans");
        m_pRoot = dynamic_cast<CDocumentNode*>(m_pDocument->GetDocumentNode());
        m_pMain = m_pRoot->GetSubNodes().front();
        int n = 0;
        for (CBaseNode* pSub : m_pMain->GetSubNodes())
            Name(pSub, ("Branch " + std::to_string(++n)).c_str());
        // "Detail" gives the map a second level, so that a plain run already shows Heading2 and
        // TOC2.
        CBaseNode* pFirst = m_pMain->GetSubNodes().front();
        CBaseNode* pDeep = m_pRoot->CreateNode(pFirst);
        pFirst->InsertBack(pDeep);
        Name(pDeep, "Detail");
        m_export.SetOwner(m_pDocument.get());
        m_export.SetExportNode(dynamic_cast<CNode*>(m_pMain));
        m_export.SetTemplateFile(CString(NODARA_WORD_TEMPLATES) + "/Classic_word.dot");
        // The folder is passed with its closing slash.
        m_export.m_tempFolder = (m_folder.string() + "/").c_str();
        // The picture of the map is left out, so the expected paragraphs begin with the title.
        m_export.m_bIncludeMap = false;
        m_export.SetTarget(Path("plans.docx").c_str());
        // Execute refuses to run without a supported version in the registry, so every test starts
        // with one that works.
        SetCurVer("Word.Application.12");
        // The texts of the run's messages are the program's.
        m_hResources = AfxGetResourceHandle();
        // The earlier handle is kept in m_hResources, since this setting outlives the test and the
        // destructor has to put it back.
        AfxSetResourceHandle(::GetModuleHandleA(nullptr));
        // The desktop's opener is a stand-in that notes what it was asked to open.
        const std::filesystem::path bin = m_folder / "bin";
        std::filesystem::create_directories(bin);
        // The script appends its first argument to opened.txt, which OpenedByDesktop reads. The
        // unnamed stream is closed at the end of the statement, so the script is complete before
        // it can be started.
        std::ofstream(bin / "xdg-open")
            << "#!/bin/sh\necho \"$1\" >> \"" << (m_folder / "opened.txt").string() << "\"\n";
        // Without the execute permission the search along PATH would pass over the script and
        // could reach the real opener.
        std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
        const char* path = std::getenv("PATH");
        // The value is copied because the setenv call below may invalidate the pointer from
        // getenv. The fallback covers an environment without PATH, as a string can't be built from
        // null.
        m_oldPath = path ? path : "/usr/bin:/bin";
        setenv("PATH", (bin.string() + ":" + m_oldPath).c_str(), 1);
    }
    ~WordExportTest() override
    {
        setenv("PATH", m_oldPath.c_str(), 1);
        AfxSetResourceHandle(m_hResources);
        // Removes the version that the constructor or a test registered, so that it doesn't carry
        // over into the next test.
        RegDeleteKeyA(HKEY_CLASSES_ROOT, "Word.Application\\CurVer");
    }

    /// What the desktop's opener was asked to open, once it was asked.
    std::string OpenedByDesktop() const
    {
        // The opener is a process of its own and may write its note after Execute has returned, so
        // the file is polled every 20 milliseconds. After two minutes the wait ends with an empty
        // string, which fails the caller's comparison instead of hanging the run.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        for (;;) {
            // The file is opened anew in each round, because it doesn't exist until the script has
            // run.
            std::ifstream in(m_folder / "opened.txt");
            std::string line;
            if (std::getline(in, line) || std::chrono::steady_clock::now() > giveUp)
                return line;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    // Sets a node's visible text through its text view. A node that isn't a container, or has no
    // such view, is left as it is.
    static void Name(CBaseNode* pNode, const char* text)
    {
        auto* pContainer = dynamic_cast<CContainerNode*>(pNode);
        if (auto* pText = pContainer ? dynamic_cast<CTextView*>(pContainer->GetObjectA("CTextView"))
                                     : nullptr)
            pText->SetText(text);
    }
    // Registers the given version as the current one. Null just removes the key, which stands for
    // a machine without Word.
    static void SetCurVer(const char* value)
    {
        RegDeleteKeyA(HKEY_CLASSES_ROOT, "Word.Application\\CurVer");
        if (value)
            RegSetValueA(HKEY_CLASSES_ROOT, "Word.Application\\CurVer", REG_SZ, value,
                         static_cast<DWORD>(strlen(value)));
    }

    // Declared before m_export, so the document is destroyed after it; the export is given a plain
    // pointer to the document as its owner.
    std::unique_ptr<CMindMapDoc> m_pDocument;
    // This and m_pMain point into the document's tree and own nothing.
    CDocumentNode* m_pRoot = nullptr;
    CBaseNode* m_pMain = nullptr;
    CWordExport m_export;
    std::string m_oldPath;
    HINSTANCE m_hResources = nullptr;
};

// The title comes from the main node's text, "Main 1", and not from the document's title, "Plans".
// The branches directly below the main node are level 1. The title and four contents entries make
// five paragraphs before the first heading, a count that the test of relations relies on.
TEST_F(WordExportTest, WritesTitleHeadingsByLevelAndTheTableOfContents)
{
    ASSERT_EQ(m_export.Execute(), 0);
    const std::string document = WordPart(Path("plans.docx"), "word/document.xml");
    const std::vector<std::string> paragraphs = WordParagraphs(document);
    const std::vector<std::string> expected = {
        "Title: Main 1",    "TOC1: Branch 1 2",   "TOC2: Detail 2",
        "TOC1: Branch 2 2", "TOC1: Branch 3 2",   "Heading1: Branch 1",
        "Heading2: Detail", "Heading1: Branch 2", "Heading1: Branch 3",
        "Normal:",
    };
    EXPECT_EQ(paragraphs, expected);
    // The document is handed to the person in the desktop's program.
    EXPECT_EQ(OpenedByDesktop(), Path("plans.docx"));
    // Headings 4 to 9 lose their outline numbering, the first three keep it.
    const std::string styles = WordPart(Path("plans.docx"), "word/styles.xml");
    for (int level = 1; level <= 9; ++level) {
        // The closing quote is part of the search, so only the style with exactly this id matches
        // and not a longer id that begins the same way.
        const size_t at = styles.find("w:styleId=\"Heading" + std::to_string(level) + "\"");
        ASSERT_NE(at, std::string::npos);
        // The cut at the closing tag keeps the numbering of a later style from being counted for
        // this one.
        const std::string style = styles.substr(at, styles.find("</w:style>", at) - at);
        EXPECT_EQ(style.find("<w:numPr>") != std::string::npos, level <= 3) << level;
    }
}

// Depth past nine stays at Heading 9; a heading inside a note is body text there; the map's
// summary becomes the document's properties; a hypertext link is a hyperlink whose target is in
// the relations; a large picture is written at the size that fits the area, its shape kept.
TEST_F(WordExportTest, DeepHeadingsNotesPropertiesLinksAndPicturesAsWritten)
{
    CBaseNode* pParent = m_pMain->GetSubNodes().back(); // "Branch 3", depth 1
    // Adds a chain of nine nodes, each below the last, for depths 2 to 10. Together with "Branch
    // 3" this goes one level past Word's nine heading styles.
    for (int depth = 2; depth <= 10; ++depth) {
        CBaseNode* pChild = m_pRoot->CreateNode(pParent);
        pParent->InsertBack(pChild);
        Name(pChild, ("Level " + std::to_string(depth)).c_str());
        pParent = pChild;
    }
    CBaseNode* pSecond = *std::next(m_pMain->GetSubNodes().begin());
    auto* pNote = m_pDocument->CreateTypedObject<CInternalTextObjectRes>("CInternalTextObjectRes");
    // The note brings its own "heading 1" style with an outline level. If it came through as a
    // heading, it would mix with the map's headings, so the test expects "Inner heading" as a
    // Normal paragraph.
    pNote->SetInternalText("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}"
                           "{\\stylesheet{\\s0 Normal;}{\\s1\\outlinelevel0\\b\\fs32 heading 1;}}"
                           "\\pard\\s1\\outlinelevel0\\b\\fs32 Inner heading\\par"
                           "\\pard\\plain Body text\\par}");
    pSecond->AddResourceObject(pNote);
    auto* pHypertext = m_pDocument->CreateTypedObject<CTextObjectRes>("CTextObjectRes");
    auto* pUrl = m_pDocument->CreateTypedObject<CUrlLink>("CUrlLink");
    pUrl->UpdateProperty(PROP_URL, "https://example.org/plan");
    pHypertext->SetObjectLink(pUrl);
    pHypertext->SetText("The plan");
    pSecond->AddResourceObject(pHypertext);
    // 266 x 133 pixels are 199.5 x 99.75 points: twice as wide as high, larger than 6400.
    {
        Gdiplus::Bitmap picture(266, 133, Gdiplus::PixelFormat32bppARGB);
        ASSERT_TRUE(CImageExport::SaveImage(picture, Path("wide.png").c_str(), u"image/png", 100));
    }
    auto* pImage = m_pDocument->CreateTypedObject<CImageObjectRes>("CImageObjectRes");
    pImage->SetPath(Path("wide.png").c_str());
    pSecond->AddResourceObject(pImage);
    // The cast picks the title of the summary; called directly, SetTitle is the document's own,
    // which the fixture uses.
    static_cast<CSummaryInfo&>(*m_pDocument).SetTitle("Plans");
    m_pDocument->SetSubject("Harbour works");
    m_pDocument->SetAuthor("Ann Lee");
    m_pDocument->SetKeywords("quay; boats");
    m_pDocument->SetComments("For the board");
    m_pDocument->SetCategory("Plans");
    m_pDocument->SetManager("Bo Ray");
    // The ampersand checks the escaping: it has to appear as &amp; in app.xml.
    m_pDocument->SetCompany("Tidewater & Co");
    ASSERT_EQ(m_export.Execute(), 0);
    const std::string docx = Path("plans.docx");
    const std::string document = WordPart(docx, "word/document.xml");

    std::vector<std::string> headings;
    // Contents entries begin with "TOC", so the test for "Heading" at the start leaves them out
    // although they hold the same texts.
    for (const std::string& paragraph : WordParagraphs(document))
        if (paragraph.rfind("Heading", 0) == 0 && paragraph.find("Level") != std::string::npos)
            headings.push_back(paragraph);
    const std::vector<std::string> expected = {
        "Heading2: Level 2", "Heading3: Level 3", "Heading4: Level 4",
        "Heading5: Level 5", "Heading6: Level 6", "Heading7: Level 7",
        "Heading8: Level 8", "Heading9: Level 9", "Heading9: Level 10",
    };
    EXPECT_EQ(headings, expected);
    const std::vector<std::string> paragraphs = WordParagraphs(document);
    const auto inner = std::find(paragraphs.begin(), paragraphs.end(), "Normal: Inner heading");
    ASSERT_NE(inner, paragraphs.end()) << document;
    EXPECT_EQ(*std::next(inner), "Normal: Body text");
    // The note's text follows directly after the heading of the branch it is attached to.
    EXPECT_EQ(std::prev(inner)->rfind("Heading1: Branch 2", 0), 0U);

    // The hyperlink wraps its text and names a relation whose target is the address.
    std::smatch link;
    // The lookahead stops the match at the first closing hyperlink tag. Without it, the id of one
    // link could be paired with the text of another further on.
    ASSERT_TRUE(std::regex_search(
        document, link,
        std::regex("<w:hyperlink r:id=\"(rId[0-9]+)\"[^>]*>(?:(?!</w:hyperlink>).)*"
                   ">The plan</w:t>")))
        << document;
    const std::string rels = WordPart(docx, "word/_rels/document.xml.rels");
    // The id captured in the document has to lead to the address in the relations part. The
    // pattern accepts the address with or without a slash at its end.
    EXPECT_TRUE(std::regex_search(rels, std::regex("Id=\"" + link[1].str()
                                                   + "\"[^>]*relationships/hyperlink\" "
                                                     "Target=\"https://example.org/plan/?\"")))
        << rels;

    // 6400 square points at 2:1 are 113.1 x 56.6 points; a point is 12700 EMU.
    std::smatch extent;
    ASSERT_TRUE(std::regex_search(document, extent,
                                  std::regex("<wp:extent cx=\"([0-9]+)\" cy=\"([0-9]+)\"")))
        << document;
    // The scale is the root of 6400 / 19900, about 0.567, so 199.5 points become 113.1; in the
    // file that is a cx of roughly 1,436,800.
    EXPECT_NEAR(std::stod(extent[1].str()) / 12700, 113.1, 0.1);
    EXPECT_NEAR(std::stod(extent[2].str()) / 12700, 56.6, 0.1);

    const struct
    {
        const char* part;
        const char* element;
    } properties[] = {
        {"docProps/core.xml", "<dc:title>Plans</dc:title>"},
        {"docProps/core.xml", "<dc:subject>Harbour works</dc:subject>"},
        {"docProps/core.xml", "<dc:creator>Ann Lee</dc:creator>"},
        {"docProps/core.xml", "<cp:keywords>quay; boats</cp:keywords>"},
        {"docProps/core.xml", "<dc:description>For the board</dc:description>"},
        {"docProps/core.xml", "<cp:category>Plans</cp:category>"},
        {"docProps/app.xml", "<Manager>Bo Ray</Manager>"},
        {"docProps/app.xml", "<Company>Tidewater &amp; Co</Company>"},
    };
    for (const auto& property : properties) {
        const std::string part = WordPart(docx, property.part);
        EXPECT_NE(part.find(property.element), std::string::npos) << property.element << part;
    }
}

// The parts the export writes for a small map: title, contents, headings with their numbering,
// a comment, a see-reference to a later branch with its bookmarks, and the map's summary. What
// differs from run to run is masked: the dates, the login that writes the comment, the objects'
// ids in bookmark names.
TEST_F(WordExportTest, ASmallMapIsWrittenAsItsGoldenParts)
{
    // The iterator steps over "Branch 2", leaving the first branch as the start of the relation
    // and the third as its target.
    auto it = m_pMain->GetSubNodes().begin();
    CBaseNode* pFirst = *it++;
    ++it;
    auto* pThird = dynamic_cast<CNode*>(*it);
    auto* pComment = m_pDocument->CreateTypedObject<CTextNote>("CTextNote");
    pThird->SetTextNote(pComment);
    pComment->SetText("Ask the harbour master\nbefore May");
    auto* pRelation =
        m_pDocument->CreateTypedObject<CBranchRelationObjectRes>("CBranchRelationObjectRes");
    auto* pLink = m_pDocument->CreateTypedObject<CRelationLinkBezier>("CRelationLinkBezier");
    pRelation->SetObjectLink(pLink);
    // The relation hangs on "Branch 1" and its link names the target, so the reference is written
    // before the heading it points to.
    pLink->SetLinkTarget(pThird);
    pFirst->AddResourceObject(pRelation);
    static_cast<CSummaryInfo&>(*m_pDocument).SetTitle("Harbour plans");
    m_pDocument->SetAuthor("Ann Lee");
    m_pDocument->SetSubject("Harbour works");
    m_pDocument->SetKeywords("quay");
    std::srand(7); // the numbers of the bookmarks that the import skips
    ASSERT_EQ(m_export.Execute(), 0);

    const std::string docx = Path("plans.docx");
    const auto masked = [](std::string xml) {
        xml = std::regex_replace(xml, std::regex("\\d{4}-\\d\\d-\\d\\dT[0-9:]+Z"), "DATE");
        xml = std::regex_replace(xml, std::regex("w:author=\"[^\"]*\""), "w:author=\"AUTHOR\"");
        // Ids may be cut to make a name fit, hence the range of lengths; the lower bound of 16
        // leaves short numbers alone. The numbers of the bookmarks to be skipped are therefore not
        // masked, and it is the fixed seed above that keeps them the same from run to run.
        return std::regex_replace(xml, std::regex("_[0-9A-F]{16,32}"), "_ID");
    };
    const std::string golden = std::string(NODARA_TEST_DATA) + "/word/export-small/";
    // NODARA_UPDATE_GOLDEN=1 writes what the export writes now as the expected parts.
    const bool update = std::getenv("NODARA_UPDATE_GOLDEN") != nullptr;
    for (const auto& [part, file] : {std::pair{"word/document.xml", "document.xml"},
                                     std::pair{"word/styles.xml", "styles.xml"},
                                     std::pair{"word/comments.xml", "comments.xml"},
                                     std::pair{"docProps/core.xml", "core.xml"}}) {
        const std::string written = officetest::NormalisedXml(masked(WordPart(docx, part)));
        // In an update run the file is closed at the end of this statement and read back in the
        // next one, so the comparison is then with what was just written.
        if (update)
            std::ofstream(golden + file, std::ios::binary) << written;
        EXPECT_EQ(written, officetest::NormalisedXml(ReadFile(golden + file))) << part;
    }
}

// Each line of the note becomes text of its own in comments.xml, and the comment's range in the
// document has to enclose the heading of the branch that carries it.
TEST_F(WordExportTest, ABranchCommentBecomesAWordComment)
{
    auto* pNode = dynamic_cast<CNode*>(m_pMain->GetSubNodes().back());
    ASSERT_NE(pNode, nullptr);
    auto* pNote = m_pDocument->CreateTypedObject<CTextNote>("CTextNote");
    ASSERT_NE(pNote, nullptr);
    pNode->SetTextNote(pNote);
    pNote->SetText("Check\nthis");
    ASSERT_EQ(m_export.Execute(), 0);
    const std::string comments = WordPart(Path("plans.docx"), "word/comments.xml");
    // The leading bracket and the closing tag make sure that "Check" is a whole run and the line
    // break didn't stay inside it.
    EXPECT_NE(comments.find(">Check</w:t>"), std::string::npos) << comments;
    EXPECT_NE(comments.find(">this</w:t>"), std::string::npos);
    const std::string document = WordPart(Path("plans.docx"), "word/document.xml");
    const size_t start = document.find("<w:commentRangeStart w:id=\"0\"/>");
    const size_t end = document.find("<w:commentRangeEnd w:id=\"0\"/>");
    ASSERT_NE(start, std::string::npos);
    ASSERT_NE(end, std::string::npos);
    EXPECT_NE(document.substr(start, end - start).find("Branch 3"), std::string::npos);
    EXPECT_EQ(OpenedByDesktop(), Path("plans.docx"));
}

// Tries no registered version at all and then version 8. Both must give -1, one message and no
// file.
TEST_F(WordExportTest, WithoutASupportedVersionTheRunFailsAndSaysSo)
{
    for (const char* value : {static_cast<const char*>(nullptr), "Word.Application.8"}) {
        SetCurVer(value);
        // Cleared for each round, so that the count of one below belongs to this run alone.
        m_boxes.m_texts.clear();
        EXPECT_EQ(m_export.Execute(), -1);
        ASSERT_EQ(m_boxes.m_texts.size(), 1U);
        EXPECT_EQ(m_boxes.m_texts[0], "Microsoft Word version not supported");
    }
    EXPECT_FALSE(Exists(Path("plans.docx")));
}

TEST_F(WordExportTest, CheckingAsYouTypeComesBackAfterAFailedRun)
{
    // A running instance is used, and its options are as they were after the run.
    CLSID clsid{};
    // Creates the instance that Execute is then expected to find and use, which is why
    // m_bStartedWord stays false below.
    ASSERT_EQ(CLSIDFromProgID(u"Word.Application", &clsid), S_OK);
    Word::_Application* pRunning = nullptr;
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_SERVER, IID__WordApplication,
                               reinterpret_cast<void**>(&pRunning)),
              S_OK);
    Word::Options* pOptions = nullptr;
    ASSERT_EQ(pRunning->get_Options(&pOptions), S_OK);
    // Both starting values are tried, because a run that simply switched the check on or off at
    // its end would pass with one of them.
    for (const VARIANT_BOOL before : {VARIANT_TRUE, VARIANT_FALSE}) {
        pOptions->put_CheckSpellingAsYouType(before);
        pOptions->put_CheckGrammarAsYouType(VARIANT_TRUE);
        m_export.SetTarget(Path("missing/plans.docx").c_str()); // SaveAs fails
        EXPECT_EQ(m_export.Execute(), -1);
        EXPECT_FALSE(m_export.m_bStartedWord);
        VARIANT_BOOL spelling = 0, grammar = 0;
        pOptions->get_CheckSpellingAsYouType(&spelling);
        pOptions->get_CheckGrammarAsYouType(&grammar);
        EXPECT_EQ(spelling, before);
        EXPECT_EQ(grammar, VARIANT_TRUE); // the export leaves the grammar check alone
    }
    // Both references have to go before the last run. While one is held the instance may stay
    // alive, and the run would join it instead of starting its own.
    pOptions->Release();
    pRunning->Release();

    // With none running, the run starts one.
    m_export.SetTarget(Path("plans.docx").c_str());
    EXPECT_EQ(m_export.Execute(), 0);
    EXPECT_TRUE(m_export.m_bStartedWord);
    EXPECT_EQ(OpenedByDesktop(), Path("plans.docx"));
}

// Returns -1 like an unsupported version does, but no message box may appear.
TEST_F(WordExportTest, AMissingTemplateFailsWithoutAMessage)
{
    m_export.SetTemplateFile(Path("none.dot").c_str());
    EXPECT_EQ(m_export.Execute(), -1);
    EXPECT_TRUE(m_boxes.m_texts.empty());
}

TEST_F(WordExportTest, RelationsBecomeSeeReferencesForwardButNotIntoExcludedBranches)
{
    auto it = m_pMain->GetSubNodes().begin();
    CBaseNode* pFirst = *it++;
    CBaseNode* pSecond = *it++;
    CBaseNode* pThird = *it;
    // The excluded branch is added as the fourth under the main node, after the three that the
    // iterator has already picked out.
    CBaseNode* pHidden = m_pRoot->CreateNode(m_pMain);
    m_pMain->InsertBack(pHidden);
    Name(pHidden, "Hidden");
    pHidden->SetIncludeInExport(false);
    // The relation object belongs to the branch it starts from, and its link object carries the
    // target.
    const auto relate = [this](CBaseNode* pFrom, CBaseNode* pTo) {
        auto* pRelation =
            m_pDocument->CreateTypedObject<CBranchRelationObjectRes>("CBranchRelationObjectRes");
        auto* pLink = m_pDocument->CreateTypedObject<CRelationLinkBezier>("CRelationLinkBezier");
        pRelation->SetObjectLink(pLink);
        pLink->SetLinkTarget(pTo);
        pFrom->AddResourceObject(pRelation);
    };
    relate(pFirst, pThird);   // written before its target
    relate(pSecond, pHidden); // into a branch left out
    ASSERT_EQ(m_export.Execute(), 0);
    const std::string document = WordPart(Path("plans.docx"), "word/document.xml");
    const std::vector<std::string> paragraphs = WordParagraphs(document);
    // Skips the title and the four contents entries. If the hidden branch got into the contents, a
    // TOC line would slip into this range and the comparison would fail.
    const std::vector<std::string> body(paragraphs.begin() + 5, paragraphs.end());
    // "Branch 2" has no "See" line under it, since its relation leads to the hidden branch.
    const std::vector<std::string> expected = {
        "Heading1: Branch 1", "Normal: See  Branch 3", "Heading2: Detail",
        "Heading1: Branch 2", "Heading1: Branch 3",    "Normal:",
    };
    EXPECT_EQ(body, expected);
    // The reference points at the target's heading, which holds the bookmark.
    const std::string target =
        CWordExport::BookmarkName(CWordExport::kRelationTarget, pThird->GetObjectId()).GetString();
    // The name is worked out again from the target's id, which gives the same result each time for
    // this kind of bookmark. The \h switch makes the reference a link the reader can follow.
    EXPECT_NE(document.find(" REF " + target + " \\h "), std::string::npos);
    const size_t mark = document.find("w:name=\"" + target + "\"");
    ASSERT_NE(mark, std::string::npos);
    // The text also stands in the contents and in the reference. The first one after the bookmark
    // being the last in the document shows that the bookmark sits at the heading itself.
    EXPECT_EQ(document.find("Branch 3", mark), document.rfind("Branch 3"));
}

// Attached sounds and videos, when not asked for as links, are embedded in the document with
// the class type their kind gives: the bytes travel with it, and a sound's name, when asked
// for, stands before it marked as no text to import.
TEST_F(WordExportTest, SoundsAndVideosAreEmbeddedWithTheirClassTypes)
{
    // Links and embedding exclude each other here: with these flags on, the files would be linked
    // and no embedded parts written.
    m_export.m_bIncludeSoundsAsHyperlink = false;
    m_export.m_bIncludeVideosAsHyperlink = false;
    m_export.m_bIncludeEmbeddedObjectNames = true;
    const struct
    {
        // The class type follows from the file's extension for videos. The upper-case ".AVI"
        // checks that case makes no difference there, and mp4 falls to the general "Package".
        const char* file;
        const char* bytes;
        bool bSound;
        const char* classType;
    } objects[] = {
        {"bell.wav", "RIFF bell", true, "SoundRec"},
        {"clip.AVI", "RIFF clip", false, "AVIFile"},
        {"clip.mp4", "ftyp clip", false, "Package"},
    };
    CBaseNode* pBranch = m_pMain->GetSubNodes().back();
    for (const auto& object : objects) {
        std::ofstream(Path(object.file), std::ios::binary) << object.bytes;
        // The cast gives both branches of the choice the common type CObjectRes*; two unrelated
        // derived pointers would not compile.
        CObjectRes* pAttached =
            object.bSound ? static_cast<CObjectRes*>(
                m_pDocument->CreateTypedObject<CSoundObjectRes>("CSoundObjectRes"))
                          : m_pDocument->CreateTypedObject<CVideoObjectRes>("CVideoObjectRes");
        ASSERT_NE(pAttached, nullptr);
        pAttached->SetPath(Path(object.file).c_str());
        pAttached->SetText(object.bSound ? "Bell" : "Clip");
        pBranch->AddResourceObject(pAttached);
    }
    ASSERT_EQ(m_export.Execute(), 0);
    const std::string document = WordPart(Path("plans.docx"), "word/document.xml");
    std::vector<std::string> classTypes;
    static const std::regex progId("ProgID=\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(document.begin(), document.end(), progId);
         it != std::sregex_iterator(); ++it)
        classTypes.push_back((*it)[1].str());
    EXPECT_EQ(classTypes, (std::vector<std::string>{"SoundRec", "AVIFile", "Package"}));
    // The parts are numbered from 1 in the order the objects were attached, hence n + 1. A part
    // that isn't there reads as an empty string and fails the comparison.
    for (size_t n = 0; n < std::size(objects); ++n)
        EXPECT_EQ(WordPart(Path("plans.docx"),
                           ("word/embeddings/oleObject" + std::to_string(n + 1) + ".bin").c_str()),
                  objects[n].bytes);
    // The sound's name is typed before it, inside a bookmark the import skips.
    const size_t name = document.find(">Bell </w:t>");
    ASSERT_NE(name, std::string::npos) << document;
    // Searches backwards from the name for the nearest bookmark of that kind. If there is none,
    // the result is npos, the largest value, and the check fails.
    EXPECT_LT(document.rfind("w:name=\"txt_noimp", name), name);
    EXPECT_LT(name, document.find("ProgID=\"SoundRec\""));
}

// Attaches two notes of the same build to one branch, each with two numbered items and a bold
// line, to show that the second list doesn't go on counting where the first ended.
TEST_F(WordExportTest, ANoteIsInsertedAsTextWhoseListNumbersAfresh)
{
    CBaseNode* pFirst = m_pMain->GetSubNodes().front();
    for (const char* items : {"One", "Two"}) {
        auto* pNote =
            m_pDocument->CreateTypedObject<CInternalTextObjectRes>("CInternalTextObjectRes");
        pNote->SetInternalText(CString("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}"
                                       "\\pard{\\*\\pn\\pnlvlbody\\pndec{\\pntxta .}}\\li720 ")
                               + items
                               + "\\par{\\*\\pn\\pnlvlbody\\pndec{\\pntxta .}}\\li720 more\\par"
                                 "\\pard\\b Bold\\b0\\par}");
        pFirst->AddResourceObject(pNote);
    }
    ASSERT_EQ(m_export.Execute(), 0);
    const std::string document = WordPart(Path("plans.docx"), "word/document.xml");
    const std::vector<std::string> paragraphs = WordParagraphs(document);
    const auto one = std::find(paragraphs.begin(), paragraphs.end(), "Normal: One");
    ASSERT_NE(one, paragraphs.end()) << document;
    // Six paragraphs in a row show that the notes follow each other in the order attached, with
    // nothing between them.
    EXPECT_EQ(std::vector<std::string>(one, one + 6),
              (std::vector<std::string>{"Normal: One", "Normal: more", "Normal: Bold",
                                        "Normal: Two", "Normal: more", "Normal: Bold"}));
    // Each note's list is a list of its own, starting at 1, its first item 18 points in.
    static const std::regex numbered("<w:numId w:val=\"([0-9]+)\"/>");
    std::vector<std::string> lists;
    for (auto m = std::sregex_iterator(document.begin(), document.end(), numbered);
         m != std::sregex_iterator(); ++m)
        lists.push_back((*m)[1].str());
    // Two items in each of two notes make four references. The first two share a list, and the
    // third, which opens the second note, must name another.
    ASSERT_EQ(lists.size(), 4U) << document;
    EXPECT_EQ(lists[0], lists[1]);
    EXPECT_NE(lists[1], lists[2]);
    // The indent is in twentieths of a point, so 18 points are written as 360.
    EXPECT_NE(document.find("<w:ind w:left=\"360\""), std::string::npos);
    EXPECT_NE(document.find("<w:b/>"), std::string::npos);
}

// The title ends in an extension and a star, neither of which belongs in a proposed name. The
// first answer names a file that is held open, so the dialog has to come up a second time.
TEST_F(WordExportTest, TheSaveDialogProposesTheMapsNameAndAsksAgainWhileTheFileIsHeld)
{
    m_pDocument->SetTitle("Plans.ndp*");
    const std::string held = Path("held.docx");
    // The file has to exist already, because the call below opens it with OPEN_EXISTING.
    WriteFile(held, "old");
    // Another program has the file open and lets nobody write it.
    HANDLE hHeld = ::CreateFileA(held.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(hHeld, INVALID_HANDLE_VALUE);
    std::vector<platform::CommonDialogRequest> shown;
    std::vector<std::string> answers = {held, Path("report")};
    platform::SetCommonDialogHook(
        [&](const platform::CommonDialogRequest& request, platform::CommonDialogAnswer& answer) {
            shown.push_back(request);
            // The request has just been added, so the index starts at 0. The smaller of the two
            // sizes makes further requests repeat the last answer instead of reading past the end.
            answer.files = {answers[std::min(shown.size(), answers.size()) - 1]};
            return true;
        });
    const CString target = m_export.AskForTargetFile(nullptr);
    // The hook holds references to local variables, so it is removed before the first assertion
    // that could leave the test early.
    platform::SetCommonDialogHook({});
    ::CloseHandle(hHeld);
    ASSERT_EQ(shown.size(), 2U);
    EXPECT_EQ(shown[0].kind, platform::CommonDialog::Save);
    EXPECT_EQ(shown[0].fileName.rfind("Plans", 0), 0U) << shown[0].fileName;
    EXPECT_EQ(shown[0].fileName.find(".ndp"), std::string::npos) << shown[0].fileName;
    ASSERT_FALSE(shown[0].filters.empty());
    EXPECT_EQ(shown[0].filters[0].first, "Word Document (*.docx)");
    ASSERT_EQ(m_boxes.m_texts.size(), 1U);
    EXPECT_NE(m_boxes.m_texts[0].find("is in use by another application"), std::string::npos);
    // The second answer had no extension, and the export adds ".docx" to it.
    EXPECT_EQ(std::string(target.GetString()), Path("report.docx"));
}

} // namespace
} // namespace doctest
