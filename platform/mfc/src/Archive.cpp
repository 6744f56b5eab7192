/*
 * Moves values, strings and object graphs between memory and a CFile through one buffer, in a
 * little-endian tagged format. The typed operators reduce to Write or ReadExact, which work on the
 * buffer and go to the file when it is full or used up. Classes and objects are numbered from one
 * shared counter in the order they first appear, and later occurrences are written as that number
 * alone. Loading rebuilds the same numbering in m_loadArray, so reads must follow exactly the
 * order of the writes. An archive works in one direction only, and Close or the destructor must
 * run before the last buffered bytes reach the file.
 */
#include "afxobject.h"

#include <platform/Text.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>
#include <string>
#include <type_traits>
#include <unordered_map>

namespace {

// The tags of the archive format, shared with files written on Windows.
constexpr WORD wNullTag = 0;
constexpr WORD wNewClassTag = 0xFFFF;
// The high bit of a 16-bit tag separates classes from objects, which leaves 15 bits for the index.
// Indices from wBigObjectTag upwards do not fit and follow as a DWORD, where dwBigClassTag plays
// the part of the high bit.
constexpr WORD wClassTag = 0x8000;
constexpr DWORD dwBigClassTag = 0x80000000;
constexpr WORD wBigObjectTag = 0x7FFF;
constexpr DWORD nMaxMapCount = 0x3FFFFFFE;
constexpr WORD nMaxClassNameLength = 1024;
constexpr size_t kStringChunk = 1 << 20;

// Swapping bytes twice restores them, so the same function serves writing and reading. On a
// little-endian machine it returns the value unchanged.
template <class T> T ToLittleEndian(T value)
{
    if constexpr (std::endian::native == std::endian::big && sizeof(T) > 1) {
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        std::reverse(bytes, bytes + sizeof(T));
        std::memcpy(&value, bytes, sizeof(T));
    }
    return value;
}

} // namespace

// Classes and objects share this map and are known by address alone. An object must therefore stay
// alive until storing ends: another one created at a freed address would be taken for the first
// and written as a mere reference to it.
struct CArchive::StoreMap
{
    std::unordered_map<const void*, DWORD> indices;
};

// A caller's buffer is used only when it comes with a positive size, and it must outlive the
// archive's last flush. Otherwise the archive allocates its own, of at least 128 bytes.
// m_nMapCount starts at 1 because index 0 means null.
CArchive::CArchive(CFile* pFile, UINT nMode, int nBufSize, void* lpBuf)
    : m_pDocument(NULL)
    , m_bForceFlat(TRUE)
    , m_nMode(nMode)
    , m_pFile(pFile)
    , m_lpBufStart(NULL)
    , m_lpBufCur(NULL)
    , m_lpBufMax(NULL)
    , m_nBufSize(0)
    , m_nObjectSchema(static_cast<UINT>(-1))
    , m_nMapCount(1)
{
    if (pFile == NULL)
        AfxThrowInvalidArgException();
    m_strFileName = pFile->GetFilePath();
    if (lpBuf != NULL && nBufSize > 0) {
        m_nBufSize = static_cast<UINT>(nBufSize);
        m_lpBufStart = static_cast<BYTE*>(lpBuf);
    } else {
        m_nBufSize = static_cast<UINT>(std::max(nBufSize, 128));
        m_ownBuffer.resize(m_nBufSize);
        m_lpBufStart = m_ownBuffer.data();
    }
    m_lpBufCur = m_lpBufStart;
    // m_lpBufMax has two meanings. When loading it ends the bytes read so far, so an empty range
    // makes the first Read fill the buffer; when storing it ends the room available.
    m_lpBufMax = IsLoading() ? m_lpBufStart : m_lpBufStart + m_nBufSize;
    m_loadArray.push_back({NULL, 0, false}); // index 0 is the null object
}

CArchive::~CArchive()
{
    if (m_pFile == NULL || (m_nMode & bNoFlushOnDelete))
        return;
    // An exception must not leave a destructor, so a failure of the final write is swallowed here.
    // Code that has to know whether the data reached the file must call Close itself.
    try {
        Close();
    } catch (CException* e) {
        e->Delete();
        m_pFile = NULL;
    }
}

BOOL CArchive::IsBufferEmpty() const
{
    return m_lpBufCur == m_lpBufMax;
}

