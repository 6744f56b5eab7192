/*
 * Tests the export of a map into a presentation file: the settings and records it stores, the
 * pages and objects a run writes, the functions that build them, and two of its dialogs. Most
 * tests follow one path: a fixture builds a small map, the test hangs objects on its branches,
 * Export runs the module, and the written file is opened again so that names, notes, places and
 * events can be compared. The re-export tests put ids read from a first file into the map's
 * records by hand, so no import has to run. Later fixtures add a page template and a parent window
 * for dialogs to the same map. Strings and dialogs come from the test program's resources, so the
 * fixtures switch the resource handle while they live and then put it back.
 */
#include "presentation/Px8Export.h"

#include "../../../NdBase/tests/RecordingStorage.h"
#include "../document/TestMap.h"
#include "Px8TestReader.h"
#include "app/NdFileHandle.h"
#include "presentation/Px8DocExportContainer.h"
#include "presentation/Px8IncludeDlg.h"
#include "presentation/Px8ObjectExportContainer.h"
#include "presentation/Px8PageExportContainer.h"
#include "presentation/Px8QuickExportDlg.h"
#include "res/PresentationRes.h"
#include "web/ImageExport.h"

#include <NdBase/BaseNode.h>
#include <NdBase/BranchRelationObjectRes.h>
#include <NdBase/ContainerNode.h>
#include <NdBase/DocumentNode.h>
#include <NdBase/FileLink.h>
#include <NdBase/FlashObjectRes.h>
#include <NdBase/FloatingImageView.h>
#include <NdBase/ImageObjectRes.h>
#include <NdBase/InternalTextObjectRes.h>
#include <NdBase/MailLink.h>
#include <NdBase/Node.h>
#include <NdBase/NoteTextView.h>
#include <NdBase/PropertyIds.h>
#include <NdBase/RelationLinkBezier.h>
#include <NdBase/RelationLinkExternal.h>
#include <NdBase/SoundObjectRes.h>
#include <NdBase/TextDocObjectRes.h>
#include <NdBase/TextNote.h>
#include <NdBase/TextObjectRes.h>
#include <NdBase/TextView.h>
#include <NdBase/UrlLink.h>
#include <NdBase/VideoObjectRes.h>
#include <Pagedefs/PageDefinitionClasses.h>
#include <Px8ImpExp/Action.h>
#include <Px8ImpExp/ActionList.h>
#include <Px8ImpExp/AdvSurface.h>
#include <Px8ImpExp/ButtonObject.h>
#include <Px8ImpExp/DisplayManager.h>
#include <Px8ImpExp/DrawContext.h>
#include <Px8ImpExp/EmailAction.h>
#include <Px8ImpExp/EventList.h>
#include <Px8ImpExp/ExecAction.h>
#include <Px8ImpExp/FlashObject.h>
#include <Px8ImpExp/HttpAction.h>
#include <Px8ImpExp/LayoutObject.h>
#include <Px8ImpExp/LayoutObjectList.h>
#include <Px8ImpExp/MediaPlayerObject.h>
#include <Px8ImpExp/Page.h>
#include <Px8ImpExp/PageAction.h>
#include <Px8ImpExp/PageManager.h>
#include <Px8ImpExp/PictureObject.h>
#include <Px8ImpExp/Px8Document.h>
#include <Px8ImpExp/Px8Event.h>
#include <Px8ImpExp/Px8Factory.h>
#include <Px8ImpExp/Px8View.h>
#include <Px8ImpExp/SetCursorAction.h>
#include <Px8ImpExp/ShellExecuteAction.h>
#include <Px8ImpExp/Text.h>
#include <Px8ImpExp/TextObject.h>
#include <Tools/AutoRichEditCtrl.h>
#include <Vault/FileHandler.h>
#include <Vault/POM.h>
#include <Vault/XMLStorageManager.h>

#include <afxchecklistbox.h>
#include <afxwin.h>
#include <atlbase.h>
#include <gdiplus.h>
#include <richedit.h>

