/*
 * Answers Win32 system calls from Linux sources: clocks, time zones, names, version, processor and
 * memory data, environment and command line, plus the Global, Local and Heap allocators. Dates are
 * converted by way of seconds since 1970, and the zone code turns the C library's offsets into
 * Windows transition rules and such rules back into instants. Global blocks are tracked in two
 * maps under one mutex, and the Local functions forward to them. Heap blocks instead carry their
 * size in front of the data, so pointers of the two families must not be mixed. Text functions
 * differ in whether the size they report counts the final zero.
 */
#include <errhandlingapi.h>
#include <pwd.h>
#include <secext.h>
#include <sysinfoapi.h>
#include <unistd.h>

#include <platform/CivilDate.h>
#include <platform/Paths.h>
#include <sys/sysinfo.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <mutex>
#include <string>
#include <unordered_map>

namespace {

// Ticks of 100 ns, as Windows counts them: callers that scale a count to microseconds
// (count * 1000000 / frequency) stay within 64 bits for weeks of uptime.
constexpr LONGLONG kCounterFrequency = 10000000;

// 100-nanosecond intervals between 1601-01-01 and 1970-01-01.
constexpr ULONGLONG kEpochDifference = 116444736000000000ULL;

timespec Now(clockid_t clock)
{
    // Zeroed first, so a clock that cannot be read gives 0 rather than stack contents.
    timespec ts{};
    clock_gettime(clock, &ts);
    return ts;
}

void ToSystemTime(const tm& t, long nanoseconds, LPSYSTEMTIME st)
{
    // The C library counts years from 1900 and months from 0: tm_year 124 with tm_mon 0 becomes
    // January 2024.
    st->wYear = static_cast<WORD>(t.tm_year + 1900);
    st->wMonth = static_cast<WORD>(t.tm_mon + 1);
    st->wDayOfWeek = static_cast<WORD>(t.tm_wday);
    st->wDay = static_cast<WORD>(t.tm_mday);
    st->wHour = static_cast<WORD>(t.tm_hour);
    st->wMinute = static_cast<WORD>(t.tm_min);
    st->wSecond = static_cast<WORD>(t.tm_sec);
    st->wMilliseconds = static_cast<WORD>(nanoseconds / 1000000);
}

// Reads the fields as they stand, with no zone applied, and drops the milliseconds; callers carry
// those separately. 01:00:00 on 2 January 1970 gives 86400 + 3600 = 90000.
long long ToSeconds(const SYSTEMTIME& st)
{
    return platform::DaysFromCivil(st.wYear, st.wMonth, st.wDay) * 86400 + st.wHour * 3600
           + st.wMinute * 60 + st.wSecond;
}

void FromSeconds(long long seconds, WORD milliseconds, LPSYSTEMTIME st)
{
    const time_t t = static_cast<time_t>(seconds);
    tm parts{};
    // gmtime_r applies no zone of its own. Callers have already added the local offset to the
    // seconds, and localtime_r would add it a second time.
    gmtime_r(&t, &parts);
    ToSystemTime(parts, milliseconds * 1000000L, st);
}

// A zone rule's transition ("the n-th weekday of a month", 5 = the last) as local seconds.
long long TransitionSeconds(const SYSTEMTIME& rule, int year)
{
    SYSTEMTIME first{};
    first.wYear = static_cast<WORD>(year);
    first.wMonth = rule.wMonth;
    first.wDay = 1;
    const long long firstDay = platform::DaysFromCivil(year, rule.wMonth, 1);
    // The remainder of a day before 1970 can be as low as -6; adding 11 instead of 4 gives the
    // same weekday and keeps the sum positive.
    const int firstDow = static_cast<int>(((firstDay % 7) + 11) % 7); // 1970-01-01 was Thursday
    // For the second Sunday of March 2024, the 1st is a Friday (5), so the day is 1 + (0 - 5 + 7)
    // % 7 + 7 = 10.
    int day = 1 + (rule.wDayOfWeek - firstDow + 7) % 7 + (rule.wDay - 1) * 7;
    // Week 5 may run past the end of the month. For the last Sunday of October 2024 the formula
    // gives 1 + 5 + 28 = 34, and one step back gives 27.
    while (day > platform::DaysInMonth(year, rule.wMonth))
        day -= 7;
    first.wDay = static_cast<WORD>(day);
    first.wHour = rule.wHour;
    first.wMinute = rule.wMinute;
    first.wSecond = rule.wSecond;
    return ToSeconds(first);
}

// Seconds to add to UTC for local time at that instant, daylight time included; a zone one hour
// ahead gives 3600.
long Offset(time_t t)
{
    tm parts{};
    localtime_r(&t, &parts);
    return parts.tm_gmtoff;
}

// The rule of a transition found between two instants: local time just before it (the clock's
// reading that the change applies at), as the n-th weekday of its month.
SYSTEMTIME RuleAt(time_t lo, time_t hi)
{
    const long before = Offset(lo);
    // Halves the span while lo keeps the old offset and hi has the new one, so hi ends as the
    // first second of the new offset. A day takes about 17 steps. The caller must pass a span
    // whose ends differ.
    while (hi - lo > 1) {
        const time_t mid = lo + (hi - lo) / 2;
        (Offset(mid) == before ? lo : hi) = mid;
    }
    // Adding the old offset gives the wall clock at the change: 01:00 UTC with an offset of 3600
    // is 02:00, the hour that goes into the rule.
    const time_t local = hi + before;
    tm parts{};
    gmtime_r(&local, &parts);
    SYSTEMTIME rule{};
    rule.wMonth = static_cast<WORD>(parts.tm_mon + 1);
    rule.wDayOfWeek = static_cast<WORD>(parts.tm_wday);
    // A day in the month's last seven is written as 5, "the last": 31 March gives 38 > 31. 10
    // March gives 17, so it becomes (10 - 1) / 7 + 1 = 2, the second.
    rule.wDay = static_cast<WORD>(
        parts.tm_mday + 7 > platform::DaysInMonth(parts.tm_year + 1900, parts.tm_mon + 1)
            ? 5
            : (parts.tm_mday - 1) / 7 + 1);
    rule.wHour = static_cast<WORD>(parts.tm_hour);
    rule.wMinute = static_cast<WORD>(parts.tm_min);
    return rule;
}

// Cuts the name at 31 characters to leave room for the zero; a null name gives an empty one. The
// cast to unsigned char keeps bytes above 127 from turning into sign-extended values.
void CopyName(const char* name, WCHAR (&target)[32])
{
    size_t i = 0;
    for (; name && name[i] && i < 31; ++i)
        target[i] = static_cast<unsigned char>(name[i]);
    target[i] = 0;
}

DWORD ZoneInformation(TIME_ZONE_INFORMATION& tzi)
{
    tzset();
    tzi = {};
    const time_t now = time(nullptr);
    tm parts{};
    localtime_r(&now, &parts);
    const int year = parts.tm_year + 1900;

    // Scan the year day by day for the offset's changes; the smaller offset is standard time.
    const time_t start = static_cast<time_t>(platform::DaysFromCivil(year, 1, 1) * 86400);
    // offsets[i] is the offset in force after changes[i]. Both begin with the year's first offset.
    long offsets[2] = {Offset(start), Offset(start)};
    time_t changes[2] = {0, 0};
    int found = 0;
    // The scan stops at the second change. The bound of 366 days covers a leap year.
    for (time_t day = start; day < start + 366 * 86400 && found < 2; day += 86400) {
        if (Offset(day + 86400) != Offset(day)) {
            changes[found] = day;
            offsets[found] = Offset(day + 86400);
            ++found;
        }
    }
    long standard = Offset(start);
    long daylight = standard;
    // Daylight time needs a change into it and one out of it. Without both, the two offsets stay
    // equal and no transition dates are filled in.
    if (found == 2) {
        standard = std::min(offsets[0], offsets[1]);
        daylight = std::max(offsets[0], offsets[1]);
    }
    // Windows counts the bias in minutes from local time to UTC, hence the minus sign. With
    // offsets of 3600 and 7200 seconds, Bias is -60 and DaylightBias another -60; StandardBias
    // stays 0.
    tzi.Bias = static_cast<LONG>(-standard / 60);
    tzi.DaylightBias = static_cast<LONG>(-(daylight - standard) / 60);
    CopyName(tzname[0], tzi.StandardName);
    CopyName(tzname[1], tzi.DaylightName);
    if (found < 2 || daylight == standard)
        return TIME_ZONE_ID_UNKNOWN;
    // The change that leads to the larger offset starts daylight time. This also suits southern
    // zones, where the year's first change ends it.
    for (int i = 0; i < 2; ++i) {
        const SYSTEMTIME rule = RuleAt(changes[i], changes[i] + 86400);
        (offsets[i] == daylight ? tzi.DaylightDate : tzi.StandardDate) = rule;
    }
    return parts.tm_gmtoff == daylight ? TIME_ZONE_ID_DAYLIGHT : TIME_ZONE_ID_STANDARD;
}

// Copies text with its zero when it fits; returns its length, or the size needed with the zero.
UINT CopyWithZero(const std::string& text, LPSTR buffer, UINT size)
{
    // The two results cannot be confused: "abc" returns 3 when it fits and 4 when it does not, and
    // a fitting length is always below the buffer size.
    if (!buffer || size < text.size() + 1)
        return static_cast<UINT>(text.size() + 1);
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return static_cast<UINT>(text.size());
}

// size is what the caller asked for last, capacity what was really allocated; shrinking lowers
// only size. locks counts GlobalLock calls on moveable blocks.
struct GlobalBlock
{
    void* data = nullptr;
    SIZE_T size = 0;
    SIZE_T capacity = 0;
    UINT flags = 0;
    unsigned locks = 0;
};

// Each block has one entry in both maps, and the two must be changed together under the mutex. For
// a fixed block the handle and the data address are the same.
struct GlobalHeap
{
    std::mutex mutex;
    std::unordered_map<const void*, GlobalBlock> blocks; // by handle
    std::unordered_map<const void*, HGLOBAL> handles;    // by data address
};

GlobalHeap& Globals()
{
    static GlobalHeap* heap = new GlobalHeap; // blocks may be freed from static destructors
    return *heap;
}

// Call with heap.mutex held. The pointer leads into the map and is good until the entry is erased,
// so copy what is needed before that.
GlobalBlock* FindBlock(GlobalHeap& heap, HGLOBAL h)
{
    auto it = heap.blocks.find(h);
    if (it == heap.blocks.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return &it->second;
}

// Heap blocks carry their size in front, 16 bytes keeping the data's alignment.
constexpr size_t kHeapHeader = 16;

} // namespace

DWORD GetTickCount()
{
    // Keeps the low 32 bits, so the count starts again from 0 after about 49.7 days of uptime.
    // Callers should compare ticks by unsigned subtraction.
    return static_cast<DWORD>(GetTickCount64());
}

ULONGLONG GetTickCount64()
{
    // The monotonic clock does not jump when the system time is set, so differences stay usable.
    const timespec ts = Now(CLOCK_MONOTONIC);
    return static_cast<ULONGLONG>(ts.tv_sec) * 1000 + static_cast<ULONGLONG>(ts.tv_nsec) / 1000000;
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* lpPerformanceCount)
{
    if (!lpPerformanceCount) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const timespec ts = Now(CLOCK_MONOTONIC);
    // One tick is 100 ns, so 2.5 seconds give 25000000. The factor must match the value
    // QueryPerformanceFrequency returns.
    lpPerformanceCount->QuadPart =
        static_cast<LONGLONG>(ts.tv_sec) * kCounterFrequency + ts.tv_nsec / 100;
    return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* lpFrequency)
{
    if (!lpFrequency) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    lpFrequency->QuadPart = kCounterFrequency;
    return TRUE;
}

void GetLocalTime(LPSYSTEMTIME lpSystemTime)
{
    if (!lpSystemTime)
        return;
    const timespec ts = Now(CLOCK_REALTIME);
    tm parts{};
    localtime_r(&ts.tv_sec, &parts);
    ToSystemTime(parts, ts.tv_nsec, lpSystemTime);
}

void GetSystemTime(LPSYSTEMTIME lpSystemTime)
{
    if (!lpSystemTime)
        return;
    const timespec ts = Now(CLOCK_REALTIME);
    tm parts{};
    gmtime_r(&ts.tv_sec, &parts);
    ToSystemTime(parts, ts.tv_nsec, lpSystemTime);
}

BOOL SetLocalTime(const SYSTEMTIME*)
{
    // The clock cannot be set through this layer; callers get the same error as without the needed
    // privilege.
    SetLastError(ERROR_PRIVILEGE_NOT_HELD);
    return FALSE;
}

BOOL SetSystemTime(const SYSTEMTIME*)
{
    SetLastError(ERROR_PRIVILEGE_NOT_HELD);
    return FALSE;
}

void GetSystemTimeAsFileTime(LPFILETIME lpSystemTimeAsFileTime)
{
    if (!lpSystemTimeAsFileTime)
        return;
    const timespec ts = Now(CLOCK_REALTIME);
    // Counts 100 ns steps from 1601: seconds times 10000000, nanoseconds divided by 100, plus the
    // shift between the two epochs. The result is then split into two 32-bit halves.
    const ULONGLONG value = static_cast<ULONGLONG>(ts.tv_sec) * 10000000ULL
                            + static_cast<ULONGLONG>(ts.tv_nsec) / 100 + kEpochDifference;
    lpSystemTimeAsFileTime->dwLowDateTime = static_cast<DWORD>(value);
    lpSystemTimeAsFileTime->dwHighDateTime = static_cast<DWORD>(value >> 32);
}

DWORD GetTimeZoneInformation(LPTIME_ZONE_INFORMATION lpTimeZoneInformation)
{
    if (!lpTimeZoneInformation) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return TIME_ZONE_ID_INVALID;
    }
    return ZoneInformation(*lpTimeZoneInformation);
}