void CArchive::Throw(int cause) const
{
    AfxThrowArchiveException(cause, m_strFileName);
}

void CArchive::CheckStoring() const
{
    if (m_pFile == NULL)
        Throw(CArchiveException::genericException);
    if (IsLoading())
        Throw(CArchiveException::readOnly);
}

void CArchive::CheckLoading() const
{
    if (m_pFile == NULL)
        Throw(CArchiveException::genericException);
    if (IsStoring())
        Throw(CArchiveException::writeOnly);
}

// Overwrites the buffer from its start, so it may run only when nothing unread is left. Reading 0
// bytes leaves both pointers equal, which Read takes as the end of the file.
void CArchive::FillBuffer()
{
    UINT nRead = m_pFile->Read(m_lpBufStart, m_nBufSize);
    m_lpBufCur = m_lpBufStart;
    m_lpBufMax = m_lpBufStart + nRead;
}

// Returns fewer bytes than asked only at the end of the file. With a 4096-byte buffer holding 10
// unread bytes, a request for 5000 copies those 10, then reads the other 4990 straight into lpBuf,
// since they would not fit in the buffer anyway.
UINT CArchive::Read(void* lpBuf, UINT nMax)
{
    if (nMax == 0)
        return 0;
    CheckLoading();
    if (lpBuf == NULL)
        AfxThrowInvalidArgException();
    BYTE* pOut = static_cast<BYTE*>(lpBuf);
    UINT nLeft = nMax;
    while (nLeft > 0) {
        UINT nBuffered = static_cast<UINT>(m_lpBufMax - m_lpBufCur);
        if (nBuffered > 0) {
            UINT n = std::min(nLeft, nBuffered);
            std::memcpy(pOut, m_lpBufCur, n);
            m_lpBufCur += n;
            pOut += n;
            nLeft -= n;
        } else if (nLeft >= m_nBufSize) {
            UINT nRead = m_pFile->Read(pOut, nLeft);
            if (nRead == 0)
                break;
            pOut += nRead;
            nLeft -= nRead;
        } else {
            FillBuffer();
            if (m_lpBufMax == m_lpBufCur)
                break;
        }
    }
    return nMax - nLeft;
}

void CArchive::Write(const void* lpBuf, UINT nMax)
{
    if (nMax == 0)
        return;
    CheckStoring();
    if (lpBuf == NULL)
        AfxThrowInvalidArgException();
    const BYTE* pIn = static_cast<const BYTE*>(lpBuf);
    UINT nFree = static_cast<UINT>(m_lpBufMax - m_lpBufCur);
    // An exact fit only fills the buffer; the file is written by the next Write or Flush.
    if (nMax <= nFree) {
        std::memcpy(m_lpBufCur, pIn, nMax);
        m_lpBufCur += nMax;
        return;
    }
    // Tops up the buffer before writing it out. With 128 bytes of which 100 are used, a Write of
    // 50 adds 28, sends 128 to the file and starts the buffer again with the other 22.
    std::memcpy(m_lpBufCur, pIn, nFree);
    m_lpBufCur += nFree;
    pIn += nFree;
    nMax -= nFree;
    m_pFile->Write(m_lpBufStart, static_cast<UINT>(m_lpBufCur - m_lpBufStart));
    m_lpBufCur = m_lpBufStart;
    if (nMax >= m_nBufSize) {
        // The buffer was written just before, so a large block that goes directly to the file
        // still lands in the right order.
        m_pFile->Write(pIn, nMax);
    } else {
        std::memcpy(m_lpBufCur, pIn, nMax);
        m_lpBufCur += nMax;
    }
}

void CArchive::Flush()
{
    if (m_pFile == NULL)
        return;
    if (IsLoading()) {
        // The file has been read ahead of the caller. Seeking back by the unread count puts its
        // position where the caller stopped: after 1000 of 4096 buffered bytes it moves back 3096.
        LONGLONG nUnread = m_lpBufMax - m_lpBufCur;
        m_lpBufCur = m_lpBufMax = m_lpBufStart;
        if (nUnread > 0)
            m_pFile->Seek(-nUnread, CFile::current);
    } else {
        UINT nPending = static_cast<UINT>(m_lpBufCur - m_lpBufStart);
        // Reset before the write, so that if Write throws, the Close in the destructor finds
        // nothing pending and does not write the same bytes again.
        m_lpBufCur = m_lpBufStart;
        if (nPending > 0)
            m_pFile->Write(m_lpBufStart, nPending);
    }
}

