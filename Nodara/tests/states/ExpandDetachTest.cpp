// Expanding and collapsing branches, the generic keys and detaching, as a person reaches them
// through the view's commands, keys and the collapse marker.

#include "MapViewFixture.h"
#include "res/StatesRes.h"
#include "res/resource.h"

#include <NdBase/BranchView.h>
#include <NdBase/CollapsedView.h>
#include <NdBase/Node.h>

#include <afxwin.h>

#include <platform/WindowTest.h>

#include <optional>

namespace mapviewtest {
namespace {

// Checks expanding, collapsing, select all, going to the main topic and detaching, through the
// same commands, keys and clicks a user has. The probe stands in for a menu item and catches what
// an update handler decides, and the fixture's Enabled() sends it through the view. Tests set the
// selection first, because the commands act on it, then check the tree, the selection and the undo
// list.
class CEnableProbe : public CCmdUI
{
public:
    // Only records the answer; the base version would look for a menu or control, and the probe
    // has neither.
    void Enable(BOOL bOn = TRUE) override { m_bEnabled = bOn != FALSE; }
    // Starts as false, so a handler that does not call Enable reads as disabled.
    bool m_bEnabled = false;
};

// Branch 2 stays without children on purpose: it is the case where neither expanding nor
// collapsing is offered.
class ExpandDetachTest : public MapViewTest
{
protected:
    ExpandDetachTest()
    {
        // Centre with three branches; the first has two leaves, the second one.
        BuildMap(3);
        AddNode(Child(Main(), 0), "Leaf a");
        AddNode(Child(Main(), 0), "Leaf b");
        AddNode(Child(Main(), 1), "Leaf c");
        // The added leaves are laid out before the view opens on the map.
        m_pDocument->UpdateDirtyObjects();
        OpenView();
    }

    bool Enabled(UINT nID)
    {
        CEnableProbe ui;
        ui.m_nID = nID;
        // The return value says whether a handler was found at all. Without this check a command
        // nobody handles would look the same as a disabled one.
        EXPECT_TRUE(m_pView->OnCmdMsg(nID, CN_UPDATE_COMMAND_UI, &ui, nullptr)) << nID;
        return ui.m_bEnabled;
    }

    void SelectOnly(std::initializer_list<CBaseNode*> nodes)
    {
        // The set is emptied first, so that each toggle below adds its node instead of removing
        // it.
        m_pDocument->CSelectSet::Clear(false);
        for (CBaseNode* pNode : nodes)
            m_pDocument->ToggleSelect(pNode, false);
    }

