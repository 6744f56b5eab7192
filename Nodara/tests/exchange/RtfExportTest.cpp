/*
 * Tests the RTF export from three sides: the settings it saves and loads, the document it writes,
 * and the order in which its setters mark a change. The document tests share a fixture that builds
 * a small map in a fresh document and points an export module at a scratch folder. Each of them
 * adjusts the map or the flags first and then calls Execute, which takes the state as it stands.
 * Apart from the failure test, they load the resulting file into a rich-edit control and compare
 * text, size, weight, colour and alignment line by line.
 */
#include "exchange/RtfExport.h"

#include "../../../NdBase/tests/RecordingStorage.h"
#include "../document/TestMap.h"
#include "web/ImageExport.h"

#include <NdBase/BaseNode.h>
#include <NdBase/BranchRelationObjectRes.h>
#include <NdBase/ContainerNode.h>
#include <NdBase/DocumentNode.h>
#include <NdBase/ImageObjectRes.h>
#include <NdBase/InternalTextObjectRes.h>
#include <NdBase/Node.h>
#include <NdBase/RelationLinkBezier.h>
#include <NdBase/TextNote.h>
#include <NdBase/TextView.h>
#include <NdBase/UrlLink.h>
#include <Tools/AutoRichEditCtrl.h>

#include <gdiplus.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

namespace doctest {
namespace {

TEST(RtfExportSettings, KeysAreStoredAndAskedInTheirOrder)
{
    CRtfExport settings;
    recordingtest::CRecordingStorage storage;
    ASSERT_TRUE(settings.Save(&storage, false));
    // The order is part of the check, because the vectors are compared element by element; adding
    // or moving a key in Save means changing this list in the same place.
    const std::vector<std::string> expected = {
        "SavePath:string",
        "IncludeMap:bool",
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
        "IncludeSounds:bool",
    };
    EXPECT_EQ(storage.Saved(), expected);
    recordingtest::CRecordingStorage asked;
    settings.Load(&asked);
    // Load may ask for further keys after these, so the count is a lower bound; the assertion also
    // keeps the loop below from indexing past the end.
    ASSERT_GE(asked.Asked().size(), expected.size());
    // Asked keys carry no type, so the type is borrowed from the expected entry: for
    // "SavePath:string" the colon is at 8, and "SavePath" + ":string" must give the entry back.
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(asked.Asked()[i] + expected[i].substr(expected[i].find(':')), expected[i]);
    // Missing keys leave the defaults.
    EXPECT_TRUE(settings.m_bIncludeMap);
    EXPECT_EQ(settings.m_nNumbersUntil, 3);
    EXPECT_FALSE(settings.m_bIncludePicturesAsHyperlink);
    EXPECT_TRUE(settings.m_bIncludeSounds);
}

/// One paragraph of the written document as the rich-edit control reads it back.
struct RtfLine
{
    std::string text;
    // Whole points, converted from the control's twips.
    int points = 0;
    bool bold = false;
    bool centred = false;
    COLORREF color = 0;
};

// Sets up the topic "Main 1" with Branch 1 to 3 below it, and a chain Detail, Deeper, Deepest
// under Branch 1. That gives headings at levels 0 to 4, enough to see both numbering and sizes
// stop or change with depth.
class RtfExportTest : public DocumentTest
{
protected:
    RtfExportTest()
        : m_pDocument(NewDocument())
    {
        BuildMap(*m_pDocument, 1, 3);
        m_pDocument->SetTitle("Plans");
        m_pRoot = dynamic_cast<CDocumentNode*>(m_pDocument->GetDocumentNode());
        m_pMain = m_pRoot->GetSubNodes().front();
        int n = 0;
        for (CBaseNode* pSub : m_pMain->GetSubNodes())
            Name(pSub, ("Branch " + std::to_string(++n)).c_str());
        // Each new node becomes the parent of the next, so the three names form a chain and not
        // three siblings.
        CBaseNode* pParent = m_pMain->GetSubNodes().front();
        for (const char* name : {"Detail", "Deeper", "Deepest"}) {
            CBaseNode* pDeep = m_pRoot->CreateNode(pParent);
            pParent->InsertBack(pDeep);
            Name(pDeep, name);
            pParent = pDeep;
        }
        m_pExport = m_pDocument->CreateTypedObject<CRtfExport>("CRtfExport");
        m_pExport->SetExportNode(dynamic_cast<CNode*>(m_pMain));
        // The trailing slash makes this a folder prefix; the picture test later finds the
        // intermediate "~tmp.jpg" directly in the same folder.
        m_pExport->m_tempFolder = (m_folder.string() + "/").c_str();
        m_pExport->m_bIncludeMap = false;
        m_pExport->SetTarget(Path("plans.rtf").c_str());
        // The resource handle is module-wide MFC state, so the old value is kept for the
        // destructor. During the test, resources are looked up in the running executable.
        m_hResources = AfxGetResourceHandle();
        AfxSetResourceHandle(::GetModuleHandleA(nullptr));
    }
    // Runs before the members are destroyed, so the handle is already back when the document goes
    // away.
    ~RtfExportTest() override { AfxSetResourceHandle(m_hResources); }

