/*
 * Implements the nodes of a structured file's tree: a node has a byte-string name, an optional
 * data block whose byte 0 gives its form (0 stored, 1 deflated) and, through its list part, child
 * entries. A block is either in the file, found by offset and size, or in memory after a change,
 * and the one in memory wins. File access climbs the parent chain to the root, so a detached entry
 * has no file. Saving depends on order: CopyData places the blocks, WriteRecord writes their new
 * offsets, and EntryCommitDone then adopts them and frees the memory.
 */
#include "SOSEntry.h"

#include "JInStream.h"
#include "JOutStream.h"
#include "SOSRoot.h"

#include <lfile.h>
#include <zlib.h>

#include <cstring>
#include <new>

namespace {

#pragma pack(push, 1)
// The fixed part of a table record, followed in the file by nameLength bytes of name. Packing
// gives 2 + 4 + 4 + 4 + 2 = 16 bytes; natural alignment would pad it to 20 and shift each field
// after the first.
struct EntryRecord
{
    WORD nameLength;
    DWORD dataOffset;
    DWORD dataSize;
    DWORD dirOffset;
    WORD reserved;
};
#pragma pack(pop)
static_assert(sizeof(EntryRecord) == 16);

// A damaged table may give a block that reaches past the file: nothing is allocated for it.
bool BlockInFile(HFILE hFile, DWORD offset, DWORD size)
{
    // Leaves the file position at the end, so callers must seek again before they read. The size
    // is compared with what is left after offset, because offset + size could wrap: with end 1000,
    // offset 900 and size 200, 200 exceeds 100 and the block is refused.
    const LONG end = _llseek(hFile, 0, FILE_END);
    return end >= 0 && offset <= static_cast<DWORD>(end)
           && size <= static_cast<DWORD>(end) - offset;
}

} // namespace

CSOSEntry::~CSOSEntry()
{
    RemoveAll(); // before the name and data go: the children may still ask for the root
    delete[] m_pName;
    delete[] m_pData;
}

// Climbs until it meets a list that is not an entry; that list is the root, or the cast gives
// null.
CSOSRoot* CSOSEntry::GetRoot() const
{
    CSOSList* p = m_pParent;
    while (p) {
        if (auto* pEntry = dynamic_cast<CSOSEntry*>(p))
            p = pEntry->m_pParent;
        else
            return dynamic_cast<CSOSRoot*>(p);
    }
    return nullptr;
}

CSOSEntry* CSOSEntry::GetParentEntry() const
{
    return dynamic_cast<CSOSEntry*>(m_pParent);
}

// An entry directly under the root has depth 1, its children 2. LoadDirectory uses this to stop on
// tables that nest without end.
int CSOSEntry::GetDepth() const
{
    int depth = 1;
    for (CSOSEntry* p = GetParentEntry(); p; p = p->GetParentEntry())
        ++depth;
    return depth;
}

HFILE CSOSEntry::GetFile()
{
    CSOSRoot* pRoot = GetRoot();
    return pRoot ? pRoot->GetFile() : HFILE_ERROR;
}

LONG CSOSEntry::Seek(DWORD offset, int mode)
{
    CSOSRoot* pRoot = GetRoot();
    return pRoot ? pRoot->Seek(offset, mode) : -1;
}

HRESULT CSOSEntry::SetModified()
{
    // The own list is loaded and marked first, then the mark climbs to the root, so each table on
    // the path counts as changed.
    const HRESULT hr = CSOSList::SetModified();
    if (FAILED(hr))
        return hr;
    return m_pParent ? m_pParent->SetModified() : S_OK;
}

