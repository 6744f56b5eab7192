/*
 * Checks layout objects on a page of a fresh document: their defaults, setters, shadows, stored
 * form, hit testing and the iterators that walk a page and its master pages. The fixture loads one
 * page, and the tests put boxes on it with Box, which appends each to the end of the page's list,
 * so creation order is also stacking order. The page has no view until Show prepares it, and
 * setters that need one fail before that. The destructor detaches the page from the same view and
 * then releases it.
 */
#include "PresentationFixture.h"

#include <Px8ImpExp/LayoutObjectIteratorAllMP.h>
#include <Px8ImpExp/LayoutObjectIteratorOut.h>
#include <Px8ImpExp/LayoutObjectList.h>
#include <Px8ImpExp/PersistentListIterator.h>
#include <Px8ImpExp/Shadow.h>
#include <Vault/BinStorageManager.h>

#include <oleauto.h>

#include <memory>
#include <string>

namespace {

using px8test::CPageTreeTestView;

/// A page of a new document, shown in a test view once Show is called.
class LayoutObjectTest : public px8test::PresentationTest
{
protected:
    // The order matters: the page is looked up by name, so the document must exist and contain
    // "Page" first. The loaded page is held until the destructor releases it.
    LayoutObjectTest()
    {
        MakeDocument();
        m_pDocument->NewDocument(m_folder.Path("objects.px8").c_str(), "Page");
        m_pPage = Pages().LoadPage(Id("Page"));
    }
    // UnPreparePage runs even when a test never called Show. m_view is a member, so it still
    // exists while this body runs.
    ~LayoutObjectTest() override
    {
        if (m_pPage) {
            m_pPage->UnPreparePage(&m_view);
            Pages().ReleasePage(m_pPage);
        }
    }
    // A null pPage means the fixture's own page. The rectangle holds edges, not sizes: {5, 6, 70,
    // 80} is 65 wide and 74 high.
    CLayoutObject* Box(const char* pszName, RECT rect = {0, 0, 100, 100}, CPage* pPage = nullptr)
    {
        pPage = pPage ? pPage : m_pPage;
        CLayoutObject* pBox = pPage->CreateObject("TestBox", pszName, LastName(pPage));
        pBox->SetRect(rect);
        return pBox;
    }
    // Returns null for an empty list, so the first box is created without a predecessor.
    static const char* LastName(CPage* pPage)
    {
        CPersistentListElement* pTail = pPage->GetObjectList()->GetTail();
        return pTail ? dynamic_cast<CLayoutObject*>(pTail)->GetName() : nullptr;
    }
    void Show() { m_pPage->PreparePage(&m_view); }

    CPage* m_pPage = nullptr;
    CPageTreeTestView m_view{nullptr};
};

TEST_F(LayoutObjectTest, ANewObjectHasTheDefaults)
{
    CLayoutObject* pBox = Box("Box");
    RECT rect = pBox->GetRect();
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.bottom, 100);
    EXPECT_TRUE(pBox->IsVisible());
    EXPECT_TRUE(pBox->Search());
    EXPECT_FALSE(pBox->IsLocked());
    EXPECT_EQ(pBox->GetOpacity(), 100);
    EXPECT_STREQ(pBox->GetNotes().c_str(), "");
    double size = 0;
    ASSERT_EQ(pBox->get_Size(&size), S_OK);
    EXPECT_DOUBLE_EQ(size, 100.0);
    // The getter hands over a BSTR that the caller must free once it has been compared.
    BSTR type = nullptr;
    ASSERT_EQ(pBox->get_ObjectType(&type), S_OK);
    EXPECT_EQ(CString(type), CString("TestBox"));
    SysFreeString(type);
    EXPECT_EQ(pBox->GetPage(), m_pPage);
    EXPECT_EQ(pBox->GetDocument(), m_pDocument);
}

