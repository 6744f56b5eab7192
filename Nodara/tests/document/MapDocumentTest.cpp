/*
 * Drives a map document in memory through its own calls and checks what it reports back:
 * selection, undo steps, plan dates, task numbers, pending layouts and the kind of view. The base
 * fixture builds two main topics with two sub topics each and only then attaches an observer, so
 * the log starts with what a test does. Two further fixtures prepare the same map: one swaps in
 * layouts that note their runs, the other records a first undo state. The layout log, the dialog
 * answer and the warning list are shared by the whole process, so they are set or cleared before
 * use.
 */
#include "TestMap.h"
#include "tasks/TimeTypeProjectManagement.h"

#include <NdBase/BaseNode.h>
#include <NdBase/Layout.h>
#include <NdBase/ObjectRes.h>
#include <NdBase/TaskTimeInfo.h>
#include <NdBase/TimeTask.h>
#include <Tools/IObserver.h>
#include <Vault/POM.h>

#include <objbase.h>

#include <gtest/gtest.h>
#include <platform/ShellExecuteTest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace doctest {
namespace {

// Keeps the codes in the order they arrive, so a test can compare the whole sequence and notices
// an extra code as well as a missing one.
class CodeLog : public IObserver
{
public:
    void OnNotify(unsigned int code) override { m_codes.push_back(code); }
    std::vector<unsigned int> m_codes;
};

// The document holds a plain pointer to m_log, and m_log, declared later, is destroyed first. The
// destructor therefore unhooks it while both still exist.
class MapDocumentTest : public DocumentTest
{
protected:
    MapDocumentTest()
        : m_pDocument(NewDocument())
    {
        BuildMap(*m_pDocument, 2, 2);
        // Stays on the node built here even after a test gives the document another node.
        m_pRoot = dynamic_cast<CBaseNode*>(m_pDocument->GetDocumentNode());
        m_pDocument->AddObserver(&m_log);
    }
    ~MapDocumentTest() override { m_pDocument->RemoveObserver(&m_log); }

    // Counts from zero and walks the list without a range check: with this map only 0 and 1 are
    // valid, here and in both arguments of Sub.
    CBaseNode* Main(int nIndex) { return *std::next(m_pRoot->GetSubNodes().begin(), nIndex); }
    CBaseNode* Sub(int nMain, int nIndex)
    {
        return *std::next(Main(nMain)->GetSubNodes().begin(), nIndex);
    }

