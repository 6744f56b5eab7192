#pragma once

#include <afx.h>

#include <functional>
#include <string>

namespace shelf::internal {

/// The catalogue library's own module, whose resources its pictures and texts come from.
HINSTANCE OwnModule();
/// Whether a file or folder is at `path`; false for an empty path.
bool FileExists(const CString& path);
/// Whether a folder is at `path`; false for an empty path.
bool IsFolder(const CString& path);
/// Calls `visit` with the name of each folder directly inside `folder` ("." and ".." left out,
/// and a folder link leading back into a folder walked on the way to `folder`). `folder` ends
/// with a separator; an empty one lists nothing.
void ForEachSubfolder(const CString& folder, const std::function<void(const CString&)>& visit);
/// `text` as UTF-16 for GDI+ and COM.
std::u16string Wide(const CString& text);
/// The text of string `id` from the library's resources.
CString LoadShelfString(UINT id);
/// Index of the library's icon `id` in the tree's shared image list, or -1.
int AddShelfIcon(UINT id);

/// The program's help at the context the program gave the catalogue at start-up.
void ShowProgramHelp();

} // namespace shelf::internal
