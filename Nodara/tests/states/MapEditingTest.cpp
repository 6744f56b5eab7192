// Editing a map in its view with the mouse and the keyboard: selection, navigation, adding and
// deleting topics, typing their texts in place, undo and redo, brainstorm mode; and a small map
// typed, saved and opened again.

#include "MapViewFixture.h"
#include "layouts/LayoutMindMap.h"
#include "res/StatesRes.h"
#include "states/StateBrainStormMode.h"
#include "states/StateBranchRelation.h"
#include "states/StateEditPopup.h"
#include "states/StateNormal.h"
#include "states/StateSelectTarget.h"

#include <NdBase/TextView.h>

#include <platform/WindowTest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <functional>

namespace mapviewtest {
namespace {

class MapEditingTest : public MapViewTest
{
protected:
    MapEditingTest()
    {
        BuildMap(4);
        OpenView();
    }

    CStateEditPopup* EditState() const
    {
        return dynamic_cast<CStateEditPopup*>(m_pView->LookupHook("CStateEditPopup"));
    }
    bool Editing() const { return EditState()->IsEditing(); }
    std::string EditorText() const
    {
        CString text;
        EditState()->GetEditor().GetEditor().GetWindowText(text);
        return text.GetString();
    }
    void Select(CBaseNode* pNode)
    {
        m_pDocument->CSelectSet::Clear(false);
        m_pDocument->ToggleSelect(pNode, true);
        Pump();
    }
    std::vector<std::string> Texts(CBaseNode* pNode) const
    {
        std::vector<std::string> texts;
        for (CBaseNode* pSub : pNode->GetSubNodes())
            texts.push_back(TextOf(pSub));
        return texts;
    }
};

TEST_F(MapEditingTest, ClicksSelect)
{
    CBaseNode* pFirst = Child(Main(), 0);
    CBaseNode* pSecond = Child(Main(), 1);
    Click(pFirst);
    EXPECT_EQ(m_pDocument->GetCount(), 1);
    EXPECT_EQ(Selected(), pFirst);

    // Ctrl+click adds; Ctrl+click on a member of a group of two removes it.
    platform::SetTestKeyState(VK_CONTROL, true);
    Click(pSecond, MK_LBUTTON | MK_CONTROL);
    EXPECT_EQ(m_pDocument->GetCount(), 2);
    Click(pFirst, MK_LBUTTON | MK_CONTROL);
    EXPECT_EQ(m_pDocument->GetCount(), 1);
    EXPECT_EQ(Selected(), pSecond);
    // The last selected object stays.
    Click(pSecond, MK_LBUTTON | MK_CONTROL);
    EXPECT_EQ(Selected(), pSecond);
    platform::SetTestKeyState(VK_CONTROL, false);

    // A click beside the map clears the selection (the map itself stays selected).
    ClickAt(Gdiplus::Point(5, 5));
    EXPECT_EQ(m_pDocument->GetCount(), 1);
    EXPECT_EQ(Selected(), Root());
}

TEST_F(MapEditingTest, ASecondClickOnTheSelectedTopicStartsEditing)
{
    CBaseNode* pFirst = Child(Main(), 0);
    Click(pFirst);
    EXPECT_FALSE(Editing());
    Click(pFirst);
    Sleep(GetDoubleClickTime() + 50);
    Pump();
    EXPECT_TRUE(Editing());
    EXPECT_EQ(EditorText(), "Branch 1");
}

TEST_F(MapEditingTest, ArrowKeysFollowTheLayout)
{
    Select(Main());
    Key(VK_RIGHT);
    CBaseNode* pRight = Selected();
    ASSERT_NE(pRight, nullptr);
    EXPECT_EQ(pRight->GetParentNode(), Main());
    EXPECT_GT(pRight->GetFixedPosition(Gdiplus::Point(0, 0)).X,
              Main()->GetFixedPosition(Gdiplus::Point(0, 0)).X);
    Key(VK_LEFT);
    EXPECT_EQ(Selected(), Main());

    Select(Child(Main(), 0)); // right, top
    Key(VK_DOWN);
    EXPECT_EQ(Selected(), Child(Main(), 1));
    Key(VK_UP);
    EXPECT_EQ(Selected(), Child(Main(), 0));

    // With Ctrl the arrows are not the selection's: they move the topic, which stays selected.
    CBaseNode* pTopic = Child(Main(), 0);
    KeyWith(VK_CONTROL, VK_DOWN);
    EXPECT_EQ(Selected(), pTopic);
    EXPECT_EQ(Child(Main(), 1), pTopic);
}

TEST_F(MapEditingTest, InsertAddsASubTopicAndTypingNamesIt)
{
    Select(Child(Main(), 0));
    Key(VK_INSERT);
    CBaseNode* pNew = Child(Child(Main(), 0), 0);
    ASSERT_NE(pNew, nullptr);
    EXPECT_EQ(Selected(), pNew);
    ASSERT_TRUE(Editing()); // the new topic opens for typing
    Type("Hello");
    EXPECT_EQ(EditorText(), "Hello");
    Key(VK_RETURN);
    EXPECT_FALSE(Editing());
    EXPECT_EQ(TextOf(pNew), "Hello");
    EXPECT_EQ(UndoNames(), (std::vector<std::string>{"Name changed Hello", "Add Idea"}));
}

TEST_F(MapEditingTest, EnterAddsASiblingAfterTheTopicAndOnTheMainTopicAChild)
{
    CBaseNode* pFirst = Child(Main(), 0);
    Select(pFirst);
    Key(VK_INSERT);
    Key(VK_ESCAPE);
    Select(pFirst);
    Key(VK_INSERT); // a second child of the first branch
    Key(VK_ESCAPE);
    CBaseNode* pChild = Child(pFirst, 0);
    Select(pChild);
    Key(VK_RETURN);
    Key(VK_ESCAPE);
    ASSERT_EQ(pFirst->GetSubNodes().size(), 3u);
    EXPECT_EQ(Child(pFirst, 0), pChild);
    EXPECT_EQ(Selected(), Child(pFirst, 1)); // right after the topic, not at the end

    Select(Main());
    Key(VK_RETURN);
    Key(VK_ESCAPE);
    EXPECT_EQ(Main()->GetSubNodes().size(), 5u);
    EXPECT_EQ(Selected()->GetParentNode(), Main());

    // Enter on the document node does nothing.
    Select(Root());
    const std::size_t nMain = Root()->GetSubNodes().size();
    Key(VK_RETURN);
    EXPECT_EQ(Root()->GetSubNodes().size(), nMain);
}

TEST_F(MapEditingTest, ShiftEnterPutsATopicBetweenTheTopicAndItsParent)
{
    CBaseNode* pSecond = Child(Main(), 1);
    Select(pSecond);
    KeyWith(VK_SHIFT, VK_RETURN);
    Key(VK_ESCAPE);
    CBaseNode* pBetween = Child(Main(), 1);
    ASSERT_NE(pBetween, pSecond);
    EXPECT_EQ(Texts(pBetween), std::vector<std::string>{"Branch 2"});
    EXPECT_EQ(pSecond->GetParentNode(), pBetween);

    // On a main topic nothing happens and no undo step is recorded.
    const auto names = UndoNames();
    Select(Main());
    KeyWith(VK_SHIFT, VK_RETURN);
    EXPECT_EQ(UndoNames(), names);
}

// The main topic keeps its branches' extents between layouts and measures again only those an
// edit reached: after every kind of edit the map must stand where a layout that measures every
// branch afresh puts it.
TEST_F(MapEditingTest, AfterEachEditTheBranchesStandWhereAFreshLayoutPutsThem)
{
    // Branches of different depths, so that one growing or shrinking moves the others.
    for (int nBranch = 0; nBranch < 4; ++nBranch)
        for (int nTopic = 0; nTopic <= nBranch; ++nTopic)
            AddNode(AddNode(Child(Main(), nBranch), "Topic " + std::to_string(nTopic)), "Leaf");
    m_pDocument->UpdateDirtyObjects();
    auto* pLayout = dynamic_cast<CLayoutMindMap*>(Main()->GetLayout());
    ASSERT_NE(pLayout, nullptr);
    auto rects = [this] {
        std::vector<std::array<int, 4>> all;
        std::vector<CBaseNode*> pending{Root()};
        while (!pending.empty()) {
            CBaseNode* pNode = pending.back();
            pending.pop_back();
            const Gdiplus::Rect r = pNode->GetBoundingRect().GetRect();
            all.push_back({r.X, r.Y, r.Width, r.Height});
            pending.insert(pending.end(), pNode->GetSubNodes().begin(), pNode->GetSubNodes().end());
        }
        return all;
    };
    struct Edit
    {
        const char* pszWhat;
        std::function<void()> run;
    };
    const Edit edits[] = {
        {"a deep topic renamed longer",
         [&] { SetText(Child(Child(Child(Main(), 3), 2), 0), "A leaf with a much longer name"); }},
        {"a sub topic added",
         [&] {
             Select(Child(Child(Main(), 0), 0));
             Key(VK_INSERT);
             Type("New");
             Key(VK_RETURN);
         }},
        {"a branch folded",
         [&] {
             Select(Child(Main(), 2));
             Command(ID_STATE_COLLAPSE);
         }},
        {"a branch unfolded", [&] { Command(ID_STATE_EXPAND); }},
        {"a topic deleted",
         [&] {
             Select(Child(Child(Main(), 3), 1));
             Key(VK_DELETE);
         }},
        {"the deletion undone", [&] { KeyWith(VK_CONTROL, 'Z'); }},
        {"and redone", [&] { KeyWith(VK_CONTROL, 'Y'); }},
        {"a topic moved down among its siblings",
         [&] {
             Select(Child(Child(Main(), 2), 0));
             KeyWith(VK_CONTROL, VK_DOWN);
         }},
        {"a topic with its leaf cut and pasted into another branch",
         [&] {
             Select(Child(Child(Main(), 3), 0));
             Command(ID_EDIT_CUT);
             Select(Child(Main(), 1));
             Command(ID_EDIT_PASTE);
         }},
        {"a branch renamed shorter", [&] { SetText(Child(Main(), 1), "B"); }},
        {"a branch added",
         [&] {
             Select(Main());
             Key(VK_INSERT);
             Type("Branch 5");
             Key(VK_RETURN);
         }},
        {"a branch moved up",
         [&] {
             Select(Child(Main(), 2));
             KeyWith(VK_CONTROL, VK_UP);
         }},
        {"a branch deleted",
         [&] {
             Select(Child(Main(), 0));
             Key(VK_DELETE);
         }},
        {"the branch deletion undone", [&] { KeyWith(VK_CONTROL, 'Z'); }},
    };
    for (const Edit& edit : edits) {
        edit.run();
        m_pDocument->UpdateDirtyObjects();
        Pump();
        const auto laidOut = rects();
        pLayout->UpdateLayout();
        EXPECT_EQ(rects(), laidOut) << edit.pszWhat;
    }
}

TEST_F(MapEditingTest, DeleteSelectsTheParentAndUndoBringsTheTopicBack)
{
    CBaseNode* pSecond = Child(Main(), 1);
    Select(pSecond);
    Key(VK_DELETE);
    EXPECT_EQ(Texts(Main()), (std::vector<std::string>{"Branch 1", "Branch 3", "Branch 4"}));
    EXPECT_EQ(Selected(), Main());
    ASSERT_FALSE(UndoNames().empty());
    EXPECT_EQ(UndoNames().front(), "Delete");

    KeyWith(VK_CONTROL, 'Z');
    EXPECT_EQ(Texts(Main()),
              (std::vector<std::string>{"Branch 1", "Branch 2", "Branch 3", "Branch 4"}));
    KeyWith(VK_CONTROL, 'Y');
    EXPECT_EQ(Main()->GetSubNodes().size(), 3u);

    // Several at once: the main topic above them is selected.
    m_pDocument->CSelectSet::Clear(false);
    m_pDocument->ToggleSelect(Child(Main(), 0), false);
    m_pDocument->ToggleSelect(Child(Main(), 1), true);
    Key(VK_DELETE);
    EXPECT_EQ(Texts(Main()), std::vector<std::string>{"Branch 4"});
    EXPECT_EQ(Selected(), Main());
}

TEST_F(MapEditingTest, TypingOpensTheEditorAndEscapeKeepsTheOldText)
{
    CBaseNode* pFirst = Child(Main(), 0);
    Select(pFirst);
    const std::size_t nSteps = UndoNames().size();

    // Ctrl+letter and Tab do not open the editor.
    platform::SetTestKeyState(VK_CONTROL, true);
    Char('x');
    platform::SetTestKeyState(VK_CONTROL, false);
    Char('\t');
    EXPECT_FALSE(Editing());

    Char('N'); // the first letter is not lost
    ASSERT_TRUE(Editing());
    Type("ew");
    EXPECT_EQ(EditorText(), "New");
    Key(VK_ESCAPE);
    EXPECT_FALSE(Editing());
    EXPECT_EQ(TextOf(pFirst), "Branch 1");
    EXPECT_EQ(UndoNames().size(), nSteps);

    // F2 edits; an unchanged text records nothing; two lines keep a line feed alone.
    Key(VK_F2);
    ASSERT_TRUE(Editing());
    Key(VK_RETURN);
    EXPECT_EQ(UndoNames().size(), nSteps);
    Key(VK_F2);
    EditState()->SetEditorText("two\r\nlines");
    Key(VK_RETURN);
    EXPECT_EQ(TextOf(pFirst), "two\nlines");
}

TEST_F(MapEditingTest, TheEditorOpensOverTheTextInItsColours)
{
    CBaseNode* pFirst = Child(Main(), 0);
    Select(pFirst);
    Key(VK_F2);
    ASSERT_TRUE(Editing());
    CEditPopupView& frame = EditState()->GetEditor();
    CRect rect;
    frame.GetWindowRect(&rect);
    m_pView->ScreenToClient(&rect);
    auto* pText = dynamic_cast<CTextView*>(dynamic_cast<CNode*>(pFirst)->GetObjectA("CTextView"));
    const Gdiplus::Rect bounds = pText->GetBoundingRect().GetRect();
    const Gdiplus::Point at = m_pDocument->VDocToPaper(Gdiplus::Point(bounds.X, bounds.Y));
    // The frame's bar sits 8 pixels left of the text at full size.
    EXPECT_EQ(rect.left, at.X - 8);
    EXPECT_EQ(rect.top, at.Y - 2);
    // A transparent text on a transparent node shows the map's background.
    EXPECT_EQ(frame.GetBackgroundColor(), 0xFFFFFFFFu);
    const std::string path =
        (std::filesystem::temp_directory_path() / "mapview-editor.png").string();
    platform::SaveWindowImage(m_pView->GetSafeHwnd(), path.c_str());
    Key(VK_ESCAPE);
}

TEST_F(MapEditingTest, TypingPastTheRightEdgeScrollsTheMap)
{
    // The first branch close to the window's right edge.
    CBaseNode* pFirst = Child(Main(), 0);
    const Gdiplus::Point centre = pFirst->GetFixedPosition(Gdiplus::Point(0, 0));
    m_pView->CenterOn(centre.X - 250, centre.Y);
    Pump();
    const CPoint before = m_pView->GetScrollPosition();
    Select(pFirst);
    Key(VK_F2);
    ASSERT_TRUE(Editing());
    Key(VK_END);
    Type(" and a good deal more text that runs well past the right edge of the window");
    Pump();
    EXPECT_GT(m_pView->GetScrollPosition().x, before.x);
    Key(VK_ESCAPE);
}

TEST_F(MapEditingTest, TheEditorStillSizesItselfWhenTheTextViewIsGone)
{
    CBaseNode* pFirst = Child(Main(), 0);
    Select(pFirst);
    Key(VK_F2);
    ASSERT_TRUE(Editing());
    CEditPopup& editor = EditState()->GetEditor().GetEditor();
    auto* pText = dynamic_cast<CTextView*>(dynamic_cast<CNode*>(pFirst)->GetObjectA("CTextView"));
    dynamic_cast<CNode*>(pFirst)->RemoveObject(pText);
    pText->Delete();
    ASSERT_EQ(editor.GetTextView(), nullptr);
    editor.SetWindowText("a much longer text than before");
    editor.OnRequestResize(CRect(9, 2, 30, 22));
    CRect rect;
    editor.GetWindowRect(&rect);
    EXPECT_GT(rect.Width(), 100);
    Key(VK_ESCAPE);
}

TEST_F(MapEditingTest, BrainstormAddsIdeasAndDropsUntouchedOnes)
{
    CBaseNode* pFirst = Child(Main(), 0);
    Select(pFirst);
    Key(VK_F3); // on: a new idea under the selected topic, open for typing
    auto* pMode = dynamic_cast<CStateBrainStormMode*>(m_pView->LookupHook("CStateBrainStormMode"));
    ASSERT_TRUE(pMode->IsActive());
    ASSERT_EQ(pFirst->GetSubNodes().size(), 1u);
    ASSERT_TRUE(Editing());
    Type("one");
    Key(VK_RETURN); // stored, and the next idea under the same parent
    ASSERT_EQ(pFirst->GetSubNodes().size(), 2u);
    EXPECT_EQ(TextOf(Child(pFirst, 0)), "one");
    EXPECT_TRUE(Editing());

    // Escape in the editor reaches the view too and leaves the mode; the untouched idea is
    // dropped and its parent selected.
    Key(VK_ESCAPE);
    EXPECT_FALSE(pMode->IsActive());
    EXPECT_EQ(Texts(pFirst), std::vector<std::string>{"one"});
    EXPECT_EQ(Selected(), pFirst);
}

TEST_F(MapEditingTest, DeletingABranchSectionKeepsItsSubTopicsInOrder)
{
    CBaseNode* pSecond = Child(Main(), 1);
    for (const char* pszText : {"a", "b", "c"})
        AddNode(pSecond, pszText);
    m_pDocument->UpdateDirtyObjects();
    Select(pSecond);
    Command(32887);
    EXPECT_EQ(Texts(Main()),
              (std::vector<std::string>{"Branch 1", "a", "b", "c", "Branch 3", "Branch 4"}));
    EXPECT_EQ(Selected(), Main());
    EXPECT_EQ(UndoNames().front(), "Current branch deleted");

    // A main topic is left alone.
    Select(Main());
    Command(32887);
    EXPECT_EQ(Root()->GetSubNodes().size(), 1u);
}

TEST_F(MapEditingTest, SeveralStepsUndoneAtOnce)
{
    for (int i = 0; i < 4; ++i) {
        Select(Main());
        Key(VK_INSERT);
        Key(VK_ESCAPE);
    }
    ASSERT_EQ(Main()->GetSubNodes().size(), 8u);
    m_pView->SendMessage(0x8000 + 404, 3); // three entries chosen in the frame's undo list
    Pump();
    EXPECT_EQ(Main()->GetSubNodes().size(), 5u);
    m_pView->SendMessage(0x8000 + 403, 2);
    Pump();
    EXPECT_EQ(Main()->GetSubNodes().size(), 7u);

    // While the editor is open, the undo key is the editor's.
    Select(Main());
    Key(VK_F2);
    ASSERT_TRUE(Editing());
    KeyWith(VK_CONTROL, 'Z');
    EXPECT_EQ(Main()->GetSubNodes().size(), 7u);
    Key(VK_ESCAPE);
}

TEST_F(MapEditingTest, DraggingTheEdgesOfAWrappedText)
{
    // A wrapped text 100 units wide, long enough to need more.
    CBaseNode* pFirst = Child(Main(), 0);
    auto* pText = dynamic_cast<CTextView*>(dynamic_cast<CNode*>(pFirst)->GetObjectA("CTextView"));
    pText->SetText("a text long enough to wrap over several lines of its own");
    pText->DoWordWrap(true);
    pText->SetTextWidth(100);
    m_pDocument->UpdateDirtyObjects();
    Select(pFirst);

    struct Case
    {
        const char* pszEdge;
        int nGrab;     // map x of the press, from the text's left
        int nDragTo;   // map x of the release, from the text's left
        int nExpected; // the width given to the text
    };
    const Case cases[] = {
        {"right inwards as far as it goes", 99, 0, 53}, // the marker stops 50 units in
        {"left inwards as far as it goes", 1, 200, 50},
    };
    for (const Case& c : cases) {
        pText->SetTextWidth(100);
        m_pDocument->UpdateDirtyObjects();
        Pump();
        const Gdiplus::Rect r = pText->GetBoundingRect().GetRect();
        ASSERT_EQ(r.Width, 100) << c.pszEdge;
        const int y = r.Y + r.Height / 2;
        const Gdiplus::Point press = m_pDocument->VDocToPaper(Gdiplus::Point(r.X + c.nGrab, y));
        const Gdiplus::Point release = m_pDocument->VDocToPaper(Gdiplus::Point(r.X + c.nDragTo, y));
        Send(WM_MOUSEMOVE, 0, MAKELPARAM(press.X, press.Y));
        Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(press.X, press.Y));
        ASSERT_TRUE(EditState()->IsActive()) << c.pszEdge;
        Send(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(release.X, release.Y));
        Send(WM_LBUTTONUP, 0, MAKELPARAM(release.X, release.Y));
        Pump();
        m_pDocument->UpdateDirtyObjects();
        // The text re-wraps within the width given and measures its lines anew (up to 4 more).
        const int nWidth = pText->GetBoundingRect().GetRect().Width;
        EXPECT_LE(nWidth, c.nExpected + 4) << c.pszEdge;
        EXPECT_GE(nWidth, c.nExpected - 10) << c.pszEdge;
        EXPECT_EQ(UndoNames().front(), "Width changed") << c.pszEdge;
        EXPECT_FALSE(EditState()->IsActive());
    }
}

/// The command's state as a menu would show it.
class CEditingProbeCmdUI : public CCmdUI
{
public:
    void Enable(BOOL bOn = TRUE) override { m_bEnabled = bOn != FALSE; }
    void SetCheck(int nCheck = 1) override { m_nCheck = nCheck; }
    bool m_bEnabled = false;
    int m_nCheck = -1;
};

TEST_F(MapEditingTest, ABranchConnectionFromPressToRelease)
{
    auto* pState = dynamic_cast<CStateBranchRelation*>(m_pView->LookupHook("CStateBranchRelation"));
    ASSERT_NE(pState, nullptr);
    CEditingProbeCmdUI ui;
    ui.m_nID = ID_STATE_BRANCH_CONNECTION;
    m_pView->OnCmdMsg(ui.m_nID, CN_UPDATE_COMMAND_UI, &ui, nullptr);
    EXPECT_TRUE(ui.m_bEnabled);

    Command(ID_STATE_BRANCH_CONNECTION);
    ASSERT_TRUE(pState->IsActive());
    CBaseNode* pSource = Child(Main(), 0);
    CBaseNode* pTarget = Child(Main(), 2);
    // Ctrl+click on empty map keeps the gesture.
    platform::SetTestKeyState(VK_CONTROL, true);
    ClickAt(Gdiplus::Point(5, 5), MK_LBUTTON | MK_CONTROL);
    platform::SetTestKeyState(VK_CONTROL, false);
    EXPECT_TRUE(pState->IsActive());

    const Gdiplus::Point from =
        m_pDocument->VDocToPaper(pSource->GetFixedPosition(Gdiplus::Point(0, 0)));
    const Gdiplus::Point to =
        m_pDocument->VDocToPaper(pTarget->GetFixedPosition(Gdiplus::Point(0, 0)));
    Send(WM_MOUSEMOVE, 0, MAKELPARAM(from.X, from.Y));
    Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.X, from.Y));
    EXPECT_EQ(pState->GetSource(), pSource);
    Send(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.X, to.Y));
    Send(WM_LBUTTONUP, 0, MAKELPARAM(to.X, to.Y));
    Pump();
    EXPECT_FALSE(pState->IsActive());
    EXPECT_EQ(pSource->GetResourceList().size(), 1u);
    ASSERT_FALSE(UndoNames().empty());
    EXPECT_EQ(UndoNames().front(), "Branch connection added");
}

