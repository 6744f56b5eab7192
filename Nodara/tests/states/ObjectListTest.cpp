// The lists of a topic's attached objects: the popup beside its object dot, opened by hovering
// or clicking the dot, and the objects panel's list with its renaming and dragging.

#include "MapViewFixture.h"
#include "document/LookupHookT.h"
#include "res/EditingRes.h"
#include "res/StatesRes.h"
#include "states/ObjectListCtrl.h"
#include "states/ObjectListPopup.h"
#include "states/StateObjectDot.h"
#include "web/ObjectsPageDlg.h"

#include <NdBase/ObjectDot.h>
#include <NdBase/ObjectRes.h>
#include <NdBase/UrlLink.h>

#include <platform/ShellExecuteTest.h>
#include <platform/WindowTest.h>

#include <deque>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace mapviewtest {
namespace {

// Checks the list popup and the objects panel, first their static layout and drag arithmetic, then
// real windows over a small map. ObjectListTest attaches three objects to one topic and drives the
// popup through its dot state with mouse messages and a test clock. ObjectsPanelTest adds a panel
// over the same document, so its tests can compare the rows shown, the branch's own object list
// and the undo names. Messages are followed by a pump wherever a check depends on queued work, and
// the test clock must be switched on before Wait can make timers fire.
TEST(ObjectListPopupLayout, RowsAreEighteenPixelsWithTheWidestNameAndIconColumn)
{
    // The width is the widest name plus 29 pixels, 75 + 29 = 104, and the height is 18 for each
    // row plus 1, 3 * 18 + 1 = 55. With no names the same sums leave 29 by 1, not an empty size.
    EXPECT_EQ(CObjectListPopup::MeasureRows({40, 75, 10}), CSize(104, 55));
    EXPECT_EQ(CObjectListPopup::MeasureRows({}), CSize(29, 1));
}

TEST(ObjectListPopupLayout, IconsFollowTheObjectsType)
{
    // The last pair is a type name outside the table: it falls back to 0, the same index as a
    // button, so 0 alone does not prove that an object is a button.
    const std::pair<const char*, int> cases[] = {
        {"CButtonObjectRes", 0}, {"CImageObjectRes", 1},        {"CSoundObjectRes", 2},
        {"CTextObjectRes", 3},   {"CTextDocObjectRes", 4},      {"CVideoObjectRes", 5},
        {"CFlashObjectRes", 6},  {"CInternalTextObjectRes", 7}, {"CBranchRelationObjectRes", 8},
        {"CSomethingElse", 0}};
    for (const auto& [type, nIcon] : cases) {
        SCOPED_TRACE(type);
        EXPECT_EQ(CObjectListPopup::IconIndex(type), nIcon);
    }
}

// A mark names an item and which half of it the mouse is over. Dropping item n at insertion index
// n or n + 1 would leave it where it is, so both places give the empty mark. For item 1 these are
// the lower half of item 0 (index 1) and the upper half of item 2 (index 2).
TEST(ObjectListDragMark, MarksOnlyPlacesThatMoveTheItem)
{
    using Mark = CObjectListCtrl::InsertMark;
    struct Case
    {
        int nDragged, nOver;
        bool bLower;
        Mark expected;
    };
    const Case cases[] = {
        {1, 0, true, {}},  // below the item before it: its own place
        {1, 2, false, {}}, // above the item after it: its own place
        {1, 1, true, {}},  // on itself
        {1, -1, true, {}}, // on no item
        {1, 0, false, {0, false}}, {1, 2, true, {2, true}}, {0, 2, false, {2, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.nDragged << " over " << c.nOver << " lower " << c.bLower);
        EXPECT_EQ(CObjectListCtrl::MarkFor(c.nDragged, c.nOver, c.bLower), c.expected);
    }
    // The index counts places in the list as it stands, with the dragged item still in it: below
    // item 2 is place 3, above it is place 2.
    EXPECT_EQ(CObjectListCtrl::InsertionIndex({2, true}), 3);
    EXPECT_EQ(CObjectListCtrl::InsertionIndex({2, false}), 2);
}

/// A topic with a picture, a sound and a hyperlink attached, in a map view.
class ObjectListTest : public MapViewTest
{
protected:
    // The three objects are attached before the document is updated and the view redrawn, because
    // DotPoint later reads the dot's bounds. The constructor cannot use ASSERT macros, so m_pDot
    // may be left null and the tests that use it check it first.
    ObjectListTest()
    {
        BuildMap(2);
        OpenView();
        m_pNode = Child(Main(), 0);
        m_objects = {Attach(m_pNode, "CImageObjectRes", "Photo"),
                     Attach(m_pNode, "CSoundObjectRes", "Chime"),
                     Attach(m_pNode, "CTextObjectRes", "Home page")};
        m_pDocument->UpdateDirtyObjects();
        m_pView->InvalidateDirtyRegion();
        Pump();
        m_pDot = State<CStateObjectDot>();
    }
    // Runs even when an ASSERT ends a test early, so a test clock never leaks into the next test.
    ~ObjectListTest() override { platform::UseRealClock(); }

    template <class T> T* State() { return LookupHookT<T>(m_pView); }

    // Returns null after a recorded failure. EXPECT is used because the ASSERT macros only work in
    // functions that return void.
    CObjectRes* Attach(CBaseNode* pNode, const char* pszType, const char* pszName)
    {
        auto* pObject = m_pDocument->CreateTypedObject<CObjectRes>(pszType);
        EXPECT_NE(pObject, nullptr);
        if (!pObject)
            return nullptr;
        pObject->SetText(pszName);
        pNode->AddResourceObject(pObject);
        return pObject;
    }

    /// The centre of the topic's object dot, in view coordinates.
    CPoint DotPoint()
    {
        // The dot's bounds are in document coordinates. The centre is taken there and then
        // converted, so the point still hits the dot when the view is scrolled or zoomed.
        CObjectDot* pDot = m_pNode->GetObjectDot();
        EXPECT_NE(pDot, nullptr);
        if (!pDot)
            return CPoint();
        const Gdiplus::Rect bounds = pDot->GetBoundingRect().GetRect();
        const Gdiplus::Point centre = m_pDocument->VDocToPaper(
            Gdiplus::Point(bounds.X + bounds.Width / 2, bounds.Y + bounds.Height / 2));
        return CPoint(centre.X, centre.Y);
    }

    void MoveTo(CPoint point) { Send(WM_MOUSEMOVE, 0, MAKELPARAM(point.x, point.y)); }

    /// Lets the test clock run, so that due state and window timers fire.
    void Wait(DWORD ms)
    {
        // Goes in steps of 10 ms with a pump after each, so a timer that one step's handler starts
        // can fire in a later step. A wait that is not a multiple of 10 is rounded up: 25 runs 30
        // ms.
        for (DWORD step = 0; step < ms; step += 10) {
            platform::AdvanceTestClock(10);
            Pump();
        }
    }

    CAppSandbox m_sandbox;
    CBaseNode* m_pNode = nullptr;
    // In the order attached, which is also the row order in both lists: 0 is the picture, 1 the
    // sound, 2 the hyperlink.
    std::vector<CObjectRes*> m_objects;
    CStateObjectDot* m_pDot = nullptr;
};

TEST_F(ObjectListTest, ThreeObjectsGiveAPopup55PixelsHigh)
{
    ASSERT_NE(m_pDot, nullptr);
    // With false as the second argument the popup has its full height at once, so the clock need
    // not run before measuring. The expected 55 is three rows of 18 plus 1.
    m_pDot->ShowObjectList(m_pNode, false);
    CObjectListPopup* pPopup = m_pDot->GetPopup();
    ASSERT_NE(pPopup, nullptr);
    EXPECT_TRUE(pPopup->IsShown());
    EXPECT_EQ(pPopup->GetFullSize().cy, 55);
    CRect window;
    pPopup->GetWindowRect(&window);
    EXPECT_EQ(window.Height(), 55);
    EXPECT_TRUE(pPopup->IsWindowVisible());
}

TEST_F(ObjectListTest, RestingOnTheDotOpensTheListAndLeavingItClosesIt)
{
    ASSERT_NE(m_pDot, nullptr);
    // Without the animation the window's visibility changes together with the state, so both can
    // be checked at the same moment.
    m_sandbox.App().WriteProfileInt("Options", "ObjectListAnimation", 0);
    platform::UseTestClock(1000);
    MoveTo(DotPoint());
    // The two waits bracket the delay: still closed after 300 ms, open by 600 ms. A changed delay
    // passes as long as it stays between them.
    Wait(300);
    EXPECT_FALSE(m_pDot->IsActive());
    Wait(300);
    ASSERT_TRUE(m_pDot->IsActive());
    ASSERT_NE(m_pDot->GetPopup(), nullptr);
    EXPECT_TRUE(m_pDot->GetPopup()->IsWindowVisible());
    EXPECT_EQ(m_pDot->GetNode(), m_pNode);

    // Leaving has a delay of its own, bracketed in the same way: the list is still open 300 ms
    // after the move and closed by 600 ms.
    MoveTo(CPoint(5, 5));
    Wait(300);
    EXPECT_TRUE(m_pDot->IsActive());
    Wait(300);
    EXPECT_FALSE(m_pDot->IsActive());
    EXPECT_FALSE(m_pDot->GetPopup()->IsWindowVisible());
}

TEST_F(ObjectListTest, TheAnimationOptionDecidesWhetherTheListGrows)
{
    ASSERT_NE(m_pDot, nullptr);
    platform::UseTestClock(1000);
    m_sandbox.App().WriteProfileInt("Options", "ObjectListAnimation", 0);
    // The call asks for the animation, but the option set to 0 overrules it, for opening and for
    // hiding alike.
    m_pDot->ShowObjectList(m_pNode, true);
    CObjectListPopup* pPopup = m_pDot->GetPopup();
    ASSERT_NE(pPopup, nullptr);
    EXPECT_FALSE(pPopup->IsAnimating());
    EXPECT_TRUE(pPopup->IsWindowVisible());
    pPopup->Hide();
    EXPECT_FALSE(pPopup->IsWindowVisible());

    m_sandbox.App().WriteProfileInt("Options", "ObjectListAnimation", 1);
    m_pDot->ShowObjectList(m_pNode, true);
    EXPECT_TRUE(pPopup->IsAnimating());
    // 20 ms must catch the window partly grown, and 100 ms more must see it finished. An animation
    // that takes longer than 120 ms would fail the full height check below.
    Wait(20);
    CRect window;
    pPopup->GetWindowRect(&window);
    EXPECT_GT(window.Height(), 0);
    EXPECT_LT(window.Height(), 55);
    Wait(100);
    EXPECT_FALSE(pPopup->IsAnimating());
    pPopup->GetWindowRect(&window);
    EXPECT_EQ(window.Height(), 55);

    pPopup->Hide();
    // Hiding only starts the shrinking. The window stays visible until the animation ends, so code
    // that calls Hide cannot take it as gone on return.
    EXPECT_TRUE(pPopup->IsAnimating());
    EXPECT_TRUE(pPopup->IsWindowVisible());
    Wait(100);
    EXPECT_FALSE(pPopup->IsAnimating());
    EXPECT_FALSE(pPopup->IsWindowVisible());
}

TEST_F(ObjectListTest, ClickingTheDotOpensAtOnceAndAClickElsewhereCloses)
{
    ASSERT_NE(m_pDot, nullptr);
    m_sandbox.App().WriteProfileInt("Options", "ObjectListAnimation", 0);
    const CPoint dot = DotPoint();
    // No time is waited here, so the list has to be opened by the click itself and not by the
    // hover delay.
    MoveTo(dot);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(dot.x, dot.y));
    Send(WM_LBUTTONUP, 0, MAKELPARAM(dot.x, dot.y));
    ASSERT_TRUE(m_pDot->IsActive());
    EXPECT_TRUE(m_pDot->GetPopup()->IsWindowVisible());

    MoveTo(CPoint(5, 5));
    // The button press alone closes the list: no release is sent and no leaving delay is waited
    // for.
    Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_FALSE(m_pDot->IsActive());
    EXPECT_FALSE(m_pDot->GetPopup()->IsWindowVisible());
}

TEST_F(ObjectListTest, ABranchConnectionSelectedKeepsDotsQuiet)
{
    ASSERT_NE(m_pDot, nullptr);
    // The connection goes on the other topic, so the hovered dot still stands for the same three
    // objects as in the other tests.
    CObjectRes* pConnection = Attach(Child(Main(), 1), "CBranchRelationObjectRes", "Link");
    ASSERT_NE(pConnection, nullptr);
    m_pDocument->CSelectSet::Clear(false);
    m_pDocument->CSelectSet::ToggleSelect(pConnection, false);
    platform::UseTestClock(1000);
    MoveTo(DotPoint());
    // 600 ms is the time that opens the list in the resting test, so a closed list here is due to
    // the selected connection.
    Wait(600);
    EXPECT_FALSE(m_pDot->IsActive());
    // The popup may not have been created at all, and that counts as quiet too.
    EXPECT_TRUE(m_pDot->GetPopup() == nullptr || !m_pDot->GetPopup()->IsWindowVisible());
}

TEST_F(ObjectListTest, TheMenuOffersEditLinkOnlyWhereAnObjectHasOne)
{
    CObjectRes* pConnection = Attach(Child(Main(), 1), "CBranchRelationObjectRes", "Link");
    // The three outcomes are enabled, greyed and absent. GetMenuState returns UINT(-1) for an item
    // that is not in the menu.
    const std::pair<std::vector<CObjectRes*>, UINT> cases[] = {
        {{m_objects[0]}, MF_ENABLED},              // a picture
        {{m_objects[2]}, MF_ENABLED},              // a hyperlink
        {{m_objects[0], m_objects[1]}, MF_GRAYED}, // with a sound
        {{m_objects[0], pConnection}, UINT(-1)},   // with a branch connection: gone
    };
    for (const auto& [objects, expected] : cases) {
        HMENU hMenus = nullptr;
        // Gives back the menu to show and, through hMenus, the handle the caller has to destroy.
        // hMenu is not used after that.
        HMENU hMenu = CObjectListPopup::LoadObjectMenu(objects, hMenus);
        ASSERT_NE(hMenu, nullptr);
        const UINT state = ::GetMenuState(hMenu, ID_STATE_OBJECT_EDIT_LINK, MF_BYCOMMAND);
        // The -1 has to be tested before masking: all its bits are set, so -1 & MF_GRAYED would
        // read as greyed instead of absent. The mask drops the other state bits, which do not
        // matter here.
        EXPECT_EQ(state == UINT(-1) ? UINT(-1) : (state & MF_GRAYED), expected);
        // Delete stays in each case, which shows that a missing Edit Link was taken out of the
        // menu and that the right menu was loaded.
        EXPECT_NE(::GetMenuState(hMenu, ID_STATE_OBJECT_DELETE, MF_BYCOMMAND), UINT(-1));
        ::DestroyMenu(hMenus);
    }
}

TEST_F(ObjectListTest, TheSelectedObjectsListOpensWithItsRowMarked)
{
    ASSERT_NE(m_pDot, nullptr);
    m_pDocument->CSelectSet::Clear(false);
    m_pDocument->CSelectSet::ToggleSelect(m_objects[1], false);
    // Finds the topic and the row from the selection alone: the sound is the second object, so row
    // 1 is both marked and highlighted.
    ASSERT_TRUE(m_pDot->OpenForSelectedObject());
    EXPECT_TRUE(m_pDot->IsActive());
    EXPECT_EQ(m_pDot->GetMarkedRow(), 1);
    ASSERT_NE(m_pDot->GetPopup(), nullptr);
    EXPECT_EQ(m_pDot->GetPopup()->GetHighlight(), 1);
    EXPECT_FALSE(m_pDot->GetPopup()->IsAnimating());
    // Nothing is compared with this picture; it is written to the temporary folder for looking at.
    platform::SaveWindowImage(m_pView->GetSafeHwnd(),
                              (testing::TempDir() + "object-popup.png").c_str());
}

/// The objects panel over the same map, in a window of its own.
class ObjectsPanelTest : public ObjectListTest
{
protected:
    ObjectsPanelTest()
    {
        m_panel.CreateEx(0, AfxRegisterWndClass(0), "objects", WS_CHILD | WS_VISIBLE,
                         CRect(0, 0, 200, 200), &m_parent, 1);
        m_panel.SetDocument(m_pDocument);
    }

