/*
 * Checks how CStateManagerArbor hands mouse, key, menu and timer input to its states. Probe states
 * append their name and the event to one shared log, and the tests feed the manager directly and
 * then mostly count log entries. Without a static state, button presses and moves reach the valid
 * states, while button releases and keys reach invalid ones as well. A static state captures mouse
 * and key input whether or not it is valid.
 */
#include <Arbor/StateManagerArbor.h>

#include <gtest/gtest.h>
#include <platform/WindowTest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// A state that records what reaches it and answers as told.
class Probe : public CStateArbor
{
public:
    // The log is held by reference and must outlive the probe; it belongs to the fixture, which
    // outlasts the test body.
    Probe(CStateManagerArbor* manager, Log& log)
        : CStateArbor(manager)
        , m_log(log)
    {}

    // Separate from the constructor because a probe's place in the walk is known only after all of
    // them have been allocated and sorted by address.
    void Describe(std::string name, bool valid)
    {
        m_name = std::move(name);
        m_valid = valid;
    }

    bool IsStateValid() override { return m_valid; }
    void LButtonDown(UINT, CPoint&) override
    {
        m_log.push_back(m_name + ".down");
        if (m_stopsWalk)
            m_pStateManager->SetHandled(true);
    }
    void LButtonUp(UINT, CPoint&) override { m_log.push_back(m_name + ".up"); }
    void MouseMove(UINT, CPoint&) override { m_log.push_back(m_name + ".move"); }
    bool DoOnKeyDown(UINT, UINT, UINT) override
    {
        m_log.push_back(m_name + ".key");
        return m_answers;
    }
    int ContextMenu(CWnd*, CPoint) override
    {
        m_log.push_back(m_name + ".menu");
        return m_answers ? 1 : 0;
    }
    void TimerCallback(UINT id) override
    {
        m_log.push_back(m_name + ".timer" + std::to_string(id));
    }

    bool m_stopsWalk = false;
    bool m_answers = false;

private:
    Log& m_log;
    std::string m_name;
    bool m_valid = false;
};

// One object is both window and manager, so the timer test can pass the window to its own
// InitializeCWnd.
class ManagerWindow : public CWnd, public CStateManagerArbor
{
};

class StateManagerArborTest : public ::testing::Test
{
protected:
    // The manager walks its states in address order: the probes are made first and take
    // the list's names and validity in that order, so the walk order is the list's.
    std::vector<Probe*> AddProbes(CStateManagerArbor& manager,
                                  std::initializer_list<std::pair<const char*, bool>> probes)
    {
        std::vector<Probe*> made;
        for (size_t i = 0; i < probes.size(); ++i)
            made.push_back(new Probe(&manager, m_log));
        std::sort(made.begin(), made.end());
        size_t i = 0;
        for (const auto& [name, valid] : probes) {
            made[i]->Describe(name, valid);
            // The key is the position as text, so the first probe is found under "0".
            manager.AddState(CString(std::to_string(i).c_str()), made[i]);
            ++i;
        }
        return made;
    }

    Log m_log;
};

TEST_F(StateManagerArborTest, ActiveStateIsTheStaticOneOrTheFirstValid)
{
    CStateManagerArbor manager;
    auto probes = AddProbes(manager, {{"a", false}, {"b", false}});
    EXPECT_EQ(manager.GetActiveState(), nullptr);
    EXPECT_EQ(manager.QueryState(), nullptr);
    manager.SetStaticState(probes[1]);
    // Probe b is not valid, yet it is active: being static outweighs validity.
    EXPECT_EQ(manager.GetActiveState(), probes[1]);
    EXPECT_TRUE(probes[1]->IsActive());
    probes[0]->SetActive(false); // not the static state: nothing changes
    EXPECT_EQ(manager.GetStaticState(), probes[1]);
    probes[1]->SetActive(false);
    EXPECT_EQ(manager.GetStaticState(), nullptr);
}

TEST_F(StateManagerArborTest, AStateThatHandlesAClickStopsTheWalkAndTheNextMoveClearsIt)
{
    CStateManagerArbor manager;
    auto probes = AddProbes(manager, {{"a", true}, {"b", true}, {"c", false}});
    m_log.clear();
    CPoint point(1, 1);
    manager.LButtonDown(0, point);
    manager.LButtonUp(0, point); // every state, valid or not
    // Two presses, from a and b, plus three releases, from a, b and c.
    EXPECT_EQ(m_log.size(), 5u);
    EXPECT_FALSE(manager.IsHandled());

    m_log.clear();
    probes[0]->m_stopsWalk = true;
    manager.LButtonDown(0, point);
    // Probe a marks the press as handled, so b never sees it.
    EXPECT_EQ(m_log.size(), 1u);
    EXPECT_TRUE(manager.IsHandled());
    manager.MouseMove(0, point);
    EXPECT_EQ(m_log.size(), 1u); // reached no state
    EXPECT_FALSE(manager.IsHandled());
    manager.MouseMove(0, point);
    // The first move was used up clearing the handled flag. The second adds a.move and b.move to
    // the one entry already there.
    EXPECT_EQ(m_log.size(), 3u); // both valid states
}

