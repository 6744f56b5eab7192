/*
 * Runs this test program again as a child process and steers it through two marker files in a
 * shared folder. The constructor passes the job in environment variables, spawns the child with a
 * filter for the helper test and waits for the ready file. The child does the job, writes that
 * file and waits for the release file. Release() writes the release file and reaps the child,
 * while Kill() ends it without one.
 */
#include "HelperProcess.h"

#include "TestMap.h"

#include <spawn.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

extern char** environ;

namespace doctest {

namespace {

const char* const kReady = "helper.ready";
const char* const kRelease = "helper.release";

// Polls every 20 ms. The file is tested before the deadline, so one that already exists succeeds
// whatever the timeout, and the steady clock keeps changes of the system time out of it.
bool WaitFor(const std::filesystem::path& path, std::chrono::seconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!std::filesystem::exists(path)) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// The temporary stream is closed at the end of the statement. Waiters test only that the file
// exists, not what it holds.
void Touch(const std::filesystem::path& path)
{
    std::ofstream(path) << "1";
}

} // namespace

CHelperProcess::CHelperProcess(const std::string& folder, const std::string& job,
                               const std::string& argument, const std::string& user)
    : m_folder(folder)
{
    // Markers left by an earlier helper in this folder would end the wait for readiness at once or
    // let the new child go too early.
    std::filesystem::remove(std::filesystem::path(folder) / kReady);
    std::filesystem::remove(std::filesystem::path(folder) / kRelease);
    std::vector<std::string> variables = {
        "NODARA_HELPER_JOB=" + job, "NODARA_HELPER_ARG=" + argument, "NODARA_HELPER_USER=" + user,
        "NODARA_HELPER_FOLDER=" + folder};
    // This array only borrows pointers, so the strings above must stay alive and unchanged until
    // the spawn. Inherited helper variables are dropped so that the child cannot read an old
    // value, and a null pointer must end the list.
    std::vector<char*> environment;
    for (char** p = environ; *p; ++p)
        if (std::string(*p).rfind("NODARA_HELPER_", 0) != 0)
            environment.push_back(*p);
    for (std::string& variable : variables)
        environment.push_back(variable.data());
    environment.push_back(nullptr);
    std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string filter = "--gtest_filter=DocumentHelper.Job";
    char* argv[] = {exe.data(), filter.data(), nullptr};
    if (posix_spawn(&m_pid, exe.c_str(), nullptr, nullptr, argv, environment.data()) != 0) {
        // -1 means there is no child to wait for, so Release() and Kill() return at once.
        m_pid = -1;
        return;
    }
    // After a timeout the child may still be running; m_pid is kept so that the destructor can
    // still release and reap it.
    m_bReady = WaitFor(std::filesystem::path(folder) / kReady, std::chrono::seconds(60));
}

CHelperProcess::~CHelperProcess()
{
    Release();
}

void CHelperProcess::Release()
{
    if (m_pid <= 0)
        return;
    Touch(std::filesystem::path(m_folder) / kRelease);
    int status = 0;
    // Blocks until the child has ended, so whatever it cleans up on exit is done when this
    // returns. Resetting m_pid then makes a second call harmless.
    waitpid(m_pid, &status, 0);
    m_pid = -1;
}

void CHelperProcess::Kill()
{
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGKILL);
    int status = 0;
    waitpid(m_pid, &status, 0);
    m_pid = -1;
}

/// The helper's side; does nothing in an ordinary run.
TEST(DocumentHelper, Job)
{
    const char* pszJob = std::getenv("NODARA_HELPER_JOB");
    if (!pszJob)
        return;
    const std::string job = pszJob;
    const std::string argument = std::getenv("NODARA_HELPER_ARG");
    const std::filesystem::path folder = std::getenv("NODARA_HELPER_FOLDER");
    CFakeApp app;
    app.m_user = std::getenv("NODARA_HELPER_USER");
    SetDocumentApp(&app);
    CMessageBoxes boxes;

    // Declared outside the branches so that the lock or the documents stay alive while the helper
    // waits for its release.
    std::unique_ptr<CLockFile> pLock;
    std::unique_ptr<CMindMapDoc> pMap;
    std::unique_ptr<CMindMapDoc> pUntitled;
    if (job == "lock" || job == "abandon") {
        pLock = std::make_unique<CLockFile>();
        ASSERT_EQ(pLock->Lock(argument.c_str()), 0);
    } else if (job == "edit") {
        // A map with a file and an untitled one, both edited and copied, never saved.
        pMap = NewDocument();
        ASSERT_TRUE(pMap->OnOpenDocument(argument.c_str()));
        pMap->SetPathName(argument.c_str(), FALSE);
        BuildMap(*pMap, 4, 0);
        pMap->NotifyObservers(CMindMapBaseDoc::NOTICE_MODIFIED);
        pMap->AutoSave();
        ASSERT_TRUE(pMap->IsAutoSaved());
        app.m_template = argument.c_str();
        pUntitled = NewDocument();
        ASSERT_TRUE(pUntitled->OnNewDocument());
        BuildMap(*pUntitled, 5, 0);
        pUntitled->NotifyObservers(CMindMapBaseDoc::NOTICE_MODIFIED);
        pUntitled->AutoSave();
        ASSERT_TRUE(pUntitled->IsAutoSaved());
    }
    // A failed assertion above returns from the test before this line, so the parent sees no ready
    // file and gives up after 60 seconds.
    Touch(folder / kReady);
    WaitFor(folder / kRelease, std::chrono::seconds(120));
    // _exit() runs no destructors, so pLock gets no chance to clean up.
    if (job == "abandon")
        _exit(0); // leaves the lock file behind, as a crash would
    SetDocumentApp(nullptr);
}

} // namespace doctest