TEST_F(LayoutObjectTest, SettersThatNeedAShownPageFailWithoutOne)
{
    CLayoutObject* pBox = Box("Box");
    EXPECT_EQ(pBox->put_Opacity(50), E_FAIL);
    EXPECT_EQ(pBox->put_Visible(0), E_FAIL);
    EXPECT_EQ(pBox->put_Size(50.0), E_FAIL);
    EXPECT_EQ(pBox->put_ShadowX(5), E_FAIL);
    // The refused put_ShadowX must not leave an empty shadow object behind.
    EXPECT_EQ(pBox->GetShadow(), nullptr);
    // S_FALSE is a success code, so the exact value is compared; the name stays as it was.
    EXPECT_EQ(pBox->put_Name(nullptr), S_FALSE);
    EXPECT_STREQ(pBox->GetName(), "Box");
    // Position and size change without a view.
    EXPECT_EQ(pBox->put_X(30), S_OK);
    EXPECT_EQ(pBox->put_Width(5000), S_OK); // limited to twice the window's width
    LONG value = 0;
    pBox->get_X(&value);
    EXPECT_EQ(value, 30);
    pBox->get_Width(&value);
    EXPECT_EQ(value, 2 * m_pDocument->GetWindowWidth());
    // A negative height is accepted and stored as 0 instead of being refused.
    pBox->put_Height(-4);
    pBox->get_Height(&value);
    EXPECT_EQ(value, 0);
}

TEST_F(LayoutObjectTest, OpacityIsClampedAndSizeFollowsThePreparedWidth)
{
    CLayoutObject* pBox = Box("Box", {0, 0, 200, 50});
    Show();
    struct Case
    {
        LONG given;
        LONG stored;
    };
    for (const Case& c : {Case{150, 100}, Case{-5, 0}, Case{40, 40}}) {
        EXPECT_EQ(pBox->put_Opacity(c.given), S_OK);
        EXPECT_EQ(pBox->GetOpacity(), c.stored) << c.given;
    }
    // Size is a percentage of the width at the time of preparing, here 200. A width of 100
    // therefore reads as 50.0, and a size of 150.0 gives a width of 300.
    ASSERT_EQ(pBox->put_Width(100), S_OK);
    double size = 0;
    pBox->get_Size(&size);
    EXPECT_DOUBLE_EQ(size, 50.0);
    ASSERT_EQ(pBox->put_Size(150.0), S_OK);
    LONG width = 0;
    pBox->get_Width(&width);
    EXPECT_EQ(width, 300);
    // The view was asked to redraw the changed area, one pixel wider on each side.
    EXPECT_GT(m_view.m_nRedraws, 0);
    // The box now spans 0 to 300, so the redrawn area runs from -1 to 301.
    EXPECT_EQ(m_view.m_lastRedraw.left, -1);
    EXPECT_EQ(m_view.m_lastRedraw.right, 301);

    ASSERT_EQ(pBox->put_Visible(0), S_OK);
    EXPECT_FALSE(pBox->IsVisible());
    // The view counts object redraws apart from area redraws; one is expected in total at this
    // point.
    EXPECT_EQ(m_view.m_nObjectRedraws, 1);

    // Left equals right, so the prepared width is 0 and no percentage of it can be formed; the
    // size must read 0. The box is created after Show and so is prepared by itself.
    CLayoutObject* pFlat = Box("Flat", {10, 10, 10, 40});
    pFlat->Prepare(&m_view);
    pFlat->get_Size(&size);
    EXPECT_DOUBLE_EQ(size, 0.0);
}

TEST_F(LayoutObjectTest, ShadowLimitsAndVisibility)
{
    CShadow shadow;
    struct Limit
    {
        void (CShadow::*set)(int);
        SHORT (CShadow::*get)() const;
        int given;
        SHORT stored;
    };
    // A blur above 30 becomes 10, not 30, while a negative one becomes 0. Width and displacement
    // stop at their nearest limit. In the last row 65543 is cut to 16 bits before the limit is
    // applied, which gives 7 and not 50.
    const Limit limits[] = {
        {&CShadow::SetBlur, &CShadow::GetBlur, 31, 10},
        {&CShadow::SetBlur, &CShadow::GetBlur, 30, 30},
        {&CShadow::SetBlur, &CShadow::GetBlur, -3, 0},
        {&CShadow::SetWidth, &CShadow::GetWidth, 25, 20},
        {&CShadow::SetXdisplacement, &CShadow::GetXdisplacement, 60, 50},
        {&CShadow::SetYdisplacement, &CShadow::GetYdisplacement, -60, -50},
        {&CShadow::SetXdisplacement, &CShadow::GetXdisplacement, 65536 + 7, 7}, // low 16 bits
    };
    for (const Limit& l : limits) {
        (shadow.*l.set)(l.given);
        EXPECT_EQ((shadow.*l.get)(), l.stored) << l.given;
    }

    struct Look
    {
        int opacity, blur, width, x, y;
        bool visible;
    };
    // A shadow shows when its opacity is above 0 and at least one of blur, width and the two
    // displacements is not 0. The second row fails for lack of an extent, the third for lack of
    // opacity.
    const Look looks[] = {
        {40, 0, 0, 0, 6, true}, {40, 0, 0, 0, 0, false}, {0, 5, 5, 5, 5, false},
        {40, 3, 0, 0, 0, true}, {40, 0, 2, 0, 0, true},  {40, 0, 0, -1, 0, true},
    };
    for (const Look& l : looks) {
        CShadow s;
        s.SetOpacity(l.opacity);
        s.SetBlur(l.blur);
        s.SetWidth(l.width);
        s.SetXdisplacement(l.x);
        s.SetYdisplacement(l.y);
        EXPECT_EQ(s.IsVisible(), l.visible) << l.opacity << " " << l.y;
    }
}