    // The names as the panel shows them, top to bottom.
    std::vector<std::string> Items()
    {
        std::vector<std::string> items;
        CObjectListCtrl& list = m_panel.GetList();
        for (int i = 0; i < list.GetItemCount(); ++i)
            items.emplace_back(list.GetItemText(i, 0).GetString());
        return items;
    }

    // The names as the branch holds them. Comparing both with the same expectation shows that the
    // list and the document agree.
    std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (CObjectRes* pObject : m_pNode->GetResourceList())
            names.emplace_back(pObject->GetText().GetString());
        return names;
    }

    // Selects in the order given, which the list follows, and then refreshes the panel by hand. An
    // empty list clears the selection and with it the rows.
    void SelectBranches(std::initializer_list<CBaseNode*> nodes)
    {
        m_pDocument->CSelectSet::Clear(false);
        for (CBaseNode* pNode : nodes)
            m_pDocument->CSelectSet::ToggleSelect(pNode, false);
        m_panel.UpdateObjectList(m_pDocument);
    }

    /// The list's drag notice, as its window sends it when an item is pulled away.
    void BeginDrag(int nItem, CPoint point)
    {
        // The notice goes to the panel, since a list control notifies its parent window.
        // SendMessage returns only after it has been handled, so info can live on the stack.
        CObjectListCtrl& list = m_panel.GetList();
        NMLISTVIEW info{};
        info.hdr.hwndFrom = list.GetSafeHwnd();
        info.hdr.idFrom = static_cast<UINT_PTR>(list.GetDlgCtrlID());
        info.hdr.code = LVN_BEGINDRAG;
        info.iItem = nItem;
        info.ptAction = point;
        m_panel.SendMessage(WM_NOTIFY, info.hdr.idFrom, reinterpret_cast<LPARAM>(&info));
    }