TEST_F(MapEditingTest, TargetSelectionSendsItsCommandWhereverTheClickLands)
{
    auto* pTarget = dynamic_cast<CStateSelectTarget*>(m_pView->LookupHook("CStateSelectTarget"));
    ASSERT_NE(pTarget, nullptr);
    // A new main topic where the user points: command 32839 hands over to target selection.
    const std::size_t nMain = Root()->GetSubNodes().size();
    Command(32839);
    ASSERT_TRUE(pTarget->IsActive());
    ClickAt(Gdiplus::Point(100, 100));
    Key(VK_ESCAPE); // leave the new topic's editor
    EXPECT_FALSE(pTarget->IsActive());
    EXPECT_EQ(Root()->GetSubNodes().size(), nMain + 1);

    // Without commands a click sends nothing.
    pTarget->Activate(true);
    const auto names = UndoNames();
    ClickAt(Gdiplus::Point(100, 100));
    EXPECT_FALSE(pTarget->IsActive());
    EXPECT_EQ(UndoNames(), names);
}

TEST_F(MapEditingTest, TopicsOfAMapOpenedAgainAreClickedAsBefore)
{
    // The first file holds no tasks; opening it gives every topic one, which the second keeps.
    const std::filesystem::path dir = std::filesystem::temp_directory_path();
    const std::string paths[] = {(dir / "mapview-clicks-1.ndm").string(),
                                 (dir / "mapview-clicks-2.ndm").string()};
    ASSERT_TRUE(m_pDocument->OnSaveDocument(paths[0].c_str()));
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(paths[i]);
        m_pView->DestroyWindow(); // the view deletes itself
        m_pView = nullptr;
        Pump();
        delete m_pDocument;
        m_pDocument = new CMindMapDoc;
        m_pDocument->m_bAutoDelete = FALSE;
        ASSERT_TRUE(m_pDocument->OnOpenDocument(paths[i].c_str()));
        OpenView();
        ASSERT_EQ(Root()->GetSubNodes().size(), 1u);
        m_pMain = Root()->GetSubNodes().front();
        ASSERT_EQ(Main()->GetSubNodes().size(), 4u);
        for (CBaseNode* pBranch : Main()->GetSubNodes()) {
            Click(pBranch);
            EXPECT_EQ(Selected(), pBranch) << TextOf(pBranch);
        }
        if (i == 0)
            ASSERT_TRUE(m_pDocument->OnSaveDocument(paths[1].c_str()));
    }
    for (const std::string& path : paths)
        std::filesystem::remove(path);
}

