/*
 * Presents a COM stream as a CFile, so that code written for files can read and write an IStream.
 * The object owns one reference to its stream, taken over from the caller without AddRef and
 * released on closing or destruction unless detached first. Reading, writing, seeking and size
 * calls throw a CFileException when no stream is held or the stream reports failure.
 */
#include "afxole.h"

IMPLEMENT_DYNAMIC(COleStreamFile, CFile)

namespace {

[[noreturn]] void OleStreamFileThrow(HRESULT hr)
{
    // A full medium keeps its own cause; other failures become generic, with the HRESULT kept as
    // the OS error.
    AfxThrowFileException(hr == STG_E_MEDIUMFULL ? CFileException::diskFull
                                                 : CFileException::genericException,
                          static_cast<LONG>(hr));
}

} // namespace

COleStreamFile::COleStreamFile(LPSTREAM lpStream)
    : m_lpStream(lpStream)
{
    m_hFile = hFileNull;
}

COleStreamFile::~COleStreamFile()
{
    Abort();
}

void COleStreamFile::Attach(LPSTREAM lpStream)
{
    ASSERT(!m_lpStream);
    m_lpStream = lpStream;
}

// The reference passes to the caller, who must release it. The destructor then finds nothing to
// release.
LPSTREAM COleStreamFile::Detach()
{
    LPSTREAM lpStream = m_lpStream;
    m_lpStream = nullptr;
    return lpStream;
}

BOOL COleStreamFile::CreateMemoryStream(CFileException* pError)
{
    Abort();
    // TRUE makes the stream free its memory block when the last reference goes.
    const HRESULT hr = ::CreateStreamOnHGlobal(nullptr, TRUE, &m_lpStream);
    if (SUCCEEDED(hr) && m_lpStream)
        return TRUE;
    m_lpStream = nullptr;
    if (pError) {
        pError->m_cause = CFileException::genericException;
        pError->m_lOsError = static_cast<LONG>(hr);
    }
    return FALSE;
}

UINT COleStreamFile::Read(void* lpBuf, UINT nCount)
{
    if (!m_lpStream)
        AfxThrowFileException(CFileException::genericException);
    // Fewer bytes than asked is no error here: at the end of the stream the count falls short,
    // down to 0.
    ULONG nRead = 0;
    const HRESULT hr = m_lpStream->Read(lpBuf, nCount, &nRead);
    if (FAILED(hr))
        OleStreamFileThrow(hr);
    return nRead;
}

void COleStreamFile::Write(const void* lpBuf, UINT nCount)
{
    if (!m_lpStream)
        AfxThrowFileException(CFileException::genericException);
    ULONG nWritten = 0;
    const HRESULT hr = m_lpStream->Write(lpBuf, nCount, &nWritten);
    if (FAILED(hr))
        OleStreamFileThrow(hr);
    // A short write that reports success still has to throw, as Write returns no count.
    if (nWritten < nCount)
        AfxThrowFileException(CFileException::diskFull);
}

ULONGLONG COleStreamFile::Seek(LONGLONG lOff, UINT nFrom)
{
    if (!m_lpStream)
        AfxThrowFileException(CFileException::genericException);
    LARGE_INTEGER move;
    move.QuadPart = lOff;
    ULARGE_INTEGER position{};
    // nFrom is passed on as it is, so its values must agree with STREAM_SEEK_SET 0,
    // STREAM_SEEK_CUR 1 and STREAM_SEEK_END 2.
    const HRESULT hr = m_lpStream->Seek(move, nFrom, &position);
    if (FAILED(hr))
        AfxThrowFileException(CFileException::badSeek, static_cast<LONG>(hr));
    return position.QuadPart;
}

ULONGLONG COleStreamFile::GetLength() const
{
    if (!m_lpStream)
        AfxThrowFileException(CFileException::genericException);
    STATSTG stat{};
    // STATFLAG_NONAME leaves out the stream's name, which would otherwise be allocated for the
    // caller to free.
    const HRESULT hr = m_lpStream->Stat(&stat, STATFLAG_NONAME);
    if (FAILED(hr))
        OleStreamFileThrow(hr);
    return stat.cbSize.QuadPart;
}

void COleStreamFile::SetLength(ULONGLONG dwNewLen)
{
    if (!m_lpStream)
        AfxThrowFileException(CFileException::genericException);
    ULARGE_INTEGER size;
    size.QuadPart = dwNewLen;
    const HRESULT hr = m_lpStream->SetSize(size);
    if (FAILED(hr))
        OleStreamFileThrow(hr);
}

ULONGLONG COleStreamFile::GetPosition() const
{
    if (!m_lpStream)
        AfxThrowFileException(CFileException::genericException);
    LARGE_INTEGER none{};
    ULARGE_INTEGER position{};
    const HRESULT hr = m_lpStream->Seek(none, STREAM_SEEK_CUR, &position);
    if (FAILED(hr))
        OleStreamFileThrow(hr);
    return position.QuadPart;
}

void COleStreamFile::Flush()
{
    if (m_lpStream)
        m_lpStream->Commit(0);
}

void COleStreamFile::Close()
{
    Abort();
}

void COleStreamFile::Abort()
{
    if (m_lpStream) {
        m_lpStream->Release();
        m_lpStream = nullptr;
    }
}

// A clone shares the bytes but has its own seek position; the new object owns it and the caller
// owns the new object.
CFile* COleStreamFile::Duplicate() const
{
    IStream* pClone = nullptr;
    if (!m_lpStream || FAILED(m_lpStream->Clone(&pClone)) || !pClone)
        AfxThrowFileException(CFileException::genericException);
    return new COleStreamFile(pClone);
}