    std::unique_ptr<CMindMapDoc> m_pDocument;
    CBaseNode* m_pRoot = nullptr;
    CodeLog m_log;
};

// Selects four nodes and expects two. Sub(0, 1) goes because Main(0) above it is selected; the
// document node goes too, although it is above them all. The rest keep the order in which they
// were selected, and GetAt counts from 1.
TEST_F(MapDocumentTest, OnlyTheOutermostSelectedNodesStay)
{
    CMindMapDoc& document = *m_pDocument;
    for (CBaseNode* pNode : {Sub(0, 1), static_cast<CBaseNode*>(m_pRoot), Main(0), Sub(1, 0)})
        document.ToggleSelect(pNode, false);
    document.ReduceSelection(false);
    ASSERT_EQ(document.GetCount(), 2);
    EXPECT_EQ(document.GetAt(1), Main(0));
    EXPECT_EQ(document.GetAt(2), Sub(1, 0));
    // The node's own mark has to go along with its place in the list.
    EXPECT_FALSE(Sub(0, 1)->IsSelected());
}

// Undo gives 2 and 3, redo 4 and 5. The exact list also rules out notices of another kind in
// between.
TEST_F(MapDocumentTest, UndoAndRedoAreAnnouncedBeforeAndAfter)
{
    m_pDocument->Undo(1);
    m_pDocument->Redo(1);
    EXPECT_EQ(m_log.m_codes, (std::vector<unsigned int>{2, 3, 4, 5}));
}

TEST_F(MapDocumentTest, AReplacedDocumentNodeWaitsAmongTheSpareOnes)
{
    auto* pOther = m_pDocument->CreateTypedObject<CTestDocumentNode>("CTestDocumentNode");
    ASSERT_NE(pOther, nullptr);
    CDisplayableObject* pOld = m_pDocument->GetDocumentNode();
    m_pDocument->SetDocumentNode(pOther);
    EXPECT_EQ(m_pDocument->GetDocumentNode(), pOther);
    EXPECT_EQ(m_pDocument->GetDrawNode(), pOther);
    // The whole map was drawn, so the new node is drawn already: no 6 and 7.
    EXPECT_EQ(m_log.m_codes, (std::vector<unsigned int>{8, 9}));
    // A reference, so the second search below sees the list as it is after the node has moved
    // back.
    auto& spare = m_pDocument->GetDocumentNodes();
    EXPECT_NE(std::find(spare.begin(), spare.end(), pOld), spare.end());

    // Back again: it leaves the spare list.
    m_pDocument->SetDocumentNode(pOld);
    EXPECT_EQ(std::find(spare.begin(), spare.end(), pOld), spare.end());
    // Emptied so that only the repeated call can fill it: setting the node that is already in
    // place must announce nothing.
    m_log.m_codes.clear();
    m_pDocument->SetDocumentNode(pOld);
    EXPECT_TRUE(m_log.m_codes.empty());
}

// Main(0) is selected as well, to show that just the deleted node leaves: the count goes from 2 to
// 1. The node is taken out of its parent before the document deletes it.
TEST_F(MapDocumentTest, ADeletedObjectLeavesTheSelectionAndTheHover)
{
    CBaseNode* pNode = Sub(1, 1);
    m_pDocument->ToggleSelect(Main(0), false);
    m_pDocument->ToggleSelect(pNode, false);
    m_pDocument->SetHoverObject(pNode);
    Main(1)->RemoveNode(pNode);
    m_pDocument->DeleteObject(pNode);
    EXPECT_EQ(m_pDocument->GetCount(), 1);
    EXPECT_EQ(m_pDocument->GetHoverObject(), nullptr);
}

// Opening an attached file goes to the shell; a link to a topic of the map selects that topic,
// drawing the whole map again when the drawn branch leaves it out.
TEST_F(MapDocumentTest, ExecutedObjectsOpenTheirFileOrSelectTheirTopic)
{
    std::vector<platform::ShellExecuteRequest> opened;
    // Takes the request in place of the shell, so nothing is started and the sound file need not
    // exist. Returning true reports success to the caller.
    platform::SetShellExecuteHook([&opened](const platform::ShellExecuteRequest& request) {
        opened.push_back(request);
        return true;
    });
    auto* pSound = m_pDocument->CreateTypedObject<CObjectRes>("CSoundObjectRes");
    ASSERT_NE(pSound, nullptr);
    pSound->SetPath("/tmp/foghorn.wav");
    Main(0)->AddResourceObject(pSound);
    pSound->Execute();
    // Unhooked before the size check below, which leaves the test at once on failure, while the
    // hook refers to a local vector.
    platform::SetShellExecuteHook({});
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].verb, "open");
    EXPECT_EQ(opened[0].file, "/tmp/foghorn.wav");
    EXPECT_EQ(opened[0].parameters, "");
    EXPECT_EQ(opened[0].showCmd, SW_SHOWNORMAL);

    // The text form with braces takes 38 characters and a terminator, so 64 is enough.
    const auto idText = [](CBaseNode* pNode) {
        WCHAR wide[64] = {};
        StringFromGUID2(pNode->GetObjectId(), wide, 64);
        return CString(CStringW(wide));
    };
    struct Case
    {
        const char* name;
        CBaseNode* pDrawn;
        CBaseNode* pTarget;
        CDisplayableObject* pDrawnAfter;
    };
    // In the second row Main(0) is drawn while Sub(1, 0) hangs below Main(1), so the document node
    // has to be drawn for the topic to be seen. In the other rows the drawn node already covers
    // the target and stays.
    const Case cases[] = {
        {"in the drawn branch", Main(0), Sub(0, 1), Main(0)},
        {"outside the drawn branch", Main(0), Sub(1, 0), m_pRoot},
        {"the whole map drawn", m_pRoot, Sub(1, 1), m_pRoot},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_pDocument->SetDrawNode(c.pDrawn);
        // Puts another topic into the selection, which following the link must replace and not
        // extend.
        m_pDocument->ToggleSelect(Main(1), false);
        m_pDocument->ShellExecuteA("", idText(c.pTarget));
        EXPECT_EQ(m_pDocument->GetDrawNode(), c.pDrawnAfter);
        ASSERT_EQ(m_pDocument->GetCount(), 1);
        EXPECT_EQ(m_pDocument->GetAt(1), c.pTarget);
    }
    // Text that names no topic of the map changes nothing.
    m_pDocument->ShellExecuteA("", "{00000000-0000-0000-0000-000000000001}");
    // The id above is well formed but belongs to no topic, while this text is no id at all. Both
    // leave the last case's selection in place.
    m_pDocument->ShellExecuteA("", "not an id");
    ASSERT_EQ(m_pDocument->GetCount(), 1);
    EXPECT_EQ(m_pDocument->GetAt(1), Sub(1, 1));
}

