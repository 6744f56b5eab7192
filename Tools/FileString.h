#pragma once

#include <afxstr.h>
#include <tools_export.h>

/// Path helpers. Paths are read with '/' or '\' between folders and written with '/'; folder
/// names compare ignoring case but keep their own spelling, because the file system here
/// tells cases apart.
class TOOLS_EXPORT CFileString
{
public:
    /// The path itself when the system has no other form of it.
    static CString GetLongFileName(CString path);
    static CString GetShortFileName(CString path);
    /// Drive and folder with the trailing separator: "/maps/a.txt" gives "/maps/".
    static CString GetFilePath(CString path);
    /// Name and extension ("a.txt"); the misspelt name is kept for existing callers.
    static CString GetHoleFileName(CString path);
    static CString GetFileName(CString path);
    /// Extension without its dot; empty when the last part has no dot.
    static CString GetFileExt(CString path);
    /// A drive root such as "C:\" is a folder without asking the disk.
    static bool IsFolder(CString path);
    /// Drops the last folder: "/maps/old/" becomes "/maps/", "old/" becomes empty. Roots stay.
    static void Remove1Folder(CString& path);
    /// folder relative to baseFolder ("../pics/"), the folder itself on another drive, or empty
    /// when both are the same.
    static CString GetRelativePath(CString folder, CString baseFolder);
    /// Resolves a folder from GetRelativePath against baseFolder; an absolute one is returned
    /// as it is, an empty base gives empty.
    static CString GetFixedPath(CString relativeFolder, CString baseFolder);
};
