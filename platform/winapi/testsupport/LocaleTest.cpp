#include "LocaleSeam.h"

#include <platform/LocaleTest.h>

namespace platform {

void SetUserLocaleValue(LCTYPE type, const char* value)
{
    internal::SetUserLocaleValue(type, value);
}

} // namespace platform
