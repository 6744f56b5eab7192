/*
 * Checks the PowerPoint import, mostly by a round trip: the fixture fills a source map, the export
 * writes it to a presentation, and the import reads that file into a second, empty map, whose
 * tree, notes, links, pictures and positions are compared with the source. Presentations the
 * export did not write are either built through PowerPoint automation or taken from test data, to
 * check the warnings and the handling of unknown parents and shapes. Smaller tests cover the
 * parsing of slide names, shape tags and slide addresses, and the choice of free file names. The
 * last one compares the layout of a whole import with that of topics placed singly.
 */
#include "exchange/PowerPointImport.h"

#include "../document/TestMap.h"
#include "exchange/ImportBase.h"
#include "exchange/PPObjectExportContainer.h"
#include "exchange/PowerPointExport.h"
#include "stock/StockMaps.h"

#include <NdBase/BaseNode.h>
#include <NdBase/BranchRelationObjectRes.h>
#include <NdBase/ButtonObjectRes.h>
#include <NdBase/ContainerNode.h>
#include <NdBase/DocumentNode.h>
#include <NdBase/FloatingImageView.h>
#include <NdBase/ImageObjectRes.h>
#include <NdBase/ImageView.h>
#include <NdBase/InternalTextObjectRes.h>
#include <NdBase/Node.h>
#include <NdBase/NoteTextView.h>
#include <NdBase/PropertyIds.h>
#include <NdBase/RelationLink.h>
#include <NdBase/RelationLinkBezier.h>
#include <NdBase/SoundObjectRes.h>
#include <NdBase/TextNote.h>
#include <NdBase/TextObjectRes.h>
#include <NdBase/TextView.h>
#include <NdBase/UrlLink.h>
#include <Speller/SCManager.h>

#include <comutil.h>
#include <msppt.h>
#include <ole2.h>
#include <winreg.h>

#include <gtest/gtest.h>
#include <platform/ShellExecuteTest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace doctest {
namespace {

namespace fs = std::filesystem;

// The import rebuilds the tree from slide names alone: 38 characters for the topic's GUID, then 38
// for its parent's if there is one. GUID_NULL means that the part is not there.
TEST(PowerPointImportNames, SlideNamesGiveTheNodeAndItsParent)
{
    const CString node = "{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}";
    const CString parent = "{11111111-2222-3333-4444-555555555555}";
    // The edge cases matter most: a GUID one character short, without its closing brace, gives no
    // node at all, while a broken second part loses just the parent and leaves the node usable.
    // "_ND_mindmap_", the map picture's slide, gives neither.
    const struct
    {
        CString name;
        bool bNode;
        bool bParent;
    } cases[] = {
        {node, true, false},      {node + parent, true, true},   {"_ND_mindmap_", false, false},
        {"Slide3", false, false}, {node.Left(37), false, false}, {node + "{broken}", true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.GetString());
        GUID nodeId{}, parentId{};
        CPowerPointImport::ParseSlideName(c.name, nodeId, parentId);
        EXPECT_EQ(!IsEqualGUID(nodeId, GUID_NULL), c.bNode);
        EXPECT_EQ(!IsEqualGUID(parentId, GUID_NULL), c.bParent);
        if (c.bNode) {
            EXPECT_EQ(CPowerPointExport::GuidText(nodeId), node);
        }
        if (c.bParent) {
            EXPECT_EQ(CPowerPointExport::GuidText(parentId), parent);
        }
    }
}

TEST(PowerPointImportNames, ShapeTagsAndTheirNumbers)
{
    // A tag is what follows "_ND_", a number and an underscore. "_ND_Button3" has no number
    // directly after the prefix, so it has no tag, and neither has a name that PowerPoint gave
    // itself.
    const std::pair<const char*, const char*> tags[] = {
        {"_ND_12_branch_120_80", "branch_120_80"},
        {"_ND_0_floating_-10_20_80_40", "floating_-10_20_80_40"},
        {"_ND_7_-5_30", "-5_30"},
        {"_ND_Button3", ""},
        {"_ND_LinkTextBox_", ""},
        {"Picture 4", ""},
        {"_ND_", ""}};
    for (const auto& [name, tag] : tags)
        EXPECT_EQ(std::string(CPowerPointImport::GetShapeTag(name).GetString()), tag) << name;
    // The array comes in with defaults, and the numbers in the tag replace as many as they are:
    // -10 and 20 go in, the two sizes of 100 stay.
    int floating[4] = {0, 0, 100, 100};
    CPowerPointImport::TagNumbers("floating_-10_20", "floating_", floating, 4);
    EXPECT_EQ(std::vector<int>(floating, floating + 4), (std::vector<int>{-10, 20, 100, 100}));
    // The reading stops at the first part that is no number, so the 1 after the x does not slip
    // into either place.
    int branch[2] = {40, 40};
    CPowerPointImport::TagNumbers("branch_x_1", "branch_", branch, 2);
    EXPECT_EQ(std::vector<int>(branch, branch + 2), (std::vector<int>{40, 40}));
    long id = 0;
    CString title;
    // The title is everything after the second comma, so the comma inside "Team, and more" belongs
    // to it. A text without the two leading numbers is refused.
    EXPECT_TRUE(CPowerPointImport::ParseSubAddress("257,2,Team, and more", id, title));
    EXPECT_EQ(id, 257);
    EXPECT_EQ(std::string(title.GetString()), "Team, and more");
    EXPECT_FALSE(CPowerPointImport::ParseSubAddress("Team", id, title));
}

// Holds two maps: m_pSource, built like the map of the export tests and exported, and m_pTarget,
// into which the import writes. As the two are separate documents, whatever a test finds in the
// target must have travelled through the presentation file.
class PowerPointImportTest : public DocumentTest
{
protected:
    PowerPointImportTest()
        : m_pSource(NewDocument())
        , m_pTarget(NewDocument())
    {
        BuildMap(*m_pSource, 1, 3);
        m_pMain = dynamic_cast<CDocumentNode*>(m_pSource->GetDocumentNode())->GetSubNodes().front();
        int n = 0;
        for (CBaseNode* pSub : m_pMain->GetSubNodes())
            Name(pSub, ("Branch " + std::to_string(++n)).c_str());
        CBaseNode* pFirst = m_pMain->GetSubNodes().front();
        CBaseNode* pDeep =
            dynamic_cast<CDocumentNode*>(m_pSource->GetDocumentNode())->CreateNode(pFirst);
        pFirst->InsertBack(pDeep);
        Name(pDeep, "Detail");
        // The target starts with a bare root and no topics, so that TargetTree() shows nothing but
        // what the import made.
        auto* pRoot = m_pTarget->CreateTypedObject<CTestDocumentNode>("CTestDocumentNode");
        m_pTarget->SetDocumentNode(pRoot);
        // The export that makes the test files runs only with a supported version under this key;
        // 25 is the length of the text without its terminator.
        RegSetValueA(HKEY_CLASSES_ROOT, "PowerPoint.Application\\CurVer", REG_SZ,
                     "PowerPoint.Application.12", 25);
        m_hResources = AfxGetResourceHandle();
        AfxSetResourceHandle(::GetModuleHandleA(nullptr));
        const char* home = std::getenv("HOME");
        m_oldHome = home ? home : "";
        // Keeps paths below the home folder inside the test's own folder.
        setenv("HOME", m_folder.c_str(), 1);
        // Catches the file the export hands to the desktop, so that Export() can return its path.
        platform::SetShellExecuteHook([this](const platform::ShellExecuteRequest& request) {
            m_opened.push_back(request.file);
            return true;
        });
        // Import() names this folder as the destination for extracted files, and
        // ExtractedFilesGetFreeNames writes into it directly.
        fs::create_directories(m_folder / "import");
    }
    // Takes back the process-wide settings; the hook first, because it refers to this object.
    ~PowerPointImportTest() override
    {
        platform::SetShellExecuteHook({});
        setenv("HOME", m_oldHome.c_str(), 1);
        AfxSetResourceHandle(m_hResources);
        RegDeleteKeyA(HKEY_CLASSES_ROOT, "PowerPoint.Application\\CurVer");
    }

