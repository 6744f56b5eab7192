#pragma once

#include <px8impexp_export.h>

/// Index of the text objects' tables in this library's module.
inline constexpr unsigned kTextTypeLibraryIndex = 102;

/// Makes the scripting interfaces of the text objects known to LoadTypeLib (index 102 of this
/// module).
PX8IMPEXP_EXPORT void Px8RegisterTextTypeLibrary();
