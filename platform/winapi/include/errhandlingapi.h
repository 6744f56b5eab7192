#pragma once

#pragma GCC visibility push(default)

#include "winerror.h"

/// The calling thread's last error code, as the Windows functions of the layer set it.
DWORD GetLastError();
void SetLastError(DWORD dwErrCode);

#pragma GCC visibility pop