void CArchive::Close()
{
    Flush();
    // Only detaches the file; the CFile itself is not closed here. Later reads and writes of data
    // throw, while a second Close does nothing.
    m_pFile = NULL;
}

// Drops buffered bytes without writing them or moving the file position. With m_pFile cleared, the
// destructor has nothing left to do.
void CArchive::Abort()
{
    m_lpBufCur = m_lpBufStart;
    m_lpBufMax = IsLoading() ? m_lpBufStart : m_lpBufStart + m_nBufSize;
    m_pFile = NULL;
}

// Splits sizes beyond UINT for Write. With n 0 the pointer is never used, so it may be null.
void CArchive::WriteRaw(const void* p, size_t n)
{
    const BYTE* pIn = static_cast<const BYTE*>(p);
    while (n > 0) {
        UINT nChunk = static_cast<UINT>(std::min<size_t>(n, UINT_MAX));
        Write(pIn, nChunk);
        pIn += nChunk;
        n -= nChunk;
    }
}

// For data that must be complete: a short read becomes an endOfFile exception, whereas Read merely
// returns a smaller count.
void CArchive::ReadExact(void* p, size_t n)
{
    BYTE* pOut = static_cast<BYTE*>(p);
    while (n > 0) {
        UINT nChunk = static_cast<UINT>(std::min<size_t>(n, UINT_MAX));
        if (Read(pOut, nChunk) != nChunk)
            Throw(CArchiveException::endOfFile);
        pOut += nChunk;
        n -= nChunk;
    }
}

// sizeof(T) is the size in the file, so the operators name a fixed-width type wherever the width
// of the C++ type could vary. Changing such a type changes the format.
template <class T> void CArchive::WriteValue(T value)
{
    static_assert(std::is_trivially_copyable_v<T>);
    value = ToLittleEndian(value);
    Write(&value, sizeof(T));
}

template <class T> T CArchive::ReadValue()
{
    static_assert(std::is_trivially_copyable_v<T>);
    T value;
    ReadExact(&value, sizeof(T));
    return ToLittleEndian(value);
}

// Values

CArchive& CArchive::operator<<(bool b)
{
    WriteValue<BYTE>(b ? 1 : 0);
    return *this;
}

CArchive& CArchive::operator<<(char ch)
{
    WriteValue(ch);
    return *this;
}

CArchive& CArchive::operator<<(signed char ch)
{
    WriteValue(ch);
    return *this;
}

CArchive& CArchive::operator<<(BYTE by)
{
    WriteValue(by);
    return *this;
}

CArchive& CArchive::operator<<(SHORT w)
{
    WriteValue<std::int16_t>(w);
    return *this;
}

CArchive& CArchive::operator<<(WORD w)
{
    WriteValue<std::uint16_t>(w);
    return *this;
}

CArchive& CArchive::operator<<(WCHAR ch)
{
    WriteValue<std::uint16_t>(ch);
    return *this;
}

CArchive& CArchive::operator<<(int i)
{
    WriteValue<std::int32_t>(i);
    return *this;
}

CArchive& CArchive::operator<<(unsigned u)
{
    WriteValue<std::uint32_t>(u);
    return *this;
}

CArchive& CArchive::operator<<(long l)
{
    // A long takes eight bytes in the file whatever its width in memory. It has to be read back as
    // a long or another 64-bit type, since an int would consume only four.
    WriteValue<std::int64_t>(l);
    return *this;
}

CArchive& CArchive::operator<<(unsigned long l)
{
    WriteValue<std::uint64_t>(l);
    return *this;
}

CArchive& CArchive::operator<<(long long l)
{
    WriteValue<std::int64_t>(l);
    return *this;
}

CArchive& CArchive::operator<<(unsigned long long l)
{
    WriteValue<std::uint64_t>(l);
    return *this;
}

CArchive& CArchive::operator<<(float f)
{
    WriteValue(f);
    return *this;
}

CArchive& CArchive::operator<<(double d)
{
    WriteValue(d);
    return *this;
}

CArchive& CArchive::operator>>(bool& b)
{
    b = ReadValue<BYTE>() != 0;
    return *this;
}