/// Notes every layout run in one shared log; one node's run may ask for another layout.
// Pending layouts of a level run in this order: it must stay the order of the ids' bytes.
TEST(GuidOrderTest, OrdersAsTheBytesCompare)
{
    std::vector<GUID> ids;
    // Sets single bytes by their place in memory, whatever field of the GUID they fall in. That
    // matters on a little-endian machine: byte 0 set to 0x01 must sort after byte 3 set to 0xFF,
    // because byte 0 is compared first, yet read as one integer the second would be the larger.
    const auto withBytes = [](std::initializer_list<std::pair<int, unsigned char>> bytes) {
        GUID id{};
        for (const auto& [nAt, nValue] : bytes)
            reinterpret_cast<unsigned char*>(&id)[nAt] = nValue;
        return id;
    };
    // Equal ids, a difference in either word and at either end of it, bytes with the top bit.
    for (int nAt : {0, 3, 7, 8, 15})
        for (unsigned char nValue : {0x01, 0x7F, 0x80, 0xFF})
            ids.push_back(withBytes({{nAt, nValue}}));
    // Bytes 7 and 8 lie on either side of the middle. Against the id with just byte 8 set to 0xFF,
    // byte 7 decides; against the one with just byte 7 set to 0x01, the first halves are equal and
    // byte 8 decides.
    ids.push_back(withBytes({{7, 0x01}, {8, 0xFF}}));
    ids.push_back(withBytes({{0, 0x01}, {15, 0xFF}}));
    ids.push_back(GUID{});
    for (int i = 0; i < 64; ++i)
        ids.push_back(CPOM::CreateObjectId());
    const GuidOrder order;
    // Each pair is tried in both directions and each id against itself, where the order must say
    // false, as a sorted container requires.
    for (const GUID& a : ids)
        for (const GUID& b : ids)
            ASSERT_EQ(order(a, b), std::memcmp(&a, &b, sizeof a) < 0);
}