    CBaseNode* Branch(int n) { return Child(Main(), n); }
};

TEST_F(ExpandDetachTest, ExpandAndCollapseAreOfferedForOneTopicWithChildren)
{
    struct Case
    {
        const char* pszWhat;
        std::vector<int> selected; // branches
        bool bCollapseFirst;
        bool bExpand;
        bool bCollapse;
    };
    // In the row "two topics" both branches have children, so it is the number selected that rules
    // the commands out.
    const Case cases[] = {
        {"expanded with children", {0}, false, false, true},
        {"collapsed with children", {0}, true, true, false},
        {"without children", {2}, false, false, false},
        {"two topics", {0, 1}, false, false, false},
        {"nothing", {}, false, false, false},
    };
    for (const Case& c : cases) {
        // Set directly and in every row, so that no row inherits the collapsed state of the one
        // before.
        Branch(0)->SetCollapsed(c.bCollapseFirst);
        m_pDocument->UpdateDirtyObjects();
        m_pDocument->CSelectSet::Clear(false);
        for (int n : c.selected)
            m_pDocument->ToggleSelect(Branch(n), false);
        EXPECT_EQ(Enabled(ID_STATE_EXPAND), c.bExpand) << c.pszWhat;
        EXPECT_EQ(Enabled(ID_STATE_COLLAPSE), c.bCollapse) << c.pszWhat;
    }
}

TEST_F(ExpandDetachTest, CollapseAndExpandEachRecordOneStep)
{
    SelectOnly({Branch(0)});
    Command(ID_STATE_COLLAPSE);
    EXPECT_TRUE(Branch(0)->IsCollapsed());
    EXPECT_FALSE(Child(Branch(0), 0)->IsObjectVisible());
    ASSERT_FALSE(UndoNames().empty());
    EXPECT_EQ(UndoNames().front(), "Branch collapsed");

    Command(ID_STATE_EXPAND);
    EXPECT_FALSE(Branch(0)->IsCollapsed());
    // The blank at the end belongs to the step's name and is compared with it.
    EXPECT_EQ(UndoNames().front(), "Branch expanded ");
    EXPECT_EQ(UndoNames().size(), 2u);

    // Collapsing again what is collapsed records nothing.
    Command(ID_STATE_COLLAPSE);
    Command(ID_STATE_COLLAPSE);
    // The steps are collapse, expand and collapse, which makes three; the fourth command finds the
    // branch already collapsed and adds none.
    EXPECT_EQ(UndoNames().size(), 3u);
}

TEST_F(ExpandDetachTest, ACollapseMarkerClickTogglesTheBranchAndLeavesNothingSelected)
{
    auto* pNode = dynamic_cast<CNode*>(Branch(0));
    ASSERT_NE(pNode, nullptr);
    CCollapsedView* pMarker = pNode->GetColapsedView();
    ASSERT_NE(pMarker, nullptr);
    // Another branch is selected beforehand, so that the click is seen to take that selection
    // away.
    SelectOnly({Branch(1)});
    const CGDIRect rect = pMarker->GetBoundingRect();
    // Zoomed out, a window pixel spans several map units and the marker only a pixel or two:
    // click the pixel that reads back inside the marker, as a person's click on it does.
    const Gdiplus::Point drawn = m_pDocument->VDocToPaper(
        Gdiplus::Point((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2));
    // Tries the nine pixels around the drawn centre and takes the first that fits, not the
    // nearest. At ten units a pixel, for example, a marker from 103 to 111 has its centre 107 in
    // pixel 10, which reads back as 100 and misses; pixel 11 reads back as 110 and hits.
    std::optional<Gdiplus::Point> onMarker;
    for (int dy = -1; dy <= 1 && !onMarker; ++dy)
        for (int dx = -1; dx <= 1 && !onMarker; ++dx) {
            const Gdiplus::Point at =
                m_pDocument->PaperToVDoc(Gdiplus::Point(drawn.X + dx, drawn.Y + dy));
            // Left and top count as inside, right and bottom do not.
            if (at.X >= rect.left && at.X < rect.right && at.Y >= rect.top && at.Y < rect.bottom)
                onMarker = at;
        }
    // Stops the test here, since reading an empty optional below would be undefined.
    ASSERT_TRUE(onMarker);
    const Gdiplus::Point centre = *onMarker;

    // No topic stays selected: an emptied selection falls back to the map itself.
    ClickAt(centre);
    EXPECT_TRUE(pNode->IsCollapsed());
    EXPECT_EQ(m_pDocument->GetCount(), 1);
    EXPECT_EQ(Selected(), Root());

    // The same map point is clicked again, so the marker must still lie there once the branch is
    // collapsed.
    ClickAt(centre);
    EXPECT_FALSE(pNode->IsCollapsed());
    EXPECT_EQ(m_pDocument->GetCount(), 1);
    EXPECT_EQ(Selected(), Root());
    ASSERT_FALSE(UndoNames().empty());
    EXPECT_EQ(UndoNames().front(), "Branch expanded ");
}

TEST_F(ExpandDetachTest, CtrlASelectsEveryTopicAndCtrlHomeGoesToTheMainTopic)
{
    KeyWith(VK_CONTROL, 'A');
    // The centre, three branches and three leaves.
    EXPECT_EQ(m_pDocument->GetCount(), 7);
    // A leaf two levels below the centre is included, while the root that holds the main topics is
    // not.
    EXPECT_TRUE(m_pDocument->IsSelected(Child(Branch(1), 0)));
    EXPECT_FALSE(m_pDocument->IsSelected(Root()));

    // Starts from a leaf, so the key has to climb past the branch to reach the main topic.
    SelectOnly({Child(Branch(0), 1)});
    KeyWith(VK_CONTROL, VK_HOME);
    EXPECT_EQ(m_pDocument->GetCount(), 1);
    EXPECT_EQ(Selected(), Main());

    // With nothing or several selected: the first main topic.
    SelectOnly({Branch(0), Branch(1)});
    KeyWith(VK_CONTROL, VK_HOME);
    EXPECT_EQ(m_pDocument->GetCount(), 1);
    EXPECT_EQ(Selected(), Main());
}

TEST_F(ExpandDetachTest, CtrlAOnAnEmptyMapChangesNothing)
{
    Main()->Delete();
    m_pDocument->UpdateDirtyObjects();
    // The list may still hold the topic just deleted, and the key must not meet it there.
    m_pView->GetObjectsUnderCursor().ClearAll();
    KeyWith(VK_CONTROL, 'A');
    // The selection stays empty here; it does not fall back to the root as it does after a marker
    // click.
    EXPECT_EQ(m_pDocument->GetCount(), 0);
}

TEST_F(ExpandDetachTest, DetachingASubBranchMakesItAMainTopicInOneStep)
{
    CBaseNode* pBranch = Branch(0);
    // Collapsed beforehand, so that the check after the command shows detaching opens the branch.
    pBranch->SetCollapsed(true);
    m_pDocument->UpdateDirtyObjects();
    // Puts the direct change into a step of its own. The Undo(1) at the end then takes back the
    // detaching and nothing before it.
    m_pDocument->SaveState("setup");
    const size_t nSteps = UndoNames().size();
    SelectOnly({pBranch});
    EXPECT_TRUE(Enabled(ID_STATE_DETACH_BRANCH));
    EXPECT_TRUE(Enabled(ID_DETACH_AS_NEW_MAP));

    Command(ID_STATE_DETACH_BRANCH);
    EXPECT_EQ(pBranch->GetParentNode(), Root());
    EXPECT_EQ(pBranch->GetLevel(), 1);
    EXPECT_FALSE(pBranch->IsCollapsed());
    // The view that joins a branch to its parent topic is gone once the branch is a main topic.
    EXPECT_EQ(dynamic_cast<CNode*>(pBranch)->GetBranchView(), nullptr);
    ASSERT_EQ(pBranch->GetSubNodes().size(), 2u);
    EXPECT_EQ(TextOf(pBranch->GetSubNodes().front()), "Leaf a");
    EXPECT_EQ(Main()->GetSubNodes().size(), 2u);
    EXPECT_EQ(UndoNames().size(), nSteps + 1);
    EXPECT_EQ(UndoNames().front(), "Detach sub-branch");

    // A main topic has nothing to detach from.
    EXPECT_FALSE(Enabled(ID_STATE_DETACH_BRANCH));
    EXPECT_FALSE(Enabled(ID_DETACH_AS_NEW_MAP));

    m_pDocument->Undo(1);
    m_pDocument->UpdateDirtyObjects();
    // The tree is counted afresh after the undo instead of relying on pBranch: three branches are
    // back under the centre, which is the only main topic again.
    EXPECT_EQ(Main()->GetSubNodes().size(), 3u);
    EXPECT_EQ(Root()->GetSubNodes().size(), 1u);
}

TEST_F(ExpandDetachTest, DetachAsNewMapStopsWhenNoNewMapCameAndLeavesTheClipboard)
{
    CAppSandbox sandbox;
    SelectOnly({Branch(0)});
    ASSERT_TRUE(::OpenClipboard(nullptr));
    ::EmptyClipboard();
    // The clipboard takes only movable memory. Six bytes hold the five characters and the closing
    // zero, and after SetClipboardData the system owns the block, so it is not freed here.
    HGLOBAL hText = ::GlobalAlloc(GMEM_MOVEABLE, 6);
    memcpy(::GlobalLock(hText), "mine!", 6);
    ::GlobalUnlock(hText);
    ::SetClipboardData(CF_TEXT, hText);
    ::CloseClipboard();
    const size_t nSteps = UndoNames().size();

    // No template folder: nothing at all.
    Command(ID_DETACH_AS_NEW_MAP);
    // A folder, but File New makes no map here: the active view stays this one.
    sandbox.App().WriteProfileString("Options", "TemplatePath", sandbox.Folder().c_str());
    Command(ID_DETACH_AS_NEW_MAP);

    EXPECT_EQ(Branch(0)->GetParentNode(), Main());
    EXPECT_EQ(Main()->GetSubNodes().size(), 3u);
    EXPECT_EQ(UndoNames().size(), nSteps);
    ASSERT_TRUE(::OpenClipboard(nullptr));
    HANDLE hData = ::GetClipboardData(CF_TEXT);
    const auto* pText = hData ? static_cast<const char*>(::GlobalLock(hData)) : nullptr;
    // Missing text is compared as an empty string, so a cleared clipboard fails the check instead
    // of passing null on.
    EXPECT_STREQ(pText ? pText : "", "mine!");
    if (pText)
        ::GlobalUnlock(hData);
    ::CloseClipboard();
}

} // namespace
} // namespace mapviewtest
