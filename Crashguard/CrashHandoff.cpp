/*
 * Loads a crash record from a binary file straight into the caller's structure, and accepts it
 * only when it is complete and its magic and stated size match this build's layout.
 */
#include "internal/CrashHandoff.h"

#include <cstdio>
#include <cstring>

namespace crashguard::internal {

bool ReadCrashHandoff(const char* path, CrashHandoff& handoff)
{
    std::FILE* file = std::fopen(path, "rb");
    if (!file)
        return false;
    // The structure is overwritten before the checks, so its contents mean nothing after a false
    // return.
    const bool read = std::fread(&handoff, sizeof(handoff), 1, file) == 1;
    std::fclose(file);
    if (!read || std::memcmp(handoff.magic, CrashHandoff::kMagic, sizeof(handoff.magic)) != 0
        || handoff.size != sizeof(CrashHandoff))
        return false;
    // The texts are the writer's; ended here whatever the file holds.
    handoff.processPath[sizeof(handoff.processPath) - 1] = 0;
    handoff.applicationName[sizeof(handoff.applicationName) - 1] = 0;
    handoff.applicationVersion[sizeof(handoff.applicationVersion) - 1] = 0;
    handoff.applicationBuild[sizeof(handoff.applicationBuild) - 1] = 0;
    return true;
}

} // namespace crashguard::internal
