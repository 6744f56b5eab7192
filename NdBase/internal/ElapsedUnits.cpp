#include "internal/ElapsedUnits.h"

#include <cmath>

namespace ndbase::internal {

double ElapsedUnitSeconds(const CString& unit, bool bWeeks)
{
    if (bWeeks && unit == "%W")
        return 604800;
    if (unit == "%D")
        return 86400;
    if (unit == "%H")
        return 3600;
    if (unit == "%M")
        return 60;
    if (unit == "%S")
        return 1;
    return 0;
}

void SplitDayRest(double rest, int& hours, int& minutes, int& seconds)
{
    hours = static_cast<int>(std::floor(rest / 3600));
    rest -= hours * 3600.0;
    minutes = static_cast<int>(std::floor(rest / 60));
    rest -= minutes * 60.0;
    seconds = static_cast<int>(rest);
}

} // namespace ndbase::internal