    CObjectsPageDlg m_panel;
};

TEST_F(ObjectsPanelTest, ListsTheSelectedBranchesObjectsInSelectionOrder)
{
    Attach(Child(Main(), 1), "CButtonObjectRes", "Button");
    // The second topic is picked first, so its button has to come before the first topic's
    // objects; map order would put it last.
    SelectBranches({Child(Main(), 1), m_pNode});
    EXPECT_EQ(Items(), (std::vector<std::string>{"Button", "Photo", "Chime", "Home page"}));
    SelectBranches({});
    EXPECT_TRUE(Items().empty());
}

TEST_F(ObjectsPanelTest, F2RenamesTheItemsObjectInOneStep)
{
    SelectBranches({m_pNode});
    CObjectListCtrl& list = m_panel.GetList();
    list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    Pump();
    // Renaming starts when F2 is released, not when it is pressed.
    list.SendMessage(WM_KEYUP, VK_F2, 0);
    Pump();
    // The edit control exists only while a label is being edited, so null here means that F2
    // started nothing.
    CEdit* pEdit = list.GetEditControl();
    ASSERT_NE(pEdit, nullptr);
    pEdit->SetWindowText("Bell");
    platform::SendTestKeyStroke(pEdit->GetSafeHwnd(), VK_RETURN);
    Pump();
    EXPECT_EQ(m_objects[1]->GetText(), "Bell");
    EXPECT_EQ(Items()[1], "Bell");
    ASSERT_FALSE(UndoNames().empty());
    EXPECT_EQ(UndoNames().front(), "Name changed");
}

