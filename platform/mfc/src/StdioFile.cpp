#include "afxobject.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

constexpr UINT kReadAheadSize = 4096;

} // namespace

IMPLEMENT_DYNAMIC(CStdioFile, CFile)

CStdioFile::CStdioFile() = default;

CStdioFile::CStdioFile(LPCTSTR lpszFileName, UINT nOpenFlags)
{
    CFileException error;
    if (!Open(lpszFileName, nOpenFlags, &error))
        AfxThrowFileException(error.m_cause, error.m_lOsError, error.m_strFileName);
}

CStdioFile::~CStdioFile() = default;

BOOL CStdioFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError)
{
    m_readAhead.clear();
    m_nReadPos = 0;
    return CFile::Open(lpszFileName, nOpenFlags & ~(typeText | typeBinary), pError);
}

int CStdioFile::NextChar()
{
    if (m_nReadPos >= m_readAhead.size()) {
        m_readAhead.resize(kReadAheadSize);
        UINT nRead = CFile::Read(m_readAhead.data(), kReadAheadSize);
        m_readAhead.resize(nRead);
        m_nReadPos = 0;
        if (nRead == 0)
            return -1;
    }
    return static_cast<unsigned char>(m_readAhead[m_nReadPos++]);
}

// Moves the file back to where the reader stands, so writes and seeks see the right position.
void CStdioFile::DropReadAhead()
{
    size_t nUnread = m_readAhead.size() - m_nReadPos;
    m_readAhead.clear();
    m_nReadPos = 0;
    if (nUnread > 0)
        CFile::Seek(-static_cast<LONGLONG>(nUnread), current);
}

void CStdioFile::WriteString(LPCTSTR lpsz)
{
    if (lpsz == NULL)
        AfxThrowInvalidArgException();
    Write(lpsz, static_cast<UINT>(std::strlen(lpsz)));
}

LPTSTR CStdioFile::ReadString(LPTSTR lpsz, UINT nMax)
{
    if (lpsz == NULL)
        AfxThrowInvalidArgException();
    if (nMax == 0)
        return lpsz;
    UINT n = 0;
    bool bEnd = false;
    while (n + 1 < nMax) {
        int c = NextChar();
        if (c < 0) {
            bEnd = true;
            break;
        }
        if (c == '\n' && n > 0 && lpsz[n - 1] == '\r') {
            lpsz[n - 1] = '\n';
            break;
        }
        lpsz[n++] = static_cast<char>(c);
        if (c == '\n')
            break;
    }
    lpsz[n] = '\0';
    return n == 0 && bEnd ? NULL : lpsz;
}

BOOL CStdioFile::ReadString(CString& rString)
{
    std::string line;
    bool bAny = false;
    for (int c = NextChar(); c >= 0; c = NextChar()) {
        bAny = true;
        if (c == '\n')
            break;
        line += static_cast<char>(c);
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    rString = CString(line.data(), static_cast<int>(line.size()));
    return bAny;
}

UINT CStdioFile::Read(void* lpBuf, UINT nCount)
{
    if (nCount == 0)
        return 0;
    if (lpBuf == NULL)
        AfxThrowInvalidArgException();
    size_t nBuffered = std::min<size_t>(nCount, m_readAhead.size() - m_nReadPos);
    std::memcpy(lpBuf, m_readAhead.data() + m_nReadPos, nBuffered);
    m_nReadPos += nBuffered;
    if (nBuffered == nCount)
        return nCount;
    return static_cast<UINT>(nBuffered)
           + CFile::Read(static_cast<BYTE*>(lpBuf) + nBuffered,
                         nCount - static_cast<UINT>(nBuffered));
}

void CStdioFile::Write(const void* lpBuf, UINT nCount)
{
    DropReadAhead();
    CFile::Write(lpBuf, nCount);
}

ULONGLONG CStdioFile::Seek(LONGLONG lOff, UINT nFrom)
{
    DropReadAhead();
    return CFile::Seek(lOff, nFrom);
}

ULONGLONG CStdioFile::GetPosition() const
{
    return CFile::GetPosition() - (m_readAhead.size() - m_nReadPos);
}

void CStdioFile::SetLength(ULONGLONG dwNewLen)
{
    DropReadAhead();
    CFile::SetLength(dwNewLen);
}

void CStdioFile::Flush()
{
    CFile::Flush();
}

void CStdioFile::Close()
{
    m_readAhead.clear();
    m_nReadPos = 0;
    CFile::Close();
}

void CStdioFile::Abort()
{
    m_readAhead.clear();
    m_nReadPos = 0;
    CFile::Abort();
}

CFile* CStdioFile::Duplicate() const
{
    AfxThrowNotSupportedException();
}
