#include "PictorMemStream.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

CPictorMemStream::~CPictorMemStream()
{
    Free();
}

BOOL CPictorMemStream::Attach(void* block, long size)
{
    Free();
    if (!block || size < 0)
        return FALSE;
    m_pStart = m_pCurrent = static_cast<BYTE*>(block);
    m_size = size;
    return TRUE;
}

void CPictorMemStream::Free()
{
    std::free(m_pStart);
    m_pStart = m_pCurrent = nullptr;
    m_size = 0;
}

void* CPictorMemStream::Detach()
{
    void* block = m_pStart;
    m_pStart = m_pCurrent = nullptr;
    m_size = 0;
    return block;
}

long CPictorMemStream::Read(void* buffer, long count)
{
    if (!m_pStart || !buffer || count < 0)
        return -1;
    const long left = static_cast<long>(m_pStart + m_size - m_pCurrent);
    const long n = std::min(count, left);
    std::memcpy(buffer, m_pCurrent, static_cast<size_t>(n));
    m_pCurrent += n;
    return n;
}

long CPictorMemStream::Seek(long offset, int origin)
{
    if (!m_pStart)
        return -1;
    long base = 0;
    switch (origin) {
    case 0:
        base = 0;
        break;
    case 1:
        base = static_cast<long>(m_pCurrent - m_pStart);
        break;
    case 2:
        base = m_size;
        break;
    default:
        return -1;
    }
    const long long position = static_cast<long long>(base) + offset;
    if (position < 0 || position > m_size)
        return -1;
    m_pCurrent = m_pStart + position;
    return static_cast<long>(position);
}
