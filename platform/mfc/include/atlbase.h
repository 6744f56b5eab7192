#pragma once
// clang-format off
#include <windows.h>

#include "atlcomcli.h"
// clang-format on