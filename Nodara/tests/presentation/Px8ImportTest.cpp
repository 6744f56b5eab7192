/*
 * Checks CPx8Import by writing presentations to disk with the presentation library, importing them
 * into an empty map and comparing the nodes, pictures, resources and export records that result.
 * The fixture owns the receiving map: WriteShow builds and saves a file of five pages, Import runs
 * the importer over it, and Main or Nodes finds the outcome. Object ids noted while a file is
 * written are later compared with the ids in the imported records. Helpers turn a resource into a
 * short string, so that a whole list can be compared in order. The round-trip test puts an export
 * before and after the import and compares both states of the file.
 */
#include "presentation/Px8Import.h"

#include "../document/TestMap.h"
#include "Px8TestReader.h"
#include "presentation/Px8DocExportContainer.h"
#include "presentation/Px8Export.h"
#include "presentation/Px8ObjectExportContainer.h"
#include "presentation/Px8PageExportContainer.h"
#include "web/ImageExport.h"

#include <NdBase/BaseNode.h>
#include <NdBase/BranchRelationObjectRes.h>
#include <NdBase/ContainerNode.h>
#include <NdBase/DocumentNode.h>
#include <NdBase/FloatingImageView.h>
#include <NdBase/ImageObjectRes.h>
#include <NdBase/ImageView.h>
#include <NdBase/InternalTextObjectRes.h>
#include <NdBase/MailLink.h>
#include <NdBase/Node.h>
#include <NdBase/NoteTextView.h>
#include <NdBase/PropertyIds.h>
#include <NdBase/RelationLink.h>
#include <NdBase/SoundObjectRes.h>
#include <NdBase/TextDocObjectRes.h>
#include <NdBase/TextNote.h>
#include <NdBase/TextObjectRes.h>
#include <NdBase/TextView.h>
#include <NdBase/UrlLink.h>
#include <Tools/AutoRichEditCtrl.h>
#include <Tools/FontInfo.h>