TEST_F(ObjectsPanelTest, DraggingAnItemReordersItsBranchsObjects)
{
    SelectBranches({m_pNode});
    CObjectListCtrl& list = m_panel.GetList();
    CRect first, second, third;
    list.GetItemRect(0, &first, LVIR_BOUNDS);
    list.GetItemRect(1, &second, LVIR_BOUNDS);
    list.GetItemRect(2, &third, LVIR_BOUNDS);
    BeginDrag(1, second.CenterPoint());
    ASSERT_TRUE(list.IsDragging());

    // The lower half of the first item is the second's own place.
    const int x = second.left + 10;
    // Two pixels above the bottom edge is well inside the lower half of a row.
    list.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, first.bottom - 2));
    EXPECT_EQ(list.GetInsertMark().nItem, -1);
    list.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, third.bottom - 2));
    EXPECT_EQ(list.GetInsertMark(), (CObjectListCtrl::InsertMark{2, true}));
    // The mark {2, true} means insertion index 3, counted with Chime still at place 1. Once Chime
    // is taken out, it ends up last, at place 2.
    list.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, third.bottom - 2));
    Pump();
    EXPECT_FALSE(list.IsDragging());
    EXPECT_EQ(Names(), (std::vector<std::string>{"Photo", "Home page", "Chime"}));
    ASSERT_FALSE(UndoNames().empty());
    EXPECT_EQ(UndoNames().front(), "Object List changed");
}