    static void Name(CBaseNode* pNode, const char* text)
    {
        auto* pContainer = dynamic_cast<CContainerNode*>(pNode);
        if (auto* pText = pContainer ? dynamic_cast<CTextView*>(pContainer->GetObjectA("CTextView"))
                                     : nullptr)
            pText->SetText(text);
    }
    // A node without a text view gives an empty text, so in a tree listing it shows up as a blank
    // line and is not lost.
    static std::string TextOf(CBaseNode* pNode)
    {
        auto* pContainer = dynamic_cast<CContainerNode*>(pNode);
        auto* pText =
            pContainer ? dynamic_cast<CTextView*>(pContainer->GetObjectA("CTextView")) : nullptr;
        return pText ? pText->GetText().GetString() : "";
    }
    /// The tree below a node as "text" lines indented by depth.
    static void Tree(CBaseNode* pNode, int depth, std::vector<std::string>& lines)
    {
        for (CBaseNode* pChild : pNode->GetSubNodes()) {
            // The start node itself is left out and its children begin at the given depth. Two
            // blanks go with each level: "Detail", at depth 2, reads "    Detail".
            lines.push_back(std::string(static_cast<size_t>(depth) * 2, ' ') + TextOf(pChild));
            Tree(pChild, depth + 1, lines);
        }
    }
    std::vector<std::string> TargetTree() const
    {
        std::vector<std::string> lines;
        Tree(dynamic_cast<CBaseNode*>(m_pTarget->GetDocumentNode()), 0, lines);
        return lines;
    }
    /// Exports the source map from the node; the file handed on.
    std::string Export(CBaseNode* pFrom)
    {
        // A new exporter for each call, so that no settings or slides of an earlier run carry
        // over; its settings are the defaults.
        CPowerPointExport exporter;
        exporter.SetOwner(m_pSource.get());
        exporter.SetExportNode(dynamic_cast<CNode*>(pFrom));
        m_opened.clear();
        EXPECT_EQ(exporter.Execute(), 0);
        EXPECT_EQ(m_opened.size(), 1u);
        // Empty if nothing was handed on; the EXPECT above has then already marked the test as
        // failed.
        return m_opened.empty() ? std::string() : m_opened.back();
    }
    // Runs the whole import job and returns its result, 0 for success. The importer belongs to the
    // caller, who can read its warnings afterwards.
    int Import(const std::string& file, CPowerPointImport& importer)
    {
        importer.m_sourceFile = file.c_str();
        importer.m_destinationFolder = (m_folder / "import").string().c_str();
        return importer.Execute();
    }

