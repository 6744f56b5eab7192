/*
 * Drives a presentation document through its public calls and checks the page tree behind it, from
 * saving and reopening to moving, deleting and referring to pages. Tests that need pages at hand
 * begin with MakeTree, which gives A, B and C at the top level and B1 and B2 under B. Pages are
 * addressed by id, and Id looks the id up by the name the page has at that moment. A page obtained
 * from LoadPage, CreateNewPage or a reference is handed back with ReleasePage, because a loaded
 * page blocks the deletion of its branch. The round trips close the first document before a second
 * one opens the same file.
 */
#include "PresentationFixture.h"

#include <Px8ImpExp/FileSystemBase.h>
#include <Px8ImpExp/LayoutObjectList.h>
#include <Px8ImpExp/WordSearchPool.h>
#include <Vault/BinStorageManager.h>

#include <fstream>
#include <string>

namespace {

using px8test::CPageTreeTestPage;
using px8test::CPageTreeTestView;
using px8test::PageTreeSameId;

class PageTreeTest : public px8test::PresentationTest
{
};

TEST_F(PageTreeTest, ADocumentRoundTripsItsPagesObjectsAndNotes)
{
    const std::string path = m_folder.Path("show.px8");
    MakeDocument();
    ASSERT_EQ(m_pDocument->NewDocument(path.c_str(), nullptr), 1);
    EXPECT_TRUE(HasStream("Document"));
    EXPECT_FALSE(HasStream("PageManager")); // the manager is first made by that save
    AddPage("Chapter");
    // The second argument of AddPage names the parent and the third the sibling to follow, so the
    // tree becomes Chapter with Detail below it, then Intro.
    AddPage("Intro", nullptr, "Chapter");
    AddPage("Detail", "Chapter");
    ASSERT_EQ(Pages().SetPageDescription(Id("Detail"), "The details"), 1);
    {
        CPage* pPage = Pages().LoadPage(Id("Detail"));
        ASSERT_NE(pPage, nullptr);
        pPage->SetColor(0x123456);
        pPage->SetNotes("#tag# Read this");
        CLayoutObject* pTitle = pPage->CreateObject("TestBox", "Title", nullptr);
        ASSERT_NE(pTitle, nullptr);
        ASSERT_NE(pPage->CreateObject("TestBox", "Logo", "Title"), nullptr);
        // The type is matched without regard to case, and the name loses its blank: it is found
        // again as Backdrop.
        ASSERT_NE(pPage->CreateObject("testbox", "Back drop", nullptr), nullptr);
        Pages().ReleasePage(pPage);
    }
    // The id is taken while the page can still be looked up by name; StreamOf turns it into the
    // name of the page's own stream.
    const GUID detailStream = Id("Detail");
    ASSERT_EQ(m_pDocument->Save(), 1);
    EXPECT_TRUE(HasStream("PageManager"));
    EXPECT_TRUE(HasStream(StreamOf(detailStream).c_str()));
    Close();

    MakeDocument();
    ASSERT_EQ(m_pDocument->Open(path.c_str(), 0), 1);
    EXPECT_EQ(Pages().GetPageCount(), 3);
    // The page list holds the top level only, so Detail is absent here although the count of 3
    // includes it.
    EXPECT_EQ(Names(Pages().GetPageList()), "Chapter Intro");
    EXPECT_TRUE(PageTreeSameId(Pages().GetParentPage(Id("Detail")), Id("Chapter")));
    EXPECT_STREQ(Pages().GetPageDescription(Id("Detail")).c_str(), "The details");
    // Intro was given no description of its own and answers with its name.
    EXPECT_STREQ(Pages().GetPageDescription(Id("Intro")).c_str(), "Intro");
    CPage* pPage = Pages().LoadPage(Id("Detail"));
    ASSERT_NE(pPage, nullptr);
    EXPECT_EQ(pPage->GetColor(), 0x123456u);
    EXPECT_STREQ(pPage->GetNotes().c_str(), "#tag# Read this");
    std::string objects;
    // The objects were made in the order Title, Logo, Backdrop; the walk from the head shows the
    // stacking order that was stored instead.
    for (CPersistentListElement* p = pPage->GetObjectList()->GetHead(); p; p = p->GetNextElement())
        objects += std::string(" ") + dynamic_cast<CLayoutObject*>(p)->GetName();
    EXPECT_EQ(objects, " Backdrop Title Logo"); // no anchor: beneath all others
    // Objects are found by name without regard to case.
    EXPECT_NE(pPage->GetObjectByName("LOGO"), nullptr);
    // An object read from the file has to point at the page instance that now holds it.
    EXPECT_EQ(dynamic_cast<CLayoutObject*>(pPage->GetObjectByName("Logo"))->GetPage(), pPage);
    Pages().ReleasePage(pPage);
}

TEST_F(PageTreeTest, NavigationFollowsTheTreeAndFallsBackToTheFirstPage)
{
    MakeTree();
    const GUID none = ID_NULL_OBJECT;
    const GUID unknown = CPOM::CreateObjectId();
    struct Case
    {
        const char* what;
        GUID answer;
        GUID expected;
    };
    // The answers are worked out while the array is filled, so every lookup has run before the
    // first check. An unknown id has no place in the tree, and both next and previous then answer
    // the first page, A. A known page at the end of its list, such as C, answers the null id
    // instead. For first and last page the null id stands for the top level, which gives A and C.
    const Case cases[] = {
        {"next of A", Pages().GetNextPage(Id("A")), Id("B")},
        {"next of C", Pages().GetNextPage(Id("C")), none},
        {"next of unknown", Pages().GetNextPage(unknown), Id("A")},
        {"previous of unknown", Pages().GetPreviousPage(unknown), Id("A")},
        {"previous of B2", Pages().GetPreviousPage(Id("B2")), Id("B1")},
        {"first of B", Pages().GetFirstPage(Id("B")), Id("B1")},
        {"last of B", Pages().GetLastPage(Id("B")), Id("B2")},
        {"first of childless A", Pages().GetFirstPage(Id("A")), none},
        {"first of none", Pages().GetFirstPage(none), Id("A")},
        {"last of none", Pages().GetLastPage(none), Id("C")},
        {"parent of B2", Pages().GetParentPage(Id("B2")), Id("B")},
        {"parent of A", Pages().GetParentPage(Id("A")), none},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(PageTreeSameId(c.answer, c.expected)) << c.what;
    // Children are counted one level deep: 3 at the top and 2 under B, which together make the 5
    // pages of the whole tree.
    EXPECT_EQ(Pages().GetChildren(none), 3);
    EXPECT_EQ(Pages().GetChildren(Id("B")), 2);
    EXPECT_EQ(Pages().GetChildren(Id("A")), 0);
    EXPECT_EQ(Pages().GetPageCount(), 5);
}

TEST_F(PageTreeTest, NewPagesTakeValidUniqueNamesAndAnchorsOnlyInTheirList)
{
    MakeTree();
    // The null parent asks for the top level, so an anchor from B's list does not count and the
    // page goes to the front. The name b clashes with B, as case is ignored, and becomes b01.
    CPage* pPage = Pages().CreateNewPage("b", nullptr, "B1"); // B1 is in another list
    ASSERT_NE(pPage, nullptr);
    EXPECT_STREQ(pPage->GetName(), "b01");
    // The description keeps the name that was asked for, not the one made unique.
    EXPECT_EQ(std::string(pPage->GetDescription()), "b");
    EXPECT_EQ(pPage->GetColor(), 0xC0C0C0u);
    EXPECT_EQ(pPage->IsVisible(), 1);
    EXPECT_EQ(pPage->Search(), 1);
    Pages().ReleasePage(pPage);
    EXPECT_EQ(Names(Pages().GetPageList()), "b01 A B C");

    // A page does not clash with its own name, so changing only the case is allowed. Taking the
    // name of another page, or renaming an id that no page has, answers 0 and changes nothing.
    EXPECT_EQ(Pages().SetPageName(Id("A"), "a"), 1);
    EXPECT_EQ(Pages().SetPageName(Id("a"), "C"), 0);
    EXPECT_EQ(Pages().SetPageName(CPOM::CreateObjectId(), "D"), 0);
    EXPECT_STREQ(Pages().GetPageName(Id("C")).c_str(), "C");
    EXPECT_EQ(Pages().CreateNewPage("123", nullptr, nullptr), nullptr); // no letter in it
}

TEST_F(PageTreeTest, SetParentMovesPagesButNeverUnderThemselves)
{
    MakeTree();
    // An anchor outside the new parent's list is no error; the page is moved and becomes the first
    // child, so C lands ahead of B1 and B2.
    EXPECT_EQ(Pages().SetParent(Id("C"), Id("B"), Id("A")), 1); // A is not in B's list
    EXPECT_EQ(Names(Node("B")->GetChildren(0)), "C B1 B2");
    // With an anchor from the right list the page goes directly behind it. A follows B2, which
    // leaves B alone at the top level.
    EXPECT_EQ(Pages().SetParent(Id("A"), Id("B"), Id("B2")), 1);
    EXPECT_EQ(Names(Node("B")->GetChildren(0)), "C B1 B2 A");
    EXPECT_EQ(Names(Pages().GetPageList()), "B");

    // B under its own child, or under itself, would form a ring that no longer hangs on the top
    // level. Both moves answer 0 and leave the tree with its five pages as it was.
    EXPECT_EQ(Pages().SetParent(Id("B"), Id("B1"), ID_NULL_OBJECT), 0);
    EXPECT_EQ(Pages().SetParent(Id("B"), Id("B"), ID_NULL_OBJECT), 0);
    EXPECT_EQ(Names(Pages().GetPageList()), "B");
    EXPECT_EQ(Pages().GetPageCount(), 5);
    EXPECT_EQ(Pages().SetParent(CPOM::CreateObjectId(), Id("B"), ID_NULL_OBJECT), 0);
}

// Lookups made before each change meet the tree as it is after it: a page made, a page moved
// under another, a branch deleted.
TEST_F(PageTreeTest, LookupsFollowEachChangeOfTheTree)
{
    MakeTree();
    const GUID none = ID_NULL_OBJECT;
    const GUID a = Id("A");
    const GUID b = Id("B");
    const GUID b1 = Id("B1");
    const GUID b2 = Id("B2");
    const GUID c = Id("C");
    // Each id is looked up once while the tree is still unchanged, so an answer remembered from
    // here would show up as a stale one further down.
    for (const GUID& id : {a, b, b1, b2, c})
        EXPECT_FALSE(Pages().GetPageName(id).IsEmpty());

    AddPage("D", "A");
    const GUID d = Id("D");
    EXPECT_TRUE(PageTreeSameId(Pages().GetParentPage(d), a));
    EXPECT_TRUE(PageTreeSameId(Pages().GetFirstPage(a), d));
    // C goes from the top level to below B1, two levels down. B is then the last page at the top
    // and has no next page.
    ASSERT_EQ(Pages().SetParent(c, b1, none), 1);
    EXPECT_TRUE(PageTreeSameId(Pages().GetParentPage(c), b1));
    EXPECT_TRUE(PageTreeSameId(Pages().GetNextPage(b), none));

    ASSERT_EQ(Pages().DeletePage(b), 1); // with B1, B2 and C below it
    // An id from the deleted branch has to be unknown to reading, loading and changing alike. An
    // empty name is the answer for a page that is not found.
    for (const GUID& id : {b, b1, b2, c}) {
        EXPECT_TRUE(Pages().GetPageName(id).IsEmpty()) << StreamOf(id);
        EXPECT_EQ(Pages().LoadPage(id), nullptr) << StreamOf(id);
        EXPECT_EQ(Pages().SetPageDescription(id, "gone"), 0) << StreamOf(id);
    }
    // A is the only page left at the top level, with D still below it.
    EXPECT_TRUE(PageTreeSameId(Pages().GetNextPage(a), none));
    EXPECT_EQ(Pages().GetChildren(a), 1);
    EXPECT_STREQ(Pages().GetPageName(d).c_str(), "D");
}

// A damaged file can give two pages one id; the page found is then the first in the tree's
// order, as it always was.
TEST_F(PageTreeTest, OfTwoPagesWithOneIdTheFirstInTheTreeIsFound)
{
    MakeTree();
    const GUID b1 = Id("B1");
    EXPECT_STREQ(Pages().GetPageName(b1).c_str(), "B1");
    // A, the first page of the tree, read again from a record that gives it B1's id.
    CStorageManager* pManager = m_pDocument->GetStorageManager();
    ASSERT_NE(pManager, nullptr);
    pManager->CleanUp();
    CStorage* pStorage = pManager->CreateStorage(Node("A"));
    ASSERT_NE(pStorage, nullptr);
    // The node's full record is written first and then its PageId alone is replaced, so that what
    // is read back is A in everything but the id. In the other order the node's own id would
    // overwrite the borrowed one.
    ASSERT_TRUE(Node("A")->Save(pStorage, false));
    pStorage->Save("PageId", b1);
    ASSERT_TRUE(Node("A")->Load(pStorage));
    ASSERT_TRUE(PageTreeSameId(Node("A")->GetPageId(), b1));

    // The same id answered B1 before the record was read. Now A comes first in the tree, and
    // parent and next page are those of A: none and B, where B1 would give B and B2.
    EXPECT_STREQ(Pages().GetPageName(b1).c_str(), "A");
    EXPECT_TRUE(PageTreeSameId(Pages().GetParentPage(b1), ID_NULL_OBJECT));
    EXPECT_TRUE(PageTreeSameId(Pages().GetNextPage(b1), Id("B")));
}

TEST_F(PageTreeTest, DeletePageKeepsEveryStreamWhileAPageBelowIsLoaded)
{
    MakeTree();
    // Without this save there would be no page streams whose survival could be checked.
    ASSERT_EQ(m_pDocument->Save(), 1);
    // The stream names are kept as text because the ids can no longer be looked up by name once
    // the pages are deleted.
    const std::string streams[] = {StreamOf(Id("B")), StreamOf(Id("B1")), StreamOf(Id("B2"))};
    CPage* pLoaded = Pages().LoadPage(Id("B2"));
    ASSERT_NE(pLoaded, nullptr);
    // One loaded page blocks the whole branch. B and B1 are not loaded, yet their streams must
    // stay as well, or the refused call would leave the branch half deleted.
    EXPECT_EQ(Pages().DeletePage(Id("B")), 0);
    for (const std::string& stream : streams)
        EXPECT_TRUE(HasStream(stream.c_str())) << stream;
    Pages().ReleasePage(pLoaded);

    // With B2 released the same call succeeds and takes three of the five pages with it.
    EXPECT_EQ(Pages().DeletePage(Id("B")), 1);
    for (const std::string& stream : streams)
        EXPECT_FALSE(HasStream(stream.c_str())) << stream;
    EXPECT_EQ(Pages().GetPageCount(), 2);
    EXPECT_EQ(Names(Pages().GetPageList()), "A C");
    EXPECT_EQ(Pages().DeletePage(Id("B")), 0);
}

TEST_F(PageTreeTest, ThePageWhoseSaveFailedStaysLoadedAndFlagged)
{
    MakeTree();
    CPageNode* pNode = Node("A");
    // An argument of 1 loads the page if need be, while 0 answers only a page that is already
    // loaded.
    CPage* pPage = pNode->GetPage(1);
    pPage->SetNotes("kept");
    // The flag is static and thus shared by all pages of the class, so it has to be cleared before
    // the second release can succeed.
    CPageTreeTestPage::s_bFailSave = true;
    // Releasing a changed page writes it. When the write fails the node has to keep the page,
    // since the notes exist nowhere else.
    pNode->ReleasePage();
    EXPECT_EQ(pNode->GetPage(0), pPage); // still loaded, with its notes
    EXPECT_EQ(pNode->NeedsToBeSaved(), 1);
    EXPECT_STREQ(pPage->GetNotes().c_str(), "kept");

    CPageTreeTestPage::s_bFailSave = false;
    // The revision is read after the failed attempt, so the rise by one belongs to the successful
    // write alone.
    const DWORD revision = pNode->GetRevision();
    pNode->ReleasePage();
    EXPECT_EQ(pNode->GetPage(0), nullptr);
    EXPECT_EQ(pNode->NeedsToBeSaved(), 0);
    EXPECT_EQ(pNode->GetRevision(), revision + 1);
    // The page was dropped from memory, so these notes come from what the release wrote.
    pPage = pNode->GetPage(1);
    EXPECT_STREQ(pPage->GetNotes().c_str(), "kept");
    pNode->ReleasePage();
}

TEST_F(PageTreeTest, TheContentsGroupHoldsThePagesMarkedForIt)
{
    MakeTree();
    Node("B1")->SetInContents(1);
    Node("C")->SetInContents(1);
    // The name asked for makes no difference here: A and Contents both answer the one group, whose
    // name is Contents.
    CPageGroup* pGroup = m_pDocument->GetPageGroup("A");
    ASSERT_NE(pGroup, nullptr);
    EXPECT_EQ(m_pDocument->GetPageGroup("Contents"), pGroup);
    EXPECT_STREQ(pGroup->GetName().c_str(), "Contents");
    // The marks count on every level, here B1 below B and C at the top. B is not drawn in by its
    // marked child.
    EXPECT_EQ(pGroup->GetCount(), 2);
    EXPECT_TRUE(pGroup->IsInGroup(Id("B1")));
    EXPECT_TRUE(pGroup->IsInGroup(Id("C")));
    EXPECT_FALSE(pGroup->IsInGroup(Id("B")));
}

TEST_F(PageTreeTest, NotesWithoutTags)
{
    MakeTree();
    CPage* pPage = Pages().LoadPage(Id("A"));
    struct Case
    {
        const char* notes;
        const char* expected;
    };
    // A tag counts only at the start of the notes, leading blanks aside, and needs a second # to
    // close it. "  #tag# text" gives " text", keeping the blank behind the tag. If the closing #
    // is missing, as in "  #open", the notes stay untouched with their leading blanks, whereas "
    // word" loses them. A pair of # further inside is ordinary text.
    const Case cases[] = {
        {"  #tag# text", " text"}, {"#no end", "#no end"},         {"  word", "word"}, {"", ""},
        {"  #open", "  #open"},    {"plain #x# y", "plain #x# y"},
    };
    for (const Case& c : cases) {
        pPage->SetNotes(c.notes);
        EXPECT_STREQ(pPage->GetNotesWithoutTags().c_str(), c.expected) << c.notes;
    }
    Pages().ReleasePage(pPage);
}

TEST_F(PageTreeTest, CreateObjectRefusesUnknownTypesAndNamelessObjects)
{
    MakeTree();
    CPage* pPage = Pages().LoadPage(Id("A"));
    // The pool's size is noted before the four refused calls, so that an object created and then
    // abandoned by one of them would show.
    const int nObjects = m_pDocument->GetPOM()->Size();
    EXPECT_EQ(pPage->CreateObject("", "Box", nullptr), nullptr);
    EXPECT_EQ(pPage->CreateObject("NoSuchKind", "Box", nullptr), nullptr);
    EXPECT_EQ(pPage->CreateObject("PageList", "Box", nullptr), nullptr); // not a layout object
    // A name of digits alone is refused, as it is for pages.
    EXPECT_EQ(pPage->CreateObject("TestBox", "42", nullptr), nullptr);
    EXPECT_EQ(m_pDocument->GetPOM()->Size(), nObjects + 1); // only the object list
    // An anchor that names no object does not stop the object from being made.
    CLayoutObject* pBox = pPage->CreateObject("TestBox", "Box", "Nothing");
    // The name clashes with Box, as case is ignored, and becomes box01; the anchor puts the object
    // directly behind the first.
    CLayoutObject* pSecond = pPage->CreateObject("TestBox", "box", "Box");
    ASSERT_NE(pSecond, nullptr);
    EXPECT_STREQ(pSecond->GetName(), "box01");
    EXPECT_EQ(pBox->GetNextElement(), pSecond);
    Pages().ReleasePage(pPage);
}

TEST_F(PageTreeTest, ReferencesFollowTheirTargetByIdAndName)
{
    MakeTree();
    auto* pRef = m_pDocument->GetPOM()->CreateTypedObject<CPageReference>("PageReference");
    // The pool is what the reference looks its name up in, here the page manager. While no page is
    // called Later, the name is kept and the id stays null.
    pRef->SetNamePool(&Pages());
    pRef->SetName("Later");
    EXPECT_TRUE(PageTreeSameId(pRef->GetId(), ID_NULL_OBJECT));
    AddPage("Later");
    EXPECT_TRUE(PageTreeSameId(pRef->GetPageId(), Id("Later"))); // resolved once it exists

    // Once resolved, the reference follows the page and not the text it was given, so it answers
    // the new name.
    Pages().SetPageName(Id("Later"), "Renamed");
    EXPECT_STREQ(pRef->GetName(), "Renamed");
    CPage* pPage = pRef->GetPage(nullptr);
    ASSERT_NE(pPage, nullptr);
    EXPECT_STREQ(pPage->GetName(), "Renamed");
    Pages().ReleasePage(pPage);

    // Deleting the target turns the id back to null but leaves the last name in place, and no page
    // is found under it.
    ASSERT_EQ(Pages().DeletePage(Id("Renamed")), 1);
    EXPECT_TRUE(PageTreeSameId(pRef->GetId(), ID_NULL_OBJECT));
    EXPECT_STREQ(pRef->GetName(), "Renamed");
    EXPECT_EQ(pRef->GetPage(nullptr), nullptr);
}

TEST_F(PageTreeTest, RelativePageNamesResolveAgainstTheShownPage)
{
    MakeTree();
    CPageTreeTestView view(m_pDocument);
    auto* pRef = m_pDocument->GetPOM()->CreateTypedObject<CPageReference>("PageReference");
    pRef->SetNamePool(&Pages());
    CPage* pShown = Pages().LoadPage(Id("B1"));
    view.Show(pShown);
    // The page shown, B1, and the remembered page, C, together decide what the relative names
    // below mean.
    view.Remember(Id("C"));
    struct Case
    {
        const char* name;
        const char* expected; // nullptr: no page
    };
    // B1 has parent B and next page B2, but no page before it and none below. @PreviousParent and
    // @NextParent are the neighbours of the parent B, hence A and C. @PrePage uses up the
    // remembered page: the first time it gives C, the second time nothing, so these rows depend on
    // their order. The names are matched with their case, which is why @next finds no page.
    const Case cases[] = {
        {"@Parent", "B"},         {"@Next", "B2"},          {"@Previous", nullptr},
        {"@FirstChild", nullptr}, {"@PreviousParent", "A"}, {"@NextParent", "C"},
        {"@PrePage", "C"},        {"@PrePage", nullptr},    {"@next", nullptr},
        {"@Other", nullptr},
    };
    for (const Case& c : cases) {
        pRef->SetName(c.name);
        // Without a view there is no shown page to start from. This call runs before the one with
        // the view and must not use up the remembered page.
        EXPECT_EQ(pRef->GetPage(nullptr), nullptr) << c.name << " without a view";
        CPage* pPage = pRef->GetPage(&view);
        if (!c.expected) {
            EXPECT_EQ(pPage, nullptr) << c.name;
            continue;
        }
        ASSERT_NE(pPage, nullptr) << c.name;
        EXPECT_STREQ(pPage->GetName(), c.expected) << c.name;
        Pages().ReleasePage(pPage);
    }
    Pages().ReleasePage(pShown);

    pShown = Pages().LoadPage(Id("A"));
    view.Show(pShown);
    pRef->SetName("@PreviousParent");
    EXPECT_EQ(pRef->GetPage(&view), nullptr); // a top-level page has no parent
    Pages().ReleasePage(pShown);
}

TEST_F(PageTreeTest, MasterPagesAreOneLevelDeepAndNeverThePageItself)
{
    MakeTree();
    CPage* pA = Pages().LoadPage(Id("A"));
    CPage* pB = Pages().LoadPage(Id("B"));
    // A page that names itself as master gets none, through the const call as well as the other.
    pA->GetMasterPageRef()->SetName("A");
    EXPECT_EQ(pA->GetMasterPage(), nullptr);
    EXPECT_EQ(static_cast<const CPage*>(pA)->GetMasterPage(), nullptr);
    EXPECT_STREQ(pA->GetMasterPageRef()->GetName(), ""); // a new reference took its place

    // This sets up a chain in which B takes A and A takes C. Asking B for its master yields A but
    // cuts A's link to C, so the chain ends after one level.
    pA->GetMasterPageRef()->SetName("C");
    pB->GetMasterPageRef()->SetName("A");
    CPage* pMaster = pB->GetMasterPage();
    ASSERT_EQ(pMaster, pA);
    EXPECT_EQ(pA->GetMasterPage(), nullptr); // A lost its own master page reference
    // B also holds A as its master page. Only when that hold and both loads are given back is A
    // unloaded, which the last check shows.
    pB->ClearMasterPage();
    Pages().ReleasePage(pB);
    Pages().ReleasePage(pA);
    EXPECT_EQ(Node("A")->GetPage(0), nullptr);
}

TEST_F(PageTreeTest, DocumentKeysRoundTrip)
{
    const std::string path = m_folder.Path("keys.px8");
    MakeDocument();
    // The second argument names a page to make along with the document; it is looked up again
    // after reopening.
    ASSERT_EQ(m_pDocument->NewDocument(path.c_str(), "First"), 1);
    struct Clamp
    {
        SHORT given;
        SHORT stored;
    };
    // 10 is the smallest size that is stored: 9 and -5 become 10, while 10 and 11 stay as they
    // are.
    for (const Clamp& c : {Clamp{9, 10}, Clamp{10, 10}, Clamp{11, 11}, Clamp{-5, 10}}) {
        m_pDocument->SetWindowWidth(c.given);
        m_pDocument->SetWindowHeight(c.given);
        EXPECT_EQ(m_pDocument->GetWindowWidth(), c.stored) << c.given;
        EXPECT_EQ(m_pDocument->GetWindowHeight(), c.stored) << c.given;
    }
    m_pDocument->SetWindowWidth(800);
    m_pDocument->SetWindowType(2);
    m_pDocument->SetHTMLDescription("About");
    m_pDocument->SetHTMLKeywords("a;b");
    m_pDocument->SetRestoreCursorAfterPageTurn(1);
    const LONG vert[] = {5, 7};
    m_pDocument->SetGuideLines(vert, 2, nullptr, 0);
    EXPECT_STREQ(m_pDocument->GetKeywordIndexPath(), ""); // only Open sets them
    ASSERT_NE(m_pDocument->GetKeywordPool(), nullptr);
    EXPECT_EQ(m_pDocument->GetKeywordPool()->GetSize(), 0);
    // Save keeps the document's id, whereas SaveAs gives it a new one even when the path is the
    // same.
    const GUID before = m_pDocument->GetDocumentId();
    ASSERT_EQ(m_pDocument->Save(), 1);
    EXPECT_TRUE(PageTreeSameId(m_pDocument->GetDocumentId(), before));
    ASSERT_EQ(m_pDocument->SaveAs(path.c_str(), 0), 1);
    const GUID renewed = m_pDocument->GetDocumentId();
    EXPECT_FALSE(PageTreeSameId(renewed, before));
    Close();

    MakeDocument();
    ASSERT_EQ(m_pDocument->Open(path.c_str(), 0), 1);
    EXPECT_TRUE(PageTreeSameId(m_pDocument->GetDocumentId(), renewed));
    EXPECT_EQ(m_pDocument->GetWindowWidth(), 800);
    // The height was last set in the loop above, where -5 was stored as 10; only the width was set
    // again afterwards.
    EXPECT_EQ(m_pDocument->GetWindowHeight(), 10);
    EXPECT_EQ(m_pDocument->GetWindowType(), 2);
    EXPECT_STREQ(m_pDocument->GetHTMLDescription(), "About");
    EXPECT_STREQ(m_pDocument->GetHTMLKeywords(), "a;b");
    EXPECT_EQ(m_pDocument->GetRestoreCursorAfterPageTurn(), 1);
    EXPECT_EQ(m_pDocument->GetBuild(), CPx8Document::kBuild);
    const LONG* pVert = nullptr;
    const LONG* pHorz = nullptr;
    int nVert = 0;
    int nHorz = 0;
    m_pDocument->GetGuideLines(pVert, nVert, pHorz, nHorz);
    ASSERT_EQ(nVert, 2);
    EXPECT_EQ(pVert[1], 7);
    EXPECT_EQ(nHorz, 0);
    // Both index paths are the document's path with another extension, so keys.px8 leads to
    // keys.KIX and keys.SIX.
    EXPECT_EQ(std::string(m_pDocument->GetKeywordIndexPath()), m_folder.Path("keys.KIX"));
    EXPECT_EQ(std::string(m_pDocument->GetSearchIndexPath()), m_folder.Path("keys.SIX"));
    EXPECT_STREQ(Pages().GetPageName(Pages().GetFirstPage(ID_NULL_OBJECT)).c_str(), "First");
}

TEST_F(PageTreeTest, StoredGuideLineCountsBeyondTheirBytesAreIgnored)
{
    MakeDocument();
    struct Case
    {
        LONG count;
        int bytes;
        int expected;
    };
    // A LONG takes 4 bytes, so 8 bytes hold two lines and a count of 3 would need 12. 0x40000000
    // times 4 is 2^32, which wraps to 0 in 32 bits and would slip past a check made on the
    // product. A negative count, or a count without bytes, also gives no lines.
    const Case cases[] = {{2, 8, 2}, {3, 8, 0}, {-1, 8, 0}, {0x40000000, 8, 0}, {1, 0, 0}};
    for (const Case& c : cases) {
        // The lines of the case before are removed, so that they cannot pass for loaded ones.
        m_pDocument->SetGuideLines(nullptr, 0, nullptr, 0);
        CBinStorageManager manager(m_pDocument->GetPOM());
        CStorage* pStorage = manager.CreateStorage(m_pDocument);
        const LONG data[2] = {1, 2};
        // The record is written by hand because count and bytes are separate values, and only this
        // way can they disagree.
        pStorage->Save("VertGuidelineCount", c.count);
        if (c.bytes)
            pStorage->SaveBinary("VertGuidelines", data, c.bytes);
        m_pDocument->Load(pStorage);
        const LONG* pVert = nullptr;
        const LONG* pHorz = nullptr;
        // Starting from -1 shows that the call sets the count itself, even when it is 0.
        int nVert = -1;
        int nHorz = -1;
        m_pDocument->GetGuideLines(pVert, nVert, pHorz, nHorz);
        EXPECT_EQ(nVert, c.expected) << c.count;
    }
}

TEST_F(PageTreeTest, AFileThatIsNotAPresentationDoesNotOpen)
{
    const std::string path = m_folder.Path("junk.px8");
    // The temporary stream is closed at the end of this statement, so the bytes are in the file
    // before Open reads it.
    std::ofstream(path, std::ios::binary) << "JSOS\x01\x02\x03";
    MakeDocument();
    // Wrong content, a null path and a path without a file all answer 0, one after the other on
    // the same document.
    EXPECT_EQ(m_pDocument->Open(path.c_str(), 0), 0);
    EXPECT_EQ(m_pDocument->Open(nullptr, 0), 0);
    EXPECT_EQ(m_pDocument->Open(m_folder.Path("missing.px8").c_str(), 0), 0);
}

} // namespace