TEST_F(MapDocumentTest, AnUndoStepTakesThePlanThatFollowsFromTheChange)
{
    auto* pProject =
        m_pDocument->CreateTypedObject<CTimeTypeProjectManagement>("CTimeTypeProjectManagement");
    m_pDocument->SetTimeType(pProject);
    // The project starts at midnight on a Monday, and the task is planned from 8:00 that day once
    // the state is saved.
    pProject->SetProjectStartDate(CTimeTask(2005, 3, 7, 0, 0, 0));
    auto* pTask = dynamic_cast<CTaskTimeInfo*>(pProject->CreateTimeInfo(Sub(0, 0)));
    ASSERT_NE(pTask, nullptr);
    m_pDocument->SaveState("task");
    EXPECT_EQ(pTask->GetStartTime(), CTimeTask(2005, 3, 7, 8, 0, 0).GetTime());

    // A later project start moves the task with it when the step is taken.
    m_pDocument->EnableUndo(true);
    pProject->SetProjectStartDate(CTimeTask(2005, 3, 14, 0, 0, 0));
    // Saving the state also replans, and the moved task belongs to the same step as the new start
    // date. That is why one Undo below brings the task back from 14 to 7 March.
    m_pDocument->SaveState("later");
    EXPECT_EQ(pTask->GetStartTime(), CTimeTask(2005, 3, 14, 8, 0, 0).GetTime());
    m_pDocument->Undo(1);
    EXPECT_EQ(pTask->GetStartTime(), CTimeTask(2005, 3, 7, 8, 0, 0).GetTime());
}

// The task numbers of a map with tasks follow the outline from the document node, whatever
// asked for numbers before, once it is opened and after every change, undo and redo: the task
// list shows them down its rows, and the plan that follows runs on them. A map without tasks
// keeps the numbers it handed out.
TEST_F(MapDocumentTest, TaskNumbersFollowTheOutlineAfterOpeningAndEachChange)
{
    // Parents before their children, branch by branch: a node's place in this list is the number
    // expected after renumbering.
    const std::vector<CBaseNode*> outline = {m_pRoot, Main(0),   Sub(0, 0), Sub(0, 1),
                                             Main(1), Sub(1, 0), Sub(1, 1)};
    const struct
    {
        const char* timeType; // null: none
        unsigned code;
        bool bRenumbered;
    } cases[] = {
        {nullptr, CMindMapBaseDoc::NOTICE_OPENED, false},
        {nullptr, CMindMapBaseDoc::NOTICE_MODIFIED, false},
        {"CTimeTypeTaskManagement", CMindMapBaseDoc::NOTICE_MODIFIED, true},
        {"CTimeTypeProjectManagement", CMindMapBaseDoc::NOTICE_OPENED, true},
        {"CTimeTypeProjectManagement", CMindMapBaseDoc::NOTICE_MODIFIED, true},
        {"CTimeTypeProjectManagement", CMindMapBaseDoc::NOTICE_AFTER_UNDO, true},
        {"CTimeTypeProjectManagement", CMindMapBaseDoc::NOTICE_AFTER_REDO, true},
        {"CTimeTypeProjectManagement", CMindMapBaseDoc::NOTICE_BEFORE_UNDO, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.timeType ? c.timeType : "no time type") + " code "
                     + std::to_string(c.code));
        m_pDocument->SetTimeType(c.timeType ? m_pDocument->CreateTypedObject<CTimeType>(c.timeType)
                                            : nullptr);
        // Numbers asked for on demand, the last node first.
        m_pDocument->UpdateOIdToIndexMap(nullptr);
        for (auto it = outline.rbegin(); it != outline.rend(); ++it)
            m_pDocument->GetNodeIndex((*it)->GetObjectId());
        m_pDocument->NotifyObservers(c.code);
        // With seven nodes the document node must have 0 if renumbered and 6 if not. Sub(0, 1) in
        // the middle has 3 either way, so the other nodes tell the two orders apart.
        for (std::size_t i = 0; i < outline.size(); ++i)
            EXPECT_EQ(m_pDocument->GetNodeIndex(outline[i]->GetObjectId()),
                      c.bRenumbered ? i : outline.size() - 1 - i);
    }
}

// Lays nothing out. The objects are created from their class name, so a test steers and reads them
// through static members instead of arguments.
class CLoggingLayout : public CLayout
{
public:
    void UpdateLayout() override
    {
        // Noted before the request below, so a run is in the log whatever that request leads to.
        s_log.push_back(GetNode());
        if (GetNode() == s_pAsker && s_pAsked)
            s_pAsked->GetGraphicEngine()->MakeDirty(s_pAsked, 0x1110);
    }
    static inline std::vector<CBaseNode*> s_log;
    static inline CBaseNode* s_pAsker = nullptr;
    static inline CBaseNode* s_pAsked = nullptr;
};