// Delete from the top, as a person clears a list: each delete keeps the rest listed with the
// next item picked, and the last one leaves the branch selected and the list empty.
TEST_F(ObjectsPanelTest, DeletingKeepsTheRestListedUntilTheBranchIsSelected)
{
    SelectBranches({m_pNode});
    CObjectListCtrl& list = m_panel.GetList();
    list.SetFocus();
    list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    Pump();
    // Picking a row replaces the branch in the document's selection with the row's object. GetAt
    // counts from 1.
    ASSERT_EQ(m_pDocument->GetAt(1), m_objects[0]);
    // Entry n holds what is left after delete n + 1. The empty last entry stands for the cleared
    // list.
    const std::vector<std::vector<std::string>> rests = {{"Chime", "Home page"}, {"Home page"}, {}};
    for (std::size_t nDelete = 0; nDelete < rests.size(); ++nDelete) {
        SCOPED_TRACE(testing::Message() << "delete " << nDelete + 1);
        platform::SendTestKeyStroke(list.GetSafeHwnd(), VK_DELETE);
        Pump();
        // The main window refreshes the panel on the selection's notice.
        m_panel.UpdateObjectList(m_pDocument);
        // The refresh ran with an object selected instead of the branch, and the branch's
        // remaining objects must still be listed.
        EXPECT_EQ(Items(), rests[nDelete]);
        EXPECT_EQ(Names(), rests[nDelete]);
        ASSERT_FALSE(UndoNames().empty());
        EXPECT_EQ(UndoNames().front(), "Resource deleted");
        ASSERT_EQ(m_pDocument->GetCount(), 1);
        if (rests[nDelete].empty()) {
            EXPECT_EQ(m_pDocument->GetAt(1), m_pNode);
        } else {
            // m_objects keeps the original order, so after the first delete (nDelete 0) the
            // selected object is m_objects[1], the Chime, and it now sits in row 0.
            EXPECT_EQ(m_pDocument->GetAt(1), m_objects[nDelete + 1]);
            EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 0);
            // The branch reports itself selected although the selection holds just one entry, its
            // object.
            EXPECT_TRUE(m_pNode->IsSelected());
        }
    }
}