    std::unique_ptr<CMindMapDoc> m_pSource;
    std::unique_ptr<CMindMapDoc> m_pTarget;
    CBaseNode* m_pMain = nullptr;
    std::vector<std::string> m_opened;
    std::string m_oldHome;
    HINSTANCE m_hResources = nullptr;
};

// A map exported and imported again is the same tree, its comments and relations with it; the
// map picture's slide makes no branch.
TEST_F(PowerPointImportTest, AnExportedMapComesBackAsItsTree)
{
    // Counted from 0 here: a step of 2 from the start is "Branch 3".
    auto* pThird = dynamic_cast<CNode*>(*std::next(m_pMain->GetSubNodes().begin(), 2));
    auto* pNote = m_pSource->CreateTypedObject<CTextNote>("CTextNote");
    pThird->SetTextNote(pNote);
    pNote->SetText("Check this");
    auto* pRelation =
        m_pSource->CreateTypedObject<CBranchRelationObjectRes>("CBranchRelationObjectRes");
    auto* pLink = m_pSource->CreateTypedObject<CRelationLinkBezier>("CRelationLinkBezier");
    // Points from Branch 3 back to Branch 1, so on import the link has to be turned from a slide's
    // address into the topic that was made from that slide.
    pLink->SetLinkTarget(m_pMain->GetSubNodes().front());
    pRelation->SetObjectLink(pLink);
    pRelation->SetText("See Branch 1");
    pThird->AddResourceObject(pRelation);
    const std::string file = Export(m_pMain);
    ASSERT_FALSE(file.empty());
    CPowerPointImport importer(m_pTarget.get());
    ASSERT_EQ(Import(file, importer), 0);
    EXPECT_EQ(TargetTree(), (std::vector<std::string>{"Main 1", "  Branch 1", "    Detail",
                                                      "  Branch 2", "  Branch 3"}));
    // No warning at all also means that the slide names were recognised as those of an earlier
    // export.
    EXPECT_TRUE(importer.GetWarnings().IsEmpty()) << importer.GetWarnings().GetString();
    CBaseNode* pMain =
        dynamic_cast<CBaseNode*>(m_pTarget->GetDocumentNode())->GetSubNodes().front();
    auto* pBack = dynamic_cast<CNode*>(*std::next(pMain->GetSubNodes().begin(), 2));
    ASSERT_NE(pBack, nullptr);
    ASSERT_NE(pBack->GetTextNote(), nullptr);
    EXPECT_EQ(std::string(pBack->GetTextNote()->GetText().GetString()), "Check this");
    CBranchRelationObjectRes* pRelationBack = nullptr;
    for (CObjectRes* pObject : pBack->GetResourceList())
        if (auto* pFound = dynamic_cast<CBranchRelationObjectRes*>(pObject))
            pRelationBack = pFound;
    ASSERT_NE(pRelationBack, nullptr);
    auto* pLinkBack = dynamic_cast<CRelationLink*>(pRelationBack->GetObjectLink());
    ASSERT_NE(pLinkBack, nullptr);
    // Compared as a pointer: the link must lead to the new Branch 1 in the target map, not merely
    // to a topic with the same text.
    EXPECT_EQ(pLinkBack->GetLinkTarget(), pMain->GetSubNodes().front());
}

// A branch below the main topic exported on its own names its parent, which has no slide: it
// is still the root, and the tree comes back.
TEST_F(PowerPointImportTest, AnExportFromABranchComesBackAsThatBranchsTree)
{
    const std::string file = Export(m_pMain->GetSubNodes().front());
    CPowerPointImport importer(m_pTarget.get());
    ASSERT_EQ(Import(file, importer), 0);
    EXPECT_EQ(TargetTree(), (std::vector<std::string>{"Branch 1", "  Detail"}));
    EXPECT_TRUE(importer.GetWarnings().IsEmpty());
}

// The new map is checked in the spelling language the user works in, not the one it was made
// with.
TEST_F(PowerPointImportTest, TheNewMapTakesTheUsersSpellingLanguage)
{
    CSCManager* pManager = CSCManager::GetInstance();
    const int nBefore = pManager->GetDefaultLanguageIndex();
    // A language other than the map's own 2, so that the result shows which of the two was taken.
    pManager->SetDefaultLanguageIndex(7);
    m_pTarget->SetLanguage(2);
    const std::string file = Export(m_pMain);
    CPowerPointImport importer(m_pTarget.get());
    // An EXPECT, since an ASSERT would return here and leave the changed default in the manager,
    // which is shared by the whole process.
    EXPECT_EQ(Import(file, importer), 0);
    EXPECT_EQ(m_pTarget->GetLanguage(), 7);
    pManager->SetDefaultLanguageIndex(nBefore);
}

// Slides whose parents name each other never get a parent of their own: the passes stop and
// they go under the root.
TEST_F(PowerPointImportTest, ParentsInARingGoUnderTheRoot)
{
    CLSID clsid{};
    ASSERT_EQ(CLSIDFromProgID(u"PowerPoint.Application", &clsid), S_OK);
    PowerPoint::_Application* pApp = nullptr;
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IID__PptApplication,
                               reinterpret_cast<void**>(&pApp)),
              S_OK);
    PowerPoint::Presentations* pPresentations = nullptr;
    pApp->get_Presentations(&pPresentations);
    PowerPoint::_Presentation* pPresentation = nullptr;
    pPresentations->Add(PowerPoint::msoTrue, &pPresentation);
    PowerPoint::Slides* pSlides = nullptr;
    pPresentation->get_Slides(&pSlides);
    // One GUID for each slide; the names below are put together from them as the export does it,
    // the slide's own first and its parent's after it.
    const char* a = "{AAAAAAAA-0000-0000-0000-000000000001}";
    const char* b = "{BBBBBBBB-0000-0000-0000-000000000002}";
    const char* c = "{CCCCCCCC-0000-0000-0000-000000000003}";
    // "Root" names no parent. Ring B names C as its parent and Ring C names B, so each waits for
    // the other to be placed first, and no pass can place either of them.
    const std::pair<std::string, const char*> slides[] = {
        {a, "Root"}, {std::string(b) + c, "Ring B"}, {std::string(c) + b, "Ring C"}};
    long index = 0;
    for (const auto& [name, title] : slides) {
        PowerPoint::_Slide* pSlide = nullptr;
        // Slides are counted from 1, hence the increment before the call.
        pSlides->Add(++index, PowerPoint::ppLayoutTitleOnly, &pSlide);
        pSlide->put_Name(_bstr_t(name.c_str()));
        PowerPoint::Shapes* pShapes = nullptr;
        pSlide->get_Shapes(&pShapes);
        _variant_t first(static_cast<LONG>(1));
        PowerPoint::Shape* pTitle = nullptr;
        // On this layout the title is the first shape.
        pShapes->Item(&first, &pTitle);
        PowerPoint::TextFrame* pFrame = nullptr;
        pTitle->get_TextFrame(&pFrame);
        PowerPoint::TextRange* pText = nullptr;
        pFrame->get_TextRange(&pText);
        pText->put_Text(_bstr_t(title));
        // Each round fetches new pointers, so all five are given back here, from the innermost to
        // the slide.
        for (IUnknown* p : std::initializer_list<IUnknown*>{pText, pFrame, pTitle, pShapes, pSlide})
            p->Release();
    }
    const std::string file = Path("ring.pptx");
    ASSERT_EQ(pPresentation->SaveAs(_bstr_t(file.c_str())), S_OK);
    pSlides->Release();
    pPresentation->Release();
    pPresentations->Release();
    // Ended before the import runs, so that the presentation is no longer open here when the
    // import reads the file.
    pApp->Quit();
    pApp->Release();

    CPowerPointImport importer(m_pTarget.get());
    ASSERT_EQ(Import(file, importer), 0);
    // Neither slide of the ring is lost: both hang directly below the first topic, in the order of
    // the slides.
    EXPECT_EQ(TargetTree(), (std::vector<std::string>{"Root", "  Ring B", "  Ring C"}));
}

