/*
 * Turns a data block into a readable buffer and loads nested records from it. LoadRecord reads a
 * 22-byte header and hands the body to the object's loader, which calls back into the stream. The
 * position in the buffer and, through m_pRemaining, the bytes left in the current record are
 * tracked side by side. Read charges both; ReadRaw and Skip move only the position, so their
 * callers must account for the record themselves.
 */
#include "JInStream.h"

#include "JPersist.h"

#include <zlib.h>

#include <cstring>
#include <new>

namespace {

constexpr DWORD kHeaderSize = 22;
// Deflate cannot expand data by more than this ratio; a larger stated length is damage.
constexpr unsigned long long kMaxRatio = 1032;

} // namespace

CJInStream::CJInStream(BYTE* pBlock, DWORD length, bool bOwns)
{
    if (!pBlock || !length) {
        if (bOwns)
            delete[] pBlock;
        return;
    }
    // Form byte 0 means plain content from offset 1; any other value is followed by a four-byte
    // length and a zlib stream.
    if (pBlock[0] == 0) {
        m_pBuffer = pBlock;
        m_length = length;
        m_bOwns = bOwns;
        m_position = 1;
        return;
    }
    DWORD contentLength = 0;
    BYTE* pContent = nullptr;
    if (length >= 5) {
        std::memcpy(&contentLength, pBlock + 1, 4);
        // 5ull makes the product 64-bit, so it cannot wrap: a 105-byte block may state at most 100
        // * 1032 + 64 = 103264 bytes. A stated length of 0 still allocates one byte, which keeps
        // the buffer non-null and IsValid true.
        if (contentLength <= (length - 5ull) * kMaxRatio + 64)
            pContent = new (std::nothrow) BYTE[contentLength ? contentLength : 1];
    }
    if (pContent) {
        uLongf produced = contentLength;
        // Only a complete stream that gives exactly the stated length is content.
        if (uncompress(pContent, &produced, pBlock + 5, length - 5) != Z_OK
            || produced != contentLength) {
            delete[] pContent;
            pContent = nullptr;
        }
    }
    if (bOwns)
        delete[] pBlock;
    if (!pContent)
        return;
    m_pBuffer = pContent;
    m_length = contentLength;
    m_bOwns = true;
    m_position = 0;
}

CJInStream::~CJInStream()
{
    if (m_bOwns)
        delete[] m_pBuffer;
}

int CJInStream::ReadRaw(void* pDestination, DWORD count)
{
    // Subtracting instead of adding keeps a huge count from wrapping past the check.
    if (m_position > m_length || m_length - m_position < count)
        return 0;
    if (count) {
        if (!pDestination)
            return 0;
        std::memcpy(pDestination, m_pBuffer + m_position, count);
    }
    m_position += count;
    return 1;
}

int CJInStream::Skip(DWORD count)
{
    // Clamps to the end instead of failing, so a later read reports the shortage.
    m_position =
        (m_position > m_length || m_length - m_position < count) ? m_length : m_position + count;
    return 1;
}

int CJInStream::Read(void* pDestination, DWORD count)
{
    if (!pDestination)
        return 0;
    if (m_pRemaining && *m_pRemaining < count)
        return 0;
    if (!ReadRaw(pDestination, count))
        return 0;
    if (m_pRemaining)
        *m_pRemaining -= count;
    return 1;
}

DWORD CJInStream::GetRemaining() const
{
    if (m_pRemaining)
        return *m_pRemaining;
    return m_position < m_length ? m_length - m_position : 0;
}

int CJInStream::LoadRecord(CJPersist* pObject, bool bPlug)
{
    if (!pObject)
        return 0;
    if (m_pRemaining && *m_pRemaining < kHeaderSize)
        return 0;
    DWORD length = 0;
    GUID id;
    WORD version = 0;
    if (!ReadRaw(&length, 4) || !ReadRaw(&id, 16) || !ReadRaw(&version, 2))
        return 0;
    DWORD* pOuter = m_pRemaining;
    // The enclosing record pays for the whole nested one up front: with 100 bytes left, a body of
    // 30 leaves it 100 - 22 - 30 = 48, however much the nested loader consumes.
    if (pOuter) {
        *pOuter -= kHeaderSize;
        if (length > *pOuter)
            return 0; // the record claims more than its enclosing record holds
        *pOuter -= length;
    } else if (length > GetRemaining()) {
        return 0;
    }
    const GUID savedId = m_currentClassId;
    // Each nesting level has its own budget in a local, so m_pRemaining must be put back before
    // this function returns.
    DWORD remaining = length;
    m_pRemaining = &remaining;
    m_currentClassId = id;
    const int result = bPlug ? pObject->LoadM7Plug(this, version) : pObject->LoadM7(this, version);
    m_currentClassId = savedId;
    m_pRemaining = pOuter;
    // Also after a failure, so that the caller is positioned on what follows the record.
    Skip(remaining);
    return result > 0 ? result : 0;
}

int CJInStream::LoadObject(CJPersist* pObject)
{
    return LoadRecord(pObject, false);
}

int CJInStream::LoadObjectPlug(CJPersist* pObject)
{
    return LoadRecord(pObject, true);
}

int CJInStream::PeekClassID(GUID* pId)
{
    if (!pId)
        return 0;
    *pId = GUID{};
    // 20 bytes cover the length and the class id; outside a record the answer is 0.
    if (!m_pRemaining || *m_pRemaining < 20 || m_position > m_length || m_length - m_position < 20)
        return 0;
    std::memcpy(pId, m_pBuffer + m_position + 4, 16);
    return 1;
}

bool CJInStream::SkipString()
{
    WORD n = 0;
    if (!ReadRaw(&n, 2))
        return false;
    Skip(n);
    return true;
}

int CJInStream::PeekActionClassID(GUID* pId)
{
    if (!pId)
        return 0;
    // Skip and ReadRaw leave m_pRemaining alone, so restoring the position is enough to undo the
    // look-ahead.
    const DWORD saved = m_position;
    Skip(kHeaderSize);
    int result = 0;
    if (SkipString()) {
        Skip(4);
        result = PeekClassID(pId);
    } else {
        *pId = GUID{};
    }
    m_position = saved;
    return result;
}

int CJInStream::PeekObjectClassID(GUID* pId)
{
    if (!pId)
        return 0;
    const DWORD saved = m_position;
    Skip(kHeaderSize);
    int result = 0;
    *pId = GUID{};
    if (SkipString()) {
        Skip(8 + 1 + 4);
        if (SkipString()) {
            Skip(1);
            result = PeekClassID(pId);
        }
    }
    m_position = saved;
    return result;
}