#include <gtest/gtest.h>
#include <platform/WindowTest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace doctest {
namespace {

namespace fs = std::filesystem;

using px8test::Px8TestAction;
using px8test::Px8TestDrawPage;
using px8test::Px8TestEventName;
using px8test::Px8TestFile;
using px8test::Px8TestObject;
using px8test::Px8TestPage;
using px8test::Px8TestRead;
using px8test::Px8TestReader;
using px8test::Px8TestText;

// Binary mode keeps line ends as they are, so two results can be compared byte for byte. A file
// that cannot be opened gives an empty string, and two such files therefore compare equal; check
// existence separately where that matters.
std::string Px8TestBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// Where pictures for a person to look at go: NODARA_PX8_SHOTS when set, else the test's
/// temporary folder.
std::string Px8TestShotPath(const std::string& name)
{
    // A variable that is set but empty counts as unset, so the folder is not made from an empty
    // path.
    const char* pszShots = std::getenv("NODARA_PX8_SHOTS");
    const fs::path folder =
        pszShots && *pszShots ? fs::path(pszShots) : fs::path(::testing::TempDir());
    // An existing folder is fine here. A folder that cannot be made throws, which fails the test
    // at this point instead of later, when the picture is written.
    fs::create_directories(folder);
    return (folder / (name + ".png")).string();
}

// A GUID is 4 + 2 + 2 + 8 bytes with no padding between its fields, so comparing the 16 raw bytes
// is exact.
bool Px8TestSameId(const GUID& a, const GUID& b)
{
    return std::memcmp(&a, &b, sizeof(GUID)) == 0;
}

// ---- settings and containers

TEST(Px8ExportSettings, KeysAreStoredInTheirOrderAndANewModuleHasTheDefaults)
{
    // The module is made on its own here, outside a document, so the values checked below are
    // those its constructor sets.
    CPx8Export settings;
    recordingtest::CRecordingStorage storage;
    settings.Save(&storage, false);
    // The recorder notes each write as "key:type". The comparison is of ordered lists, so a key
    // that Save writes among these must be entered at the same place here, not just added at the
    // end.
    std::vector<std::string> expected = {
        "PageSize:size",   "ExportOId:guid",        "CopyReferencedFiles:bool",
        "SavePath:string", "HyperlinkFontSize:int", "HyperlinkFontFace:string"};
    for (const char* flag :
         {"IncludeTextNotes", "IncludeBranchPictures", "IncludeFloatingPictures",
          "IncludeBranchRelations", "IncludeFloatingComments", "IncludeComments",
          "IncludeBranchRelationAsHyperlink", "IncludeTextDocumentsAsHyperlink",
          "IncludeSoundsAsHyperlink", "IncludeTextDocuments", "IncludeButtons", "IncludeHypertext",
          "IncludeFlashFiles", "IncludePictures", "IncludeVideos", "IncludeSounds"})
        expected.push_back(std::string(flag) + ":bool");
    // Checked with ASSERT because the next step forms an iterator expected.size() places from the
    // beginning, which must not lie past the end of the list.
    ASSERT_GE(storage.Saved().size(), expected.size());
    // Compares the beginning of what was saved and leaves open what may follow it.
    EXPECT_EQ(std::vector<std::string>(storage.Saved().begin(),
                                       storage.Saved().begin() + expected.size()),
              expected)
        << "no template storage, no \"Tdf\"";

    EXPECT_EQ(settings.m_pageSize.cx, 800);
    EXPECT_EQ(settings.m_pageSize.cy, 600);
    EXPECT_EQ(std::string(settings.m_hyperlinkFontFace.GetString()), "Arial");
    EXPECT_EQ(settings.m_nHyperlinkFontSize, 12);
    EXPECT_EQ(settings.m_linkColor, 0xFF0000u);
    EXPECT_EQ(settings.m_bHyperlinkUnderline, 1);
    EXPECT_FALSE(settings.m_bCopyReferencedFiles);
    EXPECT_FALSE(settings.m_bIncludeBranchRelationAsHyperlink);
    EXPECT_FALSE(settings.m_bIncludeTextDocumentsAsHyperlink);
    EXPECT_FALSE(settings.m_bIncludeSoundsAsHyperlink);
    EXPECT_TRUE(settings.m_bIncludeVideos);
    EXPECT_FALSE(settings.HasTemplateData());

    // Nothing stored keeps the defaults.
    CPx8Export loaded;
    // Holds no keys, so a field that Load looks for is not found and has to keep the value from
    // the constructor. With no root stored, the export root stays null.
    recordingtest::CRecordingStorage empty;
    loaded.Load(&empty);
    EXPECT_EQ(loaded.m_pageSize.cx, 800);
    EXPECT_TRUE(loaded.m_bIncludeTextNotes);
    EXPECT_EQ(loaded.GetExportRoot(), nullptr);
}

// Covers the records that tie map objects to the presentation: one for the document, one for a
// page and one for a layout object. The two blocks after the table check that a value which is not
// given leaves the field as it was.
TEST(Px8ExportContainers, FieldsAreStoredInOrderAndUnsetOnesStay)
{
    const struct
    {
        std::unique_ptr<CContainer> container;
        // The keys the record type adds itself, in the order it writes them.
        std::vector<std::string> own;
    } cases[] = {
        {std::make_unique<CPx8DocExportContainer>(), {"DocId:guid", "DocPath:string"}},
        {std::make_unique<CPx8PageExportContainer>(),
         {"Page:guid", "UseTemplate:int", "OrgName:string"}},
        {std::make_unique<CPx8ObjectExportContainer>(), {"Object:guid", "Action:guid"}},
    };
    for (const auto& c : cases) {
        recordingtest::CRecordingStorage storage;
        ASSERT_TRUE(c.container->Save(&storage, false));
        ASSERT_GE(storage.Saved().size(), c.own.size());
        // Here the end of the list is compared, not its beginning: for the document record the
        // last two keys must be "DocId" and "DocPath", whatever was written ahead of them. The
        // ASSERT before it keeps the iterator inside the list.
        EXPECT_EQ(
            std::vector<std::string>(storage.Saved().end() - c.own.size(), storage.Saved().end()),
            c.own);
    }
    // A page record read without "UseTemplate" keeps 0.
    CPx8PageExportContainer page;
    recordingtest::CRecordingStorage empty;
    page.Load(&empty);
    EXPECT_EQ(page.m_useTemplate, 0);

    // An object record given only an object keeps its action.
    CPx8ObjectExportContainer record;
    const GUID action = {0x11, 0x22, 0x33, {1, 2, 3, 4, 5, 6, 7, 8}};
    // Set before the call to Set, so that the null action passed there can be seen to leave this
    // value alone while the object's id is still taken over.
    record.m_action = action;
    CPx8Export object; // any persistent object stands in for a layout object
    record.Set(&object, nullptr);
    EXPECT_TRUE(Px8TestSameId(record.m_object, object.GetObjectId()));
    EXPECT_TRUE(Px8TestSameId(record.m_action, action));
}

// A tag needs both hashes: "#Template#rest" gives "template", while "#no end" gives an empty tag,
// so a note that merely starts with a hash is not read as tagged. "##empty" has both hashes with
// nothing between them and gives the same empty result.
TEST(Px8ExportTags, TagsAreReadLowerCaseUpToTheSecondHash)
{
    const struct
    {
        const char* notes;
        const char* tag;
    } cases[] = {{"#Template#rest", "template"},
                 {"#floating--30,-10,40,20#pic", "floating--30,-10,40,20"},
                 {"##empty", ""},
                 {"#no end", ""},
                 {"plain", ""},
                 {"", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(std::string(CPx8Export::GetObjectTag(c.notes).GetString()), c.tag) << c.notes;
}

// ---- the run

class Px8ExportRunTest : public DocumentTest
{
protected:
    // Builds the map that the run tests share: the main node "Main 1" with the branches Alpha,
    // Beta and Beta, the node Deep below Alpha, and the branch Gone, which is left out of exports.
    // An export from the main node therefore makes five pages. The two equal names are needed by
    // the tests that check unique page names.
    Px8ExportRunTest()
        : m_pDocument(NewDocument())
    {
        BuildMap(*m_pDocument, 1, 3);
        m_pRoot = dynamic_cast<CDocumentNode*>(m_pDocument->GetDocumentNode());
        m_pMain = m_pRoot->GetSubNodes().front();
        // The loop below takes one name per branch with no check against the end of the array, so
        // the map must have no more than three branches at that point. This is why Gone is added
        // after the loop.
        const char* names[] = {"Alpha", "Beta", "Beta"};
        int n = 0;
        for (CBaseNode* pSub : m_pMain->GetSubNodes())
            Name(pSub, names[n++]);
        // Deep gives the map a second level, needed for nested page names and for moving a page
        // from one parent to another.
        m_pDeep = AddNode(Branch(1), "Deep");
        m_pGone = AddNode(m_pMain, "Gone");
        // Excluded but still in the map, so tests can show that it gets no page and can point a
        // link at it.
        m_pGone->SetIncludeInExport(false);
        m_pExport = dynamic_cast<CPx8Export*>(m_pDocument->GetExportModule("CPx8Export", true));
        // Strings and dialog templates are looked up through this process-wide handle. The earlier
        // value is kept because it must be put back for tests that run after this one.
        m_hResources = AfxGetResourceHandle();
        AfxSetResourceHandle(::GetModuleHandleA(nullptr));
    }
    ~Px8ExportRunTest() override { AfxSetResourceHandle(m_hResources); }

    // Sets the text that names a node. A node that is no container, or has no text view, is left
    // unchanged without a report, so a wrong node shows up later as a page name that does not
    // match.
    static void Name(CBaseNode* pNode, const char* text)
    {
        auto* pContainer = dynamic_cast<CContainerNode*>(pNode);
        if (auto* pText = pContainer ? dynamic_cast<CTextView*>(pContainer->GetObjectA("CTextView"))
                                     : nullptr)
            pText->SetText(text);
    }
    // Creating a node for a parent does not by itself give it a place among the children;
    // InsertBack does. New nodes go to the end, so the numbers that Branch uses for the earlier
    // ones stay the same.
    CBaseNode* AddNode(CBaseNode* pParent, const char* name)
    {
        CBaseNode* pNode = m_pRoot->CreateNode(pParent);
        pParent->InsertBack(pNode);
        Name(pNode, name);
        return pNode;
    }
    // Counts from 1 and does not check the range. The number is a position at the time of the
    // call: Branch(4) is Gone at first, but once the third branch is removed, Branch(3) is Gone.
    CBaseNode* Branch(int n) const
    {
        auto it = m_pMain->GetSubNodes().begin();
        std::advance(it, n - 1);
        return *it;
    }
    // Writes a PNG of the given size below the test's folder, making sub-folders as needed, and
    // returns its full path. Nothing is drawn in it, since the tests that use it look at size,
    // name and bytes.
    std::string Picture(const std::string& relative, int width, int height)
    {
        const fs::path path = m_folder / relative;
        fs::create_directories(path.parent_path());
        Gdiplus::Bitmap picture(width, height, Gdiplus::PixelFormat32bppARGB);
        EXPECT_TRUE(CImageExport::SaveImage(picture, path.string().c_str(), u"image/png", 100));
        return path.string();
    }
    // The text ends up in the exported object's name and after its tag, as in "#picture#Logo".
    // Pictures appear on the page in the order they are added, and tests rely on that when they
    // pick objects by index.
    CImageObjectRes* AddPicture(CBaseNode* pNode, const std::string& path, const char* text)
    {
        auto* pImage = m_pDocument->CreateTypedObject<CImageObjectRes>("CImageObjectRes");
        pImage->SetPath(path.c_str());
        pImage->SetText(text);
        pNode->AddResourceObject(pImage);
        return pImage;
    }
    // Sets everything a run reads and returns its code: 0 for success, and in these tests -1 or -2
    // for a failure. No source is chosen by hand, so a run takes the one recorded on the document
    // when there is one. The root is set again on each call; a test that needs another root has to
    // call Run itself.
    int Export(const std::string& savePath)
    {
        m_pExport->SetExportRoot(m_pMain);
        m_pExport->SetSavePath(savePath.c_str());
        m_pExport->ChooseSourceDocument(nullptr);
        return m_pExport->Run();
    }
    // Gives null when the object has no container of that name or it has another type. Tests count
    // on getting a record even for a node that has not been exported yet, and mostly use the
    // result without a check.
    template <class T> T* Record(CContainerProvider* pObject, const char* pszName)
    {
        return dynamic_cast<T*>(pObject->GetContainer(pszName));
    }

    // Owns the map. The node pointers below point into it and are not released by the fixture.
    std::unique_ptr<CMindMapDoc> m_pDocument;
    CDocumentNode* m_pRoot = nullptr;
    CBaseNode* m_pMain = nullptr;
    CBaseNode* m_pDeep = nullptr;
    CBaseNode* m_pGone = nullptr;
    CPx8Export* m_pExport = nullptr;
    HINSTANCE m_hResources = nullptr;
};

// A new presentation: a page per included node in the map's order (the root's page first, its
// branches beside it), unique names for equal node names, the page marks and the comment in
// the notes, pictures sized and placed in a cascade and tagged, the files copied into the "Px8"
// sub-folder under names that do not clash whatever their case.
TEST_F(Px8ExportRunTest, ANewPresentationHoldsThePagesObjectsTagsAndCopiedFiles)
{
    // The text has a bare line feed; in the page's notes it is expected as a carriage return and
    // line feed, after the page's mark.
    auto* pNote = m_pDocument->CreateTypedObject<CTextNote>("CTextNote");
    dynamic_cast<CNode*>(Branch(2))->SetTextNote(pNote);
    pNote->SetText("First line\nSecond line");
    // Three source folders hold files whose names differ at most in case, so copying them into one
    // folder must rename two. The second becomes "_logo.png". The third clashes with "logo.png",
    // then as "_LOGO.png" with the second, and so ends as "__LOGO.png".
    AddPicture(Branch(1), Picture("a/logo.png", 400, 300), "Logo");
    AddPicture(Branch(1), Picture("b/logo.png", 300, 200), "Logo");
    AddPicture(Branch(1), Picture("c/LOGO.png", 10, 10), "Small");
    auto* pFloating = m_pDocument->CreateTypedObject<CFloatingImageView>("CFloatingImageView");
    ASSERT_NE(pFloating, nullptr);
    pFloating->SetPicturePath(Picture("floating.png", 40, 20).c_str());
    // The branch's position is the reference for the offset in the tag: the picture is put 30 to
    // the left of it and 10 above it.
    const Gdiplus::Point at = Branch(1)->GetFixedPosition(Gdiplus::Point(0, 0));
    Branch(1)->AddExternalObject(pFloating);
    pFloating->SetFixedPosition(Gdiplus::Point(at.X - 30, at.Y - 10));
    m_pExport->SetCopyReferencedFiles(true);

    const std::string savePath = (m_folder / "show" / "show.px8").string();
    // The test makes the target folder, as an export fails where it is missing. The "Px8" folder
    // inside it is left for the run to make.
    fs::create_directories(m_folder / "show");
    ASSERT_EQ(Export(savePath), 0);
    // A finished run must not leave its ".part" file beside the presentation.
    EXPECT_FALSE(fs::exists(savePath + ".part"));

    const Px8TestFile file = Px8TestRead(savePath);
    ASSERT_TRUE(file.bOpened);
    EXPECT_EQ(file.width, 800);
    EXPECT_EQ(file.height, 600);
    const std::vector<std::string> names = file.Names();
    // Main 1, Alpha, Deep and the two Betas; Gone is the one left out. This is an ASSERT because
    // the lines after it index up to 4.
    ASSERT_EQ(names.size(), 5u) << "the excluded branch has no page";
    // The page name has an underscore where the node's name has a space; the description further
    // down keeps the text "Main 1" unchanged. A nested page is listed with its parent, as in
    // "Alpha/Deep".
    EXPECT_EQ(names[0], "Main_1");
    EXPECT_EQ(names[1], "Alpha");
    EXPECT_EQ(names[2], "Alpha/Deep");
    EXPECT_EQ(names[3], "Beta");
    // How the second name is made unique is left open. Tests that need this page take it by its
    // index, 4, or read its name from the file.
    EXPECT_NE(names[4], "Beta") << "equal node names get pages of their own";
    EXPECT_EQ(file.pages[4].description, "Beta");
    EXPECT_EQ(file.pages[0].description, "Main 1");
    // The mark is ten characters long and is expected even though this export has no template
    // loaded.
    for (const Px8TestPage& page : file.pages)
        EXPECT_EQ(page.notes.substr(0, 10), "#template#") << page.name;
    EXPECT_EQ(file.Find("Beta")->notes, "#template#First line\r\nSecond line");

    const Px8TestPage& alpha = *file.Find("Alpha");
    ASSERT_EQ(alpha.objects.size(), 4u);
    const std::string folder = (m_folder / "show" / "Px8").string() + "/";
    // A picture's area is limited to 60000: 400 by 300 is 120000, so both sides shrink by the
    // square root of one half, 400 to 282.8 and 300 to 212.1, cut to 282 and 212. 300 by 200 is
    // exactly the limit and stays. Each object starts 20 further right and down than the one
    // before it.
    const struct
    {
        const char* path;
        long x, y, width, height;
        const char* notes;
    } expected[] = {
        {"logo.png", 0, 0, 282, 212, "#picture#Logo"},
        {"_logo.png", 20, 20, 300, 200, "#picture#Logo"},
        {"__LOGO.png", 40, 40, 10, 10, "#picture#Small"},
    };
    for (size_t i = 0; i < std::size(expected); ++i) {
        const Px8TestObject& picture = alpha.objects[i];
        SCOPED_TRACE(expected[i].path);
        EXPECT_EQ(picture.type, "Picture");
        EXPECT_EQ(picture.path, folder + expected[i].path);
        EXPECT_TRUE(fs::exists(folder + expected[i].path));
        EXPECT_EQ(picture.x, expected[i].x);
        EXPECT_EQ(picture.y, expected[i].y);
        EXPECT_EQ(picture.width, expected[i].width);
        EXPECT_EQ(picture.height, expected[i].height);
        EXPECT_EQ(picture.notes, expected[i].notes);
    }
    // Shows that the renamed file is the picture from folder "b" and not a second copy of the
    // first one.
    EXPECT_EQ(Px8TestBytes(folder + "_logo.png"), Px8TestBytes((m_folder / "b/logo.png").string()));
    const Px8TestObject& floating = alpha.objects[3];
    // Searching backwards from position 0 is a test for "starts with". The first minus sign
    // separates the word from the numbers and the second belongs to -30. What the tag holds after
    // the offset is not checked here.
    EXPECT_EQ(floating.notes.rfind("#floating--30,-10,", 0), 0u) << floating.notes;
    EXPECT_EQ(floating.path, folder + "floating.png");
}

// Each kind of map link becomes its action in the object's click event.
TEST_F(Px8ExportRunTest, LinksBecomeClickActions)
{
    // One picture file serves all the links, since each case just needs an object to carry its
    // link.
    const std::string picture = Picture("p.png", 10, 10);
    auto* pMail = m_pDocument->CreateTypedObject<CMailLink>("CMailLink");
    pMail->UpdateProperty(PROP_EMAIL_ADDRESS, "anna@example.org");
    auto* pFile = m_pDocument->CreateTypedObject<CFileLink>("CFileLink");
    // The blanks in the path show that it reaches the action as one piece.
    pFile->SetLinkTarget("/tmp/with blanks/report.txt");
    auto* pUrl = m_pDocument->CreateTypedObject<CUrlLink>("CUrlLink");
    pUrl->UpdateProperty(PROP_URL, "https://example.org/a");
    // This choice is the 0 at the end of the expected web action.
    pUrl->SetOpenInNewWindow(false);
    auto* pRelation = m_pDocument->CreateTypedObject<CRelationLinkBezier>("CRelationLinkBezier");
    pRelation->SetLinkTarget(Branch(1));
    // Points at the branch that has no page. The page action is still made, but with an empty
    // name, which is why the expected text has two blanks after "page".
    auto* pExcluded = m_pDocument->CreateTypedObject<CRelationLinkBezier>("CRelationLinkBezier");
    pExcluded->SetLinkTarget(m_pGone);
    auto* pExternal =
        m_pDocument->CreateTypedObject<CRelationLinkExternal>("CRelationLinkExternal");
    // An image under a map's file name. Its content does not matter, but the file must exist,
    // because Windows gives a short path only for a file it can find.
    const std::string otherMap = Picture("other.ndm", 1, 1);
    pExternal->SetPath(otherMap.c_str());
    // The leading zero in the first field and the split of the last eight bytes into two and six
    // show the form expected in the command line: 0x82 and 0x93 become the group "8293".
    const GUID target = {
        0x0A1B2C3D, 0x4E5F, 0x6071, {0x82, 0x93, 0xA4, 0xB5, 0xC6, 0xD7, 0xE8, 0xF9}};
    pExternal->SetTargetOId(target);
    // A link into another map starts this same program again with that map, so the expected
    // command holds the path of the running test program.
    char program[MAX_PATH] = {};
    ::GetModuleFileNameA(nullptr, program, MAX_PATH);
    char shortPath[MAX_PATH] = {};
    ::GetShortPathNameA(otherMap.c_str(), shortPath, MAX_PATH);

    // The order of the cases is also the order of the objects on the page, so the same index is
    // used for both further down.
    const struct
    {
        CObjectLink* pLink;
        std::string action;
    } cases[] = {
        {pMail, "click: mail \"anna@example.org\";"},
        {pFile, "click: shell \"/tmp/with blanks/report.txt\" open;"},
        {pUrl, "click: web \"https://example.org/a\" 0;"},
        {pRelation, "click: page Alpha 1000;"},
        {pExcluded, "click: page  1000;"},
        {pExternal, "click: exec \"" + std::string(program) + "\" \"" + shortPath
                        + " {0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}\";"},
    };
    int n = 0;
    for (const auto& c : cases) {
        // The third branch has no objects of its own, so its page, the last of five, holds exactly
        // these. The running number gives each object its own name.
        CImageObjectRes* pImage =
            AddPicture(Branch(3), picture, ("Linked" + std::to_string(n++)).c_str());
        pImage->SetObjectLink(c.pLink);
    }
    const std::string savePath = (m_folder / "links.px8").string();
    ASSERT_EQ(Export(savePath), 0);
    const Px8TestFile file = Px8TestRead(savePath);
    ASSERT_EQ(file.pages.size(), 5u);
    const Px8TestPage& page = file.pages[4];
    ASSERT_EQ(page.objects.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        // A linked picture has the click as its single event; the pointer events belong to
        // hyperlink texts.
        ASSERT_EQ(page.objects[i].events.size(), 1u);
        EXPECT_EQ(page.objects[i].events[0], cases[i].action);
    }
}

// Videos and Flash movies become a media player and a Flash object of 300 x 200 that play the
// map's file, in the cascade with the other objects.
TEST_F(Px8ExportRunTest, VideosAndFlashMoviesBecomePlayersOfTheirFiles)
{
    auto* pVideo = m_pDocument->CreateTypedObject<CVideoObjectRes>("CVideoObjectRes");
    // Neither media file exists. With copying off, as it is by default, the path is written as the
    // map has it, and the size on the page does not depend on the file.
    pVideo->SetPath("/media/clip.avi");
    pVideo->SetText("Clip");
    Branch(2)->AddResourceObject(pVideo);
    auto* pMovie = m_pDocument->CreateTypedObject<CFlashObjectRes>("CFlashObjectRes");
    pMovie->SetPath("/media/intro.swf");
    pMovie->SetText("Intro");
    Branch(2)->AddResourceObject(pMovie);
    const std::string savePath = (m_folder / "media.px8").string();
    ASSERT_EQ(Export(savePath), 0);
    const Px8TestFile file = Px8TestRead(savePath);
    // Finds the page of the first Beta, the second branch. The other Beta has a page name of its
    // own.
    const Px8TestPage* pPage = file.Find("Beta");
    ASSERT_NE(pPage, nullptr);
    ASSERT_EQ(pPage->objects.size(), 2u);
    const struct
    {
        const char* type;
        const char* path;
        LONG x;
    } expected[] = {{"MediaPlayer", "/media/clip.avi", 0}, {"Flash", "/media/intro.swf", 20}};
    for (size_t i = 0; i < std::size(expected); ++i) {
        const Px8TestObject& object = pPage->objects[i];
        EXPECT_EQ(object.type, expected[i].type);
        EXPECT_EQ(object.path, expected[i].path);
        EXPECT_EQ(object.x, expected[i].x);
        EXPECT_EQ(object.width, 300);
        EXPECT_EQ(object.height, 200);
    }
}

// A node's branch picture, sound, text document and branch connection, read back from the
// file: the picture keeps the map's size in its tag and its pixel size on the page, the others
// are buttons, or hyperlink texts when the settings say so, that play the sound, open the
// document or show the connected node's page; their files are copied beside the presentation.
// A kind that is switched off makes nothing, whatever its look.
TEST_F(Px8ExportRunTest, BranchPicturesSoundsDocumentsAndConnectionsAreReadBack)
{
    const std::string sun = (m_folder / "art" / "sun.png").string();
    {
        // The picture is filled with an opaque colour because this test also draws the page for a
        // person to look at.
        fs::create_directories(m_folder / "art");
        Gdiplus::Bitmap picture(40, 30, Gdiplus::PixelFormat32bppARGB);
        Gdiplus::Graphics(&picture).Clear(Gdiplus::Color(255, 250, 200, 0));
        ASSERT_TRUE(CImageExport::SaveImage(picture, sun.c_str(), u"image/png", 100));
    }
    Branch(2)->UpdateProperty(PROP_PICTURE_PATH, sun.c_str());
    // The ratio must be free here: the file is 40 by 30, or 4 to 3, while the map is to show it as
    // 120 by 80, or 3 to 2.
    Branch(2)->UpdateProperty(PROP_MAINTAIN_ASPECT_RATIO, "0");
    Branch(2)->UpdateProperty(PROP_PICTURE_WIDTH, "120");
    Branch(2)->UpdateProperty(PROP_PICTURE_HEIGHT, "80");
    Branch(2)->UpdateProperty(PROP_PICTURE_NAME, "Sun");
    const fs::path sound = m_folder / "media" / "chime.wav";
    const fs::path document = m_folder / "docs" / "trip notes.txt";
    for (const fs::path& path : {sound, document}) {
        // Each file holds its own name as content, so a copy that got the wrong file is noticed.
        // The stream is a temporary and closes at the end of its statement, which completes the
        // file before an export copies it.
        fs::create_directories(path.parent_path());
        std::ofstream(path) << path.filename().string();
    }
    auto* pSound = m_pDocument->CreateTypedObject<CSoundObjectRes>("CSoundObjectRes");
    pSound->SetPath(sound.c_str());
    pSound->SetText("Chime");
    Branch(2)->AddResourceObject(pSound);
    auto* pDocument = m_pDocument->CreateTypedObject<CTextDocObjectRes>("CTextDocObjectRes");
    pDocument->SetPath(document.c_str());
    pDocument->SetText("Trip notes");
    Branch(2)->AddResourceObject(pDocument);
    // Connects the second branch to the first, so the object made on Beta's page must lead to
    // Alpha.
    CObjectRes* pConnection =
        m_pRoot->InsertBranchRelation(Branch(2), Branch(1), "CBranchRelationObjectRes");
    ASSERT_NE(pConnection, nullptr);
    pConnection->SetText("To Alpha");
    m_pExport->SetCopyReferencedFiles(true);

    // The events a hyperlink text has before its click event, in the order in which they are
    // stored.
    const std::vector<std::string> hyperlinkEvents = {
        "enter: cursor 7; SetPropertyAction;", "leave: cursor 1; SetPropertyAction;",
        "down: SetPropertyAction;", "up: SetPropertyAction;"};
    // The third case leaves the hyperlink flags on while the kinds themselves are off, so it shows
    // that the look alone does not bring an object back.
    const struct
    {
        const char* look;
        bool bIncluded;
        bool bAsHyperlink;
    } looks[] = {{"buttons", true, false}, {"hyperlinks", true, true}, {"left out", false, true}};
    for (const auto& look : looks) {
        SCOPED_TRACE(look.look);
        // The flags are reached through pointers to members, so one loop can set the four kinds
        // and the next the three that can look like hyperlinks. Pictures have no hyperlink look.
        for (bool CPx8Export::*pFlag :
             {&CPx8Export::m_bIncludeBranchPictures, &CPx8Export::m_bIncludeSounds,
              &CPx8Export::m_bIncludeTextDocuments, &CPx8Export::m_bIncludeBranchRelations})
            m_pExport->SetInclude(pFlag, look.bIncluded);
        for (bool CPx8Export::*pFlag : {&CPx8Export::m_bIncludeSoundsAsHyperlink,
                                        &CPx8Export::m_bIncludeTextDocumentsAsHyperlink,
                                        &CPx8Export::m_bIncludeBranchRelationAsHyperlink})
            m_pExport->SetInclude(pFlag, look.bAsHyperlink);
        // A folder for each look keeps the copies of one run apart from those of the next, so the
        // copied names are the plain ones.
        const fs::path folder = m_folder / look.look;
        fs::create_directories(folder);
        const std::string savePath = (folder / "show.px8").string();
        ASSERT_EQ(Export(savePath), 0);
        const Px8TestFile file = Px8TestRead(savePath);
        const Px8TestPage* pPage = file.Find("Beta");
        ASSERT_NE(pPage, nullptr);
        if (!look.bIncluded) {
            EXPECT_TRUE(pPage->objects.empty());
            continue;
        }
        const std::string copies = (folder / "Px8").string() + "/";
        // The picture's tag carries the 120 by 80 of the map, while the object on the page is
        // checked for the file's 40 by 30.
        const struct
        {
            const char* type;
            const char* notes;
            std::string text;
            std::string click;
        } expected[] = {
            {"Picture", "#branch-120,80#Sun", "", ""},
            {"Button", "#sound#", "Chime", "click: sound " + copies + "chime.wav;"},
            {"Button", "#textlink#", "Trip notes",
             "click: shell \"" + copies + "trip notes.txt\" open;"},
            {"Button", "#branchconnection#", "To Alpha", "click: page Alpha 1000;"},
        };
        ASSERT_EQ(pPage->objects.size(), std::size(expected));
        for (size_t i = 0; i < std::size(expected); ++i) {
            const Px8TestObject& object = pPage->objects[i];
            SCOPED_TRACE(expected[i].notes);
            EXPECT_EQ(object.type, expected[i].type);
            EXPECT_EQ(object.notes, expected[i].notes);
            EXPECT_EQ(object.x, static_cast<LONG>(20 * i)) << "the cascade";
            EXPECT_EQ(object.y, static_cast<LONG>(20 * i));
            // The picture has no text, font or click, so the checks that follow this block do not
            // apply to it.
            if (i == 0) {
                EXPECT_EQ(object.path, copies + "sun.png");
                EXPECT_EQ(Px8TestBytes(object.path), Px8TestBytes(sun));
                EXPECT_EQ(object.width, 40) << "the picture's own pixels";
                EXPECT_EQ(object.height, 30);
                EXPECT_TRUE(object.events.empty());
                continue;
            }
            EXPECT_EQ(object.text, expected[i].text);
            // The expected size comes from the same measuring function, so the test holds whatever
            // fonts a machine has.
            const SIZE extent = CPx8Export::MeasureText(expected[i].text.c_str(), "Arial", 12);
            EXPECT_EQ(object.width, extent.cx);
            EXPECT_EQ(object.height, extent.cy);
            EXPECT_EQ(object.font, "Arial 12") << "the font it was measured in";
            // A plain button has the click alone. A hyperlink has the four pointer events first
            // and the click as the fifth.
            std::vector<std::string> events =
                look.bAsHyperlink ? hyperlinkEvents : std::vector<std::string>();
            events.push_back(expected[i].click);
            EXPECT_EQ(object.events, events);
        }
        EXPECT_EQ(Px8TestBytes(copies + "chime.wav"), Px8TestBytes(sound.string()));
        EXPECT_EQ(Px8TestBytes(copies + "trip notes.txt"), Px8TestBytes(document.string()));
        // The page as the presentation program shows it, for a person to look at.
        Px8TestReader reader(savePath);
        EXPECT_TRUE(Px8TestDrawPage(reader.Document(), pPage->id,
                                    Px8TestShotPath(std::string("px8-node-kinds-") + look.look)));
    }
}

// An export into the presentation the map came from: pages recorded on nodes are found again,
// moved and kept with their ids; unclaimed pages go; stale exported objects go while objects
// made by hand stay; recorded objects are refreshed in place; the source is left as it was.
TEST_F(Px8ExportRunTest, AReExportUpdatesTheRecordedPresentationInPlace)
{
    // The picture and the hypertext are the two objects whose ids are recorded later. The rest of
    // the first export serves as the presentation an author then changes.
    CImageObjectRes* pImage = AddPicture(Branch(1), Picture("logo.png", 40, 30), "Logo");
    auto* pHypertext = m_pDocument->CreateTypedObject<CTextObjectRes>("CTextObjectRes");
    pHypertext->SetText("More");
    Branch(1)->AddResourceObject(pHypertext);
    const std::string source = (m_folder / "source.px8").string();
    ASSERT_EQ(Export(source), 0);
    const Px8TestFile first = Px8TestRead(source);
    ASSERT_EQ(first.pages.size(), 5u);

    // What an import records, and an author's changes in the presentation program.
    {
        // The block ends the reader before the file's bytes are taken and before the next export
        // opens the same file.
        Px8TestReader reader(source);
        CPx8Document* pDocument = reader.Document();
        CPageManager& pages = pDocument->GetPageManager();
        CPage* pPage = pages.LoadPage(first.Find("Alpha")->id);
        ASSERT_NE(pPage, nullptr);
        // Has no tag in its notes, which marks it as made by hand, so the export must leave it
        // alone.
        ASSERT_NE(pPage->CreateObject("Rectangle", "Handmade", nullptr), nullptr);
        CLayoutObject* pStale = pPage->CreateObject("Picture", "Stale", nullptr);
        ASSERT_NE(pStale, nullptr);
        // With this tag the picture counts as exported, and no object of the map records its id,
        // so the next export must remove it.
        pStale->SetNotes("#picture#old");
        // Each loaded page is given back before the document is saved or closed.
        pages.ReleasePage(pPage);
        ASSERT_EQ(pDocument->Save(), 1);
    }
    // Taken after the author's changes, since this is the state that the export must leave alone.
    const std::string sourceBytes = Px8TestBytes(source);
    // The recorded path makes the next run start from this file, and the recorded id is what the
    // run compares with the file it finds there.
    Record<CPx8DocExportContainer>(static_cast<CContainerProvider*>(m_pDocument.get()),
                                   "CPx8DocExportContainer")
        ->Set(source.c_str(), first.documentId);
    // The page of the second Beta is not recorded, so nothing in the map claims it and it has to
    // go. Pages are looked up by their own name, "Deep", although the list of names shows it below
    // its parent.
    const std::pair<CBaseNode*, const char*> nodes[] = {
        {m_pMain, "Main_1"}, {Branch(1), "Alpha"}, {m_pDeep, "Deep"}, {Branch(2), "Beta"}};
    for (const auto& [pNode, pszPage] : nodes) {
        auto* pRecord = Record<CPx8PageExportContainer>(pNode, "CPx8PageExportContainer");
        pRecord->Set(first.Find(pszPage)->id, pszPage);
        // 0 takes the page out of the template and 1 keeps it in. For Deep the result is the
        // "#notemplate#" mark checked further down.
        pRecord->SetUseTemplate(pNode == m_pDeep ? 0 : 1);
    }
    const Px8TestPage& alpha = *first.Find("Alpha");
    Record<CPx8ObjectExportContainer>(pImage, "CPx8ObjectExportContainer")->m_object =
        alpha.Find("Logo")->id;
    Record<CPx8ObjectExportContainer>(pHypertext, "CPx8ObjectExportContainer")->m_object =
        alpha.Find("More")->id;
    // The second Beta is gone from the map, and Deep moves under Beta.
    m_pMain->RemoveNode(Branch(3));
    // Deep is taken out of one parent and put into another as the same node, so its page must move
    // and keep its id instead of being made anew.
    Branch(1)->RemoveNode(m_pDeep);
    Branch(2)->InsertBack(m_pDeep);
    pImage->SetPath(Picture("new.png", 50, 30).c_str());

    // A path other than the source's, so the result goes into a new file and the source can be
    // checked for changes.
    const std::string target = (m_folder / "target.px8").string();
    ASSERT_EQ(Export(target), 0);
    EXPECT_EQ(Px8TestBytes(source), sourceBytes) << "the source is not touched";

    const Px8TestFile second = Px8TestRead(target);
    // The target carries the id of the source, so it counts as the same presentation as the one
    // recorded.
    EXPECT_TRUE(Px8TestSameId(second.documentId, first.documentId));
    EXPECT_EQ(second.Names(), (std::vector<std::string>{"Main_1", "Alpha", "Beta", "Beta/Deep"}));
    for (const char* pszPage : {"Main_1", "Alpha", "Deep", "Beta"}) {
        ASSERT_NE(second.Find(pszPage), nullptr) << pszPage;
        EXPECT_TRUE(Px8TestSameId(second.Find(pszPage)->id, first.Find(pszPage)->id)) << pszPage;
    }
    EXPECT_EQ(second.Find("Deep")->notes.substr(0, 12), "#notemplate#");
    const Px8TestPage& refreshed = *second.Find("Alpha");
    EXPECT_EQ(refreshed.Find("Stale"), nullptr);
    ASSERT_NE(refreshed.Find("Handmade"), nullptr);
    const Px8TestObject* pLogo = refreshed.Find("Logo");
    ASSERT_NE(pLogo, nullptr);
    EXPECT_TRUE(Px8TestSameId(pLogo->id, alpha.Find("Logo")->id));
    // The path follows the map, which now names another file, while the id and the place on the
    // page are kept. That is what refreshing in place means here.
    EXPECT_EQ(pLogo->path, (m_folder / "new.png").string());
    EXPECT_EQ(pLogo->x, alpha.Find("Logo")->x);
    const Px8TestObject* pMore = refreshed.Find("More");
    ASSERT_NE(pMore, nullptr);
    EXPECT_TRUE(Px8TestSameId(pMore->id, alpha.Find("More")->id));
    EXPECT_EQ(pMore->events, alpha.Find("More")->events) << "no event twice";
    // The four are enter, leave, down and up. The hypertext has no link, so there is no click, and
    // a second set of events would make eight.
    EXPECT_EQ(pMore->events.size(), 4u);
}

// The source is never copied onto itself: an export whose save path names the source, however
// spelled, updates it.
TEST_F(Px8ExportRunTest, ExportingOverTheSourceUpdatesIt)
{
    const std::string source = (m_folder / "same.px8").string();
    ASSERT_EQ(Export(source), 0);
    const Px8TestFile first = Px8TestRead(source);
    Record<CPx8DocExportContainer>(static_cast<CContainerProvider*>(m_pDocument.get()),
                                   "CPx8DocExportContainer")
        ->Set(source.c_str(), first.documentId);
    Name(Branch(1), "Renamed");
    // The extra "." makes the path differ from the recorded one as text while it names the same
    // file, so comparing strings would not be enough.
    ASSERT_EQ(Export((m_folder / "." / "same.px8").string()), 0);
    const Px8TestFile second = Px8TestRead(source);
    ASSERT_TRUE(second.bOpened);
    EXPECT_TRUE(Px8TestSameId(second.documentId, first.documentId));
    // The new name shows that the run wrote into the file, and the unchanged document id that it
    // did not start a new presentation.
    EXPECT_NE(second.Find("Renamed"), nullptr);
    EXPECT_EQ(second.Find("Alpha"), nullptr);
}

// Failed runs end with their code and leave every earlier file as it was.
TEST_F(Px8ExportRunTest, FailedRunsReportAndLeaveTheFilesAlone)
{
    // No document can be made where the folder is missing.
    const std::string nowhere = (m_folder / "missing" / "x.px8").string();
    // The run does not make the target's folder; it fails, and neither the file nor its ".part"
    // may appear.
    EXPECT_EQ(Export(nowhere), -1);
    EXPECT_FALSE(fs::exists(nowhere));
    EXPECT_FALSE(fs::exists(nowhere + ".part"));

    // The two files written here are the earlier results that the failures below must not change.
    // Their bytes are kept for that comparison.
    const std::string source = (m_folder / "source.px8").string();
    ASSERT_EQ(Export(source), 0);
    const std::string target = (m_folder / "target.px8").string();
    ASSERT_EQ(Export(target), 0);
    const std::string sourceBytes = Px8TestBytes(source);
    const std::string targetBytes = Px8TestBytes(target);

    // The root must be a map node.
    m_pExport->SetSavePath(target.c_str());
    // Run is called directly, because Export would set the main node as root again. The save path
    // was set to an existing file to show that a failing run does not touch it.
    m_pExport->SetExportRoot(nullptr);
    EXPECT_EQ(m_pExport->Run(), -1);
    EXPECT_EQ(Px8TestBytes(target), targetBytes);
    EXPECT_FALSE(fs::exists(target + ".part"));

    // Another presentation than the one recorded.
    GUID other = Px8TestRead(source).documentId;
    // Flipping one bit is enough to get an id that differs from the file's for certain.
    other.Data1 ^= 1;
    Record<CPx8DocExportContainer>(static_cast<CContainerProvider*>(m_pDocument.get()),
                                   "CPx8DocExportContainer")
        ->Set(source.c_str(), other);
    // A source with another id than the recorded one has its own code, -2, apart from the -1 of
    // the other failures. Both the source and the target stay as they were.
    EXPECT_EQ(Export(target), -2);
    EXPECT_EQ(Px8TestBytes(source), sourceBytes);
    EXPECT_EQ(Px8TestBytes(target), targetBytes);
    EXPECT_FALSE(fs::exists(target + ".part"));
}

// Loads from the current resource handle, so it finds the module's strings only while a fixture
// has that handle set to the test program.
CString Px8ExportTestString(UINT nID)
{
    CString text;
    text.LoadString(nID);
    return text;
}

/// An export whose save cannot write: when the run says it is saving, the test blocks the
/// file the save writes first (a folder in its place) or takes the whole folder away.
class Px8ExportBlockedSave : public CPx8Export
{
public:
    // The base class is called first, so progress is handled as usual. The module reports saving
    // before it writes, which lets the hook prepare the failure in time.
    void SetProgressDescription(CString text) override
    {
        CPx8Export::SetProgressDescription(text);
        m_said.push_back(text.GetString());
        if (text == Px8ExportTestString(IDS_PX8_SAVING))
            m_block();
    }
    // Must be set before the run starts, because calling an empty function object throws.
    std::function<void()> m_block;
    // The descriptions in the order they were given. The last one shows how far the run got.
    std::vector<std::string> m_said;
};

// A save that fails ends the run with -1, which the person is told as a failure, and leaves
// the presentation written before as it was and no file of the run behind.
TEST_F(Px8ExportRunTest, AFailedSaveEndsTheRunAndKeepsTheEarlierPresentation)
{
    // In the first case the folder stays and one file cannot be written; in the second there is no
    // place left to write to.
    const struct
    {
        const char* name;
        bool bVanish;
    } cases[] = {{"blocked", false}, {"vanished", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = m_folder / c.name;
        fs::create_directories(folder);
        const std::string savePath = (folder / "show.px8").string();
        // An ordinary export makes the earlier presentation that the failing run has to leave
        // alone.
        ASSERT_EQ(Export(savePath), 0);
        const std::string before = Px8TestBytes(savePath);

        Px8ExportBlockedSave blocked;
        // Captures by reference, so it may be called only while this pass of the loop lasts; the
        // run below ends well before that.
        blocked.m_block = [&] {
            if (c.bVanish)
                fs::remove_all(folder);
            else
                fs::create_directories(folder / "show.px8.tmp");
        };
        // This module is made on the stack and has default settings, so it needs its own root and
        // path; the fixture's module is not used for the failing run.
        blocked.SetExportRoot(m_pMain);
        blocked.SetSavePath(savePath.c_str());
        const int nResult = blocked.Run();
        EXPECT_EQ(nResult, -1);
        ASSERT_FALSE(blocked.m_said.empty());
        EXPECT_EQ(blocked.m_said.back(), Px8ExportTestString(IDS_PX8_SAVING).GetString())
            << "the run ends at the save";
        if (c.bVanish) {
            // A failed save must not make the folder again.
            EXPECT_FALSE(fs::exists(folder)) << "nothing is written elsewhere";
        } else {
            // Compared inside EXPECT_TRUE so that a difference does not print two binary files.
            EXPECT_TRUE(Px8TestBytes(savePath) == before) << "the earlier presentation is kept";
            EXPECT_TRUE(Px8TestRead(savePath).bOpened);
            EXPECT_FALSE(fs::exists(savePath + ".part"));
        }
        // Emptied first, so that the list holds just the message which the report shows.
        m_boxes.m_texts.clear();
        CPx8QuickExportDlg::ReportResult(nullptr, nResult, savePath.c_str());
        EXPECT_EQ(m_boxes.m_texts, std::vector<std::string>{"Export to Pravex failed."});
    }
}

// The template stored with the map lives in the module's own table: exports, which clear
// what they made, and the settings' save between them leave its objects alive and the same,
// so the second export still lays its pages out from it and the map keeps it.
TEST_F(Px8ExportRunTest, TheStoredTemplateOutlivesTheRunsAndTheSettingsSave)
{
    // The template's objects are made in the module's table and not in the map's. The test is
    // about their lifetime there.
    CPOM& table = *m_pExport->GetTemplateTable();
    auto* pRoot = table.CreateTypedObject<CPageDefinitionGenerator>("CPageDefinitionGenerator");
    ASSERT_NE(pRoot, nullptr);
    CPageDef* pPage = pRoot->CreateNewPageDef();
    ASSERT_NE(pPage, nullptr);
    pPage->SetWidth(640);
    pPage->SetHeight(480);
    CBarDef* pTop = pPage->CreateNewTopBarDef();
    ASSERT_NE(pTop, nullptr);
    CRect rect(0, 0, 640, 40);
    pTop->SetPositionRect(rect);
    pPage->CreateNewContentAreaDef();
    // The same objects are then written into a storage over that table, as loading the template
    // reads from the storage and not from the live objects.
    auto pStorage = std::make_unique<CXMLStorageManager>(&table);
    auto* pRootObject = dynamic_cast<CPersistentObject*>(pRoot);
    ASSERT_TRUE(pRootObject->Save(pStorage->CreateStorage(pRootObject), true));
    // Calling release gives up ownership here, so from now on the module has to look after the
    // storage.
    m_pExport->SetTemplateStorage(pStorage.release());

    CPersistentObjectList before;
    table.GetAllObjects(before);
    // At least the generator, the page and the top bar must be there, or the comparisons below
    // would say little.
    ASSERT_GE(before.size(), 3u);
    // Both the addresses and the ids are kept, to check later that each id still leads to the very
    // same object.
    const std::vector<CPersistentObject*> objects(before.begin(), before.end());
    std::vector<GUID> ids;
    for (CPersistentObject* pObject : objects)
        ids.push_back(pObject->GetObjectId());

    const fs::path map = m_folder / "map.ndm";
    // Two runs are needed, as the first could destroy something that only the second one uses. The
    // map is saved between them.
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        // As the quick export's "last design" does before each run.
        ASSERT_TRUE(m_pExport->LoadTemplateSettings(m_pExport->GetTemplateStorage()));
        // The template's width, and not the 800 a new module starts with, so it shows that the
        // template was read.
        EXPECT_EQ(m_pExport->m_pageSize.cx, 640);
        const std::string savePath = (m_folder / ("run" + std::to_string(run) + ".px8")).string();
        ASSERT_EQ(Export(savePath), 0);
        const Px8TestFile file = Px8TestRead(savePath);
        ASSERT_TRUE(file.bOpened);
        EXPECT_EQ(file.width, 640);
        ASSERT_FALSE(file.pages.empty());
        ASSERT_FALSE(file.pages[0].objects.empty());
        EXPECT_EQ(file.pages[0].objects[0].notes, "#template#") << "the top bar";
        EXPECT_EQ(file.pages[0].objects[0].width, 640);

        CPersistentObjectList after;
        table.GetAllObjects(after);
        // The lists hold pointers, so equal means the same objects in the same order, not equal
        // copies.
        EXPECT_EQ(after, before) << "the same live objects";
        for (size_t i = 0; i < ids.size(); ++i)
            EXPECT_EQ(table.GetObjectA(ids[i]), objects[i]);
        if (run == 1) {
            // Saved after the first export, so the copy opened further down shows what a map still
            // holds once a run has cleared its own objects.
            ASSERT_TRUE(m_pDocument->OnSaveDocument(map.string().c_str()));
        }
    }

    // The document that saved the map holds its lock: a copy is read.
    const fs::path copy = m_folder / "copy.ndm";
    fs::copy_file(map, copy);
    std::unique_ptr<CMindMapDoc> pReopened = NewDocument();
    ASSERT_TRUE(pReopened->OnOpenDocument(copy.string().c_str()));
    auto* pSettings = dynamic_cast<CPx8Export*>(pReopened->GetExportModule("CPx8Export", false));
    ASSERT_NE(pSettings, nullptr);
    // Checks that the template went into the map's file. Loading it must then give both the width
    // and the height set above.
    ASSERT_TRUE(pSettings->HasTemplateData());
    ASSERT_TRUE(pSettings->LoadTemplateSettings(pSettings->GetTemplateStorage()));
    EXPECT_EQ(pSettings->m_pageSize.cx, 640);
    EXPECT_EQ(pSettings->m_pageSize.cy, 480);
}

// The settings go with the map; every setter marks the module changed.
TEST_F(Px8ExportRunTest, TheSettingsComeBackWithTheMapAndSettersMarkItChanged)
{
    // The values here differ from the defaults of 800 by 600, Arial and 12, so a setting that was
    // not stored cannot pass by falling back to its default.
    m_pExport->SetPageSize(1024, 768);
    m_pExport->SetSavePath("/tmp/show.px8");
    m_pExport->SetCopyReferencedFiles(true);
    m_pExport->SetExportRoot(Branch(2));
    m_pExport->m_hyperlinkFontFace = "Serif";
    m_pExport->m_nHyperlinkFontSize = 9;
    // Changed on purpose although it is not stored: the reopened map must show the default colour
    // again.
    m_pExport->m_linkColor = 0x123456;
    for (bool CPx8Export::*pFlag : {&CPx8Export::m_bIncludeTextNotes, &CPx8Export::m_bIncludeSounds,
                                    &CPx8Export::m_bIncludeVideos})
        m_pExport->SetInclude(pFlag, false);
    m_pExport->SetInclude(&CPx8Export::m_bIncludeSoundsAsHyperlink, true);

    const fs::path path = m_folder / "map.ndm";
    ASSERT_TRUE(m_pDocument->OnSaveDocument(path.string().c_str()));
    const fs::path copy = m_folder / "copy.ndm";
    // The document that wrote the map still has it open, so a copy is read instead.
    fs::copy_file(path, copy);
    // A document that knows the test's map classes, as the one saved.
    std::unique_ptr<CMindMapDoc> pReopened = NewDocument();
    ASSERT_TRUE(pReopened->OnOpenDocument(copy.string().c_str()));
    auto* pSettings = dynamic_cast<CPx8Export*>(pReopened->GetExportModule("CPx8Export", false));
    ASSERT_NE(pSettings, nullptr);
    EXPECT_EQ(pSettings->m_pageSize.cx, 1024);
    EXPECT_EQ(pSettings->m_pageSize.cy, 768);
    EXPECT_EQ(std::string(pSettings->GetSavePath().GetString()), "/tmp/show.px8");
    EXPECT_TRUE(pSettings->m_bCopyReferencedFiles);
    EXPECT_EQ(std::string(pSettings->m_hyperlinkFontFace.GetString()), "Serif");
    EXPECT_EQ(pSettings->m_nHyperlinkFontSize, 9);
    EXPECT_EQ(pSettings->m_linkColor, 0xFF0000u) << "the link style is not stored";
    EXPECT_FALSE(pSettings->m_bIncludeTextNotes);
    EXPECT_FALSE(pSettings->m_bIncludeSounds);
    EXPECT_FALSE(pSettings->m_bIncludeVideos);
    EXPECT_TRUE(pSettings->m_bIncludeSoundsAsHyperlink);
    // Was not touched above. It shows that a flag nobody set keeps its default beside those that
    // were changed.
    EXPECT_TRUE(pSettings->m_bIncludePictures);
    ASSERT_NE(pSettings->GetExportRoot(), nullptr);
    // The root in the reopened map is another object than the branch of this test, so the ids are
    // compared and not the pointers.
    EXPECT_TRUE(Px8TestSameId(pSettings->GetExportRoot()->GetObjectId(), Branch(2)->GetObjectId()));

    // The setters with a value known from above are given a different one: copying goes from true
    // to false, the size from 1024 by 768 to 640 by 480, the root from the second branch to the
    // first. Setting the same value again would be no change to detect.
    const std::function<void(CPx8Export&)> setters[] = {
        [](CPx8Export& e) { e.SetSavePath("/tmp/other.px8"); },
        [](CPx8Export& e) { e.SetCopyReferencedFiles(false); },
        [](CPx8Export& e) { e.SetPageSize(640, 480); },
        [this](CPx8Export& e) { e.SetExportRoot(Branch(1)); },
        [](CPx8Export& e) { e.SetInclude(&CPx8Export::m_bIncludeButtons, false); },
        [](CPx8Export& e) { e.SetInclude(&CPx8Export::m_bIncludeVideos, true); },
        [](CPx8Export& e) { e.SetInclude(&CPx8Export::m_bIncludeSounds, true); },
    };
    // A change is recorded as the map's pending change, which the command then saves as its
    // undo step.
    m_pDocument->EnableUndo(true);
    for (size_t i = 0; i < std::size(setters); ++i) {
        // Closes the change left by the setter before, and the module's own mark is cleared next.
        // Without both steps the pending change seen afterwards could belong to an earlier setter.
        if (m_pDocument->HasPendingChanges())
            m_pDocument->SaveState("Before");
        m_pExport->ClearDirty();
        setters[i](*m_pExport);
        EXPECT_TRUE(m_pDocument->HasPendingChanges()) << "setter " << i;
    }
}

// ---- builders and placement

class Px8ExportBuilderTest : public DocumentTest
{
protected:
    // Sets up a document with one open page and a module that belongs to no map, so that the
    // building functions can be called directly without a run. The factory is filled before the
    // document's table is made from it.
    Px8ExportBuilderTest()
    {
        InitializeFactory(m_factory);
        m_pDocument = new CPx8Document;
        m_pDocument->Initialize(new CPOM(&m_factory), "Px8Document", GUID{});
        EXPECT_EQ(m_pDocument->NewDocument(Path("b.px8").c_str(), nullptr), 1);
        // The page stays loaded for the whole test and is given back in the destructor.
        m_pPage = m_pDocument->GetPageManager().CreateNewPage("P", nullptr, nullptr);
        m_hResources = AfxGetResourceHandle();
        AfxSetResourceHandle(::GetModuleHandleA(nullptr));
    }
    // The page is released before its document goes, and the document goes before the factory,
    // which is a member and so outlives this body.
    ~Px8ExportBuilderTest() override
    {
        m_pDocument->GetPageManager().ReleasePage(m_pPage);
        m_pDocument->Delete();
        AfxSetResourceHandle(m_hResources);
    }
    std::string Picture(const char* name, int width, int height)
    {
        Gdiplus::Bitmap picture(width, height, Gdiplus::PixelFormat32bppARGB);
        const std::string path = Path(name);
        EXPECT_TRUE(CImageExport::SaveImage(picture, path.c_str(), u"image/png", 100));
        return path;
    }
    // The result uses right and bottom for the width and the height, not for edges. Text prints it
    // in the same sense: 40,40 with 300 and 200 becomes "40,40 300x200".
    static RECT Place(CLayoutObject* pObject)
    {
        LONG x = 0, y = 0, w = 0, h = 0;
        pObject->get_X(&x);
        pObject->get_Y(&y);
        pObject->get_Width(&w);
        pObject->get_Height(&h);
        return RECT{x, y, w, h};
    }
    static std::string Text(const RECT& r)
    {
        return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right)
               + "x" + std::to_string(r.bottom);
    }

    // The document's table refers to this factory, so it must live until the document is deleted.
    CPx8Factory m_factory;
    CPx8Document* m_pDocument = nullptr;
    CPage* m_pPage = nullptr;
    CPx8Export m_export;
    HINSTANCE m_hResources = nullptr;
};

// Pictures take their pixel size, limited to an area of 60000 with their proportions, and go
// down a cascade from the origin; a picture that cannot be read gets 300 x 200.
TEST_F(Px8ExportBuilderTest, PicturesAreSizedAndCascaded)
{
    // The file of 400 by 300 shrinks to the area limit, and the one of exactly 300 by 200 does
    // not. The third file does not exist: it still gets an object and its step in the cascade.
    const struct
    {
        std::string file;
        const char* place;
    } cases[] = {{Picture("large.png", 400, 300), "0,0 282x212"},
                 {Picture("exact.png", 300, 200), "20,20 300x200"},
                 {Path("missing.png"), "40,40 300x200"}};
    for (const auto& c : cases) {
        // The name passed in is that of the object made before, and after the call it is the new
        // object's name. That is how the next picture is put behind this one in the page's list.
        CLayoutObject* pPicture = m_export.CreatePicture(m_pPage, "Pic", c.file.c_str(),
                                                         m_export.m_lastObjectName, nullptr);
        ASSERT_NE(pPicture, nullptr);
        EXPECT_EQ(Text(Place(pPicture)), c.place) << c.file;
        EXPECT_EQ(std::string(pPicture->GetName()), m_export.m_lastObjectName.GetString());
    }
    // Each new object comes after the one before it.
    CLayoutObjectList* pList = m_pPage->GetObjectList();
    // Counted by walking the list, to show that three calls made three objects and none took the
    // place of another.
    int n = 0;
    for (CPersistentListElement* p = pList->GetHead(); p; p = p->GetNextElement())
        ++n;
    EXPECT_EQ(n, 3);
    EXPECT_EQ(m_export.m_exportedObjects.size(), 3u);
}

TEST_F(Px8ExportBuilderTest, ObjectsAreFittedToThePage)
{
    // One rectangle serves all the cases, so its place and size are set anew for each.
    CLayoutObject* pObject = m_pPage->CreateObject("Rectangle", "Box", nullptr);
    ASSERT_NE(pObject, nullptr);
    // The page is 800 by 600. The first case scales by 800/1000, so 500 becomes 400. The second
    // has 500 left below y = 100 and scales by 500/800, so 400 becomes 250. The third has 100 left
    // beside it but is allowed 300, so it scales by 300/400 and stays at x = 700. The fourth has
    // 150 left for a height of 300 and moves to 0,0, where it fits unscaled.
    const struct
    {
        RECT before; // x, y, width, height
        int depth;
        const char* after;
    } cases[] = {
        {{0, 0, 1000, 500}, 0, "0,0 800x400"},        // wider than the page: the aspect stays
        {{0, 100, 400, 800}, 0, "0,100 250x500"},     // taller: scaled to the room below
        {{700, 0, 400, 100}, 0, "700,0 300x75"},      // a narrow room still leaves 300
        {{100, 450, 100, 300}, 0, "0,0 100x300"},     // near the bottom: back to the corner
        {{100, 450, 100, 300}, 3, "100,450 100x300"}, // three resets deep: left alone
    };
    for (const auto& c : cases) {
        pObject->put_X(c.before.left);
        pObject->put_Y(c.before.top);
        pObject->put_Width(c.before.right);
        pObject->put_Height(c.before.bottom);
        // Counts how often the object was already sent back to the corner. At 3 it is left as it
        // is, which puts an end to repeated attempts.
        m_export.m_nFitDepth = c.depth;
        // Set away from 0,0 for each case, so the corner expected in the fourth case cannot simply
        // be the origin left unchanged.
        m_export.m_origin = {55, 55};
        m_export.FitObjectToPage(pObject, true);
        EXPECT_EQ(Text(Place(pObject)), c.after) << Text(c.before);
    }
}

// A hyperlink text is a button in the link font and colour, sized to its text, that changes
// colour under the pointer and while pressed.
TEST_F(Px8ExportBuilderTest, HyperlinkTextsChangeColourOnPointerEvents)
{
    // Three different colours, so that both the pointer events and the pressed events have a
    // change to make.
    m_export.m_linkColor = 0x0000FF;
    m_export.m_hoverLinkColor = 0x00FF00;
    m_export.m_pressedLinkColor = 0xFF0000;
    auto* pLink = dynamic_cast<CButtonObject*>(
        m_export.CreateHyperlinkText(m_pPage, "Go there", "Go there", "", nullptr));
    ASSERT_NE(pLink, nullptr);
    EXPECT_EQ(std::string(pLink->GetText().c_str()), "Go there");
    EXPECT_EQ(pLink->GetButtonType(), 1);
    EXPECT_EQ(std::string(pLink->GetFaceName().c_str()), "Arial");
    EXPECT_EQ(pLink->GetFontSizeValue(), 12);
    // Measured with the face and size that a new module has for hyperlinks. The check for a width
    // above 0 keeps an empty measurement from matching an empty object.
    const SIZE extent = CPx8Export::MeasureText("Go there", "Arial", 12);
    EXPECT_GT(extent.cx, 0);
    EXPECT_EQ(Text(Place(pLink)),
              "0,0 " + std::to_string(extent.cx) + "x" + std::to_string(extent.cy));
    std::vector<std::string> events;
    CEventList* pEvents = pLink->PeekEventList();
    ASSERT_NE(pEvents, nullptr);
    // Turns each event and its actions into one line of text, such as "enter: cursor 7;
    // SetPropertyAction;", so the order of events and of their actions is compared in one step.
    for (CPersistentListElement* e = pEvents->GetHead(); e; e = e->GetNextElement()) {
        auto* pEvent = dynamic_cast<CPx8Event*>(e);
        std::string text = Px8TestEventName(pEvent->GetEventId()) + ":";
        // May give null for an event that has no actions; the loop then does not run and the line
        // holds just the event's name.
        CActionList* pActions = pEvent->GetActions(false);
        for (CPersistentListElement* a = pActions ? pActions->GetHead() : nullptr; a;
             a = a->GetNextElement())
            text += " " + Px8TestAction(dynamic_cast<CAction*>(a)) + ";";
        events.push_back(text);
    }
    EXPECT_EQ(events,
              (std::vector<std::string>{"enter: cursor 7; SetPropertyAction;",
                                        "leave: cursor 1; SetPropertyAction;",
                                        "down: SetPropertyAction;", "up: SetPropertyAction;"}));
}

// ---- page template

/// A template of two bars over an 800 by 600 page: a top bar 60 high with the page title and a
/// group of links, a left bar 150 wide with a group of links reaching down to the bottom, each
/// with a background picture, and a content area whose link font is 12 points.
class Px8ExportTemplateTest : public Px8ExportRunTest
{
protected:
    // Builds the template in a table of its own and writes it to a file, so nothing of it reaches
    // the module until the file is loaded. Picture paths, the left bar and the area's placement
    // come from the members, which must be set before the call. A failed ASSERT in here ends this
    // function, not the test that called it.
    void SaveTemplate(const std::string& path)
    {
        CFactory factory;
        RegisterPageDefinitionClasses<CNdFileHandle>(factory);
        CPOM table(&factory);
        auto* pRoot = table.CreateTypedObject<CPageDefinitionGenerator>("CPageDefinitionGenerator");
        ASSERT_NE(pRoot, nullptr);
        CPageDef* pPage = pRoot->CreateNewPageDef();
        ASSERT_NE(pPage, nullptr);
        pPage->SetWidth(800);
        pPage->SetHeight(600);
        // These two switches give the links "Home" and "Back", and the dialog tests read them as
        // the state of its boxes.
        pPage->SetShowHomeButton(1);
        pPage->SetShowBackButton(1);
        pPage->SetSiteDescriptionMetaData("About the map");

        CBarDef* pTop = pPage->CreateNewTopBarDef();
        CRect rect(0, 0, 800, 60);
        pTop->SetPositionRect(rect);
        pTop->SetBackgroundColor(RGB(0x10, 0x20, 0x30));
        pTop->SetBarCanHaveHomeLink(1);
        pTop->SetBarCanHaveRegularLinks(1);
        pTop->UseBackgroundImage(1);
        pTop->SetBackgroundImage(m_topPicture.c_str());
        auto* pTitle = table.CreateTypedObject<CTextDef>("CTextDef");
        // The rectangle holds edges: from 10,5 to 400,30 makes a title of 390 by 25, as the layout
        // test expects.
        rect = CRect(10, 5, 400, 30);
        pTitle->SetPositionRect(rect);
        pTop->AddChildItem(pTitle);
        pTop->AddChildItem(MakeGroup(table, CRect(10, 32, 790, 56)));

        // SaveArea also writes the file, so it has to come last on both ways through this
        // function.
        if (!m_bLeftBar) {
            SaveArea(pPage, table, pRoot, path);
            return;
        }
        CBarDef* pLeft = pPage->CreateNewLeftBarDef();
        // The bar ends at 400 here and is 340 high. On the page its rectangle goes on to the
        // window's bottom, while its picture keeps the 340.
        rect = CRect(0, 60, 150, 400);
        pLeft->SetPositionRect(rect);
        pLeft->SetBackgroundColor(RGB(0x40, 0x50, 0x60));
        pLeft->SetBarCanHaveHomeLink(1);
        pLeft->SetBarCanHaveRegularLinks(1);
        pLeft->UseBackgroundImage(1);
        pLeft->SetBackgroundImage(m_leftPicture.c_str());
        pLeft->AddChildItem(MakeGroup(table, CRect(5, 10, 145, 330)));

        SaveArea(pPage, table, pRoot, path);
    }
    /// The content area, with its picture when there is one, and the file.
    void SaveArea(CPageDef* pPage, CPOM& table, CPageDefinitionGenerator* pRoot,
                  const std::string& path)
    {
        CContentAreaDef* pArea = pPage->CreateNewContentAreaDef();
        pArea->SetBackgroundColor(RGB(0xF0, 0xF0, 0xE0));
        // This margin, the offset and the font size that follow add up to where a node's own
        // objects start: 10, 5 and 12 below the top bar's 60, and 14 more.
        pArea->SetContentTopMargin(10);
        pArea->SetWhereAmILocatorOffsetY(5);
        pArea->GetLinkDefinitionObject()->SetFontSize(12);
        // Without a picture the area has just its colour, as most of the template tests want it.
        if (!m_areaPicture.empty()) {
            pArea->UseBackgroundImage(1);
            pArea->SetBackgroundImage(m_areaPicture.c_str());
            pArea->SetBackgroundImagePlacement(m_nAreaPlacement);
        }

        // Saving starts at the generator and takes in what hangs below it; the file handler then
        // writes the finished storage to disk.
        CXMLStorageManager manager(&table);
        auto* pObject = dynamic_cast<CPersistentObject*>(pRoot);
        ASSERT_TRUE(pObject->Save(manager.CreateStorage(pObject), true));
        CFileHandler handler;
        ASSERT_EQ(handler.SaveFile(path.c_str(), &manager), CFileHandler::SAVED);
    }
    /// A group whose links are 100 by 20, blue, red under the pointer.
    static CPageItemGroupDef* MakeGroup(CPOM& table, CRect rect)
    {
        auto* pGroup = table.CreateTypedObject<CPageItemGroupDef>("CPageItemGroupDef");
        pGroup->SetPositionRect(rect);
        pGroup->SetChildPosProperties(4, 2, 100, 100, 20, 20, ITEMALIGN_LEFT);
        auto* pLink = table.CreateTypedObject<CLinkDef>("CLinkDef");
        CRect size(0, 0, 100, 20);
        pLink->SetPositionRect(size);
        pLink->SetTextColor(RGB(0, 0, 0xFF));
        pLink->SetHoveredTextColor(RGB(0xFF, 0, 0));
        // The same as the normal text colour on purpose: the links need no events for being
        // pressed, which a later test checks.
        pLink->SetPressedTextColor(RGB(0, 0, 0xFF));
        pGroup->SetChildItemDefinitionObject(pLink);
        return pGroup;
    }
    /// The captions of the page's template buttons, in page order.
    static std::vector<std::string> Links(const Px8TestPage& page)
    {
        // Only buttons with the plain template tag count, so buttons made from the node's own
        // objects would not get into the list.
        std::vector<std::string> links;
        for (const Px8TestObject& object : page.objects)
            if (object.type == "Button" && object.notes == "#template#")
                links.push_back(object.text);
        return links;
    }

    // The members from here on are read by SaveTemplate and SaveArea. Changing one has no effect
    // until the file is written and loaded again.
    std::string m_topPicture;
    std::string m_leftPicture;
    bool m_bLeftBar = true;
    std::string m_areaPicture;
    // 0 centres the picture at the top of the area and 1 tiles it.
    int m_nAreaPlacement = 0;
};

// The bars are laid out on every page marked "template": a rectangle each, the left one down
// to the window's bottom, the title and the links of the node's place in the map; the node's
// own objects start below and right of the bars.
TEST_F(Px8ExportTemplateTest, PagesAreLaidOutFromTheTemplate)
{
    m_topPicture = Picture("tpl/top.png", 800, 60);
    // Larger than the bar's 150 by 340 in both directions, so it has to be cut.
    m_leftPicture = Picture("tpl/left.png", 200, 700);
    const std::string templatePath = (m_folder / "tpl" / "plain.tdf").string();
    SaveTemplate(templatePath);
    AddPicture(Branch(1), Picture("logo.png", 40, 30), "Logo");
    auto* pRecord = Record<CPx8PageExportContainer>(Branch(3), "CPx8PageExportContainer");
    ASSERT_NE(pRecord, nullptr);
    // Takes the second Beta out of the template, so that one export shows pages with bars and one
    // without.
    pRecord->SetUseTemplate(CPx8PageExportContainer::kNoTemplate);

    // The template must be loaded before the run, which lays out pages from what the module holds.
    ASSERT_TRUE(m_pExport->LoadTemplateFile(templatePath.c_str()));
    EXPECT_EQ(std::string(m_pExport->m_siteDescription.GetString()), "About the map");
    const std::string savePath = (m_folder / "show.px8").string();
    ASSERT_EQ(Export(savePath), 0);
    const Px8TestFile file = Px8TestRead(savePath);
    ASSERT_TRUE(file.bOpened);
    ASSERT_EQ(file.pages.size(), 5u);
    // Read from the file, since the way the second Beta's name is made unique is not fixed here.
    const std::string secondBeta = file.pages[4].name;

    // Links: Home off the main page; the top bar lists the branches, the left bar the node's
    // children, or its siblings when it has none, and Back.
    const struct
    {
        const char* page;
        // The top bar's buttons come first. On Alpha they are Home and the three branches, then
        // the left bar adds Home, the child Deep and Back. Deep has no children, so its left bar
        // lists its siblings, which is just itself. On the main page the branches are also the
        // children and appear once. Gone is in none of the lists.
        std::vector<std::string> links;
    } expected[] = {
        {"Main_1", {"Alpha", "Beta", "Beta", "Back"}},
        {"Alpha", {"Home", "Alpha", "Beta", "Beta", "Home", "Deep", "Back"}},
        {"Deep", {"Home", "Alpha", "Beta", "Beta", "Home", "Deep", "Back"}},
        {"Beta", {"Home", "Alpha", "Beta", "Beta", "Home", "Alpha", "Beta", "Beta", "Back"}},
    };
    for (const auto& entry : expected) {
        SCOPED_TRACE(entry.page);
        const Px8TestPage* pPage = file.Find(entry.page);
        ASSERT_NE(pPage, nullptr);
        EXPECT_EQ(pPage->notes.substr(0, 10), "#template#");
        EXPECT_EQ(Links(*pPage), entry.links);
        // Makes sure that the indexes used below exist.
        ASSERT_GE(pPage->objects.size(), 5u);
        const Px8TestObject& top = pPage->objects[0];
        EXPECT_EQ(top.type, "Rectangle");
        EXPECT_EQ(top.notes, "#template#");
        EXPECT_EQ(std::vector<long>({top.x, top.y, top.width, top.height}),
                  std::vector<long>({0, 0, 800, 60}));
        // The bar's rectangle and its background picture come ahead of its items, which makes the
        // title the third object.
        const Px8TestObject& title = pPage->objects[2];
        EXPECT_EQ(title.type, "Text");
        EXPECT_EQ(title.notes, "#template#");
        EXPECT_EQ(std::vector<long>({title.x, title.y, title.width, title.height}),
                  std::vector<long>({10, 5, 390, 25}));
    }
    // The text of a text box closes each paragraph with a carriage return, so even a title of one
    // line ends with one.
    EXPECT_EQ(file.Find("Alpha")->objects[2].text, "Alpha\r") << "the title is the node's name";

    // Each link shows its node's page; Home the main node's, Back the page shown before.
    const Px8TestPage& alpha = *file.Find("Alpha");
    // Takes the last event of each button, because the click is stored after the pointer events.
    std::vector<std::string> clicks;
    for (const Px8TestObject& object : alpha.objects)
        if (object.type == "Button")
            clicks.push_back(object.events.empty() ? "" : object.events.back());
    ASSERT_EQ(clicks.size(), 7u);
    EXPECT_EQ(clicks[0], "click: page Main_1 500;");
    // The two Beta buttons have the same caption, but this one must lead to the second Beta's own
    // page. Index 3 is the last branch in the top bar. The links of the template carry 500, while
    // links from the map carry 1000.
    EXPECT_EQ(clicks[3], "click: page " + secondBeta + " 500;");
    EXPECT_EQ(clicks[5], "click: page Deep 500;");
    EXPECT_EQ(clicks[6], "click: page @PrePage 500;");

    // The left bar reaches down to the window's bottom; its picture, larger than the bar, is
    // cut to it as a PNG in the export folder, while the top bar's fits and is used as it is.
    const Px8TestObject* pLeft = nullptr;
    const Px8TestObject* pLeftPicture = nullptr;
    const Px8TestObject* pTopPicture = nullptr;
    for (const Px8TestObject& object : alpha.objects) {
        if (object.type == "Rectangle" && object.x == 0 && object.y == 60)
            pLeft = &object;
        // Both bar pictures have the same tag, so they are told apart by their place: the one at y
        // = 0 belongs to the top bar.
        if (object.type == "Picture" && object.notes == "#template#")
            (object.y == 0 ? pTopPicture : pLeftPicture) = &object;
    }
    ASSERT_NE(pLeft, nullptr);
    // The page is 600 high and the bar starts at 60, which leaves 540 in place of the template's
    // 340.
    EXPECT_EQ(std::vector<long>({pLeft->width, pLeft->height}), std::vector<long>({150, 540}));
    ASSERT_NE(pTopPicture, nullptr);
    EXPECT_EQ(pTopPicture->path, m_topPicture);
    ASSERT_NE(pLeftPicture, nullptr);
    // The cut picture goes into the "Px8" folder although copying of referenced files is off,
    // because it is a new file and not a copy.
    EXPECT_EQ(pLeftPicture->path, (m_folder / "Px8" / "left.png").string());
    EXPECT_EQ(std::vector<long>(
                  {pLeftPicture->x, pLeftPicture->y, pLeftPicture->width, pLeftPicture->height}),
              std::vector<long>({0, 60, 150, 340}));
    {
        // GDI+ keeps a file open as long as its image exists, so the block ends the image as soon
        // as the size is checked.
        Gdiplus::Image cut(CStringW(pLeftPicture->path.c_str()).GetString());
        EXPECT_EQ(cut.GetWidth(), 150u);
        EXPECT_EQ(cut.GetHeight(), 340u);
    }

    // The node's picture starts right of the left bar and below the top bar, the margins and
    // the locator line: 60 + 10 + 5 + 12 + 14.
    const Px8TestObject* pLogo = nullptr;
    for (const Px8TestObject& object : alpha.objects)
        if (object.notes == "#picture#Logo")
            pLogo = &object;
    ASSERT_NE(pLogo, nullptr);
    // The first object of a node starts at the free corner beside the bars and not at 0,0, as it
    // would without a template.
    EXPECT_EQ(pLogo->x, 150);
    EXPECT_EQ(pLogo->y, 101);

    // A page whose record says it does not use the template gets no bars.
    const Px8TestPage& own = file.pages[4];
    EXPECT_EQ(own.notes.substr(0, 12), "#notemplate#");
    EXPECT_TRUE(own.objects.empty());
}

// Link colours: pointer events only where the template's colours differ.
TEST_F(Px8ExportTemplateTest, LinksChangeColourOnlyWhereTheTemplateSaysSo)
{
    m_topPicture = Picture("tpl/top.png", 800, 60);
    // Exactly the size of the bar, unlike in the layout test, so there is nothing to cut.
    m_leftPicture = Picture("tpl/left.png", 150, 340);
    const std::string templatePath = (m_folder / "tpl" / "plain.tdf").string();
    SaveTemplate(templatePath);
    ASSERT_TRUE(m_pExport->LoadTemplateFile(templatePath.c_str()));
    const std::string savePath = (m_folder / "show.px8").string();
    ASSERT_EQ(Export(savePath), 0);
    const Px8TestFile file = Px8TestRead(savePath);
    ASSERT_TRUE(file.bOpened);
    const Px8TestPage& main = *file.Find("Main_1");
    const Px8TestObject* pLink = nullptr;
    for (const Px8TestObject& object : main.objects)
        if (object.type == "Button" && object.text == "Alpha")
            pLink = &object;
    ASSERT_NE(pLink, nullptr);
    // Blue text, red under the pointer, pressed blue as the text: no pressed events.
    EXPECT_EQ(pLink->events, std::vector<std::string>({"enter: cursor 7; SetPropertyAction;",
                                                       "leave: cursor 1; SetPropertyAction;",
                                                       "click: page Alpha 500;"}));
    // A bar picture of exactly the bar's size is used as it is: no PNG is written.
    EXPECT_FALSE(fs::exists(m_folder / "Px8" / "left.png"));
}

// A floating comment becomes a plain text box of its text, tagged with its offset from the
// node; one left out of exports, or all of them when the setting is off, make none.
TEST_F(Px8ExportRunTest, FloatingCommentsBecomePlainTextBoxes)
{
    // The offset in the tag is counted from this position: 40 to the right and 25 up gives
    // "40,-25" after the separating minus sign.
    const Gdiplus::Point at = Branch(2)->GetFixedPosition(Gdiplus::Point(0, 0));
    // Two comments on the same branch differ in being part of exports or not, so the single object
    // expected later must be the first one.
    for (bool bIncluded : {true, false}) {
        auto* pComment = m_pDocument->CreateTypedObject<CNoteTextView>("CNoteTextView");
        ASSERT_NE(pComment, nullptr);
        pComment->SetText(bIncluded ? "Remember\nthis" : "Private");
        Branch(2)->AddExternalObject(pComment);
        pComment->SetFixedPosition(Gdiplus::Point(at.X + 40, at.Y - 25));
        // The private comment is still in the map; the flag alone keeps it out.
        pComment->SetIncludeInExport(bIncluded);
    }
    const std::string savePath = (m_folder / "show.px8").string();
    ASSERT_EQ(Export(savePath), 0);
    Px8TestFile file = Px8TestRead(savePath);
    ASSERT_NE(file.Find("Beta"), nullptr);
    const std::vector<Px8TestObject>& objects = file.Find("Beta")->objects;
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(objects[0].type, "Text");
    EXPECT_EQ(objects[0].notes, "#floatingcomment-40,-25#");
    // The line feed in the map's text becomes a carriage return, and one more closes the last
    // paragraph.
    EXPECT_EQ(objects[0].text, "Remember\rthis\r") << "a line per paragraph";
    EXPECT_GT(objects[0].width, 0);

    // The comment itself may still be exported, so an empty page now comes from the setting alone.
    m_pExport->SetInclude(&CPx8Export::m_bIncludeFloatingComments, false);
    ASSERT_EQ(Export(savePath), 0);
    file = Px8TestRead(savePath);
    EXPECT_TRUE(file.Find("Beta")->objects.empty());
}

/// A text note whose runs differ: a bold centred line, a red word, a tab on a left line.
const char kPx8TestNoteRtf[] =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}{\\colortbl ;\\red255\\green0\\blue0;}"
    "\\pard\\qc\\f0\\fs24\\b Heading\\b0\\par"
    "\\pard\\ql Plain \\cf1 red\\cf0\\tab after\\par}";

/// The formats of a text box's text, read back through a rich-edit control.
struct Px8TestRuns
{
    std::string text;
    // The start values are the opposite of what the test expects, so a control that could not be
    // made does not look like a success.
    bool bFirstBold = false, bSecondBold = true;
    // 0 is neither left nor centred alignment in rich edit, so values that were not read do not
    // match either.
    WORD firstAlignment = 0, secondAlignment = 0;
    COLORREF red = 0, plain = 0;
};

// Writes the object's text into a hidden rich-edit control and asks that control for the formats,
// so they are checked as an editor would show them. When the control cannot be made, the start
// values are returned.
Px8TestRuns Px8TestReadRuns(CTextObject* pText)
{
    Px8TestRuns runs;
    CAutoRichEditCtrl edit;
    if (!edit.Create(WS_CHILD | ES_MULTILINE, CRect(0, 0, 30000, 100),
                     CWnd::FromHandle(::GetDesktopWindow()), 1))
        return runs;
    pText->WriteToRichEdit(&edit);
    CString all;
    edit.GetWindowText(all);
    runs.text = all.GetString();
    // Windows reads the structure's size to know which version it was given, so it must be set
    // before the call. The answer is about the selected text, hence the selection first.
    const auto format = [&](long from, long to) {
        CHARFORMAT2 read = {};
        read.cbSize = sizeof read;
        edit.SetSel(from, to);
        edit.GetSelectionCharFormat(read);
        return read;
    };
    // Alignment belongs to the paragraph, so an empty selection anywhere inside it is enough.
    const auto alignment = [&](long at) {
        PARAFORMAT2 read = {};
        read.cbSize = sizeof read;
        edit.SetSel(at, at);
        edit.GetParaFormat(read);
        return read.wAlignment;
    };
    // The start of the second paragraph. "Heading" takes the characters 0 to 7 of the first, and
    // "Plain" the first five of this one.
    const long second = edit.LineIndex(1);
    runs.bFirstBold = (format(0, 7).dwEffects & CFE_BOLD) != 0;
    runs.bSecondBold = (format(second, second + 5).dwEffects & CFE_BOLD) != 0;
    runs.firstAlignment = alignment(0);
    runs.secondAlignment = alignment(second);
    const int red = runs.text.find("red");
    runs.red = format(red, red + 3).crTextColor;
    runs.plain = format(second, second + 5).crTextColor;
    edit.DestroyWindow();
    return runs;
}

// A text note becomes a text box after the node's other objects, its runs' weight and colour,
// its paragraphs' alignment and its tab kept; a re-export refreshes the same box in place;
// with text notes off none is made.
TEST_F(Px8ExportRunTest, TextNotesBecomeRichTextBoxesWithTheirFormats)
{
    // Stands before the note, so that the note's place shows both the order of objects and the
    // step of the cascade.
    AddPicture(Branch(2), Picture("first.png", 100, 50), "First");
    auto* pNote = m_pDocument->CreateTypedObject<CInternalTextObjectRes>("CInternalTextObjectRes");
    ASSERT_NE(pNote, nullptr);
    pNote->SetInternalText(kPx8TestNoteRtf);
    pNote->SetText("Note");
    Branch(2)->AddResourceObject(pNote);
    const std::string savePath = (m_folder / "notes.px8").string();
    ASSERT_EQ(Export(savePath), 0);

    // Kept outside the block, because the second export is compared with them after the first
    // reader is gone.
    GUID textId = {}, documentId = {}, pageId = {};
    LONG x = 0, y = 0, width = 0;
    {
        // Lives in a block so that it is closed before the next export writes to the same file.
        Px8TestReader reader(savePath);
        const Px8TestPage* pBeta = reader.File().Find("Beta");
        ASSERT_NE(pBeta, nullptr);
        ASSERT_EQ(pBeta->objects.size(), 2u);
        const Px8TestObject& box = pBeta->objects[1];
        EXPECT_EQ(box.type, "Text");
        EXPECT_EQ(box.name, "Note");
        // With no tag to tell it from an object made by hand, the box is tied to its note by the
        // id recorded below.
        EXPECT_EQ(box.notes, "") << "a text note is not tagged";
        EXPECT_EQ(box.text, "Heading\rPlain red\tafter\r");
        EXPECT_EQ(box.x, 20) << "one step down the cascade from the picture";
        EXPECT_EQ(box.y, 20);
        EXPECT_GT(box.width, 0);
        // A note's box is at most 300 wide; longer text makes it higher instead.
        EXPECT_LE(box.width, 300);
        textId = box.id;
        documentId = reader.File().documentId;
        pageId = pBeta->id;
        x = box.x;
        y = box.y;
        width = box.width;

        CPageManager& pages = reader.Document()->GetPageManager();
        CPage* pPage = pages.LoadPage(pBeta->id);
        ASSERT_NE(pPage, nullptr);
        CTextObject* pText = nullptr;
        // Stops at the first text box, which is the note's, as the other object on the page is a
        // picture.
        for (CPersistentListElement* p = pPage->GetObjectList()->GetHead(); p && !pText;
             p = p->GetNextElement())
            pText = dynamic_cast<CTextObject*>(p);
        ASSERT_NE(pText, nullptr);
        LONG autoHeight = 0;
        pText->get_AutoAdjustHeight(&autoHeight);
        EXPECT_EQ(autoHeight, 1);
        // The text object belongs to the loaded page, so its formats are read before the page is
        // released.
        const Px8TestRuns runs = Px8TestReadRuns(pText);
        pages.ReleasePage(pPage);
        EXPECT_TRUE(runs.bFirstBold);
        EXPECT_FALSE(runs.bSecondBold);
        EXPECT_EQ(runs.firstAlignment, PFA_CENTER);
        EXPECT_EQ(runs.secondAlignment, PFA_LEFT);
        EXPECT_EQ(runs.red, RGB(255, 0, 0));
        EXPECT_EQ(runs.plain, RGB(0, 0, 0));
    }

    // What an import records.
    Record<CPx8DocExportContainer>(static_cast<CContainerProvider*>(m_pDocument.get()),
                                   "CPx8DocExportContainer")
        ->Set(savePath.c_str(), documentId);
    Record<CPx8PageExportContainer>(Branch(2), "CPx8PageExportContainer")->Set(pageId, "Beta");
    // Ties the note to the box already in the file. The id must be the one read from the first
    // export.
    Record<CPx8ObjectExportContainer>(pNote, "CPx8ObjectExportContainer")->m_object = textId;
    pNote->SetInternalText("{\\rtf1\\ansi Changed}");
    // The recorded source and the save path are the same file here, so the presentation is updated
    // in place.
    ASSERT_EQ(Export(savePath), 0);
    {
        const Px8TestFile file = Px8TestRead(savePath);
        const Px8TestPage* pBeta = file.Find("Beta");
        ASSERT_NE(pBeta, nullptr);
        ASSERT_EQ(pBeta->objects.size(), 2u) << "the box is not made twice";
        const Px8TestObject& box = pBeta->objects[1];
        EXPECT_TRUE(Px8TestSameId(box.id, textId));
        EXPECT_EQ(box.text, "Changed\r");
        // Place and width must stay as they were although the text is much shorter. The height is
        // left out, since the box adjusts it to its text.
        EXPECT_EQ(std::vector<LONG>({box.x, box.y, box.width}), std::vector<LONG>({x, y, width}));
    }

    // The box is in the file from the export before and is recorded, so this shows that turning
    // the kind off also removes what was made earlier.
    m_pExport->SetInclude(&CPx8Export::m_bIncludeTextNotes, false);
    ASSERT_EQ(Export(savePath), 0);
    const Px8TestFile file = Px8TestRead(savePath);
    ASSERT_NE(file.Find("Beta"), nullptr);
    ASSERT_EQ(file.Find("Beta")->objects.size(), 1u);
    EXPECT_EQ(file.Find("Beta")->objects[0].type, "Picture");
}

// The content area's picture: centred at the top and cut to the area below the top bar, or
// tiled over the whole area; without a left bar an 800-wide page is 600 high.
TEST_F(Px8ExportTemplateTest, TheContentAreaPictureIsCentredOrTiled)
{
    m_topPicture = Picture("tpl/top.png", 800, 60);
    // Larger than the 800 by 540 that is free below the top bar.
    m_areaPicture = Picture("tpl/area.png", 1000, 700);
    // With no left bar the area starts at x = 0 and takes the full width of the page.
    m_bLeftBar = false;
    const struct
    {
        int placement;
        std::vector<long> place;
        // The place is the same in both cases, 600 - 60 = 540 high, so the tiling flag is what
        // tells them apart.
        int tiled;
    } cases[] = {{0, {0, 60, 800, 540}, 0}, {1, {0, 60, 800, 540}, 1}};
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.placement);
        m_nAreaPlacement = entry.placement;
        // The same file is written again for each case, so it must also be loaded again before the
        // export.
        const std::string templatePath = (m_folder / "tpl" / "area.tdf").string();
        SaveTemplate(templatePath);
        ASSERT_TRUE(m_pExport->LoadTemplateFile(templatePath.c_str()));
        const std::string savePath = (m_folder / "area.px8").string();
        ASSERT_EQ(Export(savePath), 0);
        Px8TestReader reader(savePath);
        const Px8TestPage* pPage = reader.File().Find("Alpha");
        ASSERT_NE(pPage, nullptr);
        ASSERT_FALSE(pPage->objects.empty());
        const Px8TestObject& picture = pPage->objects[0];
        EXPECT_EQ(picture.type, "Picture") << "the page's picture comes first";
        EXPECT_EQ(picture.notes, "#template#");
        // The original file is used, unlike the left bar's picture, of which a cut copy is made
        // when it is too large.
        EXPECT_EQ(picture.path, m_areaPicture);
        EXPECT_EQ(std::vector<long>({picture.x, picture.y, picture.width, picture.height}),
                  entry.place);
        // The page's colour and the tiling flag are read from the loaded page itself, so it has to
        // be released at the end of the pass.
        CPageManager& pages = reader.Document()->GetPageManager();
        CPage* pLoaded = pages.LoadPage(pPage->id);
        ASSERT_NE(pLoaded, nullptr);
        EXPECT_EQ(pLoaded->GetColor(), static_cast<DWORD>(RGB(0xF0, 0xF0, 0xE0)));
        auto* pObject = dynamic_cast<CPictureObject*>(pLoaded->GetObjectList()->GetHead());
        // Not an ASSERT, because that would leave the test before the page is released.
        EXPECT_NE(pObject, nullptr);
        if (pObject)
            EXPECT_EQ(pObject->GetTile(), entry.tiled);
        pages.ReleasePage(pLoaded);
    }
}

