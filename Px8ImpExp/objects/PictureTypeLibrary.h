#pragma once

#include <px8impexp_export.h>

/// Index of the picture's tables in this library's module.
inline constexpr unsigned kPictureTypeLibraryIndex = 104;

/// Makes the picture's scripting interface known to LoadTypeLib (index 104 of this module).
PX8IMPEXP_EXPORT void Px8RegisterPictureTypeLibrary();
