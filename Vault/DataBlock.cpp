#include "DataBlock.h"

#include "internal/AtomicFile.h"
#include "internal/FileSystem.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

CDataBlock::CDataBlock()
    : m_pData(nullptr)
    , m_nSize(0)
{}

CDataBlock::CDataBlock(void* pData, LONG nSize)
    : m_pData(static_cast<BYTE*>(pData))
    , m_nSize(pData ? nSize : 0)
{}

CDataBlock::~CDataBlock()
{
    std::free(m_pData);
}

int CDataBlock::Initialize(LONG nSize)
{
    Clear();
    if (nSize <= 0)
        return nSize == 0 ? 1 : 0;
    m_pData = static_cast<BYTE*>(std::malloc(static_cast<size_t>(nSize)));
    if (!m_pData)
        return 0;
    m_nSize = nSize;
    return 1;
}

void CDataBlock::Clear()
{
    std::free(m_pData);
    m_pData = nullptr;
    m_nSize = 0;
}

void CDataBlock::Attach(CDataBlock& other)
{
    if (&other == this)
        return;
    Clear();
    m_pData = other.m_pData;
    m_nSize = other.m_nSize;
    other.m_pData = nullptr;
    other.m_nSize = 0;
}

void CDataBlock::Attach(void* pData, LONG nSize)
{
    if (pData == m_pData) {
        m_nSize = pData ? nSize : 0;
        return;
    }
    Clear();
    m_pData = static_cast<BYTE*>(pData);
    m_nSize = pData ? nSize : 0;
}

void* CDataBlock::Detach()
{
    void* pData = m_pData;
    m_pData = nullptr;
    m_nSize = 0;
    return pData;
}

void* CDataBlock::Add(const CDataBlock& other)
{
    return Add(other.m_pData, other.m_nSize);
}

void* CDataBlock::Add(const void* pData, LONG nSize)
{
    if (nSize < 0 || static_cast<long long>(m_nSize) + nSize > INT32_MAX)
        return nullptr;
    if (!m_pData) {
        // An empty block: an Initialize that keeps `pData` alive when it is this block's own.
        auto* pNew = static_cast<BYTE*>(std::malloc(nSize ? static_cast<size_t>(nSize) : 1));
        if (!pNew)
            return nullptr;
        if (pData && nSize)
            std::memcpy(pNew, pData, static_cast<size_t>(nSize));
        m_pData = pNew;
        m_nSize = nSize;
        return m_pData;
    }
    const LONG nOld = m_nSize;
    // `pData` may point into this block, which realloc can move.
    const bool bOwnBytes = pData && static_cast<const BYTE*>(pData) >= m_pData
                           && static_cast<const BYTE*>(pData) < m_pData + m_nSize;
    const size_t nOffset = bOwnBytes ? static_cast<const BYTE*>(pData) - m_pData : 0;
    auto* pNew = static_cast<BYTE*>(
        std::realloc(m_pData, static_cast<size_t>(nOld) + static_cast<size_t>(nSize) + 1));
    if (!pNew)
        return nullptr;
    m_pData = pNew;
    if (pData && nSize)
        std::memmove(m_pData + nOld, bOwnBytes ? m_pData + nOffset : pData,
                     static_cast<size_t>(nSize));
    m_nSize = nOld + nSize;
    return m_pData + nOld;
}

int CDataBlock::Load(const char* pszPath)
{
    Clear();
    if (!pszPath)
        return 0;
    const DWORD nFileSize = vault::internal::GetFileSizeOfPath(pszPath);
    if (nFileSize == 0 || nFileSize > static_cast<DWORD>(INT32_MAX))
        return 0;
    std::FILE* pFile = std::fopen(pszPath, "rb");
    if (!pFile)
        return 0;
    int nResult = 0;
    if (Initialize(static_cast<LONG>(nFileSize))) {
        // A file that shrank since its size was taken is not taken for whole.
        if (std::fread(m_pData, 1, nFileSize, pFile) == nFileSize)
            nResult = 1;
        else
            Clear();
    }
    std::fclose(pFile);
    return nResult;
}

int CDataBlock::Save(const char* pszPath)
{
    if (!pszPath || !*pszPath)
        return 0;
    vault::internal::CAtomicFile file(pszPath);
    if (!file.Open())
        return 0;
    if (!file.Write(m_pData, m_pData ? static_cast<size_t>(m_nSize) : 0))
        return 0;
    return file.Commit() ? 1 : 0;
}
