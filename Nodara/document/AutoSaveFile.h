#pragma once

#include <afx.h>

#include <memory>

class CDocument;

/// The recovery copy of one map: a complete map file written while the map has unsaved
/// changes and held open exclusively while it lives, so that another instance can tell a
/// copy in use from one left behind by a crash. Deleted when the map is saved or closed.
class CAutoSaveFile
{
public:
    CAutoSaveFile();
    /// Deletes the copy.
    virtual ~CAutoSaveFile();
    CAutoSaveFile(const CAutoSaveFile&) = delete;
    CAutoSaveFile& operator=(const CAutoSaveFile&) = delete;

    /// Beside the map "~" + its name + ".nds"; for an untitled map a "~nd….nds" name in the
    /// temporary folder, kept for the document's life. With `bTemporary` a fresh temporary
    /// file's name, which is not remembered.
    virtual CString GetAutoSaveFileName(const CString& path, bool bTemporary);
    /// Offers to restore the map at `path` from a copy found beside it.
    virtual void RestoreDocument(const CString& path);
    virtual bool Exists(const CString& path);
    /// Writes a new copy of the modified document and holds it; false when nothing was
    /// written (an unmodified document has no copy).
    virtual bool Save(CDocument* pDocument);
    /// Lets go of the copy and deletes it.
    virtual void Close();

    const CString& GetName() const { return m_strName; }
    bool IsHeld() const { return m_pFile != nullptr; }

    /// The "~….nds" files in `folder` that no running instance holds.
    static void FindErrorDocuments(const CString& folder, CStringArray& paths);
    /// At start-up: offers the copies that crashed runs left in the temporary folder; each
    /// restored one opens as a new map, and every one found is deleted. True when the user
    /// chose to restore them.
    static bool OpenErrorDocuments();
    /// The map's path with "~backup_" + date + "_" + time before its extension.
    static CString MakeBackupName(const CString& path);

private:
    std::unique_ptr<CFile> m_pFile;
    CString m_strName;
};
