#pragma once

#include <afxstr.h>
#include <windows.h>

namespace arbor::internal {

/// The tree library's own module, which holds its resources.
HINSTANCE OwnModule();

/// Whether a file or folder exists at path.
bool PathExists(const CString& path);

} // namespace arbor::internal