TEST_F(LayoutObjectTest, ObjectsRoundTripWithTheirVisibleShadowOnly)
{
    CLayoutObject* pBox = Box("Box", {5, 6, 70, 80});
    CLayoutObject* pPlain = Box("Plain");
    Show();
    pBox->SetNotes("#t#note");
    pBox->put_Opacity(60);
    pBox->put_ShadowOpacity(40);
    pBox->put_ShadowY(6);
    pBox->put_GlowOpacity(0); // a glow that shows nothing is not stored
    pBox->put_GlowBlur(4);
    // An opacity alone, with no blur, width or displacement, makes a shadow that does not show, so
    // nothing of it may reach the storage.
    pPlain->put_ShadowOpacity(30);

    CBinStorageManager manager(m_pDocument->GetPOM());
    CStorage* pStorage = manager.CreateStorage(pBox);
    ASSERT_TRUE(pBox->Save(pStorage, false));
    LONG exists = 0;
    EXPECT_TRUE(pStorage->Load("ExistShadow", exists));
    EXPECT_EQ(exists, 1);
    // The flag is written for a missing glow too: Load succeeds and the value is 0.
    EXPECT_TRUE(pStorage->Load("ExistGlow", exists));
    EXPECT_EQ(exists, 0);
    CStorage* pPlainStorage = manager.CreateStorage(pPlain);
    ASSERT_TRUE(pPlain->Save(pPlainStorage, false));
    EXPECT_FALSE(pPlainStorage->HasProperty("ShadowOpacity"));

    // A CComObject starts with a reference count of 0, so AddRef comes first. The deleter then
    // calls Release, and the object deletes itself when the count returns to 0.
    auto* pCopy = new ATL::CComObject<px8test::CPageTreeTestBox>;
    pCopy->AddRef();
    const std::unique_ptr<IScriptLayoutObject, void (*)(IScriptLayoutObject*)> release(
        pCopy, [](IScriptLayoutObject* p) { p->Release(); });
    px8test::CPageTreeTestBox& copy = *pCopy;
    ASSERT_TRUE(copy.Load(pStorage));
    EXPECT_EQ(copy.GetRect().right, 70);
    EXPECT_EQ(copy.GetOpacity(), 60);
    EXPECT_STREQ(copy.GetNotesWithoutTags().c_str(), "note");
    ASSERT_NE(copy.GetShadow(), nullptr);
    EXPECT_EQ(copy.GetShadow()->GetYdisplacement(), 6);
    EXPECT_EQ(copy.GetGlow(), nullptr);
}

TEST_F(LayoutObjectTest, NotesWithoutTags)
{
    CLayoutObject* pBox = Box("Box");
    // A tag is a leading # up to the next #, and may be empty as in "##word". A # that is never
    // closed stays in the text, and leading blanks are dropped.
    const char* cases[][2] = {{"#a#", ""}, {"##word", "word"}, {"#word", "#word"}, {"  x", "x"}};
    for (const auto& c : cases) {
        pBox->SetNotes(c[0]);
        EXPECT_STREQ(pBox->GetNotesWithoutTags().c_str(), c[1]) << c[0];
    }
}

