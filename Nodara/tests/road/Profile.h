#pragma once

// The private profile the running program is started in by the road tests and the frame's
// benchmarks: its own home, configuration, data, runtime and temporary folders, a screen of a
// desk's size, and the program's folder with its templates, resources and lexicons.

#include <filesystem>

class CMindMapApp;

namespace road {

/// The folder of the installed program: its templates, resources and lexicons.
std::filesystem::path BinFolder();

/// Makes the folders under `home` (cleared first when `bFresh`, kept for a scenario that spans
/// runs), points the process's environment at them and writes the installation's entries into
/// `app`'s profile.
void MakeProfile(CMindMapApp& app, const std::filesystem::path& home, bool bFresh = true);

/// On the program's loop: true once the main window is up and nothing else waits; a window in
/// front of it (the welcome screen) is closed as a person closes it.
bool MainWindowReady();

} // namespace road
