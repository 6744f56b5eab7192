#pragma once

#include <windows.h>

#include "afxstr.h"