// Gives every node a logging layout. The class has to be registered with the document's creator
// first, because the layouts are then created by that name.
class PendingLayoutTest : public MapDocumentTest
{
protected:
    PendingLayoutTest()
    {
        RegisterFactoryClass<CLoggingLayout>(*m_pDocument->GetCreator(), "CLoggingLayout");
        for (CBaseNode* pNode : AllNodes())
            pNode->SetLayout(m_pDocument->CreateTypedObject<CLoggingLayout>("CLoggingLayout"));
        // Runs whatever setting the layouts left pending and forgets it, so that a test's log
        // holds its own requests alone.
        m_pDocument->UpdateDirtyObjects();
        CLoggingLayout::s_log.clear();
    }
    // The static pointers outlive the fixture, but the nodes go with the document, which the base
    // class still holds while this body runs.
    ~PendingLayoutTest() override { CLoggingLayout::s_pAsker = CLoggingLayout::s_pAsked = nullptr; }
    std::vector<CBaseNode*> AllNodes()
    {
        std::vector<CBaseNode*> nodes{m_pRoot};
        for (CBaseNode* pMain : m_pRoot->GetSubNodes()) {
            nodes.push_back(pMain);
            for (CBaseNode* pSub : pMain->GetSubNodes())
                nodes.push_back(pSub);
        }
        return nodes;
    }
    size_t Runs(CBaseNode* pNode)
    {
        return std::count(CLoggingLayout::s_log.begin(), CLoggingLayout::s_log.end(), pNode);
    }
    // Gives the place of the first run, or the log's size for a node that never ran. A parent that
    // never ran would thus seem to come last, so the run counts are checked as well.
    size_t At(CBaseNode* pNode)
    {
        return std::find(CLoggingLayout::s_log.begin(), CLoggingLayout::s_log.end(), pNode)
               - CLoggingLayout::s_log.begin();
    }
};

// Sub(0, 0) is requested twice and still runs once. Five runs are due: the three requested nodes,
// then Main(0) and the document node as parents. Main(1) was asked for itself, so its sub topics
// stay out.
TEST_F(PendingLayoutTest, ChildrenRunFirstAndEachParentOnceAfterThem)
{
    // Both sub topics of the first main topic, and the second main topic itself.
    for (CBaseNode* pNode : {Sub(0, 0), Sub(0, 1), Main(1), Sub(0, 0)})
        m_pDocument->MakeDirty(pNode, 0x1110);
    EXPECT_TRUE(CLoggingLayout::s_log.empty()) << "requests wait for the update";
    m_pDocument->UpdateDirtyObjects();

    for (CBaseNode* pNode :
         {Sub(0, 0), Sub(0, 1), Main(0), Main(1), static_cast<CBaseNode*>(m_pRoot)})
        EXPECT_EQ(Runs(pNode), 1u);
    EXPECT_EQ(Runs(Sub(1, 0)), 0u);
    EXPECT_EQ(CLoggingLayout::s_log.size(), 5u);
    // The two children may run in either order; the parent just has to come after the later one.
    EXPECT_GT(At(Main(0)), std::max(At(Sub(0, 0)), At(Sub(0, 1))));
    EXPECT_GT(At(m_pRoot), std::max(At(Main(0)), At(Main(1))));

    // Nothing is left for the next update.
    CLoggingLayout::s_log.clear();
    m_pDocument->UpdateDirtyObjects();
    EXPECT_TRUE(CLoggingLayout::s_log.empty());
}

