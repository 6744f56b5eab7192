// The state manager: the order in which a view's states see its messages, activation, one-shot
// state timers, commands blocked while a gesture runs and the key tests.

#include "states/StateManager.h"

#include "document/MindMapDoc.h"
#include "states/MsgHookManagerT.h"
#include "states/State.h"

#include <afxwin.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// Writes its name to a shared log whenever it is asked about a press, so the order of the entries
// is the order in which the manager went through its states.
class CRecordingState : public CState
{
public:
    CRecordingState(std::string name, Log& log)
        : m_name(std::move(name))
        , m_log(log)
    {}

    int LButtonDown(UINT, CPoint&) override
    {
        m_log.push_back(m_name);
        // A non-zero result takes the press, and the states still to come are not asked.
        return m_bHandles ? 1 : 0;
    }
    void OnStateTimer(UINT nID) override
    {
        m_log.push_back("timer " + std::to_string(nID) + " " + m_name);
    }

    bool m_bHandles = false;

private:
    std::string m_name;
    // Refers to the fixture's log, which has to exist for as long as this state can receive
    // messages.
    Log& m_log;
};

/// A view window that is its own state manager; its message map counts the presses that
/// reach it.
class CStateView : public CMsgHookManagerT<CWnd, CStateManager>
{
public:
    int m_nWindowPresses = 0;

protected:
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
    {
        // The hooks go first. When they report the message as handled the count is skipped, so
        // m_nWindowPresses grows only for presses that were left over.
        if (CMsgHookManagerT::OnWndMsg(message, wParam, lParam, pResult))
            return TRUE;
        if (message == WM_LBUTTONDOWN)
            ++m_nWindowPresses;
        return FALSE;
    }
};

class StateManagerTest : public ::testing::Test
{
protected:
    StateManagerTest()
    {
        // Without WS_VISIBLE the popup stays hidden, yet it has a real handle for messages and
        // timers.
        m_view.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr);
        // The states are asked only while the view has a document, so a test that expects log
        // entries depends on this line.
        m_view.SetDocument(&m_document);
        // The order of adding matters: C is the newest state and is asked first.
        for (const char* pszName : {"A", "B", "C"}) {
            m_states.push_back(new CRecordingState(pszName, m_log));
            m_view.AddHook(m_states.back());
        }
    }
    // The body runs before the members are destroyed, so the window goes while the document, the
    // view object and the log still exist.
    ~StateManagerTest() override { m_view.DestroyWindow(); }

    // Hands the press straight to the manager, so the result tells whether a state took it. It
    // also makes the window known to the manager, which StartTimer needs; the timer tests call it
    // for that reason.
    BOOL Click()
    {
        LRESULT result = 0;
        return m_view.ProcessWindowMessageEx(m_view.GetSafeHwnd(), WM_LBUTTONDOWN, 0,
                                             MAKELPARAM(7, 9), result, 0);
    }

    CMindMapDoc m_document;
    CStateView m_view;
    Log m_log;
    std::vector<CRecordingState*> m_states; // owned by the view
};

TEST_F(StateManagerTest, NewestFirstAndTheActiveStateBeforeAllOnce)
{
    struct Case
    {
        int nActive;  // index of the active state, -1 for none
        int nHandler; // index of the state that takes the press, -1 for none
        Log seen;
        BOOL bHandled;
    };
    // In the third row A is active and is asked first, then C and B follow and A is not asked
    // again. In the fourth row B is active and takes the press, so the log holds B alone.
    const Case cases[] = {
        {-1, -1, {"C", "B", "A"}, FALSE},
        {-1, 1, {"C", "B"}, TRUE},
        {0, -1, {"A", "C", "B"}, FALSE},
        {1, 1, {"B"}, TRUE},
    };
    for (const Case& c : cases) {
        // Sets the flag on every state in each round, so no answer is left over from the case
        // before; -1 matches no index.
        for (std::size_t i = 0; i < m_states.size(); ++i)
            m_states[i]->m_bHandles = static_cast<int>(i) == c.nHandler;
        m_view.SetActiveState(c.nActive >= 0 ? m_states[c.nActive] : nullptr);
        m_log.clear();
        EXPECT_EQ(Click(), c.bHandled);
        EXPECT_EQ(m_log, c.seen) << "active " << c.nActive << ", handler " << c.nHandler;
    }
    EXPECT_EQ(m_view.GetLastClickPoint(), CPoint(7, 9));
}

TEST_F(StateManagerTest, ThroughTheWindowAPressTakenByAStateNeverReachesTheMessageMap)
{
    m_view.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(3, 4));
    EXPECT_EQ(m_view.m_nWindowPresses, 1);
    EXPECT_EQ(m_log, (Log{"C", "B", "A"}));
    m_states[0]->m_bHandles = true;
    // Sent through the window procedure as before, but now A takes the press after C and B have
    // declined, so the window's count stays at 1.
    m_view.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(3, 4));
    EXPECT_EQ(m_view.m_nWindowPresses, 1);
}

TEST_F(StateManagerTest, WithoutADocumentTheWindowGetsEverything)
{
    m_view.SetDocument(nullptr);
    EXPECT_FALSE(Click());
    EXPECT_TRUE(m_log.empty());
}

