#pragma once

// The C run time's thread start.

#include "processthreadsapi.h"

#include <cstdint>

#pragma GCC visibility push(default)

/// Starts the function on a new thread; the thread's handle, or (uintptr_t)-1. Unlike on
/// Windows the handle stays valid after the thread ends, until CloseHandle, so that it can be
/// waited for.
uintptr_t _beginthread(void (*start_address)(void*), unsigned stack_size, void* arglist);

#pragma GCC visibility pop
