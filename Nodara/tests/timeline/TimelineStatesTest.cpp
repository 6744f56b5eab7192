// The states of a map view over a time line: its commands, node entry, detach and filter.

#include "../states/MapViewFixture.h"
#include "document/LookupHookT.h"
#include "res/StatesRes.h"
#include "res/resource.h"
#include "states/StateTextNote.h"
#include "states/StateTimeBarSelection.h"
#include "timeline/StateDetachObjectTL.h"
#include "timeline/StateEditNodesTimeLine.h"
#include "timeline/StateFilterTimeLine.h"
#include "timeline/StateTimeline.h"
#include "timeline/TimeLineDocumentNode.h"

#include <BCGPPopupMenu.h>

#include <platform/DialogTest.h>

#include <set>
#include <string>
#include <vector>

namespace mapviewtest {
namespace {

// CCmdUI's own Enable and SetCheck act on a menu item or control. These overrides store the values
// instead, so an update handler can be asked for its answer with no menu on screen.
struct TimelineCmdUI : CCmdUI
{
    void Enable(BOOL bOn) override { m_bEnabled = bOn != FALSE; }
    void SetCheck(int nCheck) override { m_nCheck = nCheck; }
    // The start values stand for a handler that sets nothing: it reads as disabled, and its check
    // of -1 matches neither 0 nor 1.
    bool m_bEnabled = false;
    int m_nCheck = -1;
};

// Fixture for a view over a time line. A test calls BuildLine first, since that makes the line,
// hooks the message box and opens the view. It then sends commands or messages to the view and
// reads the outcome from the document, the undo names, the states' update handlers and m_messages.
class TimelineStatesTest : public MapViewTest
{
protected:
    /// A time line with main topics "A" and "B", or one main topic "A" with a sub topic.
    void BuildLine(bool bTwoMains)
    {
        CDocumentNode* pRoot = m_pDocument->GetStyleDocumentNode("CTimeLineDocumentNode");
        ASSERT_NE(pRoot, nullptr);
        // The line becomes the document's root before topics are added, so "A" and "B" hang below
        // it.
        m_pDocument->SetDocumentNode(pRoot);
        m_pMain = AddNode(pRoot, "A");
        if (bTwoMains)
            AddNode(pRoot, "B");
        else
            AddNode(m_pMain, "A.1");
        m_pDocument->UpdateDirtyObjects();
        // Undo goes on after the topics are built, so building them adds no entries. The expand
        // test relies on this when it compares the undo count with its number of runs.
        m_pDocument->EnableUndo(true);
        // Hooked before the view opens, so messages shown while opening are collected too.
        // Answering IDOK keeps a modal box from blocking the test.
        platform::SetMessageBoxHook([this](HWND, const char* text, const char*, UINT) {
            m_messages.emplace_back(text);
            return IDOK;
        });
        OpenView();
    }
    // The hook captures this, so it has to go before the fixture does.
    void TearDown() override { platform::SetMessageBoxHook(nullptr); }

    CTimeLineDocumentNode* Line() const { return GetTimeLineDocumentNode(m_pDocument); }
    // Asks a state about a command as MFC does, with CN_UPDATE_COMMAND_UI and the CCmdUI as extra
    // data. The expectation fails if the state does not handle the id, so a greyed command can't
    // be confused with an unknown one.
    TimelineCmdUI Update(CState* pState, UINT nID)
    {
        TimelineCmdUI ui;
        ui.m_nID = nID;
        EXPECT_TRUE(pState->OnCmdMsg(nID, CN_UPDATE_COMMAND_UI, &ui, nullptr));
        return ui;
    }
    void SelectOnly(CDisplayableObject* pObject)
    {
        // Clears first, because ToggleSelect adds to whatever is already selected.
        static_cast<CSelectSet*>(m_pDocument)->Clear(false);
        m_pDocument->ToggleSelect(pObject, true);
    }