BOOL SystemTimeToTzSpecificLocalTime(const TIME_ZONE_INFORMATION* lpTimeZoneInformation,
                                     const SYSTEMTIME* lpUniversalTime, LPSYSTEMTIME lpLocalTime)
{
    // The month is checked before DaysInMonth is asked about it. The day of the week is not looked
    // at, since the result's own is computed from the date.
    if (!lpUniversalTime || !lpLocalTime || lpUniversalTime->wMonth < 1
        || lpUniversalTime->wMonth > 12 || lpUniversalTime->wDay < 1
        || lpUniversalTime->wDay
               > platform::DaysInMonth(lpUniversalTime->wYear, lpUniversalTime->wMonth)
        || lpUniversalTime->wHour > 23 || lpUniversalTime->wMinute > 59
        || lpUniversalTime->wSecond > 59 || lpUniversalTime->wMilliseconds > 999) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const long long utc = ToSeconds(*lpUniversalTime);
    if (!lpTimeZoneInformation) {
        // The C library knows the zone's history, so past dates get the offset they had.
        const time_t t = static_cast<time_t>(utc);
        FromSeconds(utc + Offset(t), lpUniversalTime->wMilliseconds, lpLocalTime);
        return TRUE;
    }
    const TIME_ZONE_INFORMATION& tzi = *lpTimeZoneInformation;
    LONG bias = tzi.Bias + tzi.StandardBias;
    if (tzi.DaylightDate.wMonth != 0 && tzi.StandardDate.wMonth != 0) {
        const int year = lpUniversalTime->wYear;
        // Each rule is in the wall time that holds just before its change, so the start gets the
        // standard bias and the end the daylight bias. With a Bias and DaylightBias of -60, a
        // start at 02:00 is 01:00 UTC and an end at 03:00 is 01:00 UTC too.
        const long long dstStart =
            TransitionSeconds(tzi.DaylightDate, year) + (tzi.Bias + tzi.StandardBias) * 60LL;
        const long long dstEnd =
            TransitionSeconds(tzi.StandardDate, year) + (tzi.Bias + tzi.DaylightBias) * 60LL;
        // Where daylight time spans the new year, the start falls after the end within one year.
        // Daylight then holds everywhere except between end and start.
        const bool daylight = dstStart < dstEnd ? (utc >= dstStart && utc < dstEnd)
                                                : !(utc >= dstEnd && utc < dstStart);
        if (daylight)
            bias = tzi.Bias + tzi.DaylightBias;
    }
    // The bias leads from local time to UTC, so it is subtracted: 12:00 UTC with a bias of -120
    // minutes gives 14:00.
    FromSeconds(utc - bias * 60LL, lpUniversalTime->wMilliseconds, lpLocalTime);
    return TRUE;
}