HRESULT CSOSEntry::Compress()
{
    // A block already in form 1 is left alone, which lets CopyData pass in blocks just read from
    // the file.
    if (!m_pData || !m_memSize || m_pData[0] != 0)
        return S_OK;
    const DWORD contentSize = m_memSize - 1;
    uLongf packedSize = compressBound(contentSize);
    BYTE* pPacked = new (std::nothrow) BYTE[5 + packedSize];
    if (!pPacked)
        return E_OUTOFMEMORY;
    // compress2 finishes the stream in one call and fails rather than cut it short, in which
    // case the block stays in its stored form.
    if (compress2(pPacked + 5, &packedSize, m_pData + 1, contentSize, 9) != Z_OK) {
        delete[] pPacked;
        return S_OK;
    }
    // Packed layout: form byte, four bytes of content size, then the deflate stream. A 101-byte
    // stored block holds 100 bytes of content; if those pack to 40, the new block takes 45.
    pPacked[0] = 1;
    std::memcpy(pPacked + 1, &contentSize, 4);
    // The first buffer was sized for the worst case, so the result moves to one that fits. If that
    // allocation fails the large buffer is kept, as m_memSize counts only the bytes in use.
    BYTE* pShrunk = new (std::nothrow) BYTE[5 + packedSize];
    if (pShrunk) {
        std::memcpy(pShrunk, pPacked, 5 + packedSize);
        delete[] pPacked;
        pPacked = pShrunk;
    }
    delete[] m_pData;
    m_pData = pPacked;
    m_memSize = static_cast<DWORD>(5 + packedSize);
    return S_OK;
}

HRESULT CSOSEntry::GetName(BYTE* pBuffer, DWORD* pSize) const
{
    if (!pSize || *pSize < m_nameLength || (m_nameLength && !pBuffer))
        return E_INVALIDARG;
    if (m_nameLength)
        std::memcpy(pBuffer, m_pName, m_nameLength);
    *pSize = m_nameLength;
    return S_OK;
}

HRESULT CSOSEntry::SetName(const BYTE* pName, WORD length)
{
    if (length && !pName)
        return E_INVALIDARG;
    // Must come before the sibling search, which would find this entry itself and refuse its own
    // name.
    if (CompareName(pName, length) == 0)
        return S_OK;
    if (m_pParent && m_pParent->Find(pName, length))
        return E_FAIL;
    if (length > m_nameCapacity) {
        BYTE* pNew = new (std::nothrow) BYTE[length];
        if (!pNew)
            return E_OUTOFMEMORY;
        delete[] m_pName;
        m_pName = pNew;
        m_nameCapacity = length;
    }
    if (length)
        std::memcpy(m_pName, pName, length);
    m_nameLength = length;
    return S_OK;
}

// Zero needs equal bytes and equal lengths: "page" and "page1" agree on the four common bytes, but
// the lengths keep them apart.
int CSOSEntry::CompareName(const BYTE* pName, WORD length) const
{
    const WORD common = length < m_nameLength ? length : m_nameLength;
    const int result = common ? std::memcmp(m_pName, pName, common) : 0;
    if (result != 0 || length == m_nameLength)
        return result;
    return length < m_nameLength ? -1 : 1;
}

int CSOSEntry::CompareNameOf(const CSOSEntry* pOther) const
{
    return pOther ? CompareName(pOther->m_pName, pOther->m_nameLength) : 1;
}

CJInStream* CSOSEntry::GetInStream()
{
    CJInStream* pStream = nullptr;
    if (m_pData && m_memSize) {
        pStream = new (std::nothrow) CJInStream(m_pData, m_memSize, false);
    } else if (m_dataSize) {
        const HFILE hFile = GetFile();
        // The seek has to follow BlockInFile, which moves the file position.
        if (hFile == HFILE_ERROR || !BlockInFile(hFile, m_dataOffset, m_dataSize)
            || Seek(m_dataOffset, 0) < 0)
            return nullptr;
        BYTE* pBlock = new (std::nothrow) BYTE[m_dataSize];
        if (!pBlock)
            return nullptr;
        if (_lread(hFile, pBlock, m_dataSize) != m_dataSize) {
            delete[] pBlock;
            return nullptr;
        }
        pStream = new (std::nothrow) CJInStream(pBlock, m_dataSize, true);
        if (!pStream)
            delete[] pBlock;
    }
    if (pStream && !pStream->IsValid()) {
        delete pStream;
        return nullptr;
    }
    return pStream;
}

CJOutStream* CSOSEntry::GetOutStream()
{
    return new (std::nothrow) CJOutStream(this);
}

