#pragma once

// The dialog that shows a crash's report and prepares it for sending.

#include <unhandledexception.h>
#include <windows.h>

#include <string>

namespace crashguard::internal {

/// Shows the report of the fault modally; what DialogBoxParam answers.
INT_PTR RunReportDialog(EXCEPTION_POINTERS* pException);
/// "BugReport.htm" in the temporary folder.
std::string HtmlReportPath();
/// Writes the HTML report of the fault and opens it in the desktop's browser; false, with
/// nothing opened, when it could not be written.
bool WriteHtmlReport(const EXCEPTION_POINTERS* pException);

} // namespace crashguard::internal
