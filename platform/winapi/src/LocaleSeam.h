#pragma once

// What the test-support library sets inside the layer's locales: the user's own values.
// Exported for that library alone.

#include <winnls.h>

#pragma GCC visibility push(default)

namespace platform::internal {

/// GetLocaleInfo answers `value` for `type` in the user's locale unless asked with
/// LOCALE_NOUSEROVERRIDE; a null value gives the locale's own back.
void SetUserLocaleValue(LCTYPE type, const char* value);

} // namespace platform::internal

#pragma GCC visibility pop
