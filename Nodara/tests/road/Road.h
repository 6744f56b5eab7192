#pragma once

// The running program the scenarios play on, started once for the whole test program.

#include <filesystem>
#include <string>
#include <vector>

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
/// What the program's start asked in message boxes, each answered Yes; only a run on a profile
/// shared with an earlier run (NODARA_ROAD_HOME) is asked, and answers, at all.
const std::vector<std::string>& StartQuestions();

} // namespace road