// What a person opening the presentation sees: the bars, the title, the links, the node's
// picture below them and its floating comment as text in its own font and colour.
TEST_F(Px8ExportTemplateTest, APageWithTheTemplateAndAFloatingCommentIsDrawn)
{
    m_topPicture = Picture("tpl/top.png", 800, 60);
    m_leftPicture = Picture("tpl/left.png", 150, 340);
    const std::string templatePath = (m_folder / "tpl" / "plain.tdf").string();
    SaveTemplate(templatePath);
    auto* pComment = m_pDocument->CreateTypedObject<CNoteTextView>("CNoteTextView");
    ASSERT_NE(pComment, nullptr);
    // The comment gets no position here, so the check further down asks just that it does not lie
    // under the left bar.
    pComment->SetText("A floating comment\non two lines");
    Branch(1)->AddExternalObject(pComment);
    ASSERT_TRUE(m_pExport->LoadTemplateFile(templatePath.c_str()));
    const std::string savePath = (m_folder / "show.px8").string();
    ASSERT_EQ(Export(savePath), 0);

    Px8TestReader reader(savePath);
    const Px8TestPage* pAlpha = reader.File().Find("Alpha");
    ASSERT_NE(pAlpha, nullptr);
    const Px8TestObject* pText = nullptr;
    for (const Px8TestObject& object : pAlpha->objects)
        if (object.notes.rfind("#floatingcomment-", 0) == 0)
            pText = &object;
    ASSERT_NE(pText, nullptr);
    EXPECT_EQ(pText->text, "A floating comment\ron two lines\r");
    EXPECT_GE(pText->x, 150) << "beside the left bar";
    ASSERT_TRUE(
        Px8TestDrawPage(reader.Document(), pAlpha->id, Px8TestShotPath("px8-template-page")));
}