// These slides keep the names PowerPoint gives them, which hold no GUID, so there is no tree to
// restore. The first slide becomes the topic and the others its branches.
TEST_F(PowerPointImportTest, AForeignPresentationIsOneBranchWithTheOthersBelowAndAWarning)
{
    CLSID clsid{};
    ASSERT_EQ(CLSIDFromProgID(u"PowerPoint.Application", &clsid), S_OK);
    PowerPoint::_Application* pApp = nullptr;
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IID__PptApplication,
                               reinterpret_cast<void**>(&pApp)),
              S_OK);
    PowerPoint::Presentations* pPresentations = nullptr;
    pApp->get_Presentations(&pPresentations);
    PowerPoint::_Presentation* pPresentation = nullptr;
    pPresentations->Add(PowerPoint::msoTrue, &pPresentation);
    PowerPoint::Slides* pSlides = nullptr;
    pPresentation->get_Slides(&pSlides);
    for (long i = 1; i <= 3; ++i) {
        PowerPoint::_Slide* pSlide = nullptr;
        // No title is filled in, which makes the import fall back on the slide's name.
        pSlides->Add(i, PowerPoint::ppLayoutTitleOnly, &pSlide);
        pSlide->Release();
    }
    const std::string file = Path("foreign.pptx");
    ASSERT_EQ(pPresentation->SaveAs(_bstr_t(file.c_str())), S_OK);
    pSlides->Release();
    pPresentation->Release();
    pPresentations->Release();
    pApp->Quit();
    pApp->Release();

    CPowerPointImport importer(m_pTarget.get());
    ASSERT_EQ(Import(file, importer), 0);
    // Slides without titles take their names.
    EXPECT_EQ(TargetTree(), (std::vector<std::string>{"Slide256", "  Slide257", "  Slide258"}));
    EXPECT_EQ(std::string(importer.GetWarnings().GetString()),
              "The imported PowerPoint file was not detected as a previous export from Nodara. "
              "All the slides have been imported as main branches.\r\n\r\n");
}

TEST_F(PowerPointImportTest, ExtractedFilesGetFreeNames)
{
    CPowerPointImport importer(m_pTarget.get());
    // Set by hand because GetUniqueFileName is called without an import around it; the folder is
    // given with its closing separator.
    importer.m_importFolder = (m_folder.string() + "/import/").c_str();
    std::vector<std::string> names;
    for (int i = 0; i < 3; ++i) {
        const CString path = importer.GetUniqueFileName("picture.png");
        names.push_back(fs::path(path.GetString()).filename().string());
        // The function only proposes a name; the file must exist before the next call for that
        // name to count as taken. The second call then gets 01 put after the stem, the third 02.
        std::ofstream(path.GetString()) << "taken";
    }
    EXPECT_EQ(names, (std::vector<std::string>{"picture.png", "picture01.png", "picture02.png"}));
    std::ofstream((m_folder / "import" / "7.wav").string()) << "taken";
    // A stem that is just a number is not lengthened, which would give "701.wav", but replaced by
    // "file".
    EXPECT_EQ(fs::path(importer.GetUniqueFileName("7.wav").GetString()).filename(), "file01.wav");
}

// A button's click address with a scheme is a web link, whatever the scheme.
TEST_F(PowerPointImportTest, AddressesWithASchemeComeBackAsWebLinks)
{
    CBaseNode* pLeaf = *std::next(m_pMain->GetSubNodes().begin(), 1);
    // Two different schemes, so that a rule made for http addresses alone would fail the second.
    const char* addresses[] = {"https://example.org/plan", "ftp://files.example.org/a.zip"};
    for (const char* address : addresses) {
        auto* pButton = m_pSource->CreateTypedObject<CButtonObjectRes>("CButtonObjectRes");
        // The button's label is the address itself, so that the text and the link of one button
        // belong visibly together on the slide.
        pButton->SetText(address);
        auto* pUrl = m_pSource->CreateTypedObject<CUrlLink>("CUrlLink");
        pUrl->UpdateProperty(PROP_URL, address);
        pButton->SetObjectLink(pUrl);
        pLeaf->AddResourceObject(pButton);
    }
    const std::string file = Export(m_pMain);
    CPowerPointImport importer(m_pTarget.get());
    ASSERT_EQ(Import(file, importer), 0);
    CBaseNode* pMain =
        dynamic_cast<CBaseNode*>(m_pTarget->GetDocumentNode())->GetSubNodes().front();
    CBaseNode* pBack = *std::next(pMain->GetSubNodes().begin(), 1);
    std::vector<std::string> links;
    for (CObjectRes* pObject : pBack->GetResourceList())
        if (auto* pUrl = dynamic_cast<CUrlLink*>(pObject->GetObjectLink()))
            links.push_back(pUrl->GetLinkTarget().GetString());
    // The order counts too: the buttons come back as they were added.
    EXPECT_EQ(links, (std::vector<std::string>{addresses[0], addresses[1]}));
}