CArchive& CArchive::operator>>(char& ch)
{
    ch = ReadValue<char>();
    return *this;
}

CArchive& CArchive::operator>>(signed char& ch)
{
    ch = ReadValue<signed char>();
    return *this;
}

CArchive& CArchive::operator>>(BYTE& by)
{
    by = ReadValue<BYTE>();
    return *this;
}

CArchive& CArchive::operator>>(SHORT& w)
{
    w = ReadValue<std::int16_t>();
    return *this;
}

CArchive& CArchive::operator>>(WORD& w)
{
    w = ReadValue<std::uint16_t>();
    return *this;
}

CArchive& CArchive::operator>>(WCHAR& ch)
{
    ch = static_cast<WCHAR>(ReadValue<std::uint16_t>());
    return *this;
}

CArchive& CArchive::operator>>(int& i)
{
    i = ReadValue<std::int32_t>();
    return *this;
}

CArchive& CArchive::operator>>(unsigned& u)
{
    u = ReadValue<std::uint32_t>();
    return *this;
}

CArchive& CArchive::operator>>(long& l)
{
    l = ReadValue<std::int64_t>();
    return *this;
}

CArchive& CArchive::operator>>(unsigned long& l)
{
    l = ReadValue<std::uint64_t>();
    return *this;
}

CArchive& CArchive::operator>>(long long& l)
{
    l = ReadValue<std::int64_t>();
    return *this;
}

CArchive& CArchive::operator>>(unsigned long long& l)
{
    l = ReadValue<std::uint64_t>();
    return *this;
}

CArchive& CArchive::operator>>(float& f)
{
    f = ReadValue<float>();
    return *this;
}

CArchive& CArchive::operator>>(double& d)
{
    d = ReadValue<double>();
    return *this;
}

// Small counts stay short, and a field of all ones announces the next wider one. 65534 takes two
// bytes; 65535 would look like the announcement, so it is written as FF FF and then the DWORD FF
// FF 00 00.
void CArchive::WriteCount(DWORD_PTR dwCount)
{
    if (dwCount < 0xFFFF) {
        WriteValue<WORD>(static_cast<WORD>(dwCount));
        return;
    }
    WriteValue<WORD>(0xFFFF);
    if (dwCount < 0xFFFFFFFF) {
        WriteValue<DWORD>(static_cast<DWORD>(dwCount));
        return;
    }
    WriteValue<DWORD>(0xFFFFFFFF);
    WriteValue<ULONGLONG>(dwCount);
}

DWORD_PTR CArchive::ReadCount()
{
    WORD wCount = ReadValue<WORD>();
    if (wCount != 0xFFFF)
        return wCount;
    DWORD dwCount = ReadValue<DWORD>();
    if (dwCount != 0xFFFFFFFF)
        return dwCount;
    return static_cast<DWORD_PTR>(ReadValue<ULONGLONG>());
}

// Strings: a byte length, 0xFF then a WORD, 0xFFFF then a DWORD, 0xFFFFFFFF then a QWORD;
// UTF-16 text is announced by 0xFF 0xFFFE first and counts 16-bit units.

void CArchive::WriteStringLength(ULONGLONG nLength, bool bWide)
{
    // The marker comes before the whole length, which then starts again from the byte form. Five
    // UTF-16 units are announced as FF FE FF 05.
    if (bWide) {
        WriteValue<BYTE>(0xFF);
        WriteValue<WORD>(0xFFFE);
    }
    if (nLength < 0xFF) {
        WriteValue<BYTE>(static_cast<BYTE>(nLength));
        return;
    }
    WriteValue<BYTE>(0xFF);
    // The limit is 0xFFFE, not 0xFFFF, because that WORD is the UTF-16 marker. A length of 300
    // becomes FF 2C 01, while 65534 already needs the DWORD form.
    if (nLength < 0xFFFE) {
        WriteValue<WORD>(static_cast<WORD>(nLength));
        return;
    }
    WriteValue<WORD>(0xFFFF);
    if (nLength < 0xFFFFFFFF) {
        WriteValue<DWORD>(static_cast<DWORD>(nLength));
        return;
    }
    WriteValue<DWORD>(0xFFFFFFFF);
    WriteValue<ULONGLONG>(nLength);
}

