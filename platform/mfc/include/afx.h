#pragma once

#pragma GCC visibility push(default)

// MFC's core without windows: strings, CObject and run-time classes, exceptions, files and
// archives, collections, geometry and time.
// clang-format off
#include <windows.h>

#include "afxstr.h"
#include "afxobject.h"
#include "afxgeom.h"
#include "afxtime.h"
#include "afxcoll.h"
// clang-format on

#pragma GCC visibility pop