// Expects the file at the start of a record and leaves it at the next, so LoadDirectory can call
// it in a row. The fields change only once record and name are both read.
HRESULT CSOSEntry::ReadRecord(HFILE hFile)
{
    if (hFile == HFILE_ERROR)
        return E_INVALIDARG;
    EntryRecord record;
    if (_lread(hFile, &record, sizeof record) != sizeof record)
        return E_FAIL;
    BYTE* pName = nullptr;
    if (record.nameLength) {
        pName = new (std::nothrow) BYTE[record.nameLength];
        if (!pName)
            return E_OUTOFMEMORY;
        if (_lread(hFile, pName, record.nameLength) != record.nameLength) {
            delete[] pName;
            return E_FAIL;
        }
    }
    delete[] m_pName;
    m_pName = pName;
    m_nameLength = m_nameCapacity = record.nameLength;
    m_dataOffset = record.dataOffset;
    m_dataSize = record.dataSize;
    m_dirOffset = record.dirOffset;
    return S_OK;
}

HRESULT CSOSEntry::WriteRecord(HFILE hFile)
{
    if (hFile == HFILE_ERROR)
        return E_INVALIDARG;
    // The offsets come from CopyData and from this entry's own WriteDirectory, so both must have
    // run before.
    EntryRecord record{m_nameLength, m_newDataOffset, m_pData ? m_memSize : 0, m_newDirOffset, 0};
    if (_lwrite(hFile, reinterpret_cast<LPCSTR>(&record), sizeof record) != sizeof record)
        return E_FAIL;
    if (m_nameLength
        && _lwrite(hFile, reinterpret_cast<LPCSTR>(m_pName), m_nameLength) != m_nameLength)
        return E_FAIL;
    return S_OK;
}

HRESULT CSOSEntry::CopyData(HFILE hOldFile, HFILE hNewFile)
{
    HRESULT hr = CSOSList::CopyData(hOldFile, hNewFile);
    if (FAILED(hr))
        return hr;
    const LONG position = _llseek(hNewFile, 0, FILE_CURRENT);
    if (position < 0)
        return E_FAIL;
    m_newDataOffset = static_cast<DWORD>(position);
    // An unchanged block is read into memory and stays there until EntryCommitDone, because
    // WriteRecord takes the size from m_pData and m_memSize. Seek goes through the root but the
    // read uses hOldFile, so both must mean the same file.
    if (!m_pData && m_dataSize) {
        if (hOldFile == HFILE_ERROR || !BlockInFile(hOldFile, m_dataOffset, m_dataSize)
            || Seek(m_dataOffset, 0) < 0)
            return E_FAIL;
        BYTE* pBlock = new (std::nothrow) BYTE[m_dataSize];
        if (!pBlock)
            return E_OUTOFMEMORY;
        if (_lread(hOldFile, pBlock, m_dataSize) != m_dataSize) {
            delete[] pBlock;
            return E_FAIL;
        }
        m_pData = pBlock;
        m_memSize = m_dataSize;
        hr = Compress();
        if (FAILED(hr))
            return hr;
    }
    if (m_pData && m_memSize
        && _lwrite(hNewFile, reinterpret_cast<LPCSTR>(m_pData), m_memSize) != m_memSize)
        return E_FAIL;
    return S_OK;
}

void CSOSEntry::EntryCommitDone()
{
    m_dataOffset = m_newDataOffset;
    // Taken before m_pData is cleared, or the size would become 0 and the content could not be
    // found in the file again.
    m_dataSize = m_pData ? m_memSize : 0;
    delete[] m_pData;
    m_pData = nullptr;
    m_memSize = 0;
    CommitDone();
}

HRESULT CSOSEntry::SetData(BYTE* pBlock, DWORD size)
{
    delete[] m_pData;
    m_pData = pBlock;
    m_memSize = pBlock ? size : 0;
    if (!m_pData)
        m_dataSize = 0; // the entry has no content now, also not in the file
    // The parent is marked because its table holds this entry's record, with the block's offset
    // and size.
    if (m_pParent) {
        const HRESULT hr = m_pParent->SetModified();
        if (FAILED(hr))
            return hr;
    }
    return Compress();
}

void CSOSEntry::OnInserted(CSOSList* pList)
{
    // An entry changed while detached could not tell a parent, so its mark is passed on here.
    m_pParent = pList;
    if (m_modified && pList)
        pList->SetModified();
}

void CSOSEntry::OnRemoved(CSOSList*)
{
    m_pParent = nullptr;
}

void CSOSEntry::DeleteSelf()
{
    // Entries must therefore come from new, and a caller may not touch the entry afterwards.
    delete this;
}

bool CSOSEntry::IsLast() const
{
    return !m_pNext;
}
