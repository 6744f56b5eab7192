/*
 * Checks that platform::ReportFailure names the place and the exception being handled. The
 * fixture's hook turns a report into one "where|what" string in m_reports, and the tests compare
 * the whole list, so a missing or doubled report fails too. The last test lets an exception leave
 * a thread and expects a report without calling ReportFailure itself.
 */
#include <fileapi.h>
#include <processthreadsapi.h>
#include <synchapi.h>

#include <gtest/gtest.h>
#include <platform/Failure.h>
#include <platform/FailureTest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

class FailureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        platform::SetFailureHook([this](const char* where, const char* what) {
            m_reports.push_back(std::string(where) + "|" + what);
        });
    }
    // The hook holds this fixture's address, so it has to be taken out before the fixture is
    // destroyed.
    void TearDown() override { platform::SetFailureHook({}); }

    std::vector<std::string> m_reports;
};

struct NotAStandardException
{
};

TEST_F(FailureTest, AReportNamesWhereAndWhatWasThrown)
{
    struct Case
    {
        const char* name;
        std::function<void()> fail;
        const char* expected;
    };
    const Case cases[] = {
        {"standard exception", [] { throw std::runtime_error("disk full"); }, "saving|disk full"},
        {"other type", [] { throw NotAStandardException(); },
         "saving|(anonymous namespace)::NotAStandardException"},
        {"pointer", [] { throw new int(3); }, "saving|int*"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_reports.clear();
        try {
            c.fail();
        } catch (int* p) {
            // The int was thrown from new, so this handler has to free it; the expected report
            // holds its type, not its value.
            delete p;
            platform::ReportFailure("saving");
        } catch (...) {
            // ReportFailure is not handed the exception, so it has to be called while the handler
            // is still running.
            platform::ReportFailure("saving");
        }
        EXPECT_EQ(m_reports, std::vector<std::string>{c.expected});
    }
}

TEST_F(FailureTest, OutsideAHandlerOnlyWhereIsReported)
{
    platform::ReportFailure("the search");
    EXPECT_EQ(m_reports, std::vector<std::string>{"the search|"});
}

DWORD WINAPI Throwing(LPVOID)
{
    throw std::runtime_error("lost");
}

TEST_F(FailureTest, AnExceptionThatEndsAThreadIsReported)
{
    HANDLE hThread = CreateThread(nullptr, 0, Throwing, nullptr, 0, nullptr);
    ASSERT_NE(hThread, nullptr);
    // The thread has to end before m_reports is read, because the vector has no lock.
    EXPECT_EQ(WaitForSingleObject(hThread, 10000), WAIT_OBJECT_0);
    CloseHandle(hThread);
    EXPECT_EQ(m_reports, std::vector<std::string>{"a thread|lost"});
}

} // namespace
