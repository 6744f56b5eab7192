/*
 * Checks Win32-style calls for environment variables, global and heap memory, version, names,
 * clocks and time zones, mostly against fixed expected values or the host's own C and POSIX
 * functions. Two fixtures change environment variables, which belong to the whole process, and
 * clean up in TearDown so that later tests are not affected. Many of the calls use a size argument
 * both as input and as output, and the tests pin down whether the reported size includes the
 * terminating zero.
 */
#include <pwd.h>
#include <secext.h>
#include <unistd.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace {

// Provides one variable with text, one that is set but empty and one that is surely absent,
// whatever the outer environment contains.
class Environment : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setenv("NODARA_TEST_A", "alpha", 1);
        setenv("NODARA_TEST_EMPTY", "", 1);
        unsetenv("NODARA_TEST_UNSET");
    }
    void TearDown() override
    {
        unsetenv("NODARA_TEST_A");
        unsetenv("NODARA_TEST_EMPTY");
        // Set only by GetAndSetVariables, and removed here in case that test ends before deleting
        // it.
        unsetenv("NODARA_TEST_B");
    }
};

TEST_F(Environment, ExpandReplacesKnownNamesAndKeepsTheRest)
{
    // Unknown names stay as written, percent signs included. In the fourth case the second percent
    // sign closes the unknown name but also opens the next reference, so NODARA_TEST_A is still
    // replaced. A variable that is set but empty is known and vanishes.
    const std::pair<const char*, const char*> cases[] = {
        {"%NODARA_TEST_A%", "alpha"},
        {"x%NODARA_TEST_A%y%NODARA_TEST_A%", "xalphayalpha"},
        {"%NODARA_TEST_UNSET%", "%NODARA_TEST_UNSET%"},
        {"%NODARA_TEST_UNSET%NODARA_TEST_A%", "%NODARA_TEST_UNSETalpha"},
        {"100%", "100%"},
        {"%%", "%%"},
        {"[%NODARA_TEST_EMPTY%]", "[]"},
        {"no references", "no references"},
        {"", ""},
    };
    for (const auto& [source, expected] : cases) {
        SCOPED_TRACE(source);
        char buffer[128];
        const DWORD size = ExpandEnvironmentStrings(source, buffer, sizeof(buffer));
        EXPECT_EQ(std::string(buffer), expected);
        // The returned size counts the terminating zero: "alpha" gives 6, and an empty source
        // gives 1.
        EXPECT_EQ(size, std::string(expected).size() + 1);
    }
}

TEST_F(Environment, ExpandReportsTheSizeNeeded)
{
    char small[4] = "abc";
    // "<alpha>" has 7 characters and the zero makes 8. The same size is reported for a buffer that
    // is too small and for none at all, so callers can ask first and allocate afterwards.
    EXPECT_EQ(ExpandEnvironmentStrings("<%NODARA_TEST_A%>", small, sizeof(small)), 8u);
    EXPECT_EQ(ExpandEnvironmentStrings("<%NODARA_TEST_A%>", nullptr, 0), 8u);
}

TEST_F(Environment, GetAndSetVariables)
{
    char buffer[16];
    // Success returns the length without the zero, 5, while a buffer that is too small returns the
    // size needed with it, 6. A result below the buffer size therefore means success.
    EXPECT_EQ(GetEnvironmentVariable("NODARA_TEST_A", buffer, sizeof(buffer)), 5u);
    EXPECT_STREQ(buffer, "alpha");
    EXPECT_EQ(GetEnvironmentVariable("NODARA_TEST_A", buffer, 5), 6u); // no room for the zero
    EXPECT_EQ(GetEnvironmentVariable("NODARA_TEST_UNSET", buffer, sizeof(buffer)), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ENVVAR_NOT_FOUND));

    EXPECT_TRUE(SetEnvironmentVariable("NODARA_TEST_B", "beta"));
    EXPECT_STREQ(std::getenv("NODARA_TEST_B"), "beta");
    // A null value deletes the variable, which getenv then confirms.
    EXPECT_TRUE(SetEnvironmentVariable("NODARA_TEST_B", nullptr));
    EXPECT_EQ(std::getenv("NODARA_TEST_B"), nullptr);
    // The equals sign separates name and value in the environment, so it cannot be part of a name.
    EXPECT_FALSE(SetEnvironmentVariable("BAD=NAME", "x"));
}