    // Does nothing when the node is no container or has no text view; a wrong node then shows up
    // later as an unexpected heading.
    static void Name(CBaseNode* pNode, const char* text)
    {
        auto* pContainer = dynamic_cast<CContainerNode*>(pNode);
        if (auto* pText = pContainer ? dynamic_cast<CTextView*>(pContainer->GetObjectA("CTextView"))
                                     : nullptr)
            pText->SetText(text);
    }

    /// The document's paragraphs with the look of their first character.
    std::vector<RtfLine> ReadBack(const std::string& path) const
    {
        CAutoRichEditCtrl control;
        // The control counts displayed lines, not paragraphs. The width of 2000 keeps the short
        // test texts from wrapping, so that one line is one paragraph. Without WS_VISIBLE the
        // window stays hidden. If creation fails the result is empty, which the callers' size or
        // find assertions catch.
        if (!control.Create(WS_CHILD | ES_MULTILINE, CRect(0, 0, 2000, 500),
                            CWnd::FromHandle(::GetDesktopWindow()), 0))
            return {};
        control.SetRTF(ReadFile(path).c_str());
        std::vector<RtfLine> lines;
        for (int i = 0; i < control.GetLineCount(); ++i) {
            const int start = control.LineIndex(i);
            // LineLength expects a character index, not a line number, hence start and not i. The
            // paragraph break is not counted, so the text compares without it.
            const int length = control.LineLength(start);
            RtfLine line;
            CString text;
            control.GetTextRange(start, start + length, text);
            line.text = text.GetString();
            // An empty line still selects one character, so the format is read from its paragraph
            // mark and not from a bare caret.
            control.SetSel(start, start + std::max(length, 1));
            CHARFORMAT2 format{};
            // The control tells the version of the structure by cbSize, so it must be set before
            // the call; the same holds for PARAFORMAT2 below.
            format.cbSize = sizeof(format);
            format.dwMask = CFM_SIZE | CFM_BOLD | CFM_COLOR;
            control.GetSelectionCharFormat(format);
            // yHeight is in twips, twenty to a point: 480 gives 24.
            line.points = format.yHeight / 20;
            line.bold = (format.dwEffects & CFE_BOLD) != 0;
            line.color = format.crTextColor;
            PARAFORMAT2 paragraph{};
            paragraph.cbSize = sizeof(paragraph);
            paragraph.dwMask = PFM_ALIGNMENT;
            control.GetParaFormat(paragraph);
            line.centred = paragraph.wAlignment == PFA_CENTER;
            lines.push_back(line);
        }
        control.DestroyWindow();
        return lines;
    }

    // Owns the map; the raw pointers below stay valid as long as this does.
    std::unique_ptr<CMindMapDoc> m_pDocument;
    CDocumentNode* m_pRoot = nullptr;
    CBaseNode* m_pMain = nullptr;
    CRtfExport* m_pExport = nullptr; // the document's table owns it
    HINSTANCE m_hResources = nullptr;
};

// Numbers reach the second level, an excluded sibling leaves no gap, the topic is never
// numbered; headings shrink by level and only the topic's is centred.
TEST_F(RtfExportTest, HeadingsAreNumberedUntilTheirLevelAndSizedByDepth)
{
    // The iterator starts at Branch 1, so the pre-increment lands on Branch 2.
    auto it = m_pMain->GetSubNodes().begin();
    (*++it)->SetIncludeInExport(false); // Branch 2
    // With the topic at level 0, Branch 1 is level 1 and Detail level 2, the last to get a number
    // ("1.1"); Deeper at level 3 goes without.
    m_pExport->m_nNumbersUntil = 2;
    ASSERT_EQ(m_pExport->Execute(), 0);
    const std::vector<RtfLine> lines = ReadBack(Path("plans.rtf"));
    const struct
    {
        // Rows follow the tree depth first, so the whole chain under Branch 1 comes before Branch
        // 3.
        const char* text;
        int points;
        bool centred;
    } expected[] = {
        {"Main 1", 24, true},  {"1 Branch 1", 14, false}, {"1.1 Detail", 12, false},
        {"Deeper", 11, false}, {"Deepest", 10, false},    {"2 Branch 3", 14, false},
    };
    ASSERT_GE(lines.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].text);
        EXPECT_EQ(lines[i].text, expected[i].text);
        EXPECT_EQ(lines[i].points, expected[i].points);
        EXPECT_TRUE(lines[i].bold);
        EXPECT_EQ(lines[i].centred, expected[i].centred);
    }
    // Nothing but an empty last paragraph follows.
    for (size_t i = std::size(expected); i < lines.size(); ++i)
        EXPECT_EQ(lines[i].text, "");
    EXPECT_EQ(std::string(m_pExport->GetTitle(m_pMain->GetObjectId())), "Main 1");
}