// Sub(0, 0) asks for a layout of Sub(1, 0) in the middle of its own run. Neither that node nor its
// parent Main(1) may run, while the parents of Sub(0, 0) run as usual.
TEST_F(PendingLayoutTest, ARequestWhileLayoutsRunIsDroppedButTheParentStillRuns)
{
    CLoggingLayout::s_pAsker = Sub(0, 0);
    CLoggingLayout::s_pAsked = Sub(1, 0);
    m_pDocument->MakeDirty(Sub(0, 0), 0x1110);
    m_pDocument->UpdateDirtyObjects();
    EXPECT_EQ(Runs(Sub(1, 0)), 0u);
    EXPECT_EQ(Runs(Main(1)), 0u);
    EXPECT_EQ(Runs(Main(0)), 1u);
    EXPECT_EQ(Runs(m_pRoot), 1u);
}

// Saves a first state so that a switch has something to go back to, then drops the codes this
// caused.
class ViewSwitchTest : public MapDocumentTest
{
protected:
    ViewSwitchTest()
    {
        m_pDocument->EnableUndo(true);
        m_pDocument->SaveState("built");
        m_log.m_codes.clear();
    }
    CString LastStep()
    {
        CStringArray steps;
        m_pDocument->GetUndoDescription(steps);
        // The latest step comes first in the list; with no steps the answer is an empty string.
        return steps.GetSize() ? steps[0] : CString();
    }
};

TEST_F(ViewSwitchTest, ASwitchIsAnnouncedAroundItAndIsOneUndoStep)
{
    // Steps are counted relative to this, since the fixture has already saved a state.
    const int nSteps = m_pDocument->GetUndoCount();
    m_pDocument->ShowAsOutline();
    EXPECT_EQ(m_pDocument->GetCurrentView(), 1);
    EXPECT_EQ(m_log.m_codes, (std::vector<unsigned int>{16, 17, 0, 1}));
    EXPECT_EQ(m_pDocument->GetUndoCount(), nSteps + 1);
    EXPECT_EQ(LastStep(), "Convert to Outline");
    EXPECT_TRUE(m_pDocument->IsModified());

    // The kind of view is part of the recorded state, so undo and redo switch it back and forth.
    m_pDocument->Undo(1);
    EXPECT_EQ(m_pDocument->GetCurrentView(), 0);
    m_pDocument->Redo(1);
    EXPECT_EQ(m_pDocument->GetCurrentView(), 1);

    // Back to the map: named by the map's style, the type name for a style without a name.
    m_pDocument->ShowAsMap();
    EXPECT_EQ(m_pDocument->GetCurrentView(), 0);
    EXPECT_EQ(LastStep(), "CTestDocumentNode");
}

TEST_F(ViewSwitchTest, ASwitchThatFollowsAnUndoIsNoStepOfItsOwn)
{
    const int nSteps = m_pDocument->GetUndoCount();
    // Holds for one switch: ShowAsOutline sets it back, so the ShowAsMap below adds a step again.
    m_pDocument->SetViewSwitchRecordsUndo(false);
    m_pDocument->ShowAsOutline();
    EXPECT_EQ(m_pDocument->GetCurrentView(), 1);
    EXPECT_EQ(m_pDocument->GetUndoCount(), nSteps);
    EXPECT_FALSE(m_pDocument->HasPendingChanges());
    // Only that one switch.
    EXPECT_TRUE(m_pDocument->GetViewSwitchRecordsUndo());
    m_pDocument->ShowAsMap();
    EXPECT_EQ(m_pDocument->GetUndoCount(), nSteps + 1);
}