// What a person opening the presentation sees of a text note: its heading bold and centred,
// its red word and its tab, inside the box beside the template's left bar.
TEST_F(Px8ExportTemplateTest, APageWithATextNoteIsDrawnWithItsFormats)
{
    m_topPicture = Picture("tpl/top.png", 800, 60);
    m_leftPicture = Picture("tpl/left.png", 150, 340);
    const std::string templatePath = (m_folder / "tpl" / "plain.tdf").string();
    SaveTemplate(templatePath);
    auto* pNote = m_pDocument->CreateTypedObject<CInternalTextObjectRes>("CInternalTextObjectRes");
    ASSERT_NE(pNote, nullptr);
    pNote->SetInternalText(kPx8TestNoteRtf);
    pNote->SetText("Note");
    Branch(1)->AddResourceObject(pNote);
    ASSERT_TRUE(m_pExport->LoadTemplateFile(templatePath.c_str()));
    const std::string savePath = (m_folder / "note.px8").string();
    ASSERT_EQ(Export(savePath), 0);

    Px8TestReader reader(savePath);
    const Px8TestPage* pAlpha = reader.File().Find("Alpha");
    ASSERT_NE(pAlpha, nullptr);
    // Looked up by name, because a text note has no tag to search for.
    const Px8TestObject* pText = pAlpha->Find("Note");
    ASSERT_NE(pText, nullptr);
    EXPECT_EQ(pText->text, "Heading\rPlain red\tafter\r");
    EXPECT_GE(pText->x, 150) << "beside the left bar";
    EXPECT_GE(pText->y, 60) << "below the top bar";
    ASSERT_TRUE(Px8TestDrawPage(reader.Document(), pAlpha->id, Px8TestShotPath("px8-text-note")));
}

