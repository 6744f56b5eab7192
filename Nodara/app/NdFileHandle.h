#pragma once

// The program's file handle: a file a map refers to, stored with the media catalogue's folder
// or the web-template root written as a tag, so that maps move with the installation.

#include <NdBase/FileHandle.h>

class CNdFileHandle : public CFileHandle
{
public:
    CNdFileHandle();

    /// The path with the catalogue folder, then the template root, at its start replaced by
    /// its tag.
    CString AddTagToFilePath(CString path) override;
    /// The tags in the path replaced by the folders they stand for.
    void RemoveTagFromFilePath(CString& path) override;
    bool UpdateRelativeFilePath(CString baseFolder) override
    {
        return CFileHandle::UpdateRelativeFilePath(baseFolder);
    }

    /// The folders are read once from the profile; this reads them again at the next handle.
    static void ForgetSharedFolders();

private:
    static CString s_strShelfBase;
    static CString s_strTemplateRoot;
};
