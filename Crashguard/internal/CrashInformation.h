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
/// The crashed process, whose symbols and modules are read while it waits; this one while 0.
DWORD& ReportedProcessId();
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
/// The frames of the fault with their modules, functions and source lines, at most 20.
std::string GetStack(const EXCEPTION_POINTERS* pException);
/// The process's modules with their preferred and actual load addresses, sorted, at most 100.
std::string GetModuleList();

} // namespace crashguard::internal