// ---- objects page and template-pages dialog

/// Runs a step once the modal dialog of the caption is up, then lets it be.
class Px8DialogStep
{
public:
    // Must exist before the dialog is opened, as a modal dialog does not return to the test until
    // it closes. The dialog's own message loop delivers the timer, which then calls the step. The
    // step has to post the command that closes the dialog, or the test does not go on.
    Px8DialogStep(std::string caption, std::function<void(HWND)> step)
        : m_caption(std::move(caption))
        , m_step(std::move(step))
    {
        // A timer without a window passes nothing that could lead back to the object, so a static
        // pointer does. This allows one step at a time.
        s_pRunning = this;
        m_timer = ::SetTimer(nullptr, 0, 20, OnTimer);
    }
    // The timer is stopped before the pointer is cleared, so later ticks find neither.
    ~Px8DialogStep()
    {
        ::KillTimer(nullptr, m_timer);
        s_pRunning = nullptr;
    }
    // A copy would stop the same timer a second time, and the static pointer would still name the
    // original.
    Px8DialogStep(const Px8DialogStep&) = delete;
    Px8DialogStep& operator=(const Px8DialogStep&) = delete;
    // Tests check this after the dialog has closed: if the dialog did not appear, the checks
    // inside the step did not run either.
    bool Ran() const { return m_bRan; }

private:
    static void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD)
    {
        Px8DialogStep* pSelf = s_pRunning;
        // The timer keeps ticking until the destructor, so later ticks end here.
        if (!pSelf || pSelf->m_bRan)
            return;
        HWND hActive = ::GetActiveWindow();
        char caption[128] = {};
        if (hActive)
            ::GetWindowTextA(hActive, caption, sizeof caption);
        // Ticks that come before the dialog is active, or while another window is, are ignored,
        // and the next one tries again. The caption must match in full.
        if (!hActive || !::IsWindowVisible(hActive) || pSelf->m_caption != caption)
            return;
        // Set before the step is called: a step may pump messages, for a picture or a click, and a
        // tick delivered then would start it a second time.
        pSelf->m_bRan = true;
        pSelf->m_step(hActive);
    }

    static inline Px8DialogStep* s_pRunning = nullptr;
    std::string m_caption;
    std::function<void(HWND)> m_step;
    UINT_PTR m_timer = 0;
    bool m_bRan = false;
};

