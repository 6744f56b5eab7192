#pragma once

#include <afx.h>

namespace ndbase::internal {

/// Seconds of an elapsed-time unit ("%W", "%D", "%H", "%M", "%S"); 0 for any other unit or
/// for "%W" when weeks are not allowed.
double ElapsedUnitSeconds(const CString& unit, bool bWeeks);

/// Hours, minutes and whole seconds of the rest of a day.
void SplitDayRest(double rest, int& hours, int& minutes, int& seconds);

} // namespace ndbase::internal
