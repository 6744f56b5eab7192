/*
 * Turns typed values into fixed-width bytes, in the machine's own byte order, and appends them to
 * a stream. The operators end in Write, which turns a failed write into an exception, so calls can
 * be chained without checking results. The choice between hashed and plain ids is kept in the
 * stream's user value, so wrappers over the same stream share it.
 */
#include "JOutStreamWrapper.h"

#include "HResultExcept.h"
#include "JOutStream.h"
#include "StringEx.h"

#include <cstring>

void CJOutStreamWrapper::Write(const void* pBytes, DWORD count)
{
    if (!m_pStream || !m_pStream->Write(pBytes, count))
        throw CHResultExcept(E_FAIL);
}

void CJOutStreamWrapper::Save(CJPersist* pObject)
{
    if (!m_pStream || !m_pStream->SaveObject(pObject))
        throw CHResultExcept(E_FAIL);
}

void CJOutStreamWrapper::DontUseHashIds()
{
    if (m_pStream)
        m_pStream->SetUserValue(1);
}

bool CJOutStreamWrapper::UseHashIds() const
{
    // Bit 0 set means plain ids. A new stream's user value is 0, so hashed ids are the default,
    // also without a stream.
    return !m_pStream || (m_pStream->GetUserValue() & 1) == 0;
}

CJOutStreamWrapper& CJOutStreamWrapper::operator<<(bool value)
{
    const BYTE b = value ? 1 : 0;
    Write(&b, 1);
    return *this;
}

CJOutStreamWrapper& CJOutStreamWrapper::operator<<(unsigned char value)
{
    Write(&value, 1);
    return *this;
}

CJOutStreamWrapper& CJOutStreamWrapper::operator<<(short value)
{
    Write(&value, 2);
    return *this;
}

CJOutStreamWrapper& CJOutStreamWrapper::operator<<(unsigned short value)
{
    Write(&value, 2);
    return *this;
}

CJOutStreamWrapper& CJOutStreamWrapper::operator<<(int value)
{
    const std::int32_t v = value;
    Write(&v, 4);
    return *this;
}

CJOutStreamWrapper& CJOutStreamWrapper::operator<<(unsigned int value)
{
    const std::uint32_t v = value;
    Write(&v, 4);
    return *this;
}

CJOutStreamWrapper& CJOutStreamWrapper::operator<<(long value)
{
    // Where long has 64 bits, the cast drops the upper half to keep the stored width.
    return *this << static_cast<int>(value);
}

CJOutStreamWrapper& CJOutStreamWrapper::operator<<(unsigned long value)
{
    return *this << static_cast<unsigned int>(value);
}

CJOutStreamWrapper& CJOutStreamWrapper::operator<<(double value)
{
    Write(&value, 8);
    return *this;
}

CJOutStreamWrapper& CJOutStreamWrapper::operator<<(const GUID& value)
{
    Write(&value, 16);
    return *this;
}

CJOutStreamWrapper& CJOutStreamWrapper::operator<<(const char* value)
{
    const std::size_t length = value ? std::strlen(value) : 0;
    // The count has 16 bits: a longer text is cut, and the count says what was written.
    const WORD count = length > 0xFFFF ? 0xFFFF : static_cast<WORD>(length);
    // No terminator is written, so a reader depends on the count: "abc" takes 5 bytes, an empty
    // text 2.
    Write(&count, 2);
    if (count)
        Write(value, count);
    return *this;
}

CJOutStreamWrapper& CJOutStreamWrapper::operator<<(const CStringEx& value)
{
    return *this << value.c_str();
}

CJOutStreamWrapper& CJOutStreamWrapper::operator<<(const VARIANT& value)
{
    // The type to be stored, which differs from value.vt where a case widens the value.
    WORD type = value.vt;
    switch (value.vt) {
    case VT_EMPTY:
        Write(&type, 2);
        break;
    case VT_I2:
    case VT_I4: {
        // Both integer kinds are stored as VT_I4, so a VT_I2 of 7 takes 6 bytes: the type, then 4
        // bytes of value.
        type = VT_I4;
        const std::int32_t v = value.vt == VT_I2 ? value.iVal : value.lVal;
        Write(&type, 2);
        Write(&v, 4);
        break;
    }
    case VT_R4:
    case VT_R8: {
        type = VT_R8;
        const double v = value.vt == VT_R4 ? static_cast<double>(value.fltVal) : value.dblVal;
        Write(&type, 2);
        Write(&v, 8);
        break;
    }
    case VT_BSTR: {
        // The length counts characters without the terminator, which is still written: "ab" takes
        // 2 + 4 + 4 + 2 = 12 bytes. A null string is stored like an empty one.
        const std::uint32_t n = value.bstrVal ? SysStringLen(value.bstrVal) : 0;
        const OLECHAR zero = 0;
        Write(&type, 2);
        Write(&n, 4);
        if (n)
            Write(value.bstrVal, n * 2);
        Write(&zero, 2);
        break;
    }
    case VT_BOOL:
        Write(&type, 2);
        Write(&value.boolVal, 2);
        break;
    case VT_UI4:
        Write(&type, 2);
        Write(&value.ulVal, 4);
        break;
    default:
        // Each case writes its own type, so a refused variant has appended nothing. Types with
        // array or by-reference flags also end here.
        throw CHResultExcept(E_FAIL);
    }
    return *this;
}
