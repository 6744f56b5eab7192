#pragma once

#include <px8impexp_export.h>

/// Index of the hosted controls' tables in this library's module.
inline constexpr unsigned kControlTypeLibraryIndex = 108;

/// Makes the scripting interfaces of media player, Flash, web browser and generic control
/// objects known to LoadTypeLib (index 108 of this module).
PX8IMPEXP_EXPORT void Px8RegisterControlTypeLibrary();
