// The topic's context menu and the branch-picture commands it offers.

#include "MapViewFixture.h"
#include "res/StatesRes.h"
#include "states/StateEditNodes.h"

#include <NdBase/ImageView.h>
#include <NdBase/Node.h>

#include <BCGPPopupMenu.h>

#include <platform/CommonDialogTest.h>
#include <platform/DialogTest.h>
#include <platform/WindowTest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>

namespace mapviewtest {
namespace {

// Gives the folder that the menu and branch screenshots of these tests are written to:
// NODARA_RENDER_DIR when it is set and not empty, otherwise the system's temporary folder.
std::string MenuOutputFolder()
{
    const char* pszDir = std::getenv("NODARA_RENDER_DIR");
    // The null test must come before the dereference, since getenv returns null for an unset
    // variable. An empty value counts as unset, because it would otherwise turn the picture paths
    // into paths at the root.
    return pszDir && *pszDir ? pszDir : std::filesystem::temp_directory_path().string();
}

/// The command's state as a menu would show it.
class CMenuProbeCmdUI : public CCmdUI
{
public:
    // Records the answer instead of passing it to a menu item or control, because the probe is
    // attached to neither.
    void Enable(BOOL bOn = TRUE) override { m_bEnabled = bOn != FALSE; }
    // Starts as false, so an update handler that does not call Enable reads as disabled.
    bool m_bEnabled = false;
};

/// Every command id of the menu, submenus included.
std::set<UINT> CommandsOf(HMENU hMenu)
{
    // A set, so a command reachable through two submenus is still counted once and count() in the
    // tests is 0 or 1.
    std::set<UINT> ids;
    // GetMenuItemCount returns -1 for a bad handle; the loop then does not run and the result is
    // empty.
    for (int i = 0; i < ::GetMenuItemCount(hMenu); ++i) {
        // An item that opens a submenu adds the commands below it, found by recursion, and no id
        // of its own.
        if (HMENU hSub = ::GetSubMenu(hMenu, i)) {
            const std::set<UINT> sub = CommandsOf(hSub);
            ids.insert(sub.begin(), sub.end());
        } else if (const UINT nID = ::GetMenuItemID(hMenu, i); nID != 0 && nID != UINT(-1)) {
            // Separators report the id 0 and a failed lookup reports -1, so both are kept out of
            // the set.
            ids.insert(nID);
        }
    }
    return ids;
}

// Fixture for the menu tests: a main topic with branches addressed as Child(Main(), 0) to
// Child(Main(), 2), shown in an open view. The helpers drive that view with window messages and
// command routing, as the mouse, keyboard and a menu would.
class NodeMenuTest : public MapViewTest
{
protected:
    NodeMenuTest()
    {
        // Child indexes start at 0, so the branch that gets the two leaves is Child(Main(), 0).
        // The tests use index 2 as a branch with nothing below it.
        BuildMap(3);
        // Branch 1 gets two sub-branches, so it has a section to delete.
        AddNode(Child(Main(), 0), "Leaf a");
        AddNode(Child(Main(), 0), "Leaf b");
        // The added leaves are brought up to date before the view opens, so the view starts on the
        // finished map.
        m_pDocument->UpdateDirtyObjects();
        OpenView();
    }
    ~NodeMenuTest() override
    {
        // A test that stops at a failed ASSERT can leave its menu open. It is closed here so that
        // the next test's GetActiveMenu does not find it.
        if (CBCGPPopupMenu* pMenu = CBCGPPopupMenu::GetActiveMenu())
            pMenu->CloseMenu();
        Pump();
        // The hooks would outlast the test body, and one of them writes to a local variable of its
        // test, so both are taken off here.
        platform::SetCommonDialogHook(nullptr);
        platform::SetMessageBoxHook(nullptr);
    }

