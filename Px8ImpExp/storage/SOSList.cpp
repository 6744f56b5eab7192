/*
 * Keeps the singly linked child list that both the root and the entries build on, and moves it to
 * and from its table in the file. A table is loaded only on demand, by LoadDirectory, and only
 * into an empty, unmodified list, so it must be loaded before the first insertion or change. For
 * saving, CopyData and WriteDirectory walk the tree children first, and CommitDone then adopts the
 * new offsets. The list owns its entries until Remove or DetachAll hands them back.
 */
#include "SOSList.h"

#include "SOSEntry.h"

#include <lfile.h>

#include <cstring>
#include <memory>
#include <new>

namespace {

// Deeper nesting than any presentation writes means the tables of a damaged file point back
// at one another.
constexpr int kMaxDepth = 256;

} // namespace

CSOSList::~CSOSList()
{
    // For an entry the list is already empty here, since its own destructor has called RemoveAll.
    RemoveAll();
}

bool CSOSList::IsEmpty() const
{
    return !m_pHead;
}

bool CSOSList::Contains(const CSOSEntry* pEntry) const
{
    for (const CSOSEntry* p = m_pHead; p; p = p->m_pNext) {
        if (p == pEntry)
            return true;
    }
    return false;
}

// A null pAfter inserts at the head, which is also how AddTail fills an empty list. Otherwise
// pAfter must belong to this list; that is not checked.
int CSOSList::InsertAfter(CSOSEntry* pAfter, CSOSEntry* pEntry)
{
    if (!pEntry)
        return static_cast<int>(m_count);
    if (pAfter) {
        pEntry->m_pNext = pAfter->m_pNext;
        pAfter->m_pNext = pEntry;
        if (m_pTail == pAfter)
            m_pTail = pEntry;
    } else {
        pEntry->m_pNext = m_pHead;
        m_pHead = pEntry;
        if (!m_pTail)
            m_pTail = pEntry;
    }
    ++m_count;
    ++m_useCount;
    // Called after linking, because a modified entry calls back into SetModified, and the set head
    // keeps that from loading the table.
    pEntry->OnInserted(this);
    return static_cast<int>(m_count);
}

void CSOSList::Remove(CSOSEntry* pEntry)
{
    CSOSEntry* pPrev = nullptr;
    for (CSOSEntry* p = m_pHead; p; pPrev = p, p = p->m_pNext) {
        if (p != pEntry)
            continue;
        (pPrev ? pPrev->m_pNext : m_pHead) = p->m_pNext;
        if (m_pTail == p)
            m_pTail = pPrev;
        p->m_pNext = nullptr;
        --m_count;
        p->OnRemoved(this);
        // Each entry holds one use and Lock adds more. With three entries and one Unlock the count
        // is 2; removing two entries brings it to 0, and the third is deleted here.
        if (--m_useCount <= 0 && !m_modified) {
            // Nothing changed: the table in the file still describes the list.
            m_useCount = 0;
            RemoveAll();
        }
        return;
    }
}

void CSOSList::RemoveAll()
{
    // The list is emptied before the loop, so callbacks never see half-deleted links.
    CSOSEntry* p = m_pHead;
    m_pHead = m_pTail = nullptr;
    m_count = 0;
    m_useCount = 0;
    while (p) {
        CSOSEntry* pNext = p->m_pNext;
        p->m_pNext = nullptr;
        p->OnRemoved(this);
        p->DeleteSelf();
        p = pNext;
    }
}

// Unlinks without deleting: the caller takes over the entries and must already hold pointers to
// them, as the links between them are cleared.
void CSOSList::DetachAll()
{
    CSOSEntry* p = m_pHead;
    m_pHead = m_pTail = nullptr;
    m_count = 0;
    m_useCount = 0;
    while (p) {
        CSOSEntry* pNext = p->m_pNext;
        p->m_pNext = nullptr;
        p->OnRemoved(this);
        p = pNext;
    }
}

int CSOSList::AddHead(CSOSEntry* pEntry)
{
    return InsertAfter(nullptr, pEntry);
}

int CSOSList::AddTail(CSOSEntry* pEntry)
{
    return InsertAfter(m_pTail, pEntry);
}

void CSOSList::Delete(CSOSEntry* pEntry)
{
    // Keeps an entry of another list, or null, from being deleted.
    if (!Contains(pEntry))
        return;
    Remove(pEntry);
    pEntry->DeleteSelf();
}

CSOSEntry* CSOSList::RemoveHead()
{
    CSOSEntry* p = m_pHead;
    if (p)
        Remove(p);
    return p;
}

