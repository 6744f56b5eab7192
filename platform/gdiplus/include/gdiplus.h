#pragma once

// GDI+: the flat functions and the classes over them.

#include <gdiplusclasses.h>
#include <gdiplusflat.h>
#include <gdiplustypes.h>