TEST_F(StateManagerTest, ActivationLeavesOneActiveState)
{
    m_states[0]->Activate(true);
    // Activating B is enough to put A out; A is not deactivated by hand.
    m_states[1]->Activate(true);
    EXPECT_FALSE(m_states[0]->IsActive());
    EXPECT_TRUE(m_states[1]->IsActive());
    EXPECT_TRUE(m_states[0]->IsOtherStateActive());
    m_states[0]->Activate(false); // not the active one: nothing changes
    EXPECT_TRUE(m_states[1]->IsActive());
    m_states[1]->Activate(false);
    EXPECT_EQ(m_view.GetActiveState(), nullptr);
}

TEST_F(StateManagerTest, StateTimersFireOnceForTheirLastOwner)
{
    EXPECT_FALSE(m_view.StartTimer(5, m_states[0], 1000)); // no window known before a message
    Click();
    ASSERT_TRUE(m_view.StartTimer(5, m_states[0], 1000));
    ASSERT_TRUE(m_view.StartTimer(5, m_states[1], 1000)); // taken over
    m_log.clear();
    // The cast picks the manager's OnTimer, as CWnd has a member of that name too. Two calls but
    // one log entry show that the timer was used up by the first.
    static_cast<CStateManager&>(m_view).OnTimer(5);
    static_cast<CStateManager&>(m_view).OnTimer(5);
    EXPECT_EQ(m_log, Log{"timer 5 B"});
    EXPECT_FALSE(m_view.IsTimerRunning(5));
    // Stopping a timer that has already fired reports false.
    EXPECT_FALSE(m_view.StopTimer(5));
}

TEST_F(StateManagerTest, AStateTimerComesThroughTheMessageLoop)
{
    Click();
    ASSERT_TRUE(m_view.StartTimer(33382, m_states[2], 5));
    m_log.clear();
    const DWORD start = GetTickCount();
    MSG msg;
    // Pumps messages until the timer has written its entry, for 3000 ms at the most. The unsigned
    // subtraction stays right even if the tick count wraps round to 0 meanwhile.
    while (m_log.empty() && GetTickCount() - start < 3000) {
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessage(&msg);
        Sleep(1);
    }
    EXPECT_EQ(m_log, Log{"timer 33382 C"});
    EXPECT_FALSE(m_view.IsTimerRunning(33382));
}

TEST_F(StateManagerTest, AnyActivationKillsPendingTimers)
{
    Click();
    m_states[2]->Activate(true);
    // Started after the first activation, so only the repeated one below can have stopped it.
    ASSERT_TRUE(m_view.StartTimer(33176, m_states[0], 1000));
    m_view.SetActiveState(m_states[2]); // the same state again
    EXPECT_TRUE(m_states[2]->IsActive());
    EXPECT_FALSE(m_view.IsTimerRunning(33176));
}

TEST(StateTest, GesturesBlockCommandsThatChangeTheDocument)
{
    struct Case
    {
        UINT nID;
        int nAllowed;
        int nBlocked;
    };
    // A result of 1 means blocked. The allowed id frees just its own command: 32820 passes when
    // 32820 is allowed, but 32859 stays blocked beside it.
    const Case cases[] = {
        {57603, -1, 1},    // save
        {32805, -1, 1},    // undo
        {32846, -1, 0},    // find and replace
        {32781, -1, 0},    // edit text
        {32820, 32820, 0}, // sub-branch, allowed by brainstorming
        {32859, 32820, 1},
    };
    CState state;
    for (const Case& c : cases)
        EXPECT_EQ(state.BlockCommand(c.nID, nullptr, c.nAllowed), c.nBlocked) << c.nID;
}

TEST(StateKeysTest, ShiftAndCtrlAsTheKeyboardHasThem)
{
    struct Case
    {
        bool (*pTest)(UINT);
        const char* pszName;
        UINT nChar;
        bool bCtrl;
        bool bShift;
        bool bResult;
    };
    // Extra modifiers count: Ctrl+Shift+C is no copy and Ctrl+F2 is no edit, while Shift+Enter
    // still holds with Ctrl down.
    const Case cases[] = {
        {IsCopyKey, "copy", VK_INSERT, true, false, true},
        {IsCopyKey, "copy", 'C', true, true, false},
        {IsCutKey, "cut", VK_DELETE, false, true, true},
        {IsPasteKey, "paste", VK_INSERT, false, true, true},
        {IsUndoKey, "undo", 'Z', true, false, true},
        {IsRedoKey, "redo", 'Z', true, true, true},
        {IsRedoKey, "redo", 'Y', true, false, true},
        {IsShiftEnterKey, "shift enter", VK_RETURN, true, true, true},
        {IsEnterKey, "enter", VK_RETURN, false, true, false},
        {IsInsertKey, "insert", VK_INSERT, false, false, true},
        {IsEditKey, "edit", VK_F2, true, false, false},
    };
    BYTE keys[256] = {};
    for (const Case& c : cases) {
        // 0x80 is the bit that marks a key as held down in the table SetKeyboardState takes.
        keys[VK_CONTROL] = c.bCtrl ? 0x80 : 0;
        keys[VK_SHIFT] = c.bShift ? 0x80 : 0;
        SetKeyboardState(keys);
        EXPECT_EQ(c.pTest(c.nChar), c.bResult)
            << c.pszName << " " << c.nChar << " ctrl " << c.bCtrl << " shift " << c.bShift;
    }
    // The table belongs to the thread, so keys left down here would be seen by tests that run
    // later on it.
    keys[VK_CONTROL] = keys[VK_SHIFT] = 0;
    SetKeyboardState(keys);
}

} // namespace
