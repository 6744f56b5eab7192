/*
 * Finds the module this code was linked into, from the address of one of its own functions, and
 * tests whether paths exist.
 */
#include "internal/OwnModule.h"

#include <dlfcn.h>

namespace arbor::internal {

HINSTANCE OwnModule()
{
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&OwnModule), &info) || !info.dli_fname)
        return nullptr;
    return GetModuleHandleA(info.dli_fname);
}

bool PathExists(const CString& path)
{
    return !path.IsEmpty() && GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

} // namespace arbor::internal
