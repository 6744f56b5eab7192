#pragma once

#include <afx.h>
#include <guiddef.h>
#include <vault_export.h>

namespace vault {

/// The registry form of an id: 38 characters, braces and upper-case hexadecimal digits.
VAULT_EXPORT CString GuidToString(const GUID& id);
/// False, with `id` unchanged, when the text is no registry-form id.
VAULT_EXPORT bool GuidFromString(const char* pszText, GUID& id);

} // namespace vault
