#pragma once

#include <Vault/Child.h>

#include <afx.h>
#include <ndbase_export.h>

#include <memory>

/// A file a map refers to: its absolute path, the same path relative to a base folder (so a map
/// moved together with its files finds them again) and, optionally, the file's bytes carried
/// inside the map.
class NDBASE_EXPORT CFileHandle : public CChild
{
public:
    CFileHandle();
    ~CFileHandle() override;

    /// Whether any file handle lives in this process: a walk of a whole map for its handles
    /// has nothing to find when none does.
    static bool AnyLiving();

    /// False, with nothing changed, for the stored path; otherwise stores the full path name of
    /// an existing file or folder, the path as given for anything else, and empties the
    /// relative path.
    virtual bool SetFilePath(CString path);
    /// Finds the file at its absolute path, under the relative path beside `baseFolder`, or by
    /// its name directly in `baseFolder`, and makes both paths point at it. False, with the
    /// paths unchanged, when it is in none of these places. An empty base folder keeps the
    /// absolute path and forgets the base folder.
    virtual bool UpdateRelativeFilePath(CString baseFolder);
    /// With its dot; empty without a path.
    virtual CString GetFileExtention();
    /// Without folder and extension; empty without a path.
    virtual CString GetFileName();
    virtual CString GetFilePath();
    virtual CString GetRelativeFilePath();
    virtual CString GetBaseDir();
    /// The next Save puts the file's bytes into the map.
    virtual void SetSaveFileInternal();
    /// Writes the bytes carried in the map into `folder` under the file's name and points the
    /// handle there. False when there are no bytes or the file could not be written; the bytes
    /// are then kept.
    virtual bool SaveFileStream(CString folder);

    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;
    /// Saves the handle with the file's bytes put into `pStorage`, as Save after
    /// SetSaveFileInternal does, but keeps no copy of them: for a copy of a map that is saved
    /// once and then dropped, so that each file's bytes are held once, in their record.
    bool SaveWithFileInside(CStorage* pStorage);

    /// The bytes carried in the map; null when there are none.
    const BYTE* GetFileData() const { return m_pFileData.get(); }
    DWORD GetFileDataSize() const { return m_nFileDataSize; }
    bool GetSaveFileInternal() const { return m_bSaveFileInternal; }

protected:
    /// Hooks for derived handles that store known folders as placeholders.
    virtual void RemoveTagFromFilePath(CString& path);
    virtual CString AddTagToFilePath(CString path);

private:
    /// False when the file does not open; a short read leaves the carried bytes as they were.
    bool ReadFileIntoMemory();
    void NotifyOwnerOfNewPath();
    void ReleaseFileData();

    CString m_strFilePath;
    CString m_strRelFilePath;
    CString m_strBaseDir;
    bool m_bSaveFileInternal = false;
    std::unique_ptr<BYTE[]> m_pFileData;
    DWORD m_nFileDataSize = 0;
};
