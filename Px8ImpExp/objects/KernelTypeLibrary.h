#pragma once

#include <px8impexp_export.h>

/// Index of the kernel library's tables in this library's module.
inline constexpr unsigned kKernelTypeLibraryIndex = 100;

/// Makes the common scripting interfaces of layout objects and object lists known to
/// LoadTypeLib (index 100 of this module) and LoadRegTypeLib (the kernel library 1.0). Dispatch
/// ids 1 to 99 are the kernel's; an object's own interface uses ids above them.
PX8IMPEXP_EXPORT void Px8RegisterKernelTypeLibrary();