TEST(GlobalMemory, MoveableBlocksCountTheirLocks)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 16);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GlobalSize(block), 16u);
    auto* data = static_cast<unsigned char*>(GlobalLock(block));
    ASSERT_NE(data, nullptr);
    // For a moveable block the handle is not the address of the data, so code has to lock it to
    // get a pointer.
    EXPECT_NE(static_cast<void*>(data), block);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(data[i], 0);
    // A second lock gives the same address and raises the count to 2, so two unlocks are due.
    EXPECT_EQ(GlobalLock(block), data);
    EXPECT_EQ(GlobalFlags(block) & GMEM_LOCKCOUNT, 2u);
    EXPECT_EQ(GlobalHandle(data), block);

    EXPECT_TRUE(GlobalUnlock(block)); // still locked once
    // Plants a different error first, so that ERROR_SUCCESS below must have come from GlobalUnlock
    // itself.
    SetLastError(ERROR_INVALID_HANDLE);
    // FALSE has two meanings: with ERROR_SUCCESS the lock count has just dropped to zero, with
    // ERROR_NOT_LOCKED, as in the next call, it already was zero.
    EXPECT_FALSE(GlobalUnlock(block));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_FALSE(GlobalUnlock(block));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_LOCKED));
    // Null means the block was freed; a failure returns the handle.
    EXPECT_EQ(GlobalFree(block), nullptr);
}

TEST(GlobalMemory, ReAllocKeepsContentAndZeroesTheGrowth)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 4);
    // Copies four bytes without a terminating zero, which is why the content is later compared
    // with an explicit length.
    std::memcpy(GlobalLock(block), "abcd", 4);
    GlobalUnlock(block);
    HGLOBAL grown = GlobalReAlloc(block, 4096, GMEM_MOVEABLE | GMEM_ZEROINIT);
    ASSERT_EQ(grown, block); // a moveable block keeps its handle
    EXPECT_EQ(GlobalSize(grown), 4096u);
    auto* data = static_cast<char*>(GlobalLock(grown));
    EXPECT_EQ(std::string(data, 4), "abcd");
    // The last of the 4092 added bytes; GMEM_ZEROINIT in the reallocation applies to the growth,
    // not to the old content.
    EXPECT_EQ(data[4095], 0);

    // A locked block may not move unless the caller says so.
    EXPECT_EQ(GlobalReAlloc(grown, 1 << 20, 0), nullptr);
    GlobalUnlock(grown);
    GlobalFree(grown);
}

TEST(GlobalMemory, FixedBlocksAreTheirAddress)
{
    // GPTR asks for fixed, zeroed memory, and for a fixed block the handle is already the pointer,
    // so locking returns it unchanged.
    HGLOBAL block = GlobalAlloc(GPTR, 8);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GlobalLock(block), block);
    EXPECT_EQ(GlobalSize(block), 8u);
    EXPECT_EQ(GlobalFree(block), nullptr);
}

TEST(GlobalMemory, UnknownHandlesAreRefused)
{
    int notABlock = 0;
    EXPECT_EQ(GlobalLock(&notABlock), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(GlobalSize(&notABlock), 0u);
    // A refused free hands back the same handle instead of null.
    EXPECT_EQ(GlobalFree(&notABlock), &notABlock);
    HLOCAL local = LocalAlloc(LMEM_FIXED, 3);
    EXPECT_EQ(LocalSize(local), 3u);
    EXPECT_EQ(LocalFree(local), nullptr);
}

TEST(ProcessHeap, SizesAndZeroing)
{
    auto* data = static_cast<unsigned char*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, 10));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(HeapSize(GetProcessHeap(), 0, data), 10u);
    // The block may move, so the returned pointer replaces the old one. The flag zeroes the bytes
    // gained from 10 to 20.
    data = static_cast<unsigned char*>(HeapReAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, data, 20));
    EXPECT_EQ(HeapSize(GetProcessHeap(), 0, data), 20u);
    EXPECT_EQ(data[19], 0);
    EXPECT_TRUE(HeapFree(GetProcessHeap(), 0, data));
}

