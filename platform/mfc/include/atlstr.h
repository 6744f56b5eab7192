#pragma once
// clang-format off
#include <windows.h>

#include "afxstr.h"
// clang-format on