#include <afxwin.h>
#include <gdiplus.h>
#include <richedit.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace doctest {
namespace {

namespace fs = std::filesystem;

// Compares the raw bytes, which works because a GUID is 4 + 2 + 2 + 8 bytes without padding.
// GUID_NULL passed as one side tells whether an id was filled in.
bool Px8ImportTestSameId(const GUID& a, const GUID& b)
{
    return std::memcmp(&a, &b, sizeof(GUID)) == 0;
}

// The title is the text of the node's CTextView. A null node, a node that is no container and one
// without a text view give an empty string, so the result can go into a comparison unchecked.
std::string Px8ImportTestName(CBaseNode* pNode)
{
    auto* pContainer = dynamic_cast<CContainerNode*>(pNode);
    // GetObject is a macro in the Windows headers that expands to a name with a suffix, so the
    // suffixed name is spelled out here.
    auto* pText =
        pContainer ? dynamic_cast<CTextView*>(pContainer->GetObjectA("CTextView")) : nullptr;
    return pText ? std::string(pText->GetText().GetString()) : std::string();
}

// Looks up an export record and casts it to its type. A null object, one that holds no containers,
// a missing record and a record of another type give null, which the callers assert on before
// reading a field.
template <class T> T* Px8ImportTestRecord(CPersistentObject* pObject, const char* pszName)
{
    auto* pProvider = dynamic_cast<CContainerProvider*>(pObject);
    // HasContainer is asked first, so a missing record is reported as null whatever GetContainer
    // does with an unknown name.
    return pProvider && pProvider->HasContainer(pszName)
               ? dynamic_cast<T*>(pProvider->GetContainer(pszName))
               : nullptr;
}

// The event id under which Px8ImportTestClick creates its events.
constexpr GUID kPx8ImportTestClick = {
    0x3A91CFC2, 0xD971, 0x11CF, {0xA7, 0x99, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};

/// A layout object of the type on the page, after the objects already there, with its notes.
template <class T>
T* Px8ImportTestPut(CPage& page, const char* pszType, const char* pszName, const char* pszNotes)
{
    std::string after;
    CLayoutObjectList* pList = page.GetObjectList();
    // Runs to the end of the list, so `after` is left with the name of the last layout object;
    // elements of other types are passed over. With Button0 and Button1 on the page, the next
    // object goes behind Button1.
    for (CPersistentListElement* p = pList ? pList->GetHead() : nullptr; p; p = p->GetNextElement())
        if (auto* pObject = dynamic_cast<CLayoutObject*>(p))
            after = pObject->GetName();
    // On a page without layout objects there is no predecessor, and null is passed instead of an
    // empty name. The order made here matters, because the tests compare the imported resources as
    // ordered lists.
    auto* pObject = dynamic_cast<T*>(
        page.CreateObject(pszType, pszName, after.empty() ? nullptr : after.c_str()));
    if (pObject)
        pObject->SetNotes(pszNotes);
    return pObject;
}

/// A new action of the type in a new click event of the object.
template <class T> T* Px8ImportTestClick(CLayoutObject* pObject, const char* pszType)
{
    // A null object or an event that could not be created ends in null, as does an action that is
    // not a T.
    CPx8Event* pEvent = pObject ? pObject->CreateEventA(kPx8ImportTestClick) : nullptr;
    return pEvent ? dynamic_cast<T*>(pEvent->CreateAction(pszType)) : nullptr;
}

/// What the map shows of a resource: its kind, label, file and link.
std::string Px8ImportTestResource(CObjectRes* pResource)
{
    std::string text = pResource->GetType().GetString();
    if (!pResource->GetText().IsEmpty())
        text += std::string(" ") + pResource->GetText().GetString();
    if (!pResource->GetPath().IsEmpty())
        text += std::string(" file ") + pResource->GetPath().GetString();
    // A link of a kind not listed below still adds " link", so an unexpected link makes the
    // comparison fail instead of going unseen.
    CObjectLink* pLink = pResource->GetObjectLink();
    // A relation link adds " to " even if its target has no title. The expected text
    // "CBranchRelationObjectRes Nowhere" therefore also proves that no relation link was made.
    if (auto* pRelation = dynamic_cast<CRelationLink*>(pLink))
        text += " to " + Px8ImportTestName(pRelation->GetLinkTarget());
    else if (auto* pUrl = dynamic_cast<CUrlLink*>(pLink))
        text += std::string(" web ") + pUrl->GetLinkTarget().GetString()
                + (pUrl->OpenInNewWindow() ? " new" : "");
    else if (auto* pMail = dynamic_cast<CMailLink*>(pLink))
        text += std::string(" mail ") + pMail->GetLinkTarget().GetString();
    else if (pLink)
        text += " link";
    return text;
}

TEST(Px8ImportTags, TheTagIsReadLowerCaseBetweenTheFirstTwoHashes)
{
    // The tag needs a hash as the first character and a second one to close it:
    // "#branch-120,80#Sun" gives "branch-120,80", and "Sun" stays outside. A missing first or
    // second hash gives an empty tag, just as "##" and empty notes do.
    const std::pair<const char*, const char*> cases[] = {
        {"#NoTemplate# A sentence", "notemplate"},
        {"#template#", "template"},
        {"#branch-120,80#Sun", "branch-120,80"},
        {"#no second hash", ""},
        {"no # at the start#", ""},
        {"##", ""},
        {"", ""},
    };
    // Several cases expect the same empty tag, so the notes are printed to tell which one failed.
    for (const auto& [notes, tag] : cases)
        EXPECT_STREQ(CPx8Import::ReadTag(notes).GetString(), tag) << notes;
}

// Holds the map that receives the import. BuildMap with two zeros leaves it without a main node,
// so a node found by Main afterwards must come from the import.
class Px8ImportRunTest : public DocumentTest
{
protected:
    Px8ImportRunTest()
        : m_pDocument(NewDocument())
    {
        BuildMap(*m_pDocument, 0, 0);
        // The MFC resource handle outlives the fixture, so the old value is kept and the test
        // executable's own module takes its place while a test runs.
        m_hResources = AfxGetResourceHandle();
        AfxSetResourceHandle(::GetModuleHandleA(nullptr));
    }
    // The body runs before the members are destroyed, so the old handle is already back when the
    // map goes.
    ~Px8ImportRunTest() override { AfxSetResourceHandle(m_hResources); }

    // The main node is the first child of the document node. An empty map gives null, which the
    // test of the unreadable file relies on.
    CBaseNode* Main(CMindMapDoc& map) const
    {
        auto* pRoot = dynamic_cast<CBaseNode*>(map.GetDocumentNode());
        return pRoot && !pRoot->GetSubNodes().empty() ? pRoot->GetSubNodes().front() : nullptr;
    }
    // Keeps the order of the children, so a comparison with a list checks the order of the
    // branches as well as their titles.
    static std::vector<std::string> Names(CBaseNode* pNode)
    {
        std::vector<std::string> names;
        for (CBaseNode* pSub : pNode->GetSubNodes())
            names.push_back(Px8ImportTestName(pSub));
        return names;
    }
    // Looks at direct children and not deeper. Of two children with the same title the first is
    // returned; no match gives null.
    static CBaseNode* Sub(CBaseNode* pNode, const std::string& name)
    {
        for (CBaseNode* pSub : pNode->GetSubNodes())
            if (Px8ImportTestName(pSub) == name)
                return pSub;
        return nullptr;
    }

    /// A presentation of pages A (with A1), B (with B1) and C, written with the presentation
    /// library; `fill` puts objects on each page, by its name, before it is saved.
    void WriteShow(const std::string& path,
                   const std::function<void(const std::string&, CPage&)>& fill)
    {
        // CPOM gets the factory by address, so the factory is declared first and stays in scope
        // until after pShow->Delete().
        CPx8Factory factory;
        InitializeFactory(factory);
        auto* pShow = new CPx8Document;
        pShow->Initialize(
            new CPOM(&factory), "Px8Document",
            {0x2A880404, 0x9E60, 0x462E, {0xA9, 0xD1, 0x22, 0x82, 0xC3, 0x58, 0x2E, 0x35}});
        // NewDocument makes the first page, "A", together with the file, which is why A is missing
        // from the table below. The presentation calls checked here return 1 on success.
        ASSERT_EQ(pShow->NewDocument(path.c_str(), "A"), 1);
        CPageManager& pages = pShow->GetPageManager();
        // Name, parent and preceding page. A page stands in the table after the pages it refers
        // to, because CreateNewPage is given both by name.
        const std::tuple<const char*, const char*, const char*> made[] = {
            {"B", nullptr, "A"}, {"C", nullptr, "B"}, {"A1", "A", nullptr}, {"B1", "B", nullptr}};
        for (const auto& [pszName, pszParent, pszAfter] : made) {
            CPage* pPage = pages.CreateNewPage(pszName, pszParent, pszAfter);
            ASSERT_NE(pPage, nullptr) << pszName;
            // A page obtained from CreateNewPage or LoadPage is handed back with ReleasePage once
            // the work on it is done.
            pages.ReleasePage(pPage);
        }
        // The pages are loaded again by name after the whole tree exists, so `fill` treats A like
        // the others and can aim at a page that comes later.
        for (const char* pszName : {"A", "A1", "B", "B1", "C"}) {
            CPage* pPage = pages.LoadPage(pages.GetPageIdByName(pszName));
            ASSERT_NE(pPage, nullptr) << pszName;
            // A failed ASSERT inside `fill` leaves the lambda but not this loop. Callers therefore
            // wrap WriteShow in ASSERT_NO_FATAL_FAILURE, which stops the test once the function
            // returns.
            fill(pszName, *pPage);
            pages.ReleasePage(pPage);
        }
        // Saving comes before Delete, after which pShow is no longer used; the import then opens
        // the file from disk.
        ASSERT_EQ(pShow->Save(), 1);
        pShow->Delete();
    }
    /// The imported map's nodes by their titles.
    std::map<std::string, CNode*> Nodes(CMindMapDoc& map) const
    {
        // Titles are the keys, so of two nodes with the same title the one visited later replaces
        // the other. A node that is no CNode is stored as null.
        std::map<std::string, CNode*> nodes;
        // A std::function, because the lambda has to call itself for the children; it visits a
        // node before its children.
        const std::function<void(CBaseNode*)> visit = [&](CBaseNode* pNode) {
            nodes[Px8ImportTestName(pNode)] = dynamic_cast<CNode*>(pNode);
            for (CBaseNode* pSub : pNode->GetSubNodes())
                visit(pSub);
        };
        // Without a main node the result is empty. Callers that index it with [] then get a null
        // pointer and must check for that.
        if (CBaseNode* pMain = Main(map))
            visit(pMain);
        return nodes;
    }
    /// Imports the file into the test's map; the import's own run, held open until it ends.
    bool Import(const std::string& path)
    {
        // The importer is a local object and is gone when this returns, so the tests that use
        // Import look at a map whose presentation has been let go.
        CPx8Import import(m_pDocument.get(), path.c_str());
        return import.Execute() == 1;
    }

    std::unique_ptr<CMindMapDoc> m_pDocument;
    HINSTANCE m_hResources = nullptr;
};

// Pages A (with A1), B (with B1) and C: A is the main node, the other top-level pages its
// branches with their own sub-pages below them, and A1, a child of the first page, a branch
// too, so that a later export into this presentation keeps it. The page marks say whether a
// page took the template; the text after a mark becomes a text note.
TEST_F(Px8ImportRunTest, PagesBecomeNodesNestedAsThePresentationsTree)
{
    // Descriptions are set through the page manager, which the `fill` function of WriteShow does
    // not receive, so this test builds its own file.
    const std::string path = Path("tree.px8");
    {
        CPx8Factory factory;
        InitializeFactory(factory);
        auto* pShow = new CPx8Document;
        pShow->Initialize(
            new CPOM(&factory), "Px8Document",
            {0x2A880404, 0x9E60, 0x462E, {0xA9, 0xD1, 0x22, 0x82, 0xC3, 0x58, 0x2E, 0x35}});
        ASSERT_EQ(pShow->NewDocument(path.c_str(), "A"), 1);
        CPageManager& pages = pShow->GetPageManager();
        // The notes cover the cases apart: words without a mark, the template mark, no notes at
        // all and the opposite mark in mixed case.
        const struct
        {
            const char* name;
            const char* parent;
            const char* after;
            const char* notes;
        } made[] = {{"B", nullptr, "A", "Plain words"},
                    {"C", nullptr, "B", "#template#"},
                    {"A1", "A", nullptr, ""},
                    {"B1", "B", nullptr, "#NoTemplate#"}};
        for (const auto& page : made) {
            CPage* pPage = pages.CreateNewPage(page.name, page.parent, page.after);
            ASSERT_NE(pPage, nullptr) << page.name;
            pPage->SetNotes(page.notes);
            pages.ReleasePage(pPage);
        }
        // A came into being with the document and not through the table, so it is loaded by name
        // to get its notes.
        CPage* pFirst = pages.LoadPage(pages.GetPageIdByName("A"));
        ASSERT_NE(pFirst, nullptr);
        pFirst->SetNotes("#NoTemplate# A sentence");
        pages.ReleasePage(pFirst);
        // A gets a real description, B an empty one, and the other pages are left as CreateNewPage
        // made them. The titles expected below are "Our trip" for A and the page name for the
        // rest.
        ASSERT_EQ(pages.SetPageDescription(pages.GetPageIdByName("A"), "Our trip"), 1);
        ASSERT_EQ(pages.SetPageDescription(pages.GetPageIdByName("B"), ""), 1);
        ASSERT_EQ(pShow->Save(), 1);
        pShow->Delete();
    }

    CPx8Import import(m_pDocument.get(), path.c_str());
    ASSERT_EQ(import.Execute(), 1);
    CBaseNode* pMain = Main(*m_pDocument);
    ASSERT_NE(pMain, nullptr);
    EXPECT_EQ(Px8ImportTestName(pMain), "Our trip") << "the description is the title";
    // B and C are top-level pages like A, but must end up below it and not as further children of
    // the document node.
    ASSERT_EQ(dynamic_cast<CBaseNode*>(m_pDocument->GetDocumentNode())->GetSubNodes().size(), 1u);
    // The child of the first page comes ahead of the other top-level pages, which keep their own
    // order.
    EXPECT_EQ(Names(pMain), (std::vector<std::string>{"A1", "B", "C"}));
    CBaseNode* pB = Sub(pMain, "B");
    ASSERT_NE(pB, nullptr) << "an empty description gives the page's name";
    EXPECT_EQ(Names(pB), std::vector<std::string>{"B1"});

    // 0 stands for #NoTemplate#, 1 for #template# and 2 for notes without a mark. A1 with empty
    // notes and B with "Plain words" both give 2.
    const std::map<std::string, int> useTemplate = {
        {"Our trip", 0}, {"A1", 2}, {"B", 2}, {"C", 1}, {"B1", 0}};
    // The note is the text behind the mark without the leading blank. B's "Plain words" have no
    // mark before them and are expected to give no note.
    const std::map<std::string, std::string> notes = {{"Our trip", "A sentence"}};
    std::vector<CBaseNode*> all = {pMain};
    for (CBaseNode* pSub : pMain->GetSubNodes())
        all.push_back(pSub);
    // B1 is the one node two levels below the main node. If it were missing, Sub would give null
    // and the assertion in the loop would catch it.
    all.push_back(Sub(pB, "B1"));
    for (CBaseNode* pNode : all) {
        ASSERT_NE(pNode, nullptr);
        const std::string name = Px8ImportTestName(pNode);
        SCOPED_TRACE(name);
        auto* pRecord =
            Px8ImportTestRecord<CPx8PageExportContainer>(pNode, "CPx8PageExportContainer");
        ASSERT_NE(pRecord, nullptr);
        // at() throws for a title that is not in the table, so an unexpected title fails the test
        // as well.
        EXPECT_EQ(pRecord->m_useTemplate, useTemplate.at(name));
        EXPECT_FALSE(Px8ImportTestSameId(pRecord->m_page, GUID_NULL));
        CTextNote* pNote = dynamic_cast<CNode*>(pNode)->GetTextNote();
        // A node without a note counts as one with an empty text.
        const std::string text = pNote ? pNote->GetText().GetString() : "";
        const auto note = notes.find(name);
        EXPECT_EQ(text, note == notes.end() ? std::string() : note->second);
    }
    // The map itself has a record too, which holds the path exactly as it was passed to the
    // importer.
    auto* pRecord =
        Px8ImportTestRecord<CPx8DocExportContainer>(m_pDocument.get(), "CPx8DocExportContainer");
    ASSERT_NE(pRecord, nullptr);
    EXPECT_EQ(std::string(pRecord->m_docPath.GetString()), path);
    CStringArray steps;
    m_pDocument->GetUndoDescription(steps);
    EXPECT_EQ(steps.GetSize(), 0) << "the import leaves no undo step";
}

// Pictures and texts whose tags say where they were on the map come back there: branch
// pictures as the nodes' own pictures in the tagged size (a size that is missing or not above
// 0 gives 32), floating pictures and comments at their offsets from the node, the text after
// a page's mark as the node's text note beside it.
TEST_F(Px8ImportRunTest, PicturesAndFloatingObjectsComeBackWhereTheirTagsSay)
{
    // The pictures are real files of 40 by 30 pixels. No size expected below is 40 by 30, so a
    // size taken from the file instead of the tag would show up.
    const fs::path folder = fs::path(Path("pictures"));
    fs::create_directories(folder);
    const std::string sun = (folder / "sun.png").string();
    const std::string cloud = (folder / "cloud.png").string();
    for (const std::string& picture : {sun, cloud}) {
        Gdiplus::Bitmap bitmap(40, 30, Gdiplus::PixelFormat32bppARGB);
        ASSERT_TRUE(CImageExport::SaveImage(bitmap, picture.c_str(), u"image/png", 100));
    }
    // Width and height are replaced separately: "#Branch-0,80#" gives 32 by 80. In "#branch--5,0#"
    // the first dash separates and the second is a sign, so -5 and 0 both become 32. The text
    // after the tag is the picture's name.
    const struct
    {
        const char* page;
        const char* notes;
        int width, height;
        const char* name;
    } branchPictures[] = {{"A1", "#branch-120,80#Sun", 120, 80, "Sun"},
                          {"B", "#Branch-0,80#", 32, 80, ""},
                          {"B1", "#branch#Moon", 32, 32, "Moon"},
                          {"C", "#branch--5,0#", 32, 32, ""}};
    // Ids of the objects written, under the page's name for branch pictures and under "Cloud" for
    // the floating one.
    std::map<std::string, GUID> made;
    const std::string path = Path("pictures.px8");
    ASSERT_NO_FATAL_FAILURE(WriteShow(path, [&](const std::string& page, CPage& show) {
        if (page == "A")
            show.SetNotes("#NoTemplate# A sentence");
        for (const auto& picture : branchPictures)
            if (page == picture.page)
                if (auto* pPicture = Px8ImportTestPut<CPictureObject>(show, "Picture", "Branch",
                                                                      picture.notes)) {
                    pPicture->put_Path(CComBSTR(sun.c_str()));
                    made[page] = pPicture->GetObjectId();
                }
        // C carries two more objects behind its branch picture, so one page tests a node's own
        // picture and floating objects side by side.
        if (page != "C")
            return;
        // The four numbers are x, y, width and height. The dash after the word is a separator, so
        // x is 10, while y is -20.
        if (auto* pPicture = Px8ImportTestPut<CPictureObject>(show, "Picture", "Cloud",
                                                              "#floating-10,-20,100,50#Cloud")) {
            pPicture->put_Path(CComBSTR(cloud.c_str()));
            made["Cloud"] = pPicture->GetObjectId();
        }
        if (auto* pText =
                Px8ImportTestPut<CTextObject>(show, "Text", "Comment", "#floatingcomment-5,5#")) {
            // The text object takes its content from a rich-edit control, which needs a real
            // window. It is a child of the desktop without WS_VISIBLE, so nothing appears on the
            // screen.
            CAutoRichEditCtrl edit;
            ASSERT_TRUE(edit.Create(WS_CHILD | ES_MULTILINE, CRect(0, 0, 200, 40),
                                    CWnd::FromHandle(::GetDesktopWindow()), 100));
            edit.SetWindowText("Remember this");
            pText->put_Width(200);
            pText->put_Height(40);
            pText->ReadFromRichEdit(&edit);
            edit.DestroyWindow();
        }
    }));
    ASSERT_TRUE(Import(path));
    std::map<std::string, CNode*> nodes = Nodes(*m_pDocument);

    for (const auto& picture : branchPictures) {
        SCOPED_TRACE(picture.notes);
        // Indexing a missing title inserts a null pointer, which the next line catches.
        CNode* pNode = nodes[picture.page];
        ASSERT_NE(pNode, nullptr);
        auto* pView = dynamic_cast<CImageView*>(pNode->GetObjectA("CImageView"));
        ASSERT_NE(pView, nullptr) << "the node's own picture";
        EXPECT_STREQ(pView->GetPath().GetString(), sun.c_str());
        EXPECT_EQ(pView->GetWidth(), picture.width);
        EXPECT_EQ(pView->GetHeight(), picture.height);
        EXPECT_STREQ(pView->GetName().GetString(), picture.name);
        // The branch picture, and on C the floating objects too, must not turn up a second time as
        // resources.
        EXPECT_TRUE(pNode->GetResourceList().empty());
        auto* pRecord =
            Px8ImportTestRecord<CPx8ObjectExportContainer>(pNode, "CPx8ObjectExportContainer");
        ASSERT_NE(pRecord, nullptr);
        // For the node's own picture the record sits on the node itself; for the floating picture
        // further down it sits on the floating view.
        EXPECT_TRUE(Px8ImportTestSameId(pRecord->m_object, made[picture.page]));
    }

    CNode* pC = nodes["C"];
    ASSERT_NE(pC, nullptr);
    // Positions are checked as differences from C's own position, so the test does not depend on
    // where the layout puts C.
    const Gdiplus::Point at = pC->GetFixedPosition(Gdiplus::Point(0, 0));
    CFloatingImageView* pCloud = nullptr;
    CNoteTextView* pComment = nullptr;
    // The external objects are told apart by type and not by their place in the list.
    for (CDisplayableObject* pObject : pC->GetExternalObjectList()) {
        if (auto* p = dynamic_cast<CFloatingImageView*>(pObject))
            pCloud = p;
        if (auto* p = dynamic_cast<CNoteTextView*>(pObject))
            pComment = p;
    }
    ASSERT_NE(pCloud, nullptr);
    EXPECT_STREQ(pCloud->GetPath().GetString(), cloud.c_str());
    EXPECT_STREQ(pCloud->GetName().GetString(), "Cloud");
    const Gdiplus::Point cloudAt = pCloud->GetFixedPosition(Gdiplus::Point(0, 0));
    EXPECT_EQ(cloudAt.X - at.X, 10);
    EXPECT_EQ(cloudAt.Y - at.Y, -20);
    EXPECT_EQ(pCloud->GetWidth(), 100);
    EXPECT_EQ(pCloud->GetHeight(), 50);
    auto* pCloudRecord =
        Px8ImportTestRecord<CPx8ObjectExportContainer>(pCloud, "CPx8ObjectExportContainer");
    ASSERT_NE(pCloudRecord, nullptr);
    EXPECT_TRUE(Px8ImportTestSameId(pCloudRecord->m_object, made["Cloud"]));

    ASSERT_NE(pComment, nullptr);
    EXPECT_STREQ(pComment->GetText().GetString(), "Remember this");
    const Gdiplus::Point commentAt = pComment->GetFixedPosition(Gdiplus::Point(0, 0));
    EXPECT_EQ(commentAt.X - at.X, 5);
    EXPECT_EQ(commentAt.Y - at.Y, 5);
    // The test sets no font on the control, yet the imported comment must carry one: Arial with a
    // height of 10.
    ASSERT_NE(pComment->GetFontInfo(), nullptr);
    EXPECT_STREQ(pComment->GetFontInfo()->GetFontName().GetString(), "Arial");
    EXPECT_EQ(pComment->GetFontInfo()->GetFontHeight(), 10);

    // WriteShow sets no descriptions, so the main node is found under the page name "A". Its mark
    // holds no numbers, and the note gets a fixed place and size: offset 50, -100 and 200 by 200.
    CTextNote* pNote = nodes["A"]->GetTextNote();
    ASSERT_NE(pNote, nullptr);
    EXPECT_STREQ(pNote->GetText().GetString(), "A sentence");
    EXPECT_EQ(pNote->GetOffsetPoint().X, 50);
    EXPECT_EQ(pNote->GetOffsetPoint().Y, -100);
    EXPECT_EQ(pNote->GetSize().Width, 200);
    EXPECT_EQ(pNote->GetSize().Height, 200);
    // The floating comment on C is an external object and must not also become the node's text
    // note.
    EXPECT_EQ(pC->GetTextNote(), nullptr);
}

// Buttons become the resources their tags name, aimed where their click actions go, and each
// records the button and the action a later export refreshes.
TEST_F(Px8ImportRunTest, ButtonsBecomeResourcesOfTheirKindWithTheirLinks)
{
    // The first three fields describe the button to write and `resource` the line expected from
    // Px8ImportTestResource. Both ids are filled in while the file is written; `action` stays zero
    // for a button without an action.
    struct Row
    {
        const char* notes;
        const char* caption;
        std::function<CAction*(CButtonObject*)> click;
        std::string resource;
        GUID button = {};
        GUID action = {};
    };
    std::vector<Row> rows = {
        {"#branchconnection#", "To C",
         [](CButtonObject* p) {
             // The button stands on B and aims at C, which comes after B in the tree, so the link
             // leads to a node further on.
             auto* pAction = Px8ImportTestClick<CPageAction>(p, "PageAction");
             pAction->put_PageName(CComBSTR("C"));
             return pAction;
         },
         "CBranchRelationObjectRes To C to C"},
        {"#branchconnection#", "Nowhere",
         [](CButtonObject* p) {
             // No page has this name. The resource must still come in, without a link but with the
             // id of its action in the record.
             auto* pAction = Px8ImportTestClick<CPageAction>(p, "PageAction");
             pAction->put_PageName(CComBSTR("Gone"));
             return pAction;
         },
         "CBranchRelationObjectRes Nowhere"},
        {"#textlink#", "Trip notes",
         [](CButtonObject* p) {
             auto* pAction = Px8ImportTestClick<CShellExecuteAction>(p, "ShellExecuteAction");
             // The path is written in quotes and expected without them; the blank inside it must
             // survive.
             pAction->put_File(CComBSTR("\"/docs/trip notes.txt\""));
             pAction->put_Verb(CComBSTR("open"));
             return pAction;
         },
         "CTextDocObjectRes Trip notes file /docs/trip notes.txt"},
        {"#sound#", "Chime",
         [](CButtonObject* p) {
             // The sound path is written without quotes and must come through unchanged.
             auto* pAction = Px8ImportTestClick<CWaveAction>(p, "WaveAction");
             pAction->put_SoundPath(CComBSTR("/media/chime.wav"));
             return pAction;
         },
         "CSoundObjectRes Chime file /media/chime.wav"},
        {"#hyperlink#", "Project site",
         [](CButtonObject* p) {
             auto* pAction = Px8ImportTestClick<CHttpAction>(p, "WebLinkAction");
             pAction->put_URL(CComBSTR("\"https://example.org/p\""));
             // -1 is the true value of a COM boolean; it shows up as " new" at the end of the
             // expected line.
             pAction->put_InNewWindow(-1);
             return pAction;
         },
         "CTextObjectRes Project site web https://example.org/p new"},
        {"", "Write to us",
         [](CButtonObject* p) {
             // Without a tag the button becomes a plain CButtonObjectRes, but its click action
             // still gives a link. The address, too, loses its quotes.
             auto* pAction = Px8ImportTestClick<CEmailAction>(p, "EmailAction");
             pAction->put_To(CComBSTR("\"anna@example.org\""));
             return pAction;
         },
         "CButtonObjectRes Write to us mail anna@example.org"},
        {"", "Just a button", [](CButtonObject*) { return nullptr; },
         "CButtonObjectRes Just a button"},
    };
    const std::string path = Path("buttons.px8");
    ASSERT_NO_FATAL_FAILURE(WriteShow(path, [&](const std::string& page, CPage& show) {
        if (page != "B")
            return;
        // Numbers the names Button0, Button1 and so on. They must differ, because Px8ImportTestPut
        // names the predecessor of a new object by its name.
        int n = 0;
        for (Row& row : rows) {
            auto* pButton = Px8ImportTestPut<CButtonObject>(
                show, "Button", ("Button" + std::to_string(n++)).c_str(), row.notes);
            ASSERT_NE(pButton, nullptr);
            pButton->put_Text(CComBSTR(row.caption));
            row.button = pButton->GetObjectId();
            // The last row returns null, so its action id stays zero, and the imported record is
            // expected to hold a zero id as well.
            if (CAction* pAction = row.click(pButton))
                row.action = pAction->GetObjectId();
        }
    }));
    ASSERT_TRUE(Import(path));
    CNode* pB = Nodes(*m_pDocument)["B"];
    ASSERT_NE(pB, nullptr);
    std::vector<std::string> resources;
    // Copies the pointers into a vector, so that resource i can be compared with row i by index.
    std::vector<CObjectRes*> list(pB->GetResourceList().begin(), pB->GetResourceList().end());
    for (CObjectRes* pResource : list)
        resources.push_back(Px8ImportTestResource(pResource));
    std::vector<std::string> expected;
    for (const Row& row : rows)
        expected.push_back(row.resource);
    EXPECT_EQ(resources, expected);
    // The comparison above lets the test go on after a difference, so the size is asserted before
    // the loop uses the same index for both lists.
    ASSERT_EQ(list.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].caption);
        auto* pRecord =
            Px8ImportTestRecord<CPx8ObjectExportContainer>(list[i], "CPx8ObjectExportContainer");
        ASSERT_NE(pRecord, nullptr);
        EXPECT_TRUE(Px8ImportTestSameId(pRecord->m_object, rows[i].button));
        EXPECT_TRUE(Px8ImportTestSameId(pRecord->m_action, rows[i].action));
    }
}

