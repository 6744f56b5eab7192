/*
 * Tests the report from its single values up to the finished page. The collectors and the template
 * functions are called directly and compared with fixed texts, while the last test runs the real
 * modal dialog and operates it from a timer. Several tests change state that outlives them or is
 * shared by the process: the application fields, a registry value, the TMPDIR variable and the
 * ShellExecute hook. The dialog test takes its hook and its variable back before it ends.
 */
#include "internal/CrashInformation.h"
#include "internal/ReportDialog.h"
#include "internal/ReportTemplate.h"
#include "resource.h"

#include <windows.h>
#include <winreg.h>

#include <gtest/gtest.h>
#include <platform/ShellExecuteTest.h>
#include <platform/WindowTest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using crashguard::internal::EscapeHtml;
using crashguard::internal::FillApplicationFields;
using crashguard::internal::FillReportTemplate;
using crashguard::internal::LoadReportTemplate;
using crashguard::internal::ReplacePlaceholder;

// The build number stays zero, as the expected names differ only by platform, major and minor.
OSVERSIONINFOA Version(DWORD platform, DWORD major, DWORD minor)
{
    OSVERSIONINFOA version{};
    version.dwOSVersionInfoSize = sizeof(version);
    version.dwPlatformId = platform;
    version.dwMajorVersion = major;
    version.dwMinorVersion = minor;
    return version;
}

// Binary mode keeps the page's bytes as written. A file that cannot be opened gives an empty text,
// which then fails the caller's searches.
std::string ReadPageFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

} // namespace

TEST(CrashInformation, TheSystemsNameFollowsItsPlatformAndVersion)
{
    // The minor version counts as a number, not as decimals: 4.9 lies below 4.10 and is still
    // Windows 95, while 4.89 is Windows 98 and 4.90 is the first Windows Me. The rows with 6.0,
    // 5.0 and 3.51 cover versions outside the known ranges.
    const struct
    {
        DWORD platform, major, minor;
        const char* name;
    } cases[] = {
        {VER_PLATFORM_WIN32_NT, 4, 0, "Windows NT"},
        {VER_PLATFORM_WIN32_NT, 5, 0, "Windows 2000"},
        {VER_PLATFORM_WIN32_NT, 5, 1, "Windows XP"},
        {VER_PLATFORM_WIN32_NT, 6, 0, "Windows Unknown"},
        {VER_PLATFORM_WIN32_WINDOWS, 4, 90, "Windows Me"},
        {VER_PLATFORM_WIN32_WINDOWS, 4, 10, "Windows 98"},
        {VER_PLATFORM_WIN32_WINDOWS, 4, 89, "Windows 98"},
        {VER_PLATFORM_WIN32_WINDOWS, 4, 9, "Windows 95"},
        {VER_PLATFORM_WIN32_WINDOWS, 5, 0, "Windows X (New)"},
        {VER_PLATFORM_WIN32_WINDOWS, 3, 51, "Windows 95"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(crashguard::internal::GetWindowsName(Version(c.platform, c.major, c.minor)),
                  c.name)
            << c.major << "." << c.minor;
}

TEST(CrashInformation, FaultsAreNamedAndProcessorsFallBackByLevel)
{
    using crashguard::internal::GetCpuName;
    using crashguard::internal::GetFaultName;
    EXPECT_EQ(GetFaultName(EXCEPTION_ACCESS_VIOLATION), "EXCEPTION_ACCESS_VIOLATION");
    EXPECT_EQ(GetFaultName(EXCEPTION_GUARD_PAGE), "EXCEPTION_GUARD_PAGE");
    EXPECT_EQ(GetFaultName(EXCEPTION_STACK_OVERFLOW), "EXCEPTION_STACK_OVERFLOW");
    // A code without a standard name gives an empty text, not a number or a placeholder; the code
    // of an unhandled C++ exception is treated the same way.
    EXPECT_EQ(GetFaultName(0x12345678u), "");
    EXPECT_EQ(GetFaultName(EXCEPTION_CPP_UNHANDLED), "");

    // A description given by the system wins over the level, which would otherwise have named a
    // Pentium II here.
    EXPECT_EQ(GetCpuName("x86 Family 6 Model 85", 6), "x86 Family 6 Model 85");
    const char* const byLevel[] = {"Unknown",       "Intel 80386",      "Intel 80486",
                                   "Intel Pentium", "Intel Pentium II", "Intel Pentium III",
                                   "Unknown"};
    // Levels 2 and 8 lie just outside the named range 3 to 7, so both its ends are checked. Level
    // 5 reads entry 3, the Intel Pentium.
    for (WORD level = 2; level <= 8; ++level)
        EXPECT_EQ(GetCpuName("", level), byLevel[level - 2]) << level;
    // The system's description is read whole, though longer than the thirty characters once
    // enough.
    HKEY hKey = nullptr;
    // The key is opened only to learn whether the system describes its processor; without it the
    // check is left out.
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Hardware\\Description\\System\\CentralProcessor\\0", 0,
                      KEY_QUERY_VALUE, &hKey)
        == ERROR_SUCCESS) {
        RegCloseKey(hKey);
        // rfind with position 0 can match only at the start, so this tests for a prefix.
        EXPECT_EQ(GetCpuName().rfind("Intel64 Family ", 0), 0u) << GetCpuName();
    }
}