TEST_F(ViewSwitchTest, AfterUndoTheMainWindowIsAskedForTheKindTheMapHasAgain)
{
    CWnd main;
    // A window that is never shown, there to receive the posted command.
    main.Attach(::CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                  nullptr, nullptr));
    ASSERT_NE(main.GetSafeHwnd(), nullptr);
    m_app.m_pMainWnd = &main;

    auto* pProject =
        m_pDocument->CreateTypedObject<CTimeTypeProjectManagement>("CTimeTypeProjectManagement");
    m_pDocument->SetTimeType(pProject);
    m_pDocument->SaveState("project");
    m_pDocument->ShowAsGantt();
    EXPECT_EQ(m_pDocument->GetCurrentView(), 2);
    EXPECT_EQ(LastStep(), "Convert to Gantt");
    m_pDocument->ShowAsOutline();
    // Counted with both switches recorded. Undo takes one off, and the Gantt call further down
    // must not add one, hence nSteps - 1 at the end.
    const int nSteps = m_pDocument->GetUndoCount();

    m_pDocument->Undo(1);
    EXPECT_EQ(m_pDocument->GetCurrentView(), 2);
    MSG message{};
    ASSERT_TRUE(::PeekMessageA(&message, main.GetSafeHwnd(), WM_COMMAND, WM_COMMAND, PM_REMOVE));
    EXPECT_EQ(LOWORD(message.wParam), 32970);
    // Off after the undo, so that the switch the posted command asks for is not recorded as a new
    // step. The test takes the message from the queue and makes that call itself.
    EXPECT_FALSE(m_pDocument->GetViewSwitchRecordsUndo());
    // The posted command finds the Gantt kind in place; the next switch is recorded again.
    m_pDocument->ShowAsGantt();
    EXPECT_EQ(m_pDocument->GetUndoCount(), nSteps - 1);
    EXPECT_TRUE(m_pDocument->GetViewSwitchRecordsUndo());

    // The window object is a local, so the application must let go of it before it disappears.
    m_app.m_pMainWnd = nullptr;
    ::DestroyWindow(main.Detach());
}

// Neither switch may change the view or replace the time type that stands in its way.
TEST_F(ViewSwitchTest, AMapWhoseTimeLineIsNoTaskListStaysAMap)
{
    auto* pType = m_pDocument->CreateTypedObject<CTimeType>("CTimeTypeWeekly");
    m_pDocument->SetTimeType(pType);
    m_pDocument->ShowAsOutline();
    m_pDocument->ShowAsGantt();
    EXPECT_EQ(m_pDocument->GetCurrentView(), 0);
    EXPECT_EQ(m_pDocument->GetTimeType(), pType);
}

/// Answers the warning dialog the Gantt switch opens and notes its first line.
int g_mapDocumentGanttAnswer = IDCANCEL;
// Global because a timer callback receives no pointer of the caller's.
std::vector<std::string> g_mapDocumentGanttWarnings;

// Runs from the dialog's own message loop. Until a dialog is the active window it returns and
// leaves the timer running, so the next tick tries again.
void CALLBACK MapDocumentAnswerGanttWarning(HWND, UINT, UINT_PTR id, DWORD)
{
    HWND hDialog = GetActiveWindow();
    char name[16] = {};
    if (!hDialog || !GetClassNameA(hDialog, name, sizeof name) || strcmp(name, "#32770") != 0)
        return;
    // Stopped before answering, so one armed timer gives one answer.
    KillTimer(nullptr, id);
    char text[256] = {};
    GetWindowTextA(GetWindow(hDialog, GW_CHILD), text, sizeof text);
    g_mapDocumentGanttWarnings.push_back(text);
    SendMessage(hDialog, WM_COMMAND, static_cast<WPARAM>(g_mapDocumentGanttAnswer), 0);
}

