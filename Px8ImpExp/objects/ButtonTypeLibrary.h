#pragma once

#include <px8impexp_export.h>

/// Index of the tables of buttons and input fields in this library's module.
inline constexpr unsigned kButtonTypeLibraryIndex = 105;

/// Makes the scripting interfaces of buttons and input fields known to LoadTypeLib (index 105
/// of this module).
PX8IMPEXP_EXPORT void Px8RegisterButtonTypeLibrary();
