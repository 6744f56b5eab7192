#pragma once

#include "SOSList.h"

#include <px8impexp_export.h>
#include <windows.h>

class CJInStream;
class CJOutStream;
class CSOSRoot;

/// A named entry of the structured file: an optional data block and a list of child entries.
class PX8IMPEXP_EXPORT CSOSEntry : public CSOSList
{
public:
    CSOSEntry() = default;
    /// Frees the name and the data; the children go with the list part.
    ~CSOSEntry() override;

    HFILE GetFile() override;
    LONG Seek(DWORD offset, int mode) override;
    HRESULT CopyData(HFILE hOldFile, HFILE hNewFile) override;
    HRESULT SetModified() override;

    /// Deflates a stored-form block in memory; a block that would not shrink stays stored.
    virtual HRESULT Compress();
    /// Copies the name without a terminator; *pSize is the buffer size in, the length out.
    virtual HRESULT GetName(BYTE* pBuffer, DWORD* pSize) const;
    /// Refused when a sibling already has the name.
    virtual HRESULT SetName(const BYTE* pName, WORD length);
    /// A stream over the content that the caller deletes; null without data or on a bad block.
    virtual CJInStream* GetInStream();
    /// A stream whose deletion stores what was written as this entry's content.
    virtual CJOutStream* GetOutStream();
    virtual CSOSEntry* GetParentEntry() const;
    virtual CSOSRoot* GetRoot() const;
    virtual HRESULT ReadRecord(HFILE hFile);
    virtual HRESULT WriteRecord(HFILE hFile);
    virtual void EntryCommitDone();
    virtual int CompareName(const BYTE* pName, WORD length) const;
    virtual int CompareNameOf(const CSOSEntry* pOther) const;
    /// Takes ownership of pBlock (a new[] block whose byte 0 is the form), compresses it and
    /// marks the parent modified.
    virtual HRESULT SetData(BYTE* pBlock, DWORD size);

    virtual void OnInserted(CSOSList* pList);
    virtual void OnRemoved(CSOSList* pList);
    virtual void DeleteSelf();
    virtual bool IsLast() const;

    CSOSEntry* GetNext() const { return m_pNext; }
    CSOSList* GetParent() const { return m_pParent; }
    WORD GetNameLength() const { return m_nameLength; }
    const BYTE* GetNameBytes() const { return m_pName; }
    /// The size of the block in the file, or of the one in memory when there is one.
    DWORD GetDataSize() const { return m_pData ? m_memSize : m_dataSize; }

protected:
    int GetDepth() const override;

private:
    friend class CSOSList;

    CSOSEntry* m_pNext = nullptr;
    BYTE* m_pName = nullptr;
    WORD m_nameLength = 0;
    DWORD m_nameCapacity = 0;
    DWORD m_dataOffset = 0;
    DWORD m_dataSize = 0;
    BYTE* m_pData = nullptr;
    DWORD m_memSize = 0;
    DWORD m_newDataOffset = 0;
    CSOSList* m_pParent = nullptr;
};