TEST_F(MapEditingTest, ATypedMapSavedAndOpenedAgainIsTheSame)
{
    Select(Main());
    Key(VK_INSERT);
    Type("Alpha");
    Key(VK_RETURN);
    Key(VK_RETURN); // a sibling of Alpha
    Type("Beta");
    Key(VK_RETURN);
    Key(VK_INSERT); // a child of Beta
    Type("Gamma");
    Key(VK_RETURN);
    const std::vector<std::string> expected = Texts(Main());
    ASSERT_EQ(expected.size(), 6u);
    m_pView->Invalidate();
    Pump();
    const char* pszDir = std::getenv("NODARA_RENDER_DIR");
    const std::string picture =
        (pszDir && *pszDir ? std::filesystem::path(pszDir) : std::filesystem::temp_directory_path())
        / "mapview-typed.png";
    EXPECT_TRUE(platform::SaveWindowImage(m_pView->GetSafeHwnd(), picture.c_str()));
    // The layouts ran after each change: no two branches of the main topic overlap.
    for (CBaseNode* pA : Main()->GetSubNodes())
        for (CBaseNode* pB : Main()->GetSubNodes()) {
            if (pA == pB)
                continue;
            Gdiplus::Rect a;
            Gdiplus::Rect b;
            pA->GetFilteredBoundingRect(a, 0);
            pB->GetFilteredBoundingRect(b, 0);
            EXPECT_FALSE(a.IntersectsWith(b)) << TextOf(pA) << " / " << TextOf(pB);
        }
    EXPECT_EQ(expected[4], "Alpha");
    EXPECT_EQ(expected[5], "Beta");

    const std::string path =
        (std::filesystem::temp_directory_path() / "mapview-typed.ndm").string();
    ASSERT_TRUE(m_pDocument->OnSaveDocument(path.c_str()));

    CMindMapDoc reopened;
    reopened.m_bAutoDelete = FALSE;
    ASSERT_TRUE(reopened.OnOpenDocument(path.c_str()));
    auto* pRoot = dynamic_cast<CBaseNode*>(reopened.GetDocumentNode());
    ASSERT_NE(pRoot, nullptr);
    ASSERT_EQ(pRoot->GetSubNodes().size(), 1u);
    CBaseNode* pMain = pRoot->GetSubNodes().front();
    EXPECT_EQ(TextOf(pMain), "Centre");
    EXPECT_EQ(Texts(pMain), expected);
    EXPECT_EQ(Texts(Child(pMain, 5)), std::vector<std::string>{"Gamma"});
    // The same places, so the same picture.
    for (int i = 0; i < 6; ++i) {
        const Gdiplus::Rect before = Child(Main(), i)->GetBoundingRect().GetRect();
        const Gdiplus::Rect after = Child(pMain, i)->GetBoundingRect().GetRect();
        EXPECT_TRUE(before.Equals(after)) << i;
    }
    std::filesystem::remove(path);
}

} // namespace
} // namespace mapviewtest
