#pragma once

// Test-only: the user's own regional settings, as a person sets them in the desktop.

#include <winnls.h>

namespace platform {

/// GetLocaleInfo answers `value` for `type` in the user's locale (LOCALE_USER_DEFAULT or its
/// language) unless asked with LOCALE_NOUSEROVERRIDE; a null value gives the locale's own back.
/// Process-wide.
void SetUserLocaleValue(LCTYPE type, const char* value);

} // namespace platform