// Returns bytes when bWide is false and 16-bit units when it is true, so the caller must double a
// wide length before reading the text.
ULONGLONG CArchive::ReadStringLength(bool& bWide)
{
    bWide = false;
    BYTE bLength = ReadValue<BYTE>();
    if (bLength < 0xFF)
        return bLength;
    WORD wLength = ReadValue<WORD>();
    if (wLength == 0xFFFE) {
        bWide = true;
        bLength = ReadValue<BYTE>();
        if (bLength < 0xFF)
            return bLength;
        wLength = ReadValue<WORD>();
    }
    if (wLength < 0xFFFF)
        return wLength;
    DWORD dwLength = ReadValue<DWORD>();
    if (dwLength < 0xFFFFFFFF)
        return dwLength;
    return ReadValue<ULONGLONG>();
}

// A damaged length must not allocate gigabytes before the end of the file shows it is wrong,
// so the text grows as it is read.
std::vector<char> CArchive::ReadStringBytes(ULONGLONG nCount)
{
    // CString lengths are ints, so a larger count cannot be valid and is reported like a file that
    // ends too soon.
    if (nCount > static_cast<ULONGLONG>(INT_MAX))
        Throw(CArchiveException::endOfFile);
    std::vector<char> bytes;
    while (bytes.size() < nCount) {
        size_t nOld = bytes.size();
        // A text of 2.5 MiB is read in steps of 1, 1 and 0.5 MiB, so a false length costs at most
        // one step beyond the data really there.
        size_t nChunk = std::min<size_t>(static_cast<size_t>(nCount) - nOld, kStringChunk);
        bytes.resize(nOld + nChunk);
        ReadExact(bytes.data() + nOld, nChunk);
    }
    return bytes;
}

CArchive& CArchive::operator<<(const CString& str)
{
    WriteStringLength(static_cast<ULONGLONG>(str.GetLength()), false);
    WriteRaw(str.GetString(), static_cast<size_t>(str.GetLength()));
    return *this;
}

CArchive& CArchive::operator<<(const CStringW& str)
{
    size_t nLength = static_cast<size_t>(str.GetLength());
    WriteStringLength(nLength, true);
    const WCHAR* p = str.GetString();
    // In memory the units already have the byte order of the file, so they go out as one block.
    // Other machines must swap each unit.
    if constexpr (std::endian::native == std::endian::little) {
        WriteRaw(p, nLength * sizeof(WCHAR));
    } else {
        for (size_t i = 0; i < nLength; ++i)
            WriteValue<std::uint16_t>(p[i]);
    }
    return *this;
}

CArchive& CArchive::operator<<(LPCSTR lpsz)
{
    // A null pointer is stored as an empty string, so reading it back cannot tell the two apart.
    size_t nLength = lpsz ? std::strlen(lpsz) : 0;
    WriteStringLength(nLength, false);
    WriteRaw(lpsz, nLength);
    return *this;
}

CArchive& CArchive::operator<<(LPCWSTR lpsz)
{
    return *this << CStringW(lpsz ? lpsz : u"");
}

namespace {

// Joins two bytes, low one first, on any machine: 41 04 gives 0x0441. The casts to unsigned char
// keep bytes from 0x80 up from being sign-extended into the high half.
std::u16string Utf16FromBytes(const std::vector<char>& bytes)
{
    std::u16string text(bytes.size() / 2, u'\0');
    for (size_t i = 0; i < text.size(); ++i) {
        text[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i])
                                        | static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
    }
    return text;
}

} // namespace

CArchive& CArchive::operator>>(CString& str)
{
    bool bWide = false;
    ULONGLONG nLength = ReadStringLength(bWide);
    if (bWide) {
        // Checked before doubling, so that nLength * 2 can neither overflow nor exceed the limit
        // of ReadStringBytes.
        if (nLength > static_cast<ULONGLONG>(INT_MAX) / 2)
            Throw(CArchiveException::endOfFile);
        std::string text = platform::Utf8FromUtf16(Utf16FromBytes(ReadStringBytes(nLength * 2)));
        str = CString(text.data(), static_cast<int>(text.size()));
    } else {
        std::vector<char> bytes = ReadStringBytes(nLength);
        std::string text = platform::Utf8FromAnsi(std::string_view(bytes.data(), bytes.size()));
        str = CString(text.data(), static_cast<int>(text.size()));
    }
    return *this;
}