// Rich texts become text notes of the node with their formats, blank ones nothing; Flash and
// media players become resources of their files. The texts pass through a rich-edit control
// of their own: what the person had on the clipboard is still there.
TEST_F(Px8ImportRunTest, TextsFlashAndMediaBecomeResourcesAndTheClipboardIsLeftAlone)
{
    // A known text goes onto the clipboard before the file is written and imported. The clipboard
    // is closed again at once, because an open one would block other windows from using it.
    ASSERT_TRUE(::OpenClipboard(nullptr));
    ::EmptyClipboard();
    // Six bytes hold "mine!" and its terminating zero. The clipboard needs movable memory and owns
    // the block once SetClipboardData succeeds, so the block is not freed here.
    HGLOBAL hMine = ::GlobalAlloc(GMEM_MOVEABLE, 6);
    std::memcpy(::GlobalLock(hMine), "mine!", 6);
    ::GlobalUnlock(hMine);
    ::SetClipboardData(CF_TEXT, hMine);
    ::CloseClipboard();

    const std::string path = Path("texts.px8");
    std::map<std::string, GUID> made;
    ASSERT_NO_FATAL_FAILURE(WriteShow(path, [&](const std::string& page, CPage& show) {
        if (page != "C")
            return;
        // The second text holds nothing but blanks and paragraph ends. It must give no resource,
        // so the four objects on the page become three.
        const std::pair<const char*, const char*> texts[] = {
            {"Note", "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Hello \\b world\\b0\\par}"},
            {"Blank", "{\\rtf1\\ansi  \\par  \\par}"}};
        for (const auto& [pszName, pszRtf] : texts) {
            auto* pText = Px8ImportTestPut<CTextObject>(show, "Text", pszName, "");
            ASSERT_NE(pText, nullptr);
            CAutoRichEditCtrl edit;
            ASSERT_TRUE(edit.Create(WS_CHILD | ES_MULTILINE, CRect(0, 0, 300, 60),
                                    CWnd::FromHandle(::GetDesktopWindow()), 100));
            edit.SetRTF(pszRtf);
            pText->put_Width(300);
            pText->put_Height(60);
            pText->ReadFromRichEdit(&edit);
            edit.DestroyWindow();
            made[pszName] = pText->GetObjectId();
        }
        auto* pFlash = Px8ImportTestPut<CFlashObject>(show, "Flash", "Intro", "");
        ASSERT_NE(pFlash, nullptr);
        // The file name without its folder becomes the label: "/media/intro.swf" gives
        // "intro.swf", although the object is called "Intro". The rich text, which has no file, is
        // labelled with its object name.
        pFlash->put_Movie(CComBSTR("/media/intro.swf"));
        made["Intro"] = pFlash->GetObjectId();
        auto* pPlayer = Px8ImportTestPut<CMediaPlayerObject>(show, "MediaPlayer", "Clip", "");
        ASSERT_NE(pPlayer, nullptr);
        pPlayer->put_FileName(CComBSTR("/media/clip.avi"));
        made["Clip"] = pPlayer->GetObjectId();
    }));
    ASSERT_TRUE(Import(path));
    CNode* pC = Nodes(*m_pDocument)["C"];
    ASSERT_NE(pC, nullptr);
    std::vector<CObjectRes*> list(pC->GetResourceList().begin(), pC->GetResourceList().end());
    std::vector<std::string> resources;
    for (CObjectRes* pResource : list)
        resources.push_back(Px8ImportTestResource(pResource));
    EXPECT_EQ(resources,
              (std::vector<std::string>{"CInternalTextObjectRes Note",
                                        "CFlashObjectRes intro.swf file /media/intro.swf",
                                        "CVideoObjectRes clip.avi file /media/clip.avi"}));
    // The list is indexed below, so its size must be certain first.
    ASSERT_EQ(list.size(), 3u);
    auto* pNote = dynamic_cast<CInternalTextObjectRes*>(list[0]);
    ASSERT_NE(pNote, nullptr);
    {
        // The note as the note window shows it: its words, "world" in bold.
        CAutoRichEditCtrl edit;
        ASSERT_TRUE(edit.Create(WS_CHILD | ES_MULTILINE, CRect(0, 0, 300, 60),
                                CWnd::FromHandle(::GetDesktopWindow()), 100));
        // The RTF goes through a control again, so the test compares what is shown and does not
        // depend on how the RTF is written.
        edit.SetRTF(pNote->GetInternalTextRTF());
        CString text;
        edit.GetWindowText(text);
        // "Hello world" has 11 characters; cutting there leaves out the paragraph end that may
        // follow.
        EXPECT_EQ(std::string(text.GetString()).substr(0, 11), "Hello world");
        // Characters 6 to 10 are "world"; the end of the selection is exclusive.
        edit.SetSel(6, 11);
        CHARFORMAT format = {};
        format.cbSize = sizeof format;
        edit.GetSelectionCharFormat(format);
        // The effect bit alone is not enough: the mask bit says that bold is the same throughout
        // the selection.
        EXPECT_TRUE((format.dwMask & CFM_BOLD) && (format.dwEffects & CFE_BOLD));
        edit.DestroyWindow();
    }
    // The object names in the order of the imported list; they are also the keys under which the
    // ids were noted.
    const char* kinds[] = {"Note", "Intro", "Clip"};
    for (size_t i = 0; i < list.size(); ++i) {
        auto* pRecord =
            Px8ImportTestRecord<CPx8ObjectExportContainer>(list[i], "CPx8ObjectExportContainer");
        ASSERT_NE(pRecord, nullptr) << kinds[i];
        EXPECT_TRUE(Px8ImportTestSameId(pRecord->m_object, made[kinds[i]])) << kinds[i];
    }

    ASSERT_TRUE(::OpenClipboard(nullptr));
    HANDLE hData = ::GetClipboardData(CF_TEXT);
    // If the clipboard has lost its text, the pointer is null and an empty string is compared
    // instead, so the test fails without a crash.
    const auto* pszText = hData ? static_cast<const char*>(::GlobalLock(hData)) : nullptr;
    EXPECT_STREQ(pszText ? pszText : "", "mine!");
    if (pszText)
        ::GlobalUnlock(hData);
    ::CloseClipboard();
}