    std::vector<std::string> m_messages;
};

TEST_F(TimelineStatesTest, ATimeLineViewHasItsOwnStates)
{
    // The time line's states must replace the tree's, not join them: the lookup for
    // CStateEditNodesTimeLine has to succeed while the one for the name "CStateEditNodes" finds
    // nothing.
    BuildLine(true);
    EXPECT_NE(LookupHookT<CStateTimeline>(m_pView), nullptr);
    EXPECT_NE(LookupHookT<CStateEditNodesTimeLine>(m_pView), nullptr);
    EXPECT_NE(LookupHookT<CStateTimeBarSelection>(m_pView), nullptr);
    EXPECT_NE(LookupHookT<CStateDetachObjectTL>(m_pView), nullptr);
    EXPECT_NE(LookupHookT<CStateFilterTimeLine>(m_pView), nullptr);
    // None of the tree's branch moving, brainstorming or plain node editing.
    for (const char* pszName : {"CStateBranchMoveMM", "CStateBrainStormMode", "CStateEditNodes",
                                "CStateFilter", "CStateDetachObject"})
        EXPECT_EQ(m_pView->LookupHook(pszName), nullptr) << pszName;
}

TEST_F(TimelineStatesTest, ExpandAndCompressStopAtTheLimitsAndEachRunIsOneUndoStep)
{
    BuildLine(true);
    CState* pState = LookupHookT<CStateTimeline>(m_pView);
    ASSERT_NE(pState, nullptr);
    CTimeLineDocumentNode* pLine = Line();
    ASSERT_NE(pLine, nullptr);

    EXPECT_TRUE(Update(pState, ID_TIMELINE_EXPAND).m_bEnabled);
    int nRuns = 0;
    // The update handler ends the loop by greying the command at the limit. The cap of 100 stops a
    // command that never greys from hanging the test.
    while (Update(pState, ID_TIMELINE_EXPAND).m_bEnabled && nRuns < 100) {
        Command(ID_TIMELINE_EXPAND);
        ++nRuns;
    }
    EXPECT_EQ(pLine->GetTimeLineWidth(), 8000);
    // One entry per run: runs must not be merged into a single step.
    EXPECT_EQ(UndoNames().size(), static_cast<size_t>(nRuns));
    EXPECT_EQ(UndoNames().front(), "Timeline expanded");

    // nRuns carries on from the first loop, so after 10 expansions, for example, up to 190
    // compressions fit under the cap of 200.
    while (Update(pState, ID_TIMELINE_COMPRESS).m_bEnabled && nRuns < 200) {
        Command(ID_TIMELINE_COMPRESS);
        ++nRuns;
    }
    EXPECT_EQ(pLine->GetTimeLineWidth(), 500);
    EXPECT_EQ(UndoNames().front(), "Timeline compressed");
    // At the lower limit the way back has to be open again.
    EXPECT_TRUE(Update(pState, ID_TIMELINE_EXPAND).m_bEnabled);
}

TEST_F(TimelineStatesTest, FlatAndLevelDisplayAreARadioPairAndBreaksToggle)
{
    BuildLine(true);
    CState* pState = LookupHookT<CStateTimeline>(m_pView);
    ASSERT_NE(pState, nullptr);
    struct Case
    {
        UINT nCommand;
        bool bFlat;
        const char* pszUndo;
    };
    // Level comes first, so the second command is a real switch to flat whichever display the line
    // started with.
    for (const Case& c : {Case{ID_TIMELINE_LEVEL, false, "Level timeline"},
                          Case{ID_TIMELINE_FLAT, true, "Flat timeline"}}) {
        Command(c.nCommand);
        EXPECT_EQ(Line()->IsShowFlatStructure(), c.bFlat);
        // After the level command, flat must read 0 and level 1. A handler that sets no check
        // would leave -1 and fail.
        EXPECT_EQ(Update(pState, ID_TIMELINE_FLAT).m_nCheck, c.bFlat ? 1 : 0);
        EXPECT_EQ(Update(pState, ID_TIMELINE_LEVEL).m_nCheck, c.bFlat ? 0 : 1);
        EXPECT_EQ(UndoNames().front(), c.pszUndo);
    }
    // The start value is read, not assumed. bBreaks holds the old setting, which is why the
    // expected check below is its reverse: false before means 1 after.
    const bool bBreaks = Line()->IsBreakTimeline();
    Command(ID_TIMELINE_BREAKS);
    EXPECT_NE(Line()->IsBreakTimeline(), bBreaks);
    EXPECT_EQ(Update(pState, ID_TIMELINE_BREAKS).m_nCheck, bBreaks ? 0 : 1);
    EXPECT_EQ(UndoNames().front(), "Toggle time breaks");
}

TEST_F(TimelineStatesTest, TheFirstMouseMoveAsksForATimeScaleOnce)
{
    BuildLine(true);
    auto* pState = LookupHookT<CStateEditNodesTimeLine>(m_pView);
    ASSERT_NE(pState, nullptr);
    // Precondition: the request for a time scale is expected because the document has none yet.
    ASSERT_EQ(m_pDocument->GetTimeType(), nullptr);
    m_messages.clear();
    // The x position changes from 100 to 102, so these are three distinct moves, yet one message
    // may result.
    for (int i = 0; i < 3; ++i)
        Send(WM_MOUSEMOVE, 0, MAKELPARAM(100 + i, 100));
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0],
              "You must first select a timescale before you can enter time information.");
    EXPECT_FALSE(pState->IsTimeScaleCheckPending());
}

