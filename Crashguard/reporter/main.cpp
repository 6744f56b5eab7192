// The crash reporter's program: started by a crashed process with what it handed over, it shows
// the report while that process waits.

#include "../internal/CrashHandoff.h"
#include "../internal/CrashInformation.h"
#include "../internal/ReportDialog.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

namespace {

void CopyField(char* target, size_t size, const char* text)
{
    std::snprintf(target, size, "%s", text);
}

} // namespace

int main(int argc, char** argv)
{
    using namespace crashguard::internal;
    CrashHandoff handoff{};
    if (argc < 2 || std::strcmp(argv[1], "--unable") == 0 || !ReadCrashHandoff(argv[1], handoff)) {
        MessageBoxA(nullptr, "Unable to collect crash information. The program will terminate",
                    "Crashguard", MB_OK);
        return 0;
    }
    ApplicationInfo& application = Application();
    CopyField(application.szName, sizeof(application.szName), handoff.applicationName);
    CopyField(application.szVersion, sizeof(application.szVersion), handoff.applicationVersion);
    CopyField(application.szBuild, sizeof(application.szBuild), handoff.applicationBuild);
    ReportedProcessPath() = handoff.processPath;
    ReportedProcessId() = static_cast<DWORD>(handoff.processId);

    EXCEPTION_RECORD record{};
    record.ExceptionCode = handoff.exceptionCode;
    record.ExceptionAddress = reinterpret_cast<void*>(handoff.exceptionAddress);
    EXCEPTION_POINTERS pointers{&record, handoff.hasContext ? &handoff.context : nullptr};
    // 1 when the dialog could not be shown, so the crashed process leaves the fault to the system.
    return RunReportDialog(&pointers) > 0 ? 0 : 1;
}
