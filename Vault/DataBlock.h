#pragma once

#include <vault_export.h>
#include <windows.h>

/// A growable block of bytes from the C heap, owned by the block.
class VAULT_EXPORT CDataBlock
{
public:
    CDataBlock();
    /// Takes over `pData`, which must come from malloc or realloc.
    CDataBlock(void* pData, LONG nSize);
    virtual ~CDataBlock();
    CDataBlock(const CDataBlock&) = delete;
    CDataBlock& operator=(const CDataBlock&) = delete;

    /// A new buffer of `nSize` bytes in place of the old; 1, or 0 (block empty) without memory.
    virtual int Initialize(LONG nSize);
    virtual void Clear();
    /// Takes the other block's buffer; the other block is left empty.
    virtual void Attach(CDataBlock& other);
    /// Takes over `pData`, which must come from malloc or realloc.
    virtual void Attach(void* pData, LONG nSize);
    /// Hands the buffer to the caller, who frees it with free(); the block is left empty.
    virtual void* Detach();
    /// Appends a copy of the other block's bytes; see the other Add.
    virtual void* Add(const CDataBlock& other);
    /// Appends `nSize` bytes (copied when `pData` is not null, else only reserved). The start
    /// of the appended part, or null without memory (the block then unchanged).
    virtual void* Add(const void* pData, LONG nSize);
    /// The whole file; 1, or 0 (block empty) for a missing, empty, unreadable or short file.
    [[nodiscard]] virtual int Load(const char* pszPath);
    /// Writes beside the file and replaces it only when the whole block was written, so a
    /// failed save keeps the previous file; 1 or 0.
    [[nodiscard]] virtual int Save(const char* pszPath);

    BYTE* GetData() const { return m_pData; }
    LONG GetSize() const { return m_nSize; }

private:
    BYTE* m_pData;
    LONG m_nSize;
};
