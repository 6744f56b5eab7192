#pragma once

#pragma GCC visibility push(default)

#include "PresentationModel.h"

#include <string>

namespace platform::office::ppt {

/// Writes the presentation as a .pptx package, through a temporary file beside the target so
/// that a failed write leaves the previous file as it was; false with the reason.
bool WritePresentationPackage(const std::string& path, const PresentationModel& presentation,
                              std::string& error);

/// Reads a .pptx package given as bytes: slides with their names, ids, shapes, click actions
/// and notes, the slide master's background and drawings, the design's name. False with the
/// reason for bytes that are no such package; damaged parts never crash the reader.
bool ReadPresentationPackage(const std::string& data, PresentationModel& presentation,
                             std::string& error);

/// The same for a file.
bool ReadPresentationFile(const std::string& path, PresentationModel& presentation,
                          std::string& error);

} // namespace platform::office::ppt

#pragma GCC visibility pop