TEST(Version, AnswersWindowsXpServicePack3)
{
    OSVERSIONINFOEX info{};
    // The size field must be set before the call, as it tells which form of the structure the
    // caller passes.
    info.dwOSVersionInfoSize = sizeof(info);
    ASSERT_TRUE(GetVersionEx(&info));
    EXPECT_EQ(info.dwMajorVersion, 5u);
    EXPECT_EQ(info.dwMinorVersion, 1u);
    EXPECT_EQ(info.dwBuildNumber, 2600u);
    EXPECT_EQ(info.dwPlatformId, static_cast<DWORD>(VER_PLATFORM_WIN32_NT));
    EXPECT_STREQ(info.szCSDVersion, "Service Pack 3");
    EXPECT_EQ(info.wServicePackMajor, 3);
    // GetVersion packs the major version into the lowest byte and the minor one into the next, so
    // 5.1 gives a low word of 0x0105.
    EXPECT_EQ(LOBYTE(LOWORD(GetVersion())), 5);
    EXPECT_EQ(HIBYTE(LOWORD(GetVersion())), 1);

    OSVERSIONINFO bad{};
    // 12 matches neither form of the structure, so the call must refuse it.
    bad.dwOSVersionInfoSize = 12;
    EXPECT_FALSE(GetVersionEx(&bad));
}

TEST(SystemInfo, NamesAndCounts)
{
    char name[MAX_COMPUTERNAME_LENGTH + 1];
    // Goes in as the capacity and comes out as the length without the terminating zero.
    DWORD size = sizeof(name);
    ASSERT_TRUE(GetComputerName(name, &size));
    EXPECT_EQ(size, std::strlen(name));
    EXPECT_LE(size, static_cast<DWORD>(MAX_COMPUTERNAME_LENGTH));
    for (const char* p = name; *p; ++p)
        EXPECT_FALSE(std::islower(static_cast<unsigned char>(*p))) << name;
    // One character leaves no room for a name and its zero.
    size = 1;
    EXPECT_FALSE(GetComputerName(name, &size));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BUFFER_OVERFLOW));

    char user[UNLEN + 1];
    DWORD userSize = sizeof(user);
    ASSERT_TRUE(GetUserName(user, &userSize));
    // GetUserName counts the terminating zero in the size it returns, unlike GetComputerName
    // above.
    EXPECT_EQ(userSize, std::strlen(user) + 1);

    SYSTEM_INFO info{};
    GetSystemInfo(&info);
    EXPECT_GE(info.dwNumberOfProcessors, 1u);
    EXPECT_GE(info.dwPageSize, 4096u);

    MEMORYSTATUSEX memory{};
    memory.dwLength = sizeof(memory);
    ASSERT_TRUE(GlobalMemoryStatusEx(&memory));
    EXPECT_GT(memory.ullTotalPhys, 0u);
    EXPECT_LE(memory.ullAvailPhys, memory.ullTotalPhys);
    // Without the right structure size the call must fail, even though it has just worked with the
    // same variable.
    memory.dwLength = 0;
    EXPECT_FALSE(GlobalMemoryStatusEx(&memory));

    // Holds only while the test program has winapiTests in its name or path.
    EXPECT_NE(std::string(GetCommandLine()).find("winapiTests"), std::string::npos);
    char folder[MAX_PATH];
    EXPECT_GT(GetWindowsDirectory(folder, MAX_PATH), 0u);
    EXPECT_EQ(GetWindowsDirectory(folder, 1), std::strlen(folder) + 1);
}

