#pragma once

#include <px8impexp_export.h>

class CStringEx;

/// The ordinary name rules: not empty, no leading digit, none of the forbidden characters.
PX8IMPEXP_EXPORT int ValidName(const char* text);
/// Repairs in place under the ordinary rules; a name of '_' only becomes empty.
PX8IMPEXP_EXPORT void MakeValidName(CStringEx& name);
/// Repairs in place under the strict rules: letters, digits and '_', no leading digit.
PX8IMPEXP_EXPORT void MakeValidNameStrict(char* name);
/// The strict rules: an identifier of ASCII letters, digits and '_'; false for "".
PX8IMPEXP_EXPORT int IsStrictName(const char* text);
/// The temporary folder with a trailing separator, cut to the buffer and always terminated.
PX8IMPEXP_EXPORT void GetTempFolder(char* buffer, int length);