class Px8ExportDialogTest : public Px8ExportTemplateTest
{
protected:
    // The dialogs need a real, visible window as their parent.
    Px8ExportDialogTest()
    {
        m_parent.CreateEx(0, nullptr, "parent", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 640, 480, nullptr,
                          nullptr);
    }
    ~Px8ExportDialogTest() override { m_parent.DestroyWindow(); }
    // Its bar pictures have exactly the size of the bars, so no cutting plays a part in the dialog
    // tests.
    void LoadTemplate()
    {
        m_topPicture = Picture("tpl/top.png", 800, 60);
        m_leftPicture = Picture("tpl/left.png", 150, 340);
        const std::string path = (m_folder / "tpl" / "plain.tdf").string();
        SaveTemplate(path);
        ASSERT_TRUE(m_pExport->LoadTemplateFile(path.c_str()));
    }
    // Prepares a page record as an import might leave it. The name is what the dialog lists; the
    // number is 0 for a page without the template, 1 for one with it and 2 for a page that said
    // neither.
    CPx8PageExportContainer* PageRecord(CBaseNode* pNode, const char* name, int useTemplate)
    {
        auto* pRecord = Record<CPx8PageExportContainer>(pNode, "CPx8PageExportContainer");
        pRecord->m_orgName = name;
        pRecord->SetUseTemplate(useTemplate);
        return pRecord;
    }
    static void Shot(HWND hWnd, const char* name)
    {
        // Waiting messages, painting among them, are handled first, so the picture shows the
        // finished window.
        platform::PumpMessages();
        EXPECT_TRUE(platform::SaveWindowImage(hWnd, Px8TestShotPath(name).c_str()));
    }

