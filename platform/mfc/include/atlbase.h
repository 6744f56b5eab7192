#pragma once

#pragma GCC visibility push(default)

// clang-format off
#include <windows.h>

#include "atlcomcli.h"
// clang-format on

#pragma GCC visibility pop