// The import never replaces a map of the presentation's name without asking; No keeps the new
// map open with what came, and the old file as it was.
TEST_F(PowerPointImportTest, AMapOfThatNameIsNotReplacedWithoutAsking)
{
    const std::string file = Export(m_pMain);
    ASSERT_FALSE(file.empty());
    // The map is looked for beside the presentation under the same name: for "x.pptx" it is
    // "x.ndp".
    const fs::path map = fs::path(file).replace_extension(".ndp");
    // Any content will do, as long as it can be recognised afterwards as untouched.
    WriteFile(map.string(), "the previous map");
    m_boxes.m_texts.clear();
    // The message boxes take their answers from this list, so the question about replacing is
    // answered with No.
    m_boxes.m_answers = {IDNO};
    // True although the answer was No: the import itself has succeeded, and just the saving over
    // the old file is left undone.
    EXPECT_TRUE(CPowerPointImport::ImportIntoMap(m_pTarget.get(), file.c_str()));
    EXPECT_EQ(ReadFile(map.string()), "the previous map");
    ASSERT_FALSE(m_boxes.m_texts.empty());
    EXPECT_EQ(m_boxes.m_texts.front(),
              "The map '" + map.string() + "' already exists. Do you want to replace it?");
    // The folder for extracted files is made beside the presentation, independent of the answer.
    EXPECT_TRUE(fs::is_directory(fs::path(file).parent_path() / "NDPPImport"));
    ASSERT_FALSE(TargetTree().empty());
    EXPECT_EQ(TargetTree().front(), "Main 1") << "the new map keeps what came";
}