TEST(Clock, TimesAgreeWithEachOther)
{
    SYSTEMTIME utc{}, local{};
    GetSystemTime(&utc);
    GetLocalTime(&local);
    EXPECT_GE(utc.wYear, 2024);
    EXPECT_LE(utc.wMonth, 12);

    FILETIME ft{};
    GetSystemTimeAsFileTime(&ft);
    // FILETIME splits a 64-bit count of 100 ns steps into two halves.
    const ULONGLONG ticks = (ULONGLONG(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
    // The subtracted constant is the distance from 1601, where FILETIME starts, to 1970 in 100 ns
    // steps; dividing by ten million gives seconds. A count 20000000 above the constant becomes 2.
    const auto unixSeconds = static_cast<long long>((ticks - 116444736000000000ULL) / 10000000ULL);
    EXPECT_NEAR(static_cast<double>(unixSeconds), static_cast<double>(std::time(nullptr)), 60.0);

    const ULONGLONG before = GetTickCount64();
    EXPECT_GE(GetTickCount64(), before);
    LARGE_INTEGER frequency{}, counter{};
    EXPECT_TRUE(QueryPerformanceFrequency(&frequency));
    EXPECT_TRUE(QueryPerformanceCounter(&counter));
    ASSERT_GT(frequency.QuadPart, 0);
    // Both clocks count from the same start, in their own units.
    EXPECT_NEAR(static_cast<double>(counter.QuadPart / (frequency.QuadPart / 1000)),
                static_cast<double>(GetTickCount64()), 1000.0);
    // Setting the clock is refused with a privilege error, so the machine's time stays as it is.
    EXPECT_FALSE(SetLocalTime(&local));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PRIVILEGE_NOT_HELD));
    // The multimedia clock is the tick count's low 32 bits: read between two tick counts, it
    // lies between them (modulo its wrap), whenever the millisecond turns.
    const ULONGLONG tickBefore = GetTickCount64();
    const DWORD multimedia = timeGetTime();
    const ULONGLONG tickAfter = GetTickCount64();
    // Unsigned subtraction keeps this right across the 32-bit wrap: from 0xFFFFFFFF before to 0
    // now is a distance of 1.
    EXPECT_LE(static_cast<DWORD>(multimedia - static_cast<DWORD>(tickBefore)),
              static_cast<DWORD>(tickAfter - tickBefore));
    EXPECT_EQ(timeBeginPeriod(1), static_cast<MMRESULT>(TIMERR_NOERROR));
    EXPECT_EQ(timeEndPeriod(1), static_cast<MMRESULT>(TIMERR_NOERROR));
    TIMECAPS caps{};
    EXPECT_EQ(timeGetDevCaps(&caps, sizeof(caps)), static_cast<MMRESULT>(TIMERR_NOERROR));
    EXPECT_EQ(caps.wPeriodMin, 1u);
}

// Saves TZ before each test and restores it afterwards, so that a test may switch the process to
// any zone through Use.
class TimeZone : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* zone = std::getenv("TZ");
        // Remembered apart from the text, because an unset TZ and an empty one are different
        // settings and have to be restored differently.
        m_hadZone = zone != nullptr;
        m_zone = zone ? zone : "";
    }
    void TearDown() override
    {
        if (m_hadZone)
            setenv("TZ", m_zone.c_str(), 1);
        else
            unsetenv("TZ");
        // The C library keeps the zone it has parsed, so it must be told to read TZ again after a
        // change.
        tzset();
    }
    static void Use(const char* zone)
    {
        setenv("TZ", zone, 1);
        tzset();
    }

private:
    bool m_hadZone = false;
    std::string m_zone;
};

TEST_F(TimeZone, RulesOfAZoneWithSummerTime)
{
    // POSIX counts offsets westward, so CET-1 lies one hour east of UTC. Summer time runs from the
    // last Sunday in March, at the default hour 2, to the last Sunday in October at hour 3.
    Use("CET-1CEST,M3.5.0,M10.5.0/3");
    TIME_ZONE_INFORMATION tzi{};
    const DWORD id = GetTimeZoneInformation(&tzi);
    // Which of the two it is depends on the day the test runs.
    EXPECT_TRUE(id == TIME_ZONE_ID_STANDARD || id == TIME_ZONE_ID_DAYLIGHT);
    // Bias is in minutes and is added to local time to get UTC, hence -60 for one hour east.
    // DaylightBias adds another -60 in summer.
    EXPECT_EQ(tzi.Bias, -60);
    EXPECT_EQ(tzi.DaylightBias, -60);
    EXPECT_EQ(tzi.DaylightDate.wMonth, 3);
    // In these rules wDay is not a date but the week within the month, where 5 means the last one;
    // wDayOfWeek 0 is Sunday.
    EXPECT_EQ(tzi.DaylightDate.wDay, 5);
    EXPECT_EQ(tzi.DaylightDate.wDayOfWeek, 0);
    EXPECT_EQ(tzi.DaylightDate.wHour, 2);
    EXPECT_EQ(tzi.StandardDate.wMonth, 10);
    EXPECT_EQ(tzi.StandardDate.wHour, 3);

    // The rules give the same local times as the zone itself, in summer and winter.
    const SYSTEMTIME moments[] = {{2023, 7, 0, 15, 12, 0, 0, 0},
                                  {2023, 1, 0, 15, 12, 0, 0, 0},
                                  {2023, 3, 0, 26, 0, 59, 0, 0},
                                  {2023, 3, 0, 26, 1, 0, 0, 0}};
    // The third number in each moment is the weekday, left at 0. The last two moments surround the
    // change on 26 March 2023: 00:59 UTC is 01:59 local time, and one minute later it is 03:00.
    for (const SYSTEMTIME& utc : moments) {
        SYSTEMTIME byRules{}, byZone{};
        ASSERT_TRUE(SystemTimeToTzSpecificLocalTime(&tzi, &utc, &byRules));
        ASSERT_TRUE(SystemTimeToTzSpecificLocalTime(nullptr, &utc, &byZone));
        EXPECT_EQ(byRules.wHour, byZone.wHour) << utc.wMonth << "/" << utc.wDay;
        EXPECT_EQ(byRules.wDay, byZone.wDay);
    }
    SYSTEMTIME summer{2023, 7, 0, 15, 12, 0, 0, 0}, local{};
    SystemTimeToTzSpecificLocalTime(nullptr, &summer, &local);
    // 12:00 UTC plus one hour for the zone and one for summer time.
    EXPECT_EQ(local.wHour, 14);
}

