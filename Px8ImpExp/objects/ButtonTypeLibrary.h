#pragma once

#include <px8impexp_export.h>

/// Index of the button's tables in this library's module.
inline constexpr unsigned kButtonTypeLibraryIndex = 105;

/// Makes the button's scripting interface known to LoadTypeLib (index 105 of this module).
PX8IMPEXP_EXPORT void Px8RegisterButtonTypeLibrary();
