// Named mutexes and mappings shared with another process: the test runs itself as the other
// process (the SharedObjectsChildProcess test, which does nothing unless the parent asks for it).

#include <memoryapi.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>
#include <windows.h>

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

extern char** environ;

namespace {

constexpr const char* kRoleVariable = "NODARA_SHARED_OBJECTS_CHILD";
constexpr DWORD kReady = 0x1234;

// The child's side: takes the mutex, publishes kReady in the mapping, and releases the mutex
// once the parent writes 1 after it.
int RunChild(const std::string& name)
{
    HANDLE hMutex = CreateMutex(nullptr, TRUE, (name + "-mutex").c_str());
    HANDLE hMap = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 8,
                                    (name + "-map").c_str());
    if (!hMutex || !hMap)
        return 2;
    auto* words = static_cast<volatile DWORD*>(MapViewOfFile(hMap, FILE_MAP_WRITE, 0, 0, 0));
    if (!words)
        return 3;
    words[0] = kReady;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (words[1] != 1 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ReleaseMutex(hMutex);
    UnmapViewOfFile(const_cast<DWORD*>(words));
    CloseHandle(hMap);
    CloseHandle(hMutex);
    return 0;
}

TEST(SharedObjectsChildProcess, Run)
{
    const char* name = std::getenv(kRoleVariable);
    if (!name)
        GTEST_SKIP() << "runs only as the other process of SharedObjectsTest";
    std::_Exit(RunChild(name));
}

pid_t SpawnChild(const std::string& name)
{
    std::string filter = "--gtest_filter=SharedObjectsChildProcess.Run";
    std::string self = "/proc/self/exe";
    char* argv[] = {self.data(), filter.data(), nullptr};
    std::string variable = kRoleVariable;
    variable += '=';
    variable += name;
    std::vector<char*> env;
    for (char** e = environ; *e; ++e)
        env.push_back(*e);
    env.push_back(variable.data());
    env.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, env.data()) != 0)
        return -1;
    return pid;
}

TEST(SharedObjects, AnotherProcessSeesTheSameMutexAndMapping)
{
    for (const bool killed : {false, true}) {
        SCOPED_TRACE(killed ? "the other process is killed" : "the other process releases");
        const std::string name =
            "nodara-test-" + std::to_string(getpid()) + (killed ? "-killed" : "-released");
        const pid_t child = SpawnChild(name);
        ASSERT_GT(child, 0);

        HANDLE hMap = nullptr;
        volatile DWORD* words = nullptr;
        // Until the other process is ready or gone: on a loaded machine its start can take long.
        int early = 0;
        while (waitpid(child, &early, WNOHANG) == 0) {
            if (!hMap)
                hMap = OpenFileMapping(FILE_MAP_WRITE, FALSE, (name + "-map").c_str());
            if (hMap && !words)
                words = static_cast<volatile DWORD*>(MapViewOfFile(hMap, FILE_MAP_WRITE, 0, 0, 0));
            if (words && words[0] == kReady)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_TRUE(words && words[0] == kReady) << "the other process ended first";

        HANDLE hMutex = CreateMutex(nullptr, FALSE, (name + "-mutex").c_str());
        ASSERT_NE(hMutex, nullptr);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
        EXPECT_EQ(WaitForSingleObject(hMutex, 0), static_cast<DWORD>(WAIT_TIMEOUT));

        if (killed)
            kill(child, SIGKILL);
        else
            words[1] = 1;
        EXPECT_EQ(WaitForSingleObject(hMutex, 10000), static_cast<DWORD>(WAIT_OBJECT_0));
        EXPECT_TRUE(ReleaseMutex(hMutex));
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        if (!killed) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }

        // The parent's handle keeps the mapping; once it closes, the name is free again.
        HANDLE hAgain = OpenFileMapping(FILE_MAP_READ, FALSE, (name + "-map").c_str());
        EXPECT_NE(hAgain, nullptr);
        CloseHandle(hAgain);
        UnmapViewOfFile(const_cast<DWORD*>(words));
        CloseHandle(hMap);
        EXPECT_EQ(OpenFileMapping(FILE_MAP_READ, FALSE, (name + "-map").c_str()), nullptr);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
        CloseHandle(hMutex);
    }
}

TEST(SharedObjects, AMappingIsZeroedSharedBetweenViewsAndSizedByItsCreator)
{
    const std::string name = "nodara-test-views-" + std::to_string(getpid());
    HANDLE hFirst =
        CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, name.c_str());
    ASSERT_NE(hFirst, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    HANDLE hSecond =
        CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 16, name.c_str());
    ASSERT_NE(hSecond, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    auto* a = static_cast<char*>(MapViewOfFile(hFirst, FILE_MAP_WRITE, 0, 0, 0));
    auto* b = static_cast<char*>(MapViewOfFile(hSecond, FILE_MAP_READ, 0, 0, 4096));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a[4095], 0);
    std::strcpy(a + 100, "shared");
    EXPECT_STREQ(b + 100, "shared");
    EXPECT_EQ(MapViewOfFile(hFirst, FILE_MAP_READ, 0, 1, 0), nullptr); // unaligned offset
    EXPECT_FALSE(UnmapViewOfFile(a + 1));
    EXPECT_TRUE(UnmapViewOfFile(a));
    EXPECT_TRUE(UnmapViewOfFile(b));
    CloseHandle(hFirst);
    CloseHandle(hSecond);
    EXPECT_EQ(CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 0, nullptr),
              nullptr);
}

} // namespace