TEST_F(ObjectsPanelTest, EnterOpensThePickedItemsFile)
{
    m_objects[1]->SetPath("/tmp/chime.wav");
    std::vector<platform::ShellExecuteRequest> opened;
    // The hook keeps a reference to the local vector, so it is taken out again before the first
    // ASSERT that could leave the test.
    platform::SetShellExecuteHook([&opened](const platform::ShellExecuteRequest& request) {
        opened.push_back(request);
        return true;
    });
    SelectBranches({m_pNode});
    CObjectListCtrl& list = m_panel.GetList();
    list.SetFocus();
    list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    Pump();
    platform::SendTestKeyStroke(list.GetSafeHwnd(), VK_RETURN);
    Pump();
    platform::SetShellExecuteHook({});
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].verb, "open");
    EXPECT_EQ(opened[0].file, "/tmp/chime.wav");
}

/// Answers each "Link" dialog that comes up with the next name and web address.
struct ObjectsPanelLinkAnswers
{
    std::deque<std::pair<std::string, std::string>> answers;
    // Dialogs already dealt with. OK is only posted, so the timer can fire again before the dialog
    // closes and would otherwise use up the next answer on it.
    std::set<HWND> answered;
    // A timer callback gets no pointer of its own, so the current answers are reached through this
    // one. It does not own them and is cleared once the timer has been stopped.
    static inline ObjectsPanelLinkAnswers* s_pCurrent = nullptr;

    static void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD)
    {
        ObjectsPanelLinkAnswers* pSelf = s_pCurrent;
        HWND hDialog = ::GetActiveWindow();
        char caption[32] = {};
        // Waits quietly for a later tick until the active window has the right caption and the
        // address field, so other windows are left alone and no answer is lost.
        if (!pSelf || pSelf->answers.empty() || !hDialog || pSelf->answered.count(hDialog)
            || !::GetWindowTextA(hDialog, caption, sizeof caption) || std::string(caption) != "Link"
            || !::GetDlgItem(hDialog, IDC_LINK_TARGET))
            return;
        pSelf->answered.insert(hDialog);
        // Copies the pair, because pop_front destroys the original while both strings are still
        // needed below.
        const auto [name, address] = pSelf->answers.front();
        pSelf->answers.pop_front();
        ::SetDlgItemTextA(hDialog, IDC_LINK_NAME, name.c_str());
        ::SendMessageA(::GetDlgItem(hDialog, IDC_LINK_URL), BM_CLICK, 0, 0);
        ::SetDlgItemTextA(hDialog, IDC_LINK_TARGET, address.c_str());
        ::PostMessageA(hDialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                       reinterpret_cast<LPARAM>(::GetDlgItem(hDialog, IDOK)));
    }
};

