/*
 * Builds a stored data block in one growing heap buffer: a form byte 0, then whatever is appended.
 * m_size starts at 1 because it counts that byte even before a buffer exists. A record gets its
 * header first, then the object writes its data through this same stream, and the length is filled
 * in last. On destruction a bound entry receives the block.
 */
#include "JOutStream.h"

#include "JPersist.h"
#include "SOSEntry.h"

#include <cstdlib>
#include <cstring>
#include <new>

CJOutStream::CJOutStream(CSOSEntry* pEntry)
    : m_pEntry(pEntry)
{}

CJOutStream::~CJOutStream()
{
    if (!m_pEntry) {
        delete[] m_pBuffer;
        return;
    }
    BYTE* pBlock = m_pBuffer;
    if (!pBlock) {
        pBlock = new (std::nothrow) BYTE[1];
        if (pBlock)
            pBlock[0] = 0; // empty content in the stored form
    }
    m_pEntry->SetData(pBlock, m_size);
}

int CJOutStream::Write(const void* pBytes, DWORD count)
{
    if (count && !pBytes)
        return 0;
    // The sum is taken in 64 bits, so m_size + count cannot wrap in the 32-bit arithmetic below.
    if (static_cast<unsigned long long>(m_size) + count > 0xFFFFFFFFull)
        return 0;
    DWORD capacity = m_capacity;
    while (capacity < m_size + count) {
        // The first block is 4096 bytes; later growth adds count rounded up to 1024. With capacity
        // 4096, size 4000 and count 200, the new capacity is 5120.
        const unsigned long long grown =
            capacity ? capacity + ((count + 1023ull) / 1024 * 1024) : 4096ull;
        if (grown > 0xFFFFFFFFull)
            return 0;
        capacity = static_cast<DWORD>(grown);
    }
    if (capacity != m_capacity) {
        BYTE* pNew = new (std::nothrow) BYTE[capacity];
        if (!pNew)
            return 0;
        if (m_pBuffer)
            std::memcpy(pNew, m_pBuffer, m_size);
        else
            pNew[0] = 0;
        delete[] m_pBuffer;
        m_pBuffer = pNew;
        m_capacity = capacity;
    }
    if (count)
        std::memcpy(m_pBuffer + m_size, pBytes, count);
    m_size += count;
    return 1;
}

int CJOutStream::SaveRecord(CJPersist* pObject, bool bPlug)
{
    if (!pObject)
        return 0;
    // An offset, not a pointer: writing the data may move the buffer.
    const DWORD start = m_size;
    const DWORD placeholder = 0;
    const GUID id = bPlug ? pObject->GetClassIDM7Plug() : pObject->GetClassID();
    const WORD version = bPlug ? pObject->GetVersionPlug() : pObject->GetVersion();
    if (!Write(&placeholder, 4) || !Write(&id, 16) || !Write(&version, 2))
        return 0;
    const int result = bPlug ? pObject->SaveM7Plug(this) : pObject->SaveM7(this);
    if (result <= 0)
        return 0;
    // The 22 header bytes (4 + 16 + 2) are not counted: 10 bytes of data give a length of 10.
    const DWORD length = m_size - start - 22;
    std::memcpy(m_pBuffer + start, &length, 4);
    return 1;
}

int CJOutStream::SaveObject(CJPersist* pObject)
{
    return SaveRecord(pObject, false);
}

int CJOutStream::SaveObjectPlug(CJPersist* pObject)
{
    return SaveRecord(pObject, true);
}

int CJOutStream::SetUserValue(DWORD value)
{
    m_userValue = value;
    return 1;
}