TEST_F(TimelineStatesTest, NodeEntryDropsExactlyOneQueuedEditTextCommand)
{
    BuildLine(true);
    // The drop works on this window's message queue, so the test posts there without dispatching.
    // WM_NULL goes in first, so the command has to be found behind another message.
    HWND hWnd = m_parent.GetSafeHwnd();
    // Nothing queued: nothing dropped.
    EXPECT_FALSE(CStateEditNodesTimeLine::DropPendingEditText(hWnd));
    ::PostMessage(hWnd, WM_NULL, 0, 0);
    ::PostMessage(hWnd, WM_COMMAND, ID_STATE_EDIT_TEXT, 0);
    ::PostMessage(hWnd, WM_COMMAND, ID_STATE_EDIT_TEXT, 0);
    EXPECT_TRUE(CStateEditNodesTimeLine::DropPendingEditText(hWnd));
    int nLeft = 0;
    MSG msg;
    // Empties the queue and adds 1 for a matching command, 0 for anything else. Two were posted
    // and one dropped, so one must be left.
    while (::PeekMessage(&msg, hWnd, 0, 0, PM_REMOVE))
        nLeft += msg.message == WM_COMMAND && msg.wParam == ID_STATE_EDIT_TEXT;
    EXPECT_EQ(nLeft, 1);
}

TEST_F(TimelineStatesTest, InsertingATopicOpensNoEditorAndNewMapIsGreyed)
{
    BuildLine(true);
    m_messages.clear();
    SelectOnly(m_pMain);
    const size_t nBefore = m_pMain->GetSubNodes().size();
    Command(ID_STATE_SUB_BRANCH);
    // Lets queued messages run before the checks; an editor requested by a posted command would
    // otherwise appear too late to be noticed.
    Pump();
    EXPECT_EQ(m_pMain->GetSubNodes().size(), nBefore + 1);
    EXPECT_EQ(m_pView->GetActiveState(), nullptr) << "no in-place editor";
    // Without a time scale the entry ends with the request for one.
    EXPECT_EQ(m_messages.size(), 1u);

    auto* pState = LookupHookT<CStateEditNodesTimeLine>(m_pView);
    // Update also requires the command to be handled, so New Map must be greyed by this state, not
    // just ignored.
    EXPECT_FALSE(Update(pState, ID_STATE_NEW_MAP).m_bEnabled);
}

TEST_F(TimelineStatesTest, ACommentOnATimeLineOpensReadOnly)
{
    BuildLine(true);
    SelectOnly(m_pMain);
    Command(ID_INSERT_COMMENT);
    Pump();
    auto* pNotes = LookupHookT<CStateTextNote>(m_pView);
    ASSERT_NE(pNotes, nullptr);
    EXPECT_TRUE(pNotes->GetPopup().IsVisible());
    // The popup is shown but not in editing mode, which is what read-only means here.
    EXPECT_FALSE(pNotes->IsEditing());
}

TEST_F(TimelineStatesTest, OnlyFloatingObjectsCanBeDetached)
{
    BuildLine(false);
    auto* pState = LookupHookT<CStateDetachObjectTL>(m_pView);
    ASSERT_NE(pState, nullptr);
    // Covers both levels, main topic "A" and its sub topic "A.1"; neither is floating.
    for (CBaseNode* pNode : {m_pMain, Child(m_pMain, 0)}) {
        SelectOnly(pNode);
        EXPECT_FALSE(Update(pState, ID_STATE_DETACH_BRANCH).m_bEnabled);
        EXPECT_FALSE(Update(pState, ID_DETACH_AS_NEW_MAP).m_bEnabled);
    }
}