BOOL GetComputerNameA(LPSTR lpBuffer, LPDWORD nSize)
{
    if (!nSize) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // One byte is kept back and the array is zeroed, so the name ends with a zero even if
    // gethostname cuts it.
    char host[256] = {};
    if (gethostname(host, sizeof(host) - 1) != 0)
        std::strcpy(host, "LOCALHOST");
    // Windows' computer name is the NetBIOS name: the host part, upper case, 15 characters.
    std::string name(host);
    // Without a dot, find gives npos and substr keeps the whole name. On success nSize gets the
    // length without the zero, on failure the size with it: "WORKSTATION" reports 11 or 12.
    name = name.substr(0, name.find('.')).substr(0, MAX_COMPUTERNAME_LENGTH);
    for (char& c : name)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (!lpBuffer || *nSize < name.size() + 1) {
        *nSize = static_cast<DWORD>(name.size() + 1);
        SetLastError(ERROR_BUFFER_OVERFLOW);
        return FALSE;
    }
    std::memcpy(lpBuffer, name.c_str(), name.size() + 1);
    *nSize = static_cast<DWORD>(name.size());
    return TRUE;
}

BOOL GetUserNameA(LPSTR lpBuffer, LPDWORD pcbBuffer)
{
    if (!pcbBuffer) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string name;
    passwd entry{};
    passwd* result = nullptr;
    char buffer[4096];
    // The entry's strings point into buffer, so the name is copied out at once. The USER variable
    // is used only when the user database has no answer.
    if (getpwuid_r(geteuid(), &entry, buffer, sizeof(buffer), &result) == 0 && result)
        name = result->pw_name;
    else if (const char* user = std::getenv("USER"))
        name = user;
    if (!lpBuffer || *pcbBuffer < name.size() + 1) {
        *pcbBuffer = static_cast<DWORD>(name.size() + 1);
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    // Unlike GetComputerNameA, the size reported on success counts the zero as well.
    std::memcpy(lpBuffer, name.c_str(), name.size() + 1);
    *pcbBuffer = static_cast<DWORD>(name.size() + 1);
    return TRUE;
}

BOOLEAN WINAPI GetUserNameExA(EXTENDED_NAME_FORMAT NameFormat, LPSTR lpNameBuffer, PULONG nSize)
{
    if (!nSize) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string name;
    passwd entry{};
    passwd* result = nullptr;
    char buffer[4096];
    // Only the display name can be answered; for other formats name stays empty and the call ends
    // with ERROR_NONE_MAPPED.
    if (NameFormat == NameDisplay
        && getpwuid_r(geteuid(), &entry, buffer, sizeof(buffer), &result) == 0 && result
        && result->pw_gecos) {
        // The comment field holds the full name, then office and telephone after commas.
        name = result->pw_gecos;
        // Without a comma, find returns npos, the largest size_t, so min keeps the whole text.
        name.resize(std::min(name.size(), name.find(',')));
    }
    if (name.empty()) {
        SetLastError(ERROR_NONE_MAPPED);
        return FALSE;
    }
    if (!lpNameBuffer || *nSize < name.size() + 1) {
        *nSize = static_cast<ULONG>(name.size() + 1);
        SetLastError(ERROR_MORE_DATA);
        return FALSE;
    }
    std::memcpy(lpNameBuffer, name.c_str(), name.size() + 1);
    *nSize = static_cast<ULONG>(name.size());
    return TRUE;
}

// The layer answers as Windows XP SP3 (5.1.2600): the newest system our modules classify, so
// their version checks take the paths written for it.
BOOL GetVersionExA(LPOSVERSIONINFOA lpVersionInformation)
{
    if (!lpVersionInformation) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The caller sets the size to say which structure it passed. Only the two known sizes are
    // accepted, and the longer one alone allows the extra fields below to be written.
    const DWORD size = lpVersionInformation->dwOSVersionInfoSize;
    if (size != sizeof(OSVERSIONINFOA) && size != sizeof(OSVERSIONINFOEXA)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    lpVersionInformation->dwMajorVersion = 5;
    lpVersionInformation->dwMinorVersion = 1;
    lpVersionInformation->dwBuildNumber = 2600;
    lpVersionInformation->dwPlatformId = VER_PLATFORM_WIN32_NT;
    std::memset(lpVersionInformation->szCSDVersion, 0, sizeof(lpVersionInformation->szCSDVersion));
    std::strcpy(lpVersionInformation->szCSDVersion, "Service Pack 3");
    if (size == sizeof(OSVERSIONINFOEXA)) {
        auto* ex = reinterpret_cast<LPOSVERSIONINFOEXA>(lpVersionInformation);
        ex->wServicePackMajor = 3;
        ex->wServicePackMinor = 0;
        ex->wSuiteMask = VER_SUITE_SINGLEUSERTS;
        ex->wProductType = VER_NT_WORKSTATION;
        ex->wReserved = 0;
    }
    return TRUE;
}

DWORD GetVersion()
{
    // The low byte is the major version, the next the minor, the high word the build, together
    // 0x0A280105. Keep it in step with GetVersionExA.
    return (2600u << 16) | (1u << 8) | 5u;
}

void GetSystemInfo(LPSYSTEM_INFO lpSystemInfo)
{
    if (!lpSystemInfo)
        return;
    *lpSystemInfo = {};
#if defined(__aarch64__)
    lpSystemInfo->wProcessorArchitecture = PROCESSOR_ARCHITECTURE_ARM64;
#else
    lpSystemInfo->wProcessorArchitecture = PROCESSOR_ARCHITECTURE_AMD64;
    lpSystemInfo->dwProcessorType = PROCESSOR_AMD_X8664;
#endif
    const long pageSize = sysconf(_SC_PAGESIZE);
    // sysconf returns -1 on failure, so page size and processor count have fallbacks.
    lpSystemInfo->dwPageSize = static_cast<DWORD>(pageSize > 0 ? pageSize : 4096);
    const long processors = sysconf(_SC_NPROCESSORS_ONLN);
    lpSystemInfo->dwNumberOfProcessors = static_cast<DWORD>(processors > 0 ? processors : 1);
    // Shifting a 64-bit value by 64 is undefined, so the mask covers at most 63 processors while
    // the count itself is reported in full. Four processors give (1 << 4) - 1 = 15.
    const DWORD n = std::min<DWORD>(lpSystemInfo->dwNumberOfProcessors, 63);
    lpSystemInfo->dwActiveProcessorMask = (DWORD_PTR(1) << n) - 1;
    lpSystemInfo->lpMinimumApplicationAddress = reinterpret_cast<LPVOID>(0x10000);
    lpSystemInfo->lpMaximumApplicationAddress = reinterpret_cast<LPVOID>(0x7FFFFFFEFFFF);
    lpSystemInfo->dwAllocationGranularity = 65536;
    lpSystemInfo->wProcessorLevel = 6;
}

void GetNativeSystemInfo(LPSYSTEM_INFO lpSystemInfo)
{
    GetSystemInfo(lpSystemInfo);
}

BOOL GlobalMemoryStatusEx(LPMEMORYSTATUSEX lpBuffer)
{
    if (!lpBuffer || lpBuffer->dwLength != sizeof(MEMORYSTATUSEX)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    struct sysinfo info
    {
    };
    sysinfo(&info);
    // The kernel gives its sizes in units of mem_unit bytes, so each figure has to be multiplied;
    // a zero unit counts as 1.
    const DWORDLONG unit = info.mem_unit ? info.mem_unit : 1;
    // Free plus buffer memory is only a fallback. MemAvailable, where /proc/meminfo has it, also
    // counts cache the kernel can give back.
    DWORDLONG available = (info.freeram + info.bufferram) * unit;
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    DWORDLONG kilobytes = 0;
    while (meminfo >> key >> kilobytes) {
        if (key == "MemAvailable:") {
            available = kilobytes * 1024;
            break;
        }
        // Skips the rest of the line, such as the "kB" unit, so that the next read starts at a
        // key.
        meminfo.ignore(256, '\n');
    }
    const DWORDLONG total = info.totalram * unit;
    lpBuffer->ullTotalPhys = total;
    // Capped at the total so the load below cannot go under 0. With 8 GB in total and 2 GB
    // available, the load is 100 - 25 = 75 percent.
    lpBuffer->ullAvailPhys = std::min(available, total);
    lpBuffer->dwMemoryLoad =
        total ? static_cast<DWORD>(100 - lpBuffer->ullAvailPhys * 100 / total) : 0;
    // The page file figures are physical memory plus swap, not swap alone.
    lpBuffer->ullTotalPageFile = total + info.totalswap * unit;
    lpBuffer->ullAvailPageFile = lpBuffer->ullAvailPhys + info.freeswap * unit;
    lpBuffer->ullTotalVirtual = 0x7FFFFFFE0000ULL;
    lpBuffer->ullAvailVirtual = lpBuffer->ullTotalVirtual;
    long pages = 0;
    // The first number in statm is the program's virtual size in pages. If it cannot be read, the
    // whole range is reported as available.
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld", &pages) == 1 && pages > 0)
            lpBuffer->ullAvailVirtual -= static_cast<DWORDLONG>(pages) * 4096;
        std::fclose(statm);
    }
    lpBuffer->ullAvailExtendedVirtual = 0;
    return TRUE;
}

void GlobalMemoryStatus(LPMEMORYSTATUS lpBuffer)
{
    if (!lpBuffer)
        return;
    MEMORYSTATUSEX ex{};
    // GlobalMemoryStatusEx refuses a structure whose length is not set.
    ex.dwLength = sizeof(ex);
    GlobalMemoryStatusEx(&ex);
    lpBuffer->dwLength = sizeof(MEMORYSTATUS);
    lpBuffer->dwMemoryLoad = ex.dwMemoryLoad;
    lpBuffer->dwTotalPhys = ex.ullTotalPhys;
    lpBuffer->dwAvailPhys = ex.ullAvailPhys;
    lpBuffer->dwTotalPageFile = ex.ullTotalPageFile;
    lpBuffer->dwAvailPageFile = ex.ullAvailPageFile;
    lpBuffer->dwTotalVirtual = ex.ullTotalVirtual;
    lpBuffer->dwAvailVirtual = ex.ullAvailVirtual;
}

DWORD GetEnvironmentVariableA(LPCSTR lpName, LPSTR lpBuffer, DWORD nSize)
{
    if (!lpName || !*lpName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const char* value = std::getenv(lpName);
    if (!value) {
        SetLastError(ERROR_ENVVAR_NOT_FOUND);
        return 0;
    }
    // An empty value returns 0 just like a missing variable; clearing the error lets the caller
    // tell them apart.
    SetLastError(ERROR_SUCCESS);
    return CopyWithZero(value, lpBuffer, nSize);
}

BOOL SetEnvironmentVariableA(LPCSTR lpName, LPCSTR lpValue)
{
    // An '=' would end the name inside the environment. Refusing it here keeps it apart from the
    // out-of-memory error below.
    if (!lpName || !*lpName || std::strchr(lpName, '=')) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // A null value removes the variable, while an empty one keeps it set to nothing.
    if (lpValue ? setenv(lpName, lpValue, 1) != 0 : unsetenv(lpName) != 0) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    return TRUE;
}

DWORD ExpandEnvironmentStringsA(LPCSTR lpSrc, LPSTR lpDst, DWORD nSize)
{
    if (!lpSrc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::string source(lpSrc);
    std::string out;
    size_t i = 0;
    while (i < source.size()) {
        const size_t open = source.find('%', i);
        if (open == std::string::npos) {
            out += source.substr(i);
            break;
        }
        // Text before the '%' is copied as it is. A '%' without a partner ends the loop with the
        // rest unchanged, so "100%" comes out the same.
        out += source.substr(i, open - i);
        const size_t close = source.find('%', open + 1);
        if (close == std::string::npos) {
            out += source.substr(open);
            break;
        }
        const std::string name = source.substr(open + 1, close - open - 1);
        const char* value = name.empty() ? nullptr : std::getenv(name.c_str());
        if (value) {
            out += value;
            i = close + 1;
        } else {
            // Kept as written; its closing '%' may open the next reference.
            out += '%' + name;
            // Goes on at the closing '%', not after it. With NOPE unset and HOME set to /root,
            // "%NOPE%HOME%" becomes "%NOPE/root".
            i = close;
        }
    }
    // Nothing is written when the result does not fit. The return value is the full size with the
    // zero in either case, so callers compare it with nSize.
    if (lpDst && nSize >= out.size() + 1)
        std::memcpy(lpDst, out.c_str(), out.size() + 1);
    return static_cast<DWORD>(out.size() + 1);
}

LPSTR GetCommandLineA()
{
    // Built on the first call and kept, so the returned pointer stays valid and every caller
    // shares one buffer.
    static std::string line = [] {
        std::string args;
        std::ifstream in("/proc/self/cmdline", std::ios::binary);
        args.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        std::string joined;
        size_t start = 0;
        while (start < args.size()) {
            // The kernel separates the arguments with zero bytes; the last one is accepted without
            // its zero too.
            size_t end = args.find('\0', start);
            if (end == std::string::npos)
                end = args.size();
            const std::string arg = args.substr(start, end - start);
            if (!joined.empty())
                joined += ' ';
            // Arguments that are empty or hold blanks or quotes are quoted, or they would vanish
            // or split when the line is parsed again. The arguments app, a b and an empty one
            // give: app "a b" "".
            if (arg.empty() || arg.find_first_of(" \t\"") != std::string::npos) {
                joined += '"';
                for (char c : arg)
                    joined += c == '"' ? std::string("\\\"") : std::string(1, c);
                joined += '"';
            } else {
                joined += arg;
            }
            start = end + 1;
        }
        return joined;
    }();
    return line.data();
}

UINT GetSystemDirectoryA(LPSTR lpBuffer, UINT uSize)
{
    // The system and Windows directories are both answered with the install folder, so a caller
    // sees one path for the two.
    return CopyWithZero(platform::InstallFolder(), lpBuffer, uSize);
}

UINT GetWindowsDirectoryA(LPSTR lpBuffer, UINT uSize)
{
    return CopyWithZero(platform::InstallFolder(), lpBuffer, uSize);
}

void OutputDebugStringA(LPCSTR lpOutputString)
{
#ifndef NDEBUG
    if (lpOutputString)
        std::fputs(lpOutputString, stderr);
#endif
}

BOOL IsDebuggerPresent()
{
    return FALSE;
}

HGLOBAL GlobalAlloc(UINT uFlags, SIZE_T dwBytes)
{
    // At least one byte is allocated, since malloc(0) may return null and look like a failure. The
    // recorded size stays 0.
    void* data = (uFlags & GMEM_ZEROINIT) ? std::calloc(dwBytes ? dwBytes : 1, 1)
                                          : std::malloc(dwBytes ? dwBytes : 1);
    if (!data) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    GlobalBlock block;
    block.data = data;
    block.size = dwBytes;
    block.capacity = dwBytes;
    block.flags = uFlags;
    // A fixed block's handle is its address; a moveable one gets a handle of its own.
    HGLOBAL handle = data;
    if (uFlags & GMEM_MOVEABLE) {
        // The byte is never used; its address serves as a handle that differs from the data
        // address and from other live allocations.
        handle = std::malloc(1);
        if (!handle) {
            std::free(data);
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
    }
    GlobalHeap& heap = Globals();
    // Memory is allocated before the lock is taken, but entered under it. GlobalFree and
    // GlobalReAlloc release an address and erase its entry under the same lock, so a reused
    // address never meets its old entry.
    std::lock_guard lock(heap.mutex);
    heap.blocks.emplace(handle, block);
    heap.handles.emplace(data, handle);
    return handle;
}

HGLOBAL GlobalReAlloc(HGLOBAL hMem, SIZE_T dwBytes, UINT uFlags)
{
    GlobalHeap& heap = Globals();
    std::lock_guard lock(heap.mutex);
    GlobalBlock* block = FindBlock(heap, hMem);
    if (!block)
        return nullptr;
    if (uFlags & GMEM_MODIFY)
        return hMem;
    const bool moveable = block->flags & GMEM_MOVEABLE;
    // A block that someone holds the address of (locked, or fixed) moves only when allowed.
    const bool mayMove = (moveable && block->locks == 0) || (uFlags & GMEM_MOVEABLE);
    // Fits in what was allocated, so the address stays and even locked blocks succeed. After 100
    // bytes shrunk to 40, growing to 80 with GMEM_ZEROINIT clears bytes 40 to 79, which may hold
    // old data.
    if (dwBytes <= block->capacity) {
        if ((uFlags & GMEM_ZEROINIT) && dwBytes > block->size)
            std::memset(static_cast<char*>(block->data) + block->size, 0, dwBytes - block->size);
        block->size = dwBytes;
        return hMem;
    }
    if (!mayMove) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // dwBytes is above the capacity here and so never 0. If realloc fails, the old block and both
    // entries are still valid.
    void* data = std::realloc(block->data, dwBytes);
    if (!data) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if (uFlags & GMEM_ZEROINIT)
        std::memset(static_cast<char*>(data) + block->size, 0, dwBytes - block->size);
    // Copied before the erase below destroys the entry; flags and lock count go along.
    GlobalBlock moved = *block;
    moved.data = data;
    moved.size = dwBytes;
    moved.capacity = dwBytes;
    // The old entries go first because emplace does not replace an existing key, and realloc may
    // return the same address.
    heap.handles.erase(block->data);
    // A moveable block keeps its handle. A fixed block's handle is its address, so the caller has
    // to use the returned one from now on.
    HGLOBAL handle = moveable ? hMem : data;
    heap.blocks.erase(hMem);
    heap.blocks.emplace(handle, moved);
    heap.handles.emplace(data, handle);
    return handle;
}

HGLOBAL GlobalFree(HGLOBAL hMem)
{
    if (!hMem)
        return nullptr;
    GlobalHeap& heap = Globals();
    std::lock_guard lock(heap.mutex);
    GlobalBlock* block = FindBlock(heap, hMem);
    // Null means freed; getting the handle back means failure.
    if (!block)
        return hMem;
    std::free(block->data);
    heap.handles.erase(block->data);
    // The flags are read before the erase, because block points into the map. Only a moveable
    // block has a separate handle to free.
    if (block->flags & GMEM_MOVEABLE)
        std::free(hMem);
    heap.blocks.erase(hMem);
    return nullptr;
}

LPVOID GlobalLock(HGLOBAL hMem)
{
    GlobalHeap& heap = Globals();
    std::lock_guard lock(heap.mutex);
    GlobalBlock* block = FindBlock(heap, hMem);
    if (!block)
        return nullptr;
    // Fixed blocks are not counted, since they keep their address anyway. The count stops at
    // GMEM_LOCKCOUNT, the largest value GlobalFlags can report.
    if ((block->flags & GMEM_MOVEABLE) && block->locks < GMEM_LOCKCOUNT)
        ++block->locks;
    return block->data;
}

BOOL GlobalUnlock(HGLOBAL hMem)
{
    GlobalHeap& heap = Globals();
    std::lock_guard lock(heap.mutex);
    GlobalBlock* block = FindBlock(heap, hMem);
    if (!block)
        return FALSE;
    // FALSE has two meanings that the last error separates: ERROR_NOT_LOCKED when there was no
    // lock, ERROR_SUCCESS when the last lock has just gone.
    if (block->locks == 0) {
        SetLastError(ERROR_NOT_LOCKED);
        return FALSE;
    }
    if (--block->locks > 0)
        return TRUE;
    SetLastError(ERROR_SUCCESS);
    return FALSE;
}

SIZE_T GlobalSize(HGLOBAL hMem)
{
    GlobalHeap& heap = Globals();
    std::lock_guard lock(heap.mutex);
    GlobalBlock* block = FindBlock(heap, hMem);
    // A block of 0 bytes and an unknown handle both give 0; only the unknown one sets the last
    // error.
    return block ? block->size : 0;
}

UINT GlobalFlags(HGLOBAL hMem)
{
    GlobalHeap& heap = Globals();
    std::lock_guard lock(heap.mutex);
    GlobalBlock* block = FindBlock(heap, hMem);
    // Reports the lock count alone; the flags given at allocation are not included.
    return block ? block->locks & GMEM_LOCKCOUNT : GMEM_INVALID_HANDLE;
}

HGLOBAL GlobalHandle(LPCVOID pMem)
{
    GlobalHeap& heap = Globals();
    std::lock_guard lock(heap.mutex);
    // Finds a block by its exact start; an address inside the block is not recognised.
    auto it = heap.handles.find(pMem);
    if (it == heap.handles.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return it->second;
}

HLOCAL LocalAlloc(UINT uFlags, SIZE_T uBytes)
{
    // Works because the LMEM flags have the same values as their GMEM counterparts. Both families
    // share one table, so a block from here can also go to GlobalFree.
    return GlobalAlloc(uFlags, uBytes);
}

HLOCAL LocalReAlloc(HLOCAL hMem, SIZE_T uBytes, UINT uFlags)
{
    return GlobalReAlloc(hMem, uBytes, uFlags);
}

HLOCAL LocalFree(HLOCAL hMem)
{
    return GlobalFree(hMem);
}

LPVOID LocalLock(HLOCAL hMem)
{
    return GlobalLock(hMem);
}

BOOL LocalUnlock(HLOCAL hMem)
{
    return GlobalUnlock(hMem);
}

SIZE_T LocalSize(HLOCAL hMem)
{
    return GlobalSize(hMem);
}

HANDLE GetProcessHeap()
{
    // Only the address matters: a fixed non-null value to hand around. The Heap functions below do
    // not look at the heap they are given.
    static int processHeap;
    return &processHeap;
}

LPVOID HeapAlloc(HANDLE hHeap, DWORD dwFlags, SIZE_T dwBytes)
{
    // Without this check the sum with the header could wrap to a small number, and the block would
    // be far too short.
    if (dwBytes > SIZE_T(-1) - kHeapHeader)
        return nullptr;
    char* block =
        static_cast<char*>((dwFlags & HEAP_ZERO_MEMORY) ? std::calloc(dwBytes + kHeapHeader, 1)
                                                        : std::malloc(dwBytes + kHeapHeader));
    if (!block)
        return nullptr;
    // A request for 100 bytes allocates 116, stores 100 at the front and returns the address 16
    // bytes in. The other Heap functions step back by the same 16.
    std::memcpy(block, &dwBytes, sizeof(dwBytes));
    return block + kHeapHeader;
}

LPVOID HeapReAlloc(HANDLE hHeap, DWORD dwFlags, LPVOID lpMem, SIZE_T dwBytes)
{
    if (!lpMem)
        return nullptr;
    if (dwBytes > SIZE_T(-1) - kHeapHeader)
        return nullptr;
    char* block = static_cast<char*>(lpMem) - kHeapHeader;
    SIZE_T old = 0;
    // The old size is read before realloc, which may release the block; it marks where the bytes
    // to be zeroed begin.
    std::memcpy(&old, block, sizeof(old));
    char* moved = static_cast<char*>(std::realloc(block, dwBytes + kHeapHeader));
    // On failure the old block is untouched and still belongs to the caller.
    if (!moved)
        return nullptr;
    if ((dwFlags & HEAP_ZERO_MEMORY) && dwBytes > old)
        std::memset(moved + kHeapHeader + old, 0, dwBytes - old);
    // The header moved along with the old size in it, so it is updated for the next HeapSize or
    // HeapReAlloc.
    std::memcpy(moved, &dwBytes, sizeof(dwBytes));
    return moved + kHeapHeader;
}

BOOL HeapFree(HANDLE hHeap, DWORD dwFlags, LPVOID lpMem)
{
    // Freeing null does nothing and counts as success. Other pointers must come from HeapAlloc or
    // HeapReAlloc, as the real block starts 16 bytes earlier.
    if (lpMem)
        std::free(static_cast<char*>(lpMem) - kHeapHeader);
    return TRUE;
}

SIZE_T HeapSize(HANDLE hHeap, DWORD dwFlags, LPCVOID lpMem)
{
    // The largest SIZE_T signals failure, since 0 is a valid size for a block.
    if (!lpMem)
        return SIZE_T(-1);
    SIZE_T size = 0;
    std::memcpy(&size, static_cast<const char*>(lpMem) - kHeapHeader, sizeof(size));
    return size;
}
