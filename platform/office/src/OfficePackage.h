#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::office {

/// UTF-8 text as XML character data or attribute value. Control characters have no place in
/// XML and are dropped, except the tab and, where the part keeps them, line breaks.
std::string EscapeXmlText(std::string_view text, bool keepLineBreaks);

/// One part of a package being written: its name and its bytes (not owned).
using PackagePartRef = std::pair<std::string, const std::string*>;

/// Writes the parts, in their order, as a zip package. The package is made beside the target
/// and takes its place only once whole, so that a failed save leaves the previous file as it
/// was; on failure `error` says why.
bool WritePackageParts(const std::string& path, const std::vector<PackagePartRef>& parts,
                       std::string& error);

} // namespace platform::office