CArchive& CArchive::operator>>(CStringW& str)
{
    bool bWide = false;
    ULONGLONG nLength = ReadStringLength(bWide);
    std::u16string text;
    if (bWide) {
        if (nLength > static_cast<ULONGLONG>(INT_MAX) / 2)
            Throw(CArchiveException::endOfFile);
        text = Utf16FromBytes(ReadStringBytes(nLength * 2));
    } else {
        // Without the UTF-16 marker the text is a run of single bytes, which is converted from
        // ANSI to the string's own encoding.
        std::vector<char> bytes = ReadStringBytes(nLength);
        text = platform::Utf16FromAnsi(std::string_view(bytes.data(), bytes.size()));
    }
    str = CStringW(text.data(), static_cast<int>(text.size()));
    return *this;
}

// Writes the bare text without a length, a terminator or a line end. ReadString can find the end
// of such a line only if the caller writes the '\n' too.
void CArchive::WriteString(LPCTSTR lpsz)
{
    if (lpsz == NULL)
        AfxThrowInvalidArgException();
    WriteRaw(lpsz, std::strlen(lpsz));
}

LPTSTR CArchive::ReadString(LPTSTR lpsz, UINT nMax)
{
    if (lpsz == NULL)
        AfxThrowInvalidArgException();
    if (nMax == 0)
        return lpsz;
    UINT n = 0;
    bool bEnd = false;
    // Keeps one place for the terminator. With nMax 5, the line "abcdef" comes back as "abcd" and
    // the next call returns "ef".
    while (n + 1 < nMax) {
        char ch = 0;
        if (Read(&ch, 1) != 1) {
            bEnd = true;
            break;
        }
        if (ch == '\n')
            break;
        lpsz[n++] = ch;
    }
    if (n > 0 && lpsz[n - 1] == '\r')
        --n;
    lpsz[n] = '\0';
    // NULL means the end of the file with nothing read. A blank line gives an empty string
    // instead, so loops must test the pointer and not the text.
    return n == 0 && bEnd ? NULL : lpsz;
}

