#pragma once

// The debug-help functions, bound at run time: the report's stack and module list need them.

#include <dbghelp.h>
#include <imagehlp.h>

namespace crashguard::internal {

struct DebugHelpFunctions
{
    decltype(&::SymGetSymFromAddr) pSymGetSymFromAddr = nullptr;
    decltype(&::StackWalk) pStackWalk = nullptr;
    decltype(&::SymGetModuleBase) pSymGetModuleBase = nullptr;
    decltype(&::SymLoadModule) pSymLoadModule = nullptr;
    decltype(&::SymCleanup) pSymCleanup = nullptr;
    decltype(&::SymSetOptions) pSymSetOptions = nullptr;
    decltype(&::SymFunctionTableAccess) pSymFunctionTableAccess = nullptr;
    decltype(&::SymGetOptions) pSymGetOptions = nullptr;
    decltype(&::SymInitialize) pSymInitialize = nullptr;
    // These may be missing.
    decltype(&::SymGetLineFromAddr) pSymGetLineFromAddr = nullptr;
    decltype(&::SymEnumerateModules) pSymEnumerateModules = nullptr;
    decltype(&::ImageLoad) pImageLoad = nullptr;
    decltype(&::ImageUnload) pImageUnload = nullptr;
};

/// Loads the library and takes its functions, once; false when the library or one of the
/// required functions is missing.
bool LoadDebugHelp();
/// What was found; missing entries are null.
const DebugHelpFunctions& DebugHelp();

} // namespace crashguard::internal
