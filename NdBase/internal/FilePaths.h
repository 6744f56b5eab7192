#pragma once

#include <afxstr.h>

namespace ndbase::internal {

/// Paths as stored in maps (either separator, a drive letter from another system) looked up on
/// this one: "\" counts as "/", and a name that does not exist as written is found ignoring
/// case, one folder at a time.
bool FileExistsAt(const CString& path);
bool FolderExistsAt(const CString& path);
/// The spelling under which the path exists here; the path with '/' separators otherwise.
CString ExistingSpelling(const CString& path);
/// The absolute form of an existing path, its stored form when it names nothing.
CString FullPathName(const CString& path);
/// folder and name with exactly one '/' between them; an empty folder gives name itself.
CString JoinPath(const CString& folder, const CString& name);

} // namespace ndbase::internal
