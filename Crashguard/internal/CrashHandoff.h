#pragma once

// What the crashed process hands to the reporter program: only what that process alone knows.
// Written from inside the fault's signal handler, so it is plain bytes of one fixed size.

#include <unhandledexception.h>

#include <cstdint>

namespace crashguard::internal {

struct CrashHandoff
{
    static constexpr char kMagic[8] = {'N', 'D', 'C', 'R', 'A', 'S', 'H', '1'};

    char magic[8];
    uint32_t size; // sizeof(CrashHandoff), so a file of another build is refused
    int32_t processId;
    uint32_t exceptionCode;
    uint32_t hasContext;
    uint64_t exceptionAddress;
    CONTEXT context;
    char processPath[4096];
    char applicationName[128];
    char applicationVersion[36];
    char applicationBuild[12];
};

/// Reads and checks a hand-off file; false for a missing, short or foreign one.
bool ReadCrashHandoff(const char* path, CrashHandoff& handoff);

} // namespace crashguard::internal