// A file that is no presentation ends the run before the map is touched.
TEST_F(Px8ImportRunTest, AFileThatIsNoPresentationLeavesTheMapAlone)
{
    const std::string path = Path("not.px8");
    {
        // The temporary stream is destroyed at the end of the statement, which writes and closes
        // the file before the importer opens it.
        std::ofstream(path) << "not a presentation";
    }
    CPx8Import import(m_pDocument.get(), path.c_str());
    EXPECT_EQ(import.Execute(), 0);
    // Still no main node and, below, no document record: the map is as the fixture built it.
    EXPECT_EQ(Main(*m_pDocument), nullptr);
    EXPECT_FALSE(dynamic_cast<CContainerProvider*>(m_pDocument.get())
                     ->HasContainer("CPx8DocExportContainer"));
    // A path where no file exists ends the same way as a file with the wrong content.
    CPx8Import missing(m_pDocument.get(), Path("missing.px8").c_str());
    EXPECT_EQ(missing.Execute(), 0);
}

// The fuzz target's seed, a presentation of four pages made from a template, comes in whole.
TEST_F(Px8ImportRunTest, TheFuzzTargetsSeedComesInWhole)
{
    // NODARA_FUZZ_CORPUS has to be a string literal, because it is joined with the rest of the
    // path at compile time.
    CPx8Import import(m_pDocument.get(),
                      NODARA_FUZZ_CORPUS "/Px8ImportFuzzer/template-four-pages.px8");
    ASSERT_EQ(import.Execute(), 1);
    CBaseNode* pMain = Main(*m_pDocument);
    ASSERT_NE(pMain, nullptr);
    int nNodes = 0;
    // Counts the main node and everything below it, so four pages must give four nodes in a single
    // tree.
    const std::function<void(CBaseNode*)> count = [&](CBaseNode* pNode) {
        ++nNodes;
        for (CBaseNode* pSub : pNode->GetSubNodes())
            count(pSub);
    };
    count(pMain);
    EXPECT_EQ(nNodes, 4);
}

