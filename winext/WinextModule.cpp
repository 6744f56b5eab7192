#include "WinextModule.h"

#include <dlfcn.h>

namespace winext::internal {

HINSTANCE WinextModule()
{
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&WinextModule), &info) || !info.dli_fname)
        return nullptr;
    return GetModuleHandleA(info.dli_fname);
}

} // namespace winext::internal