TEST_F(TimelineStatesTest, ALineWithOneMainTopicIsUnfilteredOnIt)
{
    BuildLine(false);
    auto* pFilter = LookupHookT<CStateFilterTimeLine>(m_pView);
    ASSERT_NE(pFilter, nullptr);
    EXPECT_FALSE(pFilter->HasSeveralMainNodes(false));
    // With a single main topic, that topic and not the document's root counts as the unfiltered
    // view.
    EXPECT_EQ(pFilter->GetUnfilteredRoot(), m_pMain);
    // Setting the filter to "A" succeeds but doesn't count as filtering, because "A" is already
    // the unfiltered root.
    ASSERT_TRUE(pFilter->SetFilter(m_pMain));
    EXPECT_FALSE(pFilter->IsFiltered());

    CBaseNode* pSub = Child(m_pMain, 0);
    SelectOnly(pSub);
    EXPECT_TRUE(pFilter->CanFilter());
    Command(ID_STATE_FILTER);
    EXPECT_EQ(m_pDocument->GetDrawNode(), pSub);
    EXPECT_TRUE(pFilter->IsFiltered());
    Command(ID_STATE_FILTER_OFF);
    // Switching the filter off leads back to "A", not to the line itself.
    EXPECT_EQ(m_pDocument->GetDrawNode(), m_pMain);

    // The root itself is never a filter.
    SelectOnly(Root());
    EXPECT_FALSE(pFilter->CanFilter());
}

TEST_F(TimelineStatesTest, TheTitleNamesTheFilterBranchOrTheDocument)
{
    BuildLine(true);
    CTimeLineDocumentNode* pLine = Line();
    // The qualified call bypasses any override and sets the title as written. The title node must
    // show "Plan", without the extension and the modified mark.
    m_pDocument->CDocument::SetTitle("Plan.ndp*");
    m_pDocument->SetDrawNode(pLine);
    pLine->BuildTimeLine(pLine);
    ASSERT_NE(pLine->GetTitleNode(), nullptr);
    EXPECT_EQ(TextOf(pLine->GetTitleNode()), "Plan");

    auto* pFilter = LookupHookT<CStateFilterTimeLine>(m_pView);
    // With two main topics, "A" is a true filter here. The line is rebuilt from it before the
    // title is read again.
    ASSERT_TRUE(pFilter->SetFilter(m_pMain));
    pLine->BuildTimeLine(m_pMain);
    EXPECT_EQ(TextOf(pLine->GetTitleNode()), "A");
    // Above the axis.
    Gdiplus::RectF axis;
    ASSERT_TRUE(pLine->GetTimeLineRect(axis));
    // Y grows downwards, so a bottom edge smaller than the axis top means the title lies wholly
    // above it.
    EXPECT_LT(pLine->GetTitleNode()->GetBoundingRect().bottom, axis.Y);
}

/// Every command id of the menu, submenus included.
std::set<UINT> TimelineMenuCommands(HMENU hMenu)
{
    // A set, so an id found in several submenus is kept once; a count of 1 proves presence, not a
    // single occurrence.
    std::set<UINT> ids;
    for (int i = 0; i < ::GetMenuItemCount(hMenu); ++i) {
        // Submenus are tested first because GetMenuItemID gives -1 for them. Separators give 0,
        // and both values are kept out of the set.
        if (HMENU hSub = ::GetSubMenu(hMenu, i)) {
            const std::set<UINT> sub = TimelineMenuCommands(hSub);
            ids.insert(sub.begin(), sub.end());
        } else if (const UINT nID = ::GetMenuItemID(hMenu, i); nID != 0 && nID != UINT(-1)) {
            ids.insert(nID);
        }
    }
    return ids;
}