// A branch's rich-text note is placed on its slide as a text box and comes back as a note of
// that branch with its words.
TEST_F(PowerPointImportTest, ARichTextNoteComesBackToItsBranch)
{
    CBaseNode* pFirst = m_pMain->GetSubNodes().front();
    auto* pNote = m_pSource->CreateTypedObject<CInternalTextObjectRes>("CInternalTextObjectRes");
    ASSERT_NE(pNote, nullptr);
    // Two paragraphs, so that the check can tell whether more than the first survives.
    pNote->SetInternalText("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard First step\\par Second "
                           "step\\par}");
    pFirst->AddResourceObject(pNote);
    const std::string file = Export(m_pMain);
    CPowerPointImport importer(m_pTarget.get());
    ASSERT_EQ(Import(file, importer), 0);
    CBaseNode* pMain =
        dynamic_cast<CBaseNode*>(m_pTarget->GetDocumentNode())->GetSubNodes().front();
    std::string rtf;
    for (CObjectRes* pObject : pMain->GetSubNodes().front()->GetResourceList())
        if (auto* pBack = dynamic_cast<CInternalTextObjectRes*>(pObject))
            rtf = pBack->GetInternalTextRTF().GetString();
    // Looks for the words alone: the RTF is written anew on the way back, so its control words
    // need not match the source.
    EXPECT_NE(rtf.find("First step"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("Second step"), std::string::npos) << rtf;
}

// The notes of several branches pass through the same editing controls: each comes back with
// its own words only, none of the note read before it.
TEST_F(PowerPointImportTest, EachRichTextNoteComesBackAlone)
{
    // Copied into a vector because the branches are reached by index below.
    const std::vector<CBaseNode*> branches(m_pMain->GetSubNodes().begin(),
                                           m_pMain->GetSubNodes().end());
    ASSERT_GE(branches.size(), 2u);
    // The texts share no word, so a piece of one found in the other can only be left over from the
    // note read before.
    const char* const notes[] = {"{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard Loud heading\\par}",
                                 "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard Quiet line\\par}"};
    for (size_t i = 0; i < 2; ++i) {
        auto* pNote =
            m_pSource->CreateTypedObject<CInternalTextObjectRes>("CInternalTextObjectRes");
        ASSERT_NE(pNote, nullptr);
        pNote->SetInternalText(notes[i]);
        branches[i]->AddResourceObject(pNote);
    }
    const std::string file = Export(m_pMain);
    CPowerPointImport importer(m_pTarget.get());
    ASSERT_EQ(Import(file, importer), 0);
    CBaseNode* pMain =
        dynamic_cast<CBaseNode*>(m_pTarget->GetDocumentNode())->GetSubNodes().front();
    const std::vector<CBaseNode*> back(pMain->GetSubNodes().begin(), pMain->GetSubNodes().end());
    ASSERT_GE(back.size(), 2u);
    std::string rtf[2];
    for (size_t i = 0; i < 2; ++i)
        for (CObjectRes* pObject : back[i]->GetResourceList())
            if (auto* pBack = dynamic_cast<CInternalTextObjectRes*>(pObject))
                rtf[i] = pBack->GetInternalTextRTF().GetString();
    EXPECT_NE(rtf[0].find("Loud heading"), std::string::npos) << rtf[0];
    // The check in this direction guards against the later note reaching the earlier branch, the
    // one on rtf[1] against the earlier text still standing in the control when the second note is
    // read.
    EXPECT_EQ(rtf[0].find("Quiet line"), std::string::npos) << rtf[0];
    EXPECT_NE(rtf[1].find("Quiet line"), std::string::npos) << rtf[1];
    EXPECT_EQ(rtf[1].find("Loud heading"), std::string::npos) << rtf[1];
}

// A floating comment keeps its place beside its branch: its centre comes back at the offset
// it had from the branch's centre, whatever size its text gives it.
TEST_F(PowerPointImportTest, AFloatingCommentComesBackAtItsOffset)
{
    CBaseNode* pSecond = *std::next(m_pMain->GetSubNodes().begin());
    // Positions are compared as differences from the branch, since the branch itself may stand
    // elsewhere in the new map.
    const Gdiplus::Point origin = pSecond->GetFixedPosition(Gdiplus::Point(0, 0));
    auto* pComment = m_pSource->CreateTypedObject<CNoteTextView>("CNoteTextView");
    ASSERT_NE(pComment, nullptr);
    CFontInfo font("Arial", 10, 0);
    pComment->Create("Two people\r\nand a desk", Gdiplus::Point(origin.X + 60, origin.Y - 45),
                     &font, 3, 0);
    pSecond->AddExternalObject(pComment);
    // Brings the layout up to date, so that the position read next is the one the export will see.
    m_pSource->UpdateDirtyObjects();
    const Gdiplus::Point made = pComment->GetFixedPosition(Gdiplus::Point(0, 0));
    // Checks the starting point before the round trip: if the comment did not stand at 60, -45 in
    // the source, the comparison at the end would prove nothing.
    EXPECT_EQ(made.X - origin.X, 60);
    EXPECT_EQ(made.Y - origin.Y, -45);

    const std::string file = Export(m_pMain);
    CPowerPointImport importer(m_pTarget.get());
    ASSERT_EQ(Import(file, importer), 0);
    // The imported map needs its layout brought up to date as well before positions are read from
    // it.
    m_pTarget->UpdateDirtyObjects();
    CBaseNode* pMain =
        dynamic_cast<CBaseNode*>(m_pTarget->GetDocumentNode())->GetSubNodes().front();
    CBaseNode* pBack = *std::next(pMain->GetSubNodes().begin());
    CNoteTextView* pBackComment = nullptr;
    for (CDisplayableObject* pObject : pBack->GetExternalObjectList())
        if (auto* pFound = dynamic_cast<CNoteTextView*>(pObject))
            pBackComment = pFound;
    ASSERT_NE(pBackComment, nullptr);
    // The line break inside the text comes back as return and line feed, although slides separate
    // their paragraphs differently.
    EXPECT_EQ(std::string(pBackComment->GetText().GetString()), "Two people\r\nand a desk");
    const Gdiplus::Point branch = pBack->GetFixedPosition(Gdiplus::Point(0, 0));
    const Gdiplus::Point at = pBackComment->GetFixedPosition(Gdiplus::Point(0, 0));
    EXPECT_EQ(at.X - branch.X, 60);
    EXPECT_EQ(at.Y - branch.Y, -45);
}

// The new map comes from a template with a central topic of its own: the imported tree takes
// its place, so that no second central topic stands on top of the first.
TEST_F(PowerPointImportTest, TheTemplatesCentralTopicMakesWayForTheImportedTree)
{
    auto* pRoot = dynamic_cast<CDocumentNode*>(m_pTarget->GetDocumentNode());
    // Gives the target a topic before the import, as a new map made from a template would have it.
    CBaseNode* pStock = pRoot->CreateNode(pRoot);
    pRoot->InsertBack(pStock);
    Name(pStock, "Central Topic");
    const std::string file = Export(m_pMain->GetSubNodes().front());
    ASSERT_FALSE(file.empty());
    m_boxes.m_texts.clear();
    // Goes through ImportIntoMap, which takes the map and the file and chooses the folder itself,
    // where the other tests mostly set up an importer by hand.
    EXPECT_TRUE(CPowerPointImport::ImportIntoMap(m_pTarget.get(), file.c_str()));
    // "Central Topic" is gone, and Branch 1 stands in its place directly below the root.
    EXPECT_EQ(TargetTree(), (std::vector<std::string>{"Branch 1", "  Detail"}));
}

// A presentation the office suite wrote: its first slide is the branch the others hang under,
// and the warnings after the "not detected" one name the animated shape and the shapes that
// became pictures, slide by slide.
TEST_F(PowerPointImportTest, AnOfficeSuitesPresentationImportsAsItsSlidesWithItsWarnings)
{
    const std::string file =
        std::string(NODARA_OFFICE_TEST_DATA) + "/powerpoint/garden-slides.pptx";
    CPowerPointImport importer(m_pTarget.get());
    ASSERT_EQ(Import(file, importer), 0);
    // The last title begins with the two UTF-8 bytes of an accented capital E. The literal is
    // split after \x89 because the d that follows is itself a hex digit and would be read as part
    // of the escape.
    EXPECT_EQ(TargetTree(), (std::vector<std::string>{"Garden", "  Beds",
                                                      "  \xC3\x89"
                                                      "dging"}));
    // The whole text is compared, so the order counts as well: first the warning about the file,
    // then those of each slide in slide order, each closed by an empty line.
    EXPECT_EQ(std::string(importer.GetWarnings().GetString()),
              "The imported PowerPoint file was not detected as a previous export from Nodara. "
              "All the slides have been imported as main branches.\r\n\r\n"
              "The slide 'Beds' contains shapes with animation/effects not supported by Nodara. "
              "These have been ignored.\r\n\r\n"
              "The autoshape on the slide 'Beds' has been converted to a picture.\r\n\r\n"
              "The line/freeform on the slide 'Beds' has been converted to a picture.\r\n\r\n"
              "The table shape on the slide '\xC3\x89"
              "dging' has been converted to a picture.\r\n\r\n");
}

// Pictures come back at their sizes and places: the branch's own picture at its size, a
// floating picture at its offset and size, an attached picture and a button where they stood
// on the slide, the button with its text and link.
TEST_F(PowerPointImportTest, PicturesAndButtonsComeBackAtTheirSizesAndPlaces)
{
    const std::string pond = std::string(NODARA_TEST_DATA) + "/word/pond.png";
    auto* pFirst = dynamic_cast<CNode*>(m_pMain->GetSubNodes().front());
    auto* pSecond = dynamic_cast<CNode*>(*std::next(m_pMain->GetSubNodes().begin()));
    auto* pThird = dynamic_cast<CNode*>(*std::next(m_pMain->GetSubNodes().begin(), 2));
    // The positions read below for the floating picture are valid only after the layout is up to
    // date.
    m_pSource->UpdateDirtyObjects();
    // The import's own base class puts the pictures into the source map, so they are made in the
    // same way as those that come back.
    CImportBase placer(m_pSource.get());
    placer.PlaceObject(pFirst, pond.c_str(), 48, 32);
    const Gdiplus::Point origin = pSecond->GetFixedPosition(Gdiplus::Point(0, 0));
    // Given in map coordinates, 30 to the left of the branch's position and 25 below it; the same
    // offsets are checked at the end.
    ASSERT_NE(placer.AddFloatingImage(pSecond, pond.c_str(), origin.X - 30, origin.Y + 25, 60, 40),
              nullptr);
    // Stores a place on the slide with an object, which the export then uses instead of its own
    // row. The ASSERT inside returns from the lambda, not from the test, and needs the lambda to
    // return nothing.
    const auto place = [](CObjectRes* pObject, float left, float top, float width, float height) {
        auto* pPlace = dynamic_cast<CPPObjectExportContainer*>(
            pObject->GetContainer("CPPObjectExportContainer"));
        ASSERT_NE(pPlace, nullptr);
        pPlace->m_left = left;
        pPlace->m_top = top;
        pPlace->m_width = width;
        pPlace->m_height = height;
    };
    auto* pImage = m_pSource->CreateTypedObject<CImageObjectRes>("CImageObjectRes");
    ASSERT_NE(pImage, nullptr);
    pImage->SetPath(pond.c_str());
    pThird->AddResourceObject(pImage);
    place(pImage, 300, 120, 90, 60);
    auto* pButton = m_pSource->CreateTypedObject<CButtonObjectRes>("CButtonObjectRes");
    ASSERT_NE(pButton, nullptr);
    pButton->SetText("Site");
    auto* pUrl = m_pSource->CreateTypedObject<CUrlLink>("CUrlLink");
    pUrl->UpdateProperty(PROP_URL, "https://example.org/site");
    pButton->SetObjectLink(pUrl);
    pThird->AddResourceObject(pButton);
    place(pButton, 500, 40, 120, 30);
    // Brings the source map up to date once more, now with all the objects in it, before it is
    // exported.
    m_pSource->UpdateDirtyObjects();

    const std::string file = Export(m_pMain);
    CPowerPointImport importer(m_pTarget.get());
    ASSERT_EQ(Import(file, importer), 0);
    m_pTarget->UpdateDirtyObjects();
    CBaseNode* pMain =
        dynamic_cast<CBaseNode*>(m_pTarget->GetDocumentNode())->GetSubNodes().front();
    // Counts from 0, so back(2) is "Branch 3", the one with the picture and the button.
    const auto back = [pMain](int n) { return *std::next(pMain->GetSubNodes().begin(), n); };

    auto* pPicture =
        dynamic_cast<CImageView*>(dynamic_cast<CContainerNode*>(back(0))->GetObjectA("CImageView"));
    ASSERT_NE(pPicture, nullptr) << "the branch's picture";
    EXPECT_EQ(pPicture->GetWidth(), 48);
    EXPECT_EQ(pPicture->GetHeight(), 32);
    // The view must point to a file that exists on disk, which means that the import has written
    // the picture out.
    EXPECT_TRUE(fs::exists(pPicture->GetPath().GetString()));

    CFloatingImageView* pFloating = nullptr;
    for (CDisplayableObject* pObject : back(1)->GetExternalObjectList())
        if (auto* pFound = dynamic_cast<CFloatingImageView*>(pObject))
            pFloating = pFound;
    ASSERT_NE(pFloating, nullptr) << "the floating picture";
    EXPECT_EQ(pFloating->GetWidth(), 60);
    EXPECT_EQ(pFloating->GetHeight(), 40);
    const Gdiplus::Point node = back(1)->GetFixedPosition(Gdiplus::Point(0, 0));
    const Gdiplus::Point at = pFloating->GetFixedPosition(Gdiplus::Point(0, 0));
    // Only the distance to the branch is compared, as in the test of the floating comment.
    EXPECT_EQ(at.X - node.X, -30);
    EXPECT_EQ(at.Y - node.Y, 25);

    std::vector<std::string> attached;
    for (CObjectRes* pObject : back(2)->GetResourceList()) {
        auto* pPlace = dynamic_cast<CPPObjectExportContainer*>(
            pObject->GetContainer("CPPObjectExportContainer"));
        // Branches may hold other objects too; just the pictures and buttons with a stored place
        // are listed.
        if (!pPlace
            || (!dynamic_cast<CImageObjectRes*>(pObject)
                && !dynamic_cast<CButtonObjectRes*>(pObject)))
            continue;
        auto* pLink = dynamic_cast<CUrlLink*>(pObject->GetObjectLink());
        char line[160];
        const bool bButton = dynamic_cast<CButtonObjectRes*>(pObject) != nullptr;
        // A button is a label, whose height the slide fits to its line of text.
        const bool bFitted = bButton && pPlace->m_height > 20 && pPlace->m_height <= 30;
        // Put into one line of text for each object, so that a failed comparison shows everything
        // at once. The places are rounded to whole points, which hides small losses in the
        // conversion of units; "-" stands for no link.
        std::snprintf(line, sizeof line, "%s %.0f,%.0f %.0fx%.0f %s",
                      bButton ? pObject->GetText().GetString() : "picture", pPlace->m_left,
                      pPlace->m_top, pPlace->m_width, bFitted ? 30.f : pPlace->m_height,
                      pLink ? pLink->GetLinkTarget().GetString() : "-");
        attached.push_back(line);
    }
    EXPECT_EQ(attached, (std::vector<std::string>{"picture 300,120 90x60 -",
                                                  "Site 500,40 120x30 https://example.org/site"}));
}

// The office suite's presentation with a sound kept inside it and a chart, a diagram and an
// object of another program beside it, all added as the layer writes them: the sound comes out
// beside the new map as "sound.wav" on its slide's branch, the diagram and the object become
// pictures with their warnings, and the chart, a kind the import does not know, is named so.
TEST_F(PowerPointImportTest, AnEmbeddedSoundComesOutAsSoundWavAndOtherKindsAreWarnedAbout)
{
    const std::string file = std::string(NODARA_TEST_DATA) + "/powerpoint/garden-more.pptx";
    CPowerPointImport importer(m_pTarget.get());
    ASSERT_EQ(Import(file, importer), 0);
    CBaseNode* pFirst =
        dynamic_cast<CBaseNode*>(m_pTarget->GetDocumentNode())->GetSubNodes().front();
    // The second branch below the first slide's topic.
    CBaseNode* pEdging = *std::next(pFirst->GetSubNodes().begin());
    std::vector<fs::path> sounds;
    for (CObjectRes* pObject : pEdging->GetResourceList())
        if (dynamic_cast<CSoundObjectRes*>(pObject))
            sounds.emplace_back(pObject->GetPath().GetString());
    // Exactly one sound: neither lost nor attached twice. It also makes the access to sounds[0]
    // valid.
    ASSERT_EQ(sounds.size(), 1U);
    EXPECT_EQ(sounds[0].filename(), "sound.wav");
    // A WAV file starts with these four letters, so the content was taken out and not just a file
    // of that name made.
    EXPECT_EQ(ReadFile(sounds[0].string()).substr(0, 4), "RIFF");
    EXPECT_EQ(fs::file_size(sounds[0]), 844U) << "the sound's own bytes";
    const std::string warnings = importer.GetWarnings().GetString();
    // Split after \x89 so that the d is not taken into the hex escape.
    const std::string edging = "'\xC3\x89"
                               "dging'";
    const std::string expected =
        "The table shape on the slide " + edging + " has been converted to a picture.\r\n\r\n"
        + "The slide " + edging + " contains an unknown shape.\r\n\r\n"
        + "The diagram shape on the slide " + edging + " has been converted to a picture.\r\n\r\n"
        + "The OLE control/object on the slide " + edging
        + " has been converted to a picture.\r\n\r\n";
    // Only the end of the warnings is compared, since those of the earlier slides come first. The
    // size is checked beforehand because the subtraction in the next line would wrap around for a
    // shorter text.
    ASSERT_GE(warnings.size(), expected.size());
    EXPECT_EQ(warnings.substr(warnings.size() - expected.size()), expected);
}

// The import holds the placement of main topics and lays the map out once at its end: every
// branch ends where adding them one by one puts it, on its side and at its height. The main
// topics differ in the number, depth and names of their branches.
TEST_F(PowerPointImportTest, TheImportLaysOutTheMapAsTopicsAddedOneByOneWould)
{
    auto* pSourceRoot = dynamic_cast<CDocumentNode*>(m_pSource->GetDocumentNode());
    const auto add = [pSourceRoot](CBaseNode* pParent, const std::string& name) {
        CBaseNode* pNode = pSourceRoot->CreateNode(pParent);
        pParent->InsertBack(pNode);
        Name(pNode, name.c_str());
        return pNode;
    };
    // Adds Branch 4 to Branch 14 to the three of the fixture. The remainders make an uneven but
    // repeatable mixture: Branch 4 gets 20 % 7 = 6 subtopics, Branch 7 gets none, and only
    // Branches 6 and 10 get leaves below theirs.
    for (int m = 4; m < 15; ++m) {
        CBaseNode* pBranch =
            add(m_pMain, "Branch " + std::to_string(m) + (m % 5 == 3 ? " named at length" : ""));
        for (int s = 0; s < (m * 5) % 7; ++s) {
            CBaseNode* pSub = add(pBranch, "Sub " + std::to_string(m) + "." + std::to_string(s)
                                               + (s % 3 == 1 ? " with a longer name" : ""));
            if (m % 4 == 2)
                add(pSub, "Leaf");
        }
    }
    const std::string file = Export(m_pMain);
    ASSERT_FALSE(file.empty());
    // Into new maps, as the command makes them.
    const auto newMap = [this] {
        auto pMap = NewDocument();
        EXPECT_TRUE(stockmaps::BuildMindMap(*pMap, "Central Topic", IDocumentView::VIEW_MAP));
        // Clears the stock topic away, so that the imported tree finds an empty map in both runs.
        pMap->RemoveMainTopics();
        return pMap;
    };
    // Brings a map to its final layout and describes it topic by topic. A change of the document's
    // size can make objects dirty again, which is why a second update follows when the first call
    // reports one.
    const auto laidOut = [](CMindMapDoc& map) {
        map.UpdateDirtyObjects();
        if (map.UpdateDocumentSize(false))
            map.UpdateDirtyObjects();
        return LaidOutTopics(map);
    };
    // The command's job, placement held.
    const auto pHeld = newMap();
    // Each run has a map of its own, as an import changes the map it writes to.
    CPowerPointImport job(pHeld.get());
    ASSERT_EQ(Import(file, job), 0);
    // The import alone, each topic placed as it comes.
    const auto pPlaced = newMap();
    CPowerPointImport alone(pPlaced.get());
    alone.m_sourceFile = file.c_str();
    alone.m_destinationFolder = (m_folder / "import").string().c_str();
    // Calls Import() directly, where the helper of the fixture would go through Execute(). The two
    // report success differently: Import() with 1, Execute() with 0.
    ASSERT_EQ(alone.Import(), 1);

    const std::vector<std::string> topics = laidOut(*pHeld);
    // The map root, the central topic, 14 main topics and 37 topics below them.
    ASSERT_EQ(topics.size(), 53u);
    EXPECT_EQ(topics, laidOut(*pPlaced));
}

} // namespace
} // namespace doctest
