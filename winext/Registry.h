#pragma once

// The registry helpers along '/' key paths: one family, in Tools, which the framework
// extensions use under the same names.

#include <Tools/Registry.h>