CSOSEntry* CSOSList::RemoveTail()
{
    CSOSEntry* p = m_pTail;
    if (p)
        Remove(p);
    return p;
}

void CSOSList::DeleteHead()
{
    if (m_pHead)
        Delete(m_pHead);
}

void CSOSList::DeleteTail()
{
    if (m_pTail)
        Delete(m_pTail);
}

void CSOSList::ForEach(void (*pfn)(CSOSEntry*, void*), void* pUser)
{
    for (CSOSEntry* p = m_pHead; p;) {
        CSOSEntry* pNext = p->m_pNext; // the callback may delete p
        pfn(p, pUser);
        p = pNext;
    }
}

HRESULT CSOSList::LoadDirectory()
{
    // The modified test matters when the last entry was deleted: an empty list would otherwise be
    // refilled from the old table.
    if (m_pHead || !m_dirOffset || m_modified)
        return S_OK;
    if (GetDepth() > kMaxDepth)
        return E_FAIL;
    const HFILE hFile = GetFile();
    if (hFile == HFILE_ERROR)
        return E_INVALIDARG;
    DWORD count = 0;
    if (Seek(m_dirOffset, 0) < 0 || _lread(hFile, &count, 4) != 4)
        return E_FAIL;
    for (DWORD i = 0; i < count; ++i) {
        std::unique_ptr<CSOSEntry> pEntry(new (std::nothrow) CSOSEntry);
        if (!pEntry) {
            RemoveAll();
            return E_OUTOFMEMORY;
        }
        CSOSEntry* p = pEntry.release();
        // Added before its record is read, so that RemoveAll frees it too if the read fails. A
        // count larger than the table ends the same way, once a record cannot be read in full.
        AddTail(p);
        const HRESULT hr = p->ReadRecord(hFile);
        if (FAILED(hr)) {
            RemoveAll();
            return hr;
        }
    }
    return S_OK;
}

// Null means either no exact match or a table that could not be loaded.
CSOSEntry* CSOSList::Find(const BYTE* pName, WORD length)
{
    if (FAILED(LoadDirectory()))
        return nullptr;
    for (CSOSEntry* p = m_pHead; p; p = p->m_pNext) {
        if (p->CompareName(pName, length) == 0)
            return p;
    }
    return nullptr;
}

CSOSEntry* CSOSList::CreateEntry()
{
    return new (std::nothrow) CSOSEntry;
}

int CSOSList::Lock()
{
    return ++m_useCount;
}

int CSOSList::Unlock()
{
    return --m_useCount;
}

HRESULT CSOSList::WriteDirectory(HFILE hFile)
{
    HRESULT hr = LoadDirectory();
    if (FAILED(hr))
        return hr;
    // Children's tables go first, because the records written below contain their new offsets. A
    // table takes 4 bytes plus 16 and the name per entry: names of 5 and 7 bytes give 4 + 21 + 23
    // = 48. An entry without children still writes a count of 0.
    for (CSOSEntry* p = m_pHead; p; p = p->m_pNext) {
        hr = p->WriteDirectory(hFile);
        if (FAILED(hr))
            return hr;
    }
    const LONG position = _llseek(hFile, 0, FILE_CURRENT);
    if (position < 0)
        return E_FAIL;
    m_newDirOffset = static_cast<DWORD>(position);
    const DWORD count = m_count;
    if (_lwrite(hFile, reinterpret_cast<LPCSTR>(&count), 4) != 4)
        return E_FAIL;
    for (CSOSEntry* p = m_pHead; p; p = p->m_pNext) {
        hr = p->WriteRecord(hFile);
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

HRESULT CSOSList::CopyData(HFILE hOldFile, HFILE hNewFile)
{
    HRESULT hr = LoadDirectory();
    if (FAILED(hr))
        return hr;
    for (CSOSEntry* p = m_pHead; p; p = p->m_pNext) {
        hr = p->CopyData(hOldFile, hNewFile);
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

void CSOSList::CommitDone()
{
    // Goes down the whole loaded tree, as EntryCommitDone calls CommitDone on each child's own
    // list.
    for (CSOSEntry* p = m_pHead; p; p = p->m_pNext)
        p->EntryCommitDone();
    m_dirOffset = m_newDirOffset;
    m_modified = 0;
}

HRESULT CSOSList::SetModified()
{
    // Loading must come before marking: LoadDirectory skips a modified list, so the entries still
    // in the file would be missing from the next table written.
    const HRESULT hr = LoadDirectory();
    if (FAILED(hr))
        return hr;
    m_modified = 1;
    return S_OK;
}
