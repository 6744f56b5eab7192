#pragma once

#include <px8impexp_export.h>

/// Index of the media objects' tables in this library's module.
inline constexpr unsigned kVideoTypeLibraryIndex = 101;

/// Makes the scripting interfaces of video and animated-picture objects known to LoadTypeLib
/// (index 101 of this module). Their ids start above the kernel's 1 to 99.
PX8IMPEXP_EXPORT void Px8RegisterVideoTypeLibrary();