// The result tells whether any byte was read, line end included. A blank line therefore returns
// TRUE with an empty string, and a last line without '\n' is still delivered.
BOOL CArchive::ReadString(CString& rString)
{
    std::string line;
    bool bAny = false;
    char ch = 0;
    while (Read(&ch, 1) == 1) {
        bAny = true;
        if (ch == '\n')
            break;
        line += ch;
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    rString = CString(line.data(), static_cast<int>(line.size()));
    return bAny;
}

// Classes and objects

void CRuntimeClass::Store(CArchive& ar) const
{
    // The name is stored with its length and no terminator; Load reads the schema, length and name
    // in this same order.
    WORD nLen = static_cast<WORD>(std::strlen(m_lpszClassName));
    ar << static_cast<WORD>(m_wSchema) << nLen;
    ar.Write(m_lpszClassName, nLen);
}

CRuntimeClass* PASCAL CRuntimeClass::Load(CArchive& ar, UINT* pwSchemaNum)
{
    WORD wSchema = 0;
    WORD nLen = 0;
    ar >> wSchema >> nLen;
    // The length comes from the file, so it is checked before it is used on the fixed array; 1023
    // is the largest that leaves room for the terminator. NULL stands for this case and for an
    // unknown class alike, and ReadClass turns both into badClass.
    if (nLen >= nMaxClassNameLength)
        return NULL;
    char szClassName[nMaxClassNameLength];
    if (ar.Read(szClassName, nLen) != nLen)
        AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
    szClassName[nLen] = '\0';
    CRuntimeClass* pClass = FromName(szClassName);
    if (pClass != NULL && pwSchemaNum != NULL)
        *pwSchemaNum = wSchema;
    return pClass;
}

// When loading, each index taken must be matched by one entry added to m_loadArray, because the
// index is the position in that array. Taking one without the other would shift all later
// references.
DWORD CArchive::NextMapIndex()
{
    if (m_nMapCount >= nMaxMapCount)
        Throw(CArchiveException::badIndex);
    return m_nMapCount++;
}

// Reading the schema also clears it. A Serialize that needs it twice must keep the value, since a
// second call returns -1.
UINT CArchive::GetObjectSchema()
{
    UINT nSchema = m_nObjectSchema;
    m_nObjectSchema = static_cast<UINT>(-1);
    return nSchema;
}

// Numbers an object that WriteObject or ReadObject does not handle, so that references to it can
// be stored. Both directions must call it at the same point, or the indices of everything after it
// differ.
void CArchive::MapObject(const CObject* pOb)
{
    if (IsStoring()) {
        if (!m_pStoreMap)
            m_pStoreMap = std::make_unique<StoreMap>();
        if (pOb != NULL && m_pStoreMap->indices.find(pOb) == m_pStoreMap->indices.end())
            m_pStoreMap->indices.emplace(pOb, NextMapIndex());
    } else {
        NextMapIndex();
        m_loadArray.push_back({pOb, 0, false});
    }
}

void CArchive::WriteClass(const CRuntimeClass* pClassRef)
{
    CheckStoring();
    if (pClassRef == NULL)
        AfxThrowInvalidArgException();
    if (pClassRef->m_wSchema == 0xFFFF) // not declared serializable
        AfxThrowNotSupportedException();
    if (!m_pStoreMap)
        m_pStoreMap = std::make_unique<StoreMap>();
    auto it = m_pStoreMap->indices.find(pClassRef);
    if (it != m_pStoreMap->indices.end()) {
        // A class with index 1 becomes the tag 0x8001. Index 0x7FFF no longer fits and becomes
        // 0x7FFF followed by the DWORD 0x80007FFF.
        DWORD nClassIndex = it->second;
        if (nClassIndex < wBigObjectTag) {
            WriteValue<WORD>(static_cast<WORD>(wClassTag | nClassIndex));
        } else {
            WriteValue<WORD>(wBigObjectTag);
            WriteValue<DWORD>(dwBigClassTag | nClassIndex);
        }
        return;
    }
    WriteValue<WORD>(wNewClassTag);
    pClassRef->Store(*this);
    // The class takes its index before the object that follows it. The first object in an archive
    // thus has index 2 after its class at 1, and a second of the same class gets 3.
    m_pStoreMap->indices.emplace(pClassRef, NextMapIndex());
}

// Reads the tag that opens each object or class. It returns the class when a new object follows,
// or NULL with the index in pObTag when the tag refers back to an object or is null.
CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* pClassRefRequested, UINT* pSchema,
                                   DWORD* pObTag)
{
    CheckLoading();
    WORD wTag = ReadValue<WORD>();
    DWORD obTag = 0;
    // Both forms are widened to one layout with the class flag in bit 31: 0x8001 becomes
    // 0x80000001 and 0x0005 stays 5.
    if (wTag == wBigObjectTag)
        obTag = ReadValue<DWORD>();
    else
        obTag = (static_cast<DWORD>(wTag & wClassTag) << 16) | (wTag & ~wClassTag);

    if ((obTag & dwBigClassTag) == 0) { // a reference to an object read before
        // SerializeClass passes no pObTag because it expects a class, so an object reference at
        // that place is an error.
        if (pObTag == NULL)
            Throw(CArchiveException::badIndex);
        *pObTag = obTag;
        return NULL;
    }

    CRuntimeClass* pClassRef = NULL;
    UINT nSchema = 0;
    // Compares the 16-bit tag, not obTag: 0xFFFF widens to 0x80007FFF, which is also the value of
    // a genuine reference to class index 0x7FFF.
    if (wTag == wNewClassTag) {
        pClassRef = CRuntimeClass::Load(*this, &nSchema);
        if (pClassRef == NULL)
            Throw(CArchiveException::badClass);
        // A differing schema is accepted only for classes marked VERSIONABLE_SCHEMA, which are
        // expected to ask GetObjectSchema and read the older layout themselves.
        if ((pClassRef->m_wSchema & ~VERSIONABLE_SCHEMA) != nSchema
            && (pClassRef->m_wSchema & VERSIONABLE_SCHEMA) == 0)
            Throw(CArchiveException::badSchema);
        NextMapIndex();
        m_loadArray.push_back({pClassRef, nSchema, true});
    } else {
        // Damaged input may point anywhere: only a class read before will do.
        DWORD nClassIndex = obTag & ~dwBigClassTag;
        if (nClassIndex == 0 || nClassIndex >= m_loadArray.size()
            || !m_loadArray[nClassIndex].bClass)
            Throw(CArchiveException::badIndex);
        pClassRef = static_cast<CRuntimeClass*>(const_cast<void*>(m_loadArray[nClassIndex].pItem));
        nSchema = m_loadArray[nClassIndex].nSchema;
    }

    if (pClassRefRequested != NULL && !pClassRef->IsDerivedFrom(pClassRefRequested))
        Throw(CArchiveException::badClass);
    // Without pSchema the value is left for a later GetObjectSchema call, which is how users of
    // SerializeClass obtain it.
    if (pSchema != NULL)
        *pSchema = nSchema;
    else
        m_nObjectSchema = nSchema;
    if (pObTag != NULL)
        *pObTag = obTag;
    return pClassRef;
}

