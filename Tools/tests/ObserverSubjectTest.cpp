#include <Tools/IObserver.h>
#include <Tools/ObserverSubject.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Records its calls in a shared log and runs an optional action while it is notified.
class Recorder : public IObserver
{
public:
    Recorder(std::string name, std::string& log)
        : m_name(std::move(name))
        , m_log(log)
    {}
    void OnNotify(unsigned int code) override
    {
        m_log += m_name + std::to_string(code);
        if (m_action)
            m_action();
    }

    std::function<void()> m_action;

private:
    std::string m_name;
    std::string& m_log;
};

class ObserverSubjectTest : public ::testing::Test
{
protected:
    std::string m_log;
    Recorder m_a{"A", m_log};
    Recorder m_b{"B", m_log};
    Recorder m_c{"C", m_log};
    CObserverSubject m_subject;
};

TEST_F(ObserverSubjectTest, AddingAgainMovesTheObserverToTheEnd)
{
    m_subject.NotifyObservers(1); // nobody listens: nothing happens
    m_subject.AddObserver(&m_a);
    m_subject.AddObserver(&m_b);
    m_subject.AddObserver(&m_a);
    m_subject.NotifyObservers(7);
    EXPECT_EQ(m_log, "B7A7");
}

TEST_F(ObserverSubjectTest, RemovingAnUnknownObserverChangesNothing)
{
    m_subject.AddObserver(&m_a);
    EXPECT_EQ(m_subject.RemoveObserver(&m_b), 0);
    EXPECT_EQ(m_subject.IsObserver(&m_a), 1);
    EXPECT_EQ(m_subject.RemoveObserver(&m_a), 1);
    EXPECT_EQ(m_subject.IsObserver(&m_a), 0);
}

TEST_F(ObserverSubjectTest, ObserversChangedDuringAPassFollowTheLiveList)
{
    for (Recorder* r : {&m_a, &m_b, &m_c})
        m_subject.AddObserver(r);
    m_a.m_action = [&] { m_subject.RemoveObserver(&m_a); }; // removes itself
    m_b.m_action = [&] { m_subject.RemoveObserver(&m_c); }; // removes the next one
    Recorder late("D", m_log);
    m_c.m_action = [&] { m_subject.AddObserver(&late); };
    m_subject.NotifyObservers(1);
    EXPECT_EQ(m_log, "A1B1");
    EXPECT_EQ(m_subject.IsObserver(&m_a), 0);

    m_log.clear();
    m_b.m_action = nullptr;
    m_subject.AddObserver(&m_c);
    m_c.m_action = [&] { m_subject.AddObserver(&late); };
    m_subject.NotifyObservers(2); // one added during the pass waits for the next
    EXPECT_EQ(m_log, "B2C2");
    m_log.clear();
    m_c.m_action = nullptr;
    m_subject.NotifyObservers(3);
    EXPECT_EQ(m_log, "B3C3D3");
}

TEST_F(ObserverSubjectTest, AThrowingObserverIsDroppedAndThePassGoesOn)
{
    for (Recorder* r : {&m_a, &m_b, &m_c})
        m_subject.AddObserver(r);
    m_b.m_action = [] { throw std::runtime_error("broken"); };
    EXPECT_NO_THROW(m_subject.NotifyObservers(4));
    EXPECT_EQ(m_log, "A4B4C4");
    EXPECT_EQ(m_subject.IsObserver(&m_b), 0);
    EXPECT_EQ(m_subject.IsObserver(&m_c), 1);
}

TEST_F(ObserverSubjectTest, TheEnableFlagIsOnlyStored)
{
    m_subject.AddObserver(&m_a);
    EXPECT_EQ(m_subject.IsNotifyEnabled(), 1);
    m_subject.EnableObservers(0);
    EXPECT_EQ(m_subject.IsNotifyEnabled(), 0);
    m_subject.NotifyObservers(5);
    EXPECT_EQ(m_log, "A5");
}

} // namespace
