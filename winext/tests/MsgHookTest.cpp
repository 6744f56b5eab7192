#include <winext/MsgHook.h>
#include <winext/MsgHookManager.h>

#include <gtest/gtest.h>

#include <string>

// Outside the unnamed namespace: LookupHook matches plain class names.

// Records what it is offered and takes what it is told to.
class RecordingHook : public CMsgHook
{
public:
    RecordingHook(std::string& log, std::string name, bool takes = false)
        : m_log(log)
        , m_name(std::move(name))
        , m_takes(takes)
    {}
    int DoOnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override
    {
        m_log += m_name + ":key" + std::to_string(nChar) + "," + std::to_string(nRepCnt) + ","
                 + std::to_string(nFlags) + ";";
        return m_takes;
    }
    int LButtonDown(UINT nFlags, CPoint& point) override
    {
        m_log += m_name + ":down" + std::to_string(nFlags) + "@" + std::to_string(point.x) + ","
                 + std::to_string(point.y) + ";";
        point.x = 999; // a temporary: nobody sees this
        return m_takes;
    }
    int ContextMenu(CWnd* pWnd, CPoint point) override
    {
        m_log += m_name + ":menu" + std::to_string(reinterpret_cast<UINT_PTR>(pWnd)) + "@"
                 + std::to_string(point.x) + "," + std::to_string(point.y) + ";";
        return m_takes;
    }
    int DoSetCursor(UINT nHitTest, UINT message) override
    {
        m_log +=
            m_name + ":cursor" + std::to_string(nHitTest) + "," + std::to_string(message) + ";";
        return m_takes;
    }
    int DoOnTimer(UINT_PTR nIDEvent) override
    {
        m_log += m_name + ":timer" + std::to_string(nIDEvent) + ";";
        return m_takes;
    }
    ~RecordingHook() override { m_log += m_name + ":gone;"; }

    bool m_takes;

private:
    std::string& m_log;
    std::string m_name;
};

class OtherHook : public RecordingHook
{
    using RecordingHook::RecordingHook;
};

namespace {

class MsgHookTest : public ::testing::Test
{
protected:
    BOOL Offer(UINT msg, WPARAM wParam, LPARAM lParam)
    {
        m_result = -7;
        return m_manager.ProcessWindowMessageEx(nullptr, msg, wParam, lParam, m_result, 0);
    }

    std::string m_log;
    CMsgHookManager m_manager;
    LRESULT m_result = -7;
};

TEST_F(MsgHookTest, MessagesReachTheirHandlersUnpacked)
{
    auto* hook = new RecordingHook(m_log, "A");
    m_manager.AddHook(hook);
    Offer(WM_KEYDOWN, 'X', MAKELPARAM(3, 0x1F));
    Offer(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(static_cast<WORD>(-5), 20));
    Offer(WM_CONTEXTMENU, 0x1234, MAKELPARAM(static_cast<WORD>(-1), static_cast<WORD>(-1)));
    Offer(WM_SETCURSOR, 0, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    Offer(WM_TIMER, 42, 0);
    EXPECT_EQ(m_log, "A:key88,3,31;A:down1@-5,20;A:menu4660@-1,-1;A:cursor1,512;A:timer42;");
    EXPECT_EQ(m_result, 0); // declined: result 0

    m_log.clear();
    hook->m_takes = true;
    EXPECT_FALSE(Offer(WM_MOUSEWHEEL, 0, 0)); // outside the table
    EXPECT_EQ(m_result, -7);
    LRESULT result = -7;
    EXPECT_FALSE(hook->ProcessWindowMessage(nullptr, WM_KEYDOWN, 'X', 0, result, 1));
    EXPECT_EQ(result, -7);
    EXPECT_EQ(m_log, "");
}

TEST_F(MsgHookTest, TheFirstHookThatTakesAMessageEndsTheWalk)
{
    m_manager.AddHook(new RecordingHook(m_log, "A"));
    m_manager.AddHook(new RecordingHook(m_log, "B", true));
    m_manager.AddHook(new RecordingHook(m_log, "C", true));
    EXPECT_TRUE(Offer(WM_KEYDOWN, 1, 0));
    EXPECT_EQ(m_result, 1);
    EXPECT_EQ(m_log, "A:key1,0,0;B:key1,0,0;");
}

TEST_F(MsgHookTest, TheListKeepsEachHookOnceInOrderOfAddition)
{
    auto* a = new RecordingHook(m_log, "A");
    auto* b = new RecordingHook(m_log, "B");
    m_manager.AddHook(a);
    m_manager.AddHook(b);
    m_manager.AddHook(a);
    EXPECT_EQ(a->GetMsgHookManager(), &m_manager);
    Offer(WM_KEYDOWN, 1, 0);
    EXPECT_EQ(m_log, "B:key1,0,0;A:key1,0,0;");

    RecordingHook stranger(m_log, "S");
    EXPECT_FALSE(m_manager.RemoveHook(&stranger));
    EXPECT_TRUE(m_manager.RemoveHook(a));
    EXPECT_EQ(a->GetMsgHookManager(), nullptr);
    delete a;

    m_log.clear();
    delete b; // deleted by its owner: it leaves the list
    EXPECT_FALSE(Offer(WM_KEYDOWN, 1, 0));
    EXPECT_EQ(m_log, "B:gone;");
    m_log.clear();
}

TEST_F(MsgHookTest, HooksAreFoundByClassNameAndDeletedWithTheManager)
{
    std::string log;
    {
        CMsgHookManager manager;
        auto* first = new OtherHook(log, "1");
        manager.AddHook(new RecordingHook(log, "0"));
        manager.AddHook(first);
        manager.AddHook(new OtherHook(log, "2"));
        EXPECT_EQ(manager.LookupHook("OtherHook"), first);
        EXPECT_EQ(manager.LookupHook("otherhook"), nullptr);
        EXPECT_EQ(manager.LookupHook("CMsgHook"), nullptr);
    }
    EXPECT_EQ(log, "0:gone;1:gone;2:gone;");
}

} // namespace