void CArchive::SerializeClass(const CRuntimeClass* pClassRef)
{
    if (IsStoring())
        WriteClass(pClassRef);
    else
        ReadClass(pClassRef);
}

void CArchive::WriteObject(const CObject* pOb)
{
    CheckStoring();
    if (pOb == NULL) {
        WriteValue<WORD>(wNullTag);
        return;
    }
    if (!m_pStoreMap)
        m_pStoreMap = std::make_unique<StoreMap>();
    // Already stored, so only the index is written. This keeps shared objects shared and ends
    // cycles: index 2 is simply the WORD 0x0002.
    auto it = m_pStoreMap->indices.find(pOb);
    if (it != m_pStoreMap->indices.end()) {
        DWORD nObIndex = it->second;
        if (nObIndex < wBigObjectTag) {
            WriteValue<WORD>(static_cast<WORD>(nObIndex));
        } else {
            WriteValue<WORD>(wBigObjectTag);
            WriteValue<DWORD>(nObIndex);
        }
        return;
    }
    WriteClass(pOb->GetRuntimeClass());
    // Mapped before its contents, so an object that refers back to itself is written once.
    m_pStoreMap->indices.emplace(pOb, NextMapIndex());
    // Serialize is not const because the same method also loads; when storing it is expected to
    // leave the object as it was.
    const_cast<CObject*>(pOb)->Serialize(*this);
}

// Several references in the file yield the same pointer, so a caller who deletes loaded objects
// must delete each one only once.
CObject* CArchive::ReadObject(const CRuntimeClass* pClassRefRequested)
{
    CheckLoading();
    UINT nSchema = 0;
    DWORD obTag = 0;
    CRuntimeClass* pClassRef = ReadClass(pClassRefRequested, &nSchema, &obTag);
    if (pClassRef == NULL) {
        // A null tag needs no special case: index 0 finds the null entry added by the constructor.
        // An entry marked as a class must not be cast to an object.
        if (obTag >= m_loadArray.size() || m_loadArray[obTag].bClass)
            Throw(CArchiveException::badIndex);
        CObject* pOb = static_cast<CObject*>(const_cast<void*>(m_loadArray[obTag].pItem));
        if (pOb != NULL && pClassRefRequested != NULL && !pOb->IsKindOf(pClassRefRequested))
            Throw(CArchiveException::badClass);
        return pOb;
    }
    if (pClassRef->m_pfnCreateObject == NULL) // stored, yet not creatable: not our file
        Throw(CArchiveException::badClass);
    CObject* pOb = pClassRef->CreateObject();
    if (pOb == NULL)
        AfxThrowMemoryException();
    NextMapIndex();
    // Recorded before Serialize, as in WriteObject, so that references back to this object from
    // its own contents resolve and the indices match.
    m_loadArray.push_back({pOb, nSchema, false});
    // Serialize may load further objects, which set this field too. Restoring it lets an outer
    // object of schema 2 still see its own value after a nested one of schema 1.
    UINT nSchemaSave = m_nObjectSchema;
    m_nObjectSchema = nSchema;
    pOb->Serialize(*this);
    m_nObjectSchema = nSchemaSave;
    return pOb;
}

CArchive& AFXAPI operator<<(CArchive& ar, const CObject* pOb)
{
    ar.WriteObject(pOb);
    return ar;
}

CArchive& AFXAPI operator>>(CArchive& ar, CObject*& pOb)
{
    // NULL accepts an object of any class, so a caller who needs a particular one must check it or
    // call ReadObject with that class.
    pOb = ar.ReadObject(NULL);
    return ar;
}

CArchive& AFXAPI operator>>(CArchive& ar, const CObject*& pOb)
{
    pOb = ar.ReadObject(NULL);
    return ar;
}