// Map, export, import, export: the imported map carries the pages and objects it came from,
// and its export refreshes the same presentation in place, with the same object ids.
TEST_F(Px8ImportRunTest, ARoundTripKeepsTagsContainersAndObjectIds)
{
    // The source map is a second document; the fixture's own map stays empty until the import.
    std::unique_ptr<CMindMapDoc> pSource = NewDocument();
    BuildMap(*pSource, 1, 2);
    CBaseNode* pMain = Main(*pSource);
    ASSERT_NE(pMain, nullptr);
    // The first branch carries the objects and the last one is the target of the connection, so
    // BuildMap has to give the main node more than one branch.
    CBaseNode* pAlpha = pMain->GetSubNodes().front();
    const fs::path picture = fs::path(Path("pictures")) / "sun.png";
    fs::create_directories(picture.parent_path());
    {
        Gdiplus::Bitmap bitmap(40, 30, Gdiplus::PixelFormat32bppARGB);
        ASSERT_TRUE(CImageExport::SaveImage(bitmap, picture.c_str(), u"image/png", 100));
    }
    auto* pImage = pSource->CreateTypedObject<CImageObjectRes>("CImageObjectRes");
    pImage->SetPath(picture.c_str());
    pImage->SetText("Sun");
    auto* pUrl = pSource->CreateTypedObject<CUrlLink>("CUrlLink");
    pUrl->UpdateProperty(PROP_URL, "https://example.org/sun");
    pUrl->SetOpenInNewWindow(true);
    pImage->SetObjectLink(pUrl);
    pAlpha->AddResourceObject(pImage);
    // The node's own picture, a sound, a text document, a connection to the other branch and
    // a floating picture go the same way.
    pAlpha->UpdateProperty(PROP_PICTURE_PATH, picture.c_str());
    pAlpha->UpdateProperty(PROP_MAINTAIN_ASPECT_RATIO, "0");
    pAlpha->UpdateProperty(PROP_PICTURE_WIDTH, "60");
    pAlpha->UpdateProperty(PROP_PICTURE_HEIGHT, "45");
    pAlpha->UpdateProperty(PROP_PICTURE_NAME, "Own");
    auto* pSound = pSource->CreateTypedObject<CSoundObjectRes>("CSoundObjectRes");
    pSound->SetPath("/media/chime.wav");
    pSound->SetText("Chime");
    pAlpha->AddResourceObject(pSound);
    auto* pText = pSource->CreateTypedObject<CTextDocObjectRes>("CTextDocObjectRes");
    pText->SetPath("/docs/trip notes.txt");
    pText->SetText("Trip notes");
    pAlpha->AddResourceObject(pText);
    CBaseNode* pOther = pMain->GetSubNodes().back();
    // InsertBranchRelation ties the connection to pAlpha itself, so no AddResourceObject follows.
    // In the imported list it stands behind the picture, the sound and the text document.
    CObjectRes* pConnection =
        dynamic_cast<CDocumentNode*>(pSource->GetDocumentNode())
            ->InsertBranchRelation(pAlpha, pOther, "CBranchRelationObjectRes");
    ASSERT_NE(pConnection, nullptr);
    pConnection->SetText("Onwards");
    auto* pFloating = pSource->CreateTypedObject<CFloatingImageView>("CFloatingImageView");
    ASSERT_NE(pFloating, nullptr);
    pFloating->SetPicturePath(picture.c_str());
    const Gdiplus::Point at = pAlpha->GetFixedPosition(Gdiplus::Point(0, 0));
    pAlpha->AddExternalObject(pFloating);
    // Placed 30 to the left of and 10 above the branch, after it has been added to it. Both
    // offsets are negative, so the tag has to carry signs through the round trip.
    pFloating->SetFixedPosition(Gdiplus::Point(at.X - 30, at.Y - 10));
    auto* pExport = dynamic_cast<CPx8Export*>(pSource->GetExportModule("CPx8Export", true));
    ASSERT_NE(pExport, nullptr);
    const std::string show = Path("show.px8");
    pExport->SetExportRoot(pMain);
    pExport->SetSavePath(show.c_str());
    // Called before Run both times. Here there is no presentation at the path yet and the result
    // is ignored; the second export asserts that it is not 0.
    pExport->ChooseSourceDocument(nullptr);
    // Run reports success with 0, while Execute of the import reports it with 1.
    ASSERT_EQ(pExport->Run(), 0);
    // The first state is read into memory now, because the second export writes to the same path.
    const px8test::Px8TestFile first = px8test::Px8TestRead(show);
    ASSERT_TRUE(first.bOpened);

    {
        // The import holds the presentation open until it ends, as the import command's does.
        CPx8Import import(m_pDocument.get(), show.c_str());
        // The importer goes out of scope right after this, so the presentation is let go before
        // the second export writes to it.
        ASSERT_EQ(import.Execute(), 1);
    }
    CBaseNode* pImported = Main(*m_pDocument);
    ASSERT_NE(pImported, nullptr);
    // Compares the branch titles in order; the first imported branch can then be taken as the
    // counterpart of pAlpha.
    EXPECT_EQ(Names(pImported), Names(pMain));
    CBaseNode* pImportedAlpha = pImported->GetSubNodes().front();
    std::vector<std::string> resources;
    for (CObjectRes* pResource : pImportedAlpha->GetResourceList())
        resources.push_back(Px8ImportTestResource(pResource));
    // Four resources, although six objects were exported: the node's own picture and the floating
    // picture come back in their own places, which the next checks look at.
    EXPECT_EQ(resources, (std::vector<std::string>{
                             "CImageObjectRes Sun file " + picture.string()
                                 + " web https://example.org/sun new",
                             "CSoundObjectRes Chime file /media/chime.wav",
                             "CTextDocObjectRes Trip notes file /docs/trip notes.txt",
                             "CBranchRelationObjectRes Onwards to " + Px8ImportTestName(pOther)}));
    auto* pOwn = dynamic_cast<CImageView*>(
        dynamic_cast<CContainerNode*>(pImportedAlpha)->GetObjectA("CImageView"));
    ASSERT_NE(pOwn, nullptr);
    EXPECT_EQ(pOwn->GetWidth(), 60);
    EXPECT_EQ(pOwn->GetHeight(), 45);
    EXPECT_STREQ(pOwn->GetName().GetString(), "Own");
    // The floating picture is the one external object. Its position is not compared here, but the
    // notes that carry it are compared after the second export.
    ASSERT_EQ(pImportedAlpha->GetExternalObjectList().size(), 1u);
    CImageObjectRes* pSun = nullptr;
    for (CObjectRes* pResource : pImportedAlpha->GetResourceList())
        if (auto* p = dynamic_cast<CImageObjectRes*>(pResource))
            pSun = p;
    ASSERT_NE(pSun, nullptr) << "the picture came back as a picture resource";
    EXPECT_STREQ(pSun->GetPath().GetString(), picture.c_str());
    auto* pLink = dynamic_cast<CUrlLink*>(pSun->GetObjectLink());
    ASSERT_NE(pLink, nullptr) << "its click action came back as its link";
    EXPECT_STREQ(pLink->GetLinkTarget().GetString(), "https://example.org/sun");
    EXPECT_TRUE(pLink->OpenInNewWindow());
    auto* pObjectRecord =
        Px8ImportTestRecord<CPx8ObjectExportContainer>(pSun, "CPx8ObjectExportContainer");
    ASSERT_NE(pObjectRecord, nullptr);
    const px8test::Px8TestPage* pAlphaPage = first.Find(Px8ImportTestName(pAlpha));
    ASSERT_NE(pAlphaPage, nullptr);
    // Six objects on the page: the picture resource, the node's own picture, the sound, the text
    // document, the connection and the floating picture.
    ASSERT_EQ(pAlphaPage->objects.size(), 6u);
    ASSERT_NE(pAlphaPage->Find("Sun"), nullptr);
    EXPECT_TRUE(Px8ImportTestSameId(pObjectRecord->m_object, pAlphaPage->Find("Sun")->id));
    // The web link was exported as a click action, so the record must hold an action id as well as
    // the object's.
    EXPECT_FALSE(Px8ImportTestSameId(pObjectRecord->m_action, GUID_NULL));

    // The imported map exported into the presentation it came from.
    auto* pAgain = dynamic_cast<CPx8Export*>(m_pDocument->GetExportModule("CPx8Export", true));
    ASSERT_NE(pAgain, nullptr);
    pAgain->SetExportRoot(pImported);
    pAgain->SetSavePath(show.c_str());
    // A result other than 0 is required here: the export has to take the existing file as its
    // source, or it would not be refreshing the same presentation.
    ASSERT_NE(pAgain->ChooseSourceDocument(nullptr), 0);
    ASSERT_EQ(pAgain->Run(), 0);
    const px8test::Px8TestFile second = px8test::Px8TestRead(show);
    ASSERT_TRUE(second.bOpened);
    ASSERT_EQ(second.pages.size(), first.pages.size());
    for (const px8test::Px8TestPage& before : first.pages) {
        SCOPED_TRACE(before.name);
        const px8test::Px8TestPage* pAfter = second.Find(before.name);
        ASSERT_NE(pAfter, nullptr);
        // The same id under the same name shows that the page was refreshed and not replaced by a
        // new one.
        EXPECT_TRUE(Px8ImportTestSameId(pAfter->id, before.id));
        EXPECT_EQ(pAfter->notes, before.notes);
        // Objects are compared by index, so their order on the page must be kept too; the size is
        // asserted first so that the index stays valid in both lists.
        ASSERT_EQ(pAfter->objects.size(), before.objects.size());
        for (size_t j = 0; j < before.objects.size(); ++j) {
            EXPECT_TRUE(Px8ImportTestSameId(pAfter->objects[j].id, before.objects[j].id));
            // The notes hold the tags with sizes and offsets, so equal notes mean that the import
            // lost none of these numbers.
            EXPECT_EQ(pAfter->objects[j].notes, before.objects[j].notes);
            EXPECT_EQ(pAfter->objects[j].events, before.objects[j].events);
        }
    }
}

} // namespace
} // namespace doctest
