/*
 * Builds the file name under which a type table is looked up, and registers the tables of all
 * object kinds once per process. CComTypeInfoHolder2 calls the registration first and then loads
 * by that name.
 */
#include "ComTypeInfoHolder2.h"

#include "BoxTypeLibrary.h"
#include "ButtonTypeLibrary.h"
#include "ControlTypeLibrary.h"
#include "KernelTypeLibrary.h"
#include "PictureTypeLibrary.h"
#include "PolygonTypeLibrary.h"
#include "TextTypeLibrary.h"
#include "VideoTypeLibrary.h"

#include <mutex>

std::u16string Px8TypeLibraryFile(UINT index)
{
    char path[MAX_PATH] = {};
    GetModuleFileNameA(GetModuleHandleA("Px8ImpExp.dll"), path, MAX_PATH);
    const std::string file = std::string(path) + "\\" + std::to_string(index);
    std::u16string wide;
    // The length includes the terminator because -1 is passed, so the last resize drops it again.
    // A failed conversion leaves the string empty.
    const int length = MultiByteToWideChar(CP_ACP, 0, file.c_str(), -1, nullptr, 0);
    if (length > 0) {
        wide.resize(static_cast<size_t>(length));
        MultiByteToWideChar(CP_ACP, 0, file.c_str(), -1, wide.data(), length);
        wide.resize(static_cast<size_t>(length - 1));
    }
    return wide;
}

void Px8EnsureTypeLibraries()
{
    static std::once_flag once;
    // Concurrent callers wait here until the first has registered everything.
    std::call_once(once, [] {
        Px8RegisterKernelTypeLibrary();
        Px8RegisterVideoTypeLibrary();
        Px8RegisterTextTypeLibrary();
        Px8RegisterBoxTypeLibrary();
        Px8RegisterPictureTypeLibrary();
        Px8RegisterButtonTypeLibrary();
        Px8RegisterPolygonTypeLibrary();
        Px8RegisterControlTypeLibrary();
    });
}