TEST_F(LayoutObjectTest, ObjectAtAPointIsTheTopMostThatQualifies)
{
    CLayoutObject* pLow = Box("Low", {0, 0, 100, 100});
    CLayoutObject* pHigh = Box("High", {50, 50, 150, 150});
    CLayoutObjectList* pList = m_pPage->GetObjectList();
    // (60, 60) lies in both boxes, and the one created later wins.
    EXPECT_EQ(pList->GetObjectAtPos({60, 60}, 1, 1, 0, 1), pHigh);
    EXPECT_EQ(pList->GetObjectAtPos({10, 10}, 1, 1, 0, 1), pLow);
    EXPECT_EQ(pList->GetObjectAtPos({100, 60}, 1, 1, 0, 1), pHigh); // right edge excluded
    EXPECT_EQ(pList->GetObjectAtPos({150, 150}, 1, 1, 0, 1), nullptr);

    CBinStorageManager manager(m_pDocument->GetPOM());
    CStorage* pStorage = manager.CreateStorage(pHigh);
    // The lock is set by loading a storage in which just these two values were saved. High is
    // still found at (60, 60) afterwards, so its rectangle survives the load.
    pStorage->Save("Locked", static_cast<LONG>(1));
    pStorage->Save("Show", static_cast<LONG>(1));
    ASSERT_TRUE(pHigh->CPersistentObject::GetPOM() != nullptr);
    pHigh->Load(pStorage);
    EXPECT_EQ(pList->GetObjectAtPos({60, 60}, 1, 1, 0, 1), pHigh);
    // With the third flag set, locked objects are passed over and the search goes on to the box
    // below.
    EXPECT_EQ(pList->GetObjectAtPos({60, 60}, 1, 1, 1, 1), pLow);
    // put_Visible fails without a view, so the page is shown first.
    Show();
    pLow->put_Visible(0);
    EXPECT_EQ(pList->GetObjectAtPos({60, 60}, 1, 1, 1, 1), nullptr);
    // With the first flag 0, hidden objects count as well, so Low is found again; High is still
    // passed over as locked.
    EXPECT_EQ(pList->GetObjectAtPos({60, 60}, 0, 1, 1, 1), pLow);
    LONG count = 0;
    pList->get_Count(&count);
    EXPECT_EQ(count, 2);
}

TEST_F(LayoutObjectTest, IteratorsWalkTheMasterPagesAroundThePage)
{
    Box("Own1");
    Box("Own2");
    AddPage("Under");
    AddPage("Over");
    CPage* pUnder = Pages().LoadPage(Id("Under"));
    CPage* pOver = Pages().LoadPage(Id("Over"));
    Box("Over1", {0, 0, 10, 10}, pOver);
    m_pPage->GetMasterPageRef()->SetName("Under"); // no objects: skipped
    m_pPage->GetTopMasterPageRef()->SetName("Over");

    std::string walked;
    CLayoutObjectIteratorAllMP all(m_pPage);
    for (CLayoutObject* p = all.Current(); p; p = ++all)
        walked += std::string(" ") + p->GetName();
    EXPECT_EQ(walked, " Own1 Own2 Over1");

    walked.clear();
    CLayoutObjectIteratorOut out(m_pPage);
    for (CLayoutObject* p = out.Current(); p; p = ++out)
        walked += std::string(" ") + p->GetName();
    EXPECT_EQ(walked, " Own1 Own2 Over1");

    // Reset starts again from the lower master page. It finds the object added since the iterator
    // was made, so Under now comes before the page's own objects.
    Box("Under1", {0, 0, 10, 10}, pUnder);
    out.Reset();
    EXPECT_STREQ(out->GetName(), "Under1");

    walked.clear();
    // This iterator walks a single list from its head and does not go into master pages.
    for (CPersistentListIterator<CLayoutObject> it(m_pPage->GetObjectList()->GetHead()); it; ++it)
        walked += std::string(" ") + it->GetName();
    EXPECT_EQ(walked, " Own1 Own2");

    // The page drops its master pages before the two pages loaded here are given back; the
    // fixture's destructor releases m_pPage alone.
    m_pPage->ClearMasterPage();
    Pages().ReleasePage(pOver);
    Pages().ReleasePage(pUnder);
}

} // namespace
