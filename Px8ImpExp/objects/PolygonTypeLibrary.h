#pragma once

#include <px8impexp_export.h>

/// Index of the polygon's and the animation path's tables in this library's module.
inline constexpr unsigned kPolygonTypeLibraryIndex = 107;

/// Makes the scripting interfaces of the polygon and the animation path known to LoadTypeLib.
PX8IMPEXP_EXPORT void Px8RegisterPolygonTypeLibrary();