    // Asks for the command's state through OnCmdMsg with CN_UPDATE_COMMAND_UI, the route MFC takes
    // before showing a menu. If no handler answers, the expectation fails and the result is false.
    bool Enabled(UINT nID)
    {
        CMenuProbeCmdUI ui;
        ui.m_nID = nID;
        EXPECT_TRUE(m_pView->OnCmdMsg(nID, CN_UPDATE_COMMAND_UI, &ui, nullptr)) << nID;
        return ui.m_bEnabled;
    }
    void SelectOnly(std::initializer_list<CDisplayableObject*> objects)
    {
        // The selection is emptied first because ToggleSelect adds to what is already selected.
        // With an empty list this leaves nothing selected.
        m_pDocument->CSelectSet::Clear(false);
        for (CDisplayableObject* pObject : objects)
            m_pDocument->ToggleSelect(pObject, false);
    }
    /// Right-click on the node as the mouse gives it: a move there, then the menu request.
    void RightClick(Gdiplus::Point mapPoint)
    {
        // The point arrives in map coordinates; the view's messages need it in the view's own
        // coordinates.
        const Gdiplus::Point at = m_pDocument->VDocToPaper(mapPoint);
        Send(WM_MOUSEMOVE, 0, MAKELPARAM(at.X, at.Y));
        // WM_MOUSEMOVE carries client coordinates but WM_CONTEXTMENU carries screen coordinates,
        // so the same point is converted between the two messages.
        CPoint screen(at.X, at.Y);
        m_pView->ClientToScreen(&screen);
        Send(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(m_pView->GetSafeHwnd()),
             MAKELPARAM(screen.x, screen.y));
        Pump();
    }
    static Gdiplus::Point Centre(CBaseNode* pNode)
    {
        // The result is in map coordinates, so callers pass it through RightClick or VDocToPaper
        // before comparing it with anything on screen.
        return pNode->GetFixedPosition(Gdiplus::Point(0, 0));
    }
    // Null has two meanings here: the node is not a container, or it is a container without a
    // picture.
    CImageView* PictureOf(CBaseNode* pNode) const
    {
        auto* pContainer = dynamic_cast<CContainerNode*>(pNode);
        return pContainer ? dynamic_cast<CImageView*>(pContainer->GetObjectA("CImageView"))
                          : nullptr;
    }
    /// The picture dialog answers with the file (or is cancelled with an empty one).
    void AnswerPictureDialog(const std::string& path)
    {
        // The path is captured by copy because the hook runs later, when a command opens the
        // dialog. The hook stays installed after it has answered, so a repeated command gets the
        // same file.
        platform::SetCommonDialogHook([path](const platform::CommonDialogRequest& request,
                                             platform::CommonDialogAnswer& answer) {
            EXPECT_EQ(request.kind, platform::CommonDialog::Open);
            EXPECT_FALSE(request.filters.empty());
            // Returning false stands for a cancelled dialog; the answer's file list is then left
            // untouched.
            if (path.empty())
                return false;
            answer.files = {path};
            return true;
        });
    }
};

// Compares the enabled state of the topic commands across a table of selections. Selecting the
// document node gives the same answers as selecting nothing, and ID_STATE_PRE_BRANCH needs a
// single topic other than the main one.
TEST_F(NodeMenuTest, CommandsAreEnabledForTheSelectionTheyActOn)
{
    CBaseNode* pBranch = Child(Main(), 0);
    CBaseNode* pLeaf = Child(pBranch, 0);
    struct Case
    {
        const char* pszSelection;
        std::vector<CDisplayableObject*> selection;
        bool bInsertPicture, bSubBranch, bBranch, bPreBranch, bDelete;
    };
    const std::vector<Case> cases = {
        {"nothing", {}, false, false, false, false, false},
        {"document node", {Root()}, false, false, false, false, false},
        {"main topic", {Main()}, true, true, true, false, true},
        {"branch", {pBranch}, true, true, true, true, true},
        {"leaf", {pLeaf}, true, true, true, true, true},
        {"two topics", {pBranch, pLeaf}, true, true, true, false, true},
    };
    for (const Case& c : cases) {
        m_pDocument->CSelectSet::Clear(false);
        for (CDisplayableObject* pObject : c.selection)
            m_pDocument->ToggleSelect(pObject, false);
        EXPECT_EQ(Enabled(ID_STATE_BRANCH_PICTURE), c.bInsertPicture) << c.pszSelection;
        EXPECT_EQ(Enabled(ID_STATE_SUB_BRANCH), c.bSubBranch) << c.pszSelection;
        EXPECT_EQ(Enabled(ID_STATE_BRANCH), c.bBranch) << c.pszSelection;
        EXPECT_EQ(Enabled(ID_STATE_PRE_BRANCH), c.bPreBranch) << c.pszSelection;
        EXPECT_EQ(Enabled(ID_STATE_DELETE_BRANCH), c.bDelete) << c.pszSelection;
        // Deleting and detaching a picture are offered wherever the menu kept the item.
        EXPECT_TRUE(Enabled(ID_STATE_DELETE_BRANCH_PICTURE)) << c.pszSelection;
        // These two are enabled even with nothing selected. What hides them for a topic without a
        // picture is the building of the menu, which the next test checks.
        EXPECT_TRUE(Enabled(ID_STATE_DETACH_BRANCH_PICTURE)) << c.pszSelection;
    }
}

// Builds the menu straight from the node, without a window or a selection, so it tests which items
// are kept and not whether they are enabled.
TEST_F(NodeMenuTest, TheMenuLeavesOutWhatTheTopicHasNot)
{
    CBaseNode* pBranch = Child(Main(), 0);
    CBaseNode* pLeaf = Child(pBranch, 0);
    // A picture on the second branch.
    auto* pWithPicture = dynamic_cast<CNode*>(Child(Main(), 1));
    ASSERT_NE(pWithPicture, nullptr);
    // The sub-topic gives this branch a section as well, which is why its row below expects both
    // section and picture commands.
    AddNode(pWithPicture, "Under the picture");
    pWithPicture->UpdateProperty("268", WritePicture("nodara-menu-picture.bmp", 8).c_str());
    m_pDocument->UpdateDirtyObjects();
    // Confirms that setting the property really produced a picture; without it the last table row
    // would test nothing.
    ASSERT_NE(PictureOf(pWithPicture), nullptr);

    struct Case
    {
        const char* pszNode;
        CBaseNode* pNode;
        bool bSection, bPicture;
    };
    // Having branches is not enough for the section command: the main topic has three and still
    // goes without it.
    const std::vector<Case> cases = {
        {"main topic with branches", Main(), false, false},
        {"branch with sub-branches", pBranch, true, false},
        {"leaf", pLeaf, false, false},
        {"branch with a picture", pWithPicture, true, true},
    };
    for (const Case& c : cases) {
        HMENU hMenu = CStateEditNodes::BuildNodeMenu(dynamic_cast<CNode*>(c.pNode));
        ASSERT_NE(hMenu, nullptr) << c.pszNode;
        // The ids are collected before DestroyMenu, after which the handle is no longer valid.
        const std::set<UINT> ids = CommandsOf(hMenu);
        ::DestroyMenu(hMenu);
        EXPECT_EQ(ids.count(ID_STATE_DELETE_BRANCH_SECTION), c.bSection ? 1u : 0u) << c.pszNode;
        EXPECT_EQ(ids.count(ID_STATE_DELETE_BRANCH_PICTURE), c.bPicture ? 1u : 0u) << c.pszNode;
        EXPECT_EQ(ids.count(ID_STATE_DETACH_BRANCH_PICTURE), c.bPicture ? 1u : 0u) << c.pszNode;
        // No comment and no icons on any of them.
        EXPECT_EQ(ids.count(ID_STATE_DELETE_COMMENT), 0u) << c.pszNode;
        EXPECT_EQ(ids.count(ID_STATE_DELETE_ICONS), 0u) << c.pszNode;
        // What every topic offers.
        for (UINT nID : {ID_STATE_EDIT_TEXT, ID_STATE_SUB_BRANCH, ID_STATE_BRANCH,
                         ID_STATE_BRANCH_PICTURE, ID_STATE_DELETE_BRANCH})
            EXPECT_EQ(ids.count(nID), 1u) << c.pszNode << " " << nID;
    }
}

TEST_F(NodeMenuTest, ARightClickOnATopicSelectsItAndOpensItsMenu)
{
    CBaseNode* pBranch = Child(Main(), 2);
    // The selection starts on another topic, so finding pBranch selected afterwards proves that
    // the right-click moved it.
    SelectOnly({Main()});
    RightClick(Centre(pBranch));
    EXPECT_EQ(m_pDocument->GetCount(), 1);
    EXPECT_EQ(Selected(), pBranch);
    CBCGPPopupMenu* pMenu = CBCGPPopupMenu::GetActiveMenu();
    ASSERT_NE(pMenu, nullptr);
    EXPECT_TRUE(::IsWindowVisible(pMenu->GetSafeHwnd()));
    // The items show their state for the new selection: a leaf has no section to delete,
    // Edit Text is first and enabled.
    const std::set<UINT> ids = CommandsOf(pMenu->GetHMenu());
    EXPECT_EQ(ids.count(ID_STATE_DELETE_BRANCH_SECTION), 0u);
    CBCGPPopupMenuBar* pBar = pMenu->GetMenuBar();
    // Guards the GetButton(0) calls that follow against an empty menu bar.
    ASSERT_GT(pBar->GetCount(), 3);
    EXPECT_EQ(pBar->GetButton(0)->m_nID, UINT(ID_STATE_EDIT_TEXT));
    EXPECT_FALSE(pBar->GetButton(0)->m_nStyle & TBBS_DISABLED);

    const std::string picture = MenuOutputFolder() + "/mapview-topic-menu.png";
    EXPECT_TRUE(platform::SaveWindowImage(pMenu->GetSafeHwnd(), picture.c_str())) << picture;
    // The topic's menu has to be gone before the second right-click, or GetActiveMenu could still
    // return it and the checks would read the wrong menu.
    pMenu->CloseMenu();
    Pump();

    // On empty map the topic's menu does not open: the map's own does, for the map.
    RightClick(Gdiplus::Point(3, 3));
    pMenu = CBCGPPopupMenu::GetActiveMenu();
    ASSERT_NE(pMenu, nullptr);
    EXPECT_EQ(CommandsOf(pMenu->GetHMenu()).count(ID_STATE_EDIT_TEXT), 0u);
    EXPECT_EQ(Selected(), Root());
}

// Opens a menu in three ways and checks whose it is. The last row is the counter-case: a menu
// opens there too, but it must lack the map's commands and leave a topic selected.
TEST_F(NodeMenuTest, TheMapsBackgroundHasAMenuOfItsOwn)
{
    struct Case
    {
        const char* pszWhat;
        std::function<void()> open;
        bool bOpens;
    };
    const Case cases[] = {
        {"right-click beside the topics", [&] { RightClick(Gdiplus::Point(3, 3)); }, true},
        {"menu key with the map selected",
         [&] {
             SelectOnly({Root()});
             // The position (-1, -1) is how Windows marks a context menu asked for with the
             // keyboard.
             Send(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(m_pView->GetSafeHwnd()),
                  MAKELPARAM(-1, -1));
             Pump();
         },
         true},
        {"right-click on a topic", [&] { RightClick(Centre(Child(Main(), 1))); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        // Starting from the main topic makes the check for Root() meaningful, because the map must
        // become selected as a result of opening its menu.
        SelectOnly({Main()});
        c.open();
        CBCGPPopupMenu* pMenu = CBCGPPopupMenu::GetActiveMenu();
        ASSERT_NE(pMenu, nullptr);
        const std::set<UINT> ids = CommandsOf(pMenu->GetHMenu());
        // Compares two booleans, so a row with bOpens false requires the command to be absent
        // rather than skipping the check.
        EXPECT_EQ(ids.count(ID_STATE_FIT_TO_SCREEN) == 1, c.bOpens);
        EXPECT_EQ(ids.count(ID_STATE_VIEW_AS_MINDMAP) == 1, c.bOpens);
        EXPECT_EQ(ids.count(ID_STATE_NEW_MAP) == 1, c.bOpens);
        EXPECT_EQ(Selected() == Root(), c.bOpens);
        EXPECT_EQ(m_pDocument->GetCount(), 1);
        if (c.bOpens) {
            const std::string picture = MenuOutputFolder() + "/mapview-map-menu.png";
            EXPECT_TRUE(platform::SaveWindowImage(pMenu->GetSafeHwnd(), picture.c_str()));
        }
        pMenu->CloseMenu();
        Pump();
    }
}

TEST_F(NodeMenuTest, TheMenuKeyOpensTheMenuAtTheSelectedTopic)
{
    SelectOnly({Child(Main(), 1)});
    Send(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(m_pView->GetSafeHwnd()), MAKELPARAM(-1, -1));
    Pump();
    CBCGPPopupMenu* pMenu = CBCGPPopupMenu::GetActiveMenu();
    ASSERT_NE(pMenu, nullptr);
    CRect rect;
    pMenu->GetWindowRect(&rect);
    // The expected corner is worked out separately from the menu: topic centre in map coordinates,
    // then the view's coordinates, then the screen. The menu's top left corner must match it
    // exactly.
    const Gdiplus::Point at = m_pDocument->VDocToPaper(Centre(Child(Main(), 1)));
    CPoint expected(at.X, at.Y);
    m_pView->ClientToScreen(&expected);
    EXPECT_EQ(rect.TopLeft(), expected);
    EXPECT_EQ(Selected(), Child(Main(), 1));
}

TEST_F(NodeMenuTest, ABranchPictureIsInsertedReplacedAndDeletedAsOneStepEach)
{
    CBaseNode* pBranch = Child(Main(), 2);
    SelectOnly({pBranch});
    // Undo counts below are relative to this value: inserting makes it +1, replacing +2 and
    // deleting +3.
    const size_t nUndo = UndoNames().size();

    // Cancelled: nothing changes.
    AnswerPictureDialog("");
    Command(ID_STATE_BRANCH_PICTURE);
    EXPECT_EQ(PictureOf(pBranch), nullptr);
    EXPECT_EQ(UndoNames().size(), nUndo);

    const std::string first = WritePicture("nodara-branch-picture.bmp", 16);
    AnswerPictureDialog(first);
    // The value kept is the topic's height, compared with its height after the insertion to show
    // that the topic grew to hold the picture.
    const int nWidthBefore = pBranch->GetBoundingRect().GetRect().Height;
    Command(ID_STATE_BRANCH_PICTURE);
    ASSERT_NE(PictureOf(pBranch), nullptr);
    EXPECT_EQ(std::string(PictureOf(pBranch)->GetPath().GetString()), first);
    EXPECT_GT(pBranch->GetBoundingRect().GetRect().Height, nWidthBefore);
    // An ASSERT, because front() on an empty list would be undefined. The front entry is the
    // newest step.
    ASSERT_EQ(UndoNames().size(), nUndo + 1);
    EXPECT_EQ(UndoNames().front(), "Resource added");
    // The picture shows in the topic: its red is on screen inside the topic's rectangle.
    Pump();
    const std::string shot = MenuOutputFolder() + "/mapview-branch-picture.png";
    EXPECT_TRUE(platform::SaveWindowImage(m_pView->GetSafeHwnd(), shot.c_str())) << shot;
    const Gdiplus::Rect bounds =
        m_pDocument->VDocToPaper(PictureOf(pBranch)->GetBoundingRect().GetRect());
    // The middle of the picture is sampled, away from its edges. The colour counts as the
    // picture's red when red is above 200 and green below 100.
    const COLORREF middle = PixelAt(bounds.X + bounds.Width / 2, bounds.Y + bounds.Height / 2);
    EXPECT_GT(GetRValue(middle), 200) << std::hex << middle;
    EXPECT_LT(GetGValue(middle), 100) << std::hex << middle;

    // A second picture asks first; "No" keeps the first one.
    const std::string second = WritePicture("nodara-branch-picture-2.bmp", 24);
    AnswerPictureDialog(second);
    std::string question;
    // The hook keeps a reference to the local variable question, so the wording of the prompt can
    // be checked after the command returns.
    platform::SetMessageBoxHook([&question](HWND, const char* text, const char*, UINT) {
        question = text;
        return IDNO;
    });
    Command(ID_STATE_BRANCH_PICTURE);
    EXPECT_EQ(question, "Replace current branch picture?");
    EXPECT_EQ(std::string(PictureOf(pBranch)->GetPath().GetString()), first);
    EXPECT_EQ(UndoNames().size(), nUndo + 1);
    // The dialog hook set above is still in place and offers the second file again, so a different
    // answer to the question is what changes the outcome.
    platform::SetMessageBoxHook([](HWND, const char*, const char*, UINT) { return IDYES; });
    Command(ID_STATE_BRANCH_PICTURE);
    EXPECT_EQ(std::string(PictureOf(pBranch)->GetPath().GetString()), second);
    EXPECT_EQ(UndoNames().size(), nUndo + 2);

    Command(ID_STATE_DELETE_BRANCH_PICTURE);
    EXPECT_EQ(PictureOf(pBranch), nullptr);
    EXPECT_EQ(UndoNames().front(), "Picture deleted");
    // Without a picture, deleting does nothing.
    Command(ID_STATE_DELETE_BRANCH_PICTURE);
    // Still +3 after two delete commands: the one that found no picture must not leave an empty
    // step on the undo list.
    EXPECT_EQ(UndoNames().size(), nUndo + 3);

    // Undo brings the picture back.
    m_pDocument->Undo(1);
    m_pDocument->UpdateDirtyObjects();
    // The node is looked up again instead of using pBranch, so the check does not depend on undo
    // keeping the same node object.
    EXPECT_NE(PictureOf(dynamic_cast<CBaseNode*>(Child(Main(), 2))), nullptr);
}

} // namespace
} // namespace mapviewtest
