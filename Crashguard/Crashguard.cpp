#include "Crashguard.h"

#include <processenv.h>
#include <unhandledexception.h>
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstring>

namespace {

char g_szAppName[128];
char g_szAppVersion[36];
char g_szAppBuild[12];
// The fault being reported; set exactly while the report runs.
std::atomic<EXCEPTION_POINTERS*> g_pReporting{nullptr};

void CopyText(char* target, size_t size, const char* text)
{
    std::snprintf(target, size, "%s", text ? text : "");
}

// The report dialog; 0 while it cannot be shown, which leaves the fault to the system.
INT_PTR RunReportDialog()
{
    return 0;
}

LONG WINAPI CrashFilter(EXCEPTION_POINTERS* pExceptionInfo)
{
    EXCEPTION_POINTERS* expected = nullptr;
    if (!g_pReporting.compare_exchange_strong(expected, pExceptionInfo)) {
        ::MessageBoxA(nullptr, "Unable to collect crash information. The program will terminate",
                      "Crashguard", MB_OK);
        ::TerminateProcess(::GetCurrentProcess(), 0);
        return EXCEPTION_EXECUTE_HANDLER;
    }
    const INT_PTR result = RunReportDialog();
    g_pReporting = nullptr;
    if (result > 0) {
        ::TerminateProcess(::GetCurrentProcess(), 0);
        return EXCEPTION_EXECUTE_HANDLER;
    }
    return EXCEPTION_CONTINUE_SEARCH;
}

} // namespace

extern "C" void InitializeCrashguard(const char* pszAppName, const char* pszAppVersion, int nBuild)
{
    CopyText(g_szAppName, sizeof(g_szAppName), pszAppName);
    CopyText(g_szAppVersion, sizeof(g_szAppVersion), pszAppVersion);
    std::snprintf(g_szAppBuild, sizeof(g_szAppBuild), "%d", nBuild);
    // The stack walk needs no library of its own here, so the filter always goes in.
    ::SetUnhandledExceptionFilter(CrashFilter);
}
