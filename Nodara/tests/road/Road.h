#pragma once

// The running program the scenarios play on, started once for the whole test program.

#include <filesystem>

class CMindMapApp;

namespace road {

/// The one application object, started as the program's main starts it.
CMindMapApp& App();
/// The private profile's folder: home, configuration, data, runtime and temporary folders.
const std::filesystem::path& Home();
/// The folder of the installed program and what it has beside it.
std::filesystem::path ProgramFolder();
/// Where the pictures of each step go.
const std::filesystem::path& PicturesFolder();

} // namespace road
