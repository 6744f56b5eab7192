/*
 * Reads typed values from a CJInStream and turns its 0 answers into exceptions, so a loader can
 * chain reads without testing each one. Values go through Read, which keeps them inside the record
 * being loaded. The wrapper holds only the stream pointer; with a null stream, reads throw while
 * the remainder is 0. Narrow strings carry a two-byte length and no terminator, which the readers
 * add.
 */
#include "JInStreamWrapper.h"

#include "HResultExcept.h"
#include "JInStream.h"
#include "StringEx.h"

#include <cstring>
#include <new>

void CJInStreamWrapper::Read(void* pDestination, DWORD count)
{
    if (!m_pStream || !m_pStream->Read(pDestination, count))
        throw CHResultExcept(E_FAIL);
}

void CJInStreamWrapper::Load(CJPersist* pObject)
{
    if (!m_pStream || !m_pStream->LoadObject(pObject))
        throw CHResultExcept(E_FAIL);
}

int CJInStreamWrapper::PeekClassID(GUID* pId)
{
    return m_pStream ? m_pStream->PeekClassID(pId) : 0;
}

DWORD CJInStreamWrapper::GetRemainder() const
{
    return m_pStream ? m_pStream->GetRemaining() : 0;
}

void CJInStreamWrapper::ReadString(char* pBuffer, DWORD bufferSize)
{
    WORD n = 0;
    Read(&n, 2);
    if (n == 0) {
        if (pBuffer && bufferSize)
            pBuffer[0] = 0;
        return;
    }
    // One byte is kept for the terminator: a buffer of 8 takes 7 characters, while 8 are skipped.
    if (!pBuffer || n >= bufferSize) {
        // Does not fit: passed over, so the next value is read from the right place.
        char skipped[256];
        for (DWORD left = n; left;) {
            const DWORD part = left < sizeof skipped ? left : sizeof skipped;
            Read(skipped, part);
            left -= part;
        }
        if (pBuffer && bufferSize)
            pBuffer[0] = 0;
        return;
    }
    Read(pBuffer, n);
    pBuffer[n] = 0;
}

void CJInStreamWrapper::SkipString()
{
    WORD n = 0;
    Read(&n, 2);
    char skipped[256];
    // Goes through Read rather than the stream's Skip, so the bytes are charged to the record and
    // a short string throws.
    for (DWORD left = n; left;) {
        const DWORD part = left < sizeof skipped ? left : sizeof skipped;
        Read(skipped, part);
        left -= part;
    }
}

void CJInStreamWrapper::DontUseHashIds()
{
    if (m_pStream)
        m_pStream->SetUserValue(1);
}

bool CJInStreamWrapper::UseHashIds() const
{
    return !m_pStream || (m_pStream->GetUserValue() & 1) == 0;
}

CJInStreamWrapper& CJInStreamWrapper::operator>>(bool& value)
{
    // One byte lands in a zeroed word, so a stored 2 becomes true rather than an invalid bool.
    std::uint32_t v = 0;
    Read(&v, 1);
    value = v != 0;
    return *this;
}

CJInStreamWrapper& CJInStreamWrapper::operator>>(unsigned char& value)
{
    Read(&value, 1);
    return *this;
}

CJInStreamWrapper& CJInStreamWrapper::operator>>(short& value)
{
    Read(&value, 2);
    return *this;
}

CJInStreamWrapper& CJInStreamWrapper::operator>>(unsigned short& value)
{
    Read(&value, 2);
    return *this;
}

CJInStreamWrapper& CJInStreamWrapper::operator>>(int& value)
{
    std::int32_t v = 0;
    Read(&v, 4);
    value = v;
    return *this;
}

CJInStreamWrapper& CJInStreamWrapper::operator>>(unsigned int& value)
{
    std::uint32_t v = 0;
    Read(&v, 4);
    value = v;
    return *this;
}

CJInStreamWrapper& CJInStreamWrapper::operator>>(long& value)
{
    std::int32_t v = 0;
    Read(&v, 4);
    value = v;
    return *this;
}

CJInStreamWrapper& CJInStreamWrapper::operator>>(unsigned long& value)
{
    std::uint32_t v = 0;
    Read(&v, 4);
    value = v;
    return *this;
}

CJInStreamWrapper& CJInStreamWrapper::operator>>(double& value)
{
    Read(&value, 8);
    return *this;
}

CJInStreamWrapper& CJInStreamWrapper::operator>>(GUID& value)
{
    Read(&value, 16);
    return *this;
}

CJInStreamWrapper& CJInStreamWrapper::operator>>(char*& value)
{
    // Freed and nulled first, so a throw leaves no dangling pointer; on entry value must be null
    // or a new[] block.
    delete[] value;
    value = nullptr;
    WORD n = 0;
    Read(&n, 2);
    char* pText = new char[n + 1];
    try {
        if (n)
            Read(pText, n);
    } catch (...) {
        delete[] pText;
        throw;
    }
    pText[n] = 0;
    value = pText;
    return *this;
}

CJInStreamWrapper& CJInStreamWrapper::operator>>(CStringEx& value)
{
    WORD n = 0;
    Read(&n, 2);
    if (!n) {
        value.Empty();
        return *this;
    }
    // Sized for the longest WORD length, 65535, plus the terminator; the 64 KB come from the
    // stack.
    char text[0x10000];
    Read(text, n);
    text[n] = 0;
    value = text;
    return *this;
}

CJInStreamWrapper& CJInStreamWrapper::operator>>(VARIANT& value)
{
    // Needs an initialised VARIANT. It becomes VT_EMPTY here and vt is set only at the end, so a
    // throw leaves value empty.
    VariantClear(&value);
    WORD type = 0;
    Read(&type, 2);
    switch (type) {
    case VT_EMPTY:
        break;
    case VT_I4:
        Read(&value.lVal, 4);
        break;
    case VT_R8:
        Read(&value.dblVal, 8);
        break;
    case VT_BSTR: {
        // Counts 16-bit characters without the terminator, which is stored as well: with 12 bytes
        // left, at most (12 - 2) / 2 = 5 fit.
        std::uint32_t n = 0;
        Read(&n, 4);
        // Checked against what is left, so a damaged count cannot ask for gigabytes.
        if (n > (GetRemainder() >= 2 ? (GetRemainder() - 2) / 2 : 0) && n != 0)
            throw CHResultExcept(E_FAIL);
        BSTR text = SysAllocStringLen(nullptr, n);
        if (!text)
            throw CHResultExcept(E_FAIL);
        try {
            Read(text, n * 2 + 2);
        } catch (...) {
            SysFreeString(text);
            throw;
        }
        // Ends the text whatever the stored terminator was.
        text[n] = 0;
        value.bstrVal = text;
        break;
    }
    case VT_BOOL:
        Read(&value.boolVal, 2);
        break;
    case VT_UI4:
        Read(&value.ulVal, 4);
        break;
    default:
        throw CHResultExcept(E_FAIL);
    }
    value.vt = type;
    return *this;
}
