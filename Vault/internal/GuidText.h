#pragma once

#include <afx.h>
#include <guiddef.h>

namespace vault::internal {

/// The registry form of an id: 38 characters, braces and upper-case hexadecimal digits.
CString GuidToString(const GUID& id);
/// False, with `id` unchanged, when the text is no registry-form id.
bool GuidFromString(const char* pszText, GUID& id);

} // namespace vault::internal
