#pragma once

// The report templates of the reporter's resources and their filling.

#include <unhandledexception.h>

#include <optional>
#include <string>
#include <string_view>

namespace crashguard::internal {

/// A copy of the template resource (names ignore case); none when it is missing.
std::optional<std::string> LoadReportTemplate(const char* name);
/// Replaces every occurrence; the text grows as it needs.
void ReplacePlaceholder(std::string& block, std::string_view placeholder, std::string_view text);
/// The template with the system's texts and, given a fault, the fault's; texts going into the
/// HTML template are escaped.
std::optional<std::string> FillReportTemplate(const char* name,
                                              const EXCEPTION_POINTERS* pException);
void FillApplicationFields(std::string& block, const char* name);
/// Markup characters as entities and every non-ASCII character as a numeric reference, so the
/// page reads right whatever its declared character set.
std::string EscapeHtml(std::string_view text);

} // namespace crashguard::internal