    CWnd m_parent;
};

// Each box shows its own setting and writes it back; Home and Back are the template page's.
TEST_F(Px8ExportDialogTest, TheObjectsPageShowsAndWritesEachKind)
{
    // Pairs each box with the setting it stands for. The same table drives the start values, the
    // checks and the changes.
    const struct
    {
        int nControl;
        bool CPx8Export::*pFlag;
    } kinds[] = {
        {IDC_PX8_TEXT_NOTES, &CPx8Export::m_bIncludeTextNotes},
        {IDC_PX8_BRANCH_PICTURES, &CPx8Export::m_bIncludeBranchPictures},
        {IDC_PX8_FLOATING_PICTURES, &CPx8Export::m_bIncludeFloatingPictures},
        {IDC_PX8_FLOATING_COMMENTS, &CPx8Export::m_bIncludeFloatingComments},
        {IDC_PX8_COMMENTS, &CPx8Export::m_bIncludeComments},
        {IDC_PX8_BRANCH_RELATIONS, &CPx8Export::m_bIncludeBranchRelations},
        {IDC_PX8_PICTURES, &CPx8Export::m_bIncludePictures},
        {IDC_PX8_VIDEOS, &CPx8Export::m_bIncludeVideos},
        {IDC_PX8_SOUNDS, &CPx8Export::m_bIncludeSounds},
        {IDC_PX8_FLASH, &CPx8Export::m_bIncludeFlashFiles},
        {IDC_PX8_BUTTONS, &CPx8Export::m_bIncludeButtons},
        {IDC_PX8_HYPERLINKS, &CPx8Export::m_bIncludeHypertext},
        {IDC_PX8_TEXT_DOCUMENTS, &CPx8Export::m_bIncludeTextDocuments},
    };
    // Comes before the page is made, because Home and Back can be chosen only when there is a
    // template.
    LoadTemplate();
    // Neighbouring settings get opposite values, so a box that is tied to the one next to it is
    // noticed.
    for (size_t i = 0; i < std::size(kinds); ++i)
        m_pExport->*kinds[i].pFlag = i % 2 == 0;
    CPx8IncludeDlg page(&m_parent, m_pExport);
    ASSERT_TRUE(page.Create(IDD_PX8_INCLUDE, &m_parent));
    page.ShowWindow(SW_SHOW);
    for (size_t i = 0; i < std::size(kinds); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(page.IsDlgButtonChecked(kinds[i].nControl),
                  i % 2 == 0 ? BST_CHECKED : BST_UNCHECKED);
        // Each box is turned round, so after writing back the settings must be the exact opposite
        // of the start values.
        page.CheckDlgButton(kinds[i].nControl, i % 2 == 0 ? BST_UNCHECKED : BST_CHECKED);
    }
    EXPECT_EQ(page.IsDlgButtonChecked(IDC_PX8_HOME), BST_CHECKED);
    EXPECT_TRUE(page.GetDlgItem(IDC_PX8_BACK)->IsWindowEnabled());
    // Home is left on and Back is turned off, so the two cannot be mixed up when they are read
    // again.
    page.CheckDlgButton(IDC_PX8_BACK, BST_UNCHECKED);
    // Copies the state of the boxes into the module; changing a box is not expected to do so by
    // itself.
    page.WriteChoices();
    for (size_t i = 0; i < std::size(kinds); ++i)
        EXPECT_EQ(m_pExport->*kinds[i].pFlag, i % 2 != 0) << i;
    EXPECT_TRUE(m_pExport->GetShowHomeButton());
    EXPECT_FALSE(m_pExport->GetShowBackButton());
    page.DestroyWindow();
}