TEST_F(TimeZone, UtcHasNoRules)
{
    Use("UTC0");
    TIME_ZONE_INFORMATION tzi{};
    EXPECT_EQ(GetTimeZoneInformation(&tzi), static_cast<DWORD>(TIME_ZONE_ID_UNKNOWN));
    EXPECT_EQ(tzi.Bias, 0);
    // A month of 0 marks a zone without a change to summer time.
    EXPECT_EQ(tzi.DaylightDate.wMonth, 0);
    // There is no month 13, so the conversion must fail rather than roll over into the next year.
    SYSTEMTIME bad{2023, 13, 0, 1, 0, 0, 0, 0}, local{};
    EXPECT_FALSE(SystemTimeToTzSpecificLocalTime(nullptr, &bad, &local));
}

} // namespace

// Found by name, as callers that may run without them look them up.
template <class F> F SysInfoProc(LPCSTR library, LPCSTR name)
{
    HMODULE module = LoadLibrary(library);
    // Null covers a library that cannot be loaded as well as a missing function. The module is not
    // released here, so the returned pointer stays usable.
    return module ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)))
                  : nullptr;
}

TEST(SystemInfo, FullUserNameComesFromThePasswordEntry)
{
    const auto getUserNameEx = SysInfoProc<PFN_GetUserNameExA>("Secur32.dll", "GetUserNameExA");
    ASSERT_NE(getUserNameEx, nullptr);
    std::string expected;
    // The name is the part of pw_gecos before the first comma: "Name,Room 1" gives "Name", and
    // without a comma the whole field is used.
    if (const passwd* entry = getpwuid(geteuid()); entry && entry->pw_gecos)
        expected = std::string(entry->pw_gecos).substr(0, std::string(entry->pw_gecos).find(','));

    char name[256];
    ULONG size = sizeof(name);
    // The outcome depends on the account running the tests: one without a full name must get an
    // error instead of an empty name.
    if (expected.empty()) {
        EXPECT_FALSE(getUserNameEx(NameDisplay, name, &size));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NONE_MAPPED));
    } else {
        ASSERT_TRUE(getUserNameEx(NameDisplay, name, &size));
        EXPECT_EQ(name, expected);
        // On success the size leaves out the terminating zero; for a buffer that is too small, as
        // below, it is the size needed including it.
        EXPECT_EQ(size, expected.size());
        size = 1;
        EXPECT_FALSE(getUserNameEx(NameDisplay, name, &size));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MORE_DATA));
        EXPECT_EQ(size, expected.size() + 1);
    }
    // The calls above may have changed size, so the full capacity is set again.
    size = sizeof(name);
    EXPECT_FALSE(getUserNameEx(NameSamCompatible, name, &size));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NONE_MAPPED));
}

TEST(SystemInfo, AdministratorIsTheSuperuser)
{
    const auto isAdmin = SysInfoProc<BOOL (*)()>("shell32.dll", "IsUserAnAdmin");
    ASSERT_NE(isAdmin, nullptr);
    // Comparing with FALSE first turns any nonzero BOOL into true, so it can be matched against
    // the user id check.
    EXPECT_EQ(isAdmin() != FALSE, geteuid() == 0);
}
