#pragma once

#include <crashguard_export.h>

/// Installs the crash reporter for the process: from here on a fatal fault on any thread ends
/// in the reporter. The name and the version text are kept within 127 and 35 characters.
extern "C" CRASHGUARD_EXPORT void InitializeCrashguard(const char* pszAppName,
                                                       const char* pszAppVersion, int nBuild);