TEST_F(TimelineStatesTest, TheTopicAndBackgroundMenusOfATimeLine)
{
    BuildLine(true);
    // The menu the time line's node editing opens for a topic.
    HMENU hMenu = CStateEditNodes::BuildNodeMenu(dynamic_cast<CNode*>(m_pMain), 12);
    ASSERT_NE(hMenu, nullptr);
    // The ids are copied out, so they stay usable after the menu is destroyed.
    std::set<UINT> ids = TimelineMenuCommands(hMenu);
    // Without a picture the Detach submenu has nothing left, and goes with its items.
    for (int i = 0; i < ::GetMenuItemCount(hMenu); ++i)
        if (HMENU hSub = ::GetSubMenu(hMenu, i))
            EXPECT_GT(::GetMenuItemCount(hSub), 0) << "an empty submenu at " << i;
    ::DestroyMenu(hMenu);
    for (UINT nID :
         {ID_STATE_EDIT_TEXT, ID_NEW_TEXT_NOTE, ID_INSERT_COMMENT, ID_STATE_BRANCH_PICTURE,
          ID_ATTACH_TEXT_FILE, ID_ATTACH_FLASH, ID_STATE_FILTER, ID_STATE_FILTER_OFF,
          ID_STATE_DELETE_BRANCH, ID_STATE_CUT, ID_STATE_COPY, ID_STATE_PASTE})
        EXPECT_EQ(ids.count(nID), 1u) << nID;
    // Nothing that adds branches, detaches a topic, folds it, or is not there to delete.
    for (UINT nID :
         {ID_STATE_SUB_BRANCH, ID_STATE_BRANCH, ID_STATE_PRE_BRANCH, ID_STATE_DETACH_BRANCH,
          ID_DETACH_AS_NEW_MAP, ID_STATE_EXPAND, ID_STATE_COLLAPSE, ID_STATE_DELETE_BRANCH_SECTION,
          ID_STATE_DELETE_ICONS, ID_STATE_DELETE_COMMENT, ID_STATE_DELETE_BRANCH_PICTURE,
          ID_STATE_DETACH_BRANCH_PICTURE})
        EXPECT_EQ(ids.count(nID), 0u) << nID;

    // The background's menu has no New Map on a time line.
    const Gdiplus::Point at = m_pDocument->VDocToPaper(Gdiplus::Point(-5000, -5000));
    Send(WM_MOUSEMOVE, 0, MAKELPARAM(at.X, at.Y));
    Send(WM_MOUSEMOVE, 0, MAKELPARAM(at.X, at.Y));
    CPoint screen(at.X, at.Y);
    // Mouse moves carry client coordinates, but WM_CONTEXTMENU expects screen coordinates, so the
    // point is converted in between.
    m_pView->ClientToScreen(&screen);
    Send(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(m_pView->GetSafeHwnd()),
         MAKELPARAM(screen.x, screen.y));
    Pump();
    CBCGPPopupMenu* pMenu = CBCGPPopupMenu::GetActiveMenu();
    ASSERT_NE(pMenu, nullptr);
    ids = TimelineMenuCommands(pMenu->GetHMenu());
    // An entry that must be present shows that the menu was really read, which gives the zero
    // counts below their meaning.
    EXPECT_EQ(ids.count(ID_STATE_FILTER_OFF), 1u);
    EXPECT_EQ(ids.count(ID_STATE_NEW_MAP), 0u);
    EXPECT_EQ(ids.count(ID_STATE_EDIT_TEXT), 0u);
    pMenu->CloseMenu();
    Pump();
}

// The line's notice: a level display with no dated branch has one, kept for the frame and
// given once; the line shows no message itself. The flat display has none.
TEST_F(TimelineStatesTest, ALevelDisplayWithNoDatedBranchKeepsItsNoticeForTheFrame)
{
    const struct
    {
        bool bFlat;
        const char* notice;
    } cases[] = {
        {false, "None of the sub-branches of the current branch have time information. \n"
                "There is therefore nothing to display on the Timeline.\n"
                "Either enter time information on the sub-branches or apply filtering to "
                "another branch."},
        {true, ""},
    };
    BuildLine(true);
    CTimeLineDocumentNode* pLine = Line();
    ASSERT_NE(pLine, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bFlat ? "flat" : "level");
        pLine->SetShowFlatStructure(c.bFlat);
        // Discards a notice left from opening the view or from the previous case, so the text
        // checked below comes from this round's notifications.
        pLine->TakeNotice();
        m_pDocument->NotifyObservers(CMindMapBaseDoc::NOTICE_AFTER_DOCUMENT_NODE);
        m_pDocument->NotifyObservers(CMindMapBaseDoc::NOTICE_BEFORE_STEP);
        Pump();
        // m_messages is not cleared in this test, so opening the view must not have shown a
        // message either.
        EXPECT_TRUE(m_messages.empty());
        EXPECT_EQ(std::string(pLine->TakeNotice().GetString()), c.notice);
        // Taking the notice also empties it, so a second call returns nothing.
        EXPECT_TRUE(pLine->TakeNotice().IsEmpty());
    }
}

} // namespace
} // namespace mapviewtest