TEST(CrashInformation, RegistersAreListedInTheirOrderAndTheAddressInHex)
{
    using crashguard::internal::GetCrashAddress;
    using crashguard::internal::GetRegisters;
    // The values need different numbers of digits, so the expected texts also show the zero
    // padding: 16 digits for the general registers, 8 for the flags and 4 for the segments.
    CONTEXT context{};
    context.Rax = 0x1;
    context.Rip = 0xDEADBEEFull;
    context.R15 = 0xABCDEF0123456789ull;
    context.EFlags = 0x246;
    context.SegCs = 0x33;
    context.SegSs = 0x2B;
    EXCEPTION_RECORD record{};
    record.ExceptionCode = EXCEPTION_ACCESS_VIOLATION;
    record.ExceptionAddress = reinterpret_cast<void*>(0xDEADBEEFull);
    EXCEPTION_POINTERS pointers{&record, &context};

    const std::string registers = GetRegisters(&pointers);
    // The 21 characters are "RAX=", 16 digits and the space that separates it from the next
    // register.
    EXPECT_EQ(registers.substr(0, 21), "RAX=0000000000000001 ");
    EXPECT_NE(registers.find("RIP=00000000DEADBEEF FLG=00000246\r\n"), std::string::npos);
    EXPECT_NE(registers.find("R15=ABCDEF0123456789\r\n"), std::string::npos);
    // The line break in the search text pins CS to the start of a line.
    EXPECT_NE(registers.find("\r\nCS=0033 DS="), std::string::npos);
    EXPECT_NE(registers.find(" SS=002B "), std::string::npos);
    EXPECT_LT(registers.find("RAX="), registers.find("RDI="));
    EXPECT_EQ(GetCrashAddress(&pointers), "00000000DEADBEEF");

    // A fault may come without a context; the registers are then empty even though the record is
    // there, and null pointers are accepted too.
    EXCEPTION_POINTERS withoutContext{&record, nullptr};
    EXPECT_EQ(GetRegisters(&withoutContext), "");
    EXPECT_EQ(GetRegisters(nullptr), "");
}

TEST(CrashInformation, TheComputersIdIsKeptWhereItsKeyExists)
{
    using crashguard::internal::GetComputerId;
    HKEY hKey = nullptr;
    // Creating the key also opens one that already exists, so the test works on a fresh registry
    // and on a used one.
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Tarnvale", 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &hKey, nullptr),
              ERROR_SUCCESS);
    // Drops an id left by an earlier run, so that the next call has to make one. The result is not
    // checked because the value may not exist.
    RegDeleteValueA(hKey, "ComputerID");
    RegCloseKey(hKey);
    const std::string first = GetComputerId();
    // 32 hex digits, 4 hyphens and 2 braces make 38 characters.
    ASSERT_EQ(first.size(), 38u);
    EXPECT_EQ(first.front(), '{');
    EXPECT_EQ(first.back(), '}');
    // The second call must find the stored id; making a new one would give a different text.
    EXPECT_EQ(GetComputerId(), first);
    char stored[64] = {};
    // Goes in as the room in the buffer and comes back as the length of the value.
    DWORD size = sizeof(stored);
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Tarnvale", 0, KEY_QUERY_VALUE, &hKey),
              ERROR_SUCCESS);
    EXPECT_EQ(RegQueryValueExA(hKey, "ComputerID", nullptr, nullptr,
                               reinterpret_cast<BYTE*>(stored), &size),
              ERROR_SUCCESS);
    RegCloseKey(hKey);
    EXPECT_EQ(stored, first);
}