TEST_F(RtfExportTest, WithoutNumberingTitlesAreTheNamesAlone)
{
    m_pExport->m_bUseNumbering = false;
    ASSERT_EQ(m_pExport->Execute(), 0);
    const std::vector<RtfLine> lines = ReadBack(Path("plans.rtf"));
    ASSERT_GE(lines.size(), 3U);
    EXPECT_EQ(lines[1].text, "Branch 1");
    EXPECT_EQ(lines[2].text, "Detail");
}

// Relations into the tree name the target's numbered section; one into an excluded branch is
// left out. Links are blue, comments plain.
TEST_F(RtfExportTest, RelationsAndLinksAreBlueLinesAndCommentsPlainText)
{
    auto it = m_pMain->GetSubNodes().begin();
    CBaseNode* pFirst = *it++;
    CBaseNode* pSecond = *it++;
    CBaseNode* pThird = *it;
    pSecond->SetIncludeInExport(false);
    // The relation hangs on the source branch as a resource, while its link object holds the
    // target; the label becomes the start of the written line.
    const auto relate = [this](CBaseNode* pFrom, CBaseNode* pTo, const char* label) {
        auto* pRelation =
            m_pDocument->CreateTypedObject<CBranchRelationObjectRes>("CBranchRelationObjectRes");
        auto* pLink = m_pDocument->CreateTypedObject<CRelationLinkBezier>("CRelationLinkBezier");
        pRelation->SetObjectLink(pLink);
        pRelation->SetText(label);
        pLink->SetLinkTarget(pTo);
        pFrom->AddResourceObject(pRelation);
    };
    // Detail is at level 2, within the default numbering limit of 3, so the line must show "1.1".
    relate(pThird, pFirst->GetSubNodes().front(), "Goes to");
    relate(pThird, pSecond, "Hidden");
    auto* pNote = m_pDocument->CreateTypedObject<CTextNote>("CTextNote");
    dynamic_cast<CNode*>(pThird)->SetTextNote(pNote);
    pNote->SetText("Check this");
    ASSERT_EQ(m_pExport->Execute(), 0);
    const std::vector<RtfLine> lines = ReadBack(Path("plans.rtf"));
    std::vector<std::string> texts;
    // Keeps texts parallel to lines, so a position found in one is the index into the other.
    for (const RtfLine& line : lines)
        texts.push_back(line.text);
    const auto see = std::find(texts.begin(), texts.end(), "Goes to: See section: 1.1 Detail");
    ASSERT_NE(see, texts.end()) << ::testing::PrintToString(texts);
    const RtfLine& link = lines[static_cast<size_t>(see - texts.begin())];
    EXPECT_EQ(link.color, RGB(0, 0, 255));
    EXPECT_FALSE(link.bold);
    EXPECT_EQ(link.points, 10);
    EXPECT_EQ(std::find(texts.begin(), texts.end(), "Hidden: See section: "), texts.end());
    const auto comment = std::find(texts.begin(), texts.end(), "Check this");
    ASSERT_NE(comment, texts.end());
    EXPECT_EQ(lines[static_cast<size_t>(comment - texts.begin())].color, RGB(0, 0, 0));
}