TEST_F(ViewSwitchTest, ATaskListBecomesAProjectForTheGanttViewOnlyWhenTheUserAgrees)
{
    const HINSTANCE hPrevious = AfxGetResourceHandle();
    // The dialog's template is looked up in the test program itself; the former handle is put back
    // at the end.
    AfxSetResourceHandle(::GetModuleHandleA(nullptr));
    g_mapDocumentGanttWarnings.clear();
    m_pDocument->SetTimeType(m_pDocument->CreateTypedObject<CTimeType>("CTimeTypeTaskManagement"));
    g_mapDocumentGanttAnswer = IDCANCEL;
    // Armed before the call, because ShowAsGantt does not return until the dialog is answered.
    SetTimer(nullptr, 0, 10, MapDocumentAnswerGanttWarning);
    m_pDocument->ShowAsGantt();
    EXPECT_EQ(m_pDocument->GetCurrentView(), 0);
    EXPECT_EQ(m_pDocument->GetProject(), nullptr);
    ASSERT_EQ(g_mapDocumentGanttWarnings.size(), 1u);
    // Finding the text at position 0 means that the warning starts with it.
    EXPECT_EQ(g_mapDocumentGanttWarnings[0].rfind("Switching to the Gantt view", 0), 0u)
        << g_mapDocumentGanttWarnings[0];
    EXPECT_TRUE(m_boxes.m_texts.empty());

    g_mapDocumentGanttAnswer = IDOK;
    SetTimer(nullptr, 0, 10, MapDocumentAnswerGanttWarning);
    m_pDocument->ShowAsGantt();
    EXPECT_EQ(m_pDocument->GetCurrentView(), 2);
    EXPECT_NE(m_pDocument->GetProject(), nullptr);
    EXPECT_EQ(g_mapDocumentGanttWarnings.size(), 2u);
    AfxSetResourceHandle(hPrevious);
}

TEST_F(MapDocumentTest, AStoredViewKindThisProgramDoesNotKnowOpensAsTheMap)
{
    const std::pair<int, IDocumentView::ViewKind> cases[] = {
        {IDocumentView::VIEW_OUTLINE, IDocumentView::VIEW_OUTLINE},
        {IDocumentView::VIEW_GANTT, IDocumentView::VIEW_GANTT},
        {9, IDocumentView::VIEW_MAP},
        {-1, IDocumentView::VIEW_MAP}};
    for (const auto& [stored, expected] : cases) {
        SCOPED_TRACE(stored);
        // Adding one keeps a minus sign out of the file name: -1 is written to kind0.ndp and 9 to
        // kind10.ndp.
        const std::string path = Path("kind" + std::to_string(stored + 1) + ".ndp");
        std::unique_ptr<CMindMapDoc> pSaved = NewDocument();
        BuildMap(*pSaved, 1, 0);
        pSaved->SetCurrentView(static_cast<IDocumentView::ViewKind>(stored));
        ASSERT_TRUE(pSaved->OnSaveDocument(path.c_str()));
        // Closed before the file is opened again, so the second document does not meet a map still
        // in use.
        pSaved.reset();
        std::unique_ptr<CMindMapDoc> pOpened = NewDocument();
        ASSERT_TRUE(pOpened->OnOpenDocument(path.c_str()));
        EXPECT_EQ(pOpened->GetCurrentView(), expected);
        EXPECT_EQ(MainTopics(*pOpened), 1);
    }
}

// The timer is armed with OK on purpose: should a dialog open after all, it would be answered and
// the checks below would fail instead of the test hanging.
TEST_F(ViewSwitchTest, WithNoOneToAskATaskListStaysAMap)
{
    SetDocumentApp(nullptr);
    m_pDocument->SetTimeType(m_pDocument->CreateTypedObject<CTimeType>("CTimeTypeTaskManagement"));
    g_mapDocumentGanttWarnings.clear();
    g_mapDocumentGanttAnswer = IDOK;
    const UINT_PTR timer = SetTimer(nullptr, 0, 10, MapDocumentAnswerGanttWarning);
    m_pDocument->ShowAsGantt();
    // Without a dialog the callback never stops its timer, so it is stopped here by the id kept
    // above.
    KillTimer(nullptr, timer);
    SetDocumentApp(&m_app);
    EXPECT_TRUE(g_mapDocumentGanttWarnings.empty());
    EXPECT_EQ(m_pDocument->GetCurrentView(), IDocumentView::VIEW_MAP);
    EXPECT_EQ(m_pDocument->GetProject(), nullptr);
}

} // namespace
} // namespace doctest