TEST(ReportTemplate, PlaceholdersAreReplacedEverywhereAndTheTextGrows)
{
    std::string block = "##A## and ##A## but ##B##";
    // The placeholder occurs twice and the value is shorter than it, so this covers repeated
    // matches while the text shrinks.
    ReplacePlaceholder(block, "##A##", "one");
    EXPECT_EQ(block, "one and one but ##B##");
    // A text holding its own placeholder is not replaced again.
    ReplacePlaceholder(block, "##B##", "##B####B##");
    EXPECT_EQ(block, "one and one but ##B####B##");

    // Far more than the template's room: the stack of a deep recursion.
    std::optional<std::string> report = LoadReportTemplate("bugreporttxt");
    // The name was given in lower case, so finding the template shows that case does not matter.
    ASSERT_TRUE(report);
    const std::string stack(200000, 's');
    ReplacePlaceholder(*report, "##Stack##", stack);
    // The text around the marker is searched along with the stack, which shows that nothing next
    // to it was overwritten or cut off.
    EXPECT_NE(report->find("Stack:\r\n" + stack + "\r\n"), std::string::npos);
    EXPECT_FALSE(LoadReportTemplate("NoSuchTemplate"));
}

TEST(ReportTemplate, TextsGoIntoThePageEscaped)
{
    // One row for each length of sequence, and one cut short. For E2 82 AC the lead byte gives 2,
    // then (2 << 6) | 2 = 130, then (130 << 6) | 2C = 8364.
    const struct
    {
        const char* text;
        const char* escaped;
    } cases[] = {
        {"plain", "plain"},
        {"<script>&\"'", "&lt;script&gt;&amp;&quot;&#39;"},
        {"Caf\xC3\xA9", "Caf&#233;"},
        {"\xE2\x82\xAC", "&#8364;"},
        {"\xF0\x9F\x98\x80", "&#128512;"},
        {"cut \xC3", "cut &#195;"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EscapeHtml(c.text), c.escaped) << c.text;
}

TEST(ReportTemplate, TheApplicationsFieldsAreFilledAndTheMailLeftEmpty)
{
    // This is the process-wide object that FillApplicationFields reads, so the values remain after
    // the test. The angle brackets in the name show where escaping takes place.
    auto& application = crashguard::internal::Application();
    std::snprintf(application.szName, sizeof(application.szName), "%s", "Nodara <2>");
    std::snprintf(application.szVersion, sizeof(application.szVersion), "%s", "2");
    std::snprintf(application.szBuild, sizeof(application.szBuild), "%s", "190");

    // The null pointer asks for the system's values alone.
    std::optional<std::string> text = FillReportTemplate("BugReportTxt", nullptr);
    ASSERT_TRUE(text);
    FillApplicationFields(*text, "BugReportTxt");
    // The plain text keeps the brackets as they are; the page further down must show them as
    // entities.
    EXPECT_EQ(text->substr(0, text->find("\r\n")), "Nodara <2> 2 Build 190");
    EXPECT_NE(text->find("Windows XP 5.1 build 2600"), std::string::npos);
    EXPECT_NE(text->find("MMX="), std::string::npos);

    EXCEPTION_RECORD record{};
    record.ExceptionCode = EXCEPTION_INT_DIVIDE_BY_ZERO;
    // A record without a context is the poorest fault a report can get, and even then no marker
    // may remain in the page.
    EXCEPTION_POINTERS withoutContext{&record, nullptr};
    std::optional<std::string> page = FillReportTemplate("BugReportHtml", &withoutContext);
    ASSERT_TRUE(page);
    FillApplicationFields(*page, "BugReportHtml");
    EXPECT_NE(page->find("NAME=\"EMail\" SIZE=\"80\" MAXLENGTH=\"80\" VALUE=\"\""),
              std::string::npos);
    EXPECT_NE(page->find("VALUE=\"Nodara &lt;2&gt;\""), std::string::npos);
    EXPECT_NE(page->find("VALUE=\"190\""), std::string::npos);
    EXPECT_NE(page->find("VALUE=\"EXCEPTION_INT_DIVIDE_BY_ZERO\""), std::string::npos);
    EXPECT_EQ(page->find("##"), std::string::npos) << "a placeholder was left";
    // Without a fault only the system's texts are there to fill.
    EXPECT_NE(text->find("##Fault## at ##CrashAddr##"), std::string::npos);
}

namespace {

// Drives the dialog as a person would, from a timer of the modal loop: looks while the report
// is collected, then presses Esc (which must not close it) and the prepare button.
struct DialogPerson
{
    // Null until the timer has found the window; kept from then on.
    HWND dialog = nullptr;
    std::vector<std::string> seen; // the edit's text while the buttons were greyed
    std::string report;
    // Whether the dialog was still there and visible after Esc.
    bool escapeKept = false;
};
// A timer callback gets no pointer of the caller's, so it reaches the test's object through this.
// It must be set before the timer starts.
DialogPerson* g_person = nullptr;

// Runs on each tick in the dialog's own message loop, hence on the same thread as the dialog. The
// text and the state of the buttons read in one tick therefore belong together.
void CALLBACK LookAtTheDialog(HWND, UINT, UINT_PTR id, DWORD)
{
    DialogPerson& person = *g_person;
    // The first ticks may come before the window exists; they return and the next one looks again.
    if (!person.dialog)
        person.dialog = FindWindowA(nullptr, "Tarnvale Crashguard(tm)");
    if (!person.dialog)
        return;
    // A report beyond 4095 characters is cut, so only its beginning can be checked through this.
    char text[4096] = {};
    GetDlgItemTextA(person.dialog, IDC_CRASH_REPORT, text, sizeof(text));
    // ShowReport sets the text before it enables the buttons, so an enabled button means that the
    // text is the report and no longer the waiting message.
    const bool ready = IsWindowEnabled(GetDlgItem(person.dialog, IDC_PREPARE_REPORT));
    EXPECT_EQ(ready, IsWindowEnabled(GetDlgItem(person.dialog, IDOK)));
    if (!ready) {
        person.seen.emplace_back(text);
        return;
    }
    // Stopped before the presses, so that these steps run only once.
    KillTimer(nullptr, id);
    person.report = text;
    std::filesystem::create_directories("Crashguard");
    platform::SaveWindowImage(person.dialog, "Crashguard/report-dialog.png");
    // Esc reaches a dialog as IDCANCEL. SendMessageA returns after the dialog has handled it, so
    // the next line already sees the outcome.
    SendMessageA(person.dialog, WM_COMMAND, IDCANCEL, 0);
    person.escapeKept = IsWindow(person.dialog) && IsWindowVisible(person.dialog);
    // The click makes the dialog write the page and end itself, which lets RunReportDialog return
    // to the test.
    SendMessageA(GetDlgItem(person.dialog, IDC_PREPARE_REPORT), BM_CLICK, 0, 0);
}

} // namespace

TEST(ReportDialog, ShowsTheReportOnceCollectedAndPreparesThePage)
{
    // A folder of its own: the page's name is fixed, and other test programs run beside.
    char folder[] = "/tmp/crash-report-XXXXXX";
    // mkdtemp writes the folder's final name over the X's, so the name must be a writable array.
    ASSERT_TRUE(mkdtemp(folder));
    // The page's path comes from the temporary folder, so this must be set before the dialog runs.
    setenv("TMPDIR", folder, 1);
    std::vector<std::string> opened;
    // Records what would be opened, so the test can compare it with the page's path.
    platform::SetShellExecuteHook([&](const platform::ShellExecuteRequest& request) {
        opened.push_back(request.file);
        return true;
    });
    DialogPerson person;
    g_person = &person;
    // Without a window the system picks the timer's id and passes it to the callback, which stops
    // the timer by it. It has to start before RunReportDialog, which blocks until the dialog ends.
    SetTimer(nullptr, 0, 10, LookAtTheDialog);

    CONTEXT context{};
    context.Rip = 0x401000;
    EXCEPTION_RECORD record{};
    record.ExceptionCode = EXCEPTION_ACCESS_VIOLATION;
    record.ExceptionAddress = reinterpret_cast<void*>(0x401000);
    EXCEPTION_POINTERS pointers{&record, &context};
    // The prepare button ends the dialog with IDOK as well, so the result does not tell the two
    // buttons apart.
    EXPECT_EQ(crashguard::internal::RunReportDialog(&pointers), IDOK);
    // The hook refers to the local list and must not outlive it.
    platform::SetShellExecuteHook({});
    g_person = nullptr;
    // Asked for while TMPDIR still names the test's folder; after unsetenv the path would be
    // another one.
    const std::string expected = crashguard::internal::HtmlReportPath();
    unsetenv("TMPDIR");

    // Looks come every 10 ms and the collection starts 500 ms after the first paint; whatever was
    // seen in between must be the waiting message.
    for (const std::string& text : person.seen)
        EXPECT_EQ(text, "Generating crash report...");
    EXPECT_NE(person.report.find("EXCEPTION_ACCESS_VIOLATION at 0000000000401000"),
              std::string::npos)
        << person.report;
    EXPECT_TRUE(person.escapeKept);
    // Ends the test here unless exactly one file was opened, as the lines below read the first
    // entry.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], expected);
    EXPECT_EQ(expected, std::string(folder) + "/BugReport.htm");
    const std::string page = ReadPageFile(opened[0]);
    EXPECT_NE(page.find("VALUE=\"EXCEPTION_ACCESS_VIOLATION\""), std::string::npos);
    // The register comes from the context and the fault's name from the record, so both parts have
    // made their way into the page.
    EXPECT_NE(page.find("RIP=0000000000401000"), std::string::npos);
    // The page is sound HTML where the tool is there to say so.
    if (std::system("command -v xmllint >/dev/null 2>&1") == 0) {
        EXPECT_EQ(std::system(("xmllint --html --noout '" + opened[0] + "'").c_str()), 0);
    }
    std::filesystem::remove_all(folder);
}
