#pragma once

#include <px8impexp_export.h>
#include <windows.h>

class CSOSEntry;

/// A list of entries of the structured file: the root's or an entry's children. Its directory
/// table is read from the open file the first time the list is searched or changed.
class PX8IMPEXP_EXPORT CSOSList
{
public:
    CSOSList() = default;
    CSOSList(const CSOSList&) = delete;
    CSOSList& operator=(const CSOSList&) = delete;
    /// Deletes every entry.
    virtual ~CSOSList();

    virtual bool IsEmpty() const;
    virtual bool Contains(const CSOSEntry* pEntry) const;
    /// Links pEntry after pAfter, at the head without pAfter; answers the new count.
    virtual int InsertAfter(CSOSEntry* pAfter, CSOSEntry* pEntry);
    /// Unlinks without deleting.
    virtual void Remove(CSOSEntry* pEntry);
    virtual void RemoveAll();
    /// Unlinks every entry without deleting it.
    virtual void DetachAll();
    virtual int AddHead(CSOSEntry* pEntry);
    virtual int AddTail(CSOSEntry* pEntry);
    virtual void Delete(CSOSEntry* pEntry);
    virtual CSOSEntry* RemoveHead();
    virtual CSOSEntry* RemoveTail();
    virtual void DeleteHead();
    virtual void DeleteTail();
    virtual void ForEach(void (*pfn)(CSOSEntry*, void*), void* pUser);
    virtual HRESULT LoadDirectory();
    /// HFILE_ERROR when no file is open.
    virtual HFILE GetFile() = 0;
    /// Mode 0 is relative to the root's base offset, 1 absolute; -1 on failure.
    virtual LONG Seek(DWORD offset, int mode) = 0;
    /// The first entry of that name, null when none (or the directory cannot be read).
    virtual CSOSEntry* Find(const BYTE* pName, WORD length);
    /// A new unnamed entry that the caller inserts or deletes.
    virtual CSOSEntry* CreateEntry();
    virtual int Lock();
    virtual int Unlock();
    virtual HRESULT WriteDirectory(HFILE hFile);
    virtual HRESULT CopyData(HFILE hOldFile, HFILE hNewFile);
    virtual void CommitDone();
    virtual HRESULT SetModified();

    CSOSEntry* GetHead() const { return m_pHead; }
    DWORD GetCount() const { return m_count; }
    bool IsModified() const { return m_modified != 0; }

protected:
    /// How deep the list sits below the root; a damaged file may nest tables without end.
    virtual int GetDepth() const { return 0; }

    CSOSEntry* m_pHead = nullptr;
    CSOSEntry* m_pTail = nullptr;
    DWORD m_count = 0;
    int m_useCount = 0;
    BYTE m_modified = 0;
    DWORD m_dirOffset = 0;
    DWORD m_newDirOffset = 0;
};
