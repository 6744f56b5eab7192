/*
 * Binds the debug-help functions at run time into one table shared by the whole process.
 * LoadDebugHelp fills it under a mutex, and DebugHelp returns it without locking, so callers read
 * the table only after a load that returned true.
 */
#include "internal/DebugHelp.h"

#include <libloaderapi.h>

#include <mutex>

namespace crashguard::internal {

namespace {

DebugHelpFunctions g_functions;
bool g_loaded = false;
std::mutex g_loadMutex;

template <class F> bool Take(HMODULE hModule, const char* name, F& function)
{
    // A null module gives a null entry, so the optional image functions may be asked for even when
    // their library did not load.
    function = hModule ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(hModule, name)))
                       : nullptr;
    return function != nullptr;
}

} // namespace

bool LoadDebugHelp()
{
    std::lock_guard lock(g_loadMutex);
    if (g_loaded)
        return true;
    HMODULE hDebugHelp = LoadLibraryA("dbghelp.dll");
    HMODULE hImageHelp = LoadLibraryA("imagehlp.dll");
    if (!hDebugHelp)
        return false;
    DebugHelpFunctions& f = g_functions;
    // The first missing required function ends the chain. As g_loaded is still false then, the
    // next call binds everything again from the start.
    if (!Take(hDebugHelp, "SymGetSymFromAddr", f.pSymGetSymFromAddr)
        || !Take(hDebugHelp, "StackWalk", f.pStackWalk)
        || !Take(hDebugHelp, "SymGetModuleBase", f.pSymGetModuleBase)
        || !Take(hDebugHelp, "SymLoadModule", f.pSymLoadModule)
        || !Take(hDebugHelp, "SymCleanup", f.pSymCleanup)
        || !Take(hDebugHelp, "SymSetOptions", f.pSymSetOptions)
        || !Take(hDebugHelp, "SymFunctionTableAccess", f.pSymFunctionTableAccess)
        || !Take(hDebugHelp, "SymGetOptions", f.pSymGetOptions)
        || !Take(hDebugHelp, "SymInitialize", f.pSymInitialize))
        return false; // the libraries stay loaded
    Take(hDebugHelp, "SymGetLineFromAddr", f.pSymGetLineFromAddr);
    Take(hDebugHelp, "SymEnumerateModules", f.pSymEnumerateModules);
    Take(hImageHelp, "ImageLoad", f.pImageLoad);
    Take(hImageHelp, "ImageUnload", f.pImageUnload);
    g_loaded = true;
    return true;
}

const DebugHelpFunctions& DebugHelp()
{
    return g_functions;
}

} // namespace crashguard::internal