// "Edit Link..." on a hyperlink item: the dialog's address becomes the object's link and its
// name the object's and the item's text, in an undo step of its own; Undo brings the old back.
TEST_F(ObjectsPanelTest, EditLinkRelinksTheItemsObjectInOneStep)
{
    SelectBranches({m_pNode});
    // Closes the attaching as an undo step, so that the link edits are recorded on top of it.
    m_pDocument->SaveState("Objects attached");
    CObjectListCtrl& list = m_panel.GetList();
    ObjectsPanelLinkAnswers answers;
    answers.answers = {{"Harbour office", "http://old.example.org/"},
                       {"Port site", "http://new.example.org/"}};
    ObjectsPanelLinkAnswers::s_pCurrent = &answers;
    // Started before the command is sent, since nothing else here answers the dialog. With no
    // window given, the returned id is what KillTimer needs.
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 20, ObjectsPanelLinkAnswers::OnTimer);
    const auto link = [this]() -> std::pair<std::string, std::string> {
        // Looked up afresh: Undo may bring the branch and its objects back as new ones.
        CObjectRes* pObject = Child(Main(), 0)->GetResourceList().back();
        // An object without a web link gives an empty address, so the comparison fails cleanly
        // instead of using a null pointer.
        auto* pUrl = dynamic_cast<CUrlLink*>(pObject->GetObjectLink());
        return std::make_pair(std::string(pObject->GetText().GetString()),
                              pUrl ? std::string(pUrl->GetLinkTarget().GetString()) : "");
    };
    for (const char* pszAddress : {"http://old.example.org/", "http://new.example.org/"}) {
        SCOPED_TRACE(pszAddress);
        // Starts each round from no selected rows, because the previous edit may have left some
        // and a second selected object would change what the command acts on.
        for (int i = 0; i < list.GetItemCount(); ++i)
            list.SetItemState(i, 0, LVIS_SELECTED);
        list.SetItemState(2, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        Pump();
        // One answer must go per round: 2 becomes 1, then 1 becomes 0. An unchanged count means
        // that the dialog never came up.
        const size_t nLeft = answers.answers.size();
        list.SendMessage(WM_COMMAND, ID_STATE_OBJECT_EDIT_LINK, 0);
        Pump();
        ASSERT_EQ(answers.answers.size(), nLeft - 1) << "no Link dialog answered";
        EXPECT_EQ(link().second, pszAddress);
    }
    ::KillTimer(nullptr, timer);
    ObjectsPanelLinkAnswers::s_pCurrent = nullptr;
    EXPECT_EQ(link().first, "Port site");
    EXPECT_EQ(Items()[2], "Port site");
    const std::vector<std::string> undo = UndoNames();
    ASSERT_GE(undo.size(), 2u);
    // The newest step comes first. Two edits leave two entries, so the second was not merged into
    // the first.
    EXPECT_EQ(undo[0], "Object List changed");
    EXPECT_EQ(undo[1], "Object List changed");

    // Takes back just the second edit, so the first round's name and address return, not the
    // original Home page.
    m_pDocument->Undo(1);
    m_pDocument->UpdateDirtyObjects();
    EXPECT_EQ(link(), std::make_pair(std::string("Harbour office"),
                                     std::string("http://old.example.org/")));
}

TEST_F(ObjectsPanelTest, TwoSelectedItemsStartNoDrag)
{
    SelectBranches({m_pNode});
    CObjectListCtrl& list = m_panel.GetList();
    list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    // The notice names one of the two selected rows, and the panel must still refuse it.
    BeginDrag(1, CPoint(10, 10));
    EXPECT_FALSE(list.IsDragging());
}

} // namespace
} // namespace mapviewtest
