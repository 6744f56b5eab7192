#pragma once

#include <afx.h>

// The files a user template brings into the user template folder.
namespace nodara::internal {

/// Whether both files open and hold the same bytes.
bool AreFilesIdentical(const CString& first, const CString& second);
/// Whether a user template may be called `name`: letters and digits only, not empty.
bool IsUserTemplateName(const CString& name);
/// Brings the file at `source` into `folder` (ending in a separator) under `name`, and answers
/// where it lies there: an identical file of that name is reused; a different one keeps its
/// place and the copy gets "_" before the extension until the name is free. Nothing is ever
/// overwritten. Empty when the copy failed.
CString CopyIntoUserFolder(const CString& source, const CString& name, const CString& folder);

} // namespace nodara::internal
