#pragma once

#include <px8impexp_export.h>

/// Index of the box's tables in this library's module.
inline constexpr unsigned kBoxTypeLibraryIndex = 103;

/// Makes the box's scripting interface known to LoadTypeLib (index 103 of this module).
PX8IMPEXP_EXPORT void Px8RegisterBoxTypeLibrary();