TEST_F(StateManagerArborTest, ACapturingStateTakesTheInputAlone)
{
    CStateManagerArbor manager;
    auto probes = AddProbes(manager, {{"a", true}, {"b", true}});
    manager.SetStaticState(probes[1]);
    m_log.clear();
    CPoint point;
    manager.LButtonDown(0, point);
    manager.MouseMove(0, point);
    EXPECT_FALSE(manager.DoOnKeyDown(VK_F2, 1, 0));
    EXPECT_EQ(m_log.size(), 3u);
    // Names are single letters, so equal first characters mean that one state received all three
    // inputs.
    for (const std::string& entry : m_log)
        EXPECT_EQ(entry[0], m_log[0][0]);

    // Context menus ask the capturing state first, then the others.
    m_log.clear();
    probes[0]->m_answers = true;
    EXPECT_EQ(manager.ContextMenu(nullptr, CPoint()), 1);
    // The capturing b is asked first and answers 0, then a answers 1: two entries.
    EXPECT_EQ(m_log.size(), 2u);
}

TEST_F(StateManagerArborTest, KeysStopAtTheFirstStateThatTakesThem)
{
    CStateManagerArbor manager;
    auto probes = AddProbes(manager, {{"a", false}, {"b", false}, {"c", false}});
    probes[1]->m_answers = true;
    EXPECT_TRUE(manager.DoOnKeyDown(VK_LEFT, 1, 0));
    // Keys ignore validity. Probe a declines, b takes the key and c is not asked.
    EXPECT_EQ(m_log.size(), 2u);
}

TEST_F(StateManagerArborTest, StateTimersFireOnceForTheirLastState)
{
    ManagerWindow window;
    ASSERT_TRUE(window.CreateEx(0, AfxRegisterWndClass(0), "tree", WS_POPUP, 0, 0, 50, 50, nullptr,
                                nullptr));
    window.InitializeCWnd(&window);
    auto probes = AddProbes(window, {{"a", true}, {"b", true}});
    EXPECT_TRUE(window.SetStateTimer(7, probes[0], 1));
    // Reusing id 7 leaves one pending timer, so the two callbacks below log a single entry between
    // them.
    EXPECT_TRUE(window.SetStateTimer(7, probes[1], 1));
    EXPECT_TRUE(window.IsStateTimerActive(7));
    m_log.clear();
    window.TimerCallback(7);
    window.TimerCallback(7);
    ASSERT_EQ(m_log.size(), 1u);
    EXPECT_FALSE(window.IsStateTimerActive(7));

    // Capturing drops every pending timer.
    EXPECT_TRUE(window.SetStateTimer(8, probes[0], 1));
    window.SetStaticState(probes[1]);
    EXPECT_FALSE(window.IsStateTimerActive(8));

    // Through the window's own timer.
    window.SetStaticState(nullptr);
    m_log.clear();
    EXPECT_TRUE(window.SetStateTimer(9, probes[0], 1));
    // Timer messages arrive only while the queue is pumped. Polling ends at the first entry, or
    // after 100 rounds so that a lost timer fails the test instead of hanging it.
    for (int i = 0; i < 100 && m_log.empty(); ++i) {
        Sleep(2);
        platform::PumpMessages();
    }
    ASSERT_EQ(m_log.size(), 1u);
    EXPECT_NE(m_log[0].find("timer9"), std::string::npos);
    window.DestroyWindow();
}

TEST_F(StateManagerArborTest, WithoutAWindowNoTimerStarts)
{
    CStateManagerArbor manager;
    auto probes = AddProbes(manager, {{"a", true}});
    // This manager was never given a window, so there is nothing to run a timer on.
    EXPECT_FALSE(manager.SetStateTimer(1, probes[0], 10));
    EXPECT_FALSE(manager.KillStateTimer(1));
    EXPECT_EQ(manager.LookupState("0"), probes[0]);
    EXPECT_EQ(manager.LookupState("none"), nullptr);
}

} // namespace