// A PNG goes in on white, its transparency gone; the note's RTF arrives as it was.
TEST_F(RtfExportTest, PicturesGoOnWhiteAndNotesArriveUnchanged)
{
    const std::string png = Path("clear.png");
    {
        Gdiplus::Bitmap picture(8, 8, Gdiplus::PixelFormat32bppARGB);
        // Fully transparent black: if the alpha were merely dropped, the pixels would come out
        // black and fail the brightness checks below.
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                picture.SetPixel(x, y, Gdiplus::Color(0, 0, 0, 0));
        ASSERT_TRUE(CImageExport::SaveImage(picture, png.c_str(), u"image/png", 100));
    }
    CBaseNode* pFirst = m_pMain->GetSubNodes().front();
    auto* pImage = m_pDocument->CreateTypedObject<CImageObjectRes>("CImageObjectRes");
    pImage->SetPath(png.c_str());
    pFirst->AddResourceObject(pImage);
    auto* pNote = m_pDocument->CreateTypedObject<CInternalTextObjectRes>("CInternalTextObjectRes");
    pNote->SetInternalText("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard\\i Noted\\i0\\par}");
    pFirst->AddResourceObject(pNote);
    ASSERT_EQ(m_pExport->Execute(), 0);
    const std::string converted = Path("~tmp.jpg");
    ASSERT_TRUE(Exists(converted));
    {
        // GDI+ keeps a file open while a bitmap loaded from it lives; the block ends that before
        // the test goes on.
        Gdiplus::Bitmap back(CStringW(converted.c_str()).GetString());
        Gdiplus::Color pixel;
        ASSERT_EQ(back.GetPixel(4, 4, &pixel), Gdiplus::Ok);
        // JPEG is lossy, so near white is accepted in place of exactly 255.
        EXPECT_GT(pixel.GetR(), 240);
        EXPECT_GT(pixel.GetG(), 240);
        EXPECT_GT(pixel.GetB(), 240);
    }
    const std::string rtf = ReadFile(Path("plans.rtf"));
    // \pict is the RTF control word that opens an embedded picture.
    EXPECT_NE(rtf.find("\\pict"), std::string::npos);
    const std::vector<RtfLine> lines = ReadBack(Path("plans.rtf"));
    bool bNoted = false;
    for (const RtfLine& line : lines)
        bNoted = bNoted || line.text == "Noted";
    EXPECT_TRUE(bNoted);
}

// A file that cannot be written fails the run, and a failed run leaves the previous file.
TEST_F(RtfExportTest, AFailedRunWritesNothingAndKeepsThePreviousFile)
{
    // The folder "missing" does not exist, and the run must fail without creating it.
    m_pExport->SetTarget(Path("missing/plans.rtf").c_str());
    EXPECT_EQ(m_pExport->Execute(), -1);
    EXPECT_FALSE(Exists(Path("missing")));
    WriteFile(Path("plans.rtf"), "before");
    m_pExport->SetTarget(Path("plans.rtf").c_str());
    // Here the target is writable and the missing node causes the failure, so the old content
    // shows that the file was not opened for writing too early.
    m_pExport->SetExportNode(nullptr);
    EXPECT_EQ(m_pExport->Execute(), -1);
    EXPECT_EQ(ReadFile(Path("plans.rtf")), "before");
}

/// Notes, at each mark of change, the flags as they stood.
class CRtfExportSpy : public CRtfExport
{
public:
    void SetDirty() override
    {
        // Recorded before the base class is called, so the entry is the flag's value at the moment
        // of the mark.
        m_seen.push_back(m_bIncludeTextDocuments);
        CRtfExport::SetDirty();
    }
    std::vector<bool> m_seen;
};

// Every include setter marks the module changed before it stores, also when the value does
// not change.
TEST(RtfExportSetters, EachMarksTheModuleChangedBeforeStoring)
{
    using Setter = void (CRtfExport::*)(bool);
    const Setter setters[] = {
        &CRtfExport::SetIncludeTextDocuments, &CRtfExport::SetIncludeButtons,
        &CRtfExport::SetIncludeHypertext,     &CRtfExport::SetIncludeFlashFiles,
        &CRtfExport::SetIncludePictures,      &CRtfExport::SetIncludePicturesAsHyperlink,
    };
    CRtfExportSpy spy;
    // The setters are reached through base-class pointers, but SetDirty is virtual, so the spy's
    // override still sees the calls. Six setters must leave six entries.
    for (const Setter set : setters)
        (spy.*set)(true);
    EXPECT_EQ(spy.m_seen.size(), std::size(setters));
    spy.m_seen.clear();
    // The loop left this flag true. Marking first records true; storing first would record false,
    // so the single entry reveals the order.
    spy.SetIncludeTextDocuments(false);
    ASSERT_EQ(spy.m_seen.size(), 1U);
    EXPECT_TRUE(spy.m_seen[0]) << "the flag was stored before the module was marked";
    EXPECT_FALSE(spy.m_bIncludeTextDocuments);
    // As hyperlinks is kept whatever the pictures' own choice.
    spy.SetIncludePictures(false);
    spy.SetIncludePicturesAsHyperlink(true);
    EXPECT_TRUE(spy.m_bIncludePicturesAsHyperlink);
}

} // namespace
} // namespace doctest