// Without a template there are no template pages: Home and Back are off and cannot be chosen.
// Changing the videos alone leaves the map changed, as any other kind does.
TEST_F(Px8ExportDialogTest, WithoutATemplateHomeAndBackAreOffAndVideosMarkTheMapChanged)
{
    CPx8IncludeDlg page(&m_parent, m_pExport);
    ASSERT_TRUE(page.Create(IDD_PX8_INCLUDE, &m_parent));
    page.ShowWindow(SW_SHOW);
    for (int nControl : {IDC_PX8_HOME, IDC_PX8_BACK}) {
        EXPECT_EQ(page.IsDlgButtonChecked(nControl), BST_UNCHECKED);
        EXPECT_FALSE(page.GetDlgItem(nControl)->IsWindowEnabled());
    }
    Shot(page.GetSafeHwnd(), "px8-objects-page");
    m_pDocument->EnableUndo(true);
    // Changes made while the map was built are closed first, so a pending change found later comes
    // from this dialog page.
    if (m_pDocument->HasPendingChanges())
        m_pDocument->SaveState("Before");
    m_pExport->ClearDirty();
    // Videos are on by default, so clearing the box is a real change, and the only one made here.
    page.CheckDlgButton(IDC_PX8_VIDEOS, BST_UNCHECKED);
    page.WriteChoices();
    EXPECT_FALSE(m_pExport->m_bIncludeVideos);
    EXPECT_TRUE(m_pDocument->HasPendingChanges());
    page.DestroyWindow();
}

// The pages that said neither way are listed, sorted and checked; the answer goes to each
// entry's own node and the page is not asked about again. Nothing to ask: no dialog.
TEST_F(Px8ExportDialogTest, TheTemplatePagesDialogAsksOnceForPagesThatSaidNeitherWay)
{
    // The pages to ask about are those of the nodes below the export root, so it must be set
    // before the first call.
    m_pExport->SetExportRoot(m_pMain);
    EXPECT_EQ(m_pExport->SelectTemplatePages(&m_parent), IDOK) << "no recorded pages";

    // The names are handed out so that they are not in order when made. The dialog must list
    // Apple, Mango, Zeta, and must leave out the page that has already said yes.
    CPx8PageExportContainer* pZeta = PageRecord(Branch(3), "Zeta page", 2);
    CPx8PageExportContainer* pApple = PageRecord(Branch(1), "Apple page", 2);
    CPx8PageExportContainer* pMango = PageRecord(m_pDeep, "Mango page", 2);
    CPx8PageExportContainer* pKept = PageRecord(Branch(2), "Said so", 1);
    std::vector<std::string> listed;
    {
        Px8DialogStep step("Tarnvale Pravex Export", [&](HWND hDialog) {
            HWND hList = ::GetDlgItem(hDialog, IDC_PX8_TEMPLATE_PAGES);
            // The permanent map gives the control object that belongs to the dialog. A temporary
            // wrapper would be a plain window object, and the cast to a check list would fail.
            auto* pList = dynamic_cast<CCheckListBox*>(CWnd::FromHandlePermanent(hList));
            ASSERT_NE(pList, nullptr);
            for (int i = 0; i < pList->GetCount(); ++i) {
                CString text;
                pList->GetText(i, text);
                listed.push_back(std::string(text.GetString()) + " "
                                 + std::to_string(pList->GetCheck(i)));
            }
            Shot(hDialog, "px8-template-pages");
            // The person clears "Zeta page" by its box, and cancels.
            CRect item;
            pList->GetItemRect(2, &item);
            // The x of 6 lies in the check box at the left of the row, so the click changes the
            // box instead of just selecting the entry.
            platform::SendTestClick(hList, platform::TestButton::Left, 6, item.CenterPoint().y);
            platform::PumpMessages();
            EXPECT_EQ(pList->GetCheck(2), 0);
            ::PostMessageA(hDialog, WM_COMMAND, IDCANCEL, 0);
        });
        // Blocks until the step above has cancelled the dialog. The box cleared before that must
        // have no effect on the record.
        EXPECT_EQ(m_pExport->SelectTemplatePages(&m_parent), IDCANCEL);
        EXPECT_TRUE(step.Ran());
    }
    EXPECT_EQ(listed, (std::vector<std::string>{"Apple page 1", "Mango page 1", "Zeta page 1"}));
    EXPECT_EQ(pZeta->m_useTemplate, 2) << "cancel keeps the question open";

    {
        Px8DialogStep step("Tarnvale Pravex Export", [&](HWND hDialog) {
            HWND hList = ::GetDlgItem(hDialog, IDC_PX8_TEMPLATE_PAGES);
            auto* pList = dynamic_cast<CCheckListBox*>(CWnd::FromHandlePermanent(hList));
            ASSERT_NE(pList, nullptr);
            // Entry 2 is "Zeta page" in the sorted list. The command that follows is posted and
            // not sent, so the dialog closes after the step has returned.
            pList->SetCheck(2, 0);
            ::PostMessageA(hDialog, WM_COMMAND, IDOK, 0);
        });
        EXPECT_EQ(m_pExport->SelectTemplatePages(&m_parent), IDOK);
        EXPECT_TRUE(step.Ran());
    }
    // The cleared entry becomes 0 and the two left checked become 1, so none of the records is
    // still at 2.
    EXPECT_EQ(pZeta->m_useTemplate, 0);
    EXPECT_EQ(pApple->m_useTemplate, 1);
    EXPECT_EQ(pMango->m_useTemplate, 1);
    EXPECT_EQ(pKept->m_useTemplate, 1);
    // With no open question left, the answer comes at once and without a dialog; there is no step
    // waiting here that could close one.
    EXPECT_EQ(m_pExport->SelectTemplatePages(&m_parent), IDOK) << "asked once";
}

} // namespace
} // namespace doctest
