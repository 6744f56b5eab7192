#pragma once

// The collectors of a crash report: each gives the text of one placeholder.

#include <sysinfoapi.h>
#include <unhandledexception.h>

#include <string>

namespace crashguard::internal {

/// What InitializeCrashguard was told, for the report's application fields.
struct ApplicationInfo
{
    char szName[128];
    char szVersion[36];
    char szBuild[12];
};
ApplicationInfo& Application();
/// The crashed program's file; the running program's while empty.
std::string& ReportedProcessPath();
/// The module whose resources hold the dialog and the templates: the reporter program.
HMODULE Module();

std::string GetWindowsName(const OSVERSIONINFOA& version);
/// The code's standard name; empty for a code without one.
std::string GetFaultName(DWORD code);
/// The processor's registers at the fault; empty without a context.
std::string GetRegisters(const EXCEPTION_POINTERS* pException);
std::string GetCrashAddress(const EXCEPTION_POINTERS* pException);
/// The system's name of the processor, or one by its level when the system gives none.
std::string GetCpuName(const char* identifier, WORD processorLevel);
std::string GetCpuName();
bool HasMmx();
/// An id of this computer, kept in the registry once made; "-" when none can be made.
std::string GetComputerId();
std::string GetProcessName();

} // namespace crashguard::internal